/*
 * Exercises a scroll view in a window: where its clip view may scroll, how wheel events and
 * document commands move it, which scrollers show, and what magnification and resizing do to the
 * area shown. Most tests install a document through useDocument, act on the scroll view, its
 * document or the window, then read the position back as the origin of the clip view's bounds.
 * Flipped and plain documents are often run through the same steps, because "down" means a larger
 * y in one and a smaller y in the other. LiveScrollTest adds observers that record the order of
 * notifications during wheel gestures.
 */
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Event.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

// Puts y = 0 at the top with y growing down, where a plain ns::View has y growing up from its
// bottom edge.
class FlippedView : public ns::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// A 200 x 100 scroll view in a window, showing a document of 400 x 1000.
class ScrollViewTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the window and scroll view exist
        // only between the two. No document is installed here; a test that scrolls has to call
        // useDocument before it does.
        ProcessStateTest::SetUp();
        window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 300), ns::WindowStyleMask::Titled);
        scroll = ns::make<ns::ScrollView>(ns::Rect(10, 10, 200, 100));
        window->contentView()->addSubview(scroll);
    }
    void TearDown() override
    {
        scroll = nullptr;
        window = nullptr;
        ProcessStateTest::TearDown();
    }

    // Replaces the scroll view's document and returns a pointer that owns nothing: the local
    // reference ends with this call, so the result is usable only while the scroll view holds that
    // document. Don't keep it across another useDocument call.
    ns::View* useDocument(bool flipped, ns::Size size = ns::Size(400, 1000))
    {
        ns::Ref<ns::View> doc = flipped ? ns::make<FlippedView>(ns::Rect(ns::Point{0, 0}, size))
                                        : ns::make<ns::View>(ns::Rect(ns::Point{0, 0}, size));
        scroll->setDocumentView(doc);
        return doc.get();
    }

    // The scroll position in document coordinates. With a flipped document this is the top left
    // corner of the area shown, with an unflipped one the bottom left.
    ns::Point origin() const { return scroll->contentView()->bounds().origin; }

    // Builds a vertical scroll event at (50, 50) in the window, which lies inside the scroll
    // view's frame (10 to 210 across, 10 to 110 up), so sending it through the window finds the
    // scroll view or something in it. With the default phases it stands for a plain wheel that
    // belongs to no gesture; a negative dy scrolls down the document.
    ns::Ref<ns::Event> wheel(double dy, ns::EventPhase phase = ns::EventPhase::None,
                             ns::EventPhase momentum = ns::EventPhase::None, bool precise = true)
    {
        auto e = ns::Event::scrollEvent(ns::Point{50, 50}, window.get(), 0, dy);
        e->setPreciseScrollingDeltas(precise);
        e->setPhase(phase);
        e->setMomentumPhase(momentum);
        return e;
    }


    ns::Ref<ns::Window> window;
    ns::Ref<ns::ScrollView> scroll;
};

TEST_F(ScrollViewTest, DrawsItsBackgroundOnlyWhenAskedAndWithAColour)
{
    // Calls drawRect directly into a context of its own and returns the descriptions of the
    // recorded operations, so an empty list means that nothing at all was drawn.
    auto drawn = [&] {
        auto context = ns::GraphicsContext::create({200, 100});
        ns::GraphicsContext::Scope scope(context);
        scroll->drawRect(ns::Rect(0, 0, 200, 100));
        std::vector<std::string> out;
        for (const auto& op : context->ops())
            out.push_back(op.describe());
        return out;
    };
    EXPECT_FALSE(scroll->drawsBackground());
    scroll->setBackgroundColor(ns::Color::white());
    EXPECT_EQ(drawn(), std::vector<std::string>{});
    // Clears the flag first, so that the check below can pass only if setDrawsBackground itself
    // asks for a redraw.
    scroll->setNeedsDisplay(false);
    scroll->setDrawsBackground(true);
    EXPECT_TRUE(scroll->needsDisplay());
    const auto ops = drawn();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_NE(ops[0].find("#FFFFFF"), std::string::npos) << ops[0];
    // Background drawing is still on here: without a colour there is nothing to fill, and null
    // must be accepted.
    scroll->setBackgroundColor(nullptr);
    EXPECT_EQ(drawn(), std::vector<std::string>{});
}

TEST_F(ScrollViewTest, ScrollToPointStaysWithinTheDocumentAndItsInsets)
{
    struct Case {
        const char* name;
        bool flipped;
        ns::EdgeInsets insets;
        ns::Point proposed;
        ns::Point expected;
    };
    // Insets are given as top, left, bottom, right. Without them x runs from 0 to 400 - 200 = 200
    // and y from 0 to 1000 - 100 = 900. An inset widens the range at its own edge: left 5 and
    // right 7 give x from -5 to 207. The top inset of 20 lowers the minimum y to -20 when flipped,
    // but raises the maximum to 920 when unflipped, where the top is the largest y.
    const Case cases[] = {
        {"inside", true, {}, {30, 250}, {30, 250}},
        {"past the start", true, {}, {-40, -60}, {0, 0}},
        {"past the end", true, {}, {900, 5000}, {200, 900}},
        {"unflipped past the end", false, {}, {0, 5000}, {0, 900}},
        {"unflipped past the start", false, {}, {0, -5}, {0, 0}},
        {"flipped top inset reaches above", true, {20, 0, 0, 0}, {0, -100}, {0, -20}},
        {"flipped bottom inset reaches below", true, {0, 0, 30, 0}, {0, 5000}, {0, 930}},
        {"unflipped top inset reaches above", false, {20, 0, 0, 0}, {0, 5000}, {0, 920}},
        {"side insets", true, {0, 5, 0, 7}, {-100, 0}, {-5, 0}},
        {"side insets at the end", true, {0, 5, 0, 7}, {900, 0}, {207, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDocument(c.flipped);
        scroll->setContentInsets(c.insets);
        scroll->contentView()->scrollToPoint(c.proposed);
        EXPECT_DOUBLE_EQ(origin().x, c.expected.x);
        EXPECT_DOUBLE_EQ(origin().y, c.expected.y);
    }
}

TEST_F(ScrollViewTest, ShortDocumentStaysAtItsStartAndVisibleRectFollowsScrolls)
{
    // The document is smaller than the 200 x 100 area both ways, so the usual upper limits would
    // be negative (100 - 200 and 40 - 100); the position must settle at 0 instead. The visible
    // rect is cut to the document, hence 100 x 40.
    useDocument(true, ns::Size(100, 40));
    scroll->contentView()->scrollToPoint({30, 30});
    EXPECT_DOUBLE_EQ(origin().x, 0);
    EXPECT_DOUBLE_EQ(origin().y, 0);
    EXPECT_EQ(scroll->documentVisibleRect(), ns::Rect(0, 0, 100, 40));

    useDocument(true);
    scroll->contentView()->scrollToPoint({50, 300});
    EXPECT_EQ(scroll->documentVisibleRect(), ns::Rect(50, 300, 200, 100));
    EXPECT_EQ(scroll->contentView()->documentRect(), ns::Rect(0, 0, 400, 1000));
}

TEST_F(ScrollViewTest, ShrinkingTheDocumentPullsTheScrollPositionBack)
{
    ns::View* doc = useDocument(true);
    scroll->contentView()->scrollToPoint({0, 900});
    // No scroll call follows: the resize alone must bring the position from 900 to the new limit,
    // 500 - 100 = 400.
    doc->setFrameSize(ns::Size(400, 500));
    EXPECT_DOUBLE_EQ(origin().y, 400);
}

TEST_F(ScrollViewTest, WheelDeltasScrollByLinesOrByPoints)
{
    struct Case {
        const char* name;
        bool flipped;
        bool precise;
        double deltaY;
        double expectedY;  // from a start at 500
    };
    // A precise delta counts points, any other counts lines of 10 points, so -3 moves by 30.
    // Scrolling down raises y in a flipped document (500 to 530) and lowers it in an unflipped one
    // (500 to 470). The last two cases stop at the limits, 900 and 0.
    const Case cases[] = {
        {"precise down, flipped", true, true, -7, 507},
        {"precise up, flipped", true, true, 7, 493},
        {"three lines down, flipped", true, false, -3, 530},
        {"three lines down, unflipped", false, false, -3, 470},
        {"far past the end", true, true, -5000, 900},
        {"far past the start", true, true, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDocument(c.flipped);
        scroll->contentView()->scrollToPoint({0, 500});
        auto e = wheel(c.deltaY, ns::EventPhase::None, ns::EventPhase::None, c.precise);
        window->sendEvent(*e);
        EXPECT_DOUBLE_EQ(origin().y, c.expectedY);
    }
}

TEST_F(ScrollViewTest, WheelOverADocumentSubviewReachesTheScrollView)
{
    ns::View* doc = useDocument(true);
    // The subview covers the whole document, so the event lands on it and must pass up through its
    // superviews to scroll anything.
    doc->addSubview(ns::make<ns::View>(ns::Rect(0, 0, 400, 1000)));
    window->sendEvent(*wheel(-25));
    EXPECT_DOUBLE_EQ(origin().y, 25);
}

// Records, in order of arrival, the live scroll notifications of the scroll view and the bounds
// changes of its clip view as short words in seen. A step that moves the view gives "bounds" and
// then "did"; one that moves nothing leaves "bounds" out.
class LiveScrollTest : public ScrollViewTest {
protected:
    void SetUp() override
    {
        ScrollViewTest::SetUp();
        // Comes before the observers are added, so nothing that installing the document posts can
        // end up in seen.
        useDocument(true);
        auto& center = ns::NotificationCenter::defaultCenter();
        for (const char* name :
             {ns::ScrollViewWillStartLiveScrollNotification, ns::ScrollViewDidLiveScrollNotification,
              ns::ScrollViewDidEndLiveScrollNotification}) {
            tokens.push_back(center.addObserverForName(name, scroll.get(), [this](const ns::Notification& n) {
                seen.push_back(shortName(n.name()));
            }));
        }
        tokens.push_back(center.addObserverForName(ns::ViewBoundsDidChangeNotification, scroll->contentView(),
                                                   [this](const ns::Notification&) { seen.push_back("bounds"); }));
    }
    void TearDown() override
    {
        // The observers capture this fixture and were registered for the scroll view and its clip
        // view, so their tokens go while all of these still exist.
        tokens.clear();
        ScrollViewTest::TearDown();
    }
    // Everything but the first two names becomes "end". That holds because the observer calling
    // this is registered for just three names; a fourth would need a branch of its own.
    static std::string shortName(const std::string& name)
    {
        if (name == ns::ScrollViewWillStartLiveScrollNotification)
            return "will";
        if (name == ns::ScrollViewDidLiveScrollNotification)
            return "did";
        return "end";
    }

    std::vector<ns::Ref<ns::Object>> tokens;
    std::vector<std::string> seen;
};

TEST_F(LiveScrollTest, GestureWithMomentumPostsStartStepsAndOneEnd)
{
    using P = ns::EventPhase;
    window->sendEvent(*wheel(0, P::MayBegin));
    window->sendEvent(*wheel(-10, P::Began));
    window->sendEvent(*wheel(-10, P::Changed));
    window->sendEvent(*wheel(0, P::Ended));
    // The fingers have lifted, yet the live scroll stays open because momentum may follow. The run
    // loop must not run between this event and the momentum ones, or the scroll would end here, as
    // the next test shows.
    EXPECT_TRUE(scroll->isInLiveScroll());
    window->sendEvent(*wheel(-10, P::None, P::Began));
    window->sendEvent(*wheel(-5, P::None, P::Changed));
    window->sendEvent(*wheel(0, P::None, P::Ended));
    ns::RunLoop::main().runUntilIdle();
    // After "will", the two gesture steps give "bounds", "did" each and Ended a lone "did"; the
    // momentum phase repeats that pattern, and a single "end" closes both. The distance is 10 + 10
    // + 10 + 5 = 35.
    const std::vector<std::string> expected = {"will",   "bounds", "did", "bounds", "did", "did",
                                               "bounds", "did",    "bounds", "did", "did", "end"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(scroll->isInLiveScroll());
    EXPECT_DOUBLE_EQ(origin().y, 35);
}

TEST_F(LiveScrollTest, GestureWithoutMomentumEndsWhenTheRunLoopComesRound)
{
    using P = ns::EventPhase;
    window->sendEvent(*wheel(-10, P::Began));
    window->sendEvent(*wheel(0, P::Ended));
    // Ended itself posts only a "did". The "end" waits for the run loop, which leaves room for
    // momentum events to join the same live scroll.
    EXPECT_EQ(seen.back(), "did");
    ns::RunLoop::main().runUntilIdle();
    const std::vector<std::string> expected = {"will", "bounds", "did", "did", "end"};
    EXPECT_EQ(seen, expected);
}

TEST_F(LiveScrollTest, PlainWheelAndPastTheEndPostNoLiveScroll)
{
    window->sendEvent(*wheel(-10));
    window->sendEvent(*wheel(5000));  // back to the start
    window->sendEvent(*wheel(10));    // nowhere further to go
    ns::RunLoop::main().runUntilIdle();
    // The first event moves to 10 and the second back to 0, one bounds change each. The third is
    // already at the limit, so it changes nothing and posts nothing.
    const std::vector<std::string> expected = {"bounds", "bounds"};
    EXPECT_EQ(seen, expected);
}

TEST_F(ScrollViewTest, ScrollersShowAsTheirSettingsAndTheDocumentSay)
{
    struct Case {
        const char* name;
        bool hasVertical;
        bool hasHorizontal;
        bool autohides;
        ns::ScrollerStyle style;
        ns::Size document;
        bool showsVertical;
        bool showsHorizontal;
        ns::Size content;
    };
    using S = ns::ScrollerStyle;
    // A legacy scroller takes 15 points from the content, leaving 200 - 15 = 185 across or 100 -
    // 15 = 85 down; an overlay one takes none. In the last case a width of 190 fits in 200 but not
    // in 185, so the second bar appears as well.
    const Case cases[] = {
        {"none", false, false, false, S::Legacy, {400, 1000}, false, false, {200, 100}},
        {"vertical legacy", true, false, false, S::Legacy, {400, 1000}, true, false, {185, 100}},
        {"both legacy", true, true, false, S::Legacy, {400, 1000}, true, true, {185, 85}},
        {"vertical overlay takes no room", true, false, false, S::Overlay, {400, 1000}, true, false, {200, 100}},
        {"autohidden when it fits", true, true, true, S::Legacy, {150, 80}, false, false, {200, 100}},
        {"autohide shows the long axis", true, true, true, S::Legacy, {150, 1000}, true, false, {185, 100}},
        // The vertical bar narrows the room until the width no longer fits.
        {"autohide knock-on", true, true, true, S::Legacy, {190, 1000}, true, true, {185, 85}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scroll view per case keeps settings from carrying over. It is stored in the
        // fixture's member because useDocument works on that one.
        scroll = ns::make<ns::ScrollView>(ns::Rect(10, 10, 200, 100));
        window->contentView()->addSubview(scroll);
        useDocument(true, c.document);
        scroll->setScrollerStyle(c.style);
        scroll->setAutohidesScrollers(c.autohides);
        scroll->setHasVerticalScroller(c.hasVertical);
        scroll->setHasHorizontalScroller(c.hasHorizontal);
        EXPECT_EQ(!scroll->verticalScroller()->isHidden(), c.showsVertical);
        EXPECT_EQ(!scroll->horizontalScroller()->isHidden(), c.showsHorizontal);
        EXPECT_EQ(scroll->contentSize(), c.content);
        scroll->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, ScrollerValueAndKnobFollowTheClipView)
{
    struct Case {
        bool flipped;
        double y;
        double value;
    };
    // The value runs from 0 at the document's top to 1 at its bottom: y / 900 when flipped, so 450
    // gives 0.5, and 1 - y / 900 when not. The knob's proportion is the share of the height shown,
    // 100 / 1000.
    const Case cases[] = {{true, 0, 0}, {true, 450, 0.5}, {true, 900, 1}, {false, 900, 0}, {false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        useDocument(c.flipped);
        scroll->setHasVerticalScroller(true);
        scroll->contentView()->scrollToPoint({0, c.y});
        EXPECT_DOUBLE_EQ(scroll->verticalScroller()->doubleValue(), c.value);
        EXPECT_DOUBLE_EQ(scroll->verticalScroller()->knobProportion(), 0.1);
    }
}

TEST_F(ScrollViewTest, OverlayPreferenceIsTheDefaultStyleOfNewScrollViews)
{
    // Has to be set before the scroll view below is made, since the test is about the style a new
    // one starts with.
    ns::Scroller::setPreferredScrollerStyleForTesting(ns::ScrollerStyle::Overlay);
    auto fresh = ns::make<ns::ScrollView>(ns::Rect(0, 0, 50, 50));
    EXPECT_EQ(fresh->scrollerStyle(), ns::ScrollerStyle::Overlay);
}

TEST_F(ScrollViewTest, MagnificationShowsLessOfTheDocumentWithinItsLimits)
{
    useDocument(true);
    scroll->setAllowsMagnification(true);
    scroll->setMagnification(2);
    EXPECT_EQ(scroll->documentVisibleRect().size, ns::Size(100, 50));
    window->sendEvent(*wheel(-20));
    EXPECT_DOUBLE_EQ(origin().y, 10);  // screen points, halved
    scroll->setMagnification(100);
    EXPECT_DOUBLE_EQ(scroll->magnification(), scroll->maxMagnification());

    // A scale of zero or below, or none at all, is refused, limits too: the
    // clip view never shows a negative or endless area.
    scroll->setMagnification(2);
    // NaN needs its own place in this list: every ordered comparison with it is false, so a test
    // such as "value <= 0" would let it through. Negative zero compares equal to zero, and -1e-300
    // is negative however small.
    for (double bad : {-1.0, -0.0, 0.0, -1e-300, std::nan("")}) {
        scroll->setMinMagnification(bad);
        scroll->setMaxMagnification(bad);
        scroll->setMagnification(bad);
        EXPECT_DOUBLE_EQ(scroll->minMagnification(), 0.25) << bad;
        EXPECT_DOUBLE_EQ(scroll->maxMagnification(), 4) << bad;
        EXPECT_DOUBLE_EQ(scroll->magnification(), 2) << bad;
    }
    // The refused minimum leaves 0.25 in force, so 0.1 is raised to that.
    scroll->setMinMagnification(-2);
    scroll->setMagnification(0.1);
    EXPECT_DOUBLE_EQ(scroll->magnification(), 0.25);
    EXPECT_GT(scroll->documentVisibleRect().size.width, 0);
    EXPECT_GT(scroll->documentVisibleRect().size.height, 0);
}

} // namespace

namespace {

// Scrolling to show a rect (the document's coordinates), from a start.
struct ShowCase {
    const char* what;
    ns::Point start;
    ns::Rect rect;
    ns::Point expected;
};

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeastThatShowsTheRect)
{
    // The clip view shows 200 x 100 of a flipped 400 x 1000 document.
    ns::View* doc = useDocument(true);
    // On each axis, a rect beyond the far edge moves the origin to its far edge less the size
    // shown: 300 + 40 - 100 = 240, or 180 + 50 - 200 = 30 across. A rect before the near edge
    // moves it to the rect's own origin, as does one larger than the area. The last case would
    // need 980 + 40 - 100 = 920 and is held to 900.
    const ShowCase cases[] = {
        {"shown already", {0, 0}, {10, 10, 50, 50}, {0, 0}},
        {"below: its bottom edge comes to the bottom", {0, 0}, {0, 300, 50, 40}, {0, 240}},
        {"above: its top edge comes to the top", {0, 500}, {0, 300, 50, 40}, {0, 300}},
        {"right and below at once", {0, 0}, {180, 90, 50, 30}, {30, 20}},
        {"left", {150, 0}, {100, 0, 20, 20}, {100, 0}},
        {"larger than the area shown: its origin", {0, 0}, {20, 400, 300, 250}, {20, 400}},
        {"larger and already partly shown: its origin still", {0, 450}, {0, 400, 50, 250}, {0, 400}},
        {"past the end: as far as the document goes", {0, 0}, {0, 980, 10, 40}, {0, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->contentView()->scrollToPoint(c.start);
        const bool moved = doc->scrollRectToVisible(c.rect);
        EXPECT_EQ(origin(), c.expected);
        // The result tells whether the position changed, not whether the whole rect came into
        // view.
        EXPECT_EQ(moved, c.expected != c.start);
        EXPECT_EQ(scroll->documentVisibleRect(), ns::Rect(c.expected, ns::Size(200, 100)));
    }
    // From a view inside the document, in its own coordinates.
    auto inner = ns::make<FlippedView>(ns::Rect(100, 600, 50, 50));
    // In document coordinates the inner view spans y 600 to 650, so the least move is to 650 - 100
    // = 550. Its x range, 100 to 150, is already in view and x stays 0.
    doc->addSubview(inner);
    scroll->contentView()->scrollToPoint({0, 0});
    EXPECT_TRUE(inner->scrollRectToVisible(inner->bounds()));
    EXPECT_EQ(origin(), ns::Point(0, 550));
    // Outside a clip view nothing scrolls.
    EXPECT_FALSE(scroll->scrollRectToVisible(ns::Rect(0, 0, 10, 10)));
}

TEST_F(ScrollViewTest, AnUnflippedDocumentScrollsByTheSameRuleInItsOwnCoordinates)
{
    ns::View* doc = useDocument(false);
    scroll->contentView()->scrollToPoint({0, 0});
    // The same arithmetic on y, whichever way it points: 500 + 40 - 100 = 440 here, then 100 for
    // the rect that lies before the area shown.
    EXPECT_TRUE(doc->scrollRectToVisible(ns::Rect(0, 500, 50, 40)));
    EXPECT_EQ(origin(), ns::Point(0, 440));
    EXPECT_TRUE(doc->scrollRectToVisible(ns::Rect(0, 100, 50, 40)));
    EXPECT_EQ(origin(), ns::Point(0, 100));
}

TEST_F(ScrollViewTest, ScrollPointPutsThePointAtTheTopLeftAsFarAsTheDocumentAllows)
{
    ns::View* doc = useDocument(true);
    doc->scrollPoint(ns::Point(30, 250));
    EXPECT_EQ(origin(), ns::Point(30, 250));
    // Both coordinates are held to the last full view: 400 - 200 = 200 and 1000 - 100 = 900.
    doc->scrollPoint(ns::Point(5000, 5000));
    EXPECT_EQ(origin(), ns::Point(200, 900));
    doc->scrollPoint(ns::Point(-10, -10));
    EXPECT_EQ(origin(), ns::Point(0, 0));
}

TEST_F(ScrollViewTest, EnclosingScrollViewIsTheNearestAbove)
{
    ns::View* doc = useDocument(true);
    auto inner = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    doc->addSubview(inner);
    EXPECT_EQ(doc->enclosingScrollView(), scroll.get());
    EXPECT_EQ(inner->enclosingScrollView(), scroll.get());
    // The search starts above the view asked, so a scroll view does not count as its own enclosing
    // one.
    EXPECT_EQ(scroll->enclosingScrollView(), nullptr);
    EXPECT_EQ(window->contentView()->enclosingScrollView(), nullptr);
}

TEST_F(ScrollViewTest, TheDocumentsBeginningIsItsTopAndItsEndItsBottomEitherWay)
{
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        ns::View* doc = useDocument(flipped);
        // The x of 50 must survive every command below, as only y may change. Each command also
        // starts away from its target, so one that did nothing would fail.
        scroll->contentView()->scrollToPoint({50, 400});
        scroll->scrollToEndOfDocument();
        EXPECT_EQ(origin(), ns::Point(50, flipped ? 900 : 0));
        scroll->scrollToBeginningOfDocument();
        EXPECT_EQ(origin(), ns::Point(50, flipped ? 0 : 900));
        // As the actions Home and End send, from a view inside.
        doc->doCommandBySelector("scrollToEndOfDocument:");
        EXPECT_EQ(origin(), ns::Point(50, flipped ? 900 : 0));
        doc->doCommandBySelector("scrollToBeginningOfDocument:");
        EXPECT_EQ(origin(), ns::Point(50, flipped ? 0 : 900));
    }
}


TEST_F(ScrollViewTest, ResizingAScrolledViewKeepsTheTopOfWhatItShows)
{
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        useDocument(flipped);
        // Restores the height, which the previous pass of the loop left at 180.
        scroll->setFrame(ns::Rect(10, 10, 200, 100));
        ns::ClipView* clip = scroll->contentView();
        clip->scrollToPoint({0, 400});
        // The document point at the top of the view: the bounds' minimum
        // when flipped, its maximum when not.
        auto top = [&] { return flipped ? origin().y : origin().y + clip->bounds().size.height; };
        // This is 400 when flipped and 400 + 100 = 500 when not. To hold it, an unflipped view's
        // origin has to move as the height changes: to 440 at height 60 and to 320 at 180.
        const double before = top();
        for (double height : {60.0, 180.0}) {
            scroll->setFrame(ns::Rect(10, 10, 200, height));
            EXPECT_EQ(top(), before) << "height " << height;
            EXPECT_EQ(origin().x, 0);
        }
    }
}

TEST_F(ScrollViewTest, OverlayScrollersLeaveOneMirrorViewInTheWindowUntilItIsTakenOff)
{
    struct Case {
        const char* name;
        ns::ScrollerStyle style;
        size_t mirrors;
    };
    for (const Case& c : {Case{"overlay", ns::ScrollerStyle::Overlay, 1}, Case{"legacy", ns::ScrollerStyle::Legacy, 0}}) {
        SCOPED_TRACE(c.name);
        auto shown = ns::make<ns::ScrollView>(ns::Rect(10, 10, 200, 100));
        window->contentView()->addSubview(shown);
        shown->setScrollerStyle(c.style);
        shown->setHasVerticalScroller(true);
        shown->setDocumentView(ns::make<FlippedView>(ns::Rect(0, 0, 200, 1000)));
        // Two wheel events check that a second one adds no further mirror. They go straight to
        // this scroll view, because the fixture's own has the same frame in the same window.
        for (int i = 0; i < 2; ++i)
            shown->scrollWheel(*wheel(-7));
        ASSERT_EQ(window->scrollViewMirrorViews().size(), c.mirrors);
        if (c.mirrors == 0)
            continue;
        EXPECT_EQ(window->scrollViewMirrorViews()[0]->className(), "NSScrollViewMirrorView");

        // The mirror outlives the scroll view's place in the window, and keeps it.
        ns::Weak<ns::ScrollView> gone = ns::weakRef(shown.get());
        // With the superview's reference and the local one both dropped, the mirror is what keeps
        // the scroll view alive, so removing the mirrors below must release it and leave the weak
        // reference empty.
        shown->removeFromSuperview();
        shown = nullptr;
        EXPECT_TRUE(gone.lock());
        ASSERT_EQ(window->scrollViewMirrorViews().size(), 1u);
        window->removeScrollViewMirrorViews();
        EXPECT_TRUE(window->scrollViewMirrorViews().empty());
        EXPECT_FALSE(gone.lock());
    }
}
} // namespace
