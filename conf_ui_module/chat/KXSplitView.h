#pragma once
// KXSplitView: the chat's split view (messages above, input below). It is
// never lower than 100 points, and its divider shows only while the pointer
// is over it (white otherwise), followed through a tracking area that exists
// while the view is in a window. Owned by the chat window controller.

#include "ns/SplitView.h"

namespace ns {
class TrackingArea;
}

class KXSplitView : public ns::SplitView {
public:
    static constexpr double kMinimumHeight = 100;

    explicit KXSplitView(ns::Rect frame = {}) : ns::SplitView(frame) {}
    ~KXSplitView() override;

    bool isHovered() const { return hovered_; }
    ns::TrackingArea* trackingArea() const { return trackingArea_.get(); }
    // Once, over the bounds inset by 1; added when not there yet.
    void createTrackingArea();
    void destroyTrackingArea();

    void setFrame(ns::Rect frame) override;
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* window) override;
    void viewDidMoveToWindow() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void drawDividerInRect(ns::Rect rect) override;
    std::string className() const override { return "KXSplitView"; }

private:
    ns::Ref<ns::TrackingArea> trackingArea_;
    bool hovered_ = false;
};
