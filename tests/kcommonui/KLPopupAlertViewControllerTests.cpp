// The in-window alert: where it shows (a plain window's host overlay, or
// over any other window's content), what its buttons report, and that
// dismiss takes it away wherever it was.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"

#include "ns/Button.h"

#include <vector>

namespace {

class KLPopupAlertTest : public kcommonui_fixture::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        popup = ns::make<KLPopupAlertViewController>();
        popup->setTitleString("Title");
        popup->setShowCancel(true);
        popup->setActionHandler([this](int index) { pressed.push_back(index); });
    }
    void TearDown() override
    {
        popup->dismiss();
        popup.reset();
        UITest::TearDown();
    }
    ns::Ref<KLPopupAlertViewController> popup;
    std::vector<int> pressed;
};

TEST_F(KLPopupAlertTest, ShowsAsTheHostsOverlayOrOverAPlainWindowsContent)
{
    auto host = ns::make<KLInvisiblePlainWindow>(ns::Rect(100, 100, 600, 400));
    auto child = ns::make<ns::Window>(ns::Rect(150, 150, 200, 200), ns::WindowStyleMask::Titled);
    host->addChildWindow(child, ns::WindowOrderingMode::Above);
    auto plain = ns::make<ns::Window>(ns::Rect(0, 0, 300, 250), ns::WindowStyleMask::Titled);

    popup->showInWindow(nullptr);
    EXPECT_FALSE(popup->isShown());

    // A child window's alert goes on its host's overlay.
    popup->showInWindow(child.get());
    EXPECT_EQ(host->alertView(), popup->view());
    EXPECT_TRUE(popup->isShown());

    // Over a plain window it covers the content, and follows its size.
    popup->dismiss();
    EXPECT_FALSE(host->alertView());
    EXPECT_FALSE(popup->isShown());
    popup->showInWindow(plain.get());
    ASSERT_TRUE(popup->isShown());
    EXPECT_EQ(popup->view()->superview(), plain->contentView());
    EXPECT_EQ(popup->view()->frame(), plain->contentView()->bounds());
    plain->setContentSize({400, 300});
    EXPECT_EQ(popup->view()->frame(), plain->contentView()->bounds());

    // Its buttons are named and report their index; dismiss takes it off.
    ASSERT_TRUE(popup->confirmButton() && popup->cancelButton());
    EXPECT_EQ(popup->confirmButton()->identifier(), "confirmButton");
    EXPECT_EQ(popup->cancelButton()->identifier(), "cancelButton");
    popup->cancelButton()->performClick();
    popup->confirmButton()->performClick();
    EXPECT_EQ(pressed, (std::vector<int>{KLPopupAlertViewController::kCancelIndex,
                                         KLPopupAlertViewController::kConfirmIndex}));
    popup->dismiss();
    EXPECT_FALSE(popup->isShown());
    EXPECT_TRUE(plain->contentView()->subviews().empty());
}

} // namespace
