// KLAuxUIMgr: the second window and shares. The first share of the meeting
// is shown here; while I send without the meeting's own windows the window
// shows the others instead (gallery or speaker), and it moves off the
// screen I share.
#include "frame/second_window/KLAuxUIMgr.h"

#include "annotation/KLAnnotationMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "frame/second_window/KLCompanionViewController.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Screen.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

bool auxUIMgrSharingCompanion()
{
    return KXConfHelper::sharedConfHelper()->isInVideoCompanionMode();
}

bool auxUIMgrSharingOwnWindows()
{
    // A missing registry or share manager reads as "own windows not shared".
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return share && share->isEnableShareKeloWindows();
}

} // namespace

bool KLAuxUIMgr::isSendingWithoutOwnWindows() const
{
    // This is the state in which the window shows the other participants instead of a share; most
    // of the video methods below test it first.
    return KXConfHelper::sharedConfHelper()->isSendingSharing() && !auxUIMgrSharingOwnWindows();
}

// --- Video or share ---------------------------------------------------------------------------------

void KLAuxUIMgr::switchWindowVideo2Sharing(bool toSharing)
{
    if (isMinimalMode())
        return;
    auto protect = ns::protect(this);
    // Set before the controllers are called, so a query made from inside those calls already gets
    // the new mode.
    isWindowShowVideo_ = !toSharing;
    if (toSharing) {
        // Clears the gallery and speaker flags as well as stopping their videos, so
        // updateVideosUI4SendingSharing starts from neither view next time.
        exitVideosUI4SendingSharing();
        if (auto active = activeVideoController_)
            active->stopActiveVideo();
        // A share already shown stays: the offer would replace it.
        auto sharing = viewSharingController_;
        if (sharing && sharing->getShareViewUserId() == 0)
            sharing->startSharingView();
    } else {
        // When a share is shown, this goes through stopReceivingShareWithUserId, which calls back
        // into this method with false. The nesting ends once shareUserId() reads 0, so
        // stopSharingView has to clear the shown user before that call is made.
        stopCurrentReceivingShare();
        exitVideosUI4SendingSharing();
        startNormalViewMode();
    }
    if (auto sharing = viewSharingController_)
        sharing->switch2Sharing(toSharing);
    if (auto main = mainViewController_)
        main->relayoutUI();
}

void KLAuxUIMgr::startReceivingShareWithUserId(uint32_t userId)
{
    if (isMinimalMode())
        return;
    auto protect = ns::protect(this);
    if (auxUIMgrSharingCompanion()) {
        if (auto companion = companionViewController_)
            companion->hideCompanionView();
    }
    // This stops the gallery or speaker if its sending flag is set. The direct stops after it also
    // cover videos that run in the normal view, where neither flag is set.
    exitVideosUI4SendingSharing();
    if (auto wall = wallViewController_)
        wall->stopWallViewVideo();
    if (auto active = activeVideoController_)
        active->stopActiveVideo();
    // The tool window is found through the share view, so it is closed before that view turns to
    // the new user.
    try2CloseAnnoToolWindow();
    if (auto sharing = viewSharingController_)
        sharing->startSharingViewWithUserId(userId);
    isWindowShowVideo_ = false;
    relayoutUI();
}

void KLAuxUIMgr::stopReceivingShareWithUserId(uint32_t userId)
{
    // A stop for a user whose share is not the one shown here is ignored, so the present share
    // goes on undisturbed.
    if (!KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(shareUserId())))
        return;
    auto protect = ns::protect(this);
    if (auxUIMgrSharingCompanion()) {
        if (auto companion = companionViewController_)
            companion->showCompanionView();
    }
    // Written here as well as in the switch below, because in minimal mode that switch returns
    // before it sets anything.
    isWindowShowVideo_ = true;
    try2CloseAnnoToolWindow();
    if (auto sharing = viewSharingController_)
        sharing->stopSharingView();
    switchWindowVideo2Sharing(false);
    if (auto main = mainViewController_)
        main->relayoutUI();
}

void KLAuxUIMgr::stopCurrentReceivingShare()
{
    const uint32_t shown = shareUserId();
    if (shown > 0)
        stopReceivingShareWithUserId(shown);
}

void KLAuxUIMgr::try2CloseAnnoToolWindow()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Without a share view there is nothing to look up, so the annotation manager stays null and
    // nothing is closed.
    ns::View* shareView = viewSharingController_ ? viewSharingController_->sharingVideo() : nullptr;
    auto annotation = ns::protect(registry && shareView ? registry->getAnnotationMgrWithShareView(shareView) : nullptr);
    if (annotation && annotation->isAnnoToolWindowShowing())
        annotation->closeAnnoToolWindow();
}

// --- The videos while I send ------------------------------------------------------------------------------

void KLAuxUIMgr::updateAuxViewMode()
{
    // While a share is received in this window the videos must not replace it.
    if (isMinimalMode() || KXConfHelper::sharedConfHelper()->isReceivingSharing2AuxWnd())
        return;
    if (isSendingWithoutOwnWindows())
        updateVideosUI4SendingSharing();
    else
        switchWindowVideo2Sharing(false);
}

// Participants who join, leave or turn their video on or off can change which view fits, so the
// choice is made again.
void KLAuxUIMgr::onConfUserUpdated()
{
    updateVideosUI4SendingSharing();
}

void KLAuxUIMgr::updateVideosUI4SendingSharing()
{
    if (shareUserId() != 0 || !isSendingWithoutOwnWindows())
        return;
    auto protect = ns::protect(this);
    const bool wall = isShowingWallVideoWhenSendingSharing_;
    const bool active = isShowingActiveVideoWhenSendingSharing_;
    // With the speaker preferred, a gallery already on screen stays as long as it is still
    // allowed. Otherwise the number of others with video decides: at 2 the gallery starts, at 0 it
    // gives way to the speaker, and at 1 it comes back. When the wanted view is already up,
    // nothing is restarted.
    if (isPreferedActiveView_) {
        if (!active && !(wall && shouldEnterWallVideoInSendingSharing()))
            updateVideos2ActiveVideoInSendingSharing();
    } else if (!wall && shouldEnterWallVideoInSendingSharing()) {
        updateVideos2WallVideoInSendingSharing();
    } else if (!active && shouldEnterActiveVideoInSendingSharing()) {
        updateVideos2ActiveVideoInSendingSharing();
    }
    if (auto main = mainViewController_)
        main->relayoutUI();
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->updateVideoListStatus();
}

void KLAuxUIMgr::updateVideos2WallVideoInSendingSharing()
{
    auto protect = ns::protect(this);
    // The two flags are written together and are never both true. They change before any
    // controller is called, so code reached from those calls sees the new view.
    isShowingWallVideoWhenSendingSharing_ = true;
    isShowingActiveVideoWhenSendingSharing_ = false;
    // The speaker's video is stopped before the gallery starts its own.
    if (auto active = activeVideoController_)
        active->stopActiveVideo();
    if (auto wall = wallViewController_)
        wall->startWallViewVideo();
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->onSwitch2WallView(true);
    if (auto main = mainViewController_)
        main->updateH323Keypad();
}

void KLAuxUIMgr::updateVideos2ActiveVideoInSendingSharing()
{
    auto protect = ns::protect(this);
    isShowingWallVideoWhenSendingSharing_ = false;
    isShowingActiveVideoWhenSendingSharing_ = true;
    if (auto wall = wallViewController_)
        wall->stopWallViewVideo();
    // The gallery is stopped first; the speaker then comes up through the normal view mode rather
    // than by a direct start.
    startNormalViewMode();
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->onSwitch2WallView(false);
    if (auto main = mainViewController_)
        main->updateH323Keypad();
}

bool KLAuxUIMgr::shouldEnterWallVideoInSendingSharing() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // The same guard stands in shouldEnterActiveVideoInSendingSharing, so both answer false while
    // a share is shown or received. Otherwise exactly one is true: a count of 0 gives the speaker,
    // 1 or more the gallery.
    if (shareUserId() != 0 || !isSendingWithoutOwnWindows() || helper->isReceivingSharing())
        return false;
    return helper->getVideoUserListCountWithoutMyself() >= 1;
}

bool KLAuxUIMgr::shouldEnterActiveVideoInSendingSharing() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (shareUserId() != 0 || !isSendingWithoutOwnWindows() || helper->isReceivingSharing())
        return false;
    return helper->getVideoUserListCountWithoutMyself() < 1;
}

void KLAuxUIMgr::exitVideosUI4SendingSharing()
{
    auto protect = ns::protect(this);
    // The flags say which video was started for sending, so a view running for another reason is
    // left alone. They are cleared after the stops because the tests read them.
    if (isShowingWallVideoWhenSendingSharing_) {
        if (auto wall = wallViewController_)
            wall->stopWallViewVideo();
    }
    if (isShowingActiveVideoWhenSendingSharing_) {
        if (auto active = activeVideoController_)
            active->stopActiveVideo();
    }
    isShowingWallVideoWhenSendingSharing_ = false;
    isShowingActiveVideoWhenSendingSharing_ = false;
}

void KLAuxUIMgr::switchWallViewMode()
{
    if (shareUserId() != 0 || !isSendingWithoutOwnWindows())
        return;
    auto protect = ns::protect(this);
    if (isShowingWallVideoWhenSendingSharing_)
        updateVideos2ActiveVideoInSendingSharing();
    else if (shouldEnterWallVideoInSendingSharing())
        updateVideos2WallVideoInSendingSharing();
    // Remembers the view that resulted, not the press itself. Going from gallery to speaker stores
    // true, and later participant updates then keep the speaker even when someone starts video.
    // exitVideosUI4SendingSharing leaves this value, so it still holds for the next share.
    isPreferedActiveView_ = isShowingActiveVideoWhenSendingSharing_;
}

// --- Off the shared screen --------------------------------------------------------------------------------

void KLAuxUIMgr::try2UpdateAuxWindowScreenPosition()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto window = auxWindow_;
    const auto screens = ns::Screen::screens();
    // Moving needs somewhere to go, so dual mode, a built window and at least two screens are
    // required.
    if (!registry || !registry->isDualMode() || !window || screens.size() < 2)
        return;
    // When the desktop is shared with the meeting's own windows included, the window may stay
    // where it is.
    KXConfSendingSharingController* sending = registry->sharingSendingController();
    if (sending && sending->isShareDesktop() && KXConfHelper::sharedConfHelper()->isEnabledShareKeloWindows())
        return;
    if (isFullScreen_)
        return;
    ns::Ref<ns::Screen> reference;
    if (isSendingWithoutOwnWindows()) {
        reference = sending ? sending->getSharedScreen() : nullptr;
    } else {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        reference = main ? main->getWindowScreen() : nullptr;
    }
    // Screens are compared by their display, as the list is rebuilt when
    // the displays change.
    auto current = window->screen();
    if (!reference || !current || current->screenNumber() != reference->screenNumber())
        return;
    ns::Rect target;
    // Takes the first screen in the list that is not the reference, so with three screens the list
    // order decides.
    for (const auto& screen : screens) {
        if (screen->screenNumber() != reference->screenNumber()) {
            target = screen->frame();
            break;
        }
    }
    // An empty rectangle means the loop found no other screen.
    if (target == ns::Rect())
        return;
    const ns::Rect frame = window->frame();
    // The window shrinks to fit but never grows, then is centered. A 1200 by 800 window on a 1920
    // by 1080 screen at x 1920, y 0 lands at x 2280, y 140; a 2560 by 1440 one becomes 1920 by
    // 1080 at x 1920, y 0.
    const double width = std::min(target.size.width, frame.size.width);
    const double height = std::min(target.size.height, frame.size.height);
    window->setFrame(ns::Rect(target.origin.x + (target.size.width - width) / 2,
                              target.origin.y + (target.size.height - height) / 2, width, height),
                     true);
    // The size may have changed with the move, so the views are laid out again.
    relayoutUI();
}
