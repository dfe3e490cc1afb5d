// The messenger adapter's chatbot operations: a message's card and the
// user's interactions with it (common-app service slots 2, 3, 11 to 14;
// template slots 5 and 6), and the composer's bot commands (messenger slots
// 247 to 249 with the bots' contact slots).
#include "adapters/KLMessengerAdapter.h"

#include "chats/KLChatsCommandData.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/app_cards/KLCommonAppItems.h"

#include "core/ICVPTAppAPI.h"
#include "core/ICommonAppService.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloMessenger.h"
#include "core/IMessageTemplate.h"
#include "ns/String.h"

#include <initializer_list>

namespace {

namespace botrec = ns_kelo_messager;

// Looks the service up anew on every call and gives nullptr when either the app or its service is
// absent, so each caller has to test the result before using it.
ICommonAppService* botsCommonAppService()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    return app ? app->GetCommonAppService() : nullptr;
}

// The dictionary's string under key; nullopt when it is missing or not a
// string (the card cells hand strings only).
std::optional<std::string> botsString(const ns::Dict& info, const char* key)
{
    // A missing key and a value of another type both end as nullopt. An empty string counts as
    // present and is returned, so callers that need text must test for that themselves.
    const auto found = info.find(key);
    if (found == info.end() || !found->second.isString())
        return std::nullopt;
    return found->second.toString();
}

// Every key present as a string; their values in order into out.
bool botsStrings(const ns::Dict& info, std::initializer_list<const char*> keys, std::vector<std::string>& out)
{
    // Values are appended in the order of the keys, and callers rely on that to read them by
    // index: with "sessionID", "messageID", "eventID", index 2 is the event id. On failure out may
    // already hold the values before the missing key, so it must not be used after false.
    for (const char* key : keys) {
        std::optional<std::string> value = botsString(info, key);
        if (!value)
            return false;
        out.push_back(std::move(*value));
    }
    return true;
}

Rnx::CStringT<char> botsCore(const std::string& text)
{
    return KXAppAdapterBase::toCoreString(text);
}

// A select option as the cell hands it: its item object, or a dictionary of
// "text" and "value"; nullopt for anything else.
std::optional<botrec::SelectItem> botsSelectItem(const ns::Value& value)
{
    botrec::SelectItem item;
    // The item object is tried first because it carries both fields already; only when the value
    // is not one is it read as a dictionary.
    if (auto data = value.objectAs<KLCommonAppSelectItemData>()) {
        item.text = botsCore(data->text);
        item.value = botsCore(data->value);
        return item;
    }
    if (!value.isDict())
        return std::nullopt;
    const std::optional<std::string> text = botsString(value.dictValue(), "text");
    const std::optional<std::string> itemValue = botsString(value.dictValue(), "value");
    // Both strings must be there, though either may be empty. A half-filled option is refused
    // rather than sent with a blank part.
    if (!text || !itemValue)
        return std::nullopt;
    item.text = botsCore(*text);
    item.value = botsCore(*itemValue);
    return item;
}

// "prefix command", or the prefix alone without a command.
std::string botsCompleteCommand(const std::string& prefix, const std::string& command)
{
    // The space is added only when a command follows: "/bot" and "help" give "/bot help", while
    // "/bot" and an empty command give "/bot" with no trailing space.
    return prefix + (command.empty() ? "" : " ") + command;
}

} // namespace

// --- The card --------------------------------------------------------------------------------

botrec::IMessageTemplate* KLMessengerAdapter::getMessageTmplateWithSessionID(const std::string& sessionId,
                                                                          const std::string& messageId)
{
    // Empty ids are turned away before the service is asked. The nullptr result stands for bad
    // ids, no service and no card alike, so callers can only treat it as "no card to work on".
    if (sessionId.empty() || messageId.empty())
        return nullptr;
    ICommonAppService* service = botsCommonAppService();
    return service ? service->GetMessageTemplate(botsCore(sessionId), botsCore(messageId)) : nullptr;
}

// The message id comes first here but second in the lookup below, and both are plain strings, so
// the compiler will not notice a swap. False also covers the case where no card was found, not
// just a card visible to others.
bool KLMessengerAdapter::isOnlyVisibleToYouForMessage(const std::string& messageId, const std::string& sessionId)
{
    botrec::IMessageTemplate* card = getMessageTmplateWithSessionID(sessionId, messageId);
    return card && card->IsOnlyVisibleToMe();
}

// An empty value is refused, so a stored value cannot be cleared through this method. The card
// takes the event id before the value, the reverse of the parameters here.
bool KLMessengerAdapter::setValue(const std::string& value, const std::string& eventId, const std::string& sessionId,
                                  const std::string& messageId)
{
    if (value.empty() || eventId.empty())
        return false;
    botrec::IMessageTemplate* card = getMessageTmplateWithSessionID(sessionId, messageId);
    return card && card->SetValue(botsCore(eventId), botsCore(value));
}

// --- Interactions ----------------------------------------------------------------------------

bool KLMessengerAdapter::sendSelectCommand(const ns::Dict& info)
{
    ICommonAppService* service = botsCommonAppService();
    std::vector<std::string> ids;
    if (!service || !botsStrings(info, {"sessionID", "messageID", "eventID"}, ids))
        return false;
    const auto items = info.find("items");
    // A selection needs at least one item; an absent, non-array or empty "items" sends nothing.
    if (items == info.end() || !items->second.isArray() || items->second.arrayValue().empty())
        return false;
    botrec::SelectCommandParam_s record;
    record.strSessionID = botsCore(ids[0]);
    record.strMessageID = botsCore(ids[1]);
    record.strEventID = botsCore(ids[2]);
    for (const ns::Value& entry : items->second.arrayValue()) {
        // The selection is sent whole or not at all: one unreadable entry returns before the
        // service is called, so the bot never receives a shortened list.
        std::optional<botrec::SelectItem> item = botsSelectItem(entry);
        if (!item)
            return false;
        record.selectItems.push_back(std::move(*item));
    }
    return service->SendSelectCommand(record);
}

// All five keys must be present as strings, but empty ones pass and are sent as they are. The
// indexes into v follow the key list, so a key added in the middle shifts every assignment after
// it.
bool KLMessengerAdapter::sendButtonCommand(const ns::Dict& info)
{
    ICommonAppService* service = botsCommonAppService();
    std::vector<std::string> v;
    if (!service || !botsStrings(info, {"sessionID", "messageID", "eventID", "value", "text"}, v))
        return false;
    botrec::ButtonCommandParam_s record;
    record.strSessionID = botsCore(v[0]);
    record.strMessageID = botsCore(v[1]);
    record.strEventID = botsCore(v[2]);
    record.strValue = botsCore(v[3]);
    record.strText = botsCore(v[4]);
    return service->SendButtonCommand(record);
}

// The empty string is the answer for an empty jid, an unknown buddy and a buddy that is not a
// robot, so callers cannot tell these apart.
std::string KLMessengerAdapter::robotDomainOfJID(const std::string& jid)
{
    IKeloBuddy* buddy = jid.empty() ? nullptr : getRawDataOfBuddyByID(jid);
    if (!buddy || !buddy->IsRobot())
        return {};
    return fromCoreString(buddy->GetRobotDomain());
}

// The old value travels with the new one and both keys are required. Either may be empty, which
// lets an edit start from a blank field or clear one.
bool KLMessengerAdapter::sendEditCommand(const ns::Dict& info)
{
    ICommonAppService* service = botsCommonAppService();
    std::vector<std::string> v;
    if (!service || !botsStrings(info, {"sessionID", "messageID", "eventID", "oldValue", "newValue"}, v))
        return false;
    botrec::EditCommandParam_s record;
    record.strSessionID = botsCore(v[0]);
    record.strMessageID = botsCore(v[1]);
    record.strEventID = botsCore(v[2]);
    record.strOldValue = botsCore(v[3]);
    record.strNewValue = botsCore(v[4]);
    return service->SendEditCommand(record);
}

// Works as sendEditCommand does, with "key" as a sixth required string.
bool KLMessengerAdapter::sendFieldsEditCommand(const ns::Dict& info)
{
    ICommonAppService* service = botsCommonAppService();
    std::vector<std::string> v;
    if (!service || !botsStrings(info, {"sessionID", "messageID", "eventID", "oldValue", "newValue", "key"}, v))
        return false;
    botrec::FieldsEditCommandParam_s record;
    record.strSessionID = botsCore(v[0]);
    record.strMessageID = botsCore(v[1]);
    record.strEventID = botsCore(v[2]);
    record.strOldValue = botsCore(v[3]);
    record.strNewValue = botsCore(v[4]);
    record.strKey = botsCore(v[5]);
    return service->SendFieldsEditCommand(record);
}

bool KLMessengerAdapter::editTemplateContentByEventInfo(const ns::Dict& info)
{
    ICommonAppService* service = botsCommonAppService();
    std::vector<std::string> v;
    if (!service || !botsStrings(info, {"sessionID", "messageID", "eventID", "value"}, v))
        return false;
    // Stricter than the send commands: here the three ids and the value must also be non-empty.
    // "url" and "para" stay optional.
    for (const std::string& required : v) {
        if (required.empty())
            return false;
    }
    botrec::TemplateContentParam_s record;
    record.strSessionID = botsCore(v[0]);
    record.strMessageID = botsCore(v[1]);
    record.strEventID = botsCore(v[2]);
    record.strValue = botsCore(v[3]);
    record.strUrl = botsCore(botsString(info, "url").value_or(std::string()));
    const auto para = info.find("para");
    // Without a "para" array the parameters stay empty and the edit is still sent.
    if (para != info.end() && para->second.isArray()) {
        for (const ns::Value& entry : para->second.arrayValue()) {
            // Gives pair something to refer to when the entry is not a dictionary, and must be
            // declared before it to outlive it. Such an entry is not skipped: it is recorded with
            // an empty name and an empty value, as missing strings are.
            const ns::Dict none;
            const ns::Dict& pair = entry.isDict() ? entry.dictValue() : none;
            // emplace keeps the first of two equal names.
            record.params.emplace(botsCore(botsString(pair, "name").value_or(std::string())),
                                  botsCore(botsString(pair, "value").value_or(std::string())));
        }
    }
    return service->EditTemplateContent(record);
}

// --- Bot commands ------------------------------------------------------------------------------

std::optional<std::vector<ns::Ref<KLChatsCommandData>>> KLMessengerAdapter::getAllRobotCmdBySessionID(
    const std::string& sessionId)
{
    IKeloMessenger* messenger = getMessenger();
    if (sessionId.empty() || !messenger)
        return std::nullopt;
    std::vector<IKeloBuddy*> robots;
    // No bots in the session gives nullopt, whereas a session whose bots are all skipped below
    // gives an empty list. Callers must handle both.
    if (messenger->GetRobotsInSession(robots, botsCore(sessionId)) == 0)
        return std::nullopt;
    std::vector<ns::Ref<KLChatsCommandData>> entries;
    for (IKeloBuddy* robot : robots) {
        if (!robot || !robot->IsRobot())
            continue;
        const std::string jid = fromCoreString(robot->GetJid());
        const std::string prefix = fromCoreString(robot->GetRobotCmdPrefix());
        // A bot without a jid or a prefix is left out entirely, heading included, since no command
        // could be completed for it.
        if (jid.empty() || prefix.empty())
            continue;
        // Each bot's heading goes in directly before its commands, so the order of the list is
        // what groups them. In a heading, cmdPrefix carries the screen name for display, not the
        // typed prefix, and completeCommand is left unset.
        auto heading = ns::make<KLChatsCommandData>();
        heading->jid = jid;
        heading->image = KLNewCommonAPI::getUserAvatarByID(jid);
        heading->isGroup = true;
        const std::string screenName = fromCoreString(robot->GetScreenName());
        if (!screenName.empty())
            heading->cmdPrefix = screenName;
        entries.push_back(std::move(heading));

        const std::vector<botrec::RobotCommand_s>& commands = robot->GetRobotCommands();
        // A bot that lists no commands still gets one row made of its prefix alone, so that it can
        // be picked.
        if (commands.empty()) {
            auto entry = ns::make<KLChatsCommandData>();
            entry->jid = jid;
            entry->cmdPrefix = prefix;
            entry->completeCommand = prefix;
            entries.push_back(std::move(entry));
            continue;
        }
        for (const botrec::RobotCommand_s& command : commands) {
            auto entry = ns::make<KLChatsCommandData>();
            entry->jid = jid;
            entry->cmdPrefix = prefix;
            entry->command = fromCoreString(command.strCommand);
            entry->cmdDescription = fromCoreString(command.strDescription);
            entry->completeCommand = botsCompleteCommand(prefix, entry->command);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// Stores the jid, command and description but not the prefix; getLastUsedRobotCommand reads the
// prefix from the bot again when the record is loaded.
bool KLMessengerAdapter::setLastUsedRobotCommand(const KLChatsCommandData* entry)
{
    IKeloMessenger* messenger = getMessenger();
    if (!entry || !messenger)
        return false;
    botrec::RobotCommandInfo_s info;
    info.strJid = botsCore(entry->jid);
    info.strCommand = botsCore(entry->command);
    info.strDescription = botsCore(entry->cmdDescription);
    return messenger->SetLastUsedRobotCommand(info);
}

ns::Ref<KLChatsCommandData> KLMessengerAdapter::getLastUsedRobotCommand()
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return nullptr;
    botrec::RobotCommandInfo_s info;
    // A zero result or a record without a jid both mean that there is no last command to offer.
    if (messenger->GetLastUsedRobotCommand(info) == 0 || info.strJid.empty())
        return nullptr;
    IKeloBuddy* robot = messenger->GetBuddyByJid(info.strJid, false, false);
    if (!robot)
        return nullptr;
    // The prefix comes from the bot as it is now, so the completed command follows a prefix
    // changed since the record was stored. A bot without one yields no entry.
    const std::string prefix = fromCoreString(robot->GetRobotCmdPrefix());
    if (prefix.empty())
        return nullptr;
    auto entry = ns::make<KLChatsCommandData>();
    entry->jid = fromCoreString(info.strJid);
    entry->isLastUsed = true;
    entry->cmdPrefix = prefix;
    entry->cmdDescription = fromCoreString(info.strDescription);
    entry->command = fromCoreString(info.strCommand);
    // A command stored with the prefix it was typed with: the bot's current
    // prefix replaces it, whatever its letter case.
    if (ns::str::hasPrefixCaseInsensitive(entry->command, prefix)) {
        // With prefix "/bot" and stored "/Bot help", the anchored match is location 0, length 4.
        // Cutting there leaves " help", and dropping the space leaves "help".
        const ns::Range match =
            ns::str::rangeOf(entry->command, prefix, ns::str::CaseInsensitive | ns::str::Anchored);
        entry->command = ns::str::substringFrom(entry->command, match.location + match.length);
        // The space after the typed prefix is the one the complete command
        // puts back; kept, it would never match what the user types.
        if (entry->command.starts_with(' '))
            entry->command.erase(0, 1);
    }
    // Must come after the stripping above; built earlier, the example would read "/bot /Bot help"
    // instead of "/bot help".
    entry->completeCommand = botsCompleteCommand(prefix, entry->command);
    return entry;
}
