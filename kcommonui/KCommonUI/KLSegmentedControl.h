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

    std::string className() const override { return "KLSegmentedControl"; }
};
