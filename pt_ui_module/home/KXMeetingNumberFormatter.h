#pragma once
// KXMeetingNumberFormatter: the text-field formatter of meeting numbers.
// While the user types it keeps only decimal digits, at most 11, groups
// them with hyphens (123-456-789, 123-4567-8901) and puts the caret back
// after the digit it followed before the edit. The object value is the
// digits alone. Stateless; main thread only.

#include "ns/Formatter.h"

#include <cstdint>
#include <string>

class KXMeetingNumberFormatter : public ns::Formatter {
public:
    static constexpr size_t kMaxDigits = 11;

    // Nothing for a value that is not a string or is empty; else its digits
    // grouped.
    std::optional<std::string> stringForObjectValue(const ns::Value& value) const override;
    // Always true: the value is the text's digits.
    bool getObjectValue(ns::Value& value, const std::string& text, std::string* error) const override;
    // Rewrites every edit into the grouped form; always true.
    bool isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                              const std::string& originalString, ns::Range originalSelectedRange,
                              std::string* error) const override;

    // The text without everything that is not a decimal digit.
    static std::string stripNonDigits(const std::string& text);
    // Digits grouped with hyphens, at most 11 of them kept.
    static std::string parseString(const std::string& digits);
    // The caret after an edit: right after the digit that the old caret
    // followed, moved by the length added (negative for a deletion);
    // positions count UTF-16 units.
    static size_t formattedNewLocationFromOldFormatted(const std::string& oldFormatted,
                                                       const std::string& newFormatted, size_t oldLocation,
                                                       int64_t lengthAdded);
};
