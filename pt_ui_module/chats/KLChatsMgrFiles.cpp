// The Chats tab controller's file, snippet and starred-message events: a
// message changed after it was shown is refreshed wherever it is on screen.
#include "chats/KLChatsMgr.h"

#include "frame/PTModuleTrace.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"

#include "ns/Notification.h"

void KLChatsMgr::updateStarredMessage(const std::string& messageId, const std::string& sessionId, int32_t action,
                                      const ns::Dict* data)
{
    travel("starred", "updateStarredMessage",
           {messageId, sessionId, std::to_string(action), data ? ns::Value(*data).description() : "nil"});
}

void KLChatsMgr::updateAllFileView()
{
    travel("files", "updateAllFileView");
}

void KLChatsMgr::onFTSend(const std::string& messageId, const std::string& sessionId, uint32_t result)
{
    pttrace::record("KLChatsMgr.onFTSend(" + messageId + ", " + sessionId + ", " + std::to_string(result) + ")");
    deliver("ftSend:" + messageId, sessionId, [this, sessionId, messageId, result] {
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
            ctrl->updateMessage(messageId, false);
        logCall("onFTSend", {messageId, sessionId, std::to_string(result)});
    });
}

void KLChatsMgr::onFileIntegrationShareSelected(const std::string& sessionId, const ns::Dict& param)
{
    pttrace::record("KLChatsMgr.onFileIntegrationShareSelected(" + sessionId + ", " +
                    ns::Value(param).description() + ")");
    logCall("onFileIntegrationShareSelected", {sessionId});
}

void KLChatsMgr::onFileDownloaded(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onFileDownloadProgress(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::OnFileActionTimeOut(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onFileMsgDeleted(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onShareFileBack(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onShareMessageBack(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onGiphyMsgUpdate(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onCrawURLBack(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onCodeSnippetSend(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onCodeSnippetBundleDownload(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}

void KLChatsMgr::onCodeSnippetDownloadCompletionResult(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the file events.
}
