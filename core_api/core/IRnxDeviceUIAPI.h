#pragma once
// The conference core's device callbacks: the object a module registers
// with IRnxConfMgrAPI (slot 20) to hear of audio device changes.

#include "core/CoreSlots.h"

class IRnxDeviceUIAPI {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)

protected:
    ~IRnxDeviceUIAPI() = default;
};
