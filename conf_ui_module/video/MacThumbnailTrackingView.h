#pragma once
// MacThumbnailTrackingView: a view that knows whether the pointer is over
// it. Its tracking area (entered and exited, always active, over the
// visible rect) exists exactly while the view is in a window: made when it
// joins one, dropped when it leaves, in cleanUp and on destruction. Hiding
// the view forgets the hover. Main thread only.

#include "ns/View.h"

namespace ns {
class TrackingArea;
}

class MacThumbnailTrackingView : public ns::View {
public:
    explicit MacThumbnailTrackingView(ns::Rect frame) : ns::View(frame) {}
    ~MacThumbnailTrackingView() override;
    std::string className() const override { return "MacThumbnailTrackingView"; }
    // Drops the tracking area.
    virtual void cleanUp();

    bool hovered() const { return hovered_; }
    ns::TrackingArea* trackingArea() const { return trackingArea_.get(); }

    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void setHidden(bool hidden) override;

private:
    void addTrackingAreaIfNeeded();
    void removeTrackingAreaIfHeld();

    bool hovered_ = false;
    ns::Ref<ns::TrackingArea> trackingArea_;
};
