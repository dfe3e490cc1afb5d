/*
 * Groups meeting entries under one day, counted from today, and picks out the ones that matter
 * now. Entry times are compared through minutesLeft, which reads the clock anew, so a result holds
 * only for the moment of the call. nextMeetings takes the first future start it meets as the
 * earliest, so sort must have run on the entries before it.
 */
#include "home/KLMeetingDay.h"

#include "home/KLMeetingListItem.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Calendar.h"
#include "ns/DateFormatter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

int64_t startMinutes(const KLMeetingListItem& item)
{
    return item.dateStart ? KLMeetingDay::minutesLeft(*item.dateStart) : std::numeric_limits<int64_t>::max();
}

} // namespace

ns::Ref<KLMeetingDay> KLMeetingDay::dayWithDayNumber(int64_t dayNumber)
{
    auto day = ns::make<KLMeetingDay>();
    day->initWithDayNumber(dayNumber);
    return day;
}

ns::Ref<KLMeetingDay> KLMeetingDay::recurringDay()
{
    auto day = dayWithDayNumber(kRecurringDayNumber);
    // The flag, not the day number, is what sort and formattedDateString test, so a day made with
    // kRecurringDayNumber alone would be treated as dated.
    day->isRecurring_ = true;
    return day;
}

void KLMeetingDay::sort()
{
    if (isRecurring_)
        return;
    std::vector<std::pair<int64_t, ns::Ref<KLMeetingListItem>>> keyed;
    keyed.reserve(meetings_.size());
    // Each key is taken once, before sorting, so the moving clock cannot change the order halfway;
    // entries without a start get the maximum and go last.
    for (auto& item : meetings_)
        keyed.emplace_back(startMinutes(*item), item);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        meetings_[i] = std::move(keyed[i].second);
}

std::string KLMeetingDay::formattedDateString() const
{
    if (isRecurring_)
        return KXBundleHelper::localizedString("Recurring");
    if (dayNumber_ == 0)
        return KXBundleHelper::localizedString("Today");
    return formattedDateStringOEX();
}

std::string KLMeetingDay::formattedDateStringOEX() const
{
    const ns::Calendar calendar = ns::Calendar::current();
    const std::optional<ns::Date> day =
        calendar.dateByAddingUnit(ns::CalendarUnit::Day, dayNumber_, ns::Date::now());
    if (!day)
        return std::string();
    auto formatter = ns::make<ns::DateFormatter>();
    // A fixed locale keeps the English names and this pattern whatever the user's settings are.
    formatter->setLocale(ns::Locale("en_US_POSIX"));
    formatter->setTimeZone(ns::TimeZone::system());
    formatter->setDateFormat("EEE, MMM dd, yyyy");
    return formatter->stringFromDate(*day);
}

std::vector<ns::Ref<KLMeetingListItem>> KLMeetingDay::nextMeetings()
{
    std::vector<ns::Ref<KLMeetingListItem>> next;
    unsigned notEnded = 0;
    bool inProgressSeen = false;
    std::optional<int64_t> firstFutureStart;
    for (const auto& item : meetings_) {
        if (!item || item->isAllDayEvent || !item->dateStart || !item->dateEnd)
            continue;
        const int64_t endMinutes = minutesLeft(*item->dateEnd);
        if (endMinutes >= 0)
            ++notEnded;
        const int64_t start = minutesLeft(*item->dateStart);
        if (endMinutes >= 0 && start <= 0) {
            next.push_back(item);
            inProgressSeen = true;
            continue;
        }
        if (start <= 0 || inProgressSeen)
            continue;
        if (!firstFutureStart)
            firstFutureStart = start;
        if (start == *firstFutureStart)
            next.push_back(item);
    }
    // With starts at -10, 5 and 30 and all ends ahead, next holds the first and the count is 2. An
    // entry with a future start but a past end is picked without being counted, so the check keeps
    // the unsigned difference from wrapping.
    countOfTodaysNextMeeting_ = notEnded >= next.size() ? notEnded - static_cast<unsigned>(next.size()) : 0;
    return next;
}

int64_t KLMeetingDay::daysLeft(ns::Date date)
{
    const ns::Calendar calendar = ns::Calendar::current();
    return daysLeft(date, calendar, calendar.startOfDayForDate(ns::Date::now()));
}

int64_t KLMeetingDay::daysLeft(ns::Date date, const ns::Calendar& calendar, ns::Date startOfToday)
{
    // A day is 23 to 25 hours across daylight saving changes: rounding the
    // difference of the two midnights counts each as one.
    const ns::Date startOfDay = calendar.startOfDayForDate(date);
    return std::llround(startOfDay.timeIntervalSinceDate(startOfToday) / 86400.0);
}

int64_t KLMeetingDay::minutesLeft(ns::Date date)
{
    // Truncation goes toward zero: 90 seconds ahead gives 1, and less than a minute before or
    // after now gives 0.
    return static_cast<int64_t>(std::trunc(date.timeIntervalSinceNow() / 60.0));
}
