#include "chats/message_view/KLChatsNewMessageReminderButton.h"

#include "ns/Image.h"

#include <string>

void KLChatsNewMessageReminderButton::setUnreadCount(int64_t count)
{
    unreadCount_ = count;
    setTitle(count > 0 ? std::to_string(count) : std::string());
    setNeedsDisplay(true);
}

void KLChatsNewMessageReminderButton::setIsUpArrow(bool up)
{
    isUpArrow_ = up;
    setImage(ns::Image::named(up ? kUpArrowImage : kDownArrowImage));
    setNeedsDisplay(true);
}

void KLChatsNewMessageReminderButton::setStyle(int64_t style)
{
    style_ = style;
    if (style == kStyleDown || style == kStyleUp)
        setIsUpArrow(style == kStyleUp);
    setNeedsDisplay(true);
}
