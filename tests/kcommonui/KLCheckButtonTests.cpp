// The framework's check box: its cell, and a click turning it on and off.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLCheckButtonCell.h"

namespace {

using CheckButtonTest = kcommonui_fixture::WindowTest;

// Posts real mouse downs and ups at the centre of the box, so each click travels through the
// application's event handling to the control. The first click leaves the state at 1, the second
// at 0, and the action goes out for both, so switching off is reported too.
TEST_F(CheckButtonTest, ClicksToggleTheCheckBoxAndSendItsAction)
{
    auto box = add(ns::make<KLCheckButton>(), ns::Rect(20, 20, 160, 20));
    box->setTitle("Remember me");
    ASSERT_TRUE(box->checkCell());
    EXPECT_EQ(box->buttonType(), ns::ButtonType::Switch);
    int sent = 0;
    box->setActionHandler([&](ns::Object*) { ++sent; });
    const ns::Point p = centreOf(*box);
    app().postMouseEvent(ns::EventType::LeftMouseDown, p);
    app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    EXPECT_EQ(box->state(), 1);
    app().postMouseEvent(ns::EventType::LeftMouseDown, p);
    app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    EXPECT_EQ(box->state(), 0);
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(box->accessibilityRole(), "AXCheckBox");
}

} // namespace
