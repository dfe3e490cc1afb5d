// Automatic indentation as a user types into the code editor, on the
// editor component itself (its lexers style what was typed): Python's
// colon at the end of a line, a brace language's block and statement
// words, a block ended by a word, the look-back and the caret when a line's
// indentation changes; and, on the recording double, that nothing is sent
// while the setting is off.
#include "pt_ui_module/chats/CodeEditorComponentFixture.h"
#include "pt_ui_module/chats/CodeEditorViewFixture.h"

#include "ns/Event.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr unsigned kIndentGetCurrentPos = 2008, kIndentSetSel = 2160, kIndentGetLineIndentation = 2127;

// Python with its colon rule; a brace language whose blocks open and close
// with braces (operators, style 10) under keyword lines (style 5); a
// language whose blocks are words (keywords too).
constexpr const char* kIndentProperties =
    "menu.language=Python|py||C|c||Blocks|blk\n"
    "indent.automatic=1\n"
    "use.tabs=0\n"
    "tabsize=4\n"
    "indent.size=4\n"
    "indent.python.colon=1\n"
    "statement.lookback.*=10\n"
    "lexer.*.py=python\n"
    "keywords.*.py=def if return pass\n"
    "indent.size.*.py=4\n"
    "lexer.*.c=cpp\n"
    "keywords.*.c=if else while return int\n"
    "indent.size.*.c=4\n"
    "statement.indent.*.c=5 if else while\n"
    "statement.end.*.c=10 ;\n"
    "block.start.*.c=10 {\n"
    "block.end.*.c=10 }\n"
    "lexer.*.blk=cpp\n"
    "keywords.*.blk=begin end\n"
    "indent.size.*.blk=4\n"
    "statement.end.*.blk=10 ;\n"
    "block.start.*.blk=5 begin\n"
    "block.end.*.blk=5 begin end\n";

class CodeEditorIndentationTest : public CodeEditorComponentTest {
protected:
    std::string properties() const override { return kIndentProperties; }

    void SetUp() override
    {
        CodeEditorComponentTest::SetUp();
        if (HasFatalFailure())
            return;
        window = manager_->existingCodeEditorWindow();
        ASSERT_TRUE(window && view->editor());
        ASSERT_TRUE(window->makeFirstResponder(view->editor()));
    }

    void start(const char* language)
    {
        view->setupCodeType(language);
        view->setEditorString("");
        runUntilIdle();
    }
    // Keys as the user presses them; "\n" is Return.
    void type(const std::string& text)
    {
        for (char c : text) {
            const bool ret = c == '\n';
            const uint16_t code = ret ? ns::KeyCode::Return : 0;
            const std::string characters = ret ? "\r" : std::string(1, c);
            window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window, 0));
            window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window, 0));
        }
        runUntilIdle();
    }
    std::string text() { return view->editor()->string(); }
    int64_t caret() { return view->call(kIndentGetCurrentPos, 0, 0); }

    KLCodeEditorWnd* window = nullptr;
};

TEST_F(CodeEditorIndentationTest, PythonIndentsAfterAColonOperatorOnly)
{
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"def f():\n", "def f():\n    "},
        {"if a:  # why\n", "if a:  # why\n    "},
        {"x = 1  # note:\n", "x = 1  # note:\n"},
        {"    y = 2\n", "    y = 2\n    "},
        {"def f():\nreturn 1\n", "def f():\n    return 1\n    "},
        {"s = 'a:'\n", "s = 'a:'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        start("Python|py");
        type(c.typed);
        EXPECT_EQ(text(), c.expected);
        // The caret ends at the end of the new line's indentation.
        EXPECT_EQ(caret(), int64_t(text().size()));
    }
}

TEST_F(CodeEditorIndentationTest, BracesAndKeywordsIndentAndCloseBlocks)
{
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        // A block opens a step deeper; its closing brace alone on its line
        // goes back to the block's column.
        {"int f() {\nreturn 0;\n}", "int f() {\n    return 0;\n}"},
        // After other text on the line the brace changes nothing.
        {"int f() {\nx; }", "int f() {\n    x; }"},
        // A keyword line indents the next; a brace under it goes back.
        {"if (a)\n{", "if (a)\n{"},
        // Only the line after the keyword's: the next goes back.
        {"if (a)\nx;\ny;", "if (a)\n    x;\ny;"},
        {"while (a) {\nif (b)\nx;", "while (a) {\n    if (b)\n        x;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        start("C|c");
        type(c.typed);
        EXPECT_EQ(text(), c.expected);
    }
}

TEST_F(CodeEditorIndentationTest, AWordEndingABlockMovesItsLineBackWhenTheLineEnds)
{
    start("Blocks|blk");
    type("begin\nx;\nend\n");
    EXPECT_EQ(text(), "begin\n    x;\nend\n");
    EXPECT_EQ(caret(), int64_t(text().size()));
}

TEST_F(CodeEditorIndentationTest, OffOrWithoutAVocabularyNothingIsReindented)
{
    set("indent.automatic", "0");
    start("Python|py");
    type("def f():\n");
    EXPECT_EQ(text(), "def f():\n");
    set("indent.automatic", "1");
    set("indent.python.colon", "0");
    start("Python|py");
    type("def f():\n");
    EXPECT_EQ(text(), "def f():\n") << "the colon rule is off and Python has no vocabulary here";
}

TEST_F(CodeEditorIndentationTest, TheLookBackBoundsTheLinesInspected)
{
    start("C|c");
    view->setEditorString("    {\n    x\n");
    runUntilIdle();
    view->call(4003, 0, -1);
    EXPECT_EQ(view->indentOfBlock(1), 8) << "the brace line above opens a block";
    set("statement.lookback.*", "0");
    start("Python|py");
    start("C|c");
    view->setEditorString("    {\n    x\n");
    view->call(4003, 0, -1);
    EXPECT_EQ(view->statementLookback(), 0);
    EXPECT_EQ(view->indentOfBlock(1), 4) << "only the line itself";
    EXPECT_EQ(view->indentOfBlock(0), 8);
    EXPECT_EQ(view->indentOfBlock(-1), 0);
}

TEST_F(CodeEditorIndentationTest, TheCaretFollowsTheTextOrLandsAtTheNewIndentationEnd)
{
    struct Case {
        const char* line;
        int64_t indent;
        int64_t caret;
        int64_t expected;
    };
    const Case cases[] = {
        {"        abc", 4, 6, 4},    // inside removed white space: the new end
        {"        abc", 4, 3, 3},    // inside the white space kept: stays
        {"        abc", 4, 10, 6},   // after it: moves with the text
        {"        abc", 4, 8, 4},    // at the old end
        {"    abc", 8, 2, 2},        // growing: before the old end stays
        {"    abc", 8, 5, 9},        // after it moves with the text
        {"    abc", 4, 6, 6},        // unchanged
    };
    start("Text|txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " to " + std::to_string(c.indent) + " at " + std::to_string(c.caret));
        view->setEditorString(c.line);
        view->setSelection(c.caret, c.caret);
        view->setLineIndentation(0, c.indent);
        EXPECT_EQ(view->call(kIndentGetLineIndentation, 0, 0), c.indent);
        EXPECT_EQ(view->getSelection(), std::make_pair(c.expected, c.expected));
    }
    view->setEditorString("  abc");
    view->setLineIndentation(0, -4);
    EXPECT_EQ(text(), "  abc");
}

// On the recording double: the messages the indentation sends.
class CodeEditorIndentationMessagesTest : public codeeditorview_test::CodeEditorViewTest {};

TEST_F(CodeEditorIndentationMessagesTest, WithoutTheSettingOrAboveByteCharactersNothingIsAsked)
{
    make("menu.language=C|c\nlexer.*.c=cpp\nblock.start.*.c=10 {\nblock.end.*.c=10 }\n");
    auto fire = [this](int ch) {
        ns::SCNotification record;
        record.nmhdr.code = ns::kCodeEditorCharAdded;
        record.ch = ch;
        editor->fire(record);
    };
    editor->clearCalls();
    fire('\n');
    fire('}');
    EXPECT_TRUE(sent().empty());
    props.SetProperty("indent.automatic", "1");
    fire(0x20AC);
    EXPECT_TRUE(sent().empty());
    // On: the new line takes the block's indentation, through the messages.
    editor->answer(2166, 1);  // the caret on line 1, at its start
    editor->answer(2123, 4);  // indent step
    editor->answer(2127, 4);  // every line indented 4
    fire('\n');
    EXPECT_EQ(count(2126), 1u);
    EXPECT_EQ(editor->callsOf(2126).front().wParam, 1);
    EXPECT_EQ(editor->callsOf(2126).front().lParam, 4);
    EXPECT_EQ(count(kIndentSetSel), 0u) << "the caret did not need to move";
}

} // namespace
} // namespace ptuitest
