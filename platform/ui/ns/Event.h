#pragma once
// Input events: mouse, scroll, key and tracking-area events made by tests and
// by the host, dispatched by ns::Application (monitors first) through a
// window to the view under the pointer, the first responder or a tracking
// area's owner. Type, mask and modifier values are the platform's numbers,
// because features compare them numerically.
//
// An event is immutable once dispatched except through the documented
// builders; monitors that want to change one return a copy.
//
// The class-level queries (mouseLocation, pressedMouseButtons,
// currentModifierFlags) read the pointer and keyboard state kept by
// ns::Application, which the host and tests drive through its post*/
// moveMouseTo calls.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {

class Window;
class TrackingArea;

enum class EventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    ApplicationDefined = 15,
    CursorUpdate = 17,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

// Event masks for monitors: the bit of a type is 1 << type, as on the
// platform.
namespace EventMask {
constexpr uint64_t of(EventType type) { return 1ull << unsigned(type); }
constexpr uint64_t LeftMouseDown = of(EventType::LeftMouseDown);
constexpr uint64_t LeftMouseUp = of(EventType::LeftMouseUp);
constexpr uint64_t RightMouseDown = of(EventType::RightMouseDown);
constexpr uint64_t RightMouseUp = of(EventType::RightMouseUp);
constexpr uint64_t MouseMoved = of(EventType::MouseMoved);
constexpr uint64_t LeftMouseDragged = of(EventType::LeftMouseDragged);
constexpr uint64_t RightMouseDragged = of(EventType::RightMouseDragged);
constexpr uint64_t MouseEntered = of(EventType::MouseEntered);
constexpr uint64_t MouseExited = of(EventType::MouseExited);
constexpr uint64_t KeyDown = of(EventType::KeyDown);
constexpr uint64_t KeyUp = of(EventType::KeyUp);
constexpr uint64_t FlagsChanged = of(EventType::FlagsChanged);
constexpr uint64_t ApplicationDefined = of(EventType::ApplicationDefined);
constexpr uint64_t CursorUpdate = of(EventType::CursorUpdate);
constexpr uint64_t ScrollWheel = of(EventType::ScrollWheel);
constexpr uint64_t OtherMouseDown = of(EventType::OtherMouseDown);
constexpr uint64_t OtherMouseUp = of(EventType::OtherMouseUp);
constexpr uint64_t OtherMouseDragged = of(EventType::OtherMouseDragged);
constexpr uint64_t Any = ~0ull;
} // namespace EventMask

namespace EventModifier {
constexpr uint64_t CapsLock = 1ull << 16;
constexpr uint64_t Shift = 1ull << 17;
constexpr uint64_t Control = 1ull << 18;
constexpr uint64_t Option = 1ull << 19;
constexpr uint64_t Command = 1ull << 20;
constexpr uint64_t NumericPad = 1ull << 21;
constexpr uint64_t Help = 1ull << 22;
constexpr uint64_t Function = 1ull << 23;
// The bits that are independent of the device.
constexpr uint64_t DeviceIndependentMask = 0xffff0000ull;
} // namespace EventModifier

// Virtual key codes of the keys features test for.
namespace KeyCode {
constexpr uint16_t Return = 36;
constexpr uint16_t Tab = 48;
constexpr uint16_t Space = 49;
constexpr uint16_t Delete = 51;
constexpr uint16_t Escape = 53;
constexpr uint16_t ForwardDelete = 117;
constexpr uint16_t Home = 115;
constexpr uint16_t End = 119;
constexpr uint16_t PageUp = 116;
constexpr uint16_t PageDown = 121;
constexpr uint16_t LeftArrow = 123;
constexpr uint16_t RightArrow = 124;
constexpr uint16_t DownArrow = 125;
constexpr uint16_t UpArrow = 126;
constexpr uint16_t KeypadEnter = 76;
} // namespace KeyCode

// Phases of a gesture's scroll events and of the momentum that follows it;
// values as on the platform. Wheels without a gesture report None in both.
enum class EventPhase : unsigned {
    None = 0,
    Began = 1,
    Stationary = 2,
    Changed = 4,
    Ended = 8,
    Cancelled = 16,
    MayBegin = 32,
};

// Where an input event came from, as the window server records it in the
// event's source fields. Numbers as on the platform.
enum class EventSourceStateID : int32_t { Private = -1, CombinedSession = 0, HIDSystem = 1 };

// Integer fields of an event's window-server record that code reads by
// number; numbers as on the platform.
enum class EventField : int { SourceUnixProcessID = 41, SourceUserData = 42, SourceStateID = 45 };

// What made an input event: the person at this machine's pointer and
// keyboard (the HID system posts it), the process itself (an event it made
// and posted), or input the process injected into the session on someone
// else's behalf, as remote control does, tagged with the injector's user
// data so that it can be told from a person's.
struct EventSource {
    enum class Kind { User, Synthetic, Injected };
    Kind kind = Kind::Synthetic;
    int64_t userData = 0;

    static EventSource user() { return {Kind::User, 0}; }
    static EventSource synthetic() { return {Kind::Synthetic, 0}; }
    static EventSource injected(int64_t userData) { return {Kind::Injected, userData}; }
    // HID system for a person's input, private state for the process's own
    // events, the combined session for injected ones.
    EventSourceStateID stateID() const;
    // 0 (the window server) for a person's input, else this process.
    int32_t processID() const;
    // "user", "synthetic" or "injected".
    const char* name() const;
    bool operator==(const EventSource&) const = default;
};

class Event : public Object {
public:
    // Construction -----------------------------------------------------------
    // Mouse events: location is in the window's base coordinates (bottom-left
    // origin of the content area), or on the screen when window is null.
    static Ref<Event> mouseEvent(EventType type, Point locationInWindow, Window* window, uint64_t modifiers = 0,
                                 int clickCount = 1);
    static Ref<Event> keyEvent(EventType type, uint16_t keyCode, std::string characters, Window* window,
                               uint64_t modifiers = 0, bool isARepeat = false);
    static Ref<Event> scrollEvent(Point locationInWindow, Window* window, double deltaX, double deltaY,
                                  uint64_t modifiers = 0);
    // MouseEntered, MouseExited, MouseMoved or CursorUpdate for one tracking
    // area; the window sends it to the area's owner.
    static Ref<Event> trackingEvent(EventType type, Point locationInWindow, Window* window, TrackingArea* area,
                                    uint64_t modifiers = 0);

    // Queries ------------------------------------------------------------------
    EventType type() const { return type_; }
    bool isMouse() const;
    bool isKey() const { return type_ == EventType::KeyDown || type_ == EventType::KeyUp; }

    Point locationInWindow() const { return location_; }
    // Screen location through the event's window (the window location when
    // there is no window).
    Point locationOnScreen() const;
    Window* window() const;
    int64_t windowNumber() const { return windowNumber_; }
    uint64_t modifierFlags() const { return modifiers_; }
    int clickCount() const { return clickCount_; }
    int buttonNumber() const;
    // The button a mouse event type belongs to: 0 left, 1 right, 2 other.
    static int buttonNumberForType(EventType type);
    double deltaX() const { return deltaX_; }
    double deltaY() const { return deltaY_; }
    bool hasPreciseScrollingDeltas() const { return precise_; }
    EventPhase phase() const { return phase_; }
    EventPhase momentumPhase() const { return momentumPhase_; }
    uint16_t keyCode() const { return keyCode_; }
    const std::string& characters() const { return characters_; }
    // Characters as typed without modifiers; defaults to characters().
    const std::string& charactersIgnoringModifiers() const
    {
        return charactersIgnoringModifiers_.empty() ? characters_ : charactersIgnoringModifiers_;
    }
    bool isARepeat() const { return repeat_; }
    double timestamp() const { return timestamp_; }
    // The window server's running number of the event (0 unless set), and
    // a mouse event's pressure, 0 to 1 (0 unless set).
    int64_t eventNumber() const { return eventNumber_; }
    float pressure() const { return pressure_; }
    // The area of an entered/exited/moved/cursor-update event made by the
    // pointer tracking; null for other events.
    TrackingArea* trackingArea() const;
    // Who made the event: a made event is synthetic until its poster says
    // otherwise; what the host and tests post as a person's input is the
    // user's.
    const EventSource& source() const { return source_; }
    // A field of the event's window-server record; 0 for a field it lacks.
    int64_t integerValueField(EventField field) const;

    // Builders used by monitors that change an event, and by tests ------------------
    Ref<Event> copyWithLocation(Point locationInWindow, Window* window) const;
    Ref<Event> copyWithModifiers(uint64_t modifiers) const;
    Ref<Event> copyWithTrackingArea(TrackingArea* area) const;
    void setCharactersIgnoringModifiers(std::string s) { charactersIgnoringModifiers_ = std::move(s); }
    void setPreciseScrollingDeltas(bool precise) { precise_ = precise; }
    void setPhase(EventPhase phase) { phase_ = phase; }
    void setMomentumPhase(EventPhase phase) { momentumPhase_ = phase; }
    void setButtonNumber(int button) { button_ = button; }
    void setTimestamp(double seconds) { timestamp_ = seconds; }
    void setEventNumber(int64_t number) { eventNumber_ = number; }
    void setPressure(float pressure) { pressure_ = pressure; }
    void setSource(EventSource source) { source_ = source; }

    std::string description() const override;
    Ref<Event> clone() const;

    // Pointer and keyboard state ------------------------------------------------------
    // The pointer in screen coordinates.
    static Point mouseLocation();
    // Bit n is set while button n is held (0 left, 1 right, 2 other).
    static uint64_t pressedMouseButtons();
    // The modifier keys held, as of the last event posted.
    static uint64_t currentModifierFlags();
    // Longest pause between the clicks of a double click, in seconds.
    static double doubleClickInterval();
    static void setDoubleClickInterval(double seconds);

private:
    EventType type_ = EventType::MouseMoved;
    Point location_;
    Weak<Window> window_;
    int64_t windowNumber_ = 0;
    uint64_t modifiers_ = 0;
    int clickCount_ = 0;
    int button_ = -1;
    double deltaX_ = 0;
    double deltaY_ = 0;
    bool precise_ = false;
    EventPhase phase_ = EventPhase::None;
    EventPhase momentumPhase_ = EventPhase::None;
    uint16_t keyCode_ = 0;
    std::string characters_;
    std::string charactersIgnoringModifiers_;
    bool repeat_ = false;
    double timestamp_ = 0;
    int64_t eventNumber_ = 0;
    float pressure_ = 0;
    Weak<TrackingArea> trackingArea_;
    EventSource source_;
};

// Counts the clicks of a multiple click: a press of the same button within
// the double-click interval and a few points of the previous press continues
// the series, anything else starts a new one at 1.
class ClickCounter {
public:
    // How far (in points, either axis) the pointer may move between clicks.
    static constexpr double kMaxDistance = 4;

    int countForMouseDown(int buttonNumber, Point screenPoint, double timestamp);
    // The count of the last press, for its mouse-up.
    int lastCount() const { return count_; }
    void reset() { count_ = 0; }

private:
    int button_ = -1;
    Point point_;
    double time_ = 0;
    int count_ = 0;
};

} // namespace ns
