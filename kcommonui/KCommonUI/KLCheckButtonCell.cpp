/*
 * Makes a titled button cell behave as a switch.
 */
#include "KCommonUI/KLCheckButtonCell.h"

KLCheckButtonCell::KLCheckButtonCell(std::string title) : ns::ButtonCell(std::move(title))
{
    setButtonType(ns::ButtonType::Switch);
}
