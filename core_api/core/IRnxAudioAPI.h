#pragma once
// A sub-interface of the meeting core: meeting audio. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

// One entry of the core's microphone or speaker list. The core fills what it
// knows: a field it could not read is null.
struct RnxAudioDeviceInfo {
    const char* deviceId;
    const char* deviceName;
    int32_t isSelected;
};

// A device list in the core's order; an entry may be null. The core keeps it
// until the next call of the same slot.
struct RnxAudioDeviceList {
    int32_t count;
    const RnxAudioDeviceInfo* const* entries;
};

class IRnxAudioAPI {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    // Slot 8: my audio: 0 computer audio, 1 telephone, 2 not joined.
    virtual int32_t GetAudioType() = 0;
    // Slot 9: joins (1) or leaves (0) computer audio.
    virtual int JoinComputerAudio(int32_t join) = 0;
    // Slot 10: the microphone's level, 0 when silent.
    virtual int32_t GetMicLevel() = 0;
    CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15)
    // Slot 16: reads the speaker volume (0 to 1) into volume; non-zero on
    // success. The flag is 0.
    virtual int GetSpeakerVolume(float* volume, int32_t flag) = 0;
    // Slots 17, 18: 1 once my audio is unmuted / muted.
    virtual int IsMyAudioUnmuted() = 0;
    virtual int IsMyAudioMuted() = 0;
    CV_RESERVED_SLOT(19) CV_RESERVED_SLOT(20) CV_RESERVED_SLOT(21)
    // Slot 22: turns the echo-cancellation option on (1) or off (0).
    virtual void SetAECOption(int32_t option) = 0;
    CV_RESERVED_SLOT(23) CV_RESERVED_SLOT(24) CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26)
    // Slots 27, 28: the microphones and the speakers; never null.
    virtual const RnxAudioDeviceList* GetMicList() = 0;
    virtual const RnxAudioDeviceList* GetSpeakerList() = 0;
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36)
    // Slot 37: mutes (1) or unmutes (0) my audio.
    virtual int MuteMyAudio(int32_t mute) = 0;
    // Slots 38, 39: non-zero while the microphone / speaker follows the
    // system's default device.
    virtual int IsMicSameAsSystem() = 0;
    virtual int IsSpeakerSameAsSystem() = 0;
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
    CV_RESERVED_SLOT(70) CV_RESERVED_SLOT(71) CV_RESERVED_SLOT(72) CV_RESERVED_SLOT(73)
    CV_RESERVED_SLOT(74) CV_RESERVED_SLOT(75)
    // Slot 76: turns mute on entry on (1) or off (0).
    virtual void SetMuteOnEntry(int32_t on) = 0;
    // Slot 77: new participants join muted.
    virtual uint8_t IsMuteOnEntry() = 0;
    CV_RESERVED_SLOT(78) CV_RESERVED_SLOT(79)
    CV_RESERVED_SLOT(80) CV_RESERVED_SLOT(81) CV_RESERVED_SLOT(82) CV_RESERVED_SLOT(83)
    CV_RESERVED_SLOT(84) CV_RESERVED_SLOT(85)
    // Slots 86, 87: the names of the current microphone and speaker.
    virtual Rnx::CStringT<char> GetCurrentMicName() = 0;
    virtual Rnx::CStringT<char> GetCurrentSpeakerName() = 0;
    // Slots 88, 89: the speaker's / microphone's status (0 working, 1 or 2
    // not detected, 3 switched to the device now named in name, 4 not
    // working; the microphone also 5, no sound). name goes in empty.
    virtual int32_t GetSpeakerStatus(Rnx::CStringT<char>& name) = 0;
    virtual int32_t GetMicrophoneStatus(Rnx::CStringT<char>& name) = 0;
    CV_RESERVED_SLOT(90) CV_RESERVED_SLOT(91) CV_RESERVED_SLOT(92) CV_RESERVED_SLOT(93)
    CV_RESERVED_SLOT(94)
    // Slot 95: non-zero when the user may switch original sound (0 asks for
    // the current microphone).
    virtual int IsOriginalSoundChangeable(int32_t which) = 0;
    // Slot 96: the microphone set to always use original sound; empty for none.
    virtual Rnx::CStringT<char> GetOriginalSoundMicrophoneId(int32_t which) = 0;
    // Slot 97: original sound is on for my microphone.
    virtual int IsOriginalSoundOn() = 0;
    // Slot 98: turns original sound on (1) or off (0).
    virtual void EnableOriginalSound(int32_t on) = 0;
    // Slot 99: the microphone that always uses original sound (empty: none).
    virtual void SetOriginalSoundMicrophoneId(const Rnx::CStringT<char>& deviceId) = 0;

protected:
    ~IRnxAudioAPI() = default;
};
