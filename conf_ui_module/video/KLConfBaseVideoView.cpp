/*
 * Drives one participant's video tile: a video item at the back with hand, more, mute and Kubi
 * buttons over it. The item holds the participant id, and the buttons are found by tag. updateUI
 * works in three steps: the update methods decide visibility, title and width,
 * resetButtonsFrameToFit shares out the width along the top, and relayoutUI sets the final
 * positions clear of the strip's arrows. That order matters, as each step reads what the one
 * before has set. Button clicks go to shared managers, and mouseDown and mouseUp together tell
 * drags, clicks and double-clicks apart.
 */
#include "video/KLConfBaseVideoView.h"

#include "Audio/KLAudioMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "participants/KXMenuWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXConfVideoViewItem.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxUser.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// Autoresizing of the overlay buttons: left and top fixed, right and top,
// right and bottom.
constexpr unsigned kTileMaskLeftTop = 12;
constexpr unsigned kTileMaskRightTop = 9;
constexpr unsigned kTileMaskRightBottom = 33;
constexpr const char* kTileHandImage = "videoview_hand";
constexpr const char* kTileMoreImage = "videoview_more";
constexpr const char* kTileKubiImage = "camera_remote_controller_kubi";
constexpr const char* kTileKubiControllingImage = "camera_remote_controller_kubi_controlling";
constexpr const char* kTileLowerHand = "Lower Hand";
constexpr const char* kTileUnmute = "Unmute";
constexpr const char* kTileMute = "Mute";
constexpr const char* kTileConnectKubi = "Connect Kubi";
constexpr const char* kTileDisconnectKubi = "Disconnect Kubi";

std::string tileText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

KLCameraControlHelper* tileCameraHelper()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* videos = registry ? registry->videoMgr() : nullptr;
    return videos ? videos->cameraControlHelper() : nullptr;
}

// Audio type 2 and a missing status both count as not muted. Only the low byte of isMuted is
// tested: 0x01 is muted, 0x100 is not.
bool tileIsMuted(IRnxUser* user)
{
    const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr;
    return audio && audio->audioType != 2 && (audio->isMuted & 0xFF) != 0;
}

bool tileHasAudio(IRnxUser* user)
{
    const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr;
    return audio && audio->audioType != 2;
}

// The local user is host, co-host, or the participant.
bool tileMayActFor(uint32_t userId)
{
    return KLUserHelper::amIHost() || KLUserHelper::amICoHost() || KLUserHelper::isMySelfForUserId(int(userId));
}

// Narrows to float precision only; it does not round to whole points, so 10.5 stays 10.5.
float tileRound(double value)
{
    return float(value);
}

// The tile keeps no pointer to the button and finds it by tag, so the tag must be unique among the
// subviews. The button starts hidden until an update method shows it.
ns::Ref<KLButton> tileOverlayButton(int tag, ns::Rect frame, unsigned mask)
{
    auto button = ns::make<KLButton>(frame);
    button->setTag(tag);
    button->setButtonStyle(1);
    button->setCornerRadius(3);
    button->setBackgroundColor(ns::Color::fromRGB255(45, 140, 255));
    button->setPressBackgoundColor(ns::Color::fromRGB255(60, 108, 168));
    button->setTitleColor(ns::Color::white(1));
    button->setAutoresizingMask(mask);
    button->setHidden(true);
    return button;
}

// The button's natural width (its cell's) plus 4.
void tileFitWidth(KLButton& button)
{
    // The cell's size depends on title, font and image position, so callers set these first. Only
    // the width changes: a natural 40 becomes 44. Without a cell the current width grows by 4.
    const double natural = button.cell() ? button.cell()->cellSize().width : button.frame().size.width;
    ns::Rect frame = button.frame();
    frame.size.width = natural + 4;
    button.setFrame(frame);
}

} // namespace

KLConfBaseVideoView::~KLConfBaseVideoView() = default;

void KLConfBaseVideoView::initWithUserID(uint32_t userId)
{
    isActiveVideo_ = false;
    videoItem_ = ns::make<KXConfVideoViewItem>(getVideoRectFromViewFrame(frame()));
    videoItem_->init();
    videoItem_->setRenderType(2);
    addSubview(videoItem_, ns::WindowOrderingMode::Below, nullptr);
    initSubviews();
    if (userId != 0)
        startShowingVideo(userId);
    if (KLUserHelper::amIHost() && KXConfHelper::sharedConfHelper()->isUserRaiseHandById(int(userId)))
        showRaiseHandButton();
}

void KLConfBaseVideoView::initSubviews()
{
    const double w = frame().size.width;
    const double h = frame().size.height;
    // Of these frames only the sizes last: the more button keeps 23 x 22 and the others their
    // height of 22, while the other widths and the origins are worked out again when a button is
    // shown.
    auto hand = tileOverlayButton(kHandButtonTag, ns::Rect(5, h - 27, 22, 22), kTileMaskLeftTop);
    hand->setImage(KXConfImageHelper::getConfImage(kTileHandImage));
    hand->setTitle(tileText(kTileLowerHand));
    auto more = tileOverlayButton(kMoreButtonTag, ns::Rect(w - 27, h - 27, 23, 22), kTileMaskRightTop);
    more->setImage(KXConfImageHelper::getConfImage(kTileMoreImage));
    more->setImagePosition(ns::CellImagePosition::ImageOnly);
    more->setTitle(std::string());
    auto mute = tileOverlayButton(kUnmuteButtonTag, ns::Rect(w - 29, h - 27, 23, 22), kTileMaskRightTop);
    mute->setTitle(tileText(kTileUnmute));
    mute->setImagePosition(ns::CellImagePosition::NoImage);
    auto kubi = tileOverlayButton(kKubiButtonTag, ns::Rect(w - 28, 0, 23, 22), kTileMaskRightBottom);
    kubi->setTitle(tileText(kTileConnectKubi));
    kubi->setImage(KXConfImageHelper::getConfImage(kTileKubiImage));
    kubi->setImagePosition(ns::CellImagePosition::ImageLeft);

    // weak_from_this gives an empty reference until a Ref owns the tile, and the buttons would
    // then ignore every click, so this can't run from the constructor. Holding the tile weakly
    // also avoids a cycle of tile, button and handler.
    std::weak_ptr<ns::Object> weakSelf = weak_from_this();
    auto bind = [weakSelf](void (KLConfBaseVideoView::*action)()) {
        return [weakSelf, action](ns::Object*) {
            if (auto self = std::dynamic_pointer_cast<KLConfBaseVideoView>(weakSelf.lock()))
                (self.get()->*action)();
        };
    };
    hand->setActionHandler(bind(&KLConfBaseVideoView::onHandButtonClicked));
    more->setActionHandler(bind(&KLConfBaseVideoView::onMoreButtonClicked));
    mute->setActionHandler(bind(&KLConfBaseVideoView::onUnmuteButtonClicked));
    kubi->setActionHandler(bind(&KLConfBaseVideoView::onKubiButtonClicked));
    for (const auto& button : {hand, more, mute, kubi})
        addSubview(button);
    relayoutUI();
}

void KLConfBaseVideoView::cleanup()
{
    auto protect = ns::protect(this);
    cleanUpTracking();
    // With the item moved out, userID() is 0 and the other methods skip the video, so calls that
    // arrive during teardown find no item to act on.
    if (auto item = std::move(videoItem_)) {
        item->removeUser();
        item->cleanUp();
    }
    // subviews() is read anew each round because removal shrinks it; the copied reference keeps
    // the view alive to the end of the round. The video item's view leaves here too.
    while (!subviews().empty()) {
        auto subview = subviews().back();
        if (auto* button = dynamic_cast<KLButton*>(subview.get())) {
            button->setActionHandler(nullptr);
            button->cleanup();
        }
        subview->removeFromSuperview();
    }
}

void KLConfBaseVideoView::cleanUpTracking()
{
    if (trackingArea_) {
        removeTrackingArea(trackingArea_.get());
        trackingArea_.reset();
    }
    hovered_ = false;
}

// --- Video --------------------------------------------------------------------------------------

uint32_t KLConfBaseVideoView::userID() const
{
    // The item's id is the tile's only record of its participant, and 0 stands for none.
    return videoItem_ ? videoItem_->userID() : 0;
}

void KLConfBaseVideoView::setUserID(uint32_t userId)
{
    // The id goes in first because updateUI reads it back through userID().
    if (auto item = videoItem_)
        item->setUserID(userId);
    updateUI();
}

void KLConfBaseVideoView::startShowingVideo(uint32_t userId)
{
    setUserID(userId);
    setNeedsDisplay(true);
}

void KLConfBaseVideoView::stopShowingVideo()
{
    if (auto item = videoItem_)
        item->removeUser();
}

void KLConfBaseVideoView::resetVideoView()
{
    isActiveVideo_ = false;
    hovered_ = false;
    windowPos_ = ns::Point();
    if (auto item = videoItem_)
        item->resetVideoItem();
}

void KLConfBaseVideoView::refreshRender()
{
    if (auto item = videoItem_)
        item->setUserID(item->userID());
}

void KLConfBaseVideoView::lockVideo()
{
    // isVideoLocked tests for a depth above 0, so each lock needs its own unlock.
    if (videoItem_)
        videoItem_->lockVideo();
}

void KLConfBaseVideoView::unlockVideo()
{
    if (videoItem_)
        videoItem_->unlockVideo();
}

bool KLConfBaseVideoView::isVideoLocked() const
{
    return videoItem_ && videoItem_->videoLockDepth() > 0;
}

void KLConfBaseVideoView::setIsActiveVideo(bool active)
{
    if (active == isActiveVideo_)
        return;
    isActiveVideo_ = active;
    auto item = videoItem_;
    // An item already in the wanted state is marked unchanged. Otherwise the change flag, the
    // state and the cleared info mark are set before forceRenderUpdate, so that the update sees
    // them.
    if (item && item->isActive() != active) {
        item->setActiveChanged(true);
        item->setIsActive(active);
        item->setInfoShowedBefore(false);
    } else if (item) {
        item->setActiveChanged(false);
    }
    setNeedsDisplay(true);
    if (item)
        item->forceRenderUpdate();
}

void KLConfBaseVideoView::forceUpdateVideoView(uint64_t flags)
{
    if (auto item = videoItem_)
        item->forceUpdateVideoItem(flags);
    // Only the bit with value 2 refreshes the buttons: flags 6 does, flags 4 reaches the item
    // alone.
    if (flags & 2)
        updateUI();
}

void KLConfBaseVideoView::forceRenderUpdate()
{
    if (auto item = videoItem_)
        item->updateWithUserId(item->userID());
    updateUI();
}

void KLConfBaseVideoView::updateImageOnVideo(uint32_t userId)
{
    auto item = videoItem_;
    if (item && KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(item->userID())))
        item->updateWithUserId(userId);
}

void KLConfBaseVideoView::updateWithType(int type)
{
    auto protect = ns::protect(this);
    if (auto item = videoItem_)
        item->updateWithType(type);
    // Type 4 refreshes mute, hand and Kubi but leaves the more button's visibility alone; type 9
    // refreshes all four. Other types reach the item only. The extra relayoutUI after updateUI
    // matters when the participant is unknown, as updateUI then returns before its own.
    if (type == 4) {
        updateUnmuteButton();
        updateHandButton();
        updateKubiButtonIfRelayout(false);
        resetButtonsFrameToFit();
        relayoutUI();
    } else if (type == 9) {
        updateUI();
        relayoutUI();
    }
}

void KLConfBaseVideoView::destroyRender()
{
    if (auto item = videoItem_)
        item->destroyRender();
}

// --- Overlays -------------------------------------------------------------------------------------

KLButton* KLConfBaseVideoView::overlayButton(int tag) const
{
    return dynamic_cast<KLButton*>(const_cast<KLConfBaseVideoView*>(this)->viewWithTag(tag));
}

// An open menu for this participant counts much like hover in the checks below, so the buttons
// don't vanish when the pointer moves from the tile to the menu.
bool KLConfBaseVideoView::isMenuOpen() const
{
    KXMenuWindowController* menu = KXMenuWindowController::sharedMenuWindowController();
    return menu && menu->isMenuOpeningForUser(userID());
}

bool KLConfBaseVideoView::isToolbarVisible() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    return toolbar && !toolbar->isToolbarHidden();
}

// Gates the menu and the double-click that locks or unlocks the video. Two users are needed, but
// one is enough in view-only mode.
bool KLConfBaseVideoView::hasOthersForMenu() const
{
    const int users = KLUserHelper::getAllUserCount();
    return users >= 2 || (users == 1 && KXConfHelper::sharedConfHelper()->isViewOnly());
}

void KLConfBaseVideoView::updateUI()
{
    if (!KLUserHelper::getRnxUserById(int(userID())))
        return;
    auto protect = ns::protect(this);
    // Visibility and natural widths come first because resetButtonsFrameToFit reads both. It
    // places the buttons with fixed margins, which relayoutUI then corrects for the strip's
    // arrows.
    updateUnmuteButton();
    updateKubiButtonIfRelayout(false);
    updateMoreButton();
    updateHandButton();
    resetButtonsFrameToFit();
    relayoutUI();
}

// Like hideRaiseHandButton, this forces nothing: updateHandButton reads the participant's hand
// state and the hover, so the button can stay hidden after a show and visible after a hide.
void KLConfBaseVideoView::showRaiseHandButton()
{
    updateHandButton();
    relayoutUI();
}

void KLConfBaseVideoView::hideRaiseHandButton()
{
    updateHandButton();
    relayoutUI();
}

bool KLConfBaseVideoView::isRaiseHandShown() const
{
    KLButton* hand = overlayButton(kHandButtonTag);
    return hand && !hand->isHidden();
}

// Companion mode and view-only rule the button out even with the menu open. Otherwise an open menu
// shows it, and hover does so only together with a visible toolbar or while sharing is being sent.
void KLConfBaseVideoView::updateMoreButton()
{
    KLButton* more = overlayButton(kMoreButtonTag);
    if (!more || !KLUserHelper::getRnxUserById(int(userID())))
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    bool show = false;
    if (helper->isInVideoCompanionMode() || helper->isViewOnly())
        show = false;
    else if (isMenuOpen())
        show = true;
    else
        show = hovered_ && (isToolbarVisible() || helper->isSendingSharing());
    more->setHidden(!show);
}

bool KLConfBaseVideoView::shouldShowAudioButton() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isInVideoCompanionMode())
        return false;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userID()));
    if (!user || !KLUserHelper::getMySelf() || !tileHasAudio(user))
        return false;
    if (!tileMayActFor(userID()))
        return false;
    if (isMenuOpen())
        return true;
    if (isToolbarVisible() && hovered_)
        return true;
    return hovered_ && helper->isSendingSharing();
}

void KLConfBaseVideoView::updateUnmuteButton()
{
    KLButton* mute = overlayButton(kUnmuteButtonTag);
    if (!mute)
        return;
    const bool show = shouldShowAudioButton();
    mute->setHidden(!show);
    if (!show)
        return;
    // Title and font are set before tileFitWidth, which measures them. The title names what a
    // click does, so a muted participant gets Unmute.
    mute->setTitle(tileText(tileIsMuted(KLUserHelper::getRnxUserById(int(userID()))) ? kTileUnmute : kTileMute));
    mute->setFont(getProperFont());
    tileFitWidth(*mute);
}

bool KLConfBaseVideoView::shouldShowHandsButton() const
{
    if (KXConfHelper::sharedConfHelper()->isInVideoCompanionMode() || !overlayButton(kHandButtonTag))
        return false;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userID()));
    if (!user || user->IsHandRaised() == 0 || !tileMayActFor(userID()))
        return false;
    return hovered_ || isMenuOpen();
}

// Differs from shouldShowHandsButton in the last test only. With the menu open and the pointer
// away both are true, so updateHandButton asks for the button first.
bool KLConfBaseVideoView::shouldShowHandsIndicator() const
{
    if (KXConfHelper::sharedConfHelper()->isInVideoCompanionMode() || !overlayButton(kHandButtonTag))
        return false;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userID()));
    if (!user || user->IsHandRaised() == 0 || !tileMayActFor(userID()))
        return false;
    return !hovered_;
}

void KLConfBaseVideoView::updateHandButton()
{
    KLButton* hand = overlayButton(kHandButtonTag);
    if (!hand)
        return;
    const bool button = shouldShowHandsButton();
    const bool indicator = !button && shouldShowHandsIndicator();
    if (!button && !indicator) {
        hand->setHidden(true);
        return;
    }
    hand->setHidden(false);
    hand->setTitle(tileText(kTileLowerHand));
    if (button) {
        hand->setImagePosition(ns::CellImagePosition::ImageLeft);
    } else {
        hand->setImagePosition(ns::CellImagePosition::ImageOnly);
        hand->setTitleMargins(3, 3, 3, 3);
    }
    hand->setFont(getProperFont());
    tileFitWidth(*hand);
    hand->setNeedsDisplay(true);
}

bool KLConfBaseVideoView::shouldShowKubiButton() const
{
    KLCameraControlHelper* camera = tileCameraHelper();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const uint32_t userId = userID();
    if (!camera || helper->isInVideoCompanionMode() || !camera->isKubiConnectedWithUserId(userId))
        return false;
    const bool someoneElseControls = camera->isCameraInControlWithUserId(userId) && !camera->canControlCameraOfID(userId);
    if (someoneElseControls || helper->isSendingSharing())
        return false;
    return hovered_ || isMenuOpen();
}

bool KLConfBaseVideoView::shouldShowKubiIndicator() const
{
    KLCameraControlHelper* camera = tileCameraHelper();
    const uint32_t userId = userID();
    if (!camera || KXConfHelper::sharedConfHelper()->isInVideoCompanionMode() ||
        !camera->isKubiConnectedWithUserId(userId))
        return false;
    // No hover test here: a connected Kubi shows its icon with the pointer away, and also while
    // sharing is being sent, when the full button is ruled out.
    return camera->canControlCameraOfID(userId) || !camera->isCameraInControlWithUserId(userId);
}

void KLConfBaseVideoView::updateKubiButtonIfRelayout(bool relayout)
{
    KLButton* kubi = overlayButton(kKubiButtonTag);
    if (!kubi || !KLUserHelper::getRnxUserById(int(userID())))
        return;
    KLCameraControlHelper* camera = tileCameraHelper();
    const uint32_t userId = userID();
    const bool controlling = camera && camera->isKubiConnectedWithUserId(userId) && camera->canControlCameraOfID(userId);
    kubi->setTitle(tileText(controlling ? kTileDisconnectKubi : kTileConnectKubi));
    kubi->setImage(KXConfImageHelper::getConfImage(controlling ? kTileKubiControllingImage : kTileKubiImage));
    const bool button = shouldShowKubiButton();
    const bool indicator = !button && shouldShowKubiIndicator();
    kubi->setHidden(!button && !indicator);
    if (button) {
        kubi->setImagePosition(ns::CellImagePosition::ImageLeft);
        // Both branches set the colour because the same button serves in turn as blue button and
        // black indicator.
        kubi->setBackgroundColor(ns::Color::fromRGB255(45, 140, 255));
    } else if (indicator) {
        kubi->setImagePosition(ns::CellImagePosition::ImageOnly);
        kubi->setBackgroundColor(ns::Color::black());
        kubi->setTitleMargins(3, 3, 3, 3);
    }
    if (button || indicator) {
        kubi->setFont(getProperFont());
        tileFitWidth(*kubi);
    }
    if (relayout)
        relayoutUI();
}

ns::Ref<ns::Font> KLConfBaseVideoView::getProperFont() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController();
    // The small sizes apply only while sharing is received with the strip on the main window and
    // both the hand and mute buttons are due: 9 for the longer Unmute, 10 for Mute. Other cases
    // use 12.
    if (helper->isReceivingSharing() && strip && strip->isThumbVideoOnMainWindow() && shouldShowHandsButton() &&
        shouldShowAudioButton())
        return ns::Font::systemFont(tileIsMuted(KLUserHelper::getRnxUserById(int(userID()))) ? 9 : 10);
    return ns::Font::systemFont(12);
}

void KLConfBaseVideoView::resetButtonsFrameToFit()
{
    const double w = frame().size.width;
    const double h = frame().size.height;
    KLButton* more = overlayButton(kMoreButtonTag);
    KLButton* mute = overlayButton(kUnmuteButtonTag);
    KLButton* hand = overlayButton(kHandButtonTag);
    const bool moreShown = more && !more->isHidden();
    const bool muteShown = mute && !mute->isHidden();
    const bool handShown = hand && !hand->isHidden();

    // x is the left edge of the space already taken from the right. For a tile 200 wide with a
    // more button of 23, x = 200 - 6 - 23 = 171, and a mute button of 50 lands at 171 - 50 - 2 =
    // 119.
    double x = w - 6;
    if (moreShown) {
        x -= more->frame().size.width;
        more->setFrame(ns::Rect(x, h - more->frame().size.height - 6, more->frame().size.width,
                                more->frame().size.height));
    }
    if (muteShown) {
        double uw = mute->frame().size.width;
        const double space = x - uw - 2;
        // Without the hand button, mute is cut so that it starts at 6. In a tile 60 wide with the
        // more button shown, x = 31, so a width of 50 gives space = -21 and uw becomes 23: 31 - 23
        // - 2 = 6.
        if (!handShown && space < 0)
            uw = x - 8;
        // With both shown, mute must leave room for a hand button of kMinHandsButtonWidth at x =
        // 6. If it can't, it shrinks to start at kMinHandsButtonWidth + 6 and the hand falls back
        // to its icon; the next updateHandButton chooses the style afresh.
        if (handShown && space < kMinHandsButtonWidth + 6) {
            uw = x - 2 - kMinHandsButtonWidth - 6;
            hand->setImagePosition(ns::CellImagePosition::ImageOnly);
            tileFitWidth(*hand);
        }
        mute->setFrame(ns::Rect(x - uw - 2, h - mute->frame().size.height - 6, uw, mute->frame().size.height));
    }
    if (handShown) {
        double hw = hand->frame().size.width;
        if (muteShown) {
            const double muteLeft = mute->frame().origin.x;
            // The hand starts at 6, so a width of muteLeft - 8 ends it 2 short of mute: muteLeft
            // 60 and hw 70 give 52, ending at 58.
            if (muteLeft < hw + 6)
                hw = muteLeft - 8;
        } else if (more && more->frame().origin.x < hw + 6) {
            // Up to the more button's place less 2.
            hw = w - 6 - more->frame().size.width - 2;
        }
        hand->setFrame(ns::Rect(6, h - hand->frame().size.height - 6, hw, hand->frame().size.height));
    }
}

void KLConfBaseVideoView::relayoutUI()
{
    double left = 6;
    double top = 6;
    double right = 6;
    double bottom = 3;
    KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController();
    KXUserListVideosMgr* videos = strip ? strip->videosMgr() : nullptr;
    KXFloatVideoPanel* panel = videos ? videos->userList() : nullptr;
    ArrowCover cover;
    // The check takes screen coordinates, so a tile outside a window counts as uncovered.
    if (panel && window())
        cover.covered = panel->checkIfCoverVideoByPrevBar(cover.previous, cover.width, cover.vertical,
                                                          convertRectToScreen(bounds()));
    arrowCover_ = cover.covered ? cover : ArrowCover{};
    // The margin on the covered edge grows by the arrow's width. With a width of 20, a previous
    // arrow gives top = 26 when vertical and left = 26 when horizontal; a next arrow gives bottom
    // = 23 or right = 26.
    if (arrowCover_.covered) {
        const double c = arrowCover_.width;
        if (arrowCover_.previous && arrowCover_.vertical)
            top = c + 6;
        else if (arrowCover_.previous)
            left = c + 6;
        else if (arrowCover_.vertical)
            bottom = c + 3;
        else
            right = c + 6;
    }
    const double w = frame().size.width;
    const double h = frame().size.height;
    KLButton* more = overlayButton(kMoreButtonTag);
    KLButton* mute = overlayButton(kUnmuteButtonTag);
    KLButton* hand = overlayButton(kHandButtonTag);
    KLButton* kubi = overlayButton(kKubiButtonTag);
    // From here only positions change; widths stay as they were set before. x is the right limit
    // or, once the more button is placed, its left edge, and mute ends 2 to the left of it.
    double x = w - right;
    if (more && !more->isHidden()) {
        const ns::Size s = more->frame().size;
        x = w - right - s.width;
        more->setFrame(ns::Rect(tileRound(x), tileRound(h - s.height - top), s.width, s.height));
    }
    if (mute && !mute->isHidden()) {
        const ns::Size s = mute->frame().size;
        const bool moreShown = more && !more->isHidden();
        const double mx = moreShown ? x - s.width - 2 : w - right - s.width - 2;
        mute->setFrame(ns::Rect(tileRound(mx), tileRound(h - s.height - top), s.width, s.height));
    }
    if (hand && !hand->isHidden()) {
        const ns::Size s = hand->frame().size;
        hand->setFrame(ns::Rect(tileRound(left), tileRound(h - s.height - top), s.width, s.height));
    }
    if (kubi && !kubi->isHidden()) {
        const ns::Size s = kubi->frame().size;
        kubi->setFrame(ns::Rect(tileRound(w - s.width - right), tileRound(bottom), s.width, s.height));
    }
}

// --- Actions ----------------------------------------------------------------------------------------

void KLConfBaseVideoView::onHandButtonClicked()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->onLowerHandForUser(userID());
}

void KLConfBaseVideoView::onUnmuteButtonClicked()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto audio = ns::protect(registry ? registry->audioMgr() : nullptr))
        audio->onUserAudioById(userID());
}

void KLConfBaseVideoView::onKubiButtonClicked()
{
    auto camera = ns::protect(tileCameraHelper());
    const uint32_t userId = userID();
    // Tested again at click time, as the Kubi may have gone since the button was drawn. The choice
    // below uses the same control test as the button's title.
    if (!camera || !camera->isKubiConnectedWithUserId(userId))
        return;
    if (camera->canControlCameraOfID(userId))
        camera->giveUpControlCameraOfUser(userId);
    else
        camera->requestControlCameraOfUser(userId);
}

void KLConfBaseVideoView::onMoreButtonClicked()
{
    auto menu = ns::protect(KXMenuWindowController::sharedMenuWindowController());
    if (!menu)
        return;
    menu->cancelMenuEvent();
    if (!hasOthersForMenu())
        return;
    menu->setUserId(userID());
    KLButton* more = overlayButton(kMoreButtonTag);
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    const ns::Rect moreFrame = layout && more && !more->isHidden() ? layout->getRectInScreenForView(more) : ns::Rect();
    // An empty rect covers a missing layout manager and a hidden more button; the menu is then
    // posted at the pointer.
    if (moreFrame.size.width == 0 && moreFrame.size.height == 0) {
        menu->postMenuEvent(ns::Event::mouseLocation());
        return;
    }
    // Screen y grows upward, so this point is 5 below the button's bottom left corner: an origin
    // of (300, 400) gives (300, 395).
    menu->postMenuEvent(ns::Point(moreFrame.origin.x, moreFrame.origin.y - 5));
}

// --- Hover and mouse --------------------------------------------------------------------------------

void KLConfBaseVideoView::setHovered(bool hovered)
{
    // Stored before updateUI, whose checks read it. The item hears of hover only when names aren't
    // always shown.
    hovered_ = hovered;
    if (!KXConfHelper::sharedConfHelper()->isAlwaysShowUserName())
        if (auto item = videoItem_)
            item->setMouseHoverd(hovered);
    updateUI();
}

void KLConfBaseVideoView::updateTrackingAreas()
{
    KLResetHoverTrackingArea(*this, trackingArea_);
}

void KLConfBaseVideoView::mouseEntered(ns::Event&)
{
    setHovered(true);
}

void KLConfBaseVideoView::mouseExited(ns::Event&)
{
    setHovered(false);
}

void KLConfBaseVideoView::mouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    // Remembered for mouseUp, which treats a window that has moved since then as dragged and opens
    // no menu.
    if (ns::Window* w = window())
        windowPos_ = w->frame().origin;
    if (auto menu = ns::protect(KXMenuWindowController::sharedMenuWindowController()))
        menu->cancelMenuEvent();
    if (auto parent = ns::protect(superview()))
        parent->mouseDown(event);
}

void KLConfBaseVideoView::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    auto menu = ns::protect(KXMenuWindowController::sharedMenuWindowController());
    ns::Window* w = window();
    if (w && !ns::equalPoints(w->frame().origin, windowPos_)) {
        if (menu)
            menu->cancelMenuEvent();
        return;
    }
    const uint32_t userId = userID();
    // The first click of a double-click may already have posted a menu, so it is cancelled here.
    // Only a count of exactly 2 toggles the lock; a third click just cancels.
    if (event.clickCount() >= 2) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLPinVideoMgr* pin = registry ? registry->pinVideoMgr() : nullptr;
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        if (event.clickCount() == 2 && pin && pin->canPinVideoByUserId(userId) && hasOthersForMenu()) {
            if (auto active = ns::protect(main ? main->activeVideoController() : nullptr)) {
                if (KXConfHelper::sharedConfHelper()->isUserLocked(int(userId)))
                    active->onUnlockVideoByUserId(userId);
                else
                    active->onLockVideoByUserId(userId);
            }
        }
        if (menu)
            menu->cancelMenuEvent();
        return;
    }
    if (KXConfHelper::sharedConfHelper()->isInVideoCompanionMode() || !hasOthersForMenu() || !menu)
        return;
    // A press inside the tile may be released elsewhere; such a release opens no menu.
    const ns::Point inView = convertPointFromView(event.locationInWindow(), nullptr);
    if (!ns::pointInRect(inView, bounds()))
        return;
    menu->setUserId(userId);
    menu->postMenuEvent(ns::Event::mouseLocation());
}

// --- Geometry -----------------------------------------------------------------------------------------

ns::Rect KLConfBaseVideoView::getVideoRectFromViewFrame(ns::Rect frame) const
{
    // The rect is in the tile's own coordinates, so the frame's origin plays no part. An offset of
    // 2 would turn a 100 x 60 frame into (2, 2, 96, 56); a frame smaller than twice the offset
    // gives size 0, not a negative one.
    const double o = getBaseViewFrameOffset();
    return ns::Rect(o, o, std::max(frame.size.width - 2 * o, 0.0), std::max(frame.size.height - 2 * o, 0.0));
}

void KLConfBaseVideoView::setFrame(ns::Rect frame)
{
    // The video is locked while the tile itself resizes; the item gets its new rect after the
    // unlock. The null checks let this run before initWithUserID and after cleanup.
    lockVideo();
    ns::View::setFrame(frame);
    unlockVideo();
    if (auto item = videoItem_)
        item->setFrame(getVideoRectFromViewFrame(frame));
}
