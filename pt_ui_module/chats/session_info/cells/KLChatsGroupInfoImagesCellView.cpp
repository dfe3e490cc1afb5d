#include "chats/session_info/cells/KLChatsGroupInfoImagesCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "chats/session_info/cells/KLChatsImagesCollectionView.h"

KLChatsGroupInfoImagesCellView::KLChatsGroupInfoImagesCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame) {}
KLChatsGroupInfoImagesCellView::~KLChatsGroupInfoImagesCellView() = default;

KLChatsSessionInfoImagesInfo* KLChatsGroupInfoImagesCellView::imagesInfo() const
{
    return dynamic_cast<KLChatsSessionInfoImagesInfo*>(info());
}

// Least form: the grid is not made yet.
void KLChatsGroupInfoImagesCellView::updateUI() { selectedIndex_ = -1; }
void KLChatsGroupInfoImagesCellView::updateUIWhenSelectionChange(bool selected)
{
    if (!selected)
        unselectAll();
}
void KLChatsGroupInfoImagesCellView::mouseMoved() {}
void KLChatsGroupInfoImagesCellView::unselectAll() { selectedIndex_ = -1; }
