#pragma once
// KLHCTopView: the participants panel's button bar, at the bottom of the
// panel; it draws only a one-point line across its top edge.

#include "ns/View.h"

class KLHCTopView : public ns::View {
public:
    using ns::View::View;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLHCTopView"; }
};
