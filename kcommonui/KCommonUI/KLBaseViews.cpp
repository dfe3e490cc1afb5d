/*
 * Base views and a view controller for others to build on. KLBaseView paints the background and
 * keeps the layer's corners in step with its radius; the other views add a drawing handler, an
 * accessibility role or hover tracking on top. Hover events reach setHovered, which filters out
 * repeats before it redraws and calls the handler. The controller makes its view on demand and can
 * make a new one after cleanUp.
 */
#include "KCommonUI/KLBaseViews.h"

#include "ca/Layer.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/TrackingArea.h"
#include "ns/WindowTreeDump.h"

#include <algorithm>

KLBaseView::KLBaseView(ns::Rect frame) : ns::View(frame)
{
    // Virtual calls in a constructor don't reach a subclass, so each class that adds set-up must
    // run its own commonInit from its own constructor.
    KLBaseView::commonInit();
}

void KLBaseView::commonInit()
{
    syncLayer();
}

void KLBaseView::cleanUp()
{
    if (!backgroundColor_)
        return;
    backgroundColor_.reset();
    setNeedsDisplay(true);
}

void KLBaseView::setBackgroundColor(ns::Ref<ns::Color> color)
{
    backgroundColor_ = std::move(color);
    syncLayer();
    setNeedsDisplay(true);
}

void KLBaseView::setCornerRadius(double radius)
{
    cornerRadius_ = std::max(0.0, radius);
    syncLayer();
    setNeedsDisplay(true);
}

void KLBaseView::syncLayer()
{
    // A view without a layer still gets round corners, since drawRect reads cornerRadius_ itself.
    if (auto* l = layer()) {
        l->setCornerRadius(cornerRadius_);
        // Clipping is on only while the corners are round; going back to radius 0 turns it off.
        l->setMasksToBounds(cornerRadius_ > 0);
    }
}

void KLBaseView::drawRect(ns::Rect)
{
    if (!backgroundColor_)
        return;
    backgroundColor_->setFill();
    if (cornerRadius_ > 0)
        ns::BezierPath::withRoundedRect(bounds(), cornerRadius_, cornerRadius_)->fill();
    else
        ns::BezierPath::fillRect(bounds());
}

KLDrawingView::KLDrawingView(ns::Rect frame) : KLBaseView(frame)
{
}

void KLDrawingView::setDrawingHandler(DrawingHandler handler)
{
    handler_ = std::move(handler);
    setNeedsDisplay(true);
}

void KLDrawingView::cleanUp()
{
    KLBaseView::cleanUp();
    handler_ = nullptr;
}

void KLDrawingView::drawRect(ns::Rect dirtyRect)
{
    // The background is painted first, or it would cover what the handler draws.
    KLBaseView::drawRect(dirtyRect);
    if (handler_)
        handler_(this, dirtyRect);
}

KLAccessibleView::KLAccessibleView(ns::Rect frame) : KLBaseView(frame)
{
    KLAccessibleView::commonInit();
}

void KLAccessibleView::commonInit()
{
    // This is the base set-up's second run during construction, as the base constructor ran it
    // already. It must therefore stay harmless to repeat.
    KLBaseView::commonInit();
    setAccessibilityElement(true);
}

KLTrackingBaseView::KLTrackingBaseView(ns::Rect frame) : KLBaseView(frame)
{
}

void KLResetHoverTrackingArea(ns::View& view, ns::Ref<ns::TrackingArea>& area)
{
    // The area is the visible rect whatever the view's frame: one still on
    // the view stays, so a frame change neither remakes it nor has the
    // pointer tracking collect the window's areas again. Its inside state
    // then follows the pointer at the next pass, as a kept area's does.
    if (area) {
        // Holding a reference isn't enough: the view may have dropped the area since, and then a
        // new one replaces it.
        const auto& areas = view.trackingAreas();
        if (std::find(areas.begin(), areas.end(), area) != areas.end())
            return;
    }
    namespace opt = ns::TrackingAreaOption;
    // The empty rectangle is a placeholder, as InVisibleRect makes the area follow the visible
    // part. The view is the owner, so it receives the entered and exited events.
    area = ns::make<ns::TrackingArea>(ns::Rect{}, opt::MouseEnteredAndExited | opt::ActiveAlways | opt::InVisibleRect,
                                      &view);
    view.addTrackingArea(area);
}

void KLTrackingBaseView::updateTrackingAreas()
{
    KLResetHoverTrackingArea(*this, area_);
}

void KLTrackingBaseView::mouseEntered(ns::Event&)
{
    setHovered(true);
}

void KLTrackingBaseView::mouseExited(ns::Event&)
{
    setHovered(false);
}

void KLTrackingBaseView::setHovered(bool hovered)
{
    // A repeated event stops here, so the handler hears real changes only.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    setNeedsDisplay(true);
    // Called after hovered_ is updated, so hovered() already gives the new value inside the
    // handler.
    if (hoverHandler_)
        hoverHandler_(hovered_);
}

void KLTrackingBaseView::cleanup()
{
    if (area_) {
        // Removed from the view before the reference goes. A later updateTrackingAreas makes a new
        // area.
        removeTrackingArea(area_.get());
        area_.reset();
    }
    hoverHandler_ = nullptr;
    // Set directly, not through setHovered, so no redraw is asked for and no handler is told.
    hovered_ = false;
}

ns::View* KLBaseViewController::view()
{
    return viewRef().get();
}

ns::Ref<ns::View> KLBaseViewController::viewRef()
{
    // If loadView returns null, nothing is kept and the next call tries again.
    if (!view_)
        view_ = loadView();
    return view_;
}

ns::Ref<ns::View> KLBaseViewController::loadView()
{
    return ns::make<KLBaseView>();
}

void KLBaseViewController::viewAppear(Completion completion)
{
    // Loads the view first, so the completion can rely on loadView having run.
    viewRef();
    appeared_ = true;
    if (completion)
        completion();
}

void KLBaseViewController::viewDisappear(Completion completion)
{
    appeared_ = false;
    if (completion)
        completion();
}

void KLBaseViewController::cleanUp()
{
    if (view_) {
        // Letting go of the reference alone would leave the view in its superview, which keeps it
        // alive.
        view_->removeFromSuperview();
        view_.reset();
    }
    appeared_ = false;
}

std::string KLBaseView::dumpSummary() const
{
    ca::Layer* shown = layer();
    // A view that was given a border colour has a border that can come and go.
    if (!shown || (shown->borderWidth() <= 0 && !shown->borderColor()))
        return {};
    return "border=" + ns::dumpNumber(shown->borderWidth());
}
