#pragma once
// KLMeetingDay: one day group of the meetings lists: its number of days
// from today (0 today, negative for past days, kRecurringDayNumber for the
// group of recurring meetings without a fixed time), the entries that fall
// on it in the order they were added, and the texts and selections the
// views read. Built by the meeting list helper.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class KLMeetingListItem;

namespace ns {
class Calendar;
}

class KLMeetingDay : public ns::Object {
public:
    static constexpr int64_t kRecurringDayNumber = std::numeric_limits<int64_t>::max();

    static ns::Ref<KLMeetingDay> dayWithDayNumber(int64_t dayNumber);
    void initWithDayNumber(int64_t dayNumber) { dayNumber_ = dayNumber; }
    static ns::Ref<KLMeetingDay> recurringDay();

    int64_t dayNumber() const { return dayNumber_; }
    bool isRecurring() const { return isRecurring_; }
    bool isToday() const { return dayNumber_ == 0; }
    std::vector<ns::Ref<KLMeetingListItem>>& meetings() { return meetings_; }
    const std::vector<ns::Ref<KLMeetingListItem>>& meetings() const { return meetings_; }
    unsigned countOfTodaysNextMeeting() const { return countOfTodaysNextMeeting_; }

    // Orders a day's entries by minutes until start (stable); the recurring
    // day keeps its order.
    void sort();
    // "Recurring", "Today", else the written date.
    std::string formattedDateString() const;
    // Today's date plus dayNumber days, as "Mon, Jan 05, 2026".
    std::string formattedDateStringOEX() const;
    // The meetings in progress or, without one, those starting at the
    // earliest future minute; sets countOfTodaysNextMeeting to the other
    // not-yet-ended entries. All-day entries are left out.
    std::vector<ns::Ref<KLMeetingListItem>> nextMeetings();

    // --- Date arithmetic of the lists -----------------------------------------------
    // Whole calendar days from today to the date's day (0 today).
    static int64_t daysLeft(ns::Date date);
    static int64_t daysLeft(ns::Date date, const ns::Calendar& calendar, ns::Date startOfToday);
    // Whole minutes from now to the date; negative once passed.
    static int64_t minutesLeft(ns::Date date);

private:
    int64_t dayNumber_ = 0;
    bool isRecurring_ = false;
    unsigned countOfTodaysNextMeeting_ = 0;
    std::vector<ns::Ref<KLMeetingListItem>> meetings_;
};
