// The messenger adapter's answers about whole conversations: where a new
// one goes in the list, the last-opened ones, the unread ones, starred
// conversations and messages, and bots that left. Conventions as in
// KLMessengerAdapter.h.
#include "adapters/KLMessengerAdapter.h"

#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "core/IKeloBuddyGroup.h"
#include "core/IKeloChatSession.h"
#include "core/IKeloMessenger.h"

#include <algorithm>

namespace {

using CoreString = Rnx::CStringT<char>;
using StarMap = std::map<CoreString, std::vector<int64_t>>;

std::string listText(const CoreString& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

} // namespace

// Finds the place by letting the core sort the new conversation together with the listed ones.
// Missing input, no messenger, or an id the core leaves out of its order all answer 0.
int64_t KLMessengerAdapter::getInsertIndexForSessionID(const std::string& sessionId,
                                                       const std::vector<std::string>& sessions)
{
    IKeloMessenger* messenger = sessionId.empty() || sessions.empty() ? nullptr : getMessenger();
    if (!messenger)
        return 0;
    std::vector<CoreString> ids;
    ids.reserve(sessions.size() + 1);
    // The new id goes in first so that ids.front() still names it after the sort, already in the
    // core's string form for the search in ordered.
    ids.push_back(toCoreString(sessionId));
    for (const std::string& id : sessions)
        ids.push_back(toCoreString(id));
    std::vector<CoreString> ordered;
    int32_t sorted = 0;
    messenger->SortSessionsForDisplay(ids, ordered, sorted);
    // When the core reports nothing sorted, the new conversation goes behind the listed ones: with
    // three in the list the index is 3.
    if (sorted == 0)
        return int64_t(sessions.size());
    // The index is counted back from the end. With three listed conversations ordered holds four
    // ids: position 3 gives index 0, and position 1 gives 4 - 1 - 1 = 2.
    const auto found = std::find(ordered.begin(), ordered.end(), ids.front());
    if (found == ordered.end())
        return 0;
    // The list shows the core's order from its end.
    return int64_t(ordered.size()) - 1 - int64_t(found - ordered.begin());
}

// Reading also trims: conversations beyond the limit are unmarked in the core on the way. nullopt
// means that the core refused or had none marked.
std::optional<std::vector<std::string>> KLMessengerAdapter::getLastOpenedSessionsID()
{
    IKeloMessenger* messenger = getMessenger();
    std::vector<CoreString> opened;
    if (!messenger || !messenger->GetLastOpenedSessions(opened) || opened.empty())
        return std::nullopt;
    std::vector<CoreString> ordered;
    int32_t sorted = 0;
    messenger->SortLastOpenedSessions(opened, ordered, sorted);
    std::vector<std::string> restored;
    for (const CoreString& id : ordered) {
        if (id.empty())
            continue;
        // The limit counts the ids kept, not positions, so empty ids use up no place. The first
        // kMaxLastOpenedSessions in the core's order stay, and each later one loses its mark.
        if (restored.size() < kMaxLastOpenedSessions)
            restored.push_back(listText(id));
        else
            setLastOpenedSession(listText(id), false);
    }
    return restored;
}

bool KLMessengerAdapter::cleanupAllLastOpendSessions()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->CleanupLastOpenedSessions();
}

// The test for custom conversations applies to opening only. Clearing a mark works for any
// non-empty id, and getLastOpenedSessionsID() depends on that when it trims.
bool KLMessengerAdapter::setLastOpenedSession(const std::string& sessionId, bool isOpen)
{
    // A custom conversation is made afresh each run: it is never restored.
    if (sessionId.empty() || (isOpen && KLNewCommonAPI::isCustomSession(sessionId)))
        return false;
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->SetLastOpenedSession(toCoreString(sessionId), isOpen ? 1 : 0);
}

std::optional<std::vector<std::string>> KLMessengerAdapter::getAllUnreadSessionsID()
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return std::nullopt;
    std::vector<std::string> unread;
    // The count passes through a signed 32-bit value, so one with the top bit set, such as
    // 0xFFFFFFFF read as -1, runs the loop zero times instead of billions.
    const int64_t count = int64_t(int32_t(messenger->GetSessionCount()));
    for (int64_t i = 0; i < count; ++i) {
        IKeloChatSession* session = messenger->GetSessionAt(uint32_t(i));
        // Either sign is enough: unread messages, or the unread mark on a conversation whose
        // messages have all been read.
        if (!session || (session->GetUnreadMessageCount() == 0 && session->HasUnreadMark() == 0))
            continue;
        std::string id = listText(session->GetSessionID());
        if (!id.empty())
            unread.push_back(std::move(id));
    }
    // Nothing unread gives an empty list; nullopt is kept for a missing messenger.
    return unread;
}

std::optional<std::vector<std::string>> KLMessengerAdapter::getAllStarredSession(bool* success)
{
    IKeloMessenger* messenger = getMessenger();
    std::vector<CoreString> ids;
    // Both a refusal and an empty list return nullopt, so success is what tells them apart. It is
    // written on every path, but only if the caller passed a pointer.
    const bool ok = messenger && messenger->GetStarredSessions(ids) != 0;
    if (success)
        *success = ok;
    if (!ok || ids.empty())
        return std::nullopt;
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const CoreString& id : ids)
        out.push_back(listText(id));
    return out;
}

bool KLMessengerAdapter::isStarredMessage(const std::string& sessionId, int64_t serverTime)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    return messenger && messenger->IsMessageStarred(toCoreString(sessionId), serverTime);
}

std::optional<std::vector<ns::Dict>> KLMessengerAdapter::getAllStarredMessage()
{
    IKeloMessenger* messenger = getMessenger();
    StarMap map;
    if (!messenger || !messenger->GetAllStarredMessages(map) || map.empty())
        return std::nullopt;
    // One dictionary is made per star: a conversation with two starred times gives two entries
    // with the same sessionID. Entries of one conversation stand together, since the map is walked
    // key by key.
    std::vector<ns::Dict> out;
    for (const auto& [session, times] : map) {
        if (session.empty())
            continue;
        const std::string id = listText(session);
        for (int64_t time : times)
            out.push_back({{"sessionID", ns::Value(id)}, {"timestamp", ns::Value(time)}});
    }
    return out;
}

// Reads the same map as getAllStarredMessage() but keeps it grouped: one key per conversation,
// holding the array of its times.
std::optional<ns::Dict> KLMessengerAdapter::getAllStarredSessionMessages()
{
    IKeloMessenger* messenger = getMessenger();
    StarMap map;
    if (!messenger || !messenger->GetAllStarredMessages(map) || map.empty())
        return std::nullopt;
    ns::Dict out;
    for (const auto& [session, times] : map) {
        // Conversations without times are left out, so a key in the result never holds an empty
        // array.
        if (session.empty() || times.empty())
            continue;
        ns::Array values;
        values.reserve(times.size());
        for (int64_t time : times)
            values.emplace_back(time);
        out[listText(session)] = ns::Value(std::move(values));
    }
    return out;
}

std::optional<std::vector<int64_t>> KLMessengerAdapter::getAllStarredMessageInSession(const std::string& sessionId)
{
    IKeloMessenger* messenger = getMessenger();
    std::vector<int64_t> times;
    // Zero from the core is a refusal. A conversation without stars also gives nullopt, so a
    // returned list has at least one time.
    if (!messenger || messenger->GetStarredMessagesInSession(toCoreString(sessionId), times) == 0 || times.empty())
        return std::nullopt;
    return times;
}

// Takes the shape that getAllStarredSessionMessages() returns, conversation ids mapped to arrays
// of times, and answers with the id of the request that the core started.
std::optional<std::string> KLMessengerAdapter::starMessageSyncWithInfo(const ns::Dict& info)
{
    IKeloMessenger* messenger = info.empty() ? nullptr : getMessenger();
    if (!messenger)
        return std::nullopt;
    StarMap map;
    for (const auto& [session, value] : info) {
        // The lookup creates the entry before the value's type is tested, so a conversation whose
        // value is not an array still reaches the core, with an empty list of times.
        std::vector<int64_t>& times = map[toCoreString(session)];
        if (!value.isArray())
            continue;
        for (const ns::Value& time : value.arrayValue())
            times.push_back(time.toInt64());
    }
    CoreString requestId;
    if (!messenger->SyncStarredMessages(map, requestId) || requestId.empty())
        return std::nullopt;
    return listText(requestId);
}

bool KLMessengerAdapter::isHaveMessageEverStarred()
{
    IKeloMessenger* messenger = getMessenger();
    // Only an answer of exactly 1 is a yes; another non-zero value would read as no.
    // isMyNotesEverUsed() reads its answer the same way.
    return messenger && messenger->HasEverStarredMessage() == 1;
}

bool KLMessengerAdapter::isMyNotesEverUsed()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->IsMyNotesEverUsed() == 1;
}

// True needs every step to succeed: a known buddy that is a robot, a messenger, the core's robot
// group, and that group answering 0 for the JID. Whatever is missing on the way gives false, so an
// unknown JID is not reported as removed.
bool KLMessengerAdapter::IsRemoveDeleteAppFromChatListWithJid(const std::string& jid)
{
    if (jid.empty())
        return false;
    ns::Ref<KLBuddyAdapter> buddy = getBuddyByJID(jid);
    // The messenger is fetched only for a robot, so null here also stands for an unknown buddy or
    // one of another kind.
    IKeloMessenger* messenger = buddy && buddy->isRobot ? getMessenger() : nullptr;
    if (!messenger)
        return false;
    IKeloBuddyGroup* bots = messenger->GetBuddyGroupByType(kRobotGroupType);
    return bots && bots->ContainsBuddy(toCoreString(jid)) == 0;
}
