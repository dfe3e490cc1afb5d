/*
 * Runs the area that shows one received share: a root view holds a scroll view with a transparent
 * document, and the render view lies beneath it in the same frame. The render view keeps the id of
 * the shown user, from which most queries here start. A relayout sets the frames, then
 * updateSharingViewMode settles the mode and layoutSharingContent sizes the document and reports
 * its visible part to the render view. User scrolling reaches the render view through a bounds
 * observer, muted by BlockDrawing_ while the code itself moves the document. initWithParentView
 * has to come first, since most methods do nothing without the views it builds.
 */
#include "share/KXConfSharingMainViewController.h"

#include "alerts/KXAlertManager.h"
#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLMeetingAuxWindow.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingContent.h"
#include "share/KXConfSharingMainView.h"
#include "share/KXConfSharingScrollView.h"
#include "share/KXConfSharingView.h"
#include "toolbar/KLConfTopbarView.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KLSplitViewOnMainViewController.h"

#include "KCommonUI/KLBackgroundView.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "ns/ClipView.h"
#include "ns/MutableArray.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Number.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <cmath>

namespace {

// Besides 0, the packed value that means no known size; split up, it would read as 65535 by 65535.
constexpr uint32_t kSharingUnknownSize = 0xFFFFFFFFu;
// The platform's report that a window's backing scale or colour space
// changed.
constexpr const char* kSharingBackingPropertiesNotification = "NSWindowDidChangeBackingPropertiesNotification";
constexpr const char* kSharingBestResolutionAction = "setWantsBestResolutionOpenGLSurface:";
constexpr int32_t kSharingFrameRateLow = 0;
constexpr int32_t kSharingFrameRateFull = 3;
constexpr int32_t kSharingLocalRecordRunning = 1;

// To be asked before a packed size is split into width (low 16 bits) and height (high 16 bits):
// 0x04380780 is 1920 by 1080.
bool sharingKnownSize(uint32_t packed)
{
    return packed != 0 && packed != kSharingUnknownSize;
}

KXConfHelper& sharingHelper()
{
    return *KXConfHelper::sharedConfHelper();
}

bool sharingIsDualMode()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isDualMode();
}

bool sharingMainWindowShowsVideo()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isWindowShowingVideo();
}

KLShareMgr* sharingShareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->shareMgr() : nullptr;
}

} // namespace

// --- Lifecycle ---------------------------------------------------------------------------------

void KXConfSharingMainViewController::init()
{
    // Called by initWithParentView once the views exist. Until then the member is null and
    // amIControlling answers false.
    remoteControlMgr_ = ns::make<KLRemoteControlMgr>();
    remoteControlMgr_->setShareMgr(this);
}

// The order matters: getSharingViewRect answers nothing before setView, and it recognises the
// split view by the root's superview, so the root joins its parent before the frame is asked for.
void KXConfSharingMainViewController::initWithParentView(ns::View* parent)
{
    auto root = ns::make<KXConfSharingMainView>();
    root->initWithController(this);
    // Named, so that scenarios and the window dump tell the share apart.
    root->setIdentifier(kSharingViewID);
    setView(root);
    if (parent)
        parent->addSubview(root);
    if (const std::optional<ns::Rect> rect = getSharingViewRect())
        root->setFrame(*rect);
    // Stays hidden until revealSharingView, since no user is set on the render view yet.
    root->setHidden(true);
    const ns::Rect content = getVideoViewRectInSharingViewRect(root->frame());

    docView_ = ns::make<KXConfSharingContent>(content);
    docView_->init();
    docView_->setShareMgr(this);
    scrollView_ = ns::make<KXConfSharingScrollView>(content);
    scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    // Must stay clear, because the picture is drawn by the render view underneath.
    scrollView_->setDrawsBackground(false);
    scrollView_->setShareMgr(this);
    root->addSubview(scrollView_);
    scrollView_->setDocumentView(docView_);
    sharingVideo_ = ns::make<KXConfSharingView>();
    sharingVideo_->initWithFrame(content);
    sharingVideo_->setShareMgr(this);
    // Below the scroll view, so that the picture shows through while mouse events meet the scroll
    // view and its document first.
    root->addSubview(sharingVideo_, ns::WindowOrderingMode::Below, scrollView_.get());
    init();

    // The notification centre keeps the blocks, so they hold the controller weakly; a strong
    // capture would keep it alive until the token is removed.
    ns::Weak<ns::Object> weak = weak_from_this();
    retinaObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        kResetRetinaSupportNotification, nullptr, [weak](const ns::Notification& note) {
            auto self = std::static_pointer_cast<KXConfSharingMainViewController>(weak.lock());
            auto* number = note.objectAs<ns::Number>();
            if (self && number)
                self->onResetRetinaSupport(number->value().toDouble());
        });
    if (sharingHelper().getSystemVersion() > 7 && root->respondsTo(kSharingBestResolutionAction)) {
        backingObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            kSharingBackingPropertiesNotification, nullptr, [weak](const ns::Notification& note) {
                if (auto self = std::static_pointer_cast<KXConfSharingMainViewController>(weak.lock()))
                    self->onBackingPropertiesChanged(note.objectAs<ns::Window>());
            });
    }
    // Starts with no choice made by hand, so the automatic fit preference may still replace the
    // scaled mode.
    isMunalSetViewMode_ = false;
    shareMode_ = kModeScaled;
    fKeloInKeloOutFactor_ = 1.0f;
    BlockDrawing_ = false;
}

// Each view and manager is moved out of its member before its own cleanUp runs, so a call that
// comes back into the controller meanwhile finds null and takes the path for a missing view.
void KXConfSharingMainViewController::cleanUp()
{
    auto protect = ns::protect(this);
    // Delayed calls still waiting for this object would otherwise run against views that are
    // already gone.
    ns::cancelPerforms(this);
    auto& center = ns::NotificationCenter::defaultCenter();
    for (ns::Ref<ns::Object>* token : {&retinaObserver_, &backingObserver_}) {
        if (*token)
            center.removeObserver(token->get());
        token->reset();
    }
    stopTrackingContentView();
    if (auto doc = std::move(docView_))
        doc->cleanUp();
    if (auto render = std::move(sharingVideo_)) {
        render->cleanUp();
        render->removeFromSuperview();
    }
    if (auto scroll = std::move(scrollView_)) {
        // The scroll view still holds the document after docView_ was given up above; this lets it
        // go.
        scroll->setDocumentView(nullptr);
        scroll->cleanUp();
        scroll->removeFromSuperview();
    }
    if (auto remote = std::move(remoteControlMgr_))
        remote->cleanUp();
    if (auto* root = dynamic_cast<KXConfView*>(view())) {
        root->cleanUp();
        root->removeFromSuperview();
    }
    // Last, so that the base class's teardown cannot come before view() is read above.
    KXViewController::cleanUp();
}

void KXConfSharingMainViewController::destroyRender()
{
    if (sharingVideo_)
        sharingVideo_->destroyRender();
}

// --- Showing a share -------------------------------------------------------------------------------

uint32_t KXConfSharingMainViewController::getShareViewUserId() const
{
    // 0 stands for no shown share. The id lives only in the render view, so there is no second
    // copy to keep in step.
    return sharingVideo_ ? sharingVideo_->userID() : 0;
}

// Replaces whatever share is shown. Asking again for the shown user changes nothing; going from
// user 5 to user 9 first stops 5, which stores 5 in lastSubscribedUserId_ and hides the root until
// revealSharingView.
void KXConfSharingMainViewController::startSharingViewWithUserId(uint32_t userId)
{
    auto protect = ns::protect(this);
    if (!sharingVideo_ || sharingHelper().isSameUser(int(userId), int(getShareViewUserId())))
        return;
    if (getShareViewUserId() != 0)
        stopSharingView();
    sharingVideo_->setUserID(userId);
    revealSharingView();
    relayoutUI();
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // Asked again because the relayout calls into other objects, and a cleanUp on the way would
    // have emptied the member.
    if (!share || !sharingVideo_)
        return;
    // The same render view serves one share after another, so the attachment is set either way:
    // without the detach, one made for an earlier user could remain.
    if (amIControlling(userId) && sharingHelper().isReceivingSharing())
        share->AttachRemoteControlView(static_cast<ns::View*>(sharingVideo_.get()));
    else
        share->DetachRemoteControlView(static_cast<ns::View*>(sharingVideo_.get()));
}

// Both ways of showing a share bring up the same view and fit window.
void KXConfSharingMainViewController::revealSharingView()
{
    // Callers set the user on the render view first, because the fit window is attached or
    // detached by whether that id is 0.
    updateAttachOrDetachFitWindow();
    ns::NotificationCenter::defaultCenter().postNotificationName(kUpdateRetinaSupportNotification);
    if (ns::View* root = view())
        root->setHidden(false);
    // The local reference keeps the render view alive through the call even if the member is
    // cleared meanwhile.
    if (auto render = sharingVideo_)
        render->showSharingView(true);
    startTrackingContentView();
}

// Brings back the share that stopSharingView remembered. If the core no longer knows that source,
// the share manager names another, or 0 is used without a manager. A user already set on the
// render view wins over both.
void KXConfSharingMainViewController::startSharingView()
{
    auto protect = ns::protect(this);
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share || !sharingVideo_)
        return;
    uint32_t userId = lastSubscribedUserId_;
    if (!share->GetShareSourceById(userId)) {
        KLShareMgr* shareMgr = sharingShareMgr();
        userId = shareMgr ? shareMgr->getAvaliableViewShareUserId() : 0;
    }
    if (getShareViewUserId() == 0)
        sharingVideo_->setUserID(userId);
    revealSharingView();
    updateShareViewFrameRate();
    relayoutUI();
}

// The id is saved before removeUser because it is read from the render view, and startSharingView
// needs it to return to this share. The fit window follows after the removal, so that it is judged
// by the new id.
void KXConfSharingMainViewController::stopSharingView()
{
    lastSubscribedUserId_ = getShareViewUserId();
    stopTrackingContentView();
    if (sharingVideo_)
        sharingVideo_->removeUser();
    updateAttachOrDetachFitWindow();
    if (ns::View* root = view())
        root->setHidden(true);
}

void KXConfSharingMainViewController::shareContentReceivedWithUserId(uint32_t userId)
{
    auto protect = ns::protect(this);
    // The render view takes in the change before the fit manager refreshes its display.
    if (auto render = sharingVideo_)
        render->onUserReceivingStatusChanged(userId);
    KLShareMgr* shareMgr = sharingShareMgr();
    if (auto fit = ns::protect(shareMgr ? shareMgr->getFitMgr() : nullptr))
        fit->updateUI();
}

void KXConfSharingMainViewController::shareContentSizeChangedWithUserId(uint32_t userId)
{
    auto protect = ns::protect(this);
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user || !sharingHelper().isReceivingSharing())
        return;
    const RnxUserShareStatus* status = user->GetShareStatus();
    if (!status || status->isSendingScreenShare == 0)
        return;
    updateSharingViewMode();
    if (!sharingVideo_)
        return;
    // The view's own bounds have not changed; passing them again makes the render view work out
    // its picture for the new content size.
    sharingVideo_->onViewSizeChanged(sharingVideo_->bounds());
    if (isFullscreen())
        showSwitchTipIfLarger();
    if (sharingVideo_)
        sharingVideo_->updateWaterMarkRect();
}

// Offers the opposite of the present mode: original size while fitted, fit to window while scaled.
// A share no larger than the screen brings no tip.
void KXConfSharingMainViewController::showSwitchTipIfLarger()
{
    KLFitStatusWindow* status = getCurrentFitStatusWindow();
    if (!status || !isReceivedDataLargerThanMyScreen())
        return;
    if (shareMode_ != kModeScaled)
        status->showSwitchToOriginalSizeTip();
    else
        status->showSwitchToFitToWindowTip();
}

// --- Layout ----------------------------------------------------------------------------------------

std::optional<ns::Rect> KXConfSharingMainViewController::getSharingViewRect() const
{
    // Tries three places in turn: the split view's pane, a small picture over the active speaker,
    // and the layout manager's rectangle for the controller's window. No answer means that the
    // place cannot be worked out now, and the callers then leave the root's frame alone.
    ns::View* root = view();
    if (!root)
        return std::nullopt;
    ns::View* parent = root->superview();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLSplitViewOnMainViewController* split = main ? main->sharingVideoSplitViewController() : nullptr;
    if (parent && split && parent == static_cast<ns::View*>(split->sharingViewSuperView())) {
        ns::Rect pane = parent->bounds();
        // Leaves the last point at the right of the pane uncovered: a pane 800 wide gives a share
        // 799 wide.
        pane.size.width -= 1;
        return pane;
    }
    // The share is the small picture only outside dual mode, while a share is received, the main
    // window shows video and somebody sends video. In full screen the root keeps the frame it has.
    if (!sharingIsDualMode() && sharingHelper().isReceivingSharing() && sharingMainWindowShowsVideo() && !sharingHelper().isNoOneSendingVideo()) {
        if (main && main->isFullScreen())
            return root->frame();
        KXConfVideoActiveFrameViewController* active = main ? main->activeVideoController() : nullptr;
        ns::View* activeView = active ? active->view() : nullptr;
        KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
        if (!activeView || !layout)
            return std::nullopt;
        const ns::Size size = layout->getThumbViewResizingSingleVideoSize(activeView->window());
        const ns::Rect frame = activeView->frame();
        // Centred in the active speaker's view both ways.
        const float x = std::ceil(float((float(frame.size.width) - float(size.width)) * 0.5f));
        // Rounded up to a whole point: a view 641 high with a picture 180 high leaves 461, half of
        // it is 230.5, and y becomes 231.
        const float y = std::ceil(float((float(frame.size.height) - float(size.height)) * 0.5f));
        return ns::Rect(x, y, size.width, size.height);
    }
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (!layout)
        return std::nullopt;
    // getCurrentWindow and the choice below rest on the same test, so the window always fits the
    // layout function it is passed to.
    ns::Window* window = getCurrentWindow();
    return isEmbed2AuxWindow() ? layout->getAuxSharingViewResizingRect(window)
                               : layout->getSharingViewResizingRect(window);
}

// The result is a frame for the root's subviews, so it is in the root's own coordinates; without a
// layout manager it fills the area from 0,0 and drops the origin of rect.
ns::Rect KXConfSharingMainViewController::getVideoViewRectInSharingViewRect(ns::Rect rect) const
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (!layout)
        return ns::Rect(0, 0, rect.size.width, rect.size.height);
    ns::Window* window = getCurrentWindow();
    return isEmbed2AuxWindow() ? layout->getAuxSharingViewVideoRectInSharingView(rect, window)
                               : layout->getSharingViewVideoRectInSharingView(rect, window);
}

// The lambda captures a bare this, so a strong reference to the controller goes along with it.
void KXConfSharingMainViewController::relayoutUI()
{
    KXRelayoutBatch::runOrKeep(ns::protect(this), [this] { relayoutUINow(); });
}

// Frames come before the mode, because updateSharingViewMode ends in layoutSharingContent, which
// measures the scroll view. Scroll view and render view get the same rectangle, or the document
// would not lie over the picture.
void KXConfSharingMainViewController::relayoutUINow()
{
    auto protect = ns::protect(this);
    ns::View* root = view();
    if (!root)
        return;
    const std::optional<ns::Rect> rect = getSharingViewRect();
    if (!rect)
        return;
    root->setFrame(*rect);
    const ns::Rect content = getVideoViewRectInSharingViewRect(*rect);
    if (scrollView_)
        scrollView_->setFrame(content);
    if (sharingVideo_)
        sharingVideo_->setFrame(content);
    // In dual mode, a controller whose window is not showing the share gets new frames only; its
    // mode and document stay as they are.
    if (currentWindowShowsSharing() || !sharingIsDualMode())
        updateSharingViewMode();
}

// Compares sizes only, so a changed origin alone brings no relayout. While the main window is in
// full screen nothing is adjusted.
void KXConfSharingMainViewController::adjustSharingViewSize(bool)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isFullScreen())
        return;
    const std::optional<ns::Rect> rect = getSharingViewRect();
    ns::View* root = view();
    if (root && rect && root->bounds().size != rect->size)
        relayoutUI();
}

void KXConfSharingMainViewController::updateSharingContentSize()
{
    adjustSharingViewSize(!sharingHelper().canShowThumbnailVideoList());
}

void KXConfSharingMainViewController::windowDidMove()
{
    if (sharingHelper().canShowThumbnailVideoList())
        relayoutUI();
}

void KXConfSharingMainViewController::windowDidEnterFullScreen()
{
    auto protect = ns::protect(this);
    const uint32_t userId = getShareViewUserId();
    if (!sharingMainWindowShowsVideo() && amIControlling(userId) && sharingHelper().isReceivingSharingFromUser(int(userId))) {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
            toolbar->hideToolbar();
    }
    if (!currentWindowShowsSharing())
        return;
    updateSharingViewMode();
    // Follows the mode update, which may change shareMode_ and with it the tip that applies.
    showSwitchTipIfLarger();
}

void KXConfSharingMainViewController::windowWillExitFullScreen()
{
    auto protect = ns::protect(this);
    // The scrollers go before the mode update below, which measures the scroll view to lay out the
    // document.
    if (scrollView_) {
        scrollView_->setHasVerticalScroller(false);
        scrollView_->setHasHorizontalScroller(false);
    }
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Annotation managers are found by their render view, so without one there is no tool window
    // to close.
    if (auto annotation = ns::protect(registry && sharingVideo_ ? registry->getAnnotationMgrWithShareView(sharingVideo_.get()) : nullptr))
        annotation->closeAnnoToolWindow();
    if (currentWindowShowsSharing())
        updateSharingViewMode();
}

void KXConfSharingMainViewController::switch2Sharing(bool share)
{
    auto protect = ns::protect(this);
    isShowingSharing_ = share;
    KLShareMgr* shareMgr = sharingShareMgr();
    if (sharingHelper().isSendingSharing()) {
        // For somebody who also sends, the fit bar appears only over a received share shown in
        // full screen, and not in silent mode.
        if (share && shareMgr && sharingHelper().isReceivingSharing() && currentWindowShowsSharing() && isFullscreen()) {
            KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
            if (!(registry && registry->isInSilentMode()))
                ns::protect(shareMgr)->showFitBar();
        }
        return;
    }
    if (shareMgr)
        ns::protect(shareMgr)->hideFitBar();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr)) {
        alerts->closeRemoteControlRequestDeclineAlert();
        alerts->closeRemoteControlRequestReceiveAlert();
        alerts->closeRemoteControlRequestSendAlert();
    }
}

// Gives the document the share's size times the zoom factor, but never less than the scroll view:
// at factor 1, a 1920 by 1080 share in a 1280 by 1200 scroll view gets a 1920 by 1200 document.
// With an unknown size the document just fills the scroll view.
void KXConfSharingMainViewController::layoutSharingContent()
{
    auto protect = ns::protect(this);
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share || !docView_ || !scrollView_)
        return;
    const ns::Rect scroll = scrollView_->bounds();
    const uint32_t packed = share->GetShareContentSize(getShareViewUserId());
    if (!sharingKnownSize(packed)) {
        // Changing the frame can move the clip view's bounds, and the observer would report a
        // half-finished layout to the render view. The flag mutes onContentBoundsChanged until the
        // single report at the end.
        BlockDrawing_ = true;
        docView_->setFrame(scroll);
        BlockDrawing_ = false;
    } else {
        // Cut down to whole points: a width of 1365 at factor 1.5 is 2047.5 and becomes 2047.
        const float w = std::trunc(float(packed & 0xFFFF) * fKeloInKeloOutFactor_);
        const float h = std::trunc(float(packed >> 16) * fKeloInKeloOutFactor_);
        const ns::Size document(std::max<double>(w, scroll.size.width), std::max<double>(h, scroll.size.height));
        const ns::Size current = docView_->frame().size;
        std::optional<ns::Point> keep;
        // The first test keeps an empty document out of the division below; the second skips the
        // scroll when the width already matches the scaled share, so an unchanged layout keeps its
        // position.
        if (current.width > 0.1 && std::fabs(current.width - w) > 0.01) {
            // Keep the visible centre where it was in the share.
            const ns::Rect visible = scrollView_->documentVisibleRect();
            const double cx = visible.origin.x + visible.size.width / 2;
            const double cy = visible.origin.y + visible.size.height / 2;
            // A document without height cannot give a ratio, so the vertical centre then stays as
            // it is.
            const double ratioY = current.height > 0.1 ? h / current.height : 1.0;
            // With a document growing from 1000 to 2000 wide and a scroll view 800 wide, a visible
            // centre at 500 moves to 1000, and the new left edge is 1000 - 400 = 600.
            keep = ns::Point(float(w * cx / current.width - scroll.size.width * 0.5),
                             float(ratioY * cy - scroll.size.height * 0.5));
        }
        // The frame is set before scrolling, because the kept point may lie outside the old,
        // smaller document.
        BlockDrawing_ = true;
        docView_->setFrame(ns::Rect(scroll.origin, document));
        if (keep && scrollView_->contentView()) {
            scrollView_->contentView()->scrollToPoint(*keep);
            // Scrolling the clip view directly does not move the scrollers; this brings them in
            // line with it.
            scrollView_->reflectScrolledClipView(scrollView_->contentView());
        }
        BlockDrawing_ = false;
    }
    // Reached for known and unknown sizes alike, and needed because the observer was muted above.
    if (sharingVideo_ && scrollView_)
        sharingVideo_->onSharingWindowKeloing(scrollView_->documentVisibleRect());
}

// Ends any earlier tracking first, so repeated calls from revealSharingView leave one observer and
// each scroll is reported once.
void KXConfSharingMainViewController::startTrackingContentView()
{
    stopTrackingContentView();
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    if (!clip)
        return;
    ns::Weak<ns::Object> weak = weak_from_this();
    boundsObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ViewBoundsDidChangeNotification, clip, [weak](const ns::Notification&) {
            if (auto self = std::static_pointer_cast<KXConfSharingMainViewController>(weak.lock()))
                self->onContentBoundsChanged();
        });
}

void KXConfSharingMainViewController::stopTrackingContentView()
{
    // Moving the token out empties the member, so a second stop finds nothing to remove.
    if (auto token = std::move(boundsObserver_))
        ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

// Handles scrolling that happens outside layoutSharingContent, which mutes this path and makes its
// own report.
void KXConfSharingMainViewController::onContentBoundsChanged()
{
    if (BlockDrawing_ || !sharingVideo_ || !scrollView_ || !scrollView_->contentView())
        return;
    sharingVideo_->onSharingWindowKeloing(scrollView_->contentView()->documentVisibleRect());
}

// --- View mode and scale ---------------------------------------------------------------------------

int32_t KXConfSharingMainViewController::getShareViewModeSetting() const
{
    // A mode chosen by hand outranks the automatic fit preference; without either, the last mode
    // stays.
    if (isMunalSetViewMode_)
        return shareMode_;
    return sharingHelper().isAutoFit2Window4ViewingSharing() ? kModeFit : shareMode_;
}

bool KXConfSharingMainViewController::isReceiveingVideoShare() const
{
    // An unknown user or a missing status counts as no video share, so the scaled mode is then
    // left as it is.
    IRnxUser* user = KLUserHelper::getRnxUserById(int(getShareViewUserId()));
    const RnxUserShareStatus* status = user ? user->GetShareStatus() : nullptr;
    return status && status->isVideoShare != 0;
}

// Settles the mode and carries it on to the render view, the document, the fit manager and the top
// bar, in that order. Nothing happens unless the shown user's share is being received.
void KXConfSharingMainViewController::updateSharingViewMode()
{
    auto protect = ns::protect(this);
    if (!sharingHelper().isReceivingSharingFromUser(int(getShareViewUserId())))
        return;
    int32_t mode = isMunalSetViewMode_ ? shareMode_ : getShareViewModeSetting();
    if (mode == kModeScaled && isReceiveingVideoShare())
        mode = kModeVideo;
    // kModeVideo goes to the render view only. shareMode_ keeps kModeScaled, so the tests against
    // it elsewhere still hold, and a later share that is no video is shown scaled again.
    shareMode_ = mode == kModeVideo ? kModeScaled : mode;
    setShareViewMode1(mode, mode);
    layoutSharingContent();
    KLShareMgr* shareMgr = sharingShareMgr();
    if (auto fit = ns::protect(shareMgr ? shareMgr->getFitMgr() : nullptr))
        fit->updateUI();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto topbar = ns::protect(dynamic_cast<KLConfTopbarView*>(toolbar ? toolbar->topbarView() : nullptr)))
        topbar->updateUI();
}

// The path for a choice made by hand. The flag makes later calls of updateSharingViewMode keep
// this mode over the automatic fit; shareMode_ holds the chosen mode even when a video share is
// drawn with kModeVideo.
void KXConfSharingMainViewController::onSetShareViewMode1(int32_t mode1, int32_t mode2)
{
    isMunalSetViewMode_ = true;
    shareMode_ = mode1;
    if (mode1 == kModeScaled && isReceiveingVideoShare())
        setShareViewMode1(kModeVideo, kModeVideo);
    else
        setShareViewMode1(mode1, mode2);
    layoutSharingContent();
}

void KXConfSharingMainViewController::setShareViewMode1(int32_t mode1, int32_t mode2)
{
    if (sharingVideo_)
        sharingVideo_->setShareViewMode1(mode1, mode2);
}

// Starts from the full level and goes low only if the main window shows video, this controller is
// not the second window's, no local recording is running and the core leaves dual at 0.
void KXConfSharingMainViewController::updateShareViewFrameRate()
{
    if (sharingIsDualMode() || !sharingHelper().isReceivingSharing() || !sharingVideo_)
        return;
    int32_t level = kSharingFrameRateFull;
    if (sharingMainWindowShowsVideo() && !isEmbed2AuxWindow()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLRecordMgr* record = registry ? registry->recordMgr() : nullptr;
        const bool recording = record && record->getLocalRecordStatus() == kSharingLocalRecordRunning;
        int32_t gallery = 0;
        int32_t dual = 0;
        // Without a video interface dual stays 0, which counts as too little performance for the
        // full level.
        if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
            video->HasEnoughPerformance(gallery, dual, nullptr);
        if (!recording && dual == 0)
            level = kSharingFrameRateLow;
    }
    sharingVideo_->setShareViewFrameRate(level);
}

// A negative value means no Retina support and gives scale factor 1; a value of 2 turns support on
// with factor 2.
void KXConfSharingMainViewController::onResetRetinaSupport(double value)
{
    isSupportRetina_ = value >= 0;
    if (sharingVideo_)
        sharingVideo_->setIsRenderUsingRetina(value >= 0);
    fBackingScaleFactor_ = value < 0 ? 1.0f : float(value);
    // Never inside the notification's delivery.
    ns::Weak<ns::Object> weak = weak_from_this();
    // The block holds the controller weakly, since it may be gone before the main loop gets to it.
    ns::RunLoop::main().async([weak] {
        if (auto self = std::static_pointer_cast<KXConfSharingMainViewController>(weak.lock()))
            self->layoutSharingContent();
    });
}

// The observer is registered without a window filter, so reports from other windows arrive too and
// are dropped here.
void KXConfSharingMainViewController::onBackingPropertiesChanged(ns::Window* window)
{
    if (!isSupportRetina_ || !sharingVideo_ || !window || window != sharingVideo_->window())
        return;
    ns::NotificationCenter::defaultCenter().postNotificationName(kUpdateRetinaSupportNotification);
    updateSharingViewMode();
}

// --- Queries ---------------------------------------------------------------------------------------

ns::Window* KXConfSharingMainViewController::getCurrentWindow() const
{
    if (isEmbed2AuxWindow())
        return KXConfUIMgr::sharedAuxWindow();
    return KXConfUIMgr::sharedMainWindow();
}

bool KXConfSharingMainViewController::isEmbed2AuxWindow() const
{
    // Decided by identity with the controller the second window's manager holds, so the answer,
    // and with it the window and layout used here, changes as soon as that manager takes another
    // one.
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return aux && aux->viewSharingController() == this;
}

bool KXConfSharingMainViewController::isFullscreen() const
{
    ns::Window* window = getCurrentWindow();
    return window && window->isFullScreen();
}

void KXConfSharingMainViewController::switchFullscreen()
{
    if (auto window = ns::protect(sharingVideo_ ? sharingVideo_->window() : nullptr))
        window->toggleFullScreen();
}

ns::Screen* KXConfSharingMainViewController::getSharedScreen() const
{
    ns::Window* window = sharingVideo_ ? sharingVideo_->window() : nullptr;
    return window ? window->screen().get() : nullptr;
}

uint32_t KXConfSharingMainViewController::contentSize() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // Still packed. The 0 given without a share interface reads as unknown in sharingKnownSize.
    return share ? share->GetShareContentSize(getShareViewUserId()) : 0;
}

// One side beyond the screen is enough, and equal does not count: on a 1920 by 1080 screen, a 1920
// by 1200 share is larger and a 1920 by 1080 one is not. An unknown size answers false.
bool KXConfSharingMainViewController::isReceivedDataLargerThanMyScreen() const
{
    const uint32_t packed = contentSize();
    auto screen = ns::Screen::mainScreen();
    if (!sharingKnownSize(packed) || !screen)
        return false;
    const ns::Size room = screen->frame().size;
    return (packed & 0xFFFF) > room.width || (packed >> 16) > room.height;
}

// Needs both control at this moment and the privilege for it; compare isInRemoteControllingOther.
bool KXConfSharingMainViewController::amIControlling(uint32_t userId) const
{
    return remoteControlMgr_ && remoteControlMgr_->amIControllingShareSource(userId) &&
           remoteControlMgr_->amIHasPrivilegeWithShareSourceId(userId);
}

bool KXConfSharingMainViewController::isInRemoteControllingOther() const
{
    const uint32_t userId = getShareViewUserId();
    if (!remoteControlMgr_ || !remoteControlMgr_->amIHasPrivilegeWithShareSourceId(userId))
        return false;
    return sharingHelper().isReceivingSharingFromUser(int(userId));
}

// With an unknown size both rectangles stay as they were passed in, so callers must set them
// beforehand. Otherwise viewRect is the whole window's frame; dest equals it in scaled mode and is
// the share's own size at 0,0 in other modes.
void KXConfSharingMainViewController::getRecordingViewRect(ns::Rect& viewRect, ns::Rect& dest) const
{
    const uint32_t packed = contentSize();
    if (!sharingKnownSize(packed))
        return;
    ns::View* root = view();
    ns::Window* window = root ? root->window() : nullptr;
    viewRect = window ? window->frame() : ns::Rect();
    dest = shareMode_ != kModeScaled ? ns::Rect(0, 0, packed & 0xFFFF, packed >> 16) : viewRect;
}

// The first item is the kind. Kind 2 is answered by appending the zoom factor to the same array,
// so the reply is its last item; kind 1 asks for a scroll by the two offsets that follow.
void KXConfSharingMainViewController::receiveCommand(ns::MutableArray* command)
{
    if (!command || command->count() == 0)
        return;
    const ns::Array& items = command->items();
    const int64_t kind = items[0].toInt64();
    if (kind == 2) {
        command->addObject(ns::Value(double(fKeloInKeloOutFactor_)));
        return;
    }
    // The offsets count only in scaled mode and while edge scrolling is off; otherwise two sources
    // would move the document at once.
    if (kind != 1 || items.size() != 3 || shareMode_ != kModeScaled || shouldAutoScrollByMouseOnEdge())
        return;
    if (auto scroll = scrollView_)
        scroll->klScrollByOffset(int32_t(items[1].toInt64()), int32_t(items[2].toInt64()));
}

KLFitBar* KXConfSharingMainViewController::currentFitBar() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLFitBarMgr* bars = registry ? registry->fitbarMgr() : nullptr;
    return bars ? bars->getFitBar(getCurrentWindow()) : nullptr;
}

// Null while no user is shown, which also stops the tips and the cursor-follow queries built on
// it.
KLFitStatusWindow* KXConfSharingMainViewController::getCurrentFitStatusWindow() const
{
    if (getShareViewUserId() == 0)
        return nullptr;
    KLFitBar* bar = currentFitBar();
    return bar ? bar->fitWindow() : nullptr;
}

// Goes through the bar itself and not getCurrentFitStatusWindow, which answers null for user 0,
// just when the detach is due.
void KXConfSharingMainViewController::updateAttachOrDetachFitWindow()
{
    auto bar = ns::protect(currentFitBar());
    if (!bar)
        return;
    if (getShareViewUserId() != 0)
        bar->attachStatusWnd();
    else
        bar->detachStatusWnd();
}

void KXConfSharingMainViewController::hideStatusTips()
{
    auto status = ns::protect(getCurrentFitStatusWindow());
    if (!status)
        return;
    status->hideNewViewShareTip();
    status->hideSwitchToOriginalSizeTip();
    status->hideSwitchToFitToWindowTip();
}

// Edge scrolling is the fallback: it applies when there is no fit window, when cursor following is
// not supported, or when following has been disabled.
bool KXConfSharingMainViewController::shouldAutoScrollByMouseOnEdge() const
{
    KLFitStatusWindow* status = getCurrentFitStatusWindow();
    if (!status || !status->isSupportCursorFollow())
        return true;
    return status->isMouseFollowingByAutoScrollingDisabled();
}

void KXConfSharingMainViewController::showMouseFollowingbyAutoScrollingMenuTip()
{
    auto status = ns::protect(getCurrentFitStatusWindow());
    if (!status || !status->isSupportCursorFollow())
        return;
    status->showTipForFollowPresenterPointer();
    // From here on shouldAutoScrollByMouseOnEdge answers true, so receiveCommand ignores scroll
    // offsets.
    status->setMouseFollowingByAutoScrollingDisabled(true);
}

void KXConfSharingMainViewController::lockVideo()
{
    if (sharingVideo_)
        sharingVideo_->lockVideo();
}

void KXConfSharingMainViewController::unlockVideo()
{
    if (sharingVideo_)
        sharingVideo_->unlockVideo();
}

bool KXConfSharingMainViewController::isVideoLocked() const
{
    // The render view counts its locks, so the video is locked as long as the depth is above 0.
    return sharingVideo_ && sharingVideo_->lockDepth() > 0;
}

bool KXConfSharingMainViewController::currentWindowShowsSharing() const
{
    if (isEmbed2AuxWindow()) {
        // A second window of another type, or none, counts as not showing the share.
        auto* aux = dynamic_cast<KLMeetingAuxWindow*>(KXConfUIMgr::sharedAuxWindow());
        return aux && aux->isWindowShowingSharing();
    }
    KXConfMainWindow* main = KXConfUIMgr::sharedMainWindow();
    return main && main->isWindowShowingSharing();
}

void KXConfSharingMainViewController::onDoubleClick()
{
    auto protect = ns::protect(this);
    const uint32_t userId = getShareViewUserId();
    if (amIControlling(userId) && sharingHelper().isReceivingSharingFromUser(int(userId)))
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && sharingHelper().isReceivingSharingFromUser(int(userId)) && main->isWindowShowingVideo() && !sharingIsDualMode() &&
        !main->isShowSharingWithSplitView()) {
        ns::protect(main)->toggleShowVideoWhenSharing();
        return;
    }
    ns::View* root = view();
    auto window = ns::protect(root ? root->window() : nullptr);
    if (!window)
        return;
    // Read before the toggle, since both the exit mark and the stored preference depend on the
    // state being left.
    const bool wasFullScreen = window->isFullScreen();
    KLShareMgr* shareMgr = sharingShareMgr();
    // Set before the toggle, so that code run during the exit can already tell that the user asked
    // for it.
    if (wasFullScreen && shareMgr)
        shareMgr->setIsManualExitFullscreen(true);
    window->toggleFullScreen();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Only the main window's state is stored as the user's choice: entering full screen stores
    // true, leaving it stores false.
    if (window.get() == static_cast<ns::Window*>(KXConfUIMgr::sharedMainWindow()) && registry) {
        if (KLUserMeetingPreferences* preferences = registry->userMeetingPreferences())
            preferences->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
    }
}
