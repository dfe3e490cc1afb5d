/*
 * Drives one active-speaker area, in the main or the auxiliary window: it picks the user, lays out
 * the view and feeds the video item. A speaker change enters through activeVideoChangedByUserId,
 * which runs startActiveVideo; that lays out, sets the user and shows the view, and
 * stopActiveVideo hides it again. The size helper reports back through adjustVideoMode and
 * updatePromptString. Notifications refresh the item between those calls. initWithParentView must
 * come first, and cleanUp drops the item and the helper, which is why the methods test both for
 * null.
 */
#include "video/KXConfVideoActiveFrameViewController.h"

#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXActiveVideoSizeHelper.h"
#include "video/KXConfVideoActiveFrameView.h"
#include "video/KXConfVideoActiveViewItem.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoRender.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

#include <cmath>
#include <string>

namespace {

constexpr int kViewPortTypeVideo = 2;
constexpr const char* kPinActionCategory = "Click Video Menu";
constexpr const char* kPinAction = "Pin Video";

KLMainUIMgr* activeFrameMainUIMgr()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

void activeFrameUpdateKubiButton()
{
    // Any missing link in this chain, such as a main window without a toolbar, makes the call do
    // nothing.
    KLMainUIMgr* main = activeFrameMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto buttons = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        buttons->updateKubiButton();
}

uint32_t activeFrameUserParam(const ns::Notification& notification)
{
    return uint32_t(KXConfEventHandler::parseNotifyInt(notification));
}

} // namespace

KXConfVideoActiveFrameViewController::~KXConfVideoActiveFrameViewController()
{
    // The handlers capture a plain this, so none may stay registered once the object is gone, even
    // if cleanUp did not run.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Lifecycle ---------------------------------------------------------------------------

void KXConfVideoActiveFrameViewController::initWithParentView(ns::View* parent)
{
    // The new frame has no superview yet, so this rectangle cannot come from the split-pane case
    // of getActiveViewRect. The item's rectangle below is computed after the frame has been added,
    // when that case can apply.
    auto frame = ns::make<KXConfVideoActiveFrameView>(getActiveViewRect());
    frame->initWithController(this);
    setView(frame);
    if (parent)
        parent->addSubview(frame);
    videoView_ = ns::make<KXConfVideoActiveViewItem>(getVideoViewRectInActiveViewRect(getActiveViewRect()));
    videoView_->init();
    frame->addSubview(videoView_);
    // Made after the video item, because the helper's calls back into this sink act on that item.
    // The notifications are registered last, when everything their handlers use exists.
    sizeHelper_ = ns::make<KXActiveVideoSizeHelper>();
    sizeHelper_->initWithSink(this);
    initMessages();
}

void KXConfVideoActiveFrameViewController::initMessages()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // One handler serves both notifications: the parameter is a user, and updateImageOnVideo
    // ignores users other than the one shown.
    auto image = [this](const ns::Notification& n) { updateImageOnVideo(activeFrameUserParam(n)); };
    center.addObserver(this, kNotiUserAudioStatus, nullptr, image);
    center.addObserver(this, kNotiVideoQualityChanged, nullptr, image);
    center.addObserver(this, kNotiHostChanged, nullptr,
                       [this](const ns::Notification&) { updateRemoteCameraController(); });
    center.addObserver(this, kNotiUserVideoSizeChanged, nullptr, [this](const ns::Notification& n) {
        if (videoView_)
            videoView_->updateAspectMode(activeFrameUserParam(n));
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        // The recording content is set whichever user's video changed size, not just for the user
        // shown here.
        if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
            record->setRecordContent(0);
    });
}

void KXConfVideoActiveFrameViewController::cleanUp()
{
    // Observers go first, so no notification arrives while the parts are being taken down.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // The local reference keeps the item alive through its own cleanUp, even if something called
    // from there resets the member.
    if (auto item = videoView_) {
        item->cleanUp();
        item->removeFromSuperview();
        videoView_.reset();
    }
    if (auto helper = sizeHelper_) {
        helper->cleanup();
        sizeHelper_.reset();
    }
    if (ns::View* frame = view())
        frame->removeFromSuperview();
    // Must come before the base class cleanUp, since the frame is reached through view().
    if (auto* frame = getFrameView())
        frame->cleanUp();
    KXViewController::cleanUp();
}

// --- Speaker ---------------------------------------------------------------------------------

void KXConfVideoActiveFrameViewController::startActiveVideo()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = activeFrameMainUIMgr();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Nothing starts before the conference is ready, nor in the silent, companion or minimal video
    // modes; what is on screen then stays as it is.
    if (!registry || !registry->isConfReady() || helper->isInSilentMode() || helper->isInVideoCompanionMode() ||
        (main && main->isMinimalVideoMode()))
        return;
    if (!main || !videoView_)
        return;
    uint32_t userId = 0;
    if (isInMainWindow()) {
        // In the main window a running preview or the wall view keeps its place; the auxiliary
        // window has no such test.
        if (!main->isWindowShowingVideo() || videoView_->isPreviewing() || main->isWallViewMode())
            return;
        IRnxVideoAPI* video = KLConfHelper::getVideoApi();
        userId = video ? video->GetActiveUserForMainWindow() : 0;
    } else {
        userId = activeUserInAuxWindow();
    }
    // 0 means that nobody is to be shown. The method leaves without hiding the view; that is left
    // to stopActiveVideo.
    if (userId == 0)
        return;
    auto protect = ns::protect(this);
    // The order matters: the item gets its place before its user, and the size helper is asked
    // only afterwards, because it can read the shown user through getDisplayingUserID.
    relayoutUI();
    setUserID(userId);
    updateVideoFrame();
    if (ns::View* frame = view()) {
        frame->setHidden(false);
        ns::Window* window = frame->window();
        // An open side panel keeps the keyboard focus; otherwise the frame takes it, so that it
        // receives the keys for a steered camera.
        if (window && !main->isSidePanelShow())
            window->makeFirstResponder(frame);
    }
    if (auto* frame = getFrameView()) {
        // Decided anew at each start, so a watermark left from an earlier speaker is removed when
        // the conditions no longer hold. The item is tested again because the calls above may have
        // led to cleanUp.
        KXConfVideoRender* render = videoView_ ? videoView_->render() : nullptr;
        if (render && render->viewPortType() == kViewPortTypeVideo && helper->isSupportConfidentialWaterMarker())
            frame->showWaterMarkView();
        else
            frame->hideWaterMarkView();
    }
}

void KXConfVideoActiveFrameViewController::stopActiveVideo()
{
    // The item and the frame are kept, only emptied and hidden, so a later startActiveVideo can
    // reuse them.
    if (videoView_)
        videoView_->removeAndCleanUser();
    if (ns::View* frame = view())
        frame->setHidden(true);
    activeFrameUpdateKubiButton();
    if (KXConfVideoMgr* manager = videoMgr())
        if (auto camera = ns::protect(manager->cameraControlHelper()))
            camera->superViewDidHidden();
    KLMainUIMgr* main = activeFrameMainUIMgr();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // The pin manager keeps separate unlock buttons for the two windows, so only the one belonging
    // to this controller's window is hidden.
    if (main && registry && registry->pinVideoMgr() && main->activeVideoController() == this)
        registry->pinVideoMgr()->showUnlockBtnOnMainWnd(false);
    else if (registry && registry->pinVideoMgr() && isInAuxWindow())
        registry->pinVideoMgr()->showUnlockBtnOnAuxWnd(false);
    if (auto* frame = getFrameView())
        frame->hideWaterMarkView();
}

void KXConfVideoActiveFrameViewController::activeVideoChangedByUserId(uint32_t userId)
{
    auto protect = ns::protect(this);
    // The given user goes only to the video manager, and is stored before anything is redrawn.
    // startActiveVideo finds the user to show by itself, from the core or from
    // activeUserInAuxWindow.
    updateActiveVideoID(userId);
    startActiveVideo();
    updateFloatingWindowVideo();
    forceUpdateAllVideos(4);
}

void KXConfVideoActiveFrameViewController::updateFloatingWindowVideo()
{
    // The floating and minimal videos follow the main window's speaker, so a change in the
    // auxiliary window leaves them alone.
    if (!isInMainWindow())
        return;
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->updateFloatVideoUser();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto minimal = ns::protect(main ? main->minimalVideoMgr() : nullptr))
        minimal->updateMinimalVideoUser();
}

void KXConfVideoActiveFrameViewController::updateActiveVideoID(uint32_t userId)
{
    if (KXConfVideoMgr* manager = videoMgr())
        manager->setActiveVideoID(int32_t(userId));
}

void KXConfVideoActiveFrameViewController::setUserID(uint32_t userId)
{
    auto protect = ns::protect(this);
    if (videoView_)
        videoView_->setUserID(userId);
    // Comes after the item has its new user, because the camera controls are updated with
    // getDisplayingUserID.
    updateRemoteCameraController();
    activeFrameUpdateKubiButton();
}

uint32_t KXConfVideoActiveFrameViewController::getDisplayingUserID() const
{
    return videoView_ ? videoView_->userID() : 0;
}

// --- Updates -------------------------------------------------------------------------------

void KXConfVideoActiveFrameViewController::relayoutUI()
{
    // The frame is sized first, then the video and the prompt are placed inside it by
    // adjustVideoMode.
    if (ns::View* frame = view())
        frame->setFrame(getActiveViewRect());
    adjustVideoMode(sizeHelper_ && sizeHelper_->isSmallVideoMode());
}

void KXConfVideoActiveFrameViewController::adjustVideoMode(bool)
{
    // The flag is not used: the rectangle comes from getActiveVideoRectFittingBandWidth in both
    // modes. The prompt is updated last so that it follows the video's new place.
    const ns::Rect rect = getActiveVideoRectFittingBandWidth();
    if (videoView_)
        videoView_->setFrame(rect);
    updatePromptString();
}

void KXConfVideoActiveFrameViewController::updatePromptString()
{
    auto* frame = getFrameView();
    if (!frame)
        return;
    // Without a helper the text is empty, which clears the prompt. The rectangle comes from the
    // same call adjustVideoMode uses, so the prompt band stays right above the video.
    frame->updatePromptString(sizeHelper_ ? sizeHelper_->promptString() : std::string(),
                              getActiveVideoRectFittingBandWidth());
}

void KXConfVideoActiveFrameViewController::updateVideoFrame()
{
    if (auto helper = sizeHelper_)
        helper->updateVideoFrame();
}

void KXConfVideoActiveFrameViewController::adjustVideoSize(bool)
{
    KLMainUIMgr* main = activeFrameMainUIMgr();
    // In full screen this check is skipped altogether, whatever the size.
    if (main && main->isFullScreen())
        return;
    ns::View* frame = view();
    // Only sizes are compared: a view of the right size at another origin is not laid out again
    // here.
    if (frame && frame->bounds().size != getActiveViewRect().size)
        relayoutUI();
}

void KXConfVideoActiveFrameViewController::updateVideoContentSize()
{
    adjustVideoSize(!KXConfHelper::sharedConfHelper()->canShowThumbnailVideoList());
}

void KXConfVideoActiveFrameViewController::forceUpdateAllVideos(uint64_t flags)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video || !videoView_)
        return;
    const uint32_t active = video->GetActiveVideoUserId(1);
    // oldUserID_ remembers the speaker of the last call, so the user information is redrawn only
    // on a change, while the item itself is updated on each call.
    if (!KXConfHelper::sharedConfHelper()->isSameUser(int(active), int(oldUserID_))) {
        oldUserID_ = active;
        if (KXConfVideoRender* render = videoView_->render())
            render->displayUserInfoForRenderActiveView();
    }
    videoView_->forceUpdateVideoItem(flags);
}

void KXConfVideoActiveFrameViewController::updateVideoWithId(uint32_t userId, int type)
{
    // Users are compared through isSameUser rather than by number; updates for anyone not shown
    // here are dropped.
    if (videoView_ && KXConfHelper::sharedConfHelper()->isSameUser(int(videoView_->userID()), int(userId)))
        videoView_->updateWithType(type);
}

void KXConfVideoActiveFrameViewController::updateImageOnVideo(uint32_t userId)
{
    if (videoView_ && KXConfHelper::sharedConfHelper()->isSameUser(int(videoView_->userID()), int(userId)))
        videoView_->updateWithUserId(userId);
}

void KXConfVideoActiveFrameViewController::userVideoStatusChanged()
{
    KXConfVideoRender* render = videoView_ ? videoView_->render() : nullptr;
    if (!render || render->userID() == 0)
        return;
    // Holds the render through both calls, in case updating its content makes the item let go of
    // it.
    auto protect = ns::protect(render);
    render->updateRenderContent(false);
    render->displayUserInfo();
}

void KXConfVideoActiveFrameViewController::previewVideo(bool on)
{
    // While the item is previewing, startActiveVideo does nothing in the main window, so a speaker
    // change does not replace the preview.
    if (videoView_)
        videoView_->showPreview(on);
}

void KXConfVideoActiveFrameViewController::lockVideo()
{
    // Acts on the item alone; pinning a user goes through onLockVideoByUserId and the pin manager.
    if (videoView_)
        videoView_->lockVideo();
}

void KXConfVideoActiveFrameViewController::unlockVideo()
{
    if (videoView_)
        videoView_->unlockVideo();
}

void KXConfVideoActiveFrameViewController::refreshWatermark()
{
    if (videoView_)
        videoView_->refreshWaterMark();
}

void KXConfVideoActiveFrameViewController::destroyAllRenders()
{
    // The item stays without its render, so render() has to be tested for null before use.
    if (videoView_)
        videoView_->destroyRender();
}

// --- Pinning -------------------------------------------------------------------------------

namespace {

KLPinVideoMgr* activeFramePinMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->pinVideoMgr() : nullptr;
}

// The recording shows the new layout, and the action is logged.
void activeFramePinned()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
    KXConfHelper::sharedConfHelper()->logClientAction(kPinActionCategory, kPinAction, std::string());
}

} // namespace

void KXConfVideoActiveFrameViewController::onLockVideoByUserId(uint32_t userId)
{
    // Pinning a user who is already locked stops here, so it neither touches the recording nor
    // logs a second action.
    if (KXConfHelper::sharedConfHelper()->isUserLocked(int(userId)))
        return;
    // Pinning can rearrange the windows and their controllers, so this object is held until the
    // method is done.
    auto protect = ns::protect(this);
    if (auto pin = ns::protect(activeFramePinMgr()))
        pin->pinToFocusWnd(userId);
    activeFramePinned();
}

void KXConfVideoActiveFrameViewController::onUnlockVideoByUserId(uint32_t)
{
    auto protect = ns::protect(this);
    // With fewer than two users the unpinning is skipped, yet the recording content is set and the
    // action is logged all the same.
    if (KXConfHelper::sharedConfHelper()->getUserCount() >= 2) {
        if (auto pin = ns::protect(activeFramePinMgr()))
            pin->unpinFoucsWnd();
    }
    activeFramePinned();
}

void KXConfVideoActiveFrameViewController::onLockVideoFor2ndScreenByUserId(uint32_t userId)
{
    // Unlike pinning to the focus window, this neither tests for an existing lock nor touches the
    // recording or the log.
    if (auto pin = ns::protect(activeFramePinMgr()))
        pin->pinToAuxWnd(userId);
}

void KXConfVideoActiveFrameViewController::onUnlockVideoFor2ndScreenByUserId(uint32_t)
{
    if (auto pin = ns::protect(activeFramePinMgr()))
        pin->unpinAuxWnd();
}

void KXConfVideoActiveFrameViewController::windowDidMove()
{
    // A move lays the area out again only while the thumbnail list can be shown.
    if (KXConfHelper::sharedConfHelper()->canShowThumbnailVideoList())
        relayoutUI();
}

// --- Geometry -------------------------------------------------------------------------------

KXConfLayoutMgr* KXConfVideoActiveFrameViewController::getLayoutMgr()
{
    return KXConfUIMgr::sharedLayoutMgr();
}

KXConfVideoMgr* KXConfVideoActiveFrameViewController::videoMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->videoMgr() : nullptr;
}

ns::Window* KXConfVideoActiveFrameViewController::getCurrentWindow() const
{
    ns::View* frame = view();
    return frame ? frame->window() : nullptr;
}

bool KXConfVideoActiveFrameViewController::isInMainWindow() const
{
    KLMainUIMgr* main = activeFrameMainUIMgr();
    // The role is not stored: it follows from which controller the main UI manager holds at the
    // moment, so the answer can change during this object's life.
    return main && main->activeVideoController() == this;
}

KXConfVideoActiveFrameView* KXConfVideoActiveFrameViewController::getFrameView() const
{
    // Null when there is no view or it is of another type, so callers have to test the result.
    return dynamic_cast<KXConfVideoActiveFrameView*>(view());
}

ns::Rect KXConfVideoActiveFrameViewController::getActiveViewRect() const
{
    KXConfLayoutMgr* layout = getLayoutMgr();
    if (!layout)
        return {};
    KLMainUIMgr* main = activeFrameMainUIMgr();
    ns::View* frame = view();
    ns::View* videoPane = main ? main->splitVideoPane() : nullptr;
    // A frame inside the split pane takes precedence over both window layouts. It fills the pane
    // except for a one-point strip at the left: a pane 801 wide gives x 1 and width 800.
    if (frame && videoPane && frame->superview() == videoPane) {
        ns::Rect bounds = videoPane->bounds();
        bounds.origin.x = 1;
        bounds.size.width -= 1;
        return bounds;
    }
    if (isInAuxWindow())
        return layout->getAuxActiveViewResizingRect(KXConfUIMgr::sharedAuxWindow());
    return layout->getActiveViewResizingRect(main ? main->confWindow() : nullptr);
}

ns::Rect KXConfVideoActiveFrameViewController::fit16x9(ns::Rect rect)
{
    const double w = rect.size.width;
    const double h = rect.size.height;
    // Compares the shapes without dividing. 1000 x 600 is too tall (9600 > 9000): the height
    // becomes 562 and y 19. 1000 x 450 is too wide: the width becomes 800 and x 100. An exact 16:9
    // takes the second way and keeps its full size.
    if (16 * h > 9 * w) {
        const double height = std::floor(float(9 * w / 16));
        return ns::Rect(0, std::floor(float((h - height) * 0.5)), w, height);
    }
    const double width = std::floor(float(16 * h / 9));
    return ns::Rect(std::floor(float((w - width) * 0.5)), 0, width, h);
}

ns::Rect KXConfVideoActiveFrameViewController::getVideoViewRectInActiveViewRect(ns::Rect rect) const
{
    KLMainUIMgr* main = activeFrameMainUIMgr();
    ns::View* frame = view();
    ns::View* videoPane = main ? main->splitVideoPane() : nullptr;
    // Tests the cases in the same order as getActiveViewRect, so the frame and the video inside it
    // follow the same layout. The result of fit16x9 starts from 0, not from the rectangle's
    // origin, as it is relative to the frame.
    if (frame && videoPane && frame->superview() == videoPane)
        return fit16x9(rect);
    KXConfLayoutMgr* layout = getLayoutMgr();
    if (layout && isInAuxWindow())
        return layout->getAuxActiveViewVideoRectInActiveView(rect, KXConfUIMgr::sharedAuxWindow());
    return layout ? layout->getActiveViewVideoRectInActiveView(rect, main ? main->confWindow() : nullptr) : ns::Rect();
}

// --- Far-end camera control ------------------------------------------------------------------

void KXConfVideoActiveFrameViewController::updateRemoteCameraController()
{
    if (auto manager = ns::protect(videoMgr()))
        manager->updateRemoteCameraController(view(), getDisplayingUserID());
}
