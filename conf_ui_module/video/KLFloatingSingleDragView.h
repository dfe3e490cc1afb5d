#pragma once
// KLFloatingSingleDragView: the 15 x 15 resize grip in the bottom-right
// corner of the floating single video. Dragging it resizes the floating
// window between the small and the large video, keeping the video 16:9
// and the window's top edge; it never moves the window. Over it the
// pointer shows the grip's image cursor, its hot spot at the image's
// centre. It draws its diagonal lines only while the pointer is over the
// window. The parent window (not retained) answers
// KLFloatingVideoResetProtocol. Main thread only.

#include "KCommonUI/KLTrackingView.h"

#include "ns/Delegate.h"

namespace ns {
class Cursor;
}

class KLFloatingVideoResetProtocol;

// The grip cursor's image, a PNG of the resources.
inline constexpr const char kFloatingDragCursorImage[] = "cursor_floating_drag";

class KLFloatingSingleDragView : public KLTrackingView {
public:
    static constexpr double kGripSize = 15;
    // A drag counts once the pointer moved more than this far on an axis.
    static constexpr double kDragThreshold = 5;

    explicit KLFloatingSingleDragView(ns::Rect frame) : KLTrackingView(frame) {}
    ~KLFloatingSingleDragView() override;
    // Called right after make: the parent and the grip's cursor.
    void initWithParentWnd(KLFloatingVideoResetProtocol* parentWnd);
    std::string className() const override { return "KLFloatingSingleDragView"; }
    // Forgets the parent and takes the cursor's rect out (also on destruction).
    void cleanup();

    bool showDraggingArea() const { return showDraggingArea_; }
    // Stores the flag and redraws.
    void setShowDraggingArea(bool show);
    ns::Cursor* dragCursor() const { return dragCursor_.get(); }
    ns::Point lastMousePoint() const { return lastMousePoint_; }
    ns::Rect initialDragRect() const { return initialDragRect_; }

    void resetCursorRects() override;
    void drawRect(ns::Rect dirty) override;
    // Remembers where the drag starts, then the tracking view's press
    // (which reaches the window through the views above).
    void mouseDown(ns::Event& event) override;
    // Past the threshold on either axis, asks the window for the frame the
    // pointer's offset from the press gives: right and down grow, left and
    // up shrink.
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }
    bool acceptsFirstResponder() const override { return false; }

private:
    void initDragView();

    ns::Point lastMousePoint_;
    ns::Rect initialDragRect_;
    ns::WeakDelegate<KLFloatingVideoResetProtocol> parentWnd_;
    ns::Ref<ns::Cursor> dragCursor_;
    bool showDraggingArea_ = false;
};
