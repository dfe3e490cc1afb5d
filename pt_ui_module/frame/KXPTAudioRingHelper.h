#pragma once
// KXPTAudioRingHelper: the ring of an incoming meeting invitation. It plays
// the core's incoming-call sound and, each time the core reports that the
// sound finished, plays it again on the next tick of its 0.2 s check timer,
// until it is stopped or 60 s have passed since the last startRinging.
// Owned by the media helper (its ringHelper); the check timer runs from
// init to cleanUp, ringing or not. Main thread only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>

class IRnxAudioAPI;
class IRnxConfMgrAPI;
namespace ns {
class Timer;
}

// What rings: the audio ring helper and the media helper that fronts it.
class KXPTAudioRingProtocol {
public:
    virtual ~KXPTAudioRingProtocol() = default;
    virtual void startRinging() = 0;
    virtual void stopRinging() = 0;
    // As stopRinging, leaving the settings' chosen device alone.
    virtual void stopRingWithoutClean() = 0;
    // The core's sound status: 1 means the sound finished.
    virtual void onAudioChanged(int32_t status, int32_t handle) = 0;
};

class KXPTAudioRingHelper : public ns::Object, public KXPTAudioRingProtocol {
public:
    // No handle: no sound is playing.
    static constexpr uint32_t kNoRingHandle = 0xFFFFFFFFu;
    // The incoming-call ring, as the core's sound kinds number it.
    static constexpr int32_t kIncomingCallSoundKind = 1;
    static constexpr double kCheckInterval = double(0.2f);
    static constexpr double kMaxRingSeconds = 60.0;

    ~KXPTAudioRingHelper() override;
    // Starts the check timer and resets the state.
    void init();

    // --- Ringing ------------------------------------------------------------------------
    void startRinging() override;
    void stopRinging() override;
    void stopRingWithoutClean() override;
    void onAudioChanged(int32_t status, int32_t handle) override;
    // Plays the ring once (stopping a sound still playing first).
    void ringing();
    void reset();
    // Stops the check timer and resets.
    void cleanUp();

    // --- State --------------------------------------------------------------------------
    bool isRingingStarted() const { return isRingingStarted_; }
    bool needRepeatPlaying() const { return needRepeatPlaying_; }
    uint32_t ringHandle() const { return ringHandle_; }
    const std::optional<ns::Date>& ringingStartingTime() const { return ringingStartingTime_; }
    bool hasTimer() const { return timer_ != nullptr; }

    static IRnxConfMgrAPI* getConfAPI();
    static IRnxAudioAPI* getAudioAPI();

private:
    void initTimer();
    void onTimer();
    void stop(bool cleanSettings);

    bool isRingingStarted_ = false;
    bool needRepeatPlaying_ = false;
    uint32_t ringHandle_ = kNoRingHandle;
    ns::Ref<ns::Timer> timer_;
    std::optional<ns::Date> ringingStartingTime_;
};
