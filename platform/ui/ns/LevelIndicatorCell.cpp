/*
 * Turns a number into a drawn level, either one continuous bar or a row of segments, with colours
 * by zone and optional tick marks. The value is clamped into the range whenever it or an end of
 * the range is set. Drawing maps it to a fraction of the level's width, and tick marks, bar and
 * lit segments share that mapping, so they line up. The level rectangle is derived from the cell's
 * full bounds by first taking off the tick band, so methods that take bounds must be given the
 * full frame and not the level.
 */
#include "ns/LevelIndicatorCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

constexpr double kLevelCornerRadius = 3;
constexpr double kSegmentCornerRadius = 2;
// A value within this of a segment's upper end has reached it, so that a
// level computed as a sum of steps lights what it should.
constexpr double kReachTolerance = 1e-9;

Ref<Color> levelTrackColor()
{
    return Color::system("quaternaryLabelColor");
}

Ref<Color> levelBorderColor()
{
    return Color::system("tertiaryLabelColor");
}

// The line is 1 wide and centred on the path, so callers inset the shape by 0.5 to keep the whole
// line inside it.
void strokeOutline(Rect rect, double radius)
{
    auto* context = GraphicsContext::current();
    auto path = BezierPath::withRoundedRect(rect, radius, radius);
    path->setLineWidth(1);
    context->setStrokeColor(levelBorderColor());
    context->strokePath(*path);
}

} // namespace

LevelIndicatorCell::LevelIndicatorCell(LevelIndicatorStyle style) : style_(style)
{
    Cell::setObjectValue(Value(0.0));
}

void LevelIndicatorCell::setMinValue(double value)
{
    min_ = value;
    // Storing the current value again clamps it to the new range. This loses information: a value
    // of 8 becomes 5 when the maximum drops from 10 to 5, and stays 5 if the maximum rises again.
    setObjectValue(objectValue());
}

void LevelIndicatorCell::setMaxValue(double value)
{
    max_ = value;
    setObjectValue(objectValue());
}

// The range must be set before the value: with the initial range of 0 to 1, a value of 5 is stored
// as 1, and a later maximum of 10 does not bring the 5 back.
void LevelIndicatorCell::setObjectValue(Value value)
{
    // The ends are put in order first because std::clamp needs its low bound not above its high
    // one, and a range with its minimum above its maximum is accepted here.
    const double lo = std::min(min_, max_);
    const double hi = std::max(min_, max_);
    const double v = value.toDouble();
    // NaN has to be replaced before clamping, since its comparisons are all false and std::clamp
    // would hand it back unchanged.
    Cell::setObjectValue(Value(std::clamp(std::isnan(v) ? lo : v, lo, hi)));
}

// Colours -----------------------------------------------------------------------------------------

Ref<Color> LevelIndicatorCell::fillColor() const
{
    // Null stands for "not set", so the system colour is chosen on each call and never stored in
    // the field.
    return fill_ ? fill_ : Color::systemGreen();
}

Ref<Color> LevelIndicatorCell::warningFillColor() const
{
    return warningFill_ ? warningFill_ : Color::systemYellow();
}

Ref<Color> LevelIndicatorCell::criticalFillColor() const
{
    return criticalFill_ ? criticalFill_ : Color::systemRed();
}

Ref<Color> LevelIndicatorCell::fillColorForValue(double value) const
{
    // The critical test comes first because a value past it is past the warning value too.
    // Comparisons are strict, so a value exactly on a border keeps the milder colour: with warning
    // 7 and critical 9, 7 is normal, 8 and 9 are warning and 9.5 is critical. With warning 3 and
    // critical 1, 2 is warning and 0.5 is critical.
    if (critical_ > warning_) {
        if (value > critical_)
            return criticalFillColor();
        if (value > warning_)
            return warningFillColor();
    } else if (critical_ < warning_) {
        if (value < critical_)
            return criticalFillColor();
        if (value < warning_)
            return warningFillColor();
    }
    return fillColor();
}

// Tick marks ----------------------------------------------------------------------------------------

double LevelIndicatorCell::tickMarkValueAtIndex(size_t index) const
{
    // This also keeps the division below from using ticks_ - 1 when that would be zero or wrap
    // around.
    if (ticks_ <= 1)
        return (min_ + max_) / 2;
    // An index past the end answers with the last tick's value. With 5 ticks from 0 to 10, index 1
    // gives 2.5 and index 9 gives 10.
    index = std::min(index, ticks_ - 1);
    return min_ + (max_ - min_) * double(index) / double(ticks_ - 1);
}

bool LevelIndicatorCell::isMajorTickMarkAtIndex(size_t index) const
{
    const size_t majors = std::min(majorTicks_, ticks_);
    if (index >= ticks_ || majors == 0)
        return false;
    // A single major tick is the middle one: index 2 of 5, and also index 2 of 4, the later of the
    // two middle ticks. Taking the one-tick case here avoids a remainder by zero below.
    if (majors == 1 || ticks_ == 1)
        return 2 * index + 1 == ticks_ || (ticks_ % 2 == 0 && 2 * index == ticks_);
    // With 9 ticks and 3 majors the test is index * 2 divisible by 8, which picks 0, 4 and 8.
    return (index * (majors - 1)) % (ticks_ - 1) == 0;
}

bool LevelIndicatorCell::isControlViewFlipped() const
{
    // A cell without a view is laid out as if flipped, with y growing downwards.
    return controlView() ? controlView()->isFlipped() : true;
}

Rect LevelIndicatorCell::rectOfTickMarkAtIndex(size_t index, Rect bounds) const
{
    if (index >= ticks_)
        return {};
    const Rect level = levelRectForBounds(bounds);
    const double x = level.origin.x + level.size.width * fractionOf(tickMarkValueAtIndex(index));
    // The tick is centred on its value, then kept within the level. On a level from 0 to 100, the
    // first tick moves from -0.5 to 0 and the last from 99.5 to 99. The inner max keeps the
    // clamp's bounds in order when the level is narrower than 1.
    const double tickX = std::clamp(x - 0.5, level.origin.x, std::max(level.origin.x, maxX(level) - 1));
    const double length = isMajorTickMarkAtIndex(index) ? kMajorTickLength : kMinorTickLength;
    // Ticks hang from the band's edge next to the level; below on screen is
    // the smaller y unless flipped.
    const bool lowY = (tickPosition_ == TickMarkPosition::Below) != isControlViewFlipped();
    // Here the band is at the low end of y, so a tick must end at the band's far side to face the
    // level: a minor tick covers 4 to 7 from the origin.
    if (lowY)
        return Rect(tickX, bounds.origin.y + kTickBand - length, 1, length);
    return Rect(tickX, maxY(bounds) - kTickBand, 1, length);
}

// Geometry ---------------------------------------------------------------------------------------------

double LevelIndicatorCell::fractionOf(double value) const
{
    // A range of no width would divide by zero, so its level is drawn empty.
    if (max_ == min_)
        return 0;
    // A reversed range works as well, because both differences change sign: from 10 to 0, the
    // value 7.5 gives -2.5 / -10, or 0.25.
    return std::clamp((value - min_) / (max_ - min_), 0.0, 1.0);
}

Rect LevelIndicatorCell::levelRectForBounds(Rect bounds) const
{
    Rect area = bounds;
    if (ticks_ > 0) {
        area.size.height = std::max(0.0, area.size.height - kTickBand);
        const bool below = tickMarkPosition() == TickMarkPosition::Below;
        // Must be the same test as in rectOfTickMarkAtIndex, or the ticks would be drawn over the
        // level.
        if (below != isControlViewFlipped())
            area.origin.y += kTickBand;
    }
    const double thickness = std::min(area.size.height, kMaxLevelThickness);
    // Rounding down keeps the centring offset whole: a height of 29 without ticks leaves 11 spare,
    // and the level moves by 5.
    area.origin.y += std::floor((area.size.height - thickness) / 2);
    area.size.height = thickness;
    return area;
}

size_t LevelIndicatorCell::numberOfSegments() const
{
    // A range of 0 to 5 gives 5 segments and one of 0 to 0.4 rounds to none, so it gets 1. An
    // infinite or NaN range also gives 1, and the count stops at 1000, which bounds the drawing
    // loop.
    const double units = std::round(std::abs(max_ - min_));
    return units >= 1 && std::isfinite(units) ? size_t(std::min(units, 1000.0)) : 1;
}

size_t LevelIndicatorCell::numberOfLitSegments() const
{
    const size_t segments = numberOfSegments();
    // For 0 to 5, a value of 3 lights 3 segments and 2.9 lights only 2. The tolerance can carry a
    // full level past the last segment at most by a hair, and the min below holds the count.
    const double reached = fractionOf(doubleValue()) * double(segments) + kReachTolerance;
    return std::min(segments, size_t(std::floor(reached)));
}

Rect LevelIndicatorCell::rectOfSegmentAtIndex(size_t index, Rect bounds) const
{
    const size_t segments = numberOfSegments();
    if (index >= segments)
        return {};
    const Rect level = levelRectForBounds(bounds);
    // A level 100 wide with 5 segments has 4 gaps, leaving (100 - 8) / 5 = 18.4 for each, so the
    // second segment starts at 20.4.
    const double width = (level.size.width - kSegmentGap * double(segments - 1)) / double(segments);
    // Written as a negation so that a NaN width is refused along with widths the gaps have used
    // up.
    if (!(width > 0))
        return {};
    return Rect(level.origin.x + double(index) * (width + kSegmentGap), level.origin.y, width, level.size.height);
}

Size LevelIndicatorCell::cellSize() const
{
    return Size(0, kMaxLevelThickness + (ticks_ > 0 ? kTickBand : 0));
}

// Drawing ------------------------------------------------------------------------------------------------

void LevelIndicatorCell::drawWithFrame(Rect frame, View*)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGraphicsState();
    // Set inside the saved state, so it dims track, level and ticks alike and ends with the
    // restore.
    if (!isEnabled())
        context->setAlpha(0.5);
    const Rect level = levelRectForBounds(frame);
    // The discrete path needs the full frame too, because rectOfSegmentAtIndex takes the tick band
    // off itself; given the level, it would take it off twice.
    if (style_ == LevelIndicatorStyle::DiscreteCapacity)
        drawDiscrete(level, frame);
    else
        drawContinuous(level);
    for (size_t i = 0; i < ticks_; ++i) {
        context->setFillColor(Color::secondaryLabelColor());
        context->fillRect(rectOfTickMarkAtIndex(i, frame));
    }
    context->restoreGraphicsState();
}

void LevelIndicatorCell::drawContinuous(Rect level)
{
    auto* context = GraphicsContext::current();
    if (isEmpty(level))
        return;
    auto track = BezierPath::withRoundedRect(level, kLevelCornerRadius, kLevelCornerRadius);
    context->setFillColor(levelTrackColor());
    context->fillPath(*track);
    const double value = doubleValue();
    const double reach = level.size.width * fractionOf(value);
    if (reach > 0) {
        context->saveGraphicsState();
        // The fills below are plain rectangles; the clip gives them the track's rounded corners.
        context->clipToPath(*track);
        if (!tiered_ || warning_ == critical_) {
            context->setFillColor(fillColorForValue(value));
            context->fillRect(Rect(level.origin.x, level.origin.y, reach, level.size.height));
        } else {
            // The zones' borders along the level, each part in its zone's
            // colour, up to the value.
            double edges[] = {0, fractionOf(std::min(warning_, critical_)), fractionOf(std::max(warning_, critical_)),
                              1};
            for (int zone = 0; zone < 3; ++zone) {
                const double from = level.size.width * edges[zone];
                const double to = std::min(reach, level.size.width * edges[zone + 1]);
                if (to <= from)
                    continue;
                // The midpoint picks the zone's colour because the borders themselves count as the
                // milder side. For 0 to 10 with warning 6, critical 8 and value 7 on a width of
                // 100, the first part is 0 to 60 in the normal colour (midpoint 3), the second 60
                // to 70 in the warning colour (midpoint 7), and the third is skipped.
                const double mid = min_ + (max_ - min_) * ((edges[zone] + edges[zone + 1]) / 2);
                context->setFillColor(fillColorForValue(mid));
                context->fillRect(Rect(level.origin.x + from, level.origin.y, to - from, level.size.height));
            }
        }
        context->restoreGraphicsState();
    }
    // Stroked last and outside the clip, so the border lies over the fill.
    strokeOutline(insetRect(level, 0.5, 0.5), kLevelCornerRadius);
}

void LevelIndicatorCell::drawDiscrete(Rect level, Rect bounds)
{
    auto* context = GraphicsContext::current();
    if (isEmpty(level))
        return;
    const size_t segments = numberOfSegments();
    const size_t lit = numberOfLitSegments();
    const Ref<Color> levelColor = fillColorForValue(doubleValue());
    for (size_t i = 0; i < segments; ++i) {
        const Rect segment = rectOfSegmentAtIndex(i, bounds);
        if (isEmpty(segment))
            continue;
        auto path = BezierPath::withRoundedRect(segment, kSegmentCornerRadius, kSegmentCornerRadius);
        if (i < lit) {
            // A tiered segment takes the colour of the value at its upper end.
            const double upper = min_ + (max_ - min_) * double(i + 1) / double(segments);
            // For 0 to 5 with warning 3 and critical 4, the third segment ends at 3 and is normal,
            // the fourth ends at 4 and is warning, and the fifth is critical.
            context->setFillColor(tiered_ ? fillColorForValue(upper) : levelColor);
        } else {
            context->setFillColor(levelTrackColor());
        }
        context->fillPath(*path);
        if (i >= lit) {
            strokeOutline(insetRect(segment, 0.5, 0.5), kSegmentCornerRadius);
        }
    }
}

} // namespace ns
