// The toolbar's show and hide state machine: pointer movement shows it, a
// 1 s tick counter hides it after a pause, the pointer leaving the window
// hides it 1.5 s later, and modes and open tips, menus or messages keep it.

#include "toolbar/KXConfToolbarController.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "Audio/KLAudioMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "qa_poll/KLQAUIMgr.h"
#include "share/KLFitBar.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KLConfTopbarView.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"

#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Perform.h"
#include "ns/Timer.h"
#include "ns/ViewAnimation.h"

namespace {

// This name is the key under which the delayed hide is scheduled and cancelled, so both sides must
// use the same constant.
constexpr const char* kHideToolbarPerform = "hideToolbar";

// With no registry or no helper this answers false, so silent mode counts as off while the UI
// managers are missing.
bool isInSilentMode()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLSilentModeHelper* silent = registry ? registry->silentModeHelper() : nullptr;
    return silent && silent->isInSilentMode();
}

KXConfSharingMainViewController* sharingController()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->sharingViewController() : nullptr;
}

// The pointer's screen rectangle of a view; zero when it is in no window.
ns::Rect screenRectOf(ns::View* view)
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    return layout && view ? layout->getRectInScreenForView(view) : ns::Rect();
}

} // namespace

bool KXConfToolbarController::isTimerRunning() const
{
    return timer_ && timer_->isValid();
}

// A missing view counts as hidden. During a fade-out the view is still unhidden until the end, so
// this stays false for that time.
bool KXConfToolbarController::isToolbarHidden() const
{
    ns::View* toolbar = view();
    return !toolbar || toolbar->isHidden();
}

// True when three things hold together: the watched share is being annotated, its tool window is
// showing, and the share's fit bar reports that it is synced with the toolbar. In that state
// pointer movement does not show the toolbar and a timer tick tries to hide it.
bool KXConfToolbarController::isAnnotatingWithSyncedToolbar() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfSharingMainViewController* sharing = sharingController();
    KLAnnotationMgr* annotation =
        registry && sharing ? registry->getAnnotationMgrWithShareView(sharing->sharingVideo()) : nullptr;
    if (!annotation || !annotation->isAnnotating() || !annotation->isAnnoToolWindowShowing())
        return false;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLFitBar* bar = main ? main->receiveShareFitBar() : nullptr;
    return bar && bar->isStatusWndSyncWithToolbar();
}

// True while the user holds the remote control privilege for the share being watched. Both the
// show and the hide test use it, so the two must agree on what counts as remote controlling.
bool KXConfToolbarController::isRemoteControllingWatchedShare() const
{
    KXConfSharingMainViewController* sharing = sharingController();
    KLRemoteControlMgr* remote = sharing ? sharing->remoteControlMgr() : nullptr;
    if (!remote)
        return false;
    // A source id of 0 means there is no watched share, so it is ruled out before the helper is
    // asked about it.
    const uint32_t source = sharing->getShareViewUserId();
    return source != 0 && KXConfHelper::sharedConfHelper()->isReceivingSharingFromUser(int(source)) &&
           remote->amIHasPrivilegeWithShareSourceId(source);
}

// --- Pointer movement ------------------------------------------------------------------------------

void KXConfToolbarController::receiveEvent(ns::Event& event)
{
    if (KLProductBuildMgr::isBuildForSDK() || event.type() != ns::EventType::MouseMoved)
        return;
    auto protect = ns::protect(this);
    // Stopping comes before the position tests because the branches below restart the counter just
    // where a timed hide is wanted. Over the controls or outside the window it therefore stays
    // stopped.
    stopTimer();
    if (mainWindowIsHidden_)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    ns::View* toolbar = view();
    // Without a superview the rectangle below is zero, and the pointer is handled as being outside
    // the window.
    ns::View* mainView = toolbar ? toolbar->superview() : nullptr;
    const ns::Point pointer = ns::Event::mouseLocation();
    if (ns::pointInRect(pointer, screenRectOf(mainView))) {
        // Coming back within 1.5 s of leaving cancels the pending hide. Setting the flag lets the
        // next exit schedule a new one.
        ns::cancelPerforms(this, kHideToolbarPerform);
        prevMouseIsInWindow_ = true;
        if (!isAnnotatingWithSyncedToolbar())
            showToolbar(4);
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLCameraControlHelper* camera = registry ? registry->cameraRemoteController() : nullptr;
        // Over the toolbar, the top bar or the camera controls the toolbar stays.
        const bool overControls = ns::pointInRect(pointer, screenRectOf(toolbar)) ||
                                  ns::pointInRect(pointer, screenRectOf(topbarView_.get())) ||
                                  (camera && camera->isMouseInControllerView());
        if (!overControls)
            startTimer();
        (void)main;
        return;
    }
    // The hide is scheduled on the first move outside and not on later ones. Otherwise steady
    // movement outside the window would keep pushing the 1.5 s deadline back.
    if (!prevMouseIsInWindow_)
        return;
    prevMouseIsInWindow_ = false;
    ns::cancelPerforms(this, kHideToolbarPerform);
    ns::perform(this, kHideToolbarPerform, 1.5, [this] { hideToolbar(); });
}

// --- The auto-hide counter --------------------------------------------------------------------------

void KXConfToolbarController::startTimer()
{
    timeTicket_ = 0;
    if (timer_)
        timer_->invalidate();
    timer_ = ns::Timer::scheduledTimer(1.0, true, this, [this](ns::Timer&) { onTimer(); });
}

void KXConfToolbarController::stopTimer()
{
    if (!timer_ || !timer_->isValid())
        return;
    timer_->invalidate();
    timer_.reset();
    timeTicket_ = 0;
}

// With a limit of 4 the count goes 1, 2, 3 and the hide is tried at 3, about three seconds after
// the start. If the hide is refused, the next tick wraps 4 to 0 and the following try comes at 3
// again, four seconds later. With a limit of 0 neither comparison can match, because the count is
// at least 1 after the increment, so there is no timed hide.
void KXConfToolbarController::onTimer()
{
    auto protect = ns::protect(this);
    ++timeTicket_;
    if (timeTicket_ == timeInterval_)
        timeTicket_ = 0;
    if (timeTicket_ == timeInterval_ - 1) {
        hideToolbar();
        return;
    }
    // While annotating with the synced toolbar the limit is ignored, and a hide is tried on ticks
    // that did not already try one.
    if (isAnnotatingWithSyncedToolbar())
        hideToolbar();
}

// --- Showing and hiding --------------------------------------------------------------------------------

bool KXConfToolbarController::isAble2ShowToolbar() const
{
    if (!isToolbarHidden())
        return false;
    if (isInSilentMode())
        return false;
    // While remote controlling, the pointer is working in the other side's share, so the helper's
    // setting decides instead of the movement.
    if (isRemoteControllingWatchedShare())
        return KXConfHelper::sharedConfHelper()->isKeloRemoteControlAlwaysShowToolbar();
    return true;
}

// The first test answers true even for a toolbar that is already hidden. After it come the states
// that keep the toolbar up, where one is enough to refuse the hide. A refused hide is not queued;
// it happens when a later tick or call asks again.
bool KXConfToolbarController::isAble2HideToolbar() const
{
    if (KLProductBuildMgr::isBuildForSDK() || isInSilentMode())
        return true;
    if (isToolbarHidden())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLClosedCaptionMgr* cc = registry ? registry->closedCaptionMgr() : nullptr;
    if (cc && cc->getCCOptionWindowVisible())
        return false;
    KXConfToolbarView* toolbar = toolbarView();
    if (toolbar && toolbar->isMenuShowing())
        return false;
    if (tipsMgr_ && tipsMgr_->isTipWindowExist())
        return false;
    KXConfChatMgr* chat = registry ? registry->chatMgr() : nullptr;
    // Unread messages hold the toolbar up just while the chat is not showing. For example, 2
    // unread with the chat open do not block the hide.
    if (chat && chat->unread() > 0 && !chat->isChatShowing())
        return false;
    KLQAUIMgr* qa = registry ? registry->qaMgr() : nullptr;
    if (qa && qa->getOpenQuestionCount() >= 1)
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (isRemoteControllingWatchedShare() && helper->isKeloRemoteControlAlwaysShowToolbar())
        return false;
    if (helper->isAccessibilityNotAllowAutoHidden())
        return false;
    return !(buttonContainer_ && buttonContainer_->isMeetingInfoShow());
}

// The limit and the count are set before the test, so a call on a visible toolbar still has an
// effect: it restarts the pause, or with 0 turns the timed hide off. This method does not start
// the timer itself.
void KXConfToolbarController::showToolbar(int limit)
{
    auto protect = ns::protect(this);
    timeInterval_ = limit;
    timeTicket_ = 0;
    if (!isAble2ShowToolbar())
        return;
    fadeinToolbar();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (KLProductBuildMgr::isBuildForPakuli() && main) {
        if (auto active = ns::protect(main->activeVideoController()))
            active->refreshWatermark();
    }
    if (auto gallery = ns::protect(main ? main->wallViewController() : nullptr))
        gallery->showPageButton();
}

// The gallery's page button goes away before the fade starts, and the cursor is dealt with last. A
// refused hide leaves all of them untouched.
void KXConfToolbarController::hideToolbar()
{
    auto protect = ns::protect(this);
    if (!isAble2HideToolbar())
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto gallery = ns::protect(main ? main->wallViewController() : nullptr))
        gallery->hidePageButton();
    fadeoutToolbar();
    if (KLProductBuildMgr::isBuildForPakuli() && main) {
        if (auto active = ns::protect(main->activeVideoController()))
            active->refreshWatermark();
    }
    if (main && main->isFullScreen())
        hideCursorUntilMouseMovesIfAllowed();
}

void KXConfToolbarController::hideCursorUntilMouseMovesIfAllowed()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper && helper->isAble2HideSystemCursor())
        ns::Application::shared().setCursorHiddenUntilMouseMoves(true);
}

// A disabled toolbar is hidden whatever the argument says. Showing uses limit 0, so the counter
// will not hide the toolbar until another call, such as one from a mouse move, sets a new limit.
void KXConfToolbarController::updateToolbarShowing(bool show)
{
    auto protect = ns::protect(this);
    if (!isToolbarEnabled_) {
        if (!isToolbarHidden())
            hideToolbar();
        return;
    }
    if (show) {
        if (isToolbarHidden())
            showToolbar(0);
        return;
    }
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // When the toolbar must always be showing, a request to let it hide becomes a show with limit
    // 0. That clears an earlier limit even if the toolbar is already visible.
    if (registry && registry->isConfReady() && KXConfHelper::sharedConfHelper()->shouldToolbarAlwaysBeShowing()) {
        showToolbar(0);
        return;
    }
    if (isToolbarHidden())
        return;
    // Tips close before the hide because an existing tip window makes isAble2HideToolbar refuse
    // it.
    hideAllTips();
    if (auto tips = tipsMgr_)
        tips->hideAudioTip();
    hideToolbar();
}

void KXConfToolbarController::mainWindowWillHide()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry || !registry->isConfReady())
        return;
    hideToolbar();
    // The flag is set even when the hide was refused. From here on receiveEvent stops the counter
    // and returns, so mouse moves cannot show the toolbar while the window is away.
    mainWindowIsHidden_ = true;
}

// Unlike its neighbours this does not ask whether the meeting is ready, so the flag is cleared in
// either case.
void KXConfToolbarController::mainWindowWillShow()
{
    mainWindowIsHidden_ = false;
}

void KXConfToolbarController::mainWindowDidShow()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry || !registry->isConfReady())
        return;
    showToolbar(4);
    mainWindowIsHidden_ = false;
    if (auto audio = ns::protect(registry->audioMgr()))
        audio->updateAudioErrorTipState();
}

// --- Fading -----------------------------------------------------------------------------------------------

void KXConfToolbarController::fadeinToolbar()
{
    startFade(true);
}

void KXConfToolbarController::fadeoutToolbar()
{
    startFade(false);
}

// Either switches the toolbar at once or starts a 0.3 s fade. Both paths finish in the same end
// methods, so work that must follow a show or hide belongs there and not here.
void KXConfToolbarController::startFade(bool fadeIn)
{
    auto toolbar = ns::protect(view());
    if (!toolbar)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool noAutoHide = helper->isAccessibilityNotAllowAutoHidden();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The fade runs on system versions below 12. There, a show is still immediate if accessibility
    // forbids auto-hiding, while a hide that was allowed fades.
    const bool animate = helper->getSystemVersion() < 12 && !(fadeIn && noAutoHide);
    if (!animate) {
        if (!fadeIn) {
            toolbar->setHidden(true);
            didHideToolbarEndAnimation();
            return;
        }
        toolbar->setHidden(false);
        if (auto m = ns::protect(main))
            m->toolbarDidShowBeforeAnimation();
        didShowToolbarEndAnimation();
        return;
    }
    // A fade already running in the wanted direction is left to finish. One in the other direction
    // is stopped first, as when a hide arrives during a fade-in.
    if (animation_ && animation_->isAnimating() && animationFadesIn_ == fadeIn)
        return;
    stopAnimation();
    if (fadeIn) {
        // The view has to be unhidden before a fade-in, or there would be nothing visible to
        // animate.
        toolbar->setHidden(false);
        if (!KLProductBuildMgr::isBuildForSDK() && main)
            ns::protect(main)->toolbarDidShowBeforeAnimation();
    }
    ns::Dict entry;
    entry[ns::ViewAnimationTargetKey] = ns::Value(ns::Ref<ns::Object>(toolbar));
    entry[ns::ViewAnimationEffectKey] =
        ns::Value(std::string(fadeIn ? ns::ViewAnimationFadeInEffect : ns::ViewAnimationFadeOutEffect));
    auto animation = ns::make<ns::ViewAnimation>(std::vector<ns::Dict>{entry});
    animation->setDuration(0.3);
    animation->setAnimationCurve(ns::AnimationCurve::EaseInOut);
    animation->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
    animation->setDelegate(this);
    // The member and the direction are stored before starting, because animationDidEnd compares
    // against the one and reads the other.
    animation_ = animation;
    animationFadesIn_ = fadeIn;
    animation->startAnimation();
}

// The member is cleared and the delegate removed before stopping, so the interrupted fade cannot
// reach the end methods and report a show or hide that was replaced. The local reference keeps the
// animation alive meanwhile.
void KXConfToolbarController::stopAnimation()
{
    auto animation = animation_;
    if (!animation)
        return;
    animation_.reset();
    animation->setDelegate(nullptr);
    animation->stopAnimation();
}

void KXConfToolbarController::animationDidEnd(ns::Animation* animation)
{
    // An end report from an animation that is no longer the current one is ignored.
    if (!animation || animation != animation_.get())
        return;
    auto protect = ns::protect(this);
    auto ended = animation_;
    // The direction is copied and the member cleared before the end methods run, since they call
    // out to other objects and a new fade begun from there would overwrite both.
    const bool fadeIn = animationFadesIn_;
    ended->setDelegate(nullptr);
    animation_.reset();
    if (fadeIn)
        didShowToolbarEndAnimation();
    else
        didHideToolbarEndAnimation();
}

// Completes a show for both the faded and the immediate path. The toolbar and top bar are brought
// up first, so the main UI manager is told once they are in place.
void KXConfToolbarController::didShowToolbarEndAnimation()
{
    auto protect = ns::protect(this);
    auto toolbar = ns::protect(toolbarView());
    if (toolbar)
        toolbar->setHidden(false);
    if (auto bar = ns::protect(topbar()))
        bar->showTopbar();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    // The audio timer runs just while the user is joined by VoIP and not muted; the hide path
    // stops it again.
    if (toolbar && audio && audio->isJoinAudioByVoip() && !audio->isSelfMuted())
        toolbar->startAudioTimer();
    if (toolbar) {
        toolbar->setNeedsDisplay(true);
        toolbar->updateAudioButton();
    }
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!KLProductBuildMgr::isBuildForSDK() && main)
        main->toolbarDidShow();
    afterShowOrHide();
}

// Mirrors the show: the audio timer stops, the toolbar and top bar go, and then the main UI
// manager is told.
void KXConfToolbarController::didHideToolbarEndAnimation()
{
    auto protect = ns::protect(this);
    auto toolbar = ns::protect(toolbarView());
    if (toolbar) {
        toolbar->stopAudioTimer();
        toolbar->setHidden(true);
    }
    if (auto bar = ns::protect(topbar())) {
        bar->hideTopbar();
        // If hideTopbar has not left the bar hidden by the time it returns, it is hidden directly,
        // so the bar does not outlast the toolbar.
        if (!bar->isHidden())
            bar->setHidden(true);
    }
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!KLProductBuildMgr::isBuildForSDK() && main)
        main->toolbarDidHide();
    afterShowOrHide();
}

// The steps that follow both a show and a hide.
void KXConfToolbarController::afterShowOrHide()
{
    auto registry = ns::protect(KXConfUIMgr::sharedUIMgr());
    if (registry) {
        registry->forceUpdateAllVideos(7);
        if (auto active = ns::protect(registry->getActiveVideoMgr()))
            active->updateRemoteCameraController();
    }
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->toolbarHiddenStatusChanged();
    if (auto container = buttonContainer_)
        container->updateAllButtons();
}
