// The split view beside a received share: pane widths on resize, the
// divider's limits and hover band, and relayouts during a divider drag
// coalesced without blocking the main thread.
#include "conf_ui_module/video/VideoFixture.h"

#include "video/KLSplitView.h"
#include "video/KLSplitViewOnMainViewController.h"

#include "KCommonUI/KLBackgroundView.h"


namespace confuitest {
namespace splitview {

class SplitViewTest : public VideoTest {
protected:
    KLSplitViewOnMainViewController* controller() const
    {
        return main() ? main()->sharingVideoSplitViewController() : nullptr;
    }
    KLSplitView* split() const { return controller() ? controller()->splitView() : nullptr; }

    // The split view shown over the main view with the speaker in its video
    // pane, as a share laid out beside the videos has it.
    void showSplit()
    {
        startReadyMeeting();
        speaker(kAnn);
        ASSERT_NE(split(), nullptr);
        split()->setHidden(false);
        split()->setFrame(ns::Rect(0, 0, 1005, 600));
        controller()->videoViewSuperView()->addSubview(ns::protect(activeFrame()->view()));
        ASSERT_TRUE(main()->isShowSharingWithSplitView());
    }
};

TEST_F(SplitViewTest, PanesKeepTheirShareOfTheWidthAndNeitherGoesBelowItsMinimum)
{
    struct Case {
        double width;
        double oldWidth;
        double videoWidth;
        int divider;
    };
    const Case cases[] = {
        // r = 1206 / 1006: the video pane grows from 200 to 240.
        {1205, 1005, 200, 965},
        // Below both minima and the divider: half each.
        {300, 1005, 200, 153},
        // The share pane's minimum plus the divider.
        {400, 400, 300, 166},
        // The video pane's minimum.
        {500, 500, 100, 340},
    };
    startMeeting();
    ASSERT_NE(controller(), nullptr);
    controller()->setMinVideoViewWidth(160);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(controller()->dividerPositionForWidth(c.width, c.oldWidth, c.videoWidth), c.divider);
    }
}

TEST_F(SplitViewTest, ResizingTheSplitViewLaysThePanesOut)
{
    startMeeting();
    ASSERT_NE(split(), nullptr);
    controller()->setMinVideoViewWidth(160);
    const double video = controller()->videoViewSuperView()->frame().size.width;
    const int divider = controller()->dividerPositionForWidth(1205, split()->frame().size.width, video);
    split()->setFrame(ns::Rect(0, 0, 1205, 90));
    EXPECT_EQ(controller()->videoViewSuperView()->frame(), ns::Rect(divider, 0, 1205 - divider, 90));
    EXPECT_EQ(controller()->sharingViewSuperView()->frame().size.width, divider - 6);
    split()->setFrame(ns::Rect(0, 0, 300, 90));
    EXPECT_EQ(controller()->videoViewSuperView()->frame(), ns::Rect(153, 0, 147, 90));
    EXPECT_EQ(controller()->sharingViewSuperView()->frame().size.width, 147);
}

TEST_F(SplitViewTest, DividerStaysWithinTheMinimaAndNeverCollapses)
{
    startMeeting();
    controller()->setMinVideoViewWidth(200);
    split()->setFrame(ns::Rect(0, 0, 1000, 90));
    EXPECT_EQ(controller()->splitViewConstrainMinCoordinate(split(), 0, 0), 160);
    EXPECT_EQ(controller()->splitViewConstrainMaxCoordinate(split(), 1000, 0), 800);
    EXPECT_EQ(controller()->splitViewConstrainSplitPosition(split(), 412.7, 0), 412);
    EXPECT_FALSE(controller()->splitViewCanCollapseSubview(split(), controller()->videoViewSuperView()));
    const ns::Rect effective =
        controller()->splitViewEffectiveRectForDrawnRectOfDividerAtIndex(split(), ns::Rect(800, 0, 6, 90), {}, 0);
    EXPECT_EQ(effective, ns::Rect(800, 0, 10, 90));
    // Dragging far past either side stops at the limits.
    split()->setPosition(20, 0);
    EXPECT_EQ(controller()->sharingViewSuperView()->frame().size.width, 160);
    split()->setPosition(990, 0);
    EXPECT_EQ(controller()->sharingViewSuperView()->frame().size.width, 800);
}

TEST_F(SplitViewTest, HoverBandReachesTenPointsRightOfThePane)
{
    struct Case {
        double x;
        bool over;
    };
    const Case cases[] = {{799.8, false}, {799.95, true}, {800, true}, {810, true}, {810.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(KLSplitView::isOverDivider(c.x, 800), c.over);
    }
    startMeeting();
    EXPECT_EQ(split()->dividerThickness(), 6);
}

TEST_F(SplitViewTest, DividerDragRelayoutsAtMostEightTimesASecondAndLaysOutTheLastPosition)
{
    showSplit();
    const int before = controller()->relayoutCount();
    // A one-second drag, a move every 10 ms, with the loop in the drag's
    // mode: relayouts are coalesced on the loop's timer, not by waiting.
    double position = 600;
    for (int move = 0; move < 100; ++move) {
        position += 1;
        split()->setPosition(position, 0);
        runFor(0.01, ns::RunLoopMode::EventTracking);
    }
    const int during = controller()->relayoutCount() - before;
    EXPECT_GE(during, 8);
    EXPECT_LE(during, 10);
    // The last position is laid out within 0.12 s.
    split()->setPosition(position + 37, 0);
    runFor(0.12, ns::RunLoopMode::EventTracking);
    ns::Rect pane = controller()->videoViewSuperView()->bounds();
    pane.origin.x = 1;
    pane.size.width -= 1;
    EXPECT_EQ(activeFrame()->view()->frame(), pane);
    EXPECT_EQ(activeItem()->frame(), KXConfVideoActiveFrameViewController::fit16x9(pane));
}

TEST_F(SplitViewTest, SpeakerInATallPaneIsFittedTo16By9)
{
    const ns::Rect fitted = KXConfVideoActiveFrameViewController::fit16x9(ns::Rect(0, 0, 400, 400));
    EXPECT_EQ(fitted, ns::Rect(0, 87, 400, 225));
    EXPECT_EQ(KXConfVideoActiveFrameViewController::fit16x9(ns::Rect(0, 0, 1600, 450)), ns::Rect(400, 0, 800, 450));
}

} // namespace splitview
} // namespace confuitest
