/*
 * Tests where a popover appears, how it fades, what closes it and what its delegate hears. Each
 * test shows a popover beside an anchor view, then compares screen frames or drains a log with
 * take(). Delegate callbacks and the neighbouring button's clicks write to that same log, so its
 * order shows how closing and event delivery interleave. Fades run on a clock that the tests
 * advance with runFor().
 */
#include "ControlFixture.h"

#include "ns/AnimationContext.h"
#include "ns/Button.h"
#include "ns/GraphicsContext.h"
#include "ns/Notification.h"
#include "ns/Popover.h"
#include "ns/Screen.h"

#include <cmath>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;

// A delegate that writes each callback to the fixture's log and can refuse to close. It holds only
// a pointer to the log, which must outlive it.
class PopoverLog : public ns::Object, public ns::PopoverDelegate {
public:
    explicit PopoverLog(Log* log) : log(log) {}
    bool popoverShouldClose(ns::Popover*) override
    {
        // The question is logged before it is answered, so a refused close still leaves "should
        // close" in the log.
        log->push_back("should close");
        return allowsClose;
    }
    void popoverWillShow(const ns::Notification&) override { log->push_back("will show"); }
    void popoverDidShow(const ns::Notification&) override { log->push_back("did show"); }
    void popoverWillClose(const ns::Notification& n) override
    {
        // The reason becomes part of the entry, so comparing logs checks the reason as well as the
        // order.
        log->push_back("will close " + n.userInfo().at(ns::PopoverCloseReasonKey).toString());
    }
    void popoverDidClose(const ns::Notification&) override { log->push_back("did close"); }

    Log* log;
    bool allowsClose = true;
};

// A popover of 120 x 80 for an anchor view in the fixture's window, and a
// button beside it that logs its clicks.
class PopoverTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        anchor = add(ns::make<ns::View>(), Rect(50, 50, 40, 20));
        button = add(ns::Button::buttonWithTitle("Other"), Rect(250, 50, 80, 24));
        button->setActionHandler([this](ns::Object*) { log.push_back("button"); });
        delegate = ns::make<PopoverLog>(&log);
        popover = ns::make<ns::Popover>();
        // The content view's size, 120 x 80, sets the popover's size; the expected frames below
        // build on it.
        popover->setContentView(ns::make<ns::View>(Rect(0, 0, 120, 80)));
        popover->setDelegate(delegate.get());
    }
    void TearDown() override
    {
        // The popover goes before the delegate it was given as a plain pointer, and both go before
        // the base fixture is torn down.
        popover = nullptr;
        delegate = nullptr;
        anchor = nullptr;
        button = nullptr;
        ControlTest::TearDown();
    }
    // An empty default Rect stands for the anchor's whole bounds.
    void show(ns::RectEdge edge = ns::RectEdge::MaxY) { popover->showRelativeToRect(Rect(), anchor.get(), edge); }
    // Valid only while the popover has a window, as the window is dereferenced unchecked.
    ns::Point insidePopover() const { return ns::center(popover->popoverWindow()->frame()); }

    ns::Ref<ns::View> anchor;
    ns::Ref<ns::Button> button;
    ns::Ref<PopoverLog> delegate;
    ns::Ref<ns::Popover> popover;
};

TEST_F(PopoverTest, ShowsNextToTheRectOnThePreferredEdgeOrTheOppositeOneWhenNoRoom)
{
    show();
    ASSERT_TRUE(popover->isShown());
    // Expected positions are worked out from the anchor's screen rectangle. Subtracting 60, half
    // of the width of 120, centres the popover on it.
    const Rect at = anchor->convertRectToScreen(anchor->bounds());
    // Above the anchor, centred on it, past the arrow; the window takes
    // the arrow in.
    EXPECT_EQ(popover->contentView()->convertRectToScreen(popover->contentView()->bounds()),
              Rect(ns::midX(at) - 60, ns::maxY(at) + ns::Popover::kArrowLength, 120, 80));
    // The window starts right at the anchor's top edge because the arrow fills its lowest
    // kArrowLength points; the content begins above that strip.
    EXPECT_EQ(popover->popoverWindow()->frame(),
              Rect(ns::midX(at) - 60, ns::maxY(at), 120, 80 + ns::Popover::kArrowLength));
    EXPECT_EQ(popover->shownEdge(), ns::RectEdge::MaxY);
    EXPECT_EQ(popover->popoverWindow()->parentWindow(), window.get());
    EXPECT_EQ(take(), (Log{"will show", "did show"}));

    // Against the top of the screen there is no room above: below instead.
    const Rect screen = ns::Screen::mainScreen()->visibleFrame();
    window->setFrameTopLeftPoint(ns::Point{300, ns::maxY(screen)});
    // The anchor is 20 high and starts 30 below the content's top, which leaves 10 points above it
    // in a window already pushed against the top of the screen: too little for 80 plus the arrow.
    anchor->setFrameOrigin(ns::Point{50, content()->bounds().size.height - 30});
    show();
    const Rect moved = anchor->convertRectToScreen(anchor->bounds());
    EXPECT_EQ(popover->shownEdge(), ns::RectEdge::MinY);
    // Placed below, the window's top touches the anchor's bottom edge, so its origin lies the
    // arrow's length plus 80 lower.
    EXPECT_EQ(popover->popoverWindow()->frame().origin.y, ns::minY(moved) - ns::Popover::kArrowLength - 80);
    EXPECT_EQ(take(), Log{});  // moved, not shown again
}

TEST_F(PopoverTest, EdgesAreTheViewsAndAPointOrNoArrowPlacesItExactly)
{
    class Flipped : public ns::View {
    public:
        using View::View;
        bool isFlipped() const override { return true; }
    };
    auto flipped = add(ns::make<Flipped>(), Rect(50, 100, 100, 60));
    // MinY of a flipped view is its top: the popover shows above it.
    popover->setShowsArrow(false);
    // A zero-sized rect away from the origin is taken as a point, not as the whole view. With the
    // arrow off, the window is exactly 120 x 80, centred on that point with its bottom edge
    // touching it.
    popover->showRelativeToRect(Rect(30, 0, 0, 0), flipped.get(), ns::RectEdge::MinY);
    ASSERT_TRUE(popover->isShown());
    const ns::Point point = flipped->convertPointToScreen({30, 0});
    EXPECT_EQ(popover->shownEdge(), ns::RectEdge::MinY);
    EXPECT_EQ(popover->popoverWindow()->frame(), Rect(point.x - 60, point.y, 120, 80));
}

TEST_F(PopoverTest, TheArrowPointsAtTheRectFromTheEdgeItShowsOn)
{
    // All four edges need room on the screen here: a popover without room moves to the opposite
    // edge, and the tip would then be on the wrong side.
    anchor->setFrame(Rect(150, 120, 40, 20));
    const Rect at = anchor->convertRectToScreen(anchor->bounds());
    using E = ns::RectEdge;
    struct Case {
        E edge;
        ns::Point tip;
    };
    // The tip belongs at the middle of the anchor's side on which the popover shows.
    const Case cases[] = {{E::MaxY, {ns::midX(at), ns::maxY(at)}},
                          {E::MinY, {ns::midX(at), ns::minY(at)}},
                          {E::MaxX, {ns::maxX(at), ns::midY(at)}},
                          {E::MinX, {ns::minX(at), ns::midY(at)}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(long(c.edge));
        show(c.edge);
        ASSERT_TRUE(popover->isShown());
        EXPECT_EQ(popover->arrowTipOnScreen(), c.tip);
        // Drawn: the bubble and a triangle out to the tip.
        ns::View* frame = popover->popoverWindow()->contentView();
        ASSERT_NE(frame, nullptr);
        // The context takes the frame view's size and orientation, and records the drawing so that
        // the filled paths can be inspected.
        auto context = ns::GraphicsContext::create(frame->bounds().size, frame->isFlipped());
        {
            // The inner block makes the context current only while the view draws.
            ns::GraphicsContext::Scope scope(context);
            frame->display();
        }
        const auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
        // Order matters: the bubble is filled first and the triangle second, which is why fills[1]
        // is measured.
        ASSERT_EQ(fills.size(), 2u);
        const Rect triangle = frame->convertRectToScreen(fills[1].path->bounds());
        // The tip is a corner of the triangle's bounds, on the anchor's side.
        const bool tipX = std::abs(c.tip.x - ns::minX(triangle)) < 1e-9 || std::abs(c.tip.x - ns::maxX(triangle)) < 1e-9 ||
                          std::abs(c.tip.x - ns::midX(triangle)) < 1e-9;
        const bool tipY = std::abs(c.tip.y - ns::minY(triangle)) < 1e-9 || std::abs(c.tip.y - ns::maxY(triangle)) < 1e-9 ||
                          std::abs(c.tip.y - ns::midY(triangle)) < 1e-9;
        // Each coordinate of the tip must meet the start, middle or end of the triangle's bounds.
        // For MaxY, that is the middle in x and the bottom in y; the tolerance absorbs rounding.
        EXPECT_TRUE(tipX && tipY) << ns::toString(triangle);
        // The triangle's shorter side is its reach towards the anchor, whichever way it points.
        EXPECT_EQ(std::min(triangle.size.width, triangle.size.height), ns::Popover::kArrowLength);
        // Closing without animation keeps a fading window from lingering into the next edge's
        // pass; animation is turned back on for the next show.
        popover->setAnimates(false);
        popover->close();
        popover->setAnimates(true);
    }
    // Without an arrow there is no tip and nothing but the bubble.
    popover->setShowsArrow(false);
    show();
    EXPECT_EQ(popover->arrowTipOnScreen(), ns::Point());
}

TEST_F(PopoverTest, ItFadesInAndOutOnTheClockWhileCountingAsClosedAtOnce)
{
    show();
    // Holds a reference of its own, because the window is examined after the popover has closed.
    ns::Ref<ns::Window> shown = ns::protect(popover->popoverWindow());
    const auto* fadeIn = ns::AnimationContext::lastChange(shown.get(), "alphaValue");
    ASSERT_NE(fadeIn, nullptr);
    EXPECT_EQ(fadeIn->from.toDouble(), 0);
    EXPECT_EQ(fadeIn->to.toDouble(), 1);
    EXPECT_EQ(fadeIn->duration, ns::Popover::kShowDuration);
    take();

    popover->close();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(take(), (Log{"will close NSPopoverCloseReasonStandard", "did close"}));
    // Still fading: on screen, but clicks pass through.
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->ignoresMouseEvents());
    // The property already reads its final value, 0, while the fade is still running.
    EXPECT_EQ(shown->alphaValue(), 0);
    // Just past the fade's duration its ending has run: the window is off screen, detached from
    // its parent, and has let go of the content view.
    runFor(ns::Popover::kCloseDuration + 0.01);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(window->childWindows().empty());
    EXPECT_EQ(popover->contentView()->superview(), nullptr);

    // Shown again while the last one fades: the content moves to the new window.
    show();
    popover->close();
    show();
    // Long enough for the first window's fade to end. That ending must not take the content away
    // from the new window, and must leave the new one as the only child.
    runFor(1);
    ASSERT_TRUE(popover->isShown());
    EXPECT_EQ(popover->contentView()->window(), popover->popoverWindow());
    EXPECT_EQ(window->childWindows().size(), 1u);
}

TEST_F(PopoverTest, WhatClosesItDependsOnItsBehaviour)
{
    auto other = ns::make<ns::Window>(Rect(700, 100, 200, 200), ns::WindowStyleMask::Titled);
    other->orderFront();
    const ns::Point inOther = ns::center(other->frame());
    // The middle of the 80 x 24 button, so this press both lands in the parent window and clicks
    // the button.
    const ns::Point inParent = onScreen(*button, {40, 12});
    const ns::Point nowhere{20, 20};  // in another application
    struct Case {
        ns::PopoverBehavior behavior;
        ns::Point press;
        bool closes;
    };
    using B = ns::PopoverBehavior;
    // Transient closes on a press anywhere outside, semitransient only on one in the parent
    // window, and application-defined on neither press tried here.
    const Case cases[] = {
        {B::Transient, inParent, true},           {B::Transient, inOther, true},
        {B::Transient, nowhere, true},            {B::Semitransient, inParent, true},
        {B::Semitransient, inOther, false},       {B::Semitransient, nowhere, false},
        {B::ApplicationDefined, inParent, false}, {B::ApplicationDefined, inOther, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << long(c.behavior) << " " << ns::toString(c.press));
        popover->setBehavior(c.behavior);
        show();
        click(insidePopover());  // inside: never closes
        ASSERT_TRUE(popover->isShown());
        click(c.press);
        EXPECT_EQ(popover->isShown(), !c.closes);
        // Four of the eight cases leave the popover open; closing it gives the next case a fresh
        // start.
        popover->close();
    }
    // A click that closes the popover still reaches what it was aimed at.
    window->makeKeyAndOrderFront();
    // Drops what the loop logged, including button clicks from the presses in the parent window.
    take();
    popover->setBehavior(B::Transient);
    show();
    click(inParent);
    // The close is complete before the button acts, yet the same click still reaches it.
    EXPECT_EQ(take(), (Log{"will show", "did show", "should close", "will close NSPopoverCloseReasonStandard",
                           "did close", "button"}));
}

TEST_F(PopoverTest, EscapeAndTheParentClosingCloseItUnlessTheDelegateDeclines)
{
    show();
    // Makes the popover's window key so that Escape is sent to it.
    popover->popoverWindow()->makeKeyAndOrderFront();
    take();
    delegate->allowsClose = false;
    pressEscape();
    EXPECT_TRUE(popover->isShown());
    // A refusal ends the attempt after the question: no closing callbacks follow.
    EXPECT_EQ(take(), Log{"should close"});
    delegate->allowsClose = true;
    pressEscape();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(take(), (Log{"should close", "will close NSPopoverCloseReasonStandard", "did close"}));

    // The window it belongs to closing takes it along, asking nobody.
    show();
    take();
    window->close();
    EXPECT_FALSE(popover->isShown());
    // Only the question is skipped; the delegate still hears both closing callbacks.
    EXPECT_EQ(take(), (Log{"will close NSPopoverCloseReasonStandard", "did close"}));
}

} // namespace
