// The Chats tab controller's file, snippet and starred-message events: a
// message changed after it was shown is refreshed wherever it is on screen
// (its session's message list, the starred-messages page, the information
// panel's starred list), and the shares and cloud-file shares that start
// from a chat.
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "search/KLAllFileListViewController.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Date.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <cmath>
#include <vector>

namespace {

// The starred page is found like a conversation: its controller is looked up with
// getSessionCtrlByID under this id.
constexpr const char* kStarPage = KLChatsSessionViewCtrl::kStarMessagesSessionID;
// The starred-view actions.
constexpr int32_t kStarRemoved = 0;
// The data is the progress notification's user information; without data an empty dictionary is
// passed on.
constexpr int32_t kStarProgress = 1;
// The data carries "isAnimation", and a missing flag means that the animation is off.
constexpr int32_t kStarAnimation = 2;
// With data, just those values are handed to the views; with null, the message as a whole is
// refreshed.
constexpr int32_t kStarChanged = 3;

// A text of the notification's user information; empty when missing or
// not a text.
std::string filesText(const ns::Notification& notification, const char* key)
{
    const ns::Value& value = notification[key];
    return value.isString() ? value.stringValue() : std::string();
}

std::string filesText(const ns::Dict& info, const char* key)
{
    const ns::Value& value = ns::valueFor(info, key);
    return value.isString() ? value.stringValue() : std::string();
}

KLChatSessionContentViewCtrl* contentOf(KLChatsSessionViewCtrl* ctrl)
{
    // Accepts null, so the result of a controller lookup can be passed straight in. A null result
    // means either no controller or one without a message view.
    return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
}

KLMessengerAdapter* filesMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

KLToastCoordinator* filesToasts()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main ? main->toastCoordinator() : nullptr;
}

} // namespace

// --- Starred views ------------------------------------------------------------------------------

void KLChatsMgr::updateStarredMessage(const std::string& messageId, const std::string& sessionId, int32_t action,
                                      const ns::Dict* data)
{
    travel("starred", "updateStarredMessage",
           {messageId, sessionId, std::to_string(action), data ? ns::Value(*data).description() : "nil"});
    if (messageId.empty() || sessionId.empty())
        return;
    // The message can be shown in two places that do not depend on each other. If neither
    // controller exists there is nothing to refresh, and the messenger is not asked.
    KLChatsSessionViewCtrl* starCtrl = getSessionCtrlByID(kStarPage);
    KLChatsSessionViewCtrl* sessionCtrl = getSessionCtrlByID(sessionId);
    if (!starCtrl && !sessionCtrl)
        return;
    auto protect = ns::protect(this);
    // Both controllers are held for the whole call: starPage and panel are plain pointers taken
    // from them, and refreshing one view must not let the other disappear before its turn.
    const ns::Ref<KLChatsSessionViewCtrl> keepStar = starCtrl ? ns::protect(starCtrl) : nullptr;
    const ns::Ref<KLChatsSessionViewCtrl> keepSession = sessionCtrl ? ns::protect(sessionCtrl) : nullptr;
    KLChatSessionContentViewCtrl* starPage = contentOf(starCtrl);
    KLChatsSessionInfoViewCtrl* panel = sessionCtrl ? sessionCtrl->sessionInfoViwCtrl() : nullptr;
    if (action == kStarRemoved) {
        // The messenger may no longer know the message: nothing is fetched.
        if (starPage)
            starPage->deleteStarredMessageWithMesssageID(messageId, sessionId);
        if (panel)
            panel->removeStarredMessageWithMesssageID(messageId);
        return;
    }
    // A tick with neither starred list on screen animates nothing: their
    // entries go, and the message is not fetched at every tick.
    if (action == kStarAnimation && !starPage && !panel) {
        removeStarMsgItemAnimation(action, sessionId, messageId);
        return;
    }
    KLMessengerAdapter* messenger = filesMessenger();
    // From here on the message itself is needed, both to check its star and for the id it carries.
    // If the messenger does not find it, the views stay as they are.
    const ns::Ref<KLMessageAdapter> message = messenger ? messenger->getMessageInSessoin(sessionId, messageId) : nullptr;
    if (!message)
        return;
    // The star is looked up by the message's server time, not by its id. A message without a star
    // has no place in either view, so nothing is refreshed; only a tick has animation entries to
    // clear, and the call below returns at once for the other actions.
    if (!messenger->isStarredMessage(sessionId, static_cast<int64_t>(message->svrSideTime))) {
        removeStarMsgItemAnimation(action, sessionId, messageId);
        return;
    }
    // The panel is addressed by the id the message itself carries, with the caller's id as a
    // fallback when that is empty. The starred page gets the caller's id.
    const std::string& id = message->m_msgID.empty() ? messageId : message->m_msgID;
    switch (action) {
    case kStarProgress: {
        const ns::Dict progress = data ? *data : ns::Dict();
        if (starPage)
            starPage->onFileDownloadProgress(progress);
        if (panel)
            panel->updateStarredMessage(id, progress);
        return;
    }
    case kStarAnimation: {
        // A missing flag, or one that is not a number, stops the animation rather than starting
        // it.
        const ns::Value& flag = data ? ns::valueFor(*data, "isAnimation") : ns::Value::nil();
        const bool isAnimation = flag.isNumber() && flag.toBool();
        if (starPage)
            starPage->updateAnimationCellMsg(messageId, isAnimation);
        // A fresh dictionary is built here, so the panel gets the message id along with the flag
        // even when the caller's data did not hold it.
        if (panel)
            panel->updateStarredMessage(id, ns::Dict{{"MessageID", ns::Value(messageId)},
                                                     {"isAnimation", ns::Value(isAnimation)}});
        return;
    }
    case kStarChanged:
        // Data is passed on as it is, for example "isDownloadSuc" false after a failed snippet
        // download, and the return keeps the full refresh below from following it.
        if (data) {
            if (starPage)
                starPage->updateMessageWithID(messageId, *data);
            if (panel)
                panel->updateStarredMessage(id, *data);
            return;
        }
        // The page is given the fetched message, while the panel is given just its id.
        if (starPage)
            starPage->updateStarredMessage(message.get());
        if (panel)
            panel->updateStarredMessage(id);
        return;
    default:
        return;
    }
}

void KLChatsMgr::removeStarMsgItemAnimation(int32_t action, const std::string& sessionId, const std::string& messageId)
{
    // The check of the action lets updateStarredMessage call this for whatever action it was
    // given: progress and changes leave the timers alone.
    if (action != kStarAnimation || sessionId.empty() || messageId.empty())
        return;
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    // The information panel's cell, then the starred page's.
    animations->removeImageCellTimerWithMsgID(messageId, sessionId, false, true);
    // The starred page's timer is kept under the page's own id, not under the message's session,
    // so removing the first one alone would leave this one running.
    animations->removeImageCellTimerWithMsgID(messageId, kStarPage, false, false);
}

// --- File list page -------------------------------------------------------------------------------

void KLChatsMgr::updateAllFileView()
{
    travel("files", "updateAllFileView");
    if (!allFileViewCtrl_)
        return;
    // The files are loaded again only while their page is the current one. At other times the old
    // data is dropped, which avoids a reload for a page nobody is looking at.
    if (currentSessionID() == KLChatsSessionIDs::kContent)
        allFileViewCtrl_->reloadFiles();
    else
        allFileViewCtrl_->cleanData();
}

// --- Transfers -------------------------------------------------------------------------------------

void KLChatsMgr::onFileDownloaded(const ns::Notification& notification)
{
    const std::string sessionId = filesText(notification, "sessionID");
    const std::string messageId = filesText(notification, "messageID");
    if (sessionId.empty() || messageId.empty())
        return;
    auto protect = ns::protect(this);
    KLMessengerAdapter* messenger = filesMessenger();
    // A code snippet is handed to its own manager and nothing below runs for it: neither the
    // result nor the views are touched here.
    if (messenger && messenger->msgTypeWithId(messageId, sessionId) == KLMessageAdapter::kTypeCodeSnippet) {
        KLCodeSnippetUploadDownloadMgr::sharedInstance()->checkCodeSnippetMsgFiles(sessionId, messageId);
        return;
    }
    const ns::Value& resultValue = notification["result"];
    // A missing result is read as 0, which counts as success below.
    const int64_t result = resultValue.isNumber() ? resultValue.toInt64() : 0;
    bool textFlag = false;
    // For this one result the kind of message matters. A file message brings up the notice that
    // the file cannot be downloaded; another kind may be one that can turn into a text message,
    // which the refresh below has to know.
    if (result == kFileCanNotBeDownloadResult && messenger) {
        const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
        if (const ns::Ref<KLMessageAdapter> message = session ? session->getMessageByID(messageId) : nullptr) {
            if (message->isFileMessge())
                KLUserManager::showFileCanNotBeDownload();
            else
                textFlag = message->isTypeOfFileMessageWhichCanConvertToTextMessageInSomeCase();
        }
    }
    // Result 0 gives the arguments 0 and false. Any other result makes the last one true, and the
    // middle one is 1 only for a message that can become text.
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
        ctrl->updateMessage(messageId, textFlag ? 1 : 0, result != 0);
    updateStarredMessage(messageId, sessionId, kStarChanged, nullptr);
    // The transfer is over whether it succeeded or not, so the cell's timer goes in both cases,
    // after the views were refreshed.
    KLIMCellAnimationMgr::sharedInstance()->removeCellTimerWithSessionID(sessionId, messageId);
}

void KLChatsMgr::onFileDownloadProgress(const ns::Notification& notification)
{
    const std::string sessionId = filesText(notification, "sessionID");
    const std::string messageId = filesText(notification, "messageID");
    if (sessionId.empty() || messageId.empty())
        return;
    // Kept in a local because updateStarredMessage takes a pointer to it, which must stay good
    // until that call returns.
    const ns::Dict info = notification.userInfo();
    if (KLChatSessionContentViewCtrl* content = contentOf(getSessionCtrlByID(sessionId)))
        content->onFileDownloadProgress(info);
    updateStarredMessage(messageId, sessionId, kStarProgress, &info);
}

void KLChatsMgr::OnFileActionTimeOut(const ns::Notification& notification)
{
    const ns::Value& session = notification["sessionID"];
    const ns::Value& message = notification["messageID"];
    // Whether it was a download does not matter: the transfer is cancelled.
    if (!session.isString() || !message.isString() || notification["isDownload"].isNil())
        return;
    // Cancelled before the redraw, so the cell is drawn after the messenger was told to give up
    // the transfer. Without a messenger the cell is still redrawn.
    if (KLMessengerAdapter* messenger = filesMessenger())
        messenger->ftCancel(session.stringValue(), message.stringValue());
    if (KLChatSessionContentViewCtrl* content = contentOf(getSessionCtrlByID(session.stringValue())))
        content->updateMessageWithID(message.stringValue(), true);
}

void KLChatsMgr::onCancelFileDownload(const std::string& sessionId, const std::string& messageId)
{
    logCall("onCancelFileDownload", {sessionId, messageId});
    auto protect = ns::protect(this);
    // The ids are not checked here; updateStarredMessage does that for itself and ignores empty
    // ones.
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
        ctrl->updateMessage(messageId, false);
    updateStarredMessage(messageId, sessionId, kStarChanged, nullptr);
    KLIMCellAnimationMgr::sharedInstance()->removeCellTimerWithSessionID(sessionId, messageId);
    // Last, once the message and its timer have been dealt with, the session's error status is
    // reported as changed.
    onSendErrorMessageStatusChangedWithJid(sessionId, 1);
}

void KLChatsMgr::onFileMsgDeleted(const ns::Notification& notification)
{
    const std::string sessionId = filesText(notification, "sessionID");
    const std::string messageId = filesText(notification, "messageID");
    if (sessionId.empty() || messageId.empty())
        return;
    if (KLChatSessionContentViewCtrl* content = contentOf(getSessionCtrlByID(sessionId)))
        content->deleteMessageWithID(messageId);
    // The removal action does not fetch the message, so this works even if the messenger has
    // already forgotten it.
    updateStarredMessage(messageId, sessionId, kStarRemoved, nullptr);
}

void KLChatsMgr::onFTSend(const std::string& messageId, const std::string& sessionId, uint32_t result)
{
    pttrace::record("KLChatsMgr.onFTSend(" + messageId + ", " + sessionId + ", " + std::to_string(result) + ")");
    // The message id is part of the kind, so results for several files in one chat do not replace
    // each other: "ftSend:m1" and "ftSend:m2" for s1 are both kept, while a second result for m1
    // replaces the first.
    deliver("ftSend:" + messageId, sessionId, [this, sessionId, messageId, result] {
        if (KLChatSessionContentViewCtrl* content = contentOf(getSessionCtrlByID(sessionId)))
            content->updateMessageWithID(messageId);
        updateStarredMessage(messageId, sessionId, kStarChanged, nullptr);
        logCall("onFTSend", {messageId, sessionId, std::to_string(result)});
    });
    // Told at once, whether or not the tab's view is loaded.
    if (!KLAXHelper::isVoiceOverOn() || messageId.empty() || sessionId.empty())
        return;
    // The message is looked up through the session and not through a view, since none may be
    // loaded yet. Messages that are not files, or have no file name, are not spoken.
    const ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::findChatSessionWithID(sessionId);
    const ns::Ref<KLMessageAdapter> message = session ? session->getMessageByID(messageId) : nullptr;
    if (!message || !message->isFileMessge() || message->m_fileName.empty())
        return;
    // Result 0 means sent and every other value failed. For "a.txt" the file name is spoken first
    // and then the localized outcome.
    const char* key = result == 0 ? kFileSentKey : kFileSendFailedKey;
    KLSpeecher::speakString(ns::str::formatv("%@ %@", message->m_fileName, KXBundleHelper::localizedString(key)));
}

// --- Shares ------------------------------------------------------------------------------------------

void KLChatsMgr::onShareFileBack(const ns::Notification& notification)
{
    const std::string sessionId = filesText(notification, "sessionID");
    const std::string messageId = filesText(notification, "messageID");
    if (sessionId.empty() || messageId.empty())
        return;
    auto protect = ns::protect(this);
    // A chat in its own window is left there; any other is opened in the list first, so that the
    // lookup below can find its controller.
    if (!isSessionDockOut(sessionId) && listViewCtrl_)
        listViewCtrl_->openChatSessionWithID(sessionId, false, true);
    if (KLChatSessionContentViewCtrl* content = contentOf(getSessionCtrlByID(sessionId)))
        content->updateMessageWithID(messageId);
    // A refused share is told by the messenger's error; it was not shared.
    const ns::Value& result = notification["result"];
    // A missing result passes as success and the toast is shown. The message itself was refreshed
    // above in either case, so a refusal still shows in the chat.
    if (result.isNumber() && result.toInt64() != 0)
        return;
    showShareSuccessToastWithJid(sessionId);
}

void KLChatsMgr::onShareMessageBack(const ns::Notification& notification)
{
    // The session meant here is the one the message was shared to, which is why the key differs
    // from that of the other events.
    const std::string sessionId = filesText(notification, "toSessionId");
    if (!sessionId.empty())
        showShareSuccessToastWithJid(sessionId);
}

void KLChatsMgr::showShareSuccessToastWithJid(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    std::string name;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // The same id can stand for a channel or a person. The channel is tried first, then the buddy;
    // if neither is known there is no name to show, and so no toast.
    if (const ns::Ref<KLSessionGroupAdapter> channel = channels ? channels->getChannelById(sessionId, false) : nullptr) {
        name = channel->m_gName;
    } else {
        KLUserModule* users = KLUserModule::shareInstance();
        const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(sessionId) : nullptr;
        if (!buddy)
            return;
        name = buddy->m_screenName;
    }
    KLToastCoordinator* toasts = filesToasts();
    if (!toasts)
        return;
    ns::Ref<KLToast> toast =
        KLToast::temporaryToastWithType(kShareToastType, ns::str::formatv(KXBundleHelper::localizedString(kSharedWithKey), name));
    // The toast carries the session id, and clickShareSuccessToast reads it back from there. A
    // toast without it does nothing when clicked.
    toast->setIdentifier(sessionId);
    // A toast can stay on screen longer than this controller lives, so its click action holds a
    // weak pointer and does nothing once the controller is gone.
    const ns::Weak<KLChatsMgr> weak = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
    toast->setClickAction([weak](KLToast* clicked) {
        if (auto self = weak.lock())
            self->clickShareSuccessToast(clicked);
    });
    toasts->addToast(std::move(toast));
}

void KLChatsMgr::clickShareSuccessToast(KLToast* toast)
{
    if (!toast || toast->identifier().empty())
        return;
    // Copied out of the toast, so the id does not depend on the toast while windows are opened
    // below.
    const std::string sessionId = toast->identifier();
    logCall("clickShareSuccessToast", {sessionId});
    // A chat in a window of its own is brought forward there. The return follows even if that
    // window is not found, so the chat is not opened a second time in the list.
    if (isSessionDockOut(sessionId)) {
        KLChatsSingleWindowCtrl* single = getSingleChatWindowCtrlWithID(sessionId);
        if (ns::Window* window = single ? single->window() : nullptr)
            window->makeKeyAndOrderFront();
        return;
    }
    if (listViewCtrl_)
        listViewCtrl_->openChatSessionWithID(sessionId, true, false);
}

// --- Animated images and link previews -------------------------------------------------------------

void KLChatsMgr::onGiphyMsgUpdate(const ns::Notification& notification)
{
    const std::string sessionId = filesText(notification, "sessionID");
    // This event and the link preview one call the message "msgID", while the file events use
    // "messageID"; reading the wrong key would give an empty text and drop the event.
    const std::string messageId = filesText(notification, "msgID");
    if (sessionId.empty() || messageId.empty())
        return;
    const ns::Value& succeeded = notification["isDownloadSuc"];
    // Only a flag that is there and false counts as a failure; a missing one counts as success. A
    // failure goes to the session's message view alone, and the starred views keep what they show.
    if (succeeded.isNumber() && !succeeded.toBool()) {
        if (KLChatSessionContentViewCtrl* content = contentOf(getSessionCtrlByID(sessionId)))
            content->updateMessageWithID(messageId, ns::Dict{{"isDownloadSuc", ns::Value(false)}});
        return;
    }
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
        ctrl->updateMessage(messageId, false);
    updateStarredMessage(messageId, sessionId, kStarChanged, nullptr);
}

void KLChatsMgr::onCrawURLBack(const ns::Notification& notification)
{
    const std::string sessionId = filesText(notification, "sessionID");
    const std::string messageId = filesText(notification, "msgID");
    if (sessionId.empty() || messageId.empty())
        return;
    if (KLChatSessionContentViewCtrl* content = contentOf(getSessionCtrlByID(sessionId)))
        content->updateMessageWithID(messageId);
    // The starred views are refreshed even if the chat is not open, since the starred page has a
    // controller of its own.
    updateStarredMessage(messageId, sessionId, kStarChanged, nullptr);
}

// --- Code snippets ------------------------------------------------------------------------------------

void KLChatsMgr::onCodeSnippetSend(const ns::Notification& notification)
{
    const std::string sessionId = filesText(notification, "SessionId");
    const std::string path = filesText(notification, "CodeFilePath");
    if (sessionId.empty() || path.empty())
        return;
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    // The snippet is sent by the input view of the open chat. If the chat has been closed in the
    // meantime, there is none and the file is not sent from here.
    if (KLChatsInputContainerViewCtrl* input = ctrl ? ctrl->inputViewCtrl() : nullptr)
        input->sendCodeSnippet(path);
}

void KLChatsMgr::setDownloadCodeSnippetSession(std::string sessionId, std::string messageId)
{
    // Remembers the edit that waits for the snippet bundle. onCodeSnippetBundleDownload uses both
    // values once and clears them. An empty message id stands for a new snippet, a filled one for
    // editing that message; a later call replaces the edit that was waiting.
    downloadCodeSnippetSession_ = std::move(sessionId);
    downloadCodeSnippetMsgId_ = std::move(messageId);
}

void KLChatsMgr::onCodeSnippetBundleDownload(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    const ns::Value& result = notification["Result"];
    // A missing result counts as a failure here, as the editor cannot be opened without the
    // bundle.
    if (result.isNumber() && result.toBool()) {
        // The flag is added to those already set, so the other view flags stay as they were, and
        // marking a view twice changes nothing.
        auto markStyle = [](KLChatSessionContentViewCtrl* content) {
            if (content)
                content->setIChatViewFlag(content->iChatViewFlag() | kCodeSnippetStyleFlag);
        };
        // Copies: a controller may leave while one is refreshed.
        const std::vector<ns::Ref<KLChatsSessionViewCtrl>> ctrls = sessionCtrls_;
        // Every session controller of the tab is marked, but only the current one is refreshed
        // below.
        for (const auto& ctrl : ctrls)
            markStyle(contentOf(ctrl.get()));
        KLChatsSessionViewCtrl* current = currentSessionCtrl();
        if (KLChatSessionContentViewCtrl* content = contentOf(current))
            content->refreshAllCodeSnippetMsg();
        const std::vector<ns::Ref<KLChatsSingleWindowCtrl>> singles = sigleChatWindows_;
        for (const auto& single : singles) {
            KLChatSessionContentViewCtrl* content = single ? contentOf(single->sessionViewCtrl()) : nullptr;
            if (!content)
                continue;
            // Marked first, so that the refresh on the next line already finds the flag.
            markStyle(content);
            content->refreshAllCodeSnippetMsg();
        }
        // The tab's current chat is tried before the separate windows, and the search stops at the
        // first that takes the edit, so one dialog opens at most. The current controller is asked
        // for again, as the refreshes above may have changed it.
        if (!tryPopupCodeSnippetEditDialog(currentSessionCtrl())) {
            for (const auto& single : singles) {
                if (single && tryPopupCodeSnippetEditDialog(single->sessionViewCtrl()))
                    break;
            }
        }
    }
    // Whatever the result, the edit no longer waits.
    downloadCodeSnippetSession_.clear();
    downloadCodeSnippetMsgId_.clear();
}

bool KLChatsMgr::tryPopupCodeSnippetEditDialog(KLChatsSessionViewCtrl* ctrl)
{
    // The editor needs a chat that is in a window and is the one the edit waits for. False leaves
    // the edit to the next candidate, and without a waiting session every chat refuses.
    if (!ctrl || !ctrl->view() || !ctrl->view()->window() || ctrl->sessionID().empty() ||
        downloadCodeSnippetSession_.empty() || ctrl->sessionID() != downloadCodeSnippetSession_)
        return false;
    // With a message id its snippet is edited in the message view; without one, the input view
    // starts a new snippet.
    if (!downloadCodeSnippetMsgId_.empty()) {
        KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl();
        if (!content)
            return false;
        content->onCodeSnippetEdit(downloadCodeSnippetMsgId_);
        return true;
    }
    KLChatsInputContainerViewCtrl* input = ctrl->inputViewCtrl();
    if (!input)
        return false;
    input->codeSnippet();
    return true;
}

void KLChatsMgr::onCodeSnippetDownloadCompletionResult(const ns::Notification& notification)
{
    const std::string sessionId = filesText(notification, "sessionID");
    const std::string messageId = filesText(notification, "messageID");
    if (sessionId.empty())
        return;
    KLChatSessionContentViewCtrl* content = contentOf(getSessionCtrlByID(sessionId));
    const ns::Value& result = notification["result"];
    // Only an explicit 0 is a success. A missing result counts as a failure here, the other way
    // round from onFileDownloaded.
    if (result.isNumber() && result.toInt64() == 0) {
        if (content)
            content->updateMessageWithID(messageId);
        updateStarredMessage(messageId, sessionId, kStarChanged, nullptr);
        return;
    }
    // The same dictionary goes to the chat and to the starred views, so both show the failure.
    // With a data pointer, the starred views take these values and do not refresh the whole
    // message.
    const ns::Dict failed{{"isDownloadSuc", ns::Value(false)}};
    if (content)
        content->updateMessageWithID(messageId, failed);
    updateStarredMessage(messageId, sessionId, kStarChanged, &failed);
}

// --- Cloud-file shares ----------------------------------------------------------------------------------

void KLChatsMgr::onFileIntegrationShareSelected(const std::string& sessionId, const ns::Dict& param)
{
    pttrace::record("KLChatsMgr.onFileIntegrationShareSelected(" + sessionId + ", " +
                    ns::Value(param).description() + ")");
    logCall("onFileIntegrationShareSelected", {sessionId});
    // Checked before anything is written, so a refused share leaves no file behind. The user is
    // told by the check itself.
    if (!checkFileIntegrationShareSession(sessionId))
        return;
    const std::string fileName = filesText(param, "_file_name");
    // A type that is missing or not a number is passed on as 0.
    const ns::Value& typeValue = ns::valueFor(param, "_type");
    const int32_t type = typeValue.isNumber() ? static_cast<int32_t>(typeValue.toInt64()) : 0;
    const std::string previewUrl = filesText(param, "_preview_url");
    // The name to fall back on is the time in whole seconds since 1970: 1000.9 seconds gives
    // "1000".
    const std::string defaultName =
        std::to_string(static_cast<int64_t>(std::floor(ns::Date::now().timeIntervalSince1970())));
    // The same text is used twice: it is written to the local file and sent along as "_msgBody".
    const std::string body = KLNewCommonAPI::fileIntegrationMsgBodyWithShareType(type, previewUrl);
    // The one name check of the integration folder: a name from outside
    // never leaves it.
    const std::optional<std::string> path =
        KLNewCommonAPI::createMyLoclFileForIntegrationShare(fileName, defaultName, body);
    // Without the local file there is nothing to send, so the share ends here and the chat is not
    // brought forward.
    if (!path || path->empty())
        return;
    // A copy, so the caller's dictionary stays as it was. The path and the body are set over any
    // values it already had under these two keys.
    ns::Dict info = param;
    info["_localFilePath"] = ns::Value(*path);
    info["_msgBody"] = ns::Value(body);
    if (KLMessengerAdapter* messenger = filesMessenger())
        messenger->sendFileIntegrationShareWithSessionID(sessionId, info);
    // Repeated shares to one chat bring it forward once, after the last.
    ns::cancelPerforms(this, kActiveWindowAfterFileIntegrationSent, ns::Value(sessionId));
    // The delayed call can come after the controller is gone, so it holds a weak pointer.
    const ns::Weak<KLChatsMgr> weak = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
    // The session is given as the argument so that the cancelling above can pick out this chat's
    // call. Three quick shares to s1 leave one call, counted from the third share; a call waiting
    // for s2 is not touched.
    ns::perform(
        this, kActiveWindowAfterFileIntegrationSent, kFileIntegrationActivateDelay,
        [weak](const ns::Value& argument) {
            if (auto self = weak.lock(); self && argument.isString())
                self->activeWindowAfterFileIntegrationSent(argument.stringValue());
        },
        ns::Value(sessionId));
}

bool KLChatsMgr::checkFileIntegrationShareSession(const std::string& sessionId)
{
    if (sessionId.empty())
        return false;
    const std::string current = currentSessionID();
    // A share is accepted for the chat that is open in the tab or has a window of its own. For all
    // others the method explains the refusal and returns false.
    if ((!current.empty() && current == sessionId) || isSessionDockOut(sessionId))
        return true;
    const ns::Ref<KLMessageSessionAdapter> chat = KLNewCommonAPI::findChatSessionWithID(sessionId);
    const std::optional<std::string> title = chat ? chat->getSessionTitle() : std::nullopt;
    KLToastCoordinator* toasts = filesToasts();
    // A refusal without a known title, or without a place for toasts, stays silent; the return
    // value is the same.
    if (title && !title->empty() && toasts) {
        // The chat cannot be null here, since the title came from it. A room and a person get
        // different texts.
        const char* key = chat->isRoom() ? kFailedUploadFileInChannelKey : kFailedUploadFileToKey;
        toasts->addToast(
            KLToast::toastWithType(kShareRefusedToastType, ns::str::formatv(KXBundleHelper::localizedString(key), *title)));
    }
    return false;
}

void KLChatsMgr::activeWindowAfterFileIntegrationSent(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    logCall("activeWindowAfterFileIntegrationSent", {sessionId});
    // The application comes to the front first, even if the chat was closed during the delay; only
    // the window step depends on the controller.
    ns::Application::shared().activateIgnoringOtherApps(true);
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    // The view may exist without being in a window, so each link is checked before the window is
    // ordered front.
    if (ns::Window* window = ctrl && ctrl->view() ? ctrl->view()->window() : nullptr)
        window->makeKeyAndOrderFront();
}
