#include "chats/KLChatsMgr.h"

#include "chats/KLChatsCommandData.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "im_bridge/KLMessageAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/AttributedString.h"
#include "ns/Image.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/app_cards/KLCommonAppEditViewCtrl.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "ns/Format.h"

#include <charconv>
#include <cstddef>

namespace {

// The latest system lines, for the conversations' views; older ones are the
// core's to give back when a conversation is opened, so a long session does
// not hold every line it ever received.
constexpr size_t kKeptSystemLines = 512;

} // namespace

KLChatsMgr::KLChatsMgr()
{
    pttrace::record("new KLChatsMgr");
    // Nothing on screen shares a web file yet (the file lists are not
    // built); the host may share one into conversations as they will.
    KLHostActions::shared()->setAction(
        kHostActionShareFile, [](const std::vector<std::string>& arguments, std::string& error) {
            return shareFileForHost(arguments, error);
        });
    KLHostActions::shared()->setAction(
        kHostActionAppCardEdit, [](const std::vector<std::string>& arguments, std::string& error) {
            return editAppCardForHost(arguments, error);
        });
    KLHostActions::shared()->setAction(
        kHostActionBotCommands, [](const std::vector<std::string>& arguments, std::string& error) {
            return botCommandsForHost(arguments, error);
        });
    KLHostActions::shared()->setAction(
        kHostActionChatLine, [](const std::vector<std::string>& arguments, std::string& error) {
            return chatLineForHost(arguments, error);
        });
    KLHostActions::shared()->setAction(
        kHostActionChatDraft, [](const std::vector<std::string>& arguments, std::string& error) {
            return chatDraftForHost(arguments, error);
        });
}

KLChatsMgr::~KLChatsMgr()
{
    KLHostActions::shared()->removeAction(kHostActionShareFile);
    KLHostActions::shared()->removeAction(kHostActionAppCardEdit);
    KLHostActions::shared()->removeAction(kHostActionBotCommands);
    KLHostActions::shared()->removeAction(kHostActionChatLine);
    KLHostActions::shared()->removeAction(kHostActionChatDraft);
    if (commonAppEditViewCtrl_)
        commonAppEditViewCtrl_->cleanUp();
    pttrace::record("delete KLChatsMgr");
}

bool KLChatsMgr::shareFileForHost(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() < 2) {
        error = std::string(kHostActionShareFile) + " takes a web file id and one or more conversation ids";
        return false;
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger) {
        error = "no messenger";
        return false;
    }
    if (!messenger->shareWithFileID(arguments[0], {arguments.begin() + 1, arguments.end()})) {
        error = "the core refused to share " + arguments[0] + " into at least one conversation";
        return false;
    }
    return true;
}

bool KLChatsMgr::editAppCardForHost(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() != 4 && arguments.size() != 5) {
        error = std::string(kHostActionAppCardEdit) + " takes a conversation, a message, an event id, the old "
                "value and, for a field, its key";
        return false;
    }
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    if (!chats || !main || !main->isWindowLoaded() || !main->window()->isVisible()) {
        error = "the main window with its Chat tab is not on screen";
        return false;
    }
    chats->beginEditCommonAppMessageWithInfo({{"sessionID", arguments[0]},
                                              {"messageID", arguments[1]},
                                              {"eventID", arguments[2]},
                                              {"oldValue", arguments[3]},
                                              {"key", arguments.size() == 5 ? arguments[4] : std::string()}});
    return true;
}

bool KLChatsMgr::botCommandsForHost(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() != 1) {
        error = std::string(kHostActionBotCommands) + " takes a conversation id";
        return false;
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const auto entries = messenger ? messenger->getAllRobotCmdBySessionID(arguments[0]) : std::nullopt;
    if (!entries) {
        error = "no command list for " + arguments[0];
        return false;
    }
    KLHostActions* host = KLHostActions::shared();
    for (const auto& entry : *entries) {
        if (entry->isGroup)
            host->report("bot " + entry->jid + (entry->cmdPrefix.empty() ? "" : " \"" + entry->cmdPrefix + "\"") +
                         (entry->image ? " with avatar" : ""));
        else
            host->report("  \"" + entry->completeCommand + "\"" +
                         (entry->cmdDescription.empty() ? "" : " - " + entry->cmdDescription));
    }
    if (ns::Ref<KLChatsCommandData> last = messenger->getLastUsedRobotCommand())
        host->report("last used \"" + last->completeCommand + "\" of " + last->jid);
    return true;
}

void KLChatsMgr::beginEditCommonAppMessageWithInfo(const ns::Dict& info)
{
    if (!commonAppEditViewCtrl_)
        commonAppEditViewCtrl_ = ns::make<KLCommonAppEditViewCtrl>();
    commonAppEditViewCtrl_->setData(info);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    if (KLMasterWindow* window = main ? main->masterWindow() : nullptr)
        window->setAlertView(commonAppEditViewCtrl_->viewRef());
}

void KLChatsMgr::showCommonAppEditFailedToastWith(const std::string& messageId, const std::string& sessionId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLMessageAdapter> message = messenger ? messenger->getMessageInSessoin(sessionId, messageId) : nullptr;
    const std::string sender =
        message && !message->getSenderName().empty() ? ns::str::formatv("%@'s", message->getSenderName()) : std::string();
    auto toast = KLToast::temporaryToastWithType(
        KLToast::Error, ns::str::formatv(KXBundleHelper::localizedString(kCommonAppEditFailedKey), sender));
    toast->setAutoDisappear(false);
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    if (KLToastCoordinator* toasts = main ? main->toastCoordinator() : nullptr)
        toasts->addToast(toast);
}

bool KLChatsMgr::chatDraftForHost(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() != 2 || arguments[0].empty()) {
        error = std::string(kHostActionChatDraft) + " takes a conversation id and a text";
        return false;
    }
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
    KLChatsSessionViewCtrl* ctrl = chats ? chats->openSessionCtrl(arguments[0]) : nullptr;
    if (!ctrl || !ctrl->inputViewCtrl()) {
        error = "no composer for " + arguments[0];
        return false;
    }
    ctrl->inputViewCtrl()->setDraft(ns::AttributedString::create(arguments[1]));
    ctrl->endInputViewEdit();
    ns::Ref<ns::AttributedString> draft = KLNewCommonAPI::getDraftMessageWithSessionId(arguments[0]);
    KLHostActions::shared()->report("draft of " + arguments[0] + ": \"" + (draft ? draft->string() : std::string()) +
                                    "\"");
    return true;
}

bool KLChatsMgr::chatLineForHost(const std::vector<std::string>& arguments, std::string& error)
{
    int64_t wanted = 0;
    const char* first = arguments.size() == 3 ? arguments[1].data() : nullptr;
    const bool numbered = first && std::from_chars(first, first + arguments[1].size(), wanted).ptr ==
                                       first + arguments[1].size();
    if (!numbered || wanted < 1) {
        error = std::string(kHostActionChatLine) + " takes a conversation id, a line number from 1 and a text";
        return false;
    }
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatsMgr() : nullptr;
    if (!chats) {
        error = "no chat list";
        return false;
    }
    std::vector<std::string> lines;
    for (const ns::Ref<KLMessageAdapter>& message : chats->systemMessageObjects_) {
        if (message->sessionID == arguments[0])
            lines.push_back(message->m_msgBody);
    }
    for (const std::string& line : lines)
        KLHostActions::shared()->report(line);
    if (size_t(wanted) > lines.size()) {
        error = arguments[0] + " has " + std::to_string(lines.size()) + " lines";
        return false;
    }
    // A scenario's word cannot hold a line break: "\n" stands for one.
    std::string expected = arguments[2];
    for (size_t at = expected.find("\\n"); at != std::string::npos; at = expected.find("\\n", at + 1))
        expected.replace(at, 2, "\n");
    if (lines[size_t(wanted - 1)] != expected) {
        error = "line " + arguments[1] + " of " + arguments[0] + " reads \"" + lines[size_t(wanted - 1)] + "\"";
        return false;
    }
    return true;
}

void KLChatsMgr::onDidLogin()
{
    pttrace::record("KLChatsMgr.onDidLogin");
    ++didLogins_;
}

void KLChatsMgr::cleanUp()
{
    pttrace::record("KLChatsMgr.cleanUp");
    // The shared players stop: nothing of this user's sessions may keep
    // moving or sounding after sign-out.
    KLIMCellAnimationMgr::sharedInstance()->cleanUp();
    KLIMAudioMgr::sharedInstance()->cleanUp();
    for (auto& [sessionId, ctrl] : sessionCtrls_)
        if (ctrl)
            ctrl->cleanUp();
    sessionCtrls_.clear();
    if (commonAppEditViewCtrl_) {
        commonAppEditViewCtrl_->cleanUp();
        commonAppEditViewCtrl_.reset();
    }
    KLViewMgr::cleanUp();
}

void KLChatsMgr::changedDarkLightMode()
{
    ++darkLightChanges_;
}

void KLChatsMgr::openSessionWithId(const std::string& sessionId, const std::string& email)
{
    requestedSession_ = {sessionId, email};
}

bool KLChatsMgr::tryActiveSingleChatWindow(const std::string& sessionId)
{
    if (!undocked_.count(sessionId))
        return false;
    lastActivated_ = sessionId;
    return true;
}

uint64_t KLChatsMgr::unreadCountInSingleChatWindows(uint64_t& total) const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    uint64_t counted = 0;
    for (const std::string& sessionId : undocked_) {
        // A handle finds its conversation afresh on every call.
        ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId) : nullptr;
        if (!session)
            continue;
        counted += uint64_t(session->getUnreadMessageCountBySetting()) + session->getMarkedUnreadMsgCount();
        total += session->allUnreadCount();
    }
    return counted;
}

bool KLChatsMgr::isViewVisible()
{
    if (!isViewLoaded())
        return false;
    ns::View* content = view();
    ns::Window* window = content->window();
    return window && window->isVisible() && !content->isHiddenOrHasHiddenAncestor();
}

void KLChatsMgr::setUndockedSession(const std::string& sessionId, bool undocked)
{
    if (undocked)
        undocked_.insert(sessionId);
    else
        undocked_.erase(sessionId);
}

void KLChatsMgr::onSystemMessageReceived(KLMessageAdapter* message, bool scrollToBottom)
{
    if (!message)
        return;
    if (systemMessages_.size() >= kKeptSystemLines) {
        // A quarter at a time keeps the cost of dropping constant per line.
        const auto drop = std::ptrdiff_t(kKeptSystemLines / 4);
        systemMessages_.erase(systemMessages_.begin(), systemMessages_.begin() + drop);
        systemMessageObjects_.erase(systemMessageObjects_.begin(), systemMessageObjects_.begin() + drop);
    }
    systemMessages_.emplace_back(message->getMessageID(), scrollToBottom);
    systemMessageObjects_.push_back(ns::protect(message));
}

void KLChatsMgr::onConnectReturn(int32_t result)
{
    pttrace::record("KLChatsMgr.onConnectReturn(" + std::to_string(result) + ")");
}

namespace {

std::string joinedIds(const std::vector<std::string>& ids)
{
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + ids[i];
    return text + "]";
}

} // namespace

void KLChatsMgr::onMessageRecieved(const std::string& sessionId, const std::string& senderId,
                                   const std::string& messageId)
{
    pttrace::record("KLChatsMgr.onMessageRecieved(" + sessionId + ", " + senderId + ", " + messageId + ")");
}

void KLChatsMgr::onFTSend(const std::string& messageId, const std::string& sessionId, uint32_t result)
{
    pttrace::record("KLChatsMgr.onFTSend(" + messageId + ", " + sessionId + ", " + std::to_string(result) + ")");
}

void KLChatsMgr::onMessageSentConfirm(const std::string& sessionId, const std::string& messageId, uint32_t result)
{
    pttrace::record("KLChatsMgr.onMessageSentConfirm(" + sessionId + ", " + messageId + ", " + std::to_string(result) +
                    ")");
}

void KLChatsMgr::onGroupListReady()
{
    pttrace::record("KLChatsMgr.onGroupListReady()");
}

void KLChatsMgr::onRecentChatReady()
{
    pttrace::record("KLChatsMgr.onRecentChatReady()");
}

void KLChatsMgr::onChatSessionUnreadCountReady(const std::vector<std::string>& sessionIds)
{
    pttrace::record("KLChatsMgr.onChatSessionUnreadCountReady(" + joinedIds(sessionIds) + ")");
}

void KLChatsMgr::onE2EMessageStateUpdate(const std::string& messageId, const std::string& sessionId, uint32_t state)
{
    pttrace::record("KLChatsMgr.onE2EMessageStateUpdate(" + messageId + ", " + sessionId + ", " +
                    std::to_string(state) + ")");
}

void KLChatsMgr::onE2ESessionStateUpdate(const std::string& sessionId, uint32_t state)
{
    pttrace::record("KLChatsMgr.onE2ESessionStateUpdate(" + sessionId + ", " + std::to_string(state) + ")");
}

void KLChatsMgr::onOutdatedHistoryRemoved(const std::vector<std::string>& sessionIds)
{
    pttrace::record("KLChatsMgr.onOutdatedHistoryRemoved(" + joinedIds(sessionIds) + ")");
}

ns::Ref<ns::Image> KLChatsMgr::requestToGetWebAddonImageWithURL(const std::string&, const std::string&,
                                                                const std::string&, bool)
{
    return nullptr;
}

void KLChatsMgr::onFileIntegrationShareSelected(const std::string& sessionId, const ns::Dict& param)
{
    pttrace::record("KLChatsMgr.onFileIntegrationShareSelected(" + sessionId + ", " +
                    ns::Value(param).description() + ")");
}

void KLChatsMgr::inputStatusChangedWithSessionId(const std::string& sessionId, uint32_t status)
{
    pttrace::record("KLChatsMgr.inputStatusChangedWithSessionId(" + sessionId + ", " + std::to_string(status) + ")");
}

void KLChatsMgr::resetRobotCommand()
{
    pttrace::record("KLChatsMgr.resetRobotCommand()");
    KLChatsCommandListWindowCtrl::defaultWindowController()->reset();
}

void KLChatsMgr::removeTerminateOrHiddenAccountWithJid(const std::string& jid)
{
    pttrace::record("KLChatsMgr.removeTerminateOrHiddenAccountWithJid(" + jid + ")");
}

void KLChatsMgr::removeDeleteRobotFromChatListWithJids(const std::vector<std::string>& jids)
{
    pttrace::record("KLChatsMgr.removeDeleteRobotFromChatListWithJids(" + joinedIds(jids) + ")");
}

KLChatsSessionViewCtrl* KLChatsMgr::getSessionCtrlByID(const std::string& sessionId) const
{
    if (sessionId.empty())
        return nullptr;
    const auto found = sessionCtrls_.find(sessionId);
    return found == sessionCtrls_.end() ? nullptr : found->second.get();
}

KLChatsSessionViewCtrl* KLChatsMgr::openSessionCtrl(const std::string& sessionId)
{
    if (sessionId.empty())
        return nullptr;
    auto& ctrl = sessionCtrls_[sessionId];
    if (!ctrl)
        ctrl = ns::make<KLChatsSessionViewCtrl>(sessionId);
    return ctrl.get();
}

void KLChatsMgr::closeSessionCtrl(const std::string& sessionId)
{
    sessionCtrls_.erase(sessionId);
}

void KLChatsMgr::startSingleChatWindowWithSessionID(const std::string& sessionId)
{
    if (!sessionId.empty())
        setUndockedSession(sessionId, true);
}

void KLChatsMgr::removeSingleChatWindowWithSessionID(const std::string& sessionId)
{
    if (!sessionId.empty())
        setUndockedSession(sessionId, false);
}

void KLChatsMgr::updateAnimationCellMsg(const std::string& messageId, const std::string& sessionId, bool isAnimation)
{
    if (messageId.empty() || sessionId.empty())
        return;
    const std::string message = messageId;
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(std::string(sessionId)))
        ctrl->updateAnimationCellMsg(message, isAnimation);
}

void KLChatsMgr::onSipCallRegisterResult(int32_t result)
{
    pttrace::record("KLChatsMgr.onSipCallRegisterResult(" + std::to_string(result) + ")");
    for (const auto& [sessionId, ctrl] : sessionCtrls_)
        if (ctrl && ctrl->msgContentViewCtrl())
            ctrl->msgContentViewCtrl()->updateSipcallBtn();
}
