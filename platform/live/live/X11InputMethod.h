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

// Where the key window's first responder shows its caret: the bottom left
// of the caret's box, in the platform's screen points. False when no view
// takes text input there.
bool caretOnScreen(double& x, double& y);

// The conversation with the input method server as the client needs it:
// the XIM library's requests, and what it hears back, told to a listener.
// The client speaks through this alone, so that a test can play the server.
class InputMethodTransport {
public:
    // What the server says. A context is a number the server gave; what is
    // composed and committed arrives as UTF-8.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void opened() = 0;
        virtual void contextMade(uint16_t context) = 0;  // 0: refused
        virtual void keyBack(const xcb_key_press_event_t& event) = 0;
        virtual void committed(uint16_t context, const std::string& text) = 0;
        virtual void compositionStarted(uint16_t context) = 0;
        // The characters [first, first + length) become text; the caret
        // goes to a character index.
        virtual void compositionDrawn(uint16_t context, uint32_t caret, uint32_t first, uint32_t length,
                                      const std::string& text) = 0;
        virtual void caretMoved(uint16_t method, uint16_t context, uint32_t position) = 0;
        virtual void compositionDone(uint16_t context) = 0;
        virtual void disconnected() = 0;
    };
    virtual ~InputMethodTransport() = default;

    virtual void setListener(Listener* listener) = 0;
    // Connects now if the server is there, else when it appears.
    virtual void open() = 0;
    virtual void close() = 0;
    // The input context's own window, and the atoms of the transport's
    // client messages (the server's window; the protocol's messages).
    virtual xcb_window_t contextWindow() const = 0;
    virtual xcb_atom_t connectAtom() const = 0;
    virtual xcb_atom_t protocolAtom() const = 0;
    // Asks for the one input context, on contextWindow(); the answer is
    // Listener::contextMade.
    virtual void createContext() = 0;
    virtual void setFocus(uint16_t context, bool focused) = 0;
    // False when it could not be sent.
    virtual bool forward(uint16_t context, const xcb_key_press_event_t& event) = 0;
    // Where the server shows its candidates (XNSpotLocation), in the
    // context window's pixels.
    virtual void setSpot(uint16_t context, int16_t x, int16_t y) = 0;
    // The library's share of an event: true when it was the input method's.
    virtual bool filter(xcb_generic_event_t* event) = 0;
    // A message of the protocol that the library leaves to its user.
    virtual void send(xcb_window_t to, const xcb_client_message_event_t& message) = 0;
};

class X11InputMethod {
public:
    // Keys the server gave back, to be handled as typed.
    using KeyHandler = std::function<void(const xcb_key_press_event_t&)>;
    // A point in the platform's screen points to the root window's pixels.
    struct RootPoint {
        int x = 0;
        int y = 0;
    };
    using ToRoot = std::function<RootPoint(double x, double y)>;
    // Null when the environment names no input method (XMODIFIERS unset,
    // or @im=none).
    static std::unique_ptr<X11InputMethod> create(xcb_connection_t* connection, int screenNumber,
                                                  KeyHandler typed, std::function<void()> changed,
                                                  std::function<void(const std::string&)> warn, ToRoot toRoot);
    // The client over a transport of the caller's.
    static std::unique_ptr<X11InputMethod> createWith(std::unique_ptr<InputMethodTransport> transport,
                                                      KeyHandler typed, std::function<void()> changed,
                                                      std::function<void(const std::string&)> warn, ToRoot toRoot);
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
