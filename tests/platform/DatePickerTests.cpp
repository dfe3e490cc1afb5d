#include "ns/Calendar.h"
#include "ns/DatePicker.h"
#include "ns/TimeZone.h"

#include "ControlFixture.h"
#include "support/SameValueSetters.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using control_fixture::ControlTest;

const ns::TimeZone& utc()
{
    static const ns::TimeZone zone = ns::TimeZone::gmt();
    return zone;
}

// A moment given in UTC.
ns::Date at(int64_t year, int64_t month, int64_t day, int64_t hour = 0, int64_t minute = 0, int64_t second = 0)
{
    ns::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return *ns::Calendar(utc(), ns::Locale("en_US")).dateFromComponents(c);
}

// Records every proposal and, when told, moves it.
class Validator : public ns::Object, public ns::DatePickerCellDelegate {
public:
    void datePickerCell(ns::DatePickerCell*, ns::Date& proposed, double*) override
    {
        proposals.push_back(proposed);
        if (replaceWith)
            proposed = *replaceWith;
    }
    std::vector<ns::Date> proposals;
    std::optional<ns::Date> replaceWith;
};

class DatePickerTest : public ControlTest {
protected:
    ns::Ref<ns::DatePicker> textPicker(ns::DatePickerElementFlags elements, ns::Rect frame = {20, 200, 200, 22})
    {
        auto picker = add(ns::make<ns::DatePicker>(), frame);
        picker->setTimeZone(utc());
        picker->setCalendar(ns::Calendar(utc(), ns::Locale("en_US")));
        picker->setDatePickerElements(elements);
        picker->setDatePickerStyle(ns::DatePickerStyle::TextField);
        picker->setDateValue(at(2026, 12, 14, 10, 30, 45));
        picker->setDelegate(validator.get());
        picker->setActionHandler([this](ns::Object*) { log.push_back("action"); });
        return picker;
    }
    ns::Ref<ns::DatePicker> calendarPicker(ns::Rect frame = {20, 20, 139, 148})
    {
        auto picker = textPicker(ns::DatePickerElementFlagYearMonthDay, frame);
        picker->setDatePickerStyle(ns::DatePickerStyle::ClockAndCalendar);
        return picker;
    }
    // The screen point of an element's middle, or of a calendar day.
    ns::Point segmentPoint(const ns::DatePicker& picker, int editableIndex)
    {
        int i = 0;
        for (const auto& segment : picker.datePickerCell()->segmentsForBounds(picker.bounds())) {
            if (segment.editable && i++ == editableIndex)
                return onScreen(picker, ns::center(segment.rect));
        }
        ADD_FAILURE() << "no segment " << editableIndex;
        return {};
    }
    ns::Point dayPoint(const ns::DatePicker& picker, int64_t day)
    {
        for (const auto& box : picker.datePickerCell()->dayBoxesForBounds(picker.bounds())) {
            if (box.inDisplayedMonth && box.day == day)
                return onScreen(picker, ns::center(box.rect));
        }
        ADD_FAILURE() << "no day " << day;
        return {};
    }
    void up() { key(ns::KeyCode::UpArrow, "\xef\x9c\x80"); }
    void down() { key(ns::KeyCode::DownArrow, "\xef\x9c\x81"); }
    void right() { key(ns::KeyCode::RightArrow, "\xef\x9c\x83"); }

    ns::Ref<Validator> validator = ns::make<Validator>();
};

TEST_F(DatePickerTest, TheElementMaskChoosesWhatTheFieldShowsInItsZone)
{
    struct Case {
        ns::DatePickerElementFlags elements;
        const char* zone;
        const char* shown;
    };
    const Case cases[] = {
        {ns::DatePickerElementFlagYearMonthDay, "UTC", "12/14/2026"},
        {ns::DatePickerElementFlagYearMonth, "UTC", "12/2026"},
        {ns::DatePickerElementFlagHourMinute, "UTC", "10:30 AM"},
        {ns::DatePickerElementFlagHourMinuteSecond, "UTC", "10:30:45 AM"},
        {ns::DatePickerElementFlagYearMonthDay | ns::DatePickerElementFlagHourMinute, "UTC", "12/14/2026 10:30 AM"},
        // The same moment in New York, with its zone.
        {ns::DatePickerElementFlagYearMonthDay | ns::DatePickerElementFlagHourMinute |
             ns::DatePickerElementFlagTimeZone,
         "America/New_York", "12/14/2026 5:30 AM EST"},
        {ns::DatePickerElementFlagHourMinute, "Asia/Tokyo", "7:30 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto picker = textPicker(c.elements);
        picker->setTimeZone(*ns::TimeZone::withName(c.zone));
        EXPECT_EQ(picker->stringValue(), c.shown);
        EXPECT_EQ(picker->dateValue(), at(2026, 12, 14, 10, 30, 45));
        // What the field draws is what it shows, separators included.
        std::string drawn;
        for (const auto& text : textsOf(*picker))
            drawn += text;
        std::string shown = c.shown;
        std::erase(shown, ' ');
        EXPECT_EQ(drawn, shown);
        picker->removeFromSuperview();
    }
}

// The calendar shows the month of the value in the picker's zone: at each
// month's edges, after a change of zone, and back from a browsed month.
TEST_F(DatePickerTest, TheShownMonthIsTheValuesMonthInThePickersZone)
{
    auto picker = calendarPicker();
    ns::DatePickerCell* cell = picker->datePickerCell();
    const ns::TimeZone tokyo = *ns::TimeZone::withName("Asia/Tokyo");  // UTC+9, no daylight saving
    struct Case {
        ns::Date value;
        std::optional<ns::TimeZone> zone;  // set before the value; else kept
        ns::Date month;                    // the first moment of the shown month
    };
    const Case cases[] = {
        {at(2026, 12, 14, 10, 30), std::nullopt, at(2026, 12, 1)},
        {at(2026, 12, 31, 23, 59, 59), std::nullopt, at(2026, 12, 1)},
        {at(2027, 1, 1), std::nullopt, at(2027, 1, 1)},
        {at(2026, 12, 1), std::nullopt, at(2026, 12, 1)},
        {at(2026, 11, 30, 23, 59, 59), std::nullopt, at(2026, 11, 1)},
        // 08:59:59 on 1 December in Tokyo: December there.
        {at(2026, 11, 30, 23, 59, 59), tokyo, at(2026, 11, 30, 15)},
        // 23:59:59 on 30 November in Tokyo.
        {at(2026, 11, 30, 14, 59, 59), std::nullopt, at(2026, 10, 31, 15)},
        {at(2026, 11, 30, 15), std::nullopt, at(2026, 11, 30, 15)},
        {at(2026, 11, 30, 15), utc(), at(2026, 11, 1)},
    };
    for (const Case& c : cases) {
        if (c.zone)
            picker->setTimeZone(*c.zone);
        picker->setDateValue(c.value);
        EXPECT_EQ(cell->displayedMonth(), c.month) << c.value.timeIntervalSince1970();
    }
    cell->setDisplayedMonth(at(2027, 5, 20));
    EXPECT_EQ(cell->displayedMonth(), at(2027, 5, 1));
    picker->setDateValue(at(2026, 11, 30, 15));
    EXPECT_EQ(cell->displayedMonth(), at(2026, 11, 1));
}

TEST_F(DatePickerTest, TheDelegateIsAskedForEveryNewValueAndMayChangeIt)
{
    auto picker = textPicker(ns::DatePickerElementFlagYearMonthDay);
    validator->proposals.clear();
    // From code.
    picker->setDateValue(at(2027, 1, 2));
    // From the keyboard: the month is stepped up.
    click(segmentPoint(*picker, 0));
    up();
    // Typed digits: each one that makes a valid value is proposed.
    right();
    type("5");
    ASSERT_EQ(validator->proposals.size(), 3u);
    EXPECT_EQ(validator->proposals[0], at(2027, 1, 2));
    EXPECT_EQ(validator->proposals[1], at(2027, 2, 2));
    EXPECT_EQ(validator->proposals[2], at(2027, 2, 5));
    // The delegate's replacement is what the picker keeps.
    validator->replaceWith = at(2030, 6, 1);
    up();
    EXPECT_EQ(picker->dateValue(), at(2030, 6, 1));
    EXPECT_EQ(picker->stringValue(), "6/1/2030");
    // The user's changes sent the action, the program's did not.
    EXPECT_EQ(take(), (control_fixture::Log{"action", "action", "action"}));
}

TEST_F(DatePickerTest, MinimumAndMaximumHoldForCodeAndKeysAndTheDelegate)
{
    auto picker = textPicker(ns::DatePickerElementFlagYearMonthDay);
    picker->setMinDate(at(2026, 12, 10));
    picker->setMaxDate(at(2026, 12, 20));
    picker->setDateValue(at(2026, 11, 1));
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 10));
    // A later minimum moves the value up to it, asking the delegate.
    validator->proposals.clear();
    picker->setMinDate(at(2026, 12, 12));
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 12));
    EXPECT_EQ(validator->proposals, std::vector<ns::Date>{at(2026, 12, 12)});
    // The delegate cannot push it out either.
    validator->replaceWith = at(2027, 3, 3);
    picker->setDateValue(at(2026, 12, 15));
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 20));
    validator->replaceWith.reset();
    // December stepped up wraps to January of the same year, before the
    // minimum: the minimum holds.
    click(segmentPoint(*picker, 0));
    up();
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 12));
}

// Forms set every date and limit again when they reset: what the picker
// shows again asks for no redraw, and the delegate still hears each value.
TEST_F(DatePickerTest, TheDateAndLimitsItHoldsAgainAskForNoRedraw)
{
    const std::vector<testsupport::SameValueSetter<ns::DatePicker>> setters = {
        {"date", [](ns::DatePicker& p, bool other) { p.setDateValue(other ? at(2027, 1, 3) : at(2026, 12, 14)); }},
        {"minimum", [](ns::DatePicker& p, bool other) { p.setMinDate(other ? at(2026, 12, 1) : at(2026, 12, 10)); }},
        {"maximum", [](ns::DatePicker& p, bool other) { p.setMaxDate(other ? at(2027, 5, 1) : at(2027, 1, 10)); }},
        {"no minimum", [](ns::DatePicker& p, bool other) {
             p.setMinDate(other ? std::optional<ns::Date>(at(2026, 1, 1)) : std::nullopt);
         }},
    };
    for (auto style : {ns::DatePickerStyle::TextField, ns::DatePickerStyle::ClockAndCalendar}) {
        SCOPED_TRACE(int(style));
        testsupport::expectSameValueAsksForNoRedraw<ns::DatePicker>(setters, [&] {
            auto picker = calendarPicker();
            picker->setDatePickerStyle(style);
            picker->setDateValue(at(2026, 12, 14));
            return picker;
        });
    }
    auto picker = calendarPicker();
    picker->setDateValue(at(2026, 12, 14));
    drawingOf(*picker);
    validator->proposals.clear();
    picker->setDateValue(at(2026, 12, 14));
    EXPECT_FALSE(picker->needsDisplay());
    EXPECT_EQ(validator->proposals, std::vector<ns::Date>{at(2026, 12, 14)});
    // A month shown away from the value's comes back to it.
    picker->datePickerCell()->setDisplayedMonth(at(2027, 5, 20));
    drawingOf(*picker);
    picker->setDateValue(at(2026, 12, 14));
    EXPECT_TRUE(picker->needsDisplay());
    EXPECT_EQ(picker->datePickerCell()->displayedMonth(), at(2026, 12, 1));
    // A limit that moves the value redraws it.
    drawingOf(*picker);
    picker->setMinDate(at(2026, 12, 20));
    EXPECT_TRUE(picker->needsDisplay());
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 20));
}

// No date is no value, and a date far outside the years the fields show
// is brought to the nearest one they show, so that a key steps one year.
TEST_F(DatePickerTest, NaNIsRefusedAndFarDatesComeWithinTheShownYears)
{
    auto picker = textPicker(ns::DatePickerElementFlagYearMonthDay);
    const ns::Date before = picker->dateValue();
    const ns::Date none(std::nan(""));
    picker->setDateValue(none);
    picker->datePickerCell()->setObjectValue(ns::Value(std::nan("")));
    picker->setMinDate(none);
    picker->setMaxDate(none);
    EXPECT_EQ(picker->dateValue(), before);
    EXPECT_FALSE(picker->minDate());
    EXPECT_FALSE(picker->maxDate());
    validator->replaceWith = none;
    picker->setDateValue(at(2030, 1, 2));
    EXPECT_EQ(picker->dateValue(), at(2030, 1, 2)) << "the delegate's NaN leaves the proposal";
    validator->replaceWith.reset();

    struct Case {
        const char* what;
        double seconds;
        ns::Date shown;
        bool up;  // else down
        ns::Date stepped;
    };
    const Case cases[] = {
        {"far future", 1e15, at(9999, 12, 31, 23, 59, 59), false, at(9998, 12, 31, 23, 59, 59)},
        {"endless future", HUGE_VAL, at(9999, 12, 31, 23, 59, 59), true, at(9999, 12, 31, 23, 59, 59)},
        {"far past", -1e15, at(1, 1, 1), true, at(2, 1, 1)},
    };
    click(segmentPoint(*picker, 2));  // the year
    for (const Case& c : cases) {
        picker->setDateValue(ns::Date(c.seconds));
        EXPECT_EQ(picker->dateValue(), c.shown) << c.what;
        if (c.up)
            up();
        else
            down();
        EXPECT_EQ(picker->dateValue(), c.stepped) << c.what;
    }
    // Within limits, a far date comes to the nearer one and keys stay there.
    picker->setMinDate(at(2000, 1, 1));
    picker->setMaxDate(at(2001, 1, 1));
    picker->setDateValue(ns::Date(1e15));
    EXPECT_EQ(picker->dateValue(), at(2001, 1, 1));
    up();
    EXPECT_EQ(picker->dateValue(), at(2001, 1, 1));

    // The shown years are those of the picker's zone, whichever zone came before.
    picker->setMinDate(std::nullopt);
    picker->setMaxDate(std::nullopt);
    const ns::TimeZone tokyo = *ns::TimeZone::withName("Asia/Tokyo");
    ns::DateComponents firstDay;
    firstDay.year = 1, firstDay.month = 1, firstDay.day = 1;
    const ns::Date tokyoFirst = *ns::Calendar(tokyo, ns::Locale("en_US")).dateFromComponents(firstDay);
    ASSERT_NE(tokyoFirst, at(1, 1, 1));
    picker->setTimeZone(tokyo);
    picker->setDateValue(ns::Date(-1e15));
    EXPECT_EQ(picker->dateValue(), tokyoFirst);
    picker->setTimeZone(utc());
    picker->setDateValue(ns::Date(-1e15));
    EXPECT_EQ(picker->dateValue(), at(1, 1, 1));
}

TEST_F(DatePickerTest, KeysStepEachElementWithinItsOwnRange)
{
    auto picker = textPicker(ns::DatePickerElementFlagYearMonthDay | ns::DatePickerElementFlagHourMinuteSecond);
    picker->setDateValue(at(2026, 12, 31, 23, 59, 58));
    click(segmentPoint(*picker, 0));
    EXPECT_TRUE(picker->window()->firstResponder() == picker.get());
    struct Step {
        const char* keys;  // u: up, d: down, r: right, t: tab
        const char* shown;
    };
    const Step steps[] = {
        {"u", "1/31/2026 11:59:58 PM"},   // December up: January of the same year
        {"u", "2/28/2026 11:59:58 PM"},   // the 31st clamped to February's end
        {"rd", "2/27/2026 11:59:58 PM"},  // the day
        {"ru", "2/27/2027 11:59:58 PM"},  // the year
        {"tu", "2/27/2027 12:59:58 AM"},  // the hour wraps within the day
        {"rdd", "2/27/2027 12:57:58 AM"}, // the minute
        {"tuu", "2/27/2027 12:57:00 AM"}, // the second wraps 59 -> 0
        {"ru", "2/27/2027 12:57:00 PM"},  // AM/PM
        {"r", "2/27/2027 12:57:00 PM"},   // past the last element nothing moves
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        for (const char* k = step.keys; *k; ++k) {
            if (*k == 'u')
                up();
            else if (*k == 'd')
                down();
            else if (*k == 'r')
                right();
            else
                pressTab();
        }
        EXPECT_EQ(picker->stringValue(), step.shown);
    }
    EXPECT_TRUE(picker->window()->firstResponder() == picker.get());
}

TEST_F(DatePickerTest, TypedDigitsFillTheSelectedElementAndMoveOn)
{
    auto picker = textPicker(ns::DatePickerElementFlagYearMonthDay);
    click(segmentPoint(*picker, 0));
    // "1" could still become 10-12, so it waits; "2" completes 12; then the
    // day takes "9" at once (90 cannot be a day), the year four digits.
    type("1");
    EXPECT_EQ(picker->stringValue(), "1/14/2026");
    EXPECT_EQ(picker->datePickerCell()->selectedSegment(), 0);
    type("2");
    EXPECT_EQ(picker->datePickerCell()->selectedSegment(), 1);
    type("9");
    EXPECT_EQ(picker->datePickerCell()->selectedSegment(), 2);
    type("2031");
    EXPECT_EQ(picker->stringValue(), "12/9/2031");
    // Letters are ignored.
    type("x");
    EXPECT_EQ(picker->stringValue(), "12/9/2031");
}

TEST_F(DatePickerTest, TheStepperStepsTheSelectedElement)
{
    auto picker = textPicker(ns::DatePickerElementFlagHourMinute, {20, 200, 120, 22});
    picker->setDatePickerStyle(ns::DatePickerStyle::TextFieldAndStepper);
    click(segmentPoint(*picker, 1));
    // The stepper's upper half (the view is flipped: small y is up).
    const ns::Rect bounds = picker->bounds();
    click(onScreen(*picker, {ns::maxX(bounds) - 6, 5}));
    EXPECT_EQ(picker->stringValue(), "10:31 AM");
    click(onScreen(*picker, {ns::maxX(bounds) - 6, 17}));
    click(onScreen(*picker, {ns::maxX(bounds) - 6, 17}));
    EXPECT_EQ(picker->stringValue(), "10:29 AM");
    EXPECT_EQ(picker->intrinsicContentSize().height, 22);
}

TEST_F(DatePickerTest, TheCalendarTracksTheMouseUntilReleaseAndKeepsTheTimeOfDay)
{
    auto picker = calendarPicker();
    picker->setMaxDate(at(2026, 12, 24, 23, 0));
    EXPECT_EQ(picker->datePickerCell()->monthTitle(), "December 2026");
    validator->proposals.clear();
    press(dayPoint(*picker, 3));
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 3, 10, 30, 45));
    // Each day passed over while the button is down becomes the value.
    drag(dayPoint(*picker, 4));
    drag(dayPoint(*picker, 11));
    // Days past the maximum are passed over.
    drag(dayPoint(*picker, 30));
    release(dayPoint(*picker, 30));
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 11, 10, 30, 45));
    // After the release, moving changes nothing.
    drag(dayPoint(*picker, 5));
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 11, 10, 30, 45));
    EXPECT_EQ(validator->proposals,
              (std::vector<ns::Date>{at(2026, 12, 3, 10, 30, 45), at(2026, 12, 4, 10, 30, 45),
                                     at(2026, 12, 11, 10, 30, 45)}));
    EXPECT_EQ(take().size(), 3u);
    // The arrows show another month; the value stays.
    click(onScreen(*picker, {130, 10}));
    EXPECT_EQ(picker->datePickerCell()->monthTitle(), "January 2027");
    click(onScreen(*picker, {9, 10}));
    click(onScreen(*picker, {9, 10}));
    EXPECT_EQ(picker->datePickerCell()->monthTitle(), "November 2026");
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 11, 10, 30, 45));
    // Arrow keys move a day or a week.
    right();
    down();
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 19, 10, 30, 45));
    EXPECT_EQ(picker->datePickerCell()->monthTitle(), "December 2026");
    // The calendar draws the month, the weekday letters and its days.
    const auto texts = textsOf(*picker);
    EXPECT_EQ(texts.front(), "December 2026");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "19"), 1);
    EXPECT_EQ(texts.size(), 1u + 7u + 42u);
}

TEST_F(DatePickerTest, AClickInABackgroundWindowActsOnlyWhenThePickerAcceptsTheFirstMouse)
{
    class FirstMousePicker : public ns::DatePicker {
    public:
        bool acceptsFirstMouse(ns::Event*) const override { return true; }
    };
    auto plain = calendarPicker({20, 20, 139, 148});
    auto eager = add(ns::make<FirstMousePicker>(), {200, 20, 139, 148});
    eager->setTimeZone(utc());
    eager->setCalendar(ns::Calendar(utc(), ns::Locale("en_US")));
    eager->setDatePickerStyle(ns::DatePickerStyle::ClockAndCalendar);
    eager->setDateValue(at(2026, 12, 14));
    auto front = ns::make<ns::Window>(ns::Rect(600, 600, 100, 100), ns::WindowStyleMask::Titled);
    front->makeKeyAndOrderFront();
    click(dayPoint(*plain, 9));
    EXPECT_EQ(plain->dateValue(), at(2026, 12, 14, 10, 30, 45));
    EXPECT_TRUE(window->isKeyWindow());
    front->makeKeyAndOrderFront();
    click(dayPoint(*eager, 9));
    EXPECT_EQ(eager->dateValue(), at(2026, 12, 9));
    front->close();
}

TEST_F(DatePickerTest, TheCalendarPopUpSetsTheFieldsDayAndGoesAway)
{
    auto field = textPicker(ns::DatePickerElementFlagYearMonthDay);
    field->setPresentsCalendarOverlay(true);
    field->setMinDate(at(2026, 12, 5));
    click(segmentPoint(*field, 1));
    ns::Window* overlay = field->calendarOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->isKeyWindow());
    EXPECT_EQ(overlay->level(), ns::WindowLevel::PopUpMenu);
    // Under the field, left edges lined up.
    const ns::Rect fieldOnScreen = window->convertRectToScreen(field->convertRectToView(field->bounds(), nullptr));
    EXPECT_EQ(ns::maxY(overlay->frame()), fieldOnScreen.origin.y);
    EXPECT_EQ(overlay->frame().origin.x, fieldOnScreen.origin.x);
    ns::DatePicker* calendar = field->calendarOverlayPicker();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minDate(), field->minDate());
    EXPECT_EQ(calendar->datePickerCell()->monthTitle(), "December 2026");
    // A day before the minimum cannot be picked.
    click(dayPoint(*calendar, 2));
    ASSERT_NE(field->calendarOverlayWindow(), nullptr);
    validator->proposals.clear();
    take();
    click(dayPoint(*calendar, 21));
    EXPECT_EQ(field->dateValue(), at(2026, 12, 21, 10, 30, 45));
    EXPECT_EQ(validator->proposals, std::vector<ns::Date>{at(2026, 12, 21, 10, 30, 45)});
    EXPECT_EQ(take(), control_fixture::Log{"action"});
    EXPECT_EQ(field->calendarOverlayWindow(), nullptr);
    // Escape, or another window becoming key, takes it down without a pick.
    click(segmentPoint(*field, 0));
    ASSERT_NE(field->calendarOverlayWindow(), nullptr);
    pressEscape();
    EXPECT_EQ(field->calendarOverlayWindow(), nullptr);
    click(segmentPoint(*field, 2));
    ASSERT_NE(field->calendarOverlayWindow(), nullptr);
    window->makeKeyAndOrderFront();
    EXPECT_EQ(field->calendarOverlayWindow(), nullptr);
    EXPECT_EQ(field->dateValue(), at(2026, 12, 21, 10, 30, 45));
    // The time elements do not open it.
    field->setDatePickerElements(ns::DatePickerElementFlagHourMinute);
    click(segmentPoint(*field, 0));
    EXPECT_EQ(field->calendarOverlayWindow(), nullptr);
}

TEST_F(DatePickerTest, AccessibilityReadsTheShownDateAndHearsChanges)
{
    auto picker = textPicker(ns::DatePickerElementFlagYearMonthDay);
    EXPECT_EQ(picker->accessibilityRole(), "AXDateTimeArea");
    EXPECT_EQ(picker->accessibilityValue(), ns::Value("12/14/2026"));
    EXPECT_NE(picker->dumpSummary().find("date=\"12/14/2026\""), std::string::npos);
    // The focused element is drawn selected.
    click(segmentPoint(*picker, 1));
    const auto fills = payloadsOf<ns::DrawOp::FillRect>(*picker);
    ASSERT_FALSE(fills.empty());
    int i = 0;
    ns::Rect daySegment;
    for (const auto& segment : picker->datePickerCell()->segmentsForBounds(picker->bounds()))
        if (segment.editable && i++ == 1)
            daySegment = segment.rect;
    EXPECT_EQ(fills.back().rect, daySegment);
}

} // namespace
