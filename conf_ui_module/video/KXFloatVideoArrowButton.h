#pragma once
// KXFloatVideoArrowButton: a thin strip with a drawn chevron that lies over
// the videos of the floating video window, one at each end of the floating
// strip. Either the previous-page strip (left in a row, top in a column) or
// the next-page one; dark gradient background (black while pressed) and a
// light grey chevron (blue while pressed). Made by the floating panel on
// its first layout pass and kept until the panel goes. Main thread only.

#include "KCommonUI/KLButtons.h"

namespace ns {
class Gradient;
}

class KXFloatVideoArrowButton : public KXTrackingButton {
public:
    explicit KXFloatVideoArrowButton(ns::Rect frame) : KXTrackingButton(frame) {}
    ~KXFloatVideoArrowButton() override;
    // Called right after make: keeps the flag, makes the gradient, textured
    // square bezel, horizontal layout.
    void initWithFrame(bool showInLeftOrTop);
    std::string className() const override { return "KXFloatVideoArrowButton"; }

    // Vertical: the strip is a column. Redraws at once.
    void switchVideosLayout(bool vertical);
    bool isVerticalVideoLayout() const { return isVerticalVideoLayout_; }
    bool showInLeftOrTop() const { return showInLeftOrTop_; }
    void resetFrame(ns::Rect rect) { setFrame(rect); }
    ns::Gradient* gradient() const { return gradient_.get(); }

    void drawRect(ns::Rect dirty) override;

private:
    bool showInLeftOrTop_ = false;
    bool isVerticalVideoLayout_ = false;
    ns::Ref<ns::Gradient> gradient_;
};
