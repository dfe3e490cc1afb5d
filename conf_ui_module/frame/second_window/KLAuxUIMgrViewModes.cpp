// KLAuxUIMgr: showing and hiding the second window and its speaker, the
// modes the dual display strategy passes on (minimal video, silent and
// companion mode), full screen, float on top and the window's events.
#include "frame/second_window/KLAuxUIMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxWindowFullscreenMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "frame/second_window/KLCompanionViewController.h"
#include "frame/second_window/KLMeetingAuxWindow.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

// Bridge events telling the main-window module that the meeting entered or
// left full screen.
constexpr int kAuxUIMgrBridgeTypeConfWindow = 8;
constexpr int kAuxUIMgrBridgeEnterFullScreen = 10;
constexpr int kAuxUIMgrBridgeExitFullScreen = 11;
constexpr const char* kAuxUIMgrFullScreenTip = "Press ESC or double-click to exit full screen mode";
constexpr const char* kAuxUIMgrFullScreenTipFont = "Lucida Grande";
constexpr double kAuxUIMgrFullScreenTipFontSize = 22;

// Passes the event on with an empty value; while the bridge has no klPTData() object the event is
// dropped.
void auxUIMgrBridgeEvent(int subType)
{
    if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kAuxUIMgrBridgeTypeConfWindow, subType, ns::Value());
}

// The tips are shown by the meeting window's toolbar.
ns::Ref<KXConfToolbarController> auxUIMgrTips()
{
    // Callers must check the result, which is null while there is no main UI manager or it has no
    // toolbar.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return ns::protect(main ? main->toolbarController() : nullptr);
}

// The received-share bar of the second window keeps its status window one
// level above the window, whose level full screen changes.
void auxUIMgrUpdateFitBarLevel(ns::Window* window)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLFitBarMgr* bars = registry ? registry->fitbarMgr() : nullptr;
    if (auto bar = ns::protect(bars && window ? bars->getFitBar(window) : nullptr))
        bar->updateStatusWndLevel();
}

bool auxUIMgrIsSending()
{
    return KXConfHelper::sharedConfHelper()->isSendingSharing();
}

} // namespace

// --- Showing ---------------------------------------------------------------------------------------------

void KLAuxUIMgr::showAuxWindow(bool show)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // This return comes before both branches, so a direct share client neither shows nor closes
    // the second window here.
    if (helper->isDirectShareClient())
        return;
    auto window = auxWindow_;
    if (!window)
        return;
    // Holds a reference to the manager until the method returns, as the window calls below may run
    // other code.
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    const bool silent = registry && registry->isInSilentMode();
    // Silent mode wins over the request: with show true and silent true the code falls through and
    // closes the window, just as for show false.
    if (show && !silent) {
        // The videos are locked for as long as the window changes and unlocked straight after;
        // each branch must keep its lock and unlock paired.
        lockMainVideo();
        window->orderFront();
        unlockMainVideo();
        return;
    }
    // The annotation tool window is dealt with first, while the window is still open.
    try2CloseAnnoToolWindow();
    lockMainVideo();
    window->close();
    unlockMainVideo();
}

void KLAuxUIMgr::showNormalVideo(bool show)
{
    auto protect = ns::protect(this);
    // The window comes up before the active video starts. Hiding runs the other way round: video,
    // received share and gallery are stopped first, and only then is the window closed.
    if (show) {
        showAuxWindow(true);
        startNormalViewMode();
        return;
    }
    // Read before the stops below, since ending the received share may change what the window
    // shows.
    const bool wasShowingShare = !isWindowShowVideo_;
    if (auto active = activeVideoController_)
        active->stopActiveVideo();
    stopCurrentReceivingShare();
    if (auto wall = wallViewController_)
        wall->stopWallViewVideo();
    showAuxWindow(false);
    // The share's fit bar needs hiding here only if a share filled the window and the window was
    // in full screen.
    if (wasShowingShare && isFullScreen_) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
            share->hideFitBar();
    }
}

void KLAuxUIMgr::startNormalViewMode()
{
    if (auto active = activeVideoController_)
        active->startActiveVideo();
}

void KLAuxUIMgr::lockMainVideo()
{
    // A controller may not exist yet, so each is tested on its own. unlockMainVideo goes through
    // the same three; a controller added to one must be added to the other.
    if (auto c = activeVideoController_)
        c->lockVideo();
    if (auto c = viewSharingController_)
        c->lockVideo();
    if (auto c = wallViewController_)
        c->lockVideo();
}

void KLAuxUIMgr::unlockMainVideo()
{
    if (auto c = activeVideoController_)
        c->unlockVideo();
    if (auto c = viewSharingController_)
        c->unlockVideo();
    if (auto c = wallViewController_)
        c->unlockVideo();
}

void KLAuxUIMgr::lockFullscreenVideo()
{
    // Locks before hiding the content; unlockFullscreenVideo undoes this in reverse, showing the
    // content first and unlocking last.
    lockMainVideo();
    if (ns::View* view = mainView())
        view->setHidden(true);
}

void KLAuxUIMgr::unlockFullscreenVideo()
{
    if (ns::View* view = mainView())
        view->setHidden(false);
    unlockMainVideo();
}

void KLAuxUIMgr::forceUpdateAllVideos(uint64_t reason)
{
    // Covers the active video and the gallery only; the received share is not refreshed here,
    // although destroyAllRenders does include it.
    if (auto c = activeVideoController_)
        c->forceUpdateAllVideos(reason);
    if (auto c = wallViewController_)
        c->forceUpdateAllVideos(reason);
}

void KLAuxUIMgr::destroyAllRenders()
{
    if (auto c = activeVideoController_)
        c->destroyAllRenders();
    if (auto c = wallViewController_)
        c->destroyAllRenders();
    if (auto c = viewSharingController_)
        c->destroyRender();
}

// --- Modes of the meeting ----------------------------------------------------------------------------------

void KLAuxUIMgr::switchMinimalVideoAction()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    const bool silent = registry && registry->isInSilentMode();
    // Both states are read afresh, so leaving one mode does not bring the video back while the
    // other holds: minimal false and silent true gives showNormalVideo(false).
    showNormalVideo(!(isMinimalMode() || silent));
    // The level is updated after the window has been shown or closed.
    if (KLMeetingAuxWindow* window = meetingWindow())
        window->updateWindowLevel();
}

void KLAuxUIMgr::switch2SilentModeAction(bool)
{
    // The argument is ignored; the registry's current silent state decides, combined with minimal
    // mode as in switchMinimalVideoAction.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    const bool silent = registry && registry->isInSilentMode();
    showNormalVideo(!(isMinimalMode() || silent));
}

void KLAuxUIMgr::onSwitch2VideoCompanionMode(bool on)
{
    auto protect = ns::protect(this);
    auto companion = companionViewController_;
    if (on) {
        KXConfHelper* helper = KXConfHelper::sharedConfHelper();
        if (!companion)
            return;
        // The companion view gives way to a share received in this window and to silent mode; in
        // either case it is hidden even though companion mode is on.
        if (!helper->isReceivingSharing2AuxWnd() && !helper->isInSilentMode())
            companion->showCompanionView();
        else
            companion->hideCompanionView();
        return;
    }
    if (companion)
        companion->hideCompanionView();
    // Minimal mode keeps the video away after companion mode ends. Silent mode needs no test here,
    // because showAuxWindow closes the window instead of showing it.
    if (!isMinimalMode())
        showNormalVideo(true);
}

void KLAuxUIMgr::resetTopic()
{
    // The topic matters only in companion mode; outside it the companion view is left untouched.
    if (!KXConfHelper::sharedConfHelper()->isInVideoCompanionMode())
        return;
    if (auto companion = companionViewController_)
        companion->resetTopic();
}

// --- Full screen and level -------------------------------------------------------------------------------

void KLAuxUIMgr::toggleFullScreen()
{
    if (auto toggler = auxWindowFullscreenMgr_)
        toggler->toggleFullScreen();
}

void KLAuxUIMgr::enterFullScreen()
{
    // isFullScreen_ is set by the windowDidEnterFullScreen and windowDidExitFullScreen handlers,
    // not by the toggle, so it tells the state last reported by the window.
    if (!isFullScreen_)
        toggleFullScreen();
}

void KLAuxUIMgr::exitFullScreen()
{
    if (isFullScreen_)
        toggleFullScreen();
}

void KLAuxUIMgr::toggleFloatOnTop()
{
    // In full screen only the flag changes; the level is left alone until windowDidExitFullScreen
    // calls updateWindowLevel.
    floatOnTop_ = !floatOnTop_;
    if (isFullScreen_)
        return;
    if (KLMeetingAuxWindow* window = meetingWindow())
        window->updateWindowLevel();
}

// --- The window's events -----------------------------------------------------------------------------------

void KLAuxUIMgr::windowWillEnterFullScreen()
{
    // The level set for the normal window is dropped before full screen begins;
    // windowDidExitFullScreen sets it again.
    if (KLMeetingAuxWindow* window = meetingWindow())
        window->resetWindowLevel();
    auxUIMgrBridgeEvent(kAuxUIMgrBridgeEnterFullScreen);
}

void KLAuxUIMgr::windowDidEnterFullScreen()
{
    auto protect = ns::protect(this);
    // Set before the relayout, so that layout which depends on full screen, such as the wider
    // button margin, sees the new state.
    isFullScreen_ = true;
    relayoutUI();
    if (auto sharing = viewSharingController_)
        sharing->windowDidEnterFullScreen();
    // The thumbnail strip is told of the change only while a share is being sent.
    if (auxUIMgrIsSending()) {
        if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
            strip->windowDidEnterFullScreen();
    }
    // Shown on the screen that holds the second window, which need not be the screen of the
    // toolbar's own window.
    if (auto tips = auxUIMgrTips()) {
        tips->showWithTip(KXBundleHelper::localizedString(kAuxUIMgrFullScreenTip), kAuxUIMgrFullScreenTipFont,
                          kAuxUIMgrFullScreenTipFontSize, getWindowScreen().get());
    }
    auxUIMgrUpdateFitBarLevel(auxWindow_.get());
}

void KLAuxUIMgr::windowWillExitFullScreen()
{
    if (auto sharing = viewSharingController_)
        sharing->windowWillExitFullScreen();
}

void KLAuxUIMgr::windowDidExitFullScreen()
{
    auto protect = ns::protect(this);
    // Cleared before the level update and the relayout, which would otherwise still find the
    // window in full screen.
    isFullScreen_ = false;
    // One reference serves both window calls and keeps the window alive across the relayout
    // between them.
    auto window = ns::protect(meetingWindow());
    if (window)
        window->updateWindowLevel();
    relayoutUI();
    if (window)
        window->update2NormalWindow();
    // Stricter than on entering: the strip is not told if this window is receiving a share as
    // well.
    if (auxUIMgrIsSending() && !KXConfHelper::sharedConfHelper()->isReceivingSharing2AuxWnd()) {
        if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
            strip->windowDidExitFullScreen();
    }
    // The tip is closed by its text, so this must be the same localised string that
    // windowDidEnterFullScreen showed.
    if (auto tips = auxUIMgrTips())
        tips->closeTipWithString(KXBundleHelper::localizedString(kAuxUIMgrFullScreenTip));
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The two windows share one exit event. If the main window is still in full screen the meeting
    // counts as such, and nothing is sent.
    if (!(main && main->isFullScreen()))
        auxUIMgrBridgeEvent(kAuxUIMgrBridgeExitFullScreen);
    auxUIMgrUpdateFitBarLevel(auxWindow_.get());
}

void KLAuxUIMgr::windowWillMiniaturize()
{
    // Mirrors full screen: the level is reset before the window goes into the Dock and updated
    // once it is back.
    if (KLMeetingAuxWindow* window = meetingWindow())
        window->resetWindowLevel();
}

void KLAuxUIMgr::windowDidDeminiaturize()
{
    if (KLMeetingAuxWindow* window = meetingWindow())
        window->updateWindowLevel();
}

void KLAuxUIMgr::windowDidMove()
{
    if (auto toggler = auxWindowFullscreenMgr_)
        toggler->windowDidMove();
}

void KLAuxUIMgr::windowWillResize(ns::Size size)
{
    auto protect = ns::protect(this);
    if (auto c = mainViewController_)
        c->windowWillResize(auxWindow_.get(), size);
    if (auto c = activeVideoController_)
        c->windowWillResize(auxWindow_.get(), size);
}

void KLAuxUIMgr::windowDidResize()
{
    auto window = auxWindow_;
    if (!window)
        return;
    auto protect = ns::protect(this);
    // The controllers get the content size, without the title bar, whereas windowWillResize passes
    // on the size it was given.
    const ns::Size size = window->contentRectForFrameRect(window->frame()).size;
    if (auto c = mainViewController_)
        c->windowDidResize(size);
    if (auto c = activeVideoController_)
        c->windowDidResize(size);
    // The gallery and the share follow the window's size through their
    // layout.
    if (auto c = wallViewController_)
        c->relayoutUI();
    if (auto c = viewSharingController_)
        c->windowDidResize(size);
    if (auto toggler = auxWindowFullscreenMgr_)
        toggler->windowDidResize();
    // Comes last, after the window's own content has taken its new size.
    if (auxUIMgrIsSending()) {
        if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
            strip->windowDidResize();
    }
}
