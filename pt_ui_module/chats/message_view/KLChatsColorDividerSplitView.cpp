/*
 * Keeps the divider colour an owner sets, asks for a redraw on each set, and supplies a fixed
 * colour otherwise.
 */
#include "chats/message_view/KLChatsColorDividerSplitView.h"

#include "ns/Color.h"

void KLChatsColorDividerSplitView::setDividerDrawColor(ns::Ref<ns::Color> color)
{
    dividerDrawColor_ = std::move(color);
    setNeedsDisplay(true);
}

ns::Ref<ns::Color> KLChatsColorDividerSplitView::dividerColor() const
{
    if (dividerDrawColor_)
        return dividerDrawColor_;
    return ns::Color::calibratedRGB(43.0 / 255, 42.0 / 255, 61.0 / 255, 1);
}
