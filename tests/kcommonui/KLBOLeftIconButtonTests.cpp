// The left-icon button: an arrow left of its title pointing the way its
// icon type says, in the colour of the button's state, and none for other
// icon types.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLBOLeftIconButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

namespace {

using LeftIconButtonTest = kcommonui_fixture::WindowTest;

TEST_F(LeftIconButtonTest, TheArrowPointsByIconTypeInTheStatesColour)
{
    auto button = add(ns::make<KLBOLeftIconButton>(), ns::Rect(20, 20, 60, 90));
    button->setIconColor(ns::Color::fromHex(0x2EBAFF));
    button->setDisableIconColor(ns::Color::fromHex(0x808080));
    button->setStateBorderColors(ns::Color::fromHex(0x000000), nullptr, nullptr, ns::Color::fromHex(0x111111));
    struct Case {
        const char* name;
        int iconType;
        bool enabled;
        bool arrow;
        const char* colour;
    };
    const Case cases[] = {
        {"right", KLBOLeftIconButton::kIconTypeArrowRight, true, true, "#2EBAFF"},
        {"left, disabled", KLBOLeftIconButton::kIconTypeArrowLeft, false, true, "#808080"},
        {"no icon", 3, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setIconType(c.iconType);
        button->setEnabled(c.enabled);
        const ns::Rect icon = button->iconRect();
        EXPECT_EQ(icon.size.width > 0, c.arrow);
        const auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*button);
        // The border, then the arrow.
        ASSERT_EQ(strokes.size(), c.arrow ? 2u : 1u);
        EXPECT_EQ(strokes[0].path->bounds(), button->bounds());
        if (!c.arrow)
            continue;
        EXPECT_EQ(button->displayIconColor()->hexString(), c.colour);
        const ns::Rect arrow = strokes[1].path->bounds();
        EXPECT_EQ(arrow.origin.y, icon.origin.y);
        EXPECT_EQ(arrow.size.height, icon.size.height);
    }
    // Centred alone; moved left by a title beside it.
    button->setIconType(KLBOLeftIconButton::kIconTypeArrowRight);
    const double alone = button->iconRect().origin.x;
    EXPECT_EQ(alone, 24);
    button->setTitle("1/2");
    EXPECT_LT(button->iconRect().origin.x, alone);
}

} // namespace

namespace {

// The drop arrow (type 1) sits right of the title when flipped to the
// right, between its margins, pointing down on the screen while downState;
// a button drawing its own drop-down arrow gets no second one.
TEST_F(LeftIconButtonTest, TheDropArrowFollowsTheTitleAndPointsDownWhileDown)
{
    auto button = add(ns::make<KLBOLeftIconButton>(), ns::Rect(20, 20, 60, 28));
    button->setTitle("Edit");
    button->setIconType(KLBOLeftIconButton::kIconTypeDropArrow);
    button->setIconColor(ns::Color::fromHex(0x7F7F93));
    button->setIconLeftMargin(3);
    button->setIconRightMargin(8);
    EXPECT_EQ(button->iconWidth(), KLBOLeftIconButton::kDropArrowWidth);
    struct Case {
        const char* name;
        bool flippedToRight;
        bool down;
        double x;
    };
    const Case cases[] = {
        {"after the title, down", true, true, 60 - 8 - 8},
        {"after the title, up", true, false, 60 - 8 - 8},
        {"before the title", false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setFlippedToRight(c.flippedToRight);
        button->setDownState(c.down);
        const ns::Rect icon = button->iconRect();
        EXPECT_EQ(icon, ns::Rect(c.x, 11, 8, 5));
        const auto fills = payloadsOf<ns::DrawOp::FillPath>(*button);
        ASSERT_FALSE(fills.empty());
        const ns::Rect arrow = fills.back().path->bounds();
        EXPECT_EQ(arrow, icon);
        EXPECT_EQ(fills.back().color->hexString(), "#7F7F93");
        // The tip: the arrow's one point on its lower (down) or upper edge.
        const bool flipped = button->isFlipped();
        const double lowerEdge = flipped ? icon.origin.y + icon.size.height : icon.origin.y;
        int onLower = 0;
        const ns::BezierPath& path = *fills.back().path;
        for (size_t i = 0; i < path.elementCount(); ++i) {
            const ns::PathElement& element = path.elementAt(i);
            if (element.type != ns::PathElementType::ClosePath && element.points[0].y == lowerEdge)
                ++onLower;
        }
        EXPECT_EQ(onLower, c.down ? 1 : 2);
        const auto texts = payloadsOf<ns::DrawOp::Text>(*button);
        ASSERT_EQ(texts.size(), 1u);
        if (c.flippedToRight)
            EXPECT_LE(texts[0].rect.origin.x + texts[0].rect.size.width, icon.origin.x - 3);
        else
            EXPECT_GE(texts[0].rect.origin.x, icon.origin.x + icon.size.width + 8);
    }
    button->setDropDown(true);
    EXPECT_EQ(button->iconRect(), ns::Rect());
    EXPECT_EQ(button->iconWidth(), KLBOLeftIconButton::kDropArrowWidth);
}

} // namespace
