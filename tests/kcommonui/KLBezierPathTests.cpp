// The framework's rounded border paths: where the corners are cut, that
// the stroke stays inside the rect, and the degenerate rects.
#include "KCommonUI/KLBezierPath.h"

#include "ns/BezierPath.h"

#include <gtest/gtest.h>

namespace {

using namespace kl_path;

// Probes just inside each corner of the inner rect (where a stroke of the
// given width runs) and the middle of each edge.
struct CornerProbe {
    bool lowLeft, lowRight, highLeft, highRight;  // by y: low = minimum y
};

CornerProbe probe(const ns::BezierPath& path, ns::Rect inner)
{
    const double e = 0.6;
    const double x0 = inner.origin.x + e, x1 = inner.origin.x + inner.size.width - e;
    const double y0 = inner.origin.y + e, y1 = inner.origin.y + inner.size.height - e;
    return {path.containsPoint({x0, y0}), path.containsPoint({x1, y0}), path.containsPoint({x0, y1}),
            path.containsPoint({x1, y1})};
}

TEST(KLBezierPathTest, StylesCutTheirCornersAndKeepTheStrokeInside)
{
    const ns::Rect rect(0, 0, 100, 40);
    struct Case {
        const char* name;
        int style;
        double radius;
        bool flipped;
        CornerProbe squareCorners;  // true: that corner is square (its probe is inside)
    };
    const Case cases[] = {
        {"square", KLBezierPathStyleSquare, 8, false, {true, true, true, true}},
        {"rounded", KLBezierPathStyleRoundedRect, 8, false, {false, false, false, false}},
        {"capsule", KLBezierPathStyleRound, 0, false, {false, false, false, false}},
        {"top, not flipped: maximum y", KLBezierPathStyleTopRounded, 8, false, {true, true, false, false}},
        {"top, flipped: minimum y", KLBezierPathStyleTopRounded, 8, true, {false, false, true, true}},
        {"bottom, not flipped", KLBezierPathStyleBottomRounded, 8, false, {false, false, true, true}},
        {"unknown style draws square", 99, 8, false, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = getBezierPath(rect, c.style, c.radius, 2, c.flipped);
        const ns::Rect inner(1, 1, 98, 38);
        EXPECT_EQ(path->bounds(), inner);
        EXPECT_EQ(path->lineWidth(), 2);
        const CornerProbe got = probe(*path, inner);
        EXPECT_EQ(got.lowLeft, c.squareCorners.lowLeft);
        EXPECT_EQ(got.lowRight, c.squareCorners.lowRight);
        EXPECT_EQ(got.highLeft, c.squareCorners.highLeft);
        EXPECT_EQ(got.highRight, c.squareCorners.highRight);
        // Edges stay whole.
        EXPECT_TRUE(path->containsPoint({50, 1.2}));
        EXPECT_TRUE(path->containsPoint({1.2, 20}));
    }
}

TEST(KLBezierPathTest, RadiiAreClampedAndACapsuleIsFullyRound)
{
    // A radius beyond half the height rounds no further than a capsule.
    auto big = getBezierPath(ns::Rect(0, 0, 100, 20), KLBezierPathStyleRoundedRect, 50, 0);
    auto capsule = getBezierPath(ns::Rect(0, 0, 100, 20), KLBezierPathStyleRound, 3, 0);
    EXPECT_EQ(big->pathDescription(), capsule->pathDescription());
    EXPECT_EQ(big->bounds(), ns::Rect(0, 0, 100, 20));
    // The capsule's end is a half circle: a point 10 along and 2 up from the
    // left end lies outside it.
    EXPECT_FALSE(capsule->containsPoint({2, 2}));
    EXPECT_TRUE(capsule->containsPoint({10, 2}));
    // Negative radii count as 0.
    auto negative = getBezierPath(ns::Rect(0, 0, 100, 20), KLBezierPathStyleRoundedRect, -4, 0);
    EXPECT_TRUE(negative->containsPoint({0.2, 0.2}));
}

TEST(KLBezierPathTest, ARectWithNoRoomLeftGivesAnEmptyPath)
{
    EXPECT_TRUE(getBezierPath(ns::Rect(0, 0, 4, 40), KLBezierPathStyleRoundedRect, 8, 4)->isEmpty());
    EXPECT_TRUE(getBezierPath(ns::Rect(0, 0, 0, 0), KLBezierPathStyleSquare, 0, 1)->isEmpty());
    EXPECT_TRUE(bezierPathWithCornerSpecificallyRoundedRect(ns::Rect(5, 5, 0, 10), KLRectCorner::All, {4, 4})
                    ->isEmpty());
}

TEST(KLBezierPathTest, CornerMasksRoundOnlyTheNamedCorners)
{
    const ns::Rect rect(0, 0, 60, 40);
    struct Case {
        unsigned corners;
        bool flipped;
        CornerProbe square;
    };
    const Case cases[] = {
        {KLRectCorner::TopLeft | KLRectCorner::TopRight, false, {true, true, false, false}},
        {KLRectCorner::TopLeft | KLRectCorner::TopRight, true, {false, false, true, true}},
        {KLRectCorner::BottomRight, false, {true, false, true, true}},
        {0, false, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.corners << (c.flipped ? " flipped" : ""));
        auto path = bezierPathWithCornerSpecificallyRoundedRect(rect, c.corners, {12, 12}, c.flipped);
        EXPECT_EQ(path->bounds(), rect);
        const CornerProbe got = probe(*path, rect);
        EXPECT_EQ(got.lowLeft, c.square.lowLeft);
        EXPECT_EQ(got.lowRight, c.square.lowRight);
        EXPECT_EQ(got.highLeft, c.square.highLeft);
        EXPECT_EQ(got.highRight, c.square.highRight);
    }
    // Elliptic radii: 20 across, 4 down; a point 6 in from the corner on
    // the diagonal's x but close to the edge is cut only across.
    auto elliptic = bezierPathWithCornerSpecificallyRoundedRect(rect, KLRectCorner::TopLeft, {20, 4});
    EXPECT_FALSE(elliptic->containsPoint({2, 39.5}));
    EXPECT_TRUE(elliptic->containsPoint({2, 35}));
}

} // namespace
