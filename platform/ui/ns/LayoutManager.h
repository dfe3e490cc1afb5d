#pragma once
// ns::LayoutManager: lays out a text storage into its text container with
// the deterministic metrics of TextLayout, and answers where text is: line
// fragments, glyph rects, the used rect, the character under a point and
// the insertion point's box. There is one glyph per UTF-16 unit, so glyph
// and character indices are the same numbers.
//
// Layout is kept per paragraph (text up to and including a line break),
// and a long wrapping paragraph in pieces of some hundred characters that
// start at line starts. An edit of the storage invalidates only the pieces
// it touches (and the one before when it touches a piece's first line, whose
// words may move up), and queries lay out what is invalid first; the pieces
// after go too only when the style they follow (their paragraph's first
// character's) changes. A piece
// is laid out, for queries too, with the text of the next one after it
// (where a word wider than the line breaks across two pieces, the lines
// before the break depend on the rest of the word): when a line starts
// where the next piece starts, the layout has stabilised and the pieces
// after keep theirs; otherwise the two are laid out as one, and so on. So
// typing into long text costs a few pieces, however long its paragraph.
// Piece lengths and heights sit in prefix-sum trees: mapping an index or a
// y to its piece takes O(log pieces), never a scan of the text. Results
// equal those of one TextLayout over the whole text at the container's
// line width.
//
// Coordinates are the container's: origin at its top left, y downward;
// lines start after the line fragment padding. Text flows into the first
// container only.
//
// A table (paragraphs in cells of one TextTable) is laid out as one
// paragraph: its cells stand side by side, so its lines do not run down
// the container in text order. An edit next to a table lays it out again.
//
// Temporary attributes (a spell checker's marks, a search's highlights)
// are laid over the text only when it is drawn: they are never stored in
// the text storage, follow its edits (inserted text has none) and only
// those that do not change layout (colours, underline, strikethrough, tool
// tips, cursors) are kept. Backgrounds, the text's and the temporary
// ones, are filled through fillBackgroundRectArray, which subclasses
// override to draw them their own way.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/PrefixSumTree.h"
#include "ns/Range.h"

#include "ns/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ns {

class AttributedString;
class Color;
class ParagraphStyle;
class TextBlock;
class TextContainer;
class TextLayout;
class TextStorage;
struct TextEditInfo;
struct TextLine;

class LayoutManager : public Object {
public:
    LayoutManager();
    ~LayoutManager() override;

    // ---- Storage and containers ----
    Ref<TextStorage> textStorage() const { return storage_.lock(); }
    // Called by TextStorage::addLayoutManager/removeLayoutManager; lays
    // everything out again.
    void setTextStorage(TextStorage* storage);
    void addTextContainer(const Ref<TextContainer>& container);
    const std::vector<Ref<TextContainer>>& textContainers() const { return containers_; }

    // ---- Invalidation ----
    // From the storage after each processed batch of edits.
    void processEditingForTextStorage(TextStorage* storage, const TextEditInfo& info);
    // From a container whose size or padding changed: everything again.
    void textContainerChangedGeometry(TextContainer* container);
    // Lays out the paragraphs holding the range again at the next query.
    void invalidateLayoutForCharacterRange(Range range);
    // Lays out whatever is invalid now.
    void ensureLayout();
    // How many characters layout has gone through, lines laid out again for
    // queries included: what an edit costs.
    size_t charactersLaidOut() const { return charactersLaidOut_; }

    // ---- Glyphs and characters (one glyph per UTF-16 unit) ----
    size_t numberOfGlyphs() const;
    // The range clamped to the text; actual receives the same range.
    Range glyphRangeForCharacterRange(Range characterRange, Range* actualCharacterRange = nullptr) const;
    Range characterRangeForGlyphRange(Range glyphRange, Range* actualGlyphRange = nullptr) const;

    // ---- Geometry (each lays out what is invalid first) ----
    // The union of the lines, padding included; zero for empty text.
    Rect usedRectForTextContainer(const TextContainer* container);
    size_t numberOfLineFragments();
    // The line holding the glyph: its full-width fragment (the container's
    // width, or the used width when unlimited) and the part the text uses;
    // effectiveRange receives the line's glyphs. Past the end: the last line.
    Rect lineFragmentRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange = nullptr);
    Rect lineFragmentUsedRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange = nullptr);
    // Calls fn for each line holding glyphs of the range, in order.
    void enumerateLineFragments(Range glyphRange,
                                const std::function<void(Rect rect, Rect usedRect, Range glyphRange, bool& stop)>& fn);
    // The box around the glyphs of the range (its lines' parts); an empty
    // range gives the caret box at its location.
    Rect boundingRectForGlyphRange(Range glyphRange, const TextContainer* container);
    // The glyphs of the lines whose fragments meet bounds (container
    // coordinates), as one range: what would be drawn in that rect. Empty
    // (at the nearer end of the text) when no line meets it.
    Range glyphRangeForBoundingRect(Rect bounds, const TextContainer* container);
    // The character under the point (nearest line by y, then by x);
    // fraction receives how far across that character the point lies
    // (0 to 1). NotFound for empty text.
    size_t characterIndexForPoint(Point point, const TextContainer* container, double* fraction = nullptr);
    size_t glyphIndexForPoint(Point point, const TextContainer* container)
    {
        return characterIndexForPoint(point, container);
    }
    // The caret position nearest the point (a cluster boundary).
    size_t insertionIndexForPoint(Point point);
    // The caret's box before the character at index (one line high, zero
    // wide); for empty text, a line of the default font at the padding.
    Rect insertionPointRect(size_t characterIndex);
    // Where the glyph sits in its line fragment: x from the fragment's left
    // edge (padding included), y at the line's baseline from its top.
    Point locationForGlyphAtIndex(size_t glyphIndex);

    // ---- Text blocks (table cells and tables) ----
    // The block's frame (margins included) and its layout rect (where its
    // text goes; a table's: within its margins, borders and padding) around
    // the glyph, container coordinates; effectiveGlyphRange receives the
    // block's glyphs. Zero when the glyph is not in the block.
    Rect boundsRectForTextBlock(const TextBlock* block, size_t glyphIndex, Range* effectiveGlyphRange = nullptr);
    Rect layoutRectForTextBlock(const TextBlock* block, size_t glyphIndex, Range* effectiveGlyphRange = nullptr);

    // ---- Temporary attributes (drawn, never stored) ----
    // Replaces the range's temporary attributes.
    void setTemporaryAttributes(const Dict& attributes, Range characterRange);
    void addTemporaryAttributes(const Dict& attributes, Range characterRange);
    void addTemporaryAttribute(std::string_view name, Value value, Range characterRange);
    void removeTemporaryAttribute(std::string_view name, Range characterRange);
    // The temporary attributes at index; effectiveRange receives the run
    // holding them. None past the end.
    Dict temporaryAttributesAtCharacterIndex(size_t index, Range* effectiveRange = nullptr) const;
    // Whether an attribute may be temporary (it does not change layout).
    static bool isTemporaryAttribute(std::string_view name);
    // The storage's text of the range with its temporary attributes laid
    // over it: what drawing shows.
    Ref<AttributedString> attributedStringForDrawing(Range characterRange) const;

    // ---- Drawing ----
    // Fills the background colours (the text's and the temporary ones) of
    // the glyphs in range, after the backgrounds and borders of the tables
    // and cells they are in (TextBlock::drawBackgroundWithFrame), one call of fillBackgroundRectArray per run and
    // colour; origin is the container's origin in the view.
    void drawBackgroundForGlyphRange(Range glyphRange, Point containerOrigin);
    // Fills rects (view coordinates) for the characters of range with
    // color in the current graphics context. The text view's selection is
    // filled through it too.
    virtual void fillBackgroundRectArray(const std::vector<Rect>& rects, Range characterRange, Color* color);
    // One rect per line the range touches (view coordinates, the caret box
    // for an empty range).
    std::vector<Rect> rectsForCharacterRange(Range characterRange, Point containerOrigin);

    // ---- Listening ----
    // Called at the end of each processed edit, once layout knows of it
    // (the text view owning the manager keeps its selection in the text).
    void setDidProcessEditingHandler(std::function<void(const TextEditInfo&)> handler)
    {
        didProcessEditing_ = std::move(handler);
    }

private:
    // What is kept of a laid-out paragraph: plain numbers and, for a piece
    // that continues one, its style, so that long texts stay compact. Its
    // lines are laid out again when a query needs them (layoutOf keeps the
    // last few).
    // A paragraph, or a piece of a long one (see above).
    struct Paragraph {
        size_t length = 0;  // its line break included
        bool continuation = false;  // continues the paragraph of the piece before
        bool table = false;  // a whole table: its paragraphs laid out as one grid, never in pieces
        size_t firstLineLength = 0;  // of a valid piece: its first line
        bool valid = false;
        size_t keptLines = 0;  // lines of the layout that belong to it
        double height = 0;
        double spacingBefore = 0;
        double spacingAfter = 0;
        double width = 0;
        double lastLineY = 0;  // top of its last kept line
        // Of a valid continuing piece: its paragraph's style that it was
        // laid out with (that of the paragraph's first character).
        Ref<ParagraphStyle> style;
    };
    struct CachedLayout {
        size_t paragraph = 0;
        std::shared_ptr<const TextLayout> layout;
    };

    double lineWidth() const;
    double padding() const;
    // Brings the paragraphs and their trees in line with one edit.
    void applyEdit(const TextEditInfo& info);
    // Whether the pieces continuing after paragraph last, once the span
    // from start is replaced by fresh, follow another style than they were
    // laid out with.
    bool restFollowsAnotherStyle(const std::vector<Paragraph>& fresh, size_t start, size_t last) const;
    void rebuildAll();
    void rebuildTrees();
    // Replaces the paragraphs from first to the end with fresh ones.
    void replaceTail(size_t first, std::vector<Paragraph> fresh);
    // The temporary attributes' text, in step with the storage's length.
    AttributedString& temporaryText();
    void applyEditToTemporaryAttributes(const TextEditInfo& info);
    // Forgets a paragraph's layout until the next query lays it out.
    void markInvalid(size_t index);
    // Paragraphs of text[start, end) (end at a paragraph boundary).
    std::vector<Paragraph> split(size_t start, size_t end) const;
    void layoutParagraph(size_t index);
    // Replaces a valid long piece by pieces of about kPieceLength cut at
    // the lines of its layout.
    void splitPiece(size_t index, const TextLayout& layout);
    // The paragraph style that a piece follows: its paragraph's first character's.
    Ref<ParagraphStyle> paragraphStyleOf(size_t index) const;
    bool continuesAfter(size_t index) const
    {
        return index + 1 < paragraphs_.size() && paragraphs_[index + 1].continuation;
    }
    // The lines of a valid paragraph, laid out again unless recently used.
    std::shared_ptr<const TextLayout> layoutOf(size_t index);
    // The piece's layout, over the next piece's text too (its lines past
    // the piece are not the piece's): a piece may be cut where a word
    // wider than the line breaks, and its last lines wrap as they do in
    // the whole paragraph only while the rest of that word is there.
    std::shared_ptr<const TextLayout> makeLayout(size_t index) const;
    void forgetLayout(size_t index);
    size_t paragraphStart(size_t index) const { return lengths_.prefixSum(index); }
    double paragraphY(size_t index) const;
    // The paragraph holding a character index (the last for the end).
    size_t paragraphForCharacter(size_t index) const;
    size_t paragraphForY(double y) const;
    Point localPoint(size_t paragraph, Point point) const;
    Rect toContainer(size_t paragraph, Rect rect) const;
    Rect rectForTextBlock(const TextBlock* block, size_t glyphIndex, Range* effectiveGlyphRange, bool content);

    Weak<TextStorage> storage_;
    std::vector<Ref<TextContainer>> containers_;
    std::vector<Paragraph> paragraphs_;
    PrefixSumTree<size_t> lengths_;
    PrefixSumTree<double> extents_;  // spacing before + height + spacing after
    std::vector<size_t> invalid_;    // paragraphs to lay out (may repeat)
    std::map<double, size_t> widths_;  // used widths of valid paragraphs, counted
    std::function<void(const TextEditInfo&)> didProcessEditing_;
    std::vector<CachedLayout> recentLayouts_;  // most recent last
    // Made on first use: one placeholder unit per character of the storage,
    // carrying the temporary attributes; edits of the storage are replayed on it.
    Ref<AttributedString> temporary_;
    mutable size_t charactersLaidOut_ = 0;
};

} // namespace ns
