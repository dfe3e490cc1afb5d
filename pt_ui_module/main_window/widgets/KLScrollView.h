#pragma once
// KLScrollView: a scroll view that always uses overlay scrollers, whatever
// style it is asked for (the system setting included). Owned by its
// superview; its overlay style applies once it is in a view tree.

#include "ns/ScrollView.h"

class KLScrollView : public ns::ScrollView {
public:
    explicit KLScrollView(ns::Rect frame = {});

    // Ignores the argument.
    void setScrollerStyle(ns::ScrollerStyle style) override;
    void viewDidMoveToSuperview() override;
};
