// The simulated messenger's conversation lists (display order, last-opened
// conversations), stars, downloads of addresses and cloud-storage
// integrations.
#include "simcore/SimMessenger.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"

#include <algorithm>
#include <fstream>

namespace simcore {

namespace {

// Answers the messenger's calls about conversation order, last-opened conversations, stars,
// address downloads and integrations from state that SimMessenger holds in memory. Each method
// first records its call with the arguments turned into ns values, so even a refused call leaves a
// trace. It then fills the caller's out parameters, and many methods take their result from
// core_.answerFor, which is handed the default. Where a request id is given out, the answer is
// asked first, so a refusal uses up no number.
ns::Value listText(const Rnx::CStringT<char>& value)
{
    return ns::Value(std::string(value));
}

ns::Value listTexts(const std::vector<Rnx::CStringT<char>>& values)
{
    ns::Array out;
    out.reserve(values.size());
    for (const Rnx::CStringT<char>& value : values)
        out.push_back(listText(value));
    return ns::Value(std::move(out));
}

// Makes a dictionary from conversation id to its list of times. A conversation without times keeps
// an entry with an empty list, so {a: [5, 9], b: []} is recorded with both keys.
ns::Value listStarMap(const std::map<Rnx::CStringT<char>, std::vector<int64_t>>& messages)
{
    ns::Dict out;
    for (const auto& [session, times] : messages) {
        ns::Array values;
        for (int64_t time : times)
            values.emplace_back(time);
        out[std::string(session)] = ns::Value(std::move(values));
    }
    return ns::Value(std::move(out));
}

} // namespace

// --- Display order and last-opened conversations ---------------------------------------------

void SimMessenger::SortSessionsForDisplay(const std::vector<Rnx::CStringT<char>>& sessionIds,
                                          std::vector<Rnx::CStringT<char>>& ordered, int32_t& sorted)
{
    record(72, "SortSessionsForDisplay", {listTexts(sessionIds)});
    // The conversations in the order the messenger made them (the oldest
    // activity first); those it does not know are newer than any.
    std::vector<std::pair<size_t, size_t>> keys;
    keys.reserve(sessionIds.size());
    // Each id is paired with its position and its index in the input. With three conversations
    // held and the input x (unknown), b (position 1), a (position 0), the keys are (3,0), (1,1),
    // (0,2) and the result is a, b, x.
    for (size_t i = 0; i < sessionIds.size(); ++i) {
        SimChatSession* known = findSession(std::string(sessionIds[i]));
        const auto at = known ? sessionPositions_.find(known) : sessionPositions_.end();
        // The list's size serves as the position of an id without one, placing it after the known
        // conversations. The size has to be read here, not cached across calls, because the list
        // can grow.
        keys.emplace_back(at == sessionPositions_.end() ? sessionList_.size() : at->second, i);
    }
    // Pairs compare by position first and input index second, so several unknown ids, which share
    // one position, keep the caller's order.
    std::stable_sort(keys.begin(), keys.end());
    // The ids are still read from sessionIds below, so a caller must not pass one vector as both
    // input and output.
    ordered.clear();
    for (const auto& key : keys)
        ordered.push_back(sessionIds[key.second]);
    // With displaySorted off the caller gets sorted 0 and its own order back, replacing the order
    // just worked out.
    sorted = displaySorted ? 1 : 0;
    if (!displaySorted)
        ordered = sessionIds;
}

void SimMessenger::SortLastOpenedSessions(const std::vector<Rnx::CStringT<char>>& sessionIds,
                                          std::vector<Rnx::CStringT<char>>& ordered, int32_t& sorted)
{
    record(73, "SortLastOpenedSessions", {listTexts(sessionIds)});
    // The caller's order is kept and reported as sorted, whatever displaySorted says.
    ordered = sessionIds;
    sorted = 1;
}

bool SimMessenger::GetLastOpenedSessions(std::vector<Rnx::CStringT<char>>& sessionIds)
{
    record(155, "GetLastOpenedSessions");
    // Ids are appended in the order they were opened. The vector is not cleared, so entries the
    // caller left in it stay in front.
    for (const std::string& id : lastOpened)
        sessionIds.emplace_back(id);
    // The ids are already in the vector here, so a false answer still comes with a filled list.
    return core_.answerFor(kInterface, 0, 155, ns::Value(true)).toBool();
}

bool SimMessenger::CleanupLastOpenedSessions()
{
    record(156, "CleanupLastOpenedSessions");
    lastOpened.clear();
    return true;
}

bool SimMessenger::SetLastOpenedSession(const Rnx::CStringT<char>& sessionId, int32_t open)
{
    record(158, "SetLastOpenedSession", {listText(sessionId), ns::Value(int64_t{open})});
    // The call is recorded before this refusal, and an empty id never enters lastOpened through
    // here.
    if (sessionId.empty())
        return false;
    const std::string id(sessionId);
    const auto it = std::find(lastOpened.begin(), lastOpened.end(), id);
    // Any nonzero open counts as open. Opening an id again neither moves nor doubles it: a, b, a
    // leaves a, b.
    if (open && it == lastOpened.end())
        lastOpened.push_back(id);
    // Erasing one entry is enough because the step above adds no second copy.
    if (!open && it != lastOpened.end())
        lastOpened.erase(it);
    // True is also returned when nothing changed, such as closing an id that was not open.
    return true;
}

// --- Stars ------------------------------------------------------------------------------------

bool SimMessenger::GetAllStarredMessages(std::map<Rnx::CStringT<char>, std::vector<int64_t>>& messages)
{
    record(124, "GetAllStarredMessages");
    // Conversations without stars get no entry. For the others assign replaces that conversation's
    // times, while unrelated entries already in the caller's map remain.
    for (SimChatSession* session : sessionList_) {
        if (!session->data.starred.empty())
            messages[session->id].assign(session->data.starred.begin(), session->data.starred.end());
    }
    return core_.answerFor(kInterface, 0, 124, ns::Value(true)).toBool();
}

int32_t SimMessenger::GetStarredMessagesInSession(const Rnx::CStringT<char>& sessionId,
                                                  std::vector<int64_t>& serverTimes)
{
    record(125, "GetStarredMessagesInSession", {listText(sessionId)});
    SimChatSession* found = findSession(std::string(sessionId));
    // An unknown conversation returns 0 and leaves serverTimes as it was. A known one without
    // stars returns 1 and empties it, so the two cases can be told apart.
    if (!found)
        return 0;
    serverTimes.assign(found->data.starred.begin(), found->data.starred.end());
    return 1;
}

bool SimMessenger::IsMessageStarred(const Rnx::CStringT<char>& sessionId, int64_t serverTime)
{
    record(126, "IsMessageStarred", {listText(sessionId), ns::Value(serverTime)});
    SimChatSession* found = findSession(std::string(sessionId));
    // The null check comes first, so an unknown conversation reads as not starred.
    return found && found->data.starred.count(serverTime) > 0;
}

int32_t SimMessenger::HasEverStarredMessage()
{
    record(127, "HasEverStarredMessage");
    return everStarred;
}

int32_t SimMessenger::IsMyNotesEverUsed()
{
    record(128, "IsMyNotesEverUsed");
    return myNotesUsed;
}

// Records the given stars and hands out a request id. The map is not merged into the
// conversations' own starred sets.
bool SimMessenger::SyncStarredMessages(const std::map<Rnx::CStringT<char>, std::vector<int64_t>>& messages,
                                       Rnx::CStringT<char>& requestId)
{
    record(160, "SyncStarredMessages", {listStarMap(messages)});
    // A refusal returns before the counter moves, so requestId stays untouched and the next
    // accepted call still gets the next number.
    if (!core_.answerFor(kInterface, 0, 160, ns::Value(true)).toBool())
        return false;
    // Their own sequence, so a scenario can name the answer it fires: sim-star-1 first.
    requestId = "sim-star-" + std::to_string(++starSyncs_);
    return true;
}

int32_t SimMessenger::GetStarredSessions(std::vector<Rnx::CStringT<char>>& sessionIds)
{
    record(161, "GetStarredSessions");
    // Appends in sessionList_ order without clearing the vector. This reads the conversation's own
    // flag, which is separate from the stars on its messages.
    for (SimChatSession* session : sessionList_) {
        if (session->data.sessionStarred)
            sessionIds.push_back(session->id);
    }
    return int32_t(core_.answerFor(kInterface, 0, 161, ns::Value(int64_t{1})).toInt64());
}

// --- Downloads of addresses and integrations ---------------------------------------------------

bool SimMessenger::DownloadFileByUrl(const Rnx::CStringT<char>& url, const Rnx::CStringT<char>& localPath,
                                     int32_t reserved, Rnx::CStringT<char>& requestId, int32_t fromOwnService,
                                     int32_t trailing)
{
    record(192, "DownloadFileByUrl",
           {listText(url), listText(localPath), ns::Value(int64_t{reserved}), ns::Value(int64_t{fromOwnService}),
            ns::Value(int64_t{trailing})});
    // A refused download gets no request id and writes no file.
    if (!core_.answerFor(kInterface, 0, 192, ns::Value(true)).toBool())
        return false;
    // Downloads count on listRequests_, apart from the star syncs, so one kind of request does not
    // shift the other's numbers. The id is also kept in lastUrlDownloadRequest.
    requestId = "sim-url-" + std::to_string(++listRequests_);
    lastUrlDownloadRequest = std::string(requestId);
    // Only an address listed in webContents produces a file. Any other address still returns true
    // with a request id, and nothing is written to localPath.
    if (const auto content = webContents.find(std::string(url)); content != webContents.end()) {
        // Binary mode keeps the bytes unchanged, and trunc drops the old content of an existing
        // file.
        std::ofstream out(std::string(localPath), std::ios::binary | std::ios::trunc);
        out.write(content->second.data(), std::streamsize(content->second.size()));
    }
    return true;
}

bool SimMessenger::GetFileIntegrationShareList(std::vector<ns_kelo_messager::FileIntegrationData_s>& list)
{
    record(267, "GetFileIntegrationShareList");
    // The list is replaced, not appended to, and is filled even when the answer below is false.
    list = integrations;
    return core_.answerFor(kInterface, 0, 267, ns::Value(true)).toBool();
}

bool SimMessenger::GetFileIntegrationOpenUrl(const ns_kelo_messager::FileIntegrationData_s& request,
                                             Rnx::CStringT<char>& url)
{
    record(268, "GetFileIntegrationOpenUrl", {ns::Value(int64_t{request.nType}), listText(request.strName)});
    // Type 0 is refused and url keeps its old value.
    if (request.nType == 0)
        return false;
    // The result depends only on the request: type 2 with the name abc gives an address ending in
    // type=2&session=abc.
    url = "https://files.corvane.example/share?type=" + std::to_string(request.nType) +
          "&session=" + std::string(request.strName);
    return true;
}

bool SimMessenger::GetIntegrationFileManagerList(std::vector<ns_kelo_messager::FileIntegrationData_s>& list)
{
    record(269, "GetIntegrationFileManagerList");
    // Serves the same integrations as GetFileIntegrationShareList, under its own call number so
    // that it can be answered separately.
    list = integrations;
    return core_.answerFor(kInterface, 0, 269, ns::Value(true)).toBool();
}

bool SimMessenger::SaveOrOpenIntegrationFile(const ns_kelo_messager::FileIntegrationTarget_s& target,
                                             const ns_kelo_messager::FileIntegrationMessage_s& message)
{
    record(270, "SaveOrOpenIntegrationFile",
           {ns::Value(int64_t{target.nType}), listText(target.strSessionID), listText(message.strMessageID),
            ns::Value(int64_t{message.nSaved})});
    // The default answer is true for any nonzero target type and false for 0. The call is only
    // recorded and answered; no file is written here.
    return core_.answerFor(kInterface, 0, 270, ns::Value(target.nType != 0)).toBool();
}

} // namespace simcore
