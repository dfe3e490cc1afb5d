/*
 * Passes key events to an XIM server and brings what the server composes into the focused text
 * view. Keys go out through key(); the server's answers arrive in filter(), whose library
 * callbacks reach Impl as Listener calls that commit text, redraw the composition or hand a key
 * back to the typed handler. ComposedText holds the composition between those calls, and
 * XimTransport keeps the library behind the InputMethodTransport interface, which is all Impl
 * talks to. The order is open, context, focus, keys: until a context id has arrived, key() returns
 * false and the key stays with the caller.
 */
#include "live/X11InputMethod.h"

#include "live/X11Keys.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Range.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/TextInputClient.h"
#include "ns/TextInputContext.h"
#include "ns/TextView.h"

#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace live {

// ComposedText -------------------------------------------------------------------------------

void ComposedText::draw(uint32_t caret, uint32_t first, uint32_t length, const std::string& text)
{
    // The server's positions count characters, so the text is decoded to code points before it is
    // spliced in. decodeUtf8 moves i past each character it reads, which is what ends the loop.
    std::u32string inserted;
    for (size_t i = 0; i < text.size();)
        inserted.push_back(ns::str::decodeUtf8(text, i));
    // The start is held to the text first, then the count to what is left after it, so a range
    // past the end cannot make replace() throw. With 3 characters, first 5 and length 2 become 3
    // and 0, and the new text is appended.
    const size_t from = std::min<size_t>(first, characters_.size());
    const size_t count = std::min<size_t>(length, characters_.size() - from);
    characters_.replace(from, count, inserted);
    // This comes after the replacement because the caret is limited by the new length, not the old
    // one.
    moveCaret(caret);
}

// Keeps the rule caretInUtf16() relies on: caret_ is at most the number of characters, where that
// number itself means after the last one.
void ComposedText::moveCaret(uint32_t caret)
{
    caret_ = uint32_t(std::min<size_t>(caret, characters_.size()));
}

void ComposedText::clear()
{
    characters_.clear();
    caret_ = 0;
}

std::string ComposedText::text() const
{
    std::string out;
    for (const char32_t c : characters_)
        ns::str::appendUtf8(out, c);
    return out;
}

// The platform's ranges count UTF-16 units while caret_ counts characters, and a character above
// U+FFFF takes two units. With "a" followed by U+1F600 and the caret at 2, the result is 1 + 2 =
// 3.
uint32_t ComposedText::caretInUtf16() const
{
    uint32_t units = 0;
    for (size_t i = 0; i < caret_; ++i)
        units += characters_[i] > 0xFFFF ? 2 : 1;
    return units;
}

// Where the text goes ------------------------------------------------------------------------

namespace {

// Looks the client up afresh for each use and keeps no pointer, since the focus may move between
// two messages of the server. Null without an application or without an input context.
ns::TextInputClient* focusedTextClient()
{
    if (!ns::Application::sharedIfExists())
        return nullptr;
    ns::TextInputContext* context = ns::TextInputContext::currentInputContext();
    return context ? context->textInputClient() : nullptr;
}

} // namespace

// Decides in key() whether a key may go to the server at all. A secure text view answers false, so
// what is typed there is not forwarded; a client that is not a TextView is accepted.
bool focusedViewTakesComposedText()
{
    ns::TextInputClient* client = focusedTextClient();
    if (!client)
        return false;
    const auto* text = dynamic_cast<const ns::TextView*>(client);
    return !(text && text->isSecureTextEntry());
}

// Makes the view's marked text match the composition. False only when no text client has the
// focus; an empty composition counts as shown even if there was nothing to remove.
bool showComposition(const ComposedText& composed)
{
    ns::TextInputClient* client = focusedTextClient();
    if (!client)
        return false;
    // NotFound as the location names no particular range of the document to replace.
    const ns::Range none{ns::NotFound, 0};
    if (composed.empty()) {
        // The server dropped its composition: so does the view.
        if (client->hasMarkedText())
            client->setMarkedText("", {0, 0}, none);
        return true;
    }
    client->setMarkedText(composed.text(), {composed.caretInUtf16(), 0}, none);
    return true;
}

// Writes x and y only when it returns true.
bool caretOnScreen(double& x, double& y)
{
    ns::TextInputClient* client = focusedTextClient();
    if (!client)
        return false;
    const ns::Range selected = client->selectedRange();
    if (selected.location == ns::NotFound)
        return false;
    // The caret is asked for as an empty range at the end of the selection: a selection of 3
    // characters at 4 gives {7, 0}.
    const ns::Rect caret = client->firstRectForCharacterRange({selected.location + selected.length, 0}, nullptr);
    x = caret.origin.x;
    y = caret.origin.y;
    return true;
}

// Inserts into the focused client, or else posts the text as a key press and release. Empty text
// does nothing, so text[0] below exists.
void commitText(const std::string& text)
{
    if (text.empty() || !ns::Application::sharedIfExists())
        return;
    if (ns::TextInputClient* client = focusedTextClient()) {
        client->insertText(text, {ns::NotFound, 0});
        return;
    }
    // No view takes text: the characters arrive as a key, as typed.
    // The key code is that of the first character's key where it has one.
    const auto first = static_cast<unsigned char>(text[0]);
    // Only an ASCII first byte is looked up. The first byte of "é" in UTF-8 is 0xC3, so that text
    // is posted with key code 0 and is told by its characters alone.
    const uint16_t code = first < 0x80 ? platformKeyFor(first).code : 0;
    auto& app = ns::Application::shared();
    app.postKeyEvent(ns::EventType::KeyDown, code, text);
    app.postKeyEvent(ns::EventType::KeyUp, code, text);
}

// The XIM library as the transport -----------------------------------------------------------

namespace {

// Owns the library's client object and the context window, while the connection stays the
// caller's. The library is given this object's address as callback data, so the object must stay
// where it was made. Requests are flushed after each operation because xcb otherwise holds them in
// its buffer.
class XimTransport : public InputMethodTransport {
public:
    XimTransport(xcb_connection_t* connection, xcb_xim_t* im, xcb_window_t root) : connection_(connection), im_(im)
    {
        xcb_xim_set_use_utf8_string(im_, true);
        xcb_xim_set_im_callback(im_, callbacks(), this);
        connectAtom_ = intern("_XIM_XCONNECT");
        protocolAtom_ = intern("_XIM_PROTOCOL");
        window_ = xcb_generate_id(connection);
        // An input-only window must have depth 0, which is the value of XCB_COPY_FROM_PARENT. It
        // is placed at (-1, -1), an offset tellSpot() allows for.
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    // The context refers to the window, so the connection to the server is closed and the client
    // destroyed before the window goes.
    ~XimTransport() override
    {
        if (open_)
            xcb_xim_close(im_);
        xcb_xim_destroy(im_);
        xcb_destroy_window(connection_, window_);
    }

    void setListener(Listener* listener) override { listener_ = listener; }
    // Only starts the connection: open_ and the listener's opened() follow from the callback, once
    // filter() has been fed the server's answers. The true argument is the library's auto-connect,
    // so a server that starts later can still be reached.
    void open() override
    {
        xcb_xim_open(
            im_,
            [](xcb_xim_t*, void* data) {
                auto* self = static_cast<XimTransport*>(data);
                self->open_ = true;
                to(data).opened();
            },
            true, this);
        xcb_flush(connection_);
    }
    void close() override
    {
        if (open_)
            xcb_xim_close(im_);
        open_ = false;
        xcb_flush(connection_);
    }
    xcb_window_t contextWindow() const override { return window_; }
    xcb_atom_t connectAtom() const override { return connectAtom_; }
    xcb_atom_t protocolAtom() const override { return protocolAtom_; }
    // The context's id comes later, through contextMade().
    void createContext() override
    {
        // The view draws the composition itself; the server shows no status.
        const uint32_t style = XCB_IM_PreeditCallbacks | XCB_IM_StatusNothing;
        xcb_xim_create_ic(
            im_,
            [](xcb_xim_t*, xcb_xic_t made, void* data) { to(data).contextMade(made); },
            this, XCB_XIM_XNInputStyle, &style, XCB_XIM_XNClientWindow, &window_, XCB_XIM_XNFocusWindow, &window_,
            nullptr);
        xcb_flush(connection_);
    }
    void setFocus(uint16_t context, bool focused) override
    {
        if (focused)
            xcb_xim_set_ic_focus(im_, context);
        else
            xcb_xim_unset_ic_focus(im_, context);
        xcb_flush(connection_);
    }
    bool forward(uint16_t context, const xcb_key_press_event_t& event) override
    {
        // The library takes a pointer to a non-const event, so it gets a copy. False means the key
        // did not go out and the caller has to handle it.
        xcb_key_press_event_t copy = event;
        const bool sent = xcb_xim_forward_event(im_, context, &copy);
        xcb_flush(connection_);
        return sent;
    }
    void setSpot(uint16_t context, int16_t x, int16_t y) override
    {
        xcb_point_t spot{x, y};
        // The library allocates the nested list's data and leaves it to the caller, hence the
        // free() after the values are set. Null data means that no list could be built, and the
        // spot is then not told.
        xcb_xim_nested_list attributes = xcb_xim_create_nested_list(im_, XCB_XIM_XNSpotLocation, &spot, nullptr);
        if (!attributes.data)
            return;
        xcb_xim_set_ic_values(im_, context, nullptr, nullptr, XCB_XIM_XNPreeditAttributes, &attributes, nullptr);
        std::free(attributes.data);
        xcb_flush(connection_);
    }
    // True when the event belonged to the exchange with the server and needs no other handling.
    // Listener calls run from inside this one.
    bool filter(xcb_generic_event_t* event) override
    {
        const bool own = xcb_xim_filter_event(im_, event);
        // It may have answered, or sent what waited for the answer it read.
        xcb_flush(connection_);
        return own;
    }
    void send(xcb_window_t to, const xcb_client_message_event_t& message) override
    {
        // With an empty event mask the X server delivers the message to the client that created
        // the destination window, here the input method server.
        xcb_send_event(connection_, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

private:
    // Waits for the X server's reply, so each call costs a round trip; the constructor makes both
    // calls once. A failed request gives XCB_ATOM_NONE.
    xcb_atom_t intern(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // The server speaks either UTF-8 or compound text, as agreed when connecting. Compound text is
    // converted into a buffer that is freed here, and text that cannot be converted becomes an
    // empty string.
    std::string decode(const char* bytes, size_t length) const
    {
        if (!bytes || length == 0)
            return {};
        if (xcb_xim_get_encoding(im_) == XCB_XIM_UTF8_STRING)
            return std::string(bytes, length);
        size_t converted = 0;
        char* utf8 = xcb_compound_text_to_utf8(bytes, length, &converted);
        if (!utf8)
            return {};
        std::string out(utf8, converted);
        std::free(utf8);
        return out;
    }

    static XimTransport* of(void* data) { return static_cast<XimTransport*>(data); }
    // The client, or nobody once it has gone (the library may still call
    // back while it closes).
    static Listener& to(void* data)
    {
        // Takes the calls when no listener is set, so that the callbacks need no null check of
        // their own.
        static struct Nobody : Listener {
            void opened() override {}
            void contextMade(uint16_t) override {}
            void keyBack(const xcb_key_press_event_t&) override {}
            void committed(uint16_t, const std::string&) override {}
            void compositionStarted(uint16_t) override {}
            void compositionDrawn(uint16_t, uint32_t, uint32_t, uint32_t, const std::string&) override {}
            void caretMoved(uint16_t, uint16_t, uint32_t) override {}
            void compositionDone(uint16_t) override {}
            void disconnected() override {}
        } nobody;
        Listener* listener = of(data)->listener_;
        return listener ? *listener : nobody;
    }

    // Built once and shared. The lambdas capture nothing, as they must become plain function
    // pointers, and find their object through data.
    static const xcb_xim_im_callback* callbacks()
    {
        static const xcb_xim_im_callback table = [] {
            xcb_xim_im_callback c = {};
            c.forward_event = [](xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* event, void* data) {
                to(data).keyBack(*event);
            };
            c.commit_string = [](xcb_xim_t*, xcb_xic_t from, uint32_t, char* text, uint32_t length, uint32_t*, size_t,
                                 void* data) { to(data).committed(from, of(data)->decode(text, length)); };
            c.preedit_start = [](xcb_xim_t*, xcb_xic_t from, void* data) {
                to(data).compositionStarted(from);
            };
            c.preedit_draw = [](xcb_xim_t*, xcb_xic_t from, xcb_im_preedit_draw_fr_t* frame, void* data) {
                // Status bit 1: no text, the change only removes characters.
                const std::string text =
                    (frame->status & 1) ? std::string()
                                        : of(data)->decode(reinterpret_cast<const char*>(frame->preedit_string),
                                                           frame->length_of_preedit_string);
                to(data).compositionDrawn(from, frame->caret, frame->chg_first, frame->chg_length, text);
            };
            // Passes on the ids from the frame rather than the context argument, because the reply
            // to the server has to repeat both of them.
            c.preedit_caret = [](xcb_xim_t*, xcb_xic_t, xcb_im_preedit_caret_fr_t* frame, void* data) {
                to(data).caretMoved(frame->input_method_ID, frame->input_context_ID, frame->position);
            };
            c.preedit_done = [](xcb_xim_t*, xcb_xic_t from, void* data) {
                to(data).compositionDone(from);
            };
            c.disconnected = [](xcb_xim_t*, void* data) {
                // Cleared before the listener hears of it, so that neither close() nor the
                // destructor closes a connection that has already ended.
                of(data)->open_ = false;
                to(data).disconnected();
            };
            return c;
        }();
        return &table;
    }

    xcb_connection_t* connection_;
    xcb_xim_t* im_;
    Listener* listener_ = nullptr;
    bool open_ = false;
    xcb_window_t window_ = 0;
    xcb_atom_t connectAtom_ = XCB_ATOM_NONE;
    xcb_atom_t protocolAtom_ = XCB_ATOM_NONE;
};

} // namespace

// The XIM client -----------------------------------------------------------------------------

struct X11InputMethod::Impl : InputMethodTransport::Listener {
    std::unique_ptr<InputMethodTransport> transport;
    // True from opened() until the server disconnects or is given up on. It does not say that a
    // context exists; ic does.
    bool open = false;
    KeyHandler typed;
    std::function<void()> changed;
    std::function<void(const std::string&)> warn;
    ToRoot toRoot;
    // Key presses given to the server since it last answered anything. A
    // server that answers none of two within kAnswerWait has stopped
    // reading (one that waits for what this client does not send): it is
    // given up on, and those keys are typed as they were.
    std::vector<xcb_key_press_event_t> unanswered;
    // Counts the server's answers. The timer set in forwarded() compares it with the value it saw,
    // to learn whether anything arrived meanwhile.
    uint64_t answers = 0;
    // Once set it stays set, so a late opened() or contextMade() cannot bring back a server whose
    // keys were already typed.
    bool givenUp = false;
    // Timers hold this weakly. It expires with the Impl, so a timer that fires afterwards finds
    // nothing and does nothing.
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);
    static constexpr double kAnswerWait = 2;
    // One context, on a window of its own that outlives every window of
    // the application, serves them all, following the keyboard.
    uint16_t ic = 0;
    // The X window with the keyboard, or 0 for none. It is kept up to date even while there is no
    // context, for contextMade() to use.
    xcb_window_t focused = 0;
    ComposedText composed;
    // The server's window for the transport, read from its connect
    // message: the library answers neither the server's preedit start nor
    // its caret move, which some servers wait for before they go on.
    xcb_window_t serverWindow = 0;
    // The candidates' spot last told, so that it is told when it moves.
    bool spotTold = false;
    int16_t spotX = 0;
    int16_t spotY = 0;

    ~Impl() override
    {
        // The transport is destroyed after this body, and closing may still call back; without a
        // listener those calls end in nobody instead of a half-destroyed Impl.
        if (transport)
            transport->setListener(nullptr);
    }

    // Whether what the server sends for the context is for the window
    // that has the keyboard now.
    bool heard(uint16_t from) const { return from == ic && ic && focused; }

    // The view is updated first because the caret's place, which tellSpot() asks it for, depends
    // on the marked text.
    void show()
    {
        showComposition(composed);
        tellSpot();
        if (changed)
            changed();
    }

    // The server's candidates follow the caret.
    void tellSpot()
    {
        double x = 0, y = 0;
        // caretOnScreen() stands last, so the view is asked only when there is a context to tell,
        // and x and y are set once the test is passed.
        if (!open || !ic || !focused || !toRoot || !caretOnScreen(x, y))
            return;
        // In the context window's pixels: it sits at (-1, -1) on the root.
        const RootPoint root = toRoot(x, y);
        // Adding 1 turns a root position into one inside the window, and the clamp fits it to the
        // protocol's 16 bits: 0 becomes 1, 40000 becomes 32767.
        const auto spotOf = [](int v) { return int16_t(std::clamp(v + 1, -32768, 32767)); };
        const int16_t sx = spotOf(root.x);
        const int16_t sy = spotOf(root.y);
        // spotTold tells a spot really sent at (0, 0) from the initial zeros, so the first spot
        // goes out whatever it is.
        if (spotTold && sx == spotX && sy == spotY)
            return;
        spotTold = true;
        spotX = sx;
        spotY = sy;
        transport->setSpot(ic, sx, sy);
    }

    // The server answered: forwarded a key back, committed or drew.
    void answered()
    {
        ++answers;
        unanswered.clear();
    }

    void forwarded(const xcb_key_press_event_t& event)
    {
        // The mask drops the bit that marks events sent by another client. Releases are not
        // counted, since only presses are typed again on giving up.
        if ((event.response_type & 0x7f) != XCB_KEY_PRESS)
            return;
        unanswered.push_back(event);
        // Exactly the second press starts the timer, so a third adds no other. After an answer the
        // list is empty and the next pair starts a new one.
        if (unanswered.size() != 2)
            return;
        std::weak_ptr<Impl*> weak = self;
        // If the second press sees 7 answers and any answer comes within the two seconds, the
        // count is 8 or more and the timer does nothing. If it is still 7, the server is given up
        // on.
        const uint64_t seen = answers;
        ns::RunLoop::main().after(kAnswerWait, [weak, seen] {
            auto alive = weak.lock();
            if (alive && (*alive)->answers == seen && !(*alive)->givenUp)
                (*alive)->giveUp();
        });
    }

    void giveUp()
    {
        // The state is closed before any handler runs, so a handler that calls key() gets false
        // and the key is not forwarded again.
        givenUp = true;
        open = false;
        ic = 0;
        if (warn)
            warn("the input method does not answer; typing goes on without it");
        // What it was composing stays as typed.
        if (ns::TextInputClient* client = focusedTextClient(); client && client->hasMarkedText())
            client->unmarkText();
        composed.clear();
        // The list is moved out first, so nothing the handlers cause can change it during the
        // walk.
        const std::vector<xcb_key_press_event_t> keys = std::move(unanswered);
        unanswered.clear();
        for (const xcb_key_press_event_t& key : keys) {
            if (!typed)
                break;
            typed(key);
            // Only presses were kept, so each gets a release made from the same event; otherwise
            // the key would seem to stay down.
            xcb_key_press_event_t release = key;
            release.response_type = XCB_KEY_RELEASE;
            typed(release);
        }
        transport->close();
        if (changed)
            changed();
    }

    // The server's XIM_PREEDIT_START (73) comes whole in one client
    // message (header, input method, context); its reply (74) says how long
    // a composition may grow: any length.
    void answerPreeditStart(const xcb_client_message_event_t& message)
    {
        // The first value of the connect message is the server's window for this exchange; reply()
        // sends nothing until it is known.
        if (message.type == transport->connectAtom() && message.format == 32) {
            serverWindow = message.data.data32[0];
            return;
        }
        if (message.type != transport->protocolAtom() || message.format != 8 || message.data.data8[0] != kPreeditStart)
            return;
        uint16_t method = 0;
        uint16_t context = 0;
        // The header takes 4 bytes, so the input method is at byte 4 and the context at byte 6.
        // memcpy reads them in this machine's byte order without asking for alignment.
        std::memcpy(&method, message.data.data8 + 4, 2);
        std::memcpy(&context, message.data.data8 + 6, 2);
        reply(kPreeditStart + 1, method, context, uint32_t(-1));
    }

    // A reply the library leaves to its user: header, input method,
    // context and one value.
    void reply(uint8_t opcode, uint16_t method, uint16_t context, uint32_t value)
    {
        if (!serverWindow)
            return;
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 8;
        message.window = serverWindow;
        message.type = transport->protocolAtom();
        uint8_t* bytes = message.data.data8;
        bytes[0] = opcode;
        // The header's length field counts units of 4 bytes after the header: two ids of 2 bytes
        // and one value of 4 make 8 bytes, so 2.
        const uint16_t words = 2;
        std::memcpy(bytes + 2, &words, 2);
        std::memcpy(bytes + 4, &method, 2);
        std::memcpy(bytes + 6, &context, 2);
        std::memcpy(bytes + 8, &value, 4);
        transport->send(serverWindow, message);
    }
    static constexpr uint8_t kPreeditStart = 73;
    // XIM_PREEDIT_CARET_REPLY: where the caret now is.
    static constexpr uint8_t kPreeditCaretReply = 77;

    // What the server says ---------------------------------------------------------------------

    void opened() override
    {
        if (givenUp)
            return;
        open = true;
        // A new context knows no spot yet, so the next one is sent even if it equals the last.
        spotTold = false;
        transport->createContext();
    }
    void contextMade(uint16_t made) override
    {
        // Refused: keys stay as typed.
        if (!made || givenUp)
            return;
        ic = made;
        // focus() may have run before there was a context and then only noted the window; the
        // focus and the spot are told now.
        if (focused) {
            transport->setFocus(ic, true);
            tellSpot();
        }
    }
    // The server did not use this key, so it goes on as ordinary typing. After giving up it is
    // dropped, because the kept presses were typed then and would appear twice.
    void keyBack(const xcb_key_press_event_t& event) override
    {
        answered();
        if (typed && !givenUp)
            typed(event);
    }
    void committed(uint16_t from, const std::string& text) override
    {
        // Counts as an answer even when the text is not for the current window: it proves that the
        // server still reads.
        answered();
        if (!heard(from))
            return;
        commitText(text);
        if (changed)
            changed();
    }
    // Only the stored text is reset here; the view changes with the first draw.
    void compositionStarted(uint16_t from) override
    {
        answered();
        if (heard(from))
            composed.clear();
    }
    void compositionDrawn(uint16_t from, uint32_t caret, uint32_t first, uint32_t length,
                          const std::string& text) override
    {
        answered();
        if (!heard(from))
            return;
        composed.draw(caret, first, length, text);
        show();
    }
    void caretMoved(uint16_t method, uint16_t context, uint32_t position) override
    {
        answered();
        // Answered whoever has the keyboard: the server waits for it.
        reply(kPreeditCaretReply, method, context, position);
        if (!heard(context))
            return;
        composed.moveCaret(position);
        show();
    }
    // Showing the now empty composition is what makes the view drop its marked text.
    void compositionDone(uint16_t from) override
    {
        answered();
        if (!heard(from))
            return;
        composed.clear();
        show();
    }
    void disconnected() override
    {
        open = false;
        // With ic at 0, the show() below updates the view but sends no spot to the server that has
        // gone.
        ic = 0;
        if (!composed.empty()) {
            composed.clear();
            show();
        }
    }
};

namespace {

// The input method XMODIFIERS names: "@im=NAME", perhaps among others.
std::string inputMethodName()
{
    const char* modifiers = std::getenv("XMODIFIERS");
    if (!modifiers)
        return {};
    const std::string_view text(modifiers);
    const size_t at = text.find("@im=");
    if (at == std::string_view::npos)
        return {};
    // "@im=NAME@other=x" gives "NAME". Without a second "@", find() returns npos, the count is
    // huge and substr() stops at the end of the string.
    std::string name(text.substr(at + 4, text.find('@', at + 4) - (at + 4)));
    return name == "none" ? std::string() : name;
}

} // namespace

// Null means that typing goes on without an input method: none is named, the screen number is out
// of range, or the library could not make a client.
std::unique_ptr<X11InputMethod> X11InputMethod::create(xcb_connection_t* connection, int screenNumber,
                                                       KeyHandler typed, std::function<void()> changed,
                                                       std::function<void(const std::string&)> warn, ToRoot toRoot)
{
    const std::string name = inputMethodName();
    if (name.empty())
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Stops early when the number exceeds the screens there are; rem is then 0 and the test below
    // returns null.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    xcb_xim_t* im = xcb_xim_create(connection, screenNumber, name.c_str());
    if (!im)
        return nullptr;
    return createWith(std::make_unique<XimTransport>(connection, im, screens.data->root), std::move(typed),
                      std::move(changed), std::move(warn), std::move(toRoot));
}

// Works with any transport, so the client logic does not depend on the library.
std::unique_ptr<X11InputMethod> X11InputMethod::createWith(std::unique_ptr<InputMethodTransport> transport,
                                                           KeyHandler typed, std::function<void()> changed,
                                                           std::function<void(const std::string&)> warn,
                                                           ToRoot toRoot)
{
    auto impl = std::make_unique<Impl>();
    impl->transport = std::move(transport);
    impl->typed = std::move(typed);
    impl->changed = std::move(changed);
    impl->warn = std::move(warn);
    impl->toRoot = std::move(toRoot);
    // The listener is set before opening, so that opened() cannot be missed.
    impl->transport->setListener(impl.get());
    impl->transport->open();
    return std::unique_ptr<X11InputMethod>(new X11InputMethod(std::move(impl)));
}

X11InputMethod::X11InputMethod(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which is known only in
// this file.
X11InputMethod::~X11InputMethod() = default;

bool X11InputMethod::filter(xcb_generic_event_t* event)
{
    // Client messages are looked at first for the replies the library leaves out, then still go
    // through the library, whose result alone decides what is returned.
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
        impl_->answerPreeditStart(*reinterpret_cast<const xcb_client_message_event_t*>(event));
    return impl_->transport->filter(event);
}

// True means the server has the key and the caller must not handle it: it comes back through the
// typed handler or turns into text. False leaves it to the caller, as for an event of a window
// other than the focused one.
bool X11InputMethod::key(const xcb_key_press_event_t& event)
{
    if (!impl_->open || !impl_->ic || event.event != impl_->focused || !focusedViewTakesComposedText())
        return false;
    // The candidates show at the caret from the first key.
    if ((event.response_type & 0x7f) == XCB_KEY_PRESS)
        impl_->tellSpot();
    const bool sent = impl_->transport->forward(impl_->ic, event);
    if (sent)
        impl_->forwarded(event);
    return sent;
}

void X11InputMethod::focus(xcb_window_t window)
{
    if (window == impl_->focused)
        return;
    const bool had = impl_->focused != 0;
    impl_->focused = window;
    // A composition belongs to the window it was typed in.
    impl_->composed.clear();
    impl_->spotTold = false;
    // Without a context the window is only noted; contextMade() tells the server later.
    if (!impl_->open || !impl_->ic)
        return;
    // One context serves all windows, so the server hears only of changes between some window and
    // none. From 0 to A sets the focus, from A to 0 unsets it, and from A to B only the spot is
    // told again.
    if (had != (window != 0))
        impl_->transport->setFocus(impl_->ic, window != 0);
    // The caret may be in another window now.
    if (window)
        impl_->tellSpot();
}

// Has an effect only for the window with the keyboard, so that focused does not go on naming a
// window that is given up.
void X11InputMethod::forget(xcb_window_t window)
{
    if (window == impl_->focused)
        focus(0);
}

// True as soon as the server has accepted the connection, which may be before a context exists and
// key() takes keys.
bool X11InputMethod::isConnected() const
{
    return impl_->open;
}

} // namespace live
