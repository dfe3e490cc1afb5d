/*
 * Turns three keys into clicks on an enabled button and passes other key presses to KLButton.
 */
#include "KCommonUI/KLRichKeyButton.h"

#include "ns/Event.h"

KLRichKeyButton::KLRichKeyButton(ns::Rect frame) : KLButton(frame)
{
}

bool KLRichKeyButton::acceptsFirstResponder() const
{
    // A disabled button refuses focus, even with full keyboard access on.
    return isEnabled() && ns::Control::isFullKeyboardAccessEnabled();
}

void KLRichKeyButton::keyDown(ns::Event& event)
{
    const uint16_t key = event.keyCode();
    const bool clicks = key == ns::KeyCode::Space || key == ns::KeyCode::Return || key == ns::KeyCode::KeypadEnter;
    if (!clicks || !isEnabled()) {
        KLButton::keyDown(event);
        return;
    }
    performClick(this);
}
