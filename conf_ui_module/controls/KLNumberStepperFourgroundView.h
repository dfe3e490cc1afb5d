#pragma once
// KLNumberStepperFourgroundView: the rounded border a KLNumberStepper draws
// over its field and arrows, in `groundColor` or, unset, a light blue. It
// only decorates: clicks pass through to the controls below it. Owned by
// its stepper; main thread only.

#include "ns/View.h"

namespace ns {
class Color;
}

class KLNumberStepperFourgroundView : public ns::View {
public:
    explicit KLNumberStepperFourgroundView(ns::Rect frame = {});

    const ns::Ref<ns::Color>& groundColor() const { return groundColor_; }
    void setGroundColor(ns::Ref<ns::Color> color);

    bool mouseDownCanMoveWindow() const override { return false; }
    // Never the target of a click.
    ns::View* hitTest(ns::Point pointInSuperview) override;
    // The bounds inset by 1, rounded by 3, stroked 2 wide.
    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::Color> groundColor_;
};
