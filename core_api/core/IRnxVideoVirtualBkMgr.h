#pragma once
// The meeting video's virtual background manager (IRnxVideoAPI slot 84).
// Owned by the core and handed out through the video interface; the modules
// hold it only for the call in progress. Its operations are declared, in
// slot order, as features first call them.

#include "core/CoreSlots.h"

class IRnxVideoVirtualBkMgr {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~IRnxVideoVirtualBkMgr() = default;
};
