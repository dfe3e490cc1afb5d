#pragma once
// The extension table of the core's app sink (second base of ICVPTAppSink).
// Slots 0 to 3 keep their empty defaults; the partner-app callbacks follow
// from slot 4 on.

#include "core/CoreSlots.h"

class ICVPTAppSinkExt {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)

protected:
    ~ICVPTAppSinkExt() = default;
};
