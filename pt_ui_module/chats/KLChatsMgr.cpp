/*
 * Runs the chat tab: it keeps the conversation controllers, finds them by conversation id, passes
 * commands on to them and answers actions that the host runs by name. A controller lives either in
 * the tab, held by sessionCtrls_ and indexed by raw pointer in sessionCtrlIndex_, or in a
 * single-chat window; getSessionCtrlByID looks in both, in that order. What counts as current
 * comes from the row selected in listViewCtrl_. init needs an object already held by a shared
 * pointer, and cleanUp takes the parts down in a fixed order, with outside callbacks first and the
 * base class last.
 */
#include "chats/KLChatsMgr.h"

#include "chats/code_snippet/KLCodeSnippetHostActions.h"
#include "chats/KLChatsCommandData.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLAddonWebRequest.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/message_view/KLLinkPreviewHostActions.h"
#include "im_bridge/KLMessageAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/AttributedString.h"
#include "ns/Image.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "frame/KLPTUIApi.h"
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

#include "KCommonUI/KLPopupAlertViewController.h"
#include "channels/KLChannelModule.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "main_window/widgets/KLAXSplitView.h"
#include "search/KLAllFileListViewController.h"
#include "KCommonUI/KLBaseViews.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "main_window/KLMainTabsMgr.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TreeNode.h"
#include "ns/UndoManager.h"
#include "ns/WorkspaceNotifications.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

KLChatsMgr::KLChatsMgr()
{
    pttrace::record("new KLChatsMgr");
    // Nothing on screen shares a web file yet (the file lists are not
    // built); the host may share one into conversations as they will.
    installCodeSnippetHostActions();
    installLinkPreviewHostActions();
    // The handlers set here capture nothing, so none of them holds this controller; those that
    // need the chat list look it up when they run. A handler that refuses returns false and puts
    // the reason in error.
    KLHostActions::shared()->setAction(
        kHostActionShareFile, [](const std::vector<std::string>& arguments, std::string& error) {
            return shareFileForHost(arguments, error);
        });
    KLHostActions::shared()->setAction(
        kHostActionChatLine, [](const std::vector<std::string>& arguments, std::string& error) {
            return chatLineForHost(arguments, error);
        });
    KLHostActions::shared()->setAction(
        kHostActionChatHistory, [](const std::vector<std::string>& arguments, std::string& error) {
            return chatHistoryForHost(arguments, error);
        });
    KLHostActions::shared()->setAction(
        kHostActionChatOpen, [](const std::vector<std::string>& arguments, std::string& error) {
            // Exactly one argument, and not an empty one; the id itself is not looked up here.
            if (arguments.size() != 1 || arguments[0].empty()) {
                error = std::string(kHostActionChatOpen) + " takes a conversation id";
                return false;
            }
            KLPTUIApi::startChatBySessionId(arguments[0]);
            return true;
        });
    KLHostActions::shared()->setAction(
        kHostActionChatJump, [](const std::vector<std::string>& arguments, std::string& error) {
            // The message id may be left out: with one argument an empty id is passed on. Only the
            // conversation id must not be empty.
            if (arguments.empty() || arguments.size() > 2 || arguments[0].empty()) {
                error = std::string(kHostActionChatJump) + " takes a conversation id and a message id";
                return false;
            }
            KLPTUIApi::jumpToChatBySessionId(arguments[0], arguments.size() > 1 ? arguments[1] : std::string(),
                                             ns::Value());
            return true;
        });
}

// Works whether or not cleanUp ran before: cleanUp resets the editor and the network helper after
// cleaning them, so the null tests here skip them. Each action set in the constructor has to be
// removed here by the same name.
KLChatsMgr::~KLChatsMgr()
{
    removeCodeSnippetHostActions();
    removeLinkPreviewHostActions();
    KLHostActions::shared()->removeAction(kHostActionShareFile);
    KLHostActions::shared()->removeAction(kHostActionChatLine);
    KLHostActions::shared()->removeAction(kHostActionChatHistory);
    KLHostActions::shared()->removeAction(kHostActionChatOpen);
    KLHostActions::shared()->removeAction(kHostActionChatJump);
    if (commonAppEditViewCtrl_)
        commonAppEditViewCtrl_->cleanUp();
    // The monitor's handler points at this controller; one never cleaned
    // up must not leave it installed, nor its listeners.
    removeLocalMouseEvt();
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
    if (nectworkHelper_)
        nectworkHelper_->cleanup();
    pttrace::record("delete KLChatsMgr");
}

bool KLChatsMgr::shareFileForHost(const std::vector<std::string>& arguments, std::string& error)
{
    // The first argument is the file and all the others are conversations: f1 c1 c2 shares f1 into
    // c1 and c2.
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

void KLChatsMgr::beginEditCommonAppMessageWithInfo(const ns::Dict& info)
{
    // One editor is made on first use and given new data each time, until cleanUp drops it.
    if (!commonAppEditViewCtrl_)
        commonAppEditViewCtrl_ = ns::make<KLCommonAppEditViewCtrl>();
    commonAppEditViewCtrl_->setData(info);
    // Each step to the window may be null; the editor then holds the data but is not shown.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    if (KLMasterWindow* window = main ? main->masterWindow() : nullptr)
        window->setAlertView(commonAppEditViewCtrl_->viewRef());
}

void KLChatsMgr::showCommonAppEditFailedToastWith(const std::string& messageId, const std::string& sessionId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLMessageAdapter> message = messenger ? messenger->getMessageInSessoin(sessionId, messageId) : nullptr;
    // A sender X gives "X's"; when the message is not found or has no sender name, the text is
    // formatted with an empty string instead.
    const std::string sender =
        message && !message->getSenderName().empty() ? ns::str::formatv("%@'s", message->getSenderName()) : std::string();
    auto toast = KLToast::temporaryToastWithType(
        KLToast::Error, ns::str::formatv(KXBundleHelper::localizedString(kCommonAppEditFailedKey), sender));
    // The failure stays on screen until something takes it away, rather than fading by itself.
    toast->setAutoDisappear(false);
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    if (KLToastCoordinator* toasts = main ? main->toastCoordinator() : nullptr)
        toasts->addToast(toast);
}

// Finds the chat controller for the static host handlers, which have no object of their own. error
// is written only when null is returned.
KLChatsMgr* KLChatsMgr::chatsForHost(std::string& error)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatsMgr() : nullptr;
    if (!chats)
        error = "no chat list";
    return chats;
}

// Checks that the given line of a conversation, counted among its entries in
// systemMessageObjects_, reads exactly as expected. It goes in three steps: parse the number,
// collect and report the lines, compare.
bool KLChatsMgr::chatLineForHost(const std::vector<std::string>& arguments, std::string& error)
{
    int64_t wanted = 0;
    // Null unless there are exactly three arguments, which makes numbered false and keeps the
    // later indexing within bounds.
    const char* first = arguments.size() == 3 ? arguments[1].data() : nullptr;
    // The parse must end at the last character, so "12x" is refused. An empty or overflowing
    // number leaves wanted at 0 and is refused by the test against 1 instead.
    const bool numbered = first && std::from_chars(first, first + arguments[1].size(), wanted).ptr ==
                                       first + arguments[1].size();
    if (!numbered || wanted < 1) {
        error = std::string(kHostActionChatLine) + " takes a conversation id, a line number from 1 and a text";
        return false;
    }
    KLChatsMgr* chats = chatsForHost(error);
    if (!chats)
        return false;
    std::vector<std::string> lines;
    for (const ns::Ref<KLMessageAdapter>& message : chats->systemMessageObjects_) {
        if (message->sessionID == arguments[0])
            lines.push_back(message->m_msgBody);
    }
    // Reported before the checks below, so the lines found are known even when one of these checks
    // fails.
    for (const std::string& line : lines)
        KLHostActions::shared()->report(line);
    if (size_t(wanted) > lines.size()) {
        error = arguments[0] + " has " + std::to_string(lines.size()) + " lines";
        return false;
    }
    // A scenario's word cannot hold a line break: "\n" stands for one.
    std::string expected = arguments[2];
    // Two characters, a backslash and an n, become one line break. The search goes on at at + 1,
    // just behind the break put in.
    for (size_t at = expected.find("\\n"); at != std::string::npos; at = expected.find("\\n", at + 1))
        expected.replace(at, 2, "\n");
    if (lines[size_t(wanted - 1)] != expected) {
        error = "line " + arguments[1] + " of " + arguments[0] + " reads \"" + lines[size_t(wanted - 1)] + "\"";
        return false;
    }
    return true;
}

// --- Life cycle ---------------------------------------------------------------------------------

void KLChatsMgr::init()
{
    checkAutoLogoutInfo();
    nectworkHelper_ = ns::make<KLPNetworkConnectionHelper>();
    // The helper reports to this controller, so cleanUp and the destructor both call its cleanup
    // before letting it go.
    nectworkHelper_->initWithSink(this);
    if (KLChannelModule* channels = KLChannelModule::shareInstance()) {
        // shared_from_this needs an owner, so init must not be called from the constructor. The
        // weak reference lets a late channel event find the controller gone and do nothing.
        const ns::Weak<KLChatsMgr> weak = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
        // Registered under this as the target, the key that removeAllListenByTarget takes in
        // cleanUp.
        channels->addListenChannelDeleteByTarget(
            this, [weak](const std::string& channelId, const ns::Value& info, const ns::Error*) {
                if (auto self = weak.lock())
                    self->onChannelDeleted(channelId, info);
            });
    }
}

void KLChatsMgr::onDidLogin()
{
    pttrace::record("KLChatsMgr.onDidLogin");
    ++didLogins_;
}

// Signs the user out of the chat tab. Sources of callbacks are cut first, so that none arrives
// while the parts go; members are then cleaned before they are reset, and drafts are saved before
// their controllers are cleaned.
void KLChatsMgr::cleanUp()
{
    pttrace::record("KLChatsMgr.cleanUp");
    // Removing listeners and closing windows may release the last outside reference; this one
    // keeps the object alive to the end of the method.
    auto protect = ns::protect(this);
    // 1. Delayed calls.
    ns::cancelPerforms(this);
    // 2. Observers of the three centres.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(this);
    ns::workspaceNotificationCenter().removeObserver(this);
    // 3. The mouse monitor.
    removeLocalMouseEvt();
    // 4. The list's selection.
    if (listViewCtrl_ && selectionObservation_)
        listViewCtrl_->selectedItemObservable().removeObserver(selectionObservation_.get());
    // Dropped only after the removal above, which needs it, and while the list still exists; step
    // 7 resets the list.
    selectionObservation_.reset();
    // 5. The shared players: nothing of this user's sessions may keep
    // moving or sounding after sign-out.
    KLIMCellAnimationMgr::sharedInstance()->cleanUp();
    KLIMAudioMgr::sharedInstance()->cleanUp();
    KLAddonWebRequest::cancelAll();
    // 6. Listeners.
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        channels->removeAllListenByTarget(this);
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->removeAllListenByTarget(this);
    // 7. The list and the network helper.
    if (listViewCtrl_) {
        listViewCtrl_->cleanUp();
        // From here on currentSessionID is empty and currentSessionCtrl is null, because both
        // follow the list's selection.
        listViewCtrl_.reset();
    }
    if (nectworkHelper_) {
        nectworkHelper_->cleanup();
        nectworkHelper_.reset();
    }
    // 8. The session controllers keep their drafts.
    std::vector<ns::Ref<KLChatsSessionViewCtrl>> ctrls = std::move(sessionCtrls_);
    // A moved-from vector has no promised content, so it is cleared. With the members empty, a
    // lookup made during the loop finds no controller that is being taken down.
    sessionCtrls_.clear();
    // The index holds raw pointers and must not outlast the references moved into ctrls, which end
    // with this method.
    sessionCtrlIndex_.clear();
    for (const auto& ctrl : ctrls) {
        if (!ctrl)
            continue;
        // Saved first, while the controller and its composer have not been cleaned yet.
        if (KLChatsInputContainerViewCtrl* input = ctrl->inputViewCtrl())
            input->saveDraft();
        ctrl->cleanUp();
    }
    // 9. The single-chat windows stay open sessions for the next sign-in.
    std::vector<ns::Ref<KLChatsSingleWindowCtrl>> windows = std::move(sigleChatWindows_);
    // Emptied before the loop, so isSessionDockOut is already false for these conversations while
    // their windows close.
    sigleChatWindows_.clear();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    for (size_t i = 0; i < windows.size(); ++i) {
        const auto& single = windows[i];
        if (!single)
            continue;
        // Needs the window's conversation id, so it comes before close and cleanUp.
        if (messenger)
            messenger->setLastOpenedSession(single->sessionID(), true);
        // Marked before close, so that the mark is in place while the window is closing.
        if (KLChatsSessionViewCtrl* ctrl = single->sessionViewCtrl())
            ctrl->setIsShouldCleanUp(true);
        single->close();
        single->cleanUp();
    }
    // 10. Pages and alerts.
    cleanUpAllFielViewController();
    if (requestNotifyViewCtrl_) {
        requestNotifyViewCtrl_->cleanUp();
        requestNotifyViewCtrl_.reset();
    }
    // A question still on screen goes with the controller it would call.
    if (popupAlertViewController_)
        popupAlertViewController_->dismiss();
    // popupAlertViewController() makes a new one when it is next asked for.
    popupAlertViewController_.reset();
    clearHistorySessionId_.clear();
    cleanUpDeepLinks();
    if (commonAppEditViewCtrl_) {
        commonAppEditViewCtrl_->cleanUp();
        commonAppEditViewCtrl_.reset();
    }
    // 11. Strings, kept events and views.
    downloadCodeSnippetSession_.clear();
    downloadCodeSnippetMsgId_.clear();
    lastSelectedSessionID_.clear();
    if (welcomeView_)
        welcomeView_->cleanUp();
    // Taken off before the reset, so a split view still held elsewhere no longer calls this
    // controller.
    if (splitView_)
        splitView_->setDelegate(nullptr);
    welcomeView_.reset();
    contentContainerView_.reset();
    listContainerView_.reset();
    splitView_.reset();
    minWidth_.reset();
    maxWidth_.reset();
    listFill_.reset();
    contentTies_.clear();
    rootView_.reset();
    keptEvents_.clear();
    keptEventIndex_.clear();
    componentsReady_ = false;
    // 12. The base.
    KLViewMgr::cleanUp();
}

void KLChatsMgr::changedDarkLightMode()
{
    ++darkLightChanges_;
    if (listViewCtrl_)
        listViewCtrl_->updateBackgroud();
}

// --- Lookups -------------------------------------------------------------------------------------

KLChatsSessionViewCtrl* KLChatsMgr::getSessionCtrlInChatWindowByID(const std::string& sessionId) const
{
    if (sessionId.empty())
        return nullptr;
    // The index saves a walk through sessionCtrls_; openSessionCtrl fills both together, and those
    // who remove a controller must take it out of both.
    const auto found = sessionCtrlIndex_.find(sessionId);
    return found == sessionCtrlIndex_.end() ? nullptr : found->second;
}

KLChatsSessionViewCtrl* KLChatsMgr::getSessionCtrlInSingleWindowByID(const std::string& sessionId) const
{
    if (sessionId.empty())
        return nullptr;
    // There is no index for windows: each one is asked for its controller, and windows without one
    // are passed over.
    for (const auto& single : sigleChatWindows_) {
        KLChatsSessionViewCtrl* ctrl = single ? single->sessionViewCtrl() : nullptr;
        if (ctrl && ctrl->sessionID() == sessionId)
            return ctrl;
    }
    return nullptr;
}

// Covers both places, the tab first. Commands that should reach a conversation wherever it is open
// go through here.
KLChatsSessionViewCtrl* KLChatsMgr::getSessionCtrlByID(const std::string& sessionId) const
{
    if (sessionId.empty())
        return nullptr;
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlInChatWindowByID(sessionId))
        return ctrl;
    return getSessionCtrlInSingleWindowByID(sessionId);
}

bool KLChatsMgr::isSessionDockOut(const std::string& sessionId) const
{
    return getSessionCtrlInSingleWindowByID(sessionId) != nullptr;
}

// The selected row's id, whether or not a controller is open for it; empty without a list or a
// selection.
std::string KLChatsMgr::currentSessionID() const
{
    const KLChatsSessionHeadInfo* info =
        listViewCtrl_ ? KLChatsMainListViewController::infoOf(listViewCtrl_->selectedItem()) : nullptr;
    return info ? info->sessionID : std::string();
}

KLChatsSessionViewCtrl* KLChatsMgr::currentSessionCtrl() const
{
    // Looks in the tab only: a selected conversation that is open in its own window gives null.
    return getSessionCtrlInChatWindowByID(currentSessionID());
}

std::optional<ns::Dict> KLChatsMgr::currentSessionInfo() const
{
    const KLChatsSessionHeadInfo* info =
        listViewCtrl_ ? KLChatsMainListViewController::infoOf(listViewCtrl_->selectedItem()) : nullptr;
    // No selected row gives nullopt rather than a dictionary of empty values.
    if (!info)
        return std::nullopt;
    // The My Notes conversation counts as one-to-one as well.
    const bool oneToOne = info->type == KLChatsSessionHeadInfo::kOneToOne || info->type == KLChatsSessionHeadInfo::kMyNotes;
    return ns::Dict{{"sessionID", ns::Value(info->sessionID)},
                    {"sessionName", ns::Value(info->name)},
                    {"isOneToOneChat", ns::Value(oneToOne)}};
}

// Closes a tab conversation in full: saves its draft, clears its undo steps, cleans the controller
// and forgets it. Returns false when the tab has no such controller, even if a single-chat window
// has one.
bool KLChatsMgr::removeViewCtrlBySessionID(const std::string& sessionId)
{
    KLChatsSessionViewCtrl* found = getSessionCtrlInChatWindowByID(sessionId);
    if (!found)
        return false;
    // Erasing from sessionCtrls_ drops the list's reference; this one keeps the controller alive
    // until both containers are up to date.
    const ns::Ref<KLChatsSessionViewCtrl> ctrl = ns::protect(found);
    KLChatsInputContainerViewCtrl* input = ctrl->inputViewCtrl();
    // A new chat view is left out, so its draft is not saved here.
    if (!ctrl->isNewChatView() && input)
        input->saveDraft();
    // The tab's undo steps belong to the composer that goes away.
    // Least form: windows keep no undo manager of their own here; the
    // composer's text view holds the steps.
    if (KLChatsInputTextView* text = input ? input->inputTextView() : nullptr)
        text->undoManager()->removeAllActions();
    ctrl->cleanUp();
    // Relies on an indexed controller being in sessionCtrls_ too, as openSessionCtrl arranges.
    sessionCtrls_.erase(std::find(sessionCtrls_.begin(), sessionCtrls_.end(), ctrl));
    sessionCtrlIndex_.erase(sessionId);
    return true;
}

// Gives the conversation's controller and makes one only when neither the tab nor a window has it,
// so a second is not opened beside a single-chat window. The result is a borrowed pointer;
// sessionCtrls_ or the window keeps the controller.
KLChatsSessionViewCtrl* KLChatsMgr::openSessionCtrl(const std::string& sessionId)
{
    if (sessionId.empty())
        return nullptr;
    if (KLChatsSessionViewCtrl* existing = getSessionCtrlByID(sessionId))
        return existing;
    auto ctrl = ns::make<KLChatsSessionViewCtrl>(sessionId);
    sessionCtrls_.push_back(ctrl);
    sessionCtrlIndex_[sessionId] = ctrl.get();
    return ctrl.get();
}

// Only forgets the tab's controller: unlike removeViewCtrlBySessionID it neither saves the draft
// nor calls cleanUp.
void KLChatsMgr::closeSessionCtrl(const std::string& sessionId)
{
    KLChatsSessionViewCtrl* found = getSessionCtrlInChatWindowByID(sessionId);
    auto it = std::find_if(sessionCtrls_.begin(), sessionCtrls_.end(),
                           [found](const ns::Ref<KLChatsSessionViewCtrl>& ctrl) { return ctrl.get() == found; });
    // The test of found matters on its own: with a null found, the search above would match a null
    // entry.
    if (!found || it == sessionCtrls_.end())
        return;
    sessionCtrls_.erase(it);
    sessionCtrlIndex_.erase(sessionId);
}

// --- Commands -------------------------------------------------------------------------------------

void KLChatsMgr::sendMessageByNotificationWith(const std::string& sessionId, const std::string& body)
{
    if (sessionId.empty() || body.empty())
        return;
    // Noted before anything else, so the reply is on record even when no composer takes it.
    repliesByNotification_.emplace_back(sessionId, body);
    if (KLMainTabsMgr* tabs = mainTabsMgr())
        tabs->selectItemWithAssociatedMgr(this);
    // The reply lands in the chat the person reads next: its row is selected
    // where it stands, so the recent list does not jump under them.
    auto protect = ns::protect(this);
    if (listViewCtrl_)
        listViewCtrl_->openChatSessionWithID(sessionId, true, false);
    // Looked up after the row was selected, since that may already have opened the conversation;
    // one is made only if it is still missing.
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    if (!ctrl)
        ctrl = openSessionCtrl(sessionId);
    if (!ctrl)
        return;
    if (KLChatsInputContainerViewCtrl* input = ctrl->inputViewCtrl())
        input->sendMessageWithType(0, body, nullptr);
    // Answering counts as having read the chat, so its unread messages are cleared once the reply
    // was handed to the composer.
    if (KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl())
        content->cleanUpUnreadMessages();
}

void KLChatsMgr::sendFiles(const std::vector<std::string>& paths, const std::string& sessionId)
{
    if (sessionId.empty() || paths.empty())
        return;
    // Goes to a conversation that is already open, in the tab or a window. Unlike a reply by
    // notification it opens none, so without a controller the call does nothing.
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    if (KLChatsInputContainerViewCtrl* input = ctrl ? ctrl->inputViewCtrl() : nullptr)
        input->sendFiles(paths);
}

void KLChatsMgr::startSearchChat()
{
    // Search starts only while the chat tab is on view.
    if (listViewCtrl_ && isViewVisible())
        listViewCtrl_->startSearchChat();
}

namespace {

// The selected row may be closed: read, and in the recent chats.
bool chatsMgrClosableRow(const KLChatsSessionHeadInfo* info)
{
    // A null row, one with unread messages or one outside the recent chats fails the test.
    return info && !info->hasUnread && info->underType == KLChatsSessionHeadInfo::kUnderRecent;
}

} // namespace

bool KLChatsMgr::canCloseCurrentSession() const
{
    // isViewLoaded comes first so that the question does not itself load the view. view() is not
    // const, hence the cast.
    if (!isViewLoaded() || !const_cast<KLChatsMgr*>(this)->view()->window() || !listViewCtrl_)
        return false;
    return chatsMgrClosableRow(KLChatsMainListViewController::infoOf(listViewCtrl_->selectedItem()));
}

void KLChatsMgr::closeCurrentSession()
{
    const KLChatsSessionHeadInfo* info =
        listViewCtrl_ ? KLChatsMainListViewController::infoOf(listViewCtrl_->selectedItem()) : nullptr;
    // Tests the row again, so an unread row stays even if canCloseCurrentSession was not asked.
    // The view and its window are not checked here.
    if (chatsMgrClosableRow(info))
        listViewCtrl_->removeSession(info->sessionID, kRemoveFromRecent);
}

void KLChatsMgr::makeSendFailedMsgWithID(const std::string& messageId, const std::string& sessionId, int32_t action)
{
    // Finds the message's conversation in the tab or in its own window; if it is open in neither,
    // nothing happens.
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr)
        content->makeSendFailedMsgWithID(messageId, action);
}

// Made on first use, and again after cleanUp or after a null controller was set. The result is
// borrowed and may go at the next cleanUp or set.
KLPopupAlertViewController* KLChatsMgr::popupAlertViewController()
{
    if (!popupAlertViewController_)
        popupAlertViewController_ = ns::make<KLPopupAlertViewController>();
    return popupAlertViewController_.get();
}

void KLChatsMgr::setPopupAlertViewController(ns::Ref<KLPopupAlertViewController> controller)
{
    popupAlertViewController_ = std::move(controller);
}

void KLChatsMgr::resetRobotCommand()
{
    pttrace::record("KLChatsMgr.resetRobotCommand()");
    // The command list is one shared window controller, so the reset holds for every conversation
    // that uses it.
    KLChatsCommandListWindowCtrl::defaultWindowController()->reset();
}

bool KLChatsMgr::shouldShowScreenShot() const
{
    const KLChatsSessionHeadInfo* info =
        listViewCtrl_ ? KLChatsMainListViewController::infoOf(listViewCtrl_->selectedItem()) : nullptr;
    // False without a selected row and on the starred messages page; otherwise any row with an id
    // allows it.
    if (!info || info->sessionID == KLChatsSessionIDs::kStarMessages)
        return false;
    return !info->sessionID.empty();
}

void KLChatsMgr::onScreenShot()
{
    // Goes to the selected conversation in the tab; one open in its own window is not reached from
    // here.
    KLChatsSessionViewCtrl* ctrl = currentSessionCtrl();
    if (KLChatsInputContainerViewCtrl* input = ctrl ? ctrl->inputViewCtrl() : nullptr)
        input->onScreenShot();
}

void KLChatsMgr::screenShotReceivedWithInfo(const ns::Value& item)
{
    // The item must be a dictionary whose itemId is a non-empty string naming the conversation;
    // any other shape is ignored.
    const ns::Value& itemId = item.isDict() ? ns::valueFor(item.dictValue(), "itemId") : ns::Value::nil();
    if (!itemId.isString() || itemId.stringValue().empty())
        return;
    // Found by its id rather than by the selection, so the picture reaches its conversation even
    // if another row was selected meanwhile.
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(itemId.stringValue()))
        ctrl->screenShotReceivedWithInfo(item);
}

void KLChatsMgr::updateAnimationCellMsg(const std::string& messageId, const std::string& sessionId, bool isAnimation)
{
    if (messageId.empty() || sessionId.empty())
        return;
    // Copies: the timers hand in references to keys they may drop meanwhile.
    const std::string message = messageId;
    const std::string session = sessionId;
    // Brings the open conversation up to date first; the starred list follows below, whether or
    // not a controller was found.
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(session))
        ctrl->updateAnimationCellMsg(message, isAnimation);
    // For the starred page itself the lookup above was already the whole update.
    if (session == KLChatsSessionViewCtrl::kStarMessagesSessionID)
        return;
    // Lives only until this method returns, so the pointer passed below must not be kept.
    const ns::Dict data{{"isAnimation", ns::Value(isAnimation)}};
    updateStarredMessage(message, session, 2, &data);
}
