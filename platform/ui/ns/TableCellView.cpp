/*
 * Keeps a table cell's value and passes its row's background style down to the cells of the
 * controls directly inside it.
 */
#include "ns/TableCellView.h"

#include "ns/Cell.h"
#include "ns/Control.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

namespace ns {

TableCellView::TableCellView(Rect frame) : View(frame), backgroundStyle_(BackgroundStyle::Normal) {}

TableCellView::~TableCellView() = default;

void TableCellView::setBackgroundStyle(BackgroundStyle style)
{
    if (backgroundStyle_ == style)
        return;
    backgroundStyle_ = style;
    for (auto& subview : subviews()) {
        auto* control = dynamic_cast<Control*>(subview.get());
        // Plain views and controls without a cell have no style to take; controls nested deeper
        // are not reached.
        if (!control || !control->cell())
            continue;
        control->cell()->setBackgroundStyle(style);
        control->setNeedsDisplay(true);
    }
}

void TableCellView::setObjectValue(Value value)
{
    objectValue_ = std::move(value);
}

} // namespace ns
