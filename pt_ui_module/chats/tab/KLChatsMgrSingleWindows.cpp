// The Chats tab controller's single-chat windows: docking a session out
// into a window of its own, merging it back, the user closing the window,
// and the unread count of the docked-out sessions.
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLIMUserInfo.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/Application.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/View.h"
#include "ns/ViewAnimation.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// These two names tag delayed calls. A pending call is found again by name plus session id, so
// ns::perform and ns::cancelPerforms must be given the same constant and the same value, or an old
// call stays queued beside the new one.
constexpr const char* kCombineSingleChatWindow = "combineSingleChatWindow";
constexpr const char* kOnSingleChatWindowClosed = "onSingleChatWindowClosed";

// Sent after sigleChatWindows_ has gained or lost an entry, because unreadCountInSingleChatWindows
// adds up exactly that list.
void singleWindowsPostUnreadTip()
{
    ns::NotificationCenter::defaultCenter().postNotificationName(KLNewCommonAPIKeys::kIM_ChatsUpdateUnreadTip, nullptr,
                                                                 {});
}

} // namespace

// --- Finding and showing ------------------------------------------------------------------------

KLChatsSingleWindowCtrl* KLChatsMgr::getSingleChatWindowCtrlWithID(const std::string& sessionId) const
{
    if (sessionId.empty())
        return nullptr;
    // A window that has already let go of its session controller is skipped, so it can still be in
    // the list and yet not be found by id.
    for (const auto& single : sigleChatWindows_) {
        KLChatsSessionViewCtrl* ctrl = single ? single->sessionViewCtrl() : nullptr;
        if (ctrl && ctrl->sessionID() == sessionId)
            return single.get();
    }
    return nullptr;
}

bool KLChatsMgr::tryActiveSingleChatWindow(const std::string& sessionId)
{
    KLChatsSingleWindowCtrl* single = getSingleChatWindowCtrlWithID(sessionId);
    if (!single)
        return false;
    single->showWindow(this);
    // Recorded only when a window was really brought forward; on a miss the caller gets false and
    // the old value stands.
    lastActivated_ = sessionId;
    return true;
}

// --- Docking out ------------------------------------------------------------------------------------

void KLChatsMgr::startSingleChatWindowWithSessionID(const std::string& sessionId)
{
    // Docking out starts from a controller the tab holds. A session that isn't open there is
    // ignored, which is why setUndockedSession opens it first.
    KLChatsSessionViewCtrl* found = getSessionCtrlInChatWindowByID(sessionId);
    if (!found)
        return;
    auto protect = ns::protect(this);
    // Without a loaded view or a window the frame stays zero, and the new window is then placed
    // relative to the screen's origin.
    ns::Window* mainWindow = isViewLoaded() ? view()->window() : nullptr;
    const ns::Rect mainFrame = mainWindow ? mainWindow->frame() : ns::Rect{};
    ns::Application::shared().activateIgnoringOtherApps(true);
    // Held, and spared the clean-up that its leaving the list brings.
    const ns::Ref<KLChatsSessionViewCtrl> ctrl = ns::protect(found);
    ctrl->setIsShouldCleanUp(false);
    if (listViewCtrl_)
        listViewCtrl_->removeSession(sessionId, kRemoveGone, false);
    // Without a list (or a row) no removal callback took it out of the tab.
    closeSessionCtrl(sessionId);
    // A window that already shows this session is reused, so asking twice doesn't add a second
    // entry for one id.
    KLChatsSingleWindowCtrl* single = getSingleChatWindowCtrlWithID(sessionId);
    if (!single) {
        if (ns::Ref<KLChatsSingleWindowCtrl> made = KLChatsSingleWindowCtrl::initWithViewController(ctrl)) {
            sigleChatWindows_.push_back(made);
            single = made.get();
            singleWindowsPostUnreadTip();
        }
    }
    if (ns::Window* window = single ? single->window() : nullptr) {
        // A list that isn't loaded takes no width, and the window then starts just the gap from
        // the main window's left edge.
        const double listWidth =
            listViewCtrl_ && listViewCtrl_->isViewLoaded() ? listViewCtrl_->view()->bounds().size.width : 0;
        // The y axis points up, so origin plus height is the main window's top edge. For a main
        // frame at (100, 100) of 900 by 700 and a list 300 wide, the new window's left edge is 400
        // plus the gap and its top edge 800 less the drop; its origin lies one window size below
        // that.
        const double top = mainFrame.origin.y + mainFrame.size.height - kSingleChatWindowDrop;
        window->setFrame(ns::Rect{{mainFrame.origin.x + listWidth + kSingleChatWindowGap, top - kSingleChatWindowSize},
                                  {kSingleChatWindowSize, kSingleChatWindowSize}},
                         true, false);
        single->showWindow(this);
    }
    // Switched back on last, when the move from tab to window is over, so that a later removal is
    // followed by the usual clean-up.
    ctrl->setIsShouldCleanUp(true);
}

// --- Merging back -------------------------------------------------------------------------------------

void KLChatsMgr::removeSingleChatWindowWithSessionID(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    KLPTMainWindowMgr* main = mainWindowMgr();
    ns::Window* mainWindow = main && main->isWindowLoaded() ? main->window() : nullptr;
    const ns::Rect base = mainWindow ? mainWindow->frame() : ns::Rect{};
    // The insets come off the left and the top, so the right and bottom edges match the main
    // window's. A main frame at (100, 100) of 900 by 700 gives a left edge of 100 plus the list
    // inset and a bottom edge of 100.
    const ns::Rect target{{base.origin.x + kMergeListInset, base.origin.y},
                          {base.size.width - kMergeListInset, base.size.height - kMergeTopInset}};
    KLChatsSingleWindowCtrl* single = getSingleChatWindowCtrlWithID(sessionId);
    if (ns::Window* window = single ? single->window() : nullptr) {
        // The user can't drag the window away while the animation is moving it.
        window->setMovable(false);
        auto animation = ns::make<ns::ViewAnimation>(std::vector<ns::Dict>{ns::Dict{
            {ns::ViewAnimationTargetKey, ns::Value(ns::protect(window))},
            {ns::ViewAnimationStartFrameKey, ns::Value(window->frame())},
            {ns::ViewAnimationEndFrameKey, ns::Value(target)}}});
        animation->setDuration(kMergeSeconds);
        animation->setAnimationCurve(ns::AnimationCurve::EaseIn);
        // The merge follows the start by kMergeSeconds, not the end.
        animation->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
        // Handed over before the start, so that an earlier glide still running is stopped before
        // this one begins to move the same window.
        single->setMergeAnimation(animation);
        animation->startAnimation();
    }
    // A repeated request replaces the pending merge of the same session and leaves those of other
    // sessions alone. The merge is queued even when no window was found; combineSingleChatWindow
    // looks again and then does nothing.
    ns::cancelPerforms(this, kCombineSingleChatWindow, ns::Value(sessionId));
    ns::perform(
        this, kCombineSingleChatWindow, kMergeSeconds,
        [this, sessionId] { combineSingleChatWindow(sessionId); }, ns::Value(sessionId));
}

// Moves the session in three steps: addSessionViewCtrl hands the controller to the tab, the list
// opens the row, and the window is dropped. The lookup is made afresh because this may run after a
// delay, in which the user can have closed the window.
void KLChatsMgr::combineSingleChatWindow(const std::string& sessionId)
{
    KLChatsSingleWindowCtrl* found = getSingleChatWindowCtrlWithID(sessionId);
    if (!found || !found->sessionViewCtrl())
        return;
    auto protect = ns::protect(this);
    // The list's own reference goes in removeSingleChatWindowCtrl, yet the window controller is
    // used after that call, so one is held here.
    const ns::Ref<KLChatsSingleWindowCtrl> single = ns::protect(found);
    KLPTUIApi::showChatTab();
    single->sessionViewCtrl()->clearLastSavedWidth();
    addSessionViewCtrl(single.get());
    // A window that kept its controller (the tab had one already) still
    // counts as the session's place, where the list would make no row: it
    // goes first, and the list opens the tab's controller.
    if (single->sessionViewCtrl())
        removeSingleChatWindowCtrl(single.get());
    if (listViewCtrl_)
        listViewCtrl_->openChatSessionWithID(sessionId, true, false);
    // If the window was already dropped above, it is no longer in the list and this call returns
    // at once.
    removeSingleChatWindowCtrl(single.get());
}

// Takes the session controller from a window into the tab. It refuses a window without a
// controller, an empty id and a session the tab already has; the window then keeps its controller,
// which is how combineSingleChatWindow tells the cases apart.
void KLChatsMgr::addSessionViewCtrl(KLChatsSingleWindowCtrl* single)
{
    KLChatsSessionViewCtrl* found = single ? single->sessionViewCtrl() : nullptr;
    if (!found || found->sessionID().empty() || getSessionCtrlInChatWindowByID(found->sessionID()))
        return;
    const ns::Ref<KLChatsSessionViewCtrl> ctrl = ns::protect(found);
    // The reference in sessionCtrls_ keeps the controller alive, while the index entry is made
    // from the bare pointer. Both must be added and removed together.
    sessionCtrls_.push_back(ctrl);
    sessionCtrlIndex_[ctrl->sessionID()] = ctrl.get();
    // This has to come before the window's cleanUp, which looks at the view's superview: a view
    // still inside the window would have its controller cleaned up, although the tab has just
    // taken it over.
    if (ns::View* view = ctrl->view())
        view->removeFromSuperview();
    if (KLChatSessionContentViewCtrl* list = ctrl->msgContentViewCtrl())
        list->setIsInSingleChatWindow(false);
    // The view is out of the window now: the window only lets go.
    single->cleanUp();
}

// --- Dropping a window ----------------------------------------------------------------------------------

void KLChatsMgr::removeSingleChatWindowCtrl(KLChatsSingleWindowCtrl* single)
{
    const auto held = [single](const ns::Ref<KLChatsSingleWindowCtrl>& each) { return each.get() == single; };
    const auto found = std::find_if(sigleChatWindows_.begin(), sigleChatWindows_.end(), held);
    // Covers both a null pointer and a window dropped earlier, so callers needn't check.
    if (!single || found == sigleChatWindows_.end())
        return;
    auto protect = ns::protect(this);
    const ns::Ref<KLChatsSingleWindowCtrl> keep = *found;
    // The window controller's close turns off its notification first, so this doesn't come back as
    // a close by the user. A window the user closed is no longer visible and is only cleaned up.
    if (keep->window() && keep->window()->isVisible())
        keep->close();
    keep->cleanUp();
    // Closing and cleaning up call out: find it again.
    sigleChatWindows_.erase(std::remove_if(sigleChatWindows_.begin(), sigleChatWindows_.end(), held),
                            sigleChatWindows_.end());
    singleWindowsPostUnreadTip();
}

void KLChatsMgr::removeSingleChatWindowCtrlWithID(const std::string& sessionId)
{
    // An id without a window gives null, which the call ignores.
    removeSingleChatWindowCtrl(getSingleChatWindowCtrlWithID(sessionId));
}

// --- The user closing a window ---------------------------------------------------------------------------

void KLChatsMgr::onSingleChatWindowClosedNotification(const ns::Notification& notification)
{
    const std::optional<std::string> sessionId =
        KLIMUserInfo::identifier(notification.userInfo(), kIMUserInfoSingleChatSessionID);
    if (!sessionId)
        return;
    // The notification is sent from windowWillClose, while the window is still closing, so the
    // drop is put off instead of being run inside that call. Repeated notifications for one
    // session leave a single pending drop.
    ns::cancelPerforms(this, kOnSingleChatWindowClosed, ns::Value(*sessionId));
    ns::perform(
        this, kOnSingleChatWindowClosed, kSingleChatCloseDelay,
        [this, id = *sessionId] { onSingleChatWindowClosed(id); }, ns::Value(*sessionId));
}

void KLChatsMgr::onSingleChatWindowClosed(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    // The window goes before the list is told, because a session that still has a window counts as
    // placed there and would get no row.
    removeSingleChatWindowCtrlWithID(sessionId);
    if (listViewCtrl_)
        listViewCtrl_->addUnselectedPopOutSession(sessionId);
}

// --- Unread count -----------------------------------------------------------------------------------------

uint64_t KLChatsMgr::unreadCountInSingleChatWindows(uint64_t* total) const
{
    // The return value is built from zero, but total is added to, so the caller must set it
    // beforehand. Two windows with 3 unread and 1 marked, and 0 unread and 2 marked, return 6; if
    // their full counts are 5 and 2, total grows by 7. Without a messenger the result is 0 and
    // total is untouched.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    uint64_t counted = 0;
    for (const auto& single : sigleChatWindows_) {
        ns::Ref<KLMessageSessionAdapter> session =
            messenger && single ? messenger->getSessionByID(single->sessionID()) : nullptr;
        if (!session)
            continue;
        counted += uint64_t(session->getUnreadMessageCountBySetting()) + session->getMarkedUnreadMsgCount();
        if (total)
            *total += session->allUnreadCount();
    }
    return counted;
}

// --- Shortcuts ---------------------------------------------------------------------------------------------

void KLChatsMgr::setUndockedSession(const std::string& sessionId, bool undocked)
{
    // Merges at once, without the glide and delay of removeSingleChatWindowWithSessionID.
    if (!undocked) {
        combineSingleChatWindow(sessionId);
        return;
    }
    // A session not yet docked out is opened in the tab first, since
    // startSingleChatWindowWithSessionID takes its controller from there.
    if (!isSessionDockOut(sessionId))
        openSessionCtrl(sessionId);
    startSingleChatWindowWithSessionID(sessionId);
}
