#pragma once
// KLTrackingViewOutSide: a tracking view whose hover state also ends when
// the pointer can no longer leave it the usual way: when the view leaves its
// window or is hidden, it counts as left (setHovered(false)), so a view
// moved between windows never keeps a stale highlight. Subclasses extend
// setHovered. Owned by its superview; main thread only.

#include "KCommonUI/KLTrackingView.h"

class KLTrackingViewOutSide : public KLTrackingView {
public:
    explicit KLTrackingViewOutSide(ns::Rect frame = {}) : KLTrackingView(frame) {}

    void viewWillMoveToWindow(ns::Window* window) override;
    void viewDidHide() override;

    std::string className() const override { return "KLTrackingViewOutSide"; }
};
