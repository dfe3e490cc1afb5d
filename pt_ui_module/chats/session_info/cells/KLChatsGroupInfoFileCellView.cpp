#include "chats/session_info/cells/KLChatsGroupInfoFileCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"

KLChatsGroupInfoFileCellView::KLChatsGroupInfoFileCellView() = default;
KLChatsGroupInfoFileCellView::~KLChatsGroupInfoFileCellView() = default;

KLChatsSessionInfoFilesInfo* KLChatsGroupInfoFileCellView::filesInfo() const { return nullptr; }

double KLChatsGroupInfoFileCellView::cellWidth() const
{
    const double width = bounds().size.width;
    return width > 100 ? width : kNarrowWidth;
}

void KLChatsGroupInfoFileCellView::updateUI() { updateUIFromFileItem(); }
void KLChatsGroupInfoFileCellView::addEmoji(ns::Object* sender) { KLPTSearchFilesItemView::addEmoji(sender); }
