#pragma once
// KLChatsTrackingDrawingView: a drawing view that reports the pointer
// entering (true) and leaving (false) it through mouseLocationChange. Its
// one tracking area follows its visible rect and exists while it is in a
// window; the events of its subviews' areas that come up the responder
// chain are not reports about it. Owned by its superview; main thread only.

#include "KCommonUI/KLBaseViews.h"

#include <functional>

namespace ns {
enum class EventType : int;
} // namespace ns

class KLChatsTrackingDrawingView : public KLDrawingView {
public:
    using MouseLocationChange = std::function<void(bool inside)>;

    explicit KLChatsTrackingDrawingView(ns::Rect frame = {});
    ~KLChatsTrackingDrawingView() override;

    void setMouseLocationChange(MouseLocationChange handler) { mouseLocationChange_ = std::move(handler); }
    bool hasMouseLocationChange() const { return static_cast<bool>(mouseLocationChange_); }
    ns::TrackingArea* area() const { return area_.get(); }

    // Replaces the tracking area with a new one.
    void createTrackingArea();
    void destroyTrackingArea();
    // Whether the pointer is over the view; false when its location in the
    // view is exactly the zero point (no location known).
    bool isCurrentMouseOnView() const;
    // Drops the drawing handler and the pointer handler.
    void cleanUp() override;

    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

private:
    bool isOwnEvent(const ns::Event& event, ns::EventType type) const;
    void report(bool inside);

    ns::Ref<ns::TrackingArea> area_;
    MouseLocationChange mouseLocationChange_;
};
