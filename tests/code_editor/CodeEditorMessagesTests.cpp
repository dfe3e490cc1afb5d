// The editor component through its real library, loaded from the install
// root: each family of messages the code-snippet editor sends, by number.
#include "code_editor/CodeEditorFixture.h"

#include "ns/Color.h"

#include <cstring>

namespace {

using codeeditortest::CodeEditorTest;

// The enum is unscoped so that its names convert straight to the unsigned message parameter of
// get, set and text. The values are the engine's message numbers, so an entry may be added or
// moved but not renumbered.
enum Message : unsigned {
    AddText = 2001, InsertText = 2003, GetLength = 2006, GetCharAt = 2007, GetCurrentPos = 2008, GetStyleAt = 2010,
    SetSavePoint = 2014, SetTabWidth = 2036, SetCodePage = 2037, StyleClearAll = 2050, StyleSetFore = 2051,
    StyleSetBack = 2052, StyleSetItalic = 2054, StyleSetFont = 2056, StyleSetEolFilled = 2057,
    StyleSetUnderline = 2059, StyleSetCase = 2060, StyleSetSizeFractional = 2061, StyleGetSizeFractional = 2062,
    StyleSetWeight = 2063, StyleGetWeight = 2064, StyleSetVisible = 2074, StyleSetChangeable = 2099,
    GetTabWidth = 2121, SetIndent = 2122, GetIndent = 2123, SetUseTabs = 2124, GetUseTabs = 2125,
    SetLineIndentation = 2126, GetLineIndentation = 2127, GetLineIndentPosition = 2128, GetCodePage = 2137,
    GetSelectionStart = 2143, GetSelectionEnd = 2145, GetLineCount = 2154, SetMarginLeft = 2155,
    GetMarginLeft = 2156, SetMarginRight = 2157, GetMarginRight = 2158, GetModify = 2159, SetSel = 2160,
    LineFromPosition = 2166, PositionFromLine = 2167, ReplaceSel = 2170, SetText = 2181, GetText = 2182,
    GetTextLength = 2183, SetMarginWidthN = 2242, GetMarginWidthN = 2243, SetWrapMode = 2268, GetWrapMode = 2269,
    TextWidth = 2276, SetModEventMask = 2359, GetModEventMask = 2378, SetStatus = 2382, GetStatus = 2383,
    PositionAfter = 2418, TargetAsUtf8 = 2447, StyleGetFore = 2481, StyleGetBack = 2482, StyleGetItalic = 2484,
    StyleGetFont = 2486, StyleGetEolFilled = 2487, StyleGetUnderline = 2488, StyleGetCase = 2489,
    StyleGetVisible = 2491, StyleGetChangeable = 2492, ChangeInsertion = 2672, SetTargetRange = 2686,
    GetTargetText = 2687, SetLexer = 4001, GetLexer = 4002, Colourise = 4003, SetKeywords = 4005,
    SetLexerLanguage = 4006, AllocateSubStyles = 4020, GetSubStylesStart = 4021, GetSubStylesLength = 4022,
    SetIdentifiers = 4024, DistanceToSecondaryStyles = 4025, GetSubStyleBases = 4026, GetStyleFromSubStyle = 4027,
};

// Lexer numbers and the C-like lexer's styles, as the engine numbers them.
constexpr int kLexerNull = 1, kLexerPython = 2, kLexerCpp = 3;
// Style numbers mean something only together with their lexer: 5 is a keyword in both lists, but a
// comment is 2 in the C-like lexer and 1 in the Python one.
constexpr int kCppComment = 2, kCppNumber = 4, kCppWord = 5, kCppString = 6, kCppIdentifier = 11;
constexpr int kPythonComment = 1, kPythonWord = 5, kPythonOperator = 10;

std::string wholeText(ns::CodeEditorView& editor)
{
    // The reported length leaves out the terminator, so the buffer and the size passed with
    // GetText are both n + 1. For "x = 1;" n is 6, seven bytes are offered, and the resize drops
    // the last one again.
    int64_t n = editor.getGeneralProperty(GetTextLength, 0);
    std::string out(size_t(n) + 1, '\0');
    editor.setReferenceProperty(GetText, n + 1, out.data());
    out.resize(size_t(n));
    return out;
}

TEST_F(CodeEditorTest, LoadsFromTheInstallRootAndMakesItsViewByClassName)
{
    EXPECT_NE(codeeditortest::componentPath().find("/Frameworks/"), std::string::npos);
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    // The view's class name is the component's name with "View" added, the same string makeEditor
    // looks up.
    EXPECT_EQ(editor->className(), CORVANE_TEST_CODE_EDITOR_NAME "View");
    EXPECT_EQ(editor->frame().size.width, 400);
    EXPECT_TRUE(editor->isEditable());
    // An unknown name gives an empty factory instead of failing, which is what the early return in
    // makeEditor relies on.
    EXPECT_FALSE(ns::viewClassNamed("NoSuchView"));
}

TEST_F(CodeEditorTest, TextLengthsTargetAndCharacters)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    editor->setString("int a;\nint b;\n");
    // Each line is six characters and a newline, so 7 + 7 = 14. The final newline opens an empty
    // third line, hence a line count of 3.
    EXPECT_EQ(get(GetLength), 14);
    EXPECT_EQ(get(GetTextLength), 14);
    EXPECT_EQ(get(GetLineCount), 3);
    EXPECT_EQ(get(GetCharAt, 4), 'a');
    set(SetTargetRange, 4, 5);
    // The target is a range of its own, set here to positions 4 up to but not including 5, which
    // holds just the variable's name.
    EXPECT_EQ(buffer(GetTargetText), "a");
    EXPECT_EQ(buffer(TargetAsUtf8), "a");

    text(InsertText, 0, "// é\n");
    EXPECT_EQ(editor->string(), "// é\nint a;\nint b;\n");
    // Positions count bytes. The inserted line has its slashes at 0 and 1, the space at 2 and é at
    // 3 and 4, so the next character starts at 5.
    EXPECT_EQ(get(PositionAfter, 3), 5) << "é is two bytes";
    set(SetSel, 0, 2);
    text(ReplaceSel, 0, "/*");
    // SetText replaces the whole document, so the selection edit just before it leaves no trace in
    // the text compared next.
    text(SetText, 0, "x = 1;");
    EXPECT_EQ(wholeText(*editor), "x = 1;");
    EXPECT_EQ(get(GetCodePage), 65001) << "UTF-8 from the start";
    set(SetCodePage, 65001);
    EXPECT_EQ(get(GetCodePage), 65001);
}

TEST_F(CodeEditorTest, CLikeLexerColoursKeywordsCommentsNumbersStringsAndSubStyles)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    // Choosing the lexer comes first, since the keyword list and the sub-styles below belong to
    // the current lexer.
    text(SetLexerLanguage, 0, "cpp");
    EXPECT_EQ(get(GetLexer), kLexerCpp);
    text(SetKeywords, 0, "int return");
    editor->setString("int f() { return 42; } // done\nchar* s = \"hi\"; widget w;\n");
    set(Colourise, 0, -1);
    // Positions into the first line: "int" starts at 0, "return" at 10 and "42" at 17, while 24 is
    // the second slash of the comment. The line ends at 30, so the second starts at 31 and 42 is
    // the "h" inside the quotes.
    EXPECT_EQ(get(GetStyleAt, 0), kCppWord);
    EXPECT_EQ(get(GetStyleAt, 10), kCppWord) << "return";
    EXPECT_EQ(get(GetStyleAt, 17), kCppNumber);
    EXPECT_EQ(get(GetStyleAt, 24), kCppComment);
    EXPECT_EQ(get(GetStyleAt, 42), kCppString);

    // Identifiers get sub-styles of their own, as the property store asks.
    std::string bases = buffer(GetSubStyleBases);
    // The answer is a string whose bytes are style numbers, so the identifier style is searched
    // for as the character with value 11.
    ASSERT_NE(bases.find(char(kCppIdentifier)), std::string::npos);
    // Asks for two consecutive styles under the identifier style and gets the first one's number.
    // A negative answer means none were allocated, and the checks below would then have no base to
    // count from.
    int64_t start = set(AllocateSubStyles, kCppIdentifier, 2);
    ASSERT_GE(start, 0);
    EXPECT_EQ(get(GetSubStylesStart, kCppIdentifier), start);
    EXPECT_EQ(get(GetSubStylesLength, kCppIdentifier), 2);
    // The word goes to the second of the two sub-styles, start + 1, so a lexer that used just the
    // first would fail. The text has to be coloured again before the new list shows in its styles.
    text(SetIdentifiers, start + 1, "widget");
    set(Colourise, 0, -1);
    int64_t widget = int64_t(editor->string().find("widget"));
    EXPECT_EQ(get(GetStyleAt, widget), start + 1);
    // The mapping also runs backwards: a sub-style's number leads to the base style it was
    // allocated from.
    EXPECT_EQ(get(GetStyleFromSubStyle, start + 1), kCppIdentifier);
    EXPECT_GT(get(DistanceToSecondaryStyles), 0);

    // Keyword sets 0 to 8 are all taken (the C-like lexer reads a few).
    for (int set = 0; set <= 8; ++set)
        text(SetKeywords, set, "int");
}

TEST_F(CodeEditorTest, PythonPlainTextAndLexersByNumber)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* name;
        int lexer;
    };
    // Each lexer is chosen by name and read back by number, which ties the names to the constants
    // above.
    for (auto c : {Case{"python", kLexerPython}, Case{"null", kLexerNull}, Case{"cpp", kLexerCpp}}) {
        text(SetLexerLanguage, 0, c.name);
        EXPECT_EQ(get(GetLexer), c.lexer) << c.name;
    }
    text(SetLexerLanguage, 0, "python");
    text(SetKeywords, 0, "def return");
    editor->setString("def f():  # note\n    return 1\n");
    set(Colourise, 0, -1);
    // In the first line "def" starts at 0, the colon is at 7 and, after two spaces, the comment
    // sign is at 10.
    EXPECT_EQ(get(GetStyleAt, 0), kPythonWord);
    EXPECT_EQ(get(GetStyleAt, 7), kPythonOperator) << "the colon";
    EXPECT_EQ(get(GetStyleAt, 10), kPythonComment);

    set(SetLexer, kLexerNull);
    EXPECT_EQ(get(GetLexer), kLexerNull);
    set(Colourise, 0, -1);
    // Position 0 held the Python keyword style before the switch. Reading 0 now shows that
    // colouring again replaced the old styles.
    EXPECT_EQ(get(GetStyleAt, 0), 0) << "plain text has one style";
}

TEST_F(CodeEditorTest, EveryStyleTakesEveryAttributeTheConfigurationSets)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    // The list takes both ends of the style range, 0 and 255, and values between them, among them
    // 32, the default style that StyleClearAll copies.
    for (int style : {0, 32, 33, 127, 255}) {
        SCOPED_TRACE(style);
        set(StyleSetFore, style, 0x0000FF);
        set(StyleSetBack, style, 0xFDF9F8);
        set(StyleSetItalic, style, 1);
        set(StyleSetWeight, style, 700);
        text(StyleSetFont, style, "DejaVu Sans Mono");
        set(StyleSetSizeFractional, style, 1150);
        set(StyleSetEolFilled, style, 1);
        set(StyleSetUnderline, style, 1);
        set(StyleSetCase, style, 1);
        set(StyleSetVisible, style, 0);
        set(StyleSetChangeable, style, 0);
        // The values are read back after the whole group is set, so an attribute that overwrote
        // another one would show up here.
        EXPECT_EQ(get(StyleGetFore, style), 0x0000FF);
        EXPECT_EQ(get(StyleGetBack, style), 0xFDF9F8);
        EXPECT_EQ(get(StyleGetItalic, style), 1);
        EXPECT_EQ(get(StyleGetWeight, style), 700);
        EXPECT_EQ(buffer(StyleGetFont, style), "DejaVu Sans Mono");
        EXPECT_EQ(get(StyleGetSizeFractional, style), 1150);
        EXPECT_EQ(get(StyleGetEolFilled, style), 1);
        EXPECT_EQ(get(StyleGetUnderline, style), 1);
        EXPECT_EQ(get(StyleGetCase, style), 1);
        EXPECT_EQ(get(StyleGetVisible, style), 0);
        EXPECT_EQ(get(StyleGetChangeable, style), 0);
    }
    // A colour object arrives as the engine's RGB value.
    auto gutter = ns::Color::rgb(248 / 255.0, 249 / 255.0, 253 / 255.0);
    editor->setColorProperty(StyleSetBack, 33, gutter.get());
    EXPECT_EQ(get(StyleGetBack, 33), 248 + 249 * 256 + 253 * 65536);
    set(StyleSetFore, 32, 0x123456);
    set(StyleClearAll, 0);
    // Style 255 was given 0x0000FF in the loop, so finding 0x123456 shows that clear-all
    // overwrites colours already set instead of filling gaps.
    EXPECT_EQ(get(StyleGetFore, 255), 0x123456) << "clear-all copies the default style";
}

TEST_F(CodeEditorTest, SelectionCaretLinesIndentationTabsMarginsAndWrap)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    editor->setString("if (x) {\ny = 1;\n}\n");
    set(SetSel, 2, 5);
    EXPECT_EQ(get(GetSelectionStart), 2);
    EXPECT_EQ(get(GetSelectionEnd), 5);
    // The second argument of SetSel is where the caret ends up, so the current position equals the
    // selection's end.
    EXPECT_EQ(get(GetCurrentPos), 5);
    EXPECT_EQ(get(LineFromPosition, 10), 1);
    EXPECT_EQ(get(PositionFromLine, 2), 16);

    set(SetUseTabs, 0);
    set(SetTabWidth, 8);
    set(SetIndent, 4);
    EXPECT_EQ(get(GetUseTabs), 0);
    EXPECT_EQ(get(GetTabWidth), 8);
    EXPECT_EQ(get(GetIndent), 4);
    set(SetLineIndentation, 1, 4);
    EXPECT_EQ(get(GetLineIndentation, 1), 4);
    EXPECT_EQ(get(GetLineIndentPosition, 1), 13);
    EXPECT_EQ(editor->string(), "if (x) {\n    y = 1;\n}\n");

    set(SetMarginWidthN, 0, 31);
    EXPECT_EQ(get(GetMarginWidthN, 0), 31);
    set(SetMarginLeft, 0, 3);
    set(SetMarginRight, 0, 5);
    // Both margins were set through the second argument, with the first left at 0; the getters
    // take no argument of their own.
    EXPECT_EQ(get(GetMarginLeft), 3);
    EXPECT_EQ(get(GetMarginRight), 5);
    int64_t one = text(TextWidth, 33, "9");
    int64_t three = text(TextWidth, 33, "999");
    EXPECT_GT(one, 0);
    // Widths come back as whole numbers, so three digits measured together may differ from three
    // times one digit by rounding. The slack of 2 allows for that.
    EXPECT_NEAR(three, 3 * one, 2);

    set(SetWrapMode, 1);
    EXPECT_EQ(get(GetWrapMode), 1);
    set(SetWrapMode, 0);
    EXPECT_EQ(get(GetWrapMode), 0);
}

TEST_F(CodeEditorTest, SavePointModifiedFlagAndStatus)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    editor->setString("a");
    set(SetSavePoint, 0);
    // Setting the string counts as a change, so the save point is needed to start the test from an
    // unmodified document.
    EXPECT_EQ(get(GetModify), 0);
    // AddText takes the number of bytes as its first argument, here 1 for "b".
    text(AddText, 1, "b");
    EXPECT_EQ(get(GetModify), 1);
    set(SetSavePoint, 0);
    EXPECT_EQ(get(GetModify), 0);
    set(SetStatus, 2);
    EXPECT_EQ(get(GetStatus), 2);
    set(SetStatus, 0);
    EXPECT_EQ(get(GetStatus), 0);
}

TEST_F(CodeEditorTest, TheInsertCheckLetsTheDelegateCutAnInsertion)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    set(SetModEventMask, 8);
    set(SetModEventMask, get(GetModEventMask) | 0x100103);
    // The new mask is joined with the one read back, so the 8 set first must survive: 0x100103 | 8
    // is 0x10010B.
    EXPECT_EQ(get(GetModEventMask), 0x100103 | 8);
    // The text goes in before the handler is installed, so the limit does not apply to it.
    editor->setString("12345678");
    constexpr int64_t kLimit = 10;
    delegate->onNotification = [&](ns::SCNotification* n) {
        if (n->nmhdr.code != ns::kCodeEditorModified || !(n->modificationType & ns::kCodeEditorModInsertCheck))
            return;
        // While the check runs, the insertion is not yet in the document, so this length covers
        // the existing text alone and n->length has to be added.
        int64_t length = editor->getGeneralProperty(GetLength, 0);
        if (length + n->length > kLimit)
            editor->setReferenceProperty(ChangeInsertion, std::max<int64_t>(0, kLimit - length), n->text);
    };
    // Eight characters are present and six arrive: 8 + 6 = 14 exceeds 10, so the insertion is cut
    // to 10 - 8 = 2 and "ab" goes in at the start.
    text(ReplaceSel, 0, "abcdef");
    EXPECT_EQ(editor->string(), "ab12345678");
    // Now 10 + 1 exceeds the limit and the room left is 0, so the insertion is replaced by an
    // empty one.
    text(ReplaceSel, 0, "x");
    EXPECT_EQ(editor->string(), "ab12345678") << "at the limit nothing goes in";
    // The record's text is the insertion, terminated where its length ends.
    bool sawCheck = false;
    for (const auto& r : delegate->received)
        if (r.modificationType & ns::kCodeEditorModInsertCheck) {
            sawCheck = true;
            // The recorder copied each check before the handler cut it, so the first insertion is
            // seen at its full length of 6, not at 2.
            EXPECT_EQ(int64_t(r.text.size()), r.length);
        }
    EXPECT_TRUE(sawCheck);
}

TEST_F(CodeEditorTest, UnknownMessagesAnswerZeroAndAreLoggedOnce)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous sink must be back before this test
    // returns. The checks in between are EXPECTs, which do not leave the function early.
    auto previous = ns::Log::setSink([&](const ns::LogLine& line) {
        if (line.category == "CodeEditor")
            lines.push_back(line.message);
    });
    editor->setString("abc");
    // A number nothing else in the process sent, so its one line falls here.
    static unsigned nextUnknown = 9000;
    // The counter is static so that repeating the test in one process uses 9000, then 9001. A
    // number already logged would give no second line and fail the count.
    const unsigned unknown = nextUnknown++;
    // The same number goes through all three ways of sending, yet just one log line is expected
    // for them together.
    EXPECT_EQ(get(unknown), 0);
    EXPECT_EQ(set(unknown, 1, 2), 0);
    EXPECT_EQ(text(unknown, 0, "x"), 0);
    EXPECT_EQ(get(2184), 0) << "the engine's direct function is not handed out";
    ns::Log::setSink(previous);
    size_t mentions = 0;
    // The comparison adds 1 for each line that names the number; lines about other messages, such
    // as the one above, do not count.
    for (const auto& l : lines)
        mentions += l.find(std::to_string(unknown)) != std::string::npos;
    EXPECT_EQ(mentions, 1u);
    EXPECT_EQ(editor->string(), "abc");
}

TEST_F(CodeEditorTest, TextsAreCheckedAndTheirLengthsNotTrusted)
{
    editor = makeEditor();
    ASSERT_NE(editor, nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. The second bad byte, 0xC3, opens a two-byte character that the end of the text cuts
    // short.
    const char invalid[] = "a\xff" "b\xc3";
    text(SetText, 0, invalid);
    EXPECT_EQ(editor->string(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD") << "each bad byte becomes U+FFFD";
    editor->setString("");
    // A length past the end of the text reads only up to its zero.
    text(AddText, 1000, "xyz");
    EXPECT_EQ(editor->string(), "xyz");
    // Here the length is shorter than the text, so it decides: two bytes are added after "xyz" and
    // the rest is ignored.
    text(AddText, 2, "12345");
    EXPECT_EQ(editor->string(), "xyz12");
    text(SetKeywords, 0, nullptr);
    // A null text is taken as an empty one, so the document is cleared. The null keyword list
    // before it just has to be accepted.
    text(SetText, 0, nullptr);
    EXPECT_EQ(editor->string(), "");
}

} // namespace
