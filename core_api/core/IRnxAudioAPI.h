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

// A test recording's or test sound's handle that names none.
inline constexpr uint32_t kRnxAudioNoHandle = 0xFFFFFFFF;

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
    // Slot 11: uses that speaker (empty strings: the system's default; flag
    // 1); non-zero when the core took it.
    virtual int SelectSpeaker(const Rnx::CStringT<char>& deviceId, const Rnx::CStringT<char>& name,
                              int32_t flag) = 0;
    CV_RESERVED_SLOT(12)
    // Slot 13: my audio is fit to be recorded.
    virtual int IsAudioGoodForRecording() = 0;
    // Slots 14, 15: the audio status codes for a local and a cloud recording.
    virtual int32_t GetAudioStatusForLocalRecording() = 0;
    virtual int32_t GetAudioStatusForCloudRecording() = 0;
    // Slot 16: reads the speaker volume (0 to 1) into volume; non-zero on
    // success. The flag is 0.
    virtual int GetSpeakerVolume(float* volume, int32_t flag) = 0;
    // Slots 17, 18: 1 once my audio is unmuted / muted.
    virtual int IsMyAudioUnmuted() = 0;
    virtual int IsMyAudioMuted() = 0;
    // Slot 19: uses that microphone (empty strings: the system's default;
    // flag 1); 1 when the core took it.
    virtual int SelectMic(const Rnx::CStringT<char>& deviceId, const Rnx::CStringT<char>& name, int32_t flag) = 0;
    // Slot 20: 0 before, 1 after a test recording was made.
    virtual int32_t SetMicTestFlag(int32_t flag) = 0;
    CV_RESERVED_SLOT(21)
    // Slot 22: turns the echo-cancellation option on (1) or off (0).
    virtual void SetAECOption(int32_t option) = 0;
    CV_RESERVED_SLOT(23)
    // Slot 24: the virtual audio device for sharing computer sound is there.
    virtual int IsAudioDeviceInstalled() = 0;
    // Slots 25, 26: records a test on that microphone (flag 0; 1 when
    // recording) and stops it.
    virtual int StartMicTestRecording(const Rnx::CStringT<char>& micId, int32_t flag) = 0;
    virtual int StopMicTestRecording() = 0;
    // Slots 27, 28: the microphones and the speakers; never null.
    virtual const RnxAudioDeviceList* GetMicList() = 0;
    virtual const RnxAudioDeviceList* GetSpeakerList() = 0;
    // Slot 29: plays the test recording; handle gets it (non-zero: started).
    virtual int PlayMicTestRecording(uint32_t* handle) = 0;
    // Slot 30: stops the test sound with that handle.
    virtual int StopTestPlayback(uint32_t handle) = 0;
    // Slot 31: plays the test sound on that speaker (flag 0; 1 when playing).
    virtual int PlaySpeakerTestSound(const Rnx::CStringT<char>& speakerId, uint32_t* handle, int32_t flag) = 0;
    // Slot 32: how many speakers there are.
    virtual int32_t GetSpeakerCount() = 0;
    // Slot 33: 1 while the host's mute-all holds.
    virtual int32_t GetMuteAllState() = 0;
    // Slots 34 to 36: the join-audio page opened first.
    virtual int IsDefaultAudioCallIn() = 0;
    virtual int IsDefaultAudioCallMe() = 0;
    virtual int IsDefaultAudioComputer() = 0;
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
    // Slot 90: sends a keypad digit ("0" to "9", "*", "#") to a room system.
    virtual int SendDTMF(uint32_t userId, const Rnx::CStringT<char>& digit) = 0;
    // Slots 91, 92: computer audio is joined by itself on entry (0 asks).
    virtual int IsAutoJoinVoip(int32_t which) = 0;
    virtual void SetAutoJoinVoip(int32_t on) = 0;
    CV_RESERVED_SLOT(93)
    // Slot 94: lets the user switch original sound (0 asks for the current
    // microphone).
    virtual void SetOriginalSoundChangeable(int32_t which, int32_t on) = 0;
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
