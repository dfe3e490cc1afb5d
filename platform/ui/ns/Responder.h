#pragma once
// The responder chain: views, windows and the application answer events;
// what a responder does not handle goes to its next responder (a view's is
// its superview unless set otherwise, the content view's is its window).

#include "ns/Object.h"

#include <string>

namespace tb {
class TouchBar;
}

namespace ns {

class Event;
class Value;

// Where a view or window goes relative to another.
enum class WindowOrderingMode : int { Below = -1, Out = 0, Above = 1 };

class Responder : public Object {
public:
    Responder* nextResponder() const;
    void setNextResponder(Responder* responder);

    virtual bool acceptsFirstResponder() const { return false; }
    // Asked when the responder is about to become / stop being the window's
    // first responder; false refuses.
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Mouse and key events. The default passes the event to the next
    // responder; the end of the chain drops it (keyDown beeps on the platform;
    // here it is recorded as unhandled by the window). So a right click on a
    // view that does not handle it reaches its superview, and so on.
    virtual void mouseDown(Event& event);
    virtual void mouseUp(Event& event);
    virtual void mouseDragged(Event& event);
    virtual void mouseMoved(Event& event);
    virtual void mouseEntered(Event& event);
    virtual void mouseExited(Event& event);
    virtual void rightMouseDown(Event& event);
    virtual void rightMouseUp(Event& event);
    virtual void rightMouseDragged(Event& event);
    virtual void otherMouseDown(Event& event);
    virtual void otherMouseUp(Event& event);
    virtual void otherMouseDragged(Event& event);
    virtual void scrollWheel(Event& event);
    // Sent to the owner of a cursor-update tracking area when the pointer
    // enters it; the owner sets the cursor it wants (Application::
    // setCurrentCursor).
    virtual void cursorUpdate(Event& event);
    virtual void keyDown(Event& event);
    virtual void keyUp(Event& event);
    virtual void flagsChanged(Event& event);
    // Key equivalents travel down the view tree before keyDown; true consumes.
    virtual bool performKeyEquivalent(Event& event);
    // A standard editing command such as "insertNewline:", "deleteBackward:",
    // "cancelOperation:" or "moveUp:". The default tries the responder's own
    // named actions, then the next responder.
    virtual void doCommandBySelector(const std::string& selector);
    // Runs the named action on the first responder in the chain that has it.
    bool tryToPerform(const std::string& action, const Value& argument);

    // Turns a key-down event into editing commands (arrows, return, tab,
    // delete, escape) or text insertion; used by text-handling responders.
    void interpretKeyEvents(Event& event);
    virtual void insertText(const std::string& text);

    // The Touch Bar this responder offers: the one set, else the one
    // makeTouchBar makes when first asked for (asked again while it makes
    // none); null when it offers none. Set again, the new bar replaces the
    // old one; set to null, the next ask makes a new one.
    tb::TouchBar* touchBar() const;
    void setTouchBar(Ref<tb::TouchBar> bar) { touchBar_ = std::move(bar); }
    // Makes the responder's Touch Bar; none by default.
    virtual Ref<tb::TouchBar> makeTouchBar() { return {}; }

private:
    Weak<Responder> next_;
    mutable Ref<tb::TouchBar> touchBar_;
    mutable bool makingTouchBar_ = false;
};

// The editing command of a key event, or "" when it inserts text; the same
// table the text system uses (Return → "insertNewline:", Escape →
// "cancelOperation:", Delete → "deleteBackward:", …).
std::string commandForKeyEvent(const Event& event);

} // namespace ns
