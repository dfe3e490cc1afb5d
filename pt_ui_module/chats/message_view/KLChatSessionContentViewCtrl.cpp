#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatsInviteContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "frame/KLPTUIMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/View.h"

namespace {

constexpr const char* kContentNewChatSessionID = "##new_chat##";
using Log = KLChatCallLog;

std::string contentJoinedIds(const std::vector<std::string>& ids)
{
    std::string joined;
    for (const std::string& id : ids)
        joined += (joined.empty() ? "" : " ") + id;
    return "[" + joined + "]";
}

std::string contentMessageId(KLMessageAdapter* message)
{
    return message ? message->m_msgID : std::string("nil");
}

} // namespace

KLChatSessionContentViewCtrl::KLChatSessionContentViewCtrl(std::string sessionId) : sessionId_(std::move(sessionId))
{
}

KLChatSessionContentViewCtrl::~KLChatSessionContentViewCtrl()
{
    ns::cancelPerforms(this);
}

void KLChatSessionContentViewCtrl::setSessionViewCtrl(KLChatsSessionViewCtrl* owner)
{
    owner_ = owner;
}

ns::View* KLChatSessionContentViewCtrl::view()
{
    if (!view_) {
        view_ = ns::make<ns::View>(ns::Rect{0, 0, 600, 400});
        view_->setIdentifier("chatContentView");
        customViewDidLoad();
    }
    return view_.get();
}

void KLChatSessionContentViewCtrl::customViewDidLoad()
{
    if (sessionId_ != kContentNewChatSessionID || memberPicker_ || !view_)
        return;
    memberPicker_ = ns::make<KLChatsInviteContainerViewCtrl>();
    ns::View* picker = memberPicker_->view();
    picker->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    view_->addSubview(ns::protect(picker));
    placeMemberPicker(KLChatsInviteContainerViewCtrl::kMinHeight);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    memberPicker_->setHeightChange([weak](float height) {
        if (auto self = weak.lock())
            self->placeMemberPicker(height);
    });
}

void KLChatSessionContentViewCtrl::placeMemberPicker(float height)
{
    ns::View* picker = memberPicker_ ? memberPicker_->view() : nullptr;
    if (!picker || !view_)
        return;
    const ns::Rect bounds = view_->bounds();
    picker->setFrame(ns::Rect{0, bounds.size.height - height, bounds.size.width, height});
}

std::optional<ns::Dict> KLChatSessionContentViewCtrl::getNewChatMembersInfo() const
{
    return memberPicker_ ? memberPicker_->getNewChatMembersInfo() : std::nullopt;
}

void KLChatSessionContentViewCtrl::viewDidShow()
{
    if (memberPicker_)
        memberPicker_->viewDidShow();
}

void KLChatSessionContentViewCtrl::cleanUp()
{
    calls_.record("cleanUp");
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (memberPicker_)
        memberPicker_->cleanUp();
    cleanedUp_ = true;
}

void KLChatSessionContentViewCtrl::onDragBtnClicked(ns::Object* /*sender*/)
{
    calls_.record("onDragBtnClicked");
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
    if (!inSingleChatWindow_) {
        if (chats)
            chats->startSingleChatWindowWithSessionID(sessionId_);
        return;
    }
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    KLMasterWindow* window = main ? main->masterWindow() : nullptr;
    if (window && window->isCompressed()) {
        ns::NotificationCenter::defaultCenter().postNotificationName(kIM_SingleChatSessionWillClose, nullptr,
                                                                     ns::Dict{{kSingleChatSessionIDKey, sessionId_}});
        return;
    }
    if (chats)
        chats->removeSingleChatWindowWithSessionID(sessionId_);
}

void KLChatSessionContentViewCtrl::updateUIByChatViewFlag()
{
    calls_.record("updateUIByChatViewFlag", {Log::number(iChatViewFlag_)});
    iChatViewFlag_ = 0;
    if (owner_)
        owner_->updateFileImageList();
}

void KLChatSessionContentViewCtrl::onSessionActiveChanged(bool active)
{
    active_ = active;
    calls_.record("onSessionActiveChanged", {Log::flag(active)});
}

void KLChatSessionContentViewCtrl::setBuddyPresenceDirtyFlag() { calls_.record("setBuddyPresenceDirtyFlag"); }

void KLChatSessionContentViewCtrl::setOffline()
{
    iChatViewFlag_ |= kFlagOffline;
    calls_.record("cancelHistoryRequest");
}

void KLChatSessionContentViewCtrl::reloadNewestPage() { calls_.record("reloadNewestPage"); }

void KLChatSessionContentViewCtrl::onMessageRecieved(const std::string& messageId)
{
    calls_.record("onMessageRecieved", {messageId});
}

void KLChatSessionContentViewCtrl::receiveMessage(KLMessageAdapter* message)
{
    calls_.record("receiveMessage", {contentMessageId(message)});
}

void KLChatSessionContentViewCtrl::removeAllMessages() { calls_.record("removeAllMessages"); }

// The read state lives in the core's session: the list shown here reads it
// back from there.
void KLChatSessionContentViewCtrl::cleanUpUnreadMessages()
{
    calls_.record("cleanUpUnreadMessages");
    if (sessionId_.empty())
        return;
    KLMessageSessionAdapter::withSessionID(sessionId_)->cleanUnreadMessageCount();
}

void KLChatSessionContentViewCtrl::markAllMsgRead()
{
    calls_.record("markAllMsgRead");
    if (sessionId_.empty())
        return;
    KLMessageSessionAdapter::withSessionID(sessionId_)->clearAllMarkedUnreadMessage();
}

void KLChatSessionContentViewCtrl::markReadStateWithMessage(KLMessageAdapter* message, bool unread)
{
    calls_.record("markReadStateWithMessage", {contentMessageId(message), Log::flag(unread)});
    if (!message || sessionId_.empty())
        return;
    const ns::Ref<KLMessageSessionAdapter> session = KLMessageSessionAdapter::withSessionID(sessionId_);
    if (unread)
        session->markMessageAsUnread(message->m_XMPPGuid);
    else
        session->unmarkUnreadMessage(message->m_XMPPGuid);
    // The chat list shows the mark on the session's row.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
    if (KLChatsMainListViewController* list = chats ? chats->listViewCtrl() : nullptr)
        list->sessionUnreadCountReset(sessionId_);
}

void KLChatSessionContentViewCtrl::jumpToMessageID(const std::string& messageId)
{
    calls_.record("jumpToMessageID", {messageId});
}

void KLChatSessionContentViewCtrl::inputStatusChangedWithStatus(uint32_t status)
{
    calls_.record("inputStatusChangedWithStatus", {Log::number(status)});
}

void KLChatSessionContentViewCtrl::updateE2EMessageWithID(const std::string& messageId, bool isDecoding)
{
    calls_.record("updateE2EMessageWithID", {messageId, Log::flag(isDecoding)});
}

void KLChatSessionContentViewCtrl::onChatSessionUnreadCountReady() { calls_.record("onChatSessionUnreadCountReady"); }

void KLChatSessionContentViewCtrl::updateVisableAvatar(const std::vector<std::string>& jids)
{
    calls_.record("updateVisableAvatar", {contentJoinedIds(jids)});
}

void KLChatSessionContentViewCtrl::updateVisableAvatar() { calls_.record("updateVisableAvatar"); }
void KLChatSessionContentViewCtrl::decodeWhenSomeoneOnline() { calls_.record("decodeWhenSomeoneOnline"); }
void KLChatSessionContentViewCtrl::updateParticipantButton() { calls_.record("updateParticipantButton"); }

void KLChatSessionContentViewCtrl::makeSendFailedMsgWithID(const std::string& messageId, int32_t action)
{
    calls_.record("makeSendFailedMsgWithID", {messageId, Log::number(action)});
}

void KLChatSessionContentViewCtrl::updateMessageWithID(const std::string& messageId)
{
    calls_.record("updateMessageWithID", {messageId});
}

void KLChatSessionContentViewCtrl::updateMessageWithID(const std::string& messageId, const std::string& sessionId)
{
    calls_.record("updateMessageWithID", {messageId, sessionId});
}

void KLChatSessionContentViewCtrl::updateMessageWithID(const std::string& messageId, const ns::Dict& changes)
{
    calls_.record("updateMessageWithID:andDict", {messageId, Log::number(int64_t(changes.size()))});
}

void KLChatSessionContentViewCtrl::updateMessageWithID(const std::string& messageId, bool isTimeout)
{
    calls_.record("updateMessageWithID:isTimeout", {messageId, Log::flag(isTimeout)});
}

void KLChatSessionContentViewCtrl::deleteMessageWithID(const std::string& messageId)
{
    calls_.record("deleteMessageWithID", {messageId});
}

void KLChatSessionContentViewCtrl::onMessageRevoked(const ns::Dict& /*userInfo*/) { calls_.record("onMessageRevoked"); }
void KLChatSessionContentViewCtrl::onSyncMessagesBack(const ns::Dict& /*userInfo*/)
{
    calls_.record("onSyncMessagesBack");
}
void KLChatSessionContentViewCtrl::onMessageEditedBack(const ns::Dict& /*userInfo*/)
{
    calls_.record("onMessageEditedBack");
}
void KLChatSessionContentViewCtrl::onSessionMarkUnreadUpdate() { calls_.record("onSessionMarkUnreadUpdate"); }
void KLChatSessionContentViewCtrl::sessionUnreadCountReset() { calls_.record("sessionUnreadCountReset"); }
void KLChatSessionContentViewCtrl::onFileDownloadProgress(const ns::Dict& /*progress*/)
{
    calls_.record("onFileDownloadProgress");
}

void KLChatSessionContentViewCtrl::showNotifyViewWithType(int32_t type, const ns::Value& /*param*/, bool autoHide,
                                                          double second)
{
    calls_.record("showNotifyViewWithType",
                  {Log::number(type), Log::flag(autoHide), Log::number(static_cast<int64_t>(second))});
}

void KLChatSessionContentViewCtrl::endEditMessage() { calls_.record("endEditMessage"); }
void KLChatSessionContentViewCtrl::refreshAllCodeSnippetMsg() { calls_.record("refreshAllCodeSnippetMsg"); }
void KLChatSessionContentViewCtrl::onCodeSnippetEdit(const std::string& messageId)
{
    calls_.record("onCodeSnippetEdit", {messageId});
}
void KLChatSessionContentViewCtrl::updateVideoButtonImage() { calls_.record("updateVideoButtonImage"); }
void KLChatSessionContentViewCtrl::updateSipcallBtn() { calls_.record("updateSipcallBtn"); }
void KLChatSessionContentViewCtrl::showMenuWithNumber(const std::string& meetingNumber)
{
    calls_.record("showMenuWithNumber", {meetingNumber});
}
void KLChatSessionContentViewCtrl::commonAppSelectionChangeBackWithInfo(const ns::Dict& /*info*/)
{
    calls_.record("commonAppSelectionChangeBackWithInfo");
}
void KLChatSessionContentViewCtrl::updateWebHookMessageForURL(const std::string& url, const ns::Ref<ns::Image>& image)
{
    calls_.record("updateWebHookMessageForURL", {url, image ? "image" : "nil"});
}
void KLChatSessionContentViewCtrl::handleMouseEvent(ns::Event* /*event*/) { calls_.record("handleMouseEvent"); }
void KLChatSessionContentViewCtrl::updateAnimationCellMsg(const std::string& messageId, bool isAnimation)
{
    calls_.record("updateAnimationCellMsg", {messageId, Log::flag(isAnimation)});
}
void KLChatSessionContentViewCtrl::deleteStarredMessageWithMesssageID(const std::string& messageId,
                                                                      const std::string& sessionId)
{
    calls_.record("deleteStarredMessageWithMesssageID", {messageId, sessionId});
}
void KLChatSessionContentViewCtrl::updateStarredMessage(const ns::Dict& /*info*/)
{
    calls_.record("updateStarredMessage");
}
void KLChatSessionContentViewCtrl::updateStarredMessage(const KLMessageAdapter* message)
{
    calls_.record("updateStarredMessage", {message ? message->m_msgID : std::string("nil")});
}
void KLChatSessionContentViewCtrl::loadMoreStarredMessages(const ns::Array& messages)
{
    calls_.record("loadMoreStarredMessages", {Log::number(int64_t(messages.size()))});
}
void KLChatSessionContentViewCtrl::sendFiles(const std::vector<std::string>& paths, const std::string& sessionId)
{
    calls_.record("sendFiles", {contentJoinedIds(paths), sessionId});
}
void KLChatSessionContentViewCtrl::onSendErrorMessageStatusChangedWithJid(const std::string& jid, int32_t status)
{
    calls_.record("onSendErrorMessageStatusChangedWithJid", {jid, Log::number(status)});
}
void KLChatSessionContentViewCtrl::onMeetVideoOnOffSettingChanged(bool on)
{
    calls_.record("onMeetVideoOnOffSettingChanged", {Log::flag(on)});
    // Every session's video button follows the new default.
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
        chats->onMeetVideoOnOffSettingChanged(on);
}
void KLChatSessionContentViewCtrl::onCancelFileDownload(const std::string& sessionId, const std::string& messageId)
{
    calls_.record("onCancelFileDownload", {sessionId, messageId});
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
        chats->onCancelFileDownload(sessionId, messageId);
}
