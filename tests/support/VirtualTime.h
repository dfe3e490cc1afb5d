#pragma once
// Base fixture for tests that run the main loop in virtual time: each test
// starts from a reset process (resetProcessState) with a fresh
// ns::VirtualClock as the process clock; afterwards pending work is dropped,
// the process state reset again and the process clock put back.

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class VirtualTimeTest : public ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        clock_ = std::make_shared<ns::VirtualClock>();
        ns::RunLoop::main().resetForTesting(clock_);
    }

    // Puts the process's own clock back.
    void TearDown() override { ProcessStateTest::TearDown(); }

    ns::VirtualClock& clock() { return *clock_; }
    ns::RunLoop& loop() { return ns::RunLoop::main(); }
    double now() const { return clock_->now(); }
    // Seconds since the test began.
    double elapsed() const { return clock_->now() - ns::VirtualClock::kDefaultStart; }

    void runFor(double seconds, ns::RunLoopMode mode = ns::RunLoopMode::Default) { loop().runFor(seconds, mode); }
    void runUntilIdle(ns::RunLoopMode mode = ns::RunLoopMode::Default) { EXPECT_TRUE(loop().runUntilIdle(mode)); }

private:
    std::shared_ptr<ns::VirtualClock> clock_;
};

} // namespace testsupport
