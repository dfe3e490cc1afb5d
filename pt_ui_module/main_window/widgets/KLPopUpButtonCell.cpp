/*
 * Derives the accessibility label from the owning control at each query, so it follows the current
 * selection.
 */
#include "main_window/widgets/KLPopUpButtonCell.h"

#include "ns/PopUpButton.h"

std::string KLPopUpButtonCell::accessibilityLabel() const
{
    // Null when the cell sits in another kind of control; the label is then empty.
    const auto* popUp = dynamic_cast<const ns::PopUpButton*>(controlView());
    return popUp ? popUp->titleOfSelectedItem() : std::string();
}

ns::Value KLPopUpButtonCell::accessibilityValue() const
{
    if (!profix_.empty())
        return ns::Value(profix_);
    return ns::ButtonCell::accessibilityValue();
}
