/*
 * Shows a group member by letting the channel member row do its work and then laying the panel's
 * fonts, avatar and name over it. The selected state is kept in the row object, not in the cell.
 * updateUIWhenSelectionChange writes it there and refreshes, and the base row reads it back
 * through isHoverSelected.
 */
#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserAvatarView.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Font.h"
#include "ns/TextField.h"

KLChatsGroupInfoMemberCellView::KLChatsGroupInfoMemberCellView(ns::Rect frame) : KLChannelMemberCellView(frame) {}

KLChatsGroupInfoMemberCellView::~KLChatsGroupInfoMemberCellView() = default;

KLChatsSessionInfoMembersInfo* KLChatsGroupInfoMemberCellView::membersInfo() const
{
    // Null when the cell has no object or one of another type; getBuddy and isHoverSelected then
    // report no buddy and no selection.
    return dynamic_cast<KLChatsSessionInfoMembersInfo*>(objectValue().objectPointer());
}

void KLChatsGroupInfoMemberCellView::setup()
{
    // The base runs first so that the 12-point fonts are the last ones set.
    KLChannelMemberCellView::setup();
    nameTextField()->setFont(ns::Font::systemFont(12));
    adminTextField()->setFont(ns::Font::systemFont(12));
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

void KLChatsGroupInfoMemberCellView::updateUI()
{
    KLChannelMemberCellView::updateUI();
    KLBuddyAdapter* buddy = getBuddy();
    // Without a buddy the row stays as the base class left it.
    if (!buddy)
        return;
    KLUserAvatarView* avatar = avatarImageView();
    avatar->setRadius(kAvatarRadius);
    avatar->setInset({4, 4});
    avatar->setJid(buddy->m_jID);
    avatar->setType(0);
    avatar->setImage(KLNewCommonAPI::getUserAvatarByID(buddy->m_jID));
    avatar->setPresenceType(buddy->presenceType);
    nameTextField()->setStringValue(buddy->m_screenName);
}

void KLChatsGroupInfoMemberCellView::updateUIWhenSelectionChange(bool selected)
{
    if (KLChatsSessionInfoMembersInfo* row = membersInfo())
        row->isSelected = selected;
    // The tool buttons and colours follow the hover look, which is the selection.
    updateUI();
    setNeedsDisplay(true);
}

void KLChatsGroupInfoMemberCellView::onMouseEntered()
{
    KLChannelMemberCellView::onMouseEntered();
}
