// The editor configured from the property store on a language change: the
// order of the steps, the settings table with its defaults, the lexer and
// keywords, sub-styles, styles ("*" then the language), the line-number
// margin, tabs and indentation, the display name and the indentation
// vocabulary, on the recording editor double; and the shipped
// Embedded.properties, whose every language resolves.
#include "pt_ui_module/chats/CodeEditorViewFixture.h"

#include "chats/code_snippet/KLCodeBackColorView.h"
#include "chats/code_snippet/StyleDefinition.h"

#include "ns/Bundle.h"
#include "ns/String.h"

#include <algorithm>

namespace {

using namespace codeeditorview_test;
using Call = RecordingCodeEditorView::Call;

// Menu entries are separated by "||", and each holds a name and an extension separated by "|". The
// text ends in a newline so that a test can append its own property lines directly.
constexpr const char* kPythonMenu = "menu.language=Text|txt||Python|py\nlexer.*.py=python\n";

// Shared ground for the configuration tests: choosePython runs one language change against a fresh
// store, and callsOf then picks the recorded editor messages of one kind. Expected calls are
// written with c(), and comparing whole vectors checks count, order and arguments together.
class CodeEditorConfigTest : public CodeEditorViewTest {
protected:
    // Python chosen afresh over a store of kPythonMenu plus extra.
    void choosePython(const std::string& extra, int64_t modMask = 0)
    {
        // The view is built only when there is none. A test that calls make itself, and sets
        // answers on that editor, keeps both through this call.
        if (!view)
            make(kPythonMenu);
        // The store is emptied in place, so keys from an earlier row cannot leak into the next,
        // while a pointer to props stays valid.
        props = PropSetFile();
        props.ReadProperties(std::string(kPythonMenu) + extra);
        // Drops what was recorded while the view was built or by an earlier choice, so a test
        // counts only the messages of this language change.
        editor->clearCalls();
        editor->answer(SCI_GETMODEVENTMASK, modMask);
        // Without this the view would still hold ".py" from the previous choice, and choosing
        // Python again would not be a change of extension.
        view->codeTypeExtension.clear();
        view->setupCodeType("Python|py");
        // Work left to the run loop has to finish before the recorded calls are read.
        runUntilIdle();
    }
    std::vector<Call> callsOf(unsigned message) const
    {
        std::vector<Call> out;
        for (const auto& c : sent())
            if (c.message == message)
                out.push_back(c);
        return out;
    }
    static Call c(unsigned message, int64_t w, int64_t l = 0, std::optional<std::string> text = std::nullopt)
    {
        // A call without text carries nullopt, which std::optional holds to be different from an
        // empty string; a message sent with "" must be expected as "".
        return Call{message, w, l, std::move(text)};
    }
};

// The expected messages must appear as a subsequence of those recorded: others may come in
// between, but none listed may be missing or come earlier than its predecessor.
TEST_F(CodeEditorConfigTest, ALanguageChangeRunsItsStepsInOrderAndColoursOnce)
{
    // The editor reports 0x8 as its present event mask. The second mask expected below, 0x10010B,
    // is that bit joined with 0x100103, so an existing bit must survive the change.
    choosePython("", 0x8);
    const std::vector<unsigned> order = {
        SCI_SETLEXERLANGUAGE, 4005, 4026, 2069, 2668, 2563, 2565, 2614, 2567, 2596, 2264, 2188, 2096, 2470, 2402,
        2403, 2361, 2363, 2365, 2067, 2068, 2478, 2084, 2085, 2611, 2058, 2050, 4025, 2155, 2157, SCI_SETMARGINWIDTHN,
        SCI_TEXTWIDTH, 2035, 2444, 2132, 2212, 2233, 2359, SCI_GETMODEVENTMASK, 2274, 2516, 2130, 2277, 2458, 2124,
        2122, 2037, SCI_COLOURISE};
    const auto calls = sent();
    size_t at = 0;
    for (unsigned message : order) {
        // The search resumes at the last match itself, not after it. That is enough because no
        // message number is listed twice, so one call cannot satisfy two steps.
        auto it = std::find_if(calls.begin() + long(at), calls.end(),
                               [&](const Call& x) { return x.message == message; });
        // Stops the test here, since the next line would otherwise turn the end iterator into a
        // position.
        ASSERT_NE(it, calls.end()) << "missing or out of order: " << message;
        at = size_t(it - calls.begin());
    }
    // Colouring from 0 to -1 covers the whole document. It must be the last call, after lexer,
    // keywords and styles are in place, and must happen once only.
    EXPECT_EQ(calls.back(), c(SCI_COLOURISE, 0, -1));
    EXPECT_EQ(callsOf(SCI_COLOURISE).size(), 1u);
    // Keyword sets 0 to 8.
    std::vector<int64_t> sets;
    // No keywords are defined here, yet all nine sets are sent, so words of a previous language
    // cannot remain in a set the new one does not fill.
    for (const auto& k : callsOf(4005))
        sets.push_back(k.wParam);
    EXPECT_EQ(sets, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The mask: fold changes, then what the editor has plus the edits.
    EXPECT_EQ(callsOf(2359), (std::vector<Call>{c(2359, 0x8), c(2359, 0x10010B)}));
    EXPECT_EQ(view->codeLanguage, "python");
}

// Each row gives the extra properties, one message and the exact calls expected for it. Rows with
// empty properties fix the default; an empty expected list means the message must not be sent at
// all.
TEST_F(CodeEditorConfigTest, TheSettingsTableAndItsDefaults)
{
    // Colours are written #RRGGBB but sent with red in the lowest byte: #102030 becomes 0x302010,
    // and #FF0000 becomes 0xFF.
    struct Row {
        const char* properties;
        unsigned message;
        std::vector<Call> expected;
    };
    // Some rows show combined rules. The caret policy starts as 0x1 | 0x8; switching xslop and
    // xeven off and xstrict and xjumps on gives 0x4 | 0x10. A selection foreground alone turns the
    // default selection background off. The examine value counts only while indentation guides are
    // on, and its *.py form beats the general one. "500ms" is read as 500, buffered.draw=2 is sent
    // as 1, and $(w) is expanded before the number is read.
    const Row rows[] = {
        {"", 2069, {c(2069, 0)}},
        {"caret.fore=#102030", 2069, {c(2069, 0x302010)}},
        {"", 2668, {c(2668, 0)}},
        {"selection.rectangular.switch.mouse=1", 2668, {c(2668, 1)}},
        {"", 2563, {c(2563, 1)}},
        {"selection.multiple=0", 2563, {c(2563, 0)}},
        {"", 2565, {c(2565, 1)}},
        {"", 2614, {c(2614, 1)}},
        {"", 2567, {c(2567, 1)}},
        {"", 2596, {c(2596, 1)}},
        {"virtual.space=3", 2596, {c(2596, 3)}},
        {"", 2264, {c(2264, 10000000)}},
        {"", 2188, {c(2188, 1)}},
        {"caret.width=$(w)\nw=3", 2188, {c(2188, 3)}},
        {"", 2096, {c(2096, 0)}},
        {"", 2098, {}},
        {"caret.line.back=#FF0000", 2096, {c(2096, 1)}},
        {"caret.line.back=#FF0000", 2098, {c(2098, 0xFF)}},
        {"", 2470, {c(2470, 256)}},
        {"", 2076, {}},
        {"caret.period=0", 2076, {c(2076, 0)}},
        {"caret.period=500ms", 2076, {c(2076, 500)}},
        {"", 2402, {c(2402, 0x1 | 0x8, 50)}},
        {"caret.policy.xslop=0\ncaret.policy.xeven=0\ncaret.policy.xstrict=1\ncaret.policy.xjumps=1\n"
         "caret.policy.width=20",
         2402, {c(2402, 0x4 | 0x10, 20)}},
        {"", 2403, {c(2403, 0x1 | 0x8, 0)}},
        {"caret.policy.ystrict=1\ncaret.policy.lines=3", 2403, {c(2403, 0x1 | 0x4 | 0x8, 3)}},
        {"", 2361, {c(2361, 0)}},
        {"edge.column=80", 2361, {c(2361, 80)}},
        {"", 2363, {c(2363, 0)}},
        {"", 2365, {c(2365, 0xDADAFF)}},
        {"edge.colour=#112233", 2365, {c(2365, 0x332211)}},
        {"", 2067, {c(2067, 0, 0)}},
        {"selection.fore=#FF0000", 2067, {c(2067, 1, 0xFF)}},
        {"", 2068, {c(2068, 1, 0xC0C0C0)}},
        {"selection.fore=#FF0000", 2068, {c(2068, 0, 0)}},
        {"selection.back=#0000FF", 2068, {c(2068, 1, 0xFF0000)}},
        {"selection.fore=#FF0000\nselection.back=#00FF00", 2068, {c(2068, 1, 0xFF00)}},
        {"", 2478, {c(2478, 256)}},
        {"", 2084, {c(2084, 0, 0)}},
        {"whitespace.fore=#010203", 2084, {c(2084, 1, 0x030201)}},
        {"", 2085, {c(2085, 0, 0)}},
        {"whitespace.back=#010203", 2085, {c(2085, 1, 0x030201)}},
        {"", 2155, {c(2155, 0, 1)}},
        {"blank.margin.left=4", 2155, {c(2155, 0, 4)}},
        {"", 2157, {c(2157, 0, 1)}},
        {"", 2035, {c(2035, 0)}},
        {"buffered.draw=2", 2035, {c(2035, 1)}},
        {"", 2444, {c(2444, 0)}},
        {"", 2077, {}},
        {"word.characters.*.py=abc_", 2077, {c(2077, 0, 0, "abc_")}},
        {"", 2132, {c(2132, 0)}},
        {"view.indentation.guides=1", 2132, {c(2132, 1)}},
        {"view.indentation.guides=1\nview.indentation.examine=3", 2132, {c(2132, 3)}},
        {"view.indentation.guides=1\nview.indentation.examine=3\nview.indentation.examine.*.py=2", 2132,
         {c(2132, 2)}},
        {"view.indentation.examine=3", 2132, {c(2132, 0)}},
        {"", 2212, {c(2212, 32)}},
        {"", 2233, {c(2233, 0)}},
        {"fold.flags=16", 2233, {c(2233, 16)}},
        {"", 2274, {c(2274, 2000)}},
        {"", 2516, {c(2516, 1)}},
        {"", 2130, {c(2130, 1)}},
        {"", 2277, {c(2277, 1)}},
        {"", 2458, {c(2458, 0)}},
        {"caret.sticky=1", 2458, {c(2458, 1)}},
        {"", 2037, {c(2037, 65001)}},
    };
    for (const auto& row : rows) {
        choosePython(row.properties);
        // Several rows share a message, so the failure text names both the message and the
        // properties.
        EXPECT_EQ(callsOf(row.message), row.expected) << row.message << " with \"" << row.properties << "\"";
    }
}

// Covers the symbol margin (1), the line-number margin (0) and the frame's left margin computed
// from both.
TEST_F(CodeEditorConfigTest, MarginsAndTheGutter)
{
    // nines is the text measured to size the number margin. With "3+" the digits grow with the
    // line count: 999 lines give "999", 1000 give "9999" and 123456 give "999999". Without the
    // plus, "4" stays at four digits even for 100000 lines, and "0+" still yields one. A
    // margin.width of 0 falls back to 8.
    struct Row {
        const char* properties;
        int64_t lines;
        std::string nines;
        int64_t symbolMargin;
    } rows[] = {
        {"", 5, "9", 8},
        {"margin.width=0", 5, "9", 8},
        {"margin.width=12", 5, "9", 12},
        {"line.margin.width=3+", 999, "999", 8},
        {"line.margin.width=3+", 1000, "9999", 8},
        {"line.margin.width=3+", 123456, "999999", 8},
        {"line.margin.width=4", 100000, "9999", 8},
        {"line.margin.width=0+", 3, "9", 8},
    };
    for (const auto& row : rows) {
        make(kPythonMenu);
        // Answers belong to the editor that make has just built, and must be set before Python is
        // chosen because the gutter is sized during that change.
        editor->answer(SCI_GETLINECOUNT, row.lines);
        editor->answer(SCI_TEXTWIDTH, 21);
        choosePython(row.properties);
        const auto widths = callsOf(SCI_SETMARGINWIDTHN);
        // Exactly two widths are expected, the symbol margin first; the assertion also guards the
        // two indexed reads below.
        ASSERT_EQ(widths.size(), 2u) << row.properties;
        EXPECT_EQ(widths[0], c(SCI_SETMARGINWIDTHN, 1, row.symbolMargin)) << row.properties;
        // The editor answers 21 for the text width, and the margin adds 10 to it, giving 31 in
        // each row.
        EXPECT_EQ(widths[1], c(SCI_SETMARGINWIDTHN, 0, 31)) << row.properties;
        EXPECT_EQ(callsOf(SCI_TEXTWIDTH), (std::vector<Call>{c(SCI_TEXTWIDTH, 33, 0, row.nines)})) << row.properties;
        // The frame's margin is the sum of both widths plus 3: 8 + 31 + 3 = 42 by default, and 46
        // when margin.width is 12.
        EXPECT_EQ(view->editorFrameView()->leftMargin(), uint64_t(row.symbolMargin + 31 + 3)) << row.properties;
        // Clean-up needs the view still alive, so it comes before the pointer is dropped; the next
        // row then builds its own view and editor.
        view->cleanUp();
        view.reset();
    }
}

TEST_F(CodeEditorConfigTest, TabsAndIndentation)
{
    // An empty list means the message is not sent, as for the tab width when no size is given.
    // Keys for *.py win over the general ones, so tab.size.*.py=2 beats tabsize=8, while a key for
    // *.c leaves a Python file at the defaults. The indent is sent even when unset, as 0.
    struct Row {
        const char* properties;
        std::vector<Call> tabs, width, indent;
    } rows[] = {
        {"", {c(2124, 1)}, {}, {c(2122, 0)}},
        {"use.tabs=0\ntabsize=8\nindent.size=4", {c(2124, 0)}, {c(2036, 8)}, {c(2122, 4)}},
        {"use.tabs=0\nuse.tabs.*.py=1\ntabsize=8\ntab.size.*.py=2\nindent.size.*.py=3", {c(2124, 1)}, {c(2036, 2)},
         {c(2122, 3)}},
        {"tab.size.*.c=2", {c(2124, 1)}, {}, {c(2122, 0)}},
    };
    for (const auto& row : rows) {
        choosePython(row.properties);
        EXPECT_EQ(callsOf(2124), row.tabs) << row.properties;
        EXPECT_EQ(callsOf(2036), row.width) << row.properties;
        EXPECT_EQ(callsOf(2122), row.indent) << row.properties;
    }
}

TEST_F(CodeEditorConfigTest, LexerAndKeywordsFollowTheExtension)
{
    // Keys may contain variables: $(c.files) stands for "*.c;*.h" although it is defined on a
    // later line, and each pattern in the list can match. The numbers in keywordsN start at 1
    // while the editor's sets start at 0, so keywords3 fills set 2 and keywords9 set 8.
    make("menu.language=Text|txt||Python|py||C|c\nlexer.*.py=python\nlexer.$(c.files)=cpp\nc.files=*.c;*.h\n"
         "keywords.*.py=def class\nkeywords3.*.py=self\nkeywords9.*.py=last\nkeywords.$(c.files)=int\n");
    // Text has no lexer: none is set.
    EXPECT_EQ(view->codeTypeExtension, ".txt");
    // Nothing has been chosen by hand yet; the first menu entry, Text, is already in force after
    // make.
    EXPECT_EQ(view->codeLanguage, "");
    ASSERT_EQ(editor->callsOf(SCI_SETLEXER).size(), 1u);
    EXPECT_EQ(editor->callsOf(SCI_SETLEXER)[0], c(SCI_SETLEXER, 1));
    EXPECT_TRUE(editor->callsOf(SCI_SETLEXERLANGUAGE).empty());

    // Forgets the calls made for Text, so the checks below see only the switch to Python.
    editor->clearCalls();
    view->setupCodeType("Python|py");
    EXPECT_EQ(callsOf(SCI_SETLEXERLANGUAGE), (std::vector<Call>{c(SCI_SETLEXERLANGUAGE, 0, 0, "python")}));
    // A language with a lexer selects it by name alone, without the numeric message used for Text.
    EXPECT_TRUE(callsOf(SCI_SETLEXER).empty());
    const auto keywords = callsOf(4005);
    ASSERT_EQ(keywords.size(), 9u);
    EXPECT_EQ(keywords[0].text, std::optional<std::string>("def class"));
    EXPECT_EQ(keywords[2].text, std::optional<std::string>("self"));
    EXPECT_EQ(keywords[8].text, std::optional<std::string>("last"));
    // keywords2 is not defined, yet its set is sent as an empty string, which clears it.
    EXPECT_EQ(keywords[1].text, std::optional<std::string>(""));

    editor->clearCalls();
    // The extension need not be emptied here, because ".c" differs from the current ".py".
    view->setupCodeType("C|c");
    EXPECT_EQ(view->codeLanguage, "cpp");
    EXPECT_EQ(callsOf(4005).at(0).text, std::optional<std::string>("int"));
}

// A double whose lexer has sub-styles: it fills the base-style buffer.
class SubStyleConfigTest : public CodeEditorConfigTest {
protected:
    // The ordinary double only records calls and returns prepared numbers. This one also writes
    // into the caller's buffer, as an editor does when it is asked for a string.
    class SubStyleEditor : public RecordingCodeEditorView {
    public:
        using RecordingCodeEditorView::RecordingCodeEditorView;
        int64_t setReferenceProperty(unsigned property, int64_t parameter, const void* value) override
        {
            int64_t result = RecordingCodeEditorView::setReferenceProperty(property, parameter, value);
            // A null buffer only asks for the length, so nothing is written then. Otherwise three
            // bytes go in: 11, 5 and the terminator, so the buffer needs room for one more than
            // the answered length of 2.
            if (property == 4026 && value)
                std::memcpy(const_cast<void*>(value), "\x0b\x05", 3);
            return result;
        }
    };
};

TEST_F(SubStyleConfigTest, SubStylesAreAllocatedNamedAndStyled)
{
    props.ReadProperties(std::string(kPythonMenu) +
                         "substyles.python.11=2\nsubstylewords.11.1.*.py=alpha beta\nsubstylewords.11.2.*.py=gamma\n"
                         "style.python.11.1=bold\nstyle.python.75.2=italics\n");
    // The view is put together by hand instead of through make, because the source of the editor
    // must return the sub-style double.
    KLCodeEditorView::Sources sources;
    sources.props = &props;
    // The answers are set inside the factory, before the view receives the editor, since
    // configuring the view already asks for them. They describe two sub-styles starting at 128,
    // with their secondary styles 64 higher.
    sources.editorClass = [this](ns::Rect frame) -> ns::Ref<ns::View> {
        auto made = ns::make<SubStyleEditor>(frame);
        prepare(*made);
        made->answer(4026, 2);
        made->answer(4020, 128);  // the first allocated sub-style
        made->answer(4021, 128);
        made->answer(4022, 2);
        made->answer(4025, 64);
        editor = made.get();
        return made;
    };
    sources.languages = std::vector<std::string>{"Python|py"};
    window = ns::make<ns::Window>(ns::Rect(200, 200, 560, 455), ns::WindowStyleMask::Borderless);
    view = ns::make<KLCodeEditorView>(ns::Rect(0, 0, 560, 455), sources);
    view->initWithFrame(false);
    window->setContentView(view);
    // No language is chosen explicitly: by the end of the menu setup the only entry, Python, has
    // been configured.
    view->setupCodeTypeMenu();

    // The two bytes written by the double come back as base styles, without the terminator.
    EXPECT_EQ(view->subStyleBases(), (std::vector<uint8_t>{11, 5}));
    EXPECT_EQ(callsOf(4023).size(), 1u);
    // Only base 11 has a count: two sub-styles with their words.
    EXPECT_EQ(callsOf(4020), (std::vector<Call>{c(4020, 11, 2)}));
    // Words follow the sub-style's place: 11.1 goes to 128 and 11.2 to 129.
    EXPECT_EQ(callsOf(4024), (std::vector<Call>{c(4024, 128, 0, "alpha beta"), c(4024, 129, 0, "gamma")}));
    // Styled for both activities: 128/129 and, 64 further on, 192/193.
    const auto weights = callsOf(2063);
    // style.python.11.1=bold reaches the first sub-style, 128, as weight 700.
    EXPECT_NE(std::find(weights.begin(), weights.end(), c(2063, 128, 700)), weights.end());
    const auto italics = callsOf(2054);
    // Base 75 is 11 + 64, the secondary form of base 11, so its second sub-style is 128 + 1 + 64 =
    // 193.
    EXPECT_NE(std::find(italics.begin(), italics.end(), c(2054, 193, 1)), italics.end());

    // A sub-style's definition for the exporters: its own key over "*".
    props.SetProperty("style.*.130", "fore:#00FF00");
    props.SetProperty("style.python.11.3", "size:9");
    // Style 130 is now reported as belonging to base 11, and three sub-styles start at 128. It is
    // therefore the third, 130 - 128 + 1, and its own key is style.python.11.3.
    editor->answer(4027, 11);
    editor->answer(4028, 130);
    editor->answer(4022, 3);
    const StyleDefinition sub = view->styleDefinitionFor(130);
    EXPECT_EQ(sub.fore, "#00FF00");
    EXPECT_EQ(sub.size, 9);
    // Both sources contribute: the colour comes from style.*.130 and the size from the sub-style's
    // key. No other attribute may be marked as set.
    EXPECT_EQ(sub.attributesSet, uint32_t(StyleDefinition::sdFore | StyleDefinition::sdSize));
}

TEST_F(CodeEditorConfigTest, StylesStartFromTheCommonOnesThenTheLanguagesInAttributeOrder)
{
    choosePython("style.*.32=fore:#FF0000\nstyle.python.32=bold\nstyle.*.7=italics\nstyle.python.7=notitalics\n"
                 "style.python.5=italics,bold,font:Mono|Sans,fore:#010203,back:#040506,size:10.5,eolfilled,"
                 "underlined,case:u,notvisible,notchangeable\n"
                 "style.*.33=back:#000000,fore:#123456\nstyle.python.40=$(base.look)\nbase.look=underlined\n");
    // Keeps only the messages that concern styles, in the order sent, so unrelated settings do not
    // disturb the comparison.
    std::vector<Call> styleCalls;
    for (const auto& x : sent())
        if ((x.message >= 2050 && x.message <= 2066) || x.message == 2074 || x.message == 2099 || x.message == 2611)
            styleCalls.push_back(x);
    // Quality, reset, style 32 from "*" then from the language, clear all.
    ASSERT_GE(styleCalls.size(), 7u);
    // Style 32 is completed first because clearing all copies it into the other styles; doing that
    // later would wipe out their own settings. Message 2066 closes each of the two definitions.
    EXPECT_EQ(std::vector<Call>(styleCalls.begin(), styleCalls.begin() + 7),
              (std::vector<Call>{c(2611, 0), c(2058, 0), c(2051, 32, 0xFF), c(2066, 32, 1), c(2063, 32, 700),
                                 c(2066, 32, 1), c(2050, 0)}));
    // The three excluded messages do not carry a style number in wParam, so a match there would be
    // accidental.
    auto forStyle = [&](int64_t style) {
        std::vector<Call> out;
        for (const auto& x : styleCalls)
            if (x.message != 2050 && x.message != 2058 && x.message != 2611 && x.wParam == style)
                out.push_back(x);
        return out;
    };
    // The two definitions are applied one after the other, not merged: italics is switched on by
    // "*" and then off by the language.
    EXPECT_EQ(forStyle(7), (std::vector<Call>{c(2054, 7, 1), c(2066, 7, 1), c(2054, 7, 0), c(2066, 7, 1)}));
    // A size of 10.5 is sent in hundredths as 1050, and a font list separated by "|" is sent with
    // commas. The attributes go out in a fixed order, as style 33 below shows: its back is written
    // before its fore but sent after it.
    EXPECT_EQ(forStyle(5), (std::vector<Call>{c(2054, 5, 1), c(2063, 5, 700), c(2056, 5, 0, "Mono,Sans"),
                                              c(2051, 5, 0x030201), c(2052, 5, 0x060504), c(2061, 5, 1050),
                                              c(2057, 5, 1), c(2059, 5, 1), c(2060, 5, 1), c(2074, 5, 0),
                                              c(2099, 5, 0), c(2066, 5, 1)}));
    // The line numbers keep the gutter's grey whatever the file says.
    EXPECT_EQ(forStyle(33), (std::vector<Call>{c(2051, 33, 0x563412), c(2052, 33, 0xFDF9F8), c(2066, 33, 1)}));
    // The definition consists only of a variable, which is expanded before its attributes are
    // read.
    EXPECT_EQ(forStyle(40), (std::vector<Call>{c(2059, 40, 1), c(2066, 40, 1)}));
    // Styles without a definition are left alone.
    EXPECT_TRUE(forStyle(6).empty());
}

TEST_F(CodeEditorConfigTest, TheDisplayNameAndTheStyleDefinitionOfAPlainStyle)
{
    make(kPythonMenu);
    // The name takes two lookups: name.*.py gives "python", then *language.python gives the text
    // up to the first "|". If either key is missing, or that text is empty, the result is "Text".
    struct Row {
        const char* properties;
        std::string name;
    } rows[] = {
        {"name.*.py=python\n*language.python=Python|py||", "Python"},
        {"name.*.py=python\n*language.python=Py", "Py"},
        {"name.*.py=python\n*language.python=|py||", "Text"},
        {"name.*.py=python", "Text"},
        {"*language.python=Python|py||", "Text"},
        {"name.*.py=$(n)\nn=python\n*language.python=Python|py||", "Python"},
    };
    for (const auto& row : rows) {
        choosePython(row.properties);
        EXPECT_EQ(view->getFullLanguageName(), row.name) << row.properties;
    }
    // The last row's properties still name Python, so it is the missing extension alone that leads
    // to "Text".
    view->codeTypeExtension.clear();
    EXPECT_EQ(view->getFullLanguageName(), "Text");

    // The language's definition is laid over the common one: the colour stays, size 9 is replaced
    // by 11 and bold is added.
    choosePython("style.*.5=fore:#FF0000,size:9\nstyle.python.5=bold,size:11\n");
    // The editor names the style as its own base, which marks it as a plain style and not a
    // sub-style.
    editor->answer(4027, 5);
    const StyleDefinition plain = view->styleDefinitionFor(5);
    EXPECT_EQ(plain.fore, "#FF0000");
    EXPECT_EQ(plain.weight, 700);
    EXPECT_EQ(plain.size, 11);
    EXPECT_EQ(plain.attributesSet,
              uint32_t(StyleDefinition::sdFore | StyleDefinition::sdSize | StyleDefinition::sdWeight));
    EXPECT_EQ(view->styleDefinitionFor(6).attributesSet, 0u);
}

TEST_F(CodeEditorConfigTest, TheIndentationVocabularyAndFlags)
{
    // A leading number is the style and the rest the words: "5 if else for" gives 5 and "if else
    // for". A number alone leaves the words empty, and a lone "{" gives style 0 with no words.
    choosePython("statement.indent.*.py=5 if else for\nstatement.end.*.py=10 ;\nblock.start.*.py={\n"
                 "block.end.*.py=10\nstatement.lookback.*.py=7\nindent.opening=1\nwrap.style=0\n");
    EXPECT_EQ(view->statementIndent(), (StyleAndWords{5, "if else for"}));
    EXPECT_EQ(view->statementEnd(), (StyleAndWords{10, ";"}));
    EXPECT_EQ(view->blockStart(), (StyleAndWords{0, ""}));
    EXPECT_EQ(view->blockEnd(), (StyleAndWords{10, ""}));
    EXPECT_EQ(view->statementLookback(), 7);
    EXPECT_TRUE(view->indentOpening());
    EXPECT_FALSE(view->indentClosing());
    // Wrapping by style is on unless the store says 0, unlike the indent flags, which are off when
    // absent; the empty store below confirms it.
    EXPECT_FALSE(view->isWrapStyle());

    choosePython("");
    EXPECT_EQ(view->statementIndent(), (StyleAndWords{0, ""}));
    EXPECT_EQ(view->statementLookback(), 0);
    EXPECT_TRUE(view->isWrapStyle());
    EXPECT_EQ(view->getFileNameProperty("x"), "");
}

// Runs each language in the shipped menu through a real language change, so a menu entry without a
// matching lexer, display name or style is caught.
TEST_F(CodeEditorConfigTest, EveryShippedLanguageHasItsLexerNameAndStyles)
{
    const std::string path = std::string(ns::Bundle::buildResourcesDir()) + "/Embedded.properties";
    PropSetFile file;
    // Set before loading, so that the value is already present while the file is read.
    file.SetProperty("PLAT_MAC", "1");
    ASSERT_TRUE(file.LoadPropertyFile(path));
    const auto menu = splitMenu(file.LookupProperty("menu.language"));
    ASSERT_TRUE(menu);
    make("", true, menu);
    // Replaces the empty store used to build the view, so the choices in the loop read the shipped
    // properties.
    props = file;
    size_t checked = 0;
    for (const auto& entry : *menu) {
        const auto parts = ns::str::split(entry, "|");
        // An entry must split into exactly a name and an extension; the code below reads both
        // parts.
        ASSERT_EQ(parts.size(), 2u) << entry;
        view->setupCodeType(entry);
        runUntilIdle();
        EXPECT_EQ(view->codeTypeExtension, "." + parts[1]);
        // Plain text is meant to have no lexer, so it is checked apart and left out of the count.
        if (parts[1] == "txt") {
            EXPECT_EQ(view->codeLanguage, "") << entry;
            EXPECT_EQ(view->getFullLanguageName(), "Text");
            continue;
        }
        EXPECT_FALSE(view->codeLanguage.empty()) << entry;
        EXPECT_EQ(view->getFullLanguageName(), parts[0]) << entry;
        // The language's own default style is defined.
        EXPECT_FALSE(view->styleString(view->codeLanguage, 0).empty() &&
                     view->styleString(view->codeLanguage, 118).empty())
            << entry;
        ++checked;
    }
    // Keeps the test from passing on a menu that is empty or has lost most of its languages.
    EXPECT_GE(checked, 30u);
    // Every language's text starts from a monospaced font of 12 points.
    const StyleDefinition base(file.ExpandAll("style.*.32", "").c_str());
    EXPECT_EQ(base.font, "Monospace");
    EXPECT_EQ(base.size, 12);
}

} // namespace
