/*
 * Scrolls a shared picture larger than its view, by hand dragging, by resting the pointer near an
 * edge, or by offsets handed in from outside. Mouse moves are mapped to one of eight edge zones; a
 * repeating timer then steps the document in the stored direction until that side is reached or
 * the pointer leaves the band. Drags and timer steps both end in scrollDocumentTo, which moves the
 * clip view. The controller, held weakly, decides whether dragging and edge scrolling apply. The
 * tracking area follows the view from window to window.
 */
#include "share/KXConfSharingScrollView.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "share/KXConfSharingMainViewController.h"

#include "KCommonUI/KLExtensions.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/TrackingArea.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A document coordinate kept between 0 and the document's size less the
// visible size, in whole points at the high end.
double sharingScrollClamp(double value, double document, double visible)
{
    // A document of 1000.5 with 300 visible gives a limit of 700. A document smaller than the
    // visible part gives a negative limit, which the outer max turns into 0.
    const double high = std::trunc(document - visible);
    return std::max(0.0, std::min(value, high));
}

} // namespace

KXConfSharingScrollView::KXConfSharingScrollView(ns::Rect frame) : ns::ScrollView(frame)
{
    if (KXConfHelper::sharedConfHelper()->getSystemVersion() == 12)
        setWantsLayer(true);
}

KXConfSharingScrollView::~KXConfSharingScrollView()
{
    // The main run loop also has the timer, so dropping the member alone would not stop it.
    stopTimer();
}

void KXConfSharingScrollView::cleanUp()
{
    // With no controller, mouseMoved can't start the timer again after it is stopped below.
    setShareMgr(nullptr);
    removeNSScrollViewMirrorViewFromNSWindow(window());
    stopTimer();
    destroyTrackingArea();
}

// --- Mouse ---------------------------------------------------------------------------------------

void KXConfSharingScrollView::mouseDown(ns::Event& event)
{
    // The root view's handler runs other code that might release this view, and its members are
    // used afterwards.
    auto protect = ns::protect(this);
    KXConfSharingMainViewController* controller = shareMgr();
    if (auto root = ns::protect(controller ? controller->view() : nullptr))
        root->mouseDown(event);
    if (!needScrollView())
        return;
    // The starting point for the first drag step, kept only when there is something to scroll.
    const ns::Point location = convertPointFromView(event.locationInWindow(), nullptr);
    if (ns::mouseInRect(location, bounds(), isFlipped()))
        lastDraggingLocation_ = location;
}

void KXConfSharingScrollView::mouseDragged(ns::Event& event)
{
    KXConfSharingMainViewController* controller = shareMgr();
    if (!shouldDrag() || (controller && controller->getReceivedShareMode() == KXConfSharingMainViewController::kModeFit))
        return;
    const ns::Point cur = convertPointFromView(event.locationInWindow(), nullptr);
    const ns::Point point = calcScrollPoint(lastDraggingLocation_, cur);
    if (std::abs(cur.x - point.x) + std::abs(cur.y - point.y) < kDragDistance)
        return;
    auto protect = ns::protect(this);
    // Set before scrolling, so that klScrollByOffset ignores outside offsets until the mouse is
    // released.
    isDragging_ = true;
    scrollDocumentTo(point);
    // Moved on only after a scroll, so the movement of skipped events carries over into the next
    // step.
    lastDraggingLocation_ = cur;
    // Looked up again because scrolling can run other code, and the weak reference may have
    // emptied since.
    if ((controller = shareMgr()))
        controller->showMouseFollowingbyAutoScrollingMenuTip();
}

void KXConfSharingScrollView::mouseUp(ns::Event&)
{
    isDragging_ = false;
}

void KXConfSharingScrollView::mouseMoved(ns::Event& event)
{
    ns::ScrollView::mouseMoved(event);
    // Stored on every move and read at each tick, so a running timer changes direction without a
    // restart.
    scrollDirection_ = getScrollDirectionWithMouseLocation(convertPointFromView(event.locationInWindow(), nullptr));
    if (scrollDirection_ == 0) {
        stopTimer();
        return;
    }
    KXConfSharingMainViewController* controller = shareMgr();
    if (controller && controller->getReceivedShareMode() != KXConfSharingMainViewController::kModeFit
        && controller->shouldAutoScrollByMouseOnEdge())
        startTimer();
}

bool KXConfSharingScrollView::needScrollView() const
{
    const ns::View* document = documentView();
    if (!document)
        return false;
    const ns::Size inner = document->frame().size;
    const ns::Size outer = frame().size;
    // One larger side is enough; equal sizes need no scrolling.
    return inner.width > outer.width || inner.height > outer.height;
}

// While this user holds remote-control privilege over the shown share, a drag doesn't scroll
// locally. Without a manager, dragging is allowed.
bool KXConfSharingScrollView::shouldDrag() const
{
    KXConfSharingMainViewController* controller = shareMgr();
    KLRemoteControlMgr* remote = controller ? controller->remoteControlMgr() : nullptr;
    if (!remote)
        return true;
    return !remote->amIHasPrivilegeWithShareSourceId(controller->getShareViewUserId());
}

// The document follows the pointer, so the movement is subtracted from the visible origin. With
// origin (100, 50), a 400 by 300 visible part and a 1000 by 800 document, a drag from (200, 200)
// to (170, 210) gives (130, 40).
ns::Point KXConfSharingScrollView::calcScrollPoint(ns::Point last, ns::Point cur) const
{
    const int32_t dx = int32_t(std::trunc(cur.x - last.x));
    const int32_t dy = int32_t(std::trunc(cur.y - last.y));
    const ns::ClipView* clip = contentView();
    const ns::View* document = documentView();
    const ns::Rect visible = clip ? clip->documentVisibleRect() : ns::Rect();
    const ns::Size size = document ? document->frame().size : ns::Size();
    return ns::Point(sharingScrollClamp(visible.origin.x - dx, size.width, visible.size.width),
                     sharingScrollClamp(visible.origin.y - dy, size.height, visible.size.height));
}

int32_t KXConfSharingScrollView::getScrollDirectionWithMouseLocation(ns::Point point) const
{
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const double band = kEdgeBand;
    // Zones run round the border from the corner at the origin, and their order must match the
    // step table in autoScrollToDirection. In a 600 by 400 view with a band of 20, (590, 10) falls
    // in zone 3.
    const ns::Rect zones[] = {
        ns::Rect(0, 0, band, band),
        ns::Rect(band, 0, w - 2 * band, band),
        ns::Rect(w - band, 0, band, band),
        ns::Rect(w - band, band, band, h - 2 * band),
        ns::Rect(w - band, h - band, band, band),
        ns::Rect(band, h - band, w - 2 * band, band),
        ns::Rect(0, h - band, band, band),
        ns::Rect(0, band, band, h - 2 * band),
    };
    for (int32_t zone = 0; zone < 8; ++zone) {
        const ns::Rect& r = zones[zone];
        // The far edges are excluded, so neighbouring zones don't share a point; in a view too
        // small for separate bands, the lowest zone number wins.
        if (r.origin.x <= point.x && point.x < r.origin.x + r.size.width && r.origin.y <= point.y
            && point.y < r.origin.y + r.size.height)
            return zone + 1;
    }
    return 0;
}

// --- Edge scrolling ------------------------------------------------------------------------------

void KXConfSharingScrollView::startTimer()
{
    // Repeated moves inside the band keep the running timer, without extra steps from firing it
    // again.
    if (timer_ && timer_->isValid())
        return;
    // The callback holds the view weakly, so a pending timer doesn't keep it alive.
    ns::Weak<ns::Object> weak = weak_from_this();
    timer_ = ns::Timer::timer(kAutoScrollInterval, true, this, [weak](ns::Timer&) {
        if (auto self = std::static_pointer_cast<KXConfSharingScrollView>(weak.lock()))
            self->onTimer();
    });
    // Menus and modal panels tracking the mouse keep it running.
    ns::RunLoop::main().addTimer(timer_, ns::NSDefaultRunLoopMode | ns::NSModalPanelRunLoopMode
                                             | ns::NSEventTrackingRunLoopMode);
    // Firing takes the first step at once, and that step may reach stopTimer, which empties
    // timer_; the local reference keeps the timer alive until fire returns.
    const ns::Ref<ns::Timer> timer = timer_;
    timer->fire();
}

void KXConfSharingScrollView::stopTimer()
{
    // The member is emptied before invalidating, so a repeated call does nothing.
    if (auto timer = std::move(timer_))
        timer->invalidate();
}

bool KXConfSharingScrollView::isTimerRunning() const
{
    return timer_ && timer_->isValid();
}

void KXConfSharingScrollView::onTimer()
{
    autoScrollToDirection(scrollDirection_);
}

void KXConfSharingScrollView::autoScrollToDirection(int32_t direction)
{
    // Zone 0 means the pointer is outside the band; it and anything above 8 would index outside
    // the table.
    if (direction < 1 || direction > 8)
        return;
    const ns::ClipView* clip = contentView();
    const ns::View* document = documentView();
    const ns::Point o = clip ? clip->bounds().origin : ns::Point();
    const ns::Rect v = documentVisibleRect();
    const ns::Rect b = document ? document->bounds() : ns::Rect();
    const ns::Rect f = document ? document->frame() : ns::Rect();
    const double clipHeight = clip ? clip->bounds().size.height : 0;
    const bool left = o.x <= 0;
    const bool top = o.y <= 0;
    const bool right = v.origin.x >= b.size.width - v.size.width;
    // The limit is the document's far edge less the clip height: 800 less 300 stops at 500.
    const bool bottom = o.y >= double(float(f.origin.y + f.size.height - clipHeight));
    struct Step {
        bool reached;
        double dx;
        double dy;
    };
    // A corner counts as reached only when both its sides are. At the right edge but not the
    // bottom, direction 5 still steps both ways, and the clip view holds the horizontal position.
    const Step steps[] = {
        {left && top, -kStepX, -kStepY},  {top, 0, -kStepY},    {right && top, kStepX, -kStepY},
        {right, kStepX, 0},               {right && bottom, kStepX, kStepY},
        {bottom, 0, kStepY},              {left && bottom, -kStepX, kStepY},
        {left, -kStepX, 0},
    };
    const Step& step = steps[direction - 1];
    // Stops the ticks at the edge; a later mouse move in the band may start them again.
    if (step.reached) {
        stopTimer();
        return;
    }
    scrollDocumentTo(ns::Point(o.x + step.dx, o.y + step.dy));
}

// --- Tracking ------------------------------------------------------------------------------------

void KXConfSharingScrollView::createTrackingArea()
{
    if (!trackingArea_)
        trackingArea_ = ns::make<ns::TrackingArea>(bounds(), kTrackingOptions, this);
    // Both the window change and the tracking update come here, so the list is checked to avoid
    // adding the area twice.
    const auto& areas = trackingAreas();
    if (std::find(areas.begin(), areas.end(), trackingArea_) == areas.end())
        addTrackingArea(trackingArea_);
}

void KXConfSharingScrollView::destroyTrackingArea()
{
    if (auto area = std::move(trackingArea_))
        removeTrackingArea(area.get());
}

void KXConfSharingScrollView::viewWillMoveToWindow(ns::Window* newWindow)
{
    // Removed before the move; viewDidMoveToWindow makes a new one only if there is a new window.
    destroyTrackingArea();
    ns::ScrollView::viewWillMoveToWindow(newWindow);
}

void KXConfSharingScrollView::viewDidMoveToWindow()
{
    ns::ScrollView::viewDidMoveToWindow();
    if (window())
        createTrackingArea();
}

void KXConfSharingScrollView::updateTrackingAreas()
{
    ns::ScrollView::updateTrackingAreas();
    if (window())
        createTrackingArea();
    else
        destroyTrackingArea();
}

// --- Scrolling -----------------------------------------------------------------------------------

void KXConfSharingScrollView::klScrollByOffset(int32_t dx, int32_t dy)
{
    if (isDragging_)
        return;
    const ns::ClipView* clip = contentView();
    if (!clip)
        return;
    const ns::Point origin = clip->bounds().origin;
    // Unlike a drag, the offset is added, and the target isn't limited here.
    scrollDocumentTo(ns::Point(origin.x + dx, origin.y + dy));
}

void KXConfSharingScrollView::scrollDocumentTo(ns::Point point)
{
    ns::ClipView* clip = contentView();
    if (!clip)
        return;
    // The clip view keeps the position inside the document.
    clip->scrollToPoint(point);
    // Brings the scrollers in line, since moving the clip view directly doesn't update them.
    reflectScrolledClipView(clip);
}

std::string KXConfSharingScrollView::dumpSummary() const
{
    const ns::ClipView* clip = contentView();
    if (!clip || !documentView())
        return {};
    const ns::Point origin = clip->bounds().origin;
    return "scrolled=" + std::to_string(long(origin.x)) + "," + std::to_string(long(origin.y));
}

KXConfSharingMainViewController* KXConfSharingScrollView::shareMgr() const
{
    // The cast holds because setShareMgr is the only writer and takes just this type. The result
    // is a plain pointer that doesn't keep the controller alive.
    return static_cast<KXConfSharingMainViewController*>(shareMgr_.lock().get());
}

void KXConfSharingScrollView::setShareMgr(KXConfSharingMainViewController* controller)
{
    shareMgr_ = controller ? controller->weak_from_this() : ns::Weak<ns::Object>();
}
