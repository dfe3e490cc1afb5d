// Feeds arbitrary text to the number and date formatters' readers, as
// fields and settings pages use them on what the user types and the core
// sends, in several locales, styles and patterns. The first byte picks the
// locale, the second the style and pattern; the rest is the text. Besides
// not crashing, a number read back is one the formatter writes and reads
// again to the same value, and a date read in a whole-second pattern
// writes and reads again to the same date.
#include "ns/DateFormatter.h"
#include "ns/Locale.h"
#include "ns/NumberFormatter.h"
#include "ns/TimeZone.h"
#include "ns/Value.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace {

void formatterCheck(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr const char* kFormatterLocales[] = {"en_US", "de_DE", "fr_FR", "ja_JP", "ar_EG", "hi_IN", "zz_ZZ"};

constexpr ns::NumberFormatterStyle kNumberStyles[] = {
    ns::NumberFormatterStyle::None,       ns::NumberFormatterStyle::Decimal,  ns::NumberFormatterStyle::Currency,
    ns::NumberFormatterStyle::Percent,    ns::NumberFormatterStyle::Scientific, ns::NumberFormatterStyle::SpellOut,
};

// Patterns of whole seconds or coarser, so that writing loses nothing a
// reading gave.
constexpr const char* kDatePatterns[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ssZ", "EEE, d MMM yyyy HH:mm:ss"};

void fuzzNumber(const ns::Locale& locale, uint8_t pick, std::string_view text)
{
    ns::NumberFormatter formatter;
    formatter.setLocale(locale);
    formatter.setNumberStyle(kNumberStyles[pick % std::size(kNumberStyles)]);
    const ns::Value value = formatter.numberFromString(text);
    if (value.isNil())
        return;
    formatterCheck(value.isNumber());
    const double number = value.toDouble();
    // Integers the style writes in full read back to themselves.
    const auto style = formatter.numberStyle();
    if ((style == ns::NumberFormatterStyle::None || style == ns::NumberFormatterStyle::Decimal) &&
        std::isfinite(number) && std::fabs(number) < 1e15 && number == std::floor(number)) {
        const ns::Value again = formatter.numberFromString(formatter.stringFromNumber(int64_t(number)));
        formatterCheck(!again.isNil() && again.toDouble() == number);
    }
    std::string error;
    ns::Value object;
    formatter.getObjectValue(object, std::string(text), &error);
}

void fuzzDate(const ns::Locale& locale, uint8_t pick, std::string_view text)
{
    ns::DateFormatter formatter;
    formatter.setLocale(locale);
    formatter.setTimeZone(ns::TimeZone::gmt());
    formatter.setLenient(pick & 0x80);
    if (pick & 0x40) {
        formatter.setDateStyle(ns::DateFormatterStyle(pick % 5));
        formatter.setTimeStyle(ns::DateFormatterStyle((pick >> 3) % 5));
        if (auto date = formatter.dateFromString(text))
            (void)formatter.stringFromDate(*date);
        return;
    }
    formatter.setDateFormat(kDatePatterns[pick % std::size(kDatePatterns)]);
    const auto date = formatter.dateFromString(text);
    if (!date)
        return;
    const double seconds = date->timeIntervalSince1970();
    formatterCheck(std::isfinite(seconds));
    // Years of four digits write and read back exactly.
    if (seconds >= ns::Date(-62135596800.0).timeIntervalSince1970() && seconds < 253402300800.0) {
        formatter.setLenient(false);
        const auto again = formatter.dateFromString(formatter.stringFromDate(*date));
        formatterCheck(again && again->timeIntervalSince1970() == seconds);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const ns::Locale locale(kFormatterLocales[data[0] % std::size(kFormatterLocales)]);
    const uint8_t pick = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    fuzzNumber(locale, pick, text);
    fuzzDate(locale, pick, text);
    return 0;
}
