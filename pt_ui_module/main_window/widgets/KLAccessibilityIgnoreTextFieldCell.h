#pragma once
// KLAccessibilityIgnoreTextFieldCell: A text field cell that assistive technology skips (a decorative label
// whose text the row speaks itself); a control with it is not an element.

#include "ns/TextFieldCell.h"

class KLAccessibilityIgnoreTextFieldCell : public ns::TextFieldCell {
public:
    using ns::TextFieldCell::TextFieldCell;
    bool accessibilityIsIgnored() const { return true; }
    bool isAccessibilityElement() const override { return false; }
};
