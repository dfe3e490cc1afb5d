// The scroll view over a received share: dragging the share, edge
// scrolling on the virtual clock, and the renderer's offsets, through the
// meeting window and the simulated core.
#include "conf_ui_module/share/ShareFixture.h"

#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSharingContent.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXConfSharingScrollView.h"

#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"
#include "simcore/CallRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace confuitest {
namespace {

class SharingScrollViewTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        startReadyMeeting();
        line("share 7 on 2");
        sharing()->setFKeloInKeloOutFactor(1.0f);
        line("share-content 7 3000 2000");
        sharing()->layoutSharingContent();
        ASSERT_TRUE(scroll()->needScrollView());
        scrollTo(100, 50);
    }
    KXConfSharingMainViewController* sharing() const { return main()->sharingViewController(); }
    KXConfSharingScrollView* scroll() const { return sharing()->scrollView(); }
    ns::Point origin() const { return scroll()->contentView()->bounds().origin; }
    void scrollTo(double x, double y) { scroll()->contentView()->scrollToPoint(ns::Point(x, y)); }
    ns::Size size() const { return scroll()->bounds().size; }
    // A mouse event at a point of the scroll view.
    void mouse(ns::EventType type, ns::Point at)
    {
        auto event = ns::Event::mouseEvent(type, scroll()->convertPointToView(at, nullptr), window());
        switch (type) {
        case ns::EventType::LeftMouseDown:
            scroll()->mouseDown(*event);
            break;
        case ns::EventType::LeftMouseDragged:
            scroll()->mouseDragged(*event);
            break;
        case ns::EventType::LeftMouseUp:
            scroll()->mouseUp(*event);
            break;
        default:
            scroll()->mouseMoved(*event);
            break;
        }
    }
    size_t visibleRectCalls() { return core().recorder().callsTo("IRnxShareAPI", 0, 68).size(); }
};

TEST_F(SharingScrollViewTest, EdgeZonesAreTestedInOrderTheFirstMatchWinning)
{
    const double w = size().width;
    const double h = size().height;
    struct Case {
        ns::Point at;
        int32_t zone;
    };
    for (const Case& c : {Case{{0, 0}, 1}, Case{{9.9, 9.9}, 1}, Case{{10, 0}, 2}, Case{{w - 10.1, 9}, 2},
                          Case{{w - 10, 0}, 3}, Case{{w - 10, 10}, 4}, Case{{w - 1, h - 11}, 4},
                          Case{{w - 1, h - 1}, 5}, Case{{10, h - 10}, 6}, Case{{0, h - 10}, 7},
                          Case{{0, 10}, 8}, Case{{w / 2, h / 2}, 0}, Case{{w, 0}, 0}, Case{{0, h}, 0},
                          Case{{-1, 5}, 0}}) {
        EXPECT_EQ(scroll()->getScrollDirectionWithMouseLocation(c.at), c.zone) << c.at.x << "," << c.at.y;
    }
    // The view tracks mouse moves over itself while in a window.
    ASSERT_EQ(scroll()->trackingAreas().size(), 1u);
    EXPECT_EQ(scroll()->trackingAreas()[0]->options(), KXConfSharingScrollView::kTrackingOptions);
}

TEST_F(SharingScrollViewTest, ADragMovesTheShareWithThePointerInsideTheDocument)
{
    mouse(ns::EventType::LeftMouseDown, {200, 200});
    EXPECT_EQ(scroll()->lastDraggingLocation(), ns::Point(200, 200));
    const size_t before = visibleRectCalls();
    mouse(ns::EventType::LeftMouseDragged, {204, 197.5});
    EXPECT_EQ(origin(), ns::Point(96, 52)) << "against the pointer by whole points";
    EXPECT_TRUE(scroll()->isDragging());
    EXPECT_GT(visibleRectCalls(), before) << "the core draws the new part";
    // While dragging, the renderer's offsets are ignored.
    scroll()->klScrollByOffset(30, 30);
    EXPECT_EQ(origin(), ns::Point(96, 52));
    // Never past the document's start or end.
    mouse(ns::EventType::LeftMouseDragged, {600, 900});
    EXPECT_EQ(origin(), ns::Point(0, 0));
    mouse(ns::EventType::LeftMouseDragged, {-5000, -5000});
    const ns::Size document = sharing()->docView()->frame().size;
    const ns::Rect visible = scroll()->documentVisibleRect();
    EXPECT_EQ(origin(), ns::Point(std::trunc(document.width - visible.size.width),
                                  std::trunc(document.height - visible.size.height)));
    mouse(ns::EventType::LeftMouseUp, {0, 0});
    EXPECT_FALSE(scroll()->isDragging());
    scrollTo(100, 50);
    scroll()->klScrollByOffset(30, 20);
    EXPECT_EQ(origin(), ns::Point(130, 70));
}

TEST_F(SharingScrollViewTest, NoDragInFitModeOrWhileIHoldRemoteControl)
{
    // A step whose new origin lies within ten points of the pointer is not
    // taken: (5, 5) to (3, 4) would move the origin to (2, 1).
    scrollTo(0, 0);
    mouse(ns::EventType::LeftMouseDown, {5, 5});
    mouse(ns::EventType::LeftMouseDragged, {3, 4});
    EXPECT_EQ(origin(), ns::Point(0, 0));
    EXPECT_FALSE(scroll()->isDragging());
    mouse(ns::EventType::LeftMouseUp, {3, 4});

    scrollTo(100, 50);
    core().setAnswer("IRnxShareAPI", 0, 114, int64_t(1));
    EXPECT_FALSE(scroll()->shouldDrag());
    mouse(ns::EventType::LeftMouseDown, {200, 200});
    mouse(ns::EventType::LeftMouseDragged, {250, 250});
    EXPECT_EQ(origin(), ns::Point(100, 50));
    core().setAnswer("IRnxShareAPI", 0, 114, int64_t(0));
    EXPECT_TRUE(scroll()->shouldDrag());

    sharing()->onSetShareViewMode1(KXConfSharingMainViewController::kModeFit, 0);
    runFor(0.1);
    ASSERT_EQ(sharing()->getReceivedShareMode(), KXConfSharingMainViewController::kModeFit);
    mouse(ns::EventType::LeftMouseDown, {200, 200});
    mouse(ns::EventType::LeftMouseDragged, {250, 250});
    EXPECT_FALSE(scroll()->isDragging());
    mouse(ns::EventType::MouseMoved, {0, 0});
    EXPECT_FALSE(scroll()->isTimerRunning()) << "no edge scrolling in fit mode";
}

TEST_F(SharingScrollViewTest, RestingAtAnEdgeStepsEveryFiftiethUntilThatSideIsReached)
{
    // The top-left corner: 20 left and 12 up at once and then every 0.02 s,
    // until both sides are reached.
    mouse(ns::EventType::MouseMoved, {0, 0});
    EXPECT_EQ(scroll()->scrollDirection(), 1);
    EXPECT_TRUE(scroll()->isTimerRunning());
    EXPECT_EQ(origin(), ns::Point(80, 38)) << "fired at once";
    runFor(KXConfSharingScrollView::kAutoScrollInterval * 1.5);
    EXPECT_EQ(origin(), ns::Point(60, 26));
    runFor(1);
    EXPECT_EQ(origin(), ns::Point(0, 0));
    EXPECT_FALSE(scroll()->isTimerRunning());

    // The top band stops as soon as the top is reached, whatever x.
    scrollTo(300, 30);
    mouse(ns::EventType::MouseMoved, {size().width / 2, 2});
    runFor(1);
    EXPECT_EQ(origin(), ns::Point(300, 0));
    EXPECT_FALSE(scroll()->isTimerRunning());

    // Moving out of the zone stops it.
    scrollTo(300, 30);
    mouse(ns::EventType::MouseMoved, {size().width - 2, size().height / 2});
    EXPECT_TRUE(scroll()->isTimerRunning());
    mouse(ns::EventType::MouseMoved, {size().width / 2, size().height / 2});
    EXPECT_FALSE(scroll()->isTimerRunning());
    const ns::Point stopped = origin();
    runFor(0.1);
    EXPECT_EQ(origin(), stopped);

    // Codes outside the table do nothing.
    for (int32_t code : {0, 9, -1})
        scroll()->autoScrollToDirection(code);
    EXPECT_EQ(origin(), stopped);
}

} // namespace
} // namespace confuitest
