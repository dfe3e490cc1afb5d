#pragma once
// KLChatAlwaysOverlayScrollView: a scroll view that can keep overlay
// scrollers whatever style the system asks for (bAlwaysOverlay), so that
// a panel's layout never loses width to a legacy scroller. Owned by its
// superview; main thread only.

#include "ns/ScrollView.h"

class KLChatAlwaysOverlayScrollView : public ns::ScrollView {
public:
    explicit KLChatAlwaysOverlayScrollView(ns::Rect frame = {}) : ns::ScrollView(frame) {}

    bool bAlwaysOverlay() const { return bAlwaysOverlay_; }
    // Applies at the next style change.
    void setBAlwaysOverlay(bool on) { bAlwaysOverlay_ = on; }

    void setScrollerStyle(ns::ScrollerStyle style) override
    {
        ns::ScrollView::setScrollerStyle(bAlwaysOverlay_ ? ns::ScrollerStyle::Overlay : style);
    }
    std::string className() const override { return "KLChatAlwaysOverlayScrollView"; }

private:
    bool bAlwaysOverlay_ = false;
};
