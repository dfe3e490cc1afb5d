/*
 * Fills only the band at its top edge and leaves the rest of the view unpainted.
 */
#include "chat/KXChatTipUserLeftView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"

void KXChatTipUserLeftView::drawRect(ns::Rect)
{
    const ns::Rect box = bounds();
    ns::Color::deviceRGB(1.0, 0.9412, 0.7059)->setFill();
    ns::rectFill(ns::Rect(box.origin.x, box.origin.y + box.size.height - kBandHeight, box.size.width, kBandHeight));
}
