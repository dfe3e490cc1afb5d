/*
 * Writes an editor's document to a file as plain text, RTF or HTML. The two markup composers drop
 * the annotations, have the whole text coloured, then walk it from the start, asking the style of
 * each position and switching the formatting where it changes. Characters come through a sliding
 * window, which spares a component call for each byte. Both composers work on the live editor:
 * annotations are lost, the target range moves, and the text must not change while they run. File
 * output is one write of a finished string.
 */
#include "chats/code_snippet/CodeSnippetExporters.h"

#include "chats/code_snippet/CodeEditorMessages.h"
#include "chats/code_snippet/ISourceEditController.h"
#include "chats/code_snippet/PropSetFile.h"
#include "chats/code_snippet/StyleDefinition.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

// Named: the module's files share unity batches with their own helpers.
namespace snippet_export {
namespace {

// The style that fills in what other styles leave unset in RTF, and that gives the HTML page its
// background.
constexpr int64_t kDefaultStyle = 32;
constexpr int64_t kUtf8CodePage = 65001;
constexpr int kStyleCount = 256;
// Named in the page's "Generator" meta element.
constexpr const char* kGeneratorHost = "code-editor.corvane.app";

// One write of the whole document; false when any byte or the close fails.
bool writeWholeFile(const std::string& path, std::string_view data)
{
    // Opening empties an existing file, so its old content is gone even if the write then fails.
    std::FILE* file = std::fopen(path.c_str(), "wb+");
    if (!file)
        return false;
    // Empty data skips the write and counts as success, leaving an empty file.
    const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // Closing flushes the buffered bytes, so a full disk may show only here. It runs after a short
    // write too, so that the handle is released.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

// The style number of a position, as an index of the 256 styles.
int styleAt(ISourceEditController& adapter, int64_t position)
{
    // The mask keeps the result inside the 256-entry tables even if the answer is negative: -1
    // becomes 255.
    return static_cast<int>(adapter.SendEditorMessage(SCI_GETSTYLEAT, position, 0) & 0xFF);
}

// An empty store answers every option with its default.
const PropSetFile& storeOf(ISourceEditController& adapter)
{
    // Static, because callers keep the returned reference after this function ends.
    static const PropSetFile empty;
    const PropSetFile* props = adapter.GetPropertyStore();
    return props ? *props : empty;
}

// A tab stop every tabSize columns; a size below 1 means the default 4.
int tabSizeOr4(int size) { return size > 0 ? size : 4; }

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, independent of the locale; other bytes must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// ---- RTF ----

// A font name inside the font table: backslashes and braces escaped so that
// a name cannot end or open a group.
std::string rtfFontName(std::string_view name)
{
    std::string out;
    for (char c : name) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

// The index must equal the font's place in the composer's font list, because the style words refer
// to fonts by that number.
std::string fontEntry(std::size_t index, int characterSet, std::string_view name)
{
    return "{\\f" + std::to_string(index) + "\\fnil\\fcharset" + std::to_string(characterSet) + " " +
           rtfFontName(name) + ";}";
}

// A style string's control words: each a backslash and what follows up to the
// next backslash.
std::vector<std::string> controlWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        // Searching from one past the current backslash is what moves the loop on; from the
        // backslash itself it would find the same one again.
        const std::size_t next = text.find('\\', at + 1);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Reads two hex digits at an offset of a colour such as #FF8000. Digits missing from a short or
// empty colour read as '0'.
int colourComponent(std::string_view colour, std::size_t at)
{
    const char high = at < colour.size() ? colour[at] : '0';
    const char low = at + 1 < colour.size() ? colour[at + 1] : '0';
    return HexPairValue(high, low);
}

void appendUnicodeWord(std::string& out, uint32_t unit)
{
    out += "\\u";
    // RTF takes the unit as a signed 16-bit number, so 0xD83D is written as -10179. The question
    // mark is what a reader without Unicode support shows instead.
    out += std::to_string(static_cast<int16_t>(static_cast<uint16_t>(unit)));
    out += '?';
}

// The code point of one UTF-8 character, its length told by its lead byte;
// missing continuation bytes count as 0.
uint32_t decodeUtf8(const unsigned char* bytes)
{
    // Reads four bytes whatever the length, so the buffer must hold that many. Bytes E2 82 AC give
    // 0x2000 + 0x80 + 0x2C = 0x20AC. The first byte is expected to be 0x80 or above; an ASCII byte
    // would be taken for the lead of a pair.
    const uint32_t b0 = bytes[0], b1 = bytes[1] & 0x3F, b2 = bytes[2] & 0x3F, b3 = bytes[3] & 0x3F;
    if (b0 <= 0xDF)
        return ((b0 & 0x1F) << 6) | b1;
    if (b0 <= 0xEF)
        return ((b0 & 0x0F) << 12) | (b1 << 6) | b2;
    return ((b0 & 0x07) << 18) | (b1 << 12) | (b2 << 6) | b3;
}

// ---- HTML ----

// Colours go into attribute values as written, but for the characters that
// would end the value or open markup.
std::string attributeText(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // One pass over the source, so the ampersands of inserted entities are not escaped again.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace
} // namespace snippet_export

// ---- EditorTextWindow ----

EditorTextWindow::EditorTextWindow(ISourceEditController& adapter)
    : adapter_(adapter)
{
}

int64_t EditorTextWindow::Length()
{
    using namespace snippet_export;
    // Asked once and then kept, with -1 for not yet asked. A window therefore serves one pass over
    // a text that does not change.
    if (lengthDoc_ == -1)
        lengthDoc_ = std::max<int64_t>(0, adapter_.SendEditorMessage(SCI_GETTEXTLENGTH, 0, 0));
    return lengthDoc_;
}

void EditorTextWindow::Fill(int64_t position)
{
    using namespace snippet_export;
    const int64_t length = Length();
    // The window starts a little before the position, so that a short step back needs no refill.
    // It is then pulled back from the end of the text and last of all raised to 0, so a text
    // shorter than the buffer is fetched whole.
    int64_t start = position - kLookBehind;
    if (start + kBufferSize > length)
        start = length - kBufferSize;
    if (start < 0)
        start = 0;
    const int64_t end = std::min(start + kBufferSize, length);
    // Moves the component's target range, which the RTF composer also uses for single characters.
    // Each user sets the range right before reading it, so neither relies on what the other left.
    adapter_.SendEditorMessage(SCI_SETTARGETRANGE, start, end);
    adapter_.SendEditorMessageWithBuffer(SCI_GETTARGETTEXT, 0, buffer_);
    startPos_ = start;
    endPos_ = end;
}

char EditorTextWindow::ByteAt(int64_t position, char defaultByte)
{
    using namespace snippet_export;
    if (position < startPos_ || position >= endPos_)
        Fill(position);
    // Still outside after a refill means outside the text, and the default is returned. This lets
    // callers look one byte past the end without a check of their own.
    if (position < startPos_ || position >= endPos_)
        return defaultByte;
    return buffer_[position - startPos_];
}

// ---- Writers ----

std::size_t FindNameIndexIgnoreCase(const std::vector<std::string>& names, std::string_view name)
{
    using namespace snippet_export;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (sameIgnoringCase(names[i], name))
            return i;
    // The size means not found, and it is also the index a new name gets when the caller appends
    // it next; the font and colour lists rely on that.
    return names.size();
}

bool SaveEditorTextToFile(ISourceEditController& adapter, const std::string& path)
{
    using namespace snippet_export;
    const int64_t length = std::max<int64_t>(0, adapter.GetDocumentLength());
    // The extra byte is room for the terminating zero that the component writes; it is cut off
    // again before the file is written.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    adapter.SendEditorMessageWithBuffer(SCI_GETTEXT, length + 1, text.data());
    text.resize(static_cast<std::size_t>(length));
    return writeWholeFile(path, text);
}

std::string ComposeCodeSnippetRtf(ISourceEditController& adapter, int64_t endPosition)
{
    using namespace snippet_export;
    // A negative end position stands for the whole document.
    const int64_t end = endPosition >= 0 ? endPosition : adapter.GetDocumentLength();
    adapter.SendEditorMessage(SCI_ANNOTATIONCLEARALL, 0, 0);
    // From 0 to -1 is the whole text. The component otherwise colours lazily, and positions not
    // yet displayed could answer with stale styles.
    adapter.SendEditorMessage(SCI_COLOURISE, 0, -1);

    const PropSetFile& props = storeOf(adapter);
    StyleDefinition defaultStyle = adapter.GetStyleDefinition(kDefaultStyle);
    // The RTF option wins over the general one; with neither set, the 0 becomes 4 columns.
    const int tabSize = tabSizeOr4(props.LookupInteger("export.rtf.tabsize", props.LookupInteger("tabsize", 0)));
    const bool wysiwyg = props.LookupInteger("export.rtf.wysiwyg", 1) != 0;
    constexpr std::string_view kFaceKey = "export.rtf.font.face";
    std::string face = props.LookupProperty(kFaceKey);
    const PropSetFile::VarChain faceChain{kFaceKey};
    props.ExpandVariables(face, PropSetFile::kExpansionBudget, &faceChain);
    // The font comes from the option, then from the default style, then from the fixed name.
    if (!face.empty())
        defaultStyle.font = face;
    else if (defaultStyle.font.empty())
        defaultStyle.font = "Courier New";
    const int64_t fontSize = props.LookupInteger("export.rtf.font.size", 0);
    // RTF counts in half points: an option of 11 gives 22, and with neither an option nor a style
    // size the 20 means 10 points.
    const int64_t halfPoints = fontSize > 0 ? 2 * fontSize : (defaultStyle.size != 0 ? 2 * int64_t(defaultStyle.size) : 20);
    const std::string sizeText = std::to_string(halfPoints);
    const bool utf8 = adapter.SendEditorMessage(SCI_GETCODEPAGE, 0, 0) == kUtf8CodePage;
    const int characterSet = props.LookupInteger("character.set", 1);
    const bool tabs = props.LookupInteger("export.rtf.tabs", 0) != 0;

    std::string out = "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl";
    out += fontEntry(0, characterSet, defaultStyle.font);
    std::vector<std::string> fonts{defaultStyle.font};
    // Colours 0 and 1 are the default text and background. They are entered without a search, so
    // background stays at 1 even when both are the same colour, and styles that set no colour can
    // use the bare numbers.
    std::vector<std::string> colours{defaultStyle.fore, defaultStyle.back};
    auto colourIndex = [&colours](const std::string& colour) {
        const std::size_t index = FindNameIndexIgnoreCase(colours, colour);
        if (index == colours.size())
            colours.push_back(colour);
        return index;
    };

    const std::string defaultWords = "\\f0\\fs" + sizeText + "\\cf0\\chcbpat1\\cb1\\b0\\i0";
    std::array<std::vector<std::string>, kStyleCount> styles;
    for (int style = 0; style < kStyleCount; ++style) {
        const StyleDefinition d = adapter.GetStyleDefinition(style);
        if (d.attributesSet == StyleDefinition::sdNone) {
            styles[style] = controlWords(defaultWords);
            continue;
        }
        std::size_t font = 0;
        if (wysiwyg && !d.font.empty()) {
            font = FindNameIndexIgnoreCase(fonts, d.font);
            if (font == fonts.size()) {
                fonts.push_back(d.font);
                // The font table is still open at this point, so a new font is written straight
                // away. Colours are only collected, since their table follows once all styles are
                // known.
                out += fontEntry(font, characterSet, d.font);
            }
        }
        const std::size_t fore = (d.attributesSet & StyleDefinition::sdFore) ? colourIndex(d.fore) : 0;
        const std::size_t back = (d.attributesSet & StyleDefinition::sdBack) ? colourIndex(d.back) : 1;
        const int weight = (d.attributesSet & StyleDefinition::sdWeight) ? d.weight : defaultStyle.weight;
        const bool italics = (d.attributesSet & StyleDefinition::sdItalics) ? d.italics : defaultStyle.italics;
        const std::string backText = std::to_string(back);
        // The seven words have the same order as in the default words, so that the text loop can
        // compare two styles place by place. The size is the same for all styles; a weight of 700
        // gives bold, 400 does not.
        styles[style] = controlWords("\\f" + std::to_string(font) + "\\fs" + sizeText + "\\cf" + std::to_string(fore) +
                                     "\\chcbpat" + backText + "\\cb" + backText + (weight > 400 ? "\\b" : "\\b0") +
                                     (italics ? "\\i" : "\\i0"));
    }

    out += "}{\\colortbl";
    // Offsets 1, 3 and 5 skip the leading '#': #FF8000 becomes red 255, green 128, blue 0.
    for (const std::string& colour : colours)
        out += "\\red" + std::to_string(colourComponent(colour, 1)) + "\\green" +
               std::to_string(colourComponent(colour, 3)) + "\\blue" + std::to_string(colourComponent(colour, 5)) + ";";
    out += "}\n\\f0\\fs" + sizeText + "\\cf0 ";

    EditorTextWindow text(adapter);
    std::vector<std::string> lastWords = controlWords(defaultWords);
    // No position has style -1, so the first character goes through the comparison and gets the
    // words that differ from the defaults.
    int lastStyle = -1;
    int64_t column = 0;
    bool previousWasCR = false;
    for (int64_t p = 0; p < end;) {
        if (column == 0)
            out += "\\ql ";
        const char ch = text.ByteAt(p, ' ');
        const int style = styleAt(adapter, p);
        if (style != lastStyle) {
            const std::vector<std::string>& words = styles[style];
            bool wrote = false;
            // Only the words that changed are written: a style that differs just in weight costs a
            // single word.
            for (std::size_t w = 0; w < words.size(); ++w)
                if (w >= lastWords.size() || words[w] != lastWords[w]) {
                    out += words[w];
                    wrote = true;
                }
            // The space ends the last control word; without it the text that follows could be read
            // as part of that word.
            if (wrote)
                out += ' ';
            lastWords = words;
            lastStyle = style;
        }
        int64_t next = p + 1;
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\t') {
            if (tabs) {
                out += "\\tab ";
            } else {
                // Fills up to the next tab stop: at column 5 with size 4, three spaces reach
                // column 8. One fewer is added here because the shared increment below counts the
                // last.
                const int64_t spaces = tabSize - column % tabSize;
                out.append(static_cast<std::size_t>(spaces), ' ');
                column += spaces - 1;
            }
        } else if (ch == '\n' && previousWasCR) {
            // The second byte of a CR LF pair: the CR made the line break.
        } else if (ch == '\r' || ch == '\n') {
            out += "\\par\n";
            // The shared increment below turns this into 0.
            column = -1;
        } else if (ch == '\\' || ch == '{' || ch == '}') {
            out += '\\';
            out += ch;
        } else if (byte >= 0x80 && utf8) {
            // Steps over the whole character, so its continuation bytes are not visited as
            // characters of their own.
            next = adapter.SendEditorMessage(SCI_POSITIONAFTER, p, 0);
            // A character is 1 to 4 bytes: anything else is not the
            // component's answer and the byte stands alone.
            if (next <= p || next > p + 4)
                next = p + 1;
            // Zeroed, so that bytes the component leaves unwritten decode as 0. The limit of four
            // source bytes keeps the answer within the buffer.
            unsigned char bytes[8] = {};
            adapter.SendEditorMessage(SCI_SETTARGETRANGE, p, next);
            adapter.SendEditorMessageWithBuffer(SCI_TARGETASUTF8, 0, reinterpret_cast<char*>(bytes));
            const uint32_t code = decodeUtf8(bytes);
            if (code <= 0xFFFF) {
                appendUnicodeWord(out, code);
            } else {
                // Characters above 0xFFFF need a surrogate pair: 0x1F600 leaves 0xF600, which
                // gives 0xD83D and 0xDE00.
                const uint32_t above = code - 0x10000;
                appendUnicodeWord(out, 0xD800 + (above >> 10));
                appendUnicodeWord(out, 0xDC00 + (above & 0x3FF));
            }
        } else {
            // Takes bytes from 0x80 up as well when the document is not UTF-8; their meaning then
            // rests on the character set named in the font table.
            out += ch;
        }
        ++column;
        previousWasCR = ch == '\r';
        p = next;
    }
    out += '}';
    return out;
}

bool ExportCodeSnippetRtf(ISourceEditController& adapter, const std::string& path, int64_t endPosition)
{
    using namespace snippet_export;
    // The file is made first: one that cannot be made costs no composing.
    std::FILE* probe = std::fopen(path.c_str(), "wb+");
    if (!probe)
        return false;
    // The probe leaves an empty file behind; writeWholeFile opens the path anew once the text is
    // composed.
    std::fclose(probe);
    return writeWholeFile(path, ComposeCodeSnippetRtf(adapter, endPosition));
}

std::string ComposeCodeSnippetHtml(ISourceEditController& adapter)
{
    using namespace snippet_export;
    adapter.SendEditorMessage(SCI_ANNOTATIONCLEARALL, 0, 0);
    adapter.SendEditorMessage(SCI_COLOURISE, 0, -1);
    const PropSetFile& props = storeOf(adapter);
    const int tabSize = tabSizeOr4(props.LookupInteger("tabsize", 0));
    const bool wysiwyg = props.LookupInteger("export.html.wysiwyg", 1) != 0;
    const bool tabs = props.LookupInteger("export.html.tabs", 0) != 0;
    const bool onlyUsed = props.LookupInteger("export.html.styleused", 0) != 0;
    const int64_t length = adapter.GetDocumentLength();

    std::array<bool, kStyleCount> used{};
    if (onlyUsed) {
        // An extra pass over the text marks the styles that occur. Without the option all styles
        // start as marked, and those with nothing set are weeded out below.
        for (int64_t i = 0; i < length; ++i)
            used[styleAt(adapter, i)] = true;
    } else {
        used.fill(true);
    }
    used[kDefaultStyle] = true;

    std::string out =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
        "<head>\n";
    out += std::string("<meta name=\"Generator\" content=\"") + kGeneratorHost + "\" />\n";
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
           "<style type=\"text/css\">\n";
    const std::string background = adapter.GetStyleDefinition(kDefaultStyle).back;

    std::map<int, StyleDefinition> table;
    for (int style = 0; style < kStyleCount; ++style) {
        // Styles 33 to 39 are the component's predefined ones, such as line numbers and brace
        // highlights, not styles for document text.
        if ((style >= 33 && style <= 39) || !used[style])
            continue;
        StyleDefinition d = adapter.GetStyleDefinition(style);
        // Clearing the mark makes text of a style with nothing set go out without a span.
        if (d.attributesSet != StyleDefinition::sdNone)
            table.emplace(style, std::move(d));
        else
            used[style] = false;
    }
    out += "</style>\n</head>\n";
    out += background.empty() ? std::string("<body>\n") : "<body bgcolor=\"" + attributeText(background) + "\">\n";

    // Each style's opening tag, made the first time it is needed.
    std::array<std::string, kStyleCount> openings;
    bool inSpan = false;
    auto openSpan = [&](int style) {
        std::string& opening = openings[style];
        if (opening.empty()) {
            const StyleDefinition& d = table[style];
            opening = "<span style=\"font-size: " + std::to_string(d.size) + "pt; color:" + attributeText(d.fore) + ";";
            // White is left out as the assumed page colour. The comparison is exact, so #ffffff in
            // small letters is still written.
            if (!d.back.empty() && d.back != "#FFFFFF")
                opening += " background-color:" + attributeText(d.back) + ";";
            opening += "\" >";
        }
        out += opening;
        inSpan = true;
    };
    auto closeSpan = [&] {
        // Does nothing without an open span, so callers need not know whether one is open.
        if (inSpan)
            out += "</span>";
        inSpan = false;
    };

    // Room for the text with a tag every few bytes: few regrowths of a large page.
    out.reserve(out.size() + static_cast<std::size_t>(std::max<int64_t>(length, 0)) * 4);
    EditorTextWindow text(adapter);
    int current = styleAt(adapter, 0);
    if (used[current])
        openSpan(current);
    int64_t column = 0;
    for (int64_t i = 0; i < length; ++i) {
        const char ch = text.ByteAt(i, ' ');
        const int style = styleAt(adapter, i);
        if (style != current) {
            closeSpan();
            // At a line end the old span is closed and none is opened: the line-break case below
            // does that for the next line and sets the current style anew.
            if (ch != '\n' && ch != '\r') {
                if (used[style])
                    openSpan(style);
                current = style;
            }
        }
        switch (ch) {
        case '\t': {
            const int64_t stop = tabSize - column % tabSize;
            if (wysiwyg) {
                // Browsers collapse runs of plain spaces, so non-breaking and plain ones
                // alternate: the width holds and the line can still wrap. At column 6 with size 4,
                // the stop is two spaces away.
                for (int64_t k = 0; k < stop; ++k)
                    out += k % 2 == 0 ? "&nbsp;" : " ";
                column += stop;
            } else if (tabs) {
                out += '\t';
                ++column;
            } else {
                out.append(static_cast<std::size_t>(stop), ' ');
                column += stop;
            }
            break;
        }
        case '\r':
        case '\n': {
            closeSpan();
            // A CR LF pair is one line break, so the LF is skipped here.
            if (ch == '\r' && text.ByteAt(i + 1, ' ') == '\n')
                ++i;
            if (wysiwyg)
                out += "<br />";
            out += '\n';
            // Takes the style of the next line's first byte now, so the loop sees no change there
            // and goes on in the span opened here. A blank line gets no span, and no span reaches
            // across a line break.
            current = styleAt(adapter, i + 1);
            const char after = text.ByteAt(i + 1, ' ');
            if (used[current] && after != '\r' && after != '\n')
                openSpan(current);
            column = 0;
            break;
        }
        case ' ':
            if (wysiwyg) {
                int64_t run = 0;
                while (i + run < length && text.ByteAt(i + run, '\0') == ' ') {
                    // Three spaces inside a line become one plain and two non-breaking ones; at
                    // column 0 all three are non-breaking, because a browser drops plain spaces at
                    // the start of a line. The run stays in the span of its first space even if
                    // the style changes within it.
                    out += run == 0 && column != 0 ? " " : "&nbsp;";
                    ++run;
                }
                column += run;
                // One less than the run, since the loop's own increment passes the last space.
                i += run - 1;
            } else {
                out += ' ';
                ++column;
            }
            break;
        case '&': out += "&amp;"; ++column; break;
        case '>': out += "&gt;"; ++column; break;
        case '<': out += "&lt;"; ++column; break;
        default: out += ch; ++column;
        }
    }
    // Text that does not end in a line break may still have its span open.
    closeSpan();
    if (wysiwyg)
        out += "<br />";
    out += "\n</body>\n</html>\n";
    return out;
}

bool ExportCodeSnippetHtml(ISourceEditController& adapter, const std::string& path)
{
    using namespace snippet_export;
    // Composed before the file is opened, so an existing file keeps its content until the new page
    // is complete.
    const std::string page = ComposeCodeSnippetHtml(adapter);
    return writeWholeFile(path, page);
}
