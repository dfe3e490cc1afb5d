#pragma once
// KLProgressCircularRingShapeLayer: a progress ring: a white 2-point track
// (drawn by the layer itself, made at the first display) and, in a
// sublayer stroked with the tint, an arc from the top running
// anticlockwise by progress × 360°.

#include "main_window/widgets/KLProgressShapeLayer.h"

class KLProgressCircularRingShapeLayer : public KLProgressShapeLayer {
public:
    static constexpr double kLineWidth = 2;

    // A ring with its progress sublayer in place.
    static ns::Ref<KLProgressCircularRingShapeLayer> layer();
    KLProgressCircularRingShapeLayer();

    ca::ShapeLayer* progressLayer() const { return progressLayer_.get(); }

    // Resizes the progress arc's layer along.
    void setFrame(ns::Rect frame) override;
    void setTintColor(ns::Ref<ns::Color> color) override;
    ns::Point circleCenterPoint() const;
    // An anticlockwise arc around the centre, inside the line width.
    ns::Ref<ns::BezierPath> progressBezierPathWithStartAngle(float startAngle, float endAngle) const;
    // Clamps to 0...1; makes the track once; sets the arc.
    void showProgress(float progress) override;

private:
    double radius() const;

    ns::Ref<ca::ShapeLayer> progressLayer_;
};
