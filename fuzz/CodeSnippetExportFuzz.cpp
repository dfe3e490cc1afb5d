// The snippet writers over random text and styles: the RTF rendering opens
// with its header, keeps its braces balanced (text and font names escaped)
// and ends its group; the XHTML page has no "&", "<" or ">" of the text
// unescaped: every "<" opens one of its own tags and every "&" one of its
// entities. Input: a flag byte (code page, the exporters' wysiwyg, tab and
// used-style options), then the text and up to nine style definitions
// (styles 0 to 7 and the default 32), separated by 0x01 bytes; each byte's
// style is drawn from the text. Aborts when a check fails.
#include "SnippetTextAdapter.h"

#include "chats/code_snippet/CodeSnippetExporters.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace snippet_export_fuzz {

void exportCheck(bool ok)
{
    if (!ok)
        std::abort();
}

void checkRtf(const std::string& rtf)
{
    exportCheck(rtf.rfind("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset", 0) == 0);
    long depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;  // an escaped character, or a control word's first letter
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        if (rtf[i] == '}')
            --depth;
        exportCheck(depth >= 0);
        // The outer group closes only at the very end.
        exportCheck(depth > 0 || i + 1 == rtf.size());
    }
    exportCheck(depth == 0);
}

bool startsWithAt(std::string_view text, size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

void checkHtml(const std::string& page)
{
    const size_t body = page.find("<body");
    exportCheck(body != std::string::npos);
    const std::string_view tail = "\n</body>\n</html>\n";
    exportCheck(page.size() >= tail.size() && page.compare(page.size() - tail.size(), tail.size(), tail) == 0);
    const std::string_view rest(page.data() + body, page.size() - body - tail.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '<') {
            exportCheck(startsWithAt(rest, i, "<body") || startsWithAt(rest, i, "<span style=\"") ||
                        startsWithAt(rest, i, "</span>") || startsWithAt(rest, i, "<br />"));
            // Attribute values are escaped: the tag's first ">" ends it.
            const size_t end = rest.find('>', i);
            exportCheck(end != std::string_view::npos);
            exportCheck(rest.substr(i + 1, end - i - 1).find('<') == std::string_view::npos);
            i = end;
        } else if (c == '&') {
            exportCheck(startsWithAt(rest, i, "&amp;") || startsWithAt(rest, i, "&lt;") ||
                        startsWithAt(rest, i, "&gt;") || startsWithAt(rest, i, "&nbsp;") ||
                        startsWithAt(rest, i, "&quot;"));
        } else {
            exportCheck(c != '>');
        }
    }
}

} // namespace snippet_export_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace snippet_export_fuzz;
    if (size == 0 || size > 64 * 1024)
        return 0;
    const unsigned flags = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    snippet_fuzz::SnippetTextAdapter editor;
    size_t at = input.find('\x01');
    editor.text = std::string(input.substr(0, at));
    static constexpr int kStyles[] = {0, 1, 2, 3, 4, 5, 6, 7, 32};
    for (int style : kStyles) {
        if (at == std::string_view::npos)
            break;
        const size_t next = input.find('\x01', at + 1);
        const std::string definition(input.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        editor.definitions[size_t(style)] = StyleDefinition(definition.c_str());
        at = next;
    }
    editor.styles.resize(editor.text.size());
    for (size_t i = 0; i < editor.text.size(); ++i)
        editor.styles[i] = static_cast<unsigned char>((i / 3 + static_cast<unsigned char>(editor.text[i])) % 8);
    editor.codePage = (flags & 0x1) ? 65001 : 0;
    editor.props.SetProperty("export.rtf.tabs", (flags & 0x2) ? "1" : "0");
    editor.props.SetProperty("export.rtf.wysiwyg", (flags & 0x4) ? "1" : "0");
    editor.props.SetProperty("export.html.wysiwyg", (flags & 0x8) ? "1" : "0");
    editor.props.SetProperty("export.html.tabs", (flags & 0x10) ? "1" : "0");
    editor.props.SetProperty("export.html.styleused", (flags & 0x20) ? "1" : "0");
    editor.props.SetProperty("tabsize", std::to_string(1 + (flags >> 6) * 3).c_str());

    checkRtf(ComposeCodeSnippetRtf(editor, -1));
    // A shorter end stops anywhere, even inside a character.
    checkRtf(ComposeCodeSnippetRtf(editor, int64_t(editor.text.size() / 2)));
    checkHtml(ComposeCodeSnippetHtml(editor));
    // One target-text request per 4000 bytes read forward, and the window
    // answers the text's bytes.
    EditorTextWindow window(editor);
    for (size_t i = 0; i < editor.text.size(); ++i)
        exportCheck(window.ByteAt(int64_t(i), '\0') == editor.text[i]);
    exportCheck(window.ByteAt(int64_t(editor.text.size()), '#') == '#');
    return 0;
}
