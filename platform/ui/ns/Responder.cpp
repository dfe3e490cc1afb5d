/*
 * Supplies the default behaviour of the responder chain. An event or piece of text that a
 * responder does not override goes to the next link, and the end of the chain lets it drop. Key
 * presses take a second path: they are turned into a command name, which is tried as a named
 * action on one responder after another, or into text to insert. Links are weak, so the code takes
 * a strong reference around calls that may rearrange the chain.
 */
#include "ns/Responder.h"

#include "ns/Event.h"
#include "ns/Value.h"
#include "tb/TouchBar.h"

namespace ns {

tb::TouchBar* Responder::touchBar() const
{
    // A bar whose making asks for the bar again gets none for that ask.
    if (touchBar_ || makingTouchBar_)
        return touchBar_.get();
    auto* self = const_cast<Responder*>(this);
    // makeTouchBar is virtual and may drop the last outside reference to this responder; without
    // this hold, the writes to members after it would touch a destroyed object.
    auto protect = ns::protect(self);
    makingTouchBar_ = true;
    auto bar = self->makeTouchBar();
    makingTouchBar_ = false;
    // If makeTouchBar called setTouchBar itself, the bar it set wins and the returned one is
    // dropped.
    if (!touchBar_)
        touchBar_ = std::move(bar);
    return touchBar_.get();
}

Responder* Responder::nextResponder() const
{
    // The strong reference from lock() ends with this statement, so the caller gets a plain
    // pointer that keeps nothing alive. Callers that go on to use it wrap it in protect at once.
    return next_.lock().get();
}

void Responder::setNextResponder(Responder* responder)
{
    next_ = weakRef(responder);
}

// Forwarding keeps the next responder alive while it handles the call: a
// responder may take itself out of the hierarchy mid-event, and stays alive
// until the call that reached it returns.
#define NS_FORWARD_EVENT(method)                              \
    void Responder::method(Event& event)                      \
    {                                                         \
        if (auto next = ns::protect(nextResponder()))         \
            next->method(event);                              \
    }

NS_FORWARD_EVENT(mouseDown)
NS_FORWARD_EVENT(mouseUp)
NS_FORWARD_EVENT(mouseDragged)
NS_FORWARD_EVENT(mouseMoved)
NS_FORWARD_EVENT(mouseEntered)
NS_FORWARD_EVENT(mouseExited)
NS_FORWARD_EVENT(rightMouseDown)
NS_FORWARD_EVENT(rightMouseUp)
NS_FORWARD_EVENT(rightMouseDragged)
NS_FORWARD_EVENT(otherMouseDown)
NS_FORWARD_EVENT(otherMouseUp)
NS_FORWARD_EVENT(otherMouseDragged)
NS_FORWARD_EVENT(scrollWheel)
NS_FORWARD_EVENT(cursorUpdate)
NS_FORWARD_EVENT(keyDown)
NS_FORWARD_EVENT(keyUp)
NS_FORWARD_EVENT(flagsChanged)

#undef NS_FORWARD_EVENT

bool Responder::performKeyEquivalent(Event&)
{
    return false;
}

void Responder::doCommandBySelector(const std::string& selector)
{
    // The action may release this responder, and nextResponder() is still read from it afterwards.
    auto protect = ns::protect(this);
    if (perform(selector, Value()))
        return;
    if (auto next = ns::protect(nextResponder()))
        next->doCommandBySelector(selector);
}

bool Responder::tryToPerform(const std::string& action, const Value& argument)
{
    for (Responder* r = this; r;) {
        // Holds the current link through its action, so that its next responder can still be read.
        // The hold moves along the chain with the loop.
        auto protect = ns::protect(r);
        if (r->perform(action, argument))
            return true;
        r = r->nextResponder();
    }
    return false;
}

void Responder::interpretKeyEvents(Event& event)
{
    auto protect = ns::protect(this);
    std::string command = commandForKeyEvent(event);
    // The command is checked before the characters, so a key that has both, such as Return, runs
    // its command and inserts nothing.
    if (!command.empty()) {
        doCommandBySelector(command);
        return;
    }
    if (!event.characters().empty())
        insertText(event.characters());
}

void Responder::insertText(const std::string& text)
{
    if (auto next = ns::protect(nextResponder()))
        next->insertText(text);
}

std::string commandForKeyEvent(const Event& event)
{
    // Command is tested before Option, and Shift picks the selecting variant: Shift+Option+Left
    // gives "moveWordLeftAndModifySelection:", while Command+Option+Left gives
    // "moveToBeginningOfLine:".
    const bool shift = event.modifierFlags() & EventModifier::Shift;
    const bool option = event.modifierFlags() & EventModifier::Option;
    const bool command = event.modifierFlags() & EventModifier::Command;
    switch (event.keyCode()) {
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
        return option ? "insertNewlineIgnoringFieldEditor:" : "insertNewline:";
    case KeyCode::Tab:
        return shift ? "insertBacktab:" : "insertTab:";
    case KeyCode::Delete:
        if (command)
            return "deleteToBeginningOfLine:";
        return option ? "deleteWordBackward:" : "deleteBackward:";
    case KeyCode::ForwardDelete:
        return option ? "deleteWordForward:" : "deleteForward:";
    case KeyCode::Escape:
        return option ? "complete:" : "cancelOperation:";
    case KeyCode::LeftArrow:
        if (command)
            return shift ? "moveToBeginningOfLineAndModifySelection:" : "moveToBeginningOfLine:";
        if (option)
            return shift ? "moveWordLeftAndModifySelection:" : "moveWordLeft:";
        return shift ? "moveLeftAndModifySelection:" : "moveLeft:";
    case KeyCode::RightArrow:
        if (command)
            return shift ? "moveToEndOfLineAndModifySelection:" : "moveToEndOfLine:";
        if (option)
            return shift ? "moveWordRightAndModifySelection:" : "moveWordRight:";
        return shift ? "moveRightAndModifySelection:" : "moveRight:";
    case KeyCode::UpArrow:
        if (command)
            return shift ? "moveToBeginningOfDocumentAndModifySelection:" : "moveToBeginningOfDocument:";
        // Option has no entry of its own for the vertical arrows, so Option+Up is a plain
        // "moveUp:".
        return shift ? "moveUpAndModifySelection:" : "moveUp:";
    case KeyCode::DownArrow:
        if (command)
            return shift ? "moveToEndOfDocumentAndModifySelection:" : "moveToEndOfDocument:";
        return shift ? "moveDownAndModifySelection:" : "moveDown:";
    case KeyCode::Home:
        return "scrollToBeginningOfDocument:";
    case KeyCode::End:
        return "scrollToEndOfDocument:";
    case KeyCode::PageUp:
        return "scrollPageUp:";
    case KeyCode::PageDown:
        return "scrollPageDown:";
    default:
        return {};
    }
}

} // namespace ns
