/*
 * Keeps the panel, the video, the compact backdrop and the bar in step as minimal mode is shown,
 * hidden, collapsed or expanded. The parts report through the sink interface, and isCompactMode_
 * decides how a report or a show is handled: in normal mode pointer reports show or hide the bar,
 * in compact mode they pick between its two styles. init must come first, because the other views
 * hang from the panel's main view. The remaining updates go straight to the video or the bar, each
 * tested for null first.
 */
#include "video/KLConfMinimalVideoMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "video/KLConfMiniVideoToolbar.h"
#include "video/KLConfMinimalVideoWindow.h"
#include "video/KLConfSmallVideoContainer.h"

#include "ns/Event.h"
#include "ns/Perform.h"

namespace {

constexpr const char kMinimalRehidePerform[] = "hideMinibar";
// In points, on each side. A 242 x 137 main view gives the video (1, 1, 240, 135), leaving a thin
// edge of the backdrop around it.
constexpr double kMinimalContentInset = 1;

} // namespace

KLConfMinimalVideoMgr::~KLConfMinimalVideoMgr()
{
    // The delayed hide captures a raw this, so it must not outlive the manager.
    ns::cancelPerforms(this);
}

void KLConfMinimalVideoMgr::init()
{
    // The panel has to exist before the rest: without it mainView() is null and the views would
    // get no parent.
    createMinimalWindow();
    createVideoView();
    createCompactTrackingView();
    createToolbar();
    isCompactMode_ = false;
}

void KLConfMinimalVideoMgr::createMinimalWindow()
{
    auto panel = ns::make<KLConfMinimalVideoWindow>();
    panel->initWindow();
    minimalWindow_ = panel;
}

void KLConfMinimalVideoMgr::createVideoView()
{
    auto container = ns::make<KLConfSmallVideoContainer>(getMinimalContentRect());
    container->initWithSink(this);
    container->setHidden(true);
    if (auto main = ns::protect(mainView()))
        main->addSubview(container);
    videoView_ = container;
}

void KLConfMinimalVideoMgr::createCompactTrackingView()
{
    // Has the same size as the compact panel and sits at its origin, so it fills the panel once
    // collapsed. It stays hidden until collapseVideoView.
    auto tracking = ns::make<KLConfMiniComapctTrackingView>(
        ns::Rect(ns::Point(), KLConfMiniComapctTrackingView::getBaseViewSize()), this);
    tracking->setHidden(true);
    if (auto main = ns::protect(mainView()))
        main->addSubview(tracking);
    compactTrackingView_ = tracking;
}

void KLConfMinimalVideoMgr::createToolbar()
{
    auto toolbar = ns::make<KLConfMiniVideoToolbarController>();
    toolbar->initWithParentView(mainView(), this);
    miniToolbar_ = toolbar;
}

ns::Window* KLConfMinimalVideoMgr::window() const
{
    return minimalWindow_.get();
}

KLConfMiniVideoMainView* KLConfMinimalVideoMgr::mainView() const
{
    return minimalWindow_ ? minimalWindow_->minimalMainView() : nullptr;
}

void KLConfMinimalVideoMgr::cleanup()
{
    ns::cancelPerforms(this);
    // Each part is moved into a local before its cleanup runs, so the member no longer holds it if
    // that cleanup calls back into the manager.
    if (auto panel = std::move(minimalWindow_))
        panel->cleanup();
    if (auto video = std::move(videoView_))
        video->cleanup();
    if (auto tracking = std::move(compactTrackingView_))
        tracking->cleanUp();
    if (auto toolbar = std::move(miniToolbar_))
        toolbar->cleanUp();
}

// --- Showing and layout -----------------------------------------------------------------------

void KLConfMinimalVideoMgr::showMinimalVideo()
{
    auto protect = ns::protect(this);
    auto panel = minimalWindow_;
    if (!panel)
        return;
    panel->makeKeyAndOrderFront();
    // The mode survives hiding. A panel hidden while compact comes back compact, with its video
    // still hidden, so ordering it front is enough.
    if (isCompactMode_)
        return;
    if (auto video = videoView_)
        video->showMinimalVideo();
    if (auto toolbar = miniToolbar_)
        toolbar->updateToolbarButtons();
    // When accessibility forbids hiding controls by themselves, the bar starts visible; otherwise
    // it waits for the pointer.
    if (KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden())
        showMinibar();
    else
        hideMinibar();
}

void KLConfMinimalVideoMgr::hideMinimalVideo()
{
    auto protect = ns::protect(this);
    // In compact mode collapseVideoView has already hidden the video.
    if (!isCompactMode_) {
        if (auto video = videoView_)
            video->hideMinimalVideo();
    }
    if (auto panel = minimalWindow_)
        panel->orderOut();
    ns::cancelPerforms(this);
}

bool KLConfMinimalVideoMgr::isMinimalVideoShowing() const
{
    return minimalWindow_ && minimalWindow_->isVisible();
}

ns::Rect KLConfMinimalVideoMgr::getMinimalContentRect() const
{
    KLConfMiniVideoMainView* main = mainView();
    const ns::Rect b = main ? main->bounds() : ns::Rect(ns::Point(), KLConfMinimalVideoWindow::getMinimalVideoSize());
    return ns::Rect(b.origin.x + kMinimalContentInset, b.origin.y + kMinimalContentInset,
                    b.size.width - 2 * kMinimalContentInset, b.size.height - 2 * kMinimalContentInset);
}

ns::Size KLConfMinimalVideoMgr::calcCurrentWindowSize() const
{
    return isCompactMode_ ? KLConfMiniComapctTrackingView::getBaseViewSize()
                          : KLConfMinimalVideoWindow::getMinimalVideoSize();
}

// Sizes the panel from the current mode, so isCompactMode_ must be set before the call. Collapsing
// from 137 to 40 lowers the top edge by 97 points, and expanding raises it again. The panel goes
// first because the video's rectangle is taken from the main view's bounds.
void KLConfMinimalVideoMgr::relayoutUI()
{
    auto panel = minimalWindow_;
    if (!panel)
        return;
    // The origin is the bottom left: the bottom edge stays put.
    panel->setFrame(ns::Rect(panel->frame().origin, calcCurrentWindowSize()), true);
    if (auto video = videoView_)
        video->setFrame(getMinimalContentRect());
    if (auto toolbar = miniToolbar_; toolbar && toolbar->view())
        toolbar->view()->setFrame(ns::Rect(ns::Point(), KLConfMiniVideoToolbarController::getBaseViewSize()));
}

// --- The bar ------------------------------------------------------------------------------------

void KLConfMinimalVideoMgr::mouseHovered(bool hovered)
{
    if (isCompactMode_)
        return;
    // Drops a hide still pending from an earlier exit. Without this, a pointer that leaves and
    // returns 1.5 s later would lose the bar 0.5 s after that, while still over the video.
    ns::cancelPerforms(this);
    if (hovered) {
        showMinibar();
        return;
    }
    hideMinibar();
    // Once more later, in case something showed it meanwhile.
    ns::perform(this, kMinimalRehidePerform, kMinibarRehideDelay, [this] { hideMinibar(); });
}

void KLConfMinimalVideoMgr::showMinibar()
{
    if (auto toolbar = miniToolbar_)
        toolbar->showMinibar();
}

void KLConfMinimalVideoMgr::hideMinibar()
{
    // The bar is all that compact mode shows, so it must not be hidden there, whoever asks.
    if (isCompactMode_)
        return;
    if (auto toolbar = miniToolbar_)
        toolbar->hideMinibar();
}

void KLConfMinimalVideoMgr::updateMinibarShowing(bool keepShown)
{
    if (keepShown)
        showMinibar();
    else if (!isCompactMode_)
        hideMinibar();
}

// --- Compact mode -------------------------------------------------------------------------------

void KLConfMinimalVideoMgr::toggleCompactMode()
{
    // Keeps the manager alive until the switch is done, since the request can come from one of its
    // own views.
    auto protect = ns::protect(this);
    if (isCompactMode_)
        expandVideoView();
    else
        collapseVideoView();
}

void KLConfMinimalVideoMgr::collapseVideoView()
{
    if (isCompactMode_)
        return;
    ns::cancelPerforms(this);
    // Set before the steps below, because relayoutUI reads it for the size and hideMinibar for its
    // guard.
    isCompactMode_ = true;
    if (auto video = videoView_)
        video->hideMinimalVideo();
    if (auto tracking = compactTrackingView_)
        tracking->setHidden(false);
    if (auto main = mainView())
        main->setCompact(true);
    if (auto toolbar = miniToolbar_)
        toolbar->updateStyle2CompactMode(true);
    relayoutUI();
    // Comes after the resize, since the test uses the panel's new frame. A pointer 100 points
    // above the bottom edge was inside at height 137 but is outside at 40, so the bar opens in the
    // speaker style.
    setIsCompactTracking(isMouseInsidePanel());
}

void KLConfMinimalVideoMgr::expandVideoView()
{
    if (!isCompactMode_)
        return;
    isCompactMode_ = false;
    // The panel gets its full height back before the video is shown, so the video starts with its
    // normal frame.
    relayoutUI();
    if (auto tracking = compactTrackingView_)
        tracking->setHidden(true);
    if (auto main = mainView())
        main->setCompact(false);
    if (auto video = videoView_)
        video->showMinimalVideo();
    if (auto toolbar = miniToolbar_)
        toolbar->updateStyle2CompactMode(false);
}

bool KLConfMinimalVideoMgr::isMouseInsidePanel() const
{
    // Both the pointer and the frame are in screen coordinates with the origin at the bottom left,
    // hence false for flipped. No panel counts as outside.
    return minimalWindow_ && ns::mouseInRect(ns::Event::mouseLocation(), minimalWindow_->frame(), false);
}

// Does not check the mode, so it is for compact mode only: it would restyle the bar in normal mode
// too.
void KLConfMinimalVideoMgr::setIsCompactTracking(bool)
{
    auto toolbar = miniToolbar_;
    if (!toolbar)
        return;
    if (isMouseInsidePanel())
        toolbar->showControlUIStyle();
    else
        toolbar->showActiveSpeakerStyle();
}

// --- Forwarded updates --------------------------------------------------------------------------

void KLConfMinimalVideoMgr::updateAudio()
{
    if (auto toolbar = miniToolbar_)
        toolbar->updateAudio();
}

void KLConfMinimalVideoMgr::updateVideo()
{
    if (auto toolbar = miniToolbar_)
        toolbar->updateVideo();
}

void KLConfMinimalVideoMgr::activeSpeakerChanged()
{
    if (auto toolbar = miniToolbar_)
        toolbar->updateSpeakerName();
}

void KLConfMinimalVideoMgr::updateMinimalVideoUser()
{
    auto protect = ns::protect(this);
    if (auto video = videoView_)
        video->updateMinimalVideoUser();
    activeSpeakerChanged();
}

void KLConfMinimalVideoMgr::userAudioTypeChangedWithId(uint32_t userId)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Goes on only for the user's own id, and only once an audio type is set; other participants'
    // changes and a change to no audio leave the video as it is.
    if (int(userId) != helper->getMyUserID() || helper->getUserAudioType(int(userId)) == kNoAudioType)
        return;
    if (auto video = videoView_)
        video->updateAudioTypeStatus(userId);
}

void KLConfMinimalVideoMgr::forceUpdateAllVideos(uint64_t flags)
{
    if (auto video = videoView_)
        video->forceUpdateAllVideos(flags);
}

void KLConfMinimalVideoMgr::updateVideoWithId(uint32_t userId, int type)
{
    if (auto video = videoView_)
        video->updateVideoWithId(userId, type);
}

void KLConfMinimalVideoMgr::destroyAllRenders()
{
    // Gives up the renderer only; the video view itself stays owned until cleanup.
    if (auto video = videoView_)
        video->destroyRender();
}

uint32_t KLConfMinimalVideoMgr::shownUserId() const
{
    return videoView_ ? videoView_->userID() : 0;
}
