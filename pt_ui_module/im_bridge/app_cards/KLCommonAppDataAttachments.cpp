// A card's attachment groups (KLCommonAppData): a header with its expand
// arrow, one file card per attachment while the group is expanded, and the
// in-place edits that collapse and expand a group in the row's text.
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"

#include "chats/KLChatsMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/Workspace.h"

#include <string>
#include <vector>

namespace {

namespace groupKeys = KLCommonAppKeys;
// The edits in setAttachmentsHideByCell count on this being one character: they take a closing
// separator away, or put it back, with a length of 1.
constexpr char kGroupParagraphEnd[] = "\u2029";

// The group mark's key: the group index in decimal.
std::string groupMarkKey(uint64_t index)
{
    // With a name of its own per group, two groups that touch in the text are still found as
    // separate ranges.
    return ns::str::formatv("%ld", index);
}

ns::Ref<ns::AttributedString> groupAttachmentString(ns::Ref<ns::TextAttachmentCell> cell, const ns::Dict& attributes)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    auto text = ns::AttributedString::withAttachment(attachment);
    text->addAttributes(attributes, ns::makeRange(0, text->length()));
    return text;
}

// "report" with "pdf" is "report.pdf"; a name already ending with the
// extension stays as it is.
std::string groupFileName(const std::string& text, const std::string& extension)
{
    if (extension.empty() || ns::str::hasSuffix(text, extension))
        return text;
    return ns::str::formatv("%@.%@", text, extension);
}

} // namespace

void KLCommonAppData::addAttributesForAttachmentItme(const KLCommonAppBaseItem* item, ns::AttributedString* text,
                                                     bool isDescription) const
{
    if (!item || !text)
        return;
    // The item's own colour wins. Without one, a description gets the paler of the two defaults
    // and a name the darker.
    ns::Ref<ns::Color> color = item->color ? item->color : ns::Color::fromHex(isDescription ? 0x747487 : 0x232333);
    text->addAttributes(ns::Dict{{ns::FontAttributeName, fontForItem(item)},
                                 {ns::ForegroundColorAttributeName, color},
                                 {ns::ParagraphStyleAttributeName,
                                  paragraphStyleForType(KLCommonAppItemType::kAttachmentName, false)}},
                        ns::makeRange(0, text->length()));
}

// Writes the header line, then the group's cards if the model does not hold the group as
// collapsed. The group is known by the current attchmentIndex, the same number appendItems has
// stamped on these items, so both must run within one layout.
void KLCommonAppData::appendAttachments(const std::vector<ns::Ref<KLCommonAppAttachItem>>& items,
                                        ns::AttributedString* target, bool isFirstItem,
                                        KLCommonAppSubBuddyItem* parrent)
{
    if (!target)
        return;
    const std::string format = KXBundleHelper::localizedString(
        items.size() <= 1 ? KLCommonAppTexts::kAttachmentOne : KLCommonAppTexts::kAttachmentMany);
    ns::Ref<ns::Font> font = ns::Font::withName("SFProText-Regular", 11);
    const ns::Dict attributes{
        {ns::FontAttributeName, font ? font : ns::Font::systemFont(11)},
        {ns::ForegroundColorAttributeName, ns::Color::fromHex(0x6C6C7F)},
        {ns::ParagraphStyleAttributeName, paragraphStyleForType(KLCommonAppItemType::kAttachmentsHeader, isFirstItem)}};
    auto header = ns::make<ns::AttributedString>(ns::str::formatv(format, int64_t(items.size())), attributes);
    auto cell = ns::make<KLPTCommonAppExpandCell>();
    // Ties the arrow to the body that owns the group: null stands for the card's own body,
    // otherwise setAttachmentsHideByCell casts this back to the sub-body and searches its items.
    // shared_from_this needs the sub-body to be owned by a shared pointer already.
    cell->cellData = parrent ? std::static_pointer_cast<ns::Object>(parrent->shared_from_this()) : nullptr;
    cell->setIsExpanded(!isCellCollapsedWithIndex(attchmentIndex));
    cell->index = attchmentIndex;
    header->append(*groupAttachmentString(cell, attributes));
    header->append(ns::AttributedString(kGroupParagraphEnd, attributes));
    target->append(*header);
    // The header is in the target by now, separator included, so the cards start at the target's
    // end in a paragraph of their own.
    if (cell->isExpanded())
        insertAttachements(items, target, target->length(), parrent);
    // Raised last, because insertAttachements marks the cards with the current number. A collapsed
    // group uses up its number too, so later groups keep theirs whatever is expanded.
    ++attchmentIndex;
}

// Inserts one line per attachment from index on and marks the lines as one group. The caller must
// have set attchmentIndex to that group first. An index equal to the target's length appends; a
// larger one does nothing.
void KLCommonAppData::insertAttachements(const std::vector<ns::Ref<KLCommonAppAttachItem>>& items,
                                         ns::AttributedString* target, size_t index,
                                         KLCommonAppSubBuddyItem* underParent)
{
    if (!target || index > target->length())
        return;
    size_t at = index;
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    for (const ns::Ref<KLCommonAppAttachItem>& item : items) {
        if (!item)
            continue;
        auto cell = ns::make<KLPTCommonAppFileCell>();
        // An address that does not come out as http or https leaves the card with an empty URL;
        // the card itself is still shown.
        cell->resourceURL = resourceLinkURL(item->resourceUrl).value_or(std::string());
        cell->setSize(item->size);
        if (!item->imageUrl.empty() && chats)
            cell->setImage(chats->requestToGetWebAddonImageWithURL(item->imageUrl, sessionID, messageID, true));
        cell->iconImage = ns::Workspace::shared().iconForFileType(item->extention);
        if (!item->text.empty()) {
            auto name = ns::make<ns::AttributedString>(groupFileName(item->text, item->extention));
            addAttributesForAttachmentItme(item.get(), name.get(), false);
            cell->fileName = name;
        }
        const ns::Ref<KLCommonAppBaseItem>& described = item->descriptionItem();
        if (described && !described->text.empty()) {
            auto description = ns::make<ns::AttributedString>(described->text);
            addAttributesForAttachmentItme(described.get(), description.get(), true);
            cell->fileDescription = description;
        }
        auto line = groupAttachmentString(cell, {});
        line->append(ns::AttributedString(kGroupParagraphEnd));
        // Set once the separator is on, so the card and the end of its paragraph carry the same
        // style.
        line->addAttribute(ns::ParagraphStyleAttributeName,
                           paragraphStyleForType(KLCommonAppItemType::kAttachment, false),
                           ns::makeRange(0, line->length()));
        target->insert(*line, at);
        // Moves past the line just inserted, which keeps the cards in item order. With two lines
        // of 2 characters inserted at 40, at goes to 42 and then 44, and the range marked below is
        // 40 with length 4.
        at += line->length();
    }
    if (at == index)
        return;
    const ns::Range range = ns::makeRange(index, at - index);
    // This mark is how a later collapse finds the cards again: it looks the key up at the first
    // card and deletes the range it gets back. Text added to the group without the mark would stay
    // behind.
    target->addAttribute(groupMarkKey(attchmentIndex), int64_t(attchmentIndex), range);
    markBody(*target, range, underParent && hasSplitSideBar_ ? underParent : nullptr);
}

// Brings the model and the row's text in line with an arrow that has already been switched. index
// is where the group's first card stands or will stand, right after the header's separator. It may
// be one past the text's length, when the header is the last line and its separator has been cut.
void KLCommonAppData::setAttachmentsHideByCell(KLPTCommonAppExpandCell* cell, size_t index,
                                               ns::AttributedString* text)
{
    if (!text || text->length() == 0 || !cell || index > text->length() + 1)
        return;
    auto sub = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(cell->cellData);
    // A cell that carries some other kind of object belongs to no body known here, so nothing is
    // changed.
    if (cell->cellData && !sub)
        return;
    const uint64_t group = cell->index;
    // The two sides have opposite senses, so they differ when model and arrow already agree. A
    // repeated call for the same state ends here and does not insert the cards twice.
    if (isCellCollapsedWithIndex(group) != cell->isExpanded())
        return;
    // expandInfo lists the collapsed groups: expanding takes the number out, collapsing puts it
    // in. It is updated before the text, so the state is kept even if the text edit below stops
    // early.
    if (cell->isExpanded())
        expandInfo.erase(group);
    else
        expandInfo.insert(group);

    if (!cell->isExpanded()) {
        if (index >= text->length())
            return;
        ns::Range range;
        const ns::Value mark = text->attributeAt(groupMarkKey(group), index, &range);
        if (mark.isNil() || uint64_t(mark.toInt64()) != group)
            return;
        // The last group takes the separator before it, so the text does not
        // end with an empty line.
        if (range.end() == text->length() && range.location > 0) {
            // In a text of 50 characters whose cards cover 30 to 50, the range becomes 29 with
            // length 21. The text then ends at the header's arrow, which is the case atEnd handles
            // when the group is expanded again.
            --range.location;
            ++range.length;
        }
        text->deleteCharacters(range);
        return;
    }
    // For a header that ends the text at length 29, index is 30. Adding the separator makes the
    // length 30, so index becomes a valid place to insert.
    const bool atEnd = index == text->length() + 1;
    if (atEnd) {
        // The header's separator again, with its line's attributes but not
        // the arrow's attachment, which belongs to the arrow's character only.
        ns::Dict attributes = text->attributesAt(text->length() - 1);
        attributes.erase(ns::AttachmentAttributeName);
        text->append(ns::AttributedString(kGroupParagraphEnd, attributes));
    }
    // insertAttachements takes the group's number from this member. It is not put back afterwards;
    // contentString starts again from 0.
    attchmentIndex = group;
    const std::vector<ns::Ref<KLCommonAppBaseItem>>& items = sub ? sub->bodyItems : bodyItems;
    std::vector<ns::Ref<KLCommonAppAttachItem>> inGroup;
    for (const ns::Ref<KLCommonAppBaseItem>& item : items) {
        auto attachment = std::dynamic_pointer_cast<KLCommonAppAttachItem>(item);
        // Picks the items by the number appendItems gave them, so a body with several groups gets
        // back just the one that was expanded.
        if (attachment && uint64_t(attachment->index) == group)
            inGroup.push_back(std::move(attachment));
    }
    insertAttachements(inGroup, text, index, sub.get());
    // Takes off the last card's separator so that the text again ends without an empty line. If no
    // card was inserted, this removes the separator added above.
    if (atEnd)
        text->deleteCharacters(ns::makeRange(text->length() - 1, 1));
}
