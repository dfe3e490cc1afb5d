/*
 * Sets up a switch-type button around the cell handed in or a fresh one.
 */
#include "KCommonUI/KLCheckButton.h"

#include "KCommonUI/KLCheckButtonCell.h"

KLCheckButton::KLCheckButton(ns::Rect frame, ns::Ref<KLCheckButtonCell> cell) : ns::Button(frame)
{
    setCell(cell ? std::move(cell) : ns::make<KLCheckButtonCell>());
    setButtonType(ns::ButtonType::Switch);
}

KLCheckButtonCell* KLCheckButton::checkCell() const
{
    // Null when the current cell is of another class.
    return dynamic_cast<KLCheckButtonCell*>(cell());
}
