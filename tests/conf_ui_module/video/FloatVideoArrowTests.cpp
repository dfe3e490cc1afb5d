// The floating panel's arrows as a user sees and presses them: the image
// arrows of the meeting window's strip and the thin chevron strips over the
// floating videos, in both layouts, pressed and not.
#include "conf_ui_module/controls/ControlsFixture.h"

#include "video/KXFloatVideoArrow.h"
#include "video/KXFloatVideoArrowButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace confuitest {
namespace {

// Builds the two kinds of arrow, puts them in a given layout and state, and checks the draw
// operations they produce instead of pixels. Both tests take their controls from one helper,
// choose the layout with switchVideosLayout and the pressed look with highlight, then read the
// payloads again. The first test depends on its order: the bundle's images, none after cleanUp,
// then four images of its own, all on the same arrow. The second makes a new strip for each
// combination of layout and end.
class FloatVideoArrowTest : public conf_controls_test::ControlsTest {
protected:
    // The end is given in a second step, initWithFrame, after construction with the frame. It is
    // set before the arrow is added, so the view is complete by the time it joins the others.
    template <class Arrow>
    ns::Ref<Arrow> arrow(ns::Rect frame, bool previous)
    {
        auto made = ns::make<Arrow>(frame);
        made->initWithFrame(previous);
        return add(made, frame);
    }
    // The three points of the stroked chevron.
    static std::vector<ns::Point> chevron(const ns::DrawOp::StrokePath& stroke)
    {
        std::vector<ns::Point> points;
        // Only the first point of each element is read. That is enough for moves and straight
        // lines, which have just one; for a curve it would be a control point.
        for (size_t i = 0; i < stroke.path->elementCount(); ++i)
            points.push_back(stroke.path->elementAt(i).points[0]);
        return points;
    }
};

TEST_F(FloatVideoArrowTest, AnImageArrowDrawsTheImageOfItsLayoutAndStateAndNothingWithout)
{
    auto previous = arrow<KXFloatVideoArrow>(ns::Rect(60, 10, 44, 44), true);
    auto next = arrow<KXFloatVideoArrow>(ns::Rect(10, 10, 44, 44), false);
    EXPECT_EQ(next->bezelStyle(), ns::BezelStyle::TexturedSquare);
    EXPECT_FALSE(next->isVerticalVideoLayout());
    // The images of the bundle: one pair per layout, per end.
    for (const auto& made : {previous, next}) {
        // Asserting here stops the test at a missing image, before its size or path is read
        // through a null pointer.
        for (const auto& image :
             {made->normalLeftImage(), made->hoverLeftImage(), made->normalTopImage(), made->hoverTopImage()}) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->size(), ns::Size(44, 44));
        }
    }
    EXPECT_NE(previous->normalLeftImage()->filePath(), next->normalLeftImage()->filePath());
    EXPECT_NE(next->normalLeftImage()->filePath(), next->hoverLeftImage()->filePath());
    EXPECT_NE(next->normalLeftImage()->filePath(), next->normalTopImage()->filePath());
    // The arrow is still as created, a row and not pressed, so its normal left image is the one
    // expected.
    const auto drawn = payloadsOf<ns::DrawOp::Image>(*next);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].image.get(), next->normalLeftImage().get());

    // Without images (cleaned up) nothing is drawn, yet it clicks.
    next->cleanUp();
    EXPECT_FALSE(next->isVerticalVideoLayout());
    EXPECT_EQ(next->hoverTopImage(), nullptr);
    EXPECT_TRUE(payloadsOf<ns::DrawOp::Image>(*next).empty());
    int clicks = 0;
    next->setActionHandler([&](ns::Object*) { ++clicks; });
    click(*next);
    EXPECT_EQ(clicks, 1);

    // The images of a pair have the same size, so only the object's identity can tell normal from
    // pressed. These references own the images that the cases below point to.
    const auto row = ns::make<ns::Image>(ns::Size(28, 44));
    const auto rowPressed = ns::make<ns::Image>(ns::Size(28, 44));
    const auto column = ns::make<ns::Image>(ns::Size(44, 28));
    const auto columnPressed = ns::make<ns::Image>(ns::Size(44, 28));
    next->setNormalLeftImage(row);
    next->setHoverLeftImage(rowPressed);
    next->setNormalTopImage(column);
    next->setHoverTopImage(columnPressed);
    struct Case {
        const char* name;
        bool vertical;
        bool pressed;
        const ns::Image* image;
    };
    for (const Case& c : {Case{"row", false, false, row.get()}, Case{"row pressed", false, true, rowPressed.get()},
                          Case{"column", true, false, column.get()},
                          Case{"column pressed", true, true, columnPressed.get()}}) {
        SCOPED_TRACE(c.name);
        // Layout and state are both set on every pass, because the same arrow keeps them: "column"
        // has to undo the press left by "row pressed".
        next->switchVideosLayout(c.vertical);
        next->highlight(c.pressed);
        const auto images = payloadsOf<ns::DrawOp::Image>(*next);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].image.get(), c.image);
        EXPECT_EQ(images[0].rect, next->bounds());
        EXPECT_TRUE(images[0].respectFlipped);
        EXPECT_EQ(images[0].fraction, 1);
        // The payload holds the image and its rectangle, while interpolation and compositing
        // belong to the graphics state, so the whole operation is fetched here.
        const auto ops = opsOf(*next, ns::DrawOp::Kind::Image);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].state.interpolation, ns::ImageInterpolation::None);
        EXPECT_EQ(ops[0].state.operation, ns::CompositingOperation::SourceOver);
    }
}

TEST_F(FloatVideoArrowTest, AChevronStripDrawsItsChevronOverAGradientPerLayoutAndEnd)
{
    struct Case {
        const char* name;
        bool previous;
        bool vertical;
        ns::Rect frame;
        std::vector<ns::Point> points;
        double angle;
    };
    // Each chevron is centred in its strip, reaching 2.5 points along the paging direction and 8
    // across it. A 28 x 139 row strip has its centre at (14, 69.5): the previous tip is at x 14 -
    // 2.5 = 11.5 with its ends at 16.5, and next is the mirror image. The gradient angles of the
    // two ends differ by 180 degrees.
    const Case cases[] = {
        {"row, previous", true, false, ns::Rect(0, 0, 28, 139), {{16.5, 77.5}, {11.5, 69.5}, {16.5, 61.5}}, 0},
        {"row, next", false, false, ns::Rect(0, 0, 28, 139), {{11.5, 77.5}, {16.5, 69.5}, {11.5, 61.5}}, 180},
        {"column, previous", true, true, ns::Rect(0, 0, 244, 28), {{114, 16.5}, {122, 11.5}, {130, 16.5}}, 90},
        {"column, next", false, true, ns::Rect(0, 0, 244, 28), {{114, 11.5}, {122, 16.5}, {130, 11.5}}, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto strip = arrow<KXFloatVideoArrowButton>(c.frame, c.previous);
        EXPECT_EQ(strip->bezelStyle(), ns::BezelStyle::TexturedSquare);
        strip->switchVideosLayout(c.vertical);
        const auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*strip);
        ASSERT_EQ(strokes.size(), 1u);
        // The order counts too: one end, the tip, the other end.
        EXPECT_EQ(chevron(strokes[0]), c.points);
        EXPECT_EQ(strokes[0].line.width, 1.5);
        EXPECT_EQ(strokes[0].line.cap, ns::LineCap::Round);
        EXPECT_TRUE(strokes[0].color->isEqual(ns::Color::calibratedRGB(0.86, 0.86, 0.86, 1).get()));
        const auto gradients = payloadsOf<ns::DrawOp::Gradient>(*strip);
        ASSERT_EQ(gradients.size(), 1u);
        EXPECT_EQ(gradients[0].geometry.area, strip->bounds());
        EXPECT_EQ(gradients[0].geometry.angle, c.angle);
        EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*strip).empty());

        // Pressed: a black ground and a blue chevron.
        strip->highlight(true);
        // Read again after highlight, since the earlier vectors describe the unpressed drawing.
        const auto pressed = payloadsOf<ns::DrawOp::StrokePath>(*strip);
        ASSERT_EQ(pressed.size(), 1u);
        EXPECT_TRUE(pressed[0].color->isEqual(ns::Color::calibratedRGB(0.22, 0.75, 0.99, 1).get()));
        EXPECT_TRUE(payloadsOf<ns::DrawOp::Gradient>(*strip).empty());
        const auto fills = payloadsOf<ns::DrawOp::FillPath>(*strip);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].path->bounds(), strip->bounds());
        EXPECT_NEAR(fills[0].color->alphaComponent(), 0.88, 1e-9);
        // Each strip leaves before the next is added, as all the cases share the origin (0, 0) and
        // would otherwise pile up.
        strip->removeFromSuperview();
    }
}

} // namespace
} // namespace confuitest
