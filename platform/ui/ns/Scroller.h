#pragma once
// ns::Scroller: one scroll bar of an ns::ScrollView. It shows where the
// visible part lies (doubleValue, 0 at the start to 1 at the end) and how
// much of the document it is (knobProportion). Legacy scrollers take room
// beside the content; overlay ones lie over it and take none.

#include "ns/View.h"

namespace ns {

// Values as on the platform.
enum class ScrollerStyle : long { Legacy = 0, Overlay = 1 };

class Scroller : public View {
public:
    using View::View;

    // The room a legacy scroller takes across its axis; overlay ones take
    // none.
    static double scrollerWidthForStyle(ScrollerStyle style);
    // The style the system prefers; tests may change it.
    static ScrollerStyle preferredScrollerStyle();
    static void setPreferredScrollerStyleForTesting(ScrollerStyle style);

    double doubleValue() const { return value_; }
    void setDoubleValue(double value);
    double knobProportion() const { return proportion_; }
    void setKnobProportion(double proportion);
    ScrollerStyle scrollerStyle() const { return style_; }
    void setScrollerStyle(ScrollerStyle style) { style_ = style; }

    std::string className() const override { return "NSScroller"; }

private:
    double value_ = 0;
    double proportion_ = 1;
    ScrollerStyle style_ = ScrollerStyle::Legacy;
};

} // namespace ns
