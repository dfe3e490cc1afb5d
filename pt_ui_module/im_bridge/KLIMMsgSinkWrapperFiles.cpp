// The wrapper's file callbacks: to the chats manager, the search feature's
// callback module, or a notification with the wrapper as its object.
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "search/KLPTSearchCallBackModule.h"

#include "ns/NotificationCenter.h"

// The chats manager is reached through the loader and its UI manager, and a null at either step
// drops the result without a trace. Empty ids are not filtered here, so the chats manager must
// cope with them.
void KLIMMsgSinkWrapper::onFTSend(const std::string& messageId, const std::string& sessionId, uint32_t result)
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr;
    if (KLChatsMgr* chats = ui ? ui->chatsMgr() : nullptr)
        chats->onFTSend(messageId, sessionId, result);
}

void KLIMMsgSinkWrapper::onFileDownloadProgress(const ns::Dict& info, const std::string& requestId,
                                                const std::string& fileId)
{
    KLPTSearchCallBackModule* callBacks = KLPTSearchCallBackModule::shareInstance();
    // Both ids are required because the receiver is given nothing else that ties the progress to a
    // request and its file. The same test opens the three callbacks that follow.
    if (callBacks && !requestId.empty() && !fileId.empty())
        callBacks->onFileDownloadProgress(info, requestId, fileId);
}

void KLIMMsgSinkWrapper::onFileDownloaded(const std::string& requestId, const std::string& fileId, uint32_t result)
{
    KLPTSearchCallBackModule* callBacks = KLPTSearchCallBackModule::shareInstance();
    if (callBacks && !requestId.empty() && !fileId.empty())
        callBacks->onFileDownloaded(requestId, fileId, result);
}

void KLIMMsgSinkWrapper::onFilePreviewDownloaded(const std::string& requestId, const std::string& fileId,
                                                 uint32_t result)
{
    KLPTSearchCallBackModule* callBacks = KLPTSearchCallBackModule::shareInstance();
    if (callBacks && !requestId.empty() && !fileId.empty())
        callBacks->onFilePreviewDownloaded(requestId, fileId, result);
}

void KLIMMsgSinkWrapper::onFileDownloadTimeOut(const std::string& requestId, const std::string& fileId)
{
    KLPTSearchCallBackModule* callBacks = KLPTSearchCallBackModule::shareInstance();
    if (callBacks && !requestId.empty() && !fileId.empty())
        callBacks->onFileDownloadTimeOut(requestId, fileId);
}

void KLIMMsgSinkWrapper::onFileAttachInfoUpdate(const std::string& requestId, const std::string& fileId,
                                                uint32_t result)
{
    // An empty id stops both the notification and the search callback, so observers of this name
    // can count on non-empty ids.
    if (requestId.empty() || fileId.empty())
        return;
    // Kept in a named local so that the guard lasts over the post and the callback after it; an
    // unnamed temporary would be gone before the post.
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        KIM_IntegrationFileInfoUpdate, this,
        {{"requestID", ns::Value(requestId)}, {"fileID", ns::Value(fileId)}, {"result", ns::Value(int64_t{result})}});
    // Fetched only after the post, so no module pointer is held while the notification goes out.
    if (KLPTSearchCallBackModule* callBacks = KLPTSearchCallBackModule::shareInstance())
        callBacks->onFileAttachInfoUpdate(requestId, fileId, result);
}

// The file id comes first here and the request id second, the reverse of the callbacks above. Both
// are strings, so a swap would compile. Empty ids are posted as they are.
void KLIMMsgSinkWrapper::onFileDeleteFile(const std::string& fileId, const std::string& requestId, uint32_t result)
{
    // The result is widened from 32 unsigned bits to 64 signed ones, which loses nothing:
    // 4294967295 stays positive instead of turning into -1.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_FileDeleted, this,
        {{"requestID", ns::Value(requestId)}, {"fileID", ns::Value(fileId)}, {"result", ns::Value(int64_t{result})}});
}

void KLIMMsgSinkWrapper::onFileDeletedByOther(const ns::Dict& info)
{
    // The dictionary is passed on as received, so its keys are set by the caller and not by the
    // wrapper.
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_FileDeletedByOther, this, info);
}

void KLIMMsgSinkWrapper::onFileMessageDeletedInSession(const std::string& sessionId, const std::string& messageId)
{
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_FileMessageDeleted, this, {{"sessionID", ns::Value(sessionId)}, {"messageID", ns::Value(messageId)}});
}
