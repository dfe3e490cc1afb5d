/*
 * Docks the participant list, the chat and the transcript in one panel at the right edge of the
 * meeting window, and brings them back after full screen or my own share. Adding or removing a
 * section goes through a lazily created view controller, while the main UI manager shows and hides
 * the panel around it. The list and the chat may share the panel; the transcript takes it alone.
 * Before the sections are closed, their states are saved in three status fields, which the restore
 * methods read later, so saving has to come before closing.
 */
#include "frame/main_window/KLSidePanelMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLSidePanelDraggingView.h"
#include "frame/second_window/KLSidePanelViewController.h"

#include "chat/KXConfChatMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"

#include "core/IRnxConfMgrAPI.h"

namespace {

// Null when there is no main UI manager; callers check for that or go through
// klSidePanelMgrWithMain.
KLMainUIMgr* klSidePanelMgrMain()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

KXHCWindowController* klSidePanelMgrPlist()
{
    KLMainUIMgr* main = klSidePanelMgrMain();
    return main ? main->plistMgr() : nullptr;
}

KXConfChatMgr* klSidePanelMgrChat()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->chatMgr() : nullptr;
}

KLClosedCaptionMgr* klSidePanelMgrCaptions()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->closedCaptionMgr() : nullptr;
}

// Runs fn on the main UI manager, kept alive for the call, when there is one.
template <class Fn>
void klSidePanelMgrWithMain(Fn fn)
{
    if (auto main = ns::protect(klSidePanelMgrMain()))
        fn(*main);
}

} // namespace

// --- Lifecycle ----------------------------------------------------------------------------------

void KLSidePanelMgr::init()
{
    controller();
}

// Creates the controller on first use, also after cleanUp() has dropped it. Code that must not
// bring a panel into being tests sidePanelViewController_ directly instead.
KLSidePanelViewController* KLSidePanelMgr::controller()
{
    if (!sidePanelViewController_) {
        auto created = ns::make<KLSidePanelViewController>();
        // Stored before init() runs, so that a call to controller() made during init() finds this
        // object and does not create a second one.
        sidePanelViewController_ = created;
        created->init();
    }
    return sidePanelViewController_.get();
}

void KLSidePanelMgr::cleanUp()
{
    auto protect = ns::protect(this);
    // The local copy holds the controller until its cleanUp() has returned and the field is
    // cleared. A second cleanUp() finds both fields empty and does nothing.
    if (auto controller = sidePanelViewController_) {
        controller->cleanUp();
        sidePanelViewController_.reset();
    }
    if (auto dragging = draggingView_) {
        dragging->removeFromSuperview();
        draggingView_.reset();
    }
}

// --- The panel and its dragging outline ----------------------------------------------------------

ns::View* KLSidePanelMgr::getSidePanelView()
{
    return controller()->view();
}

// Attaches the panel to the window's content view, or just places it again if it is already there.
// Without a window, a content view or a root view it does nothing.
void KLSidePanelMgr::showSidePanelView()
{
    KLSidePanelViewController* panel = controller();
    KLMainUIMgr* main = klSidePanelMgrMain();
    KXConfMainWindow* window = main ? main->confWindow() : nullptr;
    ns::View* content = window ? window->contentView() : nullptr;
    ns::View* root = panel->view();
    if (!content || !root)
        return;
    // Read before the frame is replaced below: the width comes from the panel's present frame, so
    // a width it already has is kept.
    const double width = getSidePanelWidth();
    if (root->superview() != content)
        content->addSubview(ns::protect(root));
    const ns::Rect area = content->bounds();
    // Flush with the right edge and as high as the content: a content width of 1000 and a panel
    // width of 300 put the left edge at 700.
    root->setFrame(ns::Rect(area.size.width - width, 0, width, area.size.height));
    // Has to follow setFrame, since the split view is fitted to the root's new size.
    panel->fitSplitViewToRoot();
}

// Only detaches the root view; the controller stays for the next showSidePanelView(). It reads the
// field, so hiding a panel that was not created yet does not create one.
void KLSidePanelMgr::hideSidePanelView()
{
    ns::View* root = sidePanelViewController_ ? sidePanelViewController_->view() : nullptr;
    if (root && root->superview())
        root->removeFromSuperview();
}

// The outline starts with the panel's frame at the moment of creation, or an empty one without a
// panel view. Later calls return the same view until cleanUp() drops it.
ns::View* KLSidePanelMgr::getDraggingView()
{
    if (!draggingView_) {
        ns::View* panel = getSidePanelView();
        draggingView_ = ns::make<KLSidePanelDraggingView>(panel ? panel->frame() : ns::Rect());
    }
    return draggingView_.get();
}

void KLSidePanelMgr::hideDraggingView()
{
    if (draggingView_ && draggingView_->superview())
        draggingView_->removeFromSuperview();
}

// --- Widths ----------------------------------------------------------------------------------------

float KLSidePanelMgr::getDefaultSidePanelWidth()
{
    // The layout's rule, so the window and the panel agree on the width.
    return float(KXConfLayoutMgr::getDefaultSidePanelWidth());
}

// A panel that has not been laid out has a width of 0 and yields the default; one that is 320 wide
// yields 320. Asking creates the controller if needed.
float KLSidePanelMgr::getSidePanelWidth()
{
    ns::View* panel = getSidePanelView();
    const double width = panel ? panel->frame().size.width : 0;
    return width > 0 ? float(width) : getDefaultSidePanelWidth();
}

// --- Sections ---------------------------------------------------------------------------------------

void KLSidePanelMgr::addParticipantView()
{
    auto protect = ns::protect(this);
    auto panel = ns::protect(controller());
    // The transcript gives way; through the controller, so that the panel
    // is not detached and attached again in between.
    if (panel->isCloseCaptionViewInSidePanel())
        panel->removeCloseCaptionView();
    // The panel is shown before the section goes in, and the layout comes last, when both are in
    // place.
    klSidePanelMgrWithMain([](KLMainUIMgr& main) { main.showSidePanel(); });
    panel->addParticipantView();
    updateParticipantTitle();
    relayoutUI();
}

// Only the transcript is moved out, so a docked participant list stays beside the chat.
void KLSidePanelMgr::addChatView()
{
    auto protect = ns::protect(this);
    auto panel = ns::protect(controller());
    if (panel->isCloseCaptionViewInSidePanel())
        panel->removeCloseCaptionView();
    klSidePanelMgrWithMain([](KLMainUIMgr& main) { main.showSidePanel(); });
    panel->addChatView();
    relayoutUI();
}

// The counterpart of the two methods above: the list and the chat both leave, because the
// transcript does not share the panel.
void KLSidePanelMgr::addCloseCaptionView()
{
    auto protect = ns::protect(this);
    auto panel = ns::protect(controller());
    // Only docked sections give way: removing one that is not there would
    // take the list or the chat out of its own window.
    if (panel->sessionViewWithTag(KLSidePanelViewController::kParticipantTag))
        panel->removeParticipantView();
    if (panel->sessionViewWithTag(KLSidePanelViewController::kChatTag))
        panel->removeChatView();
    klSidePanelMgrWithMain([](KLMainUIMgr& main) { main.showSidePanel(); });
    panel->addCloseCaptionView();
    relayoutUI();
}

// The panel is hidden only once no section is left; with the chat still docked it stays open and
// is just laid out again.
void KLSidePanelMgr::removeParticipantView()
{
    auto protect = ns::protect(this);
    controller()->removeParticipantView();
    if (!hasSessionViewInSidePanel())
        klSidePanelMgrWithMain([](KLMainUIMgr& main) { main.hideSidePanel(); });
    relayoutUI();
}

void KLSidePanelMgr::removeChatView()
{
    auto protect = ns::protect(this);
    controller()->removeChatView();
    if (!hasSessionViewInSidePanel())
        klSidePanelMgrWithMain([](KLMainUIMgr& main) { main.hideSidePanel(); });
    relayoutUI();
}

// Hides the panel without asking for other sections, since the add methods here keep the list and
// the chat from being docked beside the transcript.
void KLSidePanelMgr::removeCloseCaptionView()
{
    auto protect = ns::protect(this);
    controller()->removeCloseCaptionView();
    klSidePanelMgrWithMain([](KLMainUIMgr& main) { main.hideSidePanel(); });
    relayoutUI();
}

// This and the queries below read the field instead of calling controller(), so asking does not
// create a panel; without one the answer is false, or 0 for the count.
bool KLSidePanelMgr::isParticipantViewInSidePanel() const
{
    return sidePanelViewController_ && sidePanelViewController_->isParticipantViewInSidePanel();
}

bool KLSidePanelMgr::isParticipantViewCollapsed() const
{
    return sidePanelViewController_ && sidePanelViewController_->isParticipantViewCollapsed();
}

bool KLSidePanelMgr::isChatViewInSidePanel() const
{
    return sidePanelViewController_ && sidePanelViewController_->isChatViewInSidePanel();
}

bool KLSidePanelMgr::isChatViewCollapsed() const
{
    return sidePanelViewController_ && sidePanelViewController_->isChatViewCollapsed();
}

bool KLSidePanelMgr::isCloseCaptionViewInSidePanel() const
{
    return sidePanelViewController_ && sidePanelViewController_->isCloseCaptionViewInSidePanel();
}

int KLSidePanelMgr::getSessionViewsCount() const
{
    return sidePanelViewController_ ? sidePanelViewController_->getSessionViewsCount() : 0;
}

void KLSidePanelMgr::updateParticipantTitle()
{
    if (sidePanelViewController_)
        sidePanelViewController_->updateParticipantTitle();
}

void KLSidePanelMgr::relayoutUI()
{
    if (sidePanelViewController_)
        sidePanelViewController_->relayoutUI();
}

void KLSidePanelMgr::relayoutSplitView()
{
    if (sidePanelViewController_)
        sidePanelViewController_->relayoutSplitView();
}

// --- Pop-out flags ------------------------------------------------------------------------------------

bool KLSidePanelMgr::isPopupParticipantWindowEnabled() const
{
    // Without the conference API the list counts as not allowed to pop out, which lets the restore
    // methods dock it again.
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api && api->IsPopupParticipantWindowEnabled() != 0;
}

void KLSidePanelMgr::setPopupParticipantWindowEnalbe(bool enable)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->SetPopupParticipantWindowEnable(enable ? 1 : 0);
}

bool KLSidePanelMgr::isPopupChatWindowEnabled() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api && api->IsPopupChatWindowEnabled() != 0;
}

void KLSidePanelMgr::setPopupChatWindowEnable(bool enable)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->SetPopupChatWindowEnable(enable ? 1 : 0);
}

// --- Saving and restoring ----------------------------------------------------------------------------------

void KLSidePanelMgr::savePanelStatus()
{
    closeCaptionViewStatus_ = isCloseCaptionViewInSidePanel() ? kStatusExpanded : kStatusNotDocked;
    // Collapsed is tested first, so a section that reports itself both docked and collapsed is
    // saved as collapsed. The transcript above has no collapsed state.
    plistViewStatus_ = isParticipantViewCollapsed()    ? kStatusCollapsed
                       : isParticipantViewInSidePanel() ? kStatusExpanded
                                                        : kStatusNotDocked;
    chatViewStatus_ = isChatViewCollapsed()    ? kStatusCollapsed
                      : isChatViewInSidePanel() ? kStatusExpanded
                                                : kStatusNotDocked;
}

// Closes the docked sections through the main UI manager and leaves the list and the chat alone
// when they are in their own windows. Call savePanelStatus() first, or the states to restore are
// lost.
void KLSidePanelMgr::closeSessionPanel()
{
    auto protect = ns::protect(this);
    auto main = ns::protect(klSidePanelMgrMain());
    if (!main)
        return;
    KXHCWindowController* plist = klSidePanelMgrPlist();
    // Docked here means showing, but not in a window of its own.
    const bool plistDocked = plist && !plist->isPlistWindowShowing() && plist->isPlistViewShowing();
    if (isParticipantViewCollapsed() || plistDocked)
        main->closeParticipantPanel();
    KXConfChatMgr* chat = klSidePanelMgrChat();
    if (chat && !chat->isChatWindowOpening() && chat->isChatShowing())
        main->closeChat();
    if (isCloseCaptionViewInSidePanel())
        main->closeCloseCaptionPanel();
}

// Reopens the list as savePanelStatus() found it. A list saved as not docked stays closed, unless
// its window has to be taken back first.
void KLSidePanelMgr::restorePlistPanel()
{
    auto protect = ns::protect(this);
    auto main = ns::protect(klSidePanelMgrMain());
    if (!main)
        return;
    KXHCWindowController* plist = klSidePanelMgrPlist();
    // The list is in its own window although popping out is off, so it is closed and opened again
    // whatever the saved status says.
    if (plist && plist->isPlistWindowShowing() && !isPopupParticipantWindowEnabled()) {
        main->closeParticipantPanel();
        main->openParticipantPanel();
        return;
    }
    if (plistViewStatus_ == kStatusNotDocked)
        return;
    // Opening comes first because collapsing acts on a section that is already in the panel.
    main->openParticipantPanel();
    if (plistViewStatus_ == kStatusCollapsed && sidePanelViewController_)
        sidePanelViewController_->collapseParticipantView();
}

// Follows the same steps as restorePlistPanel(), with the chat's own window, pop-out flag and
// saved status.
void KLSidePanelMgr::restoreChatPanel()
{
    auto protect = ns::protect(this);
    auto main = ns::protect(klSidePanelMgrMain());
    if (!main)
        return;
    KXConfChatMgr* chat = klSidePanelMgrChat();
    if (chat && chat->isChatWindowOpening() && !isPopupChatWindowEnabled()) {
        main->closeChat();
        main->openChatWithChatId(KLSidePanelViewController::kKeepChatReceiver);
        return;
    }
    if (chatViewStatus_ == kStatusNotDocked)
        return;
    main->openChatWithChatId(KLSidePanelViewController::kKeepChatReceiver);
    if (chatViewStatus_ == kStatusCollapsed && sidePanelViewController_)
        sidePanelViewController_->collapseChatView();
}

// Tries the transcript first, and returns if it is reopened because it takes the whole panel.
// Otherwise it decides in which order the list and the chat come back.
void KLSidePanelMgr::restorePanelStatus()
{
    auto protect = ns::protect(this);
    auto main = ns::protect(klSidePanelMgrMain());
    if (!main)
        return;
    const bool plistPopsOut = isPopupParticipantWindowEnabled();
    if (!plistPopsOut) {
        KLClosedCaptionMgr* captions = klSidePanelMgrCaptions();
        // A transcript panel that is visible already is closed and opened again, whatever status
        // was saved.
        if (captions && captions->getPanelVisible()) {
            main->closeCloseCaptionPanel();
            main->openCloseCaptionPanel();
            return;
        }
        if (closeCaptionViewStatus_ == kStatusExpanded) {
            main->openCloseCaptionPanel();
            return;
        }
    }
    KXHCWindowController* plist = klSidePanelMgrPlist();
    KXConfChatMgr* chat = klSidePanelMgrChat();
    const bool plistWindowVisible = plist && plist->isPlistWindowShowing();
    const bool chatWindowOpen = chat && chat->isChatWindowOpening();
    // True when the list has no reason to go first: it was not saved as expanded and no window of
    // its own must be docked. The chat then leads if it has such a reason. A collapsed list with
    // an expanded chat brings back the chat, then the list; with both collapsed, nothing is
    // reopened.
    if ((!plistWindowVisible || plistPopsOut) && plistViewStatus_ != kStatusExpanded) {
        if (!(chatWindowOpen && !isPopupChatWindowEnabled()) && chatViewStatus_ != kStatusExpanded)
            return;
        restoreChatPanel();
        restorePlistPanel();
        return;
    }
    // The list was expanded or must leave its window, so it comes back ahead of the chat.
    restorePlistPanel();
    restoreChatPanel();
}

// --- Events of the meeting window and my share ------------------------------------------------------------

void KLSidePanelMgr::windowWillEnterFullScreen()
{
    hideDraggingView();
}

void KLSidePanelMgr::windowDidEnterFullScreen()
{
    auto protect = ns::protect(this);
    // Recorded before closeSessionPanel() empties the panel; afterwards the answer would no longer
    // tell what was open on entry.
    isOpenedWhenEnterFullScreen_ = hasSessionViewInSidePanel();
    savePanelStatus();
    closeSessionPanel();
}

void KLSidePanelMgr::windowDidExitFullScreen()
{
    auto protect = ns::protect(this);
    restorePanelStatus();
    // Cleared after the restore, so code running during it still sees the value from entry.
    isOpenedWhenEnterFullScreen_ = false;
}

void KLSidePanelMgr::sendingShareDidStarted()
{
    auto protect = ns::protect(this);
    savePanelStatus();
    closeSessionPanel();
    // Checked after the closing, so this refreshes a list that is still showing, such as one in
    // its own window.
    KXHCWindowController* plist = klSidePanelMgrPlist();
    if (plist && plist->isPlistViewShowing())
        plist->updateUI();
    if (auto chat = ns::protect(klSidePanelMgrChat()))
        chat->sendingShareDidStarted();
    hideDraggingView();
}

void KLSidePanelMgr::sendingShareDidStopped()
{
    auto protect = ns::protect(this);
    KLMainUIMgr* main = klSidePanelMgrMain();
    // In full screen the sections stay closed when my share ends; windowDidExitFullScreen()
    // restores them later from the saved states.
    if (main && !main->isFullScreen())
        restorePanelStatus();
    // Looked at after the restore, so that a list which has just been reopened is refreshed too.
    KXHCWindowController* plist = klSidePanelMgrPlist();
    if (plist && plist->isPlistViewShowing())
        plist->updateUI();
    if (auto chat = ns::protect(klSidePanelMgrChat()))
        chat->sendingShareDidStopped();
}
