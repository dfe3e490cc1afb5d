// What the desktop's input method composes and commits, as the live display
// hands it to the key window's first responder. The server's side is played
// here as its messages arrive (drawing requests in characters, commits):
// no input method server runs headless on the test machines that draws
// through the client's callbacks.
#include "live/X11InputMethod.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
