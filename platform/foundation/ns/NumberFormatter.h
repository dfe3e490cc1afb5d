#pragma once
// ns::NumberFormatter: numbers to text and back in a locale, through ICU's
// number formats.
//
// A new formatter has no style in the current locale: integers without
// grouping, fractions rounded half-even to whole numbers. Other styles take
// the locale's pattern (decimal: grouped, up to three fraction digits;
// percent, currency, scientific, spelled out). The grouping, the grouping
// size and the digit counts set afterwards override the style's; setting a
// style again resets them. Parsing needs the whole text to be one number of
// the style (blanks around it allowed); an integral result that fits is an
// integer value, anything else a double. The minimum and maximum bound
// what getObjectValue() accepts, not what numberFromString() reads, as on
// the platform. Not to be shared between threads while it is being changed.

#include "ns/Formatter.h"
#include "ns/Locale.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

// The platform's numeric values.
enum class NumberFormatterStyle : int {
    None = 0,
    Decimal = 1,
    Currency = 2,
    Percent = 3,
    Scientific = 4,
    SpellOut = 5,
};

class NumberFormatter : public Formatter {
public:
    NumberFormatter();
    ~NumberFormatter() override;

    // ---- style and locale ----
    NumberFormatterStyle numberStyle() const { return style_; }
    void setNumberStyle(NumberFormatterStyle style);
    const Locale& locale() const { return locale_; }
    void setLocale(Locale locale);

    // ---- digits and grouping (nullopt: the style's) ----
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);
    int groupingSize() const { return groupingSize_.value_or(3); }
    void setGroupingSize(int size);
    void setMinimumIntegerDigits(int digits);
    void setMinimumFractionDigits(int digits);
    void setMaximumFractionDigits(int digits);
    // False: text with a fraction is not a value.
    bool allowsFloats() const { return allowsFloats_; }
    void setAllowsFloats(bool allows) { allowsFloats_ = allows; }

    // ---- bounds for getObjectValue ----
    std::optional<double> minimum() const { return minimum_; }
    void setMinimum(std::optional<double> minimum) { minimum_ = minimum; }
    std::optional<double> maximum() const { return maximum_; }
    void setMaximum(std::optional<double> maximum) { maximum_ = maximum; }

    // ---- conversion ----
    std::string stringFromNumber(double number) const;
    std::string stringFromNumber(int64_t number) const;
    // Nil when the text is not a number of the style.
    Value numberFromString(std::string_view text) const;

    // ---- Formatter ----
    // Numbers and text that reads as one; nullopt for anything else.
    std::optional<std::string> stringForObjectValue(const Value& value) const override;
    bool getObjectValue(Value& value, const std::string& text, std::string* error) const override;

    // The locale's separators.
    std::string decimalSeparator() const;
    std::string groupingSeparator() const;

private:
    struct Cache;
    Cache& cache() const;
    void invalidate();

    NumberFormatterStyle style_ = NumberFormatterStyle::None;
    Locale locale_;
    std::optional<bool> grouping_;
    std::optional<int> groupingSize_;
    std::optional<int> minimumIntegerDigits_;
    std::optional<int> minimumFractionDigits_;
    std::optional<int> maximumFractionDigits_;
    bool allowsFloats_ = true;
    std::optional<double> minimum_;
    std::optional<double> maximum_;
    mutable std::unique_ptr<Cache> cache_;
};

} // namespace ns
