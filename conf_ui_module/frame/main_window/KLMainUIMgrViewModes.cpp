// KLMainUIMgr: the view modes of the meeting window. The videos show as the
// active speaker or as the gallery; independently the window can be shrunk
// to the minimal-video window, replaced by the silent-mode (waiting) view,
// by quick start or by the companion view, put in full screen or kept on
// top. Switches go out through the registry and the display strategy and
// come back here (switchWallViewAction, switchMinimalVideoAction,
// switch2SilentModeAction); the gallery and full-screen states are
// remembered across shares, minimal video and silent mode. Every other part
// is told by a direct call; nothing is posted.
#include "frame/main_window/KLMainUIMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLCompanionViewController.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KLFitBarMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfStatus.h"
#include "ns/Application.h"
#include "ns/View.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace {

// These two sentences are themselves the keys handed to localizedString(), so rewording one also
// changes what is looked up.
constexpr const char* kMainUIMgrSharingMinimizeText = "You cannot minimize Kelo when you are sharing Kelo windows";
constexpr const char* kMainUIMgrRecordingMinimizeText =
    "You cannot minimize Kelo when you are recording this meeting.";
// What attendees see (conference-status slot 50) and the host's layout
// (slot 45) when they follow the host.
constexpr int32_t kMainUIMgrAttendeeSeeGallery = 1;
constexpr int32_t kMainUIMgrAttendeeFollowHost = 2;
constexpr int32_t kMainUIMgrHostLayoutGallery = 1;
// The recording manager's local recording status while this computer records.
constexpr int32_t kMainUIMgrRecordingLocally = 1;
// Fewest users for the gallery at ready or after companion mode on two
// monitors.
constexpr int kMainUIMgrDualGalleryMinUsers = 3;

// Runs step on the object when it is there, keeping it alive for the call.
template <class T, class F>
void mainUIMgrWith(T* object, F step)
{
    if (auto kept = ns::protect(object))
        step(*kept);
}

KXConfUIMgr* mainUIMgrRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// This and the three queries below answer false without a registry. For the gallery check that
// means not ready and not taking meeting events, so a missing registry refuses it.
bool mainUIMgrRegistryInSilentMode()
{
    KXConfUIMgr* registry = mainUIMgrRegistry();
    return registry && registry->isInSilentMode();
}

bool mainUIMgrRespondsMeetingUIEvents()
{
    KXConfUIMgr* registry = mainUIMgrRegistry();
    return registry && registry->respondsMeetingUIEvents();
}

bool mainUIMgrConfReady()
{
    KXConfUIMgr* registry = mainUIMgrRegistry();
    return registry && registry->isConfReady();
}

bool mainUIMgrDualMode()
{
    KXConfUIMgr* registry = mainUIMgrRegistry();
    return registry && registry->isDualMode();
}

// I send a share while the meeting's own windows are left out of it.
bool mainUIMgrSendingShareWithoutOwnWindows()
{
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return false;
    // Without a share manager the meeting's windows count as left out, so any share being sent
    // makes this true.
    KXConfUIMgr* registry = mainUIMgrRegistry();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return !(share && share->isEnableShareKeloWindows());
}

KXConfVideoThumbnailViewBarController* mainUIMgrStrip()
{
    return KXConfUIMgr::sharedThumbnailController();
}

// Slots 50 and 45 of the conference-status object decide the gallery of a
// view-only attendee; nothing without the object.
std::optional<bool> mainUIMgrAttendeeWantsGallery()
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status)
        return std::nullopt;
    // The attendee mode is read first, and the host's layout matters only for mode 2. Mode 1 gives
    // the gallery; mode 2 gives it only with host layout 1; other modes give the speaker view. The
    // caller must tell false from no value, since only false can switch the gallery off.
    const int32_t mode = status->GetAttendeeVideoMode();
    if (mode == kMainUIMgrAttendeeFollowHost)
        return status->GetHostVideoLayout() == kMainUIMgrHostLayoutGallery;
    return mode == kMainUIMgrAttendeeSeeGallery;
}

} // namespace

// --- Building and tear-down of the regions ----------------------------------------------------

void KLMainUIMgr::createViewModeRegions(ns::View* parent)
{
    // The member is set before initialization, so code reached from initWithParentView() already
    // finds the controller. The minimal-video manager below is set up in the same order.
    auto wall = ns::make<KLConfWallViewController>();
    wallViewController_ = wall;
    wall->initWithParentView(parent);
    auto minimal = ns::make<KLConfMinimalVideoMgr>();
    minimalVideoMgr_ = minimal;
    minimal->init();
}

// Both views share one parent but not one owner: the silent-mode helper belongs to the registry
// and is skipped when missing, while the companion controller is created and held here.
void KLMainUIMgr::createSilentModeAndCompanionViews(ns::View* parent)
{
    KXConfUIMgr* registry = mainUIMgrRegistry();
    if (auto silent = ns::protect(registry ? registry->silentModeHelper() : nullptr))
        silent->createViewWithParentView(parent);
    auto companion = ns::make<KLCompanionViewController>();
    companionViewController_ = companion;
    companion->initWithParentView(parent);
}

// Each member is emptied before its clean-up runs, so calls that come back during clean-up see
// null and a second release does nothing. The local variable keeps the object alive until its
// clean-up has returned.
void KLMainUIMgr::releaseViewModeRegions()
{
    if (auto wall = std::exchange(wallViewController_, nullptr))
        wall->cleanUp();
    if (auto minimal = std::exchange(minimalVideoMgr_, nullptr))
        minimal->cleanup();
}

// --- Entry conditions --------------------------------------------------------------------------

bool KLMainUIMgr::isAble2EnterWallViewMode() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isInVideoCompanionMode())
        return false;
    // The strategies ask for at least one other user: asked on every gallery
    // switch, it must not count the whole meeting.
    const int others = helper->hasVideoUserOtherThanMyself() ? 1 : 0;
    KXConfUIMgr* registry = mainUIMgrRegistry();
    KLMeetingDisplayStrategyProtocol* strategy = registry ? registry->displayStyle() : nullptr;
    // No strategy means not legal, which refuses the gallery to an ordinary participant. The
    // view-only branch below does not use this value.
    const bool legal = strategy && strategy->isLegalCount4WallView(others);
    const bool performance = helper->hasEnoughPerformanceForWallView();
    const bool sharingIntoWindow = helper->isReceivingSharing2MainWnd();
    // View-only attendees are judged by their own rules and leave here with a final answer; the
    // checks on the window, minimal video and quick start further down are not applied to them.
    if (helper->isViewOnly()) {
        if (!performance || !helper->isViewOnlyClientOnMMR())
            return false;
        // A share shown in the main window leaves room for the gallery only in the split view. The
        // last test of the participants' path follows the same rule.
        if (sharingIntoWindow && !isShowSharingWithSplitView())
            return false;
        int sendingVideo = 0;
        int withoutVideo = 0;
        KLUserHelper::getAllUserCount(sendingVideo, withoutVideo);
        if (sendingVideo <= 0)
            return false;
        int hosts = 0;
        int coHosts = 0;
        int waiting = 0;
        int tempTalk = 0;
        const int all = KLUserHelper::getAllUserCount(hosts, coHosts, waiting, tempTalk);
        // People still waiting are not counted, and more than one must remain: 3 users with 1
        // waiting leave 2 and pass, while with 2 waiting only 1 is left and the gallery is
        // refused.
        return all - waiting > 1;
    }
    // From here on it is about ordinary participants. These are conditions of the window and the
    // machine; the next two tests add a share being sent, quick start and the state of the
    // meeting.
    if (!legal || !isWindowShowingVideo_ || !performance || isMinimalVideoMode_)
        return false;
    if (mainUIMgrSendingShareWithoutOwnWindows() || isWindowShowQuickStart())
        return false;
    if (!mainUIMgrConfReady() || !mainUIMgrRespondsMeetingUIEvents() || mainUIMgrRegistryInSilentMode())
        return false;
    if (sharingIntoWindow)
        return isShowSharingWithSplitView();
    return true;
}

// Stricter than the gallery about sharing: any share being sent refuses it, even one that includes
// the meeting's own windows. It asks neither for a ready meeting nor for other users.
bool KLMainUIMgr::isAble2EnterSpeakerViewMode() const
{
    return isWindowShowingVideo_ && !KXConfHelper::sharedConfHelper()->isSendingSharing() &&
           !isMinimalVideoMode_ && !mainUIMgrRegistryInSilentMode() && mainUIMgrRespondsMeetingUIEvents();
}

// Full screen must be left first, and a share being sent refuses it whichever windows that share
// includes. toggleMinimalVideo() does its own share test and does not call this.
bool KLMainUIMgr::isAble2EnterMinimalVideo() const
{
    return !KXConfHelper::sharedConfHelper()->isSendingSharing() && !isFullScreen_ &&
           !mainUIMgrRegistryInSilentMode();
}

// A share being sent blocks full screen only when it leaves out the meeting's own windows.
bool KLMainUIMgr::isAble2EnterFullscreen() const
{
    return !mainUIMgrSendingShareWithoutOwnWindows() && mainUIMgrConfReady() && !isMinimalVideoMode_ &&
           mainUIMgrRespondsMeetingUIEvents();
}

// --- Gallery and speaker view -------------------------------------------------------------------

void KLMainUIMgr::toggleWallViewMode()
{
    auto protect = ns::protect(this);
    // The mode is not changed here. The request goes to the registry and comes back to
    // switchWallViewAction(), which flips the flag; without a registry the mode stays as it is.
    if (auto registry = ns::protect(mainUIMgrRegistry()))
        registry->switchWallViewAction();
    // Refreshed after the switch has come back, so the buttons show the state of the new mode.
    KXConfButtonContainer* buttons = toolbarController_ ? toolbarController_->buttonContainer() : nullptr;
    mainUIMgrWith(buttons, [](KXConfButtonContainer& container) {
        container.updateCameraButton();
        container.updateKubiButton();
        container.updateShowSelfView();
    });
}

// The flag is tested first because the switch is a pure toggle: calling it while in the gallery
// would leave the gallery.
void KLMainUIMgr::enterWallViewMode()
{
    if (!isWallViewMode_)
        toggleWallViewMode();
}

void KLMainUIMgr::exitWallViewMode()
{
    if (isWallViewMode_)
        toggleWallViewMode();
}

void KLMainUIMgr::switchWallViewAction()
{
    auto protect = ns::protect(this);
    // Flipped before any region is told, so whatever asks isWallViewMode() during the switch gets
    // the new mode.
    isWallViewMode_ = !isWallViewMode_;
    if (isWallViewMode_) {
        // The old mode is stopped before the new one starts, in both directions, so the speaker
        // view and the gallery do not run side by side.
        stopNormalViewMode();
        showTypeGalleryVideo();
        if (auto window = confWindow_)
            window->setMinSize(ns::Size(kWallViewMinWidth, kWallViewMinHeight));
    } else {
        exitTypeGalleryVideo();
        startNormalViewMode();
        // Lowered for the gallery: the window's own minimum again.
        if (auto window = confWindow_)
            window->setMinSize(ns::Size(KXConfMainWindow::kMinWidth, KXConfMainWindow::kMinHeight));
    }
    const bool wall = isWallViewMode_;
    mainUIMgrWith(mainUIMgrStrip(), [wall](auto& strip) { strip.onSwitch2WallView(wall); });
    // The gallery's own setting records the choice for later: chooseViewModeOnConfReady() and the
    // return from companion mode read it. With two monitors a switch leaves that setting
    // unchanged.
    if (!mainUIMgrDualMode())
        mainUIMgrWith(wallViewController_.get(), [wall](auto& gallery) { gallery.setShowVideoAsWallView(wall); });
    mainUIMgrWith(toolbarController_.get(), [](auto& toolbar) { toolbar.onSwitchWallViewMode(); });
}

// Restarts the speaker layout: the strip first, then the sizes of the active video and of a
// received share, and the content type last, once both have their sizes.
void KLMainUIMgr::startNormalViewMode()
{
    auto protect = ns::protect(this);
    mainUIMgrWith(mainUIMgrStrip(), [](auto& strip) { strip.startShowingVideoList(); });
    mainUIMgrWith(activeVideoController_.get(), [](auto& active) { active.updateVideoContentSize(); });
    mainUIMgrWith(sharingViewController_.get(), [](auto& sharing) { sharing.updateSharingContentSize(); });
    showTypeActiveVideo();
}

// Stops the strip and the active speaker but not a received share, and leaves the content type to
// whichever view comes next.
void KLMainUIMgr::stopNormalViewMode()
{
    auto protect = ns::protect(this);
    mainUIMgrWith(mainUIMgrStrip(), [](auto& strip) { strip.stopShowingVideoList(); });
    mainUIMgrWith(activeVideoController_.get(), [](auto& active) { active.stopActiveVideo(); });
}

void KLMainUIMgr::showTypeGalleryVideo()
{
    auto protect = ns::protect(this);
    // Set before the calls, so the gallery and the side panel's split view already find the new
    // content type when they start and lay out.
    windowContentType_ = kContentWallView;
    mainUIMgrWith(wallViewController_.get(), [](auto& gallery) { gallery.startWallViewVideo(); });
    mainUIMgrWith(sidePanelMgr_.get(), [](auto& side) { side.relayoutSplitView(); });
}

void KLMainUIMgr::exitTypeGalleryVideo()
{
    auto protect = ns::protect(this);
    // Quick start may have taken the window before the gallery is left; its type is then kept,
    // because writing the active-video type over it would lose track of what is shown.
    if (windowContentType_ != kContentQuickStart)
        windowContentType_ = kContentActiveVideo;
    mainUIMgrWith(wallViewController_.get(), [](auto& gallery) { gallery.stopWallViewVideo(); });
    mainUIMgrWith(sidePanelMgr_.get(), [](auto& side) { side.relayoutSplitView(); });
}

void KLMainUIMgr::onConfUserUpdated()
{
    auto protect = ns::protect(this);
    if (KXConfHelper::sharedConfHelper()->isViewOnly()) {
        updateAttendeeVideoLayoutMode(false);
        return;
    }
    const bool able = isAble2EnterWallViewMode();
    // When users leave and the gallery is no longer possible, it is exited and remembered. If the
    // last other user leaves and the strategy refuses a count of 0, the speaker view takes over;
    // when someone joins again, the block below brings the gallery back.
    if (!able && isWallViewMode_) {
        exitWallViewMode();
        isWallViewModeBeforeMulti2Single_ = true;
        return;
    }
    if (isWallViewModeBeforeMulti2Single_ && able && !isWallViewMode_) {
        enterWallViewMode();
        // Cleared after the return, so leaving the gallery by hand later is not undone by the next
        // user update.
        isWallViewModeBeforeMulti2Single_ = false;
    }
}

void KLMainUIMgr::saveCurrentWallViewStatusThenExit()
{
    // Returns without clearing the memory, which matters when modes follow one another. Gallery to
    // minimal video sets it; silent mode then calls this again with the gallery already off, and
    // the earlier memory must survive.
    if (!isWallViewMode_)
        return;
    isWallViewModeBeforeExiting_ = true;
    exitWallViewMode();
}

void KLMainUIMgr::restorePreviousWallViewStatus()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Returning here keeps the memory, so a later call can still bring the gallery back once the
    // share, silent mode or minimal video is over.
    if (mainUIMgrRegistryInSilentMode() || helper->isReceivingSharing() || !isWallViewModeBeforeExiting_ ||
        isMinimalVideoMode_ || !mainUIMgrRespondsMeetingUIEvents())
        return;
    // The memory is used up at this point, even if nobody else is in the meeting and the gallery
    // is therefore not entered.
    isWallViewModeBeforeExiting_ = false;
    if (helper->getVideoUserListCountWithoutMyself() >= 1)
        enterWallViewMode();
}

void KLMainUIMgr::updateAttendeeVideoLayoutMode(int delayed)
{
    if (!KXConfHelper::sharedConfHelper()->isViewOnlyClientOnMMR())
        return;
    KLTimerMgr* clock = KLTimerMgr::shareTimer_0_1();
    // Holds only a weak reference, because the timer may fire after this object is gone; the
    // callback then does nothing.
    auto evaluate = [weak = weakSelf()] {
        auto self = std::static_pointer_cast<KLMainUIMgr>(weak.lock());
        if (!self)
            return;
        std::optional<bool> wanted = mainUIMgrAttendeeWantsGallery();
        if (!wanted)
            return;
        // The wish from the conference status gives way to what is possible: a host in the gallery
        // does not force it on an attendee whose window cannot show it now.
        if (!self->isAble2EnterWallViewMode())
            wanted = false;
        // Switches only on a difference. The switch is a toggle, so calling it when the mode
        // already fits would turn to the wrong one.
        if (*wanted != self->isWallViewMode())
            self->toggleWallViewMode();
    };
    // Any value other than zero puts the decision off to the timer; zero decides at once.
    if (delayed) {
        if (clock)
            clock->addTimer(this, kAttendeeVideoLayoutTimerName, kAttendeeVideoLayoutInterval, 1,
                            [evaluate](bool*) { evaluate(); });
        return;
    }
    // A decision still waiting on the timer is dropped, since the one made now replaces it.
    if (clock)
        clock->removeTimer(this, kAttendeeVideoLayoutTimerName);
    evaluate();
}

void KLMainUIMgr::chooseViewModeOnConfReady()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isViewOnly()) {
        // Turned off again by the switch, which starts the active speaker.
        isWallViewMode_ = true;
        toggleWallViewMode();
        KXConfUIMgr* registry = mainUIMgrRegistry();
        KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
        // With no active speaker yet (id 0) or no video manager, the active view is given my own
        // user id to show.
        if (!video || video->activeVideoID() == 0)
            mainUIMgrWith(activeVideoController_.get(),
                          [helper](auto& active) { active.activeVideoChangedByUserId(helper->getMyUserID()); });
        updateAttendeeVideoLayoutMode(false);
        return;
    }
    // Participants start in the gallery only if it is possible and the gallery's own setting asks
    // for it; otherwise the current view is left alone.
    KLConfWallViewController* gallery = wallViewController_.get();
    if (!isAble2EnterWallViewMode() || !gallery || !gallery->isShowVideoAsWallView())
        return;
    // On two monitors the gallery needs three users, myself included: with 2 the speaker view
    // stays, with 3 the gallery opens.
    if (mainUIMgrDualMode() && helper->getUserCount() < kMainUIMgrDualGalleryMinUsers)
        return;
    // Forced off so that the toggle below is certain to end in the gallery, whatever the flag held
    // before.
    isWallViewMode_ = false;
    toggleWallViewMode();
}

// --- Normal video, minimal video and silent mode ---------------------------------------------------

void KLMainUIMgr::showNormalVideo(bool show)
{
    auto protect = ns::protect(this);
    // Stops each source of pictures in the window: the active speaker, a received share, the
    // gallery and the strip. Both hiding the window and silent mode need all of them stopped.
    auto stopVideos = [this] {
        mainUIMgrWith(activeVideoController_.get(), [](auto& active) { active.stopActiveVideo(); });
        stopCurrentReceivingShare();
        mainUIMgrWith(wallViewController_.get(), [](auto& gallery) { gallery.stopWallViewVideo(); });
        mainUIMgrWith(mainUIMgrStrip(), [](auto& strip) { strip.stopShowingVideoList(); });
    };
    if (!show) {
        stopVideos();
        showMainWindow(false);
        return;
    }
    // Showing the window does not yet mean showing video. In silent mode the window stays up, but
    // its videos stop, its tips and menus close, and the waiting view takes their place.
    showMainWindow(true);
    if (mainUIMgrRegistryInSilentMode()) {
        stopVideos();
        mainUIMgrWith(toolbarController_.get(), [](auto& toolbar) {
            toolbar.hideAllTips();
            toolbar.closeAllMenu();
        });
        hideQuickStart();
        showSilentModeView();
        return;
    }
    // The registry settles between video and share before the speaker layout starts, so that
    // startNormalViewMode() works with the current choice.
    if (auto registry = ns::protect(mainUIMgrRegistry()))
        registry->updateVideoOrShareMode();
    startNormalViewMode();
}

void KLMainUIMgr::showMinimalVideo(bool show)
{
    mainUIMgrWith(minimalVideoMgr_.get(), [show](auto& minimal) {
        if (show)
            minimal.showMinimalVideo();
        else
            minimal.hideMinimalVideo();
    });
}

void KLMainUIMgr::toggleMinimalVideo()
{
    auto protect = ns::protect(this);
    // Only entering is refused. A window that is already minimal can be restored even while a
    // share is being sent.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing() && !isMinimalVideoMode_) {
        KXConfUIMgr* registry = mainUIMgrRegistry();
        if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
            alerts->showCommonAlertWithUserId(0, 0, std::nullopt,
                                              KXBundleHelper::localizedString(kMainUIMgrSharingMinimizeText), nullptr,
                                              KXBundleHelper::localizedString("OK"), std::nullopt);
        return;
    }
    // Unlike the gallery flag, this one is flipped before the request goes out:
    // switchMinimalVideoAction() only reads it to know which way to go. Flipping it there as well
    // would cancel the switch.
    isMinimalVideoMode_ = !isMinimalVideoMode_;
    if (auto registry = ns::protect(mainUIMgrRegistry()))
        registry->switchMinimalVideoAction();
    if (isMinimalVideoMode_)
        return;
    // Reached only on leaving minimal video; the status windows then get their chance to appear
    // again.
    KXConfUIMgr* registry = mainUIMgrRegistry();
    if (auto bars = ns::protect(registry ? registry->fitbarMgr() : nullptr))
        bars->try2ShowAllStatusWnd();
}

void KLMainUIMgr::enterMinimalViewMode()
{
    if (isMinimalVideoMode_)
        return;
    KXConfUIMgr* registry = mainUIMgrRegistry();
    KLRecordMgr* record = registry ? registry->recordMgr() : nullptr;
    // The recording test sits here and not in toggleMinimalVideo(), so it applies only to callers
    // that enter through this method. The registry needs no null test inside, because the
    // recording manager came from it.
    if (record && record->getLocalRecordStatus() == kMainUIMgrRecordingLocally) {
        if (auto alerts = ns::protect(registry->alertManager()))
            alerts->showNormalAlertWithString(KXBundleHelper::localizedString(kMainUIMgrRecordingMinimizeText));
        return;
    }
    toggleMinimalVideo();
}

void KLMainUIMgr::exitMinimalViewMode()
{
    if (!isMinimalVideoMode_)
        return;
    auto protect = ns::protect(this);
    // The app is made active before the switch, so that the meeting window comes back in the
    // active app and not behind another one.
    ns::Application::shared().activateIgnoringOtherApps(true);
    toggleMinimalVideo();
    updateAttendeeSharingViewLayoutMode();
}

void KLMainUIMgr::switchMinimalVideoAction()
{
    auto protect = ns::protect(this);
    if (isMinimalVideoMode_) {
        // The gallery and full screen are remembered and left while the normal window is still up;
        // only then is it hidden and the minimal window shown.
        saveCurrentWallViewStatusThenExit();
        saveCurrentFullscreenStatusThenExit();
        showNormalVideo(false);
        showMinimalVideo(true);
        mainUIMgrWith(toolbarController_.get(), [](auto& toolbar) { toolbar.onSwitchMinimalVideoMode(true); });
    } else {
        // The reverse order: the normal window must be showing video again before the gallery and
        // full screen are restored on it.
        showMinimalVideo(false);
        showNormalVideo(true);
        restorePreviousWallViewStatus();
        restorePreviousFullscreenStatus();
        // A restored gallery has already stopped the strip's list, so its status is refreshed only
        // when the speaker view remains.
        if (!isWallViewMode_)
            mainUIMgrWith(mainUIMgrStrip(), [](auto& strip) { strip.updateVideoListStatus(); });
    }
    mainUIMgrWith(confWindow_.get(), [](auto& window) { window.updateWindowLevel(); });
}

void KLMainUIMgr::switch2SilentModeAction(bool silent)
{
    auto protect = ns::protect(this);
    // Minimal video is ended first in both directions, so the steps below deal with the normal
    // window. Going from gallery to minimal to silent, this toggle does not restore the gallery,
    // because the registry is already silent; the memory waits until silent mode ends.
    if (isMinimalVideoMode_)
        toggleMinimalVideo();
    if (silent) {
        saveCurrentWallViewStatusThenExit();
        // Shows the silent-mode view: the registry is in silent mode now.
        showNormalVideo(true);
        mainUIMgrWith(sidePanelMgr_.get(), [](auto& side) { side.hideDraggingView(); });
    } else {
        // The waiting view is removed before the videos start again, and the gallery and full
        // screen are restored only after that.
        hideSilentModeView();
        showNormalVideo(true);
        restorePreviousWallViewStatus();
        restorePreviousFullscreenStatus();
        if (!isWallViewMode_)
            mainUIMgrWith(mainUIMgrStrip(), [](auto& strip) { strip.updateVideoListStatus(); });
    }
    mainUIMgrWith(toolbarController_.get(), [silent](auto& toolbar) { toolbar.onSwitchSilentMode(silent); });
}

void KLMainUIMgr::showSilentModeView()
{
    windowContentType_ = kContentSilentMode;
    KXConfUIMgr* registry = mainUIMgrRegistry();
    mainUIMgrWith(registry ? registry->silentModeHelper() : nullptr,
                  [](auto& silent) { silent.showSilentModeView(); });
}

// Leaves windowContentType_ untouched; switch2SilentModeAction() goes on to showNormalVideo(),
// which starts the next content.
void KLMainUIMgr::hideSilentModeView()
{
    KXConfUIMgr* registry = mainUIMgrRegistry();
    mainUIMgrWith(registry ? registry->silentModeHelper() : nullptr,
                  [](auto& silent) { silent.hideSilentModeView(); });
}

// --- Full screen and the window level -------------------------------------------------------------

void KLMainUIMgr::enterFullScreen()
{
    if (!isFullScreen_)
        toggleFullScreen();
}

void KLMainUIMgr::saveCurrentFullscreenStatusThenExit()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Assigned on each call, unlike the gallery's memory: calling this while not in full screen
    // erases an earlier remembered state.
    isFullscreenBeforeExiting_ = main && main->isFullScreen();
    if (isFullscreenBeforeExiting_)
        exitFullScreen();
}

void KLMainUIMgr::restorePreviousFullscreenStatus()
{
    if (!isFullscreenBeforeExiting_)
        return;
    // Cleared before entering, so one saved state restores full screen once.
    isFullscreenBeforeExiting_ = false;
    enterFullScreen();
}

void KLMainUIMgr::restoreMeetingMainWindowUserStatus()
{
    KXConfUIMgr* registry = mainUIMgrRegistry();
    auto main = ns::protect(registry ? registry->mainUIMgr() : nullptr);
    if (!main)
        return;
    KLUserMeetingPreferences* preferences = registry->userMeetingPreferences();
    // Follows the state the user last chose, not the one saved on a mode switch. Without
    // preferences the window leaves full screen.
    if (preferences && preferences->meetingMainWindowFullscreenStatusByUser())
        main->enterFullScreen();
    else
        main->exitFullScreen();
}

void KLMainUIMgr::toggleFloatOnTop()
{
    isFloatOnTop_ = !isFloatOnTop_;
    // In full screen only the flag changes and the window's level is left alone.
    if (!isFullScreen_)
        mainUIMgrWith(confWindow_.get(), [](auto& window) { window.updateWindowLevel(); });
}

// --- Quick start and companion mode ------------------------------------------------------------------

void KLMainUIMgr::showQuickStart()
{
    if (isWindowShowQuickStart() || KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    auto protect = ns::protect(this);
    // Set first, so the toolbar and the split view below already lay themselves out for quick
    // start.
    windowContentType_ = kContentQuickStart;
    mainUIMgrWith(quickStartMgr_.get(), [](auto& quickStart) { quickStart.showQuickStart(); });
    mainUIMgrWith(toolbarController_.get(), [](auto& toolbar) { toolbar.updateUI(); });
    mainUIMgrWith(sidePanelMgr_.get(), [](auto& side) { side.relayoutSplitView(); });
}

// Hides the view only. The content type stays, so the caller has to set the next one, as
// showContentVideo() does right afterwards.
void KLMainUIMgr::hideQuickStart()
{
    mainUIMgrWith(quickStartMgr_.get(), [](auto& quickStart) { quickStart.hideQuickStart(); });
}

void KLMainUIMgr::showContentQuickStart()
{
    auto protect = ns::protect(this);
    mainUIMgrWith(activeVideoController_.get(), [](auto& active) { active.stopActiveVideo(); });
    showTypeQuickStart();
}

void KLMainUIMgr::showContentVideo()
{
    auto protect = ns::protect(this);
    hideQuickStart();
    showTypeActiveVideo();
    mainUIMgrWith(toolbarController_.get(), [](auto& toolbar) { toolbar.relayoutUI(); });
}

void KLMainUIMgr::onSwitch2VideoCompanionMode(bool on)
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto companion = companionViewController_;
    if (on) {
        if (companion) {
            // Even in companion mode the companion view gives way to a share received in the main
            // window and to silent mode.
            if (helper->isReceivingSharing2MainWnd() || helper->isInSilentMode())
                companion->hideCompanionView();
            else
                companion->showCompanionView();
        }
    } else {
        if (companion)
            companion->hideCompanionView();
        // A minimal window stays minimal when companion mode ends; normal video then returns when
        // minimal video is left.
        if (!isMinimalVideoMode_) {
            showNormalVideo(true);
            KLConfWallViewController* gallery = wallViewController_.get();
            const bool enoughUsers =
                !mainUIMgrDualMode() || helper->getUserCount() >= kMainUIMgrDualGalleryMinUsers;
            // The gallery comes back only if its setting asks for it, it is not already on, it is
            // possible now and enough users are there. With two monitors and 2 users the speaker
            // view stays.
            if (gallery && gallery->isShowVideoAsWallView() && !isWallViewMode_ && isAble2EnterWallViewMode() &&
                enoughUsers)
                toggleWallViewMode();
            // Comes after the gallery decision, because the split view is arranged around
            // whichever video view was chosen.
            if (shouldShowSplitView())
                showSharingAndVideoWithSplitView(true);
        }
    }
    mainUIMgrWith(toolbarController_.get(), [on](auto& toolbar) { toolbar.onSwitchVideoCompanionMode(on); });
}

// Quick start, the waiting view and the companion view are told of the topic only while their mode
// is on; the toolbar is told each time.
void KLMainUIMgr::resetTopic()
{
    auto protect = ns::protect(this);
    if (isWindowShowQuickStart())
        mainUIMgrWith(quickStartMgr_.get(), [](auto& quickStart) { quickStart.relayoutUI(); });
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isInSilentMode()) {
        KXConfUIMgr* registry = mainUIMgrRegistry();
        mainUIMgrWith(registry ? registry->silentModeHelper() : nullptr,
                      [](auto& silent) { silent.updateSilentUI(); });
    }
    if (helper->isInVideoCompanionMode())
        mainUIMgrWith(companionViewController_.get(), [](auto& companion) { companion.resetTopic(); });
    mainUIMgrWith(toolbarController_.get(), [](auto& toolbar) { toolbar.resetMeetingInfoTopic(); });
}
