#pragma once
// KXPTSIPRingHelper: the cloud phone's sounds, played through the meeting
// core's audio: one dial-pad tone per key press, the hang-up tone, and the
// calling ring of an outgoing call, which plays again each time the core
// reports that it ended until it is stopped. Made and owned by the media
// helper (its sipRingHelper), which passes the core's sound status on;
// cleanUp (also on destruction) cancels pending work and forgets every
// handle. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class IRnxAudioAPI;
class IRnxConfMgrAPI;

class KXPTSIPRingHelper : public ns::Object {
public:
    // No handle: nothing of that kind plays.
    static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
    // The core's sound kind of the phone's calling ring.
    static constexpr int32_t kCallingRingSoundKind = 8;
    // At this speaker volume or below no tone is played.
    static constexpr float kMinimumVolume = 0.1f;
    // The sound status that reports a sound's end.
    static constexpr int32_t kSoundFinished = 1;

    KXPTSIPRingHelper();
    ~KXPTSIPRingHelper() override;

    // --- Tones ---------------------------------------------------------------------------
    // One dial-pad key's tone ("*" plays the "star" tone), stopping the
    // previous tone first; nothing while the speaker is (almost) silent.
    void playOnceDialPadRingingWithNumber(const std::string& key);
    void playOnceHangUpRinging();

    // --- Calling ring --------------------------------------------------------------------
    void startCallingRing();
    // Starts the ring again now, cancelling a pending start.
    void schedule2PlayCallingRing();
    void stopCallingRing();
    // The core's sound status: the calling ring's end replays it.
    void onAudioDeviceStatusChanged(int32_t status, int32_t handle);

    // --- State ---------------------------------------------------------------------------
    void reset();
    void cleanUp();
    uint32_t dtmfHandle() const { return dtmfHandle_; }
    uint32_t callRingHandle() const { return callRingHandle_; }
    uint32_t hangupRingHandle() const { return hangupRingHandle_; }
    bool isCallRingPlaying() const { return isCallRingPlaying_; }

    // The sound files: the dial-pad tone of a key, the hang-up tone.
    static std::string dialPadSoundPath(const std::string& key);
    static std::string hangUpSoundPath();

    static IRnxConfMgrAPI* getConfAPI();
    static IRnxAudioAPI* getAudioAPI();

private:
    void callingRing();
    // Stops the tone held in handle, then plays path once into it when the
    // speaker can be heard.
    void playOnce(const std::string& path, uint32_t& handle);

    uint32_t dtmfHandle_ = kNoHandle;
    uint32_t callRingHandle_ = kNoHandle;
    uint32_t hangupRingHandle_ = kNoHandle;
    bool isCallRingPlaying_ = false;
};
