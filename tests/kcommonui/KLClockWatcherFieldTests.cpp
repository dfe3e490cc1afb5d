// The clock-watching text field: its handler runs when set and at every
// new minute with the current date, and the field watches the shared clock
// only while it has a handler.
#include "KCommonUI/KLClockWatcherField.h"

#include "ns/TimeZone.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace klclockwatcherfield_tests {

class KLClockWatcherFieldTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::TimeZone::setSystem(ns::TimeZone::withName("UTC"));
        ns::TimeZone::setDefault(std::nullopt);
    }
    void TearDown() override
    {
        field->setHandler(nullptr);
        VirtualTimeTest::TearDown();
    }
    ns::Ref<KLClockWatcherField> field = ns::make<KLClockWatcherField>();
};

TEST_F(KLClockWatcherFieldTest, TheHandlerCountsDownToTheInformativeDateEachMinute)
{
    const size_t watchers = KLClock::sharedClock()->watcherCount();
    const ns::Date start = ns::Date(ns::Date::now().timeIntervalSince1970() + 3 * 60 + 30);
    field->setInformativeDate(start);
    int calls = 0;
    field->setHandler([&](KLClockWatcherField* self, ns::Date now) {
        ++calls;
        const auto minutes = long(std::trunc(self->informativeDate()->timeIntervalSinceDate(now) / 60));
        self->setStringValue(std::to_string(minutes));
    });
    EXPECT_EQ(calls, 1) << "at once";
    EXPECT_EQ(field->stringValue(), "3");
    EXPECT_EQ(KLClock::sharedClock()->watcherCount(), watchers + 1);
    runFor(60);
    EXPECT_EQ(field->stringValue(), "2");
    runFor(120);
    EXPECT_EQ(field->stringValue(), "0");
    EXPECT_EQ(calls, 4);

    // Without a handler the field leaves the clock and its text alone.
    field->setHandler(nullptr);
    EXPECT_EQ(KLClock::sharedClock()->watcherCount(), watchers);
    runFor(120);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(field->stringValue(), "0");
}

TEST_F(KLClockWatcherFieldTest, AHandlerThatReplacesItselfRunsTheNewOneFromTheNextMinute)
{
    const size_t watchers = KLClock::sharedClock()->watcherCount();
    std::string heard;
    field->setHandler([&](KLClockWatcherField* self, ns::Date) {
        heard += "a";
        self->setHandler([&](KLClockWatcherField*, ns::Date) { heard += "b"; });
    });
    EXPECT_EQ(heard, "ab");
    runFor(60);
    EXPECT_EQ(heard, "abb");
    EXPECT_EQ(KLClock::sharedClock()->watcherCount(), watchers + 1);
}

} // namespace klclockwatcherfield_tests
