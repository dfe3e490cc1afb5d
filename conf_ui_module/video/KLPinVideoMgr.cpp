/*
 * Decides whose video may be pinned and in which window, and passes pins and spotlights to the
 * core's video interface. The rules combine user count, spotlight, single or dual monitors and
 * where shares are shown; they keep nothing themselves and ask the core afresh each time. The
 * state held here is the two unpin-button flags and click2Switch_, which in a two-person meeting
 * records that one's own video is the pinned one. pinToFocusWnd checks the rules, prepares the
 * windows, pins, and then brings that flag into line.
 */
#include "video/KLPinVideoMgr.h"

#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfWallViewController.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXUserListVideosMgr.h"

#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"

namespace {

// The floating video window showing one small video.
constexpr int kPinFloatingSingleSmall = 1;

// Dereferenced without a check, so the shared helper has to exist before any rule here is asked.
KXConfHelper& pinHelper()
{
    return *KXConfHelper::sharedConfHelper();
}

bool pinIsDualMode()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isDualMode();
}

bool pinIsUserListFloating()
{
    KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController();
    return strip && strip->isUserListFloating();
}

bool pinIsMainFullScreen()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

bool pinIsMainWallView()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isWallViewMode();
}

bool pinIsAuxWallView()
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    KLConfWallViewController* gallery = aux ? aux->wallViewController() : nullptr;
    return gallery && gallery->isWallViewMode();
}

// Returns a counted reference, so the content outlives the several calls that the unpin-button
// methods make on it.
ns::Ref<KLAuxWindowMainViewController> pinAuxContent()
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return ns::protect(aux ? aux->mainViewController() : nullptr);
}

// A user without a video status counts as not sending.
bool pinIsVideoOff(IRnxUser& user)
{
    const RnxUserVideoStatus* status = user.GetVideoStatus();
    return !status || status->isSending == 0;
}

} // namespace

// --- Rules ------------------------------------------------------------------------------------

bool KLPinVideoMgr::canPinVideo() const
{
    // A view-only attendee is held back only by a spotlight; the user count is not looked at.
    if (pinHelper().isViewOnly())
        return !hasUserSpotlighted();
    if (KLUserHelper::getAllUserCount() < 2)
        return false;
    if (!hasUserSpotlighted())
        return true;
    // A spotlight normally overrides pins, so only a host or co-host may still pin, or anyone in a
    // webinar.
    return KLUserHelper::amIHostCoHost() || pinHelper().isWebinar();
}

bool KLPinVideoMgr::canPinVideoByUserId(uint32_t userId) const
{
    if (!canPinVideo())
        return false;
    IRnxUser* me = KLUserHelper::getMySelf();
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!me || !user || user->IsPureCallInUser() != 0)
        return false;
    // A locked user may be pinned with the video off; others must be sending.
    if (!pinHelper().isUserLocked(int(userId)) && pinIsVideoOff(*user))
        return false;
    // A floating list can take the pin whatever is being shared, so the share rules below are
    // skipped.
    if (pinIsUserListFloating())
        return true;
    const bool sending = pinHelper().isSendingSharing();
    // With two monitors one free window is enough. Refusal needs both taken: the main one by a
    // received or own share, and the second by a received share.
    if (pinIsDualMode())
        return (!pinHelper().isReceivingSharing2MainWnd() && !sending) || !pinHelper().isReceivingSharing2AuxWnd();
    // A received share does not forbid the pin on one monitor, because pinToFocusWnd can swap it
    // with the video.
    return !sending;
}

bool KLPinVideoMgr::canPinVideoOnMainWindow() const
{
    if (pinHelper().isSendingSharing())
        return false;
    if (!pinHelper().isReceivingSharing2MainWnd())
        return true;
    if (pinIsDualMode())
        return false;
    // On one monitor a received share still leaves room for the pin, unless the main window is
    // full screen.
    return !pinIsMainFullScreen();
}

bool KLPinVideoMgr::canPinVideoOnAuxWindow() const
{
    return pinIsDualMode() && !pinHelper().isReceivingSharing2AuxWnd();
}

bool KLPinVideoMgr::canPinVideoOnFloatUserList() const
{
    // The floating list takes the pin only when the main window cannot show it: a received share
    // fills the screen, or one's own share is running.
    const bool mainCovered =
        (pinHelper().isReceivingSharing2MainWnd() && pinIsMainFullScreen()) || pinHelper().isSendingSharing();
    if (!pinIsUserListFloating() || !mainCovered)
        return false;
    // With a second monitor that window must be taken by a share too, otherwise it could hold the
    // pin.
    return !pinIsDualMode() || pinHelper().isReceivingSharing2AuxWnd();
}

int KLPinVideoMgr::getCurrentPinFocusWndType() const
{
    return canPinVideoOnFloatUserList() ? kFocusFloatingWnd : kFocusMainWnd;
}

// Picks the kind of pin to offer. Three users on one monitor with no share give kPinFocus; once a
// share arrives it stays kPinFocus only if the list floats, else kPinNone. With two users and no
// share the result is kPinSwitch, as pinning just swaps the two videos.
int KLPinVideoMgr::calcPinType() const
{
    const int users = KLUserHelper::getAllUserCount();
    if (!KLConfHelper::getVideoApi() || users < 2 || hasUserSpotlighted())
        return kPinNone;
    const int floating = pinIsUserListFloating() ? kPinFocus : kPinNone;
    const bool sending = pinHelper().isSendingSharing();
    const bool onMain = pinHelper().isReceivingSharing2MainWnd();
    if (pinIsDualMode()) {
        const bool onAux = pinHelper().isReceivingSharing2AuxWnd();
        if (sending)
            return onAux ? floating : kPinAux;
        if (onMain && onAux)
            return floating;
        // At most one window holds a share here, so the pin goes to the other; with no share at
        // all it goes to the focus window.
        return onMain ? kPinAux : kPinFocus;
    }
    if (users == 2)
        return onMain || sending ? kPinNone : kPinSwitch;
    return !onMain && !sending ? kPinFocus : floating;
}

bool KLPinVideoMgr::canDoubleClickToSwitch() const
{
    if (KLUserHelper::getAllUserCount() != 2 || pinHelper().amISpotlightSelf() || !canPinVideo() ||
        calcPinType() == kPinNone)
        return false;
    if (pinIsMainWallView() || pinIsAuxWallView())
        return false;
    // calcPinType has already ruled out a dual-monitor state with no place for the pin.
    if (pinIsDualMode())
        return true;
    return !pinHelper().isReceivingSharing2MainWnd() && !pinHelper().isSendingSharing();
}

// --- The core's answers ----------------------------------------------------------------------

bool KLPinVideoMgr::isSelectedUser(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // Without the video interface this and the other queries here answer no, so callers treat that
    // state as nobody pinned and nobody spotlighted.
    return video && video->IsUserPinned(userId) != 0;
}

bool KLPinVideoMgr::isSecSelectedUser(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsUserPinnedFor2ndScreen(userId) != 0;
}

bool KLPinVideoMgr::hasPinUserOnMainWnd() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsAnyUserPinned() != 0;
}

bool KLPinVideoMgr::isUserSpotlighted(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsSpotlighted(userId) != 0;
}

bool KLPinVideoMgr::hasUserSpotlighted() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsLeadMode() != 0;
}

// --- Pinning and spotlight ---------------------------------------------------------------------

void KLPinVideoMgr::pinToFocusWnd(uint32_t userId)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video || !canPinVideoByUserId(userId) || !KLUserHelper::getRnxUserById(int(userId)))
        return;
    auto protect = ns::protect(this);
    // The floating window is put into its single small video before the pin, so that it has a
    // place to show the pinned user.
    if (getCurrentPinFocusWndType() == kFocusFloatingWnd) {
        KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController();
        KXUserListVideosMgr* list = strip ? strip->videosMgr() : nullptr;
        if (auto floating = ns::protect(list ? list->floatingVideoMgr() : nullptr))
            floating->showWindowType(kPinFloatingSingleSmall, false);
    }
    // Read before the pin, so the choices below rest on the state in which the user asked for it.
    const bool fromGallery = pinIsMainWallView();
    const int users = KLUserHelper::getAllUserCount();
    video->PinUser(1, userId);
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (fromGallery) {
        // The active-video change is announced before the gallery is left.
        KXConfEventHandler::notify(kNotiUserActiveVideoForWall, ns::Value(int64_t(userId)));
        if (main)
            main->exitWallViewMode();
    }
    if (users <= 2) {
        const bool mine = pinHelper().isMyUserID(int(userId));
        if (mine != click2Switch_)
            clickToSwitch(false);
        else if (auto active = ns::protect(main ? main->activeVideoController() : nullptr))
            active->startActiveVideo();
    }
    // On one monitor an unsplit share hides the pinned video. The last test keeps the toggle from
    // bringing the share back when video is already shown.
    if (main && !pinIsDualMode() && pinHelper().isReceivingSharing2MainWnd() && !main->isShowSharingWithSplitView() &&
        !main->isWindowShowingVideo())
        main->toggleShowVideoWhenSharing();
}

void KLPinVideoMgr::unpinFoucsWnd()
{
    auto protect = ns::protect(this);
    // Ends the switched state and refreshes the strip before the core drops the pin.
    if (click2Switch_) {
        click2Switch_ = false;
        clickToSwitch(true);
    }
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        video->PinUser(0, 0);
    showUnlockBtnOnMainWnd(false);
}

void KLPinVideoMgr::pinToAuxWnd(uint32_t userId)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // Pinning the user who is already pinned there is left out, so the core gets no repeated
    // request.
    if (!canPinVideoOnAuxWindow() || !video || !KLUserHelper::getRnxUserById(int(userId)) || !pinIsDualMode() ||
        isSecSelectedUser(userId))
        return;
    video->PinUserFor2ndScreen(1, userId);
}

void KLPinVideoMgr::unpinAuxWnd()
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video || !pinIsDualMode())
        return;
    video->PinUserFor2ndScreen(0, 0);
    showUnlockBtnOnAuxWnd(false);
}

void KLPinVideoMgr::spotlightUser(uint32_t userId)
{
    auto protect = ns::protect(this);
    // The main window's pin goes first, so that it does not compete with the spotlight; a pin on
    // the second monitor is left alone.
    if (hasPinUserOnMainWnd())
        unpinFoucsWnd();
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        video->SetSpotlight(1, userId);
}

void KLPinVideoMgr::cancelSpotlightUser(uint32_t userId)
{
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        video->SetSpotlight(0, userId);
}

// --- Unpin buttons ------------------------------------------------------------------------------

void KLPinVideoMgr::showUnlockBtnOnMainWnd(bool show)
{
    // Recorded even when there is no toolbar yet to show it.
    unlockBtnOnMainWnd_ = show;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    if (!toolbar)
        return;
    if (show)
        toolbar->showUnlockButton();
    else
        toolbar->hideUnlockButton();
}

void KLPinVideoMgr::showUnlockBtnOnAuxWnd(bool show)
{
    unlockBtnOnAuxWnd_ = show;
    auto content = pinAuxContent();
    if (!content)
        return;
    if (show)
        content->showUnlockButton();
    else
        content->hideUnlockButton();
    // Comes after the button is shown or hidden, so the keypad button is placed for the new state.
    content->updateKeypadButtonFrame();
}

void KLPinVideoMgr::updateUnlockBtnOnAuxWnd()
{
    if (auto content = pinAuxContent()) {
        content->try2UpdateUnlockButton();
        content->updateKeypadButtonFrame();
    }
}

// --- Click to switch ----------------------------------------------------------------------------

bool KLPinVideoMgr::isInClick2SwitchMode() const
{
    // The flag alone is not enough: a third user or a change of windows can make switching
    // impossible while it is still set.
    return click2Switch_ && canDoubleClickToSwitch();
}

// In a two-person meeting, returns the one who is not pinned, so the thumbnail does not repeat the
// large video. With me as 10, the peer as 20 and 20 pinned, asking for 20 gives 10 and asking for
// 10 gives 10. With 10 pinned, both give 20.
uint32_t KLPinVideoMgr::getRealThumbnailVideoUserId(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video || KLUserHelper::getAllUserCount() != 2 || !hasPinUserOnMainWnd() || pinHelper().amISpotlightSelf())
        return userId;
    // The core leaves the preset when it names nobody.
    uint32_t pinned = 1;
    video->GetSelectedUser(pinned);
    if (userId != pinned)
        return userId;
    if (!pinHelper().isMyUserID(int(pinned)))
        return uint32_t(pinHelper().getMyUserID());
    const int peer = KLUserHelper::getPeerUserId();
    // With no peer found, the pinned user is shown rather than nobody.
    return peer != 0 ? uint32_t(peer) : pinned;
}

// Rebuilds the flag from the core's pin instead of toggling it. A view-only attendee may count a
// single user. Without the video interface the old value stays.
void KLPinVideoMgr::calcDoubleClickToSwitchStatus()
{
    if (!KLConfHelper::getVideoApi())
        return;
    const int users = KLUserHelper::getAllUserCount();
    const bool fewEnough = users == 2 || (users == 1 && pinHelper().isViewOnly());
    click2Switch_ = fewEnough && hasPinUserOnMainWnd() && isSelectedUser(uint32_t(pinHelper().getMyUserID()));
}

void KLPinVideoMgr::clickToSwitch(bool reset)
{
    // A reset needs no permission and works with any number of users; a toggle that is refused
    // returns before anything is refreshed.
    if (reset) {
        click2Switch_ = false;
    } else {
        if (!canPinVideo() || KLUserHelper::getAllUserCount() != 2)
            return;
        click2Switch_ = !click2Switch_;
    }
    // The flag is settled by now, so the strip and then the recording pick up the new arrangement.
    auto protect = ns::protect(this);
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController())) {
        strip->updateFloatVideoUser();
        strip->updateVideoUsers();
    }
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}
