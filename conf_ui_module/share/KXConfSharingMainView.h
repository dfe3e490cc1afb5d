#pragma once
// KXConfSharingMainView: the root view of a received share's area. It paints
// the area light grey inside a one-point dark grey frame and takes the
// double-click that switches between the share and the videos or in and
// out of full screen. Keeps its controller as KXConfView does.

#include "frame/layout/KXConfView.h"

class KXConfSharingMainView : public KXConfView {
public:
    using KXConfView::KXConfView;
    std::string className() const override { return "KXConfSharingMainView"; }

    void drawRect(ns::Rect dirty) override;
    // A click count of exactly 2 goes to the controller; other clicks do
    // nothing here.
    void mouseDown(ns::Event& event) override;
};
