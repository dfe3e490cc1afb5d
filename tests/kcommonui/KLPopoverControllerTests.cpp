/*
 * Shows a card from a popover controller against an anchor view in a real window, then closes it
 * by a click and by a call. The fixture builds the window, anchor, card and controller afresh for
 * a test. The test compares the popover window's frame on screen with a point converted from the
 * anchor, once per alignment. It then posts mouse events through the application, so closing goes
 * through event handling and not through a direct call.
 */
#include "KCommonUIFixture.h"

#include "KCommonUI/KLPopoverController.h"

namespace {

using kcommonui_fixture::UITest;
using ns::Rect;

// A 200 x 100 card for an anchor view in a window.
class KLPopoverControllerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = ns::make<ns::Window>(Rect(300, 100, 400, 300), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
        anchor = ns::make<ns::View>(Rect(60, 120, 80, 20));
        window->contentView()->addSubview(anchor);
        card = ns::make<KLBaseViewController>();
        card->setView(ns::make<ns::View>(Rect(0, 0, 200, 100)));
        // The controller needs its content before the first show, since the card's view gives the
        // popover its size.
        controller = ns::make<KLPopoverController>();
        controller->setContentViewController(card);
    }
    void TearDown() override
    {
        // The controller goes first, while the card and anchor it worked with are still held here,
        // and the base fixture is torn down last.
        controller = nullptr;
        card = nullptr;
        anchor = nullptr;
        window = nullptr;
        UITest::TearDown();
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::View> anchor;
    ns::Ref<KLBaseViewController> card;
    ns::Ref<KLPopoverController> controller;
};

TEST_F(KLPopoverControllerTest, ShowsTheCardAtAPointAlignedAsAskedAndClosesOnAClickElsewhere)
{
    // Without an arrow the popover window is exactly the card's 200 x 100, so its frame can be
    // compared directly.
    controller->setNeedShowArrow(false);
    // The label is set while no popover window exists yet. It has to be kept and turn up on the
    // content view once the card is shown, as checked after the loop.
    controller->setTheAccessibilityLabel("View Profile");
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(controller->window(), nullptr);

    struct Case {
        long alignment;
        double left;  // of the card, from the point's x
    };
    // The offsets come from the card's width of 200: start puts its left edge on the point, centre
    // moves it left by half, 100, and end by the full 200.
    const Case cases[] = {{KLPopoverController::kAlignStart, 0},
                          {KLPopoverController::kAlignCenter, -100},
                          {KLPopoverController::kAlignEnd, -200}};
    const ns::Point point = anchor->convertPointToScreen({30, 10});
    // Nothing closes the popover between the cases, so the second and third shows must move one
    // that is already visible.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        // Below a point of the (unflipped) anchor, touching it: no arrow.
        controller->showRelativeToRect(Rect(30, 10, 0, 0), anchor.get(), ns::RectEdge::MinY, c.alignment);
        ASSERT_TRUE(controller->isVisible());
        ASSERT_NE(controller->window(), nullptr);
        // Screen y grows upwards, so a card 100 high whose top touches the point has its origin at
        // point.y - 100.
        EXPECT_EQ(controller->window()->frame(), Rect(point.x + c.left, point.y - 100, 200, 100));
    }
    EXPECT_EQ(controller->contentView()->accessibilityLabel(), "View Profile");
    EXPECT_EQ(controller->contentView()->window(), controller->window());

    // A click inside keeps it; one elsewhere closes it and the card can
    // show again.
    app().postMouseEvent(ns::EventType::LeftMouseDown, ns::center(controller->window()->frame()));
    app().postMouseEvent(ns::EventType::LeftMouseUp, ns::center(controller->window()->frame()));
    EXPECT_TRUE(controller->isVisible());
    // The last case left the card ending at the anchor's x of 30, which is 60 + 30 = 90 in the
    // content view, so x 380 is well to its right. The assertion after it guards that layout.
    const ns::Point elsewhere = window->contentView()->convertPointToScreen({380, 250});
    ASSERT_FALSE(ns::pointInRect(elsewhere, controller->window()->frame()));
    app().postMouseEvent(ns::EventType::LeftMouseDown, elsewhere);
    app().postMouseEvent(ns::EventType::LeftMouseUp, elsewhere);
    EXPECT_FALSE(controller->isVisible());
    // Closing also gives up the window, so callers must expect null here and fetch it again after
    // the next show.
    EXPECT_EQ(controller->window(), nullptr);
    // An empty rect is accepted along with the anchor, and the same controller and card can be
    // used again after a close.
    controller->showRelativeToRect(Rect(), anchor.get(), ns::RectEdge::MaxY, KLPopoverController::kAlignCenter);
    EXPECT_TRUE(controller->isVisible());
    controller->close();
    EXPECT_FALSE(controller->isVisible());
}

} // namespace
