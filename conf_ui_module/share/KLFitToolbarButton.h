#pragma once
// KLFitToolbarButton: a button of the floating toolbar's strip. It draws as
// the meeting toolbar's buttons do (image above title), but a press is
// handed to the FIT manager as the start of a drag of the strip: the button
// acts only when it was released where it was pressed, so the strip can
// be dragged by any of its buttons.

#include "toolbar/KLToolbarButton.h"

class KLFitToolbarButton : public KLToolbarButton {
public:
    using KLToolbarButton::KLToolbarButton;
    std::string className() const override { return "KLFitToolbarButton"; }

    // The dump line adds the badge shown, when one is.
    std::string dumpSummary() const override;

    // The strip floats over what I share without taking the focus: its
    // first click acts.
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
};
