/*
 * Gives a radio-type button a KLRadioButtonCell as its cell; radioCell is null if another kind
 * replaces it.
 */
#include "main_window/widgets/KLRadioButton.h"

#include "main_window/widgets/KLRadioButtonCell.h"

KLRadioButton::KLRadioButton(ns::Rect frame) : ns::Button(frame)
{
    setCell(ns::make<KLRadioButtonCell>());
    setButtonType(ns::ButtonType::Radio);
}

KLRadioButtonCell* KLRadioButton::radioCell() const
{
    return dynamic_cast<KLRadioButtonCell*>(cell());
}
