#pragma once
// The desktop's input method on the live display (XIM, through
// xcb-imdkit): where XMODIFIERS names one (@im=NAME), a window's keys go to
// the input method server first, through an input context of that window.
// What the server composes shows as the marked text of the key window's
// first responder, what it commits is inserted there (the platform's text
// input path: TextInputClient::setMarkedText and insertText), and the keys
// it leaves come back to be handled as typed. Keys reach the server only
// while that responder takes text input and is not in secure entry: a
// password never leaves the process. Without a server, or before it
// answers, keys are handled as typed at once.
//
// The server may come, go and come back: the connection is made again
// when one appears, and a composition the server left is dropped with it.
// A server that stops answering (two key presses unanswered for two
// seconds) is given up on for the process's life, told to warn: what it
// was composing stays as typed, and the keys it held are typed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <xcb/xcb.h>

namespace live {

// The text being composed, as the server's drawing requests change it.
// XIM counts characters; the platform's ranges count UTF-16 units.
class ComposedText {
public:
    // The characters [first, first + length) become text (clamped to what
    // there is); the caret goes to a character index.
    void draw(uint32_t caret, uint32_t first, uint32_t length, const std::string& text);
    void moveCaret(uint32_t caret);
    void clear();
    bool empty() const { return characters_.empty(); }
    std::string text() const;
    // The caret in UTF-16 units from the composition's start.
    uint32_t caretInUtf16() const;

private:
    std::u32string characters_;
    uint32_t caret_ = 0;
};

// Whether the key window's first responder takes composed text: a view
// taking text input, not in secure entry.
bool focusedViewTakesComposedText();
// The composition as the key window's first responder shows it: its
// marked text, or none when the composition is empty. False when no view
// takes text input there.
bool showComposition(const ComposedText& composed);
// Committed text: inserted into the key window's first responder's text
// input client, else typed as a key carrying those characters.
void commitText(const std::string& text);

class X11InputMethod {
public:
    // Keys the server gave back, to be handled as typed.
    using KeyHandler = std::function<void(const xcb_key_press_event_t&)>;
    // Null when the environment names no input method (XMODIFIERS unset,
    // or @im=none).
    static std::unique_ptr<X11InputMethod> create(xcb_connection_t* connection, int screenNumber,
                                                  KeyHandler typed, std::function<void()> changed,
                                                  std::function<void(const std::string&)> warn);
    ~X11InputMethod();
    X11InputMethod(const X11InputMethod&) = delete;
    X11InputMethod& operator=(const X11InputMethod&) = delete;

    // The input method's own traffic (its client messages and properties);
    // true when the event was its own.
    bool filter(xcb_generic_event_t* event);
    // Gives a key of one of our windows to the server; false when it has
    // no input context or the focused view takes no composed text (handle
    // it as typed).
    bool key(const xcb_key_press_event_t& event);
    // The X window that has the keyboard now (0: none of ours).
    void focus(xcb_window_t window);
    // The window is going: its input context goes with it.
    void forget(xcb_window_t window);
    bool isConnected() const;

private:
    struct Impl;
    explicit X11InputMethod(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace live
