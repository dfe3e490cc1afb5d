/*
 * Shows a tree as a flat table: rows_ holds the visible items depth first, each with its parent,
 * level and expandable flag, and the table's questions about a row are answered by handing its
 * item to the data source or the delegate. Expanding, collapsing, inserting, removing and moving
 * change rows_, then the log behind rowForItem, then tell the table of the same rows. Data source,
 * delegate and observers can change the rows while they are asked or told, which is why methods
 * here look a row up again after such calls. Public changes are put off while a pass runs.
 */
#include "ns/OutlineView.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/TableColumn.h"
#include "ns/TableRowView.h"
#include "ns/UserDefaults.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ns {

const char* const OutlineViewSelectionDidChangeNotification = "NSOutlineViewSelectionDidChangeNotification";
const char* const OutlineViewSelectionIsChangingNotification = "NSOutlineViewSelectionIsChangingNotification";
const char* const OutlineViewItemWillExpandNotification = "NSOutlineViewItemWillExpandNotification";
const char* const OutlineViewItemDidExpandNotification = "NSOutlineViewItemDidExpandNotification";
const char* const OutlineViewItemWillCollapseNotification = "NSOutlineViewItemWillCollapseNotification";
const char* const OutlineViewItemDidCollapseNotification = "NSOutlineViewItemDidCollapseNotification";
const char* const OutlineViewDisclosureButtonKey = "NSOutlineViewDisclosureButtonKey";

namespace {

// The width of the disclosure triangle's place.
constexpr double kDisclosureWidth = 16;
// Deeper than any tree a list shows; stops a data source whose item is its
// own descendant.
constexpr long kMaxLevel = 256;
// The row index's log of shifts holds at most this many.
constexpr size_t kMaxRowShifts = 64;

} // namespace

OutlineView::OutlineView(Rect frame) : TableView(frame) {}

OutlineView::~OutlineView() = default;

void OutlineView::setDataSource(OutlineViewDataSource* dataSource)
{
    source_.set(dataSource);
    setNeedsReload();
}

void OutlineView::setDelegate(OutlineViewDelegate* delegate)
{
    outlineDelegate_.set(delegate);
    setNeedsReload();
}

// Items and rows ---------------------------------------------------------------------------

Object* OutlineView::itemAtRow(long row) const
{
    if (row < 0 || size_t(row) >= rows_.size())
        return nullptr;
    return rows_[size_t(row)].item.get();
}

// Makes the look-up from item to row from scratch, one step per row. Every entry starts with 0
// shifts seen, which is right only because shifts_ is emptied in the same step. Does nothing while
// the index is still valid.
void OutlineView::indexRows() const
{
    if (indexed_)
        return;
    shifts_.clear();
    replayed_ = 0;
    rowOf_.clear();
    rowOf_.reserve(rows_.size());
    for (size_t row = 0; row < rows_.size(); ++row)
        rowOf_.set(rows_[row].item.get(), Seen{int32_t(row), 0});
    indexed_ = true;
}

// Enters count rows at their present places, stamped with the present length of the log so that
// earlier shifts are not applied to them. The rows must already stand in rows_, and their own
// shift must be logged first, as rowsAdded does; otherwise a look-up would shift them a second
// time.
void OutlineView::enterRows(long from, long count) const
{
    if (!indexed_)
        return;
    const auto now = uint32_t(shifts_.size());
    for (long row = std::max(0L, from); row < from + count && row < long(rows_.size()); ++row)
        rowOf_.set(rows_[size_t(row)].item.get(), Seen{int32_t(row), now});
}

// Logs that the rows in [first, end), numbered as before this shift, moved by `by`. The entries
// are not touched; rowForItem applies the shift when one is looked up.
void OutlineView::rowsShifted(long first, long end, long by) const
{
    if (!indexed_ || by == 0 || first >= end)
        return;
    // Replaying costs each look-up a step per shift, making the index anew
    // costs a step per row: past this many shifts the index is made anew.
    if (shifts_.size() >= kMaxRowShifts) {
        indexed_ = false;
        return;
    }
    shifts_.push_back(Shift{first, end, by});
}

void OutlineView::rowsAdded(long from, long count) const
{
    rowsShifted(from, std::numeric_limits<long>::max(), count);
    enterRows(from, count);
}

// Drops the removed items' entries and logs the shift of the rows behind them, numbered as before
// the removal: with 3 rows removed from row 4 on, rows from 7 up move by -3, so row 7 becomes 4.
void OutlineView::rowsRemoved(long from, const std::vector<Node>& removed) const
{
    if (!indexed_)
        return;
    for (const Node& node : removed)
        rowOf_.erase(node.item.get());
    const long count = long(removed.size());
    rowsShifted(from + count, std::numeric_limits<long>::max(), -count);
}

// Takes the item's last known row and replays the shifts logged since. For an item entered at row
// 5 with no shifts seen, two rows added at 3 give Shift{3, max, 2} and row 7; then removing row 4
// gives Shift{5, max, -1} and row 6. The result counts only if rows_ really has the item there. -1
// for null or an item without a row, such as one under a collapsed parent.
long OutlineView::rowForItem(const Object* item) const
{
    if (!item)
        return -1;
    indexRows();
    Seen* seen = rowOf_.find(item);
    if (!seen)
        return -1;
    long row = seen->row;
    for (size_t k = seen->shifts; k < shifts_.size(); ++k) {
        const Shift& shift = shifts_[k];
        row += (row >= shift.first && row < shift.end) ? shift.by : 0;
    }
    if (row >= 0 && size_t(row) < rows_.size() && rows_[size_t(row)].item.get() == item) {
        // Look-ups of many rows each replay the log; once they have
        // replayed as many steps as there are rows, making the index anew
        // is paid for, and later look-ups replay nothing.
        replayed_ += shifts_.size() - seen->shifts;
        *seen = Seen{int32_t(row), uint32_t(shifts_.size())};
        if (replayed_ > rows_.size())
            indexed_ = false;
        return row;
    }
    // A change the log did not see: the index is made anew.
    indexed_ = false;
    indexRows();
    seen = rowOf_.find(item);
    return seen ? long(seen->row) : -1;
}

Object* OutlineView::parentForItem(const Object* item) const
{
    const long row = rowForItem(item);
    return row < 0 ? nullptr : rows_[size_t(row)].parent.get();
}

long OutlineView::levelForRow(long row) const
{
    if (row < 0 || size_t(row) >= rows_.size())
        return -1;
    return rows_[size_t(row)].level;
}

long OutlineView::levelForItem(const Object* item) const
{
    return levelForRow(rowForItem(item));
}

bool OutlineView::isExpandable(Object* item)
{
    auto source = ns::protect(source_);
    return item && source && source->isItemExpandable(this, item);
}

// expanded_ is looked up by address alone. The weak reference tells a dead item's leftover entry
// from a live one, so a new object at the same address does not count as expanded.
bool OutlineView::isItemExpanded(const Object* item) const
{
    auto it = expanded_.find(item);
    return it != expanded_.end() && !it->second.expired();
}

void OutlineView::rememberExpanded(Object* item, bool expanded)
{
    if (expanded)
        expanded_[item] = item->weakSelf();
    else
        expanded_.erase(item);
}

// The first row after the item's whole subtree, found by walking on while the level is deeper.
// With levels 0, 1, 2, 1, 0 the subtree of row 1 ends at 3 and that of row 0 at 4. For a row
// outside the list it is the number of rows.
long OutlineView::subtreeEnd(long row) const
{
    if (row < 0 || size_t(row) >= rows_.size())
        return long(rows_.size());
    const long level = rows_[size_t(row)].level;
    size_t end = size_t(row) + 1;
    while (end < rows_.size() && rows_[end].level > level)
        ++end;
    return long(end);
}

// Whether the parent's children have rows: null stands for the root, which is open; an item must
// itself be shown and expanded.
bool OutlineView::isOpen(Object* parent) const
{
    return !parent || (rowForItem(parent) >= 0 && isItemExpanded(parent));
}

// The row where the child at index stands, or where it would go: an index equal to the number of
// children gives the row after the last one's subtree. With the parent at row 2 and its children
// at 3 and 5 (row 4 lies under 3, row 6 is outside), index 1 gives 5, index 2 gives 6 and index 3
// gives -1. Callers that need an existing child check the result with isRowUnder.
long OutlineView::rowOfChild(Object* parent, long index) const
{
    if (index < 0 || !isOpen(parent))
        return -1;
    const long parentRow = parent ? rowForItem(parent) : -1;
    // The parent's subtree is not measured first: in a group of thousands
    // that walk would cost more than reaching an early child.
    const long parentLevel = parentRow >= 0 ? rows_[size_t(parentRow)].level : -1;
    long row = parentRow + 1;
    for (long i = 0; i < index; ++i) {
        if (!isRowUnder(row, parentLevel))
            return -1;
        row = subtreeEnd(row);
    }
    return row;
}

bool OutlineView::isRowUnder(long row, long parentLevel) const
{
    return row >= 0 && size_t(row) < rows_.size() && rows_[size_t(row)].level > parentLevel;
}

// Appends the item's children to out depth first, each followed at once by its own descendants
// when it is expanded. rows_ is not touched, so look-ups made by the data source meanwhile still
// see the old rows; the caller puts the result in place.
void OutlineView::loadChildren(Object* item, long level, std::vector<Node>& out)
{
    auto source = ns::protect(source_);
    if (!source)
        return;
    beginLoadingRows();
    struct Loaded {
        OutlineView& view;
        ~Loaded() { view.endLoadingRows(); }
    } loaded{*this};
    Ref<Object> parent = refOf(item);
    const long count = source->numberOfChildrenOfItem(this, item);
    for (long i = 0; i < count; ++i) {
        Ref<Object> child = source->child(this, i, item);
        if (!child)
            continue;
        const bool expandable = source->isItemExpandable(this, child.get());
        out.push_back(Node{child, parent, level, expandable});
        // An item that lists itself among its descendants would never end.
        if (expandable && isItemExpanded(child.get()) && level < kMaxLevel)
            loadChildren(child.get(), level + 1, out);
    }
}

// Expanding and collapsing ---------------------------------------------------------------------

std::vector<Ref<Object>> OutlineView::topLevelItems() const
{
    std::vector<Ref<Object>> top;
    for (const auto& node : rows_)
        if (node.level == 0)
            top.push_back(node.item);
    return top;
}

// When deferIfInPass takes the call, nothing happens here; the closure repeats the call and holds
// the item by Ref, since the caller's pointer may not last that long.
void OutlineView::expandItem(Object* item, bool expandChildren, bool animated)
{
    Ref<Object> held = refOf(item);
    if (deferIfInPass(Deferred::Shown, [this, held, expandChildren, animated] {
            expandItem(held.get(), expandChildren, animated);
        }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    expandNow(item, expandChildren, animated);
}

// Null means every top-level item. The list is taken first because expanding inserts into rows_,
// which would upset a loop over it.
void OutlineView::expandNow(Object* item, bool expandChildren, bool animated)
{
    if (!item) {
        for (auto& each : topLevelItems())
            expandNow(each.get(), expandChildren, animated);
        return;
    }
    const long row = rowForItem(item);
    if (row >= 0)
        expandRow(row, expandChildren, animated);
}

// Opens the item at row and, with expandChildren, the items below it. An item already expanded
// skips the delegate and the notifications and goes straight to its children; a refusal by the
// delegate ends the whole call, children included. The work also ends when the item turns out to
// have lost its row.
void OutlineView::expandRow(long row, bool expandChildren, bool animated)
{
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    Ref<Object> item = rows_[size_t(row)].item;
    const bool expandable = isExpandable(item.get());
    row = rowForItem(item.get());
    if (row < 0)
        return;
    rows_[size_t(row)].expandable = expandable;
    if (!expandable)
        return;
    if (!isItemExpanded(item.get())) {
        if (auto d = ns::protect(outlineDelegate_); d && !d->shouldExpandItem(this, item.get()))
            return;
        post(OutlineViewItemWillExpandNotification, item.get());
        rememberExpanded(item.get(), true);
        row = rowForItem(item.get());
        if (row < 0)
            return;
        std::vector<Node> added;
        loadChildren(item.get(), rows_[size_t(row)].level + 1, added);
        row = rowForItem(item.get());
        if (row < 0)
            return;
        // rows_ and the index come first, since askHeightOfRow finds a row's item through rows_.
        // An item at row 4 with three children to show gets them at rows 5 to 7, and the table is
        // then told of the same three rows.
        rows_.insert(rows_.begin() + row + 1, added.begin(), added.end());
        rowsAdded(row + 1, long(added.size()));
        std::vector<double> heights(added.size());
        for (size_t i = 0; i < added.size(); ++i)
            heights[i] = heightOfRowAsked(row + 1 + long(i));
        row = rowForItem(item.get());
        if (row < 0)
            return;
        const unsigned options = animated ? TableViewAnimation::EffectFade | TableViewAnimation::SlideDown
                                          : TableViewAnimation::EffectNone;
        insertRowsWithHeights(row + 1, heights, options);
        saveExpanded();
        post(OutlineViewItemDidExpandNotification, item.get());
    }
    if (!expandChildren)
        return;
    row = rowForItem(item.get());
    if (row < 0)
        return;
    // The direct children are collected before any is expanded, because each expansion moves the
    // rows below it. Going from subtree end to subtree end steps over grandchildren, which the
    // recursion reaches.
    std::vector<Ref<Object>> children;
    for (long r = row + 1, end = subtreeEnd(row); r < end; r = subtreeEnd(r))
        children.push_back(rows_[size_t(r)].item);
    for (auto& child : children)
        if (long childRow = rowForItem(child.get()); childRow >= 0)
            expandRow(childRow, true, animated);
}

void OutlineView::collapseItem(Object* item, bool collapseChildren, bool animated)
{
    Ref<Object> held = refOf(item);
    if (deferIfInPass(Deferred::Shown, [this, held, collapseChildren, animated] {
            collapseItem(held.get(), collapseChildren, animated);
        }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    collapseNow(item, collapseChildren);
}

void OutlineView::collapseNow(Object* item, bool collapseChildren)
{
    if (!item) {
        for (auto& each : topLevelItems())
            collapseNow(each.get(), collapseChildren);
        return;
    }
    const long row = rowForItem(item);
    if (row >= 0)
        collapseRow(row, collapseChildren);
}

void OutlineView::collapseRow(long row, bool collapseChildren)
{
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    Ref<Object> item = rows_[size_t(row)].item;
    if (!isItemExpanded(item.get()))
        return;
    if (auto d = ns::protect(outlineDelegate_); d && !d->shouldCollapseItem(this, item.get()))
        return;
    post(OutlineViewItemWillCollapseNotification, item.get());
    row = rowForItem(item.get());
    if (row < 0)
        return;
    const long end = subtreeEnd(row);
    // Must run while the descendants still have rows. Without collapseChildren they keep their
    // expanded state, and loadChildren shows them open again when this item is next expanded.
    if (collapseChildren)
        for (long r = row + 1; r < end; ++r)
            rememberExpanded(rows_[size_t(r)].item.get(), false);
    rememberExpanded(item.get(), false);
    // Keeps the items alive while the table lets their row views go.
    std::vector<Node> removed(rows_.begin() + row + 1, rows_.begin() + end);
    rows_.erase(rows_.begin() + row + 1, rows_.begin() + end);
    rowsRemoved(row + 1, removed);
    removeRowRange(row + 1, end - row - 1, TableViewAnimation::EffectNone);
    saveExpanded();
    post(OutlineViewItemDidCollapseNotification, item.get());
}

// Changes the data source made ---------------------------------------------------------------

void OutlineView::reloadRows()
{
    // The saved items must be marked before loading, as loadChildren goes down only into items
    // marked expanded.
    if (restorePending_)
        restoreExpanded();
    // Loaded aside and put in place whole, so the old rows stand until the data source has
    // answered everything. Without a data source the list becomes empty.
    std::vector<Node> rows;
    loadChildren(nullptr, 0, rows);
    rows_ = std::move(rows);
    rowsMoved();
    TableView::reloadRows();
}

void OutlineView::reloadItem(Object* item, bool reloadChildren)
{
    if (!item) {
        reloadData();
        return;
    }
    Ref<Object> held = refOf(item);
    if (deferIfInPass(Deferred::RowChange, [this, held, reloadChildren] { reloadItem(held.get(), reloadChildren); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    reloadItemNow(item, reloadChildren);
}

// Asks again about one item. When it is expanded and reloadChildren is set, its whole subtree is
// taken out and loaded anew; descendants the data source returns again as the same objects keep
// their expanded state. A collapsed item has no rows below it to replace.
void OutlineView::reloadItemNow(Object* item, bool reloadChildren)
{
    long row = rowForItem(item);
    if (row < 0)
        return;
    const bool expandable = isExpandable(item);
    row = rowForItem(item);
    if (row < 0)
        return;
    rows_[size_t(row)].expandable = expandable;
    if (reloadChildren && isItemExpanded(item)) {
        const long end = subtreeEnd(row);
        const std::vector<Node> dropped(rows_.begin() + row + 1, rows_.begin() + end);
        rows_.erase(rows_.begin() + row + 1, rows_.begin() + end);
        rowsRemoved(row + 1, dropped);
        // The batch begun here must be ended on each path, so a lost row skips only the insertion,
        // and endRowBatch is reached before the early return.
        beginRowBatch();
        removeRowRange(row + 1, end - row - 1, TableViewAnimation::EffectNone);
        std::vector<Node> added;
        loadChildren(item, rows_[size_t(row)].level + 1, added);
        row = rowForItem(item);
        if (row >= 0) {
            rows_.insert(rows_.begin() + row + 1, added.begin(), added.end());
            rowsAdded(row + 1, long(added.size()));
            std::vector<double> heights(added.size());
            for (size_t i = 0; i < added.size(); ++i)
                heights[i] = heightOfRowAsked(row + 1 + long(i));
            insertRowsWithHeights(row + 1, heights, TableViewAnimation::EffectNone);
        }
        endRowBatch();
        row = rowForItem(item);
        if (row < 0)
            return;
    }
    noteHeights(IndexSet(size_t(row)));
    reloadCells(IndexSet(size_t(row)), IndexSet(Range{0, size_t(numberOfColumns())}));
}

void OutlineView::insertItemsAtIndexes(const IndexSet& indexes, Object* parent, unsigned options)
{
    Ref<Object> held = refOf(parent);
    if (deferIfInPass(Deferred::RowChange,
                      [this, indexes, held, options] { insertItemsAtIndexes(indexes, held.get(), options); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    insertItemsNow(indexes, parent, options);
}

// The indexes are places in the new order, and the data source is asked for the child at each, so
// it must already hold the new items. With children a and b, new items x and y at indexes 1 and 2
// give a, x, y, b. An index one past the last child appends. Nothing is done under a closed
// parent, whose children are read when it opens.
void OutlineView::insertItemsNow(const IndexSet& indexes, Object* parent, unsigned options)
{
    if (!isOpen(parent))
        return;
    const long level = parent ? levelForItem(parent) + 1 : 0;
    auto source = ns::protect(source_);
    if (!source)
        return;
    indexes.forEach([&](size_t index) {
        const long row = rowOfChild(parent, long(index));
        if (row < 0)
            return false;
        beginLoadingRows();
        Ref<Object> child = source->child(this, long(index), parent);
        const bool expandable = child && source->isItemExpandable(this, child.get());
        endLoadingRows();
        if (!child)
            return true;
        // An item still marked expanded brings its visible descendants along, so the block can be
        // longer than one row.
        std::vector<Node> added{Node{child, refOf(parent), level, expandable}};
        if (expandable && isItemExpanded(child.get()))
            loadChildren(child.get(), level + 1, added);
        // The place again: the questions above may have let rows go.
        const long at = rowOfChild(parent, long(index));
        if (at < 0 || size_t(at) > rows_.size())
            return false;
        rows_.insert(rows_.begin() + at, added.begin(), added.end());
        rowsAdded(at, long(added.size()));
        std::vector<double> heights(added.size());
        for (size_t i = 0; i < added.size(); ++i)
            heights[i] = heightOfRowAsked(at + long(i));
        insertRowsWithHeights(at, heights, options);
        return true;
    });
}

void OutlineView::removeItemsAtIndexes(const IndexSet& indexes, Object* parent, unsigned options)
{
    Ref<Object> held = refOf(parent);
    if (deferIfInPass(Deferred::RowChange,
                      [this, indexes, held, options] { removeItemsAtIndexes(indexes, held.get(), options); }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    removeItemsNow(indexes, parent, options);
}

// Takes out each named child with its whole subtree. The indexes count the children as they stood
// before the call, so they have to go highest first: from a, b, c with indexes 1 and 2, taking 1
// first would leave c at 1 and no child at 2.
void OutlineView::removeItemsNow(const IndexSet& indexes, Object* parent, unsigned options)
{
    if (!isOpen(parent))
        return;
    indexes.forEach(
        [&](size_t index) {
            // rowOfChild also gives the place after the last child, where a row outside this
            // parent may stand; isRowUnder rules that out, so an index past the children removes
            // nothing.
            const long row = rowOfChild(parent, long(index));
            if (!isRowUnder(row, parent ? levelForItem(parent) : -1))
                return true;
            const long end = subtreeEnd(row);
            std::vector<Node> removed(rows_.begin() + row, rows_.begin() + end);
            rows_.erase(rows_.begin() + row, rows_.begin() + end);
            rowsRemoved(row, removed);
            removeRowRange(row, end - row, options);
            return true;
        },
        true);
}

// Either end may be hidden. A child that had no row is inserted from the data source at `to`; one
// moving into a closed parent is just removed; a move between two open places carries its rows
// along. `to` counts the new parent's children with the moving one already taken out.
void OutlineView::moveItemAtIndex(long from, Object* oldParent, long to, Object* newParent)
{
    Ref<Object> heldOld = refOf(oldParent);
    Ref<Object> heldNew = refOf(newParent);
    if (deferIfInPass(Deferred::RowChange, [this, from, heldOld, to, heldNew] {
            moveItemAtIndex(from, heldOld.get(), to, heldNew.get());
        }))
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    const long source = rowOfChild(oldParent, from);
    const bool shown = isRowUnder(source, oldParent ? levelForItem(oldParent) : -1);
    if (!shown) {
        insertItemsNow(IndexSet(size_t(std::max(0L, to))), newParent, TableViewAnimation::EffectNone);
        return;
    }
    if (!isOpen(newParent)) {
        removeItemsNow(IndexSet(size_t(from)), oldParent, TableViewAnimation::EffectNone);
        return;
    }
    const long end = subtreeEnd(source);
    const long count = end - source;
    // Within one parent only the rows between the two places shift, so a
    // chat moving up a few places in a long list costs a few places.
    if (oldParent == newParent) {
        // The child standing at `to` once the moving one is out, found
        // while it is still in.
        const long before = rowOfChild(newParent, to < from ? to : to + 1);
        // For rows a, b, c, d with from 0 and to 2, before is the row of d, 3; the rotation gives
        // b, c, a, d, the destination is 3 - 1 = 2, and rows 1 and 2 are logged as shifted by -1.
        // With to equal to from, before equals end and nothing rotates. An index past the children
        // gives -1 and is left to the general path below.
        if (before >= 0 && (before <= source || before >= end)) {
            const auto first = rows_.begin();
            if (before < source)
                std::rotate(first + before, first + source, first + end);
            else if (before > end)
                std::rotate(first + source, first + end, first + before);
            const long destination = before <= source ? before : before - count;
            if (before < source)
                rowsShifted(before, source, count);
            else
                rowsShifted(end, before, -count);
            enterRows(destination, count);
            moveTableRows(source, destination, count);
            return;
        }
    }
    std::vector<Node> moving(rows_.begin() + source, rows_.begin() + end);
    // The moving rows keep their entries; they are placed again below.
    rows_.erase(rows_.begin() + source, rows_.begin() + end);
    rowsShifted(end, std::numeric_limits<long>::max(), -count);
    // Looked up with the moving rows out, so this is the block's final row and needs no correction
    // by count.
    const long destination = rowOfChild(newParent, to);
    if (destination < 0) {
        // The new parent was inside what moved, or the index is past its
        // children: read everything again.
        rows_.insert(rows_.begin() + source, moving.begin(), moving.end());
        rowsMoved();
        reloadRows();
        return;
    }
    const long level = newParent ? levelForItem(newParent) + 1 : 0;
    // The block keeps its shape: a level 1 item with a level 2 child, moved under a parent at
    // level 2, gets shift 2 and becomes 3 and 4. Only the first node changes parent, as the
    // others' parents move along with them.
    const long shift = level - moving.front().level;
    for (auto& node : moving)
        node.level += shift;
    moving.front().parent = refOf(newParent);
    rows_.insert(rows_.begin() + destination, moving.begin(), moving.end());
    rowsAdded(destination, count);
    moveTableRows(source, destination, count);
    if (shift != 0)
        noteHeights(IndexSet(Range{size_t(destination), size_t(count)}));
}

// Repeats the move for the table one row at a time, in a batch. Upwards, row source + i goes to
// destination + i. Downwards, the next row to move is again at source: for a, b, c, d, e with
// source 1, destination 3 and count 2, moving row 1 to 4 twice gives a, c, d, e, b and then a, d,
// e, b, c.
void OutlineView::moveTableRows(long source, long destination, long count)
{
    beginRowBatch();
    if (destination < source)
        for (long i = 0; i < count; ++i)
            moveRow(source + i, destination + i);
    else if (destination > source)
        for (long i = 0; i < count; ++i)
            moveRow(source, destination + count - 1);
    endRowBatch();
}

// Indentation ------------------------------------------------------------------------------------

void OutlineView::setIndentationPerLevel(double points)
{
    indentation_ = std::max(0.0, points);
    if (isLoaded())
        noteHeightOfRowsWithIndexesChanged(IndexSet());
}

// The column is held weakly: once it is gone, or when none was set, the first column carries the
// outline; null without columns.
TableColumn* OutlineView::outlineTableColumn() const
{
    if (auto column = outlineColumn_.lock())
        return column.get();
    return tableColumns().empty() ? nullptr : tableColumns().front().get();
}

void OutlineView::setOutlineTableColumn(TableColumn* column)
{
    outlineColumn_ = column ? weakRef(column) : Weak<TableColumn>();
}

// The place of the disclosure triangle in the outline view's coordinates; empty for a row that is
// not expandable, which didPlaceRow and takeMouseDownInRow read as no triangle. With the column at
// x 5, 10 points per level and level 2, it starts at 25. A column that is not found counts as
// column 0.
Rect OutlineView::frameOfOutlineCellAtRow(long row) const
{
    if (row < 0 || size_t(row) >= rows_.size() || !rows_[size_t(row)].expandable)
        return {};
    const long column = columnWithIdentifier(outlineTableColumn() ? outlineTableColumn()->identifier() : "");
    const Rect rowRect = rectOfRow(row);
    const double x = rectOfColumn(std::max(0L, column)).origin.x + double(levelForRow(row)) * indentation_;
    return Rect(x, rowRect.origin.y, kDisclosureWidth, rowRect.size.height);
}

// Only the outline column's cell is narrowed, by the level's indent plus the triangle's width. At
// 10 points per level, an expandable level 1 row loses 26 points and one that is not expandable
// 10. The width stops at 0 in a narrow column.
Rect OutlineView::cellFrameInRowView(long column, long row) const
{
    Rect frame = TableView::cellFrameInRowView(column, row);
    TableColumn* outline = outlineTableColumn();
    if (column < 0 || column >= numberOfColumns() || !outline || tableColumns()[size_t(column)].get() != outline)
        return frame;
    const double indent = double(levelForRow(row)) * indentation_ + frameOfOutlineCellAtRow(row).size.width;
    frame.origin.x += indent;
    frame.size.width = std::max(0.0, frame.size.width - indent);
    return frame;
}

// The table's own look-up comes first, so a view it supplies for the disclosure identifier
// replaces this default button. Other identifiers get the table's answer, null included.
Ref<View> OutlineView::makeViewWithIdentifier(const std::string& identifier, Object* owner)
{
    Ref<View> view = TableView::makeViewWithIdentifier(identifier, owner);
    if (view || identifier != OutlineViewDisclosureButtonKey)
        return view;
    auto button = make<Button>();
    button->setButtonType(ButtonType::PushOnPushOff);
    button->setBezelStyle(BezelStyle::Disclosure);
    button->setTitle("");
    button->setIdentifier(OutlineViewDisclosureButtonKey);
    return button;
}

namespace {

View* disclosureButtonIn(const TableRowView* rowView)
{
    if (!rowView)
        return nullptr;
    for (const auto& sub : rowView->subviews())
        if (sub->identifier() == OutlineViewDisclosureButtonKey)
            return sub.get();
    return nullptr;
}

} // namespace

View* OutlineView::disclosureButtonAtRow(long row) const
{
    return disclosureButtonIn(const_cast<OutlineView*>(this)->rowViewAtRow(row, false));
}

void OutlineView::didPlaceRow(long row, TableRowView* rowView)
{
    const Rect place = frameOfOutlineCellAtRow(row);
    View* button = disclosureButtonIn(rowView);
    if (place.size.width <= 0) {
        if (button)
            button->removeFromSuperview();
        return;
    }
    if (!button) {
        Ref<View> made = makeViewWithIdentifier(OutlineViewDisclosureButtonKey, dynamic_cast<Object*>(outlineDelegate()));
        if (!made)
            return;
        // A view supplied by others may lack the identifier, and without it disclosureButtonIn
        // would not find the button and the next placement would add a second.
        made->setIdentifier(OutlineViewDisclosureButtonKey);
        if (auto* control = dynamic_cast<Button*>(made.get())) {
            Weak<OutlineView> weakSelf = weakRef(this);
            // The handler keeps no row number, since rows move; the row is found from the button
            // when it is pressed. The weak reference keeps the button from holding the outline
            // view alive.
            control->setActionHandler([weakSelf](Object* sender) {
                auto self = weakSelf.lock();
                auto* view = dynamic_cast<View*>(sender);
                if (self && view)
                    self->toggleItemOfDisclosureButton(*view);
            });
        }
        rowView->addSubview(made);
        button = made.get();
    }
    const Rect rowRect = rectOfRow(row);
    button->setFrame(Rect(place.origin.x - rowRect.origin.x, 0, place.size.width, place.size.height));
    if (auto* control = dynamic_cast<Button*>(button))
        control->setState(isItemExpanded(itemAtRow(row)) ? 1 : 0);
}

void OutlineView::toggleItemOfDisclosureButton(View& button)
{
    auto protect = ns::protect(this);
    Ref<Object> item = refOf(itemAtRow(rowForView(&button)));
    if (!item)
        return;
    Event* event = Application::shared().currentEvent();
    const bool all = event && (event->modifierFlags() & EventModifier::Option);
    if (isItemExpanded(item.get()))
        collapseItem(item.get(), all);
    else
        expandItem(item.get(), all);
}

// True means the press went to the disclosure button and is used up, even if the delegate refuses
// the change; false leaves it to the caller.
bool OutlineView::takeMouseDownInRow(long row, Point point, Event& event)
{
    const Rect disclosure = frameOfOutlineCellAtRow(row);
    // Only a row that shows its disclosure button opens and closes there.
    if (disclosure.size.width <= 0 || !pointInRect(point, disclosure) || !disclosureButtonAtRow(row))
        return false;
    Object* item = itemAtRow(row);
    const bool all = event.modifierFlags() & EventModifier::Option;
    if (isItemExpanded(item))
        collapseItem(item, all);
    else
        expandItem(item, all);
    return true;
}

// Right expands; Left collapses or, on an item that is not expanded, selects the parent; Option
// includes descendants. Without a selected item an arrow does nothing and is not passed on. At the
// top level parentForItem is null, rowForItem gives -1 and the selection stays.
void OutlineView::keyDown(Event& event)
{
    const uint16_t key = event.keyCode();
    if (key != KeyCode::RightArrow && key != KeyCode::LeftArrow) {
        TableView::keyDown(event);
        return;
    }
    auto protect = ns::protect(this);
    Ref<Object> item = refOf(itemAtRow(selectedRow()));
    if (!item)
        return;
    const bool all = event.modifierFlags() & EventModifier::Option;
    if (key == KeyCode::RightArrow) {
        expandItem(item.get(), all);
        return;
    }
    if (isItemExpanded(item.get())) {
        collapseItem(item.get(), all);
        return;
    }
    // Left on a collapsed item goes up to its parent.
    const long parentRow = rowForItem(parentForItem(item.get()));
    if (parentRow >= 0 && applyUserSelection(IndexSet(size_t(parentRow)), false))
        scrollRowToVisible(parentRow);
}

// Autosave ------------------------------------------------------------------------------------------

std::string OutlineView::autosaveKey() const
{
    return "NSOutlineView Items " + autosaveName_;
}

// Restoring needs both a name and the switch, and the two setters can come in either order: the
// one that completes the pair sets restorePending_. reloadRows does the restoring, and a reload is
// asked for here if the rows are already loaded.
void OutlineView::setAutosaveName(std::string name)
{
    autosaveName_ = std::move(name);
    restorePending_ = autosaveExpanded_ && !autosaveName_.empty();
    if (restorePending_ && isLoaded())
        reloadData();
}

void OutlineView::setAutosaveExpandedItems(bool on)
{
    autosaveExpanded_ = on;
    restorePending_ = on && !autosaveName_.empty();
    if (restorePending_ && isLoaded())
        reloadData();
}

// Writes the persistent objects of the expanded items that have rows. An expanded item hidden
// under a collapsed one has no row and is not written, and a nil object leaves its item out.
void OutlineView::saveExpanded()
{
    if (!autosaveExpanded_ || autosaveName_.empty())
        return;
    auto source = ns::protect(source_);
    if (!source)
        return;
    Array saved;
    for (auto& node : rows_) {
        if (!isItemExpanded(node.item.get()))
            continue;
        Value value = source->persistentObjectForItem(this, node.item.get());
        if (!value.isNil())
            saved.push_back(std::move(value));
    }
    UserDefaults::standardUserDefaults()->setObject(Value(std::move(saved)), autosaveKey());
}

void OutlineView::restoreExpanded()
{
    restorePending_ = false;
    auto source = ns::protect(source_);
    if (!source)
        return;
    auto saved = UserDefaults::standardUserDefaults()->arrayForKey(autosaveKey());
    if (!saved)
        return;
    // Each item is only marked expanded, through a weak entry; its children are loaded later by
    // loadChildren. An item nobody else holds is gone after its step, and its entry then counts
    // for nothing.
    for (const Value& value : *saved)
        if (Ref<Object> item = source->itemForPersistentObject(this, value))
            rememberExpanded(item.get(), true);
}

// Row questions -------------------------------------------------------------------------------------

long OutlineView::askNumberOfRows()
{
    // The table's row count comes straight from rows_, so rows_ must be changed before the table
    // is told of a change.
    return long(rows_.size());
}

double OutlineView::askHeightOfRow(long row)
{
    Object* item = itemAtRow(row);
    OutlineViewDelegate* d = outlineDelegate_.get();
    return d && item ? d->heightOfRowByItem(this, item) : TableViewUseRowHeight;
}

bool OutlineView::askIsGroupRow(long row)
{
    auto d = ns::protect(outlineDelegate_);
    Object* item = itemAtRow(row);
    return d && item && d->isGroupItem(this, item);
}

Ref<View> OutlineView::askViewForColumn(TableColumn* column, long row)
{
    auto d = ns::protect(outlineDelegate_);
    Ref<Object> item = refOf(itemAtRow(row));
    return d && item ? d->viewForTableColumn(this, column, item.get()) : Ref<View>();
}

Ref<TableRowView> OutlineView::askRowView(long row)
{
    auto d = ns::protect(outlineDelegate_);
    Ref<Object> item = refOf(itemAtRow(row));
    return d && item ? d->rowViewForItem(this, item.get()) : Ref<TableRowView>();
}

Value OutlineView::askObjectValue(TableColumn* column, long row)
{
    auto source = ns::protect(source_);
    Ref<Object> item = refOf(itemAtRow(row));
    return source && item ? source->objectValueForTableColumn(this, column, item.get()) : Value();
}

bool OutlineView::askSelectionShouldChange()
{
    auto d = ns::protect(outlineDelegate_);
    return !d || d->selectionShouldChangeInOutlineView(this);
}

bool OutlineView::askShouldSelectRow(long row)
{
    auto d = ns::protect(outlineDelegate_);
    Ref<Object> item = refOf(itemAtRow(row));
    return !d || (item && d->shouldSelectItem(this, item.get()));
}

IndexSet OutlineView::askSelectionForProposed(const IndexSet& proposed)
{
    auto d = ns::protect(outlineDelegate_);
    return d ? d->selectionIndexesForProposedSelection(this, proposed) : proposed;
}

void OutlineView::tellWillDisplayCell(Cell* cell, TableColumn* column, long row)
{
    auto d = ns::protect(outlineDelegate_);
    Ref<Object> item = refOf(itemAtRow(row));
    if (d && item)
        d->willDisplayCell(this, cell, column, item.get());
}

std::string OutlineView::askToolTipForCell(Cell* cell, Rect& rect, long column, long row, Point point)
{
    auto d = ns::protect(outlineDelegate_);
    Ref<Object> item = refOf(itemAtRow(row));
    if (!d || !item || column < 0 || column >= numberOfColumns())
        return {};
    Ref<TableColumn> tableColumn = tableColumns()[size_t(column)];
    return d->toolTipForCell(this, cell, rect, tableColumn.get(), item.get(), point);
}

// Unlike selecting, editing needs an item even when there is no delegate; without a delegate an
// item's cell may be edited.
bool OutlineView::askShouldEdit(TableColumn* column, long row)
{
    auto d = ns::protect(outlineDelegate_);
    Ref<Object> item = refOf(itemAtRow(row));
    return item && (!d || d->shouldEditTableColumn(this, column, item.get()));
}

void OutlineView::tellSetObjectValue(const Value& value, TableColumn* column, long row)
{
    auto source = ns::protect(source_);
    Ref<Object> item = refOf(itemAtRow(row));
    if (source && item)
        source->setObjectValue(this, value, column, item.get());
}

void OutlineView::tellRowViewAdded(TableRowView* rowView, long row)
{
    if (auto d = ns::protect(outlineDelegate_))
        d->didAddRowView(this, rowView, row);
}

void OutlineView::tellRowViewRemoved(TableRowView* rowView, long row)
{
    if (auto d = ns::protect(outlineDelegate_))
        d->didRemoveRowView(this, rowView, row);
}

// The delegate is called directly and before the observers, with the same notification. protect
// keeps the view alive, as either may let go of it.
void OutlineView::postSelectionIsChanging()
{
    auto protect = ns::protect(this);
    Notification note(OutlineViewSelectionIsChangingNotification, this);
    if (auto d = ns::protect(outlineDelegate_))
        d->outlineViewSelectionIsChanging(note);
    NotificationCenter::defaultCenter().postNotification(note);
}

void OutlineView::postSelectionDidChange()
{
    auto protect = ns::protect(this);
    Notification note(OutlineViewSelectionDidChangeNotification, this);
    if (auto d = ns::protect(outlineDelegate_))
        d->outlineViewSelectionDidChange(note);
    NotificationCenter::defaultCenter().postNotification(note);
    accessibilityPostNotification(this, AccessibilitySelectedRowsChangedNotification);
}

// Tells the delegate, then the observers, that an item opens or closes, with the item under
// "NSObject". The name picks the delegate method by its text; the last branch takes a name not
// matched above as a finished collapse, so a new notification needs a branch of its own.
void OutlineView::post(const char* name, Object* item)
{
    auto protect = ns::protect(this);
    Notification note(name, this, Dict{{"NSObject", Value(refOf(item))}});
    if (auto d = ns::protect(outlineDelegate_)) {
        if (std::strcmp(name, OutlineViewItemWillExpandNotification) == 0)
            d->outlineViewItemWillExpand(note);
        else if (std::strcmp(name, OutlineViewItemDidExpandNotification) == 0)
            d->outlineViewItemDidExpand(note);
        else if (std::strcmp(name, OutlineViewItemWillCollapseNotification) == 0)
            d->outlineViewItemWillCollapse(note);
        else
            d->outlineViewItemDidCollapse(note);
    }
    NotificationCenter::defaultCenter().postNotification(note);
}

} // namespace ns
