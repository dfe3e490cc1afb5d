#pragma once
// KLChatExpandableButton: the small triangle beside a message's text that
// shows and hides its link previews: it points down while they show
// (isExpanded) and right while they are folded away. The owner sets its
// action and flips isExpanded on each click. Owned by its content view;
// main thread only.

#include "ns/Button.h"

#include <string>

class KLChatExpandableButton : public ns::Button {
public:
    static constexpr uint32_t kTriangleHex = 0x747487;

    explicit KLChatExpandableButton(ns::Rect frame = {});
    ~KLChatExpandableButton() override;

    bool isExpanded() const { return isExpanded_; }
    void setIsExpanded(bool expanded) { isExpanded_ = expanded; }
    const std::string& messageID() const { return messageID_; }
    void setMessageID(std::string id) { messageID_ = std::move(id); }

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatExpandableButton"; }

private:
    bool isExpanded_ = true;
    std::string messageID_;
};
