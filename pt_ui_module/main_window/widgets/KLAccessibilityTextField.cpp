/*
 * Keeps the accessibility values and lets the cell interpret them: a query on the field goes to
 * its cell, which reads the values back through its control view. The frame is the exception and
 * is answered here. With a cell of another class, the field answers as a plain text field.
 */
#include "main_window/widgets/KLAccessibilityTextField.h"

#include "main_window/widgets/KLAccessibilityTextFieldCell.h"

namespace {
KLAccessibilityTextFieldCell* klAccessibilityCellOf(const KLAccessibilityTextField* field)
{
    // Null when the field has no cell or one of another class; callers then use the base answer.
    return dynamic_cast<KLAccessibilityTextFieldCell*>(field->cell());
}
} // namespace

KLAccessibilityTextField::KLAccessibilityTextField(ns::Rect frame) : ns::TextField(frame)
{
    // The look is set on the new cell before it is installed, since it takes the place of the one
    // the base constructor works with.
    auto cell = ns::make<KLAccessibilityTextFieldCell>();
    cell->setEditable(true);
    cell->setBezeled(true);
    cell->setDrawsBackground(true);
    cell->setScrollable(true);
    setCell(std::move(cell));
}

KLAccessibilityTextField::~KLAccessibilityTextField()
{
    cleanUp();
}

bool KLAccessibilityTextField::accessibilityIsIgnored() const
{
    if (auto* cell = klAccessibilityCellOf(this))
        return cell->accessibilityIsIgnored();
    return !ns::TextField::isAccessibilityElement();
}

bool KLAccessibilityTextField::isAccessibilityElement() const
{
    return !accessibilityIsIgnored();
}

std::string KLAccessibilityTextField::accessibilityLabel() const
{
    // The cell's answer; its default is the control's usual label (one set
    // on the field first).
    if (auto* cell = klAccessibilityCellOf(this); cell && !theAccessibilityLabel_.empty())
        return cell->accessibilityLabel();
    return ns::TextField::accessibilityLabel();
}

std::string KLAccessibilityTextField::accessibilityRoleDescription() const
{
    if (auto* cell = klAccessibilityCellOf(this))
        return cell->accessibilityRoleDescription();
    return ns::TextField::accessibilityRoleDescription();
}

ns::Rect KLAccessibilityTextField::accessibilityFrame() const
{
    // Only a rect equal to zero in all parts counts as unset; one with just a height is reported
    // as it is.
    if (theAccessibilityFrame_ == ns::Rect{})
        return ns::TextField::accessibilityFrame();
    return theAccessibilityFrame_;
}

void KLAccessibilityTextField::cleanUp()
{
    // The frame and the visible flag keep their values.
    theAccessibilityLabel_.clear();
    theAccessibilityHelp_.clear();
    theAccessibilityRoleDescription_.clear();
}
