/*
 * Gives a search field a placeholder built as an attributed string, and remembers its colour.
 */
#include "KCommonUI/KLSearchField.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"

KLSearchField::KLSearchField(ns::Rect frame) : ns::SearchField(frame) {}

void KLSearchField::setPlaceholder(const std::string& text, ns::Ref<ns::Color> colour)
{
    placeholderColour_ = colour;
    ns::Dict attributes;
    // The font is read at this call, so set the field's font first; a null colour adds no colour
    // attribute.
    if (ns::Ref<ns::Font> own = font())
        attributes[ns::FontAttributeName] = ns::Value(own);
    if (colour)
        attributes[ns::ForegroundColorAttributeName] = ns::Value(colour);
    setPlaceholderAttributedString(ns::make<ns::AttributedString>(text, attributes));
}
