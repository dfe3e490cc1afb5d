#include "login/KLLoginMutilLineTextField.h"

#include "ns/TextFieldCell.h"

KLLoginMutilLineTextField::KLLoginMutilLineTextField(ns::Rect frame) : ns::TextField(frame)
{
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setDrawsBackground(false);
    if (ns::TextFieldCell* cell = textFieldCell())
        cell->setWraps(true);
    setMaximumNumberOfLines(0);
}
