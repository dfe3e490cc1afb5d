/*
 * Converts numbers to text and back with an ICU format that is built on first use and kept.
 * Setters that affect the format record their value and drop the cached one; the next conversion
 * rebuilds it from the style and locale and applies the recorded overrides on top. The bounds and
 * the allowsFloats_ flag are applied to parsed results instead, so changing them leaves the cache
 * alone. When ICU offers no format, numbers are still written in a plain form, but no text parses.
 */
#include "ns/NumberFormatter.h"

#include "ns/IcuInternal.h"

#include <unicode/decimfmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/rbnf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ns {

// Defined here so that the header needs no ICU types; the formatter's destructor is defined in
// this file because it needs the complete type.
struct NumberFormatter::Cache {
    std::unique_ptr<icu::NumberFormat> format;  // null when ICU has none for the locale
};

namespace {

// Returns null when ICU reports a failure, and callers must allow for that.
std::unique_ptr<icu::NumberFormat> makeFormat(NumberFormatterStyle style, const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format;
    switch (style) {
    case NumberFormatterStyle::SpellOut:
        format = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, locale, status);
        break;
    case NumberFormatterStyle::Currency:
        format.reset(icu::NumberFormat::createInstance(locale, UNUM_CURRENCY, status));
        break;
    case NumberFormatterStyle::Percent:
        format.reset(icu::NumberFormat::createInstance(locale, UNUM_PERCENT, status));
        break;
    case NumberFormatterStyle::Scientific:
        format.reset(icu::NumberFormat::createInstance(locale, UNUM_SCIENTIFIC, status));
        break;
    case NumberFormatterStyle::Decimal:
    case NumberFormatterStyle::None:
        format.reset(icu::NumberFormat::createInstance(locale, UNUM_DECIMAL, status));
        break;
    }
    if (U_FAILURE(status))
        return nullptr;
    // No style shares the decimal pattern and then narrows it: 1234.5 becomes 1234, the tie going
    // to the even digit.
    if (style == NumberFormatterStyle::None) {
        format->setGroupingUsed(false);
        format->setMaximumFractionDigits(0);
    }
    return format;
}

// The result points into the caller's text and must not outlive it. For two spaces, 12 and one
// space, first is 2 and last is 3, giving a length of 2.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\n\r");
    return text.substr(first, last - first + 1);
}

std::string shortest(double value)
{
    // The longest output, with sign, point, 15 digits and a three-digit exponent, takes 22
    // characters, so 32 is enough.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

} // namespace

NumberFormatter::NumberFormatter() : locale_(Locale::current()) {}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::invalidate()
{
    cache_.reset();
}

// Const conversions also come through here, which is why cache_ is mutable. A failed build is
// cached as well: the null format stays until a setter invalidates it.
NumberFormatter::Cache& NumberFormatter::cache() const
{
    if (cache_)
        return *cache_;
    cache_ = std::make_unique<Cache>();
    cache_->format = makeFormat(style_, icu_detail::toIcu(locale_));
    if (auto* format = cache_->format.get()) {
        if (grouping_)
            format->setGroupingUsed(*grouping_);
        // The grouping size belongs to DecimalFormat, so a format of another class, such as the
        // spelled-out one, ignores it.
        if (groupingSize_)
            if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(format))
                decimal->setGroupingSize(*groupingSize_);
        if (minimumIntegerDigits_)
            format->setMinimumIntegerDigits(*minimumIntegerDigits_);
        if (minimumFractionDigits_)
            format->setMinimumFractionDigits(*minimumFractionDigits_);
        // Applied after the minimum because ICU lets the latest setting win a conflict: a minimum
        // of 4 with a maximum of 2 ends as 2 and 2. A minimum of 2 alone on the plain style raises
        // its maximum from 0 to 2.
        if (maximumFractionDigits_)
            format->setMaximumFractionDigits(*maximumFractionDigits_);
    }
    return *cache_;
}

// The overrides go back to the style's own values, while the locale, the bounds and allowsFloats_
// are kept.
void NumberFormatter::setNumberStyle(NumberFormatterStyle style)
{
    style_ = style;
    grouping_.reset();
    groupingSize_.reset();
    minimumIntegerDigits_.reset();
    minimumFractionDigits_.reset();
    maximumFractionDigits_.reset();
    invalidate();
}

void NumberFormatter::setLocale(Locale locale)
{
    locale_ = std::move(locale);
    invalidate();
}

// Asks the built format, so without an override the answer is the style's own default; it is false
// when there is no format.
bool NumberFormatter::usesGroupingSeparator() const
{
    const auto* format = cache().format.get();
    return format && format->isGroupingUsed();
}

void NumberFormatter::setUsesGroupingSeparator(bool uses)
{
    grouping_ = uses;
    invalidate();
}

void NumberFormatter::setGroupingSize(int size)
{
    groupingSize_ = std::max(0, size);
    invalidate();
}

void NumberFormatter::setMinimumIntegerDigits(int digits)
{
    // Out-of-range counts are pulled in rather than rejected: -3 becomes 0 and 100 becomes 40.
    minimumIntegerDigits_ = std::clamp(digits, 0, 40);
    invalidate();
}

void NumberFormatter::setMinimumFractionDigits(int digits)
{
    minimumFractionDigits_ = std::clamp(digits, 0, 40);
    invalidate();
}

void NumberFormatter::setMaximumFractionDigits(int digits)
{
    maximumFractionDigits_ = std::clamp(digits, 0, 40);
    invalidate();
}

std::string NumberFormatter::stringFromNumber(double number) const
{
    const auto* format = cache().format.get();
    if (!format)
        return shortest(number);
    icu::UnicodeString out;
    format->format(number, out);
    return icu_detail::toUtf8(out);
}

// Kept apart from the double overload so that large integers stay exact: 9007199254740993 has no
// exact double.
std::string NumberFormatter::stringFromNumber(int64_t number) const
{
    const auto* format = cache().format.get();
    if (!format)
        return std::to_string(number);
    icu::UnicodeString out;
    format->format(static_cast<int64_t>(number), out);
    return icu_detail::toUtf8(out);
}

Value NumberFormatter::numberFromString(std::string_view text) const
{
    const auto* format = cache().format.get();
    const std::string_view number = trimmed(text);
    if (!format || number.empty())
        return {};
    const icu::UnicodeString unicode = icu_detail::toUnicode(number);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(unicode, result, position);
    // Both figures count UTF-16 units, so they can be compared. For 12abc the parse stops at 2 of
    // 5, and the text is refused rather than read as 12.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    switch (result.getType()) {
    case icu::Formattable::kLong:
    case icu::Formattable::kInt64:
        return Value(static_cast<long long>(result.getInt64(status)));
    case icu::Formattable::kDouble: {
        const double value = result.getDouble(status);
        // ICU can read a locale's infinity and not-a-number symbols; neither is accepted as a
        // value.
        if (!std::isfinite(value))
            return {};
        // The limit lies just below 2^63, about 9.223e18, so the cast cannot overflow. In the
        // percent style 200% gives the integer 2, while 50% gives 0.5 and is refused when floats
        // are not allowed.
        const bool integral = std::floor(value) == value && std::fabs(value) < 9.2e18;
        if (integral)
            return Value(static_cast<long long>(value));
        if (!allowsFloats_)
            return {};
        return Value(value);
    }
    default:
        return {};
    }
}

std::optional<std::string> NumberFormatter::stringForObjectValue(const Value& value) const
{
    switch (value.type()) {
    case Value::Type::Nil:
        // Nil becomes the empty text, which getObjectValue() turns back into nil.
        return std::string();
    case Value::Type::Int:
    case Value::Type::UInt:
    case Value::Type::Bool:
        return stringFromNumber(value.toInt64());
    case Value::Type::Double:
        return stringFromNumber(value.toDouble());
    case Value::Type::String: {
        const Value number = numberFromString(value.stringValue());
        if (number.isNil())
            return std::nullopt;
        // The parsed value is a number, so this recursion goes one level deep. The text comes back
        // rewritten in the formatter's style.
        return stringForObjectValue(number);
    }
    default:
        return std::nullopt;
    }
}

// On failure value is left as it was, and the reason is written only if error is not null. Empty
// text succeeds without a look at the bounds.
bool NumberFormatter::getObjectValue(Value& value, const std::string& text, std::string* error) const
{
    auto fail = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    if (trimmed(text).empty()) {
        // The empty text is the nil value.
        value = Value();
        return true;
    }
    const Value number = numberFromString(text);
    if (number.isNil())
        return fail("\"" + text + "\" is not a number");
    const double n = number.toDouble();
    // Both bounds are inclusive: a number equal to the minimum or the maximum passes.
    if (minimum_ && n < *minimum_)
        return fail("less than the minimum " + stringFromNumber(*minimum_));
    if (maximum_ && n > *maximum_)
        return fail("more than the maximum " + stringFromNumber(*maximum_));
    value = number;
    return true;
}

// Read from the locale's symbols rather than the cached format, so the answer does not depend on
// the style or on a format being available.
std::string NumberFormatter::decimalSeparator() const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu_detail::toIcu(locale_), status);
    if (U_FAILURE(status))
        return ".";
    return icu_detail::toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

// Gives the locale's symbol even when grouping is switched off.
std::string NumberFormatter::groupingSeparator() const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu_detail::toIcu(locale_), status);
    if (U_FAILURE(status))
        return ",";
    return icu_detail::toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
}

} // namespace ns
