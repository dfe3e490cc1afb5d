// What the desktop's input method composes and commits, as the live display
// hands it to the key window's first responder, and what the client asks of
// the server. The server's side is played here, behind the client's
// transport: no input method server runs headless on the test machines that
// draws through the client's callbacks.
#include "live/X11InputMethod.h"

#include "ns/Application.h"
#include "ns/Clock.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace {

// A view that takes keys but no text input.
class KeyTaker : public ns::View {
public:
    using ns::View::View;
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(ns::Event& event) override { keys.push_back(event.characters()); }
    std::vector<std::string> keys;
};

class LiveInputMethodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        window = ns::make<ns::Window>(ns::Rect(100, 100, 400, 300), ns::WindowStyleMask::Titled);
        text = ns::make<ns::TextView>();
        text->setFrame(ns::Rect(20, 20, 300, 100));
        window->contentView()->addSubview(text);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(text.get());
    }
    void TearDown() override
    {
        text.reset();
        window.reset();
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
    }
    std::string marked() const
    {
        if (!text->hasMarkedText())
            return "";
        auto range = text->markedRange();
        return ns::str::substring(text->string(), range);
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::TextView> text;
};

TEST(ComposedTextTest, TheServersDrawingRequestsChangeTheCompositionByCharacter)
{
    struct Step {
        uint32_t caret, first, length;
        const char* text;
        const char* expected;
        uint32_t caretUtf16;
    };
    // Each row acts on what the rows before it left.
    const Step steps[] = {
        {1, 0, 0, "e", "e", 1},
        // The e becomes é: one character replaced by one.
        {1, 0, 1, "é", "é", 1},
        // Characters past the BMP count once for the server, twice for the view.
        {3, 1, 0, "😀a", "é😀a", 4},
        // Deleting only (no text), and a change past the end clamped.
        {1, 1, 1, "", "éa", 1},
        {9, 5, 7, "b", "éab", 3},
        // Everything replaced.
        {0, 0, 99, "ka", "ka", 0},
    };
    live::ComposedText composed;
    for (const Step& step : steps) {
        composed.draw(step.caret, step.first, step.length, step.text);
        EXPECT_EQ(composed.text(), step.expected) << step.text;
        EXPECT_EQ(composed.caretInUtf16(), step.caretUtf16) << step.text;
    }
    composed.moveCaret(1);
    EXPECT_EQ(composed.caretInUtf16(), 1u);
    composed.moveCaret(50);
    EXPECT_EQ(composed.caretInUtf16(), 2u);
    // Bad UTF-8 from the server is one replacement character per byte.
    composed.draw(0, 0, 99, "a\xff");
    EXPECT_EQ(composed.text(), "a\xef\xbf\xbd");
    composed.clear();
    EXPECT_TRUE(composed.empty());
}

TEST_F(LiveInputMethodTest, TheCompositionIsTheFocusedViewsMarkedTextUntilItIsCommitted)
{
    text->insertText("café ", {ns::NotFound, 0});
    live::ComposedText composed;
    composed.draw(1, 0, 0, "n");
    EXPECT_TRUE(live::showComposition(composed));
    EXPECT_EQ(marked(), "n");
    composed.draw(1, 0, 1, "ñ");
    composed.draw(2, 1, 0, "o");
    ASSERT_TRUE(live::showComposition(composed));
    EXPECT_EQ(marked(), "ño");
    EXPECT_EQ(text->string(), "café ño");
    // The caret within the composition is the view's selection there.
    composed.moveCaret(1);
    live::showComposition(composed);
    EXPECT_EQ(text->selectedRange().location, 6u);

    // The server commits: its text replaces the marked text.
    composed.clear();
    live::showComposition(composed);
    live::commitText("ñu");
    EXPECT_FALSE(text->hasMarkedText());
    EXPECT_EQ(text->string(), "café ñu");

    // A composition the server drops leaves nothing behind.
    composed.draw(1, 0, 0, "x");
    live::showComposition(composed);
    composed.clear();
    live::showComposition(composed);
    EXPECT_FALSE(text->hasMarkedText());
    EXPECT_EQ(text->string(), "café ñu");
}

TEST_F(LiveInputMethodTest, KeysGoToTheInputMethodOnlyForATextViewNotInSecureEntry)
{
    EXPECT_TRUE(live::focusedViewTakesComposedText());
    text->setSecureTextEntry(true);
    EXPECT_FALSE(live::focusedViewTakesComposedText()) << "a password never reaches the server";
    text->setSecureTextEntry(false);

    auto taker = ns::make<KeyTaker>();
    taker->setFrame(ns::Rect(20, 150, 100, 40));
    window->contentView()->addSubview(taker);
    window->makeFirstResponder(taker.get());
    EXPECT_FALSE(live::focusedViewTakesComposedText());
    live::ComposedText composed;
    composed.draw(1, 0, 0, "é");
    EXPECT_FALSE(live::showComposition(composed));
    // Text committed there arrives as typed characters.
    live::commitText("é");
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(taker->keys, (std::vector<std::string>{"é"}));
}

// The server's side, played: what the client asked of it, in order, the
// replies it sent, and the listener to speak to the client through.
struct PlayedServer {
    std::vector<std::string> asked;
    std::vector<xcb_client_message_event_t> sent;
    live::InputMethodTransport::Listener* client = nullptr;
    static constexpr xcb_atom_t kConnect = 901;
    static constexpr xcb_atom_t kProtocol = 902;

    class Transport : public live::InputMethodTransport {
    public:
        explicit Transport(PlayedServer& server) : server_(server) {}
        void setListener(Listener* listener) override { server_.client = listener; }
        void open() override { server_.asked.push_back("open"); }
        void close() override { server_.asked.push_back("close"); }
        xcb_window_t contextWindow() const override { return 77; }
        xcb_atom_t connectAtom() const override { return kConnect; }
        xcb_atom_t protocolAtom() const override { return kProtocol; }
        void createContext() override { server_.asked.push_back("context"); }
        void setFocus(uint16_t context, bool focused) override
        {
            server_.asked.push_back((focused ? "focus " : "unfocus ") + std::to_string(context));
        }
        bool forward(uint16_t context, const xcb_key_press_event_t& event) override
        {
            server_.asked.push_back("key " + std::to_string(event.detail) + " to " + std::to_string(context));
            return true;
        }
        void setSpot(uint16_t, int16_t x, int16_t y) override
        {
            server_.asked.push_back("spot " + std::to_string(x) + "," + std::to_string(y));
        }
        bool filter(xcb_generic_event_t*) override { return false; }
        void send(xcb_window_t, const xcb_client_message_event_t& message) override { server_.sent.push_back(message); }

    private:
        PlayedServer& server_;
    };

    // What it asked since the last look.
    std::vector<std::string> take() { return std::exchange(asked, {}); }
};

xcb_key_press_event_t keyPress(xcb_window_t window, uint8_t code)
{
    xcb_key_press_event_t event = {};
    event.response_type = XCB_KEY_PRESS;
    event.event = window;
    event.detail = code;
    return event;
}

// The client against a played server; the live display's windows are
// numbers here (100 and 200), the key window's text view has the keyboard.
class InputMethodClientTest : public LiveInputMethodTest {
protected:
    static constexpr xcb_window_t kWindow = 100;
    static constexpr xcb_window_t kOtherWindow = 200;
    static constexpr uint16_t kContext = 5;

    void SetUp() override
    {
        LiveInputMethodTest::SetUp();
        ns::Clock::setCurrent(clock);
        client = live::X11InputMethod::createWith(
            std::make_unique<PlayedServer::Transport>(server),
            [this](const xcb_key_press_event_t& event) {
                typed.push_back(((event.response_type & 0x7f) == XCB_KEY_PRESS ? "press " : "release ") +
                                std::to_string(event.detail));
            },
            [this] { ++changes; }, [this](const std::string& message) { warnings.push_back(message); },
            // Twice the points, from a screen 1000 pixels high.
            [](double x, double y) { return live::X11InputMethod::RootPoint{int(x * 2), 1000 - int(y * 2)}; });
    }
    void TearDown() override
    {
        client.reset();
        ns::Clock::setCurrent(std::make_shared<ns::RealClock>());
        LiveInputMethodTest::TearDown();
    }
    // Connected, with its context, the keyboard in kWindow.
    void connect()
    {
        server.client->opened();
        server.client->contextMade(kContext);
        client->focus(kWindow);
        server.take();
    }
    // The spot the client would tell for the caret now.
    std::string spotAtCaret() const
    {
        double x = 0, y = 0;
        if (!live::caretOnScreen(x, y))
            return "no caret";
        return "spot " + std::to_string(int(x * 2) + 1) + "," + std::to_string(1000 - int(y * 2) + 1);
    }

    std::shared_ptr<ns::VirtualClock> clock = std::make_shared<ns::VirtualClock>();
    PlayedServer server;
    std::unique_ptr<live::X11InputMethod> client;
    std::vector<std::string> typed;
    std::vector<std::string> warnings;
    int changes = 0;
};

// One context for all windows: made once the server is there, focused
// while one of ours has the keyboard, whichever; a window going takes the
// focus with it; what the server says for another context is not heard.
TEST_F(InputMethodClientTest, OneContextFollowsTheKeyboardAcrossTheWindows)
{
    EXPECT_EQ(server.take(), (std::vector<std::string>{"open"}));
    // Before the server answers, keys are typed as they come.
    EXPECT_FALSE(client->key(keyPress(kWindow, 38)));
    client->focus(kWindow);
    EXPECT_TRUE(server.take().empty());
    server.client->opened();
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(server.take(), (std::vector<std::string>{"context"}));
    // The context made, it is focused at once, the candidates at the caret.
    server.client->contextMade(kContext);
    EXPECT_EQ(server.take(), (std::vector<std::string>{"focus 5", spotAtCaret()}));

    // The keyboard moving between our windows keeps the one context focused.
    client->focus(kOtherWindow);
    EXPECT_EQ(server.take(), (std::vector<std::string>{spotAtCaret()}));
    EXPECT_FALSE(client->key(keyPress(kWindow, 38))) << "a key of a window without the keyboard";
    EXPECT_TRUE(client->key(keyPress(kOtherWindow, 38)));
    EXPECT_EQ(server.take(), (std::vector<std::string>{"key 38 to 5"}));
    // Leaving our windows unfocuses it; the window going when it has the
    // keyboard does too.
    client->focus(0);
    EXPECT_EQ(server.take(), (std::vector<std::string>{"unfocus 5"}));
    client->focus(kWindow);
    server.take();
    client->forget(kOtherWindow);
    EXPECT_TRUE(server.take().empty());
    client->forget(kWindow);
    EXPECT_EQ(server.take(), (std::vector<std::string>{"unfocus 5"}));

    // Drawing for another context, or while none of ours has the keyboard,
    // shows nothing.
    server.client->compositionDrawn(kContext, 1, 0, 0, "x");
    client->focus(kWindow);
    server.client->compositionDrawn(kContext + 1, 1, 0, 0, "y");
    EXPECT_FALSE(text->hasMarkedText());
    server.client->compositionDrawn(kContext, 1, 0, 0, "z");
    EXPECT_EQ(marked(), "z");
    server.client->committed(kContext, "zé");
    EXPECT_EQ(text->string(), "zé");
    EXPECT_GT(changes, 0);

    // The server gone, keys are typed again; back, it gets a new context.
    server.take();
    server.client->disconnected();
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(client->key(keyPress(kWindow, 38)));
    server.client->opened();
    EXPECT_EQ(server.take(), (std::vector<std::string>{"context"}));
}

// The library answers neither the server's preedit start nor its caret
// moves; the client does, to the server's window its connect message named.
TEST_F(InputMethodClientTest, TheRepliesTheServerWaitsForAreSentToItsWindow)
{
    connect();
    auto message = [](xcb_atom_t type, uint8_t format) {
        xcb_client_message_event_t m = {};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.type = type;
        m.format = format;
        return m;
    };
    auto preeditStart = message(PlayedServer::kProtocol, 8);
    preeditStart.data.data8[0] = 73;
    const uint16_t method = 3, context = kContext;
    std::memcpy(preeditStart.data.data8 + 4, &method, 2);
    std::memcpy(preeditStart.data.data8 + 6, &context, 2);
    // Not knowing the server's window yet, there is nowhere to answer.
    client->filter(reinterpret_cast<xcb_generic_event_t*>(&preeditStart));
    EXPECT_TRUE(server.sent.empty());

    auto connectMessage = message(PlayedServer::kConnect, 32);
    connectMessage.data.data32[0] = 4242;
    client->filter(reinterpret_cast<xcb_generic_event_t*>(&connectMessage));
    client->filter(reinterpret_cast<xcb_generic_event_t*>(&preeditStart));
    // Another message of the protocol is the library's alone.
    auto other = preeditStart;
    other.data.data8[0] = 75;
    client->filter(reinterpret_cast<xcb_generic_event_t*>(&other));
    // A caret move is answered even for a context without the keyboard.
    client->focus(0);
    server.client->caretMoved(method, context, 2);

    struct Reply {
        uint8_t opcode;
        uint32_t value;
    };
    const Reply expected[] = {{74, 0xffffffffu}, {77, 2}};
    ASSERT_EQ(server.sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const xcb_client_message_event_t& sent = server.sent[i];
        EXPECT_EQ(sent.window, 4242u);
        EXPECT_EQ(sent.type, PlayedServer::kProtocol);
        EXPECT_EQ(sent.format, 8);
        EXPECT_EQ(sent.data.data8[0], expected[i].opcode);
        uint16_t words = 0, sentMethod = 0, sentContext = 0;
        uint32_t value = 0;
        std::memcpy(&words, sent.data.data8 + 2, 2);
        std::memcpy(&sentMethod, sent.data.data8 + 4, 2);
        std::memcpy(&sentContext, sent.data.data8 + 6, 2);
        std::memcpy(&value, sent.data.data8 + 8, 4);
        EXPECT_EQ(words, 2) << "the length in four-byte units after the header";
        EXPECT_EQ(sentMethod, method);
        EXPECT_EQ(sentContext, context);
        EXPECT_EQ(value, expected[i].value);
    }
}

// The server's candidates follow the caret: told when the keyboard comes,
// as the composition moves the caret, and again only when it has moved.
TEST_F(InputMethodClientTest, TheCandidatesAreToldWhereTheCaretIs)
{
    connect();
    text->insertText("café ", {ns::NotFound, 0});
    // A key tells the spot the caret moved to before the server has it.
    const std::string afterCafe = spotAtCaret();
    EXPECT_TRUE(client->key(keyPress(kWindow, 57)));
    EXPECT_EQ(server.take(), (std::vector<std::string>{afterCafe, "key 57 to 5"}));
    EXPECT_TRUE(client->key(keyPress(kWindow, 57)));
    EXPECT_EQ(server.take(), (std::vector<std::string>{"key 57 to 5"})) << "the caret has not moved";

    server.client->compositionDrawn(kContext, 2, 0, 0, "ño");
    const std::vector<std::string> drawn = server.take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], spotAtCaret());
    // The spot is the caret's: right of where it was, on the same line, in
    // the text view on the screen.
    int before = 0, after = 0, beforeY = 0, afterY = 0;
    ASSERT_EQ(std::sscanf(afterCafe.c_str(), "spot %d,%d", &before, &beforeY), 2);
    ASSERT_EQ(std::sscanf(drawn[0].c_str(), "spot %d,%d", &after, &afterY), 2);
    EXPECT_GT(after, before);
    EXPECT_EQ(afterY, beforeY);
    const ns::Rect onScreen = text->convertRectToScreen(text->bounds());
    EXPECT_GE(after - 1, int(onScreen.origin.x * 2));
    EXPECT_LE(after - 1, int((onScreen.origin.x + onScreen.size.width) * 2));
    EXPECT_GE(afterY - 1, 1000 - int((onScreen.origin.y + onScreen.size.height) * 2));
    EXPECT_LE(afterY - 1, 1000 - int(onScreen.origin.y * 2));

    // The caret moving back within the composition moves the spot back.
    server.client->caretMoved(3, kContext, 0);
    EXPECT_EQ(server.take(), (std::vector<std::string>{afterCafe}));
    // Keys for a password field tell nothing and send nothing.
    text->setSecureTextEntry(true);
    EXPECT_FALSE(client->key(keyPress(kWindow, 57)));
    EXPECT_TRUE(server.take().empty());
}

// A server that answers none of two key presses for two seconds is given
// up on: a warning, what it composed stays as typed, the keys it held are
// typed, and keys go to it no more. One that answers is waited for.
TEST_F(InputMethodClientTest, AServerThatStopsAnsweringIsGivenUpOnAndItsKeysAreTyped)
{
    connect();
    server.client->compositionDrawn(kContext, 1, 0, 0, "ñ");
    EXPECT_TRUE(client->key(keyPress(kWindow, 38)));
    server.client->keyBack(keyPress(kWindow, 38));
    EXPECT_TRUE(client->key(keyPress(kWindow, 39)));
    ns::RunLoop::main().runFor(2.5);
    EXPECT_TRUE(client->isConnected()) << "it answered the first key";
    EXPECT_EQ(typed, (std::vector<std::string>{"press 38"}));

    EXPECT_TRUE(client->key(keyPress(kWindow, 40)));
    ns::RunLoop::main().runFor(1);
    EXPECT_TRUE(client->isConnected()) << "two keys are not yet unanswered for two seconds";
    ns::RunLoop::main().runFor(1.5);
    EXPECT_FALSE(client->isConnected());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("does not answer"), std::string::npos);
    EXPECT_EQ(typed, (std::vector<std::string>{"press 38", "press 39", "release 39", "press 40", "release 40"}));
    EXPECT_FALSE(text->hasMarkedText());
    EXPECT_EQ(text->string(), "ñ");
    const std::vector<std::string> asked = server.take();
    EXPECT_EQ(asked.back(), "close");
    // Given up on for good: keys are typed, and a server appearing again
    // is not taken up.
    EXPECT_FALSE(client->key(keyPress(kWindow, 41)));
    server.client->opened();
    EXPECT_TRUE(server.take().empty());
    EXPECT_FALSE(client->isConnected());
}

} // namespace
