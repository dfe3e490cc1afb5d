// The accessibility notice: sized to its text within its constraint, a
// close button that hides it; and the help button's text as its tool tip.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLAccessibilityTipView.h"
#include "KCommonUI/KLButtons.h"

#include <string>

namespace {

using AccessibilityTipViewTest = kcommonui_fixture::WindowTest;

// Builds two notices from the same text, one with ample room and one with little, so that the
// difference in width comes from the constraint alone. The wide one then gains a close button and
// is closed by calling the click handler directly, without pointer events. The second test covers
// the help button, whose one stored string serves both helpString() and toolTip().
TEST_F(AccessibilityTipViewTest, TheNoticeFitsItsConstraintAndItsCloseButtonHidesIt)
{
    auto wide = add(ns::make<KLAccessibilityTipView>(), ns::Rect(0, 0, 0, 0));
    wide->initWithText("The host has opened Breakout Rooms. Please wait to be assigned.", ns::Rect(0, 0, 1000, 36));
    const double natural = wide->frame().size.width;
    EXPECT_GT(natural, 100);
    EXPECT_EQ(wide->text(), "The host has opened Breakout Rooms. Please wait to be assigned.");

    auto narrow = add(ns::make<KLAccessibilityTipView>(), ns::Rect(0, 0, 0, 0));
    // The fractional limit shows that the width ends up whole and inside the constraint: 120.5
    // gives 120, not 121.
    narrow->initWithText("The host has opened Breakout Rooms. Please wait to be assigned.", ns::Rect(0, 0, 120.5, 36));
    EXPECT_EQ(narrow->frame().size.width, 120);

    EXPECT_FALSE(wide->isCloseButtonShown());
    wide->setCloseButtonShown(true);
    EXPECT_TRUE(wide->isCloseButtonShown());
    // The natural width was taken before the button was shown, so growth here can come only from
    // the button.
    EXPECT_GT(wide->frame().size.width, natural) << "room for the close button";
    wide->onCloseButtonClicked(nullptr);
    EXPECT_TRUE(wide->isHidden());
    wide->cleanUp();
    narrow->cleanUp();
}

TEST_F(AccessibilityTipViewTest, TheHelpButtonShowsItsTextAsItsToolTip)
{
    auto help = add(ns::make<KLHelpButton>(), ns::Rect(0, 0, 16, 16));
    EXPECT_EQ(help->helpString(), "");
    help->setHelpString("Sending video is off.");
    EXPECT_EQ(help->helpString(), "Sending video is off.");
    EXPECT_EQ(help->toolTip(), "Sending video is off.");
}

} // namespace
