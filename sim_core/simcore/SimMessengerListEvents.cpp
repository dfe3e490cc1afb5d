// The messaging lines that shape what the chat list's special groups read,
// silently (no callback; fire one with im-callback afterwards):
//
//   im-star ID 0|1                   the conversation's stored starred flag
//                                    (made when new); the contact-request
//                                    conversation "ContactRequestSessionID"
//                                    is stored starred once the user
//                                    unstarred it
//   im-buddy-group GID FIELD=VALUE... a contact group (made when new): type
//                                    (61 the installed apps), name, members
//                                    (JIDs separated by ",", "-" none;
//                                    contacts made when new)
//   im-request JID [read]            a contact request from JID, unread
//                                    unless "read" follows
//
// A bad line fails with a reason and changes nothing.
#include "simcore/SimMessengerCallbackSlots.h"

#include "simcore/SimBuddyGroup.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace simcore {

namespace {

using namespace imwords;
using ListWords = std::vector<std::string>;

bool imStar(SimCore& core, const ListWords& words, std::string& error)
{
    const std::string id = words.size() == 2 ? textWord(words[0]) : std::string();
    if (id.empty() || (words[1] != "0" && words[1] != "1")) {
        error = "expected \"im-star ID 0|1\"";
        return false;
    }
    core.messenger().session(id).data.sessionStarred = words[1] == "1";
    return true;
}

// "-" alone is no JID; empty entries are refused.
bool readListJids(const std::string& value, std::vector<std::string>& jids, std::string& error)
{
    jids.clear();
    if (value == "-")
        return true;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        const std::string jid = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (jid.empty() || jid == "-") {
            error = "members are JIDs separated by \",\" or - for none, not \"" + value + "\"";
            return false;
        }
        jids.push_back(jid);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

bool imBuddyGroup(SimCore& core, const ListWords& words, std::string& error)
{
    const std::string id = words.empty() ? std::string() : textWord(words[0]);
    std::vector<std::pair<std::string, std::string>> pairs;
    if (id.empty()) {
        error = "expected \"im-buddy-group GID FIELD=VALUE...\" (type, name, members)";
        return false;
    }
    if (!readPairs(words, 1, pairs, error))
        return false;
    // Read whole before anything changes.
    std::optional<int32_t> type;
    std::optional<std::string> name;
    std::optional<std::vector<std::string>> members;
    for (const auto& [key, value] : pairs) {
        if (key == "type") {
            int32_t read = 0;
            if (!readInt32(value, read, error))
                return false;
            type = read;
        } else if (key == "name") {
            name = textWord(value);
        } else if (key == "members") {
            std::vector<std::string> jids;
            if (!readListJids(value, jids, error))
                return false;
            members = std::move(jids);
        } else {
            error = "no contact group field \"" + key + "\" (fields: type, name, members)";
            return false;
        }
    }
    SimMessenger& messenger = core.messenger();
    SimBuddyGroup& group = messenger.buddyGroup(id);
    if (type)
        group.type = *type;
    if (name)
        group.name = Rnx::CStringT<char>(*name);
    if (members) {
        group.members.clear();
        for (const std::string& jid : *members)
            group.members.push_back(&messenger.contact(jid));
    }
    return true;
}

bool imRequest(SimCore& core, const ListWords& words, std::string& error)
{
    const std::string jid = words.empty() ? std::string() : textWord(words[0]);
    if (jid.empty() || words.size() > 2 || (words.size() == 2 && words[1] != "read")) {
        error = "expected \"im-request JID [read]\"";
        return false;
    }
    core.messenger().addSubscribeRequest(jid).read = words.size() == 2;
    return true;
}

} // namespace

void installListEvents(SimCore& core)
{
    core.addEvent("im-star", &imStar);
    core.addEvent("im-buddy-group", &imBuddyGroup);
    core.addEvent("im-request", &imRequest);
}

std::vector<std::string> listEventUsage()
{
    return {"im-star ID 0|1 (the conversation's stored starred flag)",
            "im-buddy-group GID FIELD=VALUE... (type, name, members)", "im-request JID [read]"};
}

} // namespace simcore
