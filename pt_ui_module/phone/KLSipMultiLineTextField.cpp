/*
 * A read-only text field that behaves like a button. The mouse handlers record a press and any
 * drag in two flags, and the release decides from them whether to send the action; the space bar
 * sends the same action. The tag set by the owner changes the key, cursor and accessibility
 * behaviour.
 */
#include "phone/KLSipMultiLineTextField.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Accessibility.h"
#include "ns/Event.h"

namespace {

constexpr uint16_t kSpaceKeyCode = 49;

} // namespace

KLSipMultiLineTextField::KLSipMultiLineTextField(ns::Rect frame) : ns::TextField(frame)
{
    setEditable(false);
    setSelectable(false);
}

void KLSipMultiLineTextField::mouseDown(ns::Event& /*event*/)
{
    pressed_ = true;
    dragged_ = false;
}

void KLSipMultiLineTextField::mouseDragged(ns::Event& /*event*/)
{
    dragged_ = true;
}

void KLSipMultiLineTextField::mouseUp(ns::Event& /*event*/)
{
    // Worked out before the flags are reset. Down then up sends the action; down, dragged, up does
    // not, nor does a release without a press.
    const bool clicked = pressed_ && !dragged_;
    pressed_ = false;
    dragged_ = false;
    if (clicked)
        sendAction();
}

void KLSipMultiLineTextField::keyDown(ns::Event& event)
{
    if (event.keyCode() == kSpaceKeyCode && tag() != kTagPlain) {
        sendAction();
        return;
    }
    // Other keys, and space under kTagPlain, keep the base field's handling.
    ns::TextField::keyDown(event);
}

bool KLSipMultiLineTextField::showsPointingHand() const
{
    return !toolTip().empty() && tag() != kTagEmail && tag() != kTagPlain;
}

void KLSipMultiLineTextField::resetCursorRects()
{
    if (showsPointingHand())
        addCursorRect(bounds(), ns::CursorKind::PointingHand);
}

bool KLSipMultiLineTextField::canBecomeKeyView() const
{
    return ns::Control::isFullKeyboardAccessEnabled() && ns::TextField::canBecomeKeyView();
}

bool KLSipMultiLineTextField::acceptsFirstResponder() const
{
    return ns::Control::isFullKeyboardAccessEnabled();
}

std::string KLSipMultiLineTextField::accessibilityRole() const
{
    return ns::AccessibilityRole::Button;
}

std::string KLSipMultiLineTextField::accessibilityLabel() const
{
    // Only the e-mail row composes its own label.
    if (tag() != kTagEmail)
        return ns::TextField::accessibilityLabel();
    return KXBundleHelper::localizedString(kEmailKey) + ", " + stringValue() + ", " +
           KXBundleHelper::localizedString(kLinkKey);
}
