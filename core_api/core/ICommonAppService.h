#pragma once
// ICommonAppService: the core's common-app (chatbot card) service, handed
// out by operation 29 of the app interface's first base (null when none).
// Owned by the core. One slot per line.

#include "core/CoreSlots.h"
#include "core/IMessageTemplate.h"

#include "rnx/CStringT.h"

#include <map>
#include <vector>

namespace ns_kelo_messager {
class CommonAppUICallback;
}

namespace ns_kelo_messager {

// The user's interactions with a card, sent back to its chatbot (slots 3,
// 11 to 14). Each names the message's conversation, the message and the
// card element's event id; the trailing string is sent empty.
struct SelectCommandParam_s {
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strMessageID;
    Rnx::CStringT<char> strEventID;
    Rnx::CStringT<char> strReserved;
    std::vector<SelectItem> selectItems;
};

struct ButtonCommandParam_s {
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strMessageID;
    Rnx::CStringT<char> strEventID;
    Rnx::CStringT<char> strText;
    Rnx::CStringT<char> strValue;
    Rnx::CStringT<char> strReserved;
};

struct EditCommandParam_s {
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strMessageID;
    Rnx::CStringT<char> strEventID;
    Rnx::CStringT<char> strOldValue;
    Rnx::CStringT<char> strNewValue;
    Rnx::CStringT<char> strReserved;
};

struct FieldsEditCommandParam_s {
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strMessageID;
    Rnx::CStringT<char> strEventID;
    Rnx::CStringT<char> strKey;
    Rnx::CStringT<char> strOldValue;
    Rnx::CStringT<char> strNewValue;
    Rnx::CStringT<char> strReserved;
};

// A template's content edited: its value, an address and named parameters.
struct TemplateContentParam_s {
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strMessageID;
    Rnx::CStringT<char> strEventID;
    Rnx::CStringT<char> strValue;
    Rnx::CStringT<char> strUrl;
    Rnx::CStringT<char> strReserved;
    std::map<Rnx::CStringT<char>, Rnx::CStringT<char>> params;
};

} // namespace ns_kelo_messager

class ICommonAppService {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the card template of a message of a conversation; null when
    // the message has none. The service keeps it.
    virtual ns_kelo_messager::IMessageTemplate* GetMessageTemplate(const Rnx::CStringT<char>& sessionId,
                                                                   const Rnx::CStringT<char>& messageId) = 0;
    // Slot 3: a card's template content edited. True when the core took it.
    virtual bool EditTemplateContent(const ns_kelo_messager::TemplateContentParam_s& param) = 0;
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    // Slot 10: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_kelo_messager::CommonAppUICallback* sink) = 0;
    // Slots 11 to 14: a drop-down selection, a button press, an edited
    // message line and an edited field go back to the chatbot. True when
    // the core took them.
    virtual bool SendSelectCommand(const ns_kelo_messager::SelectCommandParam_s& param) = 0;
    virtual bool SendButtonCommand(const ns_kelo_messager::ButtonCommandParam_s& param) = 0;
    virtual bool SendEditCommand(const ns_kelo_messager::EditCommandParam_s& param) = 0;
    virtual bool SendFieldsEditCommand(const ns_kelo_messager::FieldsEditCommandParam_s& param) = 0;

protected:
    ~ICommonAppService() = default;
};
