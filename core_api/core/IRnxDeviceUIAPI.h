#pragma once
// The conference core's device callbacks: the object a module registers
// with IRnxConfMgrAPI (slot 20) to hear of audio device changes.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxDeviceUIAPI {
public:
    // Slot 0: an audio device's status changed (status type, parameter,
    // sound handle).
    virtual int OnDeviceStatusChanged(int32_t /*nStatus*/, int32_t /*nParam*/, int32_t /*nHandle*/) { return 0; }
    // Slot 1: the microphone's (bMic set) or the speaker's level.
    virtual int OnAudioLevelChanged(uint32_t /*nLevel*/, int32_t /*nReserved*/, int32_t /*bMic*/) { return 0; }
    // Slots 2 and 3: not ours; named apart from the other sink tables'
    // placeholders so that overriding one never touches another.
    virtual int reservedDevice2() { return 0; }
    virtual int reservedDevice3() { return 0; }

protected:
    ~IRnxDeviceUIAPI() = default;
};
