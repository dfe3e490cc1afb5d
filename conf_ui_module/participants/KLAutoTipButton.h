#pragma once
// KLAutoTipButton: a button of the participants panel whose tool tip is
// the one set on it, or, without one, its title while the title is cut by
// the button's width, so a cut title shows whole on hover. The tip is
// worked out again whenever the button is resized or drawn.

#include "KCommonUI/KLButtons.h"

#include <functional>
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

    // Draws the background at rest (enabled, not pressed, hovered or
    // selected) in place of the normal colour; given the button's size.
    using BackgroundDrawer = std::function<void(ns::Size size)>;
    void setBackgroundDrawer(BackgroundDrawer drawer) { backgroundDrawer_ = std::move(drawer); }
    // The title colour while selected; unset keeps the others.
    void setSelectTitleColor(ns::Ref<ns::Color> color);
    // Drops the hover look (a menu it opened took the pointer's exit).
    void resetHoverState() { setHovered(false); }

    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLAutoTipButton"; }

private:
    void refreshToolTip();
    void drawBackground() override;
    ns::Ref<ns::Color> getDisplayTitleColor() const override;
    std::string customToolTip_;
    BackgroundDrawer backgroundDrawer_;
    ns::Ref<ns::Color> selectTitleColor_;
};
