#pragma once
// KLTagView: a plain view whose tag callers set, so that containers of
// tagged items (segmented switches, tag lists) find their items and are
// found again by tag. The platform's views here already carry a settable
// tag; this class is the common base the framework's tagged containers
// derive from. Owned by its superview; main thread only.

#include "ns/View.h"

class KLTagView : public ns::View {
public:
    explicit KLTagView(ns::Rect frame = {});
};
