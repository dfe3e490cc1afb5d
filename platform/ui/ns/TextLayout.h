#pragma once
// Lays out an attributed string into lines with the metrics model of
// ns::Font, and answers the questions layout code asks: used size, line
// count, where each line is, which character is under a point, where a
// range of characters is, and how a line is truncated.
//
// Coordinates are those of a text container: origin at the top left, y
// growing downward, line by line.
//
// Rules:
// - Paragraphs end at \n, \r, \r\n, U+2028 and U+2029; text that ends with
//   a line break has an empty last line. Empty text has no lines.
// - Each paragraph follows the paragraph style of its first character.
//   Word wrapping breaks after runs of spaces and around full-width
//   characters; a word wider than the line breaks between characters (at
//   least one per line). Spaces where a line wraps hang: they do not count
//   toward its width (at the end of a paragraph they do). Character wrapping breaks anywhere. Clipping
//   and the three truncating modes keep each paragraph on one line; the
//   truncating modes replace what does not fit by "…" (in the font of the
//   line's first character) at the head, middle or tail.
// - A width of 0 or less is unlimited (no wrapping, no truncation). A height
//   of 0 or less is unlimited; otherwise only lines that fit completely are
//   kept (at least one). maximumNumberOfLines (0: no limit) also cuts.
//   With truncatesLastVisibleLine, the last kept line shows the rest of its
//   paragraph truncated at the tail when lines were cut.
// - Line height: the tallest font of the line (its attachments too), times
//   lineHeightMultiple when set, clamped to minimum/maximumLineHeight when
//   set. lineSpacing goes between lines, paragraphSpacing after a
//   paragraph and paragraphSpacingBefore before one (neither at the very
//   start or end).
// - Line x: head indent (firstLineHeadIndent on a paragraph's first line),
//   then aligned within the room up to the tail indent; justified and
//   natural align like left.
// - usedSize: the widest line's head indent plus width (alignment does not
//   widen it; clipped lines count up to the room they have) by the total
//   height.
// - Superscript and baseline offset move glyphs when drawn but do not change
//   layout.
// - Tables: consecutive paragraphs whose paragraph style puts them in cells
//   of one TextTable (at the nesting level being laid out) form a table, a
//   box of its own below the paragraph before. Its columns take the widths
//   the cells ask for (fixed algorithm: explicit widths, the rest shared
//   equally; automatic: between the cells' narrowest and widest layouts);
//   each cell is laid out at its columns' width less its margins, borders
//   and paddings; a row is as tall as its tallest cell, a cell spanning rows
//   makes its last row taller when it needs to be; cells align vertically
//   in their rows. Cell lines come in text order; their rects are where they
//   stand in the grid. Point queries find the cell under the point first.
// - An attachment takes the width its cell's frame asks for the line (the
//   proposed fragment is the line's full width; the glyph position is its
//   x were the paragraph one line) and lines break before and after it, so
//   one that does not fit the rest of a line moves to the next.

#include "ns/AttributedString.h"
#include "ns/Geometry.h"
#include "ns/Range.h"

#include <string>
#include <string_view>
#include <vector>

namespace ns {

class Font;
class LayoutManager;
class TextContainer;
class TextTable;
class TextTableBlock;
class View;

// A table cell as laid out (container coordinates).
struct TextBlockBox {
    Ref<TextTableBlock> block;
    Range range;          // its characters, line breaks included
    Rect frame;           // with its margins
    Rect bounds;          // within its margins: what its background and borders fill
    Rect content;         // where its lines go
    bool hidden = false;  // an empty cell of a table that hides them
    size_t table = 0;     // its table, into tables()
    size_t firstLine = 0;  // its lines (nested tables' lines among them)
    size_t lineCount = 0;
};

// A table as laid out.
struct TextTableBox {
    Ref<TextTable> table;
    Range range;
    Rect frame;  // with its margins
    Rect bounds;
    size_t firstCell = 0;  // into cells(); nested tables' cells follow their cell's
    size_t cellCount = 0;
    size_t firstLine = 0;
    size_t rows = 0;
    size_t columns = 0;
    bool nested = false;  // inside a cell of another table
};

struct TextLine {
    Range range;            // characters of the line, its line break included
    Range visibleRange;     // without the line break and hanging spaces (a
                            // truncated line: all it had, shown or not)
    Rect rect;              // x after indent and alignment, used width, line height
    double baseline = 0;    // y of the baseline
    bool truncated = false;
    std::u16string shownText;  // what a truncated line shows (with "…")
};

class TextLayout {
public:
    struct Options {
        double width = 0;   // 0 or less: unlimited
        double height = 0;  // 0 or less: unlimited
        size_t maximumNumberOfLines = 0;
        bool truncatesLastVisibleLine = false;
        // Told to attachment cells sizing themselves: the container laid
        // out into (may be null) and the index of the text's first
        // character in its storage.
        const TextContainer* container = nullptr;
        size_t characterOffset = 0;
        // The text as one piece of a longer paragraph, cut at line starts
        // (the layout manager keeps long paragraphs so): with
        // continuesParagraph its first line is not the paragraph's first
        // and its first paragraph follows paragraphStyle (null: the
        // default); with paragraphContinues its last line wraps into the
        // next piece, so its trailing spaces hang and no paragraph spacing
        // follows it.
        bool continuesParagraph = false;
        bool paragraphContinues = false;
        Ref<ParagraphStyle> paragraphStyle;
        // Tables are found at this level of the paragraphs' text blocks
        // (the cells of a table lay their text out one level deeper).
        size_t blockLevel = 0;
    };

    TextLayout(const AttributedString& text, const Options& options);

    // usedSize() of the text laid out with these options. The sizes of the
    // texts measured last are kept, keyed on the characters, the attributes
    // by value and the width, height, line limit and truncation asked:
    // controls and rows measure the same text again at every change and
    // layout pass. Options naming a container, an offset, a paragraph piece
    // or a block level are laid out afresh every time, and so is text with
    // attributes whose equality could miss a change made to them in place
    // (attachments, text blocks, objects other than fonts, colours and
    // paragraph styles).
    static Size measuredSize(const AttributedString& text, const Options& options);

    const std::vector<TextLine>& lines() const { return lines_; }
    size_t lineCount() const { return lines_.size(); }
    Size usedSize() const { return usedSize_; }
    double usedHeight() const { return usedSize_.height; }
    // True when lines were cut by the height or line limit.
    bool isCut() const { return cut_; }
    // What is shown, lines joined by "\n" (truncated lines with "…").
    std::string shownText() const;

    // The character under the point: lines are found by y (above the first
    // line: the first; below the last: the last), characters by x (left of
    // the line: its first; right of it: its last visible one). NotFound for
    // empty text.
    size_t characterIndexAt(const Point& p) const;
    // The caret position nearest the point: a character boundary, the end
    // of a line's visible text at most.
    size_t insertionIndexAt(const Point& p) const;
    // The box of a range's glyphs (the union over the lines it touches); an
    // empty range gives the zero-width caret box at its location.
    Rect rectForRange(Range range) const;
    // The line holding a character index (the last line for the end).
    size_t lineIndexForCharacter(size_t index) const;
    // The head indent the line had (usedSize counts it).
    double lineHeadIndent(size_t line) const { return line < lineHeadIndent_.size() ? lineHeadIndent_[line] : 0; }

    // ---- Tables ----
    const std::vector<TextTableBox>& tables() const { return tables_; }
    const std::vector<TextBlockBox>& cells() const { return cells_; }
    bool hasTables() const { return !tables_.empty(); }
    // The innermost cell a line belongs to (into cells()); NotFound outside tables.
    size_t cellOfLine(size_t line) const { return line < lineCell_.size() ? lineCell_[line] : NotFound; }
    // The bottom of the first count lines with the tables among them.
    double bottomOfLines(size_t count) const;
    // The widest line's width when every break opportunity is taken: the
    // narrowest the text can be laid out without breaking inside a word.
    double minimumContentWidth() const;

    // ---- Plain text in one font ----
    static Size sizeOfString(std::string_view text, const Font& font);
    static Size boundingSize(std::string_view text, const Font& font, double width,
                             LineBreakMode mode = LineBreakMode::WordWrapping);
    static size_t lineCount(std::string_view text, const Font& font, double width,
                            LineBreakMode mode = LineBreakMode::WordWrapping);
    static double usedHeight(std::string_view text, const Font& font, double width,
                             LineBreakMode mode = LineBreakMode::WordWrapping);
    // The text as shown on one line of that width: unchanged when it fits,
    // else cut at the head, middle or tail (other modes: tail) with "…".
    // Only "…" is left when nothing else fits.
    static std::string truncate(std::string_view text, const Font& font, double width,
                                LineBreakMode mode = LineBreakMode::TruncatingTail);
    // One-line questions: the character at x, and the box of a range.
    static size_t characterIndexAtX(std::string_view text, const Font& font, double x);
    static Rect rectOfRange(std::string_view text, const Font& font, Range range);
    // The string with that font and a paragraph style of that mode.
    static Ref<AttributedString> plainText(std::string_view text, const Font& font, LineBreakMode mode);

private:
    struct Unit {
        double advance = 0;
        double lineHeight = 0;
        double ascent = 0;
        bool space = false;      // a break may follow a run of these
        bool breakBoth = false;  // full width: breaks allowed before and after
        bool clusterStart = true;
    };

    void measureUnits(const AttributedString& text);
    void layoutParagraph(size_t start, size_t end, size_t terminatorLength, bool firstParagraph);
    void applyLimits();
    void truncateLine(TextLine& line, size_t start, size_t end, double room, LineBreakMode mode) const;
    double widthOf(size_t start, size_t end) const;
    // The end of the character cluster starting at index (surrogates,
    // combining marks and joined emoji stay together).
    size_t clusterEnd(size_t index, size_t limit) const;
    double ellipsisWidthAt(size_t index) const;
    const ParagraphStyle* paragraphStyleAt(size_t index) const;
    // The table cell of the paragraph starting at index at this layout's level.
    TextTableBlock* tableCellAt(size_t index) const;
    // Lays out the table whose first paragraph starts at start; returns
    // where its last paragraph ends.
    size_t layoutTable(size_t start, bool firstParagraph);
    // The line under the point, cells first.
    size_t lineIndexAt(const Point& p) const;
    void pushLineRecords(double room, double indent, size_t paragraphEnd, size_t cell);

    Options options_;
    const AttributedString* source_ = nullptr;  // while the constructor runs
    std::u16string text_;
    std::vector<Unit> units_;
    std::vector<Ref<ParagraphStyle>> styleAt_;  // per unit; null: the default style
    std::vector<const Font*> fontAt_;           // per unit; owned by fonts_
    std::vector<Ref<Font>> fonts_;
    Ref<Font> defaultFont_;
    std::vector<TextLine> lines_;
    std::vector<double> lineRoom_;        // room each line had
    std::vector<double> lineHeadIndent_;  // indent each line had
    std::vector<size_t> paragraphEnd_;    // end of each line's paragraph (before its break)
    std::vector<TextTableBox> tables_;
    std::vector<TextBlockBox> cells_;
    std::vector<size_t> lineCell_;  // per line once a table is laid out
    double y_ = 0;
    double pendingGap_ = 0;  // spacing owed before the next line
    Size usedSize_;
    bool cut_ = false;
};

// The line under y: the last line starting at or above it (the first when
// above all lines).
size_t textLineIndexAtY(const std::vector<TextLine>& lines, double y);

// Whether any paragraph of the text sits in a text block.
bool holdsTextBlocks(const AttributedString& text);

// Draws the backgrounds and borders of the layout's tables and cells (see
// TextBlock::drawBackgroundWithFrame) into the current graphics context:
// origin is where the layout's (0, 0) goes and height the height it was
// drawn in (an unflipped context puts the layout's top there); characterOffset
// is added to the ranges told to the blocks.
void drawTextBlocks(const TextLayout& layout, Point origin, double height, View* view, LayoutManager* manager,
                    size_t characterOffset);

} // namespace ns
