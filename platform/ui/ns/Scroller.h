#pragma once
// ns::Scroller: one scroll bar of an ns::ScrollView. It shows where the
// visible part lies (doubleValue, 0 at the start to 1 at the end) and how
// much of the document it is (knobProportion). Legacy scrollers take room
// beside the content; overlay ones lie over it and take none.
//
// The user drags the knob (the value follows the pointer, keeping the
// point where the knob was grabbed under it) or clicks the track beside it
// (a page towards the click; with Option, a jump that centres the knob on
// the click); a track held down pages again and again, on the run loop's
// clock, while the part under the pointer stays the one first pressed.
// Each change is told to the enclosing scroll view, which scrolls as a
// live scroll, and to the action handler. A vertical scroller (taller than
// wide) runs from its top; a horizontal one from its left.
//
// An overlay scroller is invisible (alpha 0) at rest: it shows while the
// view scrolls (flash), while the pointer is over it and while it is
// worked, and fades out kOverlayLinger seconds after the last of these. A
// legacy scroller always shows.

#include "ns/Cell.h"
#include "ns/View.h"

#include <functional>

namespace ns {

class ScrollView;

// Values as on the platform.
enum class ScrollerStyle : long { Legacy = 0, Overlay = 1 };
enum class ScrollerKnobStyle : long { Default = 0, Dark = 1, Light = 2 };
enum class ScrollerPart : long {
    NoPart = 0,
    DecrementPage = 1,
    Knob = 2,
    IncrementPage = 3,
    DecrementLine = 4,
    IncrementLine = 5,
    KnobSlot = 6,
};

class Scroller : public View {
public:
    using View::View;

    // The room a legacy scroller takes across its axis; overlay ones take
    // none.
    static double scrollerWidthForStyle(ScrollerStyle style);
    // The same for a control size: small and mini legacy scrollers are
    // narrower.
    static double scrollerWidthForControlSize(ControlSize size, ScrollerStyle style);
    // The style the system prefers; tests may change it.
    static ScrollerStyle preferredScrollerStyle();
    static void setPreferredScrollerStyleForTesting(ScrollerStyle style);

    // Value ------------------------------------------------------------------------
    double doubleValue() const { return value_; }
    void setDoubleValue(double value);
    double knobProportion() const { return proportion_; }
    void setKnobProportion(double proportion);
    ScrollerStyle scrollerStyle() const { return style_; }
    void setScrollerStyle(ScrollerStyle style);
    // The knob's colour: dark on light content, light on dark.
    ScrollerKnobStyle knobStyle() const { return knobStyle_; }
    void setKnobStyle(ScrollerKnobStyle style);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    // Its enclosing scroll view lays it out again at its new width.
    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

    // Geometry ---------------------------------------------------------------------
    bool isVertical() const { return frame().size.height >= frame().size.width; }
    // The knob's or the track's rect in the scroller's (flipped) coordinates;
    // an empty rect for the knob when there is nothing to scroll.
    Rect rectForPart(ScrollerPart part) const;
    // The part under a point of the scroller's coordinates.
    ScrollerPart testPart(Point point) const;

    // Tracking ---------------------------------------------------------------------
    // The part the user is working while the mouse is down; NoPart otherwise.
    ScrollerPart hitPart() const { return hitPart_; }
    // Called after the value changed under the user's hand.
    void setActionHandler(std::function<void(Object* sender)> handler) { action_ = std::move(handler); }

    // Overlay ------------------------------------------------------------------------
    // Shows an overlay scroller now and fades it out after the linger
    // (unless the pointer is over it or it is worked then).
    void flash();
    static constexpr double kOverlayLinger = 1.0;
    static constexpr double kOverlayFadeDuration = 0.25;
    // Paging while the track is held: the first repeat after the delay,
    // then one per interval.
    static constexpr double kPageRepeatDelay = 0.35;
    static constexpr double kPageRepeatInterval = 0.05;

    bool isFlipped() const override { return true; }
    void mouseEntered(Event& event) override;
    void mouseExited(Event& event) override;
    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    void drawRect(Rect dirtyRect) override;
    std::string className() const override { return "NSScroller"; }

private:
    // Knob lengths below this stay grabbable.
    static constexpr double kMinKnobLength = 18;
    double along(Point point) const { return isVertical() ? point.y : point.x; }
    double trackLength() const;
    double knobLength() const;
    bool canScroll() const;
    ScrollView* enclosingScrollView() const;
    void valueChangedByUser(double value);
    // One page towards the part held.
    void page();
    void repeatPage();
    void showOverlay();
    void scheduleFade();

    double value_ = 0;
    double proportion_ = 1;
    ScrollerStyle style_ = ScrollerStyle::Legacy;
    ScrollerKnobStyle knobStyle_ = ScrollerKnobStyle::Default;
    bool hovered_ = false;
    bool tracksHover_ = false;  // the hover tracking area is in place
    Point heldPoint_;  // where the pointer is while a page part is held
    bool enabled_ = true;
    ControlSize controlSize_ = ControlSize::Regular;
    ScrollerPart hitPart_ = ScrollerPart::NoPart;
    double grabOffset_ = 0;  // from the knob's start to where it was grabbed
    std::function<void(Object*)> action_;
};

} // namespace ns
