/*
 * Checks how ns::AffineTransform orders its steps, how exact its results are and what it does when
 * it has no inverse, by sending small points through it. A building call such as translate or
 * scale makes the newest step act first on a point, whereas append makes the other transform act
 * last. The closing test goes through the graphics context that Scope makes current, because
 * concat and set take no context argument.
 */
#include "ns/AffineTransform.h"
#include "ns/GraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AffineTransformTest, BuildingStepsApplyInTheirOwnCoordinates)
{
    // "Move to (10, 0), then rotate there": the rotation acts first on points.
    ns::AffineTransform t;
    t.translate(10, 0);
    t.rotateByDegrees(90);
    // (1, 0) turns to (0, 1) and then moves to (10, 1); the opposite order would give (0, 11).
    EXPECT_EQ(t.transformPoint({1, 0}), (ns::Point{10, 1}));

    ns::AffineTransform s;
    s.scale(2, 3);
    s.translate(1, 1);  // in scaled units
    EXPECT_EQ(s.transformPoint({0, 0}), (ns::Point{2, 3}));
}

TEST(AffineTransformTest, AppendAndPrependOrder)
{
    const auto move = ns::AffineTransform::translation(5, 0);
    const auto doubled = ns::AffineTransform::scaling(2, 2);
    auto a = move;
    a.append(doubled);  // move, then double
    EXPECT_EQ(a.transformPoint({1, 1}), (ns::Point{12, 2}));
    auto p = move;
    p.prepend(doubled);  // double, then move
    EXPECT_EQ(p.transformPoint({1, 1}), (ns::Point{7, 2}));
}

TEST(AffineTransformTest, QuarterTurnsAreExact)
{
    // The entries are compared with ==, so the tiny residue that std::cos leaves at a rounded pi/2
    // would fail here.
    for (double degrees : {90.0, 180.0, 270.0, -90.0, 450.0}) {
        SCOPED_TRACE(degrees);
        const auto t = ns::AffineTransform::rotationDegrees(degrees);
        for (double v : {t.m11, t.m12, t.m21, t.m22})
            EXPECT_TRUE(v == 0 || v == 1 || v == -1);
    }
    EXPECT_EQ(ns::AffineTransform::rotationDegrees(-90).transformPoint({1, 0}), (ns::Point{0, -1}));
    const auto t = ns::AffineTransform::rotationDegrees(30);
    EXPECT_NEAR(t.transformPoint({1, 0}).y, 0.5, 1e-12);
}

TEST(AffineTransformTest, InvertRoundTripsAndRefusesSingular)
{
    ns::AffineTransform t;
    t.translate(3, -4);
    t.rotateByDegrees(30);
    t.scale(2, 0.5);
    auto inv = t.inverted();
    const auto back = inv.transformPoint(t.transformPoint({7, 9}));
    EXPECT_NEAR(back.x, 7, 1e-12);
    EXPECT_NEAR(back.y, 9, 1e-12);

    auto singular = ns::AffineTransform::scaling(0, 1);
    // A scale of 0 makes the determinant 0. The nonzero tX shows that a refused invert leaves the
    // translation alone too.
    singular.tX = 5;
    const auto before = singular;
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(singular, before);
}

TEST(AffineTransformTest, SizesIgnoreTranslationAndRectsTakeTheBoundingBox)
{
    auto t = ns::AffineTransform::translation(100, 100);
    t.scale(2, 3);
    EXPECT_EQ(t.transformSize({4, 5}), (ns::Size{8, 15}));
    // The origin becomes (100 + 2 * 1, 100 + 3 * 1); the size is scaled but not moved.
    EXPECT_EQ(t.transformRect(ns::Rect(1, 1, 4, 5)), ns::Rect(102, 103, 8, 15));

    const auto r = ns::AffineTransform::rotationDegrees(45).transformRect(ns::Rect(0, 0, 1, 1));
    EXPECT_NEAR(r.size.width, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(r.origin.x, -std::sqrt(0.5), 1e-12);
}

TEST(AffineTransformTest, ConcatAndSetActOnTheCurrentContext)
{
    auto context = ns::GraphicsContext::create();
    ns::GraphicsContext::Scope scope(context);
    context->translate(5, 5);
    ns::AffineTransform::scaling(2, 2).concat();
    // The scale acts before the context's own move: (1, 1) doubles to (2, 2), then shifts to (7,
    // 7).
    EXPECT_EQ(context->state().transform.transformPoint({1, 1}), (ns::Point{7, 7}));
    ns::AffineTransform::translation(1, 2).set();
    EXPECT_EQ(context->state().transform, ns::AffineTransform::translation(1, 2));
    EXPECT_EQ(ns::toString(ns::AffineTransform::translation(1, 2.5)), "[1 0 0 1 1 2.5]");
}

} // namespace
