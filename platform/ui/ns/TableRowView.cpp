/*
 * Keeps the state that decides how a table row looks, and paints it. The flag and highlight
 * setters return early when nothing changes; otherwise they store the value and ask for a redraw,
 * and those that affect the highlight first hand the cell views a new background style. Drawing
 * fills the background, then the selection over it.
 */
#include "ns/TableRowView.h"

#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/TableCellView.h"

namespace ns {

TableRowView::TableRowView(Rect frame) : View(frame) {}

TableRowView::~TableRowView() = default;

void TableRowView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    updateCellStyles();
    setNeedsDisplay(true);
}

void TableRowView::setEmphasized(bool emphasized)
{
    if (emphasized_ == emphasized)
        return;
    emphasized_ = emphasized;
    updateCellStyles();
    setNeedsDisplay(true);
}

void TableRowView::setGroupRowStyle(bool on)
{
    if (groupRowStyle_ == on)
        return;
    groupRowStyle_ = on;
    setNeedsDisplay(true);
}

void TableRowView::setFloating(bool floating)
{
    if (floating_ == floating)
        return;
    floating_ = floating;
    setNeedsDisplay(true);
}

void TableRowView::setSelectionHighlightStyle(TableViewSelectionHighlightStyle style)
{
    if (highlightStyle_ == style)
        return;
    highlightStyle_ = style;
    updateCellStyles();
    setNeedsDisplay(true);
}

void TableRowView::setBackgroundColor(Ref<Color> color)
{
    backgroundColor_ = std::move(color);
    setNeedsDisplay(true);
}

BackgroundStyle TableRowView::interiorBackgroundStyle() const
{
    // A selected row of an unfocused table counts as Normal: its selection is painted in the
    // secondary colour and its cells draw as on a plain row.
    const bool highlighted = selected_ && emphasized_ && highlightStyle_ != TableViewSelectionHighlightStyle::None;
    return highlighted ? BackgroundStyle::Emphasized : BackgroundStyle::Normal;
}

View* TableRowView::viewAtColumn(long column) const
{
    if (column < 0 || size_t(column) >= cells_.size())
        return nullptr;
    return cells_[size_t(column)].get();
}

void TableRowView::updateCellStyles()
{
    const BackgroundStyle style = interiorBackgroundStyle();
    // Slots may be null and cell views may be of other types; the cast passes over both.
    for (auto& cell : cells_)
        if (auto* tableCell = dynamic_cast<TableCellView*>(cell.get()))
            tableCell->setBackgroundStyle(style);
}

void TableRowView::drawRect(Rect dirtyRect)
{
    drawBackgroundInRect(dirtyRect);
    if (selected_ && highlightStyle_ != TableViewSelectionHighlightStyle::None && needsSelectionBackgroundView())
        drawSelectionInRect(dirtyRect);
}

void TableRowView::drawBackgroundInRect(Rect)
{
    Ref<Color> fill = backgroundColor_;
    // A colour that was set wins. Without one, a group row is filled just while it floats, as
    // other rows then pass beneath it.
    if (!fill && groupRowStyle_ && floating_)
        fill = Color::windowBackgroundColor();
    if (!fill)
        return;
    fill->setFill();
    rectFill(bounds());
}

void TableRowView::drawSelectionInRect(Rect)
{
    // Grey while the table is not focused in the key window.
    Ref<Color> fill = emphasized_ ? Color::alternateSelectedControlColor() : Color::system("secondarySelectedControlColor");
    fill->setFill();
    rectFill(bounds());
}

} // namespace ns
