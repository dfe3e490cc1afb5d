/*
 * Answers questions about one calendar event from a shared, read-only record that is never null.
 * The getters read the record's fields on each call and cache nothing. For the dates, getStartDate
 * and getEndDate hand the record's text to getDateFromString, which picks the UTC or the offset
 * reader. Both readers rewrite the text into one fixed shape, and readFixedForm alone checks the
 * ranges and computes the instant.
 */
#include "home/KLCalendarItemAdapter.h"

#include "KCommonUI/KLExtensions.h"

#include "adapters/KXAppAdapterBase.h"
#include "home/KLMeetingListItem.h"

#include "ns/Calendar.h"

#include <cctype>

namespace {

std::string calendarText(const Rnx::CStringT<char>& value)
{
    return KXAppAdapterBase::fromCoreString(value);
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // January and February count as the last months of the year before, so a leap day falls at the
    // very end of the counted year: 2024-02-29 is handled under 2023.
    year -= month <= 2;
    // The -399 makes the division round down for negative years. January of year 0 becomes year
    // -1, which gives era -1 and year 399 within it instead of a negative remainder.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months run from March as 0, and (153 * m + 2) / 5 is the number of days before month m:
    // April is 1 and gives 155 / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The month must already be within 1 to 12, as it indexes the table directly.
int daysInMonth(int64_t year, int64_t month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The digits at [at, at + count) as a number; nullopt unless all are digits.
std::optional<int64_t> digits(std::string_view text, size_t at, size_t count)
{
    int64_t value = 0;
    for (size_t i = at; i < at + count; ++i) {
        // The cast is needed because isdigit is undefined for negative char values, which bytes
        // outside ASCII can have.
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Reads the fixed form "yyyy-MM-dd HH:mm:ss ±hhmm".
std::optional<ns::Date> readFixedForm(std::string_view text)
{
    static constexpr std::string_view kShape = "0000-00-00 00:00:00 +0000";
    if (text.size() != kShape.size())
        return std::nullopt;
    // Only the separators are compared here; the '0' and '+' places are left to the digit and sign
    // checks below.
    for (size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] != '0' && kShape[i] != '+' && text[i] != kShape[i])
            return std::nullopt;
    }
    const char sign = text[20];
    if (sign != '+' && sign != '-')
        return std::nullopt;
    auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    auto offsetHours = digits(text, 21, 2), offsetMinutes = digits(text, 23, 2);
    if (!year || !month || !day || !hour || !minute || !second || !offsetHours || !offsetMinutes)
        return std::nullopt;
    // The month range has to be tested before daysInMonth runs, or month 13 would read past its
    // table. A second of 60 is refused as well.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
        *second > 59 || *offsetHours > 23 || *offsetMinutes > 59)
        return std::nullopt;
    const int64_t offset = (*offsetHours * 3600 + *offsetMinutes * 60) * (sign == '-' ? -1 : 1);
    const int64_t seconds = daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
    // The offset is subtracted to reach UTC: 09:30 at +0530 is 34200 - 19800 = 14400 seconds into
    // the day, that is 04:00.
    return ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(seconds - offset));
}

} // namespace

namespace {

// The record of an adapter not given one yet: empty texts, zero numbers.
const std::shared_ptr<const GOOGCalendarEvent_s>& emptyCalendarRecord()
{
    static const std::shared_ptr<const GOOGCalendarEvent_s> empty = std::make_shared<const GOOGCalendarEvent_s>();
    return empty;
}

} // namespace

// Starting from the shared empty record lets every getter dereference event_ without a null check.
KLCalendarItemAdapter::KLCalendarItemAdapter() : event_(emptyCalendarRecord()) {}

void KLCalendarItemAdapter::initWithCalendarItem(const GOOGCalendarEvent_s* event)
{
    // A null event is ignored and the record held so far stays, which keeps event_ from ever
    // becoming null.
    if (event)
        event_ = std::make_shared<const GOOGCalendarEvent_s>(*event);
}

void KLCalendarItemAdapter::initWithCalendarItem(std::shared_ptr<const GOOGCalendarEvent_s> event)
{
    if (event)
        event_ = std::move(event);
}

ns::Ref<KLMeetingListItem> KLCalendarItemAdapter::item()
{
    return KLMeetingListItem::itemWithAdapter(this);
}

std::string KLCalendarItemAdapter::getEventID() const { return calendarText(event_->eventID); }
std::string KLCalendarItemAdapter::getEventChangeKey() const { return calendarText(event_->changeKey); }
std::string KLCalendarItemAdapter::getSummary() const { return calendarText(event_->summary); }
std::string KLCalendarItemAdapter::getStartTime() const { return calendarText(event_->startTime); }
std::string KLCalendarItemAdapter::getEndTime() const { return calendarText(event_->endTime); }
std::string KLCalendarItemAdapter::getCreatorEmail() const { return calendarText(event_->creatorEmail); }
std::string KLCalendarItemAdapter::getCreatorName() const { return calendarText(event_->creatorName); }
std::string KLCalendarItemAdapter::getMeetingPassword() const { return calendarText(event_->meetingPassword); }
std::string KLCalendarItemAdapter::getPMIVanityMeetingID() const { return calendarText(event_->personalLink); }
std::string KLCalendarItemAdapter::getOrganizerEmail() const { return calendarText(event_->organizerEmail); }
std::string KLCalendarItemAdapter::getOrganizerName() const { return calendarText(event_->organizerName); }

std::string KLCalendarItemAdapter::getMeetingNumber() const
{
    return std::to_string(event_->meetingNumber);
}

int32_t KLCalendarItemAdapter::getScheduledFromFlag() const
{
    // Keeps the low 32 bits and reads them as signed, so 4294967295 comes out as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(event_->scheduledFrom) & 0xffffffffu));
}

bool KLCalendarItemAdapter::isPrivateMeeting() const
{
    return event_->isPrivate != 0;
}

bool KLCalendarItemAdapter::isAllDayEvent() const
{
    return event_->isAllDay != 0;
}

std::optional<ns::Date> KLCalendarItemAdapter::getStartDate() const
{
    return getDateFromString(getStartTime());
}

std::optional<ns::Date> KLCalendarItemAdapter::getEndDate() const
{
    return getDateFromString(getEndTime());
}

std::optional<ns::Date> KLCalendarItemAdapter::getDateFromString(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    if (value.back() == 'Z' || value.back() == 'z')
        return getDateWithUTCString(value);
    return getDateWithTimeZoneString(value);
}

std::optional<ns::Date> KLCalendarItemAdapter::getDateWithUTCString(std::string_view value)
{
    if (value.empty() || (value.back() != 'Z' && value.back() != 'z'))
        return std::nullopt;
    // The date and time are parted by a blank in the fixed form, so the
    // "T" goes too; otherwise no UTC time would read at all.
    std::string fixed(value.substr(0, value.size() - 1));
    for (char& c : fixed) {
        if (c == 'T')
            c = ' ';
    }
    // "2024-03-10T09:30:00Z" arrives here as "2024-03-10 09:30:00" and gets a zero offset.
    // Fractions of a second make the text too long for the fixed form, so they give no date.
    return readFixedForm(fixed + " +0000");
}

std::optional<ns::Date> KLCalendarItemAdapter::getDateWithTimeZoneString(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    std::string fixed(value);
    for (char& c : fixed) {
        if (c == 'T')
            c = ' ';
    }
    // The offset takes the last six characters; on a shorter text the unsigned subtraction below
    // would wrap around and insert would throw.
    if (fixed.size() < 6)
        return std::nullopt;
    // Parts the offset with a blank, then drops its colon: "09:30:00+05:30" becomes "09:30:00
    // +05:30" and then "09:30:00 +0530". A bare date such as "2024-03-10" also passes through
    // here, but fails the length check in readFixedForm.
    fixed.insert(fixed.size() - 6, 1, ' ');
    fixed.erase(fixed.size() - 3, 1);
    return readFixedForm(fixed);
}

bool KLCalendarItemAdapter::isTodayMeeting() const
{
    const std::optional<ns::Date> start = getStartDate();
    return start && kl_date::isToday(*start);
}
