// Tables in TextLayout: the grid of a table's cells, and the queries and
// drawing that must know where cells stand.

#include "ns/TextLayout.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/TextTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace ns {

namespace {

// Bounds that keep a table described by outside data (a document) from
// asking for absurd grids: columns past this are folded into the last one,
// spans are cut, and tables nest no deeper than this.
constexpr size_t kMaxTableColumns = 256;
constexpr size_t kMaxTableRowSpan = 1u << 16;
// tableCellAt finds no cell at level 8 or deeper. Cells are laid out by nested TextLayouts one
// level down each time, so this bound is what ends the recursion on deeply nested input.
constexpr size_t kMaxTableNesting = 8;
// The narrowest a cell's text is laid out in (0 would mean unlimited).
constexpr double kMinimumCellContentWidth = 1;

// Matches single characters, so a \r\n pair matches twice. Code that steps over a break must join
// the two itself, as the paragraph scan in layoutTable does.
bool tableIsLineBreak(char16_t u)
{
    return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}

// Thickness of one layer, or of several added up, on each side of a box, already resolved to
// points.
struct Edges {
    double left = 0, top = 0, right = 0, bottom = 0;
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
    Edges operator+(const Edges& o) const { return {left + o.left, top + o.top, right + o.right, bottom + o.bottom}; }
};

// Percentages resolve against the same length on all four sides, top and bottom included. MinY is
// the top edge because container coordinates grow downward.
Edges layerEdges(const TextBlock& block, TextBlockLayer layer, double of)
{
    return {block.layerMeasure(layer, RectEdge::MinX).resolve(of), block.layerMeasure(layer, RectEdge::MinY).resolve(of),
            block.layerMeasure(layer, RectEdge::MaxX).resolve(of), block.layerMeasure(layer, RectEdge::MaxY).resolve(of)};
}

// The size stops at 0 when the edges are thicker than the box, so no rect with a negative width or
// height comes out. The origin still moves by the full left and top edges.
Rect insetBy(Rect r, const Edges& e)
{
    return Rect(r.origin.x + e.left, r.origin.y + e.top, std::max(0.0, r.size.width - e.horizontal()),
                std::max(0.0, r.size.height - e.vertical()));
}

// A dimension of a block in points, or a negative number when it has none
// (a percentage of an unlimited width is none).
double dimensionOf(const TextBlock& block, TextBlockDimension dimension, double of, bool bounded)
{
    // A value of 0 counts as not set, which lets callers test for a negative result alone or feed
    // it to std::max, where -1 loses against a real size.
    const auto& m = block.measure(dimension);
    if (m.value <= 0 || (m.type == TextBlockValueType::Percentage && !bounded))
        return -1;
    return m.resolve(of);
}

} // namespace

// Null means the paragraph at index is not in a table at this level. layoutTable asks this for
// each following paragraph to find where the table stops.
TextTableBlock* TextLayout::tableCellAt(size_t index) const
{
    if (options_.blockLevel >= kMaxTableNesting || index >= text_.size())
        return nullptr;
    return tableBlockOf(paragraphStyleAt(index), options_.blockLevel);
}

// Keeps the per-line vectors in step with lines_. Call it once for each line, right after the line
// is pushed, because the cell index is stored at lines_.size() - 1.
void TextLayout::pushLineRecords(double room, double indent, size_t paragraphEnd, size_t cell)
{
    lineRoom_.push_back(room);
    lineHeadIndent_.push_back(indent);
    paragraphEnd_.push_back(paragraphEnd);
    // lineCell_ stays empty until the first line in a cell. With three plain lines before it, that
    // line has index 3: the resize fills entries 0 to 2 with NotFound and the push adds entry 3.
    // From then on plain lines are recorded too.
    if (cell != NotFound || !lineCell_.empty()) {
        lineCell_.resize(lines_.size() - 1, NotFound);
        lineCell_.push_back(cell);
    }
}

// Works in passes: gather the cells, number the grid, settle column widths, lay out each cell at
// its width, settle row heights, then copy the nested layouts' lines, tables and cells into this
// layout. Each pass needs the results of the one before. It reads source_, so it can run only
// during construction, and tableCellAt(start) must not be null.
size_t TextLayout::layoutTable(size_t start, bool firstParagraph)
{
    const size_t n = text_.size();
    const Ref<TextTable> table = tableCellAt(start)->table();
    // The first paragraph's style alone gives the spacing before and after the whole table.
    const ParagraphStyle* style = paragraphStyleAt(start);

    // A cell while the table is being worked out. Its text is [start, end), its columns [c0, c1)
    // and its rows [r0, r1), all half open; the rows index the compacted rows, not the block's own
    // row numbers. It owns its nested layout until the lines have been copied out.
    struct Cell {
        TextTableBlock* block = nullptr;
        size_t start = 0, end = 0;
        size_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        Edges margin, border, padding;
        double minWidth = 0, maxWidth = 0;  // with margins, borders and paddings
        std::unique_ptr<TextLayout> layout;
        size_t kept = 0;
        double height = 0;  // of its content
        double firstBaseline = 0;
    };
    std::vector<Cell> cells;
    size_t p = start;
    while (p < n) {
        // The table ends at the first paragraph without a cell at this level or with a cell of
        // another table.
        TextTableBlock* block = tableCellAt(p);
        if (!block || block->table() != table)
            break;
        size_t e = p;
        while (e < n && !tableIsLineBreak(text_[e]))
            ++e;
        // The break belongs to its paragraph, and \r\n counts as one break. Consuming it also
        // guarantees progress on an empty paragraph, where e still equals p.
        if (e < n)
            e += (text_[e] == '\r' && e + 1 < n && text_[e + 1] == '\n') ? 2 : 1;
        // Consecutive paragraphs with the same block are one cell of several paragraphs. If a
        // block comes back after a different one, it starts a new Cell at the same grid position.
        if (!cells.empty() && cells.back().block == block && cells.back().end == p) {
            cells.back().end = e;
        } else {
            Cell c;
            c.block = block;
            c.start = p;
            c.end = e;
            cells.push_back(std::move(c));
        }
        p = e;
    }
    const size_t end = p;

    // ---- The grid ----
    size_t columns = std::clamp<size_t>(table->numberOfColumns(), 1, kMaxTableColumns);
    for (const Cell& c : cells) {
        // The grid grows past the declared number of columns when a cell reaches further. With 2
        // declared, a cell starting at column 3 and spanning 2 makes 5. Capping both terms first
        // keeps the sum from overflowing.
        const size_t from = std::min(c.block->startingColumn(), kMaxTableColumns - 1);
        columns = std::max(columns, std::min(kMaxTableColumns, from + std::min(c.block->columnSpan(), kMaxTableColumns)));
    }
    // Rows are numbered by the cells' own row numbers, which may leave
    // gaps: only the rows where a cell starts or ends count.
    std::vector<size_t> rowMarks;
    // Half the range leaves room to add a row span without wrapping around.
    const size_t rowLimit = std::numeric_limits<size_t>::max() / 2;
    for (const Cell& c : cells) {
        const size_t row = std::min(c.block->startingRow(), rowLimit);
        rowMarks.push_back(row);
        rowMarks.push_back(row + std::clamp<size_t>(c.block->rowSpan(), 1, kMaxTableRowSpan));
    }
    std::sort(rowMarks.begin(), rowMarks.end());
    rowMarks.erase(std::unique(rowMarks.begin(), rowMarks.end()), rowMarks.end());
    // Marks bound the rows, so there is one row fewer than marks. A cell at row 0 and one at row 5
    // spanning 2 give the marks 0, 1, 5, 7 and thus 3 rows. The second cell then fills just the
    // last of them and counts as a single-row cell. Spans are at least 1, so there is at least one
    // row.
    const size_t rows = rowMarks.size() - 1;
    // Gives an exact match for the start and end of any cell, since both were put into rowMarks
    // with the same clamping. The clamps where r0 and r1 are set must stay identical to those
    // above.
    auto rowIndex = [&](size_t row) {
        return size_t(std::lower_bound(rowMarks.begin(), rowMarks.end(), row) - rowMarks.begin());
    };

    // ---- Widths ----
    // An endless width lays the table out as an unlimited one.
    const double available = options_.width > 0 && std::isfinite(options_.width) ? options_.width : 0;
    const Edges tableMargin = layerEdges(*table, TextBlockLayer::Margin, available);
    const Edges tableInsets = tableMargin + layerEdges(*table, TextBlockLayer::Border, available) +
                              layerEdges(*table, TextBlockLayer::Padding, available);
    const double tableWidth = dimensionOf(*table, TextBlockDimension::Width, available, available > 0);
    // inner is the width the columns share. A width set on the table is taken as that width
    // itself, with the table's margin, border and padding outside it; otherwise they come off the
    // available width.
    double inner = tableWidth >= 0 ? tableWidth : (available > 0 ? available - tableInsets.horizontal() : 0);
    const bool bounded = (tableWidth >= 0 || available > 0) && std::isfinite(inner);
    if (!bounded)
        inner = 0;
    // Insets wider than the container would make this negative, so it is kept at the least width a
    // cell is laid out in.
    if (bounded)
        inner = std::max(inner, kMinimumCellContentWidth);
    const bool collapses = table->collapsesBorders();
    // The fixed algorithm shares out a known width, so an unbounded table is sized automatically
    // whatever it asks for.
    const bool fixed = table->layoutAlgorithm() == TextTableLayoutAlgorithm::Fixed && bounded;

    for (Cell& c : cells) {
        // Columns past the last are folded into it, and a span is cut at the table's edge.
        c.c0 = std::min(c.block->startingColumn(), columns - 1);
        c.c1 = std::min(columns, c.c0 + std::clamp<size_t>(c.block->columnSpan(), 1, columns));
        const size_t row = std::min(c.block->startingRow(), rowLimit);
        c.r0 = rowIndex(row);
        c.r1 = rowIndex(row + std::clamp<size_t>(c.block->rowSpan(), 1, kMaxTableRowSpan));
        // Collapsed borders leave no gap between cells, so cell margins are dropped. Everything
        // later reads the stored edges and needs no case of its own for this.
        c.margin = collapses ? Edges{} : layerEdges(*c.block, TextBlockLayer::Margin, inner);
        c.border = layerEdges(*c.block, TextBlockLayer::Border, inner);
        c.padding = layerEdges(*c.block, TextBlockLayer::Padding, inner);
    }
    auto decoration = [](const Cell& c) { return c.margin + c.border + c.padding; };
    auto cellText = [&](const Cell& c) { return source_->attributedSubstring({c.start, c.end - c.start}); };
    // The level goes one deeper so that the cell's text does not find this same table again. The
    // offset adds up through nesting, so attachments are told positions in the storage. Height and
    // line limits are not passed on: a cell lays out all its text.
    auto cellOptions = [&](const Cell& c, double width) {
        Options o;
        o.width = width;
        o.container = options_.container;
        o.characterOffset = options_.characterOffset + c.start;
        o.blockLevel = options_.blockLevel + 1;
        return o;
    };

    std::vector<double> columnWidth(columns, 0);
    if (fixed) {
        // Explicit widths of single-column cells, first come first served;
        // the other columns share what is left equally.
        std::vector<bool> set(columns, false);
        double taken = 0;
        for (const Cell& c : cells) {
            const double w = dimensionOf(*c.block, TextBlockDimension::Width, inner, true);
            // Cells spanning several columns have no say here, and a later width for a column
            // already set is ignored.
            if (w < 0 || c.c1 - c.c0 != 1 || set[c.c0])
                continue;
            set[c.c0] = true;
            columnWidth[c.c0] = w + decoration(c).horizontal();
            taken += columnWidth[c.c0];
        }
        const size_t rest = size_t(std::count(set.begin(), set.end(), false));
        for (size_t k = 0; k < columns; ++k) {
            // With an inner width of 300, three columns and one set to 110 with its decoration,
            // the other two get 95 each. They get 0 when the set columns already take everything.
            // rest cannot be 0 here, since this column is itself unset.
            if (!set[k])
                columnWidth[k] = std::max(0.0, inner - taken) / double(rest);
        }
    } else {
        std::vector<double> columnMin(columns, 0), columnMax(columns, 0);
        // Whether the cells' own widths alone size the table.
        bool allExplicit = !cells.empty();
        for (Cell& c : cells) {
            const double explicitWidth = dimensionOf(*c.block, TextBlockDimension::Width, inner, bounded);
            if (explicitWidth >= 0) {
                c.minWidth = c.maxWidth = explicitWidth;
            } else {
                allExplicit = false;
                // A trial layout at unlimited width: its used width is the widest the cell can
                // make use of. The real layout is made later, once the columns are known.
                const TextLayout measured(*cellText(c), cellOptions(c, 0));
                c.maxWidth = measured.usedSize().width;
                c.minWidth = std::min(measured.minimumContentWidth(), c.maxWidth);
            }
            const double least = dimensionOf(*c.block, TextBlockDimension::MinimumWidth, inner, bounded);
            const double most = dimensionOf(*c.block, TextBlockDimension::MaximumWidth, inner, bounded);
            // The minimum wins over the maximum. Text that runs from 30 to 200 with limits 50 and
            // 120 ends up as 50 to 120; with limits 150 and 120 both ends become 150.
            if (least >= 0) {
                c.minWidth = std::max(c.minWidth, least);
                c.maxWidth = std::max(c.maxWidth, least);
            }
            if (most >= 0)
                c.maxWidth = std::max(c.minWidth, std::min(c.maxWidth, most));
            // Explicit widths and limits apply to the content, so the decoration is added after
            // them. From here on the widths are those of whole cells.
            c.minWidth += decoration(c).horizontal();
            c.maxWidth += decoration(c).horizontal();
        }
        // Single-column cells go first, so that the spanning cells below add just what is still
        // missing.
        for (const Cell& c : cells) {
            if (c.c1 - c.c0 != 1)
                continue;
            columnMin[c.c0] = std::max(columnMin[c.c0], c.minWidth);
            columnMax[c.c0] = std::max(columnMax[c.c0], c.maxWidth);
        }
        // A spanning cell spreads what its columns lack evenly over them.
        for (const Cell& c : cells) {
            const size_t span = c.c1 - c.c0;
            if (span == 1)
                continue;
            // Both sums are taken before any column changes. With minimums of 30 and 50 under a
            // spanning cell that needs 100, the missing 20 is split into 10 each, giving 40 and
            // 60. Spanning cells run in text order, each seeing what the earlier ones added.
            double haveMin = 0, haveMax = 0;
            for (size_t k = c.c0; k < c.c1; ++k)
                haveMin += columnMin[k], haveMax += columnMax[k];
            for (size_t k = c.c0; k < c.c1; ++k) {
                columnMin[k] += std::max(0.0, c.minWidth - haveMin) / double(span);
                columnMax[k] += std::max(0.0, c.maxWidth - haveMax) / double(span);
            }
        }
        double sumMin = 0, sumMax = 0;
        for (size_t k = 0; k < columns; ++k) {
            // Spreading can lift a minimum above its maximum; restoring the order here keeps
            // sumMin no greater than sumMax, which the interpolation below relies on.
            columnMax[k] = std::max(columnMax[k], columnMin[k]);
            sumMin += columnMin[k];
            sumMax += columnMax[k];
        }
        for (size_t k = 0; k < columns; ++k) {
            // Everything fits at its widest. If the table has a width of its own, the surplus is
            // shared in proportion: maximums of 50 and 100 in 300 become 100 and 200.
            if (!bounded || sumMax <= inner) {
                columnWidth[k] = columnMax[k];
                // A table of a given width fills it.
                if (tableWidth >= 0 && bounded)
                    columnWidth[k] += sumMax > 0 ? (inner - sumMax) * columnMax[k] / sumMax : (inner - sumMax) / double(columns);
            } else if (sumMin >= inner && allExplicit && sumMin > 0) {
                // Widths asked of the cells (percentages of the table, say)
                // that together ask for more than there is share it in
                // proportion, so that no column is pushed out of view.
                columnWidth[k] = columnMin[k] * inner / sumMin;
            } else if (sumMin >= inner) {
                // Text columns are not squeezed below their narrowest layout, so the table may
                // come out wider than inner.
                columnWidth[k] = columnMin[k];
            } else {
                // Each column goes the same fraction of the way from its minimum to its maximum.
                // With ranges 50 to 150 and 100 to 250 in 300, the fraction is 150 / 250 = 0.6,
                // giving 110 and 190. sumMax is above inner and sumMin below it, so the divisor is
                // positive.
                columnWidth[k] = columnMin[k] + (columnMax[k] - columnMin[k]) * (inner - sumMin) / (sumMax - sumMin);
            }
        }
    }
    std::vector<double> columnX(columns + 1, 0);
    for (size_t k = 0; k < columns; ++k)
        columnX[k + 1] = columnX[k] + columnWidth[k];

    // ---- Cells at their widths, then the rows' heights ----
    // Collapsed borders: a cell after the first column or row lies over the
    // border of the one before it, so that the two share one line.
    auto cellLeft = [&](const Cell& c) { return columnX[c.c0] - (collapses && c.c0 > 0 ? c.border.left : 0); };
    for (Cell& c : cells) {
        // Measured from the shifted left edge, so a collapsed cell gains back the width of the
        // border it lays over its neighbour.
        const double width = columnX[c.c1] - cellLeft(c) - decoration(c).horizontal();
        // A content width of 0 or less would be taken as unlimited and undo all wrapping, hence
        // the floor.
        c.layout = std::make_unique<TextLayout>(*cellText(c), cellOptions(c, std::max(width, kMinimumCellContentWidth)));
        const auto& lines = c.layout->lines_;
        // A cell holding just one line break has two lines, the one with the break and an empty
        // last one. It keeps the first, so an empty cell still has a line's height.
        c.kept = lines.size();
        // The cell's last line break ends its last line, not a line of its own.
        if (c.kept > 1 && tableIsLineBreak(text_[c.end - 1]) && lines.back().range.length == 0)
            --c.kept;
        c.height = c.layout->bottomOfLines(c.kept);
        c.firstBaseline = c.kept ? lines.front().baseline : 0;
        const double height = dimensionOf(*c.block, TextBlockDimension::Height, inner, bounded);
        const double least = dimensionOf(*c.block, TextBlockDimension::MinimumHeight, inner, bounded);
        const double most = dimensionOf(*c.block, TextBlockDimension::MaximumHeight, inner, bounded);
        // Unset dimensions are negative and lose to the content height. The maximum is applied
        // last and wins over the minimum, unlike for widths: content 30 with limits 50 and 40
        // gives 40. It limits the height counted for the row and leaves the lines as they are.
        c.height = std::max({c.height, height, least});
        if (most >= 0)
            c.height = std::min(c.height, most);
    }
    std::vector<double> rowHeight(rows, 0), rowBaseline(rows, 0);
    // A cell spanning several rows takes no part in baseline alignment; its shift is 0, so it
    // stands at the top.
    auto baselineAligned = [](const Cell& c) {
        return c.block->verticalAlignment() == TextBlockVerticalAlignment::Baseline && c.r1 - c.r0 == 1;
    };
    // All baselines of a row must be known before any shift is. With first baselines at 12 and 20
    // from the cell tops, the row's is 20 and the first cell moves down by 8. The shift is counted
    // in the row height below, so that the moved text still fits.
    for (const Cell& c : cells) {
        if (baselineAligned(c))
            rowBaseline[c.r0] = std::max(rowBaseline[c.r0], decoration(c).top + c.firstBaseline);
    }
    auto baselineShift = [&](const Cell& c) {
        return baselineAligned(c) ? rowBaseline[c.r0] - (decoration(c).top + c.firstBaseline) : 0.0;
    };
    for (const Cell& c : cells) {
        if (c.r1 - c.r0 == 1)
            rowHeight[c.r0] = std::max(rowHeight[c.r0], c.height + decoration(c).vertical() + baselineShift(c));
    }
    // Runs after the single-row cells have set their rows. Over rows of 20 and 30, a spanning cell
    // that needs 70 raises the last row to 50.
    for (const Cell& c : cells) {
        if (c.r1 - c.r0 == 1)
            continue;
        double have = 0;
        for (size_t r = c.r0; r < c.r1; ++r)
            have += rowHeight[r];
        const double need = c.height + decoration(c).vertical();
        if (need > have)
            rowHeight[c.r1 - 1] += need - have;
    }
    std::vector<double> rowY(rows + 1, 0);
    for (size_t r = 0; r < rows; ++r)
        rowY[r + 1] = rowY[r] + rowHeight[r];

    // ---- Placing the table and its cells ----
    if (!firstParagraph && style)
        pendingGap_ += style->paragraphSpacingBefore;
    // Spacing owed by what came before is used only when something does stand above; at the very
    // top it is discarded.
    if (!lines_.empty() || !tables_.empty())
        y_ += pendingGap_;
    pendingGap_ = 0;
    TextTableBox box;
    box.table = table;
    box.range = {start, end - start};
    // The frame follows the columns as they came out, which can be narrower or wider than the
    // container. It starts at x 0, without paragraph indents.
    box.frame = Rect(0, y_, columnX[columns] + tableInsets.horizontal(), rowY[rows] + tableInsets.vertical());
    box.bounds = insetBy(box.frame, tableMargin);
    box.firstCell = cells_.size();
    box.firstLine = lines_.size();
    box.rows = rows;
    box.columns = columns;
    // Kept as an index because nested tables are appended to tables_ below, which can move the
    // elements and leave a reference dangling.
    const size_t tableIndex = tables_.size();
    tables_.push_back(box);
    const Point grid(tableInsets.left, y_ + tableInsets.top);

    for (Cell& c : cells) {
        // The vertical half of the collapsed border overlap: a cell below the first row starts
        // higher by its own top border, while its bottom edge stays on the row's.
        const double top = rowY[c.r0] - (collapses && c.r0 > 0 ? c.border.top : 0);
        const Rect frame(grid.x + cellLeft(c), grid.y + top, columnX[c.c1] - cellLeft(c), rowY[c.r1] - top);
        TextBlockBox cell;
        cell.block = refOf(c.block);
        cell.range = {c.start, c.end - c.start};
        cell.frame = frame;
        cell.bounds = insetBy(frame, c.margin);
        cell.content = insetBy(frame, decoration(c));
        cell.table = tableIndex;
        // Hiding affects drawing alone: the cell keeps its place and size in the grid. A cell with
        // nothing but line breaks counts as empty.
        cell.hidden = table->hidesEmptyCells() &&
                      std::all_of(text_.begin() + long(c.start), text_.begin() + long(c.end), tableIsLineBreak);
        double offset = 0;
        switch (c.block->verticalAlignment()) {
        case TextBlockVerticalAlignment::Top: break;
        case TextBlockVerticalAlignment::Middle: offset = (cell.content.size.height - c.height) / 2; break;
        case TextBlockVerticalAlignment::Bottom: offset = cell.content.size.height - c.height; break;
        case TextBlockVerticalAlignment::Baseline: offset = baselineShift(c); break;
        }
        const double dx = cell.content.origin.x;
        // The offset never goes below 0, so text too tall for its content box starts at the top of
        // the box instead of above it.
        const double dy = cell.content.origin.y + std::max(0.0, offset);
        cell.firstLine = lines_.size();
        const size_t cellIndex = cells_.size();
        cells_.push_back(cell);
        // The cell's own tables and cells follow it, moved into place.
        const TextLayout& nested = *c.layout;
        // Bases for turning the nested layout's indices into this one's. They are taken after this
        // cell and its table were pushed and before anything nested is, so nested index 0 lands
        // exactly on the base.
        const size_t cellBase = cells_.size();
        const size_t tableBase = tables_.size();
        const size_t lineBase = lines_.size();
        for (TextTableBox t : nested.tables_) {
            t.range.location += c.start;
            t.frame = offsetRect(t.frame, dx, dy);
            t.bounds = offsetRect(t.bounds, dx, dy);
            t.firstCell += cellBase;
            t.firstLine += lineBase;
            t.nested = true;
            tables_.push_back(std::move(t));
        }
        for (TextBlockBox b : nested.cells_) {
            b.range.location += c.start;
            b.frame = offsetRect(b.frame, dx, dy);
            b.bounds = offsetRect(b.bounds, dx, dy);
            b.content = offsetRect(b.content, dx, dy);
            b.firstLine += lineBase;
            b.table += tableBase;
            cells_.push_back(std::move(b));
        }
        // The dropped last line is left out here too, which keeps the lines in agreement with the
        // height computed from kept.
        for (size_t i = 0; i < c.kept; ++i) {
            TextLine line = nested.lines_[i];
            line.range.location += c.start;
            line.visibleRange.location += c.start;
            line.rect = offsetRect(line.rect, dx, dy);
            line.baseline += dy;
            lines_.push_back(std::move(line));
            // A line straight in this cell belongs to cellIndex; a line in a table nested inside
            // it keeps its innermost cell, moved by cellBase.
            const size_t inner = nested.cellOfLine(i);
            pushLineRecords(nested.lineRoom_[i], nested.lineHeadIndent_[i], nested.paragraphEnd_[i] + c.start,
                            inner == NotFound ? cellIndex : cellBase + inner);
        }
        // Counts everything pushed since firstLine, nested tables' lines included. Readers who
        // want just the cell's own lines filter with cellOfLine, as lineIndexAt does.
        cells_[cellIndex].lineCount = lines_.size() - cells_[cellIndex].firstLine;
    }
    tables_[tableIndex].cellCount = cells_.size() - tables_[tableIndex].firstCell;
    y_ = maxY(tables_[tableIndex].frame);
    // Left pending so that it takes effect only if something follows the table.
    pendingGap_ = style ? style->lineSpacing + style->paragraphSpacing : 0;
    return end;
}

// Takes a maximum because lines in cells side by side are not ordered by y. A table counts with
// its whole frame as soon as its first line is among the first count, even when later lines of it
// are not.
double TextLayout::bottomOfLines(size_t count) const
{
    count = std::min(count, lines_.size());
    double bottom = 0;
    for (size_t i = 0; i < count; ++i)
        bottom = std::max(bottom, maxY(lines_[i].rect));
    for (const TextTableBox& t : tables_) {
        if (t.firstLine < count)
            bottom = std::max(bottom, maxY(t.frame));
    }
    return bottom;
}

// Adds up advances between break opportunities and keeps the largest sum. Words of 18 and 20 with
// a space between give 20: the space ends a word and adds nothing. A full-width character ends the
// word before it and also counts as a word alone.
double TextLayout::minimumContentWidth() const
{
    double widest = 0;
    double word = 0;
    for (size_t i = 0; i < units_.size(); ++i) {
        const Unit& u = units_[i];
        if (tableIsLineBreak(text_[i]) || u.space || u.breakBoth) {
            widest = std::max(widest, word);
            word = 0;
            if (u.breakBoth)
                widest = std::max(widest, u.advance);
            continue;
        }
        word += u.advance;
    }
    return std::max(widest, word);
}

// Picks the top-level line or table by y, then the table's cell, then the innermost nested cell,
// then a line in that cell. Lines in cells are skipped in the first step, because their y order is
// not their text order.
size_t TextLayout::lineIndexAt(const Point& p) const
{
    if (tables_.empty())
        return textLineIndexAtY(lines_, p.y);
    // The last thing (a line outside tables, or a table) starting at or
    // above the point, else the first.
    size_t line = NotFound;
    size_t table = NotFound;
    double bestTop = -HUGE_VAL;
    double firstTop = HUGE_VAL;
    size_t firstLine = NotFound;
    size_t firstTable = NotFound;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (cellOfLine(i) != NotFound)
            continue;
        const double top = lines_[i].rect.origin.y;
        // Ties go to the later candidate, so a table starting at the same y as a line wins over
        // it. Setting one of line and table clears the other, which leaves at most one of them
        // valid.
        if (top <= p.y && top >= bestTop)
            bestTop = top, line = i, table = NotFound;
        if (top < firstTop)
            firstTop = top, firstLine = i, firstTable = NotFound;
    }
    for (size_t t = 0; t < tables_.size(); ++t) {
        if (tables_[t].nested)
            continue;
        const double top = tables_[t].frame.origin.y;
        if (top <= p.y && top >= bestTop)
            bestTop = top, table = t, line = NotFound;
        if (top < firstTop)
            firstTop = top, firstTable = t, firstLine = NotFound;
    }
    // The point is above everything, so the topmost line or table is used.
    if (line == NotFound && table == NotFound) {
        line = firstLine;
        table = firstTable;
    }
    if (table == NotFound)
        return line == NotFound ? 0 : line;

    // The cell of that table nearest the point (under it when one is),
    // then the innermost cell inside it under the point.
    auto distance = [&](const Rect& r) {
        const double dx = p.x < minX(r) ? minX(r) - p.x : (p.x >= maxX(r) ? p.x - maxX(r) : 0);
        const double dy = p.y < minY(r) ? minY(r) - p.y : (p.y >= maxY(r) ? p.y - maxY(r) : 0);
        // The vertical distance comes first and decides: a cell level with the point but 50 to its
        // side beats one straight above it by 1. The horizontal distance only settles equal
        // vertical ones.
        return std::pair(dy, dx);
    };
    size_t cell = NotFound;
    std::pair<double, double> best(HUGE_VAL, HUGE_VAL);
    for (size_t c = 0; c < cells_.size(); ++c) {
        if (cells_[c].table != table)
            continue;
        const auto d = distance(cells_[c].frame);
        if (d < best)
            best = d, cell = c;
    }
    if (cell == NotFound)
        return tables_[table].firstLine < lines_.size() ? tables_[table].firstLine : 0;
    // Nested cells directly follow the cell that holds them and start within its range. Each hit
    // replaces cell and so narrows the range tested, which makes the scan step inward until no
    // deeper cell is under the point.
    for (size_t c = cell + 1; c < cells_.size() && cells_[c].range.location < cells_[cell].range.end(); ++c) {
        if (distance(cells_[c].frame) == std::pair(0.0, 0.0))
            cell = c;
    }
    // Within the cell, by y among its own lines.
    const TextBlockBox& box = cells_[cell];
    size_t found = NotFound;
    size_t first = NotFound;
    for (size_t i = box.firstLine; i < box.firstLine + box.lineCount && i < lines_.size(); ++i) {
        if (cellOfLine(i) != cell)
            continue;
        if (first == NotFound)
            first = i;
        if (lines_[i].rect.origin.y <= p.y)
            found = i;
    }
    if (found != NotFound)
        return found;
    // A point above the cell's first own line gets that line. A cell whose text is all in nested
    // tables has no line of its own, so its first nested line is used.
    return first != NotFound ? first : std::min(box.firstLine, lines_.size() - 1);
}

bool holdsTextBlocks(const AttributedString& text)
{
    bool holds = false;
    text.enumerateAttribute(ParagraphStyleAttributeName, {0, text.length()}, [&](const Value& value, Range, bool& stop) {
        auto style = value.objectAs<ParagraphStyle>();
        // Stops at the first style with a text block, so the value left in holds is the answer.
        // Empty text gives false.
        holds = stop = style && !style->textBlocks.empty();
    });
    return holds;
}

// Needs a current graphics context and does nothing without one or when the layout has no tables.
// It draws no text.
void drawTextBlocks(const TextLayout& layout, Point origin, double height, View* view, LayoutManager* manager,
                    size_t characterOffset)
{
    auto* context = GraphicsContext::current();
    if (!context || !layout.hasTables())
        return;
    const bool flipped = context->isFlipped();
    // Layout rects have y growing downward, so an unflipped context needs them mirrored within
    // height: with a height of 100, a rect at y 10 and 20 tall goes to 70.
    auto place = [&](const Rect& r) {
        return Rect(origin.x + r.origin.x,
                    flipped ? origin.y + r.origin.y : origin.y + height - r.origin.y - r.size.height, r.size.width,
                    r.size.height);
    };
    const auto& cells = layout.cells();
    // An outer table comes before its nested ones in tables(), so going in order paints nested
    // tables over the cell that holds them. Within a table, its own background goes first and its
    // cells' on top.
    for (size_t t = 0; t < layout.tables().size(); ++t) {
        const TextTableBox& table = layout.tables()[t];
        table.table->drawBackgroundWithFrame(place(table.bounds), view,
                                             {table.range.location + characterOffset, table.range.length}, manager);
        for (const TextBlockBox& cell : cells) {
            if (cell.table != t || cell.hidden)
                continue;
            cell.block->drawBackgroundWithFrame(place(cell.bounds), view,
                                                {cell.range.location + characterOffset, cell.range.length}, manager);
        }
    }
}

} // namespace ns
