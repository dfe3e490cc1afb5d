/*
 * Runs the strip of participant videos through one manager object, which it creates in init and
 * lets go in cleanUp. The strip is the manager's user list view, adopted as this controller's own
 * view, so questions about where it sits are answered from that view, while sizes, floating state
 * and commands go to the manager. Nearly all commands are plain forwards that do nothing while
 * there is no manager, which is the state before init and after cleanUp. Two commands go past the
 * manager to its floating video manager.
 */
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/View.h"
#include "ns/Window.h"

// Does not call cleanUp: the manager's own cleanUp and taking the strip out of its superview
// happen there, so the owner calls it before letting the controller go.
KXConfVideoThumbnailViewBarController::~KXConfVideoThumbnailViewBarController() = default;

// --- Lifecycle and layout ---------------------------------------------------------------------------

void KXConfVideoThumbnailViewBarController::init()
{
    // Call once before each cleanUp: a second call would put a new manager in place of the old one
    // without running the old one's cleanUp.
    createMgr();
}

void KXConfVideoThumbnailViewBarController::createMgr()
{
    // The manager is set up, then makes its videos, and only then is asked for its list view. If
    // it has none, no view is set here and the placement queries below answer false.
    videosMgr_ = ns::make<KXUserListVideosMgr>();
    videosMgr_->init();
    videosMgr_->createVideos();
    if (ns::View* strip = videosMgr_->userList())
        setView(ns::protect(strip));
}

void KXConfVideoThumbnailViewBarController::cleanUp()
{
    // The manager is moved out of the member first, so a call that comes back into this controller
    // during its cleanUp finds no manager and is dropped, and a repeated cleanUp does not clean it
    // twice.
    if (auto mgr = std::move(videosMgr_))
        mgr->cleanUp();
    // The strip is still reachable after the manager is gone because this controller holds it as
    // its view. It is detached before the base class cleans up.
    if (ns::View* strip = view())
        strip->removeFromSuperview();
    KXViewController::cleanUp();
}

KXConfVideoMainViewController* KXConfVideoThumbnailViewBarController::getMainViewController()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->mainViewController() : nullptr;
}

void KXConfVideoThumbnailViewBarController::relayoutUI()
{
    // The local copy holds a reference, so the manager outlives the call even if the relayout
    // leads to cleanUp and empties the member.
    if (auto mgr = videosMgr_)
        mgr->relayoutUI();
}

void KXConfVideoThumbnailViewBarController::onChangeConfWindowSize()
{
    if (auto strip = ns::protect(videosMgr_ ? videosMgr_->userList() : nullptr))
        strip->resetFrameForWindowMode();
}

// --- Sizes ---------------------------------------------------------------------------------------

ns::Size KXConfVideoThumbnailViewBarController::getBaseViewSize()
{
    // Both base sizes come from the floating panel, so a change to its sizes also changes what
    // callers get here.
    return KXFloatVideoPanel::getBaseViewSize();
}

ns::Size KXConfVideoThumbnailViewBarController::getBaseViewSizeLarge()
{
    return KXFloatVideoPanel::getBaseViewSizeLarge();
}

// --- Where the strip is -----------------------------------------------------------------------------

bool KXConfVideoThumbnailViewBarController::isEmbeddedIn(ns::Window* window) const
{
    // The window test matters: a strip in no window has a null window, which would otherwise equal
    // a missing auxiliary window and count as embedded. A strip whose frame still equals a default
    // rect counts as not embedded even when it is in the window.
    ns::View* strip = view();
    if (!strip || !window || strip->frame() == ns::Rect() || strip->isHidden())
        return false;
    return strip->window() == window;
}

bool KXConfVideoThumbnailViewBarController::isEmbed2MainWnd() const
{
    return isEmbeddedIn(KXConfUIMgr::sharedMainWindow());
}

bool KXConfVideoThumbnailViewBarController::isEmbed2AuxWnd() const
{
    return isEmbeddedIn(KXConfUIMgr::sharedAuxWindow());
}

bool KXConfVideoThumbnailViewBarController::isUserListFloating() const
{
    KLFloatingVideoMgr* floating = videosMgr_ ? videosMgr_->floatingVideoMgr() : nullptr;
    return floating && floating->isUserListFloating();
}

int KXConfVideoThumbnailViewBarController::getFloatingShowType() const
{
    KLFloatingVideoMgr* floating = videosMgr_ ? videosMgr_->floatingVideoMgr() : nullptr;
    // The fallback 0 cannot be told from a displayed type of 0, so ask isUserListFloating first,
    // as isListLayout does; that is false without a floating manager.
    return floating ? floating->displayingVideoType() : 0;
}

bool KXConfVideoThumbnailViewBarController::isListLayout() const
{
    // Being embedded in either window is enough. Otherwise the list must be floating and the type
    // on display must be the user list; floating with another type gives false.
    if (isEmbed2MainWnd() || isEmbed2AuxWnd())
        return true;
    return isUserListFloating() && getFloatingShowType() == KLFloatingVideoMgr::kFloatingUserList;
}

bool KXConfVideoThumbnailViewBarController::isThumbVideoOnMainWindow() const
{
    // Looser than isEmbed2MainWnd: the frame is not looked at, so a visible strip in the main
    // window with a default frame gives true here and false there.
    ns::View* strip = view();
    ns::Window* window = KXConfUIMgr::sharedMainWindow();
    return strip && window && !strip->isHidden() && strip->window() == window;
}

// --- Present geometry ---------------------------------------------------------------------------------

ns::Size KXConfVideoThumbnailViewBarController::getThumbViewCurrentSingleVideoSize() const
{
    return videosMgr_ ? videosMgr_->getThumbViewCurrentSingleVideoSize() : ns::Size();
}

ns::Rect KXConfVideoThumbnailViewBarController::getThumbViewCurrentRect() const
{
    return videosMgr_ ? videosMgr_->getThumbViewCurrentRect() : ns::Rect();
}

ns::Rect KXConfVideoThumbnailViewBarController::getLastVideoRectInContentView() const
{
    ns::View* strip = view();
    ns::View* superview = strip ? strip->superview() : nullptr;
    if (!superview || !videosMgr_)
        return {};
    // The manager's rect is in the strip's coordinates and is converted to those of its superview.
    // For a strip at (100, 20), with both views oriented alike and unscrolled, a last video at (0,
    // 50) comes out at (100, 70). Without a superview or manager the result is an empty rect.
    return superview->convertRectFromView(videosMgr_->getLastVideoRect(), strip);
}

// --- Commands passed to the manager -------------------------------------------------------------------

#define KX_THUMBNAIL_FORWARD(call)                                                                                    \
    do {                                                                                                              \
        if (auto mgr = videosMgr_)                                                                                    \
            mgr->call;                                                                                                \
    } while (false)

void KXConfVideoThumbnailViewBarController::switch2Sharing(bool sharing, bool sending)
{
    // The macro keeps its own reference to the manager during the call, as relayoutUI does.
    // Without a manager the command is lost, not kept for later, and its arguments are not
    // evaluated.
    KX_THUMBNAIL_FORWARD(switch2Sharing(sharing, sending));
}

void KXConfVideoThumbnailViewBarController::updateVideoUsers()
{
    KX_THUMBNAIL_FORWARD(updateVideoUsers());
}

void KXConfVideoThumbnailViewBarController::refreshVideoUsers()
{
    KX_THUMBNAIL_FORWARD(refreshVideoUsers());
}

void KXConfVideoThumbnailViewBarController::toggleNoVideoUsers()
{
    KX_THUMBNAIL_FORWARD(toggleNoVideoUsers());
}

void KXConfVideoThumbnailViewBarController::cleanSelectedUser()
{
    KX_THUMBNAIL_FORWARD(cleanSelectedUser());
}

void KXConfVideoThumbnailViewBarController::updateFloatVideoUser()
{
    KX_THUMBNAIL_FORWARD(updateFloatVideoUser());
}

void KXConfVideoThumbnailViewBarController::updateFloatingSpeakerName()
{
    // The manager's method has a different name and no name is passed along, so the manager has to
    // find the speaker itself.
    KX_THUMBNAIL_FORWARD(setActiveSpeakerName());
}

void KXConfVideoThumbnailViewBarController::windowDidEnterFullScreen()
{
    KX_THUMBNAIL_FORWARD(windowDidEnterFullScreen());
}

void KXConfVideoThumbnailViewBarController::windowDidExitFullScreen()
{
    KX_THUMBNAIL_FORWARD(windowDidExitFullScreen());
}

void KXConfVideoThumbnailViewBarController::windowDidMove()
{
    KX_THUMBNAIL_FORWARD(windowDidMove());
}

void KXConfVideoThumbnailViewBarController::windowDidResize()
{
    KX_THUMBNAIL_FORWARD(windowDidResize());
}

void KXConfVideoThumbnailViewBarController::windowWillResize(ns::Window* window, ns::Size size)
{
    KX_THUMBNAIL_FORWARD(windowWillResize(window, size));
}

void KXConfVideoThumbnailViewBarController::stopShowingVideoList()
{
    KX_THUMBNAIL_FORWARD(stopShowingVideoList());
}

void KXConfVideoThumbnailViewBarController::startShowingVideoList()
{
    KX_THUMBNAIL_FORWARD(startShowingVideoList());
}

bool KXConfVideoThumbnailViewBarController::isVideoItemSelectable() const
{
    return videosMgr_ && videosMgr_->isVideoItemSelectable();
}

void KXConfVideoThumbnailViewBarController::cancelPinnedVideo()
{
    KX_THUMBNAIL_FORWARD(cancelPinnedVideo());
}

void KXConfVideoThumbnailViewBarController::lockThumbnailVideosOnMainWindow()
{
    KX_THUMBNAIL_FORWARD(lockThumbnailVideosOnMainWindow());
}

void KXConfVideoThumbnailViewBarController::unlockThumbnailVideosOnMainWindow()
{
    KX_THUMBNAIL_FORWARD(unlockThumbnailVideosOnMainWindow());
}

void KXConfVideoThumbnailViewBarController::onSwitchMeeting2ShareOnly(bool shareOnly)
{
    KX_THUMBNAIL_FORWARD(onSwitchMeeting2ShareOnly(shareOnly));
}

void KXConfVideoThumbnailViewBarController::onSwitchIsShowedWithSplitView(bool split)
{
    KX_THUMBNAIL_FORWARD(onSwitchIsShowedWithSplitView(split));
}

void KXConfVideoThumbnailViewBarController::onSwitchShowVideoWhenSharing(bool show)
{
    KX_THUMBNAIL_FORWARD(onSwitchShowVideoWhenSharing(show));
}

void KXConfVideoThumbnailViewBarController::onSharingStopped(bool fromSending)
{
    KX_THUMBNAIL_FORWARD(onSharingStopped(fromSending));
}

void KXConfVideoThumbnailViewBarController::onSwitch2WallView(bool isWallView)
{
    // The refresh may run code that releases this controller, and the member is read again after
    // it, so the controller keeps itself alive until the end.
    auto protect = ns::protect(this);
    // Leaving the wall view makes two calls in this order: refresh the users, then report the
    // switch. Entering it makes only the second.
    if (!isWallView)
        refreshVideoUsers();
    KX_THUMBNAIL_FORWARD(onSwitch2WallView(isWallView));
}

void KXConfVideoThumbnailViewBarController::onConfReady()
{
    KX_THUMBNAIL_FORWARD(onConfReady());
}

void KXConfVideoThumbnailViewBarController::onSharingOnlyVideoUpdated()
{
    KX_THUMBNAIL_FORWARD(onSharingOnlyVideoUpdated());
}

void KXConfVideoThumbnailViewBarController::updateVideoListStatus()
{
    KX_THUMBNAIL_FORWARD(updateVideoListStatus());
}

void KXConfVideoThumbnailViewBarController::onSwitchProjectorMode()
{
    KX_THUMBNAIL_FORWARD(onSwitchProjectorMode());
}

void KXConfVideoThumbnailViewBarController::destroyAllRenders()
{
    KX_THUMBNAIL_FORWARD(destroyAllRenders());
}

void KXConfVideoThumbnailViewBarController::dockUserListWindow(ns::Rect rect)
{
    KX_THUMBNAIL_FORWARD(dockUserListWindow(rect));
}

void KXConfVideoThumbnailViewBarController::forceUpdateAllVideos(uint64_t flags)
{
    KX_THUMBNAIL_FORWARD(forceUpdateAllVideos(flags));
}

void KXConfVideoThumbnailViewBarController::updateVideoWithId(uint32_t userId, int type)
{
    // The manager takes ids as int. An id above 2147483647 arrives negative with the same bits,
    // for example 2147483649 as -2147483647, and casting back to uint32_t restores it. The other
    // calls below that take a user id do the same.
    KX_THUMBNAIL_FORWARD(updateVideoWithId(int(userId), type));
}

void KXConfVideoThumbnailViewBarController::userRaiseHandById(uint32_t userId)
{
    KX_THUMBNAIL_FORWARD(userRaiseHandById(int(userId)));
}

void KXConfVideoThumbnailViewBarController::userLowerHandById(uint32_t userId)
{
    KX_THUMBNAIL_FORWARD(userLowerHandById(int(userId)));
}

void KXConfVideoThumbnailViewBarController::updateKubiStatusWithUserId(uint32_t userId)
{
    KX_THUMBNAIL_FORWARD(updateKubiStatusWithUserId(int(userId)));
}

void KXConfVideoThumbnailViewBarController::lowerAllUsersHand()
{
    KX_THUMBNAIL_FORWARD(lowerAllUsersHand());
}

void KXConfVideoThumbnailViewBarController::userLeftById(uint32_t userId)
{
    KX_THUMBNAIL_FORWARD(userLeftById(int(userId)));
}

std::optional<std::vector<KLRecordBlockInfo>> KXConfVideoThumbnailViewBarController::getVideosArrayForRecording() const
{
    // No manager gives nullopt, which callers can tell apart from a list that is present but
    // empty.
    return videosMgr_ ? videosMgr_->getVideosArrayForRecording() : std::nullopt;
}

// --- Commands for the floating video manager ---------------------------------------------------------------

void KXConfVideoThumbnailViewBarController::activeSpeakerChanged()
{
    // Goes straight to the floating manager, held for the length of the call; nothing happens when
    // either manager is missing.
    if (auto floating = ns::protect(videosMgr_ ? videosMgr_->floatingVideoMgr() : nullptr))
        floating->activeSpeakerChanged();
}

// The id is ignored: whichever user is locked, the floating manager is asked for the small single
// video window.
void KXConfVideoThumbnailViewBarController::userVideoLockedById(int)
{
    if (auto floating = ns::protect(videosMgr_ ? videosMgr_->floatingVideoMgr() : nullptr))
        floating->showWindowType(KLFloatingVideoMgr::kFloatingSingleSmall, false);
}

#undef KX_THUMBNAIL_FORWARD
