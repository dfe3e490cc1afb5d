/*
 * Keeps a set of web files in memory and answers file queries and requests from it. A call is
 * recorded, the model works out a default, and answer() lets the core's answer table replace that
 * default; a request that is refused leaves the files as they were. files_ owns the listed files
 * by id, order_ holds them as they were added and positions_ gives each one's index there, so
 * file() and removeFile() must change all three together. Removed files move to deleted_, which
 * keeps pointers handed out earlier valid. Queries and requests draw their ids from one counter.
 */
#include "simcore/SimFileContentMgr.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <cstdint>

namespace simcore {

namespace {

ns::Value fileText(const Rnx::CStringT<char>& value)
{
    return ns::Value(std::string(value));
}

} // namespace

// --- SimWebFile ---------------------------------------------------------------------------

SimWebFile::SimWebFile(SimCore& core, std::string webFileId) : id(std::move(webFileId)), core_(core) {}

// Doubles as the test for being shared: callers take an empty result to mean the file is not in
// that conversation, so a share must carry a non-empty message id to count.
std::string SimWebFile::messageIn(const std::string& sessionId) const
{
    for (const auto& [session, message] : data.shares) {
        if (session == sessionId)
            return message;
    }
    return {};
}

const Rnx::CStringT<char>& SimWebFile::GetOwner()
{
    // The getters record the file's own id as their argument, since the recorder is given no other
    // sign of which file object was asked.
    core_.recorder().recordNamed(kInterface, 0, 18, "GetOwner", {fileText(id)});
    return data.owner;
}

int32_t SimWebFile::GetFileType()
{
    core_.recorder().recordNamed(kInterface, 0, 19, "GetFileType", {fileText(id)});
    return data.type;
}

int32_t SimWebFile::GetFileTransferState()
{
    core_.recorder().recordNamed(kInterface, 0, 20, "GetFileTransferState", {fileText(id)});
    return data.transferState;
}

const Rnx::CStringT<char>& SimWebFile::GetFileName()
{
    core_.recorder().recordNamed(kInterface, 0, 21, "GetFileName", {fileText(id)});
    // Hands out a reference to the live member, so a later RenameFile shows through a reference
    // the caller still holds.
    return data.name;
}

// A web file is whole on the server: nothing of it is in transfer.
uint64_t SimWebFile::GetTransferredSize()
{
    core_.recorder().recordNamed(kInterface, 0, 23, "GetTransferredSize", {fileText(id)});
    return 0;
}

int64_t SimWebFile::GetFileTime()
{
    core_.recorder().recordNamed(kInterface, 0, 22, "GetFileTime", {fileText(id)});
    return data.time;
}

const Rnx::CStringT<char>& SimWebFile::GetWebFileID()
{
    core_.recorder().recordNamed(kInterface, 0, 24, "GetWebFileID", {fileText(id)});
    return id;
}

uint32_t SimWebFile::GetFileSize()
{
    core_.recorder().recordNamed(kInterface, 0, 25, "GetFileSize", {fileText(id)});
    // The model keeps a signed 64-bit size but this slot returns 32 bits, so the value is clamped
    // instead of wrapping: -1 gives 0, and 5000000000 gives 4294967295.
    return data.size < 0 ? 0 : uint32_t(std::min<int64_t>(data.size, UINT32_MAX));
}

Rnx::CStringT<char> SimWebFile::GetFileLocalPath()
{
    core_.recorder().recordNamed(kInterface, 0, 26, "GetFileLocalPath", {fileText(id)});
    return data.localPath;
}

Rnx::CStringT<char> SimWebFile::GetFilePreviewPath()
{
    core_.recorder().recordNamed(kInterface, 0, 28, "GetFilePreviewPath", {fileText(id)});
    return data.previewPath;
}

bool SimWebFile::GetLocalFileState(bool& downloading, bool& downloaded, bool& previewDownloaded)
{
    core_.recorder().recordNamed(kInterface, 0, 29, "GetLocalFileState", {fileText(id)});
    downloading = data.downloading;
    downloaded = data.downloaded;
    previewDownloaded = data.previewDownloaded;
    return true;
}

// The pointers are borrowed: the list keeps ownership, and they last only until the next reset()
// or the end of the file object.
std::vector<IKeloShareAction*> SimShareActionList::GetShareActions()
{
    std::vector<IKeloShareAction*> actions;
    for (const auto& action : actions_)
        actions.push_back(action.get());
    return actions;
}

// Rebuilds the actions in the order of data.shares. A file with time 100, shared in A and B with a
// share time of 150 for B only, yields A at 100 and B at 150.
void SimShareActionList::reset(const SimWebFileData& data, const std::string& webFileId)
{
    // Destroys the actions of the previous call, so pointers taken from an earlier
    // GetShareActions() must not be used once the list has been asked for again.
    actions_.clear();
    for (const auto& [session, message] : data.shares) {
        const auto time = data.shareTimes.find(session);
        actions_.push_back(
            std::make_unique<SimShareAction>(session, webFileId, time == data.shareTimes.end() ? data.time : time->second));
    }
}

IKeloShareActionList* SimWebFile::GetShareActionList()
{
    core_.recorder().recordNamed(kInterface, 0, 27, "GetShareActionList", {fileText(id)});
    if (data.shares.empty())
        return nullptr;
    shareList_.reset(data, std::string(id));
    // The same list object is returned on each call for this file, so a second call also changes
    // what an earlier caller sees through its pointer.
    return &shareList_;
}

FileIntegrationInfo_s SimWebFile::GetFileIntegrationInfo()
{
    core_.recorder().recordNamed(kInterface, 0, 41, "GetFileIntegrationInfo", {fileText(id)});
    return {};
}

bool SimWebFile::IsScreenShot()
{
    core_.recorder().recordNamed(kInterface, 0, 42, "IsScreenShot", {fileText(id)});
    return data.screenShot;
}

bool SimWebFile::IsDeletePending()
{
    core_.recorder().recordNamed(kInterface, 0, 43, "IsDeletePending", {fileText(id)});
    return data.deletePending;
}

// --- The model ------------------------------------------------------------------------------

SimFileContentMgr::SimFileContentMgr(SimCore& core) : core_(core) {}

SimFileContentMgr::~SimFileContentMgr() = default;

// Looks the file up and inserts it in one step. An id that was removed earlier gets a new, empty
// object at the end of the list; the old object stays in deleted_ and is not revived.
SimWebFile& SimFileContentMgr::file(const std::string& webFileId, bool* created)
{
    auto& slot = files_[webFileId];
    // Has to be read before the slot is filled, because the null pointer that operator[] puts in
    // for an unknown id is what marks the file as new.
    if (created)
        *created = !slot;
    if (!slot) {
        slot = std::make_unique<SimWebFile>(core_, webFileId);
        // The index is taken before the push, when the size of order_ equals the place the new
        // file is about to get.
        positions_[slot.get()] = order_.size();
        order_.push_back(slot.get());
    }
    return *slot;
}

SimWebFile* SimFileContentMgr::findFile(const std::string& webFileId)
{
    const auto it = files_.find(webFileId);
    return it == files_.end() ? nullptr : it->second.get();
}

// Unlists a file without destroying it. The look-up is by hash, but closing the gap in order_
// costs time in proportion to the number of files listed after it.
bool SimFileContentMgr::removeFile(const std::string& webFileId)
{
    const auto it = files_.find(webFileId);
    if (it == files_.end())
        return false;
    // Read the index before its entry is erased; looking it up afterwards through operator[] would
    // insert a 0 and point at the first file.
    const size_t at = positions_[it->second.get()];
    positions_.erase(it->second.get());
    order_.erase(order_.begin() + std::ptrdiff_t(at));
    // Files behind the gap have moved down by one. With A, B and C at 0, 1 and 2, removing B
    // leaves C at 1, and a stale 2 would make a later removal of C erase past the end.
    for (size_t i = at; i < order_.size(); ++i)
        positions_[order_[i]] = i;
    // Ownership has to move out before the map entry goes, or erasing the entry would destroy an
    // object that callers may still point to.
    deleted_.push_back(std::move(it->second));
    files_.erase(it);
    return true;
}

// Settles what a slot returns. The fallback is worked out by the caller beforehand, so the model's
// checks run even when a table entry decides the result; callers must therefore cope with a yes
// for a file that does not exist.
bool SimFileContentMgr::answer(int slot, bool fallback)
{
    return core_.answerFor(kInterface, 0, slot, ns::Value(fallback)).toBool();
}

// Counts up before use, so the first id is sim-file-1. The counter is shared by queries and
// requests and does not go back, which keeps ids distinct within this manager.
std::string SimFileContentMgr::newRequest()
{
    return "sim-file-" + std::to_string(++requests_);
}

// --- Queries --------------------------------------------------------------------------------

int32_t SimFileContentMgr::GetShowContentsOption()
{
    core_.recorder().recordNamed(kInterface, 0, 2, "GetShowContentsOption", {});
    // The messenger's current setting is only the default here; it is read afresh on each call, so
    // a change there shows at once.
    return int32_t(
        core_.answerFor(kInterface, 0, 2, ns::Value(int64_t{core_.messenger().showContentsOption})).toInt64());
}

// The shared body of the five queries: keep decides which files belong, while the time limit, the
// count, the recording and the request id are handled here. Results are appended to files, which
// is not cleared first.
template <class Keep>
bool SimFileContentMgr::query(int slot, const char* name, ns::Array arguments, std::vector<WebFileQueryItem_s>& files,
                              int32_t& requestSent, Rnx::CStringT<char>& requestId, int64_t timeStamp, int32_t count,
                              Keep keep)
{
    // The time stamp and count go after the query's own arguments, so a session query is recorded
    // as session, time stamp, count, and a query over all files as time stamp, count.
    arguments.emplace_back(timeStamp);
    arguments.emplace_back(int64_t{count});
    core_.recorder().recordNamed(kInterface, 0, slot, name, std::move(arguments));
    // With the flag off, both outputs keep whatever the caller put in them.
    if (queryRequestSent) {
        requestSent = 1;
        requestId = newRequest();
    }
    // Newest first, from the time stamp back.
    for (auto it = order_.rbegin(); it != order_.rend() && int64_t(files.size()) < count; ++it) {
        SimWebFile& file = **it;
        // Skipped files do not use up the count. With files listed at times 100, 200 and 300, a
        // time stamp of 250 and a count of 1 pass over 300, take 200 and stop.
        if (file.data.time > timeStamp || !keep(file))
            continue;
        WebFileQueryItem_s item;
        item.strFirst = file.data.name;
        item.nThird = file.data.size;
        item.nFifth = file.data.time;
        item.strWebFileID = file.id;
        files.push_back(std::move(item));
    }
    // A table entry changes only the returned flag; the files and the request id are already
    // filled in by then.
    return answer(slot, true);
}

bool SimFileContentMgr::QuerySessionFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                          Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                          int64_t timeStamp, int32_t count)
{
    const std::string session(sessionId);
    // The lambda borrows the local session string, which works because query() calls it only
    // before returning.
    return query(4, "QuerySessionFiles", {fileText(sessionId)}, files, requestSent, requestId, timeStamp, count,
                 [&](const SimWebFile& f) { return !f.messageIn(session).empty(); });
}

bool SimFileContentMgr::QuerySessionImages(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                           Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                           int64_t timeStamp, int32_t count)
{
    const std::string session(sessionId);
    return query(5, "QuerySessionImages", {fileText(sessionId)}, files, requestSent, requestId, timeStamp, count,
                 [&](const SimWebFile& f) { return f.data.image && !f.messageIn(session).empty(); });
}

bool SimFileContentMgr::QueryOwnerFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                        Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& ownerJid,
                                        int64_t timeStamp, int32_t count)
{
    // Owners are compared for exact equality, so an empty ownerJid finds the files that have no
    // owner set.
    return query(6, "QueryOwnerFiles", {fileText(ownerJid)}, files, requestSent, requestId, timeStamp, count,
                 [&](const SimWebFile& f) { return f.data.owner == ownerJid; });
}

bool SimFileContentMgr::QueryAllFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                      Rnx::CStringT<char>& requestId, int64_t timeStamp, int32_t count)
{
    return query(10, "QueryAllFiles", {}, files, requestSent, requestId, timeStamp, count,
                 [](const SimWebFile&) { return true; });
}

bool SimFileContentMgr::QueryAllImages(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                       Rnx::CStringT<char>& requestId, int64_t timeStamp, int32_t count)
{
    return query(11, "QueryAllImages", {}, files, requestSent, requestId, timeStamp, count,
                 [](const SimWebFile& f) { return f.data.image; });
}

// --- File objects -----------------------------------------------------------------------------

IKeloFileInterface* SimFileContentMgr::GetFileByMessage(const Rnx::CStringT<char>& sessionId,
                                                        const Rnx::CStringT<char>& messageId)
{
    core_.recorder().recordNamed(kInterface, 0, 12, "GetFileByMessage", {fileText(sessionId), fileText(messageId)});
    const std::string session(sessionId), message(messageId);
    for (SimWebFile* file : order_) {
        // An empty message id must be turned away first: messageIn() returns empty for a file not
        // shared in the conversation, so the comparison would otherwise match the first such file.
        if (!message.empty() && file->messageIn(session) == message) {
            ++outstanding_;
            return file;
        }
    }
    return nullptr;
}

// A successful look-up raises the outstanding count by one, even for a file already handed out, so
// each needs its own ReleaseFile. A miss returns null and counts nothing.
IKeloFileInterface* SimFileContentMgr::GetFileByWebFileID(const Rnx::CStringT<char>& webFileId)
{
    core_.recorder().recordNamed(kInterface, 0, 13, "GetFileByWebFileID", {fileText(webFileId)});
    SimWebFile* found = findFile(std::string(webFileId));
    if (found)
        ++outstanding_;
    return found;
}

// Only the count changes; the object stays with the model. A null pointer, or an object of another
// class, fails the cast, is recorded as an empty value and leaves the count alone.
void SimFileContentMgr::ReleaseFile(IKeloFileInterface* file)
{
    auto* webFile = dynamic_cast<SimWebFile*>(file);
    core_.recorder().recordNamed(kInterface, 0, 14, "ReleaseFile", {webFile ? fileText(webFile->id) : ns::Value()});
    if (webFile)
        --outstanding_;
}

// --- Requests -------------------------------------------------------------------------------

bool SimFileContentMgr::UploadFile(const Rnx::CStringT<char>& localPath, Rnx::CStringT<char>& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 15, "UploadFile", {fileText(localPath)});
    // Only the request is accepted here: no file is added to the model, and on refusal requestId
    // keeps its old content.
    if (!answer(15, !localPath.empty()))
        return false;
    requestId = newRequest();
    return true;
}

bool SimFileContentMgr::CancelFileRequest(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& webFileId)
{
    core_.recorder().recordNamed(kInterface, 0, 16, "CancelFileRequest", {fileText(requestId), fileText(webFileId)});
    // Accepts a non-empty request id without checking that it was ever given out; webFileId is
    // recorded but plays no part in the answer.
    return answer(16, !requestId.empty());
}

bool SimFileContentMgr::DownloadFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& localPath,
                                     Rnx::CStringT<char>& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 17, "DownloadFile", {fileText(webFileId), fileText(localPath)});
    // Acceptance only yields a request id. The file's download flags and local path are left for
    // other code to set through its data.
    if (!answer(17, findFile(std::string(webFileId)) != nullptr))
        return false;
    requestId = newRequest();
    return true;
}

bool SimFileContentMgr::DownloadPreview(const Rnx::CStringT<char>& webFileId, Rnx::CStringT<char>& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 18, "DownloadPreview", {fileText(webFileId)});
    if (!answer(18, findFile(std::string(webFileId)) != nullptr))
        return false;
    requestId = newRequest();
    return true;
}

// The session id is looked up as a group id, so a conversation that is not a known group gives
// false.
bool SimFileContentMgr::administers(const std::string& sessionId)
{
    SimGroup* group = core_.messenger().findGroup(sessionId);
    if (!group)
        return false;
    const Rnx::CStringT<char>& me = core_.messenger().myself().jid;
    // Without the check for an empty jid, a user who has none would count as the owner of a group
    // whose owner is not set.
    return !me.empty() && (group->data.owner == me || group->data.admins.count(me) > 0);
}

// Being the owner is enough by itself; otherwise one administered group among the sessions will
// do. With an empty list the second test is false, which turns the call into a pure ownership
// check.
bool SimFileContentMgr::mayChange(const SimWebFile& file, const std::vector<std::string>& sessions)
{
    const Rnx::CStringT<char>& me = core_.messenger().myself().jid;
    if (!me.empty() && file.data.owner == me)
        return true;
    return std::any_of(sessions.begin(), sessions.end(), [&](const std::string& session) { return administers(session); });
}

bool SimFileContentMgr::DeleteFile(const Rnx::CStringT<char>& webFileId, Rnx::CStringT<char>& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 19, "DeleteFile", {fileText(webFileId)});
    SimWebFile* found = findFile(std::string(webFileId));
    std::vector<std::string> sharedIn;
    // The permission check needs the conversations as a plain list, taken while the file is still
    // listed.
    if (found)
        for (const auto& share : found->data.shares)
            sharedIn.push_back(share.first);
    if (!answer(19, found && mayChange(*found, sharedIn)))
        return false;
    // The result is ignored on purpose of the flow: when the table forces a yes for an unknown id,
    // nothing is removed and the caller still gets a request id.
    removeFile(std::string(webFileId));
    requestId = newRequest();
    return true;
}

bool SimFileContentMgr::ForwardFileMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                                           const Rnx::CStringT<char>& targetSessionId, Rnx::CStringT<char>& requestId)
{
    core_.recorder().record(
        {kInterface, 0, 20, "ForwardFileMessage", {fileText(sessionId), fileText(messageId), fileText(targetSessionId)}});
    SimChatSession* session = core_.messenger().findSession(std::string(sessionId));
    // Only the source conversation and its message are checked; the target is recorded but not
    // looked up, and no message is added to it here.
    const bool held = session && session->findMessage(std::string(messageId));
    // The core names its request even when it refuses one.
    requestId = newRequest();
    return answer(20, held);
}

bool SimFileContentMgr::ShareFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& targetSessionId,
                                  Rnx::CStringT<char>& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 21, "ShareFile", {fileText(webFileId), fileText(targetSessionId)});
    SimWebFile* found = findFile(std::string(webFileId));
    const std::string target(targetSessionId);
    if (!answer(21, found && core_.messenger().findSession(target)))
        return false;
    // The file is tested again because a table entry can accept an unknown id. Sharing twice in
    // one conversation keeps the first carrying message and does not advance the share counter,
    // though each call gets a new request id.
    if (found && found->messageIn(target).empty())
        found->data.shares.emplace_back(target, "sim-share-" + std::to_string(++shares_));
    requestId = newRequest();
    return true;
}

bool SimFileContentMgr::UnshareFile(const Rnx::CStringT<char>& webFileId,
                                    const std::set<Rnx::CStringT<char>>& targetSessionIds, Rnx::CStringT<char>& requestId)
{
    ns::Array targets;
    for (const Rnx::CStringT<char>& id : targetSessionIds)
        targets.push_back(fileText(id));
    core_.recorder().recordNamed(kInterface, 0, 22, "UnshareFile", {fileText(webFileId), ns::Value(std::move(targets))});
    SimWebFile* found = findFile(std::string(webFileId));
    std::vector<std::string> sessions;
    for (const Rnx::CStringT<char>& id : targetSessionIds)
        sessions.emplace_back(id);
    // Every conversation it leaves must be one I may take it out of.
    const bool allowed = found && (mayChange(*found, {}) ||
                                   std::all_of(sessions.begin(), sessions.end(),
                                               [&](const std::string& session) { return administers(session); }));
    // The emptiness test matters because all_of is true for an empty list, which would let anyone
    // unshare from nothing. For someone else's file, administering group A but not B allows
    // unsharing from A alone and refuses A and B together.
    if (!answer(22, allowed && !sessions.empty()))
        return false;
    if (found) {
        auto& shares = found->data.shares;
        // Removes the named conversations and keeps the rest in their order; a target the file is
        // not shared in is simply not found.
        shares.erase(std::remove_if(shares.begin(), shares.end(),
                                    [&](const auto& share) {
                                        return targetSessionIds.count(Rnx::CStringT<char>(share.first)) > 0;
                                    }),
                     shares.end());
    }
    requestId = newRequest();
    return true;
}

bool SimFileContentMgr::RenameFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& newName,
                                   Rnx::CStringT<char>& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 23, "RenameFile", {fileText(webFileId), fileText(newName)});
    SimWebFile* found = findFile(std::string(webFileId));
    if (!answer(23, found && !newName.empty()))
        return false;
    // The id, and with it the place in files_ and order_, does not depend on the name, so nothing
    // needs re-indexing and two files may have the same name.
    if (found)
        found->data.name = newName;
    requestId = newRequest();
    return true;
}

} // namespace simcore
