/*
 * Hands the base field a search cell at construction; the factory then applies the blue input
 * style to that finished field.
 */
#include "main_window/widgets/KLCSearchTextField.h"

#include "main_window/widgets/KLCSearchTextFieldCell.h"

KLCSearchTextField::KLCSearchTextField(ns::Rect frame) : KLTextField(frame, ns::make<KLCSearchTextFieldCell>()) {}

ns::Ref<KLCSearchTextField> KLCSearchTextField::createActiveBuleInputTextField(ns::Rect frame)
{
    auto field = ns::make<KLCSearchTextField>(frame);
    applyActiveBlueInputStyle(field.get());
    return field;
}
