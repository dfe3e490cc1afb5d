#pragma once
// The plain item objects of a chatbot card, made by KLCommonAppData from the
// core's template records and read by the card's layout and cells. Items
// copy what they keep and hold nothing of the core. The builder sets each
// item's type code (KLCommonAppItemType), which picks its font, colour and
// paragraph style. Main thread only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Color;
}
namespace ns_kelo_messager {
struct MarkdownText;
struct SelectItem;
struct SelectGroup;
struct MessageTemplateSelectItems;
}

// Type codes of card lines: the builder's item types, and the codes of lines
// the layout draws without an item of their own.
namespace KLCommonAppItemType {
inline constexpr unsigned kHead = 0;
inline constexpr unsigned kSubHead = 1;
inline constexpr unsigned kMessage = 2;
inline constexpr unsigned kField = 3;
inline constexpr unsigned kFields = 4;
inline constexpr unsigned kAttachmentName = 6;  // name and description inside a file cell
inline constexpr unsigned kAttachment = 7;
inline constexpr unsigned kAttachmentsHeader = 8;
inline constexpr unsigned kAction = 9;
inline constexpr unsigned kActions = 10;
inline constexpr unsigned kSelectText = 11;
inline constexpr unsigned kSelect = 12;
inline constexpr unsigned kSubBodyFooter = 13;
inline constexpr unsigned kSubBody = 14;
inline constexpr unsigned kFallback = 15;
} // namespace KLCommonAppItemType

// One formatted run of card text.
class KLAppMarkdownText : public ns::Object {
public:
    // The run's strings when non-empty (the text after the line-break rule),
    // its flags from their lowest byte, quotes as it is.
    void initWithData(const ns_kelo_messager::MarkdownText& data);

    std::string text;
    std::string hyperlink;
    std::string sip;
    std::string mailto;
    std::string mentionJID;
    std::string linkToJid;
    bool isItalic = false;
    bool isBold = false;
    bool isStrikethrough = false;
    bool isMonospace = false;
    bool isMentionAll = false;
    bool isConcat = false;
    unsigned quotes = 0;
};

class KLCommonAppSelectItemData : public ns::Object {
public:
    void initWithData(const ns_kelo_messager::SelectItem& data);
    std::string text;
    std::string value;
};

class KLCommonAppSelectGroupData : public ns::Object {
public:
    void initWithData(const ns_kelo_messager::SelectGroup& data);
    std::string group;
    // Nil (nullopt) when the group has no items.
    std::optional<std::vector<ns::Ref<KLCommonAppSelectItemData>>> selectItems;
};

class KLCommonAppSelectAllGroupsData : public ns::Object {
public:
    void initWithData(const ns_kelo_messager::MessageTemplateSelectItems& data);
    // Nil (nullopt) without any group.
    std::optional<std::vector<ns::Ref<KLCommonAppSelectGroupData>>> groups;
    // The core's select type, passed through.
    unsigned type = 0;
};

using KLAppMarkdownTextArray = std::vector<ns::Ref<KLAppMarkdownText>>;

class KLCommonAppBaseItem : public ns::Object {
public:
    std::string text;
    ns::Ref<ns::Color> color;  // null: not set
    std::string fallBack;
    bool isBold = false;
    bool isItalic = false;
    bool isUnsupport = false;
    unsigned type = 0;
};

class KLCommonAppHeadItem : public KLCommonAppBaseItem {
public:
    std::optional<KLAppMarkdownTextArray> markedTextArray;
};

class KLCommonAppActionItem : public KLCommonAppBaseItem {
public:
    unsigned style = 0;
    std::string value;
};

class KLCommonAppMessageItem : public KLCommonAppActionItem {
public:
    std::string link;
    std::string eventID;
    std::optional<KLAppMarkdownTextArray> markedTextArray;
    bool isEditalbe = false;
};

class KLCommonAppFieldItem : public KLCommonAppMessageItem {
public:
    std::string key;
    bool isName = false;
    bool isShort = false;
};

class KLCommonAppFieldItems : public KLCommonAppBaseItem {
public:
    std::vector<ns::Ref<KLCommonAppFieldItem>> fieldItems;
    std::string eventID;
};

class KLCommonAppActionItems : public KLCommonAppBaseItem {
public:
    std::vector<ns::Ref<KLCommonAppActionItem>> actions;
    std::string eventID;
    int64_t limited = 0;
};

class KLCommonAppSelectItem : public KLCommonAppBaseItem {
public:
    std::string eventID;
    ns::Ref<KLCommonAppSelectAllGroupsData> data;
    std::optional<std::vector<ns::Ref<KLCommonAppSelectItemData>>> selectItems;
};

class KLCommonAppAttachItem : public KLCommonAppBaseItem {
public:
    // Attachments are drawn bold from the start.
    KLCommonAppAttachItem() { isBold = true; }
    std::string resourceUrl;
    std::string imageUrl;
    std::string extention;
    int64_t size = 0;
    int64_t index = 0;  // the attachment group
    const ns::Ref<KLCommonAppBaseItem>& descriptionItem() const { return descriptionItem_; }
    void setDescriptionItem(ns::Ref<KLCommonAppBaseItem> item) { descriptionItem_ = std::move(item); }

private:
    ns::Ref<KLCommonAppBaseItem> descriptionItem_;
};

// A nested body ("sub-buddy" is the design's name for it).
class KLCommonAppSubBuddyItem : public KLCommonAppBaseItem {
public:
    ns::Ref<ns::Color> barColor;
    std::string footer;
    std::string iconURL;
    std::vector<ns::Ref<KLCommonAppBaseItem>> bodyItems;
    std::optional<ns::Date> time;
    std::optional<KLAppMarkdownTextArray> markedTextArray;
    bool isAddDateToMarkedTextArray = false;
};
