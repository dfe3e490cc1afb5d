#pragma once
// KLPListPopupButton and KLPListPopupButton2: buttons of the participants
// panel that open a menu. The first draws its title at the left and a
// triangle pointing right at its right end; the second centres its title
// and a down chevron together.

#include "KCommonUI/KLButtons.h"

class KLPListPopupButton : public KLButton {
public:
    using KLButton::KLButton;
    void drawRect(ns::Rect dirtyRect) override;
    // The title at x 8, then the triangle.
    void drawRectWithTitleOnly();
    std::string className() const override { return "KLPListPopupButton"; }
};

class KLPListPopupButton2 : public KLButton {
public:
    using KLButton::KLButton;
    void drawRect(ns::Rect dirtyRect) override;
    // The title and the chevron, centred together.
    void drawRectWithTitleOnly();
    std::string className() const override { return "KLPListPopupButton2"; }
};
