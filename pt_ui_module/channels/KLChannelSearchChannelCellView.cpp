/*
 * Lets a channel row draw from the picker's row model: the object value is cast to the model and
 * its buddy to a channel, so a row that holds a person yields no channel.
 */
#include "channels/KLChannelSearchChannelCellView.h"

#include "channels/KLChannelSearchMemberInfo.h"
#include "contacts/KLIMAvatarView.h"
#include "im_bridge/KLSessionGroupAdapter.h"

KLSessionGroupAdapter* KLChannelSearchChannelCellView::getAdapter() const
{
    auto* info = dynamic_cast<KLChannelSearchMemberInfo*>(objectValue().objectPointer());
    return info ? dynamic_cast<KLSessionGroupAdapter*>(info->buddy.get()) : nullptr;
}

bool KLChannelSearchChannelCellView::isHoverSelected() const
{
    auto* info = dynamic_cast<KLChannelSearchMemberInfo*>(objectValue().objectPointer());
    return info && info->isHoverSelected;
}

void KLChannelSearchChannelCellView::updateUI()
{
    // The inset is set after the base redraw, so it has the last word.
    KLChannelCellView::updateUI();
    if (KLIMAvatarView* avatar = avatarImageView())
        avatar->setInset(ns::Size{3, 3});
}
