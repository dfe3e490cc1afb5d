// The messaging lines that shape what the chat list's special groups read,
// silently (no callback; fire one with im-callback afterwards):
//
//   im-star ID 0|1                   the conversation's stored starred flag
//                                    (made when new); the contact-request
//                                    conversation "ContactRequestSessionID"
//                                    is stored starred once the user
//                                    unstarred it
//   im-buddy-group GID FIELD=VALUE... a contact group (made when new): type
//                                    (61 the installed apps, 500 the user's
//                                    own), name, xmpp (its XMPP id), members
//                                    (JIDs separated by ",", "-" none;
//                                    contacts made when new)
//   im-request JID [read] [FIELD=VALUE...]
//                                    a contact request with JID, unread
//                                    unless "read" follows; status (0
//                                    pending, 1 accepted, 2 declined),
//                                    type (0 received, 1 sent), time
//                                    (seconds since 1970), message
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
        error = "expected \"im-buddy-group GID FIELD=VALUE...\" (type, name, xmpp, members)";
        return false;
    }
    if (!readPairs(words, 1, pairs, error))
        return false;
    // Read whole before anything changes.
    std::optional<int32_t> type;
    std::optional<std::string> name, xmpp;
    std::optional<std::vector<std::string>> members;
    for (const auto& [key, value] : pairs) {
        if (key == "type") {
            int32_t read = 0;
            if (!readInt32(value, read, error))
                return false;
            type = read;
        } else if (key == "name") {
            name = textWord(value);
        } else if (key == "xmpp") {
            xmpp = textWord(value);
        } else if (key == "members") {
            std::vector<std::string> jids;
            if (!readListJids(value, jids, error))
                return false;
            members = std::move(jids);
        } else {
            error = "no contact group field \"" + key + "\" (fields: type, name, xmpp, members)";
            return false;
        }
    }
    SimMessenger& messenger = core.messenger();
    SimBuddyGroup& group = messenger.buddyGroup(id);
    if (type)
        group.type = *type;
    if (name)
        group.name = Rnx::CStringT<char>(*name);
    if (xmpp)
        group.xmppId = Rnx::CStringT<char>(*xmpp);
    if (members) {
        group.members.clear();
        for (const std::string& jid : *members)
            group.members.push_back(&messenger.contact(jid));
    }
    return true;
}

bool imRequest(SimCore& core, const ListWords& words, std::string& error)
{
    static const char* const usage = "expected \"im-request JID [read] [FIELD=VALUE...]\" (status, type, time, message)";
    const std::string jid = words.empty() ? std::string() : textWord(words[0]);
    if (jid.empty()) {
        error = usage;
        return false;
    }
    const bool read = words.size() > 1 && words[1] == "read";
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readPairs(words, read ? 2 : 1, pairs, error))
        return false;
    // Everything is read before the request is made: a bad line changes nothing.
    int32_t status = 0, type = 0;
    int64_t time = 0;
    std::string message;
    for (const auto& [key, value] : pairs) {
        bool ok = true;
        if (key == "status")
            ok = readInt32(value, status, error);
        else if (key == "type")
            ok = readInt32(value, type, error);
        else if (key == "time")
            ok = readInt64(value, time, error);
        else if (key == "message")
            message = textWord(value);
        else {
            error = "no contact request field \"" + key + "\" (fields: status, type, time, message)";
            return false;
        }
        if (!ok)
            return false;
    }
    SimSubscribeRequest& request = core.messenger().addSubscribeRequest(jid, read);
    request.status = status;
    request.type = type;
    request.timeStamp = time;
    request.message = Rnx::CStringT<char>(message);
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
            "im-buddy-group GID FIELD=VALUE... (type, name, xmpp, members)",
            "im-request JID [read] [FIELD=VALUE...] (status, type 0 received 1 sent, time, message)"};
}

} // namespace simcore
