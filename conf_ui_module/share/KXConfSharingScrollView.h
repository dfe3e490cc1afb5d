#pragma once
// KXConfSharingScrollView: the transparent scroll view over a received
// share's render view. Its document view is the remote-control input view,
// sized by the received-share view controller to the scaled share; moving
// the scroll position only changes which part of the share the core draws.
// Three ways move it: dragging the share with the mouse, resting the mouse
// at an edge or corner (a timer steps towards that side), and the
// renderer's offsets while the presenter's pointer is followed.
// Mouse-downs go on to the controller's main view (the double-click is
// taken there). Owned by the controller, which clears the back reference
// with cleanUp. Main thread only.

#include "ns/ScrollView.h"

#include <cstdint>

namespace ns {
class Timer;
class TrackingArea;
} // namespace ns

class KXConfSharingMainViewController;

class KXConfSharingScrollView : public ns::ScrollView {
public:
    // Mouse moves, always, over the visible rectangle.
    static constexpr unsigned kTrackingOptions = 642;
    // The edge bands, the steps of the edge scrolling and its interval (the
    // single-precision 0.02 s).
    static constexpr double kEdgeBand = 10;
    static constexpr double kStepX = 20;
    static constexpr double kStepY = 12;
    static constexpr double kAutoScrollInterval = double(0.02f);
    // A drag step moves the share only this far from the pointer.
    static constexpr double kDragDistance = 10;

    explicit KXConfSharingScrollView(ns::Rect frame = {});
    ~KXConfSharingScrollView() override;
    std::string className() const override { return "KXConfSharingScrollView"; }
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    bool acceptsFirstMouse(ns::Event*) const override { return true; }

    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;

    // The document is wider or taller than the scroll view.
    bool needScrollView() const;
    // No drag while I hold remote-control privilege on the viewed share:
    // the mouse then belongs to the remote computer.
    bool shouldDrag() const;
    // Where a drag from last to cur moves the visible origin: against the
    // pointer by whole points, kept inside the document.
    ns::Point calcScrollPoint(ns::Point last, ns::Point cur) const;
    // The edge zone of a point in the view: 0 none, 1 top left, 2 top,
    // 3 top right, 4 right, 5 bottom right, 6 bottom, 7 bottom left, 8 left.
    int32_t getScrollDirectionWithMouseLocation(ns::Point point) const;
    // One edge-scrolling step towards a zone (the timer passes the zone
    // under the mouse); stops the timer once the zone's side (a corner:
    // both sides) is reached; other codes do nothing.
    void autoScrollToDirection(int32_t direction);
    void startTimer();
    void stopTimer();
    void onTimer();
    bool isTimerRunning() const;

    void createTrackingArea();
    void destroyTrackingArea();
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    void updateTrackingAreas() override;

    // Scrolls the share by (dx, dy) points, kept inside the document;
    // ignored while the user drags it.
    void klScrollByOffset(int32_t dx, int32_t dy);

    ns::Window* getCurrentWindow() const { return window(); }
    // The dump names the scroll position: the share's point at the top left.
    std::string dumpSummary() const override;
    int32_t scrollDirection() const { return scrollDirection_; }
    bool isDragging() const { return isDragging_; }
    ns::Point lastDraggingLocation() const { return lastDraggingLocation_; }

    KXConfSharingMainViewController* shareMgr() const;
    void setShareMgr(KXConfSharingMainViewController* controller);
    void cleanUp();

private:
    void scrollDocumentTo(ns::Point point);

    ns::Weak<ns::Object> shareMgr_;
    ns::Point lastDraggingLocation_;
    bool isDragging_ = false;
    int32_t scrollDirection_ = 0;
    ns::Ref<ns::Timer> timer_;
    ns::Ref<ns::TrackingArea> trackingArea_;
};
