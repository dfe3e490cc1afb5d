#include "ns/DateFormatter.h"

#include "ns/IcuInternal.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ns {

namespace dateformatter_detail {

// A built format and the texts it gave lately. The text of a date depends
// only on the format (pattern, locale, zone), and lists give every row's
// date again at each refresh.
struct SharedFormat {
    explicit SharedFormat(std::unique_ptr<icu::SimpleDateFormat> built) : format(std::move(built)) {}

    std::string text(double udate) const
    {
        // Not finite (no key equals itself): formatted each time.
        const bool keep = std::isfinite(udate);
        if (keep) {
            const std::lock_guard<std::mutex> hold(lock);
            if (const auto found = texts.find(udate); found != texts.end())
                return found->second;
        }
        icu::UnicodeString formatted;
        format->format(udate, formatted);
        std::string text = icu_detail::toUtf8(formatted);
        if (keep) {
            const std::lock_guard<std::mutex> hold(lock);
            constexpr size_t kKept = 256;
            if (texts.size() >= kKept)
                texts.clear();
            texts.emplace(udate, text);
        }
        return text;
    }

    // Never changed once built.
    const std::unique_ptr<const icu::SimpleDateFormat> format;
    mutable std::mutex lock;
    mutable std::unordered_map<double, std::string> texts;
};

} // namespace dateformatter_detail

struct DateFormatter::Cache {
    // Null when the pattern is empty or invalid. Formatters of the same
    // pattern, locale, zone and leniency share it.
    std::shared_ptr<const dateformatter_detail::SharedFormat> format;
};

namespace dateformatter_detail {

icu::DateFormat::EStyle toIcuStyle(DateFormatterStyle style)
{
    switch (style) {
    case DateFormatterStyle::None: return icu::DateFormat::kNone;
    case DateFormatterStyle::Short: return icu::DateFormat::kShort;
    case DateFormatterStyle::Medium: return icu::DateFormat::kMedium;
    case DateFormatterStyle::Long: return icu::DateFormat::kLong;
    case DateFormatterStyle::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// Parsed text leaves out fields; they come from this day, as on the platform.
constexpr int32_t kParseDefaultYear = 2000;

} // namespace dateformatter_detail

DateFormatter::DateFormatter() : locale_(Locale::current()), zone_(TimeZone::defaultZone()) {}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern)
{
    // Unchanged, the built format stays: building one is costly.
    if (!patternFromStyles_ && pattern == pattern_)
        return;
    pattern_ = std::move(pattern);
    patternFromStyles_ = false;
    invalidate();
}

void DateFormatter::setLocalizedDateFormatFromTemplate(std::string_view dateTemplate)
{
    setDateFormat(dateFormatFromTemplate(dateTemplate, locale_));
}

std::string DateFormatter::dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale)
{
    // A pattern generator loads the locale's data each time it is made, and
    // lists format every row's times from the same few templates.
    static std::mutex lock;
    static std::map<std::pair<std::string, std::string>, std::string, std::less<>> patterns;
    std::pair<std::string, std::string> key{locale.identifier(), std::string(dateTemplate)};
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (const auto found = patterns.find(key); found != patterns.end())
            return found->second;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu_detail::toIcu(locale), status));
    if (U_FAILURE(status) || !generator)
        return {};
    icu::UnicodeString pattern = generator->getBestPattern(icu_detail::toUnicode(dateTemplate), status);
    if (U_FAILURE(status))
        return {};
    std::string found = icu_detail::toUtf8(pattern);
    const std::lock_guard<std::mutex> hold(lock);
    if (patterns.size() >= 256)  // templates come from code, but bound it all the same
        patterns.clear();
    patterns.emplace(std::move(key), found);
    return found;
}

void DateFormatter::setDateStyle(DateFormatterStyle style)
{
    dateStyle_ = style;
    applyStyles();
}

void DateFormatter::setTimeStyle(DateFormatterStyle style)
{
    timeStyle_ = style;
    applyStyles();
}

void DateFormatter::setLocale(Locale locale)
{
    if (locale == locale_)
        return;
    locale_ = std::move(locale);
    if (patternFromStyles_)
        applyStyles();
    invalidate();
}

void DateFormatter::setTimeZone(TimeZone zone)
{
    if (zone == zone_)
        return;
    zone_ = std::move(zone);
    invalidate();
}

void DateFormatter::setLenient(bool lenient)
{
    lenient_ = lenient;
    invalidate();
}

void DateFormatter::applyStyles()
{
    invalidate();
    pattern_.clear();
    patternFromStyles_ = true;
    if (dateStyle_ == DateFormatterStyle::None && timeStyle_ == DateFormatterStyle::None)
        return;
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        dateformatter_detail::toIcuStyle(dateStyle_), dateformatter_detail::toIcuStyle(timeStyle_),
        icu_detail::toIcu(locale_)));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple)
        return;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    pattern_ = icu_detail::toUtf8(pattern);
}

void DateFormatter::invalidate() { cache_.reset(); }

namespace dateformatter_detail {

// The formats built lately. Building one reads the locale's symbols and
// parses the pattern, and its number formatting only gets quick after a few
// uses; lists make a formatter for each refresh and format every row with it.
struct BuiltFormat {
    std::string pattern;
    Locale locale;
    TimeZone zone;
    bool lenient = false;
    std::shared_ptr<const SharedFormat> format;
};

std::shared_ptr<const SharedFormat> buildFormat(const std::string& pattern, const Locale& locale, const TimeZone& zone,
                                                bool lenient)
{
    static std::mutex lock;
    static std::vector<BuiltFormat> built;  // the latest last
    {
        const std::lock_guard<std::mutex> hold(lock);
        for (auto it = built.begin(); it != built.end(); ++it) {
            if (it->lenient == lenient && it->pattern == pattern && it->locale == locale && it->zone == zone) {
                auto format = it->format;
                std::rotate(it, it + 1, built.end());
                return format;
            }
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icu_detail::toIcu(locale);
    auto icuFormat = std::make_unique<icu::SimpleDateFormat>(icu_detail::toUnicode(pattern), icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    auto* calendar = new icu::GregorianCalendar(zone.impl().zone->clone(), icuLocale, status);
    if (U_FAILURE(status)) {
        delete calendar;
        return nullptr;
    }
    icuFormat->adoptCalendar(calendar);
    icuFormat->setLenient(lenient);
    auto format = std::make_shared<const SharedFormat>(std::move(icuFormat));
    const std::lock_guard<std::mutex> hold(lock);
    constexpr size_t kKept = 32;
    if (built.size() >= kKept)
        built.erase(built.begin());
    built.push_back({pattern, locale, zone, lenient, format});
    return format;
}

} // namespace dateformatter_detail

DateFormatter::Cache& DateFormatter::cache() const
{
    if (cache_)
        return *cache_;
    cache_ = std::make_unique<Cache>();
    if (!pattern_.empty())
        cache_->format = dateformatter_detail::buildFormat(pattern_, locale_, zone_, lenient_);
    return *cache_;
}

std::string DateFormatter::stringFromDate(Date date) const
{
    const Cache& c = cache();
    if (!c.format)
        return {};
    return c.format->text(icu_detail::toUDate(date.timeIntervalSince1970()));
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const
{
    const Cache& c = cache();
    if (!c.format)
        return std::nullopt;
    const icu::UnicodeString input = icu_detail::toUnicode(text);
    const icu::SimpleDateFormat& format = *c.format->format;
    std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
    calendar->clear();
    calendar->set(UCAL_YEAR, dateformatter_detail::kParseDefaultYear);
    icu::ParsePosition position(0);
    format.parse(input, *calendar, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    double udate = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date(icu_detail::fromUDate(udate));
}

} // namespace ns
