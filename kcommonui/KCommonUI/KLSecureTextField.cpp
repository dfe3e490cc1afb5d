/*
 * Wraps a password field around a KLSecureTextFieldCell, which holds the border settings and does
 * the drawing. The constructor installs that cell, so the setters work from then on, and the field
 * adds redraws when editing starts and ends so that the border colour can follow.
 */
#include "KCommonUI/KLSecureTextField.h"

#include "KCommonUI/KLSecureTextFieldCell.h"

#include "ns/Color.h"

KLSecureTextField::KLSecureTextField(ns::Rect frame) : ns::SecureTextField(frame)
{
    setCell(ns::make<KLSecureTextFieldCell>());
}

ns::Ref<KLSecureTextField> KLSecureTextField::createActiveBuleInputTextField(ns::Rect frame)
{
    auto field = ns::make<KLSecureTextField>(frame);
    // The cell's constructor turns the bezel on, so it is taken off here before the rounded border
    // is set up.
    field->setBezeled(false);
    field->setBordered(false);
    field->setDrawsBackground(true);
    field->setBackgroundColor(ns::Color::white());
    field->setBorderColor(ns::Color::fromHex(0xBABACC));
    field->setActiveBorderColor(ns::Color::fromHex(0x0E71EB));
    field->setBorderWidth(1);
    field->setCornerRadius(8);
    // Without a focus ring, the active border colour is what marks the field as being edited.
    field->setFocusRingType(ns::FocusRingType::None);
    return field;
}

KLSecureTextFieldCell* KLSecureTextField::klCell() const
{
    // Gives null if another kind of cell has been installed; the setters below then do nothing.
    return dynamic_cast<KLSecureTextFieldCell*>(cell());
}

void KLSecureTextField::setBorderColor(ns::Ref<ns::Color> color)
{
    if (auto* c = klCell())
        c->setBorderColor(std::move(color));
}

void KLSecureTextField::setActiveBorderColor(ns::Ref<ns::Color> color)
{
    if (auto* c = klCell())
        c->setActiveBorderColor(std::move(color));
}

void KLSecureTextField::setBorderWidth(double width)
{
    if (auto* c = klCell())
        c->setBorderWidth(width);
}

void KLSecureTextField::setCornerRadius(double radius)
{
    if (auto* c = klCell())
        c->setCornerRadius(radius);
}

void KLSecureTextField::setPaddingX(double padding)
{
    if (auto* c = klCell())
        c->setPaddingX(padding);
}

bool KLSecureTextField::becomeFirstResponder()
{
    const bool became = ns::SecureTextField::becomeFirstResponder();
    // Asked for whether or not focus was gained; the base result is returned unchanged.
    setNeedsDisplay(true);
    return became;
}

void KLSecureTextField::textDidEndEditing(const ns::Notification& notification)
{
    // Keeps the field alive for the redraw if an observer of the end of editing releases it.
    auto protect = ns::protect(this);
    ns::SecureTextField::textDidEndEditing(notification);
    setNeedsDisplay(true);
}
