#pragma once
// KLHCContainView: the participants panel's root view. It moves between the
// panel's own window and the side panel; wherever it lands, that window's
// key-view loop is worked out again so Tab reaches the panel's controls.

#include "ns/View.h"

class KLHCContainView : public ns::View {
public:
    using ns::View::View;
    void viewDidMoveToWindow() override;
    std::string className() const override { return "KLHCContainView"; }
};
