#pragma once
// KLPopupMenuButton: the framework button that opens a menu of its owner's:
// the framework button's background, its image (image-only buttons show no
// title) and a small triangle pointing where the menu opens. The owner
// pops the menu up from the action; the button itself keeps no menu.
// Owned by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

class KLPopupMenuButton : public KLButton {
public:
    // Where the triangle points: none, up, right, down, left.
    static constexpr int kTriangleNone = 0;
    static constexpr int kTriangleUp = 1;
    static constexpr int kTriangleRight = 2;
    static constexpr int kTriangleDown = 3;
    static constexpr int kTriangleLeft = 4;
    static constexpr double kTriangleSize = 6;
    static constexpr double kTriangleInset = 6;

    explicit KLPopupMenuButton(ns::Rect frame = {}) : KLButton(frame) {}

    int triangleDirection() const { return triangleDirection_; }
    // Out-of-range directions draw no triangle.
    void setTriangleDirection(int direction);

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLPopupMenuButton"; }

private:
    int triangleDirection_ = kTriangleDown;
};
