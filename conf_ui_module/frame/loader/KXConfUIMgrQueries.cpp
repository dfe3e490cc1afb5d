// The registry's meeting-wide queries, video updates and toggles: each asks
// the meeting's state, picks the window (main, and the second monitor's in
// dual mode) and forwards to the managers that hold the views.
#include "frame/loader/KXConfUIMgr.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLConfWallViewController.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXUserListVideosMgr.h"

#include "core/IRnxVideoAPI.h"
#include "ns/Screen.h"
#include "ns/Value.h"

namespace {

// The flags every active-speaker frame refreshes when the list changes.
constexpr unsigned long kConfUIMgrQueriesListChangedFlags = 4;
// A spotlighted deck shows a participant from this id on (0 and 1 are none
// and the reserved id).
constexpr uint32_t kConfUIMgrQueriesFirstDeckUserId = 2;
// The deck's active participant.
constexpr int32_t kConfUIMgrQueriesDeckActive = 1;

} // namespace

// --- Queries -------------------------------------------------------------------------------------

int32_t KXConfUIMgr::activeVideoID() const
{
    // Answers 0 when there is no video manager; toggleNoVideoUsers hands that 0 to the gallery
    // unchanged.
    KXConfVideoMgr* video = videoMgr();
    return video ? video->activeVideoID() : 0;
}

bool KXConfUIMgr::shouldShowTipWhenAudioTypeChanged() const
{
    // Sending a share is enough on its own; otherwise the main window must be in gallery or
    // minimal video mode, and without a main window the answer is no.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing())
        return true;
    return mainUIMgr_ && (mainUIMgr_->isWallViewMode() || mainUIMgr_->isMinimalVideoMode());
}

// --- Video updates -------------------------------------------------------------------------------

void KXConfUIMgr::updateVideoWithId(uint32_t userId, int type)
{
    auto protect = ns::protect(this);
    // The second window first, and only while it is in use.
    if (isDualMode() && auxUIMgr_) {
        // Local references keep each manager and controller alive while it is called, so an update
        // that makes its owner drop it cannot destroy it mid-call.
        auto aux = auxUIMgr_;
        if (auto active = ns::protect(aux->activeVideoController()))
            active->updateVideoWithId(userId, type);
        if (auto wall = ns::protect(aux->wallViewController()))
            wall->updateVideoWithId(userId, type);
    }
    // The main window's part runs in both modes. A missing manager becomes a null controller, so
    // that step is skipped and the ones after it still run.
    auto main = mainUIMgr_;
    if (auto wall = ns::protect(main ? main->wallViewController() : nullptr))
        wall->updateVideoWithId(userId, type);
    if (auto strip = thumbnailController_)
        strip->updateVideoWithId(userId, type);
    if (auto active = ns::protect(main ? main->activeVideoController() : nullptr))
        active->updateVideoWithId(userId, type);
    if (auto minimal = ns::protect(main ? main->minimalVideoMgr() : nullptr))
        minimal->updateVideoWithId(userId, type);
}

// Refreshes whole lists where updateVideoWithId refreshes one user: the active-speaker frames are
// forced to update, the galleries and the strip update their users. Minimal video gets no call
// here.
void KXConfUIMgr::updateVideoList()
{
    auto protect = ns::protect(this);
    if (isDualMode() && auxUIMgr_) {
        auto aux = auxUIMgr_;
        if (auto active = ns::protect(aux->activeVideoController()))
            active->forceUpdateAllVideos(kConfUIMgrQueriesListChangedFlags);
        if (auto wall = ns::protect(aux->wallViewController()))
            wall->updateWallViewList();
    }
    auto main = mainUIMgr_;
    if (auto active = ns::protect(main ? main->activeVideoController() : nullptr))
        active->forceUpdateAllVideos(kConfUIMgrQueriesListChangedFlags);
    if (auto wall = ns::protect(main ? main->wallViewController() : nullptr))
        wall->updateWallViewList();
    if (auto strip = thumbnailController_)
        strip->updateVideoUsers();
}

// --- Toggles -------------------------------------------------------------------------------------

void KXConfUIMgr::toggleNoVideoUsers()
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video)
        return;
    auto protect = ns::protect(this);
    IRnxVideoSecondaryAPI* setting = video;
    // Read before the write, because the new value is its opposite and the count button below
    // depends on the old one: a stored 1 becomes 0, and a 0 becomes 1.
    const bool wasHidden = setting->HideNoVideoUsers(nullptr) != 0;
    setting->SetHideNoVideoUsers(wasHidden ? 0 : 1);
    if (auto strip = thumbnailController_)
        strip->toggleNoVideoUsers();
    auto gallery = ns::protect(getWallViewController());
    if (gallery)
        gallery->toggleNoVideoUser();
    KXConfToolbarController* toolbar = mainUIMgr_ ? mainUIMgr_->toolbarController() : nullptr;
    if (auto container = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr)) {
        // wasHidden is the state before the flip. If it was true these users are visible again, so
        // the count button goes; if false they are now hidden, and the button appears only while
        // the gallery is in wall view mode.
        if (wasHidden)
            container->hideNoVideoUserCountButton();
        else if (gallery && gallery->isWallViewMode())
            container->showNoVideoUserCountButton();
    }
    if (gallery)
        gallery->resetNoVideoViewActiveSpeakerId(activeVideoID());
    if (auto record = recordMgr_)
        record->setRecordContent(0);
}

void KXConfUIMgr::toggleSpotlightSelf()
{
    auto main = mainUIMgr_;
    // Acts only outside minimal video, with exactly two users in the meeting and the active video
    // on show; a third participant turns the whole call into a no-op.
    if (!main || main->isMinimalVideoMode() || KLUserHelper::getAllUserCount() != 2 ||
        !main->isWindowShowingActiveVideo())
        return;
    auto protect = ns::protect(this);
    // These refreshes come before the API is fetched, so the strip and the active video update
    // even when there is no video API.
    if (auto strip = thumbnailController_)
        strip->updateVideoUsers();
    if (auto active = ns::protect(main->activeVideoController()))
        active->startActiveVideo();
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video)
        return;
    IRnxVideoSecondaryAPI* spotlight = video;
    // With my spotlight off, the strip's list drops its active ID and nothing is announced; with
    // it on, the deck's user is looked up instead.
    if (spotlight->AmISpotlighted() == 0) {
        auto strip = thumbnailController_;
        if (auto list = ns::protect(strip ? strip->videosMgr() : nullptr))
            list->clearActiveIDOnUserList();
        return;
    }
    // An answer of 0 or 1 ends here without a notification; 2 is the first ID posted, widened to
    // 64 bits for the value.
    const uint32_t deckUser = spotlight->GetSpotlightDeckUserId(kConfUIMgrQueriesDeckActive);
    if (deckUser >= kConfUIMgrQueriesFirstDeckUserId)
        KXConfEventHandler::notify(kNotiUserActiveVideoForDeck, ns::Value(uint64_t(deckUser)));
}

void KXConfUIMgr::toggleMeetingControls()
{
    auto protect = ns::protect(this);
    // YES: the user keeps the meeting controls always visible.
    const bool keepShown = KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden();
    auto main = mainUIMgr_;
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->updateToolbarShowing(keepShown);
    if (auto fit = ns::protect(shareMgr_ ? shareMgr_->getFitMgr() : nullptr))
        fit->updateToolbarShowing(keepShown);
    if (auto minimal = ns::protect(main ? main->minimalVideoMgr() : nullptr))
        minimal->updateMinibarShowing(keepShown);
    // The floating window is reached through the strip's video list, so without a strip its bar is
    // left as it is.
    KXUserListVideosMgr* videos = thumbnailController_ ? thumbnailController_->videosMgr() : nullptr;
    KLFloatingVideoMgr* floating = videos ? videos->floatingVideoMgr() : nullptr;
    if (auto window = ns::protect(floating ? floating->floatingVideoWindow() : nullptr))
        window->updateWindowBarShowing(keepShown);
    // Tips are hidden only when the controls may hide by themselves; with the controls kept shown
    // they stay untouched.
    if (!keepShown) {
        if (auto sharing = ns::protect(main ? main->sharingViewController() : nullptr))
            sharing->hideStatusTips();
    }
    if (auto breakout = BOMgr_)
        breakout->updateAllButtons();
}

// --- Other actions -------------------------------------------------------------------------------

void KXConfUIMgr::escape2ExitMainWindowFullscreen()
{
    auto main = mainUIMgr_;
    if (!main)
        return;
    // Minimal video takes precedence over full screen. In the other branch, exitFullScreen does
    // nothing when the window is not in full screen.
    if (main->isMinimalVideoMode())
        main->exitMinimalViewMode();
    else
        main->exitFullScreen();
}

void KXConfUIMgr::thumbnailVideoListVisibleChanged(bool visible)
{
    // Only the strip appearing in dual mode matters: hiding it, or having a single window, leaves
    // the second window's unlock button alone.
    if (!visible || !isDualMode())
        return;
    if (auto pin = pinVideoMgr_)
        pin->updateUnlockBtnOnAuxWnd();
}
