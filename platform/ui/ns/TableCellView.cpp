#include "ns/TableCellView.h"

#include "ns/Cell.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

namespace ns {

TableCellView::TableCellView(Rect frame) : View(frame), backgroundStyle_(BackgroundStyle::Normal) {}

TableCellView::~TableCellView() = default;

void TableCellView::setObjectValue(Value value)
{
    objectValue_ = std::move(value);
}

} // namespace ns
