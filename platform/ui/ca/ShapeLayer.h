#pragma once
// ca::ShapeLayer: a layer that draws a path: filled with the fill colour
// (opaque black by default; none when null) by the fill rule, then stroked
// with the stroke colour (none by default) at the line width with its caps,
// joins and dashes. Only the part of the path from strokeStart to strokeEnd
// (fractions of its length) is stroked. Used as a mask, its path is what
// shows through.

#include "ca/Layer.h"
#include "ns/BezierPath.h"

#include <vector>

namespace ca {

inline constexpr const char* FillRuleNonZero = "non-zero";
inline constexpr const char* FillRuleEvenOdd = "even-odd";
inline constexpr const char* LineCapButt = "butt";
inline constexpr const char* LineCapRound = "round";
inline constexpr const char* LineCapSquare = "square";
inline constexpr const char* LineJoinMiter = "miter";
inline constexpr const char* LineJoinRound = "round";
inline constexpr const char* LineJoinBevel = "bevel";

class ShapeLayer : public Layer {
public:
    ShapeLayer();
    static ns::Ref<ShapeLayer> layer() { return ns::make<ShapeLayer>(); }

    // Kept as a copy; null draws nothing.
    const ns::Ref<ns::BezierPath>& path() const { return shape_.path; }
    void setPath(const ns::BezierPath* path);
    const ns::Ref<ns::Color>& fillColor() const { return shape_.fillColor; }
    void setFillColor(ns::Ref<ns::Color> color);
    const ns::Ref<ns::Color>& strokeColor() const { return shape_.strokeColor; }
    void setStrokeColor(ns::Ref<ns::Color> color);
    double lineWidth() const { return shape_.lineWidth; }
    void setLineWidth(double width);
    const std::string& lineCap() const { return shape_.lineCap; }
    void setLineCap(std::string cap);
    const std::string& lineJoin() const { return shape_.lineJoin; }
    void setLineJoin(std::string join);
    double miterLimit() const { return shape_.miterLimit; }
    void setMiterLimit(double limit);
    const std::vector<double>& lineDashPattern() const { return shape_.dashPattern; }
    void setLineDashPattern(std::vector<double> pattern);
    double lineDashPhase() const { return shape_.dashPhase; }
    void setLineDashPhase(double phase);
    const std::string& fillRule() const { return shape_.fillRule; }
    void setFillRule(std::string rule);
    // Fractions 0...1 of the path's length.
    double strokeStart() const { return shape_.strokeStart; }
    void setStrokeStart(double fraction);
    double strokeEnd() const { return shape_.strokeEnd; }
    void setStrokeEnd(double fraction);

    // Adds "path", "fillColor", "strokeColor", "lineWidth", "strokeStart",
    // "strokeEnd", "lineDashPhase", "miterLimit".
    ns::Value valueForKeyPath(std::string_view keyPath) const override;
    void setValueForKeyPath(const ns::Value& value, std::string_view keyPath) override;

protected:
    ns::Ref<Layer> makePresentationCopy() const override;
    void copyShapeStateTo(ShapeLayer& other) const;
    void renderOwnContent(ns::GraphicsContext& context) override;
    ns::Ref<ns::BezierPath> maskingPath() const override;

private:
    struct ShapeState {
        ns::Ref<ns::BezierPath> path;
        ns::Ref<ns::Color> fillColor;
        ns::Ref<ns::Color> strokeColor;
        double lineWidth = 1;
        std::string lineCap = LineCapButt;
        std::string lineJoin = LineJoinMiter;
        double miterLimit = 10;
        std::vector<double> dashPattern;
        double dashPhase = 0;
        std::string fillRule = FillRuleNonZero;
        double strokeStart = 0;
        double strokeEnd = 1;
    };
    ShapeState shape_;
};

} // namespace ca
