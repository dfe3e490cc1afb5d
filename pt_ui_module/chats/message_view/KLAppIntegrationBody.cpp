#include "chats/message_view/KLAppIntegrationBody.h"

#include "chats/message_view/KLChatXMLMessageBody.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/String.h"

#include <vector>

namespace {

constexpr char16_t kBodySeparator = u'\u2029';

bool nonEmpty(const ns::Dict& item, const char* key)
{
    const auto it = item.find(key);
    return it != item.end() && !it->second.toString().empty();
}

bool flag(const ns::Dict& item, const char* key)
{
    const auto it = item.find(key);
    return it != item.end() && it->second.toBool();
}

ns::Value linkEntry(ns::Range range, const std::string& url)
{
    return ns::Value(ns::Dict{{"range", ns::Value(ns::Dict{{"location", ns::Value(int64_t(range.location))},
                                                           {"length", ns::Value(int64_t(range.length))}})},
                              {"url", ns::Value(url)}});
}

// A style entry of the card's body: what it sets over its range.
struct CardStyle {
    ns::Range range{0, 0};
    ns::Value url;
    ns::Value color;
    ns::Ref<ns::Font> font;
    bool isFooter = false;
    bool empty() const { return url.isNil() && color.isNil() && !font && !isFooter; }
};

} // namespace

KLAppIntegrationBody KLAppIntegrationBody::fromXMLBody(const KLChatXMLMessageBody& body,
                                                       const std::function<bool(const std::string&)>& linkAllowed)
{
    ns::AttributedString text;
    ns::Array links;
    std::vector<CardStyle> styles;
    const std::u16string separator(1, kBodySeparator);
    auto takeLink = [&](const ns::Dict& item, CardStyle& style) {
        if (!nonEmpty(item, "url"))
            return;
        const std::string url = ns::valueFor(item, "url").toString();
        if (linkAllowed && !linkAllowed(url))
            return;
        style.url = ns::Value(url);
        links.push_back(linkEntry(style.range, url));
    };

    // Summary: the values in grey 0.2 at 14 pt, each with its own look.
    std::u16string summary;
    if (const std::optional<ns::Array>& items = body.summmaryArray()) {
        for (const ns::Value& entry : *items) {
            if (!entry.isDict())
                continue;
            const ns::Dict& item = entry.dictValue();
            const std::u16string value = ns::str::toUtf16(ns::valueFor(item, "value").toString());
            if (value.empty())
                continue;
            summary += value;
            CardStyle style;
            style.range = ns::Range{summary.size() - value.size(), value.size()};
            takeLink(item, style);
            if (item.count("color"))
                style.color = ns::valueFor(item, "color");
            if (flag(item, "isBold"))
                style.font = ns::Font::boldSystemFont(14);
            if (!style.empty())
                styles.push_back(style);
        }
    }
    if (!summary.empty())
        text.append(ns::AttributedString(ns::str::fromUtf16(summary + separator),
                                         ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(ns::Color::deviceWhite(0.2, 1))},
                                                  {ns::FontAttributeName, ns::Value(ns::Font::systemFont(14))}}));

    // Body: items up to the end of the footer; #919191 at 13 pt.
    std::u16string bodyText;
    bool inFooter = false;
    if (const std::optional<ns::Array>& items = body.buddyArray()) {
        for (const ns::Value& entry : *items) {
            if (!entry.isDict())
                continue;
            const ns::Dict& item = entry.dictValue();
            CardStyle style;
            if (flag(item, "isFooter")) {
                style.isFooter = true;
                if (!inFooter)
                    bodyText += separator;
                inFooter = true;
            } else if (inFooter) {
                break;
            }
            const std::u16string value = ns::str::toUtf16(ns::valueFor(item, "value").toString());
            if (value.empty())
                continue;
            bodyText += value;
            style.range = ns::Range{text.length() + bodyText.size() - value.size(), value.size()};
            takeLink(item, style);
            if (item.count("color"))
                style.color = ns::valueFor(item, "color");
            else if (style.isFooter)
                style.color = ns::Value(ns::Color::deviceRGB(58.0 / 255, 60.0 / 255, 62.0 / 255, 1));
            if (style.isFooter)
                style.font = flag(item, "isBold") ? ns::Font::boldSystemFont(12) : ns::Font::systemFont(12);
            else if (flag(item, "isBold"))
                style.font = ns::Font::boldSystemFont(13);
            if (!style.empty())
                styles.push_back(style);
        }
    }
    if (!bodyText.empty())
        text.append(ns::AttributedString(
            ns::str::fromUtf16(bodyText + separator),
            ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(ns::Color::deviceWhite(145.0 / 255, 1))},
                     {ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}}));

    for (const CardStyle& style : styles) {
        if (style.range.end() > text.length())
            continue;
        if (style.font)
            text.addAttribute(ns::FontAttributeName, ns::Value(style.font), style.range);
        if (!style.color.isNil())
            text.addAttribute(ns::ForegroundColorAttributeName, style.color, style.range);
        else if (!style.url.isNil())
            text.addAttribute(ns::ForegroundColorAttributeName,
                              ns::Value(ns::Color::deviceRGB(45.0 / 255, 140.0 / 255, 1.0, 1)), style.range);
    }
    if (text.length() > 0) {
        auto paragraph = ns::ParagraphStyle::defaultStyle();
        paragraph->paragraphSpacingBefore = 0;
        paragraph->paragraphSpacing = 10;
        text.addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), ns::Range{0, text.length()});
    }
    KLAppIntegrationBody result;
    result.text = ns::make<ns::AttributedString>();
    result.text->append(text);
    result.links = std::move(links);
    return result;
}
