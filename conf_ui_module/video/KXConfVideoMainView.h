#pragma once
// KXConfVideoMainView: the root view of the meeting window's video area; every
// region of the window is added into it. It fills itself with the window's
// dark background.

#include "frame/layout/KXConfView.h"

class KXConfVideoMainView : public KXConfView {
public:
    using KXConfView::KXConfView;

    void drawRect(ns::Rect dirtyRect) override;
    bool canBecomeKeyView() const override { return false; }
};
