// The schedule form's date-and-time section through the main window and the
// simulated core, with the clock (a Monday, 09:00 UTC), the locale (en_US)
// and the zone fixed: the half-hour lists, the menus of the opening day and
// of other days, how the end follows the start, a chosen or new system
// zone showing the same moments, a stored meeting's times and zone, and
// recurrence.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLDatePicker.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "simcore/SimMeetingItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLTextField.h"

#include "ns/Button.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "ns/DatePicker.h"
#include "ns/DatePickerCell.h"
#include "ns/DateFormatter.h"
#include "ns/Format.h"
#include "ns/Locale.h"
#include "ns/TextField.h"
#include "ns/TimeZone.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ptuitest {
namespace {

ns::Calendar calendarIn(const char* zone)
{
    return ns::Calendar(*ns::TimeZone::withName(zone), ns::Locale("en_US"));
}

// A moment given as local "yyyy-MM-dd HH:mm:ss" in a zone.
ns::Date at(const char* text, const char* zone = "UTC")
{
    auto f = ns::make<ns::DateFormatter>();
    f->setLocale(ns::Locale("en_US_POSIX"));
    f->setTimeZone(*ns::TimeZone::withName(zone));
    f->setDateFormat("yyyy-MM-dd HH:mm:ss");
    return *f->dateFromString(text);
}

std::string hhmm(ns::Date date, const char* zone = "UTC")
{
    const ns::DateComponents c = calendarIn(zone).components(date);
    return ns::str::formatv("%02d:%02d", *c.hour, *c.minute);
}

std::vector<std::string> titles(const KLCMenu* menu)
{
    std::vector<std::string> out;
    // ICU writes a narrow no-break space before AM/PM in newer versions.
    for (const auto& item : menu->items()) {
        std::string title = item->title();
        if (const size_t nnbsp = title.find("\u202f"); nnbsp != std::string::npos)
            title.replace(nnbsp, 3, " ");
        out.push_back(title);
    }
    return out;
}

TEST(ScheduleTimeListsTest, ADaysValueIsItsMidnightOrItsFirstMomentWhereMidnightIsSkipped)
{
    struct Case {
        const char* moment;
        const char* zone;
        const char* day;
    };
    const Case cases[] = {
        {"2026-06-01 10:17:42", "UTC", "2026-06-01 00:00:00"},
        {"2026-06-01 00:00:00", "UTC", "2026-06-01 00:00:00"},
        {"2026-06-01 23:59:59", "Asia/Kolkata", "2026-06-01 00:00:00"},
        {"2026-03-29 15:00:00", "Europe/Paris", "2026-03-29 00:00:00"},
        // Sao Paulo's clocks went from 23:59:59 to 01:00 on 4 November 2018.
        {"2018-11-04 12:00:00", "America/Sao_Paulo", "2018-11-04 01:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + " " + c.zone);
        const ns::Calendar calendar = calendarIn(c.zone);
        const ns::Date day = KLScheduleMainView::extractDayFromDate(at(c.moment, c.zone), calendar);
        EXPECT_EQ(day, at(c.day, c.zone));
        EXPECT_EQ(day, calendar.startOfDayForDate(at(c.moment, c.zone)));
    }
}

TEST(ScheduleTimeListsTest, TheCalendarAnswersKeptForAMomentAreTheCalendarsOwnAfterEachChange)
{
    // Each step changes one thing the kept answers are for (the moment, by
    // a day, a second or a fraction of one; the zone, one of the same name
    // made anew, the locale), or asks again, or crowds the kept answers
    // out; every answer must equal the calendar's own, worked out afresh.
    struct Case {
        const char* moment;
        const char* zone;
        const char* locale;
        double fraction;
    };
    std::vector<Case> cases = {
        {"2026-06-01 10:17:42", "UTC", "en_US", 0},
        {"2026-06-01 10:17:42", "UTC", "en_US", 0},
        {"2026-06-01 10:17:42", "UTC", "en_US", 0.25},
        {"2026-06-01 10:17:43", "UTC", "en_US", 0},
        {"2026-06-02 10:17:42", "UTC", "en_US", 0},
        {"2026-06-01 10:17:42", "Asia/Kolkata", "en_US", 0},
        {"2026-06-01 10:17:42", "America/New_York", "en_US", 0},
        {"2026-06-01 10:17:42", "America/New_York", "de_DE", 0},
        {"2026-06-01 10:17:42", "UTC", "en_US", 0},
        // Midnight skipped: the day is its first moment.
        {"2018-11-04 14:00:00", "America/Sao_Paulo", "en_US", 0},
        {"2026-03-29 02:30:00", "Europe/Berlin", "en_US", 0},
    };
    // More moments than are kept, then the first again.
    for (int hour = 0; hour < 20; ++hour)
        cases.push_back({hour % 2 ? "2026-07-01 11:00:00" : "2026-07-01 12:00:00", hour % 3 ? "UTC" : "Asia/Tokyo",
                         "en_US", double(hour)});
    cases.push_back(cases.front());
    const ns::Date other = at("2026-06-01 23:00:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(ns::str::formatv("%s %s %s +%g", c.moment, c.zone, c.locale, c.fraction));
        // A zone made anew each time: the same zone by name and rules.
        const ns::Calendar calendar(*ns::TimeZone::withName(c.zone), ns::Locale(c.locale));
        // Moments in UTC: one moment seen in another zone has other fields.
        const ns::Date moment = at(c.moment).dateByAddingTimeInterval(c.fraction);
        const ns::DateComponents all = calendar.components(moment);

        ns::DateComponents dayFields;
        dayFields.year = all.year;
        dayFields.month = all.month;
        dayFields.day = all.day;
        const ns::Date day = calendar.dateFromComponents(dayFields).value_or(calendar.startOfDayForDate(moment));
        EXPECT_EQ(KLScheduleMainView::extractDayFromDate(moment, calendar), day);

        ns::DateComponents timeFields;
        timeFields.hour = all.hour;
        timeFields.minute = all.minute;
        timeFields.second = all.second;
        const ns::Date time = calendar.dateFromComponents(timeFields).value_or(moment);
        EXPECT_EQ(KLScheduleMainView::extractTimeFromDate(moment, calendar), time);

        const ns::DateComponents of = calendar.components(other);
        EXPECT_EQ(KLScheduleMainView::isSameDayWithDate1(moment, other, calendar),
                  of.year == all.year && of.month == all.month && of.day == all.day);

        ns::DateComponents amounts;
        amounts.hour = all.hour.value_or(0);
        amounts.minute = all.minute.value_or(0);
        amounts.second = 0;
        const ns::Date otherDay = calendar.startOfDayForDate(other);
        EXPECT_EQ(KLScheduleMainView::joinTime(moment, other, calendar),
                  calendar.dateByAddingComponents(amounts, otherDay).value_or(otherDay));
    }
}

TEST(ScheduleTimeListsTest, ARestOfDayListKeptForItsHalfHourIsTheListMadeAfresh)
{
    // Moments in turn, many in the half hour of the one before; each list
    // must equal one made afresh (a calendar of week settings no list was
    // kept for: they do not change the times).
    struct Case {
        const char* moment;
        const char* zone;
    };
    const Case cases[] = {
        {"2026-06-01 10:00:00", "UTC"},          {"2026-06-01 10:17:42", "UTC"},
        {"2026-06-01 10:29:59", "UTC"},          {"2026-06-01 10:30:00", "UTC"},
        {"2026-06-01 10:45:10", "UTC"},          {"2026-06-01 22:59:59", "UTC"},
        {"2026-06-01 23:10:00", "UTC"},          {"2026-06-01 23:40:00", "UTC"},
        {"2026-06-01 10:10:00", "Asia/Kolkata"}, {"2026-06-01 10:20:00", "Asia/Kathmandu"},
        {"2026-06-01 10:40:00", "Asia/Kathmandu"},
        // Paris's 02:10 twice on 25 October 2026, before and after the clocks go back.
        {"2026-10-25 00:10:00", "Europe/Paris"}, {"2026-10-25 01:10:00", "Europe/Paris"},
        {"2026-10-25 00:20:00", "Europe/Paris"},
        // Lord Howe goes back half an hour at 02:00 on 5 April 2026: 01:40 twice.
        {"2026-04-04 14:40:00", "Australia/Lord_Howe"}, {"2026-04-04 15:10:00", "Australia/Lord_Howe"},
        {"2026-06-01 10:05:00", "UTC"},
    };
    int fresh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + " " + c.zone);
        // The moments are UTC wall times, listed in the zone's calendar.
        for (double fraction : {0.0, 0.25, 0.75}) {
            const ns::Date moment = at(c.moment).dateByAddingTimeInterval(fraction);
            std::vector<ns::Date> kept;
            KLScheduleMainView::getDataArrayBeforMidnight(moment, calendarIn(c.zone), kept);
            ns::Calendar other = calendarIn(c.zone);
            other.setFirstWeekday(1 + fresh % 7);
            other.setMinimumDaysInFirstWeek(1 + (fresh / 7) % 7);
            ++fresh;
            if (other.firstWeekday() == calendarIn(c.zone).firstWeekday() &&
                other.minimumDaysInFirstWeek() == calendarIn(c.zone).minimumDaysInFirstWeek())
                other.setFirstWeekday(other.firstWeekday() % 7 + 1);
            std::vector<ns::Date> made;
            KLScheduleMainView::getDataArrayBeforMidnight(moment, other, made);
            EXPECT_EQ(kept, made) << fraction;
        }
    }
}

TEST(ScheduleTimeListsTest, RestOfDayAndAllDayListsInTheCalendarsZone)
{
    struct Case {
        const char* moment;
        const char* zone;
        size_t rows;
        const char* first;
    };
    const Case cases[] = {
        {"2026-06-01 10:17:42", "UTC", 27, "10:30"},
        {"2026-06-01 10:30:00", "UTC", 26, "11:00"},
        {"2026-06-01 23:10:00", "UTC", 1, "23:30"},
        {"2026-06-01 22:40:00", "UTC", 2, "23:00"},
        {"2026-06-01 23:30:00", "UTC", 0, ""},
        {"2026-06-01 00:00:00", "Asia/Kolkata", 47, "00:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        const ns::Calendar calendar = calendarIn(c.zone);
        std::vector<ns::Date> rows;
        KLScheduleMainView::getDataArrayBeforMidnight(at(c.moment, c.zone), calendar, rows);
        ASSERT_EQ(rows.size(), c.rows);
        if (!rows.empty()) {
            EXPECT_EQ(hhmm(rows.front(), c.zone), c.first);
            EXPECT_EQ(hhmm(rows.back(), c.zone), "23:30");
        }
    }
    // The same moment again, in another zone's calendar: that zone's rest of the day.
    std::vector<ns::Date> there;
    KLScheduleMainView::getDataArrayBeforMidnight(at("2026-06-01 10:17:42"), calendarIn("UTC"), there);
    ASSERT_EQ(there.size(), 27u);
    KLScheduleMainView::getDataArrayBeforMidnight(at("2026-06-01 10:17:42"), calendarIn("Asia/Kolkata"), there);
    ASSERT_EQ(there.size(), 16u);
    EXPECT_EQ(hhmm(there.front(), "Asia/Kolkata"), "16:00");
    std::vector<ns::Date> day;
    KLScheduleMainView::getDataArrayWithAllDay(at("2026-06-01 15:12:00"), calendarIn("UTC"), day);
    ASSERT_EQ(day.size(), 48u);
    EXPECT_EQ(hhmm(day[0]), "00:00");
    EXPECT_EQ(hhmm(day[1]), "00:30");
    EXPECT_EQ(hhmm(day[47]), "23:30");

    // Berlin's spring change skips 02:00-03:00: the hours are added to the
    // day's start, so the rows after it are shifted, never before 00:00.
    const ns::Calendar berlin = calendarIn("Europe/Berlin");
    KLScheduleMainView::getDataArrayWithAllDay(at("2026-03-29 12:00:00", "Europe/Berlin"), berlin, day);
    ASSERT_EQ(day.size(), 48u);
    EXPECT_EQ(hhmm(day[3], "Europe/Berlin"), "01:30");
    EXPECT_EQ(hhmm(day[4], "Europe/Berlin"), "03:00");
    std::vector<ns::Date> rest;
    KLScheduleMainView::getDataArrayBeforMidnight(at("2026-03-29 01:10:00", "Europe/Berlin"), berlin, rest);
    EXPECT_LE(rest.size(), 48u);
    EXPECT_EQ(hhmm(rest.front(), "Europe/Berlin"), "01:30");
    EXPECT_EQ(hhmm(rest.back(), "Europe/Berlin"), "23:30");

    // Joining keeps the day and takes the hour and minute of the time.
    const ns::Calendar utc = calendarIn("UTC");
    const ns::Date time = KLScheduleMainView::extractTimeFromDate(at("2020-02-02 14:45:31"), utc);
    EXPECT_EQ(KLScheduleMainView::joinTime(time, at("2026-06-01 03:00:00"), utc), at("2026-06-01 14:45:00"));
    EXPECT_EQ(KLScheduleMainView::hoursBeforeMidnight(at("2026-06-01 11:00:00"), utc), 12);
}

class ScheduleTimesTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
    }
    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    KLScheduleMainView* open()
    {
        mainMgr()->scheduleNewMeeting();
        runUntilIdle();
        KLScheduleMgr* schedule = mainMgr()->scheduleMgr();
        return mainMgr()->masterWindow()->alertView() == schedule->view() ? schedule->mainView() : nullptr;
    }
    // A value typed or picked into a picker: through its cell, as the user's.
    static void pick(ns::DatePicker* picker, ns::Date value)
    {
        picker->setDateValue(value);
    }
    size_t zoneRow(KLScheduleMainView* f, const std::string& id)
    {
        const auto& rows = f->meetingTimeZoneArray();
        for (size_t k = 1; k < rows.size(); ++k)
            if (rows[k].begin()->second.toString() == id)
                return k;
        ADD_FAILURE() << "no row for " << id;
        return 0;
    }
};

TEST_F(ScheduleTimesTest, TheOpeningDaysMenusOfferOnlyLaterHalfHours)
{
    runFor(17 * 60 + 42);  // 09:17:42
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // The start is the first half hour after the opening moment, the end the next.
    EXPECT_EQ(hhmm(*f->startDate()), "09:30");
    EXPECT_EQ(hhmm(*f->endDate()), "10:00");
    const std::vector<std::string> start = titles(f->meetingStartTimeMenu());
    ASSERT_EQ(start.size(), 29u);
    EXPECT_EQ(start.front(), "9:30 AM");
    EXPECT_EQ(start.back(), "11:30 PM");
    EXPECT_EQ(f->meetingStartTimeMenu()->maxVisibleItemCount(), 10);
    EXPECT_EQ(titles(f->meetingEndTimeMenu()).front(), "10:00 AM");

    // A later start day: 48 rows; the end moves to that day, 30 minutes on.
    pick(f->startDayPicker(), at("2026-06-03 00:00:00") );
    const ns::Date day = f->startDayPicker()->dateValue();
    EXPECT_EQ(f->meetingStartTimeDateArray().size(), 48u);
    EXPECT_EQ(f->endDayPicker()->dateValue(), day);
    EXPECT_EQ(f->getEndDate().timeIntervalSince1970() - f->getStartDate().timeIntervalSince1970(), 30 * 60);
    EXPECT_TRUE(f->scheduleButton()->isEnabled());

    // The start time past the end moves the end; an earlier start keeps it.
    f->meetingStartTimeMenu()->chooseRow(30);  // 15:00
    EXPECT_EQ(hhmm(f->getStartDate()), "15:00");
    EXPECT_EQ(hhmm(f->getEndDate()), "15:30");
    f->meetingStartTimeMenu()->chooseRow(20);  // 10:00
    EXPECT_EQ(hhmm(f->getEndDate()), "15:30");
    EXPECT_EQ(f->getMeetingDurationMinutes(), 330u);

    // A later end day offers the whole day and picks 00:00.
    pick(f->endDayPicker(), f->startDayPicker()->dateValue().dateByAddingTimeInterval(86400));
    EXPECT_EQ(f->meetingEndTimeDateArray().size(), 48u);
    EXPECT_EQ(hhmm(f->getEndDate()), "00:00");
    EXPECT_EQ(hhmm(*f->endDate()), "00:00");
}

TEST_F(ScheduleTimesTest, TheEndNeverStaysBeforeTheStart)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    f->subjectField()->setStringValue("Late");
    pick(f->startDayPicker(), at("2026-06-03 00:00:00"));
    f->meetingStartTimeMenu()->chooseRow(44);  // 22:00, past the end: the end follows
    EXPECT_EQ(f->getEndDate(), at("2026-06-03 22:30:00"));
    // 23:30 leaves no later half hour that day: the end cannot follow, and
    // Schedule waits rather than send a meeting that ends as it starts.
    f->meetingStartTimeMenu()->chooseRow(47);
    runUntilIdle();
    EXPECT_TRUE(f->meetingEndTimeDateArray().empty());
    EXPECT_EQ(f->getStartDate(), at("2026-06-03 23:30:00"));
    // The end picker's minimum, the start, holds it there.
    EXPECT_EQ(f->getEndDate(), f->getStartDate());
    EXPECT_FALSE(f->scheduleButton()->isEnabled());
    EXPECT_EQ(f->getMeetingDurationMinutes(), 0u);
    // Recurring meetings have no fixed times to check.
    f->recurringButton()->performClick();
    EXPECT_TRUE(f->scheduleButton()->isEnabled());
    f->recurringButton()->performClick();
    EXPECT_FALSE(f->scheduleButton()->isEnabled());

    // A start day change at 23:30: the end moves on with the start to the
    // next day's first row.
    pick(f->startDayPicker(), at("2026-06-04 00:00:00"));
    runUntilIdle();
    EXPECT_EQ(f->getStartDate(), at("2026-06-04 23:30:00"));
    EXPECT_EQ(f->getEndDate(), at("2026-06-05 00:00:00"));
    EXPECT_EQ(*f->endDate(), at("2026-06-05 00:00:00"));
    EXPECT_TRUE(f->scheduleButton()->isEnabled());
    EXPECT_EQ(f->getMeetingDurationMinutes(), 30u);
}

// The menus' titles are formatted again whenever what they depend on
// differs from the last opening: the locale, the zone, the times listed.
TEST_F(ScheduleTimesTest, EachOpeningTitlesTheTimesInItsLocaleAndZone)
{
    runFor(17 * 60 + 42);  // 09:17:42
    struct Step {
        const char* locale;
        const char* zone;
        const char* first;
    };
    const Step steps[] = {
        {"en_US", "UTC", "9:30 AM"},
        {"de_DE", "UTC", "09:30"},
        {"de_DE", "Asia/Kolkata", "15:00"},  // 14:47 there
        {"en_US", "Asia/Kolkata", "3:00 PM"},
        {"en_US", "UTC", "9:30 AM"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.locale) + " " + step.zone);
        ns::Locale::setCurrent(ns::Locale(step.locale));
        useTimeZone(step.zone);
        mainMgr()->scheduleMgr()->cleanUp();
        KLScheduleMainView* f = open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(titles(f->meetingStartTimeMenu()).front(), step.first);
    }
    ns::Locale::setCurrent(std::nullopt);
    useTimeZone("UTC");
}

// The same form opened again keeps one formatter for its time menus: after
// each change of locale or zone, and with none, every title must be what a
// formatter made anew for the opening's locale and zone gives.
TEST_F(ScheduleTimesTest, TheKeptTimeFormatterTitlesAsOneMadeAnewForEachOpening)
{
    runFor(17 * 60 + 42);  // 09:17:42
    const std::pair<const char*, const char*> steps[] = {
        {"en_US", "UTC"},          {"en_US", "UTC"},          {"de_DE", "UTC"},
        {"de_DE", "Asia/Kolkata"}, {"ja_JP", "Asia/Kolkata"}, {"en_US", "Asia/Kolkata"},
        {"en_US", "UTC"},
    };
    KLScheduleMainView* form = nullptr;
    for (const auto& [locale, zone] : steps) {
        SCOPED_TRACE(std::string(locale) + " " + zone);
        ns::Locale::setCurrent(ns::Locale(locale));
        useTimeZone(zone);
        KLScheduleMainView* f = open();
        ASSERT_NE(f, nullptr);
        // The same form each time, not one made anew.
        EXPECT_TRUE(form == nullptr || f == form);
        form = f;
        ns::DateFormatter fresh;
        fresh.setLocale(ns::Locale(locale));
        fresh.setLocalizedDateFormatFromTemplate("hmmj");
        fresh.setTimeZone(*ns::TimeZone::withName(zone));
        for (const auto& [menu, times] :
             {std::pair{f->meetingStartTimeMenu(), &f->meetingStartTimeDateArray()},
              std::pair{f->meetingEndTimeMenu(), &f->meetingEndTimeDateArray()}}) {
            std::vector<std::string> expected;
            for (const ns::Date& time : *times)
                expected.push_back(fresh.stringFromDate(time));
            ASSERT_FALSE(expected.empty());
            std::vector<std::string> shown;
            for (const auto& item : menu->items())
                shown.push_back(item->title());
            EXPECT_EQ(shown, expected);
        }
    }
    ns::Locale::setCurrent(std::nullopt);
    useTimeZone("UTC");
}

// A new opening refills both menus; rows whose titles did not change serve
// again and still choose their time, and a list that changed gets its own.
TEST_F(ScheduleTimesTest, AReopenedFormKeepsMenuRowsOnlyWhileTheirTimesHold)
{
    runFor(17 * 60 + 42);  // 09:17:42
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    const std::vector<ns::Ref<KLCMenuItem>> first = f->meetingStartTimeMenu()->items();
    ASSERT_EQ(first.size(), 29u);
    const std::string topic = f->subjectField()->stringValue();
    EXPECT_FALSE(topic.empty());
    f->subjectField()->setStringValue("Changed");
    f->meetingStartTimeMenu()->chooseRow(4);

    f = open();
    ASSERT_NE(f, nullptr);
    // What the person changed is filled afresh; the rows serve again.
    EXPECT_EQ(f->subjectField()->stringValue(), topic);
    EXPECT_EQ(hhmm(f->getStartDate()), "09:30");
    EXPECT_EQ(f->meetingStartTimeMenu()->items(), first);
    f->meetingStartTimeMenu()->chooseRow(2);
    EXPECT_EQ(hhmm(f->getStartDate()), "10:30");
    EXPECT_EQ(hhmm(f->getEndDate()), "11:00");

    // Half an hour later the opening day's list starts at 10:00.
    runFor(30 * 60);  // 09:47:42
    f = open();
    ASSERT_NE(f, nullptr);
    const std::vector<std::string> later = titles(f->meetingStartTimeMenu());
    ASSERT_EQ(later.size(), 28u);
    EXPECT_EQ(later.front(), "10:00 AM");
    EXPECT_EQ(titles(f->meetingEndTimeMenu()).front(), "10:30 AM");
    f->meetingStartTimeMenu()->chooseRow(1);
    EXPECT_EQ(hhmm(f->getStartDate()), "10:30");

    // Another day: the whole day's rows, and back to the opening day's.
    pick(f->startDayPicker(), at("2026-06-03 00:00:00"));
    EXPECT_EQ(titles(f->meetingStartTimeMenu()).size(), 48u);
    pick(f->startDayPicker(), f->startDayPicker()->minDate().value_or(ns::Date::now()));
    EXPECT_EQ(titles(f->meetingStartTimeMenu()), later);

    // The fill's relayouts recalculate the key-view loop once, at its end:
    // the loop is the one a recalculation now makes.
    f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->window(), nullptr);
    const auto loopFromTopic = [f] {
        std::vector<ns::View*> loop;
        for (ns::View* view = f->subjectField(); view && loop.size() < 500; view = view->nextKeyView()) {
            if (!loop.empty() && view == loop.front())
                break;
            loop.push_back(view);
        }
        return loop;
    };
    const std::vector<ns::View*> filled = loopFromTopic();
    EXPECT_GT(filled.size(), 1u);
    f->window()->recalculateKeyViewLoop();
    EXPECT_EQ(loopFromTopic(), filled);
}

TEST_F(ScheduleTimesTest, AnotherZoneShowsTheSameMoments)
{
    useTimeZone("Europe/Paris");
    mainMgr()->scheduleMgr()->cleanUp();
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->getSelectedTimeZone()->name(), "Europe/Paris");
    pick(f->startDayPicker(), at("2026-01-13 00:00:00", "Europe/Paris"));
    f->meetingStartTimeMenu()->chooseRow(20);  // 10:00, before the end, which stays
    const ns::Date start = f->getStartDate();
    const ns::Date end = f->getEndDate();
    EXPECT_EQ(hhmm(start, "Europe/Paris"), "10:00");
    EXPECT_EQ(hhmm(end, "Europe/Paris"), "11:00");

    f->meetingTimezoneMenu()->chooseRow(zoneRow(f, "Asia/Tokyo"));
    EXPECT_EQ(f->getSelectedTimeZone()->name(), "Asia/Tokyo");
    EXPECT_EQ(f->meetingTimeZoneTitle()->stringValue(), "Time Zone:  Osaka, Sapporo, Tokyo");
    EXPECT_EQ(f->getStartDate(), start);
    EXPECT_EQ(f->getEndDate(), end);
    EXPECT_EQ(hhmm(f->getStartDate(), "Asia/Tokyo"), "18:00");
    EXPECT_EQ(f->startTimePicker()->timeZone()->name(), "Asia/Tokyo");
    EXPECT_EQ(f->endDayPicker()->timeZone()->name(), "Asia/Tokyo");
    // The dates shown again in the zone the pickers have: a month browsed
    // to in the calendar gives way to the date's own.
    ns::DatePickerCell* startDays = f->startDayPicker()->datePickerCell();
    startDays->setDisplayedMonth(at("2026-05-01 00:00:00", "Asia/Tokyo"));
    f->meetingTimezoneMenu()->chooseRow(zoneRow(f, "Asia/Tokyo"));
    EXPECT_EQ(startDays->displayedMonth(), at("2026-01-01 00:00:00", "Asia/Tokyo"));
    EXPECT_EQ(f->getStartDate(), start);
    EXPECT_EQ(f->getEndDate(), end);

    // The system's zone changes: its own row is selected and the pickers
    // take it; a zone the list lacks retitles row 0.
    fire("time-zone", {"Asia/Kolkata"});
    EXPECT_EQ(f->getSelectedTimeZone()->name(), "Asia/Kolkata");
    EXPECT_EQ(f->startTimePicker()->timeZone()->name(), "Asia/Kolkata");
    EXPECT_EQ(f->getStartDate(), start);
    fire("time-zone", {"Pacific/Marquesas"});
    EXPECT_EQ(f->selectedTimezoneItemTitle(), "(GMT-09:30) Pacific/Marquesas");
    EXPECT_EQ(f->meetingTimezoneMenu()->items().front()->title(), "(GMT-09:30) Pacific/Marquesas");
    EXPECT_EQ(f->getStartDate(), start);
    useTimeZone("UTC");
}

TEST_F(ScheduleTimesTest, EachEndIsReadAfreshOnceAnyOfItsPickersChanges)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    ns::DatePicker* day = f->startDayPicker();
    ns::DatePicker* time = f->startTimePicker();
    const auto expected = [&] {
        ns::Calendar calendar = ns::Calendar::current();
        calendar.setTimeZone(day->timeZone().value_or(ns::TimeZone::defaultZone()));
        return KLScheduleMainView::joinTime(time->dateValue(), day->dateValue(), calendar);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the day", [&] { pick(day, at("2027-03-02 00:00:00")); }},
        {"the time", [&] { pick(time, at("2027-03-02 13:30:00")); }},
        {"the day picker's zone", [&] { day->setTimeZone(*ns::TimeZone::withName("Asia/Tokyo")); }},
        {"the time picker's zone alone", [&] { time->setTimeZone(*ns::TimeZone::withName("America/New_York")); }},
        {"the day again", [&] { pick(day, at("2027-03-05 00:00:00", "Asia/Tokyo")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (void)f->getStartDate();
        step.change();
        EXPECT_EQ(f->getStartDate(), expected());
        EXPECT_EQ(f->getStartDate(), expected());
    }
    // The end reads its own pickers.
    pick(f->endDayPicker(), at("2027-03-06 00:00:00", "Asia/Tokyo"));
    EXPECT_EQ(f->getEndDate(),
              KLScheduleMainView::joinTime(f->endTimePicker()->dateValue(), f->endDayPicker()->dateValue(),
                                           calendarIn(f->endDayPicker()->timeZone()->name().c_str())));
    EXPECT_EQ(f->getStartDate(), expected());
}

TEST_F(ScheduleTimesTest, AStoredMeetingsTimesAndZoneAreShown)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    struct Case {
        const char* name;
        const char* start;
        uint32_t minutes;
        const char* zone;
        const char* shownStart;
        const char* shownEnd;
        const char* selected;
    };
    const Case cases[] = {
        {"95 minutes from 09:00", "2026-06-10 09:00:00", 95, "", "09:00", "10:35", nullptr},
        {"a past start shows the opening moment", "2020-01-01 09:00:00", 60, "", "09:00", "10:00", nullptr},
        {"its zone's row", "2026-06-10 09:00:00", 30, "Asia/Tokyo", "18:00", "18:30", "(GMT+09:00) Osaka, Sapporo, Tokyo"},
        {"a zone no row holds", "2026-06-10 09:00:00", 30, "Pacific/Marquesas", "23:30", "00:00",
         "(GMT-09:30) Pacific/Marquesas"},
    };
    int64_t number = 81200000001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simcore::SimMeetingItem& m =
            helper().addMeeting(number, "Stored", int64_t(at(c.start).timeIntervalSince1970()), c.minutes);
        m.texts[76] = c.zone;
        mainMgr()->editMeetingWithID(number++);
        const char* zone = *c.zone ? c.zone : "UTC";
        EXPECT_EQ(hhmm(f->getStartDate(), zone), c.shownStart);
        EXPECT_EQ(hhmm(f->getEndDate(), zone), c.shownEnd);
        if (c.selected) {
            EXPECT_EQ(f->selectedTimezoneItemTitle(), c.selected);
        }
    }
}

// Everything the date row holds after an opening or an edit: each picker's
// value, limits, zone and shown month, both menus and the form's kept dates.
struct ShownDates {
    struct Picker {
        ns::Date value;
        std::optional<ns::Date> min, max;
        std::string zone;
        ns::Date month;
        double interval;
        bool operator==(const Picker&) const = default;
    };
    std::vector<Picker> pickers;
    std::vector<std::string> startTitles, endTitles;
    std::optional<ns::Date> open, start, end;
    bool initialized;
    bool operator==(const ShownDates&) const = default;

    static ShownDates of(const KLScheduleMainView& f)
    {
        ShownDates shown;
        for (ns::DatePicker* picker : {static_cast<ns::DatePicker*>(f.startDayPicker()), f.startTimePicker(),
                                       static_cast<ns::DatePicker*>(f.endDayPicker()), f.endTimePicker()}) {
            const ns::DatePickerCell* cell = picker->datePickerCell();
            const std::optional<ns::TimeZone> zone = cell->timeZone();
            shown.pickers.push_back({cell->dateValue(), cell->minDate(), cell->maxDate(), zone ? zone->name() : "",
                                     cell->displayedMonth(), cell->timeInterval()});
        }
        shown.startTitles = titles(f.meetingStartTimeMenu());
        shown.endTitles = titles(f.meetingEndTimeMenu());
        shown.open = f.meetingOpenDate();
        shown.start = f.startDate();
        shown.end = f.endDate();
        shown.initialized = f.datePickerInitialized();
        return shown;
    }
};

TEST_F(ScheduleTimesTest, AnEditShowsTheDatesOfANewMeetingsResetFollowedByTheMeetingsOwn)
{
    // An edit leaves the new meeting's dates out of its reset and lets the
    // meeting set them: what it shows must be what the whole reset and the
    // meeting's fill give, after every kind of form before it.
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ns::Clock::current().isVirtual());
    struct Case {
        const char* name;
        const char* start;  // nullptr: a meeting the core does not know
        uint32_t minutes;
        const char* zone;
        bool openFirst;  // a new meeting's opening before the edit
    };
    const Case cases[] = {
        {"later today", "2026-01-05 15:00:00", 95, "", true},
        {"the same meeting again", "2026-01-05 15:00:00", 95, "", false},
        {"ending after midnight", "2026-01-05 23:30:00", 90, "", false},
        {"another day", "2026-06-10 09:00:00", 30, "", true},
        {"a past start", "2020-01-01 09:00:00", 60, "", false},
        {"its zone's row", "2026-06-10 09:00:00", 30, "Asia/Tokyo", false},
        {"a zone no row holds", "2026-06-10 09:00:00", 30, "Pacific/Marquesas", true},
        {"back to the local zone", "2026-01-06 08:00:00", 45, "", false},
        {"no such meeting after an edit", nullptr, 0, "", false},
        {"no such meeting after an opening", nullptr, 0, "", true},
    };
    int64_t number = 81200000101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.openFirst) {
            ASSERT_EQ(open(), f);
        }
        if (c.start) {
            simcore::SimMeetingItem& m =
                helper().addMeeting(number, "Stored", int64_t(at(c.start).timeIntervalSince1970()), c.minutes);
            m.texts[76] = c.zone;
            mainMgr()->editMeetingWithID(number);
        } else {
            f->editNormalMeetingItem(number);
        }
        const ShownDates edited = ShownDates::of(*f);
        // The whole new meeting's reset, then the meeting's own fill.
        f->initInitialItems();
        f->initByMeetingNumber(number);
        EXPECT_TRUE(edited == ShownDates::of(*f));
        EXPECT_EQ(edited.startTitles, ShownDates::of(*f).startTitles);
        EXPECT_TRUE(edited.initialized);
        ++number;
    }
}

TEST_F(ScheduleTimesTest, TheSelectedZoneIsTheOneItsRowNamesAfterEveryChangeOfRowOrDefault)
{
    // The form keeps the zone its selected row's name gives; each step must
    // still answer what a fresh look-up of that name (or the default zone,
    // for a name no zone has) gives.
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    struct Step {
        const char* name;
        const char* row;      // a row of the list selected by its title
        const char* meeting;  // else a stored meeting of this zone edited
        const char* defaultZone;
        const char* expected;
    };
    const Step steps[] = {
        {"a row", "Asia/Tokyo", nullptr, nullptr, "Asia/Tokyo"},
        {"the same row again", "Asia/Tokyo", nullptr, nullptr, "Asia/Tokyo"},
        {"another row", "Europe/Paris", nullptr, nullptr, "Europe/Paris"},
        {"a zone no row holds", nullptr, "Pacific/Marquesas", nullptr, "Pacific/Marquesas"},
        {"a name no zone has", nullptr, "Not/AZone", nullptr, "UTC"},
        {"the same name under another default", nullptr, nullptr, "Asia/Kolkata", "Asia/Kolkata"},
        {"a row again", "Asia/Tokyo", nullptr, nullptr, "Asia/Tokyo"},
        {"a zone no row holds again", nullptr, "Pacific/Marquesas", nullptr, "Pacific/Marquesas"},
    };
    int64_t number = 81200000201;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.row) {
            f->setSelectedTimezoneItemTitle(f->meetingTimeZoneArray()[zoneRow(f, step.row)].begin()->first);
        } else if (step.meeting) {
            helper().addMeeting(number, "Stored", 1800000000, 30).texts[76] = step.meeting;
            mainMgr()->editMeetingWithID(number++);
        }
        if (step.defaultZone)
            ns::TimeZone::setDefault(ns::TimeZone::withName(step.defaultZone));
        const std::optional<ns::TimeZone> zone = f->getSelectedTimeZone();
        ASSERT_TRUE(zone.has_value());
        EXPECT_EQ(zone->name(), step.expected);
        EXPECT_TRUE(*zone == *ns::TimeZone::withName(step.expected));
    }
    ns::TimeZone::setDefault(std::nullopt);
}

TEST_F(ScheduleTimesTest, RecurrenceHidesTheDateRowAndShowsTheReminder)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->mainWhenDateBox()->isHidden());
    EXPECT_TRUE(f->recurringTipBox()->isHidden());
    f->recurringButton()->performClick();
    EXPECT_TRUE(f->mainWhenDateBox()->isHidden());
    EXPECT_TRUE(f->meetingTimeZoneTitle()->isHidden());
    EXPECT_FALSE(f->recurringTipBox()->isHidden());
    EXPECT_EQ(f->whenBox()->frame().size.height, 106);
    EXPECT_EQ(ns::maxY(f->recurringButton()->frame()), 106);
    f->recurringButton()->performClick();
    EXPECT_FALSE(f->mainWhenDateBox()->isHidden());
    EXPECT_FALSE(f->meetingTimeZoneTitle()->isHidden());
    EXPECT_TRUE(f->recurringTipBox()->isHidden());
    EXPECT_EQ(f->recurringButton()->frame().origin.y, 21);

    // A long zone title is cut at 270 points with the whole text as tip.
    f->setSelectedTimezoneItemTitle("(GMT+05:30) " + std::string(80, 'W'));
    EXPECT_EQ(f->meetingTimeZoneTitle()->frame().size.width, 270);
    EXPECT_EQ(ns::maxX(f->meetingTimeZoneTitle()->frame()), 470);
    EXPECT_FALSE(f->meetingTimeZoneTitle()->toolTip().empty());
}

} // namespace
} // namespace ptuitest
