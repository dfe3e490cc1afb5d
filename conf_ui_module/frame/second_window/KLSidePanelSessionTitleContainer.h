#pragma once
// KLSidePanelSessionTitleContainer: the click area of a side-panel section's
// title strip. A click collapses or expands the section (the section view is
// the strip's superview); a click within 0.4 s of the last one it took is
// ignored, so a double click toggles once. Owned by the title strip; main
// thread only.

#include "KCommonUI/KLTagView.h"

class KLSidePanelSessionTitleContainer : public KLTagView {
public:
    using KLTagView::KLTagView;

    // Clicks this close to the last one taken are ignored.
    static constexpr double kMinClickInterval = 0.4;

    void mouseUp(ns::Event& event) override;
    void mouseDown(ns::Event&) override {}

    double previousMouseUpTime() const { return previousMouseUpTime_; }

private:
    double previousMouseUpTime_ = 0;
};
