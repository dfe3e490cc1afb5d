/*
 * Calls the free functions for points, rects and ranges with literal values and compares what they
 * return. Rects are given as x, y, width and height, so max edges are sums: 10 wide from x 30
 * means max x 40. Most of the chosen inputs sit on a border case, such as a point on an edge, an
 * empty or negative size, a fraction to round, or a cut larger than the rect. Each test builds its
 * own values and shares no state with the others.
 */
#include "ns/Geometry.h"
#include "ns/Range.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryTest, ContainmentIsHalfOpenAndTheMouseRuleFlipsWithTheView)
{
    const ns::Rect r(10, 20, 30, 40);
    struct Case {
        ns::Point p;
        bool inside;         // pointInRect: min edges in, max edges out
        bool mouseInside;    // unflipped: the bottom edge (min y) is outside, the top (max y) inside
        bool mouseFlipped;   // flipped: the bottom edge is max y, so the rule swaps
    };
    // The rect spans x 10 to 40 and y 20 to 60. The point {10, 20} lies on the min y edge, so only
    // the unflipped mouse rule leaves it out; {20, 60} lies on the max y edge, so only that rule
    // lets it in.
    const Case cases[] = {
        {{10, 20}, true, false, true},
        {{39.999, 59.999}, true, true, true},
        {{40, 30}, false, false, false},  // max x edge is outside for all
        {{20, 60}, false, true, false},
        {{9.999, 30}, false, false, false},
        {{25, 19.999}, false, false, false},
        {{25, 60.001}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ns::toString(c.p));
        EXPECT_EQ(ns::pointInRect(c.p, r), c.inside);
        EXPECT_EQ(ns::mouseInRect(c.p, r, false), c.mouseInside);
        EXPECT_EQ(ns::mouseInRect(c.p, r, true), c.mouseFlipped);
    }
    // A default rect does not contain even the point {0, 0}.
    EXPECT_FALSE(ns::pointInRect({0, 0}, ns::Rect()));
}

TEST(GeometryTest, AccessorsAndEmptiness)
{
    const ns::Rect r(10, 20, 30, 40);
    EXPECT_EQ(ns::minX(r), 10);
    EXPECT_EQ(ns::midX(r), 25);
    EXPECT_EQ(ns::maxX(r), 40);
    EXPECT_EQ(ns::minY(r), 20);
    EXPECT_EQ(ns::midY(r), 40);
    EXPECT_EQ(ns::maxY(r), 60);
    EXPECT_EQ(ns::width(r), 30);
    EXPECT_EQ(ns::height(r), 40);
    EXPECT_FALSE(ns::isEmpty(r));
    EXPECT_TRUE(ns::isEmpty(ns::Rect(0, 0, 5, 0)));
    // A negative width counts as empty here; it is not read as a rect reaching to the left.
    EXPECT_TRUE(ns::isEmpty(ns::Rect(0, 0, -5, 5)));
}

TEST(GeometryTest, IntersectionAndUnion)
{
    const ns::Rect a(0, 0, 10, 10);
    EXPECT_EQ(ns::intersectionRect(a, ns::Rect(5, 5, 10, 10)), ns::Rect(5, 5, 5, 5));
    EXPECT_TRUE(ns::intersectsRect(a, ns::Rect(5, 5, 10, 10)));
    // Disjoint and merely touching rects share nothing.
    EXPECT_EQ(ns::intersectionRect(a, ns::Rect(20, 20, 5, 5)), ns::Rect());
    // Max x of the first equals min x of the second, both 10. The result is the default rect, not
    // a zero-width one at x 10.
    EXPECT_EQ(ns::intersectionRect(a, ns::Rect(10, 0, 5, 5)), ns::Rect());
    EXPECT_FALSE(ns::intersectsRect(a, ns::Rect(10, 0, 5, 5)));
    // An empty rect intersects nothing, although its origin lies well inside the other.
    EXPECT_FALSE(ns::intersectsRect(a, ns::Rect(2, 2, 0, 5)));

    // The edges are min x 0, max x 25, min y -5 and max y 10, which makes the size 25 by 15.
    EXPECT_EQ(ns::unionRect(a, ns::Rect(20, -5, 5, 5)), ns::Rect(0, -5, 25, 15));
    // An empty operand does not stretch the union, even far away.
    EXPECT_EQ(ns::unionRect(a, ns::Rect(100, 100, 0, 0)), a);
    EXPECT_EQ(ns::unionRect(ns::Rect(100, 100, 0, 3), a), a);
    // With both operands empty there is nothing to cover, so the origins 5 and 9 are dropped as
    // well.
    EXPECT_EQ(ns::unionRect(ns::Rect(5, 5, 0, 0), ns::Rect(9, 9, 0, 0)), ns::Rect());
}

TEST(GeometryTest, ContainsRect)
{
    const ns::Rect outer(0, 0, 10, 10);
    EXPECT_TRUE(ns::containsRect(outer, outer));
    EXPECT_TRUE(ns::containsRect(outer, ns::Rect(2, 2, 3, 3)));
    // The inner rect would end at 8 + 3 = 11, past the outer max of 10.
    EXPECT_FALSE(ns::containsRect(outer, ns::Rect(8, 8, 3, 3)));
    EXPECT_FALSE(ns::containsRect(outer, ns::Rect(2, 2, 0, 3)));  // empty inner rect
}

TEST(GeometryTest, IntegralRoundsOutward)
{
    EXPECT_EQ(ns::integralRect(ns::Rect(0.5, 1.2, 2.1, 3.3)), ns::Rect(0, 1, 3, 4));
    // The edges are rounded, not the size: -0.5 to 0.5 becomes -1 to 1, so a width of 1 grows to
    // 2.
    EXPECT_EQ(ns::integralRect(ns::Rect(-0.5, -0.5, 1, 1)), ns::Rect(-1, -1, 2, 2));
    EXPECT_EQ(ns::integralRect(ns::Rect(3, 4, 5, 6)), ns::Rect(3, 4, 5, 6));
    // An empty rect is not rounded in place; its origin is given up too.
    EXPECT_EQ(ns::integralRect(ns::Rect(3.5, 4, 0, 6)), ns::Rect());
}

TEST(GeometryTest, InsetOffsetStandardize)
{
    // An inset is taken from both sides: 10 - 2 * 2 = 6 and 20 - 2 * 3 = 14.
    EXPECT_EQ(ns::insetRect(ns::Rect(0, 0, 10, 20), 2, 3), ns::Rect(2, 3, 6, 14));
    EXPECT_EQ(ns::insetRect(ns::Rect(0, 0, 10, 20), -1, -1), ns::Rect(-1, -1, 12, 22));
    // Insetting by more than half the width leaves 10 - 12 = -2, which must read as empty.
    EXPECT_TRUE(ns::isEmpty(ns::insetRect(ns::Rect(0, 0, 10, 20), 6, 0)));
    // The second inset moves x and the third moves y. The width loses 2 + 4 and the height loses 1
    // + 3.
    EXPECT_EQ(ns::insetRect(ns::Rect(0, 0, 100, 50), ns::EdgeInsets{1, 2, 3, 4}), ns::Rect(2, 3, 94, 46));
    EXPECT_EQ(ns::offsetRect(ns::Rect(1, 2, 3, 4), 10, -2), ns::Rect(11, 0, 3, 4));
    EXPECT_EQ(ns::standardizeRect(ns::Rect(10, 10, -4, -6)), ns::Rect(6, 4, 4, 6));
}

TEST(GeometryTest, DivideCutsFromEachEdgeAndClamps)
{
    const ns::Rect r(0, 0, 100, 50);
    struct Case {
        double amount;
        ns::RectEdge edge;
        ns::Rect slice;
        ns::Rect remainder;
    };
    // Max edges cut backwards, so 30 from MaxX starts at 100 - 30 = 70. An amount of 150 is held
    // to the width of 100 and leaves a zero-width remainder at x 100; -5 is held to 0 and leaves
    // the whole rect.
    const Case cases[] = {
        {30, ns::RectEdge::MinX, {0, 0, 30, 50}, {30, 0, 70, 50}},
        {30, ns::RectEdge::MaxX, {70, 0, 30, 50}, {0, 0, 70, 50}},
        {20, ns::RectEdge::MinY, {0, 0, 100, 20}, {0, 20, 100, 30}},
        {20, ns::RectEdge::MaxY, {0, 30, 100, 20}, {0, 0, 100, 30}},
        {150, ns::RectEdge::MinX, {0, 0, 100, 50}, {100, 0, 0, 50}},
        {-5, ns::RectEdge::MinY, {0, 0, 100, 0}, {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        // The cast gives the trace a printable number for the enum value.
        SCOPED_TRACE(int(c.edge));
        ns::Rect slice, remainder;
        ns::divideRect(r, &slice, &remainder, c.amount, c.edge);
        EXPECT_EQ(slice, c.slice);
        EXPECT_EQ(remainder, c.remainder);
    }
    // Both start with non-default values, so the checks below prove that dividing an empty rect
    // still writes each output.
    ns::Rect slice(1, 1, 1, 1), remainder(1, 1, 1, 1);
    ns::divideRect(ns::Rect(0, 0, 0, 10), &slice, &remainder, 5, ns::RectEdge::MinX);
    EXPECT_EQ(slice, ns::Rect());
    EXPECT_EQ(remainder, ns::Rect());
}

TEST(GeometryTest, ToleranceComparisons)
{
    EXPECT_TRUE(ns::equalRects(ns::Rect(0, 0, 10, 10), ns::Rect(0.0004, 0, 10, 9.9996), 0.001));
    // Without a tolerance argument, the same small differences of 0.0004 make the rects unequal.
    EXPECT_FALSE(ns::equalRects(ns::Rect(0, 0, 10, 10), ns::Rect(0.0004, 0, 10, 9.9996)));
    EXPECT_TRUE(ns::equalPoints({1, 1}, {1, 1}));
}

TEST(GeometryTest, SinglePrecisionHelpersComputeInFloat)
{
    // 0.2 x 33.3 differs between float and double; a caller asking for float
    // gets exactly what a float computation gives.
    const ns::FloatRect fr = ns::toFloatRect(ns::Rect(0.1, 0, 33.3, 10));
    // Widening 0.1f to double keeps the float's rounding, so it differs from the double 0.1 in the
    // next check.
    EXPECT_EQ(ns::toRect(fr).origin.x, double(0.1f));
    EXPECT_NE(ns::toRect(fr).origin.x, 0.1);
    EXPECT_EQ(ns::midX(fr), 0.1f + 33.3f * 0.5f);
    EXPECT_EQ(ns::toFloatPrecision(1.0 / 3.0), double(1.0f / 3.0f));
    EXPECT_EQ(ns::integralRect(ns::FloatRect(0.5f, 0.5f, 1, 1)), ns::FloatRect(0, 0, 2, 2));
    EXPECT_TRUE(ns::pointInRect(ns::FloatPoint{0.5f, 0.5f}, fr));
    EXPECT_EQ(ns::insetRect(fr, 1, 1).size.height, 8.0f);
}

TEST(RangeTest, IntersectionUnionAndMembership)
{
    // Ranges are location and length: 2 up to 7 meets 4 up to 14 in 4 up to 7, a length of 3.
    EXPECT_EQ(ns::intersection({2, 5}, {4, 10}), (ns::Range{4, 3}));
    EXPECT_EQ(ns::intersection({2, 2}, {4, 10}), (ns::Range{4, 0}));  // touching: empty at the joint
    // This range ends at 3, short of 4, so the result is {0, 0} rather than an empty range at a
    // joint.
    EXPECT_EQ(ns::intersection({2, 1}, {4, 10}), (ns::Range{0, 0}));
    // The union also covers the gap between the two: from 2 up to 8 + 1 = 9, a length of 7.
    EXPECT_EQ(ns::unionRange({2, 2}, {8, 1}), (ns::Range{2, 7}));
    EXPECT_TRUE(ns::locationInRange(2, {2, 1}));
    EXPECT_FALSE(ns::locationInRange(3, {2, 1}));
    // A range of length 0 does not contain even its own location.
    EXPECT_FALSE(ns::locationInRange(2, {2, 0}));
    EXPECT_EQ(ns::toString(ns::Range{3, 4}), "{3, 4}");
}

} // namespace
