/*
 * Moves the keyboard focus between neighbouring pairing-code fields as keys are released, and lets
 * a delegate adjust the frame a cell reports to assistive technology. The field copies its text
 * when it gains focus and again at each key release, and keyUp compares that copy with the present
 * text to decide whether Delete goes back.
 */
#include "home/KLInvitePairingCodeTextField.h"

#include "ns/Event.h"
#include "ns/Window.h"

ns::Rect KLInvitePairingCodeTextFieldCell::accessibilityFrame() const
{
    const ns::Rect proposed = KLTextFieldCell::accessibilityFrame();
    auto delegate = txDelegate_.lock();
    if (!delegate || !delegate->answersCellAccessibilityFrame())
        return proposed;
    return delegate->cellAccessibilityAdjustedFrameInScreenCoordinate(
        const_cast<KLInvitePairingCodeTextFieldCell*>(this), proposed);
}

KLInvitePairingCodeTextField::KLInvitePairingCodeTextField(ns::Rect frame)
    : KLTextField(frame, ns::make<KLInvitePairingCodeTextFieldCell>())
{
}

KLInvitePairingCodeTextFieldCell* KLInvitePairingCodeTextField::pairingCell() const
{
    return dynamic_cast<KLInvitePairingCodeTextFieldCell*>(cell());
}

bool KLInvitePairingCodeTextField::becomeFirstResponder()
{
    textBeforeKey_ = stringValue();
    return KLTextField::becomeFirstResponder();
}

void KLInvitePairingCodeTextField::keyUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    // With "7" in the field, the first Delete finds "7" in the copy and stays; the copy is then
    // empty, so a second Delete goes back.
    const bool wasEmpty = textBeforeKey_.empty();
    textBeforeKey_ = stringValue();
    ns::View* target = nullptr;
    switch (event.keyCode()) {
    case ns::KeyCode::Delete:
        if (wasEmpty && stringValue().empty())
            target = previousKeyView();
        break;
    case ns::KeyCode::LeftArrow:
        target = previousKeyView();
        break;
    case ns::KeyCode::RightArrow:
        target = nextKeyView();
        break;
    default:
        break;
    }
    // The cast gives null both for no target and for a neighbour of another kind, and the focus
    // then stays.
    if (auto* field = dynamic_cast<KLInvitePairingCodeTextField*>(target); field && window())
        window()->makeFirstResponder(field);
    KLTextField::keyUp(event);
}
