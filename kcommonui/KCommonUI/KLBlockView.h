#pragma once
// KLBlockView: a view drawn by a block: the drawer gets the dirty rectangle
// and draws in the view's coordinates. No drawer: nothing is drawn.

#include "ns/View.h"

#include <functional>

class KLBlockView : public ns::View {
public:
    using Drawer = std::function<void(ns::Rect dirtyRect)>;

    using ns::View::View;

    void setDrawer(Drawer drawer);
    bool hasDrawer() const { return static_cast<bool>(drawer_); }

    void drawRect(ns::Rect dirtyRect) override;

private:
    Drawer drawer_;
};
