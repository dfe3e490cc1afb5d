/*
 * Stands between the meeting core and one received share. Calls from the controller pass through
 * to the render, and the forwarders do nothing (userID reads 0) while there is no render, that is
 * before initWithFrame and after cleanUp. A new frame goes first to the subviews and then to the
 * render, so the drawing views already have their size when the core hears of it. In the other
 * direction, renderer commands reach the controller through a weak reference, so this view never
 * keeps its controller alive.
 */
#include "share/KXConfSharingView.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLConfSharingWaterMarkView.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXConfSharingRender.h"
#include "share/KXStartViewSharingIndicator.h"

#include "core/IRnxShareAPI.h"
#include "ns/MutableArray.h"
#include "ns/Perform.h"
#include "ns/Window.h"

#include <cmath>

namespace {

constexpr uint32_t kWaterMarkUnknownSize = 0xFFFFFFFFu;

} // namespace

void KXConfSharingView::initWithFrame(ns::Rect frame)
{
    // The base version is called by name because the override would also resize subviews and
    // notify the render, and neither exists yet.
    ns::View::setFrame(frame);
    sharingRender_ = ns::make<KXConfSharingRender>();
    sharingRender_->initWithView(this);
    waitingView_ = ns::make<KXStartViewSharingIndicator>(bounds());
    waitingView_->initInfo();
    waitingView_->setHidden(true);
    addSubview(waitingView_);
    registerAction(kReceiveCommandAction, [this](const ns::Value& command) { receiveCommand(command); });
}

void KXConfSharingView::cleanUp()
{
    // Pending delayed calls are cancelled first so that none arrives during the teardown. Each
    // member is then moved into a local before it is cleaned up, so code that calls back into this
    // view already finds it empty, and a second cleanUp has nothing left to do.
    ns::cancelPerforms(this);
    if (auto render = std::move(sharingRender_))
        render->cleanUp();
    if (auto waiting = std::move(waitingView_)) {
        waiting->cleanUp();
        waiting->removeFromSuperview();
    }
    if (auto waterMark = std::move(waterMarkView_))
        waterMark->removeFromSuperview();
}

uint32_t KXConfSharingView::userID() const
{
    return sharingRender_ ? sharingRender_->userID() : 0;
}

void KXConfSharingView::setUserID(uint32_t userId)
{
    if (sharingRender_)
        sharingRender_->setUserID(userId);
}

void KXConfSharingView::removeUser()
{
    if (sharingRender_)
        sharingRender_->removeUser();
}

bool KXConfSharingView::everShownSharingContent() const
{
    return sharingRender_ && sharingRender_->everShownSharingContent();
}

void KXConfSharingView::showSharingView(bool show)
{
    // Both the view and its render are held for the length of the call, since showing the render
    // can run code that releases the view or empties sharingRender_ through cleanUp.
    auto protect = ns::protect(this);
    if (auto render = sharingRender_)
        render->showSharingRender(show);
    // Without watermark support the method ends here for show and hide alike; the render has been
    // told by then in either case.
    if (!KXConfHelper::sharedConfHelper()->isSupportConfidentialWaterMarker())
        return;
    if (show)
        showWaterMarkView();
    else
        hideWaterMarkView();
}

void KXConfSharingView::onUserReceivingStatusChanged(uint32_t userId)
{
    if (auto render = sharingRender_)
        render->onUserReceivingStatusChanged(userId);
}

void KXConfSharingView::setShareViewMode1(int32_t mode1, int32_t mode2)
{
    if (sharingRender_)
        sharingRender_->setViewMode(mode1, mode2);
}

void KXConfSharingView::setShareViewFrameRate(int32_t level)
{
    if (sharingRender_)
        sharingRender_->setShareViewFrameRate(level);
}

void KXConfSharingView::onViewSizeChanged(ns::Rect rect)
{
    if (sharingRender_)
        sharingRender_->onViewSizeChanged(rect);
}

void KXConfSharingView::onSharingWindowKeloing(ns::Rect rect)
{
    if (sharingRender_)
        sharingRender_->onSharingWindowKeloing(rect);
}

void KXConfSharingView::destroyRender()
{
    if (sharingRender_)
        sharingRender_->destroyRender();
}

void KXConfSharingView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    // Subviews live in this view's own coordinates, so the origin is dropped: a frame of (50, 20,
    // 800, 450) gives every child (0, 0, 800, 450).
    const ns::Rect filled(0, 0, frame.size.width, frame.size.height);
    for (const auto& child : subviews())
        child->setFrame(filled);
    updateOpenGLViewRect(filled);
}

// The rectangle is in this view's coordinates, not the superview's. The watermark is a subview
// too, so it is stretched to the same rectangle until updateWaterMarkRect centres it again.
void KXConfSharingView::updateOpenGLViewRect(ns::Rect rect)
{
    for (const auto& child : subviews())
        child->setFrame(rect);
    onViewSizeChanged(rect);
}

void KXConfSharingView::startWaitingPage()
{
    if (!waitingView_)
        return;
    // The name is looked up from the render's current user at each start, so setUserID has to come
    // before this call.
    waitingView_->setScreenName(KLUserHelper::getUserNameById(int(userID())));
    waitingView_->startIndicator();
}

void KXConfSharingView::stopWaitingPage()
{
    if (waitingView_)
        waitingView_->stopIndicator();
}

namespace {

// The meeting windows are the only ones a share may resize.
bool sharingViewIsMeetingWindow(ns::Window* window)
{
    return window && (window == static_cast<ns::Window*>(KXConfUIMgr::sharedMainWindow()) ||
                      window == KXConfUIMgr::sharedAuxWindow());
}

} // namespace

void KXConfSharingView::enterFullScreen()
{
    // The window is reached through the waiting view, so nothing happens before initWithFrame,
    // after cleanUp, or while the view is in no window.
    ns::Window* window = waitingView_ ? waitingView_->window() : nullptr;
    // The call below is a toggle; without the isFullScreen test, a window already in full screen
    // would leave it.
    if (!sharingViewIsMeetingWindow(window) || window->isFullScreen())
        return;
    auto protect = ns::protect(window);
    window->toggleFullScreen();
}

void KXConfSharingView::enterMaxWindow()
{
    ns::Window* window = waitingView_ ? waitingView_->window() : nullptr;
    if (!sharingViewIsMeetingWindow(window) || window->isZoomed())
        return;
    auto protect = ns::protect(window);
    window->zoom();
}

void KXConfSharingView::showWaterMarkView()
{
    // Made on first use and then kept: hideWaterMarkView only takes it out of the view tree, so a
    // later show reuses the same object with a freshly read string.
    if (!waterMarkView_)
        waterMarkView_ = ns::make<KLConfSharingWaterMarkView>(bounds());
    waterMarkView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    waterMarkView_->setWaterMarkString(KXConfHelper::sharedConfHelper()->getConfidentialWaterMarker());
    // Removing and adding it again puts the watermark last among the subviews, above drawing views
    // that were added since the previous show.
    if (waterMarkView_->superview() == this)
        waterMarkView_->removeFromSuperview();
    addSubview(waterMarkView_);
}

void KXConfSharingView::hideWaterMarkView()
{
    if (waterMarkView_)
        waterMarkView_->removeFromSuperview();
}

void KXConfSharingView::updateWaterMarkRect()
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share || !waterMarkView_)
        return;
    // The source viewed: in single-stream mode every share is source 1.
    const uint32_t source = share->IsSingleShareStream() != 0 ? 1u : userID();
    const uint32_t packed = share->GetShareContentSize(source);
    // Both values mean there is no usable size, and the watermark then keeps the frame it has.
    if (packed == 0 || packed == kWaterMarkUnknownSize)
        return;
    const ns::Size room = bounds().size;
    // The width is in the low 16 bits and the height in the high 16: 0x04380780 is 1920 x 1080.
    // Each side is limited to the view on its own, so in a 2000 x 1000 view the result is 1920 x
    // 1000 at (40, 0).
    double w = packed & 0xFFFF;
    double h = packed >> 16;
    if (w > room.width)
        w = std::trunc(room.width);
    if (h > room.height)
        h = std::trunc(room.height);
    waterMarkView_->setFrame(ns::Rect(float((room.width - w) * 0.5), float((room.height - h) * 0.5), w, h));
}

void KXConfSharingView::forwardToSubviews(const char* action)
{
    // This is a copy of the list, so a child that adds or removes subviews while handling the
    // action does not disturb the loop. The respondsTo test matters because the waiting and
    // watermark views are children as well.
    const auto children = subviews();
    for (const auto& child : children) {
        if (child->respondsTo(action))
            child->perform(action);
    }
}

void KXConfSharingView::lockVideo()
{
    // The depth is only a count; each call is forwarded, not just the outermost one.
    ++lockDepth_;
    forwardToSubviews("lockVideo");
}

void KXConfSharingView::unlockVideo()
{
    // An unlock without a matching lock leaves the depth at 0 but still goes to the subviews.
    if (lockDepth_ > 0)
        --lockDepth_;
    forwardToSubviews("unlockVideo");
}

void KXConfSharingView::receiveCommand(const ns::Value& command)
{
    auto protect = ns::protect(this);
    // shareMgr returns a plain pointer that holds nothing, so this reference keeps the controller
    // alive until the command is done.
    auto controller = ns::protect(shareMgr());
    if (controller)
        controller->receiveCommand(command.isObject() ? command.objectAs<ns::MutableArray>().get() : nullptr);
}

KXConfSharingMainViewController* KXConfSharingView::shareMgr() const
{
    // The locked reference ends with this statement, so a caller that runs code able to release
    // the controller must hold it itself. The unchecked cast relies on setShareMgr, which accepts
    // only this controller type.
    return static_cast<KXConfSharingMainViewController*>(shareMgr_.lock().get());
}

void KXConfSharingView::setShareMgr(KXConfSharingMainViewController* controller)
{
    shareMgr_ = controller ? controller->weak_from_this() : ns::Weak<ns::Object>();
}
