/*
 * Places boxes and effect views in the fixture's window, then compares their geometry and the
 * drawing operations they record. Box layout works inward from the frame: the title band comes off
 * first, then border and margins, and the rest goes to the content view. The drawing tests render
 * the view anew at each query, so a changed setting shows up in the next list of operations. The
 * effect view tests also touch the current appearance and the key window, which are shared beyond
 * a single view.
 */
#include "ControlFixture.h"

#include "ns/Appearance.h"
#include "ns/Box.h"
#include "ns/Image.h"
#include "ns/VisualEffectView.h"
#include "ns/WindowTreeDump.h"

namespace {

using control_fixture::ControlTest;
using ns::Rect;
using ns::TitlePosition;

class BoxTest : public ControlTest {};

TEST_F(BoxTest, TheContentSitsInsideTheBorderMarginsAndBesideTheTitle)
{
    auto box = add(ns::make<ns::Box>(), Rect(10, 10, 200, 100));
    EXPECT_EQ(box->title(), "Title");
    // The content view is the only subview, so the title has no view of its own; the box draws it.
    ASSERT_EQ(box->subviews().size(), 1u);
    EXPECT_EQ(box->subviews()[0].get(), box->contentView());

    // The title band is one line of the 11-point font (13.2 → 14); the
    // content is 1 (border) + 5 (margin) in from what is left.
    struct Case {
        TitlePosition position;
        Rect border;
        Rect content;
    };
    // With a 14-point band the content height is 100 − 14 − 2 × 6 = 74 wherever the title sits.
    // Only the border differs: it gives up half the band (7) when the title straddles it, the
    // whole band (14) when the title is outside, and nothing when the title is inside. A title at
    // the bottom moves the content up to y = 14 + 6 = 20.
    const Case cases[] = {
        {TitlePosition::NoTitle, Rect(0, 0, 200, 100), Rect(6, 6, 188, 88)},
        {TitlePosition::AtTop, Rect(0, 0, 200, 93), Rect(6, 6, 188, 74)},
        {TitlePosition::AboveTop, Rect(0, 0, 200, 86), Rect(6, 6, 188, 74)},
        {TitlePosition::BelowTop, Rect(0, 0, 200, 100), Rect(6, 6, 188, 74)},
        {TitlePosition::AtBottom, Rect(0, 7, 200, 93), Rect(6, 20, 188, 74)},
        {TitlePosition::BelowBottom, Rect(0, 14, 200, 86), Rect(6, 20, 188, 74)},
    };
    for (const auto& c : cases) {
        box->setTitlePosition(c.position);
        EXPECT_EQ(box->borderRect(), c.border) << int(c.position);
        EXPECT_EQ(box->contentView()->frame(), c.content) << int(c.position);
    }

    // The content follows the box.
    box->setTitlePosition(TitlePosition::NoTitle);
    // Resizing must lay out the content again: 300 − 12 = 288 and 50 − 12 = 38. With the margins
    // gone just the 1-point border is left on each side.
    box->setFrameSize({300, 50});
    EXPECT_EQ(box->contentView()->frame(), Rect(6, 6, 288, 38));
    box->setContentViewMargins({0, 0});
    EXPECT_EQ(box->contentView()->frame(), Rect(1, 1, 298, 48));

    // And the box can be sized from the content it should hold.
    box->setFrameFromContentFrame(Rect(50, 50, 100, 40));
    EXPECT_EQ(box->frame(), Rect(49, 49, 102, 42));
    EXPECT_EQ(box->contentView()->frame(), Rect(1, 1, 100, 40));
}

TEST_F(BoxTest, CustomBoxesDrawTheirFillBorderAndTitle)
{
    auto box = add(ns::make<ns::Box>(), Rect(0, 0, 120, 60));
    box->setBoxType(ns::BoxType::Custom);
    box->setTitle("Options");
    box->setFillColor(ns::Color::white());
    box->setBorderColor(ns::Color::red());
    box->setBorderWidth(2);
    box->setCornerRadius(6);
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*box);
    auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*box);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(strokes.size(), 1u);
    // The border runs round what the title's half band leaves, inset by half
    // its width.
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{1, 1}, {118, 51}} 6 6");
    EXPECT_EQ(strokes[0].line.width, 2);
    EXPECT_EQ(strokes[0].color->hexString(), ns::Color::red()->hexString());
    EXPECT_EQ(textsOf(*box), std::vector<std::string>{"Options"});
    // "Options": 3.15 x 11 = 34.65 → 35, plus 2 on each side.
    EXPECT_EQ(box->titleRect(), Rect(8, 46, 39, 14));
    EXPECT_EQ(box->dumpSummary(), "title=\"Options\" custom");

    // Being transparent suppresses the title as well as the fill and the border.
    box->setTransparent(true);
    EXPECT_EQ(drawingOf(*box), "");
}

TEST_F(BoxTest, ASeparatorIsALineAlongItsLongerSide)
{
    auto rule = add(ns::make<ns::Box>(), Rect(10, 40, 200, 5));
    rule->setBoxType(ns::BoxType::Separator);
    // The line is 1 point thick and centred across the shorter side: (5 − 1) / 2 = 2. When the box
    // becomes taller than wide, the same rule turns the line upright.
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillRect>(*rule).at(0).rect, Rect(0, 2, 200, 1));
    rule->setFrameSize({5, 80});
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillRect>(*rule).at(0).rect, Rect(2, 0, 1, 80));
    // The default title is still set on this box, but a separator does not draw it.
    EXPECT_TRUE(textsOf(*rule).empty());
    EXPECT_NE(ns::dumpWindowTree().find("ns::Box frame={{10, 40}, {5, 80}} separator"), std::string::npos);
}

class VisualEffectViewTest : public ControlTest {
protected:
    void TearDown() override
    {
        // The current appearance outlives a test, so it is cleared here or the dark one would
        // carry over into later tests.
        ns::Appearance::setCurrent(nullptr);
        ControlTest::TearDown();
    }
};

TEST_F(VisualEffectViewTest, KeepsItsSettingsAndDrawsTheMaterialForTheAppearance)
{
    auto effect = add(ns::make<ns::VisualEffectView>(), Rect(0, 0, 100, 50));
    effect->setMaterial(ns::VisualEffectMaterial::Sidebar);
    effect->setBlendingMode(ns::VisualEffectBlendingMode::WithinWindow);
    effect->setState(ns::VisualEffectState::Active);
    effect->setEmphasized(true);
    // The summary prints the enumerators as plain numbers, so renumbering one of these enums
    // changes the dump.
    EXPECT_EQ(effect->dumpSummary(), "material=7 blending=1 state=1 emphasized");

    // Draws afresh at every call, so the colour reflects the appearance current at that moment.
    // at(0) throws if the view recorded no rectangle.
    auto fillOf = [&] { return payloadsOf<ns::DrawOp::FillRect>(*effect).at(0).color->hexStringWithAlpha(); };
    const std::string light = fillOf();
    ns::Appearance::setCurrent(ns::Appearance::darkAqua());
    const std::string dark = fillOf();
    EXPECT_NE(light, dark);
    EXPECT_EQ(dark, ns::VisualEffectView::colorForMaterial(ns::VisualEffectMaterial::Sidebar)->hexStringWithAlpha());

    // Following the window: active while it is key.
    effect->setState(ns::VisualEffectState::FollowsWindowActiveState);
    EXPECT_TRUE(effect->isActive());
    // The new window takes key status from the one holding the view, and it has to stay alive
    // until the check below.
    auto other = ns::make<ns::Window>(Rect(0, 0, 50, 50), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(effect->isActive());
    EXPECT_EQ(ns::VisualEffectView(Rect()).interiorBackgroundStyle(), ns::BackgroundStyle::Normal);

    // A mask image shapes the material.
    effect->setMaskImage(ns::make<ns::Image>(ns::Size{10, 10}));
    // With a mask the colour travels as the tint of one image operation, and the plain rectangle
    // fill is gone, as it would cover the area outside the mask.
    auto images = payloadsOf<ns::DrawOp::Image>(*effect);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NE(images[0].tint, nullptr);
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillRect>(*effect).empty());
}

} // namespace
