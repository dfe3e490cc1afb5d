/*
 * Keeps the number within its range, works out the value one step away, and draws the two arrows.
 * Hit testing and drawing both take the arrow areas from the same two rect methods, so a change to
 * the layout there reaches both. A step is only calculated here; the caller stores the result
 * through the cell's value.
 */
#include "ns/StepperCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

constexpr Size kStepperSize[] = {{13, 22}, {11, 18}, {9, 15}, {15, 26}};

} // namespace

StepperCell::StepperCell()
{
    Cell::setObjectValue(Value(0.0));
}

void StepperCell::setMinValue(double value)
{
    min_ = value;
    // Storing the value again applies the new limit to it: 50 becomes 20 when the maximum drops to
    // 20.
    setObjectValue(objectValue());
}

void StepperCell::setMaxValue(double value)
{
    max_ = value;
    setObjectValue(objectValue());
}

void StepperCell::setObjectValue(Value value)
{
    double v = value.toDouble();
    // NaN becomes the minimum. std::clamp needs its bounds in order, and the minimum may exceed
    // the maximum between two setter calls: with a minimum of 100 and a maximum of 59, a value of
    // 10 becomes 59.
    v = std::clamp(std::isnan(v) ? min_ : v, std::min(min_, max_), std::max(min_, max_));
    Cell::setObjectValue(Value(v));
}

double StepperCell::valueAfterStep(int direction) const
{
    const double next = doubleValue() + direction * increment_;
    // Wrapping lands on the other end and drops the overshoot: 58 plus 5 gives 0 in a range of 0
    // to 59. Reaching 59 exactly does not wrap.
    if (next > max_)
        return wraps_ ? min_ : max_;
    if (next < min_)
        return wraps_ ? max_ : min_;
    return next;
}

Rect StepperCell::upButtonRectForBounds(Rect bounds) const
{
    const bool flipped = controlView() ? controlView()->isFlipped() : true;
    const double half = bounds.size.height / 2;
    // In a flipped view y grows downwards, so the upper half starts at the origin. For a height of
    // 22 it starts at 0 when flipped and at 11 when not.
    return Rect(bounds.origin.x, flipped ? bounds.origin.y : bounds.origin.y + half, bounds.size.width, half);
}

Rect StepperCell::downButtonRectForBounds(Rect bounds) const
{
    const bool flipped = controlView() ? controlView()->isFlipped() : true;
    const double half = bounds.size.height / 2;
    return Rect(bounds.origin.x, flipped ? bounds.origin.y + half : bounds.origin.y, bounds.size.width, half);
}

int StepperCell::partAtPoint(Point point, Rect bounds) const
{
    if (pointInRect(point, upButtonRectForBounds(bounds)))
        return 1;
    if (pointInRect(point, downButtonRectForBounds(bounds)))
        return -1;
    return 0;
}

void StepperCell::setPressedPart(int part)
{
    pressed_ = part;
    updateControlView();
}

Size StepperCell::cellSize() const
{
    const int i = int(controlSize());
    // An unexpected control size falls back to the first entry.
    return kStepperSize[i >= 0 && i < 4 ? i : 0];
}

void StepperCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    const bool flipped = view ? view->isFlipped() : true;
    context->saveGraphicsState();
    if (!isEnabled())
        context->setAlpha(0.5);
    // The one-point outline reaches half a point to each side of the path, so the inset keeps it
    // inside the frame.
    auto body = BezierPath::withRoundedRect(insetRect(frame, 0.5, 0.5), 4, 4);
    context->setFillColor(Color::controlColor());
    context->fillPath(*body);
    for (int part : {1, -1}) {
        const Rect r = part > 0 ? upButtonRectForBounds(frame) : downButtonRectForBounds(frame);
        if (pressed_ == part) {
            context->setFillColor(Color::system("gridColor"));
            context->fillRect(insetRect(r, 1, 1));
        }
        // A small triangle pointing up or down.
        const Point c = center(r);
        const double w = r.size.width * 0.4;
        const double h = std::min(r.size.height * 0.35, w);
        // Up in a flipped view and down in an unflipped one both point towards smaller y.
        const bool pointsToSmallY = (part > 0) == flipped;
        const double tip = pointsToSmallY ? c.y - h / 2 : c.y + h / 2;
        const double base = pointsToSmallY ? c.y + h / 2 : c.y - h / 2;
        context->setFillColor(Color::controlTextColor());
        context->fillPath(*BezierPath::withPolygon({{c.x - w / 2, base}, {c.x + w / 2, base}, {c.x, tip}}));
    }
    // The outline comes last so that the pressed arrow's fill cannot cover it.
    body->setLineWidth(1);
    context->setStrokeColor(Color::separatorColor());
    context->strokePath(*body);
    context->restoreGraphicsState();
}

} // namespace ns
