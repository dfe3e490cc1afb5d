#pragma once
// ns::Matrix: a control holding a grid of cells of one kind (radio buttons,
// check boxes, …), laid out row by row from the top left: every cell has
// the cell size, with the intercell spacing between neighbours. New cells
// come from the cell factory (the prototype), else a plain ActionCell.
//
// Modes, numbered as on the platform:
//   Radio     one selected cell, which is on and all others off; a click
//             selects the clicked cell; arrow keys move the selection.
//   Highlight a click toggles the clicked cell's state and selects it.
//   List      a click selects the clicked cell (highlighted), alone.
//   Track     a click only sends the action, nothing is selected.
// A click is a press and a release on the same enabled cell; then the
// action goes out with the matrix as sender (the matrix carries the target
// and action in its own cell). Cells hold their own tag, state and enabled
// flag; the matrix is their control view and draws each in its frame.

#include "ns/Control.h"

#include <functional>
#include <vector>

namespace ns {

enum class MatrixMode : int { Radio = 0, Highlight = 1, List = 2, Track = 3 };

class Matrix : public Control {
public:
    using CellFactory = std::function<Ref<Cell>()>;

    explicit Matrix(Rect frame = {}, MatrixMode mode = MatrixMode::Radio, CellFactory factory = {},
                    size_t rows = 0, size_t columns = 0);
    ~Matrix() override;

    // Shape -------------------------------------------------------------------------
    MatrixMode mode() const { return mode_; }
    void setMode(MatrixMode mode);
    void setCellFactory(CellFactory factory) { factory_ = std::move(factory); }
    size_t numberOfRows() const { return rows_; }
    size_t numberOfColumns() const { return columns_; }
    // Keeps the cells that still fit, makes new ones from the factory.
    void renewRows(size_t rows, size_t columns);
    void addRow();
    void addColumn();
    // Replaces the cell at (row, column); false when out of range or null.
    bool putCell(Ref<Cell> cell, size_t row, size_t column);
    // Cells row by row.
    const std::vector<Ref<Cell>>& cells() const { return cells_; }

    // Geometry -------------------------------------------------------------------------
    Size cellSize() const { return cellSize_; }
    void setCellSize(Size size);
    Size intercellSpacing() const { return spacing_; }
    void setIntercellSpacing(Size spacing);
    // Resizes the frame to hold all cells (keeping the origin).
    void sizeToCells();
    void sizeToFit() override { sizeToCells(); }
    Size intrinsicContentSize() const override;
    Rect cellFrameAtRow(size_t row, size_t column) const;
    // The cell under point (matrix coordinates); false in spacing or outside.
    bool getRowColumnForPoint(Point point, size_t* row, size_t* column) const;
    bool isFlipped() const override { return true; }

    // Cells and selection ---------------------------------------------------------------------
    Cell* cellAtRow(size_t row, size_t column) const;
    // The first cell with tag, row by row; null when none.
    Cell* cellWithTag(int64_t tag) const;
    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    void setAllowsEmptySelection(bool on) { allowsEmptySelection_ = on; }
    // Selects the cell (radio mode: on, the others off). Out of range
    // clears the selection when empty selection is allowed, else nothing.
    void selectCellAtRow(int64_t row, int64_t column);
    bool selectCellWithTag(int64_t tag);
    void deselectAllCells();
    Cell* selectedCell() const;
    int64_t selectedRow() const { return selectedRow_; }
    int64_t selectedColumn() const { return selectedColumn_; }
    // The selected cell's tag, −1 with none.
    int64_t selectedTag() const;
    // A cell's own tool tip; empty text removes it. Tips go with their cell
    // when it is replaced or the rows shrink.
    void setToolTipForCell(std::string toolTip, Cell* cell);
    std::string toolTipForCell(const Cell* cell) const;

    // Events and drawing ------------------------------------------------------------------------
    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    // Arrow keys move the selection in radio mode and send the action.
    void keyDown(Event& event) override;
    void drawRect(Rect dirtyRect) override;
    std::string dumpSummary() const override;

private:
    Ref<Cell> makeCell() const;
    void adopt(Cell* cell);
    void applySelection(int64_t row, int64_t column);
    void clickCell(size_t row, size_t column);
    bool moveSelection(int64_t dRow, int64_t dColumn);

    MatrixMode mode_;
    CellFactory factory_;
    size_t rows_ = 0;
    size_t columns_ = 0;
    std::vector<Ref<Cell>> cells_;
    Size cellSize_{100, 17};
    Size spacing_{1, 1};
    bool allowsEmptySelection_ = false;
    int64_t selectedRow_ = -1;
    int64_t selectedColumn_ = -1;
    int64_t pressedIndex_ = -1;
    std::vector<std::pair<Weak<Cell>, std::string>> cellToolTips_;
};

} // namespace ns
