/*
 * Holds a date and lays it out, edits it and draws it, either as a row of text segments or as a
 * month grid of up to 42 day boxes. After construction new values meet in setDateValue, which
 * clamps them, asks the delegate, clamps again, stores the result here and in the base cell, and
 * turns the displayed month to it. Edits take the date apart in effectiveCalendar, change a part
 * and go back through compose. Drawing and hit testing build the same segments or boxes afresh
 * from the date, so the two agree.
 */
#include "ns/DatePickerCell.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace ns {

namespace {

constexpr CalendarUnit kDateAndTime = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day |
                                      CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second;
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdayLetters[] = {"S", "M", "T", "W", "T", "F", "S"};
constexpr double kTextInsetX = 4;
constexpr double kTextInsetY = 3;
// From the inset of 3, seven day columns end at 136 across; header, weekday row and six rows of
// days end at 132 down.
constexpr double kHeaderHeight = 20;
constexpr double kWeekdayRowHeight = 16;
constexpr double kDayWidth = 19;
constexpr double kDayHeight = 16;
constexpr double kGridInset = 3;
constexpr double kArrowSize = 12;

// How many digits an element takes and its range.
struct ElementRange {
    int digits;
    int64_t min;
    int64_t max;
};

ElementRange rangeOf(DatePickerElement element)
{
    switch (element) {
    case DatePickerElement::Month: return {2, 1, 12};
    case DatePickerElement::Day: return {2, 1, 31};
    case DatePickerElement::Year: return {4, 1, 9999};
    case DatePickerElement::Hour: return {2, 1, 12};
    case DatePickerElement::Minute: return {2, 0, 59};
    case DatePickerElement::Second: return {2, 0, 59};
    case DatePickerElement::AmPm:
    case DatePickerElement::TimeZone: break;
    }
    return {0, 0, 0};
}

// % keeps the sign of its left side, so the span is added before a second %. Month 0 in 1 to 12:
// (0 - 1) % 12 is -1, plus 12 is 11, and 1 + 11 gives December.
int64_t wrapped(int64_t value, int64_t min, int64_t max)
{
    const int64_t span = max - min + 1;
    return min + (((value - min) % span) + span) % span;
}

Ref<Font> fontOf(const Cell& cell)
{
    auto font = cell.font();
    return font ? font : Font::systemFont(Font::systemFontSize());
}

} // namespace

DatePickerCell::DatePickerCell()
{
    date_ = Date::now();
    Cell::setObjectValue(Value(date_.timeIntervalSince1970()));
    followValue();
}

void DatePickerCell::setDatePickerStyle(DatePickerStyle style)
{
    style_ = style;
    updateControlView();
}

void DatePickerCell::setDatePickerElements(DatePickerElementFlags elements)
{
    elements_ = elements;
    // With no editable element left the count less one is -1, which stands for no selection.
    selected_ = std::min(selected_, editableSegmentCount() - 1);
    typed_.clear();
    updateControlView();
}

void DatePickerCell::setMinDate(std::optional<Date> date)
{
    // Comparisons with NaN are false, so such a limit would clamp nothing; the one held stays.
    if (date && std::isnan(date->timeIntervalSince1970()))
        return;
    // A form reset gives the limit it holds: nothing to clamp or to redraw.
    if (min_ == date && clamped(date_) == date_)
        return;
    min_ = date;
    // Sent through setDateValue, not just clamped, so the delegate hears of the move and the month
    // follows. The redraw below is asked for anyway, since the days that can be picked have
    // changed.
    if (clamped(date_) != date_)
        setDateValue(date_);
    updateControlView();
}

void DatePickerCell::setMaxDate(std::optional<Date> date)
{
    if (date && std::isnan(date->timeIntervalSince1970()))
        return;
    // A form reset gives the limit it holds: nothing to clamp or to redraw.
    if (max_ == date && clamped(date_) == date_)
        return;
    max_ = date;
    if (clamped(date_) != date_)
        setDateValue(date_);
    updateControlView();
}

void DatePickerCell::setTimeZone(std::optional<TimeZone> zone)
{
    zone_ = std::move(zone);
    // The date is the same moment, but in the new zone its month may begin elsewhere or be another
    // one.
    followValue();
    updateControlView();
}

void DatePickerCell::setCalendar(std::optional<Calendar> calendar)
{
    calendar_ = std::move(calendar);
    followValue();
    updateControlView();
}

Calendar DatePickerCell::effectiveCalendar() const
{
    Calendar calendar = calendar_ ? *calendar_ : Calendar::current();
    if (zone_)
        calendar.setTimeZone(*zone_);
    return calendar;
}

void DatePickerCell::setDrawsBackground(bool on)
{
    drawsBackground_ = on;
    updateControlView();
}

void DatePickerCell::setBackgroundColor(Ref<Color> color)
{
    backgroundColor_ = std::move(color);
    updateControlView();
}

void DatePickerCell::setTextColor(Ref<Color> color)
{
    textColor_ = std::move(color);
    updateControlView();
}

namespace {

// The first and last moments of the years the fields show (1 to 9999) in a
// calendar. They depend on its zone alone (the days are given whole), and
// every new value is clamped to them: each thread keeps the last zone's.
std::pair<std::optional<Date>, std::optional<Date>> shownYearsIn(const Calendar& calendar)
{
    struct Kept {
        std::optional<TimeZone> zone;
        std::optional<Date> lowest;
        std::optional<Date> highest;
    };
    // One per thread, so no lock is needed. An empty zone marks the first use.
    thread_local Kept kept;
    if (!kept.zone || !(*kept.zone == calendar.timeZone())) {
        DateComponents first;
        first.year = 1, first.month = 1, first.day = 1, first.hour = 0, first.minute = 0, first.second = 0;
        DateComponents last;
        last.year = 9999, last.month = 12, last.day = 31, last.hour = 23, last.minute = 59, last.second = 59;
        kept.lowest = calendar.dateFromComponents(first);
        kept.highest = calendar.dateFromComponents(last);
        kept.zone = calendar.timeZone();
    }
    return {kept.lowest, kept.highest};
}

} // namespace

Date DatePickerCell::clamped(Date date) const
{
    // The lower limit is applied first, so if the two cross the upper one wins: with 10 and 5, a
    // date of 7 becomes 10 and then 5.
    if (min_ && date < *min_)
        date = *min_;
    if (max_ && date > *max_)
        date = *max_;
    // Whatever the limits, the years the fields show and step (1 to 9999).
    const auto [lowest, highest] = shownYearsIn(effectiveCalendar());
    if (lowest && date < *lowest)
        date = *lowest;
    if (highest && date > *highest)
        date = *highest;
    return date;
}

void DatePickerCell::setDateValue(Date date)
{
    // No moment at all: the value stays.
    if (std::isnan(date.timeIntervalSince1970()))
        return;
    // The delegate is offered a date already within the limits and may change it and the interval;
    // both are local copies, so this call stores nothing until it returns.
    Date proposed = clamped(date);
    double interval = interval_;
    if (auto delegate = ns::protect(delegate_))
        delegate->datePickerCell(this, proposed, &interval);
    // A NaN from the delegate counts as no answer and the date asked for is used.
    if (std::isnan(proposed.timeIntervalSince1970()))
        proposed = date;
    // Read after the delegate has run, so a date it set itself in the meantime is what the
    // comparison sees.
    const Date shownDate = date_;
    const double shownInterval = interval_;
    // Clamped again because the delegate can propose a date outside the limits.
    date_ = clamped(proposed);
    interval_ = interval;
    // The date it shows again, in the month it shows: drawn as it was.
    const Value value(date_.timeIntervalSince1970());
    // The month counts too: after paging away from it, setting the same date must bring its month
    // back.
    if (date_ == shownDate && interval_ == shownInterval && hasValidObjectValue() && Cell::objectValue() == value &&
        showsMonthOf(date_))
        return;
    // This class's own setObjectValue calls setDateValue, so going through it would never end.
    Cell::setObjectValue(value);
    followValue();
    updateControlView();
}

void DatePickerCell::setObjectValue(Value value)
{
    if (!value.isNumber())
        return;
    setDateValue(Date(value.toDouble()));
}

void DatePickerCell::followValue()
{
    setDisplayedMonth(date_);
}

bool DatePickerCell::showsMonthOf(Date date) const
{
    // The span is half open, from month_ up to but not including the next month's start. Zone and
    // locale are compared because month_ was worked out under them.
    const Calendar calendar = effectiveCalendar();
    return monthSpan_ && !(date < month_) && date < monthSpan_->end && monthSpan_->zone == calendar.timeZone() &&
           monthSpan_->locale == calendar.locale().identifier();
}

void DatePickerCell::setDisplayedMonth(Date date)
{
    // The calendar arithmetic is skipped while the date stays in the month held. Otherwise 15
    // March gives a month_ of 1 March 0:00 and an end of 1 April 0:00.
    if (!showsMonthOf(date)) {
        const Calendar calendar = effectiveCalendar();
        DateComponents first = calendar.components(CalendarUnit::Year | CalendarUnit::Month, date);
        first.day = 1;
        const std::optional<Date> start = calendar.dateFromComponents(first);
        month_ = start.value_or(calendar.startOfDayForDate(date));
        // Cleared before it is refilled, so a span never stays beside a month_ it does not belong
        // to; left empty, it makes the next call work the month out again.
        monthSpan_.reset();
        if (start) {
            if (const std::optional<Date> end = calendar.dateByAddingUnit(CalendarUnit::Month, 1, *start))
                monthSpan_ = MonthSpan{*end, calendar.timeZone(), calendar.locale().identifier()};
        }
    }
    updateControlView();
}

std::string DatePickerCell::stringValue() const
{
    // Only the text is used, so the width of the bounds does not matter. With date, hour and
    // minute shown, 14:05 on 7 March 2024 reads 3/7/2024 2:05 PM.
    std::string text;
    for (const Segment& segment : segmentsForBounds(Rect(0, 0, 1e6, 22)))
        text += segment.prefix + segment.text;
    return text;
}

// Elements ------------------------------------------------------------------------------------------

std::vector<DatePickerElement> DatePickerCell::shownElements() const
{
    // Each mask must be present in full, as masks can share bits: Month and Year come as a pair,
    // and Day needs all three.
    std::vector<DatePickerElement> shown;
    if ((elements_ & DatePickerElementFlagYearMonth) == DatePickerElementFlagYearMonth)
        shown.push_back(DatePickerElement::Month);
    if ((elements_ & DatePickerElementFlagYearMonthDay) == DatePickerElementFlagYearMonthDay)
        shown.push_back(DatePickerElement::Day);
    if ((elements_ & DatePickerElementFlagYearMonth) == DatePickerElementFlagYearMonth)
        shown.push_back(DatePickerElement::Year);
    if ((elements_ & DatePickerElementFlagHourMinute) == DatePickerElementFlagHourMinute) {
        shown.push_back(DatePickerElement::Hour);
        shown.push_back(DatePickerElement::Minute);
        if ((elements_ & DatePickerElementFlagHourMinuteSecond) == DatePickerElementFlagHourMinuteSecond)
            shown.push_back(DatePickerElement::Second);
        shown.push_back(DatePickerElement::AmPm);
    }
    // The zone must stay last: selectedElement uses an index among the editable elements as an
    // index into this list.
    if (elements_ & DatePickerElementFlagTimeZone)
        shown.push_back(DatePickerElement::TimeZone);
    return shown;
}

std::string DatePickerCell::textOf(DatePickerElement element, const DateComponents& parts) const
{
    auto twoDigits = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    const int64_t hour = parts.hour.value_or(0);
    switch (element) {
    case DatePickerElement::Month: return std::to_string(parts.month.value_or(1));
    case DatePickerElement::Day: return std::to_string(parts.day.value_or(1));
    case DatePickerElement::Year: return std::to_string(parts.year.value_or(1));
    // Hours 0 and 12 both read 12, and 15 reads 3; AmPm tells the halves of the day apart.
    case DatePickerElement::Hour: return std::to_string(hour % 12 == 0 ? 12 : hour % 12);
    case DatePickerElement::Minute: return twoDigits(parts.minute.value_or(0));
    case DatePickerElement::Second: return twoDigits(parts.second.value_or(0));
    case DatePickerElement::AmPm: return hour < 12 ? "AM" : "PM";
    // Asked for the date itself, as an abbreviation can change with daylight saving.
    case DatePickerElement::TimeZone: return effectiveCalendar().timeZone().abbreviation(date_);
    }
    return {};
}

std::vector<DatePickerCell::Segment> DatePickerCell::segmentsForBounds(Rect bounds) const
{
    std::vector<Segment> segments;
    const auto font = fontOf(*this);
    const DateComponents parts = effectiveCalendar().components(kDateAndTime, date_);
    const double height = std::ceil(font->sizeOfString("0").height);
    double x = bounds.origin.x + kTextInsetX;
    const DatePickerElement* previous = nullptr;
    std::string prefix;
    // previous points into this list, which is why the loop goes by reference; a copy per round
    // would leave it dangling.
    const auto shown = shownElements();
    for (const DatePickerElement& element : shown) {
        if (previous) {
            // Relies on the order of the enumerators, with Month, Day and Year up to Year and the
            // time elements after it.
            const bool datePart = element <= DatePickerElement::Year && *previous <= DatePickerElement::Year;
            const bool timePart = element == DatePickerElement::Minute || element == DatePickerElement::Second;
            prefix = datePart ? "/" : timePart ? ":" : " ";
            // The separator's width is passed over first, so a rect covers its text alone and
            // drawText finds the separator just left of it.
            x += font->widthOfString(prefix);
        }
        std::string text = textOf(element, parts);
        const double width = font->widthOfString(text);
        segments.push_back({element, text, prefix, Rect(x, bounds.origin.y + kTextInsetY, width, height),
                            element != DatePickerElement::TimeZone});
        prefix.clear();
        x += width;
        previous = &element;
    }
    return segments;
}

int DatePickerCell::editableSegmentCount() const
{
    const auto shown = shownElements();
    return int(std::count_if(shown.begin(), shown.end(),
                             [](DatePickerElement e) { return e != DatePickerElement::TimeZone; }));
}

void DatePickerCell::setSelectedSegment(int index)
{
    const int count = editableSegmentCount();
    // Indexes past the end stop at the last editable element, and -1 selects nothing. Digits typed
    // so far belonged to the old selection and are dropped.
    selected_ = count == 0 ? -1 : std::clamp(index, -1, count - 1);
    typed_.clear();
    updateControlView();
}

std::optional<DatePickerElement> DatePickerCell::selectedElement() const
{
    if (selected_ < 0)
        return std::nullopt;
    const auto shown = shownElements();
    if (selected_ >= int(shown.size()) || shown[size_t(selected_)] == DatePickerElement::TimeZone)
        return std::nullopt;
    return shown[size_t(selected_)];
}

Date DatePickerCell::compose(DateComponents parts) const
{
    const Calendar calendar = effectiveCalendar();
    // A day past the month's end is clamped to it, not carried over.
    const int64_t wanted = parts.day.value_or(1);
    // Tries up to three days back, which spans 31 to 28: 31 February 2023 tries 31, 30 and 29 and
    // settles on 28. The day is read back because a calendar may carry an overlong day into the
    // next month.
    for (int64_t day = wanted; day >= std::max<int64_t>(1, wanted - 3); --day) {
        parts.day = day;
        auto date = calendar.dateFromComponents(parts);
        if (date && calendar.component(CalendarUnit::Day, *date) == day)
            return *date;
    }
    // Nothing fitted, so the edit leaves the date as it is.
    return date_;
}

Date DatePickerCell::dateByStepping(DatePickerElement element, int direction) const
{
    // The parts are dereferenced below without a check, which relies on kDateAndTime asking for
    // each of them.
    DateComponents parts = effectiveCalendar().components(kDateAndTime, date_);
    switch (element) {
    // Months wrap without touching the year: December steps to January of the same year, and 31
    // January up one becomes the last day of February through compose.
    case DatePickerElement::Month: parts.month = wrapped(*parts.month + direction, 1, 12); break;
    case DatePickerElement::Day: {
        // Within the month's own length.
        DateComponents first = parts;
        first.day = 1;
        const Date start = compose(first);
        const auto next = effectiveCalendar().dateByAddingUnit(CalendarUnit::Month, 1, start);
        // Rounded, since a clock change makes the month an hour short or long: 30.96 days is still
        // 31.
        const int64_t length = next ? int64_t(std::lround(next->timeIntervalSinceDate(start) / 86400)) : 31;
        parts.day = wrapped(*parts.day + direction, 1, std::max<int64_t>(length, 28));
        break;
    }
    case DatePickerElement::Year: parts.year = std::clamp<int64_t>(*parts.year + direction, 1, 9999); break;
    // Wraps over the whole day, so 11 AM goes up to 12 PM, and 23 goes to 0 on the same date.
    case DatePickerElement::Hour: parts.hour = wrapped(*parts.hour + direction, 0, 23); break;
    case DatePickerElement::Minute: parts.minute = wrapped(*parts.minute + direction, 0, 59); break;
    case DatePickerElement::Second: parts.second = wrapped(*parts.second + direction, 0, 59); break;
    case DatePickerElement::AmPm: parts.hour = (*parts.hour + 12) % 24; break;
    case DatePickerElement::TimeZone: return date_;
    }
    return compose(parts);
}

std::optional<Date> DatePickerCell::dateBySetting(DatePickerElement element, int64_t value) const
{
    const ElementRange range = rangeOf(element);
    // A value out of range gives no date, and typeDigit then keeps the one it has.
    if (range.digits == 0 || value < range.min || value > range.max)
        return std::nullopt;
    DateComponents parts = effectiveCalendar().components(kDateAndTime, date_);
    switch (element) {
    case DatePickerElement::Month: parts.month = value; break;
    case DatePickerElement::Day: parts.day = value; break;
    case DatePickerElement::Year: parts.year = value; break;
    // 12 is taken as 0 and the present half of the day added: 12 gives 0 in the morning and 12
    // after noon, where 3 gives 15.
    case DatePickerElement::Hour: parts.hour = value % 12 + (*parts.hour >= 12 ? 12 : 0); break;
    case DatePickerElement::Minute: parts.minute = value; break;
    case DatePickerElement::Second: parts.second = value; break;
    case DatePickerElement::AmPm:
    case DatePickerElement::TimeZone: return std::nullopt;
    }
    return compose(parts);
}

bool DatePickerCell::typeDigit(int digit)
{
    const auto element = selectedElement();
    if (!element || digit < 0 || digit > 9)
        return false;
    const ElementRange range = rangeOf(*element);
    if (range.digits == 0)
        return false;
    // A digit stays typed even if it makes no valid value yet: 0 in the month sets nothing, then 7
    // makes 07, which is July.
    typed_ += char('0' + digit);
    const int64_t value = std::stoll(typed_);
    if (auto date = dateBySetting(*element, value))
        setDateValue(*date);
    // Full when no further digit could still fit.
    if (int(typed_.size()) >= range.digits || value * 10 > range.max) {
        // In the month a 2 is full at once, since 20 exceeds 12, while a 1 waits for a second
        // digit. The last element stays selected, so the digits are cleared here and not just by
        // the selection's move.
        typed_.clear();
        if (selected_ + 1 < editableSegmentCount())
            setSelectedSegment(selected_ + 1);
    }
    return true;
}

int DatePickerCell::segmentAtPoint(Point point, Rect bounds) const
{
    // Counts editable segments only, so the result fits setSelectedSegment. Adjoining rects can
    // overlap, and the first match wins.
    int editable = 0;
    for (const Segment& segment : segmentsForBounds(bounds)) {
        if (!segment.editable)
            continue;
        // The whole height of the field counts, and the gap after it.
        const Rect r(segment.rect.origin.x, bounds.origin.y, segment.rect.size.width + 4, bounds.size.height);
        if (pointInRect(point, r))
            return editable;
        ++editable;
    }
    return -1;
}

int DatePickerCell::stepperPartAtPoint(Point point, Rect bounds) const
{
    if (style_ != DatePickerStyle::TextFieldAndStepper)
        return 0;
    const Rect stepper(maxX(bounds) - kStepperWidth, bounds.origin.y, kStepperWidth, bounds.size.height);
    if (!pointInRect(point, stepper))
        return 0;
    // Smaller y is the upper half in a flipped view, which is assumed when there is no view. Upper
    // gives 1 and lower -1, the direction to step.
    const bool flipped = controlView() ? controlView()->isFlipped() : true;
    const bool upperHalf = flipped ? point.y < midY(stepper) : point.y >= midY(stepper);
    return upperHalf ? 1 : -1;
}

// Calendar -------------------------------------------------------------------------------------------

std::string DatePickerCell::monthTitle() const
{
    // Titles the month on show, which can differ from the date's. The clamp keeps the index within
    // the twelve names.
    const DateComponents parts = effectiveCalendar().components(CalendarUnit::Year | CalendarUnit::Month, month_);
    return std::string(kMonthNames[std::clamp<int64_t>(parts.month.value_or(1), 1, 12) - 1]) + " " +
           std::to_string(parts.year.value_or(1));
}

std::vector<DatePickerCell::DayBox> DatePickerCell::dayBoxesForBounds(Rect bounds) const
{
    const Calendar calendar = effectiveCalendar();
    // The grid starts on the week's first day on or before the 1st.
    const int64_t weekday = calendar.component(CalendarUnit::Weekday, month_);
    // The number of days shown from the month before: a 1st on Sunday (1) in a week starting
    // Monday (2) gives -1, wrapped to 6.
    const int64_t lead = wrapped(weekday - calendar.firstWeekday(), 0, 6);
    const int64_t shownMonth = calendar.component(CalendarUnit::Month, month_);
    std::vector<DayBox> boxes;
    const double top = bounds.origin.y + kHeaderHeight + kWeekdayRowHeight;
    // Six rows are enough and can be needed: 6 leading days and 31 of the month make 37, more than
    // five rows hold.
    for (int64_t i = 0; i < 42; ++i) {
        const auto day = calendar.dateByAddingUnit(CalendarUnit::Day, i - lead, month_);
        if (!day)
            continue;
        // Boxes stand for midnight, so the lower limit is taken back to its day's start: a limit
        // of 5 March 14:00 leaves the 5th open. The upper limit needs no such step, as its day's
        // midnight does not come after it.
        const bool enabled = (!min_ || calendar.startOfDayForDate(*min_) <= *day) && (!max_ || *day <= *max_);
        // The place comes from i, so a skipped day leaves a gap and moves no other; box 10 is in
        // column 3 of row 1, both counted from 0.
        boxes.push_back({*day, calendar.component(CalendarUnit::Day, *day),
                         calendar.component(CalendarUnit::Month, *day) == shownMonth, enabled,
                         Rect(bounds.origin.x + kGridInset + double(i % 7) * kDayWidth, top + double(i / 7) * kDayHeight,
                              kDayWidth, kDayHeight)});
    }
    return boxes;
}

int DatePickerCell::arrowAtPoint(Point point, Rect bounds) const
{
    // The boxes lie where drawCalendar puts its triangles; from the bounds' corner the left one
    // covers 4 to 16 both ways.
    const double y = bounds.origin.y + (kHeaderHeight - kArrowSize) / 2;
    if (pointInRect(point, Rect(bounds.origin.x + 4, y, kArrowSize, kArrowSize)))
        return -1;
    if (pointInRect(point, Rect(maxX(bounds) - 4 - kArrowSize, y, kArrowSize, kArrowSize)))
        return 1;
    return 0;
}

std::optional<DatePickerCell::DayBox> DatePickerCell::dayAtPoint(Point point, Rect bounds) const
{
    for (const DayBox& box : dayBoxesForBounds(bounds)) {
        // A day of a neighbouring month can be picked too; a day out of range gives nothing.
        if (pointInRect(point, box.rect))
            return box.enabled ? std::optional<DayBox>(box) : std::nullopt;
    }
    return std::nullopt;
}

Date DatePickerCell::dateOnDay(Date day) const
{
    const Calendar calendar = effectiveCalendar();
    DateComponents parts = calendar.components(kDateAndTime, date_);
    const DateComponents target = calendar.components(kDateAndTime, day);
    // The time parts stay those of date_, so picking a box, which stands for midnight, does not
    // reset the hour.
    parts.year = target.year;
    parts.month = target.month;
    parts.day = target.day;
    return compose(parts);
}

// Drawing --------------------------------------------------------------------------------------------

Size DatePickerCell::cellSize() const
{
    if (style_ == DatePickerStyle::ClockAndCalendar)
        return kCalendarSize;
    const auto segments = segmentsForBounds(Rect(0, 0, 1e6, 22));
    // Measured from x 0, so the right edge already holds the left inset; just the right one is
    // added.
    const double textWidth = segments.empty() ? 0 : maxX(segments.back().rect);
    const double stepper = style_ == DatePickerStyle::TextFieldAndStepper ? kStepperWidth + 2 : 0;
    return Size(std::ceil(textWidth + kTextInsetX + stepper), 22);
}

void DatePickerCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // Paired with the restore at the end, so the half alpha of a disabled cell does not reach what
    // is drawn next.
    context->saveGraphicsState();
    if (!isEnabled())
        context->setAlpha(0.5);
    if (drawsBackground_ && backgroundColor_) {
        context->setFillColor(backgroundColor_);
        context->fillRect(frame);
    }
    if (isBezeled() || isBordered()) {
        context->setStrokeColor(Color::separatorColor());
        context->strokeRect(insetRect(frame, 0.5, 0.5), 1);
    }
    (void)view;
    if (style_ == DatePickerStyle::ClockAndCalendar)
        drawCalendar(frame);
    else
        drawText(frame);
    context->restoreGraphicsState();
}

void DatePickerCell::drawText(Rect frame)
{
    auto* context = GraphicsContext::current();
    Rect textFrame = frame;
    if (style_ == DatePickerStyle::TextFieldAndStepper)
        textFrame.size.width -= kStepperWidth;
    const bool focused = controlView() && controlView()->window() &&
                         controlView()->window()->firstResponder() == controlView();
    Dict attributes;
    attributes[FontAttributeName] = Value(fontOf(*this));
    attributes[ForegroundColorAttributeName] = Value(textColor_ ? textColor_ : Color::controlTextColor());
    const auto font = fontOf(*this);
    // Counted as in segmentAtPoint, so the highlighted segment is the one a click selected.
    int editable = 0;
    for (const Segment& segment : segmentsForBounds(textFrame)) {
        if (!segment.prefix.empty() && segment.prefix != " ") {
            const double x = segment.rect.origin.x - font->widthOfString(segment.prefix);
            AttributedString::create(segment.prefix, attributes)->drawAtPoint(Point(x, segment.rect.origin.y));
        }
        if (segment.editable && focused && editable == selected_) {
            context->setFillColor(Color::selectedTextBackgroundColor());
            context->fillRect(segment.rect);
        }
        AttributedString::create(segment.text, attributes)->drawAtPoint(segment.rect.origin);
        editable += segment.editable ? 1 : 0;
    }
    if (style_ != DatePickerStyle::TextFieldAndStepper)
        return;
    // The stepper: a rounded body with an up and a down triangle.
    const Rect stepper(maxX(frame) - kStepperWidth, frame.origin.y, kStepperWidth, frame.size.height);
    context->setFillColor(Color::controlColor());
    context->fillPath(*BezierPath::withRoundedRect(insetRect(stepper, 0.5, 0.5), 4, 4));
    const Point c = center(stepper);
    context->setFillColor(Color::controlTextColor());
    // y grows downward here, so the tip at c.y - 6 makes this the up triangle.
    context->fillPath(*BezierPath::withPolygon({{c.x - 3, c.y - 2}, {c.x + 3, c.y - 2}, {c.x, c.y - 6}}));
    context->fillPath(*BezierPath::withPolygon({{c.x - 3, c.y + 2}, {c.x + 3, c.y + 2}, {c.x, c.y + 6}}));
}

void DatePickerCell::drawCalendar(Rect frame)
{
    auto* context = GraphicsContext::current();
    const auto font = Font::systemFont(11);
    Dict attributes;
    attributes[FontAttributeName] = Value(font);
    attributes[ForegroundColorAttributeName] = Value(textColor_ ? textColor_ : Color::controlTextColor());
    // Header: the month and its arrows.
    const std::string title = monthTitle();
    const Size titleSize = font->sizeOfString(title);
    AttributedString::create(title, attributes)
        ->drawAtPoint(Point(midX(frame) - titleSize.width / 2, frame.origin.y + (kHeaderHeight - titleSize.height) / 2));
    for (int side : {-1, 1}) {
        const double y = frame.origin.y + kHeaderHeight / 2;
        const double x = side < 0 ? frame.origin.x + 4 + kArrowSize / 2 : maxX(frame) - 4 - kArrowSize / 2;
        // side mirrors the triangle: at -1 the base is at x + 3 and the tip at x - 3, pointing
        // left.
        context->fillPath(*BezierPath::withPolygon(
            {{x - side * 3.0, y - 4}, {x - side * 3.0, y + 4}, {x + side * 3.0, y}}));
    }
    // Weekday letters from the calendar's first weekday.
    const Calendar calendar = effectiveCalendar();
    for (int i = 0; i < 7; ++i) {
        // firstWeekday counts from 1 for Sunday: with Monday first (2) the letters start at index
        // 1 and the seventh, index 7, wraps to 0.
        const char* letter = kWeekdayLetters[wrapped(calendar.firstWeekday() - 1 + i, 0, 6)];
        const double x = frame.origin.x + kGridInset + i * kDayWidth;
        AttributedString::create(letter, attributes)
            ->drawAtPoint(Point(x + (kDayWidth - font->widthOfString(letter)) / 2, frame.origin.y + kHeaderHeight));
    }
    // Days: others' months and days out of range dimmed; the value's day marked.
    Dict dimmed = attributes;
    dimmed[ForegroundColorAttributeName] = Value(Color::system("disabledControlTextColor"));
    Dict marked = attributes;
    marked[ForegroundColorAttributeName] = Value(Color::system("alternateSelectedControlTextColor"));
    // Compared by the start of the day because the value has a time of day and the boxes do not.
    const Date selectedDay = calendar.startOfDayForDate(date_);
    for (const DayBox& box : dayBoxesForBounds(frame)) {
        const bool isSelected = calendar.startOfDayForDate(box.date) == selectedDay;
        if (isSelected) {
            context->setFillColor(Color::alternateSelectedControlColor());
            context->fillPath(*BezierPath::withRoundedRect(insetRect(box.rect, 1, 0), 3, 3));
        }
        const std::string text = std::to_string(box.day);
        // The selection comes first, so the value's day is marked even in a neighbouring month or
        // out of range.
        const Dict& style = isSelected ? marked : (box.inDisplayedMonth && box.enabled) ? attributes : dimmed;
        AttributedString::create(text, style)
            ->drawAtPoint(Point(box.rect.origin.x + (kDayWidth - font->widthOfString(text)) / 2, box.rect.origin.y + 1));
    }
}

} // namespace ns
