/*
 * Turns pointer and key input into two flags, selected_ and hovered_, and runs the owner's handle
 * to restyle the box. Hover comes from a tracking area that is rebuilt whenever the window or
 * geometry calls for it, each time with a fresh report of where the pointer is. A mouse release or
 * Space ends in performClick, which flips selected_, restyles and then tells the delegate. Setting
 * the handle does not run it, so a first look needs a call to update().
 */
#include "main_window/widgets/KLMouseDetectBox.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

KLMouseDetectBox::KLMouseDetectBox(ns::Rect frame) : ns::Button(frame) {}

KLMouseDetectBox::~KLMouseDetectBox()
{
    destroyTrackingArea();
    discardCursorRects();
    updateHandle_ = nullptr;
}

// State --------------------------------------------------------------------------------------------

void KLMouseDetectBox::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void KLMouseDetectBox::setHovered(bool hovered)
{
    hovered_ = hovered;
    update();
}

void KLMouseDetectBox::update()
{
    if (!updateHandle_)
        return;
    auto protect = ns::protect(this);
    // Runs a copy, so the handle may replace itself during the call; the reference above keeps the
    // box alive as well.
    UpdateHandle handle = updateHandle_;
    handle(selected_, hovered_);
}

// Look ---------------------------------------------------------------------------------------------

void KLMouseDetectBox::setFillColor(ns::Ref<ns::Color> color)
{
    // Compares the references, so an equal colour held in another object still causes a redraw.
    if (color == fillColor_)
        return;
    fillColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLMouseDetectBox::setBorderColor(ns::Ref<ns::Color> color)
{
    if (color == borderColor_)
        return;
    borderColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLMouseDetectBox::setCursor(std::optional<ns::CursorKind> cursor)
{
    cursor_ = cursor;
    // The window keeps the old cursor rects until told to ask again, which leads to
    // resetCursorRects. Without a window there is nothing to refresh.
    if (ns::Window* w = window())
        w->invalidateCursorRectsForView(this);
}

void KLMouseDetectBox::drawRect(ns::Rect)
{
    // The 2 point stroke reaches 1 point outside the path, so with the 1.5 inset it stays 0.5
    // inside the bounds.
    auto path = ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), 1.5, 1.5), 3, 3);
    path->setLineWidth(2);
    if (fillColor_) {
        fillColor_->setFill();
        path->fill();
    }
    if (borderColor_) {
        borderColor_->setStroke();
        path->stroke();
    }
}

// Hover --------------------------------------------------------------------------------------------

void KLMouseDetectBox::createTrackingArea()
{
    // This area has fixed bounds, so it is replaced rather than reused when the geometry changes.
    destroyTrackingArea();
    using namespace ns::TrackingAreaOption;
    trackingArea_ = ns::make<ns::TrackingArea>(bounds(), MouseEnteredAndExited | ActiveAlways | EnabledDuringMouseDrag,
                                               this);
    addTrackingArea(trackingArea_);

    ns::Window* w = window();
    if (!w)
        return;
    const ns::Point inWindow = w->mouseLocationOutsideOfEventStream();
    // A null view means window coordinates, so the point is converted to the box's own before the
    // test.
    const bool inside = mouseInRect(convertPointFromView(inWindow, nullptr), bounds());
    ns::Ref<ns::Event> event;
    // The handlers below need an event to be called with. The current one is cloned whatever its
    // type; entering or leaving is decided by inside alone.
    if (ns::Event* current = ns::Application::shared().currentEvent())
        event = current->clone();
    else
        event = ns::Event::trackingEvent(inside ? ns::EventType::MouseEntered : ns::EventType::MouseExited, inWindow, w,
                                         trackingArea_.get());
    if (inside)
        mouseEntered(*event);
    else
        mouseExited(*event);
}

void KLMouseDetectBox::destroyTrackingArea()
{
    if (!trackingArea_)
        return;
    removeTrackingArea(trackingArea_.get());
    trackingArea_.reset();
}

void KLMouseDetectBox::updateTrackingAreas()
{
    ns::Button::updateTrackingAreas();
    if (window())
        createTrackingArea();
    else
        destroyTrackingArea();
}

void KLMouseDetectBox::viewWillMoveToWindow(ns::Window* newWindow)
{
    // Removes the area while the box is still in its old window. hovered_ is left as it is until
    // the next report.
    destroyTrackingArea();
    ns::Button::viewWillMoveToWindow(newWindow);
}

void KLMouseDetectBox::viewDidMoveToWindow()
{
    ns::Button::viewDidMoveToWindow();
    if (window())
        createTrackingArea();
}

void KLMouseDetectBox::mouseEntered(ns::Event&)
{
    setHovered(true);
}

void KLMouseDetectBox::mouseExited(ns::Event&)
{
    setHovered(false);
}

void KLMouseDetectBox::resetCursorRects()
{
    if (!cursor_) {
        ns::Button::resetCursorRects();
        return;
    }
    discardCursorRects();
    addCursorRect(bounds(), *cursor_);
}

// Actions ------------------------------------------------------------------------------------------

void KLMouseDetectBox::performClick(ns::Object*)
{
    auto protect = ns::protect(this);
    // The restyling happens inside this call, so the delegate already finds the new state and
    // look.
    setSelected(!selected_);
    if (auto d = ns::protect(delegate_))
        d->mouseDetectBoxSelectionDidChange(this);
}

void KLMouseDetectBox::mouseDown(ns::Event& event)
{
    if (ns::Window* w = window())
        w->trackPressInView(this);
    ns::Button::mouseDown(event);
}

void KLMouseDetectBox::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    // Read before the base call, which may end the tracking. A release without a tracked press is
    // not a click.
    const bool pressed = isTrackingMouse();
    ns::Button::mouseUp(event);
    if (!pressed)
        return;
    performClick(this);
    // Runs after the delegate was told; the reference taken above keeps the box valid even if the
    // delegate dropped it. A click by Space does not come here.
    didFinishMouseTracking();
}

void KLMouseDetectBox::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Space) {
        performClick(this);
        return;
    }
    ns::Button::keyDown(event);
}

bool KLMouseDetectBox::acceptsFirstResponder() const
{
    return ns::Control::isFullKeyboardAccessEnabled();
}

void KLMouseDetectBox::drawFocusRingMask() const
{
    ns::BezierPath::fillRect(bounds());
}
