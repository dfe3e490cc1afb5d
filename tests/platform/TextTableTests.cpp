// Text tables in a real text view: where cells stand, clicks and drags in
// them, copying them as tab-separated rows, edits inside and beside them,
// how they are drawn, and RTF and HTML that carry them.
#include "ControlFixture.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutManager.h"
#include "ns/Pasteboard.h"
#include "ns/RichText.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextLayout.h"
#include "ns/TextStorage.h"
#include "ns/TextTable.h"
#include "ns/TextView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using control_fixture::ControlTest;
using ns::Range;
using ns::Rect;

// One cell for tableText to build. The fields are filled by position, so {"d", 1, 0, 1, 2} is the
// text "d" in row 1, column 0, one row high and two columns wide. Rows and columns count from 0.
struct CellSpec {
    std::string text;  // its paragraphs, "\n" between them
    size_t row = 0;
    size_t column = 0;
    size_t rowSpan = 1;
    size_t columnSpan = 1;
};

// The expected widths and heights below are measured with this same 12 point system font, so
// changing it here means changing those measurements too.
ns::Dict plainAttributes()
{
    return {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(12))}};
}

// The cells of a table as text, each cell's paragraphs in its block.
ns::Ref<ns::AttributedString> tableText(const ns::Ref<ns::TextTable>& table, const std::vector<CellSpec>& cells,
                                        const std::function<void(ns::TextTableBlock&, size_t)>& dress = {})
{
    // Cells belong to one table because their blocks are created with the same table object. The
    // order in the text is the order of the list, while the place in the grid comes from row and
    // column.
    auto text = ns::make<ns::AttributedString>();
    for (size_t i = 0; i < cells.size(); ++i) {
        const CellSpec& c = cells[i];
        auto block = ns::TextTableBlock::create(table, c.row, c.column, c.rowSpan, c.columnSpan);
        // The index passed on is the cell's position in the list, not its column. A callback that
        // sets something on the table itself runs again for the next cell, which does no harm as
        // it sets the same value.
        if (dress)
            dress(*block, i);
        // The whole run gets one style with one block, so "tall\ntall\ntall" becomes three
        // paragraphs of a single cell rather than three cells.
        auto style = ns::ParagraphStyle::defaultStyle();
        style->textBlocks = {block};
        ns::Dict attributes = plainAttributes();
        attributes[ns::ParagraphStyleAttributeName] = ns::Value(style);
        // The closing newline carries the cell's attributes as well. It gives a cell with empty
        // text one character to stand on, so the cell still exists in the text.
        text->append(*ns::AttributedString::create(c.text + "\n", attributes));
    }
    return text;
}

// The column count is set here because a block only says where it starts and how far it spans.
ns::Ref<ns::TextTable> makeTable(size_t columns)
{
    auto table = ns::make<ns::TextTable>();
    table->setNumberOfColumns(columns);
    return table;
}

// The block of the cell holding index.
ns::TextTableBlock* cellAt(const ns::AttributedString& text, size_t index)
{
    // Gives null for a paragraph outside a table, which describeCells relies on to skip it. The
    // pointer is borrowed from the text's attributes, so the text must outlive its use.
    return ns::tableBlockOf(text.attributeAt(ns::ParagraphStyleAttributeName, index).objectAs<ns::ParagraphStyle>().get());
}

// One line per cell: "row,column rowSpan x columnSpan 'text'" and its box.
std::string describeCells(const ns::AttributedString& text)
{
    // Walks the text from paragraph to paragraph outside tables and from cell to cell inside them.
    // Only settings that differ from a plain cell are written, so two texts can be compared as
    // strings and a difference is readable in the failure message.
    std::string out;
    const std::string plain = text.string();
    size_t at = 0;
    while (at < text.length()) {
        auto* cell = cellAt(text, at);
        if (!cell) {
            // Jumps past the next line break, or to the end when the last paragraph has none, as
            // with "After". Without that second case the walk would never finish.
            at = text.string().find('\n', at) == std::string::npos ? text.length() : text.string().find('\n', at) + 1;
            continue;
        }
        // Here at is the start of the cell, because the steps before it moved by whole paragraphs
        // or whole cells. The range takes in all paragraphs of the cell.
        const Range r = text.rangeOfTextBlock(cell, at);
        // Length less one drops the closing newline but keeps those between paragraphs:
        // "d\nsecond\n" shows as 'd\nsecond', and an empty cell, whose range is one character
        // long, shows as ''.
        out += std::to_string(cell->startingRow()) + "," + std::to_string(cell->startingColumn()) + " " +
               std::to_string(cell->rowSpan()) + "x" + std::to_string(cell->columnSpan()) + " '" +
               text.attributedSubstring(Range{r.location, r.length - 1})->string() + "'";
        if (cell->contentWidth() > 0)
            out += " width=" + ns::str::fromDouble(cell->contentWidth()) +
                   (cell->contentWidthValueType() == ns::TextBlockValueType::Percentage ? "%" : "");
        // Padding is read from the left edge and the border below from the top edge alone, so
        // these stand for the whole cell only when its edges are alike. A difference on another
        // edge would not show.
        if (double p = cell->widthForLayer(ns::TextBlockLayer::Padding, ns::RectEdge::MinX); p > 0)
            out += " padding=" + ns::str::fromDouble(p);
        if (double b = cell->widthForLayer(ns::TextBlockLayer::Border, ns::RectEdge::MinY); b > 0)
            out += " border=" + ns::str::fromDouble(b) + ":" + cell->borderColorForEdge(ns::RectEdge::MinY)->hexString();
        if (cell->backgroundColor())
            out += " background=" + cell->backgroundColor()->hexString();
        // Written as the number of the enumerator, so the expected strings depend on the order of
        // the enum: Middle appears as valign=1.
        if (cell->verticalAlignment() != ns::TextBlockVerticalAlignment::Top)
            out += " valign=" + std::to_string(int(cell->verticalAlignment()));
        out += "\n";
        at = r.end();
    }
    return out;
}

// Puts a text view in the fixture's window and gives helpers that turn text positions into cell
// frames and view points into mouse events. Frames are asked of the layout manager at the time of
// the call, so a Rect fetched before an edit keeps the old geometry and must be fetched again to
// see the new one.
class TextTableTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        view = add(ns::make<ns::TextView>(), Rect(20, 20, 340, 240));
        // Keeps the view's own background out of the drawing, where one test counts filled
        // rectangles.
        view->setDrawsBackground(false);
        // Typed text and Command keys go to the first responder, so without this the editing and
        // copying tests would not reach the view.
        window->makeFirstResponder(view.get());
    }
    void TearDown() override
    {
        // The reference is dropped before the base class takes down what it set up, since the view
        // was added there.
        view.reset();
        ControlTest::TearDown();
    }

    // "Before", a table of two rows (the second's first cell spanning two
    // columns), "After".
    void showSampleTable()
    {
        // Kept in the fixture so that a test can later make another block for this same table.
        table = makeTable(3);
        auto text = ns::AttributedString::create("Before\n", plainAttributes());
        // The characters stand at fixed places: "a" at 7, "bb" at 9, "ccc" at 12, "d" at 16, "eee"
        // at 18 and "After" at 22. "d" covers columns 0 and 1, so "eee" starts in column 2.
        text->append(*tableText(table, {{"a", 0, 0}, {"bb", 0, 1}, {"ccc", 0, 2}, {"d", 1, 0, 1, 2}, {"eee", 1, 2}}));
        text->append(*ns::AttributedString::create("After", plainAttributes()));
        view->textStorage().setAttributedString(*text);
    }
    // A cell's frame in the view's coordinates.
    Rect cellFrame(size_t index)
    {
        auto* manager = view->layoutManager();
        // The index must lie in a table cell, as it both finds the block and tells the manager
        // where in the text to look for it. The manager answers in the container's coordinates, so
        // the container's origin is added to reach the view's.
        const Rect r = manager->boundsRectForTextBlock(cellAt(view->textStorage(), index), index);
        return ns::offsetRect(r, view->textContainerOrigin().x, view->textContainerOrigin().y);
    }
    // Finds the first match, and npos when there is none. Searching for "a\n" with its break pins
    // the match to the end of a paragraph. The sample text is plain ASCII, so a byte offset is
    // also a character index.
    size_t indexOf(const std::string& s) const { return view->string().find(s); }
    ns::Point at(ns::Point p) const { return onScreen(*view, p); }
    void clickAt(ns::Point p)
    {
        // Both events are queued before the loop runs, so if the view follows the mouse from the
        // press onwards, the release is already waiting for it.
        app().postMouseEvent(ns::EventType::LeftMouseDown, at(p), 0, 1);
        app().postMouseEvent(ns::EventType::LeftMouseUp, at(p), 0, 1);
        runFor(1);
    }

    ns::Ref<ns::TextView> view;
    // Null until showSampleTable has run.
    ns::Ref<ns::TextTable> table;
};

TEST_F(TextTableTest, CellsStandInTheirGridAndClicksLandInTheCellUnderThePointer)
{
    showSampleTable();
    const Rect a = cellFrame(indexOf("a\n"));
    const Rect b = cellFrame(indexOf("bb"));
    const Rect c = cellFrame(indexOf("ccc"));
    const Rect d = cellFrame(indexOf("d\n"));
    const Rect e = cellFrame(indexOf("eee"));
    // A row's cells side by side at one height; the next row below it.
    EXPECT_EQ(a.origin.y, b.origin.y);
    EXPECT_EQ(b.origin.y, c.origin.y);
    // Exact equality holds because the sample's cells have no margins: where one cell ends the
    // next begins.
    EXPECT_DOUBLE_EQ(ns::maxX(a), b.origin.x);
    EXPECT_DOUBLE_EQ(ns::maxX(b), c.origin.x);
    EXPECT_DOUBLE_EQ(d.origin.y, ns::maxY(a));
    // "d" starts in column 0 and spans two, so it must be as wide as "a" and "bb" together.
    EXPECT_DOUBLE_EQ(d.size.width, a.size.width + b.size.width) << "a cell spanning two columns";
    EXPECT_DOUBLE_EQ(e.origin.x, c.origin.x);
    // Automatic widths: each column as wide as its widest text.
    EXPECT_LT(a.size.width, b.size.width);
    // Column 0 is sized by "a", column 1 by "bb" and column 2 by "ccc" and "eee", so the widths
    // rise from left to right. The spanning "d" is too narrow to widen the columns under it.
    EXPECT_LT(b.size.width, c.size.width);
    // The paragraphs around stay above and below the table.
    const Rect before = view->boundingRectForRange(Range{0, 6});
    const Rect after = view->boundingRectForRange(Range{indexOf("After"), 5});
    EXPECT_LE(ns::maxY(before), a.origin.y);
    EXPECT_GE(after.origin.y, ns::maxY(d));
    EXPECT_DOUBLE_EQ(after.origin.x, before.origin.x);

    // Clicks go to the cell under the pointer, whichever line comes first in the text.
    clickAt(ns::center(c));
    // The middle of "ccc" may fall on either side of a letter, so any caret place from before the
    // first letter to after the last one is accepted.
    EXPECT_GE(view->selectedRange().location, indexOf("ccc"));
    EXPECT_LE(view->selectedRange().location, indexOf("ccc") + 3);
    // One point inside the right edge puts the caret after the last letter, at 18 + 3 = 21, and
    // not past the line break into the next paragraph.
    clickAt(ns::Point(ns::maxX(e) - 1, ns::center(e).y));
    EXPECT_EQ(view->selectedRange(), (Range{indexOf("eee") + 3, 0}));
    clickAt(ns::Point(d.origin.x + 1, ns::center(d).y));
    EXPECT_EQ(view->selectedRange(), (Range{indexOf("d\n"), 0}));
    // The caret stands in its cell.
    const Rect caret = view->layoutManager()->insertionPointRect(indexOf("eee") + 1);
    // The caret's rectangle is in container coordinates while cellFrame answers in the view's, so
    // it is shifted by the container's origin before the two are compared.
    EXPECT_TRUE(ns::pointInRect(ns::center(ns::offsetRect(caret, view->textContainerOrigin().x, view->textContainerOrigin().y)),
                                cellFrame(indexOf("eee"))));
}

TEST_F(TextTableTest, DraggingAcrossCellsSelectsThemAndCopyGivesTabSeparatedRows)
{
    showSampleTable();
    const Rect a = cellFrame(indexOf("a\n"));
    const Rect e = cellFrame(indexOf("eee"));
    press(at(ns::Point(a.origin.x + 1, ns::center(a).y)));
    // The pointer passes through the middle of the cell before it reaches the edge, so the
    // selection has to follow more than one move.
    drag(at(ns::center(e)));
    drag(at(ns::Point(ns::maxX(e) - 1, ns::center(e).y)));
    release(at(ns::Point(ns::maxX(e) - 1, ns::center(e).y)));
    runFor(1);
    // The selection is one unbroken run of text from 7 to 21, 14 characters, though the pointer
    // crossed a grid. The break that closes "eee" is left out.
    EXPECT_EQ(view->selectedRange(), (Range{indexOf("a\n"), indexOf("eee") + 3 - indexOf("a\n")}));
    // Filled one box per line it covers, each inside its cell.
    const auto boxes = view->layoutManager()->rectsForCharacterRange(view->selectedRange(), view->textContainerOrigin());
    // One box for each of the five cells, since each holds a single line. The second box belongs
    // to "bb", which is second in the text. The count is asserted first so that indexing stays
    // within the list.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_TRUE(ns::containsRect(cellFrame(indexOf("bb")), boxes[1]));

    pressCommand("c");
    // "d" covers two columns but is followed by a single tab: a spanned column leaves no empty
    // field in the row.
    EXPECT_EQ(ns::Pasteboard::general().stringForType().value_or(""), "a\tbb\tccc\nd\teee");
    // Everything: the paragraphs around keep their breaks, a cell's own paragraphs join with a space.
    view->textStorage().replaceCharacters(Range{indexOf("bb") + 2, 0}, "\nmore");
    pressCommand("a");
    pressCommand("c");
    EXPECT_EQ(ns::Pasteboard::general().stringForType().value_or(""), "Before\na\tbb more\tccc\nd\teee\nAfter");
    // The rich copy keeps the table.
    auto rich = ns::RichText::fromRTF(ns::Pasteboard::general().stringForType(ns::PasteboardTypeRTF).value_or(""));
    ASSERT_NE(rich, nullptr);
    // The paragraphs around the table do not appear in these descriptions, so this compares the
    // cells alone: their places, spans, text and dress.
    EXPECT_EQ(describeCells(*rich), describeCells(view->textStorage()));
}

TEST_F(TextTableTest, EditsInsideAndBesideATableLayItOutAgain)
{
    showSampleTable();
    const double widthBefore = cellFrame(indexOf("a\n")).size.width;
    const double heightBefore = cellFrame(indexOf("a\n")).size.height;
    clickAt(ns::center(cellFrame(indexOf("a\n"))));
    // A click in the middle of so narrow a cell may land on either side of the letter, so the
    // caret is set after it to make the typed text predictable.
    view->setSelectedRange(Range{indexOf("a\n") + 1, 0});
    type("aaaa");
    EXPECT_GT(cellFrame(indexOf("aaaaa")).size.width, widthBefore) << "the column widens with its text";
    // Return makes a new paragraph in the same cell: the row grows.
    pressReturn();
    type("x");
    // Compares block pointers, not their contents. Two equal but separate blocks would be two
    // cells in the same place, so the paragraph made by Return has to carry the very same block.
    EXPECT_EQ(cellAt(view->textStorage(), indexOf("x\n")), cellAt(view->textStorage(), indexOf("aaaaa")));
    EXPECT_GT(cellFrame(indexOf("aaaaa")).size.height, heightBefore);
    // "bb" still has one line, yet its frame grows along with its neighbour because the cells of a
    // row share its height.
    EXPECT_DOUBLE_EQ(cellFrame(indexOf("bb")).size.height, cellFrame(indexOf("aaaaa")).size.height);

    // Whatever was edited, the layout manager agrees with a layout made afresh.
    const double width = view->textContainer()->lineWidth();
    ns::TextLayout::Options options;
    options.width = width;
    // Laid out from nothing over the edited text, at the width the view's container gives a line.
    // Any stale piece left by the manager's partial updates shows up as a difference from this
    // one.
    const ns::TextLayout fresh(view->textStorage(), options);
    ASSERT_EQ(fresh.tables().size(), 1u);
    const Rect used = view->layoutManager()->usedRectForTextContainer(view->textContainer());
    EXPECT_DOUBLE_EQ(used.size.height, fresh.usedHeight());
    for (const auto& cell : fresh.cells()) {
        // The fresh layout counts x from the start of the line, while the manager counts from the
        // container's edge, which lies the line fragment padding further left. Hence the shift
        // before comparing.
        const Rect mine = view->layoutManager()->boundsRectForTextBlock(cell.block.get(), cell.range.location);
        EXPECT_EQ(mine, ns::offsetRect(cell.frame, view->textContainer()->lineFragmentPadding(), 0));
    }

    // A paragraph put in a cell of the table after it joins the table as a new cell.
    auto style = ns::ParagraphStyle::defaultStyle();
    // The new block names the fixture's table, whose rows so far are 0 and 1, so row 2 continues
    // it. With another table object the paragraph would start a table of its own.
    style->textBlocks = {ns::TextTableBlock::create(table, 2, 0)};
    // "After" is the last paragraph and has no closing break, so this also covers a cell that ends
    // with the text.
    view->textStorage().addAttribute(ns::ParagraphStyleAttributeName, ns::Value(style), Range{indexOf("After"), 5});
    const Rect joined = cellFrame(indexOf("After"));
    EXPECT_DOUBLE_EQ(joined.origin.x, cellFrame(indexOf("aaaaa")).origin.x);
    EXPECT_DOUBLE_EQ(joined.origin.y, ns::maxY(cellFrame(indexOf("d\n"))));
}

// One way to dress a row of three cells. The callback gets the table too, because the layout
// algorithm is set there and not on a block.
struct WidthCase {
    const char* name;
    std::function<void(ns::TextTable&, ns::TextTableBlock&, size_t)> dress;
    // Expected content widths of the three cells at a width of 300.
    std::vector<double> contentWidths;
};

TEST_F(TextTableTest, ColumnWidthsFollowTheAlgorithmTheCellsAndTheWidthLaidOutIn)
{
    const double line = 300;
    const std::vector<WidthCase> cases = {
        {"fixed: equal shares", [](ns::TextTable& t, ns::TextTableBlock&, size_t) {
             // With no widths given, 300 over three columns is 100 for each.
             t.setLayoutAlgorithm(ns::TextTableLayoutAlgorithm::Fixed);
         }, {100, 100, 100}},
        {"fixed: an absolute width, the rest shared", [](ns::TextTable& t, ns::TextTableBlock& b, size_t i) {
             // The first column takes its 60 and the other two share the remaining 240, 120 each.
             t.setLayoutAlgorithm(ns::TextTableLayoutAlgorithm::Fixed);
             if (i == 0)
                 b.setContentWidth(60, ns::TextBlockValueType::Absolute);
         }, {60, 120, 120}},
        {"fixed: a percentage and padding", [](ns::TextTable& t, ns::TextTableBlock& b, size_t i) {
             // Padding of 5 on both sides adds 10 to each cell. Half of 300 is 150 of content, so
             // the middle cell takes 160 in all. The other two share 140, 70 each, which leaves 60
             // for content after their padding.
             t.setLayoutAlgorithm(ns::TextTableLayoutAlgorithm::Fixed);
             b.setWidth(5, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Padding);
             if (i == 1)
                 b.setContentWidth(50, ns::TextBlockValueType::Percentage);
         }, {60, 150, 60}},
        {"fixed: border and margin per edge", [](ns::TextTable& t, ns::TextTableBlock& b, size_t) {
             // The border takes 2 on the left and 2 on the right, the margin 3 on the left alone.
             // That is 7 off each share of 100, which leaves 93.
             t.setLayoutAlgorithm(ns::TextTableLayoutAlgorithm::Fixed);
             b.setWidth(2, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Border);
             b.setWidth(3, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Margin, ns::RectEdge::MinX);
         }, {100 - 7, 100 - 7, 100 - 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = makeTable(3);
        auto text = tableText(t, {{"one", 0, 0}, {"two", 0, 1}, {"three", 0, 2}},
                              [&](ns::TextTableBlock& b, size_t i) { c.dress(*t, b, i); });
        ns::TextLayout::Options options;
        options.width = line;
        const ns::TextLayout layout(*text, options);
        ASSERT_EQ(layout.cells().size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(layout.cells()[i].content.size.width, c.contentWidths[i], 1e-9) << i;
        // Measured at a fixed width, the table takes that width.
        EXPECT_NEAR(text->boundingRect(ns::Size(line, 0), ns::StringDrawingUsesLineFragmentOrigin).size.width, line, 1e-9);
    }

    // Automatic: as wide as the text when it fits; shared between the
    // narrowest and widest layouts when it does not, wrapping inside cells.
    auto t = makeTable(2);
    const std::string words = "many words that will have to wrap";
    auto text = tableText(t, {{"short", 0, 0}, {words, 0, 1}});
    const double shortWidth = ns::Font::systemFont(12)->widthOfString("short");
    const double longWidth = ns::Font::systemFont(12)->widthOfString(words);
    // No width is set, so the lines have no bound and the cells can be as wide as their text.
    ns::TextLayout::Options unlimited;
    const ns::TextLayout wide(*text, unlimited);
    EXPECT_DOUBLE_EQ(wide.cells()[0].content.size.width, shortWidth);
    EXPECT_DOUBLE_EQ(wide.cells()[1].content.size.width, longWidth);
    // Too little for both texts on one line, but more than the single word "short" needs, so the
    // shortage has to come out of the second column.
    const double narrow = shortWidth + longWidth / 2;
    const ns::Rect measured = text->boundingRect(ns::Size(narrow, 0), ns::StringDrawingUsesLineFragmentOrigin);
    EXPECT_LE(measured.size.width, narrow + 1e-9);
    ns::TextLayout::Options bounded;
    bounded.width = narrow;
    const ns::TextLayout wrapped(*text, bounded);
    // "short" is one word, so its narrowest and widest layouts are the same and its column has
    // nothing to give up.
    EXPECT_DOUBLE_EQ(wrapped.cells()[0].content.size.width, shortWidth) << "never narrower than its longest word";
    EXPECT_GE(wrapped.cells()[1].content.size.height, 2 * ns::Font::systemFont(12)->lineHeight()) << "the long cell wraps";

    // Automatic with every cell's width given: widths that ask for more than
    // the line share it in proportion (100 % and 50 % of 300: 200 and 100).
    auto over = makeTable(2);
    // The third cell asks for 100 % in column 0 again, and a repeated request in a column is not
    // added up. The columns ask for 300 and 150, 450 together, and scaling by 300/450 gives 200
    // and 100.
    auto asked = tableText(over, {{"whole", 0, 0}, {"half", 0, 1}, {"long", 1, 0}},
                           [](ns::TextTableBlock& b, size_t i) {
                               b.setContentWidth(i == 1 ? 50 : 100, ns::TextBlockValueType::Percentage);
                           });
    ns::TextLayout::Options three;
    three.width = 300;
    const ns::TextLayout shared(*asked, three);
    ASSERT_EQ(shared.cells().size(), 3u);
    EXPECT_NEAR(shared.cells()[0].content.size.width, 200, 1e-9);
    EXPECT_NEAR(shared.cells()[1].content.size.width, 100, 1e-9);
    // Row 1 has no second cell, and its only cell still keeps to the width of column 0.
    EXPECT_NEAR(shared.cells()[2].content.size.width, 200, 1e-9);
}

TEST_F(TextTableTest, RowSpansVerticalAlignmentAndCollapsedBorders)
{
    auto t = makeTable(2);
    // The tall cell needs three lines plus 4 of border. The two cells beside it need only a line
    // plus 4 each, so the rows fall short by a line less 4 and the last row has to grow. That
    // gives the bottom-aligned text some spare height to move in.
    auto text = tableText(t, {{"tall\ntall\ntall", 0, 0, 2, 1}, {"top", 0, 1}, {"bottom", 1, 1}},
                          [](ns::TextTableBlock& b, size_t i) {
        if (i == 2)
            b.setVerticalAlignment(ns::TextBlockVerticalAlignment::Bottom);
        b.setWidth(2, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Border);
    });
    ns::TextLayout::Options options;
    options.width = 200;
    const ns::TextLayout layout(*text, options);
    const auto& cells = layout.cells();
    ASSERT_EQ(cells.size(), 3u);
    const double line = ns::Font::systemFont(12)->lineHeight();
    // The spanning cell is as tall as both rows; the last row grew to fit it.
    EXPECT_DOUBLE_EQ(cells[0].frame.size.height, cells[1].frame.size.height + cells[2].frame.size.height);
    EXPECT_DOUBLE_EQ(cells[0].content.size.height, 3 * line);
    // Bottom-aligned text sits at its content's bottom.
    const auto& lines = layout.lines();
    // The cell holds an index into the layout's lines. "bottom" has a single line, so its first
    // line is also its last and must touch the lower edge of the content.
    EXPECT_DOUBLE_EQ(ns::maxY(lines[cells[2].firstLine].rect), ns::maxY(cells[2].content));

    // The blocks in the text refer to this table, so a new layout of the same text picks up the
    // change. The first layout was already computed and is not reused.
    t->setCollapsesBorders(true);
    const ns::TextLayout collapsed(*text, options);
    // Neighbours overlap by the border's width of 2, so the right cell starts 2 before the left
    // one ends.
    EXPECT_DOUBLE_EQ(collapsed.cells()[1].frame.origin.x, ns::maxX(collapsed.cells()[0].frame) - 2)
        << "neighbours share one border";
    EXPECT_DOUBLE_EQ(collapsed.cells()[2].frame.origin.y, ns::maxY(collapsed.cells()[1].frame) - 2);
}

TEST_F(TextTableTest, CellBackgroundsAndBordersAreFilledAndEmptyCellsMayHide)
{
    auto t = makeTable(2);
    // The second cell holds nothing but its closing newline, which makes it the empty cell that
    // may be hidden further down.
    auto text = tableText(t, {{"x", 0, 0}, {"", 0, 1}}, [](ns::TextTableBlock& b, size_t) {
        b.setBackgroundColor(ns::Color::yellow());
        b.setWidth(1, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Border);
        b.setBorderColor(ns::Color::red());
    });
    view->textStorage().setAttributedString(*text);
    auto fills = [&](const ns::Ref<ns::Color>& colour) {
        std::vector<Rect> out;
        // Colours are compared by their hex text because the recorded fills hold colour objects of
        // their own. The rectangles come out in the view's coordinates, so they can be compared
        // with cellFrame.
        for (const auto& fill : payloadsOf<ns::DrawOp::FillRect>(*view))
            if (fill.color->hexString() == colour->hexString())
                out.push_back(fill.rect);
        return out;
    };
    const auto yellow = fills(ns::Color::yellow());
    ASSERT_EQ(yellow.size(), 2u);
    // The background covers the whole frame of the cell, the area under its border included.
    EXPECT_EQ(yellow[0], cellFrame(0));
    EXPECT_EQ(fills(ns::Color::red()).size(), 8u) << "four edges a cell";
    // At first the empty cell is painted like the other one, which accounts for two backgrounds
    // and 2 x 4 = 8 border edges. Once hidden it leaves one background and four edges.
    t->setHidesEmptyCells(true);
    // The setting changed on the table and not in the text storage, so the test asks for a new
    // layout itself.
    view->layoutManager()->invalidateLayoutForCharacterRange(Range{0, view->length()});
    EXPECT_EQ(fills(ns::Color::yellow()).size(), 1u);
    EXPECT_EQ(fills(ns::Color::red()).size(), 4u);
}

// ---- RTF and HTML ----

ns::Ref<ns::AttributedString> dressedSample()
{
    // Builds a table that uses the features which have to survive writing and reading: spans in
    // both directions, padding, a background, a border, vertical alignment, both kinds of width
    // and a cell with two paragraphs.
    auto t = makeTable(3);
    t->setCollapsesBorders(true);
    auto text = ns::AttributedString::create("Intro\n", plainAttributes());
    // The four cells fill a grid of two rows and three columns: "a" takes column 0 in both rows,
    // "wide" takes columns 1 and 2 of row 0, and the last two sit below it.
    text->append(*tableText(t, {{"a", 0, 0, 2, 1}, {"wide", 0, 1, 1, 2}, {"c", 1, 1}, {"d\nsecond", 1, 2}},
                            [](ns::TextTableBlock& b, size_t i) {
        b.setWidth(4, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Padding);
        if (i == 0) {
            b.setBackgroundColor(ns::Color::fromHex(0xFFCC00));
            b.setVerticalAlignment(ns::TextBlockVerticalAlignment::Middle);
        }
        if (i == 1) {
            b.setWidth(1, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Border);
            b.setBorderColor(ns::Color::fromHex(0x336699));
        }
        if (i == 2)
            b.setContentWidth(90, ns::TextBlockValueType::Absolute);
        if (i == 3)
            b.setContentWidth(40, ns::TextBlockValueType::Percentage);
    }));
    text->append(*ns::AttributedString::create("Outro", plainAttributes()));
    return text;
}

TEST_F(TextTableTest, TablesGoThroughRTFAndHTMLAndBack)
{
    const auto sample = dressedSample();
    const std::string expected = describeCells(*sample);
    // The sample is checked against literal text first. Otherwise a setting that describeCells
    // failed to report would be missing on both sides of the later comparisons and they would
    // still pass.
    ASSERT_EQ(expected,
              "0,0 2x1 'a' padding=4 background=#FFCC00 valign=1\n"
              "0,1 1x2 'wide' padding=4 border=1:#336699\n"
              "1,1 1x1 'c' width=90 padding=4\n"
              "1,2 1x1 'd\nsecond' width=40% padding=4\n");
    const Range all{0, sample->length()};
    auto fromRTF = ns::RichText::fromRTF(ns::RichText::toRTF(*sample, all));
    ASSERT_NE(fromRTF, nullptr);
    EXPECT_EQ(fromRTF->string(), sample->string());
    EXPECT_EQ(describeCells(*fromRTF), expected);
    // This pointer is borrowed from the text that was read, which stays alive to the end of the
    // test. The settings checked here belong to the table and do not appear in the cell
    // descriptions.
    auto* rtfTable = cellAt(*fromRTF, fromRTF->string().find("wide"))->table().get();
    EXPECT_TRUE(rtfTable->collapsesBorders());
    EXPECT_EQ(rtfTable->layoutAlgorithm(), ns::TextTableLayoutAlgorithm::Automatic);
    EXPECT_EQ(rtfTable->numberOfColumns(), 3u);

    auto fromHTML = ns::RichText::fromHTML(ns::RichText::toHTML(*sample, all));
    ASSERT_NE(fromHTML, nullptr);
    EXPECT_EQ(fromHTML->string(), sample->string());
    EXPECT_EQ(describeCells(*fromHTML), expected);
    auto* htmlTable = cellAt(*fromHTML, fromHTML->string().find("wide"))->table().get();
    EXPECT_TRUE(htmlTable->collapsesBorders());
    EXPECT_EQ(htmlTable->numberOfColumns(), 3u);
    // Each laid out as the original.
    ns::TextLayout::Options options;
    options.width = 300;
    const ns::TextLayout original(*sample, options);
    // All three texts are laid out at the same width of 300, so differing frames mean that
    // something was lost which the descriptions do not show.
    for (const auto* read : {fromRTF.get(), fromHTML.get()}) {
        const ns::TextLayout again(*read, options);
        ASSERT_EQ(again.cells().size(), original.cells().size());
        for (size_t i = 0; i < original.cells().size(); ++i)
            EXPECT_EQ(again.cells()[i].frame, original.cells()[i].frame) << i;
    }
}

TEST_F(TextTableTest, RTFFromOtherWritersMergesCellsAndSurvivesDamage)
{
    // A row whose first two cells are merged, then a cell merged from above.
    const std::string rtf =
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}"
        "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\clcbpat1\\cellx3000"
        "\\pard\\intbl AB\\cell\\pard\\intbl\\cell\\pard\\intbl C\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000"
        "\\pard\\intbl D\\cell E\\cell\\cell\\row"
        "\\pard After\\par}";
    auto text = ns::RichText::fromRTF(rtf);
    ASSERT_NE(text, nullptr);
    // The cells merged into a neighbour leave no paragraph behind: of the six cells in the two
    // rows, four remain in the text.
    EXPECT_EQ(text->string(), "AB\nC\nD\nE\nAfter\n");
    // RTF gives the right edges of cells in twentieths of a point, so \cellx1000 is 50 points.
    // "AB" spans two columns but reports the width of its own first cell definition. "C" takes its
    // red from entry 1 of the colour table.
    EXPECT_EQ(describeCells(*text),
              "0,0 1x2 'AB' width=50\n"
              "0,2 2x1 'C' width=50 background=#FF0000\n"
              "1,0 1x1 'D' width=50\n"
              "1,1 1x1 'E' width=50\n");
    // "C" reaches down into the second row but is written only in the row where it starts, so no
    // tab follows "E".
    EXPECT_EQ(ns::tabSeparatedText(*text), "AB\tC\nD\tE\nAfter\n");

    // Cut anywhere, the text read so far stays; nothing breaks.
    for (size_t cut = 6; cut < rtf.size(); cut += 7) {
        auto partial = ns::RichText::fromRTF(rtf.substr(0, cut));
        ASSERT_NE(partial, nullptr) << cut;
        ns::TextLayout::Options options;
        options.width = 100;
        // The partial text is laid out as well, so a table that was left incomplete has to pass
        // through the layout too.
        EXPECT_GE(ns::TextLayout(*partial, options).usedHeight(), 0);
    }
}

// The same cells string is checked after the first reading and again after writing and rereading,
// so a case fails whichever step changes the table.
struct RTFRoundTripCase {
    const char* name;
    const char* rtf;    // a table written by another writer
    const char* cells;  // describeCells of what it reads as, before and after a round trip
};

TEST_F(TextTableTest, MergedCellsSurviveARoundTripThroughRTF)
{
    // Widths are cell edges in twentieths of a point, so an edge at 1000 gives 50. In the case
    // with \cellx0 the cell without width gets one twentieth, 0.05, and its neighbour the
    // remaining 49.95. The columns are the edges of all rows together, which is why "A" spans two
    // columns when a later row has an edge halfway.
    const RTFRoundTripCase cases[] = {
        {"columns merged where no other row ends a column",
         "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl AB\\cell\\pard\\intbl\\cell\\row",
         "0,0 1x2 'AB' width=50\n"},
        {"a block of two rows and two columns",
         "\\trowd\\clvmgf\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000"
         "\\pard\\intbl A\\cell\\pard\\intbl\\cell\\pard\\intbl B\\cell\\row"
         "\\trowd\\clvmrg\\cellx2000\\cellx3000\\pard\\intbl\\cell C\\cell\\row",
         "0,0 2x2 'A' width=50\n0,2 1x1 'B' width=50\n1,2 1x1 'C' width=50\n"},
        {"a row that only a cell from above reaches",
         "\\trowd\\clvmgf\\cellx1000\\pard\\intbl A\\cell\\row"
         "\\trowd\\clvmrg\\cellx1000\\pard\\intbl\\cell\\row"
         "\\trowd\\cellx1000\\pard\\intbl D\\cell\\row",
         "0,0 2x1 'A' width=50\n2,0 1x1 'D' width=50\n"},
        {"a cell merged from above under a cell of other columns stays a cell",
         "\\trowd\\clvmgf\\cellx2000\\pard\\intbl A\\cell\\row"
         "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell B\\cell\\row",
         "0,0 1x2 'A' width=100\n1,0 1x1 '' width=50\n1,1 1x1 'B' width=50\n"},
        {"a cell without width before one merged from above",
         "\\trowd\\clvmgf\\cellx1000\\pard\\intbl A\\cell\\row"
         "\\trowd\\cellx0\\clvmrg\\cellx1000\\pard\\intbl B\\cell\\pard\\intbl\\cell\\row",
         "0,0 1x2 'A' width=50\n1,0 1x1 'B' width=0.05\n1,1 1x1 '' width=49.95\n"},
        {"a row starting right of the first column",
         "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
         "\\trowd\\trleft1000\\cellx2000\\pard\\intbl C\\cell\\row",
         "0,0 1x1 'A' width=50\n0,1 1x1 'B' width=50\n1,1 1x1 'C' width=50\n"},
        {"a paragraph between a row's cells ends the table",
         "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell\\pard B\\par\\pard\\intbl C\\cell\\row",
         "0,0 1x1 'A' width=50\n0,0 1x1 'C' width=50\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases hold table rows alone, and the header and the closing brace are added here.
        auto read = ns::RichText::fromRTF(std::string("{\\rtf1\\ansi") + c.rtf + "}");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(describeCells(*read), c.cells);
        auto again = ns::RichText::fromRTF(ns::RichText::toRTF(*read, Range{0, read->length()}));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->string(), read->string());
        EXPECT_EQ(describeCells(*again), c.cells);
        // The column count does not appear in the cell descriptions, so it is compared separately.
        // Index 0 is in a table because the cases all begin with a cell.
        EXPECT_EQ(cellAt(*again, 0)->table()->numberOfColumns(), cellAt(*read, 0)->table()->numberOfColumns());
    }
}

// The expected plain text is always compared. The check is for attributes and may be null where
// the text alone says enough.
struct HTMLCase {
    const char* html;
    const char* text;
    std::function<void(const ns::AttributedString&)> check;
};

TEST_F(TextTableTest, TheHTMLReaderTakesWhatAttributedTextHolds)
{
    auto fontAt = [](const ns::AttributedString& t, size_t i) {
        return t.attributeAt(ns::FontAttributeName, i).objectAs<ns::Font>();
    };
    // A <br> becomes the line separator U+2028, which breaks the line but stays in the same
    // paragraph, while </p> ends the paragraph with a newline.
    const std::vector<HTMLCase> cases = {
        {"<p>one</p><p>two<br>three</p>", "one\ntwo\u2028three", nullptr},
        {"plain   text\n with  spaces", "plain text with spaces", nullptr},
        {"<b>bold</b> <i>it</i> <u>u</u> <s>s</s>", "bold it u s", [&](const ns::AttributedString& t) {
             // The indices count into "bold it u s": "bold" starts at 0, "it" at 5, "u" at 8 and
             // "s" at 10.
             EXPECT_TRUE(fontAt(t, 0)->isBold());
             EXPECT_TRUE(fontAt(t, 5)->isItalic());
             EXPECT_EQ(t.attributeAt(ns::UnderlineStyleAttributeName, 8).toInt64(), 1);
             EXPECT_EQ(t.attributeAt(ns::StrikethroughStyleAttributeName, 10).toInt64(), 1);
         }},
        {"<span style=\"font-size:20px;color:#FF0000\">big</span><font color=blue size=1>small</font>", "bigsmall",
         [&](const ns::AttributedString& t) {
             EXPECT_EQ(fontAt(t, 0)->pointSize(), 20);
             EXPECT_EQ(t.attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()->hexString(), "#FF0000");
             // Index 3 is the first letter of "small", right after "big".
             EXPECT_EQ(fontAt(t, 3)->pointSize(), 9);
             EXPECT_EQ(t.attributeAt(ns::ForegroundColorAttributeName, 3).objectAs<ns::Color>()->hexString(), "#0000FF");
         }},
        {"see <a href=\"https://corvane.example/x?a=1&amp;b=2\">this</a>", "see this", [](const ns::AttributedString& t) {
             // Index 4 is the first letter of the link. The entity in the address is decoded, so
             // &amp; arrives as a plain &, and the text before the link carries no link attribute.
             EXPECT_EQ(t.attributeAt(ns::LinkAttributeName, 4).toString(), "https://corvane.example/x?a=1&b=2");
             EXPECT_TRUE(t.attributeAt(ns::LinkAttributeName, 0).isNil());
         }},
        {"<ul><li>milk</li><li>eggs</li></ul><ol><li>first</li></ol>", "\u2022 milk\n\u2022 eggs\n1. first", nullptr},
        {"<p align=center>mid</p>", "mid", [](const ns::AttributedString& t) {
             EXPECT_EQ(t.attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>()->alignment,
                       ns::TextAlignment::Center);
         }},
        {"<script>alert(1)</script><style>p{}</style>&lt;kept&gt; &amp; &#x263A;", "<kept> & \u263A", nullptr},
        {"<table border=1 cellpadding=3><tr><th>h1<td>h2<tr><td colspan=2>both</table>after", "h1\nh2\nboth\nafter",
         [](const ns::AttributedString& t) {
             // The cells and rows are not closed in the markup, so each new tag has to end the one
             // before it. The border and padding given once on the table reach each of its cells.
             EXPECT_EQ(describeCells(t), "0,0 1x1 'h1' padding=3 border=1:#000000\n0,1 1x1 'h2' padding=3 border=1:#000000\n"
                                         "1,0 1x2 'both' padding=3 border=1:#000000\n");
             EXPECT_EQ(ns::tabSeparatedText(t), "h1\th2\nboth\nafter");
         }},
        {"<table><tr><td rowspan=2>r</td><td>x</td></tr><tr><td>y</td></tr></table>", "r\nx\ny\n",
         [](const ns::AttributedString& t) { EXPECT_EQ(describeCells(t), "0,0 2x1 'r'\n0,1 1x1 'x'\n1,1 1x1 'y'\n"); }},
        {"<div><p>unclosed <b>bold<i>both</div>tail", "unclosed boldboth\ntail", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        std::string error;
        auto text = ns::RichText::fromHTML(c.html, &error);
        ASSERT_NE(text, nullptr) << error;
        EXPECT_EQ(text->string(), c.text);
        if (c.check)
            c.check(*text);
    }
    // Nesting past what is walked is read as text; past what the parser
    // takes, and too much, are refused with a reason.
    std::string deep;
    // The tags are left open on purpose. The string is kept and made longer below, so that the
    // second document nests 5000 deep.
    for (int i = 0; i < 1000; ++i)
        deep += "<span>";
    auto text = ns::RichText::fromHTML(deep + "deep");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string(), "deep");
    std::string error;
    for (int i = 0; i < 4000; ++i)
        deep += "<span>";
    // Past what the parser takes (if it has a limit) the document is refused, never cut short.
    if (auto deeper = ns::RichText::fromHTML(deep + "deeper", &error))
        EXPECT_EQ(deeper->string(), "deeper");
    else
        EXPECT_FALSE(error.empty());
    // 17u << 20 is 17,825,792 bytes, just over the limit named in the message. The error string
    // may still hold an earlier reason, so the next check looks for the size itself and not just
    // for any text.
    EXPECT_EQ(ns::RichText::fromHTML(std::string(17u << 20, 'a'), &error), nullptr);
    EXPECT_NE(error.find("16 MB"), std::string::npos);
}

} // namespace
