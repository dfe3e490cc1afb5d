#pragma once
// KLSecureTextField: the framework's password field, drawn by a
// KLSecureTextFieldCell so that owners can give it the same rounded border
// as KLTextField, turning to an accent colour while the user edits, and
// room on the right for a control inside it. Owned by its superview; main
// thread only.

#include "ns/SecureTextField.h"

class KLSecureTextFieldCell;

class KLSecureTextField : public ns::SecureTextField {
public:
    explicit KLSecureTextField(ns::Rect frame = {});

    // The framework's editable input field look of KLTextField.
    static ns::Ref<KLSecureTextField> createActiveBuleInputTextField(ns::Rect frame = {});

    KLSecureTextFieldCell* klCell() const;

    // Forwarded to the cell.
    void setBorderColor(ns::Ref<ns::Color> color);
    void setActiveBorderColor(ns::Ref<ns::Color> color);
    void setBorderWidth(double width);
    void setCornerRadius(double radius);
    void setPaddingX(double padding);

    // The border follows editing: it redraws when editing starts and ends.
    bool becomeFirstResponder() override;
    void textDidEndEditing(const ns::Notification& notification) override;
};
