/*
 * Runs the floating controls of a share being sent: a status window with a toolbar window attached
 * to it as a child. Showing them starts a delayed request that hides the toolbar again unless the
 * pointer, a menu, a tip or a setting keeps it. Docked controls slide, and the end of each slide
 * carries on the work; floating ones attach or detach the toolbar at once. A full refresh goes to
 * both windows and the viewing bars, or to the bars alone while the controls are out of sight.
 * stopAnimations ends pending requests and slides, and has to run before the windows are closed.
 */
#include "share/KLFitMgr.h"

#include "annotation/KLAnnotationMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KLShortcuts.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxShareAPI.h"
#include "ns/Event.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/ViewAnimation.h"

namespace {

// The status window's kind while I send a share.
constexpr int kFitMgrSendingStatusType = 0;
// How long the toolbar stays after the last request to hide it.
constexpr double kFitMgrHideDelay = 4.0;
constexpr double kFitMgrSlideSeconds = 0.5;
constexpr const char* kFitMgrHideTipFont = "Lucida Grande";
constexpr double kFitMgrHideTipFontSize = 22;
constexpr const char* kFitMgrLiveTranscriptTip = "LN_72640_Live transcript is available";
constexpr const char* kFitMgrCaptionTip = "Closed Caption is available";
// The delayed requests, by name.
constexpr const char* kFitMgrPerformHideDocked = "hideToolbarWindowAnimate";
constexpr const char* kFitMgrPerformHideFloating = "hideToolbarWindowForUndock";

// May be null, so the helpers below check it and hand on null or false.
KXConfUIMgr* fitMgrRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

bool fitMgrIsSending()
{
    return KXConfHelper::sharedConfHelper()->isSendingSharing();
}

// hideFitWindow registers the key once the controls are gone; the show calls, hideToolbarWindow
// and cleanUp take it back.
void fitMgrSetEsc(bool registered)
{
    KXConfUIMgr* registry = fitMgrRegistry();
    auto shortcuts = ns::protect(registry ? registry->shortCutsMgr() : nullptr);
    if (!shortcuts)
        return;
    if (registered)
        shortcuts->registerEscHKForFitWindows();
    else
        shortcuts->unregisterEscHKForFitWindows();
}

KLFitBarMgr* fitMgrBars()
{
    KXConfUIMgr* registry = fitMgrRegistry();
    return registry ? registry->fitbarMgr() : nullptr;
}

KLShareMgr* fitMgrShare()
{
    KXConfUIMgr* registry = fitMgrRegistry();
    return registry ? registry->shareMgr() : nullptr;
}

KLClosedCaptionMgr* fitMgrCaptions()
{
    KXConfUIMgr* registry = fitMgrRegistry();
    return registry ? registry->closedCaptionMgr() : nullptr;
}

bool fitMgrIsShareKeloWindowsOn()
{
    KLShareMgr* share = fitMgrShare();
    return share && share->isEnableShareKeloWindows();
}

} // namespace

KLFitMgr::~KLFitMgr()
{
    // The delayed requests capture a plain this, so none may outlive the manager.
    ns::cancelPerforms(this);
    // The animations have this object as delegate; releaseAnimation clears that before it stops
    // them.
    for (auto* animation : {&showAnimation_, &hideAnimation_, &dockAnimation_})
        releaseAnimation(*animation);
    if (toolbarWindow_)
        toolbarWindow_->orderOut();
}

// --- The windows -----------------------------------------------------------------------------------

KLFitToolbarWindow* KLFitMgr::toolbarWindow()
{
    // Made on first use, so after cleanUp a call here builds a new toolbar. Code that must not
    // create one reads toolbarWindow_ directly.
    if (!toolbarWindow_)
        toolbarWindow_ = ns::make<KLFitToolbarWindow>();
    return toolbarWindow_.get();
}

bool KLFitMgr::isToolbarShowing() const
{
    return toolbarWindow_ && toolbarWindow_->isVisible();
}

bool KLFitMgr::controlsOutOfSight() const
{
    // Both show only while I send, and showControls brings them up to date
    // before they show.
    return !fitMgrIsSending() && !isToolbarShowing() && !(statusWindow_ && statusWindow_->isVisible());
}

void KLFitMgr::createToolbarWindow()
{
    KLFitToolbarWindow* toolbar = toolbarWindow();
    // The toolbar has been made by now in either case; an existing status window is kept.
    if (statusWindow_)
        return;
    statusWindow_ = ns::make<KLFitStatusWindow>(kFitMgrSendingStatusType);
    // On every space and beside full-screen windows, as the toolbar is.
    statusWindow_->setCollectionBehavior(toolbar->collectionBehavior());
    if (KLFitStatusView* view = statusWindow_->statusView())
        view->updateTrackingAreas();
}

// --- Showing and hiding ----------------------------------------------------------------------------

bool KLFitMgr::showControls()
{
    // False tells the callers to stop: no window is made or shown without a share being sent.
    if (!fitMgrIsSending())
        return false;
    if (!toolbarWindow_ || !statusWindow_)
        createToolbarWindow();
    auto status = statusWindow_;
    status->setLevel(KLUtil::getPopUpWindowLevel());
    // The windows may still be hidden, but sending makes controlsOutOfSight false, so the refresh
    // does reach them.
    updateUI();
    // Placed before it is ordered front, so that it does not jump after appearing.
    resetWindowFrameWhenStartShare();
    status->makeKeyAndOrderFront();
    status->updateDockButton();
    status->relayout();
    if (KLFitStatusView* view = status->statusView())
        view->updateTrackingAreas();
    return true;
}

void KLFitMgr::showToolbarWindow()
{
    // Holds the manager to the end of the method, in case one of the calls releases its last other
    // reference.
    auto protect = ns::protect(this);
    if (!showControls())
        return;
    // Attaches the toolbar at once, docked or not, where showFitWindow goes through
    // requestShowToolbarAnimate, which may slide it in or be refused.
    addToolbarWindowToStatusWindowAsChild();
    requestHideToolbarAnimate();
    saveWindowPosition();
    updateAudio();
    fitMgrSetEsc(false);
}

void KLFitMgr::showFitWindow()
{
    auto protect = ns::protect(this);
    if (!showControls())
        return;
    requestShowToolbarAnimate();
    // Counts the delay from now. In docked mode the end of the 0.5 second slide restarts it, so
    // the hide is tried about 4.5 seconds after this call.
    requestHideToolbarAnimate();
    saveWindowPosition();
    updateAudio();
    fitMgrSetEsc(false);
}

void KLFitMgr::closeMenusAndTips()
{
    if (auto toolbar = toolbarWindow_)
        toolbar->closeAllMenus();
    if (auto status = statusWindow_) {
        status->closeAllMenus();
        status->hideSwitchToFitToWindowTip();
        status->hideSwitchToOriginalSizeTip();
    }
}

void KLFitMgr::hideFitWindow()
{
    auto protect = ns::protect(this);
    // Done while the controls may still be in sight; the sending share is what decides whether the
    // windows are updated.
    updateAudio();
    closeMenusAndTips();
    // The child is detached before its parent is ordered out, here as in hideToolbarWindow.
    removeToolbarWindowFromStatusWindowAsChild();
    if (auto status = statusWindow_)
        status->orderOut();
    // Drops the pending hide too, which would otherwise fire on controls that are already gone.
    stopAnimations();
    showHiddenControlsTip();
    // Registered last, when the controls are hidden and the key has something to bring back.
    fitMgrSetEsc(true);
}

void KLFitMgr::showHiddenControlsTip()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    if (!toolbar)
        return;
    // The tip goes to the visible meeting window's screen, else to the screen being shared while
    // sending; with neither it is passed as null.
    ns::Ref<ns::Screen> screen;
    KXConfMainWindow* meetingWindow = KXConfUIMgr::sharedMainWindow();
    if (meetingWindow && meetingWindow->isVisible())
        screen = meetingWindow->screen();
    else if (fitMgrIsSending())
        screen = getSendingSharedScreen();
    toolbar->showWithTip(KXBundleHelper::localizedString(kKLFitShowMeetingControlsTip), kFitMgrHideTipFont,
                         kFitMgrHideTipFontSize, screen.get());
}

void KLFitMgr::hideToolbarWindow()
{
    // The share manager asks as a share ends; a share still sent keeps them.
    if (fitMgrIsSending())
        return;
    auto protect = ns::protect(this);
    closeMenusAndTips();
    removeToolbarWindowFromStatusWindowAsChild();
    if (auto status = statusWindow_)
        status->orderOut();
    stopAnimations();
    // Out of sight, only the touch bar follows the audio: the controls
    // come up to date when they show again.
    updateAudio();
    fitMgrSetEsc(false);
}

void KLFitMgr::showToolbarWindowForNotify()
{
    if (!fitMgrIsSending())
        return;
    auto protect = ns::protect(this);
    updateUI();
    // A toolbar in sight only has its delay restarted; a hidden one is brought up.
    if (isToolbarShowing())
        requestHideToolbarAnimate();
    else
        requestShowToolbarAnimate();
}

void KLFitMgr::updateToolbarShowing(bool show)
{
    auto protect = ns::protect(this);
    if (show) {
        showFitWindow();
        return;
    }
    // Hiding is not immediate: the tips and menus close now, since an open one would keep the
    // toolbar, and the normal delay then decides.
    if (!isToolbarShowing())
        return;
    hideCCTip();
    closeMenusAndTips();
    requestHideToolbarAnimate();
}

void KLFitMgr::requestHideToolbarAnimate()
{
    // One pending hide at a time: each request restarts the delay.
    ns::cancelPerforms(this);
    // The mode is read when the request is made. hideToolbarWindowAnimate checks it again when it
    // fires, so a docked request that finds the controls floating does nothing.
    if (isDocked_)
        ns::perform(this, kFitMgrPerformHideDocked, kFitMgrHideDelay, [this] { hideToolbarWindowAnimate(); });
    else
        ns::perform(this, kFitMgrPerformHideFloating, kFitMgrHideDelay, [this] { hideToolbarWindowForUndock(); });
}

void KLFitMgr::requestShowToolbarAnimate()
{
    // Returns without touching the delay; callers that want it restarted call
    // requestHideToolbarAnimate themselves.
    if (isToolbarShowing())
        return;
    auto protect = ns::protect(this);
    if (!isDocked_) {
        // Floating controls have no slide whose end could start the delay, so it is started here.
        showToolbarWindowForUndock();
        ns::cancelPerforms(this);
        ns::perform(this, kFitMgrPerformHideFloating, kFitMgrHideDelay, [this] { hideToolbarWindowForUndock(); });
        return;
    }
    // No delay is set on this path: animationDidEndInMainThread asks for the hide once the slide
    // is over.
    showToolbarWindowAnimate();
}

bool KLFitMgr::shouldHideToolbar() const
{
    // Asked when the delay runs out, not when the hide is requested, so the pointer's place at
    // that moment counts. Any one reason below is enough to keep the toolbar.
    const ns::Point mouse = ns::Event::mouseLocation();
    if (toolbarWindow_ && ns::pointInRect(mouse, toolbarWindow_->frame()))
        return false;
    if (statusWindow_ && ns::pointInRect(mouse, statusWindow_->frame()))
        return false;
    if ((toolbarWindow_ && toolbarWindow_->isMenuShowing()) || (statusWindow_ && statusWindow_->isMenuShowing()))
        return false;
    if (toolbarWindow_ && toolbarWindow_->isTipShowing())
        return false;
    if (KLClosedCaptionMgr* captions = fitMgrCaptions(); captions && captions->getCCOptionWindowVisible())
        return false;
    // The last word is the accessibility setting, which can forbid automatic hiding altogether.
    return !KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden();
}

bool KLFitMgr::isWindowAnimating() const
{
    // Covers the dock animation too, so neither a show nor a hide slide starts while the controls
    // are being docked or undocked.
    for (const auto* animation : {&showAnimation_, &hideAnimation_, &dockAnimation_}) {
        if (*animation && (*animation)->isAnimating())
            return true;
    }
    return false;
}

void KLFitMgr::hideToolbarWindowAnimate()
{
    // Kept (a menu, the pointer): the next request tries again.
    if (!shouldHideToolbar())
        return;
    if (isWindowAnimating() || !isDocked_)
        return;
    // The toolbar stays attached during the slide and is detached in animationDidEndInMainThread.
    startSlide(SlideKind::Hide, getStatusWindowFrameForSlideHide());
}

void KLFitMgr::hideToolbarWindowForUndock()
{
    // When the toolbar is kept, no new request is made here; it stays until something calls
    // requestHideToolbarAnimate again.
    if (shouldHideToolbar())
        removeToolbarWindowFromStatusWindowAsChild();
}

bool KLFitMgr::isRefusedInVideoMode() const
{
    // The meeting window shows and leaves the share: its own toolbar serves.
    KXConfMainWindow* meetingWindow = KXConfUIMgr::sharedMainWindow();
    // With sharing of the meeting's own windows on, a visible meeting window is no reason to
    // refuse.
    return meetingWindow && meetingWindow->isVisible() && !fitMgrIsShareKeloWindowsOn();
}

void KLFitMgr::showToolbarWindowAnimate()
{
    if (isWindowAnimating() || isRefusedInVideoMode())
        return;
    // Attached before the slide starts, because a child window moves along with its parent.
    addToolbarWindowToStatusWindowAsChild();
    startSlide(SlideKind::Show, getStatusWindowFrameForSlideShow());
}

void KLFitMgr::showToolbarWindowForUndock()
{
    if (isRefusedInVideoMode())
        return;
    addToolbarWindowToStatusWindowAsChild();
}

// --- Animations ------------------------------------------------------------------------------------

void KLFitMgr::startSlide(SlideKind kind, ns::Rect target)
{
    auto status = statusWindow_;
    if (!status)
        return;
    ns::Dict entry;
    // Only the status window is animated; an attached toolbar follows as its child.
    entry[ns::ViewAnimationTargetKey] = ns::Value(ns::Ref<ns::Object>(status));
    entry[ns::ViewAnimationEndFrameKey] = ns::Value(target);
    auto animation = ns::make<ns::ViewAnimation>(std::vector<ns::Dict>{entry});
    animation->setDuration(kFitMgrSlideSeconds);
    animation->setAnimationCurve(ns::AnimationCurve::EaseInOut);
    // startAnimation returns at once, so whatever must wait for the end belongs in
    // animationDidEndInMainThread.
    animation->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
    animation->setDelegate(this);
    // One slot for each kind, with dockAnimation_ for what is neither Show nor Hide.
    ns::Ref<ns::ViewAnimation>& slot =
        kind == SlideKind::Show ? showAnimation_ : kind == SlideKind::Hide ? hideAnimation_ : dockAnimation_;
    // A running slide of the same kind is stopped without its end being handled; the other two
    // slots are left alone.
    releaseAnimation(slot);
    // Stored before the start, because the end handler recognises an animation by comparing it
    // with the slots.
    slot = animation;
    animation->startAnimation();
}

void KLFitMgr::releaseAnimation(ns::Ref<ns::ViewAnimation>& animation)
{
    // Empties the slot while the local reference keeps the animation alive until it has stopped.
    // An empty slot is fine.
    auto ended = std::move(animation);
    if (!ended)
        return;
    // Cleared first, so that stopping it tells no one.
    ended->setDelegate(nullptr);
    ended->stopAnimation();
}

void KLFitMgr::animationDidEnd(ns::Animation* animation)
{
    // The platform's animations end on the main run loop already.
    animationDidEndInMainThread(animation);
}

void KLFitMgr::animationDidEndInMainThread(ns::Animation* animation)
{
    if (!animation)
        return;
    auto protect = ns::protect(this);
    // Each branch empties its slot first, so isWindowAnimating no longer counts that animation in
    // the calls that follow. The release may destroy it, so the pointer is not used again.
    if (animation == showAnimation_.get()) {
        releaseAnimation(showAnimation_);
        requestHideToolbarAnimate();
    } else if (animation == hideAnimation_.get()) {
        releaseAnimation(hideAnimation_);
        // Detached only now that the status window has slid away, which completes
        // hideToolbarWindowAnimate.
        removeToolbarWindowFromStatusWindowAsChild();
    } else if (animation == dockAnimation_.get()) {
        releaseAnimation(dockAnimation_);
        // Only a change to docked starts the delay here; after undocking the toolbar stays until
        // another request.
        if (isDocked_)
            requestHideToolbarAnimate();
        saveWindowPosition();
        if (auto toolbar = toolbarWindow_)
            toolbar->updateMoreButton();
        if (auto status = statusWindow_)
            status->updateDockButton();
        if (auto toolbar = toolbarWindow_)
            toolbar->refreshUIAfterDock();
    } else {
        // An animation that is in none of the slots has been replaced or released, and its end
        // changes nothing.
        return;
    }
    // Common to all three kinds: the windows have moved, so their position and tracking areas are
    // brought up to date.
    resetFitLocationIfNeeded();
    if (auto toolbar = toolbarWindow_)
        toolbar->updateTrackingAreas();
    if (KLFitStatusView* view = statusWindow_ ? statusWindow_->statusView() : nullptr)
        view->updateTrackingAreas();
    updateAudio();
}

void KLFitMgr::stopAnimations()
{
    // Cancelled first, so that no delayed hide can start a new slide after the slots are emptied.
    ns::cancelPerforms(this);
    for (auto* animation : {&showAnimation_, &hideAnimation_, &dockAnimation_})
        releaseAnimation(*animation);
}

void KLFitMgr::cleanUp()
{
    auto protect = ns::protect(this);
    stopAnimations();
    // The member is null while the window closes, so calls that come back through the null-checked
    // paths pass it by.
    if (auto toolbar = std::move(toolbarWindow_)) {
        // Taken off its parent first, so that neither window still refers to the other when the
        // status window closes below.
        if (ns::Window* parent = toolbar->parentWindow())
            parent->removeChildWindow(toolbar.get());
        toolbar->orderOut();
        toolbar->cleanUp();
        toolbar->close();
    }
    if (auto status = std::move(statusWindow_)) {
        status->orderOut();
        status->cleanUp();
        status->close();
    }
    // A meeting left with the controls hidden would otherwise keep the key registered.
    fitMgrSetEsc(false);
}

// --- Events passed on ------------------------------------------------------------------------------

void KLFitMgr::updateUI()
{
    auto protect = ns::protect(this);
    // A received share's many updates reach the viewing bars alone rather
    // than rebuilding my share's hidden windows each time.
    if (controlsOutOfSight()) {
        // The bars are held for the call, and a registry without them is simply passed over.
        if (auto bars = ns::protect(fitMgrBars()))
            bars->updateUI();
        return;
    }
    if (auto toolbar = toolbarWindow_)
        toolbar->updateUI();
    updatePillAndBars();
}

// The part of a refresh that updateUI and webinarBroadcasted share; each deals with the toolbar
// first in its own way.
void KLFitMgr::updatePillAndBars()
{
    if (auto status = statusWindow_)
        status->updateUI();
    // Comes after the status window's update, as its new content may need another size.
    updateWindowFrame();
    if (auto bars = ns::protect(fitMgrBars()))
        bars->updateUI();
}

void KLFitMgr::relayoutUI()
{
    auto protect = ns::protect(this);
    // Moves and sizes only: unlike updateUI it leaves the content of the windows as it is.
    updateWindowFrame();
    if (auto bars = ns::protect(fitMgrBars()))
        bars->updateWindowFrame();
}

void KLFitMgr::updateAudio()
{
    // Not sending and nothing in sight: laying out hidden windows is skipped, and showControls
    // refreshes them before they show.
    if (controlsOutOfSight()) {
        // The touch bar shows whether or not the controls do.
        if (auto toolbar = toolbarWindow_)
            toolbar->updateTouchBar();
        return;
    }
    if (auto toolbar = toolbarWindow_)
        toolbar->updateAudio();
    if (auto status = statusWindow_)
        status->updateAudio();
    updateWindowFrame();
}

void KLFitMgr::updateVideo()
{
    if (auto toolbar = toolbarWindow_)
        toolbar->updateVideo();
}

void KLFitMgr::updateQA()
{
    if (auto toolbar = toolbarWindow_)
        toolbar->updateQA();
}

void KLFitMgr::updatePollButton(bool show)
{
    if (auto toolbar = toolbarWindow_)
        toolbar->updatePollButton(show);
}

void KLFitMgr::webinarBroadcasted()
{
    auto protect = ns::protect(this);
    if (auto toolbar = toolbarWindow_)
        toolbar->webinarBroadcasted();
    updatePillAndBars();
}

void KLFitMgr::becomeHost()
{
    if (auto toolbar = toolbarWindow_)
        toolbar->becomeHost();
    updateWindowFrame();
}

void KLFitMgr::loseHost()
{
    if (auto toolbar = toolbarWindow_)
        toolbar->loseHost();
    updateWindowFrame();
    KLClosedCaptionMgr* captions = fitMgrCaptions();
    // The tip goes only when both sources say the caption button is not to be shown; a missing
    // caption manager counts as not needing it.
    if (!(captions && captions->isNeedShowCCButton()) && !KXConfHelper::sharedConfHelper()->canShowCCButton())
        hideCCTip();
}

void KLFitMgr::showRecordingIndicator()
{
    if (auto status = statusWindow_)
        status->showRecordingIndicator();
    updateWindowFrame();
    // The bars get the call whether or not this manager has a status window of its own, as a
    // received share can be recorded too.
    if (auto bars = ns::protect(fitMgrBars()))
        bars->showRecordingIndicator();
}

void KLFitMgr::hideRecordingIndicator()
{
    if (auto status = statusWindow_)
        status->hideRecordingIndicator();
    updateWindowFrame();
    if (auto bars = ns::protect(fitMgrBars()))
        bars->hideRecordingIndicator();
}

void KLFitMgr::updateLiveStreamIndicator()
{
    if (auto status = statusWindow_)
        status->updateLiveStreamIndicator();
    updateWindowFrame();
}

void KLFitMgr::updateTimeClockStatus()
{
    if (KLFitStatusView* view = statusWindow_ ? statusWindow_->statusView() : nullptr)
        view->updateTimeClockStatus();
    updateWindowFrame();
}

void KLFitMgr::receiveEvent(ns::Event& event)
{
    // The same event object goes to the toolbar, the status window and the viewing bars in that
    // order, so a change one of them makes is seen by the next.
    auto protect = ns::protect(this);
    if (auto toolbar = toolbarWindow_)
        toolbar->receiveEvent(event);
    if (auto status = statusWindow_)
        status->receiveEvent(event);
    if (auto bars = ns::protect(fitMgrBars()))
        bars->receiveEvent(event);
}

void KLFitMgr::tipWindowShouldCloseWithWindow(ns::Window* window)
{
    auto protect = ns::protect(this);
    // Restarted here because an open tip keeps the toolbar: once the tips are closed below, the
    // hide gets a fresh chance 4 seconds later.
    requestHideToolbarAnimate();
    if (auto status = statusWindow_)
        status->tipWindowShouldCloseWithWindow(window);
    if (auto toolbar = toolbarWindow_)
        toolbar->tipWindowShouldCloseWithWindow(window);
}

void KLFitMgr::flashChatButtonWithTimerTicket(int ticket)
{
    // Kept even while there is no toolbar to flash.
    chatFlashTicket_ = ticket;
    if (auto toolbar = toolbarWindow_)
        toolbar->flashChatButtonWithTimerTicket(ticket);
}

void KLFitMgr::flashParticipantButtonWithTimerTicket(int ticket)
{
    participantFlashTicket_ = ticket;
    if (auto toolbar = toolbarWindow_)
        toolbar->flashParticipantButtonWithTimerTicket(ticket);
}

void KLFitMgr::showCCTip(const std::string& text)
{
    auto protect = ns::protect(this);
    // The toolbar is brought up before it is given the tip, and its delay starts again.
    showToolbarWindowForNotify();
    if (auto toolbar = toolbarWindow_)
        toolbar->showCCTip(text);
}

void KLFitMgr::hideCCTip()
{
    if (auto toolbar = toolbarWindow_)
        toolbar->hideCCTip();
}

void KLFitMgr::onCCFirstMsgReceived()
{
    KLClosedCaptionMgr* captions = fitMgrCaptions();
    // No tip for the host, nor for someone who has the caption window open already.
    if ((captions && captions->getCCWindowVisible()) || KLUserHelper::amIHost())
        return;
    auto protect = ns::protect(this);
    // Takes down an earlier tip, so that the new text does not join an old one.
    hideCCTip();
    // Without a caption manager the plain caption text is used.
    const bool live = captions && captions->isLiveTranscriptionEnabled();
    showCCTip(KXBundleHelper::localizedString(live ? kFitMgrLiveTranscriptTip : kFitMgrCaptionTip));
}

void KLFitMgr::sendingSharePausedWithReason(int reason)
{
    // Stored before updateUI, so that the windows refreshed by it can read the new state.
    sendingSharePaused_ = true;
    sendingSharePausedReason_ = reason;
    updateUI();
}

void KLFitMgr::sendingShareResumed()
{
    // Only the flag is cleared; the reason of the last pause stays, so it means something only
    // while the flag is set.
    sendingSharePaused_ = false;
    updateUI();
}

bool KLFitMgr::isSendingSharePaused(uint8_t* reason) const
{
    // Asks the share interface itself rather than the stored flag. Without one the answer is false
    // and the caller's reason is left untouched.
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return false;
    uint32_t value = 0;
    const bool paused = share->IsSendingSharePaused(value) != 0;
    // Only the low byte is handed out: 0x0102 becomes 0x02. It is written even when the share is
    // not paused, so the return value must be checked first.
    if (reason)
        *reason = uint8_t(value & 0xFF);
    return paused;
}

void KLFitMgr::updateBadge()
{
    KXConfUIMgr* registry = fitMgrRegistry();
    KXConfChatMgr* chat = registry ? registry->chatMgr() : nullptr;
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    // Chat shows in the shared meeting window then, not on the toolbar.
    const int64_t unread = chat && !fitMgrIsShareKeloWindowsOn() ? chat->getUnreadChatCount() : 0;
    // With 3 unread messages and an unsignedAttendeeCount of 2 the badge shows 5; while the
    // meeting's own windows are shared the chat part is 0 and it shows 2.
    const int64_t total = unread + (breakout ? breakout->unsignedAttendeeCount() : 0);
    auto toolbar = toolbarWindow_;
    if (!toolbar)
        return;
    // Zero hides the badge rather than showing a 0.
    if (total <= 0)
        toolbar->hideChatBadge();
    else
        toolbar->showChatBadgeWithNumber(int(total));
}

ns::Rect KLFitMgr::audioOptionButtonFrame() const
{
    // Does not create the toolbar: without one the frame is empty.
    return toolbarWindow_ ? toolbarWindow_->audioOptionButtonFrame() : ns::Rect();
}

void KLFitMgr::switchFromPreviousKeyWindow(ns::Window* window, bool reverseOrder)
{
    if (!window)
        return;
    auto protect = ns::protect(this);
    // Keyboard focus passes to the other window of the pair: from the toolbar to the status window
    // here, and back below. Going in reverse it enters at the last key view, so the order runs on
    // unbroken. A window that is neither changes nothing.
    if (toolbarWindow_ && window == toolbarWindow_.get()) {
        if (auto status = statusWindow_) {
            if (reverseOrder)
                status->makeKeyAndSelectLastKeyView();
            else
                status->makeKeyAndSelectFirstKeyView();
        }
        return;
    }
    if (statusWindow_ && window == statusWindow_.get()) {
        if (auto toolbar = toolbarWindow_) {
            if (reverseOrder)
                toolbar->makeKeyAndSelectLastKeyView();
            else
                toolbar->makeKeyAndSelectFirstKeyView();
        }
    }
}

void KLFitMgr::annotationWhiteboardWindowStateChanged()
{
    auto protect = ns::protect(this);
    if (auto toolbar = toolbarWindow_)
        toolbar->updateUI();
    KXConfUIMgr* registry = fitMgrRegistry();
    auto annotation = ns::protect(registry ? registry->getAnnotationMgrWithShareView(nullptr) : nullptr);
    if (!annotation)
        return;
    ns::Window* board = KXConfHelper::sharedConfHelper()->getWbContentWindow();
    ns::Window* parent = board ? board->parentWindow() : nullptr;
    // The board's parent window decides, not the board itself: with no board, no parent or a
    // hidden parent, the tools are hidden.
    if (parent && parent->isVisible())
        annotation->showAnnoToolWindowBelowStatusWindow(getCurentFitRect());
    else
        annotation->hideAnnoToolWindow();
}

void KLFitMgr::annotationWhiteboardAutoSave()
{
    KXConfUIMgr* registry = fitMgrRegistry();
    // Nothing is saved when the registry or its annotation manager is gone.
    if (auto annotation = ns::protect(registry ? registry->getAnnotationMgrWithShareView(nullptr) : nullptr))
        annotation->saveAnnotation();
}
