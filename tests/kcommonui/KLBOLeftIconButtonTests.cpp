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
