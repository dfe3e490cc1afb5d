/*
 * Builds gradients from colours and optional locations, samples them, then draws them into a
 * recording context and reads back the geometry. The draw calls take no context argument, so a
 * Scope must make one current first. Each call leaves one gradient op, and the expected start, end
 * and radius are worked out from the rect, angle or centre given.
 */
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"

#include <gtest/gtest.h>

namespace {

TEST(GradientTest, MakingNeedsTwoColoursAndMatchingLocations)
{
    // Creation reports bad input by returning nothing: a null colour, a single colour, or two
    // colours with only one location.
    EXPECT_FALSE(ns::Gradient::create(ns::Color::red(), nullptr));
    EXPECT_FALSE(ns::Gradient::create({ns::Color::red()}));
    EXPECT_FALSE(ns::Gradient::create({ns::Color::red(), ns::Color::blue()}, {0.0}));
    auto evenly = ns::Gradient::create({ns::Color::red(), ns::Color::green(), ns::Color::blue()});
    ASSERT_TRUE(evenly);
    EXPECT_EQ(evenly->numberOfColorStops(), 3u);
    // Without locations the stops are spread evenly from 0 to 1, so the middle one of three falls
    // at 1 / 2.
    EXPECT_EQ(evenly->colorStop(1).location, 0.5);
    EXPECT_EQ(evenly->description(), "[#FF0000@0, #00FF00@0.5, #0000FF@1]");
}

TEST(GradientTest, InterpolatesBetweenNeighbours)
{
    auto g = ns::Gradient::create({ns::Color::rgb(0, 0, 0), ns::Color::rgb(1, 1, 1), ns::Color::rgb(1, 0, 0)},
                                  {0.25, 0.75, 1.0});
    ASSERT_TRUE(g);
    // A location before the first stop at 0.25 takes that stop's colour, and one past the last
    // stop takes the last colour.
    EXPECT_EQ(g->interpolatedColorAtLocation(0.0)->components(), (ns::Color::RGBA{0, 0, 0, 1}));
    EXPECT_EQ(g->interpolatedColorAtLocation(0.5)->components(), (ns::Color::RGBA{0.5, 0.5, 0.5, 1}));
    // 0.875 is halfway from 0.75 to 1, so white to red has lost half of its green and blue.
    EXPECT_EQ(g->interpolatedColorAtLocation(0.875)->components(), (ns::Color::RGBA{1, 0.5, 0.5, 1}));
    EXPECT_EQ(g->interpolatedColorAtLocation(2.0)->components(), (ns::Color::RGBA{1, 0, 0, 1}));
}

TEST(GradientTest, DrawingRecordsGeometry)
{
    auto context = ns::GraphicsContext::create();
    ns::GraphicsContext::Scope scope(context);
    auto g = ns::Gradient::create(ns::Color::fromHex(0x2D8CFF), ns::Color::fromHex(0x0E71EB));
    g->drawInRect(ns::Rect(0, 0, 100, 20), 90);
    g->drawInRect(ns::Rect(0, 0, 100, 20), 0);
    g->drawInBezierPath(*ns::BezierPath::withOvalInRect(ns::Rect(10, 10, 20, 20)), 180);
    g->drawFromCenter({5, 5}, 0, {5, 5}, 10, ns::GradientDrawsAfterEndingLocation);
    g->drawInRectRelativeCenter(ns::Rect(0, 0, 30, 40), {0, 0});

    const auto ops = context->opsOfKind(ns::DrawOp::Kind::Gradient);
    ASSERT_EQ(ops.size(), 5u);
    const auto fills = context->payloadsOf<ns::DrawOp::Gradient>();
    ASSERT_EQ(fills.size(), 5u);
    // 90 degrees runs bottom to top across the rect, clipped to it.
    EXPECT_EQ(fills[0].geometry.startPoint, (ns::Point{50, 0}));
    EXPECT_EQ(fills[0].geometry.endPoint, (ns::Point{50, 20}));
    EXPECT_EQ(fills[0].clipPath->bounds(), ns::Rect(0, 0, 100, 20));
    EXPECT_EQ(fills[1].geometry.startPoint, (ns::Point{0, 10}));
    EXPECT_EQ(fills[1].geometry.endPoint, (ns::Point{100, 10}));
    // At 180 degrees the line runs right to left, so it starts at max x, 10 + 20 = 30, at mid
    // height.
    EXPECT_EQ(fills[2].geometry.startPoint, (ns::Point{30, 20}));
    EXPECT_EQ(fills[2].clipPath->shapeDescription(), "oval {{10, 10}, {20, 20}}");
    EXPECT_EQ(fills[3].geometry.kind, ns::GradientGeometry::Kind::Radial);
    EXPECT_EQ(fills[3].geometry.options, ns::GradientDrawsAfterEndingLocation);
    // Drawing between two circles has no shape to stay inside, so no clip path is recorded.
    EXPECT_FALSE(fills[3].clipPath);
    // The end radius reaches the corners from the centre {15, 20}: the square root of 225 + 400 is
    // 25.
    EXPECT_EQ(fills[4].geometry.endRadius, 25);

    EXPECT_EQ(ops[0].describe(),
              "gradient linear {{0, 0}, {100, 20}} from {50, 0} to {50, 20} stops=[#2D8CFF@0, #0E71EB@1]");
    EXPECT_EQ(ops[3].describe(), "gradient radial from {5, 5} r=0 to {5, 5} r=10 stops=[#2D8CFF@0, #0E71EB@1]");
}

} // namespace
