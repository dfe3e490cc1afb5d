#pragma once
// KLAccessibilityStaticTextField: a label whose spoken value may differ from
// its text: the chat's "To:" reads the whole receiver sentence to assistive
// technology while it shows two characters. Without an accessibility value
// it reads its text. Not editable or selectable; owned by its superview.

#include "ns/TextField.h"

class KLAccessibilityStaticTextField : public ns::TextField {
public:
    explicit KLAccessibilityStaticTextField(ns::Rect frame = {});

    // The text read out; empty falls back to the label's text.
    const std::string& accessibilityText() const { return accessibilityText_; }
    void setAccessibilityText(std::string text);
    ns::Value accessibilityValue() const override;

    std::string className() const override { return "KLAccessibilityStaticTextField"; }

private:
    std::string accessibilityText_;
};
