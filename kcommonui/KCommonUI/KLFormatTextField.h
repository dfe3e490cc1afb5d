#pragma once
// KLFormatTextField: an editable text field that keeps its text to a format
// ("#" for each position, other characters written as separators) and a
// set of allowed characters, through a KLFormatterFilter it owns. Typed or
// pasted characters outside the set vanish, and nothing goes beyond the
// format's last position. A field that holds a secret (setConcealsValue)
// shows only bullets in dumps and descriptions and gives assistive
// technology no value. Main thread only.

#include "ns/TextField.h"

#include <string>

class KLFormatterFilter;

class KLFormatTextField : public ns::TextField {
public:
    explicit KLFormatTextField(ns::Rect frame = {});
    ~KLFormatTextField() override;

    // A new format and allowed characters; the text is laid into it again.
    void setFormatString(const std::string& format, const std::string& allowedCharacters);
    const std::string& formatString() const;
    KLFormatterFilter* formatFilter() const { return filter_.get(); }

    bool concealsValue() const { return concealsValue_; }
    void setConcealsValue(bool conceals) { concealsValue_ = conceals; }

    ns::Value accessibilityValue() const override;

protected:
    std::string displayedValueForDump() const override;

private:
    ns::Ref<KLFormatterFilter> filter_;
    bool concealsValue_ = false;
};
