#pragma once
// ns::SecureTextField: a text field for passwords (with a
// SecureTextFieldCell). stringValue() answers the text typed, for the code
// that needs it; the dump, the description and the field editor show only
// bullets, so the secret never reaches a log or the window-tree dump.

#include "ns/SecureTextFieldCell.h"
#include "ns/TextField.h"

namespace ns {

class SecureTextField : public TextField {
public:
    explicit SecureTextField(Rect frame = {});

    SecureTextFieldCell* secureCell() const;

protected:
    std::string displayedValueForDump() const override;
};

} // namespace ns
