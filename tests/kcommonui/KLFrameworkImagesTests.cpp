// The framework's numbered images: the menu arrow at the size asked for,
// in the tint colour, and nothing for numbers it has no image for.
#include "KCommonUI/KLFrameworkImages.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Geometry.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KLFrameworkImagesTest, TheMenuArrowIsDrawnAtItsSizeInTheTint)
{
    auto arrow = KLFrameworkImages::imageWithNumber(KLFrameworkImages::kDownArrowImage, ns::Color::white(), 8);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->size(), ns::Size(8, 8));
    auto context = ns::GraphicsContext::create(ns::Size(20, 20), false);
    {
        ns::GraphicsContext::Scope scope(context);
        arrow->drawInRect(ns::Rect(2, 2, 8, 8));
    }
    const auto drawn = context->payloadsOf<ns::DrawOp::Image>();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_NE(drawn[0].tint, nullptr);
    EXPECT_EQ(drawn[0].tint->hexString(), "#FFFFFF");
    // Its own drawing: one stroke, a chevron pointing down, within the square.
    ASSERT_NE(drawn[0].nested, nullptr);
    std::vector<ns::Rect> strokes;
    for (const ns::DrawOp& op : *drawn[0].nested) {
        if (const auto* stroke = op.as<ns::DrawOp::StrokePath>())
            strokes.push_back(stroke->path->bounds());
    }
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(ns::containsRect(ns::Rect(0, 0, 8, 8), strokes[0]));

    const auto plain = KLFrameworkImages::imageWithNumber(KLFrameworkImages::kDownArrowImage, nullptr, 7);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->size(), ns::Size(7, 7));
    EXPECT_EQ(KLFrameworkImages::imageWithNumber(1, ns::Color::white(), 8), nullptr);
    EXPECT_EQ(KLFrameworkImages::imageWithNumber(KLFrameworkImages::kDownArrowImage, ns::Color::white(), 0), nullptr);
}

} // namespace
