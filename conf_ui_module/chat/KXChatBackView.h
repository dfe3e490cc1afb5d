#pragma once
// KXChatBackView: the white background of the chat's input pane. Owned by
// the chat's split view.

#include "ns/View.h"

class KXChatBackView : public ns::View {
public:
    explicit KXChatBackView(ns::Rect frame = {}) : ns::View(frame) {}
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KXChatBackView"; }
};
