#include "video/KXFloatVideoArrowButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Gradient.h"

KXFloatVideoArrowButton::~KXFloatVideoArrowButton() = default;

void KXFloatVideoArrowButton::initWithFrame(bool showInLeftOrTop)
{
    showInLeftOrTop_ = showInLeftOrTop;
    gradient_ = ns::Gradient::create(ns::Color::calibratedRGB(0.1, 0.1, 0.1, 0.88),
                                     ns::Color::calibratedRGB(0, 0, 0, 0.88));
    setBezelStyle(ns::BezelStyle::TexturedSquare);
    isVerticalVideoLayout_ = false;
}

void KXFloatVideoArrowButton::switchVideosLayout(bool vertical)
{
    isVerticalVideoLayout_ = vertical;
    setNeedsDisplay(true);
}

void KXFloatVideoArrowButton::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    const ns::Point c(b.size.width / 2, b.size.height / 2);
    // The chevron's three points and the gradient's angle per layout and end.
    ns::Point from;
    ns::Point tip;
    ns::Point to;
    double angle = 0;
    if (!isVerticalVideoLayout_) {
        const double side = showInLeftOrTop_ ? 2.5 : -2.5;
        from = ns::Point(c.x + side, c.y + 8);
        tip = ns::Point(c.x - side, c.y);
        to = ns::Point(c.x + side, c.y - 8);
        angle = showInLeftOrTop_ ? 0 : 180;
    } else {
        const double side = showInLeftOrTop_ ? 2.5 : -2.5;
        from = ns::Point(c.x - 8, c.y + side);
        tip = ns::Point(c.x, c.y - side);
        to = ns::Point(c.x + 8, c.y + side);
        angle = showInLeftOrTop_ ? 90 : -90;
    }
    auto chevron = ns::BezierPath::create();
    chevron->moveTo(from);
    chevron->lineTo(tip);
    chevron->lineTo(to);

    const bool pressed = isHighlighted();
    if (pressed) {
        ns::Color::calibratedRGB(0, 0, 0, 0.88)->setFill();
        ns::BezierPath::fillRect(b);
    } else if (gradient_) {
        gradient_->drawInRect(b, angle);
    }
    chevron->setLineWidth(1.5);
    chevron->setLineCapStyle(ns::LineCap::Round);
    (pressed ? ns::Color::calibratedRGB(0.22, 0.75, 0.99, 1) : ns::Color::calibratedRGB(0.86, 0.86, 0.86, 1))
        ->setStroke();
    chevron->stroke();
}
