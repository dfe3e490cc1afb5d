#pragma once
// ns::TableView: a view-based table. Rows are laid out top down (the view is
// flipped) from heights the delegate gives, each row's height plus the
// intercell spacing; the heights live in a prefix-sum tree, so finding the
// row at a point, the rows in a rect, a row's rect and changing one row's
// height cost O(log n). Reloading or inserting rows asks the height of every
// new row, and nothing else per row.
//
// Only the rows in the visible rect have views: a row view (the delegate's,
// or a plain TableRowView) holding one cell view per shown column (the
// delegate's viewForTableColumn; one across the row for a group row).
// Rows that scroll out give their views back to a reuse pool keyed by the
// views' identifiers, from which makeViewWithIdentifier takes them again;
// the pool keeps a few views of each identifier between passes. Inside a
// clip view the table follows the scroll position and the clip's width.
//
// Cell-based tables: once a column has a data cell (TableColumn::
// setDataCell) the table makes no row views; it draws the selection and,
// for each row in the dirty rect, each column's data cell, filled from the
// data source's objectValueForTableColumn and shown to the delegate's
// willDisplayCell first. A double click on an editable cell edits it in
// the window's field editor; the new value goes to the data source's
// setObjectValue.
//
// Re-entry: while the table lays rows out, draws, or asks its data source
// or delegate anything, a reload, insert, remove, move (and, in an
// outline, an expand or collapse) that arrives is not carried out there:
// it is kept and applied when the outermost such pass ends, in order, a
// reload standing for every row change kept with it, so that many
// reloads asked during one pass cost one. Every row and column look-up is
// bounds-checked, since a call-out may change the data under the pass.
//
// Columns keep the widths they are given. The autoresizing style shares
// out a change of the table's width (its clip view's, inside one) and the
// change a user's resize of one column leaves; min and max widths hold.
//
// Selection: none, one or many rows, by programme (no delegate questions)
// or by the user (clicks with shift and command, the arrow keys), where
// the delegate may refuse the change, single rows, or rewrite the proposed
// set. A user's change posts SelectionIsChanging while the mouse is down
// and SelectionDidChange when it is released (keys post DidChange alone).
// Inserting and removing rows moves the selection with its rows.
//
// Dragging rows: the table is the source of a drag of its rows. A press on
// a row followed by a move of three points or more drags the selected rows
// when the pressed row is among them, else the pressed row; the data source
// gives each row's pasteboard item (pasteboardWriterForRow, which may be a
// FilePromiseProvider's), or, when no row gives one, writes the rows itself
// (writeRowsWithIndexes). With neither there is no drag and the press
// stays a press (a plain press inside a selection of several rows selects
// its row alone on release, not on the press). A destination that takes promised files without a
// provider asks, through the drag, for the names of the files the rows
// became in the folder it chose: the data source answers
// (namesOfPromisedFilesDroppedAtDestination). The operations offered are
// setDraggingSourceOperationMask's: every one inside the application and
// none outside it unless set.
//
// The data source and delegate are weak. Owned by its superview.

#include "ns/Delegate.h"
#include "ns/DraggingDestination.h"
#include "ns/IndexSet.h"
#include "ns/Pasteboard.h"
#include "ns/PrefixSumTree.h"
#include "ns/TableRowView.h"
#include "ns/Value.h"
#include "ns/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ns {

class Cell;
class Color;
class Menu;
class Notification;
class TableColumn;
class TableView;
class Window;

extern const char* const TableViewSelectionDidChangeNotification;   // "NSTableViewSelectionDidChangeNotification"
extern const char* const TableViewSelectionIsChangingNotification;  // "NSTableViewSelectionIsChangingNotification"
// The identifier of the row views the table makes itself.
extern const char* const TableViewRowViewKey;  // "NSTableViewRowViewKey"

// What a delegate's heightOfRow answers when it leaves the height to the
// table's rowHeight (the default body does).
inline constexpr double TableViewUseRowHeight = -1;

// Animation options of inserting, removing and moving rows.
namespace TableViewAnimation {
constexpr unsigned EffectNone = 0;
constexpr unsigned EffectFade = 0x1;
constexpr unsigned EffectGap = 0x2;
constexpr unsigned SlideUp = 0x10;
constexpr unsigned SlideDown = 0x20;
constexpr unsigned SlideLeft = 0x30;
constexpr unsigned SlideRight = 0x40;
} // namespace TableViewAnimation

// How the columns share a change of the table's width.
enum class TableViewColumnAutoresizingStyle : unsigned {
    None = 0,
    Uniform = 1,
    // From the last autoresizable column towards the first, each to its
    // limit before the next takes the rest.
    Sequential = 2,
    // The same from the first towards the last.
    ReverseSequential = 3,
    LastColumnOnly = 4,
    FirstColumnOnly = 5,
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfRowsInTableView(TableView*) { return 0; }
    // The value a TableCellView of the column gets as its object value.
    virtual Value objectValueForTableColumn(TableView*, TableColumn*, long /*row*/) { return {}; }
    // A cell-based table's edited value for a row's column.
    virtual void setObjectValue(TableView*, const Value& /*value*/, TableColumn*, long /*row*/) {}

    // Dragging rows (see above).
    // A row's item on the drag pasteboard; none: the row is left out.
    virtual std::optional<PasteboardItem> pasteboardWriterForRow(TableView*, long /*row*/) { return std::nullopt; }
    // Writes the rows to the drag pasteboard; false: no drag. Asked only
    // when no row gave an item.
    virtual bool writeRowsWithIndexes(TableView*, const IndexSet& /*rows*/, Pasteboard&) { return false; }
    virtual void draggingSessionWillBeginAtPoint(TableView*, DraggingSession*, Point, const IndexSet& /*rows*/) {}
    virtual void draggingSessionEndedAtPoint(TableView*, DraggingSession*, Point, DragOperation) {}
    // The names of the files the dragged rows became in the folder at url.
    virtual std::vector<std::string> namesOfPromisedFilesDroppedAtDestination(TableView*, const std::string& /*url*/,
                                                                              const IndexSet& /*rows*/)
    {
        return {};
    }
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    // Views. The column is null for a group row (one view across the row).
    virtual Ref<View> viewForTableColumn(TableView*, TableColumn*, long /*row*/) { return {}; }
    virtual Ref<TableRowView> rowViewForRow(TableView*, long /*row*/) { return {}; }
    virtual void didAddRowView(TableView*, TableRowView*, long /*row*/) {}
    virtual void didRemoveRowView(TableView*, TableRowView*, long /*row*/) {}
    virtual double heightOfRow(TableView*, long /*row*/) { return TableViewUseRowHeight; }
    virtual bool isGroupRow(TableView*, long /*row*/) { return false; }

    // Cell-based tables: the column's data cell, filled with the row's
    // value, just before it draws; the tool tip of a cell (empty: none),
    // where `rect` (the cell's frame) may be narrowed to the tip's area;
    // whether a double click may edit the cell.
    virtual void willDisplayCell(TableView*, Cell*, TableColumn*, long /*row*/) {}
    virtual std::string toolTipForCell(TableView*, Cell*, Rect& /*rect*/, TableColumn*, long /*row*/,
                                       Point /*mouseLocation*/)
    {
        return {};
    }
    virtual bool shouldEditTableColumn(TableView*, TableColumn*, long /*row*/) { return true; }

    // Selection by the user.
    virtual bool selectionShouldChangeInTableView(TableView*) { return true; }
    virtual bool shouldSelectRow(TableView*, long /*row*/) { return true; }
    virtual IndexSet selectionIndexesForProposedSelection(TableView*, const IndexSet& proposed) { return proposed; }
    // Called before the notification of the same name is posted.
    virtual void tableViewSelectionIsChanging(const Notification&) {}
    virtual void tableViewSelectionDidChange(const Notification&) {}
};

class TableView : public View, public DraggingSource {
public:
    explicit TableView(Rect frame = {});
    ~TableView() override;

    // Data source and delegate (weak) ------------------------------------------
    TableViewDataSource* dataSource() const;
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const;
    void setDelegate(TableViewDelegate* delegate);

    // Columns --------------------------------------------------------------------
    const std::vector<Ref<TableColumn>>& tableColumns() const { return columns_; }
    long numberOfColumns() const { return long(columns_.size()); }
    void addTableColumn(Ref<TableColumn> column);
    void removeTableColumn(TableColumn* column);
    // -1 / null when no column has the identifier.
    long columnWithIdentifier(const std::string& identifier) const;
    TableColumn* tableColumnWithIdentifier(const std::string& identifier) const;
    // A column's rect across every row (zero width when hidden).
    Rect rectOfColumn(long column) const;
    long columnAtPoint(Point point) const;
    TableViewColumnAutoresizingStyle columnAutoresizingStyle() const { return autoresizingStyle_; }
    // Takes effect at the next change of the table's width; the columns keep
    // their widths now.
    void setColumnAutoresizingStyle(TableViewColumnAutoresizingStyle style);
    // What a drag of a column header's edge does: the column takes the width
    // (when its resizing mask allows the user), and the columns after it
    // give or take the difference by the autoresizing style (with None, the
    // table widens or narrows instead).
    void resizeColumnByUser(long column, double width);
    // Internal: a column changed its width, or was hidden or shown.
    void columnDidChange(TableColumn* column, bool shownChanged);

    // Rows and geometry --------------------------------------------------------------
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    Size intercellSpacing() const { return intercellSpacing_; }
    void setIntercellSpacing(Size spacing);
    long numberOfRows() const { return long(heights_.size()); }
    // The row's height plus the intercell spacing, across the table; the
    // zero rect for a row outside the table.
    Rect rectOfRow(long row) const;
    // -1 when no row holds the point.
    long rowAtPoint(Point point) const;
    // The rows meeting a rect (empty range when none).
    Range rowsInRect(Rect rect) const;
    // Where a column's cell view sits in a row, in the table's coordinates.
    Rect frameOfCellAtColumn(long column, long row) const;
    // Asks the delegate again for these rows' heights (O(k log n)).
    void noteHeightOfRowsWithIndexesChanged(const IndexSet& rows);
    // Asks the data source for the row count and the heights of all rows
    // again, keeping the views of rows still shown.
    void noteNumberOfRowsChanged();

    // Loading ----------------------------------------------------------------------------
    // Forgets every view and height and asks again; the selection keeps
    // its rows that still exist (a shrink posts SelectionDidChange).
    virtual void reloadData();
    // Remakes the cell views of those rows and columns that have views.
    void reloadDataForRowIndexes(const IndexSet& rows, const IndexSet& columns);
    // Changes between begin and end update the views once, at the end;
    // indexes of each change are those after the changes before it.
    void beginUpdates();
    void endUpdates();
    // The data source already holds the change; rows after it, their views
    // and the selection move. Options animate the row views (fade in/out).
    void insertRowsAtIndexes(const IndexSet& rows, unsigned options = TableViewAnimation::EffectNone);
    void removeRowsAtIndexes(const IndexSet& rows, unsigned options = TableViewAnimation::EffectNone);
    void moveRowAtIndex(long from, long to);

    // Views ------------------------------------------------------------------------------
    // A view of that identifier from the reuse pool, or one made by a
    // factory registered for it; null otherwise (the caller makes one and
    // gives it the identifier so that it can come back).
    virtual Ref<View> makeViewWithIdentifier(const std::string& identifier, Object* owner);
    // Registers how views of an identifier are made (a nib registered for
    // an identifier); an empty factory removes it.
    void registerViewFactory(const std::string& identifier, std::function<Ref<View>()> factory);
    // The cell view of a row's column; with makeIfNecessary, made for a row
    // not shown too (kept until the next update of the shown rows).
    View* viewAtColumn(long column, long row, bool makeIfNecessary);
    TableRowView* rowViewAtRow(long row, bool makeIfNecessary);
    // The row / column of a view inside a row view; -1 when not in one.
    long rowForView(const View* view) const;
    long columnForView(const View* view) const;
    // Visits the row views that exist, in row order.
    void enumerateAvailableRowViews(const std::function<void(TableRowView*, long row)>& visit) const;
    // Cell views held by row views and in the reuse pool (to check that
    // views stay bounded by the rows in view).
    size_t cellViewCountInRows() const;
    size_t pooledViewCount() const;

    // Cell-based tables ---------------------------------------------------------------------
    // True once a column has a data cell: no row views, the table draws.
    bool usesCells() const;
    // The column's data cell filled for the row and shown to the delegate's
    // willDisplayCell; null outside the table or for a column without one.
    Cell* preparedCellAtColumn(long column, long row);
    // The delegate's tool tip for the data cell under a point (in the
    // table's coordinates), empty when none; `rect` gets the tip's area.
    std::string toolTipAtPoint(Point point, Rect* rect = nullptr);
    // Edits a cell-based cell in the window's field editor (made first
    // responder), with its text selected or the insertion point at its end;
    // ending the edit hands the value to the data source. False when the
    // cell cannot be edited.
    bool editColumn(long column, long row, bool select);
    long editedColumn() const { return editedColumn_; }
    long editedRow() const { return editedRow_; }

    // Appearance --------------------------------------------------------------------------
    TableViewSelectionHighlightStyle selectionHighlightStyle() const { return highlightStyle_; }
    void setSelectionHighlightStyle(TableViewSelectionHighlightStyle style);
    // Group rows pin to the top of the visible rect while their rows scroll
    // under them, until the next group row pushes them up.
    bool floatsGroupRows() const { return floatsGroupRows_; }
    void setFloatsGroupRows(bool on);
    Color* backgroundColor() const { return backgroundColor_.get(); }
    void setBackgroundColor(Ref<Color> color);
    void drawRect(Rect dirtyRect) override;

    // Scrolling -----------------------------------------------------------------------------
    // Scrolls the enclosing clip view the least that shows the whole row.
    void scrollRowToVisible(long row);
    void scrollColumnToVisible(long column);

    // Selection ------------------------------------------------------------------------------
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool on) { allowsMultiple_ = on; }
    bool allowsEmptySelection() const { return allowsEmpty_; }
    void setAllowsEmptySelection(bool on) { allowsEmpty_ = on; }
    const IndexSet& selectedRowIndexes() const { return selection_; }
    // The row selected last (the anchor of keyboard moves); -1 when none.
    long selectedRow() const;
    long numberOfSelectedRows() const { return long(selection_.count()); }
    bool isRowSelected(long row) const;
    // By programme: no delegate questions; rows outside the table are
    // ignored; posts SelectionDidChange when the selection changed.
    void selectRowIndexes(const IndexSet& rows, bool byExtendingSelection);
    void deselectRow(long row);
    void deselectAll();
    void selectAll();

    // Clicks and actions ------------------------------------------------------------------------
    // The row and column of the click being handled (or of the last one);
    // -1 outside rows. Set for right clicks too, while their menu shows.
    long clickedRow() const { return clickedRow_; }
    long clickedColumn() const { return clickedColumn_; }
    // Sent on the release of a single click / of a double click.
    void setAction(std::function<void(Object*)> action) { action_ = std::move(action); }
    void setDoubleAction(std::function<void(Object*)> action) { doubleAction_ = std::move(action); }
    const std::function<void(Object*)>& action() const { return action_; }
    const std::function<void(Object*)>& doubleAction() const { return doubleAction_; }
    Menu* menu() const { return menu_.get(); }
    void setMenu(Ref<Menu> menu) { menu_ = std::move(menu); }
    // The context menu of a right or control click; clickedRow() is the
    // row under it. The default is menu().
    virtual Ref<Menu> menuForEvent(Event& event);

    // Dragging rows -----------------------------------------------------------------
    // The operations a drag of rows offers inside the application (local)
    // or outside it.
    void setDraggingSourceOperationMask(DragOperation mask, bool isLocal);
    // Whether a press at point may drag rows; the default lets every row go.
    virtual bool canDragRowsWithIndexes(const IndexSet& rows, Point point);
    // The rows of the drag under way, empty when none.
    const IndexSet& draggedRowIndexes() const { return draggedRows_; }

    // DraggingSource
    DragOperation sourceOperationMaskForDraggingContext(DraggingSession*, DraggingContext context) override;
    void draggingSessionWillBeginAtPoint(DraggingSession* session, Point point) override;
    void draggingSessionEndedAtPoint(DraggingSession* session, Point point, DragOperation operation) override;
    std::vector<std::string> namesOfPromisedFilesDroppedAtDestination(const std::string& url) override;

    // Accessibility: a table (an outline) of its columns and rows; a cell is
    // the view shown at the place, none being made for the question.
    std::string accessibilityRole() const override;
    long accessibilityColumnCount() const override { return numberOfColumns(); }
    std::vector<long> accessibilitySelectedRows() const override;
    Object* accessibilityCellForColumn(long column, long row) override;

    // Events -----------------------------------------------------------------------------------
    bool acceptsFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseDown(Event& event) override;
    void mouseUp(Event& event) override;
    void mouseDragged(Event& event) override;
    void rightMouseDown(Event& event) override;
    void keyDown(Event& event) override;

    bool isFlipped() const override { return true; }
    void setFrame(Rect frame) override;
    void layout() override;
    void viewDidMoveToSuperview() override;
    void viewDidMoveToWindow() override;
    std::string className() const override { return "NSTableView"; }

protected:
    // Row questions, asked of the data source and delegate; the outline
    // view asks about its items instead.
    virtual long askNumberOfRows();
    virtual double askHeightOfRow(long row);
    virtual bool askIsGroupRow(long row);
    virtual Ref<View> askViewForColumn(TableColumn* column, long row);
    virtual Ref<TableRowView> askRowView(long row);
    virtual Value askObjectValue(TableColumn* column, long row);
    virtual bool askSelectionShouldChange();
    virtual bool askShouldSelectRow(long row);
    virtual IndexSet askSelectionForProposed(const IndexSet& proposed);
    virtual void tellRowViewAdded(TableRowView* rowView, long row);
    virtual void tellWillDisplayCell(Cell* cell, TableColumn* column, long row);
    virtual std::string askToolTipForCell(Cell* cell, Rect& rect, long column, long row, Point point);
    virtual bool askShouldEdit(TableColumn* column, long row);
    virtual void tellSetObjectValue(const Value& value, TableColumn* column, long row);
    virtual void tellRowViewRemoved(TableRowView* rowView, long row);
    // Posts the selection notifications (the outline view posts its own).
    virtual void postSelectionIsChanging();
    virtual void postSelectionDidChange();
    // A cell's frame within its row view; the outline view indents its
    // outline column.
    virtual Rect cellFrameInRowView(long column, long row) const;
    // A press at a point of a row before selection handling; true when it
    // was taken (the outline view's disclosure triangles).
    virtual bool takeMouseDownInRow(long row, Point point, Event& event);
    // After a row view was given its place and its cells theirs (on loading,
    // reloading and every layout).
    virtual void didPlaceRow(long /*row*/, TableRowView* /*rowView*/) {}
    // Paints a selected row's background under its cells (cell-based
    // tables); nothing with the highlight style None.
    virtual void drawSelectionOfRow(long row, bool focused);

    // The height of a row, asked and clamped (a negative answer means the
    // table's rowHeight).
    double heightOfRowAsked(long row);
    // Rows were inserted or removed by a subclass that knows their heights.
    void insertRowsWithHeights(long at, const std::vector<double>& heights, unsigned options);
    void removeRowRange(long at, long count, unsigned options);
    void moveRow(long from, long to);
    // noteHeightOfRowsWithIndexesChanged without the re-entry check.
    void noteHeights(const IndexSet& rows);
    // Row changes between these show once, at the end (beginUpdates and
    // endUpdates for the table's own batches).
    void beginRowBatch();
    void endRowBatch();
    // Asks for the row count and every row's height (noteNumberOfRowsChanged
    // without the re-entry check).
    void loadRowCount();
    // reloadDataForRowIndexes without the re-entry check.
    void reloadCells(const IndexSet& rows, const IndexSet& columns);
    // Remakes the views of every shown row (after a subclass's structure
    // changed under the same row numbers).
    void remakeRowViews();
    // Makes the selection what the user asked for, through the delegate.
    bool applyUserSelection(IndexSet proposed, bool isChanging);
    // The rows are to be asked for again at the next layout.
    void setNeedsReload();
    bool isLoaded() const { return loaded_; }

    // Re-entry. A pass is open while the table lays out rows, draws or asks
    // its data source or delegate; Pass marks one for its scope, and the
    // end of the outermost applies what was deferred meanwhile.
    class Pass {
    public:
        explicit Pass(TableView& table);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        TableView& table_;
    };
    // What a deferred change is: a reload (which stands for every row change
    // kept with it), a row change, or a change of what is shown that data
    // changes do not replace (expanding and collapsing).
    enum class Deferred { Reload, RowChange, Shown };
    // True when a pass is open: the change is kept and the caller returns.
    bool deferIfInPass(Deferred kind, std::function<void()> change);
    bool inPass() const { return passDepth_ > 0; }
    // While set, the rows are being read: a row change arriving then
    // becomes a reload.
    void beginLoadingRows() { ++loading_; }
    void endLoadingRows() { --loading_; }
    // Reloads every row now (the outline view reads its items first).
    virtual void reloadRows();

private:
    struct LiveRow {
        Ref<TableRowView> view;
        bool temporary = false;  // made for a row out of view
    };

    void updateVisibleRows();
    void sizeToRows();
    // Shares a change of width out among columns by the style; true when a
    // column's width changed.
    bool shareColumnWidth(double delta, const std::vector<TableColumn*>& columns);
    void placeLiveRows();
    void endPass();
    void drawCellBasedRows(Rect dirtyRect);
    void endCellEditing(bool keepValue, bool takeKeys = false);
    class CellEditor;
    friend class CellEditor;
    double columnsWidth() const;
    double columnX(long column) const;
    Ref<TableRowView> makeRow(long row, bool temporary);
    void placeFloatingRow(long row, double top);
    void fillRowCells(TableRowView* rowView, long row);
    void placeRow(long row, TableRowView* rowView);
    void recycleRow(long row, LiveRow& live);
    void recycleCell(Ref<View> cell);
    void recycleAllRows();
    void trimPool();
    void refreshRowStates();
    void refreshSelectionOfRows();
    void shiftLiveRows(long from, long delta);
    void rowsChanged(bool selectionChanged);
    bool emphasized() const;
    void observeClipView();
    void selectFromClick(long row, uint64_t modifiers, bool isChanging);
    void moveSelectionByKey(int step, bool extend);
    // Page up and down, home and end; false outside a clip view.
    bool scrollByKey(uint16_t keyCode);
    long nextSelectableRow(long from, int step);
    void finishUserChange();
    bool groupRowKnown(long row);
    // Starts a drag of the pressed rows; false when none may go.
    bool beginRowDrag(Event& event);

    WeakDelegate<TableViewDataSource> dataSource_;
    WeakDelegate<TableViewDelegate> delegate_;

    std::vector<Ref<TableColumn>> columns_;
    TableViewColumnAutoresizingStyle autoresizingStyle_ = TableViewColumnAutoresizingStyle::LastColumnOnly;
    double rowHeight_ = 17;
    Size intercellSpacing_{3, 2};
    PrefixSumTree<double> heights_;  // each row's height plus the spacing
    IndexSet groupRows_;             // asked on load while group rows float

    std::map<long, LiveRow> live_;
    long floatingRow_ = -1;
    std::unordered_map<std::string, std::vector<Ref<View>>> pool_;
    std::unordered_map<std::string, std::function<Ref<View>()>> factories_;

    TableViewSelectionHighlightStyle highlightStyle_ = TableViewSelectionHighlightStyle::Regular;
    bool floatsGroupRows_ = false;
    Ref<Color> backgroundColor_;

    IndexSet selection_;
    long lastSelected_ = -1;
    long anchor_ = -1;
    bool allowsMultiple_ = false;
    bool allowsEmpty_ = true;
    bool pendingDidChange_ = false;  // a press changed the selection

    long clickedRow_ = -1;
    long clickedColumn_ = -1;
    std::function<void(Object*)> action_;
    std::function<void(Object*)> doubleAction_;
    Ref<Menu> menu_;

    long pressedRow_ = -1;  // a press that may still become a drag of rows
    Point pressPoint_;
    bool narrowOnRelease_ = false;  // the press selects its row alone when released
    IndexSet draggedRows_;
    DragOperation localDragMask_ = DragOperationEvery;
    DragOperation externalDragMask_ = DragOperationNone;

    int updateDepth_ = 0;
    int updatesInPass_ = 0;
    bool updatesPending_ = false;
    bool tiling_ = false;
    bool retile_ = false;
    bool loaded_ = false;
    bool isFirstResponder_ = false;
    bool resizingColumns_ = false;
    bool sizingFrame_ = false;
    // The clip moved or resized, or the table's frame changed, while the
    // table sized itself: its shown rows are brought up to date at the end.
    bool rowsWaitForSizing_ = false;
    double sizedWidth_ = -1;  // the width the columns were last laid out for; -1 before any
    int passDepth_ = 0;
    int loading_ = 0;
    bool applyingDeferred_ = false;
    bool drawing_ = false;
    std::vector<std::pair<Deferred, std::function<void()>>> deferred_;
    Ref<CellEditor> cellEditor_;
    long editedColumn_ = -1;
    long editedRow_ = -1;
    Weak<View> observedClip_;
    Weak<Window> observedWindow_;
};

} // namespace ns
