#pragma once
// KLChatsUnreadView: the badge at the trailing end of a chat-list session
// row and of a collapsed group row: a red rounded count, a red dot (a count
// of 0: unread messages the row's notification setting does not count) or
// the send-error image. The owner sets all three properties on every
// update and gives the badge's width constraint fitWidth(). Main thread only.

#include "ns/View.h"

#include <cstdint>
#include <string>

class KLChatsUnreadView : public ns::View {
public:
    static constexpr uint32_t kBadgeColorHex = 0xE02828;
    static constexpr const char* kErrorImage = "NewUI_Error_Image";

    explicit KLChatsUnreadView(ns::Rect frame = {});

    uint64_t unreadCount() const { return unreadCount_; }
    // Redraws.
    void setUnreadCount(uint64_t count);
    bool showError() const { return showError_; }
    // Redraws.
    void setShowError(bool show);
    bool isHighlight() const { return isHighlight_; }
    // Only stores the flag: the owner asks for the redraw.
    void setIsHighlight(bool highlight) { isHighlight_ = highlight; }

    // "%ld" below 100, "99+" from 100 on.
    static std::string countText(uint64_t count);
    // 16 for the error, 12 for the dot, else the count's width + 10, rounded up.
    double fitWidth() const;

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatsUnreadView"; }
    std::string dumpSummary() const override;

private:
    uint64_t unreadCount_ = 0;
    bool isHighlight_ = false;
    bool showError_ = false;
};
