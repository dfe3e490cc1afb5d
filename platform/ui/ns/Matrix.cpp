/*
 * Lays out a grid of cells in one view and handles their selection, mouse clicks and arrow keys.
 * Cells are stored row by row in one vector, so a cell's index is row * columns_ + column, and the
 * vector, rows_ and columns_ have to change together. The mode decides what selecting means: Radio
 * uses cell states, List uses highlights, Highlight advances the clicked cell's own state, and
 * Track selects nothing. A press is remembered by index from mouse down to mouse up, and a release
 * on the same cell updates the selection before the action is sent.
 */
#include "ns/Matrix.h"

#include "ns/ActionCell.h"
#include "ns/Event.h"

#include <algorithm>
#include <cmath>

namespace ns {

Matrix::Matrix(Rect frame, MatrixMode mode, CellFactory factory, size_t rows, size_t columns)
    : Control(frame), mode_(mode), factory_(std::move(factory))
{
    // The matrix's own cell only carries the target and action.
    setCell(make<ActionCell>());
    renewRows(rows, columns);
}

Matrix::~Matrix()
{
    // A cell can outlive the matrix if others hold a reference, so its back pointer is cleared. A
    // cell that has since been given to another view is left alone.
    for (auto& c : cells_)
        if (c && c->controlView() == this)
            c->setControlView(nullptr);
}

void Matrix::setMode(MatrixMode mode)
{
    const bool changed = mode != mode_;
    // The mode is stored first because both branches below read it: deselectAllCells refuses in
    // Radio mode, and applySelection marks cells by the new mode.
    mode_ = mode;
    if (mode_ == MatrixMode::Track)
        deselectAllCells();
    else
        applySelection(selectedRow_, selectedColumn_);
    if (changed)
        setNeedsDisplay(true);
}

Ref<Cell> Matrix::makeCell() const
{
    Ref<Cell> c = factory_ ? factory_() : nullptr;
    // A missing factory, or one that returns null, falls back to a plain action cell, so the grid
    // gets no null entries from here.
    return c ? c : Ref<Cell>(make<ActionCell>());
}

void Matrix::adopt(Cell* cell)
{
    cell->setControlView(this);
}

// Resizes the grid, keeping cells that have the same row and column in both sizes and making new
// ones for the rest.
void Matrix::renewRows(size_t rows, size_t columns)
{
    std::vector<Ref<Cell>> next;
    next.reserve(rows * columns);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c) {
            // Indexes with the old column count, so columns_ may only change after the loop. Going
            // from 2 by 3 to 3 by 2, the cell at row 1, column 0 moves from index 3 to index 2.
            Ref<Cell> cell = (r < rows_ && c < columns_) ? cells_[r * columns_ + c] : makeCell();
            adopt(cell.get());
            next.push_back(std::move(cell));
        }
    cells_ = std::move(next);
    rows_ = rows;
    columns_ = columns;
    // Row and column are reset together; -1 in both means no selection.
    if (selectedRow_ >= int64_t(rows_) || selectedColumn_ >= int64_t(columns_))
        selectedRow_ = selectedColumn_ = -1;
    if (mode_ == MatrixMode::Radio && selectedRow_ < 0 && !allowsEmptySelection_ && !cells_.empty()) {
        // Radio mode keeps a selection: the first cell that is on, else none
        // until the program or the user picks one.
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i]->state() == ControlStateValue::On) {
                // applySelection turns the other cells off, so the loop must stop at the first
                // match.
                applySelection(int64_t(i / columns_), int64_t(i % columns_));
                break;
            }
    }
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void Matrix::addRow()
{
    // At least one column is asked for, so adding a row to an empty matrix gives one cell instead
    // of a row with none.
    renewRows(rows_ + 1, std::max<size_t>(columns_, 1));
}

void Matrix::addColumn()
{
    renewRows(std::max<size_t>(rows_, 1), columns_ + 1);
}

bool Matrix::putCell(Ref<Cell> cell, size_t row, size_t column)
{
    // The grid does not grow to fit: a null cell or a place outside it is refused and nothing
    // changes.
    if (!cell || row >= rows_ || column >= columns_)
        return false;
    adopt(cell.get());
    cells_[row * columns_ + column] = std::move(cell);
    setNeedsDisplay(true);
    return true;
}

void Matrix::setCellSize(Size size)
{
    cellSize_ = size;
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void Matrix::setIntercellSpacing(Size spacing)
{
    spacing_ = spacing;
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

Size Matrix::intrinsicContentSize() const
{
    // Three cells of 20 with gaps of 2 take 64. Zero is handled apart because n - 1 would wrap
    // around for an unsigned count.
    auto extent = [](size_t n, double cell, double gap) { return n == 0 ? 0.0 : double(n) * cell + double(n - 1) * gap; };
    return Size(extent(columns_, cellSize_.width, spacing_.width), extent(rows_, cellSize_.height, spacing_.height));
}

void Matrix::sizeToCells()
{
    setFrameSize(intrinsicContentSize());
}

// Pure arithmetic with no range check, so a row or column outside the grid still gets a frame.
Rect Matrix::cellFrameAtRow(size_t row, size_t column) const
{
    return Rect(double(column) * (cellSize_.width + spacing_.width), double(row) * (cellSize_.height + spacing_.height),
                cellSize_.width, cellSize_.height);
}

bool Matrix::getRowColumnForPoint(Point point, size_t* row, size_t* column) const
{
    // The pitch is a cell plus the gap after it. With width 20 and gap 2, x = 43 falls in column 1
    // but lies 21 into it, so it is in the gap and hits nothing.
    const double pitchX = cellSize_.width + spacing_.width;
    const double pitchY = cellSize_.height + spacing_.height;
    if (point.x < 0 || point.y < 0 || pitchX <= 0 || pitchY <= 0)
        return false;
    const double c = std::floor(point.x / pitchX);
    const double r = std::floor(point.y / pitchY);
    if (c >= double(columns_) || r >= double(rows_))
        return false;
    // Points in the spacing belong to no cell.
    if (point.x - c * pitchX >= cellSize_.width || point.y - r * pitchY >= cellSize_.height)
        return false;
    *row = size_t(r);
    *column = size_t(c);
    // The outputs are written only on success; callers must not read them after false.
    return true;
}

Cell* Matrix::cellAtRow(size_t row, size_t column) const
{
    return row < rows_ && column < columns_ ? cells_[row * columns_ + column].get() : nullptr;
}

Cell* Matrix::cellWithTag(int64_t tag) const
{
    // Tags need not be unique; the first match in row order wins.
    for (const auto& c : cells_)
        if (c->tag() == tag)
            return c.get();
    return nullptr;
}

// Sets the selection and brings the cells in line with it, without the checks of selectCellAtRow
// and without sending the action. An invalid place clears the selection. In Highlight and Track
// modes only the stored row and column change.
void Matrix::applySelection(int64_t row, int64_t column)
{
    const bool valid = row >= 0 && column >= 0 && row < int64_t(rows_) && column < int64_t(columns_);
    // The same selection again draws what the matrix shows.
    bool changed = selectedRow_ != (valid ? row : -1) || selectedColumn_ != (valid ? column : -1);
    selectedRow_ = valid ? row : -1;
    selectedColumn_ = valid ? column : -1;
    // The index one past the end matches no cell, so an invalid place switches every cell off in
    // the loop.
    const size_t selected = valid ? size_t(row) * columns_ + size_t(column) : cells_.size();
    for (size_t i = 0; i < cells_.size(); ++i) {
        Cell* c = cells_[i].get();
        const bool on = i == selected;
        const int state = c->state();
        const bool highlighted = c->isHighlighted();
        if (mode_ == MatrixMode::Radio)
            c->setState(on ? ControlStateValue::On : ControlStateValue::Off);
        else if (mode_ == MatrixMode::List)
            c->setHighlighted(on);
        // Compared with what the cell reports after the call, so a redraw is also asked for when
        // the selection is the same but a cell had drifted from it.
        changed = changed || c->state() != state || c->isHighlighted() != highlighted;
    }
    if (changed)
        setNeedsDisplay(true);
}

void Matrix::selectCellAtRow(int64_t row, int64_t column)
{
    if (mode_ == MatrixMode::Track)
        return;
    const bool valid = row >= 0 && column >= 0 && row < int64_t(rows_) && column < int64_t(columns_);
    // Only Radio mode without empty selection refuses an invalid place; in List and Highlight
    // modes it deselects.
    if (!valid && !allowsEmptySelection_ && mode_ == MatrixMode::Radio)
        return;
    applySelection(row, column);
}

bool Matrix::selectCellWithTag(int64_t tag)
{
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i]->tag() == tag) {
            selectCellAtRow(int64_t(i / columns_), int64_t(i % columns_));
            // The selection may have been refused, as in Track mode, so the result is read back
            // from what is now selected.
            return selectedRow_ == int64_t(i / columns_) && selectedColumn_ == int64_t(i % columns_);
        }
    return false;
}

void Matrix::deselectAllCells()
{
    if (mode_ == MatrixMode::Radio && !allowsEmptySelection_)
        return;
    applySelection(-1, -1);
}

Cell* Matrix::selectedCell() const
{
    return selectedRow_ < 0 ? nullptr : cellAtRow(size_t(selectedRow_), size_t(selectedColumn_));
}

int64_t Matrix::selectedTag() const
{
    Cell* c = selectedCell();
    // A cell may itself carry the tag -1, so use selectedCell() to tell that from no selection.
    return c ? c->tag() : -1;
}

void Matrix::mouseDown(Event& event)
{
    // Cleared before the early returns, so a press on a gap or a disabled cell leaves nothing for
    // the drag and release to act on.
    pressedIndex_ = -1;
    size_t r = 0, c = 0;
    if (!isEnabled() || !getRowColumnForPoint(locationOf(event), &r, &c))
        return;
    Cell* cell = cellAtRow(r, c);
    if (!cell->isEnabled())
        return;
    pressedIndex_ = int64_t(r * columns_ + c);
    cell->setHighlighted(true);
    setNeedsDisplay(true);
}

void Matrix::mouseDragged(Event& event)
{
    if (pressedIndex_ < 0)
        return;
    size_t r = 0, c = 0;
    // Only the pressed cell reacts: its highlight goes off when the pointer leaves and returns
    // when it comes back, and other cells under the pointer are not touched.
    const bool onIt = getRowColumnForPoint(locationOf(event), &r, &c) && int64_t(r * columns_ + c) == pressedIndex_;
    cells_[size_t(pressedIndex_)]->setHighlighted(onIt);
    setNeedsDisplay(true);
}

void Matrix::mouseUp(Event& event)
{
    const int64_t pressed = pressedIndex_;
    pressedIndex_ = -1;
    // The grid may have shrunk between press and release, so the index is checked again.
    if (pressed < 0 || size_t(pressed) >= cells_.size())
        return;
    // Taken before clickCell because the action runs the target's code, which may drop the last
    // other reference to this matrix.
    auto protect = ns::protect(this);
    // Has to come before clickCell: List mode shows its selection with the same flag, and clearing
    // it afterwards would erase the new selection's mark.
    cells_[size_t(pressed)]->setHighlighted(false);
    setNeedsDisplay(true);
    size_t r = 0, c = 0;
    if (!getRowColumnForPoint(locationOf(event), &r, &c) || int64_t(r * columns_ + c) != pressed)
        return;
    clickCell(r, c);
}

void Matrix::clickCell(size_t row, size_t column)
{
    Cell* cell = cellAtRow(row, column);
    switch (mode_) {
    case MatrixMode::Radio:
    case MatrixMode::List:
        applySelection(int64_t(row), int64_t(column));
        break;
    case MatrixMode::Highlight:
        // Other cells keep their states, so several can be on at once; the selection only records
        // the last one clicked.
        cell->setState(cell->nextState());
        selectedRow_ = int64_t(row);
        selectedColumn_ = int64_t(column);
        break;
    case MatrixMode::Track:
        break;
    }
    // Sent last, so a target that asks for the selected cell gets the new one. It is also sent
    // when the cell was already selected.
    sendAction();
}

bool Matrix::moveSelection(int64_t dRow, int64_t dColumn)
{
    if (rows_ == 0 || columns_ == 0)
        return false;
    // With nothing selected, an arrow key in any direction picks the first cell, provided it is
    // enabled.
    int64_t r = selectedRow_ < 0 ? 0 : selectedRow_;
    int64_t c = selectedColumn_ < 0 ? 0 : selectedColumn_;
    if (selectedRow_ >= 0) {
        // Skip disabled cells; stop at the edge.
        do {
            // With column 1 disabled, a step right from column 0 lands on column 2. If no enabled
            // cell lies before the edge, the selection stays as it was and no action is sent.
            r += dRow;
            c += dColumn;
            if (r < 0 || c < 0 || r >= int64_t(rows_) || c >= int64_t(columns_))
                return false;
        } while (!cellAtRow(size_t(r), size_t(c))->isEnabled());
    } else if (!cellAtRow(0, 0)->isEnabled()) {
        return false;
    }
    applySelection(r, c);
    sendAction();
    return true;
}

void Matrix::keyDown(Event& event)
{
    // In Radio mode the arrow keys are used up here even when the selection cannot move; other
    // keys and modes go on to Control.
    if (mode_ == MatrixMode::Radio && isEnabled()) {
        switch (event.keyCode()) {
        case KeyCode::LeftArrow:
            moveSelection(0, -1);
            return;
        case KeyCode::RightArrow:
            moveSelection(0, 1);
            return;
        case KeyCode::UpArrow:
            moveSelection(-1, 0);
            return;
        case KeyCode::DownArrow:
            moveSelection(1, 0);
            return;
        default:
            break;
        }
    }
    Control::keyDown(event);
}

void Matrix::drawRect(Rect)
{
    for (size_t r = 0; r < rows_; ++r)
        for (size_t c = 0; c < columns_; ++c)
            cells_[r * columns_ + c]->drawWithFrame(cellFrameAtRow(r, c), this);
}

std::string Matrix::dumpSummary() const
{
    std::string summary = "cells=[";
    for (size_t i = 0; i < cells_.size(); ++i) {
        // The first cell of each later row is preceded by a bar, the others by a comma: with 2
        // columns, the bar comes before indices 2, 4 and so on.
        if (i > 0)
            summary += columns_ > 0 && i % columns_ == 0 ? " | " : ", ";
        summary += dumpQuoted(cells_[i]->title());
        if (cells_[i]->state() == ControlStateValue::On)
            summary += "*";
        if (!cells_[i]->isEnabled())
            summary += " disabled";
    }
    return summary + "]";
}

} // namespace ns

namespace ns {

void Matrix::setToolTipForCell(std::string toolTip, Cell* cell)
{
    if (!cell)
        return;
    // Tips of cells that left the matrix go too.
    std::erase_if(cellToolTips_, [cell](const auto& entry) {
        // Dropping the cell's own entry as well keeps at most one tip per cell, and makes an empty
        // string the way to remove a tip.
        const Ref<Cell> held = entry.first.lock();
        return !held || held.get() == cell;
    });
    if (!toolTip.empty())
        cellToolTips_.emplace_back(refOf(cell), std::move(toolTip));
}

std::string Matrix::toolTipForCell(const Cell* cell) const
{
    // Entries are locked before comparing, so a new cell that happens to reuse a dead cell's
    // address does not inherit its tip.
    for (const auto& [held, tip] : cellToolTips_)
        if (const Ref<Cell> alive = held.lock(); alive && alive.get() == cell)
            return tip;
    return {};
}

} // namespace ns
