#pragma once
// ns::SliderCell: a value between a minimum and a maximum shown as a knob
// on a bar, horizontal or vertical, with optional tick marks; with
// allowsTickMarkValuesOnly every value snaps to the nearest tick. It tracks
// the mouse to the pointer (clicking the bar moves the knob there) and
// keeps tracking when the pointer leaves it.
//
// Geometry (the one place it lives): the knob is 20 points across (16
// small, 12 mini, 24 large); the bar runs between the knob's centres at
// either end; tick marks take 8 points on their side (below or right, or
// above or left), each 1 point wide and 6 long; the bar is 4 points thick.

#include "ns/ActionCell.h"

#include <cstddef>

namespace ns {

// Numeric values as on the platform.
enum class TickMarkPosition : int { Below = 0, Above = 1, Leading = 1, Trailing = 0 };
enum class SliderType : int { Linear = 0, Circular = 1 };

class SliderCell : public ActionCell {
public:
    SliderCell();

    double minValue() const { return min_; }
    void setMinValue(double value);
    double maxValue() const { return max_; }
    void setMaxValue(double value);
    double altIncrementValue() const { return altIncrement_; }
    void setAltIncrementValue(double value) { altIncrement_ = value; }
    SliderType sliderType() const { return sliderType_; }
    void setSliderType(SliderType type);
    // Set explicitly, or (unset) taller than wide in the control view.
    bool isVertical() const;
    void setVertical(bool vertical);
    double knobThickness() const;

    // Tick marks -------------------------------------------------------------------
    size_t numberOfTickMarks() const { return ticks_; }
    void setNumberOfTickMarks(size_t count);
    TickMarkPosition tickMarkPosition() const { return tickPosition_; }
    void setTickMarkPosition(TickMarkPosition position);
    bool allowsTickMarkValuesOnly() const { return tickValuesOnly_; }
    void setAllowsTickMarkValuesOnly(bool on);
    // The value at a tick (evenly spread from minimum to maximum; a single
    // tick is the middle).
    double tickMarkValueAtIndex(size_t index) const;
    double closestTickMarkValueToValue(double value) const;
    Rect rectOfTickMarkAtIndex(size_t index, Rect bounds) const;
    // The tick under the point (within 2 points along the bar); NotFound.
    size_t indexOfTickMarkAtPoint(Point point, Rect bounds) const;

    // Value: a number kept in range (and on a tick when asked).
    void setObjectValue(Value value) override;
    // The value the knob takes with its centre at a point.
    double valueAtPoint(Point point, Rect bounds) const;
    Rect barRectForBounds(Rect bounds) const;
    Rect knobRectForBounds(Rect bounds) const;
    // One keyboard step: the alternate increment, else a tick, else a
    // twentieth of the range.
    double keyboardStep() const;

    Size cellSize() const override;
    bool prefersTrackingUntilMouseUp() const override { return true; }
    bool startTrackingAt(Point point, View* view) override;
    bool continueTracking(Point lastPoint, Point currentPoint, View* view) override;
    void drawWithFrame(Rect frame, View* view) override;
    virtual void drawBarInside(Rect rect, bool flipped);
    virtual void drawKnob(Rect knobRect);
    std::string accessibilityRole() const override { return "AXSlider"; }
    std::string accessibilityRoleDescription() const override { return "slider"; }
    Value accessibilityValue() const override { return Value(doubleValue()); }

private:
    double clampAndSnap(double value) const;
    // The tick side's band and the bar's band.
    Rect trackAreaForBounds(Rect bounds) const;
    double positionForValue(double value, Rect bounds) const;

    double min_ = 0;
    double max_ = 1;
    double altIncrement_ = 0;
    SliderType sliderType_ = SliderType::Linear;
    int vertical_ = -1;  // -1: from the control view's shape
    size_t ticks_ = 0;
    TickMarkPosition tickPosition_ = TickMarkPosition::Below;
    bool tickValuesOnly_ = false;
};

} // namespace ns
