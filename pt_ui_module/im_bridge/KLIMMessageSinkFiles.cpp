// The messenger callbacks about files: downloads and their progress, time-
// outs, uploads, shares, renames, deletions, queries, snippet edits and
// another user's deletion of a file, with its line in each conversation
// that carried it.
#include "im_bridge/KLIMMessageSink.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLChatFileItem.h"
#include "search/KLSearchModule.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Error.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using CoreString = Rnx::CStringT<char>;

// The product's own error domain of a failed share.
constexpr const char* kShareErrorDomain = "com.corvane.pt.files";
// The line another user's deletion leaves: stored and shown with this type.
constexpr int32_t kFileDeletedLineType = 88;
// A file action that edits a code snippet, and the kind of a snippet.
constexpr int32_t kSnippetEditAction = 3;
constexpr int32_t kSnippetFileType = 6;
// A bit mask tested against nFlags, unlike the two plain values above: flags of 6 contain it (6 &
// 2 is 2), flags of 5 do not (5 & 2 is 0).
constexpr uint32_t kContentEditFlag = 2;

// The text can differ from the core's bytes, because malformed ones are repaired on the way. Where
// an id decides which conversation is written to, use conversationText instead.
std::string fileText(const CoreString& value)
{
    return KXAppAdapterBase::fromCoreString(value);
}

// A conversation the core names, as text only when its bytes are kept as
// they are: a repaired id names another conversation (the core makes one for
// any id it is asked about), so a line written there would land where the
// record never pointed.
std::optional<std::string> conversationText(const CoreString& id)
{
    std::string text = fileText(id);
    // An empty id needs its own test, since it would compare equal to its empty text. The view is
    // built with the id's length, so the comparison covers all the bytes and does not stop at an
    // embedded zero.
    if (id.empty() || std::string_view(id.data(), id.size()) != text)
        return std::nullopt;
    return text;
}

// Posts at once, where enqueueFile waits for a later pass. The callers here leave the sender null,
// so observers have to tell the events apart by the ids in the dictionary.
void postFile(const char* name, ns::Dict info, const ns::Object* sender = nullptr)
{
    ns::NotificationCenter::defaultCenter().postNotificationName(name, sender, std::move(info));
}

// Posted on a later pass, in every common mode, each one delivered.
void enqueueFile(const char* name, ns::Dict info)
{
    // Finished downloads share one name and a null sender, so coalescing by these would fold
    // several files finished in one pass into a single notification and lose the ids of the
    // others.
    ns::NotificationQueue::defaultQueue().enqueueNotification(ns::Notification(name, nullptr, std::move(info)),
                                                              ns::NSPostASAP, ns::NSNotificationNoCoalescing,
                                                              ns::NSRunLoopCommonModes);
}

// Empty ids are left out, so the result can be shorter than the input and its positions need not
// match: "a", "", "b" gives two entries. The reserve is only an upper bound.
ns::Array fileIdArray(const std::vector<CoreString>& ids)
{
    ns::Array out;
    out.reserve(ids.size());
    for (const CoreString& id : ids) {
        if (!id.empty())
            out.emplace_back(fileText(id));
    }
    return out;
}

// The same filter and order as fileIdArray, in the form the search module takes. Keep the two
// alike, because OnSessionQueryFilesBack hands one answer out in both forms.
std::vector<std::string> fileIdStrings(const std::vector<CoreString>& ids)
{
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const CoreString& id : ids) {
        if (!id.empty())
            out.push_back(fileText(id));
    }
    return out;
}

// Each link of the chain may be null, so callers must test the result. It is looked up for each
// answer and not kept, so no pointer outlives the objects it came from.
KLSearchModule* searchModule()
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr;
    return ui ? ui->searchModule() : nullptr;
}

// Shared by the full download and the preview. Despite the notification's name the result is
// passed on whatever it is, so an observer must read "result" before it treats the file as
// present.
void downloadDone(const CoreString& sessionId, const CoreString& messageId, int32_t result, bool isPreview)
{
    if (sessionId.empty() || messageId.empty())
        return;
    enqueueFile(kIM_FileDownloadSuccess, {{"sessionID", ns::Value(fileText(sessionId))},
                                          {"messageID", ns::Value(fileText(messageId))},
                                          {"result", ns::Value(int64_t{result})},
                                          {"isPreview", ns::Value(isPreview)}});
}

// One notification serves both directions and "isDownload" is the only thing that tells them
// apart. The number that the two callbacks receive last is not passed on.
void timeout(const CoreString& sessionId, const CoreString& messageId, bool isDownload)
{
    if (sessionId.empty() || messageId.empty())
        return;
    postFile(kIM_FileActionTimeoutByMessageID, {{"messageID", ns::Value(fileText(messageId))},
                                                {"sessionID", ns::Value(fileText(sessionId))},
                                                {"isDownload", ns::Value(isDownload)}});
}

// The core's result becomes the error's code, and the file's name goes into the recovery
// suggestion. The name may be empty, as callers do not always have one.
void presentShareError(int32_t result, const std::string& fileName)
{
    ns::Error error;
    error.domain = kShareErrorDomain;
    error.code = result;
    error.message = KXBundleHelper::localizedString("Share Error");
    error.recoverySuggestion = ns::str::formatv(KXBundleHelper::localizedString("%@  cannot be shared."), fileName);
    ns::Application::shared().presentError(error);
}

} // namespace

// --- Downloads of messages' files ---------------------------------------------------------

void KLIMMessageSink::OnMessageFileDownloaded(const CoreString& sessionId, const CoreString& messageId,
                                              int32_t result)
{
    downloadDone(sessionId, messageId, result, false);
}

void KLIMMessageSink::OnMessageFilePreviewDownloaded(const CoreString& sessionId, const CoreString& messageId,
                                                     int32_t result)
{
    // The same news; the chat view's observers tell the preview by its flag.
    downloadDone(sessionId, messageId, result, true);
}

// Announces each pair under the same name as downloadDone, but at once and without "isPreview", so
// observers must cope with that key being absent. The snippet callbacks below also come through
// here. As the map is keyed by conversation, it carries at most one message for each.
void KLIMMessageSink::OnMessageFilesDownloaded(const std::map<CoreString, CoreString>& messages, int32_t result)
{
    for (const auto& [session, message] : messages) {
        if (session.empty() || message.empty())
            return;
        postFile(kIM_FileDownloadSuccess, {{"sessionID", ns::Value(fileText(session))},
                                           {"messageID", ns::Value(fileText(message))},
                                           {"result", ns::Value(int64_t{result})}});
    }
}

void KLIMMessageSink::OnMessageFileSent(const CoreString& sessionId, const CoreString& messageId, uint32_t result)
{
    // The wrapper takes the message first and the conversation second, the reverse of this
    // callback. Both are strings, so the compiler would not notice a swap.
    if (!sessionId.empty() && !messageId.empty() && wrapper_)
        wrapper_->onFTSend(fileText(messageId), fileText(sessionId), result);
}

void KLIMMessageSink::OnMessageFileProgress(const CoreString& sessionId, const CoreString& messageId, uint32_t ratio,
                                            uint32_t completedSize, uint32_t bitsPerSecond)
{
    if (sessionId.empty() || messageId.empty())
        return;
    // The counters are widened to 64 bits before they are stored, so a value above 2147483647,
    // such as 3000000000, stays positive. Observers look the values up by key, and the keys
    // "completeSize" and "bitPerSecond" are not spelled like the parameters.
    postFile(kIM_FileDownloadProgress,
             {{"sessionID", ns::Value(fileText(sessionId))}, {"messageID", ns::Value(fileText(messageId))},
              {"ratio", ns::Value(int64_t{ratio})}, {"completeSize", ns::Value(int64_t{completedSize})},
              {"bitPerSecond", ns::Value(int64_t{bitsPerSecond})}});
}

void KLIMMessageSink::OnMessageFileDownloadTimeout(const CoreString& sessionId, const CoreString& messageId, int32_t)
{
    timeout(sessionId, messageId, true);
}

void KLIMMessageSink::OnMessageFileUploadTimeout(const CoreString& sessionId, const CoreString& messageId, int32_t)
{
    timeout(sessionId, messageId, false);
}

// --- Web files ------------------------------------------------------------------------------

void KLIMMessageSink::OnWebFileDownloadProgress(const CoreString& requestId, const CoreString& fileId, uint32_t ratio,
                                                uint32_t completedSize, uint32_t bitsPerSecond)
{
    if (requestId.empty() || fileId.empty() || !wrapper_)
        return;
    // Converted once, because both ids go into the dictionary and are also passed beside it.
    const std::string request = fileText(requestId), file = fileText(fileId);
    wrapper_->onFileDownloadProgress({{"requestID", ns::Value(request)}, {"fileID", ns::Value(file)},
                                      {"ratio", ns::Value(int64_t{ratio})},
                                      {"completeSize", ns::Value(int64_t{completedSize})},
                                      {"bitPerSecond", ns::Value(int64_t{bitsPerSecond})}},
                                     request, file);
}

void KLIMMessageSink::OnUploadFileProgress(const CoreString& requestId, uint32_t ratio, uint32_t completedSize,
                                           uint32_t bitsPerSecond)
{
    // The request id is not tested here, unlike in the download progress above, so an empty one
    // reaches the wrapper.
    if (wrapper_)
        wrapper_->onUploadFileProgressWithRequestID(fileText(requestId), ratio, completedSize, bitsPerSecond);
}

void KLIMMessageSink::OnWebFileDownloadTimeout(const CoreString& requestId, const CoreString& fileId)
{
    if (!requestId.empty() && !fileId.empty() && wrapper_)
        wrapper_->onFileDownloadTimeOut(fileText(requestId), fileText(fileId));
}

void KLIMMessageSink::OnDownloadFileByUrlDone(const CoreString& requestId, int32_t result)
{
    if (requestId.empty())
        return;
    // Posted for failures too; the observer learns the outcome from "result" alone.
    postFile(kIM_DownloadWebAddonImageBack,
             {{"requestID", ns::Value(fileText(requestId))}, {"result", ns::Value(int64_t{result})}});
}

void KLIMMessageSink::OnWebFileDeleted(const CoreString& requestId, const CoreString& fileId, uint32_t result)
{
    // File first, then request: the other way round from the download calls of the same wrapper.
    if (!requestId.empty() && !fileId.empty() && wrapper_)
        wrapper_->onFileDeleteFile(fileText(fileId), fileText(requestId), result);
}

void KLIMMessageSink::OnWebFileShared(const CoreString&, const CoreString& fileId, const CoreString&,
                                      const CoreString& sessionId, const CoreString& messageId, int32_t result)
{
    if (fileId.empty() || sessionId.empty() || messageId.empty())
        return;
    const std::string file = fileText(fileId);
    // Sent for success and failure alike, and before any error is presented, so observers have the
    // outcome by the time the user sees the message.
    postFile(kIM_ShareFile_back, {{"sessionID", ns::Value(fileText(sessionId))},
                                  {"result", ns::Value(int64_t{result})},
                                  {"fileID", ns::Value(file)},
                                  {"messageID", ns::Value(fileText(messageId))}});
    if (result == 0)
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The callback brings only the file's id, so the name for the error is looked up. Without a
    // messenger or a known file the item is null and an empty name is used.
    ns::Ref<KLChatFileItem> item = messenger ? messenger->getFileWithWebFileID(file) : nullptr;
    presentShareError(result, item ? item->fileName : std::string());
}

void KLIMMessageSink::OnMessageFileShared(const CoreString&, const CoreString& sessionId, const CoreString& messageId,
                                          const CoreString&, int32_t result)
{
    if (sessionId.empty() || messageId.empty())
        return;
    // Same notification as for a web file, but without "fileID", since this callback has no such
    // id. Observers of kIM_ShareFile_back must not rely on that key.
    postFile(kIM_ShareFile_back, {{"sessionID", ns::Value(fileText(sessionId))},
                                  {"result", ns::Value(int64_t{result})},
                                  {"messageID", ns::Value(fileText(messageId))}});
    if (result != 0)
        presentShareError(result, std::string());
}

void KLIMMessageSink::OnWebFileUnshared(const CoreString& requestId, const CoreString& fileId, int32_t result)
{
    if (requestId.empty() || fileId.empty())
        return;
    // A failed unshare presents no error from here, unlike a failed share; the result only goes to
    // the observers.
    postFile(kIM_FileUnshareBack, {{"result", ns::Value(int64_t{result})},
                                   {"fileID", ns::Value(fileText(fileId))},
                                   {"requestID", ns::Value(fileText(requestId))}});
}

void KLIMMessageSink::OnUploadFileDone(const CoreString& requestId, const CoreString& webFileId, uint32_t result)
{
    // Neither id is tested, so the wrapper is told of the end of an upload even when the web
    // file's id is empty.
    if (wrapper_)
        wrapper_->onUploadFileDoneWithRequestID(fileText(requestId), fileText(webFileId), result);
}

void KLIMMessageSink::OnWebFileDownloaded(const CoreString& requestId, const CoreString& fileId, uint32_t result)
{
    if (!requestId.empty() && !fileId.empty() && wrapper_)
        wrapper_->onFileDownloaded(fileText(requestId), fileText(fileId), result);
}

void KLIMMessageSink::OnWebFilePreviewDownloaded(const CoreString& requestId, const CoreString& fileId,
                                                 uint32_t result)
{
    // Passed on without the test for empty ids that the full download above makes.
    if (wrapper_)
        wrapper_->onFilePreviewDownloaded(fileText(requestId), fileText(fileId), result);
}

void KLIMMessageSink::OnFileAttachInfoUpdate(const CoreString& requestId, const CoreString& fileId, uint32_t result)
{
    if (!requestId.empty() && !fileId.empty() && wrapper_)
        wrapper_->onFileAttachInfoUpdate(fileText(requestId), fileText(fileId), result);
}

// --- Queries ----------------------------------------------------------------------------------

void KLIMMessageSink::OnQueryFilesBack(const CoreString& requestId, int32_t result,
                                       const std::vector<CoreString>& fileIds, int32_t, int64_t timeStamp)
{
    if (requestId.empty())
        return;
    // With no search module the answer is dropped, as nothing else is told of it.
    if (KLSearchModule* search = searchModule())
        search->didQueryFiles(result, fileText(requestId), fileIdStrings(fileIds), timeStamp);
}

// The answer goes two ways, each with its own time: observers get pageTime, the search module gets
// searchTime. Swapping them would compile without complaint, since both are 64-bit integers.
void KLIMMessageSink::OnSessionQueryFilesBack(const CoreString& requestId, const CoreString& sessionId, int32_t result,
                                              const std::vector<CoreString>& fileIds, int64_t pageTime,
                                              int64_t searchTime)
{
    if (requestId.empty() || sessionId.empty())
        return;
    const std::string request = fileText(requestId);
    // Observers see only whether the result was 0, while the search module gets the code itself.
    // The time is stored as a double, which holds whole numbers exactly up to 9007199254740992.
    postFile(kIM_SessionQueryFileBack, {{"success", ns::Value(result == 0)},
                                        {"filesID", ns::Value(fileIdArray(fileIds))},
                                        {"requestID", ns::Value(request)},
                                        {"timestamp", ns::Value(double(pageTime))}});
    if (KLSearchModule* search = searchModule())
        search->didQueryFiles(result, request, fileIdStrings(fileIds), searchTime);
}

// --- Renames, status and deletions of messages -----------------------------------------------

void KLIMMessageSink::OnWebFileRenamed(int32_t result, const CoreString& requestId, const CoreString& fileId)
{
    if (requestId.empty() || fileId.empty())
        return;
    // The result is reduced to a flag: 0 gives true and any other value false, so the code of a
    // failed rename does not reach the observers.
    postFile(kIM_RenameFile_back, {{"success", ns::Value(result == 0)},
                                   {"fileID", ns::Value(fileText(fileId))},
                                   {"requestID", ns::Value(fileText(requestId))}});
}

void KLIMMessageSink::OnFileStatusUpdated(const CoreString& fileId)
{
    if (!fileId.empty())
        postFile(kIM_FileStatusUpdate, {{"fileID", ns::Value(fileText(fileId))}});
}

void KLIMMessageSink::OnNewFileSharedByOthers(const CoreString& fileId)
{
    // The id is not tested, unlike in OnFileStatusUpdated, so an observer may receive an empty
    // "fileID".
    postFile(kIM_NewFileSharedByOthers, {{"fileID", ns::Value(fileText(fileId))}});
}

void KLIMMessageSink::OnNewPersonalFile(const CoreString& fileId)
{
    postFile(kIM_NewPersonalFile, {{"fileID", ns::Value(fileText(fileId))}});
}

void KLIMMessageSink::OnFileMessageDeleted(const CoreString& sessionId, const CoreString& messageId)
{
    // Conversation first here, then message, whereas onFTSend takes them the other way round.
    if (!sessionId.empty() && !messageId.empty() && wrapper_)
        wrapper_->onFileMessageDeletedInSession(fileText(sessionId), fileText(messageId));
}

void KLIMMessageSink::OnCodeSnippetEdited(const CoreString& webFileId, const CoreString& editRequestId,
                                          int32_t result, int32_t, const std::map<CoreString, CoreString>& messages)
{
    // The edit is announced first, then its messages are reported through the download path with
    // the same result, so a failed edit also reaches observers of kIM_FileDownloadSuccess.
    postFile(kIM_NotifyCodeSnippetEditUpdated, {{"result", ns::Value(int64_t{result})},
                                                {"webFileID", ns::Value(fileText(webFileId))},
                                                {"editReqId", ns::Value(fileText(editRequestId))}});
    OnMessageFilesDownloaded(messages, result);
}

// --- Another user's action on a file ---------------------------------------------------------

void KLIMMessageSink::OnFileAction(const ns_kelo_messager::FileActionInfo_s& action)
{
    // An action of 0 or a record without file id, file name or owner is dropped before anything is
    // looked up, so the code below can take these three texts as present.
    if (action.nAction == 0 || action.strFileID.empty() || action.strFileName.empty() || action.strActionOwner.empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string fileId = fileText(action.strFileID), fileName = fileText(action.strFileName),
                      owner = fileText(action.strActionOwner);
    // The file of the messenger adapter, asked once: its kind and owner. Asked
    // by the record's own bytes, since the repaired text of a malformed id
    // names another file (a snippet edit would pass for a deletion).
    ns::Ref<KLChatFileItem> file =
        messenger ? messenger->getFileWithWebFileID(std::string(action.strFileID)) : nullptr;
    // All three conditions must hold, and the file has to be tested for null before its type is
    // read. Whatever does not match goes on to the deletion handling below, which is why this
    // branch must end with a return.
    if (action.nAction == kSnippetEditAction && file && file->fileType == kSnippetFileType) {
        ns::Dict sessionMessages;
        // The dictionary is completed before anything is posted, so a pair lacking its
        // conversation or message drops the whole edit and observers never get a partial list.
        for (const auto& [session, message] : action.sessionMessages) {
            if (session.empty() || message.empty())
                return;
            sessionMessages[fileText(session)] = ns::Value(fileText(message));
        }
        const bool contentEdit = (action.nFlags & kContentEditFlag) != 0;
        postFile(kIM_NotifyCodeSnippetEditNeedDownload,
                 {{"webFileID", ns::Value(fileId)}, {"fileName", ns::Value(fileName)},
                  {"actionOwner", ns::Value(owner)}, {"isEditContent", ns::Value(contentEdit)},
                  {"fileSize", ns::Value(action.nFileSize)}, {"sessionMsgDict", ns::Value(std::move(sessionMessages))}});
        // With the content flag clear the messages are reported as downloaded straight away, with
        // result 0; with it set, only the notice above goes out. The loop above has already ruled
        // out empty halves, so each pair is announced.
        if (!contentEdit)
            OnMessageFilesDownloaded(action.sessionMessages, 0);
        return;
    }
    std::vector<std::string> sessions;
    // Ids that are empty or would be altered by the repair are skipped one by one and the rest
    // still count: of four ids with one empty and one malformed, two remain.
    for (const CoreString& session : action.sessionIDs) {
        if (std::optional<std::string> id = conversationText(session))
            sessions.push_back(std::move(*id));
    }
    // With no usable conversation left, neither the wrapper is told nor a line written.
    if (sessions.empty())
        return;
    // The wrapper hears of the deletion before the checks on messenger, owner and rights below, so
    // it is informed even when no conversation gets a line. Its list holds all the kept
    // conversations, including those the loop later passes over.
    if (wrapper_) {
        ns::Array sessionArray;
        for (const std::string& session : sessions)
            sessionArray.emplace_back(session);
        wrapper_->onFileDeletedByOther({{"type", ns::Value(int64_t{action.nAction})},
                                        {"fileID", ns::Value(fileId)},
                                        {"fileName", ns::Value(fileName)},
                                        {"actionOwner", ns::Value(owner)},
                                        {"sessions", ns::Value(std::move(sessionArray))}});
    }
    if (!messenger || !wrapper_)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(owner) : nullptr;
    // The line names the owner by screen name or, failing that, by email, so a buddy with neither
    // gets no line in any conversation.
    if (!buddy || (buddy->m_screenName.empty() && buddy->m_email.empty()))
        return;
    // Asked of the core when not cached, so that my own deletions are known.
    const std::string me = messenger->getMySelfJID();
    // The test for an empty id matters: if my own id is not known, a buddy whose id is also empty
    // would otherwise count as me.
    const bool byMe = !me.empty() && buddy->m_jID == me;
    // The text is the same for each conversation, so it is built once. The check above guarantees
    // that the email is filled whenever the screen name is empty.
    const std::string body =
        byMe ? KXBundleHelper::localizedString("LN_Delete_Message_Label_19886")
             : ns::str::formatv(KXBundleHelper::localizedString("LN_@_Delete_Message_Label_19886"),
                                buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName);
    // The same guard as for byMe: a file without an owner must not pass as mine while my id is
    // unknown. An unknown file is not mine either, so then only the other two grounds below can
    // lead to a line.
    const bool myFile = file && !me.empty() && file->owner == me;
    // Taken once before the loop, so the lines of one deletion carry the same time in each
    // conversation.
    const ns::Date now = ns::Date::now();
    for (const std::string& sessionId : sessions) {
        // My notes never show who deleted what.
        if (sessionId == me)
            continue;
        // A conversation the messenger cannot supply is passed over without ending the loop, so
        // the others still get their lines.
        ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
        if (!session)
            continue;
        ns::Ref<KLSessionGroupAdapter> group = session->getSessionGroup();
        // The group is tested first because it may be null; then this ground is simply false.
        // Being an admin counts only where the group is a room.
        const bool channelAdmin = group && group->isRoom() && group->amIAdmin();
        if (!myFile && !byMe && !channelAdmin)
            continue;
        const bool isGroup = session->isGroup();
        KLIMMsgSinkWrapper::SystemLine line;
        // Exactly one of the two ids is filled, so the line is addressed either to a group or to a
        // buddy, never to both.
        line.groupSessionId = isGroup ? sessionId : std::string();
        line.buddyId = isGroup ? std::string() : sessionId;
        line.messageId = fileText(action.strMessageID);
        line.body = body;
        line.time = now;
        // One type for the stored line and the one shown: the view and the
        // core must agree on what the line is.
        line.messageType = kFileDeletedLineType;
        // Marked as read from the start, so the line does not enter the conversation as an unread
        // message.
        line.isRead = true;
        line.serverSideTime = uint64_t(action.nServerSideTime);
        line.prevMessageTime = uint64_t(action.nPrevMsgTime);
        // The sender is the one who deleted the file, also when that is me and the text names
        // nobody.
        line.senderId = owner;
        wrapper_->insertSystemMessage(line);
    }
}
