#pragma once
// Base fixture for tests that run the main loop in virtual time: each test
// gets a fresh ns::VirtualClock as the process clock, an empty main run loop
// and an empty default notification queue; afterwards pending work is
// dropped and the previous clock put back.

#include "ns/Clock.h"
#include "ns/AnimationContext.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class VirtualTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousClock_ = ns::Clock::currentShared();
        clock_ = std::make_shared<ns::VirtualClock>();
        resetAll(clock_);
    }

    void TearDown() override { resetAll(previousClock_); }

    ns::VirtualClock& clock() { return *clock_; }
    ns::RunLoop& loop() { return ns::RunLoop::main(); }
    double now() const { return clock_->now(); }
    // Seconds since the test began.
    double elapsed() const { return clock_->now() - ns::VirtualClock::kDefaultStart; }

    void runFor(double seconds, ns::RunLoopMode mode = ns::RunLoopMode::Default) { loop().runFor(seconds, mode); }
    void runUntilIdle(ns::RunLoopMode mode = ns::RunLoopMode::Default) { EXPECT_TRUE(loop().runUntilIdle(mode)); }

private:
    static void resetAll(std::shared_ptr<ns::Clock> clock)
    {
        ns::RunLoop::main().resetForTesting(std::move(clock));
        ns::NotificationQueue::defaultQueue().dropQueued();
        ns::DistributedNotificationCenter::defaultCenter().resetForTesting();
        ns::AnimationContext::resetForTesting();
    }

    std::shared_ptr<ns::Clock> previousClock_;
    std::shared_ptr<ns::VirtualClock> clock_;
};

} // namespace testsupport
