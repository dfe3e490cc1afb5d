// The card laid out as one attributed string (KLCommonAppData): head lines,
// body lines, button rows, select lines, fallback lines, sub-bodies with
// their footers, and the side-bar marks.
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppImageCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"

#include "chats/KLChatsMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace layoutType = KLCommonAppItemType;
namespace layoutKeys = KLCommonAppKeys;

constexpr char kLayoutParagraphEnd[] = "\u2029";
// Breaks the line without ending the paragraph, so the text after it keeps the paragraph's style.
// The footer uses it to put a date below a quote.
constexpr char kLayoutLineBreak[] = "\u2028";
// A 12-hour clock with its day period: 17:05 reads 05:05 PM in an English locale.
constexpr char kLayoutFooterDateFormat[] = "MM/dd/yyyy hh:mm a";

ns::Ref<ns::AttributedString> layoutAttachmentString(ns::Ref<ns::TextAttachmentCell> cell, const ns::Dict& attributes)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    auto text = ns::AttributedString::withAttachment(attachment);
    text->addAttributes(attributes, ns::makeRange(0, text->length()));
    return text;
}

// item may be null, as it is for fallback lines, so fontForItem and colorForItem have to give a
// default for null.
ns::Dict layoutLineAttributes(const KLCommonAppBaseItem* item, const ns::Ref<ns::ParagraphStyle>& style)
{
    return ns::Dict{{ns::FontAttributeName, KLCommonAppData::fontForItem(item)},
                    {ns::ForegroundColorAttributeName, KLCommonAppData::colorForItem(item)},
                    {ns::ParagraphStyleAttributeName, style}};
}

std::string layoutFooterDate(const KLCommonAppSubBuddyItem& sub)
{
    // An empty result stands for no date; the plain footer tests for it before adding a space.
    if (!sub.time)
        return {};
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat(kLayoutFooterDateFormat);
    return formatter->stringFromDate(*sub.time);
}

} // namespace

std::optional<std::string> KLCommonAppData::resourceLinkURL(const std::string& address)
{
    std::optional<std::string> url = linkURL(address);
    if (!url)
        return std::nullopt;
    // The scheme is compared in lower case, so "HTTPS:" passes too, while the URL is returned as
    // linkURL gave it. Without a colon the whole string is compared and fails, as "file:" does.
    const std::string scheme = ns::str::lowercase(url->substr(0, url->find(':')));
    if (scheme == "https" || scheme == "http")
        return url;
    return std::nullopt;
}

// Builds the text anew: head, sub-head, then the body items, which bring in the sub-bodies.
ns::Ref<ns::AttributedString> KLCommonAppData::contentString()
{
    // Group numbers must come out the same in each layout, because expandInfo remembers collapsed
    // groups by number. Without the reset, a second layout would go on counting and lose those
    // states.
    attchmentIndex = 0;
    auto text = ns::make<ns::AttributedString>();
    if (head && !head->text.empty())
        appendHeadItem(head.get(), text.get());
    if (subHead && !subHead->text.empty())
        appendHeadItem(subHead.get(), text.get());
    // Taken after the head lines, so the body mark further down leaves them out.
    const size_t bodyStart = text->length();
    appendItems(bodyItems, text.get(), nullptr);
    // Drops the last line's closing separator, which would show as an empty line. It comes before
    // the mark so that the mark's range fits the final length. setAttachmentsHideByCell allows for
    // the missing separator when a group header ends the text.
    if (text->length() > 0)
        text->deleteCharacters(ns::makeRange(text->length() - 1, 1));
    // Without split side bars the body gets one mark with the value 0; with them, appendItems has
    // already marked the parts.
    if (!hasSplitSideBar_ && text->length() > bodyStart)
        text->addAttribute(layoutKeys::kSubBody, int64_t(0), ns::makeRange(bodyStart, text->length() - bodyStart));
    return text;
}

ns::Ref<ns::AttributedString> KLCommonAppData::layoutString()
{
    // Built on the first call and then handed out as the same object, so a change made through one
    // caller's reference is seen by the others until the cache is dropped.
    if (!layoutCache_)
        layoutCache_ = contentString();
    return layoutCache_;
}

void KLCommonAppData::appendHeadItem(KLCommonAppHeadItem* item, ns::AttributedString* target)
{
    if (!item || !target)
        return;
    // Formatted runs take the place of the plain text. contentString checks just the text, so a
    // head that has runs but an empty text is not shown.
    if (item->markedTextArray) {
        const ns::Array segments = constructMarkdownStringArrayWithArray(*item->markedTextArray, item);
        if (auto joined = attributeStringFromArray(segments, item->type, false, false))
            target->append(*joined);
        return;
    }
    target->append(ns::AttributedString(item->text + kLayoutParagraphEnd,
                                        layoutLineAttributes(item, paragraphStyleForType(item->type, false))));
}

void KLCommonAppData::appendFallbackMessage(const std::string& text, ns::AttributedString* target,
                                            bool isFirstItem) const
{
    if (!target)
        return;
    target->append(ns::AttributedString(
        text + kLayoutParagraphEnd, layoutLineAttributes(nullptr, paragraphStyleForType(layoutType::kFallback, isFirstItem))));
}

void KLCommonAppData::markBody(ns::AttributedString& text, ns::Range range, const KLCommonAppSubBuddyItem* sub) const
{
    if (range.length == 0)
        return;
    // 0 is the identity of the card's own body, as opposed to a sub-body's pointer value.
    if (!sub) {
        text.addAttribute(layoutKeys::kSubBody, int64_t(0), range);
        return;
    }
    // A sub-body's identity is the item itself, unique while the model lives.
    text.addAttribute(layoutKeys::kSubBody, int64_t(reinterpret_cast<intptr_t>(sub)), range);
    // Without a colour of its own the sub-body gets no colour attribute, so the range keeps what
    // it had.
    if (sub->barColor)
        text.addAttribute(layoutKeys::kBarColor, sub->barColor, range);
}

// Lays out one body: first for the card, then once for each of its sub-bodies through the
// recursive call. Buttons and attachments are held back while more of their kind follow, then
// written together; other items are written at once. isFirstItem stays true until something has
// been written that takes the leading space.
void KLCommonAppData::appendItems(const std::vector<ns::Ref<KLCommonAppBaseItem>>& items, ns::AttributedString* target,
                                  KLCommonAppSubBuddyItem* parrent)
{
    if (!target || items.empty())
        return;
    const size_t start = target->length();
    // An unsupported sub-body shows its fallback text in place of its items and its footer, or
    // nothing if that text is empty.
    if (parrent && parrent->isUnsupport) {
        if (!parrent->fallBack.empty())
            appendFallbackMessage(parrent->fallBack, target, true);
    } else {
        bool isFirstItem = true;
        std::vector<ns::Ref<KLCommonAppActionItems>> pendingButtons;
        std::vector<ns::Ref<KLCommonAppAttachItem>> pendingAttachments;
        for (const ns::Ref<KLCommonAppBaseItem>& item : items) {
            if (!item)
                continue;
            auto sub = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(item);
            // An unsupported sub-body goes on past this test, because the recursive call writes
            // its fallback and marks it as that sub-body.
            if (item->isUnsupport && !sub) {
                // Shown in place; what is pending stays pending.
                if (!item->fallBack.empty())
                    appendFallbackMessage(item->fallBack, target, isFirstItem);
                continue;
            }
            auto actions = std::dynamic_pointer_cast<KLCommonAppActionItems>(item);
            // Written before the new item, which keeps the card's order. Two action items followed
            // by a message become one appendButtons call with two rows, then the message.
            if (!pendingButtons.empty() && !actions) {
                appendButtons(pendingButtons, target, isFirstItem);
                pendingButtons.clear();
                isFirstItem = false;
            }
            auto attachment = std::dynamic_pointer_cast<KLCommonAppAttachItem>(item);
            // Together with the test above this means that buttons and attachments are not pending
            // at the same time: whichever kind arrives writes out the other first.
            if (!pendingAttachments.empty() && !attachment) {
                appendAttachments(pendingAttachments, target, isFirstItem, parrent);
                pendingAttachments.clear();
                isFirstItem = false;
            }
            if (actions) {
                pendingButtons.push_back(actions);
            } else if (attachment) {
                // Stamps the number that appendAttachments will give the group's arrow; it moves
                // on after a group is written. Two files, a message and another file get 0, 0 and
                // 1. setAttachmentsHideByCell finds the group's items by this number.
                attachment->index = int64_t(attchmentIndex);
                pendingAttachments.push_back(attachment);
            } else if (sub) {
                // One level deep: a sub-body's own sub-bodies are not laid out.
                if (!parrent)
                    appendItems(sub->bodyItems, target, sub.get());
            } else if (auto fields = std::dynamic_pointer_cast<KLCommonAppFieldItems>(item)) {
                appendFieldsItem(fields.get(), *target, isFirstItem);
                isFirstItem = false;
            } else if (auto select = std::dynamic_pointer_cast<KLCommonAppSelectItem>(item)) {
                // The prompt is optional and takes a line above the control. With or without it,
                // the control's own line is styled as not being the first.
                if (!select->text.empty())
                    target->append(ns::AttributedString(
                        select->text + kLayoutParagraphEnd,
                        layoutLineAttributes(select.get(), paragraphStyleForType(layoutType::kSelectText, isFirstItem))));
                auto cell = ns::make<KLPTCommonAppSelectCell>();
                cell->eventID = select->eventID;
                cell->itemData = select;
                // The first option's text is what the control shows; with no options, or a null
                // first one, the cell's text is not set here.
                if (select->selectItems && !select->selectItems->empty() && select->selectItems->front())
                    cell->text = select->selectItems->front()->text;
                auto line = layoutAttachmentString(cell, {});
                line->append(ns::AttributedString(kLayoutParagraphEnd));
                line->addAttribute(ns::ParagraphStyleAttributeName, paragraphStyleForType(select->type, false),
                                   ns::makeRange(0, line->length()));
                target->append(*line);
                isFirstItem = false;
            } else if (auto message = std::dynamic_pointer_cast<KLCommonAppMessageItem>(item)) {
                // Leaves isFirstItem as it is, so an empty message does not use up the leading
                // space meant for the first visible item.
                if (message->text.empty())
                    continue;
                if (message->markedTextArray) {
                    const ns::Array segments = constructMarkdownStringArrayWithArray(*message->markedTextArray,
                                                                                     message.get());
                    if (auto joined = attributeStringFromArray(segments, message->type, isFirstItem, false))
                        target->append(*joined);
                } else {
                    ns::AttributedString line(message->text);
                    // Runs before the attributes go on, and the length is read after it, so the
                    // message's font, colour and style cover the line as the check left it.
                    checkEditableAndLinkWithAttributeString(line, message.get());
                    line.addAttributes(layoutLineAttributes(message.get(),
                                                            paragraphStyleForType(message->type, isFirstItem)),
                                       ns::makeRange(0, line.length()));
                    target->append(line);
                }
                isFirstItem = false;
            }
        }
        // Groups are written when another kind of item follows, so one that ends the body is still
        // waiting here. It must come before the footer.
        if (!pendingButtons.empty()) {
            appendButtons(pendingButtons, target, isFirstItem);
            isFirstItem = false;
        }
        if (!pendingAttachments.empty())
            appendAttachments(pendingAttachments, target, isFirstItem, parrent);
        if (parrent)
            appendSubBodyFooter(parrent, target, isFirstItem);
    }
    if (!hasSplitSideBar_)
        return;
    const ns::Range range = ns::makeRange(start, target->length() - start);
    // Without sub-bodies the whole range is the card's. With them, the card's own call marks
    // nothing: its range also spans the sub-bodies, and a mark over it would replace the
    // identities their calls have just set.
    if (!hasSubBody_)
        markBody(*target, range, nullptr);
    else if (parrent)
        markBody(*target, range, parrent);
}

// Writes one paragraph per action item, each button an attachment followed by spaces.
void KLCommonAppData::appendButtons(const std::vector<ns::Ref<KLCommonAppActionItems>>& items,
                                    ns::AttributedString* target, bool isFirstItem) const
{
    if (!target || items.empty())
        return;
    bool firstRow = true;
    for (const ns::Ref<KLCommonAppActionItems>& row : items) {
        if (!row)
            continue;
        const size_t rowStart = target->length();
        size_t rowLength = 0;
        // Counts the buttons made, while i counts the actions looked at. They drift apart when an
        // action without text is skipped, so the limit applies to what is really shown.
        int64_t shown = 0;
        for (size_t i = 0; i < row->actions.size(); ++i) {
            const ns::Ref<KLCommonAppActionItem>& action = row->actions[i];
            if (!action || action->text.empty())
                continue;
            if (shown >= row->limited)
                break;
            auto cell = ns::make<KLPTCommonAppButtonCell>();
            cell->eventID = row->eventID;
            cell->value = action->value;
            // The last allowed place becomes a "more" button if actions remain after this one.
            // With a limit of 3 and five actions, two show as buttons and the third place holds
            // "more" with the actions from index 2 on, including the one it replaced. With exactly
            // three actions the third is an ordinary button.
            if (shown + 1 == row->limited && i + 1 != row->actions.size()) {
                cell->isMoreButton = true;
                cell->actions.assign(row->actions.begin() + long(i), row->actions.end());
                cell->style = 0;
                cell->name = KXBundleHelper::localizedString(KLCommonAppTexts::kMore);
            } else {
                cell->style = action->style;
                cell->name = action->text;
            }
            auto piece = layoutAttachmentString(cell, {});
            piece->append(ns::AttributedString("   "));
            rowLength += piece->length();
            target->append(*piece);
            ++shown;
        }
        target->append(ns::AttributedString(kLayoutParagraphEnd));
        // The range covers the buttons and their spaces and stops before the separator. Just the
        // first row written can take the first item's spacing; the rows below it are styled as
        // followers.
        target->addAttribute(ns::ParagraphStyleAttributeName,
                             paragraphStyleForType(row->type, firstRow ? isFirstItem : false),
                             ns::makeRange(rowStart, rowLength));
        firstRow = false;
    }
}

void KLCommonAppData::appendSubBodyFooter(KLCommonAppSubBuddyItem* sub, ns::AttributedString* target,
                                          bool isFirstItem)
{
    // One of footer text, time or icon address is enough for a footer; with none of them no line
    // is added.
    if (!sub || !target || (sub->footer.empty() && !sub->time && sub->iconURL.empty()))
        return;
    const std::string date = layoutFooterDate(*sub);
    ns::Ref<KLPTCommonAppImageCell> iconCell;
    if (!sub->iconURL.empty()) {
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        // With no chat manager, or no image returned, iconCell stays null and the footer is laid
        // out without an icon.
        if (ns::Ref<ns::Image> icon = chats ? chats->requestToGetWebAddonImageWithURL(sub->iconURL, sessionID,
                                                                                       messageID, true)
                                             : nullptr) {
            iconCell = ns::make<KLPTCommonAppImageCell>();
            iconCell->setImage(icon);
            iconCell->fontSize = 11;
        }
    }
    if (sub->markedTextArray) {
        KLAppMarkdownTextArray& runs = *sub->markedTextArray;
        // The date is added to the sub-body's own runs, which outlive this layout. The flag keeps
        // a later layout from adding it a second time.
        if (!sub->isAddDateToMarkedTextArray) {
            sub->isAddDateToMarkedTextArray = true;
            bool lastQuoted = false;
            // Looks back for the last run that is not a bare line break. If that run is quoted,
            // the date starts on a new line; otherwise it follows after two spaces.
            for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
                if (*it && (*it)->text != kLayoutLineBreak) {
                    lastQuoted = (*it)->quotes == 1;
                    break;
                }
            }
            auto dateRun = ns::make<KLAppMarkdownText>();
            dateRun->text = std::string(lastQuoted ? kLayoutLineBreak : "  ") + date;
            runs.push_back(dateRun);
        }
        const ns::Array segments = constructMarkdownStringArrayWithArray(runs, sub);
        // The icon goes into the first segment's text before the segments are joined, so it
        // becomes part of the footer's first line. It takes that text's attributes, less an
        // attachment, which would otherwise clash with the icon's own.
        if (iconCell && !segments.empty()) {
            const ns::Dict& first = segments.front().dictValue();
            if (auto firstText = first.at(layoutKeys::kString).objectAs<ns::AttributedString>()) {
                ns::Dict attributes = firstText->attributesAt(0);
                attributes.erase(ns::AttachmentAttributeName);
                auto prefix = layoutAttachmentString(iconCell, attributes);
                prefix->append(ns::AttributedString("  ", attributes));
                firstText->insert(*prefix, 0);
            }
        }
        if (auto joined = attributeStringFromArray(segments, layoutType::kSubBodyFooter, isFirstItem, iconCell != nullptr))
            target->append(*joined);
        return;
    }
    std::string text = sub->footer;
    // "Sent by" and a date are joined by a single space; without footer text the date stands
    // alone, with no space before it.
    if (!date.empty())
        text += (text.empty() ? "" : " ") + date;
    text += kLayoutParagraphEnd;
    auto style = paragraphStyleForType(layoutType::kSubBodyFooter, isFirstItem);
    ns::Ref<ns::Font> font = ns::Font::withName("SFProText-Regular", 11);
    const ns::Dict attributes{{ns::FontAttributeName, font ? font : ns::Font::systemFont(11)},
                              {ns::ForegroundColorAttributeName, ns::Color::fromHex(0x6C6C7F)},
                              {ns::ParagraphStyleAttributeName, style}};
    auto line = ns::make<ns::AttributedString>(text, attributes);
    if (iconCell) {
        // headIndent moves the lines after the first, so wrapped text is set in from the edge
        // where the icon stands.
        style->headIndent = 42;
        // A length of 1 is the bare separator, so an icon with no text gets no gap. Both inserts
        // go to position 0, the gap first and the icon second, which gives icon, gap, text.
        if (line->length() >= 2)
            line->insert(ns::AttributedString("  ", attributes), 0);
        line->insert(*layoutAttachmentString(iconCell, attributes), 0);
    }
    target->append(*line);
}
