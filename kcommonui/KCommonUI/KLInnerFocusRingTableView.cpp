/*
 * Paints a focus ring inside the visible part of a focused view and adds single-row selection to
 * the table view. The ring goes on after the base has drawn, so it lies above the rows. The
 * responder and layout overrides only ask for redraws; whether a ring appears is decided afresh at
 * each drawing.
 */
#include "KCommonUI/KLInnerFocusRingTableView.h"

#include "KCommonUI/KLExtensions.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/IndexSet.h"
#include "ns/Window.h"

namespace kl_focus_ring {

namespace {
constexpr double kKLInnerFocusRingWidth = 2;
} // namespace

bool showsInnerFocusRing(const ns::View* view)
{
    ns::Window* window = view ? view->window() : nullptr;
    return window && window->isKeyWindow() && window->firstResponder() == view;
}

ns::Rect innerFocusRingRect(ns::Rect visibleRect)
{
    // A stroke is centred on its path, so half its width is taken off each side: a 100 by 50 rect
    // gives a 98 by 48 path at (1, 1), and the stroke ends exactly at the rect's edge.
    return ns::insetRect(visibleRect, kKLInnerFocusRingWidth / 2, kKLInnerFocusRingWidth / 2);
}

void drawInnerFocusRing(ns::View* view)
{
    auto* context = ns::GraphicsContext::current();
    if (!context || !showsInnerFocusRing(view))
        return;
    const ns::Rect ring = innerFocusRingRect(view->visibleRect());
    // A visible rect of 2 points or less either way leaves no path to stroke.
    if (ring.size.width <= 0 || ring.size.height <= 0)
        return;
    auto path = ns::BezierPath::withRect(ring);
    path->setLineWidth(kKLInnerFocusRingWidth);
    context->setStrokeColor(kl_color::klBlue());
    context->strokePath(*path);
}

} // namespace kl_focus_ring

KLInnerFocusRingTableView::KLInnerFocusRingTableView(ns::Rect frame) : ns::TableView(frame) {}

void KLInnerFocusRingTableView::selectRow(long row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    selectRowIndexes(ns::IndexSet(size_t(row)), false);
    scrollRowToVisible(row);
}

void KLInnerFocusRingTableView::drawRect(ns::Rect dirtyRect)
{
    ns::TableView::drawRect(dirtyRect);
    kl_focus_ring::drawInnerFocusRing(this);
}

bool KLInnerFocusRingTableView::becomeFirstResponder()
{
    const bool became = ns::TableView::becomeFirstResponder();
    setNeedsDisplay(true);
    return became;
}

bool KLInnerFocusRingTableView::resignFirstResponder()
{
    const bool resigned = ns::TableView::resignFirstResponder();
    setNeedsDisplay(true);
    return resigned;
}

void KLInnerFocusRingTableView::layout()
{
    ns::TableView::layout();
    // Only a table showing the ring needs the full redraw, which also wipes the ring from its
    // former place.
    if (kl_focus_ring::showsInnerFocusRing(this))
        setNeedsDisplay(true);
}
