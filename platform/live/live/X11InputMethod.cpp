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
    std::u32string inserted;
    for (size_t i = 0; i < text.size();)
        inserted.push_back(ns::str::decodeUtf8(text, i));
    const size_t from = std::min<size_t>(first, characters_.size());
    const size_t count = std::min<size_t>(length, characters_.size() - from);
    characters_.replace(from, count, inserted);
    moveCaret(caret);
}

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

uint32_t ComposedText::caretInUtf16() const
{
    uint32_t units = 0;
    for (size_t i = 0; i < caret_; ++i)
        units += characters_[i] > 0xFFFF ? 2 : 1;
    return units;
}

// Where the text goes ------------------------------------------------------------------------

namespace {

ns::TextInputClient* focusedTextClient()
{
    if (!ns::Application::sharedIfExists())
        return nullptr;
    ns::TextInputContext* context = ns::TextInputContext::currentInputContext();
    return context ? context->textInputClient() : nullptr;
}

} // namespace

bool focusedViewTakesComposedText()
{
    ns::TextInputClient* client = focusedTextClient();
    if (!client)
        return false;
    const auto* text = dynamic_cast<const ns::TextView*>(client);
    return !(text && text->isSecureTextEntry());
}

bool showComposition(const ComposedText& composed)
{
    ns::TextInputClient* client = focusedTextClient();
    if (!client)
        return false;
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
    const uint16_t code = first < 0x80 ? platformKeyFor(first).code : 0;
    auto& app = ns::Application::shared();
    app.postKeyEvent(ns::EventType::KeyDown, code, text);
    app.postKeyEvent(ns::EventType::KeyUp, code, text);
}

// The XIM client -----------------------------------------------------------------------------

struct X11InputMethod::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_xim_t* im = nullptr;
    bool open = false;
    KeyHandler typed;
    std::function<void()> changed;
    std::function<void(const std::string&)> warn;
    // Key presses given to the server since it last answered anything. A
    // server that answers none of two within kAnswerWait has stopped
    // reading (one that waits for what this client does not send): it is
    // given up on, and those keys are typed as they were.
    std::vector<xcb_key_press_event_t> unanswered;
    uint64_t answers = 0;
    bool givenUp = false;
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);
    static constexpr double kAnswerWait = 2;
    // The input context's own window, which outlives every window of the
    // application: one context serves them all, following the keyboard.
    xcb_window_t clientWindow = 0;
    xcb_xic_t ic = 0;
    xcb_window_t focused = 0;
    ComposedText composed;
    // The transport's atoms and the server's window for it: the library
    // answers neither the server's preedit start nor its caret move, which
    // some servers wait for before they go on, so they are answered here.
    xcb_atom_t connectAtom = XCB_ATOM_NONE;
    xcb_atom_t protocolAtom = XCB_ATOM_NONE;
    xcb_window_t serverWindow = 0;

    ~Impl()
    {
        if (im) {
            if (open)
                xcb_xim_close(im);
            xcb_xim_destroy(im);
        }
        if (clientWindow)
            xcb_destroy_window(connection, clientWindow);
    }

    std::string decode(const char* bytes, size_t length) const
    {
        if (!bytes || length == 0)
            return {};
        if (xcb_xim_get_encoding(im) == XCB_XIM_UTF8_STRING)
            return std::string(bytes, length);
        size_t converted = 0;
        char* utf8 = xcb_compound_text_to_utf8(bytes, length, &converted);
        if (!utf8)
            return {};
        std::string out(utf8, converted);
        std::free(utf8);
        return out;
    }

    // Whether what the server sends for the context is for the window
    // that has the keyboard now.
    bool heard(xcb_xic_t from) const { return from == ic && ic && focused; }

    void show()
    {
        showComposition(composed);
        if (changed)
            changed();
    }

    void makeContext()
    {
        // The view draws the composition itself; the server shows no status.
        const uint32_t style = XCB_IM_PreeditCallbacks | XCB_IM_StatusNothing;
        xcb_xim_create_ic(
            im,
            [](xcb_xim_t*, xcb_xic_t made, void* data) {
                Impl* impl = of(data);
                // Refused: keys stay as typed.
                if (!made)
                    return;
                impl->ic = made;
                if (impl->focused)
                    xcb_xim_set_ic_focus(impl->im, made);
                xcb_flush(impl->connection);
            },
            this, XCB_XIM_XNInputStyle, &style, XCB_XIM_XNClientWindow, &clientWindow, XCB_XIM_XNFocusWindow,
            &clientWindow, nullptr);
        xcb_flush(connection);
    }

    void disconnected()
    {
        open = false;
        ic = 0;
        if (!composed.empty()) {
            composed.clear();
            show();
        }
    }

    static Impl* of(void* data) { return static_cast<Impl*>(data); }

    // The server answered: forwarded a key back, committed or drew.
    static Impl* answering(void* data)
    {
        Impl* impl = of(data);
        ++impl->answers;
        impl->unanswered.clear();
        return impl;
    }

    void forwarded(const xcb_key_press_event_t& event)
    {
        if ((event.response_type & 0x7f) != XCB_KEY_PRESS)
            return;
        unanswered.push_back(event);
        if (unanswered.size() != 2)
            return;
        std::weak_ptr<Impl*> weak = self;
        const uint64_t seen = answers;
        ns::RunLoop::main().after(kAnswerWait, [weak, seen] {
            auto alive = weak.lock();
            if (alive && (*alive)->answers == seen && !(*alive)->givenUp)
                (*alive)->giveUp();
        });
    }

    void giveUp()
    {
        givenUp = true;
        open = false;
        ic = 0;
        if (warn)
            warn("the input method does not answer; typing goes on without it");
        // What it was composing stays as typed.
        if (ns::TextInputClient* client = focusedTextClient(); client && client->hasMarkedText())
            client->unmarkText();
        composed.clear();
        const std::vector<xcb_key_press_event_t> keys = std::move(unanswered);
        unanswered.clear();
        for (const xcb_key_press_event_t& key : keys) {
            if (!typed)
                break;
            typed(key);
            xcb_key_press_event_t release = key;
            release.response_type = XCB_KEY_RELEASE;
            typed(release);
        }
        xcb_xim_close(im);
        xcb_flush(connection);
        if (changed)
            changed();
    }

    // The server's XIM_PREEDIT_START (73) comes whole in one client
    // message (header, input method, context); its reply (74) says how long
    // a composition may grow: any length.
    void answerPreeditStart(const xcb_client_message_event_t& message)
    {
        if (message.type == connectAtom && message.format == 32) {
            serverWindow = message.data.data32[0];
            return;
        }
        if (message.type != protocolAtom || message.format != 8 || message.data.data8[0] != kPreeditStart)
            return;
        uint16_t method = 0;
        uint16_t context = 0;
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
        message.type = protocolAtom;
        uint8_t* bytes = message.data.data8;
        bytes[0] = opcode;
        const uint16_t words = 2;
        std::memcpy(bytes + 2, &words, 2);
        std::memcpy(bytes + 4, &method, 2);
        std::memcpy(bytes + 6, &context, 2);
        std::memcpy(bytes + 8, &value, 4);
        xcb_send_event(connection, 0, serverWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    }
    static constexpr uint8_t kPreeditStart = 73;
    // XIM_PREEDIT_CARET_REPLY: where the caret now is.
    static constexpr uint8_t kPreeditCaretReply = 77;

    static const xcb_xim_im_callback* callbacks()
    {
        static const xcb_xim_im_callback table = [] {
            xcb_xim_im_callback c = {};
            c.forward_event = [](xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* event, void* data) {
                Impl* impl = answering(data);
                if (impl->typed && !impl->givenUp)
                    impl->typed(*event);
            };
            c.commit_string = [](xcb_xim_t*, xcb_xic_t from, uint32_t, char* text, uint32_t length, uint32_t*, size_t,
                                 void* data) {
                Impl* impl = answering(data);
                if (!impl->heard(from))
                    return;
                commitText(impl->decode(text, length));
                if (impl->changed)
                    impl->changed();
            };
            c.preedit_start = [](xcb_xim_t*, xcb_xic_t from, void* data) {
                if (answering(data)->heard(from))
                    of(data)->composed.clear();
            };
            c.preedit_draw = [](xcb_xim_t*, xcb_xic_t from, xcb_im_preedit_draw_fr_t* frame, void* data) {
                Impl* impl = answering(data);
                if (!impl->heard(from))
                    return;
                // Status bit 1: no text, the change only removes characters.
                const std::string text =
                    (frame->status & 1) ? std::string()
                                        : impl->decode(reinterpret_cast<const char*>(frame->preedit_string),
                                                       frame->length_of_preedit_string);
                impl->composed.draw(frame->caret, frame->chg_first, frame->chg_length, text);
                impl->show();
            };
            c.preedit_caret = [](xcb_xim_t*, xcb_xic_t from, xcb_im_preedit_caret_fr_t* frame, void* data) {
                Impl* impl = answering(data);
                impl->reply(kPreeditCaretReply, frame->input_method_ID, frame->input_context_ID, frame->position);
                if (!impl->heard(from))
                    return;
                impl->composed.moveCaret(frame->position);
                impl->show();
            };
            c.preedit_done = [](xcb_xim_t*, xcb_xic_t from, void* data) {
                Impl* impl = answering(data);
                if (!impl->heard(from))
                    return;
                impl->composed.clear();
                impl->show();
            };
            c.disconnected = [](xcb_xim_t*, void* data) { of(data)->disconnected(); };
            return c;
        }();
        return &table;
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
    std::string name(text.substr(at + 4, text.find('@', at + 4) - (at + 4)));
    return name == "none" ? std::string() : name;
}

} // namespace

std::unique_ptr<X11InputMethod> X11InputMethod::create(xcb_connection_t* connection, int screenNumber,
                                                       KeyHandler typed, std::function<void()> changed,
                                                       std::function<void(const std::string&)> warn)
{
    const std::string name = inputMethodName();
    if (name.empty())
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->connection = connection;
    impl->typed = std::move(typed);
    impl->changed = std::move(changed);
    impl->warn = std::move(warn);
    impl->im = xcb_xim_create(connection, screenNumber, name.c_str());
    if (!impl->im)
        return nullptr;
    xcb_xim_set_use_utf8_string(impl->im, true);
    xcb_xim_set_im_callback(impl->im, Impl::callbacks(), impl.get());
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    const auto intern = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    impl->connectAtom = intern("_XIM_XCONNECT");
    impl->protocolAtom = intern("_XIM_PROTOCOL");
    impl->clientWindow = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, impl->clientWindow, screens.data->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Connects now if the server is there, else when it appears.
    xcb_xim_open(
        impl->im,
        [](xcb_xim_t*, void* data) {
            Impl* impl = Impl::of(data);
            if (impl->givenUp)
                return;
            impl->open = true;
            impl->makeContext();
        },
        true, impl.get());
    xcb_flush(connection);
    return std::unique_ptr<X11InputMethod>(new X11InputMethod(std::move(impl)));
}

X11InputMethod::X11InputMethod(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11InputMethod::~X11InputMethod() = default;

bool X11InputMethod::filter(xcb_generic_event_t* event)
{
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
        impl_->answerPreeditStart(*reinterpret_cast<const xcb_client_message_event_t*>(event));
    const bool own = xcb_xim_filter_event(impl_->im, event);
    // It may have answered, or sent what waited for the answer it read.
    xcb_flush(impl_->connection);
    return own;
}

bool X11InputMethod::key(const xcb_key_press_event_t& event)
{
    if (!impl_->open || !impl_->ic || event.event != impl_->focused || !focusedViewTakesComposedText())
        return false;
    xcb_key_press_event_t copy = event;
    const bool sent = xcb_xim_forward_event(impl_->im, impl_->ic, &copy);
    xcb_flush(impl_->connection);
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
    if (!impl_->open || !impl_->ic || had == (window != 0))
        return;
    if (window)
        xcb_xim_set_ic_focus(impl_->im, impl_->ic);
    else
        xcb_xim_unset_ic_focus(impl_->im, impl_->ic);
    xcb_flush(impl_->connection);
}

void X11InputMethod::forget(xcb_window_t window)
{
    if (window == impl_->focused)
        focus(0);
}

bool X11InputMethod::isConnected() const
{
    return impl_->open;
}

} // namespace live
