/*
 * Gives the avatar control a button's behaviour: an accessibility press and the space bar both end
 * in sendAction when an action is set.
 */
#include "contacts/KLUserAvatarView.h"

#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Accessibility.h"
#include "ns/BezierPath.h"
#include "ns/Event.h"

namespace {

constexpr uint16_t kSpaceKeyCode = 49;

} // namespace

std::string KLUserAvatarView::getPresenceString() const
{
    return KLNewCommonAPI::buddyPresenceString(int64_t(presenceType()));
}

std::string KLUserAvatarView::accessibilityRole() const
{
    return ns::AccessibilityRole::Button;
}

bool KLUserAvatarView::accessibilityPerformPress()
{
    // Holds the view while the action runs, since the action may drop the row that owns it.
    auto protect = ns::protect(this);
    if (hasAction())
        sendAction();
    return true;
}

std::string KLUserAvatarView::accessibilityLabel() const
{
    return klAccessibilityLabel.empty() ? getPresenceString() : klAccessibilityLabel;
}

bool KLUserAvatarView::canBecomeKeyView() const
{
    return ns::Control::isFullKeyboardAccessEnabled();
}

void KLUserAvatarView::keyDown(ns::Event& event)
{
    // If one of the conditions fails, the base class gets the key instead.
    if (event.keyCode() == kSpaceKeyCode && canBecomeKeyView() && hasAction()) {
        auto protect = ns::protect(this);
        sendAction();
        return;
    }
    KLIMAvatarView::keyDown(event);
}

void KLUserAvatarView::drawFocusRingMask() const
{
    // Inset and radius make the focus ring follow the avatar's rounded shape, not the full bounds.
    const ns::Rect ring = ns::insetRect(bounds(), inset().width, inset().height);
    ns::BezierPath::withRoundedRect(ring, radius(), radius())->fill();
}
