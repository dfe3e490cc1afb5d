#include "contacts/KLUserAvatarView.h"

KLUserAvatarView::KLUserAvatarView(ns::Rect frame) : KLChatsRowAvatarView(frame) {}

void KLUserAvatarView::setRadius(double radius)
{
    if (cornerRadius == radius)
        return;
    cornerRadius = radius;
    setNeedsDisplay(true);
}

void KLUserAvatarView::setInset(double horizontal, double vertical)
{
    if (inset_.width == horizontal && inset_.height == vertical)
        return;
    inset_ = {horizontal, vertical};
    setNeedsDisplay(true);
}

void KLUserAvatarView::setJid(const std::string& value)
{
    jid = value;
}

void KLUserAvatarView::setType(uint64_t type)
{
    if (avatarType == type)
        return;
    avatarType = type;
    setNeedsDisplay(true);
}

void KLUserAvatarView::setImage(ns::Ref<ns::Image> image)
{
    picture = std::move(image);
    setNeedsDisplay(true);
}

void KLUserAvatarView::setPresenceType(uint64_t type)
{
    if (presenceType == type)
        return;
    presenceType = type;
    setNeedsDisplay(true);
}

void KLUserAvatarView::setIsHighlighted(bool highlighted)
{
    if (isHighlighted == highlighted)
        return;
    isHighlighted = highlighted;
    setNeedsDisplay(true);
}

void KLUserAvatarView::setNeedShowPresence(bool show)
{
    if (needShowPresence_ == show)
        return;
    needShowPresence_ = show;
    setNeedsDisplay(true);
}
