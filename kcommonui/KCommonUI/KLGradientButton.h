#pragma once
// KLGradientButton: a framework button whose background is a gradient, one
// per state, through the button's rounded shape, under its border and
// title. The gradient for the state, first match: disabled (the disabled
// gradient, else the disabled background colour when set, else the normal
// gradient), pressed (the pressed gradient, else the normal one), normal.
// Without a gradient for the state the button draws as a KLButton.

#include "KCommonUI/KLButtons.h"

namespace ns {
class Gradient;
}

class KLGradientButton : public KLButton {
public:
    explicit KLGradientButton(ns::Rect frame = {});

    ns::Ref<ns::Gradient> normalGradient() const { return normal_; }
    void setNormalGradient(ns::Ref<ns::Gradient> gradient);
    ns::Ref<ns::Gradient> pressedGradient() const { return pressed_; }
    void setPressedGradient(ns::Ref<ns::Gradient> gradient);
    ns::Ref<ns::Gradient> disabledGradient() const { return disabled_; }
    void setDisabledGradient(ns::Ref<ns::Gradient> gradient);
    // Degrees, as the platform's gradients take them: 90 runs bottom to top.
    double gradientAngle() const { return angle_; }
    void setGradientAngle(double angle);

    // The gradient drawn in the present state; null when a colour (or
    // nothing) is drawn instead.
    ns::Ref<ns::Gradient> currentGradient() const;

protected:
    void drawBackground() override;

private:
    ns::Ref<ns::Gradient> normal_;
    ns::Ref<ns::Gradient> pressed_;
    ns::Ref<ns::Gradient> disabled_;
    double angle_ = 90;
};
