/*
 * A text field whose formatter, filter_, is shared with the base class, so a new format takes
 * effect without setting the formatter again.
 */
#include "KCommonUI/KLFormatTextField.h"

#include "KCommonUI/KLFormatterFilter.h"

#include "ns/SecureTextFieldCell.h"

KLFormatTextField::KLFormatTextField(ns::Rect frame) : ns::TextField(frame), filter_(ns::make<KLFormatterFilter>())
{
    setEditable(true);
    setSelectable(true);
    setBezeled(true);
    setDrawsBackground(true);
    setFormatter(filter_);
}

KLFormatTextField::~KLFormatTextField() = default;

void KLFormatTextField::setFormatString(const std::string& format, const std::string& allowedCharacters)
{
    filter_->setFormatString(format, allowedCharacters);
    // Text already in the field is put through the new format at once.
    setStringValue(filter_->formattedStringFromString(stringValue()));
}

const std::string& KLFormatTextField::formatString() const
{
    return filter_->formatString();
}

ns::Value KLFormatTextField::accessibilityValue() const
{
    // Concealed text reads as empty here, whereas the dump shows bullets in its place.
    if (concealsValue_)
        return ns::Value(std::string());
    return ns::TextField::accessibilityValue();
}

std::string KLFormatTextField::displayedValueForDump() const
{
    if (concealsValue_)
        return ns::SecureTextFieldCell::bullets(stringValue());
    return ns::TextField::displayedValueForDump();
}
