#pragma once
// The simulated core's card templates of chatbot messages: the records of
// core/IMessageTemplate.h built from a JSON description, as the core keeps
// them for a message of a conversation (SimCommonAppService hands them out
// by its slot 2). Tests build them with parseCardTemplate; scenarios load a
// file with "im-set card SESSION MSGID FILE".
//
// The description is one JSON object (every key optional):
//
//   card      {"unsupported": bool, "onlyVisibleToMe": bool,
//              "settings": {"sideBar": bool, "barColor": text},
//              "head": {"text", "style", "runs",
//                       "subHead": {"text", "style", "runs"}},
//              "body": [element...]}
//   style     {"color": "#RRGGBB", "bold": bool, "italic": bool}
//   element   {"kind": number, "fallback": text, "supported": number
//              (1 when absent), and by kind:
//              1 message:     "text", "style", "link", "editable", "eventID", "runs"
//              2 select:      "text", "style", "eventID", "selected": [item...],
//                             "options": {"type": number,
//                                         "groups": [{"group": text, "items": [item...]}]}
//              3 fields:      "eventID", "fields": [{"key", "text", "isName", "style",
//                             "link", "editable", "short", "runs"}...]
//              4 attachments: "resourceUrl", "imageUrl", "extension", "size",
//                             "info": {"title": label, "description": label}
//              5 actions:     "limit", "eventID", "actions": [{"text", "value", "style"}...]
//              6 sub-body:    "barColor", "footer", "iconURL", "time" (ms), "body", "runs"}
//   label     {"text", "style"}
//   item      {"text", "value"}
//   run       {"text", "hyperlink", "sip", "mailto", "mentionJID", "linkToJid",
//              and the numbers "italic", "bold", "strikethrough", "monospace",
//              "quotes", "mentionAll", "concat"}
//
// An "out" slot whose key is absent fails (answers 0, writes nothing); a
// record slot whose key is absent answers null (a card without "body" has
// no body record). A button's "style" is a number. Unknown keys and values
// of the wrong type are errors, named with their place. Sub-bodies nest as
// deep as the description does (the core does not limit them).

#include "core/IMessageTemplate.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace simcore {

class SimMessageTemplate;

// The card of the JSON text; null with the reason in error.
std::unique_ptr<SimMessageTemplate> parseCardTemplate(std::string_view json, std::string& error);

// The card; owns every record of its tree.
class SimMessageTemplate final : public ns_kelo_messager::IMessageTemplate {
public:
    struct Records;
    explicit SimMessageTemplate(std::unique_ptr<Records> records);
    ~SimMessageTemplate();

    ns_kelo_messager::IMessageTemplateHead* GetHead() override;
    ns_kelo_messager::IMessageTemplateBody* GetBody() override;
    bool IsUnsupported() override;
    ns_kelo_messager::IMessageTemplateSettings* GetSettings() override;
    bool IsOnlyVisibleToMe() override;
    // Keeps the value by event id (values()) unless acceptsValues is false.
    bool SetValue(const Rnx::CStringT<char>& eventId, const Rnx::CStringT<char>& value) override;

    // What slot 5 was given, by event id; whether it keeps values.
    const std::map<std::string, std::string>& values() const { return values_; }
    bool acceptsValues = true;

private:
    std::unique_ptr<Records> records_;
    std::map<std::string, std::string> values_;
};

} // namespace simcore

#include <vector>

namespace simcore {

class SimCore;

// "im-set card SESSION MSGID FILE": the message's card from the JSON file
// (a relative FILE is found in the core's file folder; "-" takes the card
// away). words[0] is "card". False with the reason, changing nothing.
bool setCardLine(SimCore& core, const std::vector<std::string>& words, std::string& error);

} // namespace simcore
