#pragma once
// KLPlainSplitView: a split view that only places its panes side by side:
// it draws no dividers and shows assistive technology no splitters. Its
// delegate keeps the dividers from being dragged. Used by the feedback strip.

#include "ns/SplitView.h"

class KLPlainSplitView : public ns::SplitView {
public:
    explicit KLPlainSplitView(ns::Rect frame = {}) : ns::SplitView(frame) {}

    // Places the panes left to right at their own widths, one divider apart.
    void arrangePanes();

    void drawDividerInRect(ns::Rect) override {}
    ns::Ref<ns::AccessibilityElement> accessibilitySplitterAtIndex(long) const override { return nullptr; }
    std::string className() const override { return "KLPlainSplitView"; }
};
