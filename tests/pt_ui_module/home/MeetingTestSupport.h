#pragma once
// Shared by the meeting tests: the module signed in to the simulated core's
// demo account, with the locale, the time zone and "now" fixed (the virtual
// clock starts on a Monday, 09:00 UTC), and short ways to add meetings.

#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "simcore/SimMeetingItem.h"

#include "ns/Locale.h"
#include "ns/TimeZone.h"

#include <string>
#include <vector>

namespace ptuitest {

class MeetingTest : public AdapterTest {
protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        ns::Locale::setCurrent(ns::Locale("en_US"));
        useTimeZone("UTC");
    }

    static void useTimeZone(const std::string& name)
    {
        ns::TimeZone::setSystem(ns::TimeZone::withName(name));
        ns::TimeZone::setDefault(std::nullopt);
    }

    // Starts the module; the demo account signs in on the first pass.
    void signIn()
    {
        start();
        runFor(0);
        runUntilIdle();
        core().recorder().clear();
    }

    simcore::SimMeetingHelper& helper() { return core().meetingHelper(); }

    // A scenario event, which must succeed.
    void fire(const std::string& event, const std::vector<std::string>& words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, words, error)) << error;
    }

    size_t helperCalls(int slot) { return callsTo(simcore::SimMeetingHelper::kInterface, 0, slot).size(); }
};

} // namespace ptuitest
