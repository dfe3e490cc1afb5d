#pragma once
// KLChatMoreButton: a small drawn drop-down button: a rounded box with a
// downward chevron, grey on a pale box, white on a dark box while pressed.
// Not flipped: the chevron's tip is its lowest point. Placed and given its
// action by its owner; main thread only.

#include "ns/Button.h"

#include <vector>

class KLChatMoreButton : public ns::Button {
public:
    static constexpr double kRadius = 3;
    static constexpr double kPressedGrey = 1.0 / 3;
    static constexpr double kBoxGrey = 250.0 / 255;
    static constexpr double kLineGrey = 180.0 / 255;

    explicit KLChatMoreButton(ns::Rect frame = {});

    // The chevron's closed outline for bounds of that size.
    static std::vector<ns::Point> chevronPoints(ns::Size size);
    bool isFlipped() const override { return false; }
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatMoreButton"; }
};
