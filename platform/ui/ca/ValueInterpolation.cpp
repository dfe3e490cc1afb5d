/*
 * Does arithmetic on pairs of dynamically typed values. Each public function passes its own
 * per-component operation to combineValues(), which answers nil when the pair has no common
 * arithmetic. The callers turn that nil into their own fallback, so a nil result from
 * combineValues() does not reach the outside by itself.
 */
#include "ca/ValueInterpolation.h"

#include "ns/Color.h"

namespace ca {

namespace {

enum class ValueShape { Number, Point, Size, Rect, Color, Other };

ValueShape valueShapeOf(const ns::Value& v)
{
    if (v.isNumber())
        return ValueShape::Number;
    switch (v.type()) {
    case ns::Value::Type::Point:
        return ValueShape::Point;
    case ns::Value::Type::Size:
        return ValueShape::Size;
    case ns::Value::Type::Rect:
        return ValueShape::Rect;
    case ns::Value::Type::Object:
        // An object counts only if it is a colour; combineValues() dereferences both casts relying
        // on this.
        return v.objectAs<ns::Color>() ? ValueShape::Color : ValueShape::Other;
    default:
        return ValueShape::Other;
    }
}

// Combines two values of one shape component by component.
template <class Op>
ns::Value combineValues(const ns::Value& a, const ns::Value& b, Op op)
{
    ValueShape shape = valueShapeOf(a);
    // Two values of kind Other pass this test and reach the nil at the end instead.
    if (shape != valueShapeOf(b))
        return {};
    switch (shape) {
    case ValueShape::Number:
        // The result is built from a double, whatever kind of number went in.
        return ns::Value(op(a.toDouble(), b.toDouble()));
    case ValueShape::Point: {
        ns::Point p = a.pointValue(), q = b.pointValue();
        return ns::Value(ns::Point{op(p.x, q.x), op(p.y, q.y)});
    }
    case ValueShape::Size: {
        ns::Size p = a.sizeValue(), q = b.sizeValue();
        return ns::Value(ns::Size{op(p.width, q.width), op(p.height, q.height)});
    }
    case ValueShape::Rect: {
        ns::Rect p = a.rectValue(), q = b.rectValue();
        return ns::Value(ns::Rect(op(p.origin.x, q.origin.x), op(p.origin.y, q.origin.y),
                                  op(p.size.width, q.size.width), op(p.size.height, q.size.height)));
    }
    case ValueShape::Color: {
        auto p = a.objectAs<ns::Color>()->components(), q = b.objectAs<ns::Color>()->components();
        return ns::Value(ns::Color::rgb(op(p.red, q.red), op(p.green, q.green), op(p.blue, q.blue),
                                        op(p.alpha, q.alpha)));
    }
    case ValueShape::Other:
        break;
    }
    return {};
}

} // namespace

ns::Value interpolateValues(const ns::Value& a, const ns::Value& b, double fraction)
{
    // Fractions outside 0...1 are clamped, not extrapolated: 1.2 gives b itself. The ends also
    // return the original value untouched, with no rounding.
    if (fraction <= 0)
        return a;
    if (fraction >= 1)
        return b;
    // From 10 to 20 at 0.25 this gives 10 + 10 * 0.25 = 12.5.
    ns::Value mixed = combineValues(a, b, [fraction](double x, double y) { return x + (y - x) * fraction; });
    if (!mixed.isNil())
        return mixed;
    // Exactly 0.5 already gives b.
    return fraction < 0.5 ? a : b;
}

ns::Value addValues(const ns::Value& a, const ns::Value& b)
{
    ns::Value sum = combineValues(a, b, [](double x, double y) { return x + y; });
    return sum.isNil() ? a : sum;
}

ns::Value subtractValues(const ns::Value& a, const ns::Value& b)
{
    ns::Value difference = combineValues(a, b, [](double x, double y) { return x - y; });
    return difference.isNil() ? a : difference;
}

} // namespace ca
