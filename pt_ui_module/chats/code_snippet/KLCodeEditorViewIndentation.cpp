// KLCodeEditorView's automatic indentation: on each typed character the
// current line (and, after a line-ending block word, the one above) is
// re-indented from the language's vocabulary read by readProperties (block
// start and end, statement keywords and ends, each tied to a lexer style),
// or, in Python, from a colon ending the line above. Everything is read
// from and written to the editor through its messages; nothing is kept
// between keystrokes.
#include "chats/code_snippet/KLCodeEditorView.h"

#include "chats/code_snippet/CodeEditorMessages.h"
#include "chats/code_snippet/PropSetFile.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int64_t kLexerPython = 2;
// Python's styles that carry no code: default, comment line, comment block.
constexpr int64_t kPythonDefault = 0, kPythonCommentLine = 1, kPythonCommentBlock = 12;
constexpr int64_t kPythonOperator = 10;
// Line-end modes: CR LF, CR, LF.
constexpr int64_t kEolCrLf = 0, kEolCr = 1;

bool isEmptyEntry(const StyleAndWords& entry)
{
    return entry.words.empty();
}

bool isSingleCharEntry(const StyleAndWords& entry)
{
    return entry.words.size() == 1;
}

bool isAsciiLetterForIndent(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Words that start with a letter are a list separated by single spaces and
// match a whole run; anything else is one character that a run contains.
bool entryMatches(const StyleAndWords& entry, std::string_view text)
{
    if (isEmptyEntry(entry))
        return false;
    if (!isAsciiLetterForIndent(entry.words.front()))
        return text.find(entry.words.front()) != std::string_view::npos;
    std::string_view words = entry.words;
    while (!words.empty()) {
        const size_t space = words.find(' ');
        if (words.substr(0, space) == text)
            return true;
        if (space == std::string_view::npos)
            break;
        words.remove_prefix(space + 1);
    }
    return false;
}

} // namespace

void KLCodeEditorView::charAdded(int ch)
{
    if (ch > 255)
        return;
    PropSetFile* props = getProps();
    if (!props || props->LookupInteger("indent.automatic", 0) == 0)
        return;
    automaticIndentation(static_cast<char>(static_cast<unsigned char>(ch)));
}

std::pair<int64_t, int64_t> KLCodeEditorView::getSelection()
{
    return {call(SCI_GETSELECTIONSTART, 0, 0), call(SCI_GETSELECTIONEND, 0, 0)};
}

void KLCodeEditorView::setSelection(int64_t anchor, int64_t currentPos)
{
    call(SCI_SETSEL, anchor, currentPos);
}

int64_t KLCodeEditorView::getCurrentLineNumber()
{
    return call(SCI_LINEFROMPOSITION, call(SCI_GETCURRENTPOS, 0, 0), 0);
}

int64_t KLCodeEditorView::getLineIndentation(int64_t line)
{
    return call(SCI_GETLINEINDENTATION, line, 0);
}

int64_t KLCodeEditorView::getLineIndentPosition(int64_t line)
{
    return call(SCI_GETLINEINDENTPOSITION, line, 0);
}

void KLCodeEditorView::setLineIndentation(int64_t line, int64_t indent)
{
    if (indent < 0)
        return;
    auto [start, end] = getSelection();
    const auto [oldStart, oldEnd] = std::pair{start, end};
    const int64_t before = getLineIndentPosition(line);
    call(SCI_SETLINEINDENTATION, line, indent);
    const int64_t after = getLineIndentPosition(line);
    const int64_t diff = after - before;
    // Text after the indentation moves with it; a caret inside white space
    // that went away ends up at the new end of the indentation.
    auto follow = [&](int64_t& position) {
        if (after > before) {
            if (position >= before)
                position += diff;
        } else if (after < before && position >= after) {
            position = position >= before ? position + diff : after;
        }
    };
    follow(start);
    follow(end);
    // The editor moves the selection itself as it replaces the white space;
    // it is set where it belongs whenever it lies elsewhere.
    const auto [nowStart, nowEnd] = getSelection();
    if (start != oldStart || end != oldEnd || start != nowStart || end != nowEnd)
        setSelection(start, end);
}

bool KLCodeEditorView::rangeIsAllWhitespace(int64_t start, int64_t end)
{
    for (int64_t position = start; position < end; ++position) {
        const char c = static_cast<char>(call(SCI_GETCHARAT, position, 0));
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

std::vector<std::string> KLCodeEditorView::getLinePartsInStyle(int64_t line, const StyleAndWords& entry)
{
    std::vector<std::string> parts;
    const int64_t start = call(SCI_POSITIONFROMLINE, line, 0);
    int64_t end = call(SCI_POSITIONFROMLINE, line + 1, 0);
    // Past the last line the editor answers -1: the line runs to the end.
    if (end < start)
        end = call(SCI_GETLENGTH, 0, 0);
    const bool single = isSingleCharEntry(entry);
    std::string run;
    auto close = [&] {
        if (!run.empty())
            parts.push_back(std::move(run));
        run.clear();
    };
    for (int64_t position = std::max<int64_t>(start, 0); position < end; ++position) {
        if (call(SCI_GETSTYLEAT, position, 0) == entry.styleNumber) {
            if (single)
                close();
            run.push_back(static_cast<char>(call(SCI_GETCHARAT, position, 0)));
        } else {
            close();
        }
    }
    close();
    return parts;
}

KLCodeEditorView::IndentState KLCodeEditorView::getIndentState(int64_t line)
{
    IndentState state = kIndentNone;
    for (const std::string& part : getLinePartsInStyle(line, statement_indent_))
        if (entryMatches(statement_indent_, part))
            state = kIndentKeyword;
    for (const std::string& part : getLinePartsInStyle(line, statement_end_))
        if (entryMatches(statement_end_, part))
            state = kIndentNone;
    // Block words are looked for in the block end's style; they win.
    for (const std::string& part : getLinePartsInStyle(line, block_end_)) {
        if (entryMatches(block_start_, part))
            state = kIndentBlockStart;
        else if (entryMatches(block_end_, part))
            state = kIndentBlockEnd;
    }
    return state;
}

int64_t KLCodeEditorView::indentOfBlock(int64_t line)
{
    if (line < 0)
        return 0;
    const int64_t step = call(SCI_GETINDENT, 0, 0);
    int64_t indent = getLineIndentation(line);
    if (isEmptyEntry(statement_indent_) && isEmptyEntry(block_start_) && isEmptyEntry(block_end_))
        return indent;
    const int64_t limit = std::max<int64_t>(0, line - int_statement_lookback_);
    for (int64_t at = line; at >= limit; --at) {
        const IndentState state = getIndentState(at);
        if (state == kIndentNone)
            continue;
        indent = getLineIndentation(at);
        if (state == kIndentBlockStart && !indentOpening_)
            indent += step;
        else if (state == kIndentBlockEnd && indentOpening_)
            indent = std::max<int64_t>(0, indent - step);
        else if (state == kIndentKeyword && at == line)
            indent += step;
        return indent;
    }
    return indent;
}

void KLCodeEditorView::automaticIndentation(char ch)
{
    const int64_t selStart = getSelection().first;
    // Keys can come faster than the lexer styles them: it catches up first,
    // from the line where its styling stopped.
    if (const int64_t styled = call(SCI_GETENDSTYLED, 0, 0); styled < selStart)
        call(SCI_COLOURISE, call(SCI_POSITIONFROMLINE, call(SCI_LINEFROMPOSITION, styled, 0), 0), selStart);
    const int64_t cur = getCurrentLineNumber();
    const int64_t thisLineStart = call(SCI_POSITIONFROMLINE, cur, 0);
    const int64_t step = call(SCI_GETINDENT, 0, 0);
    int64_t block = indentOfBlock(cur - 1);

    PropSetFile* props = getProps();
    if (call(SCI_GETLEXER, 0, 0) == kLexerPython && props && props->LookupInteger("indent.python.colon", 0) == 1) {
        const int64_t eolMode = call(SCI_GETEOLMODE, 0, 0);
        const char eolChar = eolMode == kEolCr ? '\r' : '\n';
        const int64_t eolChars = eolMode == kEolCrLf ? 2 : 1;
        if (ch != eolChar)
            return;
        const int64_t prevLineStart = call(SCI_POSITIONFROMLINE, cur - 1, 0);
        const int64_t prevIndentPos = getLineIndentPosition(cur - 1);
        const int64_t existing = getLineIndentation(cur);
        // The last character of code on the line above, comments and blanks
        // passed over (the line's first character when there is none).
        int64_t position = std::max(selStart - eolChars - 1, prevLineStart);
        for (; position > prevLineStart; --position) {
            const int64_t style = call(SCI_GETSTYLEAT, position, 0);
            if (style != kPythonDefault && style != kPythonCommentLine && style != kPythonCommentBlock)
                break;
        }
        const int64_t base = getLineIndentation(cur - 1);
        if (call(SCI_GETSTYLEAT, position, 0) == kPythonOperator &&
            static_cast<char>(call(SCI_GETCHARAT, position, 0)) == ':')
            setLineIndentation(cur, base + step);
        else if (selStart == prevIndentPos + eolChars)
            setLineIndentation(cur, base + existing);
        else
            setLineIndentation(cur, base);
        return;
    }

    if (isSingleCharEntry(block_end_) && ch == block_end_.words.front()) {
        if (!indentClosing_ && rangeIsAllWhitespace(thisLineStart, selStart - 1))
            setLineIndentation(cur, block - step);
    } else if (!isSingleCharEntry(block_end_) && ch == ' ') {
        // A word ending a block is handled when its line ends.
    } else if (isSingleCharEntry(block_start_) && ch == block_start_.words.front()) {
        // A brace on a line of its own under a keyword line goes back to
        // the keyword's column.
        if (!indentOpening_ && getIndentState(cur - 1) == kIndentKeyword &&
            rangeIsAllWhitespace(thisLineStart, selStart - 1))
            setLineIndentation(cur, block - step);
    } else if ((ch == '\r' || ch == '\n') && selStart == thisLineStart) {
        if (!indentClosing_ && !isSingleCharEntry(block_end_)) {
            const std::vector<std::string> parts = getLinePartsInStyle(cur - 1, block_end_);
            if (!parts.empty() && entryMatches(block_end_, parts.front())) {
                setLineIndentation(cur - 1, indentOfBlock(cur - 2) - step);
                block = indentOfBlock(cur - 1);
            }
        }
        setLineIndentation(cur, block);
    }
}
