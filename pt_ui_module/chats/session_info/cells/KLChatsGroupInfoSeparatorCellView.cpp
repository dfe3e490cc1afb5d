/*
 * Draws a horizontal line one point thick through the middle of the cell, 16 points in from either
 * side, over whatever the base class has drawn.
 */
#include "chats/session_info/cells/KLChatsGroupInfoSeparatorCellView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

#include <cmath>

KLChatsGroupInfoSeparatorCellView::KLChatsGroupInfoSeparatorCellView(ns::Rect frame)
    : KLChatsGroupInfoBaseCellView(frame)
{
}

void KLChatsGroupInfoSeparatorCellView::drawRect(ns::Rect dirtyRect)
{
    KLChatsGroupInfoBaseCellView::drawRect(dirtyRect);
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    // Rounded up to a whole coordinate: a height of 20 gives 10 and a height of 21 gives 11.
    const double y = std::ceil(bounds().size.height / 2);
    context->setStrokeColor(ns::Color::fromHex(kLineColor));
    context->setLineWidth(1);
    context->strokeLine({16, y}, {bounds().size.width - 16, y});
}

std::string KLChatsGroupInfoSeparatorCellView::accessibilityLabel() const
{
    return KXBundleHelper::localizedString("Dividing line");
}
