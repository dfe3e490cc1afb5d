#pragma once
// ns::SecureTextFieldCell: a text field cell for passwords. Its value is
// kept as set and given to whoever asks for it by value, but everything
// that shows it (drawing, the field editor, the window-tree dump, the
// description, accessibility) sees one bullet per character, or nothing
// when it does not echo bullets.

#include "ns/TextFieldCell.h"

#include <string>
#include <string_view>

namespace ns {

class SecureTextFieldCell : public TextFieldCell {
public:
    SecureTextFieldCell();

    bool echosBullets() const { return echosBullets_; }
    void setEchosBullets(bool on);

    // One bullet per UTF-16 unit of text.
    static std::string bullets(std::string_view text);

    Ref<AttributedString> attributedStringForDisplay() const override;
    TextView* setUpFieldEditorAttributes(TextView* editor) override;
    std::string accessibilityRoleDescription() const override { return "secure text field"; }
    // Never the secret.
    Value accessibilityValue() const override;
    std::string description() const override;

private:
    bool echosBullets_ = true;
};

} // namespace ns
