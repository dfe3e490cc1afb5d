/*
 * Keeps a column's width within its limits and tells its table, while there is one, of changes
 * that affect the layout.
 */
#include "ns/TableColumn.h"

#include "ns/Cell.h"

#include "ns/TableView.h"

#include <algorithm>

namespace ns {

void TableColumn::setWidth(double width)
{
    // The upper bound is raised to the minimum, as std::clamp needs ordered bounds: with a minimum
    // of 50 and a maximum of 30 the width becomes 50.
    width = std::clamp(width, minWidth_, std::max(minWidth_, maxWidth_));
    if (width == width_)
        return;
    width_ = width;
    changed(false);
}

void TableColumn::setMinWidth(double width)
{
    minWidth_ = std::max(0.0, width);
    if (width_ < minWidth_)
        setWidth(minWidth_);
}

void TableColumn::setMaxWidth(double width)
{
    maxWidth_ = std::max(0.0, width);
    if (width_ > maxWidth_)
        setWidth(maxWidth_);
}

void TableColumn::setHidden(bool hidden)
{
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    changed(true);
}

void TableColumn::setDataCell(Ref<Cell> cell)
{
    dataCell_ = std::move(cell);
    changed(true);
}

void TableColumn::setTableView(TableView* table)
{
    table_ = weakRef(table);
}

void TableColumn::changed(bool shownChanged)
{
    if (auto table = table_.lock())
        table->columnDidChange(this, shownChanged);
}

} // namespace ns
