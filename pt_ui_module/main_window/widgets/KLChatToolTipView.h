#pragma once
// KLChatToolTipView: the dark speech bubble of the text tooltip: one line
// of white text in a rounded #39394D body whose arrow points down at
// angleLocation. Owned by its window; main thread only.

#include "ns/View.h"

#include <string>

class KLChatToolTipView : public ns::View {
public:
    static constexpr double kFontSize = 11;
    static constexpr double kArrowHeight = 4;

    explicit KLChatToolTipView(ns::Rect frame = {});

    const std::string& string() const { return string_; }
    void setString(std::string text) { string_ = std::move(text); }
    // Where the arrow's tip is, in view coordinates.
    float angleLocation() const { return angleLocation_; }
    void setAngleLocation(float x) { angleLocation_ = x; }

    // The left end of the arrow's base: never closer than 6 points to
    // either end of the bubble.
    static double arrowBaseLeft(double arrowTip, double width);
    void drawRect(ns::Rect dirtyRect) override;
    // Its text, as the window tree shows it.
    std::string dumpSummary() const override;

private:
    std::string string_;
    float angleLocation_ = 0;
};
