/*
 * Derives the display text, accessibility value and description of a password from bullets()
 * instead of the stored string, and switches the field editor to secure entry.
 */
#include "ns/SecureTextFieldCell.h"

#include "ns/String.h"
#include "ns/TextView.h"

namespace ns {

SecureTextFieldCell::SecureTextFieldCell() = default;

void SecureTextFieldCell::setEchosBullets(bool on)
{
    echosBullets_ = on;
    updateControlView();
}

std::string SecureTextFieldCell::bullets(std::string_view text)
{
    std::string out;
    // Counts UTF-16 units, not bytes: an accented letter stored as one code point gives one
    // bullet, an emoji beyond the basic plane gives two.
    const size_t count = str::utf16Length(text);
    for (size_t i = 0; i < count; ++i)
        out += "\u2022";
    return out;
}

Ref<AttributedString> SecureTextFieldCell::attributedStringForDisplay() const
{
    return AttributedString::createSharing(echosBullets_ ? bullets(stringValue()) : std::string(),
                                           sharedTextAttributes());
}

TextView* SecureTextFieldCell::setUpFieldEditorAttributes(TextView* editor)
{
    // The base class may answer null; that is passed on before the editor is touched.
    if (!TextFieldCell::setUpFieldEditorAttributes(editor))
        return nullptr;
    editor->setSecureTextEntry(true);
    return editor;
}

Value SecureTextFieldCell::accessibilityValue() const
{
    return Value(echosBullets_ ? bullets(stringValue()) : std::string());
}

std::string SecureTextFieldCell::description() const
{
    return "<" + className() + " \"" + bullets(stringValue()) + "\">";
}

} // namespace ns
