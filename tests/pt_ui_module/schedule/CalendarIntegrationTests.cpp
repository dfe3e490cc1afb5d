// The connected calendar's events on their way from the simulated core to
// the meetings list: the source the account's permissions choose, the
// core's schedule events 11 and 17, ordering and filtering, the stored list
// and the notification each delivery posts.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KXLoader.h"
#include "home/KLCalendarItemAdapter.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "schedule/KLCalendarMgr.h"
#include "schedule/KLCalendarUtilHelper.h"
#include "schedule/KLKeloCalendar.h"
#include "schedule/KLKeloCalendarAdapter.h"

#include "ns/NotificationCenter.h"

#include <algorithm>

namespace ptuitest {
namespace {

using simcore::SimMeetingHelper;

// Signs in before every test and records the result code of each calendar notification, so a test
// can check both what was listed and what was announced.
class CalendarIntegrationTest : public MeetingTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be up before signing in. The observer is added last, so results
        // holds nothing posted during set-up or sign-in.
        MeetingTest::SetUp();
        signIn();
        ns::NotificationCenter::defaultCenter().addObserver(
            observer_.get(), kNoti_PT_List_CalendarMeeting, nullptr,
            [this](const ns::Notification& n) { results.push_back(n["param"].toInt32()); });
    }
    void TearDown() override
    {
        // The block captures this, so it is unregistered while the fixture is still whole. A
        // notification posted during the base tear-down would otherwise still write to results.
        ns::NotificationCenter::defaultCenter().removeObserver(observer_.get());
        MeetingTest::TearDown();
    }

    static KLCalendarUtilHelper* calendars() { return KXLoader::sharedInstance()->calendarUtilHelper(); }

    // The summaries of the stored events, in order.
    static std::vector<std::string> listed()
    {
        std::vector<std::string> summaries;
        for (const auto& adapter : calendars()->getCalendarMeetingList())
            summaries.push_back(adapter->getSummary());
        return summaries;
    }

    // The key goes into lastModifiedTime, which is what the list is ordered by. The times are the
    // same for all events, so they cannot influence the order. The summary doubles as event ID,
    // which lets a test recognise an event in a recorded call. A number of 0 means that the event
    // carries no meeting number.
    static GOOGCalendarEvent_s event(const char* summary, const char* key, int64_t number = 0,
                                     const char* organizer = "ann@corvane.example")
    {
        GOOGCalendarEvent_s record;
        record.eventID = summary;
        record.summary = summary;
        record.startTime = "2026-01-05T12:00:00Z";
        record.endTime = "2026-01-05T13:00:00Z";
        record.meetingNumber = number;
        record.organizerEmail = organizer;
        record.lastModifiedTime = key;
        return record;
    }

    // Puts the events into the simulated core, announces them and drains the run loop, so the list
    // and results are settled on return. A result other than 0 announces a failed fetch, although
    // the events are in place all the same.
    void deliver(int32_t calendar, std::vector<GOOGCalendarEvent_s> events, int32_t result = 0)
    {
        helper().calendarEvents(calendar) = std::move(events);
        helper().announceCalendarEvents(calendar, result);
        runUntilIdle();
    }

    std::vector<int32_t> results;
    // Serves only as the identity under which the block is registered and removed again.
    ns::Ref<ns::Object> observer_ = ns::make<ns::Object>();
};

TEST_F(CalendarIntegrationTest, ThePermissionsChooseTheSourceAndOutlookWins)
{
    struct Case {
        int64_t google, outlook;
        int32_t heard;  // the schedule event whose delivery is listed
    };
    // With both permissions given, only event 17 counts, which is Outlook's; Google's event 11 is
    // listed only when Outlook is not permitted. With neither, nothing is listed.
    const Case cases[] = {{1, 1, 17}, {1, 0, 11}, {0, 1, 17}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.google << c.outlook);
        core().setAnswer(kProfile, 0, 6, ns::Value(c.google));
        core().setAnswer(kProfile, 0, 9, ns::Value(c.outlook));
        // The permissions are read here, so the answers must be set first. All cases share one
        // fixture, and each has to choose its source afresh.
        calendars()->calendarMgr()->updateCalendarType();
        helper().calendarEvents(SimMeetingHelper::kGoogleCalendar) = {event("From Google", "a")};
        helper().calendarEvents(SimMeetingHelper::kOutlookCalendar) = {event("From Outlook", "a")};
        // Both sources announce below whatever the permissions say. Clearing here makes the count
        // cover these two announcements alone, so hearing the wrong source as well would show up
        // as 2.
        results.clear();
        helper().announceCalendarEvents(SimMeetingHelper::kGoogleCalendar, 0);
        helper().announceCalendarEvents(SimMeetingHelper::kOutlookCalendar, 0);
        runUntilIdle();
        const std::vector<std::string> expected =
            c.heard == 17 ? std::vector<std::string>{"From Outlook"}
                          : c.heard == 11 ? std::vector<std::string>{"From Google"} : std::vector<std::string>{};
        // The last case follows one that listed an Outlook event, so its empty expectation also
        // shows that losing the source empties the stored list.
        EXPECT_EQ(listed(), expected);
        EXPECT_EQ(results.size(), c.heard ? 1u : 0u);
    }
}

TEST_F(CalendarIntegrationTest, EventsAreOrderedByTheirKeyAndFiltered)
{
    calendars()->setCalendarType(SimMeetingHelper::kOutlookCalendar);
    simcore::SimMeetingItem& mine = helper().addMeeting(81000000031, "Mine", 1767610800, 60);
    simcore::SimMeetingItem& kept = helper().addMeeting(81000000032, "Kept", 1767610800, 60);
    // This value is what keeps the meeting listed. "Kind 3" has no organiser, just like
    // "Nobody's", and would be taken out in the same way without it.
    kept.numbers[105] = 3;
    helper().addMeeting(81000000033, "Theirs", 1767610800, 60);
    GOOGCalendarEvent_s untimed = event("Untimed", "c");
    // An event lacking its end time is dropped. The large list below does the same with a missing
    // start time.
    untimed.endTime = "";
    core().recorder().clear();
    deliver(SimMeetingHelper::kOutlookCalendar,
            {event("B", "b"), event("Empty key", ""), event("A", "a"), untimed,
             // The user's own meeting (the address differs in case only) and
             // one nobody organises stay with the core...
             event("Own", "d", 81000000031, "DEMO.USER@corvane.example"), event("Nobody's", "e", 81000000031, ""),
             // ...a meeting of the kind that stays listed, another organiser's
             // meeting and an unknown number are listed.
             event("Kind 3", "f", 81000000032, ""), event("Other organiser", "g", 81000000033),
             event("Unknown", "h", 81000000099)});
    // The empty key sorts before "a". Keys "c", "d" and "e" are missing: the first has no end
    // time, the other two were held back by the organiser rule.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Empty key", "A", "B", "Kind 3", "Other organiser", "Unknown"}));
    // The events held back are handed over through call 86 with their ID as first argument, in key
    // order.
    const auto taken = callsTo(SimMeetingHelper::kInterface, 0, 86);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].arguments.at(0).toString(), "Own");
    EXPECT_EQ(taken[1].arguments.at(0).toString(), "Nobody's");
    // Events without a number are listed without a look-up.
    EXPECT_EQ(callsTo(SimMeetingHelper::kInterface, 0, 85).size(), 5u);
    (void)mine;
}

// Many keys, repeated ones among them, in an order that makes long and short
// cycles when the list is put in order where it lies.
TEST_F(CalendarIntegrationTest, ALargeListComesOutStablyOrderedWithoutTheDroppedOnes)
{
    calendars()->setCalendarType(SimMeetingHelper::kGoogleCalendar);
    std::vector<GOOGCalendarEvent_s> events;
    std::vector<std::pair<std::string, std::string>> expected;  // key, summary
    for (int i = 0; i < 200; ++i) {
        // 37 and 61 share no factor, so the keys run through all of 0 to 60 before repeating: i =
        // 0, 1, 2 give "0", "37", "13". Key "0" comes up at i = 0, 61, 122 and 183. They compare
        // as text, so "10" comes before "2".
        const std::string key = std::to_string((i * 37) % 61);
        const std::string summary = "E" + std::to_string(i);
        GOOGCalendarEvent_s record = event(summary.c_str(), key.c_str());
        // Drops 29 of the 200 records, spread over the list. Of the four with key "0", E122 goes
        // because 122 % 7 is 3, which leaves E0, E61 and E183 in that order.
        if (i % 7 == 3)
            record.startTime = "";
        else
            expected.emplace_back(key, summary);
        events.push_back(std::move(record));
    }
    // Compares the key alone, so records with equal keys stay in the order of delivery. The stored
    // list must match that exactly.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> summaries;
    for (const auto& [key, summary] : expected)
        summaries.push_back(summary);
    deliver(SimMeetingHelper::kGoogleCalendar, events);
    EXPECT_EQ(listed(), summaries);
    // The same again, through the buffers the first delivery left.
    deliver(SimMeetingHelper::kGoogleCalendar, events);
    deliver(SimMeetingHelper::kGoogleCalendar, events);
    EXPECT_EQ(listed(), summaries);
}

// A delivered list's buffer serves a later read once nothing holds the list
// any more; while an entry still holds it, its records stay as they were.
TEST_F(CalendarIntegrationTest, ListsReleasedByTheirHoldersLendTheirBufferToLaterReads)
{
    calendars()->setCalendarType(SimMeetingHelper::kGoogleCalendar);
    // Gives the address of the first record, which stands for the buffer the current list lies in.
    // The check inside does not stop the test, hence the null for an empty list.
    auto firstRecord = []() -> const GOOGCalendarEvent_s* {
        const auto& list = calendars()->calendarAdapter()->getCalendarMeetingList();
        EXPECT_FALSE(list.empty());
        return list.empty() ? nullptr : list.front()->getCalendarItem();
    };
    deliver(SimMeetingHelper::kGoogleCalendar, {event("First", "a"), event("First too", "b")});
    // Copying the references keeps the first list's entries alive, and with them the buffer they
    // point into, after the meetings list has moved on.
    std::vector<ns::Ref<KLCalendarItemAdapter>> held = calendars()->calendarAdapter()->getCalendarMeetingList();
    const GOOGCalendarEvent_s* first = firstRecord();
    // The meetings list lets go of each list when the next one arrives.
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Second", "a"), event("Second too", "b")});
    const GOOGCalendarEvent_s* second = firstRecord();
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Third", "a"), event("Third too", "b")});
    EXPECT_EQ(listed(), (std::vector<std::string>{"Third", "Third too"}));
    // When the third list is read, held pins the first buffer and the meetings list still has the
    // second, so neither may be reused.
    EXPECT_NE(firstRecord(), first);
    EXPECT_NE(firstRecord(), second);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front()->getSummary(), "First");
    EXPECT_EQ(held.back()->getSummary(), "First too");

    // Drops the last hold on the first list. The second was let go when the third arrived, and it
    // is the second's buffer that the next read is expected to take.
    held.clear();
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Fourth", "a"), event("Fourth too", "b")});
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fourth", "Fourth too"}));
    EXPECT_EQ(firstRecord(), second);
}

TEST_F(CalendarIntegrationTest, AFailedDeliveryKeepsTheListAndStillNotifies)
{
    calendars()->setCalendarType(SimMeetingHelper::kGoogleCalendar);
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Kept", "a")});
    // The core has a new event ready, but the result 5 means it must not be read: the old list
    // stays and only the code is passed on.
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Lost", "a")}, 5);
    EXPECT_EQ(listed(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(results, (std::vector<int32_t>{0, 5}));
    // The list switched off, or a read that fails: an empty list.
    core().setAnswer(SimMeetingHelper::kInterface, 0, 82, ns::Value(int64_t{1}));
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Off", "a")});
    EXPECT_TRUE(listed().empty());
    core().setAnswer(SimMeetingHelper::kInterface, 0, 82, ns::Value(int64_t{0}));
    // Fills the list again, so that the empty list after the failed read cannot be a leftover of
    // the one switched off.
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Back", "a")});
    core().setAnswer(SimMeetingHelper::kInterface, 0, 83, ns::Value(int64_t{0}));
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Unread", "a")});
    EXPECT_TRUE(listed().empty());
    // A new source starts empty; with none, later events are not heard.
    core().setAnswer(SimMeetingHelper::kInterface, 0, 83, ns::Value(int64_t{1}));
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Again", "a")});
    // No delivery follows, so it is the change of source itself that drops "Again".
    calendars()->setCalendarType(SimMeetingHelper::kOutlookCalendar);
    EXPECT_TRUE(listed().empty());
    calendars()->setCalendarType(0);
    results.clear();
    deliver(SimMeetingHelper::kOutlookCalendar, {event("Unheard", "a")});
    deliver(SimMeetingHelper::kGoogleCalendar, {event("Unheard", "a")});
    EXPECT_TRUE(results.empty());
}

TEST_F(CalendarIntegrationTest, ASecondFetchWhileOneIsPendingAsksNothing)
{
    calendars()->setCalendarType(SimMeetingHelper::kGoogleCalendar);
    helper().calendarEvents(SimMeetingHelper::kGoogleCalendar) = {event("Fetched", "a")};
    KLKeloCalendarAdapter* adapter = calendars()->calendarAdapter();
    // The loop is not run yet, so the request stays unanswered and the second refresh meets a busy
    // source.
    calendars()->refreshCalendarList();
    EXPECT_TRUE(adapter->isCalendarBusy());
    calendars()->refreshCalendarList();
    EXPECT_EQ(callsTo(SimMeetingHelper::kInterface, 0, 80).size(), 1u);
    runUntilIdle();
    EXPECT_FALSE(adapter->isCalendarBusy());
    EXPECT_EQ(listed(), std::vector<std::string>{"Fetched"});
    // A refused request leaves the source free at once.
    core().setAnswer(SimMeetingHelper::kInterface, 0, 80, ns::Value(int64_t{0}));
    calendars()->refreshCalendarList();
    EXPECT_FALSE(adapter->isCalendarBusy());
    // ...and says that no answer is coming.
    KLCalendarHelper direct(nullptr);
    direct.SetCalendarType(SimMeetingHelper::kGoogleCalendar);
    EXPECT_FALSE(direct.FetchCalendarEvents());
    EXPECT_FALSE(direct.IsCalendarBusy());
    core().setAnswer(SimMeetingHelper::kInterface, 0, 80, ns::Value(int64_t{1}));
    EXPECT_TRUE(direct.FetchCalendarEvents());
    EXPECT_TRUE(direct.IsCalendarBusy());
}

TEST_F(CalendarIntegrationTest, CalendarDatesOutsideTheRangeGiveMinusOne)
{
    struct Case {
        int year, month, day, hour, minute, second;
        time_t expected;
    };
    // The expected times are in UTC. 2000 and 2020 are leap years and 2021 is not; second 60 is
    // refused. The epoch itself gives 0, which must stay distinct from the -1 for a bad date.
    const Case cases[] = {
        {1969, 12, 31, 0, 0, 0, -1},        {2020, 13, 1, 0, 0, 0, -1},   {2020, 1, 0, 0, 0, 0, -1},
        {2020, 2, 30, 0, 0, 0, -1},         {2021, 2, 29, 0, 0, 0, -1},   {2021, 4, 31, 0, 0, 0, -1},
        {2020, 1, 1, 24, 0, 0, -1},         {2020, 1, 1, 0, 60, 0, -1},   {2020, 1, 1, 0, 0, 60, -1},
        {2020, 1, 1, -1, 0, 0, -1},         {2020, 2, 29, 0, 0, 0, 1582934400},
        {2000, 2, 29, 12, 30, 15, 951827415}, {1970, 1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // 7 is none of the expected values, so a call that leaves the output untouched fails the
        // check.
        time_t out = 7;
        CalendarDateToTimeT(out, c.year, c.month, c.day, c.hour, c.minute, c.second, false);
        EXPECT_EQ(out, c.expected) << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
                                   << ":" << c.second;
    }
}

// The scenario line connects the calendar and adds events: they reach the
// upcoming list as the core announces them.
TEST_F(CalendarIntegrationTest, ScenarioEventsConnectTheCalendarAndAddEvents)
{
    KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper();
    fire("calendar-event", {"connect", "google", "ann@gmail.example"});
    runUntilIdle();
    // The start is given in seconds and the length in minutes: 30 comes out as a duration of 1800
    // below, and the start as 1767607200, which is 10:00 UTC on 5 January 2026.
    fire("calendar-event", {"add", "google", "ev1", "Dentist", "3600", "30", "0"});
    runUntilIdle();
    ASSERT_TRUE(lists->calendarMeetings());
    ASSERT_EQ(lists->calendarMeetings()->size(), 1u);
    const ns::Ref<KLMeetingListItem>& entry = lists->calendarMeetings()->front();
    EXPECT_EQ(entry->topic, "Dentist");
    EXPECT_TRUE(entry->isNonKeloEvent);
    EXPECT_EQ(entry->dateStart->timeIntervalSince1970(), 1767607200);
    EXPECT_EQ(entry->duration, 1800);
    fire("calendar-event", {"clear", "google"});
    runUntilIdle();
    EXPECT_TRUE(lists->calendarMeetings()->empty());
    std::string error;
    // Fired on the core directly to get at the return value and the error text. An unknown source
    // is refused with the usage line.
    EXPECT_FALSE(core().fireEvent("calendar-event", {"add", "yahoo", "x", "T", "0", "30", "0"}, error));
    EXPECT_NE(error.find("calendar-event add google|outlook"), std::string::npos);
}

} // namespace
} // namespace ptuitest
