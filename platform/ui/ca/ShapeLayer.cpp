/*
 * Holds a path with its fill and stroke settings and draws it over the base layer's own content,
 * fill first and stroke on top. Setters store a value, limit some of them to a valid range and
 * call didChange; the key path methods reach the same state by name. Drawing works on copies of
 * the path, so winding rule and line style never reach the stored one. A partial stroke is cut out
 * with PathMeasure.
 */
#include "ca/ShapeLayer.h"

#include "ca/PathMeasure.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

#include <algorithm>

namespace ca {

namespace {

// An unknown name falls back to the butt cap, which is also the default.
ns::LineCap shapeLineCapFromName(const std::string& name)
{
    if (name == LineCapRound)
        return ns::LineCap::Round;
    if (name == LineCapSquare)
        return ns::LineCap::Square;
    return ns::LineCap::Butt;
}

// An unknown name falls back to the miter join, which is also the default.
ns::LineJoin shapeLineJoinFromName(const std::string& name)
{
    if (name == LineJoinRound)
        return ns::LineJoin::Round;
    if (name == LineJoinBevel)
        return ns::LineJoin::Bevel;
    return ns::LineJoin::Miter;
}

} // namespace

ShapeLayer::ShapeLayer()
{
    shape_.fillColor = ns::Color::black();
}

// The copy keeps later edits to the caller's path from changing the layer without a didChange.
void ShapeLayer::setPath(const ns::BezierPath* path)
{
    shape_.path = path ? path->copy() : nullptr;
    didChange();
}

void ShapeLayer::setFillColor(ns::Ref<ns::Color> color)
{
    shape_.fillColor = std::move(color);
    didChange();
}

void ShapeLayer::setStrokeColor(ns::Ref<ns::Color> color)
{
    shape_.strokeColor = std::move(color);
    didChange();
}

// A negative width becomes 0, and a width of 0 turns the stroke off in renderOwnContent.
void ShapeLayer::setLineWidth(double width)
{
    shape_.lineWidth = width < 0 ? 0 : width;
    didChange();
}

void ShapeLayer::setLineCap(std::string cap)
{
    shape_.lineCap = std::move(cap);
    didChange();
}

void ShapeLayer::setLineJoin(std::string join)
{
    shape_.lineJoin = std::move(join);
    didChange();
}

void ShapeLayer::setMiterLimit(double limit)
{
    shape_.miterLimit = limit;
    didChange();
}

void ShapeLayer::setLineDashPattern(std::vector<double> pattern)
{
    shape_.dashPattern = std::move(pattern);
    didChange();
}

void ShapeLayer::setLineDashPhase(double phase)
{
    shape_.dashPhase = phase;
    didChange();
}

void ShapeLayer::setFillRule(std::string rule)
{
    shape_.fillRule = std::move(rule);
    didChange();
}

// Clamped on its own and not compared with the end: 1.4 is stored as 1. A start at or past the end
// is allowed and strokes nothing.
void ShapeLayer::setStrokeStart(double fraction)
{
    shape_.strokeStart = std::clamp(fraction, 0.0, 1.0);
    didChange();
}

void ShapeLayer::setStrokeEnd(double fraction)
{
    shape_.strokeEnd = std::clamp(fraction, 0.0, 1.0);
    didChange();
}

// Cap, join, dash pattern and fill rule have no key here, so those names go on to the base class.
ns::Value ShapeLayer::valueForKeyPath(std::string_view keyPath) const
{
    if (keyPath == "path")
        return ns::Value(shape_.path);
    if (keyPath == "fillColor")
        return ns::Value(shape_.fillColor);
    if (keyPath == "strokeColor")
        return ns::Value(shape_.strokeColor);
    if (keyPath == "lineWidth")
        return shape_.lineWidth;
    if (keyPath == "strokeStart")
        return shape_.strokeStart;
    if (keyPath == "strokeEnd")
        return shape_.strokeEnd;
    if (keyPath == "lineDashPhase")
        return shape_.dashPhase;
    if (keyPath == "miterLimit")
        return shape_.miterLimit;
    return Layer::valueForKeyPath(keyPath);
}

// Goes through the setters, so values set by name are copied, clamped and reported like direct
// calls. A key added here needs its counterpart in valueForKeyPath.
void ShapeLayer::setValueForKeyPath(const ns::Value& value, std::string_view keyPath)
{
    if (keyPath == "path")
        setPath(value.objectAs<ns::BezierPath>().get());
    else if (keyPath == "fillColor")
        setFillColor(value.objectAs<ns::Color>());
    else if (keyPath == "strokeColor")
        setStrokeColor(value.objectAs<ns::Color>());
    else if (keyPath == "lineWidth")
        setLineWidth(value.toDouble());
    else if (keyPath == "strokeStart")
        setStrokeStart(value.toDouble());
    else if (keyPath == "strokeEnd")
        setStrokeEnd(value.toDouble());
    else if (keyPath == "lineDashPhase")
        setLineDashPhase(value.toDouble());
    else if (keyPath == "miterLimit")
        setMiterLimit(value.toDouble());
    else
        Layer::setValueForKeyPath(value, keyPath);
}

ns::Ref<Layer> ShapeLayer::makePresentationCopy() const
{
    auto copy = ns::make<ShapeLayer>();
    copyShapeStateTo(*copy);
    return copy;
}

// Copies the base layer's state and the shape's together, so a subclass can use it for its own
// presentation copy. A field added to ShapeState is carried along without a change here.
void ShapeLayer::copyShapeStateTo(ShapeLayer& other) const
{
    copyLayerStateTo(other);
    other.shape_ = shape_;
}

// Without a path the result is an empty path instead of null. Otherwise it is the stored path
// itself, not a copy, so a caller must not modify it.
ns::Ref<ns::BezierPath> ShapeLayer::maskingPath() const
{
    return shape_.path ? shape_.path : ns::BezierPath::create();
}

void ShapeLayer::renderOwnContent(ns::GraphicsContext& context)
{
    Layer::renderOwnContent(context);
    if (!shape_.path)
        return;
    if (shape_.fillColor) {
        auto fill = shape_.path->copy();
        // Any rule name other than the even-odd one fills by the non-zero rule.
        fill->setWindingRule(shape_.fillRule == FillRuleEvenOdd ? ns::WindingRule::EvenOdd : ns::WindingRule::NonZero);
        context.setFillColor(shape_.fillColor);
        context.fillPath(*fill);
    }
    // Equal start and end also stop here, so the cut below always has a range with some extent in
    // fractions.
    if (!shape_.strokeColor || shape_.lineWidth <= 0 || shape_.strokeEnd <= shape_.strokeStart)
        return;
    ns::Ref<ns::BezierPath> stroke;
    // The full range takes the path as it is, which keeps its close elements; segment would
    // rebuild a close as a plain line.
    if (shape_.strokeStart <= 0 && shape_.strokeEnd >= 1) {
        stroke = shape_.path->copy();
    } else {
        // Fractions become distances: on a path of length 200, 0.25 to 0.75 strokes from 50 to
        // 150.
        PathMeasure measure(*shape_.path);
        stroke = measure.segment(shape_.strokeStart * measure.length(), shape_.strokeEnd * measure.length());
    }
    ns::LineStyle style;
    style.width = shape_.lineWidth;
    style.cap = shapeLineCapFromName(shape_.lineCap);
    style.join = shapeLineJoinFromName(shape_.lineJoin);
    style.miterLimit = shape_.miterLimit;
    style.dash = shape_.dashPattern;
    style.dashPhase = shape_.dashPhase;
    stroke->setLineStyle(style);
    context.setStrokeColor(shape_.strokeColor);
    context.strokePath(*stroke);
}

} // namespace ca
