#pragma once
// KLDirectShareBgView: the direct-share bar's green background and its drag
// handle. Dragging moves the bar sideways only, kept on its screen and
// against the menu bar. Owned by the bar's content view.

#include "KCommonUI/KLBackgroundView.h"

namespace ns {
class Color;
}

class KLDirectShareBgView : public KLBackgroundView {
public:
    using KLBackgroundView::KLBackgroundView;

    ns::Color* borderColor() const { return border_.get(); }
    void setBorderColor(ns::Ref<ns::Color> color) { border_ = std::move(color); }
    int cornerType() const { return cornerType_; }
    void setCornerType(int type) { cornerType_ = type; }

    bool mouseDownCanMoveWindow() const override { return false; }
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;

    ns::Point startPoint() const { return startPoint_; }
    ns::Rect startRect() const { return startRect_; }

    // The top of the screen below the menu bar, less height: the only y
    // the bar takes.
    static double barOriginY(const ns::Rect& screenFrame, double height);

private:
    ns::Ref<ns::Color> border_;
    int cornerType_ = 0;
    ns::Point startPoint_;
    ns::Rect startRect_;
};
