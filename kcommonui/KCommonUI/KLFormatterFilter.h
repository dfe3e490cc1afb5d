#pragma once
// KLFormatterFilter: a text-field formatter that keeps the text to a format
// string and a set of allowed characters. In the format, "#" is one
// position filled by an allowed character and every other character is a
// separator that the filter writes itself between filled positions. Typed
// or pasted characters outside the set vanish, separators are redone, and
// characters beyond the format's last position are dropped; the caret stays
// after the same allowed character it followed. The object value is the
// text as shown. Main thread only.

#include "ns/CharacterSet.h"
#include "ns/Formatter.h"

#include <string>

class KLFormatterFilter : public ns::Formatter {
public:
    KLFormatterFilter() = default;

    // A new format and set; the text already in a field is not touched
    // (the field reformats it).
    void setFormatString(std::string format, std::string allowedCharacters);
    const std::string& formatString() const { return format_; }
    const std::string& allowedCharacters() const { return allowedText_; }

    // The allowed characters of text laid into the format.
    std::string formattedStringFromString(const std::string& text) const;
    // Whether text is already in the format.
    bool isConfirmedToFormat(const std::string& text) const;
    // Whether text is valid as it stands (in the format).
    bool isValidString(const std::string& text) const { return isConfirmedToFormat(text); }
    // Takes text as the filter's current text when it is in the format
    // (true); otherwise the current text becomes its formatted form (false).
    bool setString(const std::string& text);
    const std::string& currentString() const { return current_; }

    std::optional<std::string> stringForObjectValue(const ns::Value& value) const override;
    bool getObjectValue(ns::Value& value, const std::string& text, std::string* error) const override;
    // Rewrites every edit into the format; always true.
    bool isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                              const std::string& originalString, ns::Range originalSelectedRange,
                              std::string* error) const override;

private:
    std::string format_;
    std::string allowedText_;
    ns::CharacterSet allowed_;
    std::string current_;
};
