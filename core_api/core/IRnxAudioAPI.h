#pragma once
// A sub-interface of the meeting core: meeting audio. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

class IRnxAudioAPI {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~IRnxAudioAPI() = default;
};
