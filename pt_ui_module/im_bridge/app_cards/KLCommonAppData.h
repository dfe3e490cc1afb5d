#pragma once
// KLCommonAppData: the model of one chatbot card. It reads the card's
// template records from the core's common-app service for one message and
// turns them into plain items (KLCommonAppItems.h), then renders their
// formatted runs into the attributed paragraphs the card's layout joins.
//
// The chat message view makes one per card message when the row is first
// laid out, reads its flags while drawing and rebuilds it (constructData)
// when the message changes; a rebuild refills the body but never clears the
// flags or expandInfo. The core's records are read only while building;
// the model copies everything it keeps. Sub-bodies are built one level
// deep, as the layout shows them: deeper content is not read. Main thread
// only.

#include "im_bridge/app_cards/KLCommonAppItems.h"

#include "ns/Object.h"
#include "ns/Range.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class KLPTCommonAppExpandCell;
namespace ns {
class AttributedString;
class Color;
class Font;
class ParagraphStyle;
class TextTable;
}
namespace ns_kelo_messager {
class IMessageTemplate;
class IMessageTemplateBase;
class IMessageTemplateFieldItem;
class IMessageTemplateHead;
class IMessageTemplateTextStyle;
}

// Keys and values of the card's attributes and segments.
namespace KLCommonAppKeys {
inline constexpr const char kString[] = "string";
inline constexpr const char kIsQuote[] = "isQuote";
inline constexpr const char kQuote[] = "kIMCommonAppQuote";
inline constexpr const char kPhoneNumber[] = "phoneNumber";
inline constexpr const char kMentionKey[] = "kIMCommonAppMentionKey";
inline constexpr const char kMentionAll[] = "kIMCommonAppMentionAll";
inline constexpr const char kBeMentioned[] = "kIMCommonBeMentioned";
inline constexpr const char kLinkToKey[] = "kIMCommonAppLinkToKey";
inline constexpr const char kProfileKey[] = "kIMCommonAppProfileKey";
inline constexpr const char kMonospaceKey[] = "kIMCommonAppMonospacekey";
// Marks of the laid-out card: the body a range belongs to (0 the card's
// own, else the sub-body's identity) and that sub-body's bar colour.
inline constexpr const char kSubBody[] = "subBody";
inline constexpr const char kBarColor[] = "barColor";
// Keys of a field grid's cell descriptions.
inline constexpr const char kNumber[] = "number";
inline constexpr const char kAttString[] = "attString";
inline constexpr const char kIsShort[] = "isShort";
inline constexpr const char kIsKey[] = "isKey";
inline constexpr const char kSpanRow[] = "spanRow";
inline constexpr const char kIsItemFirstRow[] = "isItemFirstRow";
} // namespace KLCommonAppKeys

// Localised texts and images the card's layout asks for.
namespace KLCommonAppTexts {
inline constexpr const char kAttachmentOne[] = "LN_%ld_Attachment_64653";
inline constexpr const char kAttachmentMany[] = "LN_%ld_Attachments_64653";
inline constexpr const char kMore[] = "More";
} // namespace KLCommonAppTexts

class KLCommonAppData : public ns::Object {
public:
    // --- Lifecycle ----------------------------------------------------------------
    // Copies both ids and builds the model.
    void initWithSessionID(const std::string& sessionID, const std::string& messageID);
    // The card of the message; null when either id is empty, the core or its
    // common-app service is missing, or the message has no card.
    ns_kelo_messager::IMessageTemplate* getMessageTemplate() const;
    // Builds (again) from the core's card; keeps everything when there is none.
    void constructData();

    // --- Building steps (each "into" appends at most one item) -----------------
    void constructHead(ns_kelo_messager::IMessageTemplateHead* head);
    void constructStyle(ns_kelo_messager::IMessageTemplateTextStyle* style, KLCommonAppBaseItem* item);
    KLAppMarkdownTextArray constructMarkdownText(const std::vector<ns_kelo_messager::MarkdownText>& runs);
    void constructBodyWithItems(const std::vector<ns_kelo_messager::IMessageTemplateBase*>& elements,
                                std::vector<ns::Ref<KLCommonAppBaseItem>>* array);
    void constructMessage(ns_kelo_messager::IMessageTemplateBase* element, std::vector<ns::Ref<KLCommonAppBaseItem>>& array);
    void constructSelections(ns_kelo_messager::IMessageTemplateBase* element,
                             std::vector<ns::Ref<KLCommonAppBaseItem>>& array);
    void constructFields(ns_kelo_messager::IMessageTemplateBase* element, std::vector<ns::Ref<KLCommonAppBaseItem>>& array);
    void constructAttachments(ns_kelo_messager::IMessageTemplateBase* element,
                              std::vector<ns::Ref<KLCommonAppBaseItem>>& array);
    void constructActions(ns_kelo_messager::IMessageTemplateBase* element, std::vector<ns::Ref<KLCommonAppBaseItem>>& array);
    void constructUnsupportItem(ns_kelo_messager::IMessageTemplateBase* element,
                                std::vector<ns::Ref<KLCommonAppBaseItem>>& array);
    void constructSubBody(ns_kelo_messager::IMessageTemplateBase* element, std::vector<ns::Ref<KLCommonAppBaseItem>>& array);

    // --- Queries ------------------------------------------------------------------
    // The select item of the event id, in the body or one sub-body down;
    // null for an empty id or none.
    ns::Ref<KLCommonAppSelectItem> getSelectItemByEventID(const std::string& eventID) const;
    // Every "\n", then every "\r", as the line separator U+2028.
    static std::string stringByReplaceLineBreak(const std::string& text);

    // --- Text styles and rendering -----------------------------------------------
    // A new paragraph style for a line of that type.
    virtual ns::Ref<ns::ParagraphStyle> paragraphStyleForType(unsigned type, bool isFirstItem) const;
    static ns::Ref<ns::Font> fontForItem(const KLCommonAppBaseItem* item);
    static ns::Ref<ns::Color> colorForItem(const KLCommonAppBaseItem* item);
    // The runs as paragraph segments ({"string", "isQuote"}); at least one.
    ns::Array constructMarkdownStringArrayWithArray(const KLAppMarkdownTextArray& runs, const KLCommonAppBaseItem* item);
    // The segments joined into one string with their paragraph styles; null
    // for no segments. The segments' strings are changed in place.
    ns::Ref<ns::AttributedString> attributeStringFromArray(const ns::Array& segments, unsigned type, bool isFirstItem,
                                                          bool hasAttachment) const;
    // A plain message or field line: its edit cell, its paragraph end and
    // its link.
    void checkEditableAndLinkWithAttributeString(ns::AttributedString& text, KLCommonAppMessageItem* item) const;

    // The link a card may act on made from a chatbot's link (percent-escaped
    // as UTF-8 when asked), else nothing: only web (https, http) and mailto:
    // addresses, so that a card cannot open files or hand other schemes to
    // the system.
    static std::optional<std::string> linkURL(const std::string& link, bool escape = true);
    // The address a file card may open: a web address only (https, or http
    // where the service still serves it); never a local path or another
    // scheme handed to the system.
    static std::optional<std::string> resourceLinkURL(const std::string& address);

    // --- Layout: the whole card as one attributed string -----------------------
    // A new string of the whole card: head, sub-head, body (its last
    // paragraph separator removed) and the side-bar marks. Restarts the
    // attachment groups' numbering.
    ns::Ref<ns::AttributedString> contentString();
    // The card's string as last laid out, laid out when there is none (a
    // rebuild of the model drops it). Expanding or collapsing a group edits
    // it in place, so it stays the row's text until the message changes.
    ns::Ref<ns::AttributedString> layoutString();
    void appendHeadItem(KLCommonAppHeadItem* item, ns::AttributedString* target);
    // The items as card lines (nothing for a null target or no items);
    // parrent is the sub-body the items belong to, null for the card's body.
    void appendItems(const std::vector<ns::Ref<KLCommonAppBaseItem>>& items, ns::AttributedString* target,
                     KLCommonAppSubBuddyItem* parrent);
    void appendFallbackMessage(const std::string& text, ns::AttributedString* target, bool isFirstItem) const;
    // One button row per actions item.
    void appendButtons(const std::vector<ns::Ref<KLCommonAppActionItems>>& items, ns::AttributedString* target,
                       bool isFirstItem) const;

    // --- Field grid -----------------------------------------------------------------
    // The grid's cells described ({"number": row * 10 + column, ...}) and
    // sorted by number. isFirstItem is not used.
    ns::Array sortedFieldArrayForFieldsItem(KLCommonAppFieldItems* item, bool isFirstItem);
    // Appends one described cell as a block of the two-column table.
    void addCellWithInfo(const ns::Dict& info, ns::AttributedString& text, const ns::Ref<ns::TextTable>& table,
                         bool isFirstItem);
    // The fields item as a two-column text table at the end of target.
    void appendFieldsItem(KLCommonAppFieldItems* item, ns::AttributedString& target, bool isFirstItem);

    // --- Attachment groups ------------------------------------------------------------
    // The group's header with its expand cell, and its file lines unless the
    // group is collapsed; counts the group.
    void appendAttachments(const std::vector<ns::Ref<KLCommonAppAttachItem>>& items, ns::AttributedString* target,
                           bool isFirstItem, KLCommonAppSubBuddyItem* parrent);
    // The file lines of the items at index, marked with the current group.
    void insertAttachements(const std::vector<ns::Ref<KLCommonAppAttachItem>>& items, ns::AttributedString* target,
                            size_t index, KLCommonAppSubBuddyItem* underParent);
    void addAttributesForAttachmentItme(const KLCommonAppBaseItem* item, ns::AttributedString* text,
                                        bool isDescription) const;
    bool isCellCollapsedWithIndex(uint64_t index) const { return expandInfo.count(index) > 0; }
    // After the message view flipped the cell: stores the group's state and
    // deletes or re-inserts its file lines in text, at index (just after the
    // header line). A request that matches the stored state, or that does
    // not fit the text, changes nothing.
    void setAttachmentsHideByCell(KLPTCommonAppExpandCell* cell, size_t index, ns::AttributedString* text);

    // --- Properties -----------------------------------------------------------------
    std::string sessionID;
    std::string messageID;
    ns::Ref<KLCommonAppHeadItem> head;
    ns::Ref<KLCommonAppHeadItem> subHead;
    std::vector<ns::Ref<KLCommonAppBaseItem>> bodyItems;
    ns::Ref<ns::Color> defaultBarColor;
    // The collapsed attachment groups, by group index (every index its own).
    std::set<uint64_t> expandInfo;
    uint64_t attchmentIndex = 0;

    bool isUnsupportMessage() const { return isUnsupportMessage_; }
    bool isOnlyVisibleToMe() const { return isOnlyVisibleToMe_; }
    bool hasSplitSideBar() const { return hasSplitSideBar_; }
    bool hasSubBody() const { return hasSubBody_; }
    bool hasMonospace() const { return hasMonospace_; }
    bool hasSip() const { return hasSip_; }
    bool hasHighlight() const { return hasHighlight_; }
    bool hasProfile() const { return hasProfile_; }
    bool hasShortField() const { return hasShortField_; }
    // Set by the field grid when a short field takes the second column.
    void setHasShortField(bool value) { hasShortField_ = value; }

private:
    ns::Ref<KLCommonAppFieldItem> constructField(ns_kelo_messager::IMessageTemplateFieldItem* record);
    void appendSubBodyFooter(KLCommonAppSubBuddyItem* sub, ns::AttributedString* target, bool isFirstItem);
    // The marks of a sub-body's range, or 0 for the card's own body.
    void markBody(ns::AttributedString& text, ns::Range range, const KLCommonAppSubBuddyItem* sub) const;
    // Sub-bodies being built: one inside another is not built.
    int subBodyDepth_ = 0;
    ns::Ref<ns::AttributedString> layoutCache_;

    bool isUnsupportMessage_ = false;
    bool isOnlyVisibleToMe_ = false;
    bool hasSplitSideBar_ = false;
    bool hasSubBody_ = false;
    bool hasMonospace_ = false;
    bool hasSip_ = false;
    bool hasHighlight_ = false;
    bool hasProfile_ = false;
    bool hasShortField_ = false;
};
