#pragma once
// A sub-interface of the meeting core: meeting audio. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

class IRnxAudioAPI {
public:
    CV_RESERVED_SLOTS_10()
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15)
    // Slot 16: reads the speaker volume (0 to 1) into volume; non-zero on
    // success. The flag is 0.
    virtual int GetSpeakerVolume(float* volume, int32_t flag) = 0;
    CV_RESERVED_SLOT(17) CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20) CV_RESERVED_SLOT(21)
    // Slot 22: turns the echo-cancellation option on (1) or off (0).
    virtual void SetAECOption(int32_t option) = 0;
    CV_RESERVED_SLOT(23) CV_RESERVED_SLOT(24) CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOTS_10(4)
    CV_RESERVED_SLOT(50)
    // Slot 51: stops the sound with that handle.
    virtual int StopPlaySound(uint32_t handle) = 0;
    // Slot 52: plays a sound of a kind (1 the incoming-call ring) on a device
    // (empty: the default one) and writes the new sound's handle.
    virtual int PlaySound(const Rnx::CStringT<char>& deviceId, uint32_t* handle, int32_t kind) = 0;
    // Slot 53: plays the sound file at path once and writes its handle.
    virtual int PlaySoundFile(const Rnx::CStringT<char>& path, uint32_t* handle) = 0;
    CV_RESERVED_SLOT(54) CV_RESERVED_SLOT(55) CV_RESERVED_SLOT(56)
    CV_RESERVED_SLOT(57) CV_RESERVED_SLOT(58) CV_RESERVED_SLOT(59)
    CV_RESERVED_SLOTS_10(6)
    CV_RESERVED_SLOTS_10(7)
    CV_RESERVED_SLOT(80) CV_RESERVED_SLOT(81) CV_RESERVED_SLOT(82) CV_RESERVED_SLOT(83)
    CV_RESERVED_SLOT(84) CV_RESERVED_SLOT(85)
    // Slots 86, 87: the names of the current microphone and speaker.
    virtual Rnx::CStringT<char> GetCurrentMicName() = 0;
    virtual Rnx::CStringT<char> GetCurrentSpeakerName() = 0;

protected:
    ~IRnxAudioAPI() = default;
};
