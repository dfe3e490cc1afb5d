/*
 * Reads its answers from the owning field on each call and stores none itself, so a change on the
 * field shows at the next query. Without such a field it uses the plain cell's answers.
 */
#include "main_window/widgets/KLAccessibilityTextFieldCell.h"

#include "main_window/widgets/KLAccessibilityTextField.h"

namespace {
const KLAccessibilityTextField* klAccessibilityFieldOf(const KLAccessibilityTextFieldCell* cell)
{
    return dynamic_cast<const KLAccessibilityTextField*>(cell->controlView());
}
} // namespace

bool KLAccessibilityTextFieldCell::accessibilityIsIgnored() const
{
    if (auto* field = klAccessibilityFieldOf(this))
        return !field->accessibilityVisible();
    // Qualified with the base class because this class's isAccessibilityElement calls this method,
    // which would recurse without end.
    return !ns::TextFieldCell::isAccessibilityElement();
}

std::string KLAccessibilityTextFieldCell::accessibilityLabel() const
{
    if (auto* field = klAccessibilityFieldOf(this); field && !field->theAccessibilityLabel().empty())
        return field->theAccessibilityLabel();
    return ns::TextFieldCell::accessibilityLabel();
}

std::string KLAccessibilityTextFieldCell::accessibilityRoleDescription() const
{
    if (auto* field = klAccessibilityFieldOf(this))
        return field->theAccessibilityRoleDescription();
    return ns::TextFieldCell::accessibilityRoleDescription();
}
