/*
 * Copies a chatbot card out of the core's template records into items the layout can use. A build
 * starts in constructData, which looks the card up by the stored ids, reads flags and bar colour,
 * then builds the head and the body. The body goes through one dispatcher that picks a builder by
 * element kind, and a sub-body calls that dispatcher again for its own list. Shared helpers read
 * text slots, styles and markdown runs, and the markdown step also raises card-wide flags.
 */
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"

#include "core/IMessageTemplate.h"

#include "ns/Color.h"
#include "ns/String.h"

#include <algorithm>

namespace tpl = ns_kelo_messager;

namespace {

using CardItemArray = std::vector<ns::Ref<KLCommonAppBaseItem>>;
// Used when the card has no settings, or when their colour is absent or doesn't end in six hex
// digits.
constexpr uint32_t kCardDefaultBarColor = 0x0E71EB;
// Buttons shown when the core does not say.
constexpr int32_t kCardDefaultActionLimit = 6;

// An "out" string slot: the text when the slot succeeded and gave any.
template <class Read>
std::string cardOutText(Read read)
{
    // A failed read and an empty value both come back as an empty string, so callers can't tell
    // them apart and test only for emptiness.
    Rnx::CStringT<char> value;
    if (!read(value) || value.empty())
        return {};
    return KXAppAdapterBase::fromCoreString(value);
}

// For text that is laid out in a line of the card. Event ids, links, addresses and button values
// skip this step and stay as the core gave them, since they are matched or sent on.
std::string cardShownText(const std::string& text)
{
    return KLCommonAppData::stringByReplaceLineBreak(text);
}

// An empty text passes, so callers check the length first.
bool isCardHexDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// The colour of the last six characters read as RRGGBB, for a string of at
// least six characters; null otherwise.
ns::Ref<ns::Color> cardColorOfLastSix(const std::string& text)
{
    // The byte count protects the substr below, where size() - 6 would wrap around for a shorter
    // string.
    if (ns::str::utf16Length(text) < 6 || text.size() < 6)
        return nullptr;
    // "#0E71EB" and "FF0E71EB" both give "0E71EB", so a leading mark or extra digits are ignored.
    // Bytes of a non-ASCII character in the tail fail the hex test.
    const std::string_view digits = std::string_view(text).substr(text.size() - 6);
    return isCardHexDigits(digits) ? ns::Color::fromHexString(digits) : nullptr;
}

} // namespace

void KLCommonAppData::initWithSessionID(const std::string& session, const std::string& message)
{
    // The ids must be stored before constructData, which finds the card through them.
    sessionID = session;
    messageID = message;
    // Cleared here as well as in constructData, because that method returns before its own clear
    // when no card is found, and items of the previous message would then remain.
    bodyItems.clear();
    attchmentIndex = 0;
    constructData();
}

tpl::IMessageTemplate* KLCommonAppData::getMessageTemplate() const
{
    // Looked up anew on each call and not stored, so the model holds no pointer into the core
    // between builds.
    return KLMessengerAdapter::getMessageTmplateWithSessionID(sessionID, messageID);
}

void KLCommonAppData::constructData()
{
    // The message changed: the next layout starts afresh.
    layoutCache_.reset();
    tpl::IMessageTemplate* card = getMessageTemplate();
    // The cached layout is already dropped at this point, so even when the items are kept the next
    // layout is made again from them.
    if (!card)
        return;
    isUnsupportMessage_ = card->IsUnsupported();
    isOnlyVisibleToMe_ = card->IsOnlyVisibleToMe();
    if (tpl::IMessageTemplateSettings* settings = card->GetSettings()) {
        hasSplitSideBar_ = settings->IsSplitSideBar();
        Rnx::CStringT<char> color;
        ns::Ref<ns::Color> bar;
        // bar stays null if the read fails or the text is no colour, and the default below then
        // takes over.
        if (settings->GetSideBarColor(color))
            bar = cardColorOfLastSix(KXAppAdapterBase::fromCoreString(color));
        defaultBarColor = bar ? bar : ns::Color::fromHex(kCardDefaultBarColor);
    } else {
        // Without settings the side bar counts as split.
        hasSplitSideBar_ = true;
        defaultBarColor = ns::Color::fromHex(kCardDefaultBarColor);
    }
    if (tpl::IMessageTemplateHead* headRecord = card->GetHead())
        constructHead(headRecord);
    // constructBodyWithItems appends, so without this clear a rebuild would show the body twice.
    // It also leaves the list empty for a card that has no body.
    bodyItems.clear();
    std::vector<tpl::IMessageTemplateBase*> elements;
    if (tpl::IMessageTemplateBody* body = card->GetBody(); body && body->GetBodyItems(elements))
        constructBodyWithItems(elements, &bodyItems);
}

void KLCommonAppData::constructHead(tpl::IMessageTemplateHead* record)
{
    if (!record)
        return;
    // A new item per build, so style flags and runs of the earlier head don't carry over into this
    // one.
    head = ns::make<KLCommonAppHeadItem>();
    head->type = KLCommonAppItemType::kHead;
    // The head's text slot answers no usable result: its text is taken as written.
    head->text = cardShownText(cardOutText([&](auto& v) { return (record->GetText(v), 1); }));
    std::vector<tpl::MarkdownText> runs;
    if (record->GetMarkdownTexts(runs))
        head->markedTextArray = constructMarkdownText(runs);
    constructStyle(record->GetStyle(), head.get());
    // The sub-head hangs off the head record, so it is reached only for a card with a head.
    tpl::IMessageTemplateSubHead* sub = record->GetSubHead();
    if (!sub)
        return;
    subHead = ns::make<KLCommonAppHeadItem>();
    subHead->type = KLCommonAppItemType::kSubHead;
    subHead->text = cardShownText(cardOutText([&](auto& v) { return (sub->GetText(v), 1); }));
    // The vector is shared with the head above; emptying it keeps the head's runs out of the
    // sub-head.
    runs.clear();
    if (sub->GetMarkdownTexts(runs))
        subHead->markedTextArray = constructMarkdownText(runs);
    constructStyle(sub->GetStyle(), subHead.get());
}

void KLCommonAppData::constructStyle(tpl::IMessageTemplateTextStyle* style, KLCommonAppBaseItem* item)
{
    if (!style || !item)
        return;
    // One variable serves both reads, so it is copied to the item only after a read that
    // succeeded. A failed read leaves the item's own value as it was.
    bool flag = false;
    if (style->GetBold(flag))
        item->isBold = flag;
    if (style->GetItalic(flag))
        item->isItalic = flag;
    Rnx::CStringT<char> color;
    if (!style->GetColor(color))
        return;
    // Exactly "#RRGGBB"; any other length leaves the colour unset.
    const std::string text = KXAppAdapterBase::fromCoreString(color);
    // Equal byte and UTF-16 counts rule out multi-byte characters, so cutting off the first byte
    // is sound. "#1A2B3C" passes and gives 1A2B3C, while "#ABC" has four bytes and is dropped.
    if (text.size() != 7 || ns::str::utf16Length(text) != 7 || !isCardHexDigits(std::string_view(text).substr(1)))
        return;
    item->color = ns::Color::fromHexString(std::string_view(text).substr(1));
}

KLAppMarkdownTextArray KLCommonAppData::constructMarkdownText(const std::vector<tpl::MarkdownText>& runs)
{
    KLAppMarkdownTextArray array;
    array.reserve(runs.size());
    for (const tpl::MarkdownText& run : runs) {
        auto made = ns::make<KLAppMarkdownText>();
        // The run must be filled before the two tests below, which read what initWithData set.
        // Both flags are only ever raised here, so one such run anywhere in the head, body or a
        // sub-body marks the whole card.
        made->initWithData(run);
        if (made->isMonospace)
            hasMonospace_ = true;
        if (!made->sip.empty())
            hasSip_ = true;
        array.push_back(std::move(made));
    }
    return array;
}

// Appends to the array in element order and does not clear it. The target is either the card's
// bodyItems or the list of a sub-body under construction.
void KLCommonAppData::constructBodyWithItems(const std::vector<tpl::IMessageTemplateBase*>& elements, CardItemArray* array)
{
    if (!array)
        return;
    for (tpl::IMessageTemplateBase* element : elements) {
        if (!element)
            continue;
        switch (element->GetKind()) {
        case tpl::kTemplateMessage:
            constructMessage(element, *array);
            break;
        case tpl::kTemplateSelect:
            constructSelections(element, *array);
            break;
        case tpl::kTemplateFields:
            constructFields(element, *array);
            break;
        case tpl::kTemplateAttachments:
            constructAttachments(element, *array);
            break;
        case tpl::kTemplateActions:
            constructActions(element, *array);
            break;
        case tpl::kTemplateSubBody:
            // The layout shows one level of sub-bodies; a deeper one is not
            // built, so card data cannot nest the builder without end.
            if (subBodyDepth_ > 0)
                break;
            // Reached only at depth 0. A nested sub-body leaves the switch before this line, and
            // the loop goes on with the element after it.
            hasSubBody_ = true;
            constructSubBody(element, *array);
            break;
        // A kind without a builder can still contribute its fallback text.
        default:
            constructUnsupportItem(element, *array);
            break;
        }
    }
}

namespace {

// The element's fallback item when this client does not support it: made
// of the kind's class, appended only with a fallback text. True when the
// element is unsupported (whether or not an item was appended).
template <class Item>
bool appendFallbackIfUnsupported(tpl::IMessageTemplateBase* element, unsigned type, CardItemArray& array)
{
    // Callers return at once on true, so an unsupported element yields at most its fallback and
    // its normal slots aren't read.
    if (element->IsSupported() != 0)
        return false;
    auto item = ns::make<Item>();
    item->type = type;
    item->isUnsupport = true;
    item->fallBack = cardShownText(cardOutText([&](auto& v) { return element->GetFallback(v); }));
    // An unsupported element without fallback text leaves no trace in the card.
    if (!item->fallBack.empty())
        array.push_back(item);
    return true;
}

} // namespace

void KLCommonAppData::constructMessage(tpl::IMessageTemplateBase* element, CardItemArray& array)
{
    // The null test comes first in the condition below, so an element that isn't of this kind is
    // dropped before its support state is asked.
    auto* record = tpl::asTemplateKind<tpl::IMessageTemplateMessage>(element, tpl::kTemplateMessage);
    if (!record || appendFallbackIfUnsupported<KLCommonAppMessageItem>(element, KLCommonAppItemType::kMessage, array))
        return;
    auto item = ns::make<KLCommonAppMessageItem>();
    item->type = KLCommonAppItemType::kMessage;
    item->text = cardShownText(cardOutText([&](auto& v) { return record->GetText(v); }));
    item->eventID = cardOutText([&](auto& v) { return record->GetEventID(v); });
    item->link = cardOutText([&](auto& v) { return record->GetLink(v); });
    bool editable = false;
    // A link rules out editing: editability isn't even asked for when there is one, so a line is
    // never both linked and editable through this step.
    if (item->link.empty() && record->GetEditable(editable))
        item->isEditalbe = editable;
    constructStyle(record->GetStyle(), item.get());
    std::vector<tpl::MarkdownText> runs;
    if (record->GetMarkdownTexts(runs))
        item->markedTextArray = constructMarkdownText(runs);
    array.push_back(item);
}

// Returns null only for a null record. A field whose slots all fail still comes back, with empty
// texts.
ns::Ref<KLCommonAppFieldItem> KLCommonAppData::constructField(tpl::IMessageTemplateFieldItem* record)
{
    if (!record)
        return nullptr;
    auto item = ns::make<KLCommonAppFieldItem>();
    item->type = KLCommonAppItemType::kField;
    item->text = cardShownText(cardOutText([&](auto& v) { return record->GetText(v); }));
    item->key = cardShownText(cardOutText([&](auto& v) { return record->GetKey(v); }));
    item->link = cardOutText([&](auto& v) { return record->GetLink(v); });
    bool flag = false;
    if (record->GetIsName(flag))
        item->isName = flag;
    if (record->GetIsShort(flag))
        item->isShort = flag;
    // Same rule as for messages: a field with a link doesn't become editable.
    if (item->link.empty() && record->GetEditable(flag))
        item->isEditalbe = flag;
    constructStyle(record->GetStyle(), item.get());
    std::vector<tpl::MarkdownText> runs;
    if (record->GetMarkdownTexts(runs))
        item->markedTextArray = constructMarkdownText(runs);
    return item;
}

void KLCommonAppData::constructFields(tpl::IMessageTemplateBase* element, CardItemArray& array)
{
    auto* record = tpl::asTemplateKind<tpl::IMessageTemplateFields>(element, tpl::kTemplateFields);
    if (!record || appendFallbackIfUnsupported<KLCommonAppFieldItems>(element, KLCommonAppItemType::kFields, array))
        return;
    std::vector<tpl::IMessageTemplateFieldItem*> records;
    // A failed read adds no item, but a successful read of an empty list still adds a fields item
    // with no fields.
    if (!record->GetFieldItems(records))
        return;
    auto item = ns::make<KLCommonAppFieldItems>();
    item->type = KLCommonAppItemType::kFields;
    item->eventID = cardOutText([&](auto& v) { return record->GetEventID(v); });
    for (tpl::IMessageTemplateFieldItem* fieldRecord : records) {
        ns::Ref<KLCommonAppFieldItem> field = constructField(fieldRecord);
        if (!field)
            continue;
        // The event id is read once from the enclosing element, and each field gets a copy so that
        // it can be used without its parent. The id therefore has to be read before this loop.
        field->eventID = item->eventID;
        item->fieldItems.push_back(std::move(field));
    }
    array.push_back(item);
}

void KLCommonAppData::constructAttachments(tpl::IMessageTemplateBase* element, CardItemArray& array)
{
    auto* record = tpl::asTemplateKind<tpl::IMessageTemplateAttachments>(element, tpl::kTemplateAttachments);
    if (!record ||
        appendFallbackIfUnsupported<KLCommonAppAttachItem>(element, KLCommonAppItemType::kAttachment, array))
        return;
    auto item = ns::make<KLCommonAppAttachItem>();
    item->type = KLCommonAppItemType::kAttachment;
    item->resourceUrl = cardOutText([&](auto& v) { return record->GetResourceURL(v); });
    item->imageUrl = cardOutText([&](auto& v) { return record->GetImageURL(v); });
    item->extention = cardOutText([&](auto& v) { return record->GetExtension(v); });
    int64_t size = 0;
    // -1 stands for an unknown size, which keeps it apart from a file of 0 bytes.
    item->size = record->GetSize(size) ? size : -1;
    // The info record and both labels are optional. Without a title the attachment is still
    // appended, with empty text.
    if (tpl::IMessageTemplateAttachmentInfo* info = record->GetInfo()) {
        if (tpl::IMessageTemplateLabel* title = info->GetTitle()) {
            item->text = cardShownText(cardOutText([&](auto& v) { return title->GetText(v); }));
            constructStyle(title->GetStyle(), item.get());
        }
        if (tpl::IMessageTemplateLabel* description = info->GetDescription()) {
            // The description gets an item of its own because it has its own style; applying that
            // style to the attachment would overwrite the title's.
            auto described = ns::make<KLCommonAppBaseItem>();
            described->text = cardShownText(cardOutText([&](auto& v) { return description->GetText(v); }));
            constructStyle(description->GetStyle(), described.get());
            item->setDescriptionItem(std::move(described));
        }
    }
    array.push_back(item);
}

void KLCommonAppData::constructActions(tpl::IMessageTemplateBase* element, CardItemArray& array)
{
    auto* record = tpl::asTemplateKind<tpl::IMessageTemplateActions>(element, tpl::kTemplateActions);
    if (!record || appendFallbackIfUnsupported<KLCommonAppActionItems>(element, KLCommonAppItemType::kActions, array))
        return;
    std::vector<tpl::IMessageTemplateActionItem*> records;
    if (!record->GetActionItems(records))
        return;
    auto item = ns::make<KLCommonAppActionItems>();
    item->type = KLCommonAppItemType::kActions;
    for (tpl::IMessageTemplateActionItem* action : records) {
        // Null records are skipped, so a button's position in actions can differ from its position
        // in the core's list.
        if (!action)
            continue;
        auto button = ns::make<KLCommonAppActionItem>();
        button->type = KLCommonAppItemType::kAction;
        button->text = cardOutText([&](auto& v) { return action->GetText(v); });
        button->value = cardOutText([&](auto& v) { return action->GetValue(v); });
        button->style = action->GetStyle();
        item->actions.push_back(std::move(button));
    }
    // The result of GetLimit is ignored, so the variable starts at the default: if the call leaves
    // it alone, the limit is 6.
    int32_t limit = kCardDefaultActionLimit;
    record->GetLimit(limit);
    item->limited = limit;
    item->eventID = cardOutText([&](auto& v) { return record->GetEventID(v); });
    array.push_back(item);
}

void KLCommonAppData::constructSelections(tpl::IMessageTemplateBase* element, CardItemArray& array)
{
    auto* record = tpl::asTemplateKind<tpl::IMessageTemplateSelect>(element, tpl::kTemplateSelect);
    if (!record || appendFallbackIfUnsupported<KLCommonAppSelectItem>(element, KLCommonAppItemType::kSelect, array))
        return;
    auto item = ns::make<KLCommonAppSelectItem>();
    item->type = KLCommonAppItemType::kSelect;
    item->text = cardOutText([&](auto& v) { return record->GetText(v); });
    item->eventID = cardOutText([&](auto& v) { return record->GetEventID(v); });
    constructStyle(record->GetStyle(), item.get());
    tpl::MessageTemplateSelectItems options;
    // On failure data stays unset, and the select item is still appended with its text and event
    // id.
    if (record->GetSelectItems(options)) {
        item->data = ns::make<KLCommonAppSelectAllGroupsData>();
        item->data->initWithData(options);
    }
    std::vector<tpl::SelectItem> selected;
    if (record->GetSelectedItems(selected)) {
        // Made present before the loop, so a successful read with nothing chosen gives an empty
        // list, while a failed read leaves no list at all.
        item->selectItems.emplace();
        for (const tpl::SelectItem& chosen : selected) {
            auto made = ns::make<KLCommonAppSelectItemData>();
            made->initWithData(chosen);
            item->selectItems->push_back(std::move(made));
        }
    }
    array.push_back(item);
}

void KLCommonAppData::constructUnsupportItem(tpl::IMessageTemplateBase* element, CardItemArray& array)
{
    // Type 0 is used since no item kind applies. An element of unknown kind that reports itself
    // supported adds nothing.
    if (element)
        appendFallbackIfUnsupported<KLCommonAppBaseItem>(element, 0, array);
}

void KLCommonAppData::constructSubBody(tpl::IMessageTemplateBase* element, CardItemArray& array)
{
    auto* record = tpl::asTemplateKind<tpl::IMessageTemplateSubBody>(element, tpl::kTemplateSubBody);
    if (!record)
        return;
    // Built by hand and not through the fallback helper, because that helper would end the work at
    // the fallback and lose the nested content.
    auto item = ns::make<KLCommonAppSubBuddyItem>();
    item->type = KLCommonAppItemType::kSubBody;
    // An unsupported sub-body still shows what it has, after its fallback.
    if (element->IsSupported() == 0) {
        item->isUnsupport = true;
        item->fallBack = cardShownText(cardOutText([&](auto& v) { return element->GetFallback(v); }));
    }
    item->footer = cardShownText(cardOutText([&](auto& v) { return record->GetFooter(v); }));
    item->iconURL = cardOutText([&](auto& v) { return record->GetIconURL(v); });
    // Null when the text doesn't end in six hex digits; unlike the card's own bar, no default is
    // filled in here.
    item->barColor = cardColorOfLastSix(cardOutText([&](auto& v) { return record->GetBarColor(v); }));
    std::vector<tpl::MarkdownText> runs;
    if (record->GetMarkdownTexts(runs))
        item->markedTextArray = constructMarkdownText(runs);
    int64_t milliseconds = 0;
    // Integer division truncates toward zero: -1999 ms is -1 s.
    if (record->GetTime(milliseconds))
        item->time = ns::Date::dateWithTimeIntervalSince1970(double(milliseconds / 1000));
    std::vector<tpl::IMessageTemplateBase*> nested;
    if (record->GetBodyItems(nested)) {
        // The depth is 1 while the nested list is built, which makes the dispatcher skip
        // sub-bodies inside it. It must return to 0 afterwards, or the next sub-body of the card
        // would be skipped too, so keep any early return out of this pair.
        ++subBodyDepth_;
        constructBodyWithItems(nested, &item->bodyItems);
        --subBodyDepth_;
    }
    array.push_back(item);
}

ns::Ref<KLCommonAppSelectItem> KLCommonAppData::getSelectItemByEventID(const std::string& eventID) const
{
    // Select items whose event id could not be read hold an empty one, so an empty search would
    // match the first of them.
    if (eventID.empty())
        return nullptr;
    auto selectIn = [&](const ns::Ref<KLCommonAppBaseItem>& item) -> ns::Ref<KLCommonAppSelectItem> {
        // The cast gives null for other item classes and for null entries, so both are passed
        // over.
        auto select = std::dynamic_pointer_cast<KLCommonAppSelectItem>(item);
        return select && select->eventID == eventID ? select : nullptr;
    };
    for (const ns::Ref<KLCommonAppBaseItem>& item : bodyItems) {
        if (auto found = selectIn(item))
            return found;
        auto sub = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(item);
        if (!sub)
            continue;
        // One level is enough because the builder puts no sub-body inside another. The search
        // follows card order, and with duplicate ids the first item wins.
        for (const ns::Ref<KLCommonAppBaseItem>& inner : sub->bodyItems) {
            if (auto found = selectIn(inner))
                return found;
        }
    }
    return nullptr;
}

std::string KLCommonAppData::stringByReplaceLineBreak(const std::string& text)
{
    static const std::string kCardLineSeparator = "\u2028";
    // U+2028 breaks the line without ending the paragraph, so a multi-line text keeps one
    // paragraph style. The two passes are independent: "a\r\nb" becomes "a", two separators, "b".
    return ns::str::replaceAll(ns::str::replaceAll(text, "\n", kCardLineSeparator), "\r", kCardLineSeparator);
}
