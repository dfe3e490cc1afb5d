#pragma once
// KLFeedbackView: the root of the nonverbal feedback strip, 451 x 70 points,
// with a thin light line along its bottom edge. Owned by the participants
// panel's container while the strip shows.

#include "ns/View.h"

class KLFeedbackView : public ns::View {
public:
    static constexpr double kWidth = 451;
    static constexpr double kHeight = 70;

    explicit KLFeedbackView(ns::Rect frame = ns::Rect(0, 0, kWidth, kHeight)) : ns::View(frame) {}
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLFeedbackView"; }
};
