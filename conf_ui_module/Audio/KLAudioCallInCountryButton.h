#pragma once
// KLAudioCallInCountryButton: the join-audio window's call-in country
// chooser: the framework button's background, the country's flag at its
// left and a drop-down mark near its right edge. Owned by its superview;
// main thread only.

#include "KCommonUI/KLButtons.h"

class KLAudioCallInCountryButton : public KLButton {
public:
    // The drop-down mark: its width, its height and its right corner's
    // distance from the right edge; the flag's distance from the left.
    static constexpr double kMarkWidth = 10;
    static constexpr double kMarkHeight = 6;
    static constexpr double kMarkRightInset = 10;
    static constexpr double kFlagX = 10;

    using KLButton::KLButton;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLAudioCallInCountryButton"; }
};
