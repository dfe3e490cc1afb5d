// Meeting list entries, calendar events, days and the meeting list helper,
// driven by the simulated core's meeting lists: texts of the entries, the
// grouping into days, listeners, and the calendar refresh series.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXLoader.h"
#include "home/KLCalendarItemAdapter.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingDay.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KXMeetingItemAdapter.h"
#include "utility/KXPTUtilHelper.h"
#include "schedule/KLCalendarUtilHelper.h"

#include "KCommonUI/KLClock.h"

#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SystemState.h"
#include "ns/Workspace.h"

#include <algorithm>

namespace ptuitest {
namespace {

// The virtual clock's start: Monday 2026-01-05 09:00 UTC.
constexpr int64_t kNow = 1767603600;

// Stands in for a pane of the UI and notes each callback as one word, in the order of arrival, so
// that a test can compare what was told, how often and in what order with a single vector.
class Listener : public ns::Object, public KLMeetingListListener {
public:
    void PMIItemUpdated() override { heard.push_back("PMI"); }
    void meetingListUpdated() override { heard.push_back("list"); }
    void meetingListUpdateFailed() override { heard.push_back("failed"); }
    void historyListUpdated() override { heard.push_back("history"); }
    void calendarConfigUpdated() override { heard.push_back("calendar"); }
    std::vector<std::string> heard;
};

// Fixture over the shared meeting list helper. A test signs in first, connects the calendar if it
// wants events in the list, feeds meetings or events through the simulated core, and lets the
// queue run idle before it reads the lists, because the updates arrive through queued work.
class MeetingListTest : public MeetingTest {
protected:
    KLMeetingListHelper* lists() { return KLMeetingListHelper::sharedHelper(); }

    // The topics of the upcoming days, as "day: topic, topic".
    std::vector<std::string> upcomingDays()
    {
        std::vector<std::string> days;
        for (const auto& day : lists()->upcomingMeetingDays()) {
            // The label is the day's offset from today, or "R" for the recurring group, which has
            // no date. Topics follow with a space before each and no commas, so a day with three
            // entries reads "0: C A B".
            std::string line = day->isRecurring() ? "R" : std::to_string(day->dayNumber());
            line += ":";
            for (const auto& entry : day->meetings())
                line += " " + entry->topic;
            days.push_back(line);
        }
        return days;
    }

    // Builds a calendar record from ISO texts, left unparsed here so that tests can pass
    // unreadable times too. Without a number it stays 0, which the entries treat as an event that
    // is no meeting of the service.
    static GOOGCalendarEvent_s event(const char* summary, const char* start, const char* end, int64_t number = 0)
    {
        GOOGCalendarEvent_s record;
        record.summary = summary;
        record.startTime = start;
        record.endTime = end;
        record.meetingNumber = number;
        return record;
    }

    // The Google calendar connected, so that its events join the upcoming
    // list (the sign-in chose no calendar).
    void connectCalendar()
    {
        // Both answers are set before the calendar type is chosen, so that the connection is
        // already in place when the helper looks. Setting the second one back to 0 is how the
        // disconnect test ends the connection.
        core().setAnswer(kProfile, 0, 106, ns::Value(int64_t{1}));
        core().setAnswer(kProfile, 0, 6, ns::Value(int64_t{1}));
        KXLoader::sharedInstance()->calendarUtilHelper()->setCalendarType(simcore::SimMeetingHelper::kGoogleCalendar);
    }
    // The core delivers the Google calendar's events.
    void deliverCalendar(const std::vector<GOOGCalendarEvent_s>& events)
    {
        // The assignment replaces the calendar's whole event list, so an empty vector removes what
        // an earlier delivery left behind. The announcement then makes the app fetch the events,
        // and the idle run lets that finish.
        helper().calendarEvents(simcore::SimMeetingHelper::kGoogleCalendar) = events;
        helper().announceCalendarEvents(simcore::SimMeetingHelper::kGoogleCalendar, 0);
        runUntilIdle();
    }
};

TEST_F(MeetingListTest, CalendarTimesReadWithTheirOffsetOrAsUTC)
{
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // The offset is subtracted to reach UTC: 09:30+08:00 is 01:30 UTC, and 09:30+05:30 is 04:00
    // UTC. A space may replace the T, and the Z may be lower case. A text without an offset gives
    // no date instead of being read as local time, and neither does an impossible day or hour,
    // such as 30 February or 24:00.
    const Case cases[] = {
        {"2020-05-01T09:30:00+08:00", 1588296600},
        {"2020-05-01T09:30:00-07:00", 1588350600},  // 16:30 UTC
        {"2020-05-01T09:30:00+05:30", 1588305600},
        {"2020-05-01T09:30:00Z", 1588325400},
        {"2020-05-01T09:30:00z", 1588325400},
        {"2020-02-30T09:30:00Z", std::nullopt},
        {"2020-05-01T24:00:00+00:00", std::nullopt},
        {"2020-05-01 09:30:00+08:00", 1588296600},
        {"2020-05-01T09:30:00", std::nullopt},
        {"+08:00", std::nullopt},
        {"Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ns::Date> date = KLCalendarItemAdapter::getDateFromString(c.text);
        // An assertion rather than an expectation: once both sides agree on whether there is a
        // date, the expected seconds can be dereferenced below.
        ASSERT_EQ(date.has_value(), c.seconds.has_value());
        if (date) {
            EXPECT_EQ(date->timeIntervalSince1970(), *c.seconds);
        }
    }
}

TEST_F(MeetingListTest, EntriesCarryTheTextsOfTheirMeetingEventOrHistory)
{
    signIn();
    // Starts an hour after the virtual 09:00 and lasts 90 minutes, which gives the 10:00 to 11:30
    // expected below.
    simcore::SimMeetingItem& review = helper().addMeeting(81234567890, "Review", kNow + 3600, 90);
    review.texts[26] = "Ann Host";
    simcore::SimMeetingItem& weekly = helper().addMeeting(81000000003, "Weekly", kNow, 60);
    // The entry of this meeting is expected to be recurring, so its real start, kNow, must not
    // show up in the texts or in dateStart.
    weekly.numbers[45] = 3;
    simcore::SimMeetingItem& renumbered = helper().addMeeting(81000000004, "Renumbered", kNow, 60);
    // With no original number the entry has to fall back to the meeting's own number, which the
    // last check on this meeting confirms.
    renumbered.originalMeetingNumber = 0;

    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    ns::Ref<KLMeetingListItem> entry = meetings->getMeetingItemByNO(81234567890)->item();
    EXPECT_EQ(entry->type, KLMeetingListItem::kTypeScheduled);
    EXPECT_EQ(entry->desNumber(), "812-3456-7890");
    EXPECT_EQ(entry->desNumberWithLabel(), "Meeting ID: 812-3456-7890");
    // The space before AM is U+202F, a narrow no-break space. An ordinary space here would look
    // the same in most editors and fail the comparison.
    EXPECT_EQ(entry->desDuration(), "10:00\u202fAM - 11:30\u202fAM");
    // No calendar connected: no host in the detail.
    EXPECT_EQ(entry->desHost, "");
    EXPECT_EQ(entry->detail(), entry->desDuration() + "\nMeeting ID: 812-3456-7890");
    EXPECT_TRUE(entry->amIHost);

    ns::Ref<KLMeetingListItem> recurring = meetings->getMeetingItemByNO(81000000003)->item();
    EXPECT_TRUE(recurring->isRecurring);
    // A recurring entry has no single date. The distant future as its start puts it behind every
    // dated meeting wherever starts are compared.
    EXPECT_EQ(recurring->dateStart->timeIntervalSince1970(), ns::Date::distantFuture().timeIntervalSince1970());
    EXPECT_EQ(recurring->desDuration(), "Recurring");
    EXPECT_EQ(recurring->detail(), recurring->desNumberWithLabel());
    EXPECT_EQ(meetings->getMeetingItemByNO(81000000004)->item()->originalMeetingNumberOrNumberOfMeeting, 81000000004);

    // A calendar event that is no meeting of the service.
    auto external = ns::make<KLCalendarItemAdapter>();
    GOOGCalendarEvent_s lunch = event("Lunch", "2026-01-05T12:00:00Z", "2026-01-05T13:00:00Z");
    lunch.organizerEmail = "demo.user@corvane.example";
    external->initWithCalendarItem(&lunch);
    // The event was built without a number, so the adapter reports "0", and the entry made from it
    // counts as foreign: no host role, and a fixed text in place of the meeting ID.
    EXPECT_EQ(external->getMeetingNumber(), "0");
    ns::Ref<KLMeetingListItem> lunchEntry = external->item();
    EXPECT_TRUE(lunchEntry->isNonKeloEvent);
    EXPECT_FALSE(lunchEntry->amIHost);
    EXPECT_EQ(lunchEntry->desNumberWithLabel(), "Not a Corvane meeting");
    // Entries hold the duration in seconds, unlike the meetings added to the core, which take
    // minutes: 12:00 to 13:00 is 3600.
    EXPECT_EQ(lunchEntry->duration, 3600);

    // The organiser's address equal to the user's own is no host, with a
    // calendar connected too.
    connectCalendar();
    // Fetched again because the host text depends on whether a calendar is connected, and that
    // changed after the first entry was made.
    ns::Ref<KLMeetingListItem> again = external->item();
    EXPECT_EQ(again->desHost, "");
    const std::string twoLines = again->detail();
    // One line break means two lines, so the empty host adds no blank line to the detail. The
    // event with another organiser below has two breaks, the host being its third line.
    EXPECT_EQ(std::count(twoLines.begin(), twoLines.end(), '\n'), 1);
    // Differs from the lunch event in two ways: it has a meeting number, that of the meeting
    // "Review" added above, and its organiser is someone other than the user.
    GOOGCalendarEvent_s hosted = event("Sync", "2026-01-05T12:00:00Z", "2026-01-05T13:00:00Z", 81234567890);
    hosted.organizerEmail = "bob@corvane.example";
    external->initWithCalendarItem(&hosted);
    ns::Ref<KLMeetingListItem> hostedEntry = external->item();
    EXPECT_TRUE(hostedEntry->amIHost);
    EXPECT_EQ(hostedEntry->desHost, "bob@corvane.example");
    const std::string threeLines = hostedEntry->detail();
    EXPECT_EQ(std::count(threeLines.begin(), threeLines.end(), '\n'), 2);

    // History: a cloud recording carries its meeting number, any other entry its ID.
    simcore::SimMeetingHistory cmr;
    cmr.historyID = 5;
    cmr.meetingNumber = 81000000007;
    cmr.cmr = true;
    cmr.recordingPath = "/rec/a;/rec/b";
    auto history = ns::make<KLHistoryItemAdapter>();
    // The adapter keeps the pointer and reads the record whenever item() is called. That is why
    // clearing the flag further down changes the number without another init, and why the record
    // must live as long as the adapter is used.
    history->initWithHistoryItem(&cmr);
    EXPECT_EQ(history->item()->numberOfMeeting, 81000000007);
    // The path field can hold several recordings separated by semicolons; only the first is shown.
    EXPECT_EQ(history->item()->desPath(), "Recording Path: /rec/a");
    cmr.cmr = false;
    EXPECT_EQ(history->item()->numberOfMeeting, 5);
}

TEST_F(MeetingListTest, AnAllDayEntryStartsAtTheStartOfItsOwnDay)
{
    signIn();
    // Wednesday 14:00 UTC: two days and five hours after Monday 09:00. The entry must drop the
    // time of day and start at Wednesday's midnight, not at today's.
    simcore::SimMeetingItem& offsite = helper().addMeeting(81000000005, "Offsite", kNow + 2 * 86400 + 5 * 3600, 60);
    offsite.numbers[258] = 1;
    ns::Ref<KLMeetingListItem> entry =
        KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(81000000005)->item();
    EXPECT_EQ(entry->dateStart->timeIntervalSince1970(), 1767571200 + 2 * 86400);  // Wednesday 00:00 UTC
    EXPECT_EQ(entry->desDuration(), "All day");
}

// The grouping: days by start in the local time zone, all-day entries first
// (by topic), then by start and end; recurring meetings last.
TEST_F(MeetingListTest, UpcomingMeetingsAreGroupedIntoDays)
{
    // One meeting to add to the core. The flag becomes the last word of the "add" command and is
    // left out when empty.
    struct Meeting {
        const char* topic;
        int64_t start;  // seconds from now
        uint32_t minutes;
        const char* flag;
    };
    struct Case {
        const char* name;
        const char* zone;
        std::vector<Meeting> meetings;
        std::vector<GOOGCalendarEvent_s> events;
        std::vector<std::string> days;
    };
    // In the first case C starts at 09:30, and A and B both at 10:00, where A's earlier end puts
    // it first. Late starts at 23:59 and stays on day 0 although it ends at midnight. In Berlin,
    // midnight of 30 March comes 84 days less one hour after midnight of 5 January, so truncating
    // that difference to whole days would give 83. "Event" at 10:00+01:00 is 09:00 UTC on Tuesday,
    // day 1, while the unreadable "soon" puts its event on today, ahead of the timed meeting.
    const Case cases[] = {
        {"start and end order", "UTC",
         {{"B", 3600, 60, ""}, {"A", 3600, 30, ""}, {"C", 1800, 120, ""}},
         {},
         {"0: C A B"}},
        {"midnight belongs to the next day", "UTC",
         {{"Late", 14 * 3600 + 59 * 60, 1, ""}, {"Midnight", 15 * 3600, 30, ""}},
         {},
         {"0: Late", "1: Midnight"}},
        {"another time zone moves the day", "Asia/Tokyo",
         // 09:00 UTC is 18:00 in Tokyo: six hours on is tomorrow there.
         {{"Tonight", 3 * 3600, 30, ""}, {"After midnight", 6 * 3600, 30, ""}},
         {},
         {"0: Tonight", "1: After midnight"}},
        {"all-day entries first, by topic", "UTC",
         {{"Early", 600, 30, ""}, {"Zulu", 7200, 60, "allday"}, {"Alpha", 3600, 60, "allday"}},
         {},
         {"0: Alpha Zulu Early"}},
        {"recurring meetings last", "UTC",
         {{"Weekly", 0, 60, "recurring"}, {"Soon", 600, 30, ""}},
         {},
         {"0: Soon", "R: Weekly"}},
        {"a daylight saving day", "Europe/Berlin",
         // 2026-03-29 in Berlin has 23 hours; both land on their own days.
         {{"Before", 83 * 86400 + 12 * 3600, 30, ""}, {"After", 84 * 86400 + 12 * 3600, 30, ""}},
         {},
         {"83: Before", "84: After"}},
        {"calendar events merged, an event without times today", "UTC",
         {{"Meeting", 3600, 30, ""}},
         {event("Event", "2026-01-06T10:00:00+01:00", "2026-01-06T11:00:00+01:00", 81000000099),
          event("Untimed", "soon", "later")},
         {"0: Untimed Meeting", "1: Event"}},
    };
    signIn();
    connectCalendar();
    // Counts on across the cases, so that no meeting number is used twice in the test.
    int64_t number = 81100000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the case's meetings and events arrive, because the day of an entry is worked
        // out in the local time zone. The clear and the new delivery then remove what the previous
        // case left.
        useTimeZone(c.zone);
        fire("meeting", {"clear"});
        deliverCalendar(c.events);
        for (const Meeting& m : c.meetings) {
            std::vector<std::string> words = {"add", std::to_string(++number), m.topic, std::to_string(m.start),
                                              std::to_string(m.minutes)};
            if (*m.flag)
                words.push_back(m.flag);
            fire("meeting", words);
        }
        runUntilIdle();
        EXPECT_EQ(upcomingDays(), c.days);
    }
}

TEST_F(MeetingListTest, TheCoresListEventsRefreshTheListsAndTellLiveListenersOnce)
{
    signIn();
    auto listener = ns::make<Listener>();
    auto gone = ns::make<Listener>();
    // Registered twice on purpose: each update must still reach it only once.
    lists()->addListener(listener);
    lists()->addListener(listener);
    lists()->addListener(gone);
    // The helper does not keep its listeners alive, so this one is gone from here on. It must
    // neither be called nor counted among the effective listeners.
    gone.reset();

    fire("meeting", {"add", "81000000011", "Design", "3600", "30"});
    runUntilIdle();
    // One added meeting refreshes both the personal meeting and the list, and the personal meeting
    // is told first.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"PMI", "list"}));
    ASSERT_NE(lists()->PMIItem(), nullptr);
    EXPECT_TRUE(lists()->PMIItem()->isPMIItem);
    EXPECT_EQ(lists()->PMIItem()->numberOfMeeting, 5550001234);
    // The personal meeting is held apart as PMIItem and does not count as upcoming, so only
    // "Design" is here.
    ASSERT_EQ(lists()->upcomingMeetings().size(), 1u);
    ASSERT_NE(lists()->today(), nullptr);
    EXPECT_EQ(lists()->today()->formattedDateString(), "Today");
    // This test's live listener, the Home tab's upcoming pane and the
    // Meetings tab's list.
    EXPECT_EQ(lists()->effectiveListeners().size(), 3u);

    // The core's own list events: a failure, then the history.
    listener->heard.clear();
    fire("schedule-event", {"4", "3"});
    runUntilIdle();
    // A failed refresh is reported on its own, with no list update alongside it.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"failed"}));
    fire("meeting", {"history", "1", "81000000012", "Yesterday", "86400", "45"});
    fire("meeting", {"history", "2", "81000000013", "Earlier", "600", "10", "cmr"});
    runUntilIdle();
    ASSERT_EQ(lists()->historyMeetingDays().size(), 2u);
    // History days run from the newest back. The fourth word of the command is the age in seconds:
    // 600 is 08:50 today, day 0, and 86400 is Sunday 09:00, day -1.
    EXPECT_EQ(lists()->historyMeetingDays()[0]->dayNumber(), 0);
    EXPECT_EQ(lists()->historyMeetingDays()[1]->dayNumber(), -1);
    EXPECT_EQ(lists()->historyMeetingDays()[1]->formattedDateString(), "Sun, Jan 04, 2026");
    ASSERT_FALSE(listener->heard.empty());
    // Only the last word is compared, so the test does not depend on how many updates the two
    // history commands cause.
    EXPECT_EQ(listener->heard.back(), "history");

    // Only the personal meeting: no upcoming entries and no days.
    fire("meeting", {"clear"});
    runUntilIdle();
    EXPECT_TRUE(lists()->upcomingMeetings().empty());
    EXPECT_TRUE(lists()->upcomingMeetingDays().empty());
}

TEST_F(MeetingListTest, TheNextMeetingsOfADayAreThoseInProgressOrTheEarliestToCome)
{
    struct Entry {
        int64_t start;  // minutes from now
        int64_t minutes;
        bool allDay;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        size_t next;
        unsigned others;
    };
    // All-day entries are never "next". With starts in 10, 10 and 11 minutes, the two that share
    // the earliest start are next and the third is the one other. An entry that began 31 minutes
    // ago and lasts 30 is over and counts in neither figure. One in progress leaves the meeting
    // still to come among the others.
    const Case cases[] = {
        {"only all-day", {{0, 60, true}}, 0, 0},
        {"two at the same minute, a third later", {{10, 30, false}, {10, 30, false}, {11, 30, false}}, 2, 1},
        {"ended a minute ago", {{-31, 30, false}}, 0, 0},
        {"in progress wins", {{-10, 30, false}, {5, 30, false}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The day is filled by hand, without the helper or the core, so the entries need only the
        // dates and the all-day flag that the choice depends on.
        auto day = KLMeetingDay::dayWithDayNumber(0);
        for (const Entry& e : c.entries) {
            auto item = ns::make<KLMeetingListItem>();
            item->dateStart = ns::Date::now().dateByAddingTimeInterval(e.start * 60.0);
            item->dateEnd = item->dateStart->dateByAddingTimeInterval(e.minutes * 60.0);
            item->isAllDayEvent = e.allDay;
            day->meetings().push_back(item);
        }
        EXPECT_EQ(day->nextMeetings().size(), c.next);
        EXPECT_EQ(day->countOfTodaysNextMeeting(), c.others);
    }
}

TEST_F(MeetingListTest, AddingACalendarRefreshesItsConfigurationTenTimesOnce)
{
    signIn();
    core().setAnswer(kProfile, 0, 107, ns::Value("https://corvane.example/calendar/connect"));
    // Counts the refresh requests that have reached the core so far, so the figures below are
    // running totals and not differences.
    auto refreshes = [this] { return callsTo(kAppAPI, 1, 193).size(); };
    lists()->addCalendar();
    // The first refresh goes out at once and the others follow 15 seconds apart, so the tenth is
    // due after 135 seconds.
    EXPECT_EQ(refreshes(), 1u);
    runFor(15);
    EXPECT_EQ(refreshes(), 2u);
    // A list refresh during the series neither restarts nor lengthens it.
    lists()->refreshMeetingList();
    EXPECT_EQ(refreshes(), 2u);
    // Now 165 seconds in, where an endless series would have reached twelve. Stopping at ten shows
    // that the series ends by itself and that the list refresh added nothing to it.
    runFor(150);
    EXPECT_EQ(refreshes(), 10u);
    lists()->refreshMeetingList();
    // With the series over, a list refresh asks for the configuration itself again.
    EXPECT_EQ(refreshes(), 11u);
}

TEST_F(MeetingListTest, TheCalendarPageOpensOnlyOverHttpsOnTheServicesDomain)
{
    signIn();
    // The recording backend only notes the addresses, so no browser starts. The cast fails if the
    // fixture has installed another backend, and the test then stops before using it.
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(backend, nullptr);
    // The host must be corvane.example itself or end in ".corvane.example". The dot matters:
    // evilcorvane.example ends in the same letters but is a different domain. Having the service's
    // name at the front of a longer host is not enough either.
    const std::pair<const char*, bool> cases[] = {
        {"https://corvane.example/calendar", true},
        {"https://web.corvane.example/calendar", true},
        {"http://corvane.example/calendar", false},
        {"https://corvane.example.evil.example/", false},
        {"file:///etc/passwd", false},
        {"https://evilcorvane.example/", false},
    };
    for (auto [url, opens] : cases) {
        SCOPED_TRACE(url);
        core().setAnswer(kProfile, 0, 107, ns::Value(url));
        // The backend keeps the openings of all cases, so each case compares with the count taken
        // just before it.
        const size_t before = backend->openedURLs().size();
        lists()->addCalendar();
        EXPECT_EQ(backend->openedURLs().size(), before + (opens ? 1 : 0));
    }
}

TEST_F(MeetingListTest, DisconnectingTheCalendarRemovesItsEventsAtOnce)
{
    signIn();
    connectCalendar();
    lists()->validate();
    fire("meeting", {"add", "81000000021", "Meeting", "3600", "30"});
    runUntilIdle();
    // The number belongs to no meeting in the core, so the event joins the list as a second entry
    // beside "Meeting".
    deliverCalendar({event("Event", "2026-01-05T12:00:00Z", "2026-01-05T13:00:00Z", 81000000099)});
    EXPECT_EQ(lists()->upcomingMeetings().size(), 2u);
    // Added only after the list is filled, so that it hears nothing but the effects of the
    // disconnection.
    auto listener = ns::make<Listener>();
    lists()->addListener(listener);
    // The answer has to change before the notification is posted, because the helper asks for the
    // connection while handling it. The checks follow without running the queue, which proves that
    // the events go within the post itself.
    core().setAnswer(kProfile, 0, 6, ns::Value(int64_t{0}));
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_CalendarConfigReady");
    EXPECT_EQ(lists()->upcomingMeetings().size(), 1u);
    EXPECT_FALSE(lists()->calendarMeetings());
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"calendar", "list"}));
}

} // namespace
} // namespace ptuitest

namespace ptuitest {
namespace {

// Day numbers count from today: at midnight the shared clock tells the
// helper, which groups both lists again, and at sign-out it stops watching.
TEST_F(MeetingListTest, TheListsAreGroupedAgainWhenTheDayChanges)
{
    signIn();
    lists()->validate();
    // 25 hours after Monday 09:00 is Tuesday 10:00, day 1. The history entry is one hour old and
    // so belongs to today.
    fire("meeting", {"add", "81000000041", "Tomorrow", std::to_string(25 * 3600), "30"});
    fire("meeting", {"history", "7", "81000000042", "Earlier", "3600", "30"});
    runUntilIdle();
    ASSERT_EQ(upcomingDays(), std::vector<std::string>{"1: Tomorrow"});
    ASSERT_FALSE(lists()->historyMeetingDays().empty());
    ASSERT_EQ(lists()->historyMeetingDays().front()->dayNumber(), 0);
    auto listener = ns::make<Listener>();
    lists()->addListener(listener);
    // The helper, besides the Home tab's page of the next meeting.
    const size_t watchers = KLClock::sharedClock()->watcherCount();
    ASSERT_GE(watchers, 1u);
    // The clock set to 23:59:30: still the same day.
    clock().advanceBy(14 * 3600 + 59 * 60 + 30);
    // Moving the clock alone tells nobody. This announcement makes its users look at the time
    // again, and since 23:59:30 is still Monday, the listener must stay silent.
    ns::SystemState::shared().systemClockDidChange();
    runFor(0);
    EXPECT_TRUE(listener->heard.empty());
    runFor(30);  // midnight
    // The meeting itself has not changed: its Tuesday has become today, and Monday's history has
    // moved to -1. Each list is announced exactly once.
    EXPECT_EQ(upcomingDays(), std::vector<std::string>{"0: Tomorrow"});
    EXPECT_EQ(lists()->historyMeetingDays().front()->dayNumber(), -1);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"list", "history"}));
    lists()->invalidate();
    // Exactly one watcher fewer: the helper removes its own and leaves those of others in place.
    EXPECT_EQ(KLClock::sharedClock()->watcherCount(), watchers - 1);
}

} // namespace
} // namespace ptuitest

namespace ptuitest {
namespace {

// Copying the personal meeting's number or invitation tells the user in a
// tip: the number's at once, the invitation's 0.3 s later.
TEST_F(MeetingListTest, CopyingThePersonalMeetingShowsATip)
{
    signIn();
    lists()->validate();
    fire("meeting", {"add", "81000000051", "Meeting", "3600", "30"});
    runUntilIdle();
    std::vector<std::string> tips;
    // Serves only as the identity under which the block is registered. The block holds a reference
    // to the local tips, so the observer is removed before the test returns.
    auto observer = ns::make<ns::Object>();
    ns::NotificationCenter::defaultCenter().addObserver(
        observer.get(), KXPTUtilKeys::kNotiConfPoppingUpTipRequest, nullptr, [&tips](const ns::Notification& n) {
            // Joins the message and the type number into one string, so "…Clipboard./0" checks
            // both at once.
            tips.push_back(n[KXPTUtilKeys::kParamConfPoppingUpTipMessage].toString() + "/" +
                           std::to_string(n[KXPTUtilKeys::kParamConfPoppingUpTipType].toInt32()));
        });
    lists()->copyPMINumberToPasteBoard();
    runFor(0);
    // The clipboard gets the bare digits, without the dashes used when a number is displayed.
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "5550001234");
    EXPECT_EQ(tips, std::vector<std::string>{"The PMI has been copied to the Clipboard./0"});
    tips.clear();
    lists()->copyPMIInvitationToPasteBoard();
    // The two steps of 0.2 s lie on either side of the delay: nothing yet at 0.2 s, and the tip is
    // there by 0.4 s.
    runFor(0.2);
    EXPECT_TRUE(tips.empty());
    runFor(0.2);
    EXPECT_EQ(tips, std::vector<std::string>{"The invitation has been copied to the Clipboard./0"});
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

} // namespace
} // namespace ptuitest
