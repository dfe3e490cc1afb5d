/*
 * Sets up a plain, undecorated label whose accessibility value is the separate text when one is
 * set, otherwise the visible string.
 */
#include "KCommonUI/KLAccessibilityStaticTextField.h"

KLAccessibilityStaticTextField::KLAccessibilityStaticTextField(ns::Rect frame) : ns::TextField(frame)
{
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(false);
}

void KLAccessibilityStaticTextField::setAccessibilityText(std::string text)
{
    accessibilityText_ = std::move(text);
    // Sent on each call, even when the text is unchanged or cleared.
    accessibilityAttributeDidChange("AXValue");
}

ns::Value KLAccessibilityStaticTextField::accessibilityValue() const
{
    if (accessibilityText_.empty())
        return ns::Value(stringValue());
    return ns::Value(accessibilityText_);
}
