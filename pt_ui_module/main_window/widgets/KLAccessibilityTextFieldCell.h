#pragma once
// KLAccessibilityTextFieldCell: the cell of KLAccessibilityTextField; in
// any other control it answers as a plain text field cell.

#include "ns/TextFieldCell.h"

class KLAccessibilityTextFieldCell : public ns::TextFieldCell {
public:
    using ns::TextFieldCell::TextFieldCell;

    // Not seen while the field's accessibilityVisible is off.
    bool accessibilityIsIgnored() const;
    bool isAccessibilityElement() const override { return !accessibilityIsIgnored(); }
    // The field's label when it is not empty, else the usual one.
    std::string accessibilityLabel() const override;
    // The field's role description, even an empty one.
    std::string accessibilityRoleDescription() const override;
};
