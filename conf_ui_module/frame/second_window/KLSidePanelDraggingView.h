#pragma once
// KLSidePanelDraggingView: the outline that follows the mouse while the side
// panel's left edge is dragged: a light-grey strip 5 points wide along its
// left edge, full height, and nothing else. Owned by the side-panel manager;
// main thread only.

#include "ns/View.h"

class KLSidePanelDraggingView : public ns::View {
public:
    using ns::View::View;

    static constexpr double kStripWidth = 5;

    void drawRect(ns::Rect dirtyRect) override;
};
