/*
 * Keeps the tool tip in step with the text and the frame by running the same check after either
 * changes. Accessibility follows the target and action set at the time of the query.
 */
#include "main_window/widgets/KLAutoShowToolTipTextField.h"

#include "ns/Accessibility.h"

KLAutoShowToolTipTextField::KLAutoShowToolTipTextField(ns::Rect frame) : ns::TextField(frame) {}

void KLAutoShowToolTipTextField::checkTooltip()
{
    if (disabledAutoCheckToolTip_)
        return;
    // Text 120 wide in a frame of 100 gets a tip; at exactly 100 it fits, and an earlier tip is
    // cleared.
    if (cell()->cellSize().width > frame().size.width)
        setToolTip(stringValue());
    else
        setToolTip({});
}

void KLAutoShowToolTipTextField::setFrame(ns::Rect frame)
{
    // The base goes first because the check reads the new frame.
    ns::TextField::setFrame(frame);
    checkTooltip();
}

void KLAutoShowToolTipTextField::valueDidChange()
{
    ns::TextField::valueDidChange();
    checkTooltip();
}

std::string KLAutoShowToolTipTextField::accessibilityRole() const
{
    if (target() && !action().empty())
        return ns::AccessibilityRole::Button;
    return ns::AccessibilityRole::TextField;
}

bool KLAutoShowToolTipTextField::accessibilityPerformPress()
{
    ns::Object* receiver = target();
    const std::string selector = action();
    if (!receiver || selector.empty() || !receiver->respondsTo(selector))
        return false;
    return sendAction(selector, receiver);
}
