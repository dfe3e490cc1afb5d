#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"

#include "ns/NotificationCenter.h"

KLChatsGroupInfoBaseCellView::KLChatsGroupInfoBaseCellView(ns::Rect frame) : ns::TableCellView(frame) {}

KLChatsGroupInfoBaseCellView::~KLChatsGroupInfoBaseCellView()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

KLChatsSessionInfoBaseInfo* KLChatsGroupInfoBaseCellView::info() const
{
    return dynamic_cast<KLChatsSessionInfoBaseInfo*>(objectValue().objectPointer());
}

// Least form: every row is 30 points high.
double KLChatsGroupInfoBaseCellView::calculateCellHeight(KLChatsSessionInfoBaseInfo* /*info*/, double /*maxWidth*/)
{
    return 30;
}
