#pragma once
// KLTipWindow: a borderless bubble around a content view whose arrow points
// at an anchor point given in screen coordinates. The creator owns it and
// usually attaches it as a child window of the window it points into, so it
// moves and orders with that window; the creator moves it with setPoint when
// the anchor moves. A click anywhere on the bubble posts
// kKeloShouldCloseTipWindowNotification with the window as its object, and
// the creator decides what the click does. Main thread only.
//
// Sides, as the framework numbers them (the bubble's place from the point):
//   3 above, centred   8 above, arrow near its left   9 above, arrow near its right
//   1 below, centred  10 below, arrow near its left  11 below, arrow near its right
//   0 left, centred    4 left, arrow near its top     5 left, arrow near its bottom
//   2 right, centred   6 right, arrow near its top    7 right, arrow near its bottom
// Any other side places the bubble centred above the point, without arrow.

#include "ns/Geometry.h"
#include "ns/Window.h"

namespace ns {
class Color;
class View;
} // namespace ns

class KLTipWindow : public ns::Window {
public:
    KLTipWindow();
    ~KLTipWindow() override;
    std::string className() const override { return "KLTipWindow"; }

    // --- Lifecycle ----------------------------------------------------------------
    // Puts the content view in the bubble and places the bubble at the side
    // of the point, `distance` points from it. The parent window is only
    // remembered here; attaching is the caller's (addChildWindow).
    void initWithView(ns::Ref<ns::View> view, ns::Point point, ns::Window* parentWindow, int side, double distance);
    // Detaches the content view and forgets the anchor; the window can be
    // closed afterwards.
    void cleanUp();

    // --- Geometry -----------------------------------------------------------------
    // Moves the bubble so that its arrow points at the point from that side.
    void setPoint(ns::Point point, int side);
    ns::Point point() const { return point_; }
    int side() const { return side_; }
    double distance() const { return distance_; }
    // Lays the bubble out again for the current content size and style and
    // redraws it.
    void reDisplay();
    ns::View* tipContentView() const { return content_.get(); }
    // The arrow's tip in screen coordinates (the point moved by the distance).
    ns::Point arrowTipInScreen() const;

    // A press anywhere on the bubble posts the close request, then goes to
    // the view under it.
    void sendEvent(ns::Event& event) override;

    // --- Identity -------------------------------------------------------------------
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // --- Style ------------------------------------------------------------------------
    void setBorderColor(ns::Ref<ns::Color> color);
    ns::Color* borderColor() const { return borderColor_.get(); }
    void setViewBackgroundColor(ns::Ref<ns::Color> color);
    ns::Color* viewBackgroundColor() const { return viewBackground_.get(); }
    void setViewMargin(double margin) { viewMargin_ = margin; }
    double viewMargin() const { return viewMargin_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    double borderWidth() const { return borderWidth_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double cornerRadius() const { return cornerRadius_; }
    void setHasArrow(bool on) { hasArrow_ = on; }
    bool hasArrow() const { return hasArrow_; }
    void setDrawsRoundCornerBesideArrow(bool on) { roundCornerBesideArrow_ = on; }
    bool drawsRoundCornerBesideArrow() const { return roundCornerBesideArrow_; }
    void setArrowBaseWidth(double width) { arrowBaseWidth_ = width; }
    double arrowBaseWidth() const { return arrowBaseWidth_; }
    void setArrowHeight(double height) { arrowHeight_ = height; }
    double arrowHeight() const { return arrowHeight_; }
    // How far the arrow's middle lies from the bubble's near end on the
    // off-centre sides (8 to 11, 4 to 7).
    void setArrowMargin(double margin) { arrowMargin_ = margin; }
    double arrowMargin() const { return arrowMargin_; }

private:
    friend class KLTipWindowBubbleView;
    // Which edge of the bubble carries the arrow: 0 none, 1 bottom, 2 top,
    // 3 right, 4 left.
    int arrowEdge() const;
    // Where the arrow's middle lies along its edge, from the edge's start.
    double arrowOffset(ns::Size bubble) const;
    ns::Rect frameForCurrentPoint() const;

    ns::Ref<ns::View> content_;
    ns::Ref<ns::View> bubble_;
    ns::Point point_;
    int side_ = 3;
    double distance_ = 0;
    int tag_ = 0;
    ns::Ref<ns::Color> borderColor_;
    ns::Ref<ns::Color> viewBackground_;
    double viewMargin_ = 10;
    double borderWidth_ = 1;
    double cornerRadius_ = 5;
    bool hasArrow_ = true;
    bool roundCornerBesideArrow_ = true;
    double arrowBaseWidth_ = 20;
    double arrowHeight_ = 10;
    double arrowMargin_ = 20;
};
