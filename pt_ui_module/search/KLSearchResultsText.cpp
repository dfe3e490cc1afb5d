/*
 * Builds the line with its base attributes first, then lays the bold font over its end. The bold
 * part is found by length alone; the text is not searched for the key.
 */
#include "search/KLSearchResultsText.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/String.h"

ns::Ref<ns::AttributedString> searchResultsInfoText(const std::string& text, const std::string& boldKey)
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Center;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(0x747487));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(std::move(style));
    auto line = ns::AttributedString::create(text, std::move(attributes));
    const size_t keyLength = ns::str::utf16Length(boldKey);
    const size_t length = line->length();
    // Both lengths must be in UTF-16 units. With 20 units of text and a key of 3, the range is
    // location 17, length 3. A key longer than the text is left out, as the unsigned subtraction
    // would wrap.
    if (keyLength > 0 && keyLength <= length)
        line->addAttribute(ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(13)),
                           ns::Range{length - keyLength, keyLength});
    return line;
}
