#pragma once
// KLCustomBorderView: a view with a soft border: a faint 1-point line
// whose top corners are rounded by 12 points. Owned by its superview.

#include "ns/View.h"

class KLCustomBorderView : public ns::View {
public:
    explicit KLCustomBorderView(ns::Rect frame = {});

    bool disableBorder() const { return disableBorder_; }
    // Redraws only when the value changes.
    void setDisableBorder(bool disable);

    void drawRect(ns::Rect dirtyRect) override;

private:
    bool disableBorder_ = false;
};
