#pragma once
// KLEnableView: a container that can be greyed out: while disabled it shows
// at half opacity (once told so) and neither it nor its subviews take mouse
// or key events. A new view is disabled but fully opaque until setEnable is
// first called. Owned by its superview.

#include "ns/View.h"

class KLEnableView : public ns::View {
public:
    explicit KLEnableView(ns::Rect frame = {});

    bool enable() const { return enable_; }
    // Alpha 1 when enabled, 0.5 when disabled.
    void setEnable(bool enable);

    ns::View* hitTest(ns::Point pointInSuperview) override;
    void keyDown(ns::Event& event) override;

private:
    bool enable_ = false;
};
