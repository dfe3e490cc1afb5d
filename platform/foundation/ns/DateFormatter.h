#pragma once
// ns::DateFormatter: dates to text and back in a locale and time zone,
// through ICU's date formats.
//
// The format is an ICU pattern ("yyyy-MM-dd HH:mm", "EEE, MMM d") set with
// setDateFormat(), or the locale's pattern for a template of fields chosen
// with setLocalizedDateFormatFromTemplate("jmm"), or the locale's pattern
// for a date style and a time style. Setting a style replaces the pattern
// with the locale's, and so does changing the locale afterwards; an explicit
// pattern stays as written across locale changes. With no pattern and both
// styles None, formatting gives "" and parsing fails.
//
// Formatting uses the Gregorian calendar. Parsing is strict by default: the
// whole string must match the pattern; fields it leaves out are taken from
// 2000-01-01 00:00:00 in the formatter's zone. A formatter is not meant to
// be shared between threads while it is being changed.

#include "ns/Date.h"
#include "ns/Locale.h"
#include "ns/Object.h"
#include "ns/TimeZone.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

enum class DateFormatterStyle { None, Short, Medium, Long, Full };

class DateFormatter : public Object {
public:
    // The current locale, the default time zone, no format.
    DateFormatter();
    ~DateFormatter() override;

    // ---- format ----
    const std::string& dateFormat() const { return pattern_; }
    void setDateFormat(std::string pattern);
    // The locale's best pattern for a template of fields ("jmm", "yMMMd").
    void setLocalizedDateFormatFromTemplate(std::string_view dateTemplate);
    static std::string dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale);
    DateFormatterStyle dateStyle() const { return dateStyle_; }
    void setDateStyle(DateFormatterStyle style);
    DateFormatterStyle timeStyle() const { return timeStyle_; }
    void setTimeStyle(DateFormatterStyle style);

    // ---- context ----
    const Locale& locale() const { return locale_; }
    void setLocale(Locale locale);
    const TimeZone& timeZone() const { return zone_; }
    void setTimeZone(TimeZone zone);
    bool isLenient() const { return lenient_; }
    void setLenient(bool lenient);

    // ---- conversion ----
    std::string stringFromDate(Date date) const;
    // nullopt when the text does not match the format.
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    struct Cache;
    void applyStyles();
    void invalidate();
    Cache& cache() const;

    std::string pattern_;
    DateFormatterStyle dateStyle_ = DateFormatterStyle::None;
    DateFormatterStyle timeStyle_ = DateFormatterStyle::None;
    bool patternFromStyles_ = false;
    Locale locale_;
    TimeZone zone_;
    bool lenient_ = false;
    mutable std::unique_ptr<Cache> cache_;
};

} // namespace ns
