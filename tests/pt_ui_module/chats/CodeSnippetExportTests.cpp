// The code snippet's writers on the editor component itself, as the
// snippet manager loads it from the install: the code file, the RTF
// rendering (header, shared font and colour tables, style words, line ends,
// tabs, escapes, characters beyond ASCII) and the XHTML page (spans, spaces,
// tabs, line breaks, escapes), and the 4000-byte reading window.
#include "pt_ui_module/chats/CodeEditorComponentFixture.h"

#include "chats/code_snippet/CodeSnippetExporters.h"
#include "chats/code_snippet/ISourceEditController.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/PropSetFile.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kSetTargetRange = 2686, kGetTargetText = 2687;

// Plain text has no lexer: every byte keeps style 0. C has the C lexer with
// two keywords; its comments and keywords share a font and a colour written
// in other letter cases, its strings have a font of their own.
constexpr const char* kProperties =
    "menu.language=Text|txt||C|c\n"
    "lexer.*.c=cpp\n"
    "keywords.*.c=int return\n"
    "style.*.32=font:Menlo,size:11,fore:#000000,back:#FFFFFF\n"
    "style.cpp.1=font:MENLO,fore:#0000ff,italics\n"
    "style.cpp.2=fore:#0000FF\n"
    "style.cpp.5=font:Menlo,fore:#0000FF,bold\n"
    "style.cpp.6=font:Courier,fore:#A31515,back:#fffff0\n";


// Passes everything on to the manager's adapter, counting the target-text
// requests and remembering the ranges set.
class CountingAdapter final : public ISourceEditController {
public:
    explicit CountingAdapter(ISourceEditController& inner) : inner_(inner) {}
    PropSetFile* GetPropertyStore() override { return inner_.GetPropertyStore(); }
    int64_t GetDocumentLength() override { return inner_.GetDocumentLength(); }
    StyleDefinition GetStyleDefinition(int64_t style) override { return inner_.GetStyleDefinition(style); }
    int64_t SendEditorMessage(unsigned message, int64_t wParam, int64_t lParam) override
    {
        if (message == kSetTargetRange)
            ranges.emplace_back(wParam, lParam);
        return inner_.SendEditorMessage(message, wParam, lParam);
    }
    int64_t SendEditorMessageForPointer(unsigned message, int64_t wParam, void* lParam) override
    {
        return inner_.SendEditorMessageForPointer(message, wParam, lParam);
    }
    int64_t SendEditorMessageWithText(unsigned message, int64_t wParam, const char* lParam) override
    {
        return inner_.SendEditorMessageWithText(message, wParam, lParam);
    }
    int64_t SendEditorMessageWithBuffer(unsigned message, int64_t wParam, char* lParam) override
    {
        if (message == kGetTargetText)
            ++targetTextRequests;
        return inner_.SendEditorMessageWithBuffer(message, wParam, lParam);
    }

    std::vector<std::pair<int64_t, int64_t>> ranges;
    int targetTextRequests = 0;

private:
    ISourceEditController& inner_;
};

class CodeSnippetExportTest : public CodeEditorComponentTest {
protected:
    std::string properties() const override { return kProperties; }

    void setText(const std::string& text, const char* language = "Text|txt")
    {
        view->setupCodeType(language);
        view->setEditorString(text);
        runUntilIdle();
    }

    std::string rtf(int64_t end = -1)
    {
        const std::string path = (fs::path(out_.path()) / "s._rtf").string();
        EXPECT_TRUE(ExportCodeSnippetRtf(*adapter, path, end));
        return readWholeFile(path);
    }
    std::string html()
    {
        const std::string path = (fs::path(out_.path()) / "s._html").string();
        EXPECT_TRUE(ExportCodeSnippetHtml(*adapter, path));
        return readWholeFile(path);
    }
    // The RTF text after the tables, without the closing brace.
    std::string rtfBody(int64_t end = -1)
    {
        const std::string document = rtf(end);
        const std::string start = "\\cf0 ";
        const std::size_t at = document.find("}\n\\f0\\fs22" + start);
        EXPECT_NE(at, std::string::npos) << document;
        EXPECT_EQ(document.back(), '}');
        const std::size_t from = at + 10 + start.size();
        return document.substr(from, document.size() - 1 - from);
    }
    // The page between "<body...>" and "</body>".
    std::string htmlBody()
    {
        const std::string page = html();
        const std::size_t open = page.find("<body");
        const std::size_t from = page.find(">\n", open) + 2;
        const std::size_t to = page.find("\n</body>\n</html>\n");
        EXPECT_EQ(to + 17, page.size()) << page;
        return page.substr(from, to - from);
    }

    testsupport::TempFolder out_;
};

TEST_F(CodeSnippetExportTest, TheCodeFileHoldsTheTextByteForByte)
{
    const std::string text = "int main()\r\n{\treturn 0; // caf\xC3\xA9 \xF0\x9F\x98\x80\n}\n";
    setText(text);
    const fs::path path = fs::path(out_.path()) / "s.c";
    ASSERT_TRUE(SaveEditorTextToFile(*adapter, path.string()));
    EXPECT_EQ(readWholeFile(path), text);
    EXPECT_FALSE(SaveEditorTextToFile(*adapter, (fs::path(out_.path()) / "no" / "s.c").string()));
    EXPECT_FALSE(ExportCodeSnippetRtf(*adapter, (fs::path(out_.path()) / "no" / "s._rtf").string()));
    EXPECT_FALSE(ExportCodeSnippetHtml(*adapter, (fs::path(out_.path()) / "no" / "s._html").string()));
}

TEST_F(CodeSnippetExportTest, TheWindowReads4000BytesFrom500BeforeThePosition)
{
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += char('a' + i % 26);
    setText(text);
    CountingAdapter counting(*adapter);
    EditorTextWindow window(counting);
    EXPECT_EQ(window.ByteAt(9999), text[9999]);
    EXPECT_EQ(window.WindowStart(), 6000);
    EXPECT_EQ(window.WindowEnd(), 10000);
    EXPECT_EQ(window.ByteAt(10000, '#'), '#');
    counting.ranges.clear();
    counting.targetTextRequests = 0;
    EXPECT_EQ(window.ByteAt(-1, '#'), '#');
    // Forward from the start: one request per 4000 bytes, 500 behind.
    for (int64_t i = 0; i < 10000; ++i)
        ASSERT_EQ(window.ByteAt(i), text[i]) << i;
    EXPECT_EQ(counting.ranges, (std::vector<std::pair<int64_t, int64_t>>{{0, 4000}, {3500, 7500}, {6000, 10000}}));
    EXPECT_EQ(counting.targetTextRequests, 3);
}

TEST_F(CodeSnippetExportTest, AnEmptyTextGivesTheTablesAndNoBody)
{
    setText("");
    EXPECT_EQ(rtf(), "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset1 Menlo;}}"
                     "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\n"
                     "\\f0\\fs22\\cf0 }");
    // Options from the store: the face, the size, the character set.
    set("export.rtf.font.face", "$(face.base)");
    set("face.base", "Mono");
    set("export.rtf.font.size", "9");
    set("character.set", "0");
    // The default style's own font is then a font of its own.
    EXPECT_EQ(rtf(), "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset0 Mono;}"
                     "{\\f1\\fnil\\fcharset0 Menlo;}}"
                     "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\n"
                     "\\f0\\fs18\\cf0 }");
}

TEST_F(CodeSnippetExportTest, WithoutAFontTheDefaultIsCourierNewAndWithoutASize20HalfPoints)
{
    set("style.*.32", "");
    setText("x");
    EXPECT_EQ(rtf(), "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset1 Courier New;}}"
                     "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\n"
                     "\\f0\\fs20\\cf0 \\ql x}");
}

TEST_F(CodeSnippetExportTest, RtfBodyLinesTabsEscapesAndCharactersBeyondAscii)
{
    struct Case {
        const char* name;
        std::string text;
        std::string body;
        const char* tabs = nullptr;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", "\\ql a\\par\n\\ql b\\par\n\\ql "},
        {"LF", "a\nb", "\\ql a\\par\n\\ql b"},
        {"CR", "a\rb", "\\ql a\\par\n\\ql b"},
        {"tab after CR LF", "\r\n\tx", "\\ql \\par\n\\ql    x"},
        {"tab after LF", "\n\tx", "\\ql \\par\n\\ql     x"},
        {"tab at column 1", "a\tb", "\\ql a   b"},
        {"tab as a word", "a\tb", "\\ql a\\tab b", "1"},
        {"escapes", "\\{}", "\\ql \\\\\\{\\}"},
        {"two bytes", "\xC3\xA9", "\\ql \\u233?"},
        {"three bytes", "\xE2\x82\xAC", "\\ql \\u8364?"},
        {"above 32767", "\xEF\xBC\xA1", "\\ql \\u-223?"},
        {"beyond the plane", "\xF0\x9F\x98\x80" "a", "\\ql \\u-10179?\\u-8704?a"},
        {"a character counts one column", "\xC3\xA9\tb", "\\ql \\u233?   b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("export.rtf.tabs", c.tabs ? c.tabs : "");
        setText(c.text);
        EXPECT_EQ(rtfBody(), c.body);
    }
    set("export.rtf.tabs", "");
    set("tabsize", "8");
    setText("a\tb");
    EXPECT_EQ(rtfBody(), "\\ql a       b");
    set("export.rtf.tabsize", "2");
    EXPECT_EQ(rtfBody(), "\\ql a b");
    // An end position stops the body there.
    setText("abc");
    EXPECT_EQ(rtfBody(2), "\\ql ab");
}

TEST_F(CodeSnippetExportTest, RtfStylesShareFontsAndColoursAcrossCaseAndWriteOnlyChangedWords)
{
    setText("int a; \"s\"/*b*///c", "C|c");
    const std::string document = rtf();
    // Menlo once whatever its case, Courier added; the blue once.
    const std::string tables = "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset1 Menlo;}"
                               "{\\f1\\fnil\\fcharset1 Courier;}}"
                               "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue255;"
                               "\\red163\\green21\\blue21;\\red255\\green255\\blue240;}\n\\f0\\fs22\\cf0 ";
    ASSERT_EQ(document.substr(0, tables.size()), tables) << document;
    // A keyword turns blue and bold; back to plain turns both off; a name
    // and an operator (no definition) change nothing; the string switches
    // font, colour and background; the comment returns to the first font in
    // blue and italic; the line comment only drops the italic.
    EXPECT_EQ(document.substr(tables.size()),
              "\\ql \\cf2\\b int\\cf0\\b0  a; \\f1\\cf3\\chcbpat4\\cb4 \"s\""
              "\\f0\\cf2\\chcbpat1\\cb1\\i /*b*/\\i0 //c}");
    // Without wysiwyg every style keeps font 0.
    set("export.rtf.wysiwyg", "0");
    const std::string plain = rtf();
    EXPECT_EQ(plain.find("\\f1"), std::string::npos) << plain;
}

TEST_F(CodeSnippetExportTest, AnEmptyPageHasTheHeadAndASpanForTheFirstStyle)
{
    set("style.*.0", "fore:#112233");
    setText("");
    EXPECT_EQ(html(),
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
              "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
              "<head>\n"
              "<meta name=\"Generator\" content=\"code-editor.corvane.app\" />\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
              "<style type=\"text/css\">\n"
              "</style>\n"
              "</head>\n"
              "<body bgcolor=\"#FFFFFF\">\n"
              "<span style=\"font-size: 10pt; color:#112233;\" ></span><br />\n"
              "</body>\n"
              "</html>\n");
    // A first style without a definition gets no span.
    set("style.*.0", "");
    EXPECT_EQ(htmlBody(), "<br />");
}

TEST_F(CodeSnippetExportTest, HtmlBodySpacesTabsLineBreaksAndEscapes)
{
    set("style.*.0", "fore:#112233,size:12");
    const std::string s = "<span style=\"font-size: 12pt; color:#112233;\" >";
    struct Case {
        const char* name;
        std::string text;
        std::string body;
        const char* wysiwyg = nullptr;
        const char* tabs = nullptr;
    } cases[] = {
        {"spaces inside a line", "a   b", s + "a &nbsp;&nbsp;b</span><br />"},
        {"spaces at its start", "   a", s + "&nbsp;&nbsp;&nbsp;a</span><br />"},
        {"CR LF", "a\r\nb", s + "a</span><br />\n" + s + "b</span><br />"},
        {"an empty line", "a\n\nb", s + "a</span><br />\n<br />\n" + s + "b</span><br />"},
        {"escapes", "<&>\"", s + "&lt;&amp;&gt;\"</span><br />"},
        {"tab", "\tx", s + "&nbsp; &nbsp; x</span><br />"},
        {"tab at column 1", "a\tx", s + "a&nbsp; &nbsp;x</span><br />"},
        {"tab without wysiwyg", "a\tx", s + "a   x</span>", "0"},
        {"tab byte", "a\tx", s + "a\tx</span>", "0", "1"},
        {"plain spaces and lines", "a  b\r\nc", s + "a  b</span>\n" + s + "c</span>", "0"},
        {"UTF-8 passes", "\xC3\xA9", s + "\xC3\xA9</span><br />"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("export.html.wysiwyg", c.wysiwyg ? c.wysiwyg : "");
        set("export.html.tabs", c.tabs ? c.tabs : "");
        setText(c.text);
        EXPECT_EQ(htmlBody(), c.body);
    }
}

TEST_F(CodeSnippetExportTest, HtmlSpansCarrySizeColourAndABackgroundOtherThanExactlyWhite)
{
    setText("int a; \"s\"", "C|c");
    const std::string keyword = "<span style=\"font-size: 10pt; color:#0000FF;\" >";
    const std::string string = "<span style=\"font-size: 10pt; color:#A31515; background-color:#fffff0;\" >";
    // The name, the blanks and the operator have no definition: no span.
    EXPECT_EQ(htmlBody(), keyword + "int</span> a; " + string + "\"s\"</span><br />");
    set("style.cpp.5", "fore:#0000FF,back:#ffffff");
    set("export.html.styleused", "1");
    EXPECT_EQ(htmlBody(), "<span style=\"font-size: 10pt; color:#0000FF; background-color:#ffffff;\" >int</span> "
                          "a; " + string + "\"s\"</span><br />");
}

} // namespace
} // namespace ptuitest
