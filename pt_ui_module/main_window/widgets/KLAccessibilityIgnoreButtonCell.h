#pragma once
// KLAccessibilityIgnoreButtonCell: A button cell that assistive technology skips; a button with it is
// not an element.

#include "ns/ButtonCell.h"

class KLAccessibilityIgnoreButtonCell : public ns::ButtonCell {
public:
    using ns::ButtonCell::ButtonCell;
    bool accessibilityIsIgnored() const { return true; }
    bool isAccessibilityElement() const override { return false; }
};
