#pragma once
// KLChatsNewMessageReminderButton: the red floating pill that reports new
// messages, mentions or marked-unread messages out of view, with an up or
// down arrow. Its title follows its kind (atType) and counts on every
// change. A message list keeps two (new messages and mentions; marked
// unread), the chat list two more (style 1 below, style 2 above); owners
// show, hide and place them and send cleanUp before they let go. Owned by
// its superview; main thread only.

#include "main_window/widgets/KLIMBaseButton.h"

#include <cstdint>

class KLChatsNewMessageReminderButton : public KLIMBaseButton {
public:
    // Background shapes: a rounded rectangle, and the chat list's lower and
    // upper buttons (rounded on the side away from the list's edge).
    static constexpr int64_t kStyleRounded = 0;
    static constexpr int64_t kStyleDown = 1;
    static constexpr int64_t kStyleUp = 2;
    // What the title counts.
    static constexpr uint64_t kAtTypeNewMessages = 0;
    static constexpr uint64_t kAtTypeMe = 1;
    static constexpr uint64_t kAtTypeAll = 2;
    static constexpr uint64_t kAtTypeMarkUnread = 3;
    static constexpr const char* kUpArrowImage = "NewUI_Chats_Icon_UpArrow";
    static constexpr const char* kDownArrowImage = "NewUI_Chats_Icon_DownArrow";
    static constexpr uint32_t kFillHex = 0xE02828;
    static constexpr uint32_t kPressedFillHex = 0xCC1D1D;

    explicit KLChatsNewMessageReminderButton(ns::Rect frame = {});

    // --- State (each setter acts on a change only) -------------------------------------
    int64_t unreadCount() const { return unreadCount_; }
    void setUnreadCount(int64_t count);
    int64_t atCount() const { return atCount_; }
    void setAtCount(int64_t count);
    uint64_t atType() const { return atType_; }
    void setAtType(uint64_t type);
    bool isUpArrow() const { return isUpArrow_; }
    // Also sets the arrow image the first time.
    void setIsUpArrow(bool up);
    int64_t style() const { return style_; }
    // Only stored: the next redraw uses it.
    void setStyle(int64_t style) { style_ = style; }

    // --- Title and size ----------------------------------------------------------------
    // The title for the kind and counts, white system font 13, centred.
    void updateAttributedTitle();
    // Title width + image width + 27.
    float fitWidth() const;
    // The title; for mentions and marked-unread messages followed by "Messages".
    std::string accessibilityLabel() const override;

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatsNewMessageReminderButton"; }

private:
    int64_t unreadCount_ = 0;
    int64_t atCount_ = 0;
    uint64_t atType_ = kAtTypeNewMessages;
    bool isUpArrow_ = false;
    bool hasArrow_ = false;
    int64_t style_ = kStyleRounded;
};
