#pragma once
// KLAutoTipButton: a button of the participants panel whose tool tip is
// the one set on it, or, without one, its title while the title is cut by
// the button's width, so a cut title shows whole on hover. The tip is
// worked out again whenever the button is resized or drawn.

#include "KCommonUI/KLButtons.h"

#include <string>

class KLAutoTipButton : public KLButton {
public:
    using KLButton::KLButton;

    // The tool tip given by its owner; empty lets the title stand in.
    void setCustomToolTip(const std::string& tip);
    const std::string& customToolTip() const { return customToolTip_; }
    // The width the title and image need (the fitting width).
    int getFitWidth() const;
    // The tip shown now: the custom one, else the cut title, else "".
    std::string autoToolTip() const;

    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLAutoTipButton"; }

private:
    void refreshToolTip();
    std::string customToolTip_;
};
