/*
 * Builds the meeting's toolbar, top bar and button container, places them in the meeting window's
 * main view, and passes refreshes, window events and mode switches on to them. The toolbar is the
 * controller's own view, while the other two are held in separate members. Managers for sharing,
 * audio, chat and the like are looked up at the moment of each call, and a missing one is skipped.
 * init creates the parts and cleanUp takes them down, after which the forwards find null and do
 * nothing. The host's role runs through updateHost, which both a ready meeting and a change of
 * users call.
 */
#include "toolbar/KXConfToolbarController.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "core/IRnxConfStatus.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KXConfMainWindow.h"
#include "video/KXConfVideoMainViewController.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "participants/KXMenuWindowController.h"
#include "qa_poll/KLQAUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLConfTopbarView.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLUtil.h"
#include "core/IRnxConfMgrAPI.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Timer.h"
#include "ns/Window.h"

namespace {

// The meeting window's main view, where the toolbar's views live.
ns::View* meetingMainView()
{
    // Null when there is no main UI manager or it has no view controller. The create methods then
    // still make their views, with an empty frame and no superview.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXViewController* controller = main ? main->mainViewController() : nullptr;
    return controller ? controller->view() : nullptr;
}

KXConfUIMgr* toolbarRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// T is named by the caller and Getter is deduced from the member pointer:
// toolbarManager<KLShareMgr>(&KXConfUIMgr::shareMgr) calls shareMgr() on the registry. The result
// is null when the registry is missing, so callers test it before use.
template <typename T, typename Getter>
T* toolbarManager(Getter getter)
{
    KXConfUIMgr* r = toolbarRegistry();
    return r ? (r->*getter)() : nullptr;
}

} // namespace

KXConfToolbarController::KXConfToolbarController() = default;

KXConfToolbarController::~KXConfToolbarController()
{
    // The notification handler captures a raw this, so the observer has to go before the object
    // does. The destructor repeats this part of the teardown itself because it does not call
    // cleanUp.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (timer_)
        timer_->invalidate();
    if (chatFlashTimer_)
        chatFlashTimer_->invalidate();
    if (participantFlashTimer_)
        participantFlashTimer_->invalidate();
    if (ns::View* view = this->view(); view && view->superview())
        view->removeFromSuperview();
}

// --- Lifecycle -----------------------------------------------------------------------------

void KXConfToolbarController::init()
{
    auto protect = ns::protect(this);
    // The tips manager comes first and the notifications last, so a notification handler cannot
    // run before the views exist. Clearing isCleanedUp_ below lets a later cleanUp do its work
    // again after a second init.
    createItems();
    createView();
    createTopbarView();
    createButtonContainer();
    initNotifications();
    prevMouseIsInWindow_ = true;
    isCleanedUp_ = false;
    timeInterval_ = 4;
}

void KXConfToolbarController::createItems()
{
    // A tips manager handed in through setTipsMgr before init is kept, and its own init is not
    // called here.
    if (!tipsMgr_) {
        tipsMgr_ = ns::make<KXConfToolbarTipsMgr>();
        tipsMgr_->init();
    }
}

void KXConfToolbarController::createView()
{
    ns::View* mainView = meetingMainView();
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // The layout manager computes the frame from the window, so both it and the main view are
    // needed; otherwise the frame is empty.
    const ns::Rect rect = layout && mainView ? layout->getToolbarViewResizingRect(mainView->window()) : ns::Rect();
    auto toolbar = ns::make<KXConfToolbarView>(rect);
    // setView comes before initWithController so that toolbarView() already returns this toolbar
    // if its setup asks the controller for it.
    setView(toolbar);
    toolbar->initWithController(this, rect);
    if (mainView)
        mainView->addSubview(toolbar);
    // Starts hidden; onConfReady asks for it with showToolbar once the meeting is ready.
    toolbar->setHidden(true);
}

void KXConfToolbarController::createTopbarView()
{
    ns::View* mainView = meetingMainView();
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    const ns::Rect rect = layout && mainView ? layout->getTopbarViewResizingRect(mainView->window()) : ns::Rect();
    auto topbar = ns::make<KLConfTopbarView>(rect);
    topbar->initWithFrame(rect);
    topbarView_ = topbar;
    if (mainView)
        mainView->addSubview(topbar);
    // While the bar is hidden, getTopViewRect reports an empty rectangle, so nothing is reserved
    // for it yet.
    topbar->setHidden(true);
}

void KXConfToolbarController::createButtonContainer()
{
    ns::View* mainView = meetingMainView();
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    const ns::Rect rect =
        layout && mainView ? layout->getButtonsContainerViewResizingRect(mainView->window()) : ns::Rect();
    // Unlike the toolbar and the top bar, the container is not hidden when it is made.
    auto container = ns::make<KXConfButtonContainer>(rect);
    container->initWithToolbarController(this);
    buttonContainer_ = container;
    if (mainView)
        mainView->addSubview(container);
}

void KXConfToolbarController::initNotifications()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // Minimising needs nothing of the toolbar; the observer is kept so the
    // toolbar hears the window as the rest of the meeting does.
    center.addObserver(this, ns::WindowWillMiniaturizeNotification, nullptr, [](const ns::Notification&) {});
    // Both observers are registered under this, so the single removeObserver(this) in cleanUp or
    // the destructor drops them together.
    center.addObserver(this, kNotiLeadModeButtonStatusChange, nullptr,
                       [this](const ns::Notification& n) { leadModeStatusChangedNotification(n); });
}

void KXConfToolbarController::cleanUp()
{
    if (isCleanedUp_)
        return;
    // Set before any teardown, so a call that comes back into cleanUp from one of the steps below
    // returns at once.
    isCleanedUp_ = true;
    auto protect = ns::protect(this);
    // Drops the delayed tips that onConfReady schedules, which would otherwise fire after the tips
    // manager is gone.
    ns::cancelPerforms(this);
    if (KLTimerMgr* shared = KLTimerMgr::shareTimer_0_1())
        shared->KLTimer::removeTimerWithTarget(this);
    stopTimer();
    stopChatFlash();
    stopParticipantFlashTimer();
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // The local reference keeps the tips manager alive until its cleanup has returned; the top bar
    // and the container below are handled in the same way.
    if (auto tips = tipsMgr_) {
        tips->cleanup();
        tipsMgr_.reset();
    }
    // One reference serves both steps: the toolbar is cleaned up here but leaves its superview
    // only near the end, after stopAnimation.
    auto toolbar = ns::protect(toolbarView());
    if (toolbar)
        toolbar->cleanUp();
    if (auto topbar = topbarView_) {
        if (auto* bar = dynamic_cast<KLConfTopbarView*>(topbar.get()))
            bar->cleanup();
        topbar->removeFromSuperview();
        topbarView_.reset();
    }
    if (auto container = buttonContainer_) {
        container->cleanUp();
        container->removeFromSuperview();
        buttonContainer_.reset();
    }
    if (auto menus = ns::protect(KXMenuWindowController::sharedMenuWindowController()))
        menus->cleanUp();
    stopAnimation();
    if (toolbar)
        toolbar->removeFromSuperview();
    // The base class goes last, since the steps above still use the controller's view.
    KXViewController::cleanUp();
}

// --- Owned objects -----------------------------------------------------------------------------

KXConfToolbarView* KXConfToolbarController::toolbarView() const
{
    // Null when there is no view or when the view is of another type, which is why the methods
    // here test the result each time.
    return dynamic_cast<KXConfToolbarView*>(view());
}

void KXConfToolbarController::setToolbarView(ns::Ref<KXConfToolbarView> view)
{
    setView(std::move(view));
}

KLConfTopbarView* KXConfToolbarController::topbar() const
{
    return dynamic_cast<KLConfTopbarView*>(topbarView_.get());
}

void KXConfToolbarController::setButtonContainer(ns::Ref<KXConfButtonContainer> container)
{
    buttonContainer_ = std::move(container);
}

void KXConfToolbarController::setTipsMgr(ns::Ref<KXConfToolbarTipsMgr> tips)
{
    tipsMgr_ = std::move(tips);
}

// --- Refresh entry points --------------------------------------------------------------------------

#define KX_TOOLBAR_FORWARD(entry, viewMethod)                        \
    void KXConfToolbarController::entry(bool relayout)               \
    {                                                                \
        auto toolbar = ns::protect(toolbarView());                   \
        if (!toolbar)                                                \
            return;                                                  \
        toolbar->viewMethod();                                       \
        if (relayout)                                                \
            toolbar->relayoutUI();                                   \
    }

// Each line expands to a method that refreshes one button and lays the toolbar out only on
// request: updateHandButton(true) calls updateHandButton and then relayoutUI on the toolbar view.
// That layout goes straight to the toolbar, not through the controller's relayoutUI, so the top
// bar and the container are untouched. The methods for questions, polls and captions are written
// out because they also record state.
KX_TOOLBAR_FORWARD(updateAudioButton, updateAudioButton)
KX_TOOLBAR_FORWARD(updateVideoButton, updateVideoButton)
KX_TOOLBAR_FORWARD(updateParticipantButton, updateParticipantButton)
KX_TOOLBAR_FORWARD(updateHandButton, updateHandButton)
KX_TOOLBAR_FORWARD(updateRecordButton, updateRecordButton)
KX_TOOLBAR_FORWARD(updateInterpretationButton, updateInterpretationButton)
#undef KX_TOOLBAR_FORWARD

void KXConfToolbarController::updateQAButton(bool relayout)
{
    ++qaButtonUpdates_;
    auto toolbar = ns::protect(toolbarView());
    if (!toolbar)
        return;
    toolbar->updateQAButton();
    if (relayout)
        toolbar->relayoutUI();
}

void KXConfToolbarController::updatePollButton(bool relayout)
{
    // Counted before the toolbar is looked up, so requests made without a toolbar count too.
    ++pollButtonUpdates_;
    auto toolbar = ns::protect(toolbarView());
    if (!toolbar)
        return;
    toolbar->updatePollingButton();
    if (relayout)
        toolbar->relayoutUI();
}

void KXConfToolbarController::updateClosedCaptionButton(bool relayout)
{
    closedCaptionButtonOn_ = relayout;
    auto toolbar = ns::protect(toolbarView());
    if (!toolbar)
        return;
    toolbar->updateClosedCaptionButton();
    if (relayout)
        toolbar->relayoutUI();
}

void KXConfToolbarController::updateBOButton()
{
    auto protect = ns::protect(this);
    // The view's updateBOButton returns whether a new layout is needed, so an unchanged button
    // costs no layout.
    if (auto toolbar = ns::protect(toolbarView()); toolbar && toolbar->updateBOButton())
        toolbar->relayoutUI();
    // The button's visibility decides which hint goes away. With no button, or no breakout
    // manager, the tip has nothing to point at and is hidden; with a visible button the unassigned
    // notice is hidden instead.
    KLBreakoutSessionMgr* bo = toolbarManager<KLBreakoutSessionMgr>(&KXConfUIMgr::BOMgr);
    if (!bo || !bo->isBOButtonVisible())
        hideBOTip();
    else
        hideBOAttendeeUnassignView();
}

void KXConfToolbarController::updateWhenBOHostChanged(bool)
{
    KLBreakoutSessionMgr* bo = toolbarManager<KLBreakoutSessionMgr>(&KXConfUIMgr::BOMgr);
    // Outside a breakout session a change of host does nothing here. Inside one the layout is
    // always redone, whatever updateBOButton returns.
    if (!bo || !bo->isBOSession())
        return;
    if (auto toolbar = ns::protect(toolbarView())) {
        toolbar->updateBOButton();
        toolbar->relayoutUI();
    }
}

void KXConfToolbarController::updateUI()
{
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->updateAllButtons();
}

void KXConfToolbarController::relayoutUI()
{
    // The batch receives a reference to the controller along with the work, because the lambda
    // itself holds only a raw this. Callers should not count on the new frames being in place when
    // this returns; getTopViewRect asks the top bar to catch up for that reason.
    KXRelayoutBatch::runOrKeep(ns::protect(this), [this] { relayoutUINow(); });
}

// Does the layout itself, in the order toolbar, top bar, container. Calling it directly bypasses
// the batch.
void KXConfToolbarController::relayoutUINow()
{
    auto protect = ns::protect(this);
    if (auto toolbar = ns::protect(toolbarView())) {
        toolbar->relayoutUI();
        toolbar->updateMoreButtonBackground();
    }
    if (auto bar = ns::protect(topbar()))
        bar->updateUI();
    if (auto container = buttonContainer_)
        container->updateUI();
}

void KXConfToolbarController::switch2Sharing(bool share, bool)
{
    auto protect = ns::protect(this);
    // Stored before the layout so that code reading the flag during it sees the new mode.
    isSharingShown_ = share;
    relayoutUI();
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->closeAllSupportDialog();
}

void KXConfToolbarController::closeAllSupportDialog()
{
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->closeAllSupportDialog();
}

void KXConfToolbarController::updateUIWhenSowOrHideMyselfVideo()
{
    // The top bar gets a full refresh, while the container only updates its self-view part.
    if (auto bar = ns::protect(topbar()))
        bar->updateUI();
    if (auto container = buttonContainer_)
        container->updateShowSelfView();
}

void KXConfToolbarController::onUserUpdated()
{
    auto protect = ns::protect(this);
    if (auto chat = ns::protect(toolbarManager<KXConfChatMgr>(&KXConfUIMgr::chatMgr)))
        chat->onUserUpdated();
    // The role is settled before the top bar and the container hear of the change, so they refresh
    // against the current host.
    updateHost();
    if (auto bar = ns::protect(topbar()))
        bar->onUserUpdated();
    if (auto container = buttonContainer_)
        container->onUserUpdated();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->updateTabBar();
    if (main)
        main->updateWindowTitle();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLShareMgr* share = toolbarManager<KLShareMgr>(&KXConfUIMgr::shareMgr);
    const bool sharingAround =
        helper->isSendingSharing() || helper->isReceivingSharing() || helper->isReceivingComputerAudio();
    if (sharingAround && share && share->getFitMgr())
        share->getFitMgr()->updateUI();
}

void KXConfToolbarController::updateHost()
{
    auto protect = ns::protect(this);
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status)
        return;
    // The Touch Bar also depends on my role, so it is refreshed ahead of the branches, including
    // the one without a host.
    if (auto* window = KXConfUIMgr::sharedMainWindow())
        window->updateTouchBar();
    // With no host the claim button is offered and the rest is skipped, including the container's
    // leadership, broadcast and live stream updates.
    if (!status->HasHostInMeeting()) {
        showClaimHost();
        return;
    }
    hideClaimHost();
    if (auto container = buttonContainer_) {
        container->updateLeaderShipStatus(true);
        container->updateBroadcastView();
        container->updateLiveStreamView();
    }
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // These four are looked up once and shared by both branches below; a null one is skipped.
    auto plist = ns::protect(main ? main->plistMgr() : nullptr);
    KLShareMgr* share = toolbarManager<KLShareMgr>(&KXConfUIMgr::shareMgr);
    auto fit = ns::protect(share ? share->getFitMgr() : nullptr);
    auto qa = ns::protect(toolbarManager<KLQAUIMgr>(&KXConfUIMgr::qaMgr));
    auto toolbar = ns::protect(toolbarView());
    // If another participant is host, HasHostInMeeting is true and amIHost is false, so this block
    // is passed over, the four receivers get loseHost, and the tips manager drops its host tips as
    // well.
    if (KLUserHelper::amIHost()) {
        if (toolbar)
            toolbar->becomeHost();
        if (plist)
            plist->becomeHost();
        if (fit)
            fit->becomeHost();
        if (qa)
            qa->becomeHost();
        return;
    }
    if (toolbar)
        toolbar->loseHost();
    if (plist)
        plist->loseHost();
    if (fit)
        fit->loseHost();
    if (qa)
        qa->loseHost();
    if (auto tips = tipsMgr_)
        tips->loseHostOrCoHost();
}

void KXConfToolbarController::showClaimHost()
{
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->loseHost();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->showClaimHostButton();
    KLShareMgr* share = toolbarManager<KLShareMgr>(&KXConfUIMgr::shareMgr);
    if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
        fit->loseHost();
}

void KXConfToolbarController::hideClaimHost()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->hideClaimHostButton();
}

void KXConfToolbarController::cleanChatUnreadBadge()
{
    auto protect = ns::protect(this);
    // No count is passed to the toolbar, the share manager or the Touch Bar; they are only told to
    // refresh, so the unread state must be changed before this call.
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->updateChatBadge();
    if (auto share = ns::protect(toolbarManager<KLShareMgr>(&KXConfUIMgr::shareMgr)))
        share->updateBadge();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto window = ns::protect(main ? main->confWindow() : nullptr))
        window->updateTouchBar();
}

void KXConfToolbarController::setBOUnsignedUserCount(int count)
{
    // Stored first, because the badge updates below take no count of their own. The value is not
    // checked for range.
    boUnsignedUserCount_ = count;
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->updateBOBadge();
    if (auto share = ns::protect(toolbarManager<KLShareMgr>(&KXConfUIMgr::shareMgr)))
        share->updateBadge();
}

void KXConfToolbarController::showBOAttendeeUnassignView()
{
    // Here and in the similar forwards, the local copy keeps the container alive during the call
    // even if the member is reset meanwhile.
    if (auto container = buttonContainer_)
        container->showBOAttendeeUnassignView();
}

void KXConfToolbarController::hideBOAttendeeUnassignView()
{
    if (auto container = buttonContainer_)
        container->hideBOAttendeeUnassignView();
}

void KXConfToolbarController::showUnlockButton()
{
    if (auto container = buttonContainer_)
        container->showUnlockButton();
}

void KXConfToolbarController::hideUnlockButton()
{
    if (auto container = buttonContainer_)
        container->hideUnlockButton();
}

void KXConfToolbarController::unlockUser()
{
    if (auto container = buttonContainer_)
        container->unlockUser();
}

void KXConfToolbarController::updateBandWidthLimitStatus()
{
    if (auto container = buttonContainer_)
        container->updateBandWidthButton(true);
}

void KXConfToolbarController::closeVideoOptionMenu()
{
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->closeVideoOptionMenu();
}

void KXConfToolbarController::closeAllMenu()
{
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->closeMenu();
}

void KXConfToolbarController::updateCCOptionWindow()
{
    auto cc = ns::protect(toolbarManager<KLClosedCaptionMgr>(&KXConfUIMgr::closedCaptionMgr));
    // Only a window already open is placed again. Without this test, resizing or going full screen
    // would open the caption options by itself.
    if (!cc || !cc->getCCOptionWindowVisible())
        return;
    KXConfToolbarView* toolbar = toolbarView();
    // Without a toolbar the window is given an empty anchor rectangle.
    cc->showCCOptionWindow(toolbar ? toolbar->buttonFrameWithTag(KXConfToolbarView::kTagCC) : ns::Rect());
}

void KXConfToolbarController::showBacktoSharingButton()
{
    if (auto container = buttonContainer_)
        container->showBacktoSharingButton();
}

void KXConfToolbarController::hideBacktoSharingButton()
{
    if (auto container = buttonContainer_)
        container->hideBacktoSharingButton();
}

void KXConfToolbarController::updateBacktoSharingButton(bool relayout)
{
    if (auto container = buttonContainer_)
        container->updateBacktoSharingButton(relayout);
}

bool KXConfToolbarController::isBacktoSharingButtonShown() const
{
    // Looks the button up by its tag, so a container that has never made it and one that has
    // hidden it both give false.
    ns::View* item = buttonContainer_ ? buttonContainer_->viewWithTag(KXConfButtonContainer::kBackToSharingTag) : nullptr;
    return item && !item->isHidden();
}

void KXConfToolbarController::resetMeetingInfoTopic()
{
    if (auto container = buttonContainer_)
        container->resetMeetingInfoTopic();
}

// --- Queries ------------------------------------------------------------------------------------

ns::Rect KXConfToolbarController::audioOptionButtonFrame() const
{
    KXConfToolbarView* toolbar = toolbarView();
    return toolbar ? toolbar->buttonFrameWithTag(KXConfToolbarView::kTagAudioMenu) : ns::Rect();
}

ns::Rect KXConfToolbarController::getNoVideUserButtonFrame() const
{
    return buttonContainer_ ? buttonContainer_->getNoVideUserButtonFrame() : ns::Rect();
}

ns::Rect KXConfToolbarController::getTopViewRect() const
{
    // The bar's size as its waiting update leaves it.
    if (KLConfTopbarView* bar = topbar())
        bar->updateIfKept();
    // A missing or hidden bar takes no room, so the result is empty rather than its last frame.
    if (!topbarView_ || topbarView_->isHidden())
        return {};
    ns::View* mainView = meetingMainView();
    // A frame is in its superview's coordinates, so it can be returned as it is only when the bar
    // sits directly in the main view. In another parent it is converted: with axes running the
    // same way and no scaling, a bar at (10, 5) in a parent at (100, 200) comes out at (110, 205).
    if (!mainView || topbarView_->superview() == mainView)
        return topbarView_->frame();
    return mainView->convertRectFromView(topbarView_->frame(), topbarView_->superview());
}

ns::Window* KXConfToolbarController::getSuperWindow() const
{
    // Null as long as the toolbar has not been placed in a window.
    ns::View* toolbar = view();
    return toolbar ? toolbar->window() : nullptr;
}

// --- Window events ---------------------------------------------------------------------------------

void KXConfToolbarController::windowWillEnterFullScreen()
{
    if (auto menus = ns::protect(KXMenuWindowController::sharedMenuWindowController()))
        menus->cancelMenuEvent();
}

void KXConfToolbarController::windowDidEnterFullScreen()
{
    auto protect = ns::protect(this);
    if (auto tips = tipsMgr_)
        tips->windowDidEnterFullScreen();
    updateCCOptionWindow();
    // The cursor is hidden only if the toolbar is hidden too; with the toolbar on screen it stays
    // visible.
    if (isToolbarHidden())
        hideCursorUntilMouseMovesIfAllowed();
    // A running animation is stopped before the toolbar is told of the new window state, both here
    // and on leaving full screen.
    stopAnimation();
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->windowDidEnterFullscreen();
    if (auto container = buttonContainer_)
        container->relayoutUI();
}

void KXConfToolbarController::windowWillExitFullScreen()
{
    if (auto tips = tipsMgr_) {
        tips->windowWillExitFullScreen();
        tips->hideFullScreenTip();
    }
    if (auto menus = ns::protect(KXMenuWindowController::sharedMenuWindowController()))
        menus->cancelMenuEvent();
}

void KXConfToolbarController::windowDidExitFullScreen()
{
    auto protect = ns::protect(this);
    if (auto tips = tipsMgr_)
        tips->windowDidExitFullScreen();
    // Takes back the cursor hiding that windowDidEnterFullScreen may have requested, so the
    // pointer does not stay hidden in the normal window.
    ns::Application::shared().setCursorHiddenUntilMouseMoves(false);
    updateCCOptionWindow();
    stopAnimation();
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->windowDidExitFullscreen();
    if (auto container = buttonContainer_)
        container->relayoutUI();
}

void KXConfToolbarController::windowWillMove()
{
    if (auto tips = tipsMgr_)
        tips->updateWindowTipPosition();
}

void KXConfToolbarController::windowDidMove()
{
    if (auto tips = tipsMgr_)
        tips->updateWindowTipPosition();
}

void KXConfToolbarController::windowDidResize(ns::Size)
{
    auto protect = ns::protect(this);
    // The layout is requested first because the caption options are placed from the caption
    // button's frame, which the layout can move. The size passed in is not used.
    relayoutUI();
    updateCCOptionWindow();
}

// --- Mode switches -------------------------------------------------------------------------------------

void KXConfToolbarController::onSwitchWallViewMode()
{
    auto protect = ns::protect(this);
    if (auto bar = ns::protect(topbar()))
        bar->onSwitchWallViewMode();
    auto container = buttonContainer_;
    if (container)
        container->updateLeaderShipStatus(false);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The unlock button is hidden only when wall view is the mode now in force; switching to
    // another mode does not bring it back from here.
    if (main && main->isWallViewMode())
        hideUnlockButton();
    if (container) {
        container->updateKeypad(false);
        // Laid out once, after the leadership status and the keypad have both been updated.
        container->relayoutUI();
    }
}

void KXConfToolbarController::onSwitchMinimalVideoMode(bool)
{
    // The argument is ignored, so the share selection window and the three tips close on entering
    // minimal video mode and on leaving it.
    if (auto share = ns::protect(toolbarManager<KLShareMgr>(&KXConfUIMgr::shareMgr)))
        share->closeSelectShareWindow();
    hideInviteTip();
    hideSettingTip();
    hideCopyInviteURLTip();
}

// The refreshes at the top run in both directions, since what the views offer depends on the mode.
// Only entering silent mode goes on to close windows, hide tips and stop the recording.
void KXConfToolbarController::onSwitchSilentMode(bool toSilent)
{
    auto protect = ns::protect(this);
    if (auto bar = ns::protect(topbar()))
        bar->updateUI();
    if (auto container = buttonContainer_)
        container->updateUI();
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->updateAllButtons();
    auto record = ns::protect(toolbarManager<KLRecordMgr>(&KXConfUIMgr::recordMgr));
    if (record)
        record->updateRecordUI();
    // Leaving silent mode ends here: panels closed on the way in are not reopened, and a recording
    // stopped then is not restarted.
    if (!toSilent)
        return;
    if (auto share = ns::protect(toolbarManager<KLShareMgr>(&KXConfUIMgr::shareMgr)))
        share->closeSelectShareWindow();
    hideToolbar();
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (main)
        main->closeParticipantPanel();
    if (auto audio = ns::protect(toolbarManager<KLAudioMgr>(&KXConfUIMgr::audioMgr)))
        audio->closeAudioInfoWindow();
    // The invite window is not reached through a manager here; it is asked to close by a posted
    // message.
    KXConfHelper::sharedConfHelper()->postMessage(kNotiConfCloseInvite, {});
    if (main)
        main->closeChat();
    if (auto tips = tipsMgr_) {
        // The audio tip is hidden by a call of its own, in addition to hideAllTips.
        tips->hideAllTips();
        tips->hideAudioTip();
    }
    if (record)
        record->stopRecording(true);
    hideBOAttendeeUnassignView();
    if (auto bo = ns::protect(toolbarManager<KLBreakoutSessionMgr>(&KXConfUIMgr::BOMgr)))
        bo->hideAllDlg();
}

void KXConfToolbarController::onSwitchVideoCompanionMode(bool)
{
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->updateAllButtons();
    if (auto bar = ns::protect(topbar()))
        bar->updateUI();
    if (auto container = buttonContainer_)
        container->updateUI();
}

// --- Meeting events and commands -------------------------------------------------------------------------

void KXConfToolbarController::onConfReady()
{
    auto protect = ns::protect(this);
    // The top bar and the container learn that the meeting is ready before the toolbar's buttons
    // and the host's controls are refreshed.
    if (auto bar = ns::protect(topbar()))
        bar->onConfReady();
    if (auto container = buttonContainer_)
        container->onConfReady();
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->updateAllButtons();
    updateHost();
    KLBreakoutSessionMgr* bo = toolbarManager<KLBreakoutSessionMgr>(&KXConfUIMgr::BOMgr);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // A view-only participant does not get the unassigned notice, even when the breakout manager
    // would show it.
    if (bo && bo->shouldShowBOUnassignedTip() && !helper->isViewOnly())
        showBOAttendeeUnassignView();
    enableToolbar(true);
    // Delayed by a second and registered under this, so cleanUp can cancel it if the meeting ends
    // first.
    ns::perform(this, "readyToShowInvitationTip", 1.0, [this] { readyToShowInvitationTip(); });
    // A host alone in the meeting has a count of 1 and gets no share tip; with one more
    // participant the count is 2 and the tip is scheduled. Role and count are tested now, not
    // again when the second is over.
    if (KLUserHelper::amIHost() && helper->getUserCount() >= 2)
        ns::perform(this, "showShareScreenTip", 1.0, [this] { showShareScreenTip(); });
    showToolbar(8);
}

void KXConfToolbarController::onShowInvite()
{
    // A locked meeting never reaches the invite window: the alert is shown if there is an alert
    // manager, and the method returns either way.
    if (KXConfHelper::sharedConfHelper()->isMeetingLocked()) {
        if (auto alerts = ns::protect(toolbarManager<KXAlertManager>(&KXConfUIMgr::alertManager)))
            alerts->showMeetingLockedAlertWhenInvite();
        return;
    }
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->ShowInviteWindow(KLUtil::getFloatingWindowLevel(), 0);
}

void KXConfToolbarController::onMuteAudio(bool)
{
    // The requested state is not passed on. The audio manager gets the same onAudio call for
    // either value, so callers cannot force mute or unmute here; onMuteVideo treats its argument
    // the same way.
    if (auto audio = ns::protect(toolbarManager<KLAudioMgr>(&KXConfUIMgr::audioMgr)))
        audio->onAudio();
}

void KXConfToolbarController::onMuteVideo(bool)
{
    if (auto video = ns::protect(toolbarManager<KXConfVideoMgr>(&KXConfUIMgr::videoMgr)))
        video->onMyVideo();
}
