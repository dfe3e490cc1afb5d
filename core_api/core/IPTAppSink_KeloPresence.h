#pragma once
// The presence part of the core's app sink: its slots 0 to 6 carry presence
// events, which the modules accept and drop. Primary base of ICVPTAppSink.

#include "core/CoreSlots.h"

class IPTAppSink_KeloPresence {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6)

protected:
    ~IPTAppSink_KeloPresence() = default;
};
