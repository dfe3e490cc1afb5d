// KLScheduleMainView: the date-and-time section. The day pickers hold day
// values (a day's first moment), the time pickers time values (a date of
// the hour, minute and second alone), all four in the selected row's zone.
// The half-hour menus offer only times after the opening moment on the day
// the form was opened; the end follows the start; a new selected or system
// zone shows the same moments again; recurrence hides the date row.
#include "schedule/KLScheduleMainView.h"

#include "schedule/KLDatePicker.h"
#include "schedule/KLScheduleScrollView.h"
#include "schedule/KLTimeZoneList.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Button.h"
#include "ns/Calendar.h"
#include "ns/ClipView.h"
#include "ns/DateFormatter.h"
#include "ns/Locale.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The pickers' updates made while the form handles a change must not be
// handled again: the flag is off for the handling and back on after it.
class PickerHandling {
public:
    explicit PickerHandling(bool& flag) : flag_(flag) { flag_ = false; }
    ~PickerHandling() { flag_ = true; }
    PickerHandling(const PickerHandling&) = delete;
    PickerHandling& operator=(const PickerHandling&) = delete;

private:
    bool& flag_;
};

ns::Date datesAdd(const ns::Calendar& calendar, ns::Date date, int64_t hours, int64_t minutes, int64_t seconds)
{
    ns::DateComponents amounts;
    amounts.hour = hours;
    amounts.minute = minutes;
    amounts.second = seconds;
    return calendar.dateByAddingComponents(amounts, date).value_or(date);
}

} // namespace

// --- Calendar helpers ---------------------------------------------------------------------------------

namespace {

// One change of the section asks about the same few moments over and over
// (the opening moment, the start and the end, the days and times the
// pickers show), each answer an ICU computation. The wall-clock fields, a
// day's first moment and a date made of those fields depend on the zone,
// the locale and what is asked alone: the calendar is Gregorian in every
// locale and the week settings touch none of them. So the last answers
// serve again.
template <class Key, class Value, size_t N>
class RecentAnswers {
public:
    template <class Make>
    const Value& get(const ns::Calendar& calendar, const Key& key, Make make)
    {
        for (const std::optional<Entry>& entry : entries_)
            if (entry && entry->key == key && entry->zone == calendar.timeZone() && entry->locale == calendar.locale())
                return entry->value;
        std::optional<Entry>& slot = entries_[next_++ % N];
        slot.emplace(Entry{key, calendar.timeZone(), calendar.locale(), make()});
        return slot->value;
    }

private:
    struct Entry {
        Key key;
        ns::TimeZone zone;
        ns::Locale locale;
        Value value;
    };
    std::array<std::optional<Entry>, N> entries_;
    size_t next_ = 0;
};

struct WallFields {
    std::optional<int64_t> year, month, day, hour, minute, second;
};

const WallFields& wallFields(ns::Date date, const ns::Calendar& calendar)
{
    static RecentAnswers<ns::Date, WallFields, 16> kept;
    return kept.get(calendar, date, [&] {
        const ns::DateComponents all = calendar.components(date);
        return WallFields{all.year, all.month, all.day, all.hour, all.minute, all.second};
    });
}

using FieldsKey = std::array<std::optional<int64_t>, 3>;

// The date of a day's fields (year, month, day) or of a time's (hour,
// minute, second), as the calendar makes it of those fields alone.
std::optional<ns::Date> dateOfFields(bool day, const FieldsKey& fields, const ns::Calendar& calendar)
{
    static RecentAnswers<FieldsKey, std::optional<ns::Date>, 8> days;
    static RecentAnswers<FieldsKey, std::optional<ns::Date>, 8> times;
    return (day ? days : times).get(calendar, fields, [&] {
        ns::DateComponents components;
        if (day) {
            components.year = fields[0];
            components.month = fields[1];
            components.day = fields[2];
        } else {
            components.hour = fields[0];
            components.minute = fields[1];
            components.second = fields[2];
        }
        return calendar.dateFromComponents(components);
    });
}

ns::Date startOfDay(ns::Date date, const ns::Calendar& calendar)
{
    static RecentAnswers<ns::Date, ns::Date, 8> kept;
    return kept.get(calendar, date, [&] { return calendar.startOfDayForDate(date); });
}

} // namespace

ns::Date KLScheduleMainView::extractDayFromDate(ns::Date date, const ns::Calendar& calendar)
{
    const WallFields& all = wallFields(date, calendar);
    // The day's first moment is worked out only when the fields do not
    // make a date: value_or would work it out every time.
    if (const std::optional<ns::Date> first = dateOfFields(true, {all.year, all.month, all.day}, calendar))
        return *first;
    return startOfDay(date, calendar);
}

ns::Date KLScheduleMainView::extractTimeFromDate(ns::Date date, const ns::Calendar& calendar)
{
    const WallFields& all = wallFields(date, calendar);
    return dateOfFields(false, {all.hour, all.minute, all.second}, calendar).value_or(date);
}

ns::Date KLScheduleMainView::joinTime(ns::Date time, ns::Date day, const ns::Calendar& calendar)
{
    const WallFields& of = wallFields(time, calendar);
    const int64_t hour = of.hour.value_or(0);
    const int64_t minute = of.minute.value_or(0);
    return datesAdd(calendar, startOfDay(day, calendar), hour, minute, 0);
}

bool KLScheduleMainView::isSameDayWithDate1(ns::Date date1, ns::Date date2, const ns::Calendar& calendar)
{
    // A copy: the second look-up may take the first's place.
    const WallFields a = wallFields(date1, calendar);
    const WallFields& b = wallFields(date2, calendar);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int64_t KLScheduleMainView::hoursBeforeMidnight(ns::Date date, const ns::Calendar& calendar)
{
    ns::Date from = date;
    if (calendar.component(ns::CalendarUnit::Second, date) == 0)
        from = date.dateByAddingTimeInterval(1);
    const ns::Date today = calendar.startOfDayForDate(from);
    const ns::Date tomorrow =
        calendar.startOfDayForDate(calendar.dateByAddingUnit(ns::CalendarUnit::Day, 1, today).value_or(today));
    return calendar.components(ns::CalendarUnit::Hour, from, tomorrow).hour.value_or(0);
}

namespace {

// A half-hour list depends only on the moment it starts from and the
// calendar; every opening of the form and every change of its day or start
// asks for the same lists again, each a hundred calendar computations.
enum class TimesKind { AllDay, BeforeMidnight };

void makeDataArrayWithAllDay(ns::Date day, const ns::Calendar& calendar, std::vector<ns::Date>& array)
{
    const auto timeOf = [&calendar](ns::Date date) { return KLScheduleMainView::extractTimeFromDate(date, calendar); };
    array.clear();
    const ns::Date first = calendar.startOfDayForDate(day);
    for (int64_t hour = 0; hour < 24; ++hour) {
        array.push_back(timeOf(datesAdd(calendar, first, hour, 0, 0)));
        array.push_back(timeOf(datesAdd(calendar, first, hour, 30, 0)));
    }
}

void makeDataArrayBeforMidnight(ns::Date date, const ns::Calendar& calendar, std::vector<ns::Date>& array)
{
    const auto timeOf = [&calendar](ns::Date at) { return KLScheduleMainView::extractTimeFromDate(at, calendar); };
    array.clear();
    const ns::DateComponents of = calendar.components(date);
    const int64_t hour = of.hour.value_or(0);
    const int64_t minute = of.minute.value_or(0);
    const int64_t second = of.second.value_or(0);
    if (hour > 23 || (hour == 23 && minute > 29))
        return;
    if (minute <= 29)
        array.push_back(timeOf(datesAdd(calendar, date, 0, 30 - minute, -second)));
    if (hour > 22)
        return;
    const ns::Date fullHour = datesAdd(calendar, date, 1, -minute, -second);
    array.push_back(timeOf(fullHour));
    const int64_t hours = KLScheduleMainView::hoursBeforeMidnight(fullHour, calendar);
    for (int64_t i = 0; i <= hours; ++i) {
        array.push_back(timeOf(datesAdd(calendar, fullHour, i, 30, 0)));
        if (i < hours)
            array.push_back(timeOf(datesAdd(calendar, fullHour, i + 1, 0, 0)));
    }
}

// The moments a list is the same for. An all-day list is one moment's. A
// rest-of-day list depends on its moment only through the half hour it
// falls in: its day, hour and which half of the hour on the wall clock,
// and the zone's offset then (an hour repeated when clocks go back is two
// such halves). Every step of the list is that moment moved by whole
// minutes to a half hour and from there, so two moments of one half hour
// give the same instants but for the fraction of a second, which a time
// of day drops.
struct TimesKey {
    ns::Date from;
    std::array<int64_t, 6> slot{};

    bool operator==(const TimesKey&) const = default;
};

TimesKey timesKey(TimesKind kind, ns::Date from, const ns::Calendar& calendar)
{
    if (kind != TimesKind::BeforeMidnight)
        return TimesKey{from, {}};
    const WallFields& of = wallFields(from, calendar);
    if (!of.year || !of.month || !of.day || !of.hour || !of.minute)
        return TimesKey{from, {}};
    return TimesKey{ns::Date(0),
                    {*of.year, *of.month, *of.day, *of.hour, *of.minute <= 29 ? 0 : 1,
                     int64_t(calendar.timeZone().secondsFromGMT(from))}};
}

struct KeptTimes {
    TimesKind kind;
    TimesKey key;
    ns::TimeZone zone;
    ns::Locale locale;
    int firstWeekday;
    int minimumDays;
    std::vector<ns::Date> times;
};

template <class Make>
void keptTimes(TimesKind kind, ns::Date from, const ns::Calendar& calendar, std::vector<ns::Date>& array, Make make)
{
    // The start and end lists of a form or two.
    static std::array<std::optional<KeptTimes>, 4> kept;
    static size_t next = 0;
    const int firstWeekday = calendar.firstWeekday();
    const int minimumDays = calendar.minimumDaysInFirstWeek();
    const TimesKey key = timesKey(kind, from, calendar);
    for (const auto& entry : kept) {
        if (entry && entry->kind == kind && entry->key == key && entry->zone == calendar.timeZone() &&
            entry->locale == calendar.locale() && entry->firstWeekday == firstWeekday &&
            entry->minimumDays == minimumDays) {
            array = entry->times;
            return;
        }
    }
    array.clear();
    make();
    kept[next++ % kept.size()] =
        KeptTimes{kind, key, calendar.timeZone(), calendar.locale(), firstWeekday, minimumDays, array};
}

} // namespace

void KLScheduleMainView::getDataArrayWithAllDay(ns::Date day, const ns::Calendar& calendar,
                                                std::vector<ns::Date>& array)
{
    keptTimes(TimesKind::AllDay, day, calendar, array, [&] { makeDataArrayWithAllDay(day, calendar, array); });
}

void KLScheduleMainView::getDataArrayBeforMidnight(ns::Date date, const ns::Calendar& calendar,
                                                   std::vector<ns::Date>& array)
{
    keptTimes(TimesKind::BeforeMidnight, date, calendar, array,
              [&] { makeDataArrayBeforMidnight(date, calendar, array); });
}

ns::Calendar KLScheduleMainView::calendarOfPicker(const ns::DatePicker* picker)
{
    ns::Calendar calendar = ns::Calendar::current();
    if (picker)
        if (const std::optional<ns::TimeZone> zone = picker->timeZone())
            calendar.setTimeZone(*zone);
    return calendar;
}

// --- Reading the section --------------------------------------------------------------------------------

ns::Date KLScheduleMainView::joinedMoment(std::optional<JoinedMoment>& kept, const ns::DatePicker& time,
                                          const ns::DatePicker& day)
{
    // The moment depends on the two values and the day picker's zone (the
    // system's when it has none) alone: the calendar is Gregorian in every
    // locale.
    const ns::Date timeValue = time.dateValue();
    const ns::Date dayValue = day.dateValue();
    const ns::TimeZone zone = day.timeZone().value_or(ns::TimeZone::defaultZone());
    if (kept && kept->time == timeValue && kept->day == dayValue && kept->zone == zone)
        return kept->joined;
    const ns::Date joined = joinTime(timeValue, dayValue, calendarOfPicker(&day));
    kept = JoinedMoment{timeValue, dayValue, zone, joined};
    return joined;
}

ns::Date KLScheduleMainView::getStartDate() const
{
    if (!startDayPicker_ || !startTimePicker_)
        return ns::Date::now();
    return joinedMoment(startJoined_, *startTimePicker_, *startDayPicker_);
}

ns::Date KLScheduleMainView::getEndDate() const
{
    if (!endDayPicker_ || !endTimePicker_)
        return ns::Date::now();
    return joinedMoment(endJoined_, *endTimePicker_, *endDayPicker_);
}

uint32_t KLScheduleMainView::getMeetingDurationMinutes() const
{
    if (!startDayPicker_ || !startTimePicker_ || !endDayPicker_ || !endTimePicker_)
        return 0;
    // The core takes an unsigned count: an end at or before the start is 0.
    const double seconds = getEndDate().timeIntervalSince1970() - getStartDate().timeIntervalSince1970();
    return seconds > 0 ? uint32_t(std::min(seconds / 60, double(UINT32_MAX))) : 0;
}

bool KLScheduleMainView::endFollowsStart() const
{
    if (recurringButton_ && recurringButton_->state() != 0)
        return true;
    return getEndDate().timeIntervalSince1970() > getStartDate().timeIntervalSince1970();
}

// --- Showing dates --------------------------------------------------------------------------------------

void KLScheduleMainView::updateDateValue(ns::Date value, std::optional<ns::Date> minimum, const ns::TimeZone& zone,
                                         ns::DatePicker* dayPicker, ns::DatePicker* timePicker,
                                         const ns::Calendar& calendar)
{
    if (!dayPicker || !timePicker)
        return;
    // A picker given a zone again works its shown month out anew; the date
    // set below does that once it is in place.
    for (ns::DatePicker* picker : {dayPicker, timePicker}) {
        if (picker->timeZone() != zone)
            picker->setTimeZone(zone);
    }
    if (minimum) {
        dayPicker->setMinDate(extractDayFromDate(*minimum, calendar));
        if (isSameDayWithDate1(value, *minimum, calendar))
            timePicker->setMinDate(extractTimeFromDate(*minimum, calendar));
        else
            timePicker->setMinDate(std::nullopt);
        if (value.timeIntervalSince1970() < minimum->timeIntervalSince1970())
            value = *minimum;
    }
    dayPicker->setDateValue(extractDayFromDate(value, calendar));
    timePicker->setDateValue(extractTimeFromDate(value, calendar));
}

void KLScheduleMainView::showDates(ns::Date start, ns::Date end)
{
    ns::Calendar calendar = ns::Calendar::current();
    const ns::TimeZone zone = ns::TimeZone::defaultZone();
    calendar.setTimeZone(zone);
    updateDateValue(start, meetingOpenDate_, zone, startDayPicker_.get(), startTimePicker_.get(), calendar);
    updateDateValue(end, start, zone, endDayPicker_.get(), endTimePicker_.get(), calendar);
}

void KLScheduleMainView::refreshEndDayPickerWithDay(std::optional<ns::Date> day)
{
    if (!day || !endDayPicker_)
        return;
    endDayPicker_->setMinDate(*day);
    endDayPicker_->setDateValue(*day);
}

void KLScheduleMainView::updateDate(uint32_t minutes, std::optional<ns::Date> start, const ns::TimeZone& zone)
{
    if (!start)
        return;
    newMeetingDatesPending_ = false;
    datePickerInitialized_ = false;
    ns::Calendar calendar = ns::Calendar::current();
    calendar.setTimeZone(zone);
    updateDateValue(*start, meetingOpenDate_, zone, startDayPicker_.get(), startTimePicker_.get(), calendar);
    startDate_ = getStartDate();
    const ns::Date end = datesAdd(calendar, *startDate_, minutes / 60, minutes % 60, 0);
    updateDateValue(end, startDate_, zone, endDayPicker_.get(), endTimePicker_.get(), calendar);
    endDate_ = end;
    refreshStartTimeMenuWithSelectItem(false);
    refreshEndTimeMenuWithSelectItem(false);
    datePickerInitialized_ = true;
}

void KLScheduleMainView::reshowDatesInTimeZone(const ns::TimeZone& zone)
{
    datePickerInitialized_ = false;
    ns::Calendar calendar = ns::Calendar::current();
    calendar.setTimeZone(zone);
    if (startDate_)
        updateDateValue(*startDate_, meetingOpenDate_, zone, startDayPicker_.get(), startTimePicker_.get(), calendar);
    if (endDate_)
        updateDateValue(*endDate_, startDate_, zone, endDayPicker_.get(), endTimePicker_.get(), calendar);
    refreshStartTimeMenuWithSelectItem(false);
    refreshEndTimeMenuWithSelectItem(false);
    datePickerInitialized_ = true;
}

// --- The half-hour menus --------------------------------------------------------------------------------

namespace {

// A time's title depends only on the time, the zone, the locale and the
// pattern it is formatted with; every opening of the form, and every change
// of its day or start, makes the same half-hour lists again. Strings only:
// nothing here outlives the module in another's hands.
struct KeptTimeTitles {
    std::vector<ns::Date> times;
    ns::TimeZone zone;
    ns::Locale locale;
    std::string pattern;
    std::vector<std::string> titles;
};

const std::vector<std::string>& timeTitles(const ns::DateFormatter& formatter, const std::vector<ns::Date>& times)
{
    // The start and end lists of a form or two.
    static std::array<std::optional<KeptTimeTitles>, 4> kept;
    static size_t next = 0;
    for (const auto& entry : kept) {
        if (entry && entry->times == times && entry->zone == formatter.timeZone() &&
            entry->locale == formatter.locale() && entry->pattern == formatter.dateFormat())
            return entry->titles;
    }
    std::vector<std::string> titles;
    titles.reserve(times.size());
    for (const ns::Date& time : times)
        titles.push_back(formatter.stringFromDate(time));
    auto& slot = kept[next++ % kept.size()];
    slot = KeptTimeTitles{times, formatter.timeZone(), formatter.locale(), formatter.dateFormat(), std::move(titles)};
    return slot->titles;
}

} // namespace

std::vector<ns::Ref<KLCMenuItem>> KLScheduleMainView::timeMenuItems(const std::vector<ns::Date>& times,
                                                                     const ns::TimeZone& zone,
                                                                     void (KLScheduleMainView::*member)(ns::Object*),
                                                                     const KLCMenu* shown)
{
    // One formatter serves every refill: its setters keep what is unchanged,
    // so it formats as one made anew with these settings would.
    if (!timeMenuFormatter_)
        timeMenuFormatter_ = ns::make<ns::DateFormatter>();
    ns::DateFormatter& formatter = *timeMenuFormatter_;
    formatter.setLocale(ns::Locale::current());
    formatter.setLocalizedDateFormatFromTemplate("hmmj");
    formatter.setTimeZone(zone);
    const std::vector<std::string>& titles = timeTitles(formatter, times);
    const ns::Ref<ns::Color> hover = klBtnPriNormalBgColor();
    // Every opening and every change of day or start refills both menus,
    // mostly with the rows they already hold: those rows serve again. Their
    // action names only the menu's member, so a row of the same title is the
    // same row.
    if (shown && shown->items().size() == titles.size() &&
        std::equal(titles.begin(), titles.end(), shown->items().begin(),
                   [](const std::string& title, const ns::Ref<KLCMenuItem>& item) {
                       return item && item->hasAction() && item->title() == title;
                   })) {
        std::vector<ns::Ref<KLCMenuItem>> items = shown->items();
        for (const ns::Ref<KLCMenuItem>& item : items)
            item->setHoverColor(hover);
        return items;
    }
    std::vector<ns::Ref<KLCMenuItem>> items;
    items.reserve(times.size());
    ns::Weak<ns::Object> weak = weak_from_this();
    for (const std::string& title : titles) {
        auto item = ns::make<KLCMenuItem>(title);
        item->setItemHeight(kTimeMenuRowHeight);
        item->setTarget(this);
        item->setHoverColor(hover);
        item->setAction([weak, member](KLCMenuItem* sender) {
            if (auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock()))
                (self.get()->*member)(sender);
        });
        items.push_back(std::move(item));
    }
    return items;
}

void KLScheduleMainView::refreshStartTimeMenuWithDay(ns::Date day, bool select)
{
    if (!startTimePicker_)
        return;
    if (!meetingStartTimeMenu_)
        meetingStartTimeMenu_ = ns::make<KLCMenu>();
    const ns::Calendar calendar = calendarOfPicker(startTimePicker_.get());
    if (meetingOpenDate_ && isSameDayWithDate1(day, *meetingOpenDate_, calendar)) {
        getDataArrayBeforMidnight(*meetingOpenDate_, calendar, meetingStartTimeDateArray_);
        startTimePicker_->setMinDate(extractTimeFromDate(*meetingOpenDate_, calendar));
    } else {
        getDataArrayWithAllDay(day, calendar, meetingStartTimeDateArray_);
        startTimePicker_->setMinDate(std::nullopt);
    }
    meetingStartTimeMenu_->setItems(timeMenuItems(meetingStartTimeDateArray_, calendar.timeZone(),
                                                  &KLScheduleMainView::onStartTimeMenuClicked,
                                                  meetingStartTimeMenu_.get()));
    meetingStartTimeMenu_->setMaxVisibleItemCount(kTimeMenuVisibleRows);
    if (select)
        startTimeSelectItemAtIndex(0);
}

void KLScheduleMainView::refreshStartTimeMenuWithSelectItem(bool select)
{
    refreshStartTimeMenuWithDay(getStartDate(), select);
}

void KLScheduleMainView::refreshEndTimeMenuWithStartDate(ns::Date start, ns::Date end, bool select)
{
    if (!endTimePicker_)
        return;
    if (!meetingEndTimeMenu_)
        meetingEndTimeMenu_ = ns::make<KLCMenu>();
    const ns::Calendar calendar = calendarOfPicker(endTimePicker_.get());
    if (isSameDayWithDate1(start, end, calendar)) {
        getDataArrayBeforMidnight(start, calendar, meetingEndTimeDateArray_);
        endTimePicker_->setMinDate(extractTimeFromDate(start, calendar));
    } else {
        getDataArrayWithAllDay(end, calendar, meetingEndTimeDateArray_);
        endTimePicker_->setMinDate(std::nullopt);
    }
    meetingEndTimeMenu_->setItems(timeMenuItems(meetingEndTimeDateArray_, calendar.timeZone(),
                                                &KLScheduleMainView::onEndTimeMenuClicked, meetingEndTimeMenu_.get()));
    meetingEndTimeMenu_->setMaxVisibleItemCount(kTimeMenuVisibleRows);
    if (select)
        endTimeSelectItemAtIndex(0);
}

void KLScheduleMainView::refreshEndTimeMenuWithStartDate(ns::Date start, bool select)
{
    refreshEndTimeMenuWithStartDate(start, getEndDate(), select);
}

void KLScheduleMainView::refreshEndTimeMenuWithSelectItem(bool select)
{
    refreshEndTimeMenuWithStartDate(getStartDate(), getEndDate(), select);
}

void KLScheduleMainView::startTimeSelectItemAtIndex(size_t index)
{
    if (startTimePicker_ && index < meetingStartTimeDateArray_.size())
        startTimePicker_->setDateValue(meetingStartTimeDateArray_[index]);
}

void KLScheduleMainView::endTimeSelectItemAtIndex(size_t index)
{
    if (endTimePicker_ && index < meetingEndTimeDateArray_.size())
        endTimePicker_->setDateValue(meetingEndTimeDateArray_[index]);
}

// --- Picker changes -------------------------------------------------------------------------------------

void KLScheduleMainView::datePickerCell(ns::DatePickerCell* cell, ns::Date& proposedDateValue, double*)
{
    if (!datePickerInitialized_ || !cell)
        return;
    auto protect = ns::protect(this);
    const ns::Date proposed = proposedDateValue;
    {
        PickerHandling handling(datePickerInitialized_);
        if (startDayPicker_ && cell == startDayPicker_->datePickerCell()) {
            const ns::Calendar calendar = calendarOfPicker(startDayPicker_.get());
            ns::Date start = joinTime(startTimePicker_->dateValue(), proposed, calendar);
            if (meetingOpenDate_ && start.timeIntervalSince1970() < meetingOpenDate_->timeIntervalSince1970())
                start = *meetingOpenDate_;
            startDate_ = start;
            refreshStartTimeMenuWithDay(proposed, false);
            const ns::Date day = extractDayFromDate(proposed, calendar);
            refreshEndDayPickerWithDay(day);
            refreshEndTimeMenuWithStartDate(start, getEndDate(), true);
            // With no half hour left after the start that day, the end
            // moves on with it to the next day's first row rather than stay
            // before the start.
            if (meetingEndTimeDateArray_.empty()) {
                const ns::Date next = calendar.startOfDayForDate(
                    calendar.dateByAddingUnit(ns::CalendarUnit::Day, 1, day).value_or(day));
                refreshEndDayPickerWithDay(next);
                refreshEndTimeMenuWithStartDate(start, getEndDate(), true);
            }
            endDate_ = getEndDate();
        } else if (startTimePicker_ && cell == startTimePicker_->datePickerCell()) {
            const ns::Date start =
                joinTime(proposed, startDayPicker_->dateValue(), calendarOfPicker(startDayPicker_.get()));
            startDate_ = start;
            const ns::Date end = getEndDate();
            refreshEndTimeMenuWithStartDate(start, end, start.timeIntervalSince1970() > end.timeIntervalSince1970());
            endDate_ = getEndDate();
        } else if (endDayPicker_ && cell == endDayPicker_->datePickerCell()) {
            const ns::Calendar calendar = calendarOfPicker(endDayPicker_.get());
            const ns::Date end = joinTime(endTimePicker_->dateValue(), proposed, calendar);
            refreshEndTimeMenuWithStartDate(getStartDate(), end, true);
            // The end shown: the proposed day with the end time now picked.
            endDate_ = joinTime(endTimePicker_->dateValue(), proposed, calendar);
        } else if (endTimePicker_ && cell == endTimePicker_->datePickerCell()) {
            endDate_ = joinTime(proposed, endDayPicker_->dateValue(), calendarOfPicker(endDayPicker_.get()));
        } else {
            return;
        }
    }
    // The picker keeps the proposed value once this returns: the button is
    // checked again on the next pass, against what the pickers then show.
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, "checkScheduleButtonStatus", 0, [weak] {
        if (auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock()))
            self->checkScheduleButtonStatus();
    });
}

// --- Buttons and menu rows ------------------------------------------------------------------------------

void KLScheduleMainView::clickStartTimeImageButton(ns::Object*)
{
    if (meetingStartTimeMenu_ && meetingStartTimeButton_)
        meetingStartTimeMenu_->popupMenuForView(meetingStartTimeButton_.get());
}

void KLScheduleMainView::clickEndTimeImageButton(ns::Object*)
{
    if (meetingEndTimeMenu_ && meetingEndTimeButton_)
        meetingEndTimeMenu_->popupMenuForView(meetingEndTimeButton_.get());
}

void KLScheduleMainView::onStartTimeMenuClicked(ns::Object*)
{
    if (!meetingStartTimeMenu_ || meetingStartTimeMenu_->selectedRow() < 0)
        return;
    auto protect = ns::protect(this);
    startTimeSelectItemAtIndex(size_t(meetingStartTimeMenu_->selectedRow()));
    refreshEndTimeMenuWithSelectItem(false);
}

void KLScheduleMainView::onEndTimeMenuClicked(ns::Object*)
{
    if (!meetingEndTimeMenu_ || meetingEndTimeMenu_->selectedRow() < 0)
        return;
    endTimeSelectItemAtIndex(size_t(meetingEndTimeMenu_->selectedRow()));
}

// --- Time zones -----------------------------------------------------------------------------------------

bool KLScheduleMainView::timezoneSelectItemWithTitle(const std::string& title)
{
    if (!meetingTimezoneMenu_)
        return false;
    for (const ns::Ref<KLCMenuItem>& item : meetingTimezoneMenu_->items()) {
        if (item->title() == title) {
            setSelectedTimezoneItemTitle(title);
            return true;
        }
    }
    return false;
}

std::optional<ns::TimeZone> KLScheduleMainView::getSelectedTimeZone() const
{
    if (selectedTimezoneItemTitle_.empty())
        return std::nullopt;
    std::string identifier;
    bool found = false;
    for (size_t k = 1; k < meetingTimeZoneArray_.size() && !found; ++k) {
        const ns::Dict& row = meetingTimeZoneArray_[k];
        // Rows hold one title each: its own is compared, not looked up.
        if (row.size() == 1) {
            if (row.begin()->first != selectedTimezoneItemTitle_)
                continue;
            identifier = row.begin()->second.toString();
            found = true;
            continue;
        }
        auto it = row.find(selectedTimezoneItemTitle_);
        if (it != row.end()) {
            identifier = it->second.toString();
            found = true;
        }
    }
    if (!found && !meetingTimeZoneArray_.empty()) {
        auto it = meetingTimeZoneArray_.front().find(selectedTimezoneItemTitle_);
        if (it != meetingTimeZoneArray_.front().end())
            identifier = it->second.toString();
    }
    if (!identifier.empty()) {
        if (!selectedZoneByName_ || selectedZoneByName_->first != identifier)
            selectedZoneByName_.emplace(identifier, ns::TimeZone::withName(identifier));
        if (selectedZoneByName_->second)
            return selectedZoneByName_->second;
    }
    return ns::TimeZone::defaultZone();
}

void KLScheduleMainView::onTimeZoneMenuClicked(ns::Object* sender)
{
    auto* item = dynamic_cast<KLCMenuItem*>(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    setSelectedTimezoneItemTitle(item->title());
    if (const std::optional<ns::TimeZone> zone = getSelectedTimeZone())
        reshowDatesInTimeZone(*zone);
}

void KLScheduleMainView::systemTimeZoneChanged(const ns::Notification&)
{
    if (!meetingTimezoneMenu_ || meetingTimezoneMenu_->items().empty() || meetingTimeZoneArray_.empty())
        return;
    auto protect = ns::protect(this);
    const ns::TimeZone local = ns::TimeZone::defaultZone();
    const std::string& name = local.name();
    std::optional<size_t> equal;
    std::optional<size_t> chosen;
    for (size_t k = 1; k < meetingTimeZoneArray_.size(); ++k) {
        const ns::Dict& row = meetingTimeZoneArray_[k];
        if (row.size() != 1)
            continue;
        const std::string identifier = row.begin()->second.toString();
        if (identifier == name) {
            chosen = k;
            break;
        }
        if (!equal)
            if (const std::optional<ns::TimeZone> zone = ns::TimeZone::withName(identifier); zone && *zone == local)
                equal = k;
    }
    if (!chosen)
        chosen = equal;
    if (chosen) {
        timezoneSelectItemAtIndex(*chosen);
    } else {
        const std::string title = KLTimeZoneList::localTitle(local, ns::Date::now());
        meetingTimezoneMenu_->items().front()->setTitle(title);
        meetingTimeZoneArray_.front() = ns::Dict{{title, ns::Value(name)}};
        timezoneSelectItemAtIndex(0);
    }
    reshowDatesInTimeZone(local);
}

void KLScheduleMainView::updateTimeZoneItem(const std::string& zoneID)
{
    if (!meetingTimezoneMenu_ || meetingTimezoneMenu_->items().empty() || meetingTimeZoneArray_.empty())
        return;
    // A meeting without a zone shows the local row as it is: retitling it
    // for an empty identifier would name no zone.
    if (zoneID.empty()) {
        timezoneSelectItemAtIndex(0);
        return;
    }
    std::optional<std::string> title;
    for (const ns::Dict& row : meetingTimeZoneArray_) {
        for (const auto& [key, value] : row) {
            if (value.toString() == zoneID) {
                title = key;
                break;
            }
        }
    }
    if (title) {
        if (!timezoneSelectItemWithTitle(*title))
            timezoneSelectItemAtIndex(0);
        return;
    }
    const std::optional<ns::TimeZone> zone = ns::TimeZone::withName(zoneID);
    const std::string retitled = "(GMT" + KLTimeZoneList::offsetText(zone ? zone->secondsFromGMT(ns::Date::now()) : 0) +
                                 ") " + zoneID;
    meetingTimezoneMenu_->items().front()->setTitle(retitled);
    meetingTimeZoneArray_.front() = ns::Dict{{retitled, ns::Value(zoneID)}};
    timezoneSelectItemAtIndex(0);
}

void KLScheduleMainView::clickTimezoneButton(ns::Object*)
{
    if (meetingTimezoneMenu_ && meetingTimeZoneTitle_)
        meetingTimezoneMenu_->popupMenuForView(meetingTimeZoneTitle_.get());
}

// --- Recurrence -----------------------------------------------------------------------------------------

void KLScheduleMainView::adjustWhenBox()
{
    if (!whenBox_)
        return;
    ns::Rect frame = whenBox_->frame();
    frame.size.height = kRequiredWhenBoxHeight;
    whenBox_->setFrame(frame);
}

void KLScheduleMainView::updateRecurringButtonAndBox()
{
    if (!recurringButton_)
        return;
    auto protect = ns::protect(this);
    recurringButton_->setHidden(true);
    const bool recurring = recurringButton_->state() != 0;
    for (ns::View* view : {mainWhenDateBox_.get(), static_cast<ns::View*>(meetingTimeZoneTitle_.get()),
                           static_cast<ns::View*>(meetingTimeZoneImage_.get())})
        if (view)
            view->setHidden(recurring);
    if (recurringTipBox_)
        recurringTipBox_->setHidden(!recurring);
    adjustWhenBox();
    adjustMainContentView();
    const double height = whenBox_ ? whenBox_->frame().size.height : kRequiredWhenBoxHeight;
    const double y = recurring ? height - recurringButton_->frame().size.height : 21;
    recurringButton_->setFrameOrigin(ns::Point(recurringButton_->frame().origin.x, y));
    recurringButton_->setHidden(false);
}

void KLScheduleMainView::clickRecurringButton(ns::Object*)
{
    auto protect = ns::protect(this);
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    const ns::Rect visible = clip ? clip->bounds() : ns::Rect();
    const double contentHeight = mainContentView_ ? mainContentView_->frame().size.height : 0;
    updateRecurringButtonAndBox();
    if (clip) {
        const double newHeight = mainContentView_ ? mainContentView_->frame().size.height : 0;
        // The content on screen stays where it was.
        clip->setBoundsOrigin(ns::Point(visible.origin.x, visible.origin.y - (contentHeight - newHeight)));
    }
    if (ns::Window* w = window())
        w->makeFirstResponder(recurringButton_.get());
    checkScheduleButtonStatus();
}
