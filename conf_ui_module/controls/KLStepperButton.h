#pragma once
// KLStepperButton: the up or down arrow of a KLNumberStepper: its state
// colour filling the button's shape, and a small dark triangle pointing up
// or down in its centre (a flipped view). Owned by its stepper; main thread
// only.

#include "KCommonUI/KLButtons.h"

class KLStepperButton : public KLButton {
public:
    explicit KLStepperButton(ns::Rect frame = {});

    bool isupper() const { return isupper_; }
    void setIsupper(bool isupper);

    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;
    // The increment arrow for the up button, the decrement arrow otherwise.
    std::string accessibilitySubrole() const override;

private:
    bool isupper_ = false;
};
