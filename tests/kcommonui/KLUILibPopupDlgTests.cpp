// The framework's floating popup: a borderless panel at the floating level
// whose background view keeps its border over the controls put below it.
#include "kcommonui/KCommonUIFixture.h"

#include "KCommonUI/KLUILibPopupDlg.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/TextField.h"

namespace {

using KLUILibPopupDlgTest = kcommonui_fixture::UITest;

TEST_F(KLUILibPopupDlgTest, ControlsGoUnderTheBorderAndThePopupFloatsWithoutBecomingMain)
{
    auto popup = ns::make<KLUILibPopupDlg>(ns::Rect(50, 60, 334, 238));
    // The background view and the window's settings are checked only after init, which is called
    // separately from the constructor.
    popup->init();
    EXPECT_EQ(popup->styleMask(), ns::WindowStyleMask::Borderless);
    EXPECT_EQ(popup->level(), KLUtil::getFloatingWindowLevel());
    EXPECT_FALSE(popup->canBecomeMainWindow());
    EXPECT_TRUE(popup->canBecomeKeyWindow());
    EXPECT_FALSE(popup->isOpaque());

    KLUILibPopupBackgroundView* background = popup->backgroundView();
    // The pointer is dereferenced from here on, so a null one must end the test.
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(popup->contentView(), background);
    EXPECT_EQ(background->frame().size, ns::Size(334, 238));
    auto first = ns::TextField::labelWithString("title");
    auto second = ns::TextField::labelWithString("list");
    background->addSubviewBelowBorder(first);
    background->addSubviewBelowBorder(second);
    // Two labels and the border make three. The count is asserted because the subviews are indexed
    // below.
    ASSERT_EQ(background->subviews().size(), 3u);
    // Later subviews are drawn over earlier ones, so the border has to be last however many
    // controls are added. The controls keep the order in which they were added.
    EXPECT_EQ(background->subviews().back().get(), background->borderView()) << "the border stays on top";
    EXPECT_EQ(background->subviews()[0], first);
    EXPECT_EQ(background->subviews()[1], second);
    EXPECT_EQ(background->borderView()->hitTest(ns::Point(10, 10)), nullptr) << "clicks pass through the border";

    // The border follows the popup's size and draws inside it.
    popup->setFrame(ns::Rect(50, 60, 334, 106), false);
    EXPECT_EQ(background->borderView()->frame(), ns::Rect(0, 0, 334, 106));
    auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*background);
    ASSERT_EQ(strokes.size(), 1u);
    // The path runs half a point inside each edge, so a line one point wide is not cut off by the
    // view's bounds: 334 x 106 becomes 333 x 105, starting at 0.5.
    EXPECT_EQ(strokes[0].path->bounds(), ns::Rect(0.5, 0.5, 333, 105));
    EXPECT_EQ(strokes[0].color->hexString(), "#E4E4ED");
    EXPECT_EQ(background->backgroundColor()->hexString(), "#FFFFFF");
    popup->close();
}

} // namespace
