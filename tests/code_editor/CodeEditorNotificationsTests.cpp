// What the editor component tells its delegate, through its real library:
// typing, modifications, dropped files, magnification and focus; and the
// picture of a coloured C-like snippet in a window.
#include "code_editor/CodeEditorFixture.h"

#include "render/GoldenPicture.h"
#include "render/WindowPicture.h"
#include "support/TestPaths.h"

#include "ns/Application.h"
#include "ns/DraggingSession.h"
#include "ns/Event.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

namespace {

using codeeditortest::CodeEditorTest;

// Puts the editor into a real window so that keys, focus and drops reach it as events instead of
// messages. The application state is reset before the window exists and again after the editor and
// library are gone, so nothing carries over between tests.
class CodeEditorWindowTest : public CodeEditorTest {
protected:
    void SetUp() override
    {
        CodeEditorTest::SetUp();
        ns::Application::resetForTesting();
        window = ns::make<ns::Window>(ns::Rect(100, 100, 420, 220), ns::WindowStyleMask::Titled);
        window->setTitle("main.c");
        // A margin of 10 on each side of the 420 by 220 window leaves the 400 by 200 editor.
        editor = makeEditor(ns::Rect(10, 10, 400, 200));
        ASSERT_NE(editor, nullptr);
        window->contentView()->addSubview(editor);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // The window goes first because its content view also holds the editor. If it stayed, the
        // view would outlive the reset in the base class, which releases the plug-in.
        if (window)
            window->close();
        window.reset();
        CodeEditorTest::TearDown();
        ns::Application::resetForTesting();
    }

    void type(uint16_t keyCode, const std::string& characters, uint64_t modifiers = 0)
    {
        // The event goes to the window, which passes it to its first responder, so a test must
        // give the editor focus before typing. The characters carry the text; key code 0 serves
        // for plain ones.
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, keyCode, characters, window.get(), modifiers));
    }

    ns::Ref<ns::Window> window;
};

TEST_F(CodeEditorWindowTest, TypingReportsEachCharacterAndModificationAndFocusComesAndGoes)
{
    ASSERT_TRUE(window->makeFirstResponder(editor.get()));
    // The whole list is compared, so this also shows that nothing was reported before focus
    // arrived.
    EXPECT_EQ(delegate->codes(), std::vector<unsigned>{ns::kCodeEditorFocusIn});
    delegate->received.clear();
    // Modifications are reported once asked for, as the editor's
    // configuration does.
    editor->setGeneralProperty(2359, 0x100103, 0);

    type(0, "a");
    type(ns::KeyCode::Return, "\r");
    ASSERT_EQ(editor->string(), "a\n");
    std::vector<codeeditortest::Received> inserts;
    std::vector<int> typed;
    for (const auto& r : delegate->received) {
        if (r.code == ns::kCodeEditorModified && (r.modificationType & ns::kCodeEditorModInsertText))
            inserts.push_back(r);
        if (r.code == ns::kCodeEditorCharAdded)
            typed.push_back(r.ch);
    }
    // Return is sent as a carriage return but reported, like the text itself, as a newline.
    EXPECT_EQ(typed, (std::vector<int>{'a', '\n'}));
    ASSERT_EQ(inserts.size(), 2u);
    EXPECT_EQ(inserts[0].text, "a");
    EXPECT_EQ(inserts[0].length, 1);
    EXPECT_EQ(inserts[0].linesAdded, 0);
    // The newline goes in after "a", at position 1, and adds one line, while the letter before it
    // added none.
    EXPECT_EQ(inserts[1].position, 1);
    EXPECT_EQ(inserts[1].linesAdded, 1);

    // The caret stands after the newline, so Delete removes it and joins the lines; the last
    // record therefore counts -1 lines.
    type(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(editor->string(), "a");
    ASSERT_FALSE(delegate->received.empty());
    EXPECT_TRUE(delegate->received.back().modificationType & ns::kCodeEditorModDeleteText);
    EXPECT_EQ(delegate->received.back().linesAdded, -1);

    delegate->received.clear();
    ASSERT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(delegate->codes(), std::vector<unsigned>{ns::kCodeEditorFocusOut});
}

// Each key's characters reach the text whole, as a text field keeps them:
// characters outside the Basic Multilingual Plane (both UTF-16 halves),
// combining marks, joiners and whole joined sequences in one key.
TEST_F(CodeEditorWindowTest, EveryTypedCharacterReachesTheText)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* text;
    };
    // The expected text is the keys' bytes joined in order. An emoji such as the thumb is one
    // character but four bytes in UTF-8 and two units in UTF-16, so losing either half would show.
    // Literals are split before "b", which a hex escape would otherwise take in.
    const Case cases[] = {
        {"basic plane", {"a", "\xc3\xa9", "\xe2\x82\xac", "b"}, "a\xc3\xa9\xe2\x82\xac" "b"},
        {"an emoji between letters", {"a", "\xf0\x9f\x91\x8d", "b"}, "a\xf0\x9f\x91\x8d" "b"},
        {"a mathematical letter and an ancient script", {"\xf0\x9d\x90\x80", "\xf0\x90\x8c\xb0"},
         "\xf0\x9d\x90\x80\xf0\x90\x8c\xb0"},
        {"a combining accent as its own key", {"e", "\xcc\x81"}, "e\xcc\x81"},
        {"a joined family key by key", {"\xf0\x9f\x91\xa8", "\xe2\x80\x8d", "\xf0\x9f\x91\xa9"},
         "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"},
        {"a joined sequence in one key", {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x92\xbb"},
         "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x92\xbb"},
        {"a flag (two regional indicators) in one key", {"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7"},
         "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7"},
    };
    ASSERT_TRUE(window->makeFirstResponder(editor.get()));
    for (const Case& c : cases) {
        // Each case starts from an empty text, so one failure does not spill into the next; the
        // focus stays where it is.
        editor->setString("");
        for (const std::string& key : c.keys)
            type(0, key);
        EXPECT_EQ(editor->string(), c.text) << c.what;
    }
    // Typing an emoji over a selection replaces it, as any character does.
    editor->setString("abc");
    editor->setGeneralProperty(2160, 0, 3);  // select all
    type(0, "\xf0\x9f\x91\x8d");
    EXPECT_EQ(editor->string(), "\xf0\x9f\x91\x8d");
}

TEST_F(CodeEditorWindowTest, APastesCheckBeforeItCarriesThePastedText)
{
    ASSERT_TRUE(window->makeFirstResponder(editor.get()));
    // Message numbers are written out in these tests; the same numbers have names in the enum of
    // the message tests, where 2359 is SetModEventMask and 2160 is SetSel.
    editor->setGeneralProperty(2359, 0x100103, 0);
    editor->setString("one\ntwo");
    editor->setGeneralProperty(2160, 0, 7);  // select all
    type(0, "c", ns::EventModifier::Command);
    // Without this the text would still be selected and the paste would replace it instead of
    // adding to it. The text is 3 + 1 + 3 = 7 bytes long, so 7 is its end.
    editor->setGeneralProperty(2025, 7, 0);  // the caret at the end
    // Dropping the records of the earlier edits leaves those of the paste alone to be counted.
    delegate->received.clear();
    type(0, "v", ns::EventModifier::Command);
    ASSERT_EQ(editor->string(), "one\ntwoone\ntwo");
    std::vector<codeeditortest::Received> checks;
    for (const auto& r : delegate->received)
        if (r.code == ns::kCodeEditorModified && (r.modificationType & ns::kCodeEditorModInsertCheck))
            checks.push_back(r);
    // Two lines are pasted, yet one check covers them together, so a delegate can judge the paste
    // as a whole.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].text, "one\ntwo");
    EXPECT_EQ(checks[0].length, 7);
}

TEST_F(CodeEditorWindowTest, MagnificationAndDroppedFilesAreReported)
{
    editor->setGeneralProperty(2373, 2, 0);  // magnify by 2 points
    // This test never gives the editor focus, so the zoom is the only record expected.
    ASSERT_EQ(delegate->codes(), std::vector<unsigned>{ns::kCodeEditorZoom});
    EXPECT_EQ(editor->getGeneralProperty(2374, 0), 2);
    delegate->received.clear();

    ns::Pasteboard scratch("scratch");
    // The space in the name shows the form of the path: it has to arrive as it is, not encoded as
    // in a URL.
    ASSERT_TRUE(scratch.writeFilePaths({"/tmp/snippets/main b.c"}));
    // With the window's origin at 100, 100, this point lies about 100 in from it on both axes,
    // well inside the editor's frame.
    auto session = ns::DraggingSession::beginExternal(scratch.items(), {200, 200}, ns::DragOperationCopy);
    ASSERT_TRUE(session);
    // The view is converted to its Object base so that both sides of the comparison are the same
    // pointer type.
    EXPECT_EQ(session->currentDestination(), static_cast<ns::Object*>(editor.get()));
    EXPECT_EQ(session->dropAt({210, 210}), ns::DragOperationCopy);
    ASSERT_EQ(delegate->codes(), std::vector<unsigned>{ns::kCodeEditorURIDropped});
    EXPECT_EQ(delegate->received[0].text, "/tmp/snippets/main b.c") << "a file comes as its path";
    EXPECT_EQ(editor->string(), "") << "the drop itself inserts nothing";
}

TEST_F(CodeEditorWindowTest, APictureShowsAColouredCLikeSnippet)
{
    auto t = [&](unsigned m, int64_t w, const char* l) { editor->setReferenceProperty(m, w, l); };
    auto s = [&](unsigned m, int64_t w, int64_t l) { editor->setGeneralProperty(m, w, l); };
    t(4006, 0, "cpp");
    t(4005, 0, "int return void char");
    t(2056, 32, "DejaVu Sans Mono");
    s(2055, 32, 11);
    // The order matters: clear-all copies style 32 over the others, so the font and size must be
    // set before it and the single colours after it, or they would be lost.
    s(2050, 0, 0);                   // every style from the default
    // Blue is the high byte: 0xC04000 is blue 192, green 64 and red 0.
    s(2051, 5, 0xC04000);            // keywords: blue
    s(2053, 5, 1);
    s(2051, 2, 0x008000);          // comments: green
    s(2054, 2, 1);
    s(2051, 4, 0x0060C0);          // numbers: brown
    s(2051, 6, 0x1515A3);          // strings: red
    s(2051, 10, 0x404040);         // operators
    s(2240, 0, 1);                   // line numbers in margin 0
    s(2242, 0, 28);
    editor->setString("// Greets the reader.\nint main(void) {\n    char* s = \"hello\";\n    return 42;\n}\n");
    s(4003, 0, -1);
    // Lets work queued on the main run loop finish, so the picture is not taken before the window
    // has settled.
    ns::RunLoop::main().runUntilIdle();

    const render::Picture picture = render::WindowPicture::of(*window, 1);
    // At scale 1 the picture is as wide as the window. A wrong size stops the test here, before
    // pixels are compared.
    ASSERT_EQ(picture.width(), 420);
    EXPECT_TRUE(rendertest::matchesGolden(picture, testpaths::source("tests/code_editor/golden/c-snippet.png")));
}

} // namespace
