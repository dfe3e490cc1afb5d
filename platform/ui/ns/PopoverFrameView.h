#pragma once
// ns::PopoverFrameView: the content view of a popover's window. It draws
// the popover's bubble (a rounded rect) and, on the side facing the
// popover's positioning rect, an arrow out to the window's edge; the
// popover's own content view is its subview, inside the bubble. Made and
// placed by ns::Popover; unflipped, like a window's frame.

#include "ns/Geometry.h"
#include "ns/View.h"

namespace ns {

class PopoverFrameView : public View {
public:
    using View::View;

    // The side of the window the arrow comes out of (MinY: its bottom),
    // and where along that side its tip is, in this view's coordinates.
    // Without an arrow the bubble fills the view.
    void setArrow(bool shown, RectEdge side, double along);
    bool showsArrow() const { return arrowShown_; }
    RectEdge arrowSide() const { return side_; }
    // The tip, in this view's coordinates.
    Point arrowTip() const;
    // The bubble: the bounds less the arrow's band.
    Rect bubbleRect() const;

    void drawRect(Rect dirtyRect) override;
    std::string className() const override { return "_NSPopoverFrame"; }

private:
    bool arrowShown_ = false;
    RectEdge side_ = RectEdge::MinY;
    double along_ = 0;
};

} // namespace ns
