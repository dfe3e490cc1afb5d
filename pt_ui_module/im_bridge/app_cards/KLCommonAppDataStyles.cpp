// The card's text styles and the rendering of formatted runs into
// paragraph segments (KLCommonAppData).
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"

#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/CharacterSet.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/TextTable.h"
#include "ns/URLRequest.h"
#include "ns/View.h"
#include "ns/Workspace.h"

namespace {

namespace keys = KLCommonAppKeys;
namespace type = KLCommonAppItemType;

constexpr char kRegularFontName[] = "SFProText-Regular";
constexpr char kBoldFontName[] = "SFProText-Bold";
constexpr char kItalicFamily[] = "Verdana";
constexpr char kMonospaceFamily[] = "Menlo";
constexpr char kLineSeparator[] = "\u2028";
constexpr char kParagraphSeparator[] = "\u2029";
constexpr uint32_t kSecondaryColor = 0x6C6C7F;
constexpr uint32_t kPrimaryColor = 0x232333;
constexpr uint32_t kMentionColor = 0x0C63CE;
constexpr uint32_t kLinkLineColor = 0x0E71EB;
constexpr char kEditableImage[] = "cell_editable";

// The look every run of an item starts from.
struct BaseLook {
    ns::Ref<ns::Color> color;
    double size = 13;
    ns::Ref<ns::Font> font;  // F0
};

BaseLook baseLook(const KLCommonAppBaseItem* item)
{
    const unsigned t = item ? item->type : type::kHead;
    BaseLook look;
    if (t == type::kSubHead || t == type::kSubBody) {
        look.color = ns::Color::fromHex(kSecondaryColor);
        look.size = t == type::kSubHead ? 12 : 11;
    } else {
        look.color = ns::Color::fromHex(kPrimaryColor);
    }
    look.font = ns::Font::withName(kRegularFontName, look.size);
    if (!look.font)
        look.font = ns::Font::systemFont(look.size);
    return look;
}

ns::Ref<ns::Font> runFont(const KLAppMarkdownText& run, const BaseLook& look)
{
    const double size = look.size;
    const char* family = run.isMonospace ? kMonospaceFamily : kItalicFamily;
    ns::Ref<ns::Font> font;
    if (run.isBold && run.isItalic) {
        font = ns::Font::withFamily(family, ns::BoldFontMask | ns::ItalicFontMask, 0, size);
        return font ? font : ns::Font::boldSystemFont(size);
    }
    if (run.isItalic) {
        font = ns::Font::withFamily(family, ns::ItalicFontMask, 0, size);
        return font ? font : look.font;
    }
    if (run.isBold) {
        if (run.isMonospace)
            font = ns::Font::withFamily(kMonospaceFamily, ns::BoldFontMask, 0, size);
        return font ? font : ns::Font::boldSystemFont(size);
    }
    if (run.isMonospace)
        font = ns::Font::withFamily(kMonospaceFamily, ns::UnboldFontMask | ns::UnitalicFontMask, 0, size);
    return font ? font : ns::Font::systemFont(size);
}

bool isMentionRun(const KLAppMarkdownText& run)
{
    return run.isMentionAll || !run.mentionJID.empty() || !run.linkToJid.empty();
}

// Closes the current segment: the paragraph end, then the segment itself.
void closeSegment(ns::Ref<ns::AttributedString>& current, bool quoted, ns::Array& segments)
{
    current->append(ns::AttributedString(kParagraphSeparator));
    segments.push_back(ns::Dict{{keys::kString, ns::Value(current)}, {keys::kIsQuote, ns::Value(quoted)}});
    current = ns::make<ns::AttributedString>();
}

} // namespace

ns::Ref<ns::ParagraphStyle> KLCommonAppData::paragraphStyleForType(unsigned t, bool isFirstItem) const
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Natural;
    if (t != type::kHead && t != type::kSubHead && t != type::kAttachmentName) {
        style->headIndent = 20;
        style->firstLineHeadIndent = 20;
    }
    switch (t) {
    case type::kField:
        // For a field the flag says whether this is its key line.
        style->paragraphSpacingBefore = isFirstItem ? 11 : 4;
        break;
    case type::kHead:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 0;
        break;
    case type::kSubHead:
        style->paragraphSpacingBefore = isFirstItem ? 16 : (head ? 3 : 0);
        break;
    case type::kAttachmentName:
        if (isFirstItem)
            style->paragraphSpacingBefore = 16;
        else
            style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
        break;
    case type::kAttachment:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 3;
        if (!isFirstItem)
            style->paragraphSpacing = 4;
        break;
    case type::kAttachmentsHeader:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 10;
        if (!isFirstItem)
            style->lineSpacing = 4;
        break;
    case type::kSelect:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 6;
        break;
    default:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 12;
        break;
    }
    return style;
}

ns::Ref<ns::Font> KLCommonAppData::fontForItem(const KLCommonAppBaseItem* item)
{
    const double size = !item ? 13 : item->type == type::kSelect ? 11 : item->type == type::kSubHead ? 12 : 13;
    const bool bold = item && item->isBold;
    const bool italic = item && item->isItalic;
    ns::Ref<ns::Font> font;
    if (italic)
        font = ns::Font::withFamily(kItalicFamily, ns::ItalicFontMask | (bold ? ns::BoldFontMask : 0u), 0, size);
    else
        font = ns::Font::withName(bold ? kBoldFontName : kRegularFontName, size);
    if (font)
        return font;
    return bold && !italic ? ns::Font::boldSystemFont(size) : ns::Font::systemFont(size);
}

ns::Ref<ns::Color> KLCommonAppData::colorForItem(const KLCommonAppBaseItem* item)
{
    if (item && item->color)
        return item->color;
    if (item && (item->type == type::kSubHead || item->type == type::kSelect))
        return ns::Color::fromHex(kSecondaryColor);
    return ns::Color::fromHex(kPrimaryColor);
}

std::optional<std::string> KLCommonAppData::linkURL(const std::string& link, bool escape)
{
    // What may stand unescaped in a URL: the rest (blanks, quotes, other
    // scripts) is escaped as UTF-8; escapes already there are kept.
    static const ns::CharacterSet allowed = ns::CharacterSet::withCharactersInString(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%");
    if (link.empty())
        return std::nullopt;
    const std::string url = escape ? ns::str::percentEncode(link, allowed) : link;
    if (!ns::Workspace::isValidURL(url))
        return std::nullopt;
    const std::string lower = ns::str::lowercase(url.substr(0, url.find(':') + 1));
    if (lower == "mailto:")
        return url.size() > lower.size() ? std::optional<std::string>(url) : std::nullopt;
    // Web links need a host; a chatbot's links may still be plain http.
    if ((lower == "https:" || lower == "http:") && ns::parseURL(url))
        return url;
    return std::nullopt;
}

ns::Array KLCommonAppData::constructMarkdownStringArrayWithArray(const KLAppMarkdownTextArray& runs,
                                                                 const KLCommonAppBaseItem* item)
{
    const BaseLook look = baseLook(item);
    ns::Array segments;
    auto current = ns::make<ns::AttributedString>();
    bool inQuote = false;
    bool openQuote = false;
    bool previousMonospace = false;
    for (size_t index = 0; index < runs.size(); ++index) {
        const KLAppMarkdownText* run = runs[index].get();
        if (!run || run->text.empty())
            continue;
        const bool quoted = run->quotes == 1;
        const std::u16string& sofar = current->utf16();
        const bool breakBeforeQuote = quoted && !sofar.empty() && sofar.back() == u'\u2028';
        if (quoted)
            inQuote = true;

        std::string lead;
        if (run->isMonospace != previousMonospace)
            lead = " ";
        const std::string at = isMentionRun(*run) && !run->isConcat ? "@" : "";
        const std::string trail = run->isMonospace && index + 1 == runs.size() ? " " : "";
        const std::string styled = at + run->text;

        if (breakBeforeQuote && !openQuote) {
            closeSegment(current, false, segments);
        } else if (!breakBeforeQuote && inQuote && !quoted && lead + styled + trail != kLineSeparator) {
            closeSegment(current, true, segments);
            inQuote = false;
        }
        previousMonospace = run->isMonospace;
        openQuote = quoted || (openQuote && run->text == kLineSeparator);

        current->append(ns::AttributedString(lead));
        const size_t start = current->length();
        current->append(ns::AttributedString(styled));
        const ns::Range range = ns::makeRange(start, current->length() - start);
        current->append(ns::AttributedString(trail));

        // 1. Base colour and quote.
        current->addAttribute(ns::ForegroundColorAttributeName, look.color, range);
        if (quoted)
            current->addAttribute(keys::kQuote, true, range);
        // 2. Link, else phone number.
        if (!run->hyperlink.empty() || !run->mailto.empty()) {
            const std::string& shown = run->hyperlink.empty() ? run->mailto : run->hyperlink;
            const std::optional<std::string> url = run->hyperlink.empty() ? linkURL("mailto:" + run->mailto, false)
                                                                           : linkURL(run->hyperlink);
            if (url) {
                current->addAttribute(ns::LinkAttributeName, *url, range);
                current->addAttribute(ns::ForegroundColorAttributeName, ns::Color::rgb(0, 0, 1), range);
                current->addAttribute(ns::UnderlineStyleAttributeName, ns::UnderlineStyleNone, range);
                current->addAttribute(ns::UnderlineColorAttributeName, ns::Color::clear(), range);
                current->addAttribute(ns::ToolTipAttributeName, shown, range);
            }
        } else if (!run->sip.empty()) {
            current->addAttribute(keys::kPhoneNumber, run->sip, range);
            current->addAttribute(ns::ForegroundColorAttributeName, ns::Color::fromHex(kMentionColor), range);
            current->addAttribute(ns::CursorAttributeName, int64_t(ns::CursorKind::PointingHand), range);
            current->addAttribute(ns::ToolTipAttributeName, run->sip, range);
        }
        // 3. Mention.
        if (!run->mentionJID.empty() || run->isMentionAll) {
            current->addAttribute(keys::kMentionKey, run->isMentionAll ? std::string(keys::kMentionAll) : run->mentionJID,
                                  range);
            if (run->isMentionAll || KLNewCommonAPI::isMyJid(run->mentionJID)) {
                current->addAttribute(keys::kBeMentioned, true, range);
                hasHighlight_ = true;
                current->addAttribute(ns::ForegroundColorAttributeName, ns::Color::white(), range);
            } else {
                current->addAttribute(ns::ForegroundColorAttributeName, ns::Color::fromHex(kMentionColor), range);
            }
        }
        // 4. Link to a user.
        if (!run->linkToJid.empty()) {
            current->addAttribute(keys::kLinkToKey, run->linkToJid, range);
            if (KLNewCommonAPI::getBuddyInfo(run->linkToJid)) {
                current->addAttribute(keys::kProfileKey, run->linkToJid, range);
                hasProfile_ = true;
            }
            current->addAttribute(keys::kBeMentioned, true, range);
            hasHighlight_ = true;
            current->addAttribute(ns::ForegroundColorAttributeName, ns::Color::white(), range);
        }
        // 5. Font; 6. strikethrough; 7. monospace.
        current->addAttribute(ns::FontAttributeName, runFont(*run, look), range);
        if (run->isStrikethrough) {
            current->addAttribute(ns::StrikethroughStyleAttributeName, ns::UnderlineStyleSingle, range);
            current->addAttribute(ns::StrikethroughColorAttributeName, look.color, range);
        }
        if (run->isMonospace)
            current->addAttribute(keys::kMonospaceKey, true, range);
    }
    closeSegment(current, openQuote, segments);
    return segments;
}

ns::Ref<ns::AttributedString> KLCommonAppData::attributeStringFromArray(const ns::Array& segments, unsigned t,
                                                                       bool isFirstItem, bool hasAttachment) const
{
    if (segments.empty())
        return nullptr;
    const double quoteIndent = t == type::kHead || t == type::kSubHead ? 20 : t == type::kSubBodyFooter ? 60 : 40;
    ns::Ref<ns::AttributedString> result;
    for (size_t i = 0; i < segments.size(); ++i) {
        const ns::Dict& segment = segments[i].dictValue();
        const auto stringIt = segment.find(keys::kString);
        auto text = stringIt == segment.end() ? nullptr
                                              : std::dynamic_pointer_cast<ns::AttributedString>(
                                                    stringIt->second.objectValue());
        if (!text)
            continue;
        const auto quoteIt = segment.find(keys::kIsQuote);
        const bool quoted = quoteIt != segment.end() && quoteIt->second.toBool();
        ns::Ref<ns::ParagraphStyle> style = paragraphStyleForType(t, isFirstItem);
        if (i > 0)
            style->paragraphSpacingBefore = 0;
        if (segments.size() >= 2 && i + 1 != segments.size())
            style->paragraphSpacing = 0;
        if (quoted) {
            // A quote is a one-cell table, so it can draw as a block.
            auto table = ns::make<ns::TextTable>();
            table->setNumberOfColumns(1);
            table->setLayoutAlgorithm(ns::TextTableLayoutAlgorithm::Automatic);
            table->setCollapsesBorders(false);
            table->setHidesEmptyCells(true);
            auto block = ns::TextTableBlock::create(table, 0, 0, 1, 1);
            block->setWidth(0, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Border);
            block->setVerticalAlignment(ns::TextBlockVerticalAlignment::Top);
            style->headIndent = quoteIndent;
            style->firstLineHeadIndent = quoteIndent;
            style->textBlocks = {block};
            style->alignment = ns::TextAlignment::Left;
        } else if (t == type::kSubBodyFooter && hasAttachment) {
            // The footer's text starts after its icon.
            style->headIndent = 42;
            if (i > 0)
                style->firstLineHeadIndent = 42;
        }
        text->addAttribute(ns::ParagraphStyleAttributeName, style, ns::makeRange(0, text->length()));
        if (!result)
            result = text;
        else
            result->append(*text);
    }
    return result;
}

void KLCommonAppData::checkEditableAndLinkWithAttributeString(ns::AttributedString& text,
                                                              KLCommonAppMessageItem* item) const
{
    if (!item)
        return;
    if (item->link.empty() && item->isEditalbe) {
        if (ns::Ref<ns::Image> image = KXBundleHelper::getImageByName(kEditableImage)) {
            auto cell = ns::make<KLPTCommonAppActionCell>();
            cell->initWithImage(image);
            cell->fontSize = 13;
            cell->item = std::static_pointer_cast<KLCommonAppBaseItem>(item->shared_from_this());
            cell->length = text.length();
            auto attachment = ns::make<ns::TextAttachment>();
            attachment->setAttachmentCell(cell);
            text.append(*ns::AttributedString::withAttachment(attachment));
        }
    }
    text.append(ns::AttributedString(kParagraphSeparator));
    if (item->link.empty() || text.length() < 2)
        return;
    const std::optional<std::string> url = linkURL(item->link);
    if (!url)
        return;
    const ns::Range range = ns::makeRange(0, text.length() - 1);
    text.addAttribute(ns::LinkAttributeName, *url, range);
    text.addAttribute(ns::UnderlineStyleAttributeName, ns::UnderlineStyleNone, range);
    text.addAttribute(ns::UnderlineColorAttributeName, ns::Color::clear(), range);
    text.addAttribute(ns::ForegroundColorAttributeName, item->color ? item->color : ns::Color::fromHex(kLinkLineColor),
                      range);
}
