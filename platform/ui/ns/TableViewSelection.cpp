// ns::TableView: selection, clicks, keys and the context menu.
#include "ns/TableView.h"

#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/OutlineView.h"
#include "ns/Window.h"

#include <algorithm>
#include <utility>

namespace ns {

namespace {

// Both ends are included and may come in either order: 5 and 2 give a range from 2 of length 4,
// that is rows 2 to 5.
IndexSet rowsBetween(long a, long b)
{
    const long low = std::min(a, b);
    const long high = std::max(a, b);
    return IndexSet(Range{size_t(low), size_t(high - low + 1)});
}

} // namespace

// Selection by programme ------------------------------------------------------------------

long TableView::selectedRow() const
{
    if (selection_.empty())
        return -1;
    // lastSelected_ is only a hint and may name a row that has since left the selection, so it
    // counts only while still selected; otherwise the highest selected row answers.
    if (lastSelected_ >= 0 && selection_.contains(size_t(lastSelected_)))
        return lastSelected_;
    return long(selection_.lastIndex());
}

bool TableView::isRowSelected(long row) const
{
    return row >= 0 && selection_.contains(size_t(row));
}

// Selects from code: unlike applyUserSelection it does not ask the delegate for permission and
// does not look at allowsEmpty_, but it still posts the change.
void TableView::selectRowIndexes(const IndexSet& rows, bool byExtendingSelection)
{
    IndexSet chosen = rows;
    // Cuts off rows past the end of the table: with 10 rows the removed range starts at 10 and
    // runs up to NotFound.
    chosen.removeRange(Range{size_t(numberOfRows()), NotFound - size_t(numberOfRows())});
    IndexSet next = byExtendingSelection ? selection_ : IndexSet();
    if (!allowsMultiple_ && chosen.count() > 1)
        chosen = IndexSet(chosen.lastIndex());
    // With single selection a new row replaces the old one even when extending. An empty choice
    // falls to the other branch, which keeps the selection when extending and clears it when not.
    if (!allowsMultiple_ && !chosen.empty())
        next = chosen;
    else
        next.add(chosen);
    // Set before the equality test, so selecting the same rows again still moves the anchor that a
    // later Shift click extends from.
    if (!chosen.empty())
        lastSelected_ = anchor_ = long(chosen.lastIndex());
    if (next == selection_)
        return;
    selection_ = std::move(next);
    refreshSelectionOfRows();
    postSelectionDidChange();
}

void TableView::deselectRow(long row)
{
    if (!isRowSelected(row))
        return;
    selection_.remove(size_t(row));
    refreshSelectionOfRows();
    postSelectionDidChange();
}

void TableView::deselectAll()
{
    if (selection_.empty())
        return;
    selection_.removeAll();
    refreshSelectionOfRows();
    postSelectionDidChange();
}

void TableView::selectAll()
{
    if (!allowsMultiple_ || numberOfRows() == 0)
        return;
    selectRowIndexes(IndexSet(Range{0, size_t(numberOfRows())}), false);
}

// Selection by the user ---------------------------------------------------------------------

bool TableView::applyUserSelection(IndexSet proposed, bool isChanging)
{
    // False means nothing changed, here as on every refusal below; callers use it to decide
    // whether to update lastSelected_.
    if (proposed == selection_)
        return false;
    auto protect = ns::protect(this);
    Pass pass(*this);
    if (!askSelectionShouldChange())
        return false;
    // Rows joining the selection must be selectable; those already in it stay.
    const IndexSet before = selection_;
    IndexSet allowed = proposed.filtered([&](size_t row) { return before.contains(row) || askShouldSelectRow(long(row)); });
    // Two cases stop here: rows were proposed and the delegate refused them all, or an empty
    // proposal met a table that must keep a selection.
    if (allowed.empty() && (!proposed.empty() || !allowsEmpty_))
        return false;
    // The delegate may answer with quite different rows, so the result is trimmed to the table and
    // tested for emptiness once more.
    IndexSet chosen = askSelectionForProposed(allowed);
    chosen.removeRange(Range{size_t(numberOfRows()), NotFound - size_t(numberOfRows())});
    if ((chosen.empty() && !allowsEmpty_) || chosen == selection_)
        return false;
    selection_ = std::move(chosen);
    refreshSelectionOfRows();
    if (isChanging) {
        // While the button is down only the "is changing" notice goes out; finishUserChange posts
        // the final one, once, however often the selection changed.
        pendingDidChange_ = true;
        postSelectionIsChanging();
    } else {
        postSelectionDidChange();
    }
    return true;
}

void TableView::selectFromClick(long row, uint64_t modifiers, bool isChanging)
{
    const bool command = modifiers & EventModifier::Command;
    const bool shift = modifiers & EventModifier::Shift;
    if (row < 0) {
        // A plain click off the rows clears the selection; with Command or Shift held it leaves it
        // alone.
        if (allowsEmpty_ && !command && !shift)
            applyUserSelection(IndexSet(), isChanging);
        return;
    }
    IndexSet proposed;
    if (command) {
        // Command toggles the row: from rows 2 and 5, a click on 5 proposes 2 alone and one on 7
        // proposes 2, 5 and 7. With single selection the start is empty, so clicking the selected
        // row proposes nothing and another row replaces it.
        proposed = allowsMultiple_ ? selection_ : IndexSet();
        if (isRowSelected(row))
            proposed.remove(size_t(row));
        else
            proposed.add(size_t(row));
        anchor_ = row;
    } else if (shift && allowsMultiple_ && anchor_ >= 0 && anchor_ < numberOfRows()) {
        // The span replaces the selection and the anchor stays put: with anchor 4, Shift clicks on
        // 7 and then 2 give rows 4 to 7 and then 2 to 4.
        proposed = rowsBetween(anchor_, row);
    } else {
        proposed = IndexSet(size_t(row));
        anchor_ = row;
    }
    // A Command click may have just removed the row, or the delegate swapped it for others, so it
    // becomes the last selected row only if it really is selected.
    if (applyUserSelection(proposed, isChanging) && isRowSelected(row))
        lastSelected_ = row;
}

// Walks from the row after from in steps of step, skipping rows the delegate refuses; -1 means the
// table's edge came first.
long TableView::nextSelectableRow(long from, int step)
{
    for (long row = from + step; row >= 0 && row < numberOfRows(); row += step)
        if (askShouldSelectRow(row))
            return row;
    return -1;
}

void TableView::moveSelectionByKey(int step, bool extend)
{
    if (numberOfRows() == 0)
        return;
    auto protect = ns::protect(this);
    Pass pass(*this);
    long from = selectedRow();
    // With nothing selected the walk starts just outside the table, so Down tries row 0 first and
    // Up tries the last row.
    if (from < 0)
        from = step > 0 ? -1 : numberOfRows();
    const long next = nextSelectableRow(from, step);
    if (next < 0)
        return;
    IndexSet proposed;
    // The span runs from the anchor, not from the current row, so it can shrink as well as grow:
    // with anchor 3 and last row 5, Shift with Up proposes rows 3 to 4.
    if (extend && allowsMultiple_ && anchor_ >= 0 && anchor_ < numberOfRows() && !selection_.empty()) {
        proposed = rowsBetween(anchor_, next);
    } else {
        proposed = IndexSet(size_t(next));
        anchor_ = next;
    }
    if (applyUserSelection(proposed, false))
        lastSelected_ = next;
    // Runs even when the selection was refused or did not change, so the row the key reached is
    // scrolled to in any case.
    scrollRowToVisible(next);
}

void TableView::finishUserChange()
{
    if (!pendingDidChange_)
        return;
    pendingDidChange_ = false;
    postSelectionDidChange();
}

// Events ---------------------------------------------------------------------------------------

bool TableView::becomeFirstResponder()
{
    isFirstResponder_ = true;
    refreshRowStates();
    return true;
}

bool TableView::resignFirstResponder()
{
    isFirstResponder_ = false;
    refreshRowStates();
    return true;
}

void TableView::mouseDown(Event& event)
{
    auto protect = ns::protect(this);
    if (event.modifierFlags() & EventModifier::Control) {
        rightMouseDown(event);
        return;
    }
    // If the previous press never saw its release, its final notice is still owed and goes out
    // before this press changes anything.
    finishUserChange();
    pressedRow_ = -1;
    narrowOnRelease_ = false;
    const Point point = convertPointFromView(event.locationInWindow(), nullptr);
    clickedRow_ = rowAtPoint(point);
    clickedColumn_ = columnAtPoint(point);
    if (Window* w = window()) {
        w->trackPressInView(this);
        if (w->firstResponder() != this)
            w->makeFirstResponder(this);
    }
    // A subclass may claim the press here. It then ends before any row is selected or recorded for
    // dragging.
    if (clickedRow_ >= 0 && takeMouseDownInRow(clickedRow_, point, event))
        return;
    // A double click on an editable data cell edits it, unless the table
    // has a double action.
    if (event.clickCount() >= 2 && !doubleAction_ && usesCells() && editColumn(clickedColumn_, clickedRow_, true))
        return;
    // Moved far enough, the press drags its rows (TableViewDragging.cpp).
    pressedRow_ = clickedRow_;
    pressPoint_ = point;
    // A plain press inside a selection of several rows may start dragging
    // them all: it narrows the selection to its row only on release.
    if (event.clickCount() < 2 && !(event.modifierFlags() & (EventModifier::Shift | EventModifier::Command))
        && isRowSelected(clickedRow_) && selection_.count() > 1) {
        narrowOnRelease_ = true;
        return;
    }
    // The second press of a double click keeps what the first one selected.
    if (event.clickCount() >= 2 && isRowSelected(clickedRow_))
        return;
    // Passes isChanging because the button is still down; mouseUp completes the change.
    selectFromClick(clickedRow_, event.modifierFlags(), true);
}

void TableView::mouseUp(Event& event)
{
    auto protect = ns::protect(this);
    pressedRow_ = -1;
    // Zero modifiers make this a plain click, which leaves the clicked row alone selected. It runs
    // before finishUserChange so that the final notice covers the narrowing too.
    if (std::exchange(narrowOnRelease_, false))
        selectFromClick(clickedRow_, 0, true);
    finishUserChange();
    if (event.clickCount() >= 2 && doubleAction_) {
        // Runs a copy, so a handler that replaces or clears doubleAction_ does not destroy the
        // function while it executes.
        auto doubleAction = doubleAction_;
        doubleAction(this);
        return;
    }
    if (action_) {
        auto action = action_;
        action(this);
    }
}

Ref<Menu> TableView::menuForEvent(Event&)
{
    return menu_;
}

void TableView::rightMouseDown(Event& event)
{
    auto protect = ns::protect(this);
    const Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // Set before the menu is asked for, so menu code can read which row was hit; the selection
    // itself is not touched.
    clickedRow_ = rowAtPoint(point);
    clickedColumn_ = columnAtPoint(point);
    Ref<Menu> menu = menuForEvent(event);
    if (!menu) {
        View::rightMouseDown(event);
        return;
    }
    Menu::popUpContextMenu(menu, event, this);
}

void TableView::keyDown(Event& event)
{
    const bool extend = event.modifierFlags() & EventModifier::Shift;
    switch (event.keyCode()) {
    case KeyCode::UpArrow:
        moveSelectionByKey(-1, extend);
        return;
    case KeyCode::DownArrow:
        moveSelectionByKey(1, extend);
        return;
    case KeyCode::PageUp:
    case KeyCode::PageDown:
    case KeyCode::Home:
    case KeyCode::End:
        if (scrollByKey(event.keyCode()))
            return;
        break;
    default:
        break;
    }
    View::keyDown(event);
}

bool TableView::scrollByKey(uint16_t keyCode)
{
    // Without a clip view around the table there is nothing to scroll, and keyDown passes the key
    // on to View.
    auto* clip = dynamic_cast<ClipView*>(superview());
    if (!clip)
        return false;
    // The page keys scroll and leave the selection alone.
    const Rect shown = clip->bounds();
    double y = shown.origin.y;
    switch (keyCode) {
    case KeyCode::PageUp:
        y -= shown.size.height;
        break;
    case KeyCode::PageDown:
        y += shown.size.height;
        break;
    case KeyCode::Home:
        y = 0;
        break;
    default:
        y = frame().size.height;
        break;
    }
    clip->scrollToPoint(Point(shown.origin.x, y));
    return true;
}

bool TableView::takeMouseDownInRow(long, Point, Event&)
{
    return false;
}

// Questions and notifications --------------------------------------------------------------

bool TableView::askSelectionShouldChange()
{
    // No delegate means consent, here and in the two questions below.
    auto d = ns::protect(delegate_);
    return !d || d->selectionShouldChangeInTableView(this);
}

bool TableView::askShouldSelectRow(long row)
{
    auto d = ns::protect(delegate_);
    return !d || d->shouldSelectRow(this, row);
}

IndexSet TableView::askSelectionForProposed(const IndexSet& proposed)
{
    auto d = ns::protect(delegate_);
    return d ? d->selectionIndexesForProposedSelection(this, proposed) : proposed;
}

void TableView::postSelectionIsChanging()
{
    auto protect = ns::protect(this);
    Pass pass(*this);
    Notification note(TableViewSelectionIsChangingNotification, this);
    // The delegate hears first and the notification centre after it, with the same note.
    if (auto d = ns::protect(delegate_))
        d->tableViewSelectionIsChanging(note);
    NotificationCenter::defaultCenter().postNotification(note);
}

void TableView::postSelectionDidChange()
{
    auto protect = ns::protect(this);
    Pass pass(*this);
    Notification note(TableViewSelectionDidChangeNotification, this);
    if (auto d = ns::protect(delegate_))
        d->tableViewSelectionDidChange(note);
    NotificationCenter::defaultCenter().postNotification(note);
    accessibilityPostNotification(this, AccessibilitySelectedRowsChangedNotification);
}

std::string TableView::accessibilityRole() const
{
    // A role set explicitly on the object wins over the one derived from its class.
    Value set = accessibility(AccessibilityAttribute::Role);
    if (!set.isNil())
        return set.toString();
    return dynamic_cast<const OutlineView*>(this) ? AccessibilityRole::Outline : AccessibilityRole::Table;
}

std::vector<long> TableView::accessibilitySelectedRows() const
{
    std::vector<long> rows;
    // Rows at or past the current row count are left out, so the answer names only rows that
    // exist.
    for (size_t row : selection_)
        if (long(row) < numberOfRows())
            rows.push_back(long(row));
    return rows;
}

Object* TableView::accessibilityCellForColumn(long column, long row)
{
    return viewAtColumn(column, row, false);
}

} // namespace ns
