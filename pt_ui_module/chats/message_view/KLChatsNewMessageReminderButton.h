#pragma once
// KLChatsNewMessageReminderButton: the chat list's floating "unread above /
// below" button: an arrow (up or down) with the count of unread sessions
// out of view. The list keeps two (style 1 below, style 2 above) and sends
// them cleanUp before it releases them. Owned by its superview; main
// thread only.

#include "main_window/widgets/KLIMBaseButton.h"

#include <cstdint>

class KLChatsNewMessageReminderButton : public KLIMBaseButton {
public:
    static constexpr int64_t kStyleDown = 1;
    static constexpr int64_t kStyleUp = 2;
    static constexpr const char* kUpArrowImage = "plistArrowTop";
    static constexpr const char* kDownArrowImage = "plistArrowBottom";

    explicit KLChatsNewMessageReminderButton(ns::Rect frame = {}) : KLIMBaseButton(frame) {}

    int64_t unreadCount() const { return unreadCount_; }
    // The count shown; the title reads it ("" for 0).
    void setUnreadCount(int64_t count);
    bool isUpArrow() const { return isUpArrow_; }
    // YES shows the up-arrow image, NO the down-arrow image.
    void setIsUpArrow(bool up);
    int64_t style() const { return style_; }
    void setStyle(int64_t style);

private:
    int64_t unreadCount_ = 0;
    bool isUpArrow_ = false;
    int64_t style_ = 0;
};
