// The least forms of the view-mode operations (gallery, speaker view, quick
// start, minimal video, the user's full-screen choice) that the sharing
// layouts call: the gallery memory across a share and the window's content
// type. The view modes proper replace these.

#include "frame/main_window/KLMainUIMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

// Moves the meeting window between gallery and normal layouts by changing flags and a content
// type, then passing the change to the video, sharing, strip and toolbar controllers.
// switchWallViewAction is a plain toggle that doesn't consult isAble2EnterWallViewMode, so its
// callers settle beforehand whether a switch is wanted. Around a share,
// saveCurrentWallViewStatusThenExit leaves a mark that restorePreviousWallViewStatus later uses
// up.
bool KLMainUIMgr::isAble2EnterWallViewMode() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry || helper->isInVideoCompanionMode())
        return false;
    const int others = helper->getVideoUserListCountWithoutMyself();
    // A received share rules out the gallery only when it has the main window to itself; in split
    // view both can be present.
    const bool receivedAlone = helper->isReceivingSharing2MainWnd() && !isShowSharingWithSplitView();
    // View-only clients are decided here alone, so the window, minimal-video and readiness
    // conditions further down don't apply to them.
    if (helper->isViewOnly())
        return helper->hasEnoughPerformanceForWallView() && helper->isViewOnlyClientOnMMR() && !receivedAlone &&
               others > 0;
    KLShareMgr* share = registry->shareMgr();
    // With no share manager, sending counts as blocking the gallery.
    const bool sendingAlone = helper->isSendingSharing() && !(share && share->isEnableShareKeloWindows());
    return others > 0 && isWindowShowingVideo_ && helper->hasEnoughPerformanceForWallView() && !isMinimalVideoMode_ &&
           !sendingAlone && !isWindowShowQuickStart() && registry->isConfReady() &&
           registry->respondsMeetingUIEvents() && !helper->isInSilentMode() && !receivedAlone;
}

void KLMainUIMgr::switchWallViewAction()
{
    auto protect = ns::protect(this);
    // Flipped before the calls below, so code they reach already reads the new mode.
    isWallViewMode_ = !isWallViewMode_;
    if (isWallViewMode_) {
        stopNormalViewMode();
        showTypeGalleryVideo();
    } else {
        exitTypeGalleryVideo();
        startNormalViewMode();
    }
    const bool gallery = isWallViewMode_;
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->onSwitch2WallView(gallery);
    if (auto toolbar = toolbarController_)
        toolbar->onSwitchWallViewMode();
}

void KLMainUIMgr::saveCurrentWallViewStatusThenExit()
{
    if (!isWallViewMode_)
        return;
    // A second call in a row stops at the guard above and leaves this mark standing.
    isWallViewModeBeforeExiting_ = true;
    switchWallViewAction();
}

void KLMainUIMgr::restorePreviousWallViewStatus()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Returning here keeps the mark, so a later call can still bring the gallery back.
    if (helper->isInSilentMode() || helper->isReceivingSharing() || !isWallViewModeBeforeExiting_ ||
        isMinimalVideoMode_ || !registry || !registry->respondsMeetingUIEvents())
        return;
    // Spent before the head count is checked: with 0 other users the gallery stays off, and a
    // later call with 3 won't restore it.
    isWallViewModeBeforeExiting_ = false;
    if (helper->getVideoUserListCountWithoutMyself() >= 1 && !isWallViewMode_)
        switchWallViewAction();
}

void KLMainUIMgr::showTypeGalleryVideo()
{
    windowContentType_ = kContentWallView;
}

void KLMainUIMgr::exitTypeGalleryVideo()
{
    // Quick start content outlasts this step; anything else becomes active video.
    if (windowContentType_ != kContentQuickStart)
        windowContentType_ = kContentActiveVideo;
}

void KLMainUIMgr::startNormalViewMode()
{
    auto protect = ns::protect(this);
    if (auto active = activeVideoController_)
        active->updateVideoContentSize();
    if (auto sharing = sharingViewController_)
        sharing->updateSharingContentSize();
    showTypeActiveVideo();
}

void KLMainUIMgr::stopNormalViewMode()
{
    if (auto active = activeVideoController_)
        active->stopActiveVideo();
}

void KLMainUIMgr::showQuickStart()
{
    if (isWindowShowQuickStart() || KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    windowContentType_ = kContentQuickStart;
}

void KLMainUIMgr::toggleMinimalVideo()
{
    isMinimalVideoMode_ = !isMinimalVideoMode_;
}

void KLMainUIMgr::restoreMeetingMainWindowUserStatus()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLUserMeetingPreferences* preferences = registry ? registry->userMeetingPreferences() : nullptr;
    // A missing registry or preferences reads as false, so a full-screen window would be toggled
    // out of it.
    const bool wanted = preferences && preferences->meetingMainWindowFullscreenStatusByUser();
    // toggleFullScreen takes no target state, hence the call only on a mismatch.
    if (wanted != isFullScreen_)
        toggleFullScreen();
}

void KLMainUIMgr::switch2NormalMeetingUI()
{
    auto protect = ns::protect(this);
    showMainWindow(true);
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->updateVideoOrShareMode();
    startNormalViewMode();
}
