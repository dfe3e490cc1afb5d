// KLAudioMgr: the join-audio window, its first tab, where it opens, when it
// opens by itself and what it hears of call-me progress and outside
// providers.
#include "Audio/KLAudioMgr.h"

#include "Audio/KLAudioInfoWindowController.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "core/ICVMeetingItem.h"
#include "core/IRnxAudioAPI.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/ViewAnimation.h"
#include "ns/Window.h"

namespace {

// The window opens this much further right while quick start shows.
constexpr double kWindowQuickStartShift = 100;
constexpr double kWindowFadeDuration = 0.5;

KXConfToolbarController* windowToolbar()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

} // namespace

void KLAudioMgr::showAudioInfoWindow()
{
    // In silent mode nothing happens at all: even the audio wizard stays as it is.
    if (KXConfHelper::sharedConfHelper()->isInSilentMode())
        return;
    auto protect = ns::protect(this);
    closeAudioWizard();
    auto controller = audioInfoWindowController_;
    // Controller and window are held locally for the whole sequence, so the steps below act on the
    // same pair even if one of them changes the member.
    ns::Ref<ns::Window> window = controller ? ns::protect(controller->window()) : nullptr;
    if (!window)
        return;
    if (isFirstTimeShowAudioWindow_) {
        // getDefaultTab picks a real default only while the first-time flag is still set, so it
        // must be called before the flag is cleared on the next line. The other way round it would
        // return 0.
        controller->selecteAudioTabWithTag(getDefaultTab());
        isFirstTimeShowAudioWindow_ = false;
    }
    // Only a hidden window goes through this step; a repeated call on a window already on screen
    // skips it.
    if (!window->isVisible())
        controller->reSelecteAudioTabIfNeed();
    // Set before showing, so the window appears in its place at once. A window that is already
    // open is moved back to this frame too.
    window->setFrame(calcuteAudioDialogFrame(), true);
    controller->showWindow();
    // Takes the keyboard focus from the window's controls.
    window->makeFirstResponder(nullptr);
    controller->update();
    controller->showJoinIndicatorTip();
    if (auto toolbar = ns::protect(windowToolbar()))
        toolbar->hideAudioTip();
}

// The tab is chosen after showing because the first showing selects the default tab, which would
// otherwise override the tag. In silent mode the window stays closed but the tab is still
// selected.
void KLAudioMgr::showAudioInfoWithTag(int tag)
{
    showAudioInfoWindow();
    selecteAudioTabWithTag(tag);
}

void KLAudioMgr::showCallinWindow()
{
    showAudioInfoWithTag(KLAudioInfoWindowController::kTabDialIn);
}

void KLAudioMgr::selecteAudioTabWithTag(int tag)
{
    if (auto controller = audioInfoWindowController_)
        controller->selecteAudioTabWithTag(tag);
}

// Picks the tab for the first opening. The meeting's stated defaults come first, in the order
// computer, call-in, call-me, and each counts only if that way of joining is supported. Example:
// with call-in as the default but no dial-in numbers, the call-in test fails; if computer audio is
// supported and the last telephony test fails too, the result is the computer tab.
int KLAudioMgr::getDefaultTab() const
{
    if (!isFirstTimeShowAudioWindow_)
        return 0;
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    const bool computer = audio && audio->IsDefaultAudioComputer() != 0;
    const bool callIn = audio && audio->IsDefaultAudioCallIn() != 0;
    const bool callMe = audio && audio->IsDefaultAudioCallMe() != 0;
    if (computer && isSupportVoip())
        return KLAudioInfoWindowController::kTabComputerAudio;
    if (callIn && isSupportDialIn())
        return KLAudioInfoWindowController::kTabDialIn;
    if (callMe && isSupportCallMe())
        return KLAudioInfoWindowController::kTabCallMe;
    // Without computer audio the dial-in tab is the fallback, even if no dial-in number is
    // available.
    if (!isSupportVoip())
        return KLAudioInfoWindowController::kTabDialIn;
    // No stated default could be used. Someone already on the telephone then tips the choice to
    // dial-in, provided that this meeting has a number to call.
    if (hasTelephonyUserInMeeting() && isSupportDialIn())
        return KLAudioInfoWindowController::kTabDialIn;
    return KLAudioInfoWindowController::kTabComputerAudio;
}

void KLAudioMgr::closeAudioInfoWindow()
{
    // A window that is not loaded or not on screen is left alone, so this may be called at any
    // time.
    if (auto controller = audioInfoWindowController_; controller && isAudioInfoWindowVisible())
        controller->close();
}

bool KLAudioMgr::isAudioInfoWindowVisible() const
{
    const KLAudioInfoWindowController* controller = audioInfoWindowController_.get();
    // isWindowLoaded is asked before window(), so an unloaded window is answered with false
    // without being requested.
    return controller && controller->isWindowLoaded() && controller->window()->isVisible();
}

ns::Rect KLAudioMgr::calcuteAudioDialogFrame() const
{
    const KLAudioInfoWindowController* controller = audioInfoWindowController_.get();
    ns::Rect frame = KXConfHelper::sharedConfHelper()->calcWindowInitialRect(controller ? controller->window() : nullptr);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLQuickStartMgr* quickStart = main ? main->quickStartMgr() : nullptr;
    // An initial x of 300 becomes 400 while quick start shows; the size and the vertical position
    // do not change.
    if (quickStart && quickStart->isShowingQuickStart())
        frame.origin.x += kWindowQuickStartShift;
    return frame;
}

ns::Rect KLAudioMgr::getAudioOptionButtonFrame() const
{
    if (KXConfHelper::sharedConfHelper()->isSendingSharing()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        KLFitMgr* fit = share ? share->getFitMgr() : nullptr;
        return fit ? fit->audioOptionButtonFrame() : ns::Rect();
    }
    KXConfToolbarController* toolbar = windowToolbar();
    return toolbar ? toolbar->audioOptionButtonFrame() : ns::Rect();
}

ns::Rect KLAudioMgr::joinComputerButtonFrame() const
{
    return audioInfoWindowController_ ? audioInfoWindowController_->joinComputerButtonFrame() : ns::Rect();
}

void KLAudioMgr::setAudioInfoWindowPosition(ns::Point origin)
{
    if (ns::Window* window = audioInfoWindowController_ ? audioInfoWindowController_->window() : nullptr)
        window->setFrameOrigin(origin);
}

void KLAudioMgr::update()
{
    if (auto controller = audioInfoWindowController_)
        controller->update();
}

void KLAudioMgr::onConfReady()
{
    auto protect = ns::protect(this);
    // The controller hears of readiness first, so the outside provider's view is put up after its
    // own set-up.
    if (auto controller = audioInfoWindowController_)
        controller->onConfReady();
    update3rdPartyTeleInfo();
    // Logged before the check below, which may raise the system's prompt, so the log keeps the
    // status as it was before the user was asked.
    logMicrophoneAuthorizationAtReady();
    p_checkMicrophoneAuthorization();
}

void KLAudioMgr::update3rdPartyTeleInfo()
{
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    auto controller = audioInfoWindowController_;
    // Nothing changes unless the meeting uses outside telephone audio. The method only puts that
    // view up and never takes it down.
    if (!item || !controller || item->IsOtherTeleConfAudio() == 0)
        return;
    controller->show3rdParyTeleView();
    const Rnx::CStringT<char> info = item->GetOtherTeleConfInfo();
    // Empty text is passed on as nullopt, so the controller can tell "no information" from a real
    // text.
    controller->update3rdPartyWithInfo(info.IsEmpty() ? std::nullopt
                                                      : std::optional<std::string>(std::string(info.GetString())));
}

void KLAudioMgr::showAudioSelectionWindow(const ns::Notification&)
{
    auto protect = ns::protect(this);
    showAudioInfoWindow();
    auto controller = audioInfoWindowController_;
    // Asked after showing. The warning is left out while the outside provider's view is up, since
    // audio is then not joined through this window's tabs.
    if (controller && !controller->is3rdPartyTeleViewShowing())
        controller->setShouldShowNoAudioWarning(true);
}

void KLAudioMgr::autoJoinAudioChanged(const ns::Notification&)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // A change that comes before the conference is ready is dropped, not kept for later.
    if (registry && registry->isConfReady())
        update();
}

void KLAudioMgr::calloutStatusChanged(const ns::Notification& notification)
{
    // The notification carries the status as a number, which is narrowed to int for the
    // controller.
    if (auto controller = audioInfoWindowController_)
        controller->updateCalloutWithStatus(int(KXConfEventHandler::parseNotifyInt(notification)));
}

void KLAudioMgr::showFeedbackErrorInfo(const std::string& text)
{
    if (auto controller = audioInfoWindowController_)
        controller->showFeedbackErrorInfo(text);
}

void KLAudioMgr::hideFeedbackErrorInfo()
{
    if (auto controller = audioInfoWindowController_)
        controller->hideFeedbackErrorInfo();
}

void KLAudioMgr::hideCallStatusTip()
{
    if (auto controller = audioInfoWindowController_)
        controller->hideCallStatusTip();
}

void KLAudioMgr::setShouldShowNoAudioWarning(bool on)
{
    if (auto controller = audioInfoWindowController_)
        controller->setShouldShowNoAudioWarning(on);
}

// --- Fading in and out ---------------------------------------------------------------------------

void KLAudioMgr::animateToShow()
{
    auto controller = audioInfoWindowController_;
    ns::Ref<ns::Window> window = controller ? ns::protect(controller->window()) : nullptr;
    // A window on screen or a fade-in still running makes the call do nothing, so repeated calls
    // do not start a second animation.
    if (!window || window->isVisible() || (audioShowAnimate_ && audioShowAnimate_->isAnimating()))
        return;
    const ns::Rect start = getAudioOptionButtonFrame();
    // Placed on the button before it is shown; otherwise it would flash at its old position before
    // the fade starts.
    window->setFrame(start, true);
    controller->showWindow();
    audioShowAnimate_ = fadeAnimation(window, start, calcuteAudioDialogFrame(), ns::ViewAnimationFadeInEffect);
    audioShowAnimate_->startAnimation();
}

void KLAudioMgr::animateToClose()
{
    auto controller = audioInfoWindowController_;
    ns::Ref<ns::Window> window = controller ? ns::protect(controller->window()) : nullptr;
    // Mirrors the guard of animateToShow: there must be a visible window and no fade-out under
    // way.
    if (!window || !window->isVisible() || (audioCloseAnimate_ && audioCloseAnimate_->isAnimating()))
        return;
    // Starts from the window's present frame, so a window that the user has moved shrinks from
    // where it is. The window is not closed here but in animationDidEnd, once the fade is over.
    audioCloseAnimate_ =
        fadeAnimation(window, window->frame(), getAudioOptionButtonFrame(), ns::ViewAnimationFadeOutEffect);
    audioCloseAnimate_->startAnimation();
}

// Builds the animation for both directions without starting it. The caller must store it in its
// member first, because animationDidEnd tells the two fades apart by comparing against those
// members.
ns::Ref<ns::ViewAnimation> KLAudioMgr::fadeAnimation(const ns::Ref<ns::Window>& window, ns::Rect start, ns::Rect end,
                                                      const char* effect)
{
    auto animation = ns::make<ns::ViewAnimation>(std::vector<ns::Dict>{
        ns::Dict{{ns::ViewAnimationTargetKey, ns::Value(std::static_pointer_cast<ns::Object>(window))},
                 {ns::ViewAnimationStartFrameKey, ns::Value(start)},
                 {ns::ViewAnimationEndFrameKey, ns::Value(end)},
                 {ns::ViewAnimationEffectKey, ns::Value(std::string(effect))}}});
    // Starting returns at once, so the stored reference has to keep the animation alive until its
    // end is reported.
    animation->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
    animation->setAnimationCurve(ns::AnimationCurve::EaseInOut);
    animation->setDuration(kWindowFadeDuration);
    // Brings the end of the fade to animationDidEnd, which releases the animation and, after a
    // fade-out, closes the window.
    animation->setDelegate(this);
    return animation;
}

void KLAudioMgr::animationDidEnd(ns::Animation* animation)
{
    // Not inside the animation's own callback: it may be released here. A
    // perform, so that clean-up cancels it before the module goes.
    ns::perform(this, "animationDidEnd", 0, [weak = ns::weakRef(this), animation] {
        auto self = weak.lock();
        if (!self)
            return;
        // The raw pointer is only compared, never followed, so it does no harm if the animation is
        // gone by now. If it matches neither member, nothing happens.
        if (animation && animation == self->audioShowAnimate_.get()) {
            self->audioShowAnimate_.reset();
            return;
        }
        // Only the fade-out closes the window, which is still at the button's frame then. Both
        // ways of showing it set a new frame first, so the small one is not seen again.
        if (animation && animation == self->audioCloseAnimate_.get()) {
            if (auto controller = self->audioInfoWindowController_)
                controller->close();
            self->audioCloseAnimate_.reset();
        }
    });
}
