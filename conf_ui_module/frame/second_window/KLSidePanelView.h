#pragma once
// KLSidePanelView: the side panel's root view. It is white; in companion
// mode and while the meeting window shows quick start it also draws a
// 1-point separator along its left edge. Owned by the panel's view
// controller; main thread only.

#include "ns/View.h"

class KLSidePanelView : public ns::View {
public:
    using ns::View::View;

    // The separator's grey (236/255) and its x.
    static constexpr double kSeparatorGrey = 0.9254901960784314;
    static constexpr double kSeparatorX = 1;

    void drawRect(ns::Rect dirtyRect) override;
};
