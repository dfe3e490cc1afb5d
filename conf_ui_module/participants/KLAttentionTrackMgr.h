#pragma once
// KLAttentionTrackMgr: reports to the meeting core whether I am attending
// the meeting (the application is active or has a key window, or I share, or
// the meeting is not ready yet). Each change is reported after a random
// delay: 25.0 to 39.9 s before "not attending" (a one-second countdown),
// 0.0 to 4.9 s before "attending". Made by the registry when the meeting is
// ready; the hub and the share manager call updateMyAttentionMode, which
// then checks again every 5 s while attention tracking is on. The registry
// runs cleanUp before dropping it. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <functional>

namespace ns {
class Timer;
}

class KLAttentionTrackMgr : public ns::Object {
public:
    // Any uniform source of unsigned 32-bit numbers.
    using RandomSource = std::function<uint32_t()>;

    static constexpr double kCheckInterval = 5.0;
    static constexpr double kCountdownTick = 1.0;

    KLAttentionTrackMgr();
    ~KLAttentionTrackMgr() override;

    // --- The periodic check ---
    // Does nothing while attention tracking is off for the meeting (and stops
    // repeating); otherwise starts the delay toward a change, then checks
    // again in 5 s.
    virtual void updateMyAttentionMode();
    // Attending now: the meeting is not ready, I send a share, the
    // application is active or has a key window.
    bool isCurrentAttentMode() const;

    // --- The delays ---
    // Back: the countdown stops and the report goes 0.0 to 4.9 s later.
    void enterAttentionMode();
    // Away: a one-second countdown to `delay` seconds starts (or keeps
    // running, toward the smaller delay).
    void exitAttentionMode(float delay);
    // Reports the change when the meeting is ready and it still holds; the
    // state follows only what the core took.
    void changeAttentionTrackState();
    void onTimer();
    void stopTimer();

    // Ends the checks and the delays and goes back to attending.
    virtual void cleanUp();

    // --- State, for the panel and tests ---
    bool isInSilentMode() const { return isInSilentMode_; }
    float delayTime() const { return delayTime_; }
    int32_t clockCnt() const { return clockCnt_; }
    bool isCountingDown() const { return ATtimer_ != nullptr; }
    void setRandomSource(RandomSource source);

private:
    uint32_t random();

    ns::Ref<ns::Timer> ATtimer_;
    float delayTime_ = 0;
    int32_t clockCnt_ = 0;
    bool isInSilentMode_ = true;
    RandomSource random_;
};
