/*
 * Builds a text field around a KLTextFieldCell and forwards its styling to that cell. klCell
 * checks the cell's type on each call, so the forwarding setters do nothing when another kind of
 * cell is installed. paddingX is the exception, kept in the field itself. The field asks for a
 * redraw as editing starts and ends, because the cell picks its border colour only while drawing.
 */
#include "KCommonUI/KLTextField.h"

#include "KCommonUI/KLTextFieldCell.h"

#include "ns/Color.h"

#include <algorithm>

KLTextField::KLTextField(ns::Rect frame) : KLTextField(frame, ns::make<KLTextFieldCell>()) {}

KLTextField::KLTextField(ns::Rect frame, ns::Ref<KLTextFieldCell> cell) : ns::TextField(frame)
{
    // The platform field's look, kept on the new cell.
    cell->setEditable(true);
    cell->setBezeled(true);
    cell->setDrawsBackground(true);
    cell->setScrollable(true);
    // Comes last, since the move leaves the local reference empty. It replaces the cell that the
    // platform field started with.
    setCell(std::move(cell));
}

ns::Ref<KLTextField> KLTextField::createActiveBuleInputTextField(ns::Rect frame)
{
    auto field = ns::make<KLTextField>(frame);
    applyActiveBlueInputStyle(field.get());
    return field;
}

void KLTextField::applyActiveBlueInputStyle(KLTextField* field)
{
    if (!field)
        return;
    // The platform's bezel and border are turned off because the cell draws its own frame once the
    // border width below is above 0.
    field->setBezeled(false);
    field->setBordered(false);
    field->setDrawsBackground(true);
    field->setBackgroundColor(ns::Color::white());
    field->setBorderColor(ns::Color::fromHex(0xBABACC));
    field->setActiveBorderColor(ns::Color::fromHex(0x0E71EB));
    field->setBorderWidth(1);
    field->setCornerRadius(8);
    field->setFocusRingType(ns::FocusRingType::None);
}

KLTextFieldCell* KLTextField::klCell() const
{
    return dynamic_cast<KLTextFieldCell*>(cell());
}

double KLTextField::paddingH() const
{
    const KLTextFieldCell* c = klCell();
    return c ? c->horizontalPadding() : 0;
}

void KLTextField::setPaddingX(double padding)
{
    paddingX_ = std::max(0.0, padding);
    setNeedsDisplay(true);
}

void KLTextField::setBorderColor(ns::Ref<ns::Color> color)
{
    if (auto* c = klCell())
        c->setBorderColor(std::move(color));
}

void KLTextField::setActiveBorderColor(ns::Ref<ns::Color> color)
{
    if (auto* c = klCell())
        c->setActiveBorderColor(std::move(color));
}

void KLTextField::setBorderWidth(double width)
{
    if (auto* c = klCell())
        c->setBorderWidth(width);
}

void KLTextField::setCornerRadius(double radius)
{
    if (auto* c = klCell())
        c->setCornerRadius(radius);
}

void KLTextField::setPaddingW(double padding)
{
    if (auto* c = klCell())
        c->setPaddingW(padding);
}

bool KLTextField::becomeFirstResponder()
{
    // The platform's answer is returned as it is; the redraw is requested even if focus was
    // refused.
    const bool became = ns::TextField::becomeFirstResponder();
    setNeedsDisplay(true);
    return became;
}

void KLTextField::textDidEndEditing(const ns::Notification& notification)
{
    // Code told of the end of editing may release the field, which must still exist for the redraw
    // request.
    auto protect = ns::protect(this);
    ns::TextField::textDidEndEditing(notification);
    setNeedsDisplay(true);
}
