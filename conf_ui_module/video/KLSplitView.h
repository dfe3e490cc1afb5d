#pragma once
// KLSplitView: the vertical split view that puts a received share beside the
// videos. Its 6-point divider is drawn black, or light with a grip while the
// toolbar shows; the pointer over the divider band (a little wider than the
// divider, to the right) lights it. Tracks mouse moves while in a window.

#include "ns/SplitView.h"

namespace ns {
class TrackingArea;
}

class KLSplitView : public ns::SplitView {
public:
    static constexpr double kDividerThickness = 6;
    static constexpr double kGripHeight = 26;

    using ns::SplitView::SplitView;

    double dividerThickness() const override { return kDividerThickness; }
    void drawDividerInRect(ns::Rect rect) override;
    void mouseMoved(ns::Event& event) override;
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* window) override;
    void viewDidMoveToWindow() override;

    bool hover() const { return hover_; }
    // Whether x (in the view) lies on the divider band of a first pane of
    // that width.
    static bool isOverDivider(double x, double firstPaneWidth);

private:
    void createTrackingArea();
    void destroyTrackingArea();
    // The divider draws over the share while it is annotated or remotely
    // controlled (with the toolbar allowed to hide).
    bool isOverlayMode() const;
    static bool isToolbarShown();

    ns::Ref<ns::TrackingArea> trackingArea_;
    bool hover_ = false;
};
