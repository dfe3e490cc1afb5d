#include "chats/session_info/cells/KLChatsGroupInfoSeparatorCellView.h"

KLChatsGroupInfoSeparatorCellView::KLChatsGroupInfoSeparatorCellView(ns::Rect frame)
    : KLChatsGroupInfoBaseCellView(frame)
{
}

// Least form: the line is not drawn.
void KLChatsGroupInfoSeparatorCellView::drawRect(ns::Rect /*dirtyRect*/) {}
std::string KLChatsGroupInfoSeparatorCellView::accessibilityLabel() const { return {}; }
