/*
 * Ties the button's visibility to keyboard focus: being asked by the key-view loop or gaining
 * focus reveals it, and resignFirstResponder decides whether it may fade out again.
 */
#include "main_window/widgets/KLHoverShowButton.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Accessibility.h"
#include "ns/Animator.h"
#include "ns/Event.h"

KLHoverShowButton::KLHoverShowButton(ns::Rect frame) : KLButton(frame)
{
}

bool KLHoverShowButton::canBecomeKeyView() const
{
    // Asking reveals the button: the loop must be able to land on it.
    const_cast<KLHoverShowButton*>(this)->setHidden(false);
    // The reveal clears only the button's own flag, so a hidden ancestor can still rule it out.
    if (isHiddenOrHasHiddenAncestor())
        return false;
    return ns::Control::isFullKeyboardAccessEnabled();
}

bool KLHoverShowButton::acceptsFirstResponder() const
{
    return isEnabled();
}

bool KLHoverShowButton::becomeFirstResponder()
{
    // Covers focus given directly, without canBecomeKeyView being asked first.
    setHidden(false);
    return true;
}

bool KLHoverShowButton::resignFirstResponder()
{
    // Tests the container's bounds, not the button's. Without a superview the pointer counts as
    // outside.
    ns::View* container = superview();
    const bool pointerOverContainer =
        container && container->mouseInRect(container->convertPointFromScreen(ns::Event::mouseLocation()),
                                            container->bounds());
    if (!pointerOverContainer && !KLAXHelper::isVoiceOverOn())
        animator().setHidden(true);
    return true;
}

std::string KLHoverShowButton::accessibilityLabel() const
{
    return KXBundleHelper::localizedString("Change background image");
}

std::string KLHoverShowButton::accessibilityRole() const
{
    return ns::AccessibilityRole::StaticText;
}
