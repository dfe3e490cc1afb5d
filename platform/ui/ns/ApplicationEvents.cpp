// ns::Application: event dispatch, monitors and the input the host and
// tests post in screen terms.
#include "ns/Application.h"

#include "ns/Clock.h"
#include "ns/DraggingSession.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

namespace ns {

namespace {

// endEventDispatch passes the negation of this to the tracker, so these three kinds are told apart
// from the rest when a dispatch ends.
bool appEventIsTracking(EventType type)
{
    return type == EventType::MouseEntered || type == EventType::MouseExited || type == EventType::CursorUpdate;
}

bool appEventIsDown(EventType type)
{
    return type == EventType::LeftMouseDown || type == EventType::RightMouseDown || type == EventType::OtherMouseDown;
}

bool appEventIsUp(EventType type)
{
    return type == EventType::LeftMouseUp || type == EventType::RightMouseUp || type == EventType::OtherMouseUp;
}

bool appEventIsDrag(EventType type)
{
    return type == EventType::LeftMouseDragged || type == EventType::RightMouseDragged ||
           type == EventType::OtherMouseDragged;
}

} // namespace

// Dispatch ----------------------------------------------------------------------------------------

void Application::beginEventDispatch(Event& event)
{
    // Saves the event of an outer dispatch, since a handler may call sendEvent again. A matching
    // endEventDispatch has to follow to put it back.
    dispatchStack_.push_back(currentEvent_);
    currentEvent_ = refOf(&event);
}

void Application::endEventDispatch(Event& event)
{
    if (dispatchStack_.empty())
        return;
    // This drops the reference currentEvent_ held on event, so the caller needs one of its own;
    // sendEvent has it in keep.
    currentEvent_ = std::move(dispatchStack_.back());
    dispatchStack_.pop_back();
    // Nested dispatches stay quiet: when a handler sends a second event, the tracker is told once,
    // as the outer dispatch ends.
    if (dispatchStack_.empty())
        tracker_->eventDispatchDidEnd(!appEventIsTracking(event.type()));
}

void Application::sendEvent(Event& event)
{
    // Handlers may drop the last outside reference, so one is held to the end. An event with no
    // owning reference gives null here and is cloned.
    Ref<Event> keep = refOf(&event);
    if (!keep)
        keep = event.clone();
    beginEventDispatch(*keep);
    // A modal session discards input for other windows before anyone sees it.
    Ref<Event> routed = modalSessionAllowsEvent(*keep) ? monitors_.runLocal(keep) : nullptr;
    // Null means the modal session refused the event or a local monitor swallowed it. The dispatch
    // is still closed below, which keeps the stack balanced.
    if (routed) {
        auto window = ns::protect(routed->window());
        // A key event without a window goes to whichever window is key at this moment.
        if (!window && routed->isKey())
            window = ns::protect(keyWindow());
        if (window)
            window->sendEvent(*routed);
        else if (routed->trackingArea())
            PointerTracker::sendToOwner(*routed);  // its window is gone; the owner still hears the exit
    }
    endEventDispatch(*keep);
}

// Queues the event for a later pass of the main run loop. With atStart it goes ahead of those
// waiting, so posting A and then B that way delivers B first.
void Application::postEvent(Ref<Event> event, bool atStart)
{
    if (!event)
        return;
    postedEvents_.insert(atStart ? postedEvents_.begin() : postedEvents_.end(), std::move(event));
    // One scheduled block drains the whole queue, so later posts need none of their own.
    if (postedEventsScheduled_)
        return;
    postedEventsScheduled_ = true;
    // The weak reference keeps a queued block from extending the application's life; the block
    // does nothing once the application is gone.
    RunLoop::main().async([weak = weakSelf()] {
        auto self = std::static_pointer_cast<Application>(weak.lock());
        if (!self)
            return;
        // Cleared before dispatching, so a handler that posts an event schedules a new pass.
        self->postedEventsScheduled_ = false;
        // Events posted while these are dispatched wait for the next pass.
        auto events = std::move(self->postedEvents_);
        self->postedEvents_.clear();
        for (auto& event : events)
            self->sendEvent(*event);
    });
}

Ref<EventMonitor> Application::addLocalMonitorForEvents(uint64_t mask, EventMonitor::LocalHandler handler)
{
    return monitors_.addLocal(mask, std::move(handler));
}

Ref<EventMonitor> Application::addGlobalMonitorForEvents(uint64_t mask, EventMonitor::GlobalHandler handler)
{
    return monitors_.addGlobal(mask, std::move(handler));
}

void Application::removeMonitor(EventMonitor* monitor)
{
    monitors_.remove(monitor);
}

// Input ------------------------------------------------------------------------------------------------

Window* Application::windowUnderPoint(Point screenPoint) const
{
    // Repeated lookups at one point reuse the last answer. The none flag tells a point known to
    // have no window from a cached window that has since died; the second case is looked up again.
    if (pointerHit_.valid && pointerHit_.at == screenPoint) {
        if (pointerHit_.none)
            return nullptr;
        if (auto cached = pointerHit_.window.lock())
            return cached.get();
    }
    Window* window = windowWithWindowNumber(Window::windowNumberAtPoint(screenPoint));
    pointerHit_ = PointerHit{true, screenPoint, window ? weakRef(window) : Weak<Window>{}, window == nullptr};
    return window;
}

void Application::setMouseLocation(Point screenPoint)
{
    // Areas added since the last event take their starting state from
    // where the pointer was when they appeared.
    if (tracker_->needsRefresh())
        tracker_->refresh();
    mouseLocation_ = screenPoint;
}

void Application::moveMouseTo(Point screenPoint, uint64_t modifiers, EventSource source)
{
    EventType type = EventType::MouseMoved;
    // Left wins over right, and right over the others: with both held (mask 3) the event is
    // LeftMouseDragged.
    if (pressedButtons_ & 1)
        type = EventType::LeftMouseDragged;
    else if (pressedButtons_ & 2)
        type = EventType::RightMouseDragged;
    else if (pressedButtons_)
        type = EventType::OtherMouseDragged;
    postMouseEvent(type, screenPoint, modifiers, 0, source);
}

void Application::postMouseEvent(EventType type, Point screenPoint, uint64_t modifiers, int clickCount,
                                 EventSource source)
{
    setMouseLocation(screenPoint);
    // Location, modifiers, buttons and capture are brought up to date before the event is sent, so
    // handlers see the state it leads to.
    modifierFlags_ = modifiers;
    if (type == EventType::MouseMoved || appEventIsDrag(type))
        cursorHiddenUntilMoved_ = false;
    const int button = Event::buttonNumberForType(type);
    const bool down = appEventIsDown(type);
    const bool up = appEventIsUp(type);

    // A drag under way takes the pointer until the button is let go.
    if (auto drag = DraggingSession::current(); drag && (up || appEventIsDrag(type))) {
        // Movement goes to the drag session alone; no mouse event is dispatched for it.
        if (!up) {
            drag->moveTo(screenPoint);
            return;
        }
        // Buttons and capture are settled before the drop, because the ordinary handling of an up
        // further down is not reached.
        pressedButtons_ &= ~(1ull << button);
        if (!pressedButtons_)
            mouseCaptureWindow_.reset();
        drag->dropAt(screenPoint);
        tracker_->refresh();
        return;
    }
    Ref<Window> target = ns::protect(windowUnderPoint(screenPoint));
    // Drags and ups follow the window that took the first press, even when the pointer has left
    // it. The capture is locked here, before an up resets it below.
    if (auto capture = mouseCaptureWindow_.lock(); capture && (up || appEventIsDrag(type)))
        target = capture;
    if (down) {
        // Later presses leave the capture alone. With left pressed in one window and then right
        // over a second, the right down goes to the second, but drags and both ups go to the
        // first.
        if (!pressedButtons_)
            mouseCaptureWindow_ = target;
        pressedButtons_ |= 1ull << button;
    }
    if (up) {
        pressedButtons_ &= ~(1ull << button);
        if (!pressedButtons_)
            mouseCaptureWindow_.reset();
    }
    // A negative count asks for one to be worked out: a down is counted from button, place and
    // time, an up takes the last count, and a move or drag gets 0.
    if (clickCount < 0)
        clickCount = down ? clicks_.countForMouseDown(button, screenPoint, Clock::current().now())
                          : (up ? clicks_.lastCount() : 0);

    // Exits and enters come before the event at the new place; after an up
    // they follow it (the end of its dispatch), as areas held by the drag
    // catch up.
    if (!up)
        tracker_->refresh();
    // Without a target the point stays in screen coordinates.
    auto event = Event::mouseEvent(type, target ? target->convertPointFromScreen(screenPoint) : screenPoint,
                                   target.get(), modifiers, clickCount);
    event->setSource(source);
    // With no window to send to, only global monitors hear the event. No dispatch ends in this
    // case, so an up has to refresh the tracker here.
    if (!target) {
        monitors_.runGlobal(*event);
        if (up)
            tracker_->refresh();
        return;
    }
    sendEvent(*event);
}

void Application::postScrollEvent(Point screenPoint, double deltaX, double deltaY, uint64_t modifiers,
                                  EventSource source)
{
    setMouseLocation(screenPoint);
    modifierFlags_ = modifiers;
    // Unlike drags, scrolls ignore the mouse capture: the target is the window under the pointer,
    // even while a button is held in another.
    tracker_->refresh();
    Ref<Window> target = ns::protect(windowUnderPoint(screenPoint));
    auto event = Event::scrollEvent(target ? target->convertPointFromScreen(screenPoint) : screenPoint, target.get(),
                                    deltaX, deltaY, modifiers);
    event->setSource(source);
    if (!target) {
        monitors_.runGlobal(*event);
        return;
    }
    sendEvent(*event);
}

void Application::postKeyEvent(EventType type, uint16_t keyCode, std::string characters, uint64_t modifiers,
                               bool isARepeat, EventSource source)
{
    modifierFlags_ = modifiers;
    // Escape ends a drag under way without a drop.
    if (auto drag = DraggingSession::current(); drag && type == EventType::KeyDown && characters == "\x1b") {
        // The Escape press is consumed here. Its release does not match the test and goes on as a
        // normal key event.
        drag->cancel();
        return;
    }
    // An inactive application has no key target, so its keys reach global monitors alone.
    Ref<Window> target = active_ ? ns::protect(keyWindow()) : nullptr;
    auto event = Event::keyEvent(type, keyCode, std::move(characters), target.get(), modifiers, isARepeat);
    event->setSource(source);
    if (!target) {
        monitors_.runGlobal(*event);
        return;
    }
    sendEvent(*event);
}

void Application::postEventForOtherApplication(const Event& event)
{
    // Leaves the pointer, button and modifier state untouched, as the event is not for this
    // application.
    monitors_.runGlobal(event);
}

Ref<Cursor> Application::currentImageCursor() const
{
    return tracker_->currentImageCursor();
}

} // namespace ns
