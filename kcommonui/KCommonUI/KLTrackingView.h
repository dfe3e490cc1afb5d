#pragma once
// KLTrackingView: a view that follows the pointer over its visible rect and
// reports entering and leaving through setHovered, which subclasses extend.
// KLMouseDownCanMoveWindowButton: a framework button whose press does not
// keep the window from being dragged by it; it also carries the pop-up flag
// its owner's styles ask for.

#include "KCommonUI/KLButtons.h"

#include "ns/View.h"

namespace ns {
class TrackingArea;
}

class KLTrackingView : public ns::View {
public:
    explicit KLTrackingView(ns::Rect frame = {});

    bool isHovered() const { return hovered_; }
    virtual void setHovered(bool hovered);

    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

    // Drops the tracking area and the hover state.
    virtual void cleanUp();

private:
    ns::Ref<ns::TrackingArea> trackingArea_;
    bool hovered_ = false;
};

class KLMouseDownCanMoveWindowButton : public KLButton {
public:
    explicit KLMouseDownCanMoveWindowButton(ns::Rect frame = {}) : KLButton(frame) {}

    bool mouseDownCanMoveWindow() const override { return true; }
    bool isPopUp() const { return popUp_; }
    void setPopUp(bool popUp) { popUp_ = popUp; }

private:
    bool popUp_ = false;
};
