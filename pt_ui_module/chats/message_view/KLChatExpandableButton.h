#pragma once
// KLChatExpandableButton: the small triangle beside a message's text that
// shows and hides its link previews: it points down while they show
// (isExpanded) and right while they are folded away, centred in the
// button whatever its size. The owner sets its action and flips isExpanded
// on each click. Owned by its content view; main thread only.

#include "ns/Button.h"

#include <string>
#include <vector>

class KLChatExpandableButton : public ns::Button {
public:
    // The triangle's long side and its grey.
    static constexpr double kTriangleSide = 8;
    static constexpr double kTriangleGrey = 0.2;

    // Bordered, regular square bezel.
    explicit KLChatExpandableButton(ns::Rect frame = {});
    ~KLChatExpandableButton() override;

    bool isExpanded() const { return isExpanded_; }
    void setIsExpanded(bool expanded) { isExpanded_ = expanded; }
    const std::string& messageID() const { return messageID_; }
    void setMessageID(std::string id) { messageID_ = std::move(id); }

    // The triangle's corners for a button of that size, as drawRect fills them.
    static std::vector<ns::Point> trianglePoints(ns::Size size, bool expanded);
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatExpandableButton"; }

private:
    bool isExpanded_ = true;
    std::string messageID_;
};
