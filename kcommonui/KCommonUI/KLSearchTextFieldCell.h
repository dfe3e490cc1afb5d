#pragma once
// KLSearchTextFieldCell: the cell of KLSearchTextField: the field editor
// goes 10 points in from each side, one cell high, centred vertically.

#include "ns/TextFieldCell.h"

class KLSearchTextFieldCell : public ns::TextFieldCell {
public:
    using ns::TextFieldCell::TextFieldCell;

    void selectWithFrame(ns::Rect rect, ns::View* view, ns::TextView* editor, ns::TextViewDelegate* delegate,
                         size_t selectionStart, size_t selectionLength) override;
};
