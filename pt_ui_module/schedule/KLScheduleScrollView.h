#pragma once
// KLScheduleScrollView: the schedule forms' scroll view; screen readers
// skip it (its content stays reachable). Owned by its superview.

#include "ns/ScrollView.h"

class KLScheduleScrollView : public ns::ScrollView {
public:
    using ns::ScrollView::ScrollView;
    bool isAccessibilityElement() const override { return false; }
    std::string className() const override { return "KLScheduleScrollView"; }
};
