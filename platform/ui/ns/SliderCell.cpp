/*
 * Maps between a number, a place on the bar and the knob's rectangle, and draws the result. Every
 * value set through setObjectValue passes clampAndSnap, and changes to the range or ticks send the
 * current value through it again, so the stored number follows the settings. Geometry is built in
 * layers: the track area leaves out the tick band, the bar is inset within it, and
 * positionForValue and valueAtPoint convert along the bar in opposite directions. Tracking,
 * drawing and tick hit tests use these same conversions, which keeps the pointer, knob and ticks
 * in line.
 */
#include "ns/SliderCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// Indexed by the control size's numeric value, so the order matters.
constexpr double kSliderKnob[] = {20, 16, 12, 24};
constexpr double kSliderTickBand = 8;
constexpr double kSliderTickLength = 6;
constexpr double kSliderBarThickness = 4;

} // namespace

SliderCell::SliderCell()
{
    setContinuous(true);
    // Gives the cell a number from the start. Zero lies within the initial range of 0 to 1, so it
    // needs no clamping.
    Cell::setObjectValue(Value(0.0));
}

void SliderCell::setMinValue(double value)
{
    min_ = value;
    // Setting the value to itself runs it through the new limits: with a value of 3, raising the
    // minimum to 5 makes it 5.
    setObjectValue(objectValue());
}

void SliderCell::setMaxValue(double value)
{
    max_ = value;
    setObjectValue(objectValue());
}

void SliderCell::setSliderType(SliderType type)
{
    sliderType_ = type;
    updateControlView();
}

bool SliderCell::isVertical() const
{
    // An explicit choice wins over the view's shape. Otherwise a square view, or no view at all,
    // counts as horizontal.
    if (vertical_ >= 0)
        return vertical_ == 1;
    const View* view = controlView();
    return view && view->bounds().size.height > view->bounds().size.width;
}

void SliderCell::setVertical(bool vertical)
{
    vertical_ = vertical ? 1 : 0;
    updateControlView();
}

double SliderCell::knobThickness() const
{
    const int i = int(controlSize());
    // A size outside the table falls back to the regular knob.
    return kSliderKnob[i >= 0 && i < 4 ? i : 0];
}

void SliderCell::setNumberOfTickMarks(size_t count)
{
    ticks_ = count;
    // The ticks may have moved, so a snapping cell has to find its nearest one again.
    setObjectValue(objectValue());
}

void SliderCell::setTickMarkPosition(TickMarkPosition position)
{
    // Above and Leading share one number, as do Below and Trailing, so the stored position fits
    // either orientation.
    tickPosition_ = position;
    updateControlView();
}

void SliderCell::setAllowsTickMarkValuesOnly(bool on)
{
    tickValuesOnly_ = on;
    setObjectValue(objectValue());
}

double SliderCell::tickMarkValueAtIndex(size_t index) const
{
    // Also keeps the division below from dividing by zero. With five ticks from 0 to 100, index 2
    // gives 50, and index 9 is held to the last tick, 100.
    if (ticks_ <= 1)
        return (min_ + max_) / 2;
    index = std::min(index, ticks_ - 1);
    return min_ + (max_ - min_) * double(index) / double(ticks_ - 1);
}

double SliderCell::closestTickMarkValueToValue(double value) const
{
    if (ticks_ == 0)
        return value;
    if (ticks_ == 1)
        return tickMarkValueAtIndex(0);
    // An empty range would make the step zero and the division below meaningless.
    if (max_ == min_)
        return min_;
    const double step = (max_ - min_) / double(ticks_ - 1);
    // With five ticks from 0 to 100 the step is 25, so 40 gives 1.6, rounds to index 2 and returns
    // 50. In a reversed range the difference and the step are both negative, so the index still
    // comes out positive.
    const double index = std::clamp(std::round((value - min_) / step), 0.0, double(ticks_ - 1));
    return tickMarkValueAtIndex(size_t(index));
}

double SliderCell::clampAndSnap(double value) const
{
    // The minimum may be larger than the maximum, and std::clamp needs its limits in order.
    const double lo = std::min(min_, max_);
    const double hi = std::max(min_, max_);
    // NaN would slip through std::clamp, so it becomes the lower limit.
    value = std::clamp(std::isnan(value) ? lo : value, lo, hi);
    if (tickValuesOnly_)
        value = closestTickMarkValueToValue(value);
    return value;
}

void SliderCell::setObjectValue(Value value)
{
    Cell::setObjectValue(Value(clampAndSnap(value.toDouble())));
}

double SliderCell::keyboardStep() const
{
    // Only a positive alternate increment counts; zero, the initial value, means unset. Without it
    // or ticks, a range of 0 to 1 steps by 0.05.
    if (altIncrement_ > 0)
        return altIncrement_;
    if (ticks_ > 1)
        return (max_ - min_) / double(ticks_ - 1);
    return (max_ - min_) / 20;
}

// Geometry -------------------------------------------------------------------------------------------------

Rect SliderCell::trackAreaForBounds(Rect bounds) const
{
    if (ticks_ == 0)
        return bounds;
    // Without a control view the coordinates are taken as flipped, here and in the other
    // conversions, so that they agree.
    const bool flipped = controlView() ? controlView()->isFlipped() : true;
    Rect slice, rest;
    if (isVertical()) {
        // Leading ticks are on the left.
        const RectEdge edge = tickPosition_ == TickMarkPosition::Leading ? RectEdge::MinX : RectEdge::MaxX;
        divideRect(bounds, &slice, &rest, kSliderTickBand, edge);
    } else {
        // Ticks above sit at the top: the small y when flipped.
        const bool top = tickPosition_ == TickMarkPosition::Above;
        // Below in a flipped view cuts the band at the large y: bounds 28 high leave the upper 20
        // for the bar and knob.
        const RectEdge edge = top == flipped ? RectEdge::MinY : RectEdge::MaxY;
        divideRect(bounds, &slice, &rest, kSliderTickBand, edge);
    }
    return rest;
}

Rect SliderCell::barRectForBounds(Rect bounds) const
{
    const Rect area = trackAreaForBounds(bounds);
    // Half a knob is kept free at both ends so the knob stays within the bounds at the extremes:
    // 100 points with a 20-point knob give a bar from 10 to 90.
    const double half = knobThickness() / 2;
    if (isVertical())
        return Rect(midX(area) - kSliderBarThickness / 2, area.origin.y + half, kSliderBarThickness,
                    std::max(0.0, area.size.height - 2 * half));
    return Rect(area.origin.x + half, midY(area) - kSliderBarThickness / 2,
                std::max(0.0, area.size.width - 2 * half), kSliderBarThickness);
}

double SliderCell::positionForValue(double value, Rect bounds) const
{
    const Rect bar = barRectForBounds(bounds);
    // In an empty range the knob rests at the minimum's end. On a bar from 10 to 90, a quarter of
    // the range lands at 30.
    const double fraction = max_ == min_ ? 0 : (value - min_) / (max_ - min_);
    if (!isVertical())
        return bar.origin.x + fraction * bar.size.width;
    // The minimum is at the bottom: the large y when flipped.
    const bool flipped = controlView() ? controlView()->isFlipped() : true;
    return flipped ? maxY(bar) - fraction * bar.size.height : bar.origin.y + fraction * bar.size.height;
}

Rect SliderCell::knobRectForBounds(Rect bounds) const
{
    const Rect area = trackAreaForBounds(bounds);
    const double side = knobThickness();
    const double at = positionForValue(doubleValue(), bounds);
    if (isVertical())
        return Rect(midX(area) - side / 2, at - side / 2, side, side);
    return Rect(at - side / 2, midY(area) - side / 2, side, side);
}

double SliderCell::valueAtPoint(Point point, Rect bounds) const
{
    // Undoes positionForValue: on a horizontal bar from 10 to 90 with a range of 0 to 1, x = 30
    // gives 0.25.
    const Rect bar = barRectForBounds(bounds);
    double fraction = 0;
    if (!isVertical()) {
        // A view no longer than the knob leaves a bar without length, which yields the minimum.
        fraction = bar.size.width > 0 ? (point.x - bar.origin.x) / bar.size.width : 0;
    } else {
        const bool flipped = controlView() ? controlView()->isFlipped() : true;
        const double fromBottom = flipped ? maxY(bar) - point.y : point.y - bar.origin.y;
        fraction = bar.size.height > 0 ? fromBottom / bar.size.height : 0;
    }
    // A point beyond either end is held to that end, which lets a drag go on outside the slider.
    return clampAndSnap(min_ + std::clamp(fraction, 0.0, 1.0) * (max_ - min_));
}

Rect SliderCell::rectOfTickMarkAtIndex(size_t index, Rect bounds) const
{
    if (index >= ticks_)
        return {};
    const Rect area = trackAreaForBounds(bounds);
    const double at = positionForValue(tickMarkValueAtIndex(index), bounds);
    // The band beside the track area.
    if (isVertical()) {
        const bool leading = tickPosition_ == TickMarkPosition::Leading;
        // A 6-point tick in the 8-point band leaves one point free on either side.
        const double x = leading ? area.origin.x - kSliderTickBand + 1 : maxX(area) + 1;
        // Shifted by half its thickness so that the tick is centred on its value's position.
        return Rect(x, at - 0.5, kSliderTickLength, 1);
    }
    const bool flipped = controlView() ? controlView()->isFlipped() : true;
    const bool top = tickPosition_ == TickMarkPosition::Above;
    const bool smallY = top == flipped;
    const double y = smallY ? area.origin.y - kSliderTickBand + 1 : maxY(area) + 1;
    return Rect(at - 0.5, y, 1, kSliderTickLength);
}

size_t SliderCell::indexOfTickMarkAtPoint(Point point, Rect bounds) const
{
    // Only the distance along the bar is tested, not the distance across it. Where ticks crowd
    // together, the lowest index within reach wins.
    for (size_t i = 0; i < ticks_; ++i) {
        const double at = positionForValue(tickMarkValueAtIndex(i), bounds);
        const double along = isVertical() ? point.y : point.x;
        if (std::abs(along - at) <= 2)
            return i;
    }
    return NotFound;
}

Size SliderCell::cellSize() const
{
    const double knob = knobThickness();
    // A regular knob needs 20 points across, or 28 with ticks.
    const double across = knob + (ticks_ > 0 ? kSliderTickBand : 0);
    return isVertical() ? Size{across, knob} : Size{knob, across};
}

// Tracking ----------------------------------------------------------------------------------------------------

bool SliderCell::startTrackingAt(Point point, View* view)
{
    if (!isEnabled())
        return false;
    // Without a view there are no bounds to measure against, so tracking starts and the value
    // stays as it is.
    if (view)
        setObjectValue(Value(valueAtPoint(point, view->bounds())));
    return true;
}

bool SliderCell::continueTracking(Point, Point currentPoint, View* view)
{
    if (!isEnabled())
        return false;
    if (view)
        setObjectValue(Value(valueAtPoint(currentPoint, view->bounds())));
    return true;
}

// Drawing ------------------------------------------------------------------------------------------------------

void SliderCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // Saved so that the dimming for a disabled cell ends with this drawing.
    context->saveGraphicsState();
    if (!isEnabled())
        context->setAlpha(0.5);
    drawBarInside(barRectForBounds(frame), view ? view->isFlipped() : true);
    for (size_t i = 0; i < ticks_; ++i) {
        context->setFillColor(Color::secondaryLabelColor());
        context->fillRect(rectOfTickMarkAtIndex(i, frame));
    }
    // Drawn last so that the knob covers the bar beneath it.
    drawKnob(knobRectForBounds(frame));
    context->restoreGraphicsState();
}

void SliderCell::drawBarInside(Rect rect, bool flipped)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    const double radius = kSliderBarThickness / 2;
    context->setFillColor(Color::system("quaternaryLabelColor"));
    context->fillPath(*BezierPath::withRoundedRect(rect, radius, radius));
    // The part from the minimum to the knob in the accent colour.
    const double fraction = maxValue() == minValue() ? 0 : (doubleValue() - minValue()) / (maxValue() - minValue());
    Rect filled = rect;
    if (isVertical()) {
        filled.size.height = rect.size.height * fraction;
        // The fill grows up from the bottom: for a bar from y 10 to 90 at a quarter of the range
        // it is 20 high and starts at 70.
        if (flipped)
            filled.origin.y = maxY(rect) - filled.size.height;
    } else {
        filled.size.width = rect.size.width * fraction;
    }
    // At the minimum there is nothing to fill.
    if (!isEmpty(filled)) {
        context->setFillColor(Color::controlAccentColor());
        context->fillPath(*BezierPath::withRoundedRect(filled, radius, radius));
    }
}

void SliderCell::drawKnob(Rect knobRect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // The outline is one point wide and centred on the path, so the half-point inset keeps it
    // inside the knob's rectangle.
    auto knob = BezierPath::withOvalInRect(insetRect(knobRect, 0.5, 0.5));
    context->setFillColor(isHighlighted() ? Color::system("gridColor") : Color::white());
    context->fillPath(*knob);
    knob->setLineWidth(1);
    context->setStrokeColor(Color::separatorColor());
    context->strokePath(*knob);
}

} // namespace ns
