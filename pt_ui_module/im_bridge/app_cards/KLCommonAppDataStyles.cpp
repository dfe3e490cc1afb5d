// The card's text styles and the rendering of formatted runs into
// paragraph segments (KLCommonAppData).
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"

#include "im_bridge/KLNewCommonAPI.h"
#include "utility/KLWebPageGuard.h"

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

#include <string>
#include <utility>
#include <vector>

namespace {

namespace cardKeys = KLCommonAppKeys;
namespace cardType = KLCommonAppItemType;

constexpr char kCardRegularFontName[] = "SFProText-Regular";
constexpr char kCardBoldFontName[] = "SFProText-Bold";
constexpr char kCardItalicFamily[] = "Verdana";
constexpr char kCardMonospaceFamily[] = "Menlo";
// U+2028 breaks a line inside a paragraph, while U+2029 ends the paragraph. Paragraph styles apply
// to whole paragraphs, so a segment may hold many lines but closes with exactly one added
// paragraph separator.
constexpr char kCardLineSeparator[] = "\u2028";
constexpr char kCardParagraphSeparator[] = "\u2029";
constexpr uint32_t kCardSecondaryColor = 0x6C6C7F;
constexpr uint32_t kCardPrimaryColor = 0x232333;
constexpr uint32_t kCardMentionColor = 0x0C63CE;
constexpr uint32_t kCardLinkLineColor = 0x0E71EB;
constexpr char kCardEditableImage[] = "cell_editable";

// The look every run of an item starts from.
struct CardBaseLook {
    ns::Ref<ns::Color> color;
    double size = 13;
    ns::Ref<ns::Font> font;  // F0
};

// A missing item is treated as a head: primary colour, 13 points. Sub heads get 12 points and sub
// bodies 11, both in the secondary colour.
CardBaseLook cardBaseLook(const KLCommonAppBaseItem* item)
{
    const unsigned t = item ? item->type : cardType::kHead;
    CardBaseLook look;
    if (t == cardType::kSubHead || t == cardType::kSubBody) {
        look.color = ns::Color::fromHex(kCardSecondaryColor);
        look.size = t == cardType::kSubHead ? 12 : 11;
    } else {
        look.color = ns::Color::fromHex(kCardPrimaryColor);
    }
    // The lookup by name can come back empty, so the system font of the same size stands in and
    // the look always leaves here with a font request answered by one of the two.
    look.font = ns::Font::withName(kCardRegularFontName, look.size);
    if (!look.font)
        look.font = ns::Font::systemFont(look.size);
    return look;
}

// Picks the font from the run's flags, testing bold with italic first because the single-flag
// branches below would otherwise catch such a run and lose one trait. Monospace only changes the
// family. The look supplies the size, and its own font serves solely as the fallback for an italic
// run; plain runs use the system font.
ns::Ref<ns::Font> cardRunFont(const KLAppMarkdownText& run, const CardBaseLook& look)
{
    const double size = look.size;
    const char* family = run.isMonospace ? kCardMonospaceFamily : kCardItalicFamily;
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
        // Bold text that is not monospace skips the family lookup, leaves the font empty and so
        // takes the bold system font.
        if (run.isMonospace)
            font = ns::Font::withFamily(kCardMonospaceFamily, ns::BoldFontMask, 0, size);
        return font ? font : ns::Font::boldSystemFont(size);
    }
    if (run.isMonospace)
        font = ns::Font::withFamily(kCardMonospaceFamily, ns::UnboldFontMask | ns::UnitalicFontMask, 0, size);
    return font ? font : ns::Font::systemFont(size);
}

// Decides whether a run is shown with a leading "@". A link to a user counts as a mention here,
// although it gets its attributes in a separate step.
bool isCardMentionRun(const KLAppMarkdownText& run)
{
    return run.isMentionAll || !run.mentionJID.empty() || !run.linkToJid.empty();
}

// The segment being built: its text and its runs of attributes, made into
// one attributed string when it closes (so a long line costs its length,
// not its length for each run).
struct CardSegmentBuilder {
    std::u16string text;
    std::vector<std::pair<size_t, ns::Dict>> runs;

    // Empty text adds no run, so callers can pass an optional space without testing it first.
    void append(const std::string& utf8, ns::Dict attributes = {})
    {
        const std::u16string piece = ns::str::toUtf16(utf8);
        if (piece.empty())
            return;
        text += piece;
        runs.emplace_back(piece.size(), std::move(attributes));
    }
    // Closes it: the paragraph end, then the segment itself.
    void close(bool quoted, ns::Array& segments)
    {
        append(kCardParagraphSeparator);
        auto string = ns::AttributedString::withRuns(std::move(text), std::move(runs));
        segments.push_back(ns::Dict{{cardKeys::kString, ns::Value(string)}, {cardKeys::kIsQuote, ns::Value(quoted)}});
        // Both members were moved from above, which leaves their contents unspecified; clearing
        // them makes the builder ready for the next segment.
        text.clear();
        runs.clear();
    }
};

} // namespace

// Builds the style for one paragraph of the given type. The first item of a card gets more room
// above it, 16 points for all types but fields. Callers adjust the result further for quotes,
// footers and items made of several segments.
ns::Ref<ns::ParagraphStyle> KLCommonAppData::paragraphStyleForType(unsigned t, bool isFirstItem) const
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Natural;
    // Heads, sub heads and attachment names start at the edge; every other type is indented by 20
    // on its first and its wrapped lines alike.
    if (t != cardType::kHead && t != cardType::kSubHead && t != cardType::kAttachmentName) {
        style->headIndent = 20;
        style->firstLineHeadIndent = 20;
    }
    switch (t) {
    case cardType::kField:
        // For a field the flag says whether this is its key line.
        style->paragraphSpacingBefore = isFirstItem ? 11 : 4;
        break;
    case cardType::kHead:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 0;
        break;
    case cardType::kSubHead:
        // A sub head that is not first leaves 3 points below a head, or none if the card has no
        // head.
        style->paragraphSpacingBefore = isFirstItem ? 16 : (head ? 3 : 0);
        break;
    // Only a name that is not first is cut with an ellipsis at its end; a first one keeps the
    // default line breaking and gets the spacing instead.
    case cardType::kAttachmentName:
        if (isFirstItem)
            style->paragraphSpacingBefore = 16;
        else
            style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
        break;
    case cardType::kAttachment:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 3;
        if (!isFirstItem)
            style->paragraphSpacing = 4;
        break;
    case cardType::kAttachmentsHeader:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 10;
        if (!isFirstItem)
            style->lineSpacing = 4;
        break;
    case cardType::kSelect:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 6;
        break;
    default:
        style->paragraphSpacingBefore = isFirstItem ? 16 : 12;
        break;
    }
    return style;
}

// Font for an item styled as a whole, as opposed to cardRunFont, which styles single runs. A null
// item gives the regular font at 13 points; select items use 11 and sub heads 12.
ns::Ref<ns::Font> KLCommonAppData::fontForItem(const KLCommonAppBaseItem* item)
{
    const double size = !item ? 13 : item->type == cardType::kSelect ? 11 : item->type == cardType::kSubHead ? 12 : 13;
    const bool bold = item && item->isBold;
    const bool italic = item && item->isItalic;
    ns::Ref<ns::Font> font;
    // Italic goes through the family and a trait mask, since the two named fonts cover just
    // regular and bold. Bold with italic sets both bits in the mask.
    if (italic)
        font = ns::Font::withFamily(kCardItalicFamily, ns::ItalicFontMask | (bold ? ns::BoldFontMask : 0u), 0, size);
    else
        font = ns::Font::withName(bold ? kCardBoldFontName : kCardRegularFontName, size);
    if (font)
        return font;
    return bold && !italic ? ns::Font::boldSystemFont(size) : ns::Font::systemFont(size);
}

// A colour set on the item wins over the colour of its type. A null item gets the primary colour.
ns::Ref<ns::Color> KLCommonAppData::colorForItem(const KLCommonAppBaseItem* item)
{
    if (item && item->color)
        return item->color;
    if (item && (item->type == cardType::kSubHead || item->type == cardType::kSelect))
        return ns::Color::fromHex(kCardSecondaryColor);
    return ns::Color::fromHex(kCardPrimaryColor);
}

// Turns a link from a card into a URL that may be attached to text, or returns nothing if it must
// stay plain text. Only mailto, https and, under a condition, http can pass; any other scheme
// reaches the final return. Callers must check the result before setting a link attribute.
std::optional<std::string> KLCommonAppData::linkURL(const std::string& link, bool escape)
{
    // What may stand unescaped in a URL: the rest (blanks, quotes, other
    // scripts) is escaped as UTF-8; escapes already there are kept.
    static const ns::CharacterSet allowed = ns::CharacterSet::withCharactersInString(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%");
    if (link.empty())
        return std::nullopt;
    // Because "%" is in the allowed set, "a b%20c" becomes "a%20b%20c" and the existing escape is
    // not encoded twice. The check that follows runs on the escaped form, which is also the form
    // returned.
    const std::string url = escape ? ns::str::percentEncode(link, allowed) : link;
    if (!ns::Workspace::isValidURL(url))
        return std::nullopt;
    // Takes the scheme with its colon, in lower case so that "HTTPS:" matches too. Without a
    // colon, find gives npos, adding 1 wraps it to 0, and the empty prefix matches none of the
    // schemes below.
    const std::string lower = ns::str::lowercase(url.substr(0, url.find(':') + 1));
    // A bare "mailto:" is 7 characters, as long as its prefix, so it is refused for having no
    // address.
    if (lower == "mailto:")
        return url.size() > lower.size() ? std::optional<std::string>(url) : std::nullopt;
    // Web links need a host. Plain http only for the service's own pages
    // where the service itself is served over http (an on-premises site):
    // anywhere else it would show the reader a page anyone on the way can
    // change.
    if (lower == "https:" && ns::parseURL(url))
        return url;
    if (lower == "http:" && ns::parseURL(url) && kl_web_page_guard::isProductDomainPage(url))
        return url;
    return std::nullopt;
}

// Joins the runs into segments, starting a new one where quoted text begins or ends, and gives
// each run its attributes. For "Hi", separator, quoted "A", separator, "B" it makes three
// segments: "Hi" unquoted, "A" quoted, "B" unquoted. Also sets hasHighlight_ and hasProfile_ when
// a run calls for them; it never clears them. With no usable runs the result is still one segment,
// holding just the paragraph separator.
ns::Array KLCommonAppData::constructMarkdownStringArrayWithArray(const KLAppMarkdownTextArray& runs,
                                                                 const KLCommonAppBaseItem* item)
{
    const CardBaseLook look = cardBaseLook(item);
    ns::Array segments;
    CardSegmentBuilder current;
    // inQuote says that the open segment has taken in quoted text and must close as a quote.
    // openQuote says that the text so far ends in a quote, possibly followed by line separators;
    // it keeps quoted lines together and marks the last segment.
    bool inQuote = false;
    bool openQuote = false;
    bool previousMonospace = false;
    for (size_t index = 0; index < runs.size(); ++index) {
        const KLAppMarkdownText* run = runs[index].get();
        if (!run || run->text.empty())
            continue;
        const bool quoted = run->quotes == 1;
        // A quote starts a new segment only at the start of a line, that is, when the text so far
        // ends with a line separator.
        const bool breakBeforeQuote = quoted && !current.text.empty() && current.text.back() == u'\u2028';
        if (quoted)
            inQuote = true;

        // One space is added wherever monospace switches on or off, including before a monospace
        // first run. "run", monospace "ls", "now" gives "run ls now". A trailing space is added
        // only if the last run in the array is monospace.
        const std::string lead = run->isMonospace != previousMonospace ? " " : "";
        const std::string at = isCardMentionRun(*run) && !run->isConcat ? "@" : "";
        const std::string trail = run->isMonospace && index + 1 == runs.size() ? " " : "";
        const std::string styled = at + run->text;

        // The first branch ends plain text before a quote. It is skipped while openQuote holds, so
        // quoted "A", separator, quoted "B" stay one block. The second ends a quote at the first
        // unquoted run that is more than a line separator; a lone separator stays in the quote,
        // since another quoted line may follow.
        if (breakBeforeQuote && !openQuote) {
            current.close(false, segments);
        } else if (!breakBeforeQuote && inQuote && !quoted && lead + styled + trail != kCardLineSeparator) {
            current.close(true, segments);
            inQuote = false;
        }
        previousMonospace = run->isMonospace;
        // Must be updated after the test above, which needs the state left by the previous run.
        openQuote = quoted || (openQuote && run->text == kCardLineSeparator);

        // The run's attributes, in order: a later colour replaces an earlier one.
        ns::Dict attributes;
        // 1. Base colour and quote.
        attributes[ns::ForegroundColorAttributeName] = look.color;
        if (quoted)
            attributes[cardKeys::kQuote] = true;
        // 2. Link, else phone number.
        if (!run->hyperlink.empty() || !run->mailto.empty()) {
            const std::string& shown = run->hyperlink.empty() ? run->mailto : run->hyperlink;
            const std::optional<std::string> url = run->hyperlink.empty() ? linkURL("mailto:" + run->mailto, false)
                                                                           : linkURL(run->hyperlink);
            if (url) {
                attributes[ns::LinkAttributeName] = *url;
                attributes[ns::ForegroundColorAttributeName] = ns::Color::rgb(0, 0, 1);
                attributes[ns::UnderlineStyleAttributeName] = ns::UnderlineStyleNone;
                attributes[ns::UnderlineColorAttributeName] = ns::Color::clear();
                attributes[ns::ToolTipAttributeName] = shown;
            }
        } else if (!run->sip.empty()) {
            attributes[cardKeys::kPhoneNumber] = run->sip;
            attributes[ns::ForegroundColorAttributeName] = ns::Color::fromHex(kCardMentionColor);
            attributes[ns::CursorAttributeName] = int64_t(ns::CursorKind::PointingHand);
            attributes[ns::ToolTipAttributeName] = run->sip;
        }
        // 3. Mention.
        if (!run->mentionJID.empty() || run->isMentionAll) {
            attributes[cardKeys::kMentionKey] = run->isMentionAll ? std::string(cardKeys::kMentionAll) : run->mentionJID;
            // Only a mention of everyone or of the reader is highlighted, in white text; others
            // just get the mention colour.
            if (run->isMentionAll || KLNewCommonAPI::isMyJid(run->mentionJID)) {
                attributes[cardKeys::kBeMentioned] = true;
                hasHighlight_ = true;
                attributes[ns::ForegroundColorAttributeName] = ns::Color::white();
            } else {
                attributes[ns::ForegroundColorAttributeName] = ns::Color::fromHex(kCardMentionColor);
            }
        }
        // 4. Link to a user.
        if (!run->linkToJid.empty()) {
            attributes[cardKeys::kLinkToKey] = run->linkToJid;
            if (KLNewCommonAPI::getBuddyInfo(run->linkToJid)) {
                attributes[cardKeys::kProfileKey] = run->linkToJid;
                hasProfile_ = true;
            }
            attributes[cardKeys::kBeMentioned] = true;
            hasHighlight_ = true;
            attributes[ns::ForegroundColorAttributeName] = ns::Color::white();
        }
        // 5. Font; 6. strikethrough; 7. monospace.
        attributes[ns::FontAttributeName] = cardRunFont(*run, look);
        if (run->isStrikethrough) {
            attributes[ns::StrikethroughStyleAttributeName] = ns::UnderlineStyleSingle;
            // The line is drawn in the base colour, even where the text itself has become blue or
            // white.
            attributes[ns::StrikethroughColorAttributeName] = look.color;
        }
        if (run->isMonospace)
            attributes[cardKeys::kMonospaceKey] = true;

        // The added spaces stay outside the styled range.
        current.append(lead);
        current.append(styled, std::move(attributes));
        current.append(trail);
    }
    // The last segment has no following run to close it. It counts as a quote if the text ended in
    // one, trailing line separators included.
    current.close(openQuote, segments);
    return segments;
}

// Gives every segment its paragraph style and joins them into one string. The result is the first
// usable segment's string object, with the later ones appended to it, so treat the segments as
// used up after the call. Returns null if there are no segments or none holds an attributed
// string.
ns::Ref<ns::AttributedString> KLCommonAppData::attributeStringFromArray(const ns::Array& segments, unsigned t,
                                                                       bool isFirstItem, bool hasAttachment) const
{
    if (segments.empty())
        return nullptr;
    // Quotes sit further in than the text around them: heads and sub heads start at 0 and their
    // quotes at 20, while types indented by 20 have theirs at 40. The footer uses 60 to clear its
    // icon's indent of 42.
    const double quoteIndent = t == cardType::kHead || t == cardType::kSubHead ? 20 : t == cardType::kSubBodyFooter ? 60 : 40;
    ns::Ref<ns::AttributedString> result;
    for (size_t i = 0; i < segments.size(); ++i) {
        const ns::Dict& segment = segments[i].dictValue();
        const auto stringIt = segment.find(cardKeys::kString);
        auto text = stringIt == segment.end() ? nullptr
                                              : std::dynamic_pointer_cast<ns::AttributedString>(
                                                    stringIt->second.objectValue());
        if (!text)
            continue;
        const auto quoteIt = segment.find(cardKeys::kIsQuote);
        const bool quoted = quoteIt != segment.end() && quoteIt->second.toBool();
        ns::Ref<ns::ParagraphStyle> style = paragraphStyleForType(t, isFirstItem);
        // The item's outer spacing must appear once, not between its segments. For a later
        // attachment in three segments, the space before is 3, 0, 0 and the space after is 0, 0,
        // 4.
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
        } else if (t == cardType::kSubBodyFooter && hasAttachment) {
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

// Finishes an item's line: adds the edit cell if it applies, then the paragraph separator, then
// the link over the text. With a null item nothing is added, not even the separator.
void KLCommonAppData::checkEditableAndLinkWithAttributeString(ns::AttributedString& text,
                                                              KLCommonAppMessageItem* item) const
{
    if (!item)
        return;
    // Tests the raw link, so an item with a link gets no edit cell even if linkURL refuses that
    // link below.
    if (item->link.empty() && item->isEditalbe) {
        if (ns::Ref<ns::Image> image = KXBundleHelper::getImageByName(kCardEditableImage)) {
            auto cell = ns::make<KLPTCommonAppActionCell>();
            cell->initWithImage(image);
            cell->fontSize = 13;
            // shared_from_this requires the item to be owned by a shared pointer already.
            cell->item = std::static_pointer_cast<KLCommonAppBaseItem>(item->shared_from_this());
            // Taken before the attachment is appended, so it equals the index of the attachment's
            // character: after "Total", 5.
            cell->length = text.length();
            auto attachment = ns::make<ns::TextAttachment>();
            attachment->setAttachmentCell(cell);
            text.append(*ns::AttributedString::withAttachment(attachment));
        }
    }
    // Appended after the cell, so that the cell belongs to the same paragraph as the text. A
    // length below 2 then means that there is nothing but the separator to link.
    text.append(ns::AttributedString(kCardParagraphSeparator));
    if (item->link.empty() || text.length() < 2)
        return;
    const std::optional<std::string> url = linkURL(item->link);
    if (!url)
        return;
    // Leaves out the closing separator: "Pay" with its separator has length 4, and the link covers
    // the first 3.
    const ns::Range range = ns::makeRange(0, text.length() - 1);
    text.addAttribute(ns::LinkAttributeName, *url, range);
    text.addAttribute(ns::UnderlineStyleAttributeName, ns::UnderlineStyleNone, range);
    text.addAttribute(ns::UnderlineColorAttributeName, ns::Color::clear(), range);
    text.addAttribute(ns::ForegroundColorAttributeName, item->color ? item->color : ns::Color::fromHex(kCardLinkLineColor),
                      range);
}
