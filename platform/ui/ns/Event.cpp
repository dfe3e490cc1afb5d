/*
 * Builds input events, answers questions about them and makes altered copies, and counts multiple
 * clicks. The scroll and tracking builders start from mouseEvent, and the copy builders start from
 * clone and then replace their own fields. Windows and tracking areas are held weakly, so an event
 * can outlive them. Pointer, button and modifier state is read from the application, while the
 * double-click interval is kept here and used by the click counter.
 */
#include "ns/Event.h"

#include "ns/Application.h"
#include "ns/Clock.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <cmath>

#include <unistd.h>

namespace ns {

namespace {

// The platform's default when the user has not changed it.
double gDoubleClickInterval = 0.5;

} // namespace

EventSourceStateID EventSource::stateID() const
{
    switch (kind) {
    case Kind::User:
        return EventSourceStateID::HIDSystem;
    case Kind::Injected:
        return EventSourceStateID::CombinedSession;
    case Kind::Synthetic:
        break;
    }
    return EventSourceStateID::Private;
}

int32_t EventSource::processID() const
{
    return kind == Kind::User ? 0 : int32_t(::getpid());
}

const char* EventSource::name() const
{
    switch (kind) {
    case Kind::User:
        return "user";
    case Kind::Injected:
        return "injected";
    case Kind::Synthetic:
        break;
    }
    return "synthetic";
}

int64_t Event::integerValueField(EventField field) const
{
    switch (field) {
    case EventField::SourceUnixProcessID:
        return source_.processID();
    case EventField::SourceUserData:
        return source_.userData;
    case EventField::SourceStateID:
        return int64_t(source_.stateID());
    }
    // Reached by a number cast to EventField that has no case above.
    return 0;
}

Ref<Event> Event::mouseEvent(EventType type, Point locationInWindow, Window* window, uint64_t modifiers, int clickCount)
{
    auto e = make<Event>();
    e->type_ = type;
    e->location_ = locationInWindow;
    // The window is held weakly but its number is stored, so windowNumber() still answers after
    // the window is gone. button_ stays -1, which lets buttonNumber() derive the button from the
    // type.
    e->window_ = weakRef(window);
    e->windowNumber_ = window ? window->windowNumber() : 0;
    e->modifiers_ = modifiers;
    e->clickCount_ = clickCount;
    e->timestamp_ = Clock::current().now();
    return e;
}

// The location stays at its default and the click count at 0. charactersIgnoringModifiers_ is left
// empty, so its getter falls back to the characters given here.
Ref<Event> Event::keyEvent(EventType type, uint16_t keyCode, std::string characters, Window* window,
                           uint64_t modifiers, bool isARepeat)
{
    auto e = make<Event>();
    e->type_ = type;
    e->keyCode_ = keyCode;
    e->characters_ = std::move(characters);
    e->window_ = weakRef(window);
    e->windowNumber_ = window ? window->windowNumber() : 0;
    e->modifiers_ = modifiers;
    e->repeat_ = isARepeat;
    e->timestamp_ = Clock::current().now();
    return e;
}

Ref<Event> Event::scrollEvent(Point locationInWindow, Window* window, double deltaX, double deltaY, uint64_t modifiers)
{
    // Passes a click count of 0 explicitly, because mouseEvent defaults to 1. Precision and phases
    // keep their defaults until the caller sets them.
    auto e = mouseEvent(EventType::ScrollWheel, locationInWindow, window, modifiers, 0);
    e->deltaX_ = deltaX;
    e->deltaY_ = deltaY;
    return e;
}

Ref<Event> Event::trackingEvent(EventType type, Point locationInWindow, Window* window, TrackingArea* area,
                                uint64_t modifiers)
{
    auto e = mouseEvent(type, locationInWindow, window, modifiers, 0);
    e->trackingArea_ = weakRef(area);
    return e;
}

// Covers whatever carries a pointer location, including scroll, enter, exit and cursor updates,
// not just button events.
bool Event::isMouse() const
{
    switch (type_) {
    case EventType::LeftMouseDown:
    case EventType::LeftMouseUp:
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
    case EventType::MouseMoved:
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::MouseEntered:
    case EventType::MouseExited:
    case EventType::CursorUpdate:
    case EventType::ScrollWheel:
    case EventType::OtherMouseDown:
    case EventType::OtherMouseUp:
    case EventType::OtherMouseDragged:
        return true;
    default:
        return false;
    }
}

int Event::buttonNumber() const
{
    // A button set explicitly wins over the type, and a negative value means unset. An
    // OtherMouseDown given button 3 answers 3; without it the answer is 2.
    if (button_ >= 0)
        return button_;
    return buttonNumberForType(type_);
}

int Event::buttonNumberForType(EventType type)
{
    switch (type) {
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
    case EventType::RightMouseDragged:
        return 1;
    case EventType::OtherMouseDown:
    case EventType::OtherMouseUp:
    case EventType::OtherMouseDragged:
        return 2;
    // Left-button types land here, but so do types without a button such as KeyDown, so 0 alone
    // does not prove a left click.
    default:
        return 0;
    }
}

// The pointer returned does not keep the window alive; it is null once the window has been
// destroyed.
Window* Event::window() const
{
    return window_.lock().get();
}

TrackingArea* Event::trackingArea() const
{
    return trackingArea_.lock().get();
}

Point Event::locationOnScreen() const
{
    Window* w = window();
    // If the window died after the event was made, its window coordinates come back unconverted.
    return w ? w->convertPointToScreen(location_) : location_;
}

Ref<Event> Event::copyWithLocation(Point locationInWindow, Window* window) const
{
    auto e = clone();
    e->location_ = locationInWindow;
    e->window_ = weakRef(window);
    // Number and window are replaced together, so the copy does not report the old window's
    // number.
    e->windowNumber_ = window ? window->windowNumber() : 0;
    return e;
}

Ref<Event> Event::copyWithModifiers(uint64_t modifiers) const
{
    // The copy keeps the timestamp and source of the original, so a changed copy of a user's event
    // still counts as the user's.
    auto e = clone();
    e->modifiers_ = modifiers;
    return e;
}

Ref<Event> Event::copyWithTrackingArea(TrackingArea* area) const
{
    auto e = clone();
    e->trackingArea_ = weakRef(area);
    return e;
}

// Copies field by field. A field added to Event must be added here too, or the copy builders lose
// it without notice.
Ref<Event> Event::clone() const
{
    auto e = make<Event>();
    e->type_ = type_;
    e->location_ = location_;
    e->window_ = window_;
    e->windowNumber_ = windowNumber_;
    e->modifiers_ = modifiers_;
    e->clickCount_ = clickCount_;
    e->button_ = button_;
    e->deltaX_ = deltaX_;
    e->deltaY_ = deltaY_;
    e->precise_ = precise_;
    e->phase_ = phase_;
    e->momentumPhase_ = momentumPhase_;
    e->keyCode_ = keyCode_;
    e->characters_ = characters_;
    e->charactersIgnoringModifiers_ = charactersIgnoringModifiers_;
    e->repeat_ = repeat_;
    e->timestamp_ = timestamp_;
    e->eventNumber_ = eventNumber_;
    e->pressure_ = pressure_;
    e->trackingArea_ = trackingArea_;
    e->source_ = source_;
    return e;
}

std::string Event::description() const
{
    std::string out = "<Event type=" + std::to_string(int(type_));
    // Only key down and key up print characters; other types, FlagsChanged included, print the
    // location. Pressing Return gives type=10 and keyCode=36.
    if (isKey())
        out += " keyCode=" + std::to_string(keyCode_) + " chars=\"" + characters_ + "\"";
    else
        out += " loc=" + toString(location_);
    return out + ">";
}

Point Event::mouseLocation()
{
    return Application::shared().mouseLocation();
}

uint64_t Event::pressedMouseButtons()
{
    return Application::shared().pressedMouseButtons();
}

uint64_t Event::currentModifierFlags()
{
    return Application::shared().currentModifierFlags();
}

double Event::doubleClickInterval()
{
    return gDoubleClickInterval;
}

void Event::setDoubleClickInterval(double seconds)
{
    // Shared by the whole process and used from the next press on. The value is not checked: with
    // 0 just presses with equal timestamps continue a series, and with a negative value none do.
    gDoubleClickInterval = seconds;
}

// ClickCounter ---------------------------------------------------------------------------

int ClickCounter::countForMouseDown(int buttonNumber, Point screenPoint, double timestamp)
{
    // Compares with the previous press, not the first of the series. At the default 0.5 seconds,
    // presses at 10.0, 10.4 and 10.8 count 1, 2, 3, and one at 11.4 starts again at 1. The count
    // check stops a first press, or one after reset(), from continuing, and a timestamp that runs
    // backwards starts anew. Limits are inclusive and each axis is tested alone, so a move of 4
    // points on both still continues.
    const bool continues = count_ > 0 && buttonNumber == button_ && timestamp >= time_ &&
                           timestamp - time_ <= Event::doubleClickInterval() &&
                           std::fabs(screenPoint.x - point_.x) <= kMaxDistance &&
                           std::fabs(screenPoint.y - point_.y) <= kMaxDistance;
    count_ = continues ? count_ + 1 : 1;
    // Stored even when a new series starts, so that the next press is measured against this one.
    button_ = buttonNumber;
    point_ = screenPoint;
    time_ = timestamp;
    return count_;
}

} // namespace ns
