/*
 * Shows rows of data by keeping row views mainly for the visible rows, or by drawing with shared
 * data cells when a column has one. Row heights, spacing included, live in heights_; live_ maps
 * row numbers to the views in use; pool_ keeps retired views by identifier. A load or row change
 * updates heights, selection and live_, then sizes the table, places the live rows and tiles the
 * visible ones. Data source and delegate are called inside a Pass, which holds back the row
 * changes they ask for until the outermost pass ends.
 */
#include "ns/TableView.h"

#include "ns/Cell.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/FiniteValues.h"
#include "ns/GraphicsContext.h"
#include "ns/Menu.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace ns {

const char* const TableViewSelectionDidChangeNotification = "NSTableViewSelectionDidChangeNotification";
const char* const TableViewSelectionIsChangingNotification = "NSTableViewSelectionIsChangingNotification";
const char* const TableViewRowViewKey = "NSTableViewRowViewKey";

namespace {

// Views of one identifier the pool keeps between updates of the shown rows.
constexpr size_t kPoolKeep = 16;
// Rounds of deferred changes applied at the end of one pass (changes asked
// while applying some are applied in the next round).
constexpr int kDeferredRounds = 8;

} // namespace

// The field editor's delegate while a data cell is edited.
class TableView::CellEditor : public Object, public TextViewDelegate {
public:
    // The link back is weak because the table owns this object through cellEditor_; a strong one
    // would keep both alive.
    explicit CellEditor(TableView* table) : table_(weakRef(table)) {}
    void textDidEndEditing(const Notification& notification) override
    {
        // Return, Tab and the like give the keys back to the table; a click
        // elsewhere has already given them to another view.
        const int movement = int(notification[TextMovementUserInfoKey].toInt64());
        // Cancel drops the typed text, and the other ways of ending keep it. The table may be gone
        // by now, hence the lock.
        if (auto table = table_.lock())
            table->endCellEditing(movement != TextMovement::Cancel, movement != TextMovement::Other);
    }

private:
    Weak<TableView> table_;
};

TableView::TableView(Rect frame) : View(frame) {}

TableView::~TableView() = default;

// Re-entry ---------------------------------------------------------------------------

TableView::Pass::Pass(TableView& table) : table_(table)
{
    // Passes nest: a call-out that starts another one deepens the count, and what waits is applied
    // when the count is back at zero.
    ++table_.passDepth_;
}

TableView::Pass::~Pass()
{
    table_.endPass();
}

// A change asked during a pass waits; the end of the outermost pass applies
// what waited, in order, in rounds (what the changes of one round ask for
// waits for the next). A reload stands for every row change kept with it,
// and a row change asked while the rows are being read becomes a reload.
// After row changes the shown rows' views are made again: they were filled
// in the pass from data that had already changed.
bool TableView::deferIfInPass(Deferred kind, std::function<void()> change)
{
    // Outside a pass the caller goes on and does the work itself. True tells it to return, because
    // the change is kept or already covered by a kept reload.
    if (passDepth_ == 0)
        return false;
    // A row change made while the rows are being read may or may not be in
    // what was read: only reading them all again is sure to agree.
    if (kind == Deferred::RowChange && loading_ > 0) {
        // The change is swapped along with its kind, since the row numbers it was asked with may
        // not fit the rows just read.
        kind = Deferred::Reload;
        change = [this] { reloadData(); };
    }
    const bool reloadKept = std::any_of(deferred_.begin(), deferred_.end(),
                                        [](const auto& each) { return each.first == Deferred::Reload; });
    // A kept reload reads the data as it is at the end: row changes add nothing.
    if (kind == Deferred::RowChange && reloadKept)
        return true;
    // A new reload makes the kept row changes and earlier reloads needless. Changes of kind Shown
    // stay, as they come from the columns: after a row insertion, a column change and a reload,
    // the column change and the reload are left, in that order.
    if (kind == Deferred::Reload)
        std::erase_if(deferred_, [](const auto& each) { return each.first != Deferred::Shown; });
    deferred_.emplace_back(kind, std::move(change));
    return true;
}

void TableView::endPass()
{
    // What waits goes on waiting while an outer pass is open, while a round is being applied (the
    // loop below picks it up) and while the table draws.
    if (--passDepth_ > 0 || applyingDeferred_ || drawing_ || deferred_.empty())
        return;
    // The changes call out to the delegate, which may let go of the last other reference to the
    // table.
    auto protect = ns::protect(this);
    applyingDeferred_ = true;
    for (int round = 0; round < kDeferredRounds && !deferred_.empty(); ++round) {
        // The list is taken out whole, so that whatever these changes ask for lands in an empty
        // deferred_ and belongs to the next round.
        auto changes = std::move(deferred_);
        // A moved-from vector is only promised to be valid, not empty.
        deferred_.clear();
        bool rowsMoved = false;
        for (auto& [kind, change] : changes) {
            change();
            rowsMoved = rowsMoved || kind == Deferred::RowChange;
        }
        // Views made in the pass were filled from data that had already
        // changed; moved with their rows they would show their old rows'.
        if (rowsMoved && !live_.empty()) {
            // Call-outs made while the rows are made again defer their changes to the next round.
            // The end of this pass applies nothing itself, because applyingDeferred_ is set.
            Pass pass(*this);
            recycleAllRows();
            updateVisibleRows();
        }
    }
    applyingDeferred_ = false;
    // A data source that asks for a change in every round of changes would
    // never let the table settle: it has just been read again anyway.
    deferred_.clear();
}

// Data source and delegate ---------------------------------------------------------

TableViewDataSource* TableView::dataSource() const
{
    return dataSource_.get();
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    dataSource_.set(dataSource);
    setNeedsReload();
}

void TableView::setNeedsReload()
{
    // Reading waits for layout(), which reloads while loaded_ is false. Setting the data source
    // and the delegate one after the other thus costs one load.
    loaded_ = false;
    setNeedsLayout(true);
}

TableViewDelegate* TableView::delegate() const
{
    return delegate_.get();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    delegate_.set(delegate);
    setNeedsReload();
}

// Columns ------------------------------------------------------------------------------

void TableView::addTableColumn(Ref<TableColumn> column)
{
    if (!column)
        return;
    // The other columns keep their widths: a new column widens the table.
    column->setTableView(this);
    // The pointer is given up here, so the link to the table has to be set before this line.
    columns_.push_back(std::move(column));
    remakeRowViews();
}

void TableView::removeTableColumn(TableColumn* column)
{
    auto it = std::find_if(columns_.begin(), columns_.end(), [&](const Ref<TableColumn>& c) { return c.get() == column; });
    if (it == columns_.end())
        return;
    // An open edit is dropped whichever column it is in: the columns after the removed one get new
    // indexes, and editedColumn_ could name a different column.
    if (editedColumn_ >= 0)
        endCellEditing(false);
    (*it)->setTableView(nullptr);
    columns_.erase(it);
    remakeRowViews();
}

long TableView::columnWithIdentifier(const std::string& identifier) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->identifier() == identifier)
            return long(i);
    return -1;
}

TableColumn* TableView::tableColumnWithIdentifier(const std::string& identifier) const
{
    const long index = columnWithIdentifier(identifier);
    return index < 0 ? nullptr : columns_[size_t(index)].get();
}

// Adds up the shown columns before this one, each with its spacing. With widths of 100 and 50 and
// a spacing of 3, column 2 starts at 103 + 53 = 156. An index equal to the number of columns gives
// the full width, which columnsWidth relies on.
double TableView::columnX(long column) const
{
    double x = 0;
    for (long i = 0; i < column && size_t(i) < columns_.size(); ++i)
        if (!columns_[size_t(i)]->isHidden())
            x += columns_[size_t(i)]->width() + intercellSpacing_.width;
    return x;
}

double TableView::columnsWidth() const
{
    return columnX(numberOfColumns());
}

Rect TableView::rectOfColumn(long column) const
{
    if (column < 0 || column >= numberOfColumns())
        return {};
    const TableColumn& c = *columns_[size_t(column)];
    // A hidden column keeps a position but has no width.
    const double width = c.isHidden() ? 0 : c.width() + intercellSpacing_.width;
    return Rect(columnX(column), 0, width, bounds().size.height);
}

long TableView::columnAtPoint(Point point) const
{
    double x = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i]->isHidden())
            continue;
        const double width = columns_[i]->width() + intercellSpacing_.width;
        // The ranges are half open and include the spacing, so there is no gap between columns.
        // With a first column of 100 and a spacing of 3, a point at x 102 is in column 0 and one
        // at 103 in column 1.
        if (point.x >= x && point.x < x + width)
            return long(i);
        x += width;
    }
    return -1;
}

void TableView::setColumnAutoresizingStyle(TableViewColumnAutoresizingStyle style)
{
    autoresizingStyle_ = style;
}

void TableView::columnDidChange(TableColumn*, bool shownChanged)
{
    // While the table sets widths itself, the caller lays the rows out once at the end; answering
    // here would do it again for each column touched.
    if (resizingColumns_)
        return;
    setNeedsDisplay(true);
    if (shownChanged) {
        remakeRowViews();
        return;
    }
    // Declared before the pass and therefore destroyed after it: the end of a pass may run the
    // waiting changes, and the table must still exist then. The other methods that open a pass
    // keep the same order.
    auto protect = ns::protect(this);
    Pass pass(*this);
    sizeToRows();
    placeLiveRows();
    updateVisibleRows();
}

void TableView::resizeColumnByUser(long column, double width)
{
    if (column < 0 || column >= numberOfColumns())
        return;
    Ref<TableColumn> resized = columns_[size_t(column)];
    if (resized->isHidden() || !(resized->resizingMask() & TableColumnResizing::User))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    const double before = resized->width();
    resizingColumns_ = true;
    resized->setWidth(width);
    resizingColumns_ = false;
    // The column clamps the width to its limits, so the difference is measured rather than taken
    // from the request. Asked to go from 100 to 200 with a maximum of 130, the column grows by 30,
    // and 30 is what the columns after it are asked to give up.
    const double delta = resized->width() - before;
    if (delta == 0)
        return;
    if (autoresizingStyle_ != TableViewColumnAutoresizingStyle::None) {
        std::vector<TableColumn*> after;
        for (size_t i = size_t(column) + 1; i < columns_.size(); ++i)
            after.push_back(columns_[i].get());
        shareColumnWidth(-delta, after);
    }
    setNeedsDisplay(true);
    sizeToRows();
    placeLiveRows();
    updateVisibleRows();
}

// Shares delta, which may be negative, among the shown autoresizing columns as the table's style
// says, and returns whether a width changed. What the columns' limits refuse is not reported, so
// callers must size the table from the real widths afterwards.
bool TableView::shareColumnWidth(double delta, const std::vector<TableColumn*>& columns)
{
    std::vector<TableColumn*> sizable;
    for (TableColumn* column : columns)
        if (!column->isHidden() && (column->resizingMask() & TableColumnResizing::Autoresizing))
            sizable.push_back(column);
    if (sizable.empty() || std::abs(delta) < 1e-9)
        return false;
    bool changed = false;
    // A column takes what its limits let it; the rest stays in delta.
    auto give = [&](TableColumn* column, double amount) {
        const double before = column->width();
        column->setWidth(before + amount);
        delta -= column->width() - before;
        changed = changed || column->width() != before;
    };
    // Each setWidth below reports back through columnDidChange, which does nothing while this is
    // set.
    resizingColumns_ = true;
    switch (autoresizingStyle_) {
    case TableViewColumnAutoresizingStyle::None:
        break;
    case TableViewColumnAutoresizingStyle::LastColumnOnly:
        give(sizable.back(), delta);
        break;
    case TableViewColumnAutoresizingStyle::FirstColumnOnly:
        give(sizable.front(), delta);
        break;
    case TableViewColumnAutoresizingStyle::Sequential:
        // Begins with the last column and moves left for as long as something remains. The
        // threshold keeps a rounding residue from touching further columns.
        for (auto it = sizable.rbegin(); it != sizable.rend() && std::abs(delta) >= 1e-9; ++it)
            give(*it, delta);
        break;
    case TableViewColumnAutoresizingStyle::ReverseSequential:
        for (auto it = sizable.begin(); it != sizable.end() && std::abs(delta) >= 1e-9; ++it)
            give(*it, delta);
        break;
    case TableViewColumnAutoresizingStyle::Uniform:
        // Each column takes its share; what a limit refuses goes to the rest.
        for (size_t i = 0; i < sizable.size(); ++i)
            give(sizable[i], delta / double(sizable.size() - i));
        break;
    }
    resizingColumns_ = false;
    return changed;
}

// Geometry --------------------------------------------------------------------------------

void TableView::setRowHeight(double height)
{
    if (!acceptFinite(this, "row height", height))
        return;
    rowHeight_ = std::max(0.0, height);
    // Before the first load there are no heights to redo; the load will use the new value.
    if (loaded_)
        noteNumberOfRowsChanged();
}

void TableView::setIntercellSpacing(Size spacing)
{
    intercellSpacing_ = Size(std::max(0.0, spacing.width), std::max(0.0, spacing.height));
    // The stored heights contain the vertical spacing, so they are all read again when it changes.
    if (loaded_)
        noteNumberOfRowsChanged();
}

Rect TableView::rectOfRow(long row) const
{
    if (row < 0 || row >= numberOfRows())
        return {};
    // The height includes the spacing, so the rects of neighbouring rows touch.
    const auto [top, height] = heights_.spanAt(size_t(row));
    return Rect(0, top, bounds().size.width, height);
}

long TableView::rowAtPoint(Point point) const
{
    if (point.y < 0 || numberOfRows() == 0)
        return -1;
    // A point below the last row gives an index past the end, which becomes -1.
    const size_t row = heights_.indexHolding(point.y);
    return row >= heights_.size() ? -1 : long(row);
}

Range TableView::rowsInRect(Rect rect) const
{
    const size_t count = heights_.size();
    if (count == 0 || rect.size.height <= 0 || rect.size.width < 0)
        return {};
    // The rect may begin above the first row; that part of it holds nothing.
    const double top = std::max(0.0, rect.origin.y);
    const double bottom = rect.origin.y + rect.size.height;
    if (bottom <= top)
        return {};
    const size_t first = heights_.indexHolding(top);
    if (first >= count)
        return {};
    // With rows 20 high, a rect from y 10 to 40 gives rows 0 and 1. One that reaches to 45 also
    // takes in row 2, which starts at 40.
    size_t end = heights_.indexHolding(bottom);
    // A row that starts exactly at the bottom edge is not in the rect.
    if (end < count && heights_.prefixSum(end) < bottom)
        ++end;
    end = std::min(end, count);
    return Range{first, end > first ? end - first : 0};
}

Rect TableView::cellFrameInRowView(long column, long row) const
{
    if (row < 0 || row >= numberOfRows() || column >= numberOfColumns())
        return {};
    // Takes the spacing back out of the stored height and leaves half of it above the cell. A row
    // 20 high with a spacing of 2 is stored as 22; its cell is 20 high and starts at y 1.
    const double height = std::max(0.0, heights_.valueAt(size_t(row)) - intercellSpacing_.height);
    const double y = std::floor(intercellSpacing_.height / 2);
    // A negative column stands for the single cell of a group row, which spans the table.
    if (column < 0)
        return Rect(0, y, bounds().size.width, height);
    const double width = columns_[size_t(column)]->width();
    return Rect(columnX(column) + std::floor(intercellSpacing_.width / 2), y, width, height);
}

Rect TableView::frameOfCellAtColumn(long column, long row) const
{
    if (row < 0 || row >= numberOfRows() || column < 0 || column >= numberOfColumns())
        return {};
    Rect cell = cellFrameInRowView(column, row);
    // The cell's frame is relative to its row. Adding the top of the row gives table coordinates,
    // which drawing and editing need as there is no row view between.
    cell.origin.y += heights_.prefixSum(size_t(row));
    return cell;
}

double TableView::heightOfRowAsked(long row)
{
    double height = askHeightOfRow(row);
    if (!acceptFinite(this, "row height from the delegate", height) || height < 0)
        height = rowHeight_;  // the table's own height
    // The spacing joins the height here, whoever named it, and cellFrameInRowView takes it off
    // again. The two must stay in step.
    return height + intercellSpacing_.height;
}

void TableView::noteHeightOfRowsWithIndexesChanged(const IndexSet& rows)
{
    if (deferIfInPass(Deferred::RowChange, [this, rows] { noteHeightOfRowsWithIndexesChanged(rows); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    noteHeights(rows);
}

void TableView::noteHeights(const IndexSet& rows)
{
    rows.forEach([&](size_t row) {
        // Checked each time: the rows cannot shrink under a pass, but the
        // check costs nothing.
        if (long(row) >= numberOfRows())
            return false;
        const double height = heightOfRowAsked(long(row));
        if (long(row) < numberOfRows())
            heights_.set(row, height);
        return true;
    });
    rowsChanged(false);
}

void TableView::noteNumberOfRowsChanged()
{
    // Kept as a reload because it reads the count and all the heights anew, and so covers the row
    // changes that wait with it.
    if (deferIfInPass(Deferred::Reload, [this] { noteNumberOfRowsChanged(); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    loadRowCount();
}

// Reads the number of rows, the height of each and, when group rows float, which rows those are.
// Views of rows that still exist stay in use with their content; reloadRows retires them first to
// have them filled again.
void TableView::loadRowCount()
{
    ++loading_;
    const long count = std::max(0L, askNumberOfRows());
    --loading_;
    std::vector<long> gone;
    // The rows to drop are listed first, since erasing entries inside this loop would invalidate
    // its iterator.
    for (auto& [row, live] : live_)
        if (row >= count)
            gone.push_back(row);
    for (long row : gone) {
        // The entry is copied and leaves live_ before the delegate hears of the removal, so a
        // lookup made from there no longer finds the row.
        LiveRow live = live_[row];
        live_.erase(row);
        recycleRow(row, live);
    }
    // Collected aside, so that heights_ keeps its earlier, complete set while the delegate is
    // being asked.
    std::vector<double> heights(static_cast<size_t>(count));
    for (long row = 0; row < count; ++row)
        heights[size_t(row)] = heightOfRowAsked(row);
    heights_.assign(std::move(heights));
    if (floatsGroupRows_) {
        groupRows_.removeAll();
        for (long row = 0; row < count; ++row)
            if (askIsGroupRow(row))
                groupRows_.add(size_t(row));
    }
    loaded_ = true;
    // The range runs from the new count to the highest index. If 5 rows are left and row 7 was
    // selected, it leaves the selection and the change is posted at the end.
    const bool shrank = selection_.intersectsRange(Range{size_t(count), NotFound - size_t(count)});
    if (shrank)
        selection_.removeRange(Range{size_t(count), NotFound - size_t(count)});
    if (lastSelected_ >= count)
        lastSelected_ = -1;
    if (anchor_ >= count)
        anchor_ = -1;
    // groupRowKnown may ask the delegate, so the loop goes over a copy, which also keeps the views
    // alive.
    std::vector<std::pair<long, Ref<TableRowView>>> shown;
    for (auto& [row, live] : live_)
        shown.emplace_back(row, live.view);
    for (auto& [row, view] : shown) {
        view->setGroupRowLayout(groupRowKnown(row));
        view->setGroupRowStyle(view->isGroupRowLayout());
    }
    rowsChanged(shrank);
}

// Loading ----------------------------------------------------------------------------------

void TableView::reloadData()
{
    if (deferIfInPass(Deferred::Reload, [this] { reloadData(); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    reloadRows();
}

void TableView::reloadRows()
{
    // The edit ends without saving, as its row number may stand for other data after the load.
    if (editedRow_ >= 0)
        endCellEditing(false);
    // Retiring the views before the count is read leaves none with old content. The tiling at the
    // end of loadRowCount makes the visible ones again, mostly from the pool.
    recycleAllRows();
    loadRowCount();
    setNeedsDisplay(true);
}

void TableView::reloadDataForRowIndexes(const IndexSet& rows, const IndexSet& columns)
{
    if (deferIfInPass(Deferred::RowChange, [this, rows, columns] { reloadDataForRowIndexes(rows, columns); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    reloadCells(rows, columns);
}

void TableView::reloadCells(const IndexSet& rows, const IndexSet& columns)
{
    // Data cells are filled as they are drawn, so drawing again is enough to read the values anew.
    if (usesCells()) {
        setNeedsDisplay(true);
        return;
    }
    std::vector<long> shown;
    for (auto& [row, live] : live_)
        if (rows.contains(size_t(row)))
            shown.push_back(row);
    for (long row : shown) {
        // Looked up again for each row, because the delegate is called for the rows before it and
        // may have scrolled the table, which changes the live rows.
        auto it = live_.find(row);
        if (it == live_.end())
            continue;
        Ref<TableRowView> rowView = it->second.view;
        auto& slots = rowView->cellSlots();
        const bool group = rowView->isGroupRowLayout();
        // For a group row the loop runs once, with column -1: there is no table column, and its
        // cell sits in slot 0.
        for (long column = group ? -1 : 0; column < (group ? 0 : numberOfColumns()); ++column) {
            if (column >= 0 && (!columns.contains(size_t(column)) || columns_[size_t(column)]->isHidden()))
                continue;
            const size_t slot = size_t(std::max(0L, column));
            if (slot < slots.size() && slots[slot]) {
                // The old cell goes to the pool before the delegate is asked, so that
                // makeViewWithIdentifier can hand the same view back for the new content.
                Ref<View> old = std::move(slots[slot]);
                recycleCell(std::move(old));
            }
            Ref<TableColumn> tableColumn = column < 0 ? nullptr : columns_[size_t(column)];
            Ref<View> cell = askViewForColumn(tableColumn.get(), row);
            if (!cell)
                continue;
            if (auto* tableCell = dynamic_cast<TableCellView*>(cell.get())) {
                Value value = askObjectValue(tableColumn.get(), row);
                if (!value.isNil())
                    tableCell->setObjectValue(std::move(value));
            }
            // The delegate has been called since the slots were last looked at, so they are
            // fetched again and lengthened where needed.
            auto& current = rowView->cellSlots();
            if (slot >= current.size())
                current.resize(slot + 1);
            current[slot] = cell;
            rowView->addSubview(cell);
        }
        placeRow(row, rowView.get());
        rowView->updateCellStyles();
    }
}

void TableView::beginUpdates()
{
    // Inside a pass the changes are deferred and applied together anyway.
    if (inPass()) {
        // Counted apart from updateDepth_, because an open batch would hold back the layout of the
        // pass itself. endUpdates takes this count down first, so both calls should come from
        // within the same call-out.
        ++updatesInPass_;
        return;
    }
    beginRowBatch();
}

void TableView::endUpdates()
{
    if (updatesInPass_ > 0) {
        --updatesInPass_;
        return;
    }
    endRowBatch();
}

void TableView::beginRowBatch()
{
    ++updateDepth_;
}

void TableView::endRowBatch()
{
    // An end without a beginning is ignored, so the depth cannot go below zero.
    if (updateDepth_ == 0)
        return;
    // Inner ends just count down. The outermost one lays the table out, and that only if something
    // asked for it during the batch.
    if (--updateDepth_ > 0 || !updatesPending_)
        return;
    updatesPending_ = false;
    rowsChanged(false);
}

void TableView::insertRowsAtIndexes(const IndexSet& rows, unsigned options)
{
    if (deferIfInPass(Deferred::RowChange, [this, rows, options] { insertRowsAtIndexes(rows, options); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    rows.forEachRange([&](Range range) {
        // The delegate is asked with the new row numbers before the rows are added here, so it
        // must already know the new rows.
        std::vector<double> heights(range.length);
        for (size_t i = 0; i < range.length; ++i)
            heights[i] = heightOfRowAsked(long(range.location + i));
        insertRowsWithHeights(long(range.location), heights, options);
        return true;
    });
}

void TableView::insertRowsWithHeights(long at, const std::vector<double>& heights, unsigned options)
{
    const long count = long(heights.size());
    // Inserting at the row count appends; a position beyond it is ignored.
    if (count == 0 || at < 0 || at > numberOfRows())
        return;
    heights_.insert(size_t(at), heights);
    // Selected rows move along with their data. After two rows are inserted at 3, a selected row 5
    // is row 7 and a selected row 2 stays where it is.
    selection_.shiftIndexesStartingAt(size_t(at), count);
    groupRows_.shiftIndexesStartingAt(size_t(at), count);
    if (floatsGroupRows_)
        for (long row = at; row < at + count; ++row)
            if (askIsGroupRow(row))
                groupRows_.add(size_t(row));
    // For these three -1 means no row; it is below every valid position and so stays as it is.
    for (long* index : {&lastSelected_, &anchor_, &clickedRow_})
        if (*index >= at)
            *index += count;
    // The views take their new numbers before the layout, so rows that were shown keep theirs and
    // just the new rows need to be made.
    shiftLiveRows(at, count);
    rowsChanged(false);
    if (!(options & TableViewAnimation::EffectFade))
        return;
    // Rows out of sight have no view and nothing to fade. The alpha is set to 0 directly, then
    // raised to 1 through the animator.
    for (auto& [row, live] : live_) {
        if (row < at || row >= at + count)
            continue;
        live.view->setAlphaValue(0);
        live.view->animator().setAlphaValue(1);
    }
}

void TableView::removeRowsAtIndexes(const IndexSet& rows, unsigned options)
{
    if (deferIfInPass(Deferred::RowChange, [this, rows, options] { removeRowsAtIndexes(rows, options); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    rows.forEachRange(
        [&](Range range) {
            removeRowRange(long(range.location), long(range.length), options);
            return true;
        },
        true);
}

void TableView::removeRowRange(long at, long count, unsigned)
{
    const long rows = numberOfRows();
    if (at < 0 || at >= rows || count <= 0)
        return;
    // Cuts off what reaches past the end: removing 5 rows from row 8 of 10 removes 2.
    count = std::min(count, rows - at);
    std::vector<std::pair<long, LiveRow>> gone;
    // The entries are all out of live_ before the first view is recycled, as recycling tells the
    // delegate, which may look rows up.
    for (auto it = live_.lower_bound(at); it != live_.end() && it->first < at + count;) {
        gone.emplace_back(it->first, it->second);
        it = live_.erase(it);
    }
    if (floatingRow_ >= at && floatingRow_ < at + count)
        floatingRow_ = -1;
    for (auto& [row, live] : gone)
        recycleRow(row, live);
    heights_.erase(size_t(at), size_t(count));
    const Range removed{size_t(at), size_t(count)};
    // Must be found out before the shift below, which closes the gap and drops the removed rows
    // from the set.
    const bool selectionChanged = selection_.intersectsRange(removed);
    selection_.shiftIndexesStartingAt(size_t(at + count), -count);
    groupRows_.shiftIndexesStartingAt(size_t(at + count), -count);
    for (long* index : {&lastSelected_, &anchor_, &clickedRow_}) {
        // With rows 2 and 3 removed, an index of 5 becomes 3, an index of 2 becomes -1 and an
        // index of 1 stays.
        if (*index >= at + count)
            *index -= count;
        else if (*index >= at)
            *index = -1;
    }
    // The entries of the removed rows are already gone, so the renumbered ones do not run into a
    // key in use.
    shiftLiveRows(at + count, -count);
    rowsChanged(selectionChanged);
}

void TableView::moveRowAtIndex(long from, long to)
{
    if (deferIfInPass(Deferred::RowChange, [this, from, to] { moveRowAtIndex(from, to); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    moveRow(from, to);
}

// The second argument is the number the row has after the move. Moving row 1 to 3 turns row 2 into
// 1 and row 3 into 2. Selection, group rows and views follow their rows, so the same data stays
// selected and no selection change is posted.
void TableView::moveRow(long from, long to)
{
    const long rows = numberOfRows();
    if (from < 0 || from >= rows || to < 0 || to >= rows || from == to)
        return;
    heights_.move(size_t(from), size_t(to));
    // Works like a removal followed by an insertion: the first shift closes the gap, the second
    // opens one at the new place. Whether the moved row was in the set is read beforehand, since
    // the first shift loses it.
    auto moveIn = [&](IndexSet& set) {
        const bool had = set.contains(size_t(from));
        set.shiftIndexesStartingAt(size_t(from + 1), -1);
        set.shiftIndexesStartingAt(size_t(to), 1);
        if (had)
            set.add(size_t(to));
    };
    moveIn(selection_);
    moveIn(groupRows_);
    auto moved = [&](long index) {
        if (index == from)
            return to;
        if (from < to && index > from && index <= to)
            return index - 1;
        if (to < from && index >= to && index < from)
            return index + 1;
        return index;
    };
    for (long* index : {&lastSelected_, &anchor_, &clickedRow_, &floatingRow_})
        if (*index >= 0)
            *index = moved(*index);
    // The keys of a map cannot be changed in place, so it is built again. The mapping gives
    // different rows different numbers, and no entry is lost.
    std::map<long, LiveRow> next;
    for (auto& [row, live] : live_)
        next.emplace(moved(row), std::move(live));
    live_ = std::move(next);
    rowsChanged(false);
}

void TableView::shiftLiveRows(long from, long delta)
{
    if (floatingRow_ >= from)
        floatingRow_ += delta;
    std::map<long, LiveRow> next;
    for (auto& [row, live] : live_)
        next.emplace(row >= from ? row + delta : row, std::move(live));
    live_ = std::move(next);
}

void TableView::rowsChanged(bool selectionChanged)
{
    // During a batch the layout waits for its end, while the selection is still handed to the row
    // views at once.
    if (updateDepth_ > 0) {
        updatesPending_ = true;
    } else {
        // The order matters: sizing settles the widths that the live rows are then placed with,
        // and the last step finds out which rows show in the resulting geometry.
        sizeToRows();
        placeLiveRows();
        updateVisibleRows();
    }
    refreshSelectionOfRows();
    if (usesCells())
        setNeedsDisplay(true);
    // Posted last, when the row views already have the new selection.
    if (selectionChanged)
        postSelectionDidChange();
}

void TableView::placeLiveRows()
{
    // Placing asks nothing, but a subclass's cell frames may: walk a copy.
    std::vector<std::pair<long, Ref<TableRowView>>> rows;
    rows.reserve(live_.size());
    for (auto& [row, live] : live_)
        rows.emplace_back(row, live.view);
    for (auto& [row, view] : rows)
        placeRow(row, view.get());
}

void TableView::remakeRowViews()
{
    if (deferIfInPass(Deferred::Shown, [this] { remakeRowViews(); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    // The slots of a row are numbered by column, so after a column is added, removed or hidden
    // every row has to be filled again.
    recycleAllRows();
    sizeToRows();
    updateVisibleRows();
    setNeedsDisplay(true);
}

// Views ------------------------------------------------------------------------------------

Ref<View> TableView::makeViewWithIdentifier(const std::string& identifier, Object*)
{
    if (identifier.empty())
        return {};
    if (auto it = pool_.find(identifier); it != pool_.end() && !it->second.empty()) {
        // The view retired last goes out first. It still has its former content, which the caller
        // must replace.
        Ref<View> view = std::move(it->second.back());
        it->second.pop_back();
        return view;
    }
    auto factory = factories_.find(identifier);
    if (factory == factories_.end())
        return {};
    Ref<View> view = factory->second();
    // recycleCell and recycleRow file views under this identifier; a view without one is let go
    // instead of being reused.
    if (view)
        view->setIdentifier(identifier);
    return view;
}

void TableView::registerViewFactory(const std::string& identifier, std::function<Ref<View>()> factory)
{
    // An empty factory unregisters the identifier. Views of it that are already in the pool can
    // still be handed out.
    if (factory)
        factories_[identifier] = std::move(factory);
    else
        factories_.erase(identifier);
}

View* TableView::viewAtColumn(long column, long row, bool makeIfNecessary)
{
    TableRowView* rowView = rowViewAtRow(row, makeIfNecessary);
    if (!rowView)
        return nullptr;
    // A group row has its one cell in slot 0, whatever column is asked for.
    return rowView->viewAtColumn(rowView->isGroupRowLayout() ? 0 : column);
}

TableRowView* TableView::rowViewAtRow(long row, bool makeIfNecessary)
{
    if (auto it = live_.find(row); it != live_.end())
        return it->second.view.get();
    // A cell-based table draws its rows itself and has no row views to make.
    if (!makeIfNecessary || row < 0 || row >= numberOfRows() || usesCells())
        return nullptr;
    auto protect = ns::protect(this);
    Pass pass(*this);
    // A row made out of sight is recycled by a later updateVisibleRows unless it shows by then, so
    // callers should not hold on to the pointer.
    return makeRow(row, true).get();
}

long TableView::rowForView(const View* view) const
{
    for (const View* v = view; v; v = v->superview()) {
        // Climbs to the view that lies directly in the table, where the row views are. A direct
        // subview that is not a live row gives -1.
        if (v->superview() != this)
            continue;
        for (auto& [row, live] : live_)
            if (live.view.get() == v)
                return row;
        return -1;
    }
    return -1;
}

long TableView::columnForView(const View* view) const
{
    const View* child = nullptr;
    // child stays one step below v, so when v is a row view, child is the cell view the search
    // came up through. The row view itself belongs to no column and gives -1, as does the cell of
    // a group row.
    for (const View* v = view; v; child = v, v = v->superview()) {
        auto* rowView = dynamic_cast<const TableRowView*>(v);
        if (!rowView || v->superview() != this || !child)
            continue;
        const auto& slots = rowView->cellSlots();
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].get() == child)
                return rowView->isGroupRowLayout() ? -1 : long(i);
        return -1;
    }
    return -1;
}

void TableView::enumerateAvailableRowViews(const std::function<void(TableRowView*, long)>& visit) const
{
    // A copy, so that visit may change which rows are live while the loop runs.
    std::vector<std::pair<long, Ref<TableRowView>>> rows;
    for (auto& [row, live] : live_)
        rows.emplace_back(row, live.view);
    for (auto& [row, view] : rows)
        visit(view.get(), row);
}

size_t TableView::cellViewCountInRows() const
{
    size_t count = 0;
    for (auto& [row, live] : live_)
        for (auto& cell : live.view->cellSlots())
            count += cell ? 1 : 0;
    return count;
}

size_t TableView::pooledViewCount() const
{
    size_t count = 0;
    for (auto& [identifier, views] : pool_)
        count += views.size();
    return count;
}

Ref<TableRowView> TableView::makeRow(long row, bool temporary)
{
    // The delegate's own view comes first, then a pooled one, then a new plain one. The key set on
    // the new one lets it enter the pool later.
    Ref<TableRowView> view = askRowView(row);
    if (!view) {
        view = std::dynamic_pointer_cast<TableRowView>(makeViewWithIdentifier(TableViewRowViewKey, this));
        if (!view) {
            view = make<TableRowView>();
            view->setIdentifier(TableViewRowViewKey);
        }
    }
    // A reused view may have been in the middle of a fade or floating when it was retired, so both
    // are reset.
    view->setAlphaValue(1);
    view->setFloating(false);
    view->setGroupRowLayout(groupRowKnown(row));
    view->setGroupRowStyle(view->isGroupRowLayout());
    view->setSelectionHighlightStyle(highlightStyle_);
    view->setSelected(isRowSelected(row));
    view->setEmphasized(emphasized());
    view->setFrame(rectOfRow(row));
    // live_ has no entry for the row yet: while the delegate makes the cells, asking for this
    // row's view without making one finds nothing.
    fillRowCells(view.get(), row);
    addSubview(view);
    // Entered before the delegate is told, so that it can look the new row up.
    live_[row] = LiveRow{view, temporary};
    tellRowViewAdded(view.get(), row);
    return view;
}

void TableView::fillRowCells(TableRowView* rowView, long row)
{
    auto& slots = rowView->cellSlots();
    // A row view from the delegate may still have cells of an earlier use. They go to the pool,
    // where the requests below can find them.
    for (auto& cell : slots)
        if (cell)
            recycleCell(std::move(cell));
    slots.clear();
    const bool group = rowView->isGroupRowLayout();
    const long columns = group ? 1 : numberOfColumns();
    // The cells are gathered aside while the delegate is being called and join the row view
    // together afterwards.
    std::vector<Ref<View>> made(static_cast<size_t>(columns));
    for (long column = 0; column < columns; ++column) {
        // The column count is checked again at every step, because the delegate may remove a
        // column in between. Hidden columns keep an empty slot, so slot numbers equal column
        // numbers.
        if (!group && (column >= numberOfColumns() || columns_[size_t(column)]->isHidden()))
            continue;
        Ref<TableColumn> tableColumn = group ? nullptr : columns_[size_t(column)];
        Ref<View> cell = askViewForColumn(tableColumn.get(), row);
        if (!cell)
            continue;
        if (auto* tableCell = dynamic_cast<TableCellView*>(cell.get())) {
            Value value = askObjectValue(tableColumn.get(), row);
            // A nil value leaves the cell as the delegate returned it, which suits delegates that
            // fill their views themselves.
            if (!value.isNil())
                tableCell->setObjectValue(std::move(value));
        }
        made[size_t(column)] = std::move(cell);
    }
    rowView->cellSlots() = made;
    for (auto& cell : made)
        if (cell)
            rowView->addSubview(cell);
    placeRow(row, rowView);
    rowView->updateCellStyles();
}

void TableView::placeRow(long row, TableRowView* rowView)
{
    // The floating row keeps the position placeFloatingRow gave it; its size alone follows the
    // row.
    if (row != floatingRow_)
        rowView->setFrame(rectOfRow(row));
    else
        rowView->setFrameSize(rectOfRow(row).size);
    auto& slots = rowView->cellSlots();
    const bool group = rowView->isGroupRowLayout();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i])
            slots[i]->setFrame(cellFrameInRowView(group ? -1 : long(i), row));
    didPlaceRow(row, rowView);
}

// Retires a row view and its cells. The caller takes the entry out of live_ first. The delegate is
// told while the cells are still in their slots; then each goes to the pool under its own
// identifier, apart from the row view.
void TableView::recycleRow(long row, LiveRow& live)
{
    Ref<TableRowView> view = live.view;
    view->removeFromSuperview();
    tellRowViewRemoved(view.get(), row);
    for (auto& cell : view->cellSlots())
        if (cell)
            recycleCell(std::move(cell));
    view->cellSlots().clear();
    if (!view->identifier().empty())
        pool_[view->identifier()].push_back(view);
}

void TableView::recycleCell(Ref<View> cell)
{
    if (!cell)
        return;
    cell->removeFromSuperview();
    if (!cell->identifier().empty())
        pool_[cell->identifier()].push_back(std::move(cell));
}

void TableView::recycleAllRows()
{
    // live_ is emptied before the first call-out, so the delegate, told of the removals, finds no
    // live rows.
    std::map<long, LiveRow> all = std::move(live_);
    live_.clear();
    floatingRow_ = -1;
    std::map<std::string, size_t> pooledBefore;
    for (const auto& [identifier, views] : pool_)
        pooledBefore[identifier] = views.size();
    for (auto& [row, live] : all)
        recycleRow(row, live);
    // The pool hands out its last view first, and rows are made top down:
    // the views just recycled go back the other way round, so that a row
    // made again gets the row view and cells that showed it, and a cell
    // whose row is unchanged has nothing to measure or place again.
    for (auto& [identifier, views] : pool_) {
        // Just the views added now are turned round. If the pool held A and B and rows 0 to 2
        // added X, Y and Z, the order becomes A, B, Z, Y, X, and row 0 takes X again from the end.
        const auto before = pooledBefore.find(identifier);
        std::reverse(views.begin() + std::ptrdiff_t(before == pooledBefore.end() ? 0 : before->second), views.end());
    }
}

// With 20 views of an identifier and room for 16, the 4 that have waited longest at the front are
// dropped.
void TableView::trimPool()
{
    // The last views are handed out first: the first ones go.
    for (auto& [identifier, views] : pool_)
        if (views.size() > kPoolKeep)
            views.erase(views.begin(), views.end() - std::ptrdiff_t(kPoolKeep));
}

// When group rows float, the answer comes from groupRows_, which is read at load and moved along
// with row changes. Otherwise the delegate is asked each time.
bool TableView::groupRowKnown(long row)
{
    if (floatsGroupRows_)
        return groupRows_.contains(size_t(row));
    return askIsGroupRow(row);
}

// The shown rows ------------------------------------------------------------------------

void TableView::updateVisibleRows()
{
    // A call-out further down may scroll or resize the table and lead back here. The loop already
    // running is told to go round again instead of starting a second one inside it.
    if (tiling_) {
        retile_ = true;
        return;
    }
    if (updateDepth_ > 0) {
        updatesPending_ = true;
        return;
    }
    auto protect = ns::protect(this);
    Pass pass(*this);
    if (usesCells()) {
        // The table draws its rows itself.
        if (!live_.empty())
            recycleAllRows();
        return;
    }
    tiling_ = true;
    int passes = 0;
    // Runs four times at most, so call-outs that keep moving the table cannot hold it here.
    do {
        retile_ = false;
        const Rect visible = visibleRect();
        const Range shown = rowsInRect(visible);
        long floating = -1;
        if (floatsGroupRows_ && shown.length > 0) {
            // The candidate is the nearest group row at or above the first shown row, and it
            // floats once its top has scrolled out of view. A group row at y 0 floats when the
            // view is scrolled to 50, but not at 0, where it lies in its own place.
            const size_t group = groupRows_.indexLessThanOrEqualTo(shown.location);
            if (group != NotFound && group < heights_.size() && heights_.prefixSum(group) < visible.origin.y)
                floating = long(group);
        }
        auto wanted = [&](long row) { return shown.contains(size_t(row)) || row == floating; };
        std::vector<std::pair<long, LiveRow>> gone;
        for (auto it = live_.begin(); it != live_.end();) {
            if (wanted(it->first)) {
                // A row that was made on request and now shows becomes an ordinary one.
                it->second.temporary = false;
                ++it;
                continue;
            }
            gone.emplace_back(it->first, it->second);
            it = live_.erase(it);
        }
        // The row that floated until now goes back to its own place if it is still live; placeRow
        // left its origin alone all that time.
        if (floatingRow_ >= 0 && floatingRow_ != floating) {
            if (auto it = live_.find(floatingRow_); it != live_.end()) {
                it->second.view->setFloating(false);
                it->second.view->setFrameOrigin(rectOfRow(floatingRow_).origin);
            }
        }
        // Cleared so that rows made below are placed normally, until placeFloatingRow sets the new
        // one.
        floatingRow_ = -1;
        for (auto& [row, live] : gone)
            recycleRow(row, live);
        // A call-out may have changed the rows or the columns meanwhile:
        // every row is checked against the rows there are now.
        for (size_t row = shown.location; row < shown.end() && long(row) < numberOfRows(); ++row)
            if (!live_.count(long(row)))
                makeRow(long(row), false);
        if (floating >= numberOfRows())
            floating = -1;
        if (floating >= 0) {
            if (!live_.count(floating))
                makeRow(floating, false);
            placeFloatingRow(floating, visible.origin.y);
        }
        // Trimmed after the new rows have drawn on the pool, so a scroll by a whole page can reuse
        // all the views it has just retired.
        trimPool();
    } while (retile_ && ++passes < 4);
    tiling_ = false;
}

void TableView::placeFloatingRow(long row, double top)
{
    auto it = live_.find(row);
    if (it == live_.end())
        return;
    TableRowView* view = it->second.view.get();
    const Rect rect = rectOfRow(row);
    // Starts at the visible top, is pushed up by the next group row and stops at the row's own
    // place. With a height of 20, the visible top at 90 and the next group row at 100, it goes to
    // 80, so the next one seems to push it out.
    double y = top;
    const size_t next = groupRows_.indexGreaterThan(size_t(row));
    if (next != NotFound && long(next) < numberOfRows())
        y = std::min(y, heights_.prefixSum(next) - rect.size.height);
    y = std::max(y, rect.origin.y);
    floatingRow_ = row;
    view->setFrame(Rect(0, y, rect.size.width, rect.size.height));
    view->setFloating(y != rect.origin.y);
    // Later subviews draw over earlier ones, so the floating row has to be the last. The test
    // spares adding it again at every step of a scroll.
    if (subviews().empty() || subviews().back().get() != view)
        addSubview(it->second.view, WindowOrderingMode::Above, nullptr);
}

void TableView::sizeToRows()
{
    // Setting the frame further down can set off calls that lead back here; the loop already
    // running allows for them.
    if (sizingFrame_)
        return;
    auto* clip = dynamic_cast<ClipView*>(superview());
    // The new height may show the scroll view's scroller, which narrows the
    // clip while the table sizes itself: the table then sizes itself again,
    // to that width, rather than run on under the scroller until its next
    // sizing. The rows the clip shows wait for the last round, so that each
    // is made, filled and placed once, at the width it shows at. (Room a
    // hidden scroller leaves goes to the columns at the next sizing, as
    // before.) The scroller follows the height only: a second round settles it.
    for (int round = 0; round < 3; ++round) {
        const double available = clip ? clip->bounds().size.width : frame().size.width;
        // Only a change of the width the table is given moves the columns.
        if (sizedWidth_ >= 0 && available != sizedWidth_) {
            std::vector<TableColumn*> all;
            for (auto& column : columns_)
                all.push_back(column.get());
            if (shareColumnWidth(available - sizedWidth_, all)) {
                placeLiveRows();
                setNeedsDisplay(true);
            }
        }
        // Columns wider than the room make the table reach past its clip; narrower ones leave it
        // filling the clip.
        const double width = std::max(available, columnsWidth());
        // In a clip view the table fills it, so clicks below the rows reach it.
        const double height = std::max(heights_.total(), clip ? clip->bounds().size.height : 0.0);
        // While this is set, setFrame and the clip observers just note that the rows must be
        // updated, instead of tiling halfway through the sizing.
        sizingFrame_ = true;
        setFrameSize(Size(width, height));
        sizingFrame_ = false;
        // A clip with no width yet has laid nothing out: its first real width
        // is not a change to share among the columns.
        sizedWidth_ = clip ? (available > 0 ? available : -1) : frame().size.width;
        // Another round is needed only when the clip has become narrower than the width just used.
        if (!clip || clip->bounds().size.width >= available)
            break;
    }
    if (rowsWaitForSizing_) {
        rowsWaitForSizing_ = false;
        updateVisibleRows();
    }
}

void TableView::refreshSelectionOfRows()
{
    // The row view's setter returns early when nothing changes, so going over all live rows
    // redraws just those whose selection changed.
    for (auto& [row, live] : live_)
        live.view->setSelected(isRowSelected(row));
    if (usesCells())
        setNeedsDisplay(true);
}

void TableView::refreshRowStates()
{
    const bool on = emphasized();
    for (auto& [row, live] : live_) {
        live.view->setEmphasized(on);
        live.view->setSelectionHighlightStyle(highlightStyle_);
    }
    if (usesCells())
        setNeedsDisplay(true);
}

bool TableView::emphasized() const
{
    Window* w = window();
    // Both are needed: a first responder in a window that is not key shows its selection
    // unemphasized.
    return isFirstResponder_ && w && w->isKeyWindow();
}

// Appearance ----------------------------------------------------------------------------

void TableView::setSelectionHighlightStyle(TableViewSelectionHighlightStyle style)
{
    highlightStyle_ = style;
    refreshRowStates();
}

void TableView::setFloatsGroupRows(bool on)
{
    if (floatsGroupRows_ == on)
        return;
    floatsGroupRows_ = on;
    // groupRows_ is filled at load while the option is on, so turning it on later needs another
    // load. Before the first one there is nothing to repeat.
    if (loaded_)
        reloadData();
}

void TableView::setBackgroundColor(Ref<Color> color)
{
    backgroundColor_ = std::move(color);
    setNeedsDisplay(true);
}

void TableView::drawRect(Rect dirtyRect)
{
    if (backgroundColor_) {
        backgroundColor_->setFill();
        rectFill(dirtyRect);
    }
    if (!usesCells())
        return;
    auto protect = ns::protect(this);
    // While this is set, endPass leaves waiting changes alone. The pass is in a block of its own
    // so that it ends before the flag is cleared.
    drawing_ = true;
    {
        Pass pass(*this);
        drawCellBasedRows(dirtyRect);
    }
    drawing_ = false;
    // If an outer pass is open, its end applies the changes and nothing needs scheduling.
    if (deferred_.empty() || inPass())
        return;
    // Changes asked while drawing wait for the end of this run-loop pass:
    // applying them here would move views while the window draws.
    Weak<TableView> weak = weakRef(this);
    // By the time this runs the table may be gone, or a layout may have applied the changes, so
    // the callback tests for both.
    ns::perform(this, "applyDeferredChanges", 0, [weak] {
        auto table = weak.lock();
        if (!table || table->inPass() || table->deferred_.empty())
            return;
        Pass pass(*table);  // its end applies them
    });
}

void TableView::drawSelectionOfRow(long row, bool focused)
{
    if (highlightStyle_ == TableViewSelectionHighlightStyle::None)
        return;
    (focused ? Color::alternateSelectedControlColor() : Color::system("secondarySelectedControlColor"))->setFill();
    rectFill(rectOfRow(row));
}

void TableView::drawCellBasedRows(Rect dirtyRect)
{
    const Range rows = rowsInRect(dirtyRect);
    const bool focused = emphasized();
    for (size_t index = rows.location; index < rows.end(); ++index) {
        const long row = long(index);
        if (row >= numberOfRows())
            break;
        const bool selected = isRowSelected(row);
        if (selected)
            drawSelectionOfRow(row, focused);
        // The counts are read again for every cell, because preparing and drawing one calls out.
        for (long column = 0; column < numberOfColumns() && row < numberOfRows(); ++column) {
            // The cell being edited is left out, as the field editor shows its text in that place.
            if (columns_[size_t(column)]->isHidden() || (column == editedColumn_ && row == editedRow_))
                continue;
            Ref<TableColumn> tableColumn = columns_[size_t(column)];
            Cell* cell = preparedCellAtColumn(column, row);
            if (!cell || column >= numberOfColumns() || row >= numberOfRows())
                continue;
            Ref<Cell> held = refOf(cell);
            // Set after the cell is prepared and for unselected rows too: the column's rows share
            // one cell, which still has the style of the row drawn before.
            held->setBackgroundStyle(selected && focused && highlightStyle_ != TableViewSelectionHighlightStyle::None
                                         ? BackgroundStyle::Emphasized
                                         : BackgroundStyle::Normal);
            held->drawWithFrame(frameOfCellAtColumn(column, row), this);
        }
    }
}

// Cell-based tables ---------------------------------------------------------------------

bool TableView::usesCells() const
{
    // One data cell makes the whole table cell-based; columns without one then draw nothing.
    return std::any_of(columns_.begin(), columns_.end(), [](const Ref<TableColumn>& c) { return c->dataCell(); });
}

Cell* TableView::preparedCellAtColumn(long column, long row)
{
    if (column < 0 || column >= numberOfColumns() || row < 0 || row >= numberOfRows())
        return nullptr;
    Ref<TableColumn> tableColumn = columns_[size_t(column)];
    Ref<Cell> cell = refOf(tableColumn->dataCell());
    if (!cell)
        return nullptr;
    auto protect = ns::protect(this);
    Pass pass(*this);
    // The column's one cell is filled again for each row, so the result holds good until the next
    // call for that column. The delegate comes after the value and can still adjust the cell.
    cell->setObjectValue(askObjectValue(tableColumn.get(), row));
    tellWillDisplayCell(cell.get(), tableColumn.get(), row);
    // Still the column's cell unless a call-out replaced it; the column holds it.
    return tableColumn->dataCell() == cell.get() ? cell.get() : nullptr;
}

std::string TableView::toolTipAtPoint(Point point, Rect* rect)
{
    const long row = rowAtPoint(point);
    const long column = columnAtPoint(point);
    auto protect = ns::protect(this);
    Pass pass(*this);
    // A point outside the rows or columns gives -1 above, for which this returns null, and the tip
    // is then empty.
    Cell* cell = preparedCellAtColumn(column, row);
    if (!cell)
        return {};
    Ref<Cell> held = refOf(cell);
    Rect area = frameOfCellAtColumn(column, row);
    std::string tip = askToolTipForCell(held.get(), area, column, row, point);
    // Without a tip of the delegate's, a cell cut short may show its whole
    // content over the row.
    if (tip.empty()) {
        const Rect expansion = held->expansionFrameWithFrame(area, this);
        if (expansion.size.width > 0 && expansion.size.height > 0) {
            tip = held->stringValue();
            area = expansion;
        }
    }
    if (rect)
        *rect = area;
    return tip;
}

bool TableView::editColumn(long column, long row, bool select)
{
    if (column < 0 || column >= numberOfColumns() || row < 0 || row >= numberOfRows())
        return false;
    Ref<TableColumn> tableColumn = columns_[size_t(column)];
    Window* w = window();
    if (!w || !tableColumn->dataCell() || !tableColumn->isEditable() || tableColumn->isHidden())
        return false;
    auto protect = ns::protect(this);
    Pass pass(*this);
    if (!askShouldEdit(tableColumn.get(), row) || row >= numberOfRows())
        return false;
    // The column says whether its rows can be edited, not the shared cell.
    if (Cell* dataCell = tableColumn->dataCell())
        dataCell->setEditable(true);
    // An open edit is saved before the cell is filled for the new one, as both may use the same
    // cell of the column.
    endCellEditing(true);
    Cell* prepared = preparedCellAtColumn(column, row);
    TextView* editor = w->fieldEditor(true, this);
    // Saving the earlier edit and preparing the cell both call out, so the window is compared with
    // the one found at the start.
    if (!prepared || !editor || window() != w)
        return false;
    Ref<Cell> cell = refOf(prepared);
    cellEditor_ = make<CellEditor>(this);
    // Set before the editor opens: from here on drawing leaves this cell out, and endCellEditing
    // knows which value to save.
    editedColumn_ = column;
    editedRow_ = row;
    const Rect frame = frameOfCellAtColumn(column, row);
    if (select)
        cell->selectWithFrame(frame, this, editor, cellEditor_.get(), 0, str::utf16Length(cell->stringValue()));
    else
        cell->editWithFrame(frame, this, editor, cellEditor_.get(), nullptr);
    w->makeFirstResponder(editor);
    setNeedsDisplay(true);
    return true;
}

void TableView::endCellEditing(bool keepValue, bool takeKeys)
{
    if (editedRow_ < 0)
        return;
    auto protect = ns::protect(this);
    const long column = editedColumn_;
    const long row = editedRow_;
    // Cleared first, because ending the edit below can report textDidEndEditing and lead back
    // here; the test at the top then returns at once.
    editedColumn_ = editedRow_ = -1;
    // Held until the end of the method, which may have been called from this very object.
    Ref<CellEditor> session = std::move(cellEditor_);
    Window* w = window();
    TextView* editor = w ? w->fieldEditor(false, this) : nullptr;
    auto protectEditor = ns::protect(editor);
    // Read now, as the editor may lose its text once the edit is ended. The keyboard focus is
    // noted before that point for the same reason.
    const std::string text = editor ? editor->string() : std::string();
    Ref<TableColumn> tableColumn = column < numberOfColumns() ? columns_[size_t(column)] : nullptr;
    Ref<Cell> cell = tableColumn ? refOf(tableColumn->dataCell()) : nullptr;
    // The keyboard comes back to the table from the editor it leaves.
    const bool editorHadKeys = takeKeys && w && editor && w->firstResponder() == editor;
    if (cell && editor)
        cell->endEditing(editor);
    else if (editor)
        editor->removeFromSuperview();
    setNeedsDisplay(true);
    if (editorHadKeys && window() == w)
        w->makeFirstResponder(this);
    if (!keepValue || !cell || row >= numberOfRows())
        return;
    Pass pass(*this);
    // The text goes through the cell, so the data source gets the cell's object value and not the
    // raw string.
    cell->setStringValue(text);
    tellSetObjectValue(cell->objectValue(), tableColumn.get(), row);
}

// Scrolling -------------------------------------------------------------------------------

void TableView::scrollRowToVisible(long row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    // Only vertically: the row spans the table's width.
    const Rect visible = visibleRect();
    Rect rect = rectOfRow(row);
    rect.origin.x = visible.origin.x;
    rect.size.width = std::min(rect.size.width, visible.size.width);
    scrollRectToVisible(rect);
}

void TableView::scrollColumnToVisible(long column)
{
    if (column < 0 || column >= numberOfColumns())
        return;
    const Rect visible = visibleRect();
    Rect rect = rectOfColumn(column);
    // The rect takes over the visible vertical extent, so the request scrolls sideways only.
    rect.origin.y = visible.origin.y;
    rect.size.height = std::min(rect.size.height, visible.size.height);
    scrollRectToVisible(rect);
}

// Hierarchy and layout ----------------------------------------------------------------------

void TableView::setFrame(Rect frame)
{
    // Kept from before the base class sets the new frame, to find out below what changed.
    const Rect old = View::frame();
    auto protect = ns::protect(this);
    Pass pass(*this);
    View::setFrame(frame);
    // The owner of a table outside a clip view gives it its width.
    if (!sizingFrame_ && old.size.width != frame.size.width && !dynamic_cast<ClipView*>(superview()))
        sizeToRows();
    // Row views span the table's width, so the live ones follow a change of it; a change of height
    // alone moves none of them.
    if (old.size.width != frame.size.width)
        placeLiveRows();
    if (old != frame) {
        if (sizingFrame_)
            rowsWaitForSizing_ = true;
        else
            updateVisibleRows();
    }
}

void TableView::layout()
{
    View::layout();
    // The first load happens here, as does one asked for through setNeedsReload. The load tiles
    // the rows itself, so there is nothing more to do.
    if (!loaded_) {
        reloadData();
        return;
    }
    // Changes kept while drawing are applied here if a layout comes before the callback that
    // drawRect scheduled.
    if (!deferred_.empty() && !inPass()) {
        Pass pass(*this);  // its end applies what waited
    }
    updateVisibleRows();
}

void TableView::viewDidMoveToSuperview()
{
    View::viewDidMoveToSuperview();
    // In a new place the columns keep their widths; later changes of the
    // width share out from there.
    sizedWidth_ = -1;
    observeClipView();
    if (loaded_)
        sizeToRows();
}

void TableView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    if (!loaded_)
        setNeedsLayout(true);
    // Selected rows lose their emphasis while the window is not key.
    auto& center = NotificationCenter::defaultCenter();
    // The old window is let go first, or its key changes would go on restyling the rows.
    if (auto old = observedWindow_.lock()) {
        center.removeObserver(this, WindowDidBecomeKeyNotification, old.get());
        center.removeObserver(this, WindowDidResignKeyNotification, old.get());
    }
    observedWindow_ = weakRef(window());
    if (Window* w = window()) {
        center.addObserver(this, WindowDidBecomeKeyNotification, w, [this](const Notification&) { refreshRowStates(); });
        center.addObserver(this, WindowDidResignKeyNotification, w, [this](const Notification&) { refreshRowStates(); });
    }
    // The new window may already be key, and no notification would tell of that.
    refreshRowStates();
}

void TableView::observeClipView()
{
    auto& center = NotificationCenter::defaultCenter();
    if (auto old = observedClip_.lock()) {
        center.removeObserver(this, ViewBoundsDidChangeNotification, old.get());
        center.removeObserver(this, ViewFrameDidChangeNotification, old.get());
    }
    observedClip_.reset();
    auto* clip = dynamic_cast<ClipView*>(superview());
    if (!clip)
        return;
    observedClip_ = weakRef<View>(clip);
    // Scrolling shows other rows; a wider or narrower clip resizes columns.
    // While the table sizes itself, both wait for the end of its sizing.
    center.addObserver(this, ViewBoundsDidChangeNotification, clip, [this](const Notification&) {
        if (sizingFrame_)
            rowsWaitForSizing_ = true;
        else
            updateVisibleRows();
    });
    // A new frame can mean a new width, so the columns are sized before the rows are tiled. A
    // change of the bounds, above, just needs the tiling.
    center.addObserver(this, ViewFrameDidChangeNotification, clip, [this](const Notification&) {
        if (sizingFrame_) {
            rowsWaitForSizing_ = true;
            return;
        }
        sizeToRows();
        updateVisibleRows();
    });
}

// Row questions ---------------------------------------------------------------------------

long TableView::askNumberOfRows()
{
    // Without a data source there are no rows. Here and in the questions below, protect keeps the
    // object asked alive during the call.
    auto source = ns::protect(dataSource_);
    return source ? source->numberOfRowsInTableView(this) : 0;
}

double TableView::askHeightOfRow(long row)
{
    auto d = ns::protect(delegate_);
    return d ? d->heightOfRow(this, row) : TableViewUseRowHeight;
}

bool TableView::askIsGroupRow(long row)
{
    auto d = ns::protect(delegate_);
    return d && d->isGroupRow(this, row);
}

void TableView::tellWillDisplayCell(Cell* cell, TableColumn* column, long row)
{
    if (auto d = ns::protect(delegate_))
        d->willDisplayCell(this, cell, column, row);
}

std::string TableView::askToolTipForCell(Cell* cell, Rect& rect, long column, long row, Point point)
{
    auto d = ns::protect(delegate_);
    // The column is looked up again, since the delegate was called while the cell was prepared and
    // may have removed columns.
    Ref<TableColumn> tableColumn = column < numberOfColumns() ? columns_[size_t(column)] : nullptr;
    return d && tableColumn ? d->toolTipForCell(this, cell, rect, tableColumn.get(), row, point) : std::string();
}

bool TableView::askShouldEdit(TableColumn* column, long row)
{
    auto d = ns::protect(delegate_);
    // Without a delegate the edit goes ahead; editColumn has checked the column by then.
    return !d || d->shouldEditTableColumn(this, column, row);
}

void TableView::tellSetObjectValue(const Value& value, TableColumn* column, long row)
{
    // The one way an edited value leaves the table; without a data source it is dropped.
    if (auto source = ns::protect(dataSource_))
        source->setObjectValue(this, value, column, row);
}

Ref<View> TableView::askViewForColumn(TableColumn* column, long row)
{
    auto d = ns::protect(delegate_);
    // A null view leaves the column's slot empty in this row.
    return d ? d->viewForTableColumn(this, column, row) : Ref<View>();
}

Ref<TableRowView> TableView::askRowView(long row)
{
    auto d = ns::protect(delegate_);
    // Null makes makeRow fall back on the pool or a plain row view.
    return d ? d->rowViewForRow(this, row) : Ref<TableRowView>();
}

Value TableView::askObjectValue(TableColumn* column, long row)
{
    auto source = ns::protect(dataSource_);
    return source ? source->objectValueForTableColumn(this, column, row) : Value();
}

void TableView::tellRowViewAdded(TableRowView* rowView, long row)
{
    // Called at the end of makeRow, when the row has its cells and can be looked up.
    if (auto d = ns::protect(delegate_))
        d->didAddRowView(this, rowView, row);
}

void TableView::tellRowViewRemoved(TableRowView* rowView, long row)
{
    // Called while the row view still has its cells, though it has already left the table.
    if (auto d = ns::protect(delegate_))
        d->didRemoveRowView(this, rowView, row);
}

} // namespace ns
