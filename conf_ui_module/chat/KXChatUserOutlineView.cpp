#include "chat/KXChatUserOutlineView.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"

void KXChatUserOutlineView::keyDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    if (event.keyCode() == kReturnKeyCode && action()) {
        const auto handler = action();
        handler(this);
    }
    ns::OutlineView::keyDown(event);
}

void KXChatUserOutlineView::drawSelectionOfRow(long row, bool focused)
{
    if (drawHighlight_ && isRowSelected(row)) {
        ns::Color::srgb(0.92, 0.97, 1.0)->setFill();
        ns::rectFill(rectOfRow(row));
    }
    ns::OutlineView::drawSelectionOfRow(row, focused);
}
