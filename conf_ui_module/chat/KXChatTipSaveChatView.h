#pragma once
// KXChatTipSaveChatView: the green background of the chat's "Chat saved."
// tip page. Owned by the tip bar's tab view.

#include "ns/View.h"

class KXChatTipSaveChatView : public ns::View {
public:
    explicit KXChatTipSaveChatView(ns::Rect frame = {}) : ns::View(frame) {}
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KXChatTipSaveChatView"; }
};
