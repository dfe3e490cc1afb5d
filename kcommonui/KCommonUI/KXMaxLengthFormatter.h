#pragma once
// KXMaxLengthFormatter: a text-field formatter that keeps the text to at
// most maximumLength UTF-16 units. A longer edit (typed or pasted) is cut at
// the last whole user-perceived character that fits, so that no emoji or
// accented letter is split. The object value is the text. Main thread only.

#include "ns/Formatter.h"

#include <cstddef>
#include <string>

class KXMaxLengthFormatter : public ns::Formatter {
public:
    explicit KXMaxLengthFormatter(size_t maximumLength = 0) : maximumLength_(maximumLength) {}

    // 0 means no limit.
    size_t maximumLength() const { return maximumLength_; }
    void setMaximumLength(size_t length) { maximumLength_ = length; }
    // With this on the limit counts user-perceived characters (an emoji or
    // a letter with its accents is one) instead of UTF-16 units.
    bool countsCharacters() const { return countsCharacters_; }
    void setCountsCharacters(bool on) { countsCharacters_ = on; }

    // The longest start of text within the limit that ends on a character
    // boundary.
    std::string stringByLimiting(const std::string& text) const;

    std::optional<std::string> stringForObjectValue(const ns::Value& value) const override;
    bool getObjectValue(ns::Value& value, const std::string& text, std::string* error) const override;
    bool isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                              const std::string& originalString, ns::Range originalSelectedRange,
                              std::string* error) const override;

private:
    size_t maximumLength_ = 0;
    bool countsCharacters_ = false;
};
