#pragma once
// ns::TableColumn: one column of a table view: its identifier (which cell
// views are usually made by), width within its minimum and maximum, how it
// takes part in resizing, whether it is hidden, its header title, and, in
// a cell-based table, the data cell that draws its rows and whether they
// can be edited.
//
// Owned by its table view once added; the table is weak.

#include "ns/Object.h"

#include <string>

namespace ns {

class Cell;
class TableView;

// How a column may be resized: by the table as it resizes (autoresizing),
// by the user dragging its header edge, or both.
namespace TableColumnResizing {
constexpr unsigned None = 0;
constexpr unsigned Autoresizing = 1;
constexpr unsigned User = 2;
} // namespace TableColumnResizing

class TableColumn : public Object {
public:
    explicit TableColumn(std::string identifier = {}) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Width ----------------------------------------------------------------
    // Clamped to [minWidth, maxWidth]; the table lays its rows out again.
    double width() const { return width_; }
    void setWidth(double width);
    double minWidth() const { return minWidth_; }
    void setMinWidth(double width);
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double width);
    unsigned resizingMask() const { return resizingMask_; }
    void setResizingMask(unsigned mask) { resizingMask_ = mask; }

    // Cell-based tables ----------------------------------------------------
    // The cell that draws every row of the column (the table fills it per
    // row); setting one makes the table cell-based.
    Cell* dataCell() const { return dataCell_.get(); }
    void setDataCell(Ref<Cell> cell);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }

    // A hidden column takes no room and gets no cell views.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);

    TableView* tableView() const { return table_.lock().get(); }
    // Internal: set by TableView::addTableColumn / removeTableColumn.
    void setTableView(TableView* table);

private:
    void changed(bool shownChanged);

    std::string identifier_;
    std::string title_;
    double width_ = 100;
    double minWidth_ = 10;
    double maxWidth_ = 1e6;
    unsigned resizingMask_ = TableColumnResizing::Autoresizing | TableColumnResizing::User;
    bool hidden_ = false;
    bool editable_ = true;
    Ref<Cell> dataCell_;
    Weak<TableView> table_;
};

} // namespace ns
