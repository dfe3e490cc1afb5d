#pragma once
// KLAXSplitView: a split view whose dividers assistive technologies do not
// see. Owned by its superview; main thread only.

#include "ns/AccessibilityElement.h"
#include "ns/SplitView.h"

class KLAXSplitView : public ns::SplitView {
public:
    using ns::SplitView::SplitView;
    // No accessibility element for any splitter.
    ns::Ref<ns::AccessibilityElement> accessibilitySplitterAtIndex(long /*index*/) const override { return nullptr; }
    std::string className() const override { return "KLAXSplitView"; }
};
