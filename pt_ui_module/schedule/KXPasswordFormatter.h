#pragma once
// KXPasswordFormatter: the formatter of meeting-password fields. It keeps
// letters, marks and digits of every script and the characters "_-@*",
// drops anything else typed or pasted (the caret stays after the last kept
// character) and refuses, as a whole, an edit whose text before filtering
// would be longer than maxLength UTF-16 units. The object value is the
// filtered text. Keeps only its maximum length; main thread only.

#include "ns/Formatter.h"

#include <cstdint>
#include <string>

class KXPasswordFormatter : public ns::Formatter {
public:
    static constexpr int32_t kDefaultMaxLength = 50;

    int32_t maxLength() const { return maxLength_; }
    void setMaxLength(int32_t length) { maxLength_ = length; }

    // Nothing for a value that is not a non-empty string; else its allowed
    // characters.
    std::optional<std::string> stringForObjectValue(const ns::Value& value) const override;
    // Always true: the value is the text's allowed characters.
    bool getObjectValue(ns::Value& value, const std::string& text, std::string* error) const override;
    // False for an over-long edit; else rewrites it to its allowed
    // characters and answers true.
    bool isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                              const std::string& originalString, ns::Range originalSelectedRange,
                              std::string* error) const override;

    // Whether a character may stand in a password.
    static bool isAvailableCharacter(char32_t c);
    // The text without the characters that may not stand in a password
    // (letters stay: the name is the meeting-number formatter's).
    static std::string stripNonDigits(const std::string& text);
    // The text unchanged.
    static std::string parseString(const std::string& text) { return text; }
    // The caret after an edit: after the allowed character the old caret
    // followed, moved by the length added; positions count UTF-16 units.
    // For text without dropped characters or surrogate pairs it agrees with
    // the caret isPartialStringValid sets, which counts from the proposed
    // caret instead so that it always lands after a kept character.
    static size_t formattedNewLocationFromOldFormatted(const std::string& oldFormatted,
                                                       const std::string& newFormatted, size_t oldLocation,
                                                       int64_t lengthAdded);

private:
    int32_t maxLength_ = kDefaultMaxLength;
};
