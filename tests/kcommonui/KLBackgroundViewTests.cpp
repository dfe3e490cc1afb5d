// The background view's fill, rounded corners and border, and the plain
// label's look and fitting.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLLabel.h"
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KLBackgroundViewTest = kcommonui_fixture::WindowTest;

// Records what KLBackgroundView draws, one payload type at a time, and measures text through
// KLLabel and KLUtil. The view changes its way of drawing with its corners: a square one issues a
// FillRect, a rounded one a FillPath, and a border adds a StrokePath. The tests therefore also
// check that the other kind is absent, since drawing both would paint the background twice.
TEST_F(KLBackgroundViewTest, SquareFillsItsBoundsAndRoundedStrokesItsBorderInside)
{
    auto view = add(ns::make<KLBackgroundView>(), ns::Rect(0, 0, 400, 245));
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillRect>(*view).empty()) << "no colour, nothing drawn";
    view->setBackgroundColor(NSColorFromHex(0x242424));
    auto rects = payloadsOf<ns::DrawOp::FillRect>(*view);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, ns::Rect(0, 0, 400, 245));
    EXPECT_EQ(rects[0].color->hexString(), "#242424");

    view->setCornerType(1);
    view->setCornerRadius(8);
    view->setBorderColor(NSColorFromHex(0x3D3D3D));
    // Setting the corner type and radius must replace the rectangle fill, not add a path on top of
    // it.
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillRect>(*view).empty());
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*view);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), "#242424");
    EXPECT_EQ(fills[0].path->bounds(), ns::Rect(0, 0, 400, 245));
    EXPECT_GT(fills[0].path->elementCount(), 5u) << "rounded corners";
    auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*view);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color->hexString(), "#3D3D3D");
    EXPECT_EQ(strokes[0].line.width, 1);
    // A line of width 1 is centred on its path, so the path is inset by half of it: the origin
    // moves to 0.5 and the size shrinks by 1, from 400 by 245 to 399 by 244.
    EXPECT_EQ(strokes[0].path->bounds(), ns::Rect(0.5, 0.5, 399, 244)) << "the line stays inside";
}

TEST_F(KLBackgroundViewTest, LabelIsPlainAndFitsItsText)
{
    auto label = KLLabel::labelWithString("Meeting ID");
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isSelectable());
    EXPECT_FALSE(label->isBordered());
    EXPECT_FALSE(label->drawsBackground());
    EXPECT_EQ(label->className(), "KLLabel");
    EXPECT_GT(label->frame().size.width, 0);
    // The frame was already fitted when the label was made, with no separate sizing call.
    EXPECT_EQ(label->intrinsicContentSize().width, label->frame().size.width);
}

TEST(KLUtilHeightTest, HeightForWidthStacksTheWrappedLines)
{
    auto font = ns::Font::boldSystemFont(16);
    auto one = ns::AttributedString::create("Weekly sync", ns::Dict{{ns::FontAttributeName, ns::Value(font)}});
    // The short title serves as the measure of a single line for the comparison below.
    const double line = KLUtil::heightForWidth(342, one.get());
    EXPECT_GT(line, 0);
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "word ";
    auto many = ns::AttributedString::create(longText, ns::Dict{{ns::FontAttributeName, ns::Value(font)}});
    // Forty words wrap to several lines at 342, so the height is compared with multiples of one
    // line; this avoids depending on exact font metrics.
    EXPECT_GE(KLUtil::heightForWidth(342, many.get()), 3 * line);
    EXPECT_LT(KLUtil::heightForWidth(1000, many.get()), KLUtil::heightForWidth(342, many.get()));
    // A width of zero or a null string gives a height of 0.
    EXPECT_EQ(KLUtil::heightForWidth(0, many.get()), 0);
    EXPECT_EQ(KLUtil::heightForWidth(342, nullptr), 0);
}

} // namespace
