#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "contacts/KLBuddyAdapter.h"

KLChatsGroupInfoMemberCellView::KLChatsGroupInfoMemberCellView(ns::Rect frame) : KLChannelMemberCellView(frame) {}
KLChatsGroupInfoMemberCellView::~KLChatsGroupInfoMemberCellView() = default;

KLChatsSessionInfoMembersInfo* KLChatsGroupInfoMemberCellView::membersInfo() const
{
    return dynamic_cast<KLChatsSessionInfoMembersInfo*>(objectValue().objectPointer());
}

KLBuddyAdapter* KLChatsGroupInfoMemberCellView::getBuddy() const
{
    KLChatsSessionInfoMembersInfo* row = membersInfo();
    return row ? row->buddy.get() : nullptr;
}

bool KLChatsGroupInfoMemberCellView::isHoverSelected() const
{
    KLChatsSessionInfoMembersInfo* row = membersInfo();
    return row && row->isSelected;
}

void KLChatsGroupInfoMemberCellView::setup() { KLChannelMemberCellView::setup(); }
void KLChatsGroupInfoMemberCellView::updateUI() { KLChannelMemberCellView::updateUI(); }
void KLChatsGroupInfoMemberCellView::updateUIWhenSelectionChange(bool selected)
{
    if (KLChatsSessionInfoMembersInfo* row = membersInfo())
        row->isSelected = selected;
    setNeedsDisplay(true);
}
void KLChatsGroupInfoMemberCellView::onMouseEntered() { KLChannelMemberCellView::onMouseEntered(); }
