#pragma once
// KXConfFullScreenTipView: the background of a full-screen banner, a dark
// translucent rounded rectangle. A click on it starts the banner's fade.
// The banner's controller owns the window this view fills and clears the
// back pointer in its cleanUp.

#include "ns/View.h"

class KXConfFullScreenTipWindowController;

class KXConfFullScreenTipView : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KXConfFullScreenTipView"; }

    void setController(KXConfFullScreenTipWindowController* controller) { controller_ = controller; }
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    void mouseDown(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;

private:
    KXConfFullScreenTipWindowController* controller_ = nullptr;
};
