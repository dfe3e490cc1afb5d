/*
 * Turns a drag on the grip into proposed window frames. The press records the pointer and the
 * window's frame, each drag event works from those two fixed values, and the release tells the
 * parent that dragging stopped. The parent is held weakly, so it is locked before each call and
 * nothing is sent once it is gone.
 */
#include "video/KLFloatingSingleDragView.h"

#include "video/KLFloatingVideoResetProtocol.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Cursor.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Window.h"

#include <cmath>

KLFloatingSingleDragView::~KLFloatingSingleDragView()
{
    cleanup();
}

void KLFloatingSingleDragView::initWithParentWnd(KLFloatingVideoResetProtocol* parentWnd)
{
    parentWnd_.set(parentWnd);
    showDraggingArea_ = false;
    initDragView();
}

void KLFloatingSingleDragView::initDragView()
{
    ns::Ref<ns::Image> image = KXBundleHelper::resBundleImageForResource(kFloatingDragCursorImage, "png");
    // Without the image there is no cursor, and resetCursorRects then adds no rect.
    if (!image)
        return;
    const ns::Size size = image->size();
    dragCursor_ = ns::make<ns::Cursor>(image, ns::Point(size.width / 2, size.height / 2));
}

void KLFloatingSingleDragView::cleanup()
{
    parentWnd_.set(nullptr);
    // Moved out of the member first, so a second cleanup, such as the destructor's, finds no
    // cursor to remove.
    if (auto cursor = std::move(dragCursor_))
        removeCursorRect(bounds(), cursor.get());
}

void KLFloatingSingleDragView::setShowDraggingArea(bool show)
{
    showDraggingArea_ = show;
    setNeedsDisplay(true);
}

void KLFloatingSingleDragView::resetCursorRects()
{
    if (dragCursor_)
        addCursorRect(bounds(), dragCursor_);
}

void KLFloatingSingleDragView::drawRect(ns::Rect)
{
    if (!showDraggingArea_)
        return;
    const double b = bounds().size.width;
    for (int i = 0; i < 6; ++i) {
        const bool dark = i % 2 == 0;
        auto line = ns::BezierPath::create();
        line->setLineWidth(dark ? 1.7 : 1.3);
        // In a 15-point grip the first line runs from (11, -1) to (16, 4) and the last from (1,
        // -1) to (16, 14), black and white in turn.
        line->moveTo(ns::Point(b - 4 - 2 * i, -1));
        line->lineTo(ns::Point(b + 1, 4 + 2 * i));
        (dark ? ns::Color::black() : ns::Color::white())->setStroke();
        line->stroke();
    }
}

void KLFloatingSingleDragView::mouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    lastMousePoint_ = ns::Event::mouseLocation();
    if (ns::Window* w = window())
        initialDragRect_ = w->frame();
    KLTrackingView::mouseDown(event);
}

void KLFloatingSingleDragView::mouseDragged(ns::Event&)
{
    const ns::Point p = ns::Event::mouseLocation();
    // Truncated to whole points, so a move of 5.9 counts as 5 and stays within the threshold.
    const double dx = std::trunc(p.x - lastMousePoint_.x);
    const double dy = std::trunc(p.y - lastMousePoint_.y);
    // Any direction counts: a grip that only answered right and up could
    // never be dragged smaller by its width.
    if (std::fabs(dx) <= kDragThreshold && std::fabs(dy) <= kDragThreshold)
        return;
    const ns::Rect r0 = initialDragRect_;
    // The origin takes dy and the height gives it up, so the top edge stays: from (100, 200, 320,
    // 180), 20 right and 10 down gives (100, 190, 340, 190), top still at 380.
    const ns::Rect proposed(r0.origin.x, r0.origin.y + dy, r0.size.width + dx, r0.size.height - dy);
    if (auto parent = parentWnd_.lock())
        parent->drag2Frame(proposed, r0);
}

void KLFloatingSingleDragView::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    KLTrackingView::mouseUp(event);
    if (auto parent = parentWnd_.lock())
        parent->stopDragging();
}
