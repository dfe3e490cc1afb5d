#include "channels/KLChannelMemberCellView.h"

#include "contacts/KLBuddyAdapter.h"

#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

KLChannelMemberCellView::KLChannelMemberCellView(ns::Rect frame) : KLChatContactsCellView(frame) {}
KLChannelMemberCellView::~KLChannelMemberCellView() = default;

void KLChannelMemberCellView::setup() { KLChatContactsCellView::setup(); needShowAdmin = true; }
void KLChannelMemberCellView::updateUI() { KLChatContactsCellView::updateUI(); }
void KLChannelMemberCellView::updateTextColor() { KLChatContactsCellView::updateTextColor(); }
KLBuddyAdapter* KLChannelMemberCellView::getBuddy() const
{
    return dynamic_cast<KLBuddyAdapter*>(objectValue().objectPointer());
}
bool KLChannelMemberCellView::isHoverSelected() const { return isSelected(); }
double KLChannelMemberCellView::nameTrailingConstraint() const { return 40; }
