/*
 * Opens a calendar pop-up of its own from clicks on a date field. mouseDown schedules
 * showCalendarWindow after a short delay, and that method discards any earlier controller through
 * cleanUp before it creates, places and shows a new one. The pending call and the controller are
 * the state to keep in step, so cleanUp ends both.
 */
#include "schedule/KLDatePicker.h"

#include "schedule/KLCalendarWindowController.h"

#include "ns/Event.h"
#include "ns/Perform.h"
#include "ns/Window.h"

KLDatePicker::KLDatePicker(ns::Rect frame) : ns::DatePicker(frame)
{
    // The pop-up is this field's own calendar window, not the platform's.
    setPresentsCalendarOverlay(false);
}

KLDatePicker::~KLDatePicker()
{
    if (calendarWindowController_)
        calendarWindowController_->close();
}

ns::Rect KLDatePicker::effectiveClickRect() const
{
    if (!ns::isEmpty(clickRect_))
        return clickRect_;
    const ns::Rect b = bounds();
    // For a field 200 wide, the default area is the left 96.
    return ns::Rect(b.origin.x, b.origin.y, b.size.width * kDefaultClickShare, b.size.height);
}

void KLDatePicker::mouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::DatePicker::mouseDown(event);
    // A second click within the delay replaces the pending opening, and a click outside the area
    // cancels it.
    ns::cancelPerforms(this, kShowCalendarWindow);
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    if (!ns::pointInRect(point, effectiveClickRect()))
        return;
    ns::perform(this, kShowCalendarWindow, kShowCalendarDelay, [this] { showCalendarWindow(); });
}

void KLDatePicker::showCalendarWindow()
{
    auto protect = ns::protect(this);
    cleanUp();
    calendarWindowController_ = KLCalendarWindowController::initWithDatePicker(this);
    ns::Window* popup = calendarWindowController_->window();
    if (!popup)
        return;
    if (window())
        popup->setLevel(window()->level() + 1);
    // Its top edge on the field's lower edge, left edges lined up.
    ns::Point origin = frame().origin;
    if (superview())
        origin = superview()->convertPointToView(origin, nullptr);
    if (window())
        origin = window()->convertPointToScreen(origin);
    // Window origins are at the lower left: with the field's lower edge at 300 and a pop-up 150
    // high, the origin is 150 and the top edge meets the field at 300.
    popup->setFrameOrigin(ns::Point(origin.x, origin.y - popup->frame().size.height));
    calendarWindowController_->showWindow();
}

void KLDatePicker::cleanUp()
{
    ns::cancelPerforms(this, kShowCalendarWindow);
    // Moved to a local first, so the member is already empty if closing calls back into this
    // field, and the controller lives until close returns.
    auto controller = std::move(calendarWindowController_);
    if (controller)
        controller->close();
}
