#pragma once
// KLMenuBgView: the dark, rounded background of the meeting's pop-up menu
// panel, and the superview of its items. Owned by the panel; main thread
// only.

#include "ns/View.h"

class KLMenuBgView : public ns::View {
public:
    explicit KLMenuBgView(ns::Rect frame = {});

    // Fills the bounds as a rectangle rounded by 4 points.
    void drawRect(ns::Rect dirtyRect) override;
};
