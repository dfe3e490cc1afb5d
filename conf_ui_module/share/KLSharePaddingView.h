#pragma once
// KLSharePaddingView: the teal frame drawn around the screen whose tile is
// selected; it draws only while two or more screens exist.

#include "ns/View.h"

class KLSharePaddingView : public ns::View {
public:
    static constexpr double kLineWidth = 15;

    explicit KLSharePaddingView(ns::Rect frame = {}) : ns::View(frame) {}
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLSharePaddingView"; }
};
