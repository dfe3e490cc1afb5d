#pragma once
// KXCloseButton: the small close cross of a manual-close banner, 12 by 12
// points at the banner's top right. It draws only the cross, lighter at rest
// and darker while the pointer is over it; its owner sets what a click does.

#include "KCommonUI/KLButtons.h"

class KXCloseButton : public KXTrackingButton {
public:
    static constexpr double kSize = 12;
    // The cross's colours at rest and under the pointer (hexadecimal RGB).
    static constexpr const char* kNormalColor = "dddddd";
    static constexpr const char* kHoverColor = "888888";

    explicit KXCloseButton(ns::Rect frame = ns::Rect(0, 0, kSize, kSize));
    std::string className() const override { return "KXCloseButton"; }

    void drawRect(ns::Rect dirtyRect) override;
    void drawCross();
};
