/*
 * Exercises path building through the public calls: each test makes a path by a factory or by
 * append calls, then reads back its element list, shape label, bounds or point containment. Later
 * tests build on rules that earlier ones pin down. The direction in which rectangles are walked
 * decides the winding tests, and the restart after a close decides what a later line does. A path
 * made by a shape factory carries a description such as "rect ..." that survives copying but is
 * lost once the path is extended, transformed or reversed.
 */
#include "ns/BezierPath.h"

#include <gtest/gtest.h>

namespace {

// Equals 4/3 · (√2 − 1), the usual distance of a control point along the tangent, as a fraction of
// the radius, when one cubic curve stands for a quarter circle. For radius 10 that is about 5.52.
constexpr double kKappa = 0.5522847498307936;

// Points a segment type does not use stay at {0, 0}, so an expected element can be written with
// just the points that matter to it.
ns::PathElement element(ns::PathElementType type, ns::Point p0, ns::Point p1 = {}, ns::Point p2 = {})
{
    return {type, {p0, p1, p2}};
}

TEST(BezierPathTest, RectElementsAndShape)
{
    auto path = ns::BezierPath::withRect(ns::Rect(1, 2, 10, 5));
    using T = ns::PathElementType;
    // The walk starts at the origin corner and runs along x first: 1 + 10 = 11, then 2 + 5 = 7.
    // The winding tests further down depend on this direction.
    const std::vector<ns::PathElement> expected{
        element(T::MoveTo, {1, 2}), element(T::LineTo, {11, 2}), element(T::LineTo, {11, 7}),
        element(T::LineTo, {1, 7}), element(T::ClosePath, {}),
    };
    EXPECT_EQ(path->elements(), expected);
    EXPECT_EQ(path->shapeDescription(), "rect {{1, 2}, {10, 5}}");
    EXPECT_EQ(path->bounds(), ns::Rect(1, 2, 10, 5));
    // After the close the current point is back at (1, 2), so a MoveTo to that point goes in ahead
    // of the new line. The path is no longer just a rectangle, so its label goes too.
    path->lineTo({20, 20});
    EXPECT_EQ(path->shapeDescription(), "");
    EXPECT_EQ(path->pathDescription(), "path[M 1 2 L 11 2 L 11 7 L 1 7 Z M 1 2 L 20 20]");
}

TEST(BezierPathTest, SegmentsWithoutACurrentPointStartASubpath)
{
    auto path = ns::BezierPath::create();
    // With no current point there is nothing to draw from, so the line turns into a MoveTo. The
    // relative line then has a base to add to: (3 + 1, 4 + 1).
    path->lineTo({3, 4});
    ASSERT_EQ(path->elementCount(), 1u);
    EXPECT_EQ(path->elementAt(0).type, ns::PathElementType::MoveTo);
    EXPECT_EQ(path->currentPoint(), (ns::Point{3, 4}));
    path->relativeLineTo({1, 1});
    EXPECT_EQ(path->currentPoint(), (ns::Point{4, 5}));
}

TEST(BezierPathTest, OvalAndRoundedRect)
{
    auto oval = ns::BezierPath::withOvalInRect(ns::Rect(0, 0, 20, 10));
    EXPECT_EQ(oval->shapeDescription(), "oval {{0, 0}, {20, 10}}");
    ASSERT_EQ(oval->elementCount(), 6u);  // move, four curves, close
    // The outline starts at the middle of the right side, and its first quarter ends at (10, 10),
    // the middle of the side at maximum y. The first control point lies straight along y from the
    // start: 5 + 5 × 0.5523 ≈ 7.76.
    EXPECT_EQ(oval->elementAt(0).points[0], (ns::Point{20, 5}));
    EXPECT_EQ(oval->elementAt(1).points[0], (ns::Point{20, 5 + 5 * kKappa}));
    EXPECT_EQ(oval->elementAt(1).points[2], (ns::Point{10, 10}));
    EXPECT_EQ(oval->bounds(), ns::Rect(0, 0, 20, 10));
    EXPECT_TRUE(oval->containsPoint({10, 5}));
    // Lies within the bounds but outside the ellipse: (9/10)² + (4/5)² = 1.45, which is more than
    // 1.
    EXPECT_FALSE(oval->containsPoint({1, 1}));

    // Radii larger than half the sides clamp: a 20 x 10 pill.
    auto pill = ns::BezierPath::withRoundedRect(ns::Rect(0, 0, 20, 10), 30, 30);
    // The label keeps the radii as requested, 30 and 30, while the geometry uses the clamped 10
    // and 5. That is why the outline starts at x = 0 + 10.
    EXPECT_EQ(pill->shapeDescription(), "roundedRect {{0, 0}, {20, 10}} 30 30");
    EXPECT_EQ(pill->elementAt(0).points[0], (ns::Point{10, 0}));
    EXPECT_EQ(pill->bounds(), ns::Rect(0, 0, 20, 10));
    EXPECT_FALSE(pill->containsPoint({0.5, 0.5}));
    EXPECT_TRUE(pill->containsPoint({10, 0.5}));

    // One zero radius is enough to make the corners square: a move, three lines and a close, with
    // no curves.
    auto square = ns::BezierPath::withRoundedRect(ns::Rect(0, 0, 20, 10), 0, 4);
    EXPECT_EQ(square->elementCount(), 5u);
}

TEST(BezierPathTest, ArcsSweepInTheirDirection)
{
    auto ccw = ns::BezierPath::create();
    // Angles are in degrees. A quarter turn needs one curve after the MoveTo.
    ccw->appendArc({0, 0}, 10, 0, 90);
    ASSERT_EQ(ccw->elementCount(), 2u);
    EXPECT_EQ(ccw->elementAt(0).points[0], (ns::Point{10, 0}));
    const auto& quarter = ccw->elementAt(1);
    EXPECT_EQ(quarter.type, ns::PathElementType::CurveTo);
    EXPECT_NEAR(quarter.points[0].x, 10, 1e-12);
    EXPECT_NEAR(quarter.points[0].y, 10 * kKappa, 1e-9);
    EXPECT_NEAR(quarter.points[1].x, 10 * kKappa, 1e-9);
    EXPECT_EQ(quarter.points[2], (ns::Point{0, 10}));

    // Clockwise from 0 to 90 goes the long way round, through (0, -10).
    auto cw = ns::BezierPath::create();
    // The 270 degree sweep is cut into three quarter curves that end at -90, -180 and -270
    // degrees.
    cw->appendArc({0, 0}, 10, 0, 90, true);
    ASSERT_EQ(cw->elementCount(), 4u);
    EXPECT_EQ(cw->elementAt(1).points[2], (ns::Point{0, -10}));
    EXPECT_EQ(cw->elementAt(2).points[2], (ns::Point{-10, 0}));
    EXPECT_EQ(cw->elementAt(3).points[2], (ns::Point{0, 10}));

    // Counter-clockwise with end < start wraps around; a full turn closes.
    auto wrap = ns::BezierPath::create();
    // From 270 up to 360 is 90 degrees, so this is again a MoveTo and a single curve.
    wrap->appendArc({0, 0}, 10, 270, 0);
    EXPECT_EQ(wrap->elementCount(), 2u);
    auto circle = ns::BezierPath::create();
    circle->appendArc({5, 5}, 5, 0, 360);
    EXPECT_EQ(circle->elementCount(), 5u);
    EXPECT_EQ(circle->bounds(), ns::Rect(0, 0, 10, 10));

    // An arc after a point joins it with a line.
    auto joined = ns::BezierPath::create();
    joined->moveTo({0, 0});
    // The arc starts at 180 degrees, at x = 20 − 5 = 15, and the joining line must end exactly
    // there.
    joined->appendArc({20, 0}, 5, 180, 0, true);
    EXPECT_EQ(joined->elementAt(1).type, ns::PathElementType::LineTo);
    EXPECT_EQ(joined->elementAt(1).points[0], (ns::Point{15, 0}));
}

TEST(BezierPathTest, BoundsAreTightControlPointBoundsAreNot)
{
    auto path = ns::BezierPath::create();
    path->moveTo({0, 0});
    // The end point comes first in the call and the two control points follow, whereas a stored
    // element keeps the end point last. Here y(t) = 30·t·(1 − t), which peaks at 7.5 for t = 0.5,
    // so the curve never reaches its control points at y = 10.
    path->curveTo({10, 0}, {0, 10}, {10, 10});
    EXPECT_EQ(path->bounds(), ns::Rect(0, 0, 10, 7.5));
    EXPECT_EQ(path->controlPointBounds(), ns::Rect(0, 0, 10, 10));
    EXPECT_EQ(ns::BezierPath::create()->bounds(), ns::Rect());
}

TEST(BezierPathTest, ContainmentFollowsTheWindingRule)
{
    // Two nested squares drawn the same way round: a hole only for even-odd.
    auto same = ns::BezierPath::create();
    same->appendRect(ns::Rect(0, 0, 30, 30));
    same->appendRect(ns::Rect(10, 10, 10, 10));
    // The point is wound twice: 2 is non-zero, so it is inside, but it is even, so the other rule
    // puts it outside. At (5, 5) the count is 1 and both rules agree.
    EXPECT_TRUE(same->containsPoint({15, 15}));
    same->setWindingRule(ns::WindingRule::EvenOdd);
    EXPECT_FALSE(same->containsPoint({15, 15}));
    EXPECT_TRUE(same->containsPoint({5, 5}));

    // The inner square drawn the other way round cancels under non-zero too.
    auto opposite = ns::BezierPath::create();
    opposite->appendRect(ns::Rect(0, 0, 30, 30));
    // These corners go along y first, against the direction of appendRect, so at (15, 15) the
    // windings add up to 1 − 1 = 0.
    opposite->appendPoints({{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    opposite->closePath();
    EXPECT_FALSE(opposite->containsPoint({15, 15}));
    EXPECT_FALSE(opposite->containsPoint({40, 15}));

    // Open subpaths count as closed.
    auto triangle = ns::BezierPath::withPolygon({{0, 0}, {10, 0}, {0, 10}});
    EXPECT_EQ(triangle->elementCount(), 4u);
    // The slanted edge is x + y = 10, so a sum of 4 is inside and a sum of 16 is outside.
    EXPECT_TRUE(triangle->containsPoint({2, 2}));
    EXPECT_FALSE(triangle->containsPoint({8, 8}));
}

TEST(BezierPathTest, CloseThenDrawContinuesFromTheSubpathStart)
{
    auto path = ns::BezierPath::create();
    path->moveTo({1, 1});
    path->lineTo({5, 1});
    path->closePath();
    path->lineTo({1, 9});
    using T = ns::PathElementType;
    ASSERT_EQ(path->elementCount(), 5u);
    EXPECT_EQ(path->elementAt(3), element(T::MoveTo, {1, 1}));
    EXPECT_EQ(path->elementAt(4), element(T::LineTo, {1, 9}));
}

TEST(BezierPathTest, TransformMovesPointsAndDropsTheShape)
{
    auto path = ns::BezierPath::withOvalInRect(ns::Rect(0, 0, 10, 10));
    auto t = ns::AffineTransform::translation(5, 0);
    // The scale acts on the points before the translation: x from 0..10 becomes 0..20, then 5..25.
    // In the other order the left edge would land at 10.
    t.scale(2, 1);
    path->transform(t);
    EXPECT_EQ(path->bounds(), ns::Rect(5, 0, 20, 10));
    EXPECT_EQ(path->shapeDescription(), "");
}

TEST(BezierPathTest, CopiesCarryLineAttributes)
{
    auto path = ns::BezierPath::withRect(ns::Rect(0, 0, 1, 1));
    path->setLineWidth(1.5);
    path->setLineCapStyle(ns::LineCap::Round);
    path->setLineJoinStyle(ns::LineJoin::Bevel);
    path->setMiterLimit(4);
    path->setLineDash({2, 1}, 0.5);
    path->setWindingRule(ns::WindingRule::EvenOdd);
    auto copy = path->copy();
    EXPECT_TRUE(copy->isEqual(path.get()));
    EXPECT_EQ(copy->lineStyle(), path->lineStyle());
    EXPECT_EQ(copy->lineDashPhase(), 0.5);
    EXPECT_EQ(copy->shapeDescription(), path->shapeDescription());
    // Changing the copy must leave the source at 1.5, so the two do not share their line
    // attributes.
    copy->setLineWidth(2);
    EXPECT_FALSE(copy->isEqual(path.get()));
    EXPECT_EQ(path->lineWidth(), 1.5);
}

} // namespace

namespace {

TEST(BezierPathTest, ReversedRunsEachSubpathBackwards)
{
    using T = ns::PathElementType;
    auto rect = ns::BezierPath::withRect(ns::Rect(1, 2, 10, 5));
    rect->setLineWidth(3);
    auto back = rect->reversed();
    // The closing edge, which is only implied in the source, is walked first as a real line from
    // (1, 2) to (1, 7). The last line therefore returns to the start before the ClosePath.
    const std::vector<ns::PathElement> expected{
        element(T::MoveTo, {1, 2}), element(T::LineTo, {1, 7}), element(T::LineTo, {11, 7}),
        element(T::LineTo, {11, 2}), element(T::LineTo, {1, 2}), element(T::ClosePath, {})};
    EXPECT_EQ(back->elements(), expected);
    EXPECT_EQ(back->lineWidth(), 3);
    EXPECT_TRUE(back->shapeDescription().empty());

    // Curves swap their control points; an open subpath stays open.
    auto open = ns::BezierPath::create();
    open->moveTo({0, 0});
    open->curveTo({10, 0}, {2, 5}, {8, 5});
    open->lineTo({10, 10});
    const std::vector<ns::PathElement> openBack{element(T::MoveTo, {10, 10}), element(T::LineTo, {10, 0}),
                                                element(T::CurveTo, {8, 5}, {2, 5}, {0, 0})};
    EXPECT_EQ(open->reversed()->elements(), openBack);
}

TEST(BezierPathTest, OuterShapePlusReversedInnerShapeIsARing)
{
    auto ring = ns::BezierPath::withRoundedRect(ns::Rect(0, 0, 40, 20), 8, 8);
    // Outer and inner outlines wind in opposite directions, so the middle sums to 0 and is outside
    // even under the non-zero rule. The point (1, 10) lies in the 2-wide band and is wound once.
    ring->appendPath(*ns::BezierPath::withRoundedRect(ns::Rect(2, 2, 36, 16), 6, 6)->reversed());
    EXPECT_TRUE(ring->containsPoint({1, 10}));
    EXPECT_FALSE(ring->containsPoint({20, 10}));
    EXPECT_EQ(ring->windingRule(), ns::WindingRule::NonZero);
}

} // namespace
