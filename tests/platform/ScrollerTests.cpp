#include "ControlFixture.h"

#include "ns/AnimationContext.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"

#include <algorithm>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;

class FlippedScrollerDocument : public ns::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// A 200 x 100 scroll view with a legacy vertical scroller over a document
// 1000 high: the scroller's track is 100 long and its knob 18 (its
// proportion, 0.1, would make it smaller), which leaves 82 of travel.
class ScrollerTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ns::Scroller::setPreferredScrollerStyleForTesting(ns::ScrollerStyle::Legacy);
        scroll = add(ns::make<ns::ScrollView>(), ns::Rect(10, 10, 200, 100));
        scroll->setHasVerticalScroller(true);
        useDocument(true);
        for (const char* name : {ns::ScrollViewWillStartLiveScrollNotification, ns::ScrollViewDidLiveScrollNotification,
                                 ns::ScrollViewDidEndLiveScrollNotification})
            tokens.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, scroll.get(), [this](const ns::Notification& n) {
                    const std::string full = n.name();
                    log.push_back(full.substr(std::string("NSScrollView").size()));
                }));
    }
    void TearDown() override
    {
        tokens.clear();
        scroll = nullptr;
        ns::Scroller::setPreferredScrollerStyleForTesting(ns::ScrollerStyle::Legacy);
        ControlTest::TearDown();
    }
    void useDocument(bool flipped, double height = 1000)
    {
        const ns::Rect frame(0, 0, 185, height);
        scroll->setDocumentView(flipped ? ns::make<FlippedScrollerDocument>(frame) : ns::make<ns::View>(frame));
    }
    ns::Scroller& bar() { return *scroll->verticalScroller(); }
    double y() const { return scroll->contentView()->bounds().origin.y; }
    // A point of the scroller's track, measured from its top.
    ns::Point track(double fromTop) { return onScreen(bar(), {7, fromTop}); }

    ns::Ref<ns::ScrollView> scroll;
    std::vector<ns::Ref<ns::Object>> tokens;
};

TEST_F(ScrollerTest, DraggingTheKnobScrollsAsOneLiveScrollKeepingTheGrabPoint)
{
    ASSERT_FALSE(bar().isHidden());
    EXPECT_EQ(bar().rectForPart(ns::ScrollerPart::Knob), ns::Rect(0, 0, 15, 18));
    press(track(9));  // the knob's middle
    EXPECT_EQ(bar().hitPart(), ns::ScrollerPart::Knob);
    drag(track(9 + 41));  // half the travel
    EXPECT_DOUBLE_EQ(bar().doubleValue(), 0.5);
    EXPECT_DOUBLE_EQ(y(), 450);
    drag(track(400));  // past the end: the end
    EXPECT_DOUBLE_EQ(y(), 900);
    drag(track(-50));  // past the start: the start
    EXPECT_DOUBLE_EQ(y(), 0);
    release(track(-50));
    EXPECT_EQ(bar().hitPart(), ns::ScrollerPart::NoPart);
    EXPECT_EQ(take(), (Log{"WillStartLiveScrollNotification", "DidLiveScrollNotification",
                           "DidLiveScrollNotification", "DidLiveScrollNotification",
                           "DidEndLiveScrollNotification"}));
    EXPECT_FALSE(scroll->isInLiveScroll());
}

TEST_F(ScrollerTest, ClicksInTheTrackPageTowardsThemAndOptionJumps)
{
    struct Case {
        const char* what;
        bool flipped;
        double first;   // where the first click lands, from the track's top
        double second;  // and the second, on the other side of the knob
    };
    // A flipped document starts at its top, an unflipped one at its origin,
    // its bottom (the knob at the track's end). A page is the view's height
    // less the 10 points it keeps: the clip view's y moves by 90 away from
    // 0, and back.
    const Case cases[] = {{"flipped", true, 80, 2}, {"unflipped", false, 2, 98}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useDocument(c.flipped);
        ASSERT_DOUBLE_EQ(y(), 0);
        EXPECT_DOUBLE_EQ(bar().doubleValue(), c.flipped ? 0 : 1);
        take();
        click(track(c.first));
        EXPECT_DOUBLE_EQ(y(), 90);
        EXPECT_EQ(take(), (Log{"WillStartLiveScrollNotification", "DidLiveScrollNotification",
                               "DidEndLiveScrollNotification"}));
        click(track(c.second));
        EXPECT_DOUBLE_EQ(y(), 0);
        take();
    }
    useDocument(true);
    // Option: the knob's middle lands on the click.
    app().postMouseEvent(ns::EventType::LeftMouseDown, track(9 + 41), ns::EventModifier::Option);
    release(track(9 + 41));
    EXPECT_DOUBLE_EQ(bar().doubleValue(), 0.5);
    EXPECT_DOUBLE_EQ(y(), 450);

    // Nothing to scroll: the track takes no clicks.
    useDocument(true, 50);
    take();
    click(track(80));
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(y(), 0);
}

TEST_F(ScrollerTest, AHeldTrackPagesAgainUntilTheKnobReachesThePointer)
{
    press(track(80));
    EXPECT_DOUBLE_EQ(y(), 90);
    runFor(ns::Scroller::kPageRepeatDelay - 0.01);
    EXPECT_DOUBLE_EQ(y(), 90);
    runFor(0.01);
    EXPECT_DOUBLE_EQ(y(), 180);
    runFor(2 * ns::Scroller::kPageRepeatInterval);
    EXPECT_DOUBLE_EQ(y(), 360);
    // At 720 the knob (65.6 to 83.6 down the track) lies under the pointer.
    runFor(2);
    EXPECT_DOUBLE_EQ(y(), 720);
    // Moved on below the knob, the pointer pages on to the end.
    drag(track(98));
    runFor(1);
    EXPECT_DOUBLE_EQ(y(), 900);
    release(track(98));
    const Log log = take();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "WillStartLiveScrollNotification");
    EXPECT_EQ(log.back(), "DidEndLiveScrollNotification");
    EXPECT_EQ(std::count(log.begin(), log.end(), "DidLiveScrollNotification"), 10);

    // Released, nothing repeats.
    press(track(2));
    release(track(2));
    runFor(1);
    EXPECT_DOUBLE_EQ(y(), 810);
}

TEST_F(ScrollerTest, OverlayScrollersShowWhileScrolledOrHoveredAndFadeAfterwards)
{
    scroll->setScrollerStyle(ns::ScrollerStyle::Overlay);
    ASSERT_FALSE(bar().isHidden());
    EXPECT_EQ(bar().alphaValue(), 0);
    auto wheel = [&] {
        auto e = ns::Event::scrollEvent(ns::Point{50, 50}, window.get(), 0, -20);
        e->setPreciseScrollingDeltas(true);
        window->sendEvent(*e);
    };
    wheel();
    EXPECT_EQ(bar().alphaValue(), 1);
    runFor(ns::Scroller::kOverlayLinger - 0.1);
    wheel();  // scrolling on keeps it
    runFor(ns::Scroller::kOverlayLinger - 0.1);
    EXPECT_EQ(bar().alphaValue(), 1);
    runFor(0.2);
    EXPECT_EQ(bar().alphaValue(), 0);
    const auto* fade = ns::AnimationContext::lastChange(&bar(), "alphaValue");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration, ns::Scroller::kOverlayFadeDuration);

    // The pointer over it shows it for as long as it stays.
    drag(track(50));
    EXPECT_EQ(bar().alphaValue(), 1);
    runFor(5);
    EXPECT_EQ(bar().alphaValue(), 1);
    drag(onScreen(*scroll, {20, 20}));
    runFor(ns::Scroller::kOverlayLinger + 0.1);
    EXPECT_EQ(bar().alphaValue(), 0);

    scroll->flashScrollers();
    EXPECT_EQ(bar().alphaValue(), 1);
    // A legacy scroller always shows.
    scroll->setScrollerStyle(ns::ScrollerStyle::Legacy);
    runFor(5);
    EXPECT_EQ(bar().alphaValue(), 1);
}

TEST_F(ScrollerTest, SmallerControlSizesTakeLessRoomBesideTheDocument)
{
    struct Case {
        ns::ControlSize size;
        double width;
    };
    for (const Case c : {Case{ns::ControlSize::Regular, 15}, Case{ns::ControlSize::Small, 11},
                         Case{ns::ControlSize::Mini, 9}}) {
        bar().setControlSize(c.size);
        EXPECT_EQ(bar().controlSize(), c.size);
        EXPECT_EQ(bar().frame().size.width, c.width);
        EXPECT_EQ(bar().frame().origin.x, 200 - c.width);
        EXPECT_EQ(scroll->contentView()->frame().size.width, 200 - c.width) << "the clip view takes the rest";
    }
    // Overlay scrollers take no room at any size.
    scroll->setScrollerStyle(ns::ScrollerStyle::Overlay);
    EXPECT_EQ(scroll->contentView()->frame().size.width, 200);
}

} // namespace
