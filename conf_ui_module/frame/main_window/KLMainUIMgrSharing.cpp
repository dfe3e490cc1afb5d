// The meeting window's layouts while a share is shown or sent: the share
// alone, the videos instead of it (with a button back to it), or both side by
// side in the split view; the window stepping aside while I send; and the
// host's layout that view-only attendees follow.

#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLCompanionViewController.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KLQuickStartHelper.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfWallViewController.h"
#include "video/KLSplitView.h"
#include "video/KLSplitViewOnMainViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXUserListVideosMgr.h"

#include "KCommonUI/KLBackgroundView.h"
#include "core/IRnxConfStatus.h"
#include "ns/View.h"

namespace {

// What attendees see when they follow the host (slot 50).
constexpr int32_t kMainUIMgrSharingAttendeeFollowHost = 2;
// Bits of the host's layout value.
constexpr int32_t kMainUIMgrSharingFollowSplit = 1;
// Has a meaning only together with the bit for following the split: 1 alone says "follow, share
// not split", 3 says "follow, split".
constexpr int32_t kMainUIMgrSharingLayoutSplit = 2;
constexpr int32_t kMainUIMgrSharingFollowSwitch = 4;
// Read only when the bit worth 4 is set: 4 alone asks for the share, 12 asks for the videos in its
// place.
constexpr int32_t kMainUIMgrSharingSwitchToVideo = 8;
constexpr int32_t kMainUIMgrSharingProjector = 16;

// The pointer is dereferenced without a test, so the shared helper has to exist before the code
// here runs.
KXConfHelper& mainUIMgrSharingHelper()
{
    return *KXConfHelper::sharedConfHelper();
}

// A missing registry counts as not responding, so the methods that start with this test do nothing
// without one.
bool mainUIMgrSharingResponds()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->respondsMeetingUIEvents();
}

bool mainUIMgrSharingIsDual()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isDualMode();
}

// Sending a share without the app's own windows in it: the meeting window
// steps aside.
bool mainUIMgrSharingSendingWithoutOwnWindows()
{
    if (!mainUIMgrSharingHelper().isSendingSharing())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return !(share && share->isEnableShareKeloWindows());
}

KXConfVideoThumbnailViewBarController* mainUIMgrSharingStrip()
{
    return KXConfUIMgr::sharedThumbnailController();
}

// The strip's floating video manager, or null.
KLFloatingVideoMgr* mainUIMgrSharingFloating()
{
    KXConfVideoThumbnailViewBarController* strip = mainUIMgrSharingStrip();
    KXUserListVideosMgr* videos = strip ? strip->videosMgr() : nullptr;
    return videos ? videos->floatingVideoMgr() : nullptr;
}

// Runs a step on an object that may be null, and keeps a reference while the step runs, so that a
// callback which lets go of the member can't destroy the object in mid-call.
template <class T, class F>
void mainUIMgrSharingWith(T* object, F step)
{
    if (auto kept = ns::protect(object))
        step(*kept);
}

// Moves a region's view into a new superview, filling it and following its
// size.
void mainUIMgrSharingMoveInto(ns::View* view, ns::View* pane)
{
    if (!view || !pane)
        return;
    // Leaving the superview can drop the last reference to the view, so one is held until the new
    // superview has it.
    auto kept = ns::protect(view);
    view->removeFromSuperview();
    pane->addSubview(kept);
    view->setFrame(pane->bounds());
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
}

// Puts a region's view back into the main view, below every other subview.
void mainUIMgrSharingMoveBack(ns::View* view, ns::View* mainView)
{
    if (!view || !mainView)
        return;
    auto kept = ns::protect(view);
    view->removeFromSuperview();
    mainView->addSubview(kept, ns::WindowOrderingMode::Below, nullptr);
}

} // namespace

// --- Conditions ------------------------------------------------------------------------------

bool KLMainUIMgr::isAble2EnterSideBySideMode() const
{
    KXConfHelper& helper = mainUIMgrSharingHelper();
    // The split view needs all four: no companion mode, a single-window setup, at least one video
    // to show, and a received share.
    return !helper.isInVideoCompanionMode() && !mainUIMgrSharingIsDual() && !helper.isNoOneSendingVideo() &&
           helper.isReceivingSharing();
}

// Whether the split view is wanted now. Ability is tested first, so neither the host's wish nor
// the user's setting can open a split view without videos; after that a following attendee takes
// the host's choice and everybody else their own setting.
bool KLMainUIMgr::shouldShowSplitView() const
{
    if (!isAble2EnterSideBySideMode())
        return false;
    KXConfHelper& helper = mainUIMgrSharingHelper();
    if (helper.isViewOnly() && shouldAttendeeFollowSharingViewSplitLayout())
        return isAttendeeShouldLayoutWithSplitView_;
    return helper.shouldShowSharingWithSplitView();
}

bool KLMainUIMgr::shouldAttendeeFollowSharingViewSplitLayout() const
{
    if (!mainUIMgrSharingHelper().isViewOnlyClientOnMMR() || !isAttendeeFollowingSharingViewSplitLayout_)
        return false;
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // Without a status object the flag from the last updateAttendeeSharingViewLayoutMode() stands;
    // with one, the attendee mode must still be "follow the host" at this moment.
    return !status || status->GetAttendeeVideoMode() == kMainUIMgrSharingAttendeeFollowHost;
}

bool KLMainUIMgr::shouldAttendeeFollowSharingViewSwitchLayout() const
{
    if (!mainUIMgrSharingHelper().isViewOnlyClientOnMMR() || !isAttendeeFollowingSharingViewSwitchLayout_)
        return false;
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return !status || status->GetAttendeeVideoMode() == kMainUIMgrSharingAttendeeFollowHost;
}

// Unlike the split and switch tests, this one keeps no flag: it reads the host's bits from the
// status object on each call, and so answers false when there is no such object.
bool KLMainUIMgr::shouldAttendeeFollowSharingViewProjectLayout() const
{
    if (!mainUIMgrSharingHelper().isViewOnlyClientOnMMR())
        return false;
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return status && status->GetAttendeeVideoMode() == kMainUIMgrSharingAttendeeFollowHost &&
           (status->GetFollowLayoutFlags() & kMainUIMgrSharingProjector) != 0;
}

// --- Share or videos -------------------------------------------------------------------------

void KLMainUIMgr::switch2Sharing(bool share)
{
    // Tells the toolbar alone; switchWindowVideo2Sharing() is the one that changes the window's
    // content.
    mainUIMgrSharingWith(toolbarController_.get(), [share](auto& t) {
        t.switch2Sharing(share, mainUIMgrSharingHelper().isSendingSharing());
    });
}

// Puts the share (true) or the videos (false) into the window. With the share wanted, the videos
// are stopped first unless the split view will keep them beside it. The controllers are then told
// of the new mode, the split view is opened if needed, and the host's layout goes out last.
void KLMainUIMgr::switchWindowVideo2Sharing(bool share)
{
    if (isMinimalVideoMode_ || !mainUIMgrSharingResponds())
        return;
    auto protect = ns::protect(this);
    // Decided once, before any state changes, because three later steps must agree on it: whether
    // the videos stop, what isWindowShowingVideo_ says and whether the split view opens.
    const bool beside = share && shouldShowSplitView();
    if (share) {
        if (mainUIMgrSharingHelper().isInVideoCompanionMode())
            mainUIMgrSharingWith(companionViewController_.get(), [](auto& c) { c.hideCompanionView(); });
        if (!beside) {
            saveCurrentWallViewStatusThenExit();
            mainUIMgrSharingWith(activeVideoController_.get(), [](auto& c) { c.stopActiveVideo(); });
        }
        isWindowShowingVideo_ = beside;
        hideQuickStart();
        // A share sent without the app's own windows hides them, so a received share has no place
        // to be shown and is stopped rather than started.
        if (mainUIMgrSharingSendingWithoutOwnWindows()) {
            stopCurrentReceivingShare();
            if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
                registry->showUI(false);
        } else {
            showTypeSharing();
            mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) { t.hideBacktoSharingButton(); });
        }
    } else {
        stopCurrentReceivingShare();
        // Set explicitly, since stopCurrentReceivingShare() does nothing when no share is on show
        // and would then leave the flag as it was.
        isWindowShowingVideo_ = true;
    }
    const bool sending = mainUIMgrSharingHelper().isSendingSharing();
    mainUIMgrSharingWith(wallViewController_.get(), [share](auto& c) { c.switch2Sharing(share); });
    mainUIMgrSharingWith(sharingViewController_.get(), [share](auto& c) { c.switch2Sharing(share); });
    mainUIMgrSharingWith(toolbarController_.get(), [share, sending](auto& t) { t.switch2Sharing(share, sending); });
    mainUIMgrSharingWith(mainViewController_.get(), [](auto& c) { c.updateMainViewContents(); });
    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.updateShareViewFrameRate(); });
    // Comes after showTypeSharing() and the mode changes, as the split view takes over the view of
    // a share that is already started. If the split view is open already, it stays as it is.
    if (beside && !isShowSharingWithSplitView())
        showSharingAndVideoWithSplitView(false);
    // Sent at the end because the message is built from isWindowShowingVideo_ and the gallery
    // flags, which the steps above may change.
    sendSharingLayoutModeToAttendee();
}

// Swaps the received share and the videos in the main window. The direction comes from
// isWindowShowingVideo_, which is also true in the split view, so from there the call takes the
// way to the share.
void KLMainUIMgr::toggleShowVideoWhenSharing()
{
    if (!mainUIMgrSharingHelper().isReceivingSharing2MainWnd())
        return;
    auto protect = ns::protect(this);
    if (isWindowShowingVideo_) {
        switchWindowVideo2Sharing(true);
        mainUIMgrSharingWith(mainUIMgrSharingStrip(), [](auto& s) {
            s.onSwitchShowVideoWhenSharing(false);
            s.switch2Sharing(true, false);
        });
        mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) { t.hideBacktoSharingButton(); });
    } else {
        // Set before the gallery switches below, so that they run with the window already counted
        // as showing videos.
        isWindowShowingVideo_ = true;
        // Twice from the speaker view (on, then off again), so that the
        // window always ends in a freshly started speaker view.
        const int switches = isWallViewMode_ ? 1 : 2;
        for (int i = 0; i < switches; ++i)
            switchWallViewAction();
        mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) {
            t.showBacktoSharingButton();
            t.updateBacktoSharingButton(true);
        });
        mainUIMgrSharingWith(mainUIMgrSharingStrip(), [](auto& s) { s.onSwitchShowVideoWhenSharing(true); });
        mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.relayoutUI(); });
        // Only full screen closes the annotation tools here; in a normal window they are left
        // alone.
        if (isFullScreen_) {
            KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
            ns::View* shareView = sharingViewController_ ? sharingViewController_->sharingVideo() : nullptr;
            if (auto annotation = ns::protect(registry ? registry->getAnnotationMgrWithShareView(shareView) : nullptr))
                annotation->closeAnnoToolWindow();
        }
        mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.updateShareViewFrameRate(); });
    }
    sendSharingLayoutModeToAttendee();
}

// --- The split view ----------------------------------------------------------------------------

void KLMainUIMgr::showSharingAndVideoWithSplitView(bool byUser)
{
    // Puts the share and the videos side by side. The running video mode is stopped, the three
    // views are moved into the two panes, a video mode is chosen and started again there, and then
    // the toolbar and the strip are told. byUser decides how gallery or speaker view is chosen.
    // Opening it twice has no effect.
    if (isShowSharingWithSplitView())
        return;
    auto splitController = sharingVideoSplitViewController_;
    ns::View* split = splitController ? splitController->view() : nullptr;
    ns::View* main = mainView();
    if (!split || !main)
        return;
    auto protect = ns::protect(this);
    ns::Rect r = main->bounds();
    // An always visible toolbar takes its height off the split view.
    // relayoutUIForAlwaysShowToolBar() does the same sum and has to stay in step with this one.
    if (mainUIMgrSharingHelper().shouldToolbarAlwaysBeShowing())
        r.size.height -= KXConfLayoutMgr::kToolBarViewHeight;
    split->setFrame(r);
    split->setHidden(false);
    if (!dynamic_cast<KLSplitView*>(split))
        return;

    // Gallery and speaker view are both stopped before their views change superview; the one
    // chosen below is started again in its pane.
    exitTypeGalleryVideo();
    stopNormalViewMode();
    // The share's video stays locked until all three views are in place and the video mode has
    // started, so it isn't unlocked halfway through the move.
    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.lockVideo(); });
    mainUIMgrSharingMoveInto(sharingViewController_ ? sharingViewController_->view() : nullptr,
                             splitController->sharingViewSuperView());
    // The speaker and gallery views go into the same pane and both fill it; isWallViewMode_
    // settles which of the two is started there.
    mainUIMgrSharingMoveInto(activeVideoController_ ? activeVideoController_->view() : nullptr,
                             splitController->videoViewSuperView());
    mainUIMgrSharingMoveInto(wallViewController_ ? wallViewController_->view() : nullptr,
                             splitController->videoViewSuperView());

    // On the user's request the old content picks the mode: coming from the share alone gives the
    // gallery, coming from the videos gives the speaker view. In full screen the gallery also
    // needs the strip to be in its list layout. isWindowShowingVideo_ must therefore be read
    // before it is set to true.
    if (byUser) {
        if (isFullScreen_) {
            KXConfVideoThumbnailViewBarController* strip = mainUIMgrSharingStrip();
            isWallViewMode_ = !isWindowShowingVideo_ && strip && strip->isListLayout();
        } else {
            isWallViewMode_ = !isWindowShowingVideo_;
        }
        isWindowShowingVideo_ = true;
    } else {
        isWindowShowingVideo_ = true;
        // Without a user's choice, a gallery remembered when the videos were last left comes back.
        // The memory is cleared once used, so it can't bring the gallery back a second time; if
        // the gallery isn't possible now, it is kept for later.
        if (isWallViewModeBeforeExiting_ && isAble2EnterWallViewMode()) {
            isWallViewMode_ = true;
            isWallViewModeBeforeExiting_ = false;
        }
    }
    if (isWallViewMode_ && isAble2EnterWallViewMode()) {
        showTypeGalleryVideo();
    } else {
        // The gallery may have been asked for and still be impossible. The flag is corrected here
        // because the preference, the strip and the later layout all go by it.
        isWallViewMode_ = false;
        startNormalViewMode();
    }

    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.unlockVideo(); });
    // Read after the fallback above, so the preference and the strip get the mode that was really
    // started.
    const bool gallery = isWallViewMode_;
    // The choice made here becomes the user's gallery preference.
    mainUIMgrSharingWith(wallViewController_.get(), [gallery](auto& c) { c.setShowVideoAsWallView(gallery); });
    mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) {
        t.hideBacktoSharingButton();
        t.onSwitchWallViewMode();
    });
    mainUIMgrSharingWith(mainUIMgrSharingStrip(), [gallery](auto& s) {
        s.onSwitchIsShowedWithSplitView(true);
        s.onSwitch2WallView(gallery);
    });
    relayoutUI();
    // The panes' regions lay out in their panes.
    onSplitViewDidResizeSubviews();
}

// Goes from the split view back to the share alone. The videos are stopped with the gallery state
// saved, the views return to the main view, and the share is started again there. Does nothing
// when the split view isn't open, so callers may call it without asking first.
void KLMainUIMgr::showSharingAndVideoWithNormalView()
{
    if (!isShowSharingWithSplitView())
        return;
    auto protect = ns::protect(this);
    // Must run before the views move, and stores the gallery state that the next
    // showSharingAndVideoWithSplitView(false) can restore.
    saveCurrentWallViewStatusThenExit();
    mainUIMgrSharingWith(activeVideoController_.get(), [](auto& c) { c.stopActiveVideo(); });
    isWindowShowingVideo_ = false;
    if (ns::View* split = sharingVideoSplitViewController_ ? sharingVideoSplitViewController_->view() : nullptr)
        split->setHidden(true);

    ns::View* main = mainView();
    // Each view is locked just for its own move. As a view goes below all its siblings, the order
    // of the three moves sets the stacking: the share, moved first, ends above the speaker view,
    // and the gallery, moved last, lies lowest.
    mainUIMgrSharingWith(sharingViewController_.get(), [main](auto& c) {
        c.lockVideo();
        mainUIMgrSharingMoveBack(c.view(), main);
        c.unlockVideo();
    });
    mainUIMgrSharingWith(activeVideoController_.get(), [main](auto& c) {
        c.lockVideo();
        mainUIMgrSharingMoveBack(c.view(), main);
        c.unlockVideo();
    });
    mainUIMgrSharingWith(wallViewController_.get(), [main](auto& c) {
        c.lockVideo();
        mainUIMgrSharingMoveBack(c.view(), main);
        c.unlockVideo();
    });

    const bool gallery = isWallViewMode_;
    mainUIMgrSharingWith(mainUIMgrSharingStrip(), [gallery](auto& s) {
        s.onSwitchIsShowedWithSplitView(false);
        s.onSwitch2WallView(gallery);
    });
    // Starts the share again in its new place and sets the content flags; the controllers then
    // hear that sharing is on, as in switchWindowVideo2Sharing(true).
    showTypeSharing();
    const bool sending = mainUIMgrSharingHelper().isSendingSharing();
    mainUIMgrSharingWith(wallViewController_.get(), [](auto& c) { c.switch2Sharing(true); });
    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.switch2Sharing(true); });
    mainUIMgrSharingWith(toolbarController_.get(), [sending](auto& t) { t.switch2Sharing(true, sending); });
    mainUIMgrSharingWith(mainViewController_.get(), [](auto& c) { c.updateMainViewContents(); });
    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.updateShareViewFrameRate(); });
    // The strip is told that the videos no longer stand in for the share, which matches
    // isWindowShowingVideo_ being false since the start of the method.
    mainUIMgrSharingWith(mainUIMgrSharingStrip(), [](auto& s) {
        s.onSwitchShowVideoWhenSharing(false);
        s.switch2Sharing(true, false);
    });
    mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) { t.hideBacktoSharingButton(); });
    relayoutUI();
    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.relayoutUI(); });
}

// Brings the window in line with the split setting. The setting is read here and not changed, so
// it must hold its new value before the call.
void KLMainUIMgr::switchSplitViewFromMenu()
{
    KXConfHelper& helper = mainUIMgrSharingHelper();
    // An attendee who follows the host's switching has no say in the layout, and companion mode
    // has no split view.
    if (shouldAttendeeFollowSharingViewSwitchLayout() || helper.isInVideoCompanionMode())
        return;
    auto protect = ns::protect(this);
    if (isRecievingSharing() && !mainUIMgrSharingIsDual()) {
        // The split view is left, or not entered, when the setting is off and also when nobody
        // sends video, as one pane would be empty.
        if (!helper.shouldShowSharingWithSplitView() || helper.isNoOneSendingVideo()) {
            showSharingAndVideoWithNormalView();
        } else {
            showSharingAndVideoWithSplitView(true);
            updateAttendeeVideoLayoutMode(1);
        }
    } else if (isShowSharingWithSplitView()) {
        showSharingAndVideoWithNormalView();
    }
    sendSharingLayoutModeToAttendee();
}

void KLMainUIMgr::relayoutUIForAlwaysShowToolBar()
{
    if (!isShowSharingWithSplitView())
        return;
    ns::View* main = mainView();
    // Relies on the test above: the split view can count as shown only while its controller
    // exists.
    ns::View* split = sharingVideoSplitViewController_->view();
    if (!main)
        return;
    ns::Rect r = main->bounds();
    if (mainUIMgrSharingHelper().shouldToolbarAlwaysBeShowing())
        r.size.height -= KXConfLayoutMgr::kToolBarViewHeight;
    split->setFrame(r);
}

void KLMainUIMgr::onSplitViewDidResizeSubviews()
{
    auto protect = ns::protect(this);
    // Only the video mode in use is laid out, since the other one shares the pane but isn't
    // running; the share is laid out in both cases.
    if (isWallViewMode_)
        mainUIMgrSharingWith(wallViewController_.get(), [](auto& c) { c.relayoutUI(); });
    else
        mainUIMgrSharingWith(activeVideoController_.get(), [](auto& c) { c.relayoutUI(); });
    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.relayoutUI(); });
}

// Gives the gallery's area inside its pane. Outside the split view the caller's rect comes back
// unchanged, so the method can be called in either layout.
ns::Rect KLMainUIMgr::getWallViewInSplitModeRectWithRect(ns::Rect rect) const
{
    ns::View* gallery = wallViewController_ ? wallViewController_->view() : nullptr;
    ns::View* pane = splitVideoPane();
    if (!gallery || !pane || gallery->superview() != pane)
        return rect;
    ns::Rect r = pane->bounds();
    const double h = KXConfLayoutMgr::kToolBarViewHeight;
    // With a bar of 50 and a pane 400 high, an always visible toolbar leaves 350 from the pane's
    // origin. Otherwise 50 is kept free at both ends, which leaves 300 starting at y = 50.
    if (mainUIMgrSharingHelper().shouldToolbarAlwaysBeShowing()) {
        r.size.height -= h;
    } else {
        r.origin.y = h;
        r.size.height -= 2 * h;
    }
    return r;
}

// --- My own share ------------------------------------------------------------------------------

namespace {

// Splits or joins the share and the videos as the split setting and the
// videos sent want.
void mainUIMgrSharingApplySplitRules(KLMainUIMgr& main)
{
    // Callers rule out companion mode and two windows beforehand. With no received share the split
    // view closes; with one, it closes when the last video goes and opens when the setting is on
    // and somebody sends. In the remaining cases nothing changes, so repeated calls are harmless.
    KXConfHelper& helper = mainUIMgrSharingHelper();
    const bool shown = main.isShowSharingWithSplitView();
    if (!main.isRecievingSharing()) {
        if (shown)
            main.showSharingAndVideoWithNormalView();
        return;
    }
    const bool nobody = helper.isNoOneSendingVideo();
    if (shown && nobody)
        main.showSharingAndVideoWithNormalView();
    else if (!shown && helper.shouldShowSharingWithSplitView() && !nobody)
        main.showSharingAndVideoWithSplitView(false);
}

} // namespace

// Makes the window step aside for my share: minimal video is left, videos and a received share are
// stopped, the app's windows are hidden, and the side panel and toolbar are told. If the app's own
// windows may be part of the share, the window stays and at most leaves minimal video.
void KLMainUIMgr::startSendingShare()
{
    auto registry = ns::protect(KXConfUIMgr::sharedUIMgr());
    if (!registry || !registry->respondsMeetingUIEvents())
        return;
    auto protect = ns::protect(this);
    KLShareMgr* share = registry->shareMgr();
    if (share && share->isEnableShareKeloWindows()) {
        if (isMinimalVideoMode_)
            toggleMinimalVideo();
        return;
    }
    if (isMinimalVideoMode_) {
        // Cleared before the other calls because several methods here, switchWindowVideo2Sharing()
        // among them, return at once while it is set. With two windows the second one is switched
        // along.
        isMinimalVideoMode_ = false;
        showMinimalVideo(false);
        if (registry->isDualMode())
            mainUIMgrSharingWith(registry->auxUIMgr(), [](auto& a) { a.switchMinimalVideoAction(); });
    }
    isWindowShowingVideo_ = false;
    saveCurrentWallViewStatusThenExit();
    mainUIMgrSharingWith(activeVideoController_.get(), [](auto& c) { c.stopActiveVideo(); });
    hideQuickStart();
    if (sharingViewController_ && sharingViewController_->getShareViewUserId() > 0)
        stopReceivingShareWithUserId(sharingViewController_->getShareViewUserId());
    registry->showUI(false);
    mainUIMgrSharingWith(sidePanelMgr_.get(), [](auto& s) { s.sendingShareDidStarted(); });
    mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) {
        t.closeAllSupportDialog();
        t.switch2Sharing(true, true);
    });
    mainUIMgrSharingWith(mainViewController_.get(), [](auto& c) { c.updateMainViewContents(); });
    sendSharingLayoutModeToAttendee();
}

void KLMainUIMgr::stopSendingShare()
{
    if (isMinimalVideoMode_ || !mainUIMgrSharingResponds())
        return;
    auto protect = ns::protect(this);
    KXConfHelper& helper = mainUIMgrSharingHelper();
    // The window goes back to videos, with one exception: a received share in the main window with
    // the split setting off keeps the flag as it is. With the split setting on, the videos belong
    // beside that share, so the flag becomes true.
    if (!(helper.isReceivingSharing2MainWnd() && !helper.shouldShowSharingWithSplitView()))
        isWindowShowingVideo_ = true;
    mainUIMgrSharingWith(quickStartHelper_.get(), [](auto& q) { q.switchContentFromSharing(); });
    mainUIMgrSharingWith(sidePanelMgr_.get(), [](auto& s) { s.sendingShareDidStopped(); });
    mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) {
        t.closeAllSupportDialog();
        t.switch2Sharing(false, false);
    });
    mainUIMgrSharingWith(mainViewController_.get(), [](auto& c) { c.updateMainViewContents(); });
    mainUIMgrSharingWith(sharingViewController_ ? sharingViewController_->remoteControlMgr() : nullptr,
                         [](auto& r) { r.gainControl(); });
    if (!mainUIMgrSharingIsDual() && !helper.isInVideoCompanionMode())
        mainUIMgrSharingApplySplitRules(*this);
    if (helper.isViewOnly())
        updateAttendeeSharingViewLayoutMode();
}

// --- Received shares -----------------------------------------------------------------------------

void KLMainUIMgr::startReceivingShareWithUserId(uint32_t userId)
{
    if (isMinimalVideoMode_ || !mainUIMgrSharingResponds())
        return;
    auto protect = ns::protect(this);
    // User id 0 means that no share is on show.
    if (sharingViewController_ && sharingViewController_->getShareViewUserId() != 0) {
        showTypeSharingWithUserId(userId);
        return;
    }
    KXConfHelper& helper = mainUIMgrSharingHelper();
    // Taken before anything is stopped, so the videos are stopped in exactly those cases where the
    // split view isn't opened below.
    const bool split = shouldShowSplitView();
    if (!split) {
        isWindowShowingVideo_ = false;
        saveCurrentWallViewStatusThenExit();
        mainUIMgrSharingWith(activeVideoController_.get(), [](auto& c) { c.stopActiveVideo(); });
    }
    hideQuickStart();
    // While my own share keeps the app's windows away, the received share isn't started; the
    // windows are hidden again instead.
    if (mainUIMgrSharingSendingWithoutOwnWindows()) {
        stopCurrentReceivingShare();
        if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
            registry->showUI(false);
    } else {
        isWindowShowingSharing_ = true;
        showTypeSharingWithUserId(userId);
        // The share has to be started first, because the split view moves its view into a pane.
        if (split)
            showSharingAndVideoWithSplitView(false);
        if (helper.isViewOnly())
            updateAttendeeSharingViewLayoutMode();
    }
    const bool sending = helper.isSendingSharing();
    mainUIMgrSharingWith(toolbarController_.get(), [sending](auto& t) { t.switch2Sharing(true, sending); });
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    const bool videoMode = registry && registry->isVideoMode();
    mainUIMgrSharingWith(mainUIMgrSharingStrip(), [videoMode, sending](auto& s) { s.switch2Sharing(!videoMode, sending); });
    mainUIMgrSharingWith(mainViewController_.get(), [](auto& c) { c.updateMainViewContents(); });
    windowContentType_ = kContentSharing;
    sendSharingLayoutModeToAttendee();
    updateAttendeeSharingViewLayoutMode();
    updateAttendeeVideoLayoutMode(0);
}

// Ends the received share if it belongs to this user; a call for some other user than the one on
// show is ignored. The window returns to videos, and the quick start helper gets to choose what
// replaces the share.
void KLMainUIMgr::stopReceivingShareWithUserId(uint32_t userId)
{
    auto sharing = sharingViewController_;
    if (!sharing || !mainUIMgrSharingResponds())
        return;
    KXConfHelper& helper = mainUIMgrSharingHelper();
    if (!helper.isSameUser(int(userId), int(sharing->getShareViewUserId())))
        return;
    auto protect = ns::protect(this);
    // Has to come before the flags below: leaving the split view starts the share alone again and
    // sets isWindowShowingSharing_ to true and isWindowShowingVideo_ to false, the opposite of
    // what is needed at the end.
    if (isShowSharingWithSplitView())
        showSharingAndVideoWithNormalView();
    isWindowShowingSharing_ = false;
    isWindowShowingVideo_ = true;
    mainUIMgrSharingWith(mainUIMgrSharingStrip(), [](auto& s) { s.onSwitchShowVideoWhenSharing(false); });
    // The annotation manager is looked up by the share's view, so its tool window is closed before
    // the share stops.
    try2CloseAnnoToolWindow();
    sharing->stopSharingView();
    const bool sending = helper.isSendingSharing();
    mainUIMgrSharingWith(toolbarController_.get(), [sending](auto& t) { t.switch2Sharing(false, sending); });
    mainUIMgrSharingWith(mainViewController_.get(), [](auto& c) { c.updateMainViewContents(); });
    mainUIMgrSharingWith(quickStartHelper_.get(), [](auto& q) { q.switchContentFromSharing(); });
    mainUIMgrSharingWith(mainUIMgrSharingStrip(), [](auto& s) { s.onSharingStopped(false); });
    mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) { t.updateBacktoSharingButton(true); });
}

void KLMainUIMgr::stopCurrentReceivingShare()
{
    const uint32_t shown = sharingViewController_ ? sharingViewController_->getShareViewUserId() : 0;
    if (shown >= 1)
        stopReceivingShareWithUserId(shown);
}

void KLMainUIMgr::showTypeSharing()
{
    isWindowShowingSharing_ = true;
    windowContentType_ = kContentSharing;
    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.startSharingView(); });
    mainUIMgrSharingWith(sidePanelMgr_.get(), [](auto& s) { s.relayoutSplitView(); });
}

// Starts the share of a given user, where showTypeSharing() starts the controller's share without
// naming one. isWindowShowingSharing_ isn't set here, so a caller coming from videos has to set it
// first, as startReceivingShareWithUserId() does.
void KLMainUIMgr::showTypeSharingWithUserId(uint32_t userId)
{
    windowContentType_ = kContentSharing;
    try2CloseAnnoToolWindow();
    mainUIMgrSharingWith(sharingViewController_.get(), [userId](auto& c) { c.startSharingViewWithUserId(userId); });
    mainUIMgrSharingWith(sidePanelMgr_.get(), [](auto& s) { s.relayoutSplitView(); });
}

void KLMainUIMgr::onSharingStopped(bool fromSending)
{
    auto registry = ns::protect(KXConfUIMgr::sharedUIMgr());
    if (isMinimalVideoMode_ || !registry || !registry->respondsMeetingUIEvents())
        return;
    auto protect = ns::protect(this);
    mainUIMgrSharingWith(mainUIMgrSharingStrip(), [fromSending](auto& s) { s.onSharingStopped(fromSending); });
    // Only my own share hid the app's windows, so only its end brings them back, before the
    // window's user status is restored.
    if (fromSending) {
        registry->showUI(true);
        registry->onSendingSharingStopped();
    }
    restoreMeetingMainWindowUserStatus();
}

// Picks what follows a share: the companion view in companion mode, else the quick start if asked
// for, else the videos.
void KLMainUIMgr::switchContentFromSharing(bool showQuickStart)
{
    KXConfHelper& helper = mainUIMgrSharingHelper();
    auto protect = ns::protect(this);
    if (helper.isInVideoCompanionMode()) {
        mainUIMgrSharingWith(companionViewController_.get(), [](auto& c) { c.showCompanionView(); });
        return;
    }
    if (showQuickStart) {
        // The parameter has the same name as the method and hides it, hence the explicit this.
        this->showQuickStart();
        return;
    }
    // The speaker view is started first and the saved gallery, if there was one, is restored on
    // top of it. A view-only client on the MMR gets its video layout from
    // updateAttendeeVideoLayoutMode() instead.
    showTypeActiveVideo();
    if (helper.isViewOnlyClientOnMMR())
        updateAttendeeVideoLayoutMode(0);
    else
        restorePreviousWallViewStatus();
}

// Reacts to a change in who sends video. Example: if the last video ends while the videos stand in
// for the share, the toggle brings the share back; if it ends in the split view, the toggle is
// skipped and the split rules close that view.
void KLMainUIMgr::onVideoUserChanged()
{
    KXConfHelper& helper = mainUIMgrSharingHelper();
    if (helper.isInVideoCompanionMode())
        return;
    auto protect = ns::protect(this);
    const bool dual = mainUIMgrSharingIsDual();
    if (!dual && isRecievingSharing() && !isShowSharingWithSplitView() && isWindowShowingVideo_ &&
        helper.isNoOneSendingVideo())
        toggleShowVideoWhenSharing();
    if (!dual && !helper.isSendingSharing())
        mainUIMgrSharingApplySplitRules(*this);
    if (helper.isViewOnly())
        updateAttendeeSharingViewLayoutMode();
    sendSharingLayoutModeToAttendee();
}

void KLMainUIMgr::try2CloseAnnoToolWindow()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    ns::View* shareView = sharingViewController_ ? sharingViewController_->sharingVideo() : nullptr;
    // Without a registry or a manager for this view the pointer is null and nothing is closed.
    auto annotation = ns::protect(registry ? registry->getAnnotationMgrWithShareView(shareView) : nullptr);
    if (annotation && annotation->isAnnoToolWindowShowing())
        annotation->closeAnnoToolWindow();
}

// --- The share on the second-monitor window ------------------------------------------------------

void KLMainUIMgr::onSendingSharingStartedOnAuxWindow()
{
    // The share appears on the other window, so this one just stops its videos and its received
    // share. The saved gallery state is for onSendingSharingStoppedOnAuxWindow(), which restores
    // it.
    auto protect = ns::protect(this);
    saveCurrentWallViewStatusThenExit();
    mainUIMgrSharingWith(activeVideoController_.get(), [](auto& c) { c.stopActiveVideo(); });
    stopCurrentReceivingShare();
}

void KLMainUIMgr::onSendingSharingStoppedOnAuxWindow()
{
    auto protect = ns::protect(this);
    // Sizes are brought up to date before the speaker view starts, and the gallery is restored
    // last, as in switchContentFromSharing().
    mainUIMgrSharingWith(activeVideoController_.get(), [](auto& c) { c.updateVideoContentSize(); });
    mainUIMgrSharingWith(sharingViewController_.get(), [](auto& c) { c.updateSharingContentSize(); });
    if (!isWallViewMode_)
        mainUIMgrSharingWith(mainUIMgrSharingStrip(), [](auto& s) { s.updateVideoListStatus(); });
    showTypeActiveVideo();
    restorePreviousWallViewStatus();
}

void KLMainUIMgr::onReceivingSharingStartedOnAuxWindow()
{
    // The shared cleanup also stops the speaker view, so it is started again when it is what this
    // window should show.
    onSendingSharingStartedOnAuxWindow();
    if (windowContentType_ == kContentActiveVideo)
        showTypeActiveVideo();
}

void KLMainUIMgr::onSharingStoppedOnAuxWindow()
{
    // The end of a share needs the same steps as its start: leave the gallery with its state
    // saved, stop what is running, then start the speaker view again if it is this window's
    // content.
    onReceivingSharingStartedOnAuxWindow();
}

// --- The host's layout and the attendees ------------------------------------------------------------

int32_t KLMainUIMgr::sharingLayoutMode(bool splitSetting, bool receivingShowingVideo, int floatingType, bool projector)
{
    // The low four bits are the follow and layout bits that attendees test. 7 = 1+2+4 is the split
    // view, 13 = 1+4+8 the videos in place of the share, 5 = 1+4 the share alone. The split
    // setting wins over showing videos.
    const int32_t base = splitSetting ? 7 : (receivingShowingVideo ? 13 : 5);
    if (floatingType < 0)
        return projector ? (base | 80) : base;
    // Floating videos add to the base. Share alone, type 1, no projector: 5 | 48 = 53, then 53 |
    // 64 = 117. Type 2 with projector: 5 | 16 = 21, then 21 | 192 = 213. Type 0 and types above 3
    // add nothing further.
    int32_t mode = base | (projector ? 16 : 48);
    if (floatingType == 1)
        mode |= 64;
    else if (floatingType == 2)
        mode |= 192;
    else if (floatingType == 3)
        mode |= 128;
    return mode;
}

// Tells attendees how I, the host, look at the share. Does nothing for anybody else or when no
// share is sent or received, so the methods above may call it after each change without testing
// first.
void KLMainUIMgr::sendSharingLayoutModeToAttendee()
{
    KXConfHelper& helper = mainUIMgrSharingHelper();
    if (!helper.amIHost())
        return;
    const bool sending = helper.isSendingSharing();
    const bool receiving = helper.isReceivingSharing2MainWnd();
    if (!sending && !receiving)
        return;
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    const bool projector = video && video->isProjectMode();
    // -1: no floating videos shown now.
    KLFloatingVideoMgr* floating = mainUIMgrSharingFloating();
    const int floatingType = floating && floating->isInFloatingModeNow() ? floating->getWindowDisplayingVideoType() : -1;
    const int32_t mode = sharingLayoutMode(helper.shouldShowSharingWithSplitView(),
                                           receiving && !sending && isWindowShowingVideo_, floatingType, projector);
    // Sending leaves the gallery, so the current flag would no longer tell the host's choice; the
    // state saved on leaving does.
    const bool gallery = sending ? isWallViewModeBeforeExiting_ : isWallViewMode_;
    status->SetSharingLayoutMode(int8_t(gallery ? 1 : 0), mode);
}

// Applies the host's layout to a view-only attendee: clears the four flags, fills them from the
// host's bits if the attendee follows, then changes the split view and the shown content where
// they differ from the wish.
void KLMainUIMgr::updateAttendeeSharingViewLayoutMode()
{
    KXConfHelper& helper = mainUIMgrSharingHelper();
    if (helper.isInVideoCompanionMode())
        return;
    // Cleared before the test below, so that a client which isn't a view-only one, or an attendee
    // who no longer follows, keeps no old wish from the host.
    isAttendeeFollowingSharingViewSplitLayout_ = false;
    isAttendeeShouldLayoutWithSplitView_ = false;
    isAttendeeFollowingSharingViewSwitchLayout_ = false;
    isAttendeeShouldSwitchToVideo_ = false;
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!helper.isViewOnlyClientOnMMR() || !status)
        return;
    auto protect = ns::protect(this);
    if (status->GetAttendeeVideoMode() == kMainUIMgrSharingAttendeeFollowHost) {
        const int32_t mode = status->GetFollowLayoutFlags();
        // Worked through: 7 sets follow and split, and follow without video; 13 sets follow
        // without split, and follow with video; 5 sets both follow flags with neither wish.
        if (mode & kMainUIMgrSharingFollowSplit) {
            isAttendeeFollowingSharingViewSplitLayout_ = true;
            isAttendeeShouldLayoutWithSplitView_ = (mode & kMainUIMgrSharingLayoutSplit) != 0;
        }
        if (mode & kMainUIMgrSharingFollowSwitch) {
            isAttendeeFollowingSharingViewSwitchLayout_ = true;
            isAttendeeShouldSwitchToVideo_ = (mode & kMainUIMgrSharingSwitchToVideo) != 0;
        }
    }
    // Reads the flags just set, and may still say no to a split the host wants, for instance when
    // nobody sends video.
    const bool split = shouldShowSplitView();
    if (split && !isShowSharingWithSplitView())
        showSharingAndVideoWithSplitView(true);
    else if (!split && isShowSharingWithSplitView())
        showSharingAndVideoWithNormalView();
    // Switches content only if the host isn't in the split view, where both are visible. With 13
    // and the share on show, true differs from false and the toggle brings the videos; a second
    // call finds them equal and does nothing.
    if (isAttendeeFollowingSharingViewSwitchLayout_ &&
        !(isAttendeeFollowingSharingViewSplitLayout_ && isAttendeeShouldLayoutWithSplitView_) &&
        isWindowShowingVideo_ != isAttendeeShouldSwitchToVideo_)
        toggleShowVideoWhenSharing();
    // Floating videos and the toolbar come last, when the layout they depend on is settled.
    mainUIMgrSharingWith(mainUIMgrSharingFloating(), [](auto& f) { f.updateAttendeeDisplayingVideoType(); });
    mainUIMgrSharingWith(toolbarController_.get(), [](auto& t) { t.updateUI(); });
}
