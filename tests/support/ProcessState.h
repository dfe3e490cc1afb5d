#pragma once
// Puts the process-wide state of every layer a test program links back to
// how a fresh process has it, in a fixed order: application (with its
// appearance, fonts and images), screen reader, screens, defaults (with bundles, locales and
// time zones), notification centres, run loop and clock, pasteboard, then the
// common library (with the simulated core's registrations) and the common UI
// framework. The test main calls it before and after every test, and the
// base fixtures in their set-up and tear-down, so tests can run in any order
// in one process.

#include <gtest/gtest.h>

namespace testsupport {

void resetProcessState();

// Base of every fixture: the process-wide state is reset before and after
// each test.
class ProcessStateTest : public ::testing::Test {
protected:
    void SetUp() override { resetProcessState(); }
    void TearDown() override { resetProcessState(); }
};

} // namespace testsupport
