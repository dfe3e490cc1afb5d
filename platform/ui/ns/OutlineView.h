#pragma once
// ns::OutlineView: a table whose rows are the shown items of a tree. The
// data source gives each item's children (the root's for a null item) and
// says which items can expand; the rows are the root's children and, under
// each expanded item, its children, depth first, each at its level. The
// outline column indents its cell views by the level and keeps room for
// the disclosure triangle of expandable items (frameOfOutlineCellAtRow).
// The triangle is a button asked for with makeViewWithIdentifier and
// OutlineViewDisclosureButtonKey, with the delegate as owner (a disclosure
// button unless a subclass or a registered view says otherwise; none: the
// row shows no triangle); a click on it expands or collapses, with option
// the children too. The right and left arrows do the same for the selected
// item.
//
// Expanding asks the data source for the item's children and inserts their
// rows (again for children that were expanded before); collapsing removes
// the rows below the item, dropping their selection. Expanded items are
// remembered, weakly, across collapses of their parents and reloads; with
// an autosave name they are stored in the defaults by their persistent
// objects and restored on the next load.
//
// Whether an item can expand is asked as its row is loaded (and again when
// it is expanded); reloadItem asks again.
//
// Changes asked while the outline asks its data source or delegate wait for
// the end of the pass, as the table's do (see TableView): an item reloaded
// while another expands shows its children once.
//
// Items are objects compared by identity. Delegate and data source are
// weak; the rows hold their items.

#include "ns/PointerIndex.h"
#include "ns/TableView.h"

#include <cstdint>
#include <unordered_map>

namespace ns {

class OutlineView;

extern const char* const OutlineViewSelectionDidChangeNotification;   // "NSOutlineViewSelectionDidChangeNotification"
extern const char* const OutlineViewSelectionIsChangingNotification;  // "NSOutlineViewSelectionIsChangingNotification"
// Posted around expanding and collapsing, with the item under "NSObject".
extern const char* const OutlineViewItemWillExpandNotification;    // "NSOutlineViewItemWillExpandNotification"
extern const char* const OutlineViewItemDidExpandNotification;     // "NSOutlineViewItemDidExpandNotification"
extern const char* const OutlineViewItemWillCollapseNotification;  // "NSOutlineViewItemWillCollapseNotification"
extern const char* const OutlineViewItemDidCollapseNotification;   // "NSOutlineViewItemDidCollapseNotification"
// The identifier under which an expandable row's disclosure button is made.
extern const char* const OutlineViewDisclosureButtonKey;  // "NSOutlineViewDisclosureButtonKey"

class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;
    // The item is null for the root.
    virtual long numberOfChildrenOfItem(OutlineView*, Object* /*item*/) { return 0; }
    virtual Ref<Object> child(OutlineView*, long /*index*/, Object* /*item*/) { return {}; }
    virtual bool isItemExpandable(OutlineView*, Object* /*item*/) { return false; }
    virtual Value objectValueForTableColumn(OutlineView*, TableColumn*, Object* /*item*/) { return {}; }
    // A cell-based outline's edited value for an item's column.
    virtual void setObjectValue(OutlineView*, const Value& /*value*/, TableColumn*, Object* /*item*/) {}
    // For autosaved expanded items: a value standing for the item in the
    // defaults, and the item for such a value (nil / null: none).
    virtual Value persistentObjectForItem(OutlineView*, Object* /*item*/) { return {}; }
    virtual Ref<Object> itemForPersistentObject(OutlineView*, const Value& /*object*/) { return {}; }
};

class OutlineViewDelegate {
public:
    virtual ~OutlineViewDelegate() = default;

    // Views (the column is null for a group item's row).
    virtual Ref<View> viewForTableColumn(OutlineView*, TableColumn*, Object* /*item*/) { return {}; }
    virtual Ref<TableRowView> rowViewForItem(OutlineView*, Object* /*item*/) { return {}; }
    virtual void didAddRowView(OutlineView*, TableRowView*, long /*row*/) {}
    virtual void didRemoveRowView(OutlineView*, TableRowView*, long /*row*/) {}
    virtual double heightOfRowByItem(OutlineView*, Object* /*item*/) { return TableViewUseRowHeight; }
    virtual bool isGroupItem(OutlineView*, Object* /*item*/) { return false; }

    // Cell-based outlines (see TableViewDelegate).
    virtual void willDisplayCell(OutlineView*, Cell*, TableColumn*, Object* /*item*/) {}
    virtual std::string toolTipForCell(OutlineView*, Cell*, Rect& /*rect*/, TableColumn*, Object* /*item*/,
                                       Point /*mouseLocation*/)
    {
        return {};
    }
    virtual bool shouldEditTableColumn(OutlineView*, TableColumn*, Object* /*item*/) { return true; }

    // Expanding and collapsing.
    virtual bool shouldExpandItem(OutlineView*, Object* /*item*/) { return true; }
    virtual bool shouldCollapseItem(OutlineView*, Object* /*item*/) { return true; }
    virtual void outlineViewItemWillExpand(const Notification&) {}
    virtual void outlineViewItemDidExpand(const Notification&) {}
    virtual void outlineViewItemWillCollapse(const Notification&) {}
    virtual void outlineViewItemDidCollapse(const Notification&) {}

    // Selection by the user.
    virtual bool selectionShouldChangeInOutlineView(OutlineView*) { return true; }
    virtual bool shouldSelectItem(OutlineView*, Object* /*item*/) { return true; }
    virtual IndexSet selectionIndexesForProposedSelection(OutlineView*, const IndexSet& proposed) { return proposed; }
    virtual void outlineViewSelectionIsChanging(const Notification&) {}
    virtual void outlineViewSelectionDidChange(const Notification&) {}
};

class OutlineView : public TableView {
public:
    explicit OutlineView(Rect frame = {});
    ~OutlineView() override;

    // Data source and delegate (weak) ------------------------------------------------
    OutlineViewDataSource* outlineDataSource() const { return source_.get(); }
    void setDataSource(OutlineViewDataSource* dataSource);
    OutlineViewDelegate* outlineDelegate() const { return outlineDelegate_.get(); }
    void setDelegate(OutlineViewDelegate* delegate);

    // Items and rows ----------------------------------------------------------------------
    // Null / -1 when the row or item is not shown.
    Object* itemAtRow(long row) const;
    long rowForItem(const Object* item) const;
    // The item's parent (null at the top level or when it is not shown).
    Object* parentForItem(const Object* item) const;
    // The level of a shown row or item (0 at the top), -1 when not shown.
    long levelForRow(long row) const;
    long levelForItem(const Object* item) const;
    bool isExpandable(Object* item);
    bool isItemExpanded(const Object* item) const;

    // Expanding and collapsing ---------------------------------------------------------------
    // A null item stands for every top-level item. Animated, the new rows
    // fade in (see TableView::insertRowsAtIndexes).
    void expandItem(Object* item, bool expandChildren = false, bool animated = false);
    void collapseItem(Object* item, bool collapseChildren = false, bool animated = false);

    // Changes the data source made ------------------------------------------------------------
    // Asks for the item's views and height again; with reloadChildren, for
    // its children too (an expanded item's shown children are read again).
    void reloadItem(Object* item, bool reloadChildren = false);
    // Children inserted into / removed from a parent (null: the root) at
    // these indexes; nothing shows when the parent is collapsed.
    void insertItemsAtIndexes(const IndexSet& indexes, Object* parent, unsigned options = TableViewAnimation::EffectNone);
    void removeItemsAtIndexes(const IndexSet& indexes, Object* parent, unsigned options = TableViewAnimation::EffectNone);
    // A child moved, with its shown subtree and its selection.
    void moveItemAtIndex(long from, Object* oldParent, long to, Object* newParent);

    // Indentation -------------------------------------------------------------------------------
    double indentationPerLevel() const { return indentation_; }
    void setIndentationPerLevel(double points);
    bool indentationMarkerFollowsCell() const { return markerFollowsCell_; }
    void setIndentationMarkerFollowsCell(bool on) { markerFollowsCell_ = on; }
    // The column that shows the tree (the first one unless set).
    TableColumn* outlineTableColumn() const;
    void setOutlineTableColumn(TableColumn* column);
    // Where an expandable row's disclosure triangle is; the zero rect for
    // other rows. Subclasses return the zero rect to show none.
    virtual Rect frameOfOutlineCellAtRow(long row) const;
    // A disclosure button for OutlineViewDisclosureButtonKey when nothing
    // registered gives one; otherwise the table's answer.
    Ref<View> makeViewWithIdentifier(const std::string& identifier, Object* owner) override;
    // The disclosure button shown in the row; null when it shows none.
    View* disclosureButtonAtRow(long row) const;

    // Autosave -----------------------------------------------------------------------------------
    const std::string& autosaveName() const { return autosaveName_; }
    void setAutosaveName(std::string name);
    bool autosaveExpandedItems() const { return autosaveExpanded_; }
    void setAutosaveExpandedItems(bool on);

    void keyDown(Event& event) override;
    std::string className() const override { return "NSOutlineView"; }

protected:
    long askNumberOfRows() override;
    double askHeightOfRow(long row) override;
    bool askIsGroupRow(long row) override;
    Ref<View> askViewForColumn(TableColumn* column, long row) override;
    Ref<TableRowView> askRowView(long row) override;
    Value askObjectValue(TableColumn* column, long row) override;
    bool askSelectionShouldChange() override;
    bool askShouldSelectRow(long row) override;
    IndexSet askSelectionForProposed(const IndexSet& proposed) override;
    void tellRowViewAdded(TableRowView* rowView, long row) override;
    void tellWillDisplayCell(Cell* cell, TableColumn* column, long row) override;
    std::string askToolTipForCell(Cell* cell, Rect& rect, long column, long row, Point point) override;
    bool askShouldEdit(TableColumn* column, long row) override;
    void tellSetObjectValue(const Value& value, TableColumn* column, long row) override;
    void reloadRows() override;
    void tellRowViewRemoved(TableRowView* rowView, long row) override;
    void postSelectionIsChanging() override;
    void postSelectionDidChange() override;
    Rect cellFrameInRowView(long column, long row) const override;
    bool takeMouseDownInRow(long row, Point point, Event& event) override;
    void didPlaceRow(long row, TableRowView* rowView) override;

private:
    void toggleItemOfDisclosureButton(View& button);
    // The shown items at level 0, held: expanding or collapsing them changes the rows.
    std::vector<Ref<Object>> topLevelItems() const;
    struct Node {
        Ref<Object> item;
        Ref<Object> parent;
        long level = 0;
        bool expandable = false;  // as the data source said when the row was loaded
    };

    // Appends the children of item (at level) and, under each remembered
    // expanded child, theirs.
    void loadChildren(Object* item, long level, std::vector<Node>& out);
    long subtreeEnd(long row) const;  // one past the row's last descendant
    // The row stands inside the subtree of a parent at parentLevel (-1:
    // the top), given that no row between them is shallower.
    bool isRowUnder(long row, long parentLevel) const;
    // The table's rows follow count outline rows from source to destination.
    void moveTableRows(long source, long destination, long count);
    // The row of a parent's index-th shown child (the row after its shown
    // subtree when index is the count); -1 when the parent is not shown open.
    long rowOfChild(Object* parent, long index) const;
    bool isOpen(Object* parent) const;  // null, or shown and expanded
    void rememberExpanded(Object* item, bool expanded);
    void expandRow(long row, bool expandChildren, bool animated);
    void collapseRow(long row, bool collapseChildren);
    // The public changes without the re-entry check.
    void expandNow(Object* item, bool expandChildren, bool animated);
    void collapseNow(Object* item, bool collapseChildren);
    void reloadItemNow(Object* item, bool reloadChildren);
    void insertItemsNow(const IndexSet& indexes, Object* parent, unsigned options);
    void removeItemsNow(const IndexSet& indexes, Object* parent, unsigned options);
    void post(const char* name, Object* item);
    void indexRows() const;
    // The row index follows changes without visiting the rows they shift:
    // rows added are entered, rows removed dropped, and the shift of the
    // rows after them (or between the two places of a move) is written in
    // a short log that a look-up replays on the entry it finds; a full log
    // makes the index anew at the next look-up. rowsMoved forgets it all.
    void rowsMoved() { indexed_ = false; }
    void rowsAdded(long from, long count) const;
    void rowsRemoved(long from, const std::vector<Node>& removed) const;
    // The rows in [first, end) moved by `by` places; the rows in
    // [from, from + count) stand where they are now.
    void rowsShifted(long first, long end, long by) const;
    void enterRows(long from, long count) const;
    void saveExpanded();
    void restoreExpanded();
    std::string autosaveKey() const;

    WeakDelegate<OutlineViewDataSource> source_;
    WeakDelegate<OutlineViewDelegate> outlineDelegate_;
    std::vector<Node> rows_;
    // Where each item's row was seen, and how many shifts of the log had
    // been written then, in one flat array: a look-up in a long list reads
    // a line or two, not a bucket and a heap node.
    struct Seen {
        int32_t row = 0;  // rows of an outline stay far below two thousand million
        uint32_t shifts = 0;
    };
    struct Shift {
        long first;
        long end;
        long by;
    };
    mutable PointerIndex<Seen> rowOf_;
    mutable std::vector<Shift> shifts_;
    mutable size_t replayed_ = 0;  // shifts replayed by look-ups since the index was made
    mutable bool indexed_ = false;
    std::unordered_map<const Object*, Weak<Object>> expanded_;
    double indentation_ = 16;
    bool markerFollowsCell_ = true;
    Weak<TableColumn> outlineColumn_;
    std::string autosaveName_;
    bool autosaveExpanded_ = false;
    bool restorePending_ = false;
};

} // namespace ns
