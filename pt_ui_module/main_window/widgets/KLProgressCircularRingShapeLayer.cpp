/*
 * Draws a progress ring from two stacked shape layers: this layer strokes the full circle, and a
 * sublayer strokes the arc over it. Instances come from layer(), since the constructor alone does
 * not attach the arc's sublayer. The frame should be set before the first showProgress, because
 * the circle is built then and kept, while the arc is computed anew at each call.
 */
#include "main_window/widgets/KLProgressCircularRingShapeLayer.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTopAngle = 270;
} // namespace

KLProgressCircularRingShapeLayer::KLProgressCircularRingShapeLayer()
{
    setLineWidth(kLineWidth);
    setStrokeColor(ns::Color::white());
    setFillColor(ns::Color::clear());
    progressLayer_ = ca::ShapeLayer::layer();
    progressLayer_->setStrokeColor(ns::Color::lightGray());
    progressLayer_->setFillColor(ns::Color::clear());
    progressLayer_->setLineCap("round");
    progressLayer_->setLineJoin("round");
    progressLayer_->setLineWidth(kLineWidth);
}

ns::Ref<KLProgressCircularRingShapeLayer> KLProgressCircularRingShapeLayer::layer()
{
    // Adding a sublayer needs the ring to be owned already.
    auto ring = ns::make<KLProgressCircularRingShapeLayer>();
    ring->addSublayer(ring->progressLayer_);
    return ring;
}

void KLProgressCircularRingShapeLayer::setFrame(ns::Rect frame)
{
    // Compared before the base call overwrites the old frame. The sublayer lies in this layer's
    // own coordinates, so a mere move does not concern it.
    if (frame.size != this->frame().size)
        progressLayer_->setFrame(ns::Rect(0, 0, frame.size.width, frame.size.height));
    KLProgressShapeLayer::setFrame(frame);
}

void KLProgressCircularRingShapeLayer::setTintColor(ns::Ref<ns::Color> color)
{
    KLProgressShapeLayer::setTintColor(color);
    progressLayer_->setStrokeColor(std::move(color));
}

ns::Point KLProgressCircularRingShapeLayer::circleCenterPoint() const
{
    const ns::Rect f = frame();
    return {f.size.width / 2, f.size.height / 2};
}

double KLProgressCircularRingShapeLayer::radius() const
{
    const ns::Rect f = frame();
    // A stroke straddles its path, so the line width is taken off to leave it room. With a 31 by
    // 40 frame and a line width of 2, 15.5 - 2 = 13.5 rounds up to 14.
    return std::ceil(std::min(f.size.width, f.size.height) / 2 - progressLayer_->lineWidth());
}

ns::Ref<ns::BezierPath> KLProgressCircularRingShapeLayer::progressBezierPathWithStartAngle(float startAngle,
                                                                                           float endAngle) const
{
    auto path = ns::BezierPath::create();
    path->appendArc(circleCenterPoint(), radius(), startAngle, endAngle, false);
    return path;
}

void KLProgressCircularRingShapeLayer::showProgress(float progress)
{
    // Values outside 0 to 1 are held at the ends: 1.4 shows as a full ring.
    const float value = std::clamp(progress, 0.0f, 1.0f);
    const float angle = value * 360.0f;
    if (!path()) {
        auto track = ns::BezierPath::create();
        track->appendArc(circleCenterPoint(), radius(), 0, 360, false);
        setPath(track.get());
    }
    // A quarter gives 270 + 90 = 360 and a full ring 270 + 360 = 630. Zero ends at -90, the same
    // direction as the start, one turn back.
    const float end = angle == 0 ? -90.0f : kTopAngle + angle;
    auto arc = progressBezierPathWithStartAngle(kTopAngle, end);
    progressLayer_->setPath(arc.get());
}
