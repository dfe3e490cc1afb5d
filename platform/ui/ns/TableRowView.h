#pragma once
// ns::TableRowView: the view behind one row of a table: it holds the row's
// cell views (one per shown column, or one across the row for a group row)
// and draws the row's background and selection. The table sets its state:
// selected, emphasized (the table is focused in the key window), group row
// style, floating (a group row pinned at the top while its rows scroll
// under it), and the selection highlight style of the table.
//
// Owned by its table while the row shows, by the table's reuse pool after.

#include "ns/View.h"

namespace ns {

class Color;
enum class BackgroundStyle : int;

// How a table marks selected rows; None leaves it to the row views.
enum class TableViewSelectionHighlightStyle : long { None = -1, Regular = 0, SourceList = 1 };

class TableRowView : public View {
public:
    explicit TableRowView(Rect frame = {});
    ~TableRowView() override;

    // State, set by the table; each change redraws the row.
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isEmphasized() const { return emphasized_; }
    virtual void setEmphasized(bool emphasized);
    bool isGroupRowStyle() const { return groupRowStyle_; }
    virtual void setGroupRowStyle(bool on);
    // Whether the table lays the row out as a group row (one cell across
    // the row). Set with the style by the table, it stays when a subclass
    // changes the style only to draw its background differently.
    bool isGroupRowLayout() const { return groupRowLayout_; }
    void setGroupRowLayout(bool on) { groupRowLayout_ = on; }
    bool isFloating() const { return floating_; }
    virtual void setFloating(bool floating);
    TableViewSelectionHighlightStyle selectionHighlightStyle() const { return highlightStyle_; }
    void setSelectionHighlightStyle(TableViewSelectionHighlightStyle style);
    // Filled behind the row when set (the table's background shows through
    // otherwise).
    Color* backgroundColor() const { return backgroundColor_.get(); }
    void setBackgroundColor(Ref<Color> color);

    // The style the cell views should draw their content for: Emphasized on
    // a selected row of a focused table with a visible highlight.
    virtual BackgroundStyle interiorBackgroundStyle() const;
    // The cell view of a column (by its index among the table's columns);
    // null when there is none.
    View* viewAtColumn(long column) const;
    // Internal, for the table: the cell views by column index (null where
    // none), in the order they were placed.
    std::vector<Ref<View>>& cellSlots() { return cells_; }
    const std::vector<Ref<View>>& cellSlots() const { return cells_; }
    // Internal: gives the cell views the interior background style.
    void updateCellStyles();

    // Drawing: the background, then the selection when selected, the
    // table highlights and the row needs a selection background; subclasses
    // override either.
    // False: the row never paints a selection (its cells draw their own).
    virtual bool needsSelectionBackgroundView() const { return true; }
    void drawRect(Rect dirtyRect) override;
    virtual void drawBackgroundInRect(Rect dirtyRect);
    virtual void drawSelectionInRect(Rect dirtyRect);

    bool isFlipped() const override { return true; }
    std::string className() const override { return "NSTableRowView"; }

private:
    bool selected_ = false;
    bool emphasized_ = false;
    bool groupRowStyle_ = false;
    bool groupRowLayout_ = false;
    bool floating_ = false;
    TableViewSelectionHighlightStyle highlightStyle_ = TableViewSelectionHighlightStyle::Regular;
    Ref<Color> backgroundColor_;
    std::vector<Ref<View>> cells_;
};

} // namespace ns
