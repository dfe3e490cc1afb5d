#pragma once
// KLSegmentedControl: the framework's tab control, a row of segments of
// which one is selected. It sizes its segments to their labels and keeps
// its centre when its segments change, so that owners only set labels.

#include "ns/SegmentedControl.h"

class KLSegmentedControl : public ns::SegmentedControl {
public:
    explicit KLSegmentedControl(ns::Rect frame = {});

    // Every segment as wide as its label and its padding; the control as
    // wide as its segments, about the same centre.
    void layoutSegments();

    // The owners' vocabulary: a number of items, each labelled, one
    // selected; relayout sizes them again after labels change.
    size_t count() const { return segmentCount(); }
    void setCount(size_t count) { setSegmentCount(count); }
    void setLabelForItemAtIndex(const std::string& label, size_t index) { setLabel(label, index); }
    int64_t selectedIndex() const { return selectedSegment(); }
    void setSelectedIndex(int64_t index) { setSelectedSegment(index); }
    void relayout() { layoutSegments(); }

    std::string className() const override { return "KLSegmentedControl"; }
};
