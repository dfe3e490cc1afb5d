/*
 * Paints selected rows in the owner's colour, focused or not, and falls back to the base table
 * without one. Setting the colour redraws the view, so rows already selected change too.
 */
#include "KCommonUI/KLChatTableView.h"

#include "ns/GraphicsContext.h"

void KLChatTableView::setSelectedRowColor(ns::Ref<ns::Color> color)
{
    selectedRowColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLChatTableView::drawSelectionOfRow(long row, bool focused)
{
    if (!selectedRowColor_) {
        ns::TableView::drawSelectionOfRow(row, focused);
        return;
    }
    selectedRowColor_->setFill();
    ns::rectFill(rectOfRow(row));
}
