#pragma once
// The messaging core's card template of a chatbot (common-app) message: a
// tree of records the common-app service hands out (its slot 2) and keeps.
// A reader only calls their operations during one pass and never frees
// them. An "out" operation writes into the caller's value and answers
// non-zero on success; a record operation answers a record or null.
//
// The element records derive from IMessageTemplateBase, whose slot 0 names
// the kind (TemplateKind); a reader converts an element to its kind's
// record only after reading that slot (asTemplateKind).

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

namespace ns_kelo_messager {

// One formatted run of card text, as the core split the chatbot's markup.
// Flags are the core's 32-bit values; a reader looks at their lowest byte.
struct MarkdownText {
    Rnx::CStringT<char> text;
    Rnx::CStringT<char> hyperlink;
    Rnx::CStringT<char> sip;     // a phone number
    Rnx::CStringT<char> mailto;  // an e-mail address
    Rnx::CStringT<char> mentionJID;
    Rnx::CStringT<char> linkToJid;
    int32_t isItalic = 0;
    int32_t isBold = 0;
    int32_t isStrikethrough = 0;
    int32_t isMonospace = 0;
    uint32_t quotes = 0;  // 1: the run is quoted
    int32_t isMentionAll = 0;
    int32_t isConcat = 0;
};

struct SelectItem {
    Rnx::CStringT<char> text;
    Rnx::CStringT<char> value;
};

struct SelectGroup {
    Rnx::CStringT<char> group;
    std::vector<SelectItem> items;
};

struct MessageTemplateSelectItems {
    std::vector<SelectGroup> groups;
    int32_t type = 0;
};

// Element kinds of slot 0 of IMessageTemplateBase; anything else is unknown.
enum TemplateKind : int32_t {
    kTemplateMessage = 1,
    kTemplateSelect = 2,
    kTemplateFields = 3,
    kTemplateAttachments = 4,
    kTemplateActions = 5,
    kTemplateSubBody = 6,
};

class IMessageTemplateTextStyle {
public:
    // Slot 0: "#" and six hex digits.
    virtual int GetColor(Rnx::CStringT<char>& color) = 0;
    virtual int GetBold(bool& bold) = 0;
    virtual int GetItalic(bool& italic) = 0;

protected:
    ~IMessageTemplateTextStyle() = default;
};

class IMessageTemplateSettings {
public:
    // Slot 0: draw a coloured side bar.
    virtual bool IsSplitSideBar() = 0;
    virtual int GetSideBarColor(Rnx::CStringT<char>& color) = 0;

protected:
    ~IMessageTemplateSettings() = default;
};

class IMessageTemplateSubHead {
public:
    virtual int GetText(Rnx::CStringT<char>& text) = 0;
    CV_RESERVED_SLOT(1)
    virtual IMessageTemplateTextStyle* GetStyle() = 0;
    virtual int GetMarkdownTexts(std::vector<MarkdownText>& runs) = 0;

protected:
    ~IMessageTemplateSubHead() = default;
};

class IMessageTemplateHead {
public:
    virtual int GetText(Rnx::CStringT<char>& text) = 0;
    CV_RESERVED_SLOT(1)
    virtual IMessageTemplateTextStyle* GetStyle() = 0;
    virtual IMessageTemplateSubHead* GetSubHead() = 0;
    virtual int GetMarkdownTexts(std::vector<MarkdownText>& runs) = 0;

protected:
    ~IMessageTemplateHead() = default;
};

class IMessageTemplateBase {
public:
    // Slot 0: a TemplateKind, or anything else for an unknown element.
    virtual int32_t GetKind() = 0;
    virtual int GetFallback(Rnx::CStringT<char>& text) = 0;
    // Slot 2: non-zero when this client supports the element.
    virtual int32_t IsSupported() = 0;

protected:
    ~IMessageTemplateBase() = default;
};

class IMessageTemplateMessage : public IMessageTemplateBase {
public:
    static constexpr int32_t kKind = kTemplateMessage;
    virtual int GetText(Rnx::CStringT<char>& text) = 0;
    CV_RESERVED_SLOT(4)
    virtual IMessageTemplateTextStyle* GetStyle() = 0;
    virtual int GetLink(Rnx::CStringT<char>& link) = 0;
    virtual int GetEditable(bool& editable) = 0;
    virtual int GetEventID(Rnx::CStringT<char>& eventId) = 0;
    CV_RESERVED_SLOT(9)
    virtual int GetMarkdownTexts(std::vector<MarkdownText>& runs) = 0;

protected:
    ~IMessageTemplateMessage() = default;
};

class IMessageTemplateSelect : public IMessageTemplateBase {
public:
    static constexpr int32_t kKind = kTemplateSelect;
    virtual int GetText(Rnx::CStringT<char>& text) = 0;
    virtual IMessageTemplateTextStyle* GetStyle() = 0;
    virtual int GetSelectItems(MessageTemplateSelectItems& items) = 0;
    // Slot 6: the current selection.
    virtual int GetSelectedItems(std::vector<SelectItem>& selected) = 0;
    virtual int GetEventID(Rnx::CStringT<char>& eventId) = 0;

protected:
    ~IMessageTemplateSelect() = default;
};

class IMessageTemplateFieldItem {
public:
    virtual int GetKey(Rnx::CStringT<char>& key) = 0;
    virtual int GetText(Rnx::CStringT<char>& text) = 0;
    CV_RESERVED_SLOT(2)
    // Slot 3: the value is a user name.
    virtual int GetIsName(bool& isName) = 0;
    virtual IMessageTemplateTextStyle* GetStyle() = 0;
    virtual int GetLink(Rnx::CStringT<char>& link) = 0;
    virtual int GetEditable(bool& editable) = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    // Slot 9: a short (half-width) field.
    virtual int GetIsShort(bool& isShort) = 0;
    virtual int GetMarkdownTexts(std::vector<MarkdownText>& runs) = 0;

protected:
    ~IMessageTemplateFieldItem() = default;
};

class IMessageTemplateFields : public IMessageTemplateBase {
public:
    static constexpr int32_t kKind = kTemplateFields;
    virtual int GetEventID(Rnx::CStringT<char>& eventId) = 0;
    virtual int GetFieldItems(std::vector<IMessageTemplateFieldItem*>& items) = 0;

protected:
    ~IMessageTemplateFields() = default;
};

class IMessageTemplateLabel {
public:
    virtual int GetText(Rnx::CStringT<char>& text) = 0;
    virtual IMessageTemplateTextStyle* GetStyle() = 0;

protected:
    ~IMessageTemplateLabel() = default;
};

class IMessageTemplateAttachmentInfo {
public:
    virtual IMessageTemplateLabel* GetTitle() = 0;
    virtual IMessageTemplateLabel* GetDescription() = 0;

protected:
    ~IMessageTemplateAttachmentInfo() = default;
};

class IMessageTemplateAttachments : public IMessageTemplateBase {
public:
    static constexpr int32_t kKind = kTemplateAttachments;
    virtual int GetResourceURL(Rnx::CStringT<char>& url) = 0;
    virtual int GetImageURL(Rnx::CStringT<char>& url) = 0;
    virtual int GetExtension(Rnx::CStringT<char>& extension) = 0;
    // Slot 6: in bytes.
    virtual int GetSize(int64_t& size) = 0;
    virtual IMessageTemplateAttachmentInfo* GetInfo() = 0;

protected:
    ~IMessageTemplateAttachments() = default;
};

class IMessageTemplateActionItem {
public:
    virtual int GetText(Rnx::CStringT<char>& text) = 0;
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    // Slot 3: the value sent back when the button is pressed.
    virtual int GetValue(Rnx::CStringT<char>& value) = 0;
    CV_RESERVED_SLOT(4)
    virtual uint32_t GetStyle() = 0;

protected:
    ~IMessageTemplateActionItem() = default;
};

class IMessageTemplateActions : public IMessageTemplateBase {
public:
    static constexpr int32_t kKind = kTemplateActions;
    // Slot 3: the most buttons shown.
    virtual int GetLimit(int32_t& limit) = 0;
    virtual int GetEventID(Rnx::CStringT<char>& eventId) = 0;
    virtual int GetActionItems(std::vector<IMessageTemplateActionItem*>& items) = 0;

protected:
    ~IMessageTemplateActions() = default;
};

class IMessageTemplateSubBody : public IMessageTemplateBase {
public:
    static constexpr int32_t kKind = kTemplateSubBody;
    virtual int GetBarColor(Rnx::CStringT<char>& color) = 0;
    virtual int GetFooter(Rnx::CStringT<char>& footer) = 0;
    CV_RESERVED_SLOT(5)
    virtual int GetIconURL(Rnx::CStringT<char>& url) = 0;
    // Slot 7: milliseconds since 1970.
    virtual int GetTime(int64_t& milliseconds) = 0;
    // Slot 8: the nested body, in display order.
    virtual int GetBodyItems(std::vector<IMessageTemplateBase*>& items) = 0;
    // Slot 9: the runs of the footer line.
    virtual int GetMarkdownTexts(std::vector<MarkdownText>& runs) = 0;

protected:
    ~IMessageTemplateSubBody() = default;
};

class IMessageTemplateBody {
public:
    // Slot 0: the elements in display order.
    virtual int GetBodyItems(std::vector<IMessageTemplateBase*>& items) = 0;

protected:
    ~IMessageTemplateBody() = default;
};

// The card of one message.
class IMessageTemplate {
public:
    virtual IMessageTemplateHead* GetHead() = 0;
    virtual IMessageTemplateBody* GetBody() = 0;
    // Slot 2: the card as a whole is unsupported.
    virtual bool IsUnsupported() = 0;
    virtual IMessageTemplateSettings* GetSettings() = 0;
    CV_RESERVED_SLOT(4)
    // Slot 5: keeps a value for the card element of that event id (the
    // choice a select shows); true when kept.
    virtual bool SetValue(const Rnx::CStringT<char>& eventId, const Rnx::CStringT<char>& value) = 0;
    // Slot 6: the card is shown to the user only.
    virtual bool IsOnlyVisibleToMe() = 0;

protected:
    ~IMessageTemplate() = default;
};

// The element as its kind's record when its slot 0 names that kind; null
// otherwise. The core makes each element the record of the kind it reports.
template <class Record>
Record* asTemplateKind(IMessageTemplateBase* element, int32_t kind)
{
    return element && kind == Record::kKind ? static_cast<Record*>(element) : nullptr;
}

} // namespace ns_kelo_messager
