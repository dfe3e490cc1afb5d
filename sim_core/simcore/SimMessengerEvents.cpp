#include "simcore/SimMessengerEvents.h"

#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include "core/IKeloMessengerUI.h"

#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace simcore {

namespace {

using Words = std::vector<std::string>;
using ns_kelo_messager::IKeloMessengerUI;

bool readInt32(const std::string& word, int32_t& value, std::string& error)
{
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || !(std::isdigit(uint8_t(word[0])) || word[0] == '-') || errno != 0 ||
        end != word.c_str() + word.size() || parsed < INT32_MIN || parsed > INT32_MAX) {
        error = "not a signed 32-bit number: " + word;
        return false;
    }
    value = int32_t(parsed);
    return true;
}

// "-" is the empty text.
std::string textWord(const std::string& word)
{
    return word == "-" ? std::string() : word;
}

// FIELD=VALUE words from index first on, checked before anything changes.
bool readPairs(const Words& words, size_t first, std::vector<std::pair<std::string, std::string>>& pairs,
               std::string& error)
{
    for (size_t i = first; i < words.size(); ++i) {
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "expected FIELD=VALUE, not \"" + words[i] + "\"";
            return false;
        }
        pairs.emplace_back(words[i].substr(0, equals), words[i].substr(equals + 1));
    }
    return true;
}

bool checkContactPairs(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error)
{
    for (const auto& [field, value] : pairs) {
        if (!SimMessenger::checkField(field, value, error))
            return false;
    }
    return true;
}

void applyContactPairs(SimMessenger& messenger, SimBuddy& buddy,
                       const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string unused;
    for (const auto& [field, value] : pairs)
        messenger.setField(buddy, field, value, unused);
}

bool readContactJid(const Words& words, size_t i, std::string& jid, std::string& error)
{
    jid = i < words.size() ? textWord(words[i]) : std::string();
    if (jid.empty()) {
        error = "a contact needs a JID";
        return false;
    }
    return true;
}

// --- im-set -----------------------------------------------------------------------------------


bool setBuddy(SimMessenger& messenger, const Words& words, std::string& error)
{
    std::string jid;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readContactJid(words, 1, jid, error) || !readPairs(words, 2, pairs, error) ||
        !checkContactPairs(pairs, error))
        return false;
    applyContactPairs(messenger, messenger.contact(jid), pairs);
    return true;
}

bool setMe(SimMessenger& messenger, const Words& words, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readPairs(words, 1, pairs, error))
        return false;
    std::string newJid;
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& pair : pairs) {
        if (pair.first != "jid") {
            fields.push_back(pair);
            continue;
        }
        newJid = textWord(pair.second);
        SimBuddy* other = messenger.findContact(newJid);
        if (newJid.empty() || (other && other != &messenger.myself())) {
            error = newJid.empty() ? "my JID cannot be empty" : newJid + " is already a contact's JID";
            return false;
        }
    }
    if (!checkContactPairs(fields, error))
        return false;
    if (!newJid.empty())
        messenger.myself().jid = newJid;
    applyContactPairs(messenger, messenger.myself(), fields);
    return true;
}

bool setMessenger(SimMessenger& messenger, const Words& words, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readPairs(words, 1, pairs, error))
        return false;
    struct Flag {
        const char* key;
        bool SimMessenger::*member;
    };
    static const Flag kFlags[] = {{"connected", &SimMessenger::connectionGood},
                                  {"conflict", &SimMessenger::streamConflict},
                                  {"force-signout", &SimMessenger::forceSignout},
                                  {"myself", &SimMessenger::myselfPresent},
                                  {"accept-presence", &SimMessenger::acceptsPresence},
                                  {"idle", &SimMessenger::idle},
                                  {"hide-sys", &SimMessenger::hideSysNotification},
                                  {"file-resume", &SimMessenger::fileResume},
                                  {"transferring", &SimMessenger::transferring},
                                  {"file-transfer-off", &SimMessenger::fileTransferDisabled}};
    struct Number {
        const char* key;
        int32_t SimMessenger::*member;
    };
    static const Number kNumbers[] = {{"presence", &SimMessenger::myPresence},
                                      {"status", &SimMessenger::myPresenceStatus},
                                      {"idle-flag", &SimMessenger::idleFlag},
                                      {"block-all", &SimMessenger::blockAll},
                                      {"e2e-option", &SimMessenger::e2eOption},
                                      {"e2e-state", &SimMessenger::e2eState},
                                      {"contents", &SimMessenger::showContentsOption}};
    std::vector<std::pair<bool SimMessenger::*, bool>> flags;
    std::vector<std::pair<int32_t SimMessenger::*, int32_t>> numbers;
    std::vector<std::pair<int, int32_t>> policies;
    std::optional<int64_t> meetingResult;
    std::optional<uint32_t> logoutMinutes;
    std::optional<std::string> addEmail, marketplace;
    for (const auto& [key, value] : pairs) {
        if (key == "add-email" || key == "marketplace") {
            (key == "add-email" ? addEmail : marketplace) = textWord(value);
            continue;
        }
        const Number* number = nullptr;
        for (const Number& n : kNumbers) {
            if (key == n.key)
                number = &n;
        }
        int policySlot = 0;
        for (const auto& [name, slot] : SimMessenger::policyNames()) {
            if (key == name)
                policySlot = slot;
        }
        if (number || policySlot) {
            int32_t read = 0;
            if (!readInt32(value, read, error))
                return false;
            if (number)
                numbers.emplace_back(number->member, read);
            else
                policies.emplace_back(policySlot, read);
            continue;
        }
        if (key == "e2e-logout" || key == "group-meeting") {
            char* end = nullptr;
            errno = 0;
            const long long read = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || errno != 0 || *end != '\0' || read < 0 ||
                (key == "e2e-logout" && read > int64_t(UINT32_MAX))) {
                error = key + " takes a number from 0, not \"" + value + "\"";
                return false;
            }
            if (key == "e2e-logout")
                logoutMinutes = uint32_t(read);
            else
                meetingResult = read;
            continue;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : kFlags) {
            if (key == f.key)
                flag = &f;
        }
        if (!flag) {
            error = "no messenger setting \"" + key + "\" (settings: " + messengerSettingNames() + ")";
            return false;
        }
        if (value != "0" && value != "1" && value != "yes" && value != "no") {
            error = key + " takes 1, 0, yes or no, not \"" + value + "\"";
            return false;
        }
        flags.emplace_back(flag->member, value == "1" || value == "yes");
    }
    for (const auto& [member, value] : flags)
        messenger.*member = value;
    for (const auto& [member, value] : numbers)
        messenger.*member = value;
    for (const auto& [slot, value] : policies)
        messenger.setPolicy(slot, value);
    if (logoutMinutes)
        messenger.e2eLogoutMinutes = *logoutMinutes;
    if (meetingResult)
        messenger.groupMeetingResult = *meetingResult;
    if (addEmail)
        messenger.addBuddyEmail = *addEmail;
    if (marketplace)
        messenger.marketplaceURL = *marketplace;
    return true;
}

// im-set session ID FIELD=VALUE...: the conversation is made only for a good line.
bool setSession(SimCore& core, const Words& words, std::string& error)
{
    const std::string id = words.size() > 1 ? textWord(words[1]) : std::string();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (id.empty()) {
        error = "a conversation needs an id";
        return false;
    }
    if (!readPairs(words, 2, pairs, error) || !checkSessionFields(pairs, error))
        return false;
    return setSessionFields(core, core.messenger().session(id), pairs, error);
}

// im-set group GID FIELD=VALUE...: the group is made only for a good line.
bool setGroup(SimCore& core, const Words& words, std::string& error)
{
    const std::string id = words.size() > 1 ? textWord(words[1]) : std::string();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (id.empty()) {
        error = "a group needs an id";
        return false;
    }
    if (!readPairs(words, 2, pairs, error) || !checkGroupFields(pairs, error))
        return false;
    return setGroupFields(core, core.messenger().group(id), pairs, error);
}

// im-set message SESSION MSGID FIELD=VALUE...: the conversation and the
// message are made only for a good line.
bool setMessage(SimCore& core, const Words& words, std::string& error)
{
    const std::string session = words.size() > 1 ? textWord(words[1]) : std::string();
    const std::string id = words.size() > 2 ? textWord(words[2]) : std::string();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (session.empty() || id.empty()) {
        error = "a message needs a conversation id and a message id";
        return false;
    }
    if (!readPairs(words, 3, pairs, error) || !checkMessageFields(pairs, error))
        return false;
    return setMessageFields(core.messenger().session(session).message(id), pairs, error);
}

bool imSet(SimCore& core, const Words& words, std::string& error)
{
    const std::string family = words.empty() ? std::string() : words[0];
    if (family == "buddy")
        return setBuddy(core.messenger(), words, error);
    if (family == "me")
        return setMe(core.messenger(), words, error);
    if (family == "messenger")
        return setMessenger(core.messenger(), words, error);
    if (family == "group")
        return setGroup(core, words, error);
    if (family == "message")
        return setMessage(core, words, error);
    if (family == "session")
        return setSession(core, words, error);
    error = "expected \"im-set buddy JID FIELD=VALUE...\", \"im-set me FIELD=VALUE...\", "
            "\"im-set messenger KEY=VALUE...\", \"im-set group GID FIELD=VALUE...\", "
            "\"im-set session ID FIELD=VALUE...\" or \"im-set message SESSION MSGID FIELD=VALUE...\"";
    return false;
}

// --- Events -----------------------------------------------------------------------------------

bool imConnect(SimCore& core, const Words& words, std::string& error)
{
    int32_t code = 0;
    if (words.size() != 1) {
        error = "expected \"im-connect CODE\"";
        return false;
    }
    if (!readInt32(words[0], code, error))
        return false;
    SimMessenger& messenger = core.messenger();
    messenger.connectionGood = code == 0;
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnBeginConnect();
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnConnectReturn(code);
    return true;
}

bool imPresence(SimCore& core, const Words& words, std::string& error)
{
    if (words.size() < 2 || words.size() > 3) {
        error = "expected \"im-presence JID PRESENCE [SUB-STATUS]\"";
        return false;
    }
    std::string jid;
    int32_t presence = 0, status = 0;
    if (!readContactJid(words, 0, jid, error) || !readInt32(words[1], presence, error) ||
        (words.size() == 3 && !readInt32(words[2], status, error)))
        return false;
    SimMessenger& messenger = core.messenger();
    SimBuddy* buddy = messenger.findContact(jid);
    if (!buddy) {
        error = "no contact " + jid + " (add it with im-buddy or im-set buddy)";
        return false;
    }
    buddy->presence = presence;
    buddy->presenceStatus = status;
    if (buddy == &messenger.myself()) {
        messenger.myPresence = presence;
        messenger.myPresenceStatus = status;
        if (IKeloMessengerUI* sink = messenger.uiSink())
            sink->OnMyPresenceChanged();
        return true;
    }
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnBuddyPresenceUpdated(Rnx::CStringT<char>(jid));
    return true;
}

bool imBuddy(SimCore& core, const Words& words, std::string& error)
{
    std::string jid;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readContactJid(words, 0, jid, error) || !readPairs(words, 1, pairs, error) ||
        !checkContactPairs(pairs, error))
        return false;
    SimMessenger& messenger = core.messenger();
    bool created = false;
    applyContactPairs(messenger, messenger.contact(jid, &created), pairs);
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnBuddyInfoUpdated(Rnx::CStringT<char>(jid));
    if (IKeloMessengerUI* sink = created ? messenger.uiSink() : nullptr)
        sink->OnBuddyListUpdated();
    return true;
}

// --- im-callback ------------------------------------------------------------------------------

struct CallbackSlot {
    int slot;
    const char* usage;
    size_t arguments;
    bool (*fire)(IKeloMessengerUI& sink, const Words& words, std::string& error);
};

const CallbackSlot kCallbackSlots[] = {
    {0, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.OnDataReady(), true; }},
    {1, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.OnBeginConnect(), true; }},
    {2, "CODE", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t code = 0;
         if (!readInt32(w[0], code, error))
             return false;
         s.OnConnectReturn(code);
         return true;
     }},
    {3, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.OnMyPresenceChanged(), true; }},
    {4, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.OnBuddyListUpdated(), true; }},
    {6, "JID", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string&) {
         s.OnBuddyInfoUpdated(Rnx::CStringT<char>(textWord(w[0])));
         return true;
     }},
    {10, "JID", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string&) {
         s.OnBuddyPresenceUpdated(Rnx::CStringT<char>(textWord(w[0])));
         return true;
     }},
};

bool imCallback(SimCore& core, const Words& words, std::string& error)
{
    int32_t slot = 0;
    if (words.empty()) {
        error = "expected \"im-callback SLOT [ARGUMENT...]\"";
        return false;
    }
    if (!readInt32(words[0], slot, error))
        return false;
    const CallbackSlot* entry = nullptr;
    for (const CallbackSlot& c : kCallbackSlots) {
        if (c.slot == slot)
            entry = &c;
    }
    if (!entry) {
        error = "the messenger callback slot " + words[0] + " has no argument form yet";
        return false;
    }
    const Words arguments(words.begin() + 1, words.end());
    if (arguments.size() != entry->arguments) {
        error = "expected \"im-callback " + std::to_string(slot) + (*entry->usage ? " " : "") + entry->usage + "\"";
        return false;
    }
    IKeloMessengerUI* sink = core.messenger().uiSink();
    if (!sink) {
        error = "no module registered a messenger callback object";
        return false;
    }
    return entry->fire(*sink, arguments, error);
}

} // namespace

void installMessengerEvents(SimCore& core)
{
    core.addEvent("im-set", &imSet);
    core.addEvent("im-connect", &imConnect);
    core.addEvent("im-presence", &imPresence);
    core.addEvent("im-buddy", &imBuddy);
    core.addEvent("im-callback", &imCallback);
}

std::string messengerSettingNames()
{
    std::string names = "connected, conflict, force-signout, myself, accept-presence, idle, hide-sys, file-resume, "
                        "transferring, file-transfer-off, presence, status, idle-flag, block-all, e2e-option, "
                        "e2e-state, contents, e2e-logout, group-meeting, add-email, marketplace";
    for (const auto& [name, slot] : SimMessenger::policyNames())
        names += ", " + name;
    return names;
}

std::vector<std::string> messengerEventUsage()
{
    return {"im-buddy JID FIELD=VALUE...",
            "im-callback SLOT [ARGUMENT...]",
            "im-connect CODE",
            "im-presence JID PRESENCE [SUB-STATUS]",
            "im-set buddy JID FIELD=VALUE...",
            "im-set me FIELD=VALUE...",
            "im-set messenger KEY=VALUE... (" + messengerSettingNames() + ")",
            "im-set group GID FIELD=VALUE... (" + groupFieldNames() + ")",
            "im-set session ID FIELD=VALUE... (" + sessionFieldNames() + ")",
            "im-set message SESSION MSGID FIELD=VALUE... (" + messageFieldNames() + ")"};
}

std::vector<std::string> messengerCallbackUsage()
{
    std::vector<std::string> usage;
    for (const CallbackSlot& c : kCallbackSlots)
        usage.push_back(std::to_string(c.slot) + (*c.usage ? " " : "") + c.usage);
    return usage;
}

} // namespace simcore
