/*
 * Moves a simulated pointer over views in shown windows and checks which tracking and cursor
 * events come out, and in what order. The fixture puts its window at (100, 100), a test adds areas
 * to logging views, and each step reads the log, which is expected to hold just the events since
 * the last read. In the logs ">" is an enter, "<" an exit, "~" a move and "^" a cursor update.
 * Later tests ask which cursor is in force, through cursor rects that views declare on request,
 * cursor-update areas and image cursors. Some steps change the views or windows instead of moving
 * the pointer, so it matters whether an event is expected at once or at the next move.
 */
#include "PointerFixture.h"

#include "ns/Cursor.h"
#include "ns/Image.h"
#include "ns/PointerTracker.h"

#include <functional>

namespace tracking_area_tests {

using pointer_fixture::Log;
using pointer_fixture::LoggingView;
using namespace ns::TrackingAreaOption;

// With ActiveAlways the result does not hang on which window is key or whether the application is
// active, so tests using this see only the effects of geometry and visibility.
constexpr unsigned kHover = MouseEnteredAndExited | ActiveAlways;

class TrackingAreaTest : public pointer_fixture::PointerTest {
protected:
    // Tests that run a table of cases call this again for each case, on top of the call the
    // framework makes, so that every case starts with a new window at the same place.
    void SetUp() override
    {
        PointerTest::SetUp();
        window = showWindow(ns::Rect(100, 100, 400, 300));
    }
    // Moves the pointer to a point of the window's content area.
    void at(double x, double y) { moveTo(100 + x, 100 + y); }
    // Read from the window at each call, because a test may replace the window or its content
    // view.
    ns::View* content() { return window->contentView(); }

    // A strong reference to the window under test. A repeated SetUp replaces it, and the table of
    // ending cases drops it after each case.
    ns::Ref<ns::Window> window;
};

// A covers 10 to 110 on both axes and B 60 to 160, so they share 60 to 110. Entering B inside the
// shared part does not end A: the areas are judged one by one, not by which view is in front.
TEST_F(TrackingAreaTest, OverlappingSiblingsEnterAndExitEachOnTheirOwn)
{
    auto a = addView(content(), "A", ns::Rect(10, 10, 100, 100));
    auto b = addView(content(), "B", ns::Rect(60, 60, 100, 100));
    a->track(kHover | InVisibleRect);
    b->track(kHover | InVisibleRect);

    at(30, 30);
    EXPECT_EQ(takeTracking(), (Log{"A>"}));
    at(80, 80);  // both
    EXPECT_EQ(takeTracking(), (Log{"B>"}));
    at(150, 150);  // B only
    EXPECT_EQ(takeTracking(), (Log{"A<"}));
    at(300, 250);
    EXPECT_EQ(takeTracking(), (Log{"B<"}));
    at(80, 80);  // straight into both: back to front
    EXPECT_EQ(takeTracking(), (Log{"A>", "B>"}));
    // A starts at 10 and is 100 wide, so 110 is its first point outside: a rect holds its near
    // edge but not its far one. B still holds the point and logs nothing.
    at(110, 110);  // the far edge of A is outside it
    EXPECT_EQ(takeTracking(), (Log{"A<"}));
}

// The child covers 60 to 110 of the content area, inside the parent's 10 to 210. Moving between
// the two changes only the child's state, since a point in the child is in the parent as well.
TEST_F(TrackingAreaTest, ChildEntersAfterItsParentAndExitsBeforeIt)
{
    auto parent = addView(content(), "P", ns::Rect(10, 10, 200, 200));
    auto child = addView(parent.get(), "C", ns::Rect(50, 50, 50, 50));
    parent->track(kHover | InVisibleRect);
    child->track(kHover | InVisibleRect);

    at(70, 70);
    EXPECT_EQ(takeTracking(), (Log{"P>", "C>"}));
    at(30, 30);
    EXPECT_EQ(takeTracking(), (Log{"C<"}));
    at(70, 70);
    EXPECT_EQ(takeTracking(), (Log{"C>"}));
    // The window spans 100 to 500 by 100 to 400 on screen, so this point leaves parent and child
    // in one move, and the exits run from the inside out.
    moveTo(1000, 800);  // off the window
    EXPECT_EQ(takeTracking(), (Log{"C<", "P<"}));
}

TEST_F(TrackingAreaTest, CrossingIntoAnotherWindowExitsBeforeEntering)
{
    addView(content(), "one", ns::Rect(0, 0, 400, 300))->track(kHover | InVisibleRect);
    // On screen this window spans 300 to 600 by 150 to 350, which overlaps the right part of the
    // first one.
    auto front = showWindow(ns::Rect(300, 150, 300, 200), "front");
    addView(front->contentView(), "two", ns::Rect(0, 0, 300, 200))->track(kHover | InVisibleRect);

    moveTo(150, 150);
    EXPECT_EQ(takeTracking(), (Log{"one>"}));
    moveTo(350, 200);  // the front window covers the back one here
    EXPECT_EQ(takeTracking(), (Log{"one<", "two>"}));
    EXPECT_EQ(app().windowUnderPoint({350, 200}), front.get());
    // A window that ignores the mouse is looked through.
    front->setIgnoresMouseEvents(true);
    // The point is still inside both frames. With the front window looked through, the same spot
    // now belongs to the back window, and the exit again comes before the enter.
    moveTo(351, 200);
    EXPECT_EQ(takeTracking(), (Log{"two<", "one>"}));
    EXPECT_EQ(app().windowUnderPoint({351, 200}), window.get());
}

// Areas of a window the pointer is not over still take their starting state
// when they come, and those inside still end: a new area there is entered
// when the pointer comes to it, and one assumed inside gets its exit.
TEST_F(TrackingAreaTest, AreasOfAWindowAwayFromThePointerStartAndEndThere)
{
    addView(content(), "one", ns::Rect(0, 0, 400, 300))->track(kHover | InVisibleRect);
    auto other = showWindow(ns::Rect(600, 100, 300, 200), "other");
    moveTo(150, 150);
    EXPECT_EQ(takeTracking(), (Log{"one>"}));
    auto box = addView(other->contentView(), "box", ns::Rect(0, 0, 100, 100));
    auto inner = addView(box.get(), "inner", ns::Rect(10, 10, 50, 50));
    inner->track(kHover | InVisibleRect);
    auto assumed = addView(other->contentView(), "assumed", ns::Rect(200, 0, 50, 50));
    // AssumeInside makes the area start as inside although the pointer is in the other window. The
    // next move, even one within that other window, finds it outside and sends the exit it is
    // owed.
    assumed->track(kHover | InVisibleRect | AssumeInside);
    moveTo(151, 150);
    EXPECT_EQ(takeTracking(), (Log{"assumed<"}));
    // Hidden and shown again away from the pointer: nothing to tell.
    box->setHidden(true);
    // The inner area was outside before the change and is outside after it, so neither an exit nor
    // an enter is due.
    box->setHidden(false);
    moveTo(152, 150);
    EXPECT_EQ(takeTracking(), Log{});
    // In the other window this is (20, 20), inside the inner view, which spans 10 to 60.
    moveTo(620, 120);
    EXPECT_EQ(takeTracking(), (Log{"one<", "inner>"}));
    // Hiding the ancestor ends the inner area without any pointer move; showing it again sends
    // nothing until the move that follows.
    box->setHidden(true);
    EXPECT_EQ(takeTracking(), (Log{"inner<"}));
    box->setHidden(false);
    moveTo(621, 120);
    EXPECT_EQ(takeTracking(), (Log{"inner>"}));
}

// The views the tracking walks are those holding areas and their
// ancestors, in drawing order, through every kind of change of the trees:
// the list kept as views come and go equals a walk of the whole tree.
TEST_F(TrackingAreaTest, TheTrackedViewsFollowEveryChangeOfTheTrees)
{
    auto other = showWindow(ns::Rect(600, 100, 300, 200), "other");
    auto hasAreas = [](const ns::View& v) { return !v.trackingAreas().empty(); };
    std::vector<ns::Ref<LoggingView>> views;
    // A fixed seed gives the same 600 steps on every run, so the step number in a failure's trace
    // is enough to reproduce it.
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        // Unsigned arithmetic wraps without undefined behaviour. The lowest bits of such a
        // generator repeat after short cycles, so eight are shifted out before the remainder is
        // taken.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    // Picks 0 and 1 stand for the two content views and the rest index the list shifted by two.
    // With no views yet the range is 2, so the list is never indexed while empty.
    auto anyParent = [&]() -> ns::View* {
        const uint32_t pick = next(uint32_t(views.size()) + 2);
        if (pick == 0)
            return content();
        if (pick == 1)
            return other->contentView();
        return views[pick - 2].get();
    };
    // Compares position by position, so a list with the right views in the wrong drawing order, or
    // with a wrong parent link, fails as well.
    auto sameNodes = [&](ns::View* root, const std::vector<ns::ViewTreeNode>& kept) {
        const auto walked = ns::PointerTracker::collectViews(root, hasAreas);
        if (walked.size() != kept.size())
            return false;
        for (size_t i = 0; i < walked.size(); ++i)
            if (walked[i].view.lock() != kept[i].view.lock() || walked[i].parent != kept[i].parent)
                return false;
        return true;
    };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // The first four steps can only add views. Views are never taken out of the list, so by
        // the time another case uses the chosen view there is one, and the null chosen in the
        // first step is not touched.
        const uint32_t what = views.size() < 4 ? 0 : next(8);
        LoggingView* view = views.empty() ? nullptr : views[next(uint32_t(views.size()))].get();
        switch (what) {
        case 0:
        case 1:  // a new view somewhere, or left out of any window
            views.push_back(ns::make<LoggingView>("v" + std::to_string(step), ns::Rect(next(300), next(200), 40, 40),
                                                  &tracking, &input));
            // One new view in four stays without a superview and becomes the root of a tree in no
            // window, which the check at the end of the step covers.
            if (next(4) != 0) {
                ns::View* parent = anyParent();
                // The new view is already in the list, so the pick can be the view itself. A view
                // must not go under itself or under one of its descendants, or the tree would have
                // a cycle.
                if (parent != views.back().get() && !parent->isDescendantOf(views.back().get()))
                    parent->addSubview(views.back());
            }
            break;
        case 2:  // moved under another parent, maybe in the other window
            // The same cycle check as for new views, needed more here because the view may have a
            // subtree. The target may also be in a detached tree, which takes the whole subtree
            // out of its window.
            if (ns::View* parent = anyParent(); parent != view && !parent->isDescendantOf(view))
                parent->addSubview(ns::refOf(view));
            break;
        case 3:
            view->removeFromSuperview();
            break;
        // Only the order among siblings changes, which the comparison still notices because it
        // checks drawing order. A view with no superview is left as it is.
        case 4:  // to the front of its siblings, or behind them all
            if (ns::View* parent = view->superview())
                parent->addSubview(ns::refOf(view), next(2) ? ns::WindowOrderingMode::Above : ns::WindowOrderingMode::Below,
                                   nullptr);
            break;
        case 5:
        case 6:
            // A view can gather several areas this way, so removing one later does not always take
            // the view off the tracked list.
            view->track(kHover | InVisibleRect);
            break;
        case 7:
            if (!view->trackingAreas().empty())
                view->removeTrackingArea(view->trackingAreas()[next(uint32_t(view->trackingAreas().size()))].get());
            else
                view->setHidden(!view->isHidden());
            break;
        }
        // The range reaches over both windows and the gaps around them, so the trees also change
        // while areas are inside.
        if (step % 7 == 0)
            moveTo(100 + next(900), 100 + next(300));
        ASSERT_TRUE(sameNodes(content(), window->trackingNodes()));
        ASSERT_TRUE(sameNodes(other->contentView(), other->trackingNodes()));
        // A view without a superview is the root of a detached tree. No window keeps a list for
        // it, so the tracked walk from that root is compared with the full one.
        for (const auto& v : views) {
            if (!v->superview()) {
                ASSERT_TRUE(sameNodes(v.get(), ns::PointerTracker::collectTrackedViews(v.get())));
            }
        }
    }
}

// Each case ends the area in its own way while the pointer stays still. The exit must be in the
// log before any further move.
TEST_F(TrackingAreaTest, AnAreaThatStopsCountingGetsItsExitAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(LoggingView& holder, LoggingView& view)> end;
    };
    // The last case works by covering: the new window spans 100 to 300 on screen and the pointer
    // is at (160, 160), so the view is still visible as such but no longer under the pointer's
    // window.
    const Case cases[] = {
        {"hide the view", [](auto&, auto& v) { v.setHidden(true); }},
        {"hide an ancestor", [](auto& holder, auto&) { holder.setHidden(true); }},
        {"remove the view", [](auto&, auto& v) { v.removeFromSuperview(); }},
        {"remove an ancestor", [](auto& holder, auto&) { holder.removeFromSuperview(); }},
        {"replace the content view", [this](auto&, auto&) { window->setContentView(ns::make<ns::View>()); }},
        {"order the window out", [this](auto&, auto&) { window->orderOut(); }},
        {"close the window", [this](auto&, auto&) { window->close(); }},
        {"miniaturise the window", [this](auto&, auto&) { window->miniaturize(); }},
        {"hide the application", [](auto&, auto&) { ns::Application::shared().hide(); }},
        {"order a window in over it", [this](auto&, auto&) { showWindow(ns::Rect(100, 100, 200, 200)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases hide, close or deactivate things, so each needs a new window and a reset
        // state; the next case would otherwise start without a visible view.
        SetUp();
        auto holder = addView(content(), "holder", ns::Rect(0, 0, 400, 300));
        auto view = addView(holder.get(), "V", ns::Rect(50, 50, 100, 100));
        auto area = view->track(kHover | InVisibleRect);
        at(60, 60);
        ASSERT_EQ(takeTracking(), (Log{"V>"}));
        c.end(*holder, *view);
        EXPECT_EQ(takeTracking(), (Log{"V<"}));
        EXPECT_FALSE(area->isInside());
        // The area must not send its exit a second time, nor enter again while the cause of its
        // end still holds.
        at(61, 61);  // nothing more comes
        EXPECT_EQ(takeTracking(), Log{});
        // Releases this case's window before the next SetUp makes another.
        window.reset();
    }
}

TEST_F(TrackingAreaTest, AShownViewEntersAgainAtTheNextMove)
{
    auto view = addView(content(), "V", ns::Rect(50, 50, 100, 100));
    view->track(kHover | InVisibleRect);
    at(60, 60);
    view->setHidden(true);
    EXPECT_EQ(takeTracking(), (Log{"V>", "V<"}));
    at(61, 61);
    EXPECT_EQ(takeTracking(), Log{});
    // An area shown again under the pointer does send an enter at the next move, unlike a newly
    // added area, which takes the pointer's position as its starting state without an event.
    view->setHidden(false);
    at(62, 62);
    EXPECT_EQ(takeTracking(), (Log{"V>"}));
}

// An owner that does not handle its area's events passes them up the
// responder chain; they keep their type and their area, which is how a
// superview with areas of its own tells a subview's events from its own.
TEST_F(TrackingAreaTest, AnOwnerPassesItsEventsOnToItsSuperviewWithTheirArea)
{
    // Records the area along with the type, since the area is what shows whose event arrived. The
    // pointers stay valid because the test holds a reference to the area.
    class Catcher : public ns::View {
    public:
        using View::View;
        void mouseEntered(ns::Event& event) override { seen.push_back({event.type(), event.trackingArea()}); }
        void mouseExited(ns::Event& event) override { seen.push_back({event.type(), event.trackingArea()}); }
        std::vector<std::pair<ns::EventType, ns::TrackingArea*>> seen;
    };
    auto parent = ns::make<Catcher>(ns::Rect(10, 10, 200, 200));
    content()->addSubview(parent);
    auto child = ns::make<ns::View>(ns::Rect(50, 50, 50, 50));
    parent->addSubview(child);
    // The owner is a plain view with no handlers, so the events travel on to the parent, which has
    // no area of its own. The rect can be empty because InVisibleRect takes the view's visible
    // part instead.
    auto area = ns::make<ns::TrackingArea>(ns::Rect{}, kHover | InVisibleRect, child.get());
    child->addTrackingArea(area);

    at(70, 70);
    at(30, 30);
    using Seen = std::vector<std::pair<ns::EventType, ns::TrackingArea*>>;
    EXPECT_EQ(parent->seen, (Seen{{ns::EventType::MouseEntered, area.get()}, {ns::EventType::MouseExited, area.get()}}));
}

TEST_F(TrackingAreaTest, OptionsDecideWhenAnAreaIsActive)
{
    // Each step, and the log it gives for each option.
    const char* const steps[] = {"another window becomes key", "the window is key again", "the application deactivates",
                                 "the application activates", "the view resigns first responder"};
    // The entries of perStep match the step names and the actions below by index, so all three
    // must keep the same order.
    struct Case {
        unsigned option;
        Log perStep[5];
    };
    // ActiveWhenFirstResponder also needs the key window: the view stays first responder while
    // another window is key, yet its area exits. Only this option reacts to the last step, where
    // the view resigns.
    const Case cases[] = {
        {ActiveAlways, {{}, {}, {}, {}, {}}},
        {ActiveInActiveApp, {{}, {}, {"V<"}, {"V>"}, {}}},
        {ActiveInKeyWindow, {{"V<"}, {"V>"}, {"V<"}, {"V>"}, {}}},
        {ActiveWhenFirstResponder, {{"V<"}, {"V>"}, {"V<"}, {"V>"}, {"V<"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        SetUp();
        auto view = addView(content(), "V", ns::Rect(0, 0, 100, 100));
        view->acceptsFirst = true;
        window->makeFirstResponder(view.get());
        view->track(MouseEnteredAndExited | InVisibleRect | c.option);
        // Placed well away from the pointer, so that making it key changes the activation state
        // without covering the tracked view.
        auto other = ns::make<ns::Window>(ns::Rect(800, 500, 100, 100), ns::WindowStyleMask::Titled);
        at(50, 50);
        ASSERT_EQ(takeTracking(), (Log{"V>"}));
        const std::function<void()> actions[] = {
            [&] { other->makeKeyAndOrderFront(); },
            [&] { window->makeKeyWindow(); },
            [&] { app().deactivate(); },
            [&] { app().activateIgnoringOtherApps(); },
            [&] { window->makeFirstResponder(nullptr); },
        };
        // The pointer stays at (50, 50) throughout, so each logged event comes from the change of
        // activation alone.
        for (size_t i = 0; i < std::size(actions); ++i) {
            SCOPED_TRACE(steps[i]);
            actions[i]();
            EXPECT_EQ(takeTracking(), c.perStep[i]);
        }
    }
}

// Moves reach a view in two ways: through an area that asks for MouseMoved while the pointer is
// inside it, or as first responder of a window that accepts moved events.
TEST_F(TrackingAreaTest, MovesGoToInsideAreasAndToTheFirstResponderOnlyWhenAccepted)
{
    auto view = addView(content(), "V", ns::Rect(0, 0, 100, 100));
    view->track(kHover | MouseMoved | InVisibleRect);
    auto field = addView(content(), "F", ns::Rect(200, 0, 100, 100));
    field->acceptsFirst = true;
    window->makeFirstResponder(field.get());

    at(50, 50);
    EXPECT_EQ(takeTracking(), (Log{"V>", "V~"}));
    at(60, 50);
    EXPECT_EQ(takeTracking(), (Log{"V~"}));
    // V gets only its exit, with no move event for the point outside. F is first responder but
    // hears nothing, as the window does not accept moved events yet.
    at(150, 50);
    EXPECT_EQ(takeTracking(), (Log{"V<"}));
    window->setAcceptsMouseMovedEvents(true);
    // F spans 200 to 300, so the pointer is outside it: the first responder gets moves wherever
    // they happen in the window.
    at(160, 50);
    EXPECT_EQ(takeTracking(), (Log{"F~"}));
    // Both ways apply to one move, and the areas are served before the first responder.
    at(50, 50);
    EXPECT_EQ(takeTracking(), (Log{"V>", "V~", "F~"}));
}

TEST_F(TrackingAreaTest, AreasAreClippedToTheVisibleRectAndInVisibleRectFollowsIt)
{
    auto clip = addView(content(), "clip", ns::Rect(0, 0, 100, 100));
    // Its frame reaches from 50 to 150 inside a superview that ends at 100, so only 50 to 100 is
    // visible and tracked.
    auto follows = addView(clip.get(), "F", ns::Rect(50, 50, 100, 100));
    follows->track(kHover | InVisibleRect);
    auto fixed = addView(content(), "X", ns::Rect(200, 0, 50, 50));
    fixed->track(kHover, ns::Rect(0, 0, 50, 50));

    at(120, 120);  // inside F's frame, but clipped away by its superview
    EXPECT_EQ(takeTracking(), Log{});
    at(70, 70);
    EXPECT_EQ(takeTracking(), (Log{"F>"}));
    at(300, 250);
    // The pointer has already left F, so the log holds that exit. The larger superview uncovers
    // the rest of F, and (120, 120), which missed before, now enters without the area being added
    // again.
    clip->setFrameSize({200, 200});
    at(120, 120);
    EXPECT_EQ(takeTracking(), (Log{"F<", "F>"}));

    // A fixed rect stays what it was when the view grows.
    fixed->setFrameSize({100, 100});
    // In X's own coordinates this is (75, 75): inside the grown view but outside the fixed rect,
    // which ends at 50. The exit logged is F's.
    at(275, 75);
    EXPECT_EQ(takeTracking(), (Log{"F<"}));
    at(225, 25);
    EXPECT_EQ(takeTracking(), (Log{"X>"}));
}

TEST_F(TrackingAreaTest, NewAreasStartFromWherethePointerIs)
{
    at(20, 20);
    auto under = addView(content(), "U", ns::Rect(0, 0, 50, 50));
    under->track(kHover | InVisibleRect);
    auto assumed = addView(content(), "A", ns::Rect(200, 200, 50, 50));
    assumed->track(kHover | InVisibleRect | AssumeInside);
    at(21, 21);
    // Already inside U: no enter. A assumed inside: its first event is the exit.
    EXPECT_EQ(takeTracking(), (Log{"A<"}));
    // After their different starts both areas behave alike, with an exit on leaving and an enter
    // on arriving.
    at(80, 80);
    EXPECT_EQ(takeTracking(), (Log{"U<"}));
    at(210, 210);
    EXPECT_EQ(takeTracking(), (Log{"A>"}));
}

TEST_F(TrackingAreaTest, RebuiltAreasTakeTheViewsNewGeometry)
{
    class Rebuilding : public LoggingView {
    public:
        using LoggingView::LoggingView;
        // The area added here has a fixed rect without InVisibleRect, so it has to be replaced
        // when the size changes. The old areas are copied first so that the loop does not walk a
        // list it is shrinking.
        void updateTrackingAreas() override
        {
            ++updates;
            const auto old = trackingAreas();
            for (const auto& area : old)
                removeTrackingArea(area.get());
            track(kHover, bounds());
        }
        int updates = 0;
    };
    auto view = ns::make<Rebuilding>("R", ns::Rect(0, 0, 50, 50), &tracking, &input);
    content()->addSubview(view);
    // Adding the view to the window already asks for its areas, so the first move finds one. The
    // exact number of calls is left open.
    EXPECT_GT(view->updates, 0);
    at(10, 10);
    EXPECT_EQ(takeTracking(), (Log{"R>"}));
    const int before = view->updates;
    // The area the pointer had entered is removed and replaced during this call, yet the view sees
    // neither an exit nor an enter, as the new area starts out holding the pointer.
    view->setFrameSize({100, 100});
    EXPECT_EQ(view->updates, before + 1);
    at(75, 75);  // the new area already holds the pointer: no second enter
    EXPECT_EQ(takeTracking(), Log{});
    at(150, 150);
    EXPECT_EQ(takeTracking(), (Log{"R<"}));
    at(75, 75);
    EXPECT_EQ(takeTracking(), (Log{"R>"}));
}

// Many small areas: a move reaches exactly the ones under the old and new
// positions, also after their container scrolls or flips under the pointer.
TEST_F(TrackingAreaTest, AMoveAmongManyAreasFindsTheOnesUnderThePointerAfterScrollsAndFlips)
{
    auto container = addView(content(), "box", ns::Rect(0, 0, 200, 200));
    std::vector<ns::Ref<LoggingView>> cells;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            // The name is row then column, so "32" is row 3, column 2, covering x 40 to 60 and y
            // 60 to 80.
            auto cell = addView(container.get(), std::to_string(r) + std::to_string(c),
                                ns::Rect(c * 20, r * 20, 20, 20));
            cell->track(kHover | InVisibleRect);
            cells.push_back(cell);
        }
    }
    struct Step {
        const char* what;
        std::function<void()> change;  // made with the pointer still
        ns::Point to;
        Log expected;
    };
    // Scrolling by 20 puts (46, 66) over (66, 86) of the content, which is row 4, column 3.
    // Flipping the 200 high box turns y 66 into 134, which is row 6 in the same column.
    const Step steps[] = {
        {"into a cell", [] {}, {5, 5}, {"00>"}},
        {"along the row", [] {}, {45, 5}, {"00<", "02>"}},
        {"down a column", [] {}, {45, 65}, {"02<", "32>"}},
        {"scrolled by one cell", [&] { container->setBoundsOrigin({20, 20}); }, {46, 66}, {"32<", "43>"}},
        {"scrolled back", [&] { container->setBoundsOrigin({0, 0}); }, {46, 66}, {"43<", "32>"}},
        {"flipped", [&] { container->setFlipped(true); }, {46, 66}, {"32<", "62>"}},
        {"out of the box", [] {}, {300, 250}, {"62<"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The change comes before the move. Several steps then move to the point where the pointer
        // already is, so the new cell is found because the geometry changed, not the position.
        step.change();
        at(step.to.x, step.to.y);
        EXPECT_EQ(takeTracking(), step.expected);
    }
}

TEST_F(TrackingAreaTest, ADragHoldsAreasUnlessEnabledDuringDrag)
{
    auto held = addView(content(), "H", ns::Rect(0, 0, 100, 100));
    held->track(kHover | InVisibleRect);
    auto live = addView(content(), "L", ns::Rect(200, 0, 100, 100));
    live->track(kHover | InVisibleRect | EnabledDuringMouseDrag);

    at(50, 50);
    // Events are posted in screen coordinates, so (150, 150) is the (50, 50) where the pointer
    // already is, inside H.
    app().postMouseEvent(ns::EventType::LeftMouseDown, {150, 150});
    EXPECT_EQ(takeTracking(), (Log{"H>"}));
    // The pointer has left H, but its exit is held back while the button is down. L asks for
    // events during a drag and gets its enter at once.
    at(250, 50);  // dragging
    EXPECT_EQ(takeTracking(), (Log{"L>"}));
    at(350, 50);
    EXPECT_EQ(takeTracking(), (Log{"L<"}));
    // The release is at (350, 50) of the content area, outside both views. H still gets the up and
    // both drags because it took the press, and its held exit arrives once the button is up.
    app().postMouseEvent(ns::EventType::LeftMouseUp, {450, 150});
    EXPECT_EQ(takeInput(), (Log{"H:down", "H:dragged", "H:dragged", "H:up"}));
    EXPECT_EQ(takeTracking(), (Log{"H<"}));
}

TEST_F(TrackingAreaTest, MonitorsSeeTrackingEventsAndMaySwallowThem)
{
    // The owner is a responder that is not a view, and it tells areas apart by the dictionary
    // stored with the area.
    class Controller : public ns::Responder {
    public:
        void mouseEntered(ns::Event& e) override { seen.push_back("entered " + e.trackingArea()->userInfo().at("id").toString()); }
        void mouseExited(ns::Event&) override { seen.push_back("exited"); }
        Log seen;
    };
    auto controller = ns::make<Controller>();
    auto view = addView(content(), "V", ns::Rect(0, 0, 100, 100));
    auto area = ns::make<ns::TrackingArea>(ns::Rect(0, 0, 100, 100), kHover, controller.get(),
                                           ns::Dict{{"id", ns::Value("v")}});
    view->addTrackingArea(area);
    Log monitored;
    bool swallow = true;
    auto monitor = app().addLocalMonitorForEvents(
        ns::EventMask::MouseEntered | ns::EventMask::MouseExited, [&](ns::Ref<ns::Event> e) -> ns::Ref<ns::Event> {
            monitored.push_back(e->type() == ns::EventType::MouseEntered ? "entered" : "exited");
            // Returning null stops the event before it reaches the owner; returning the event
            // passes it on.
            return swallow ? nullptr : e;
        });

    at(50, 50);
    EXPECT_EQ(monitored, (Log{"entered"}));
    EXPECT_TRUE(controller->seen.empty());
    EXPECT_TRUE(area->isInside());  // the pointer is in, whatever the monitor did
    swallow = false;
    at(150, 50);
    at(50, 50);
    EXPECT_EQ(controller->seen, (Log{"exited", "entered v"}));
    app().removeMonitor(monitor.get());
    // A dead owner is skipped.
    controller.reset();
    at(150, 50);
    EXPECT_FALSE(area->isInside());
    EXPECT_EQ(monitored.size(), 3u);
}

// Cursors ---------------------------------------------------------------------------------------

class CursorView : public LoggingView {
public:
    using LoggingView::LoggingView;
    // Counts the requests, so that tests can tell a cached answer from a new one. A later change
    // to the cursor field shows only after the rects are asked for again.
    void resetCursorRects() override
    {
        ++resets;
        addCursorRect(ns::Rect(0, 0, bounds().size.width, bounds().size.height), cursor);
    }
    ns::CursorKind cursor = ns::CursorKind::IBeam;
    int resets = 0;
};

TEST_F(TrackingAreaTest, CursorRectsAreAskedForWhenNeededAndFrontmostWins)
{
    auto back = ns::make<CursorView>("back", ns::Rect(0, 0, 200, 200), &tracking, &input);
    auto front = ns::make<CursorView>("front", ns::Rect(100, 100, 200, 200), &tracking, &input);
    front->cursor = ns::CursorKind::PointingHand;
    content()->addSubview(back);
    content()->addSubview(front);
    // Adding the views asks for nothing; the first cursorAt below does, and the following ones
    // reuse the rects, so each view ends up at one request.
    EXPECT_EQ(back->resets, 0);

    EXPECT_EQ(window->cursorAt({50, 50}), ns::CursorKind::IBeam);
    EXPECT_EQ(window->cursorAt({150, 150}), ns::CursorKind::PointingHand);
    EXPECT_EQ(window->cursorAt({350, 50}), ns::CursorKind::Arrow);
    EXPECT_EQ(back->resets, 1);
    EXPECT_EQ(front->resets, 1);

    back->cursor = ns::CursorKind::Crosshair;
    EXPECT_EQ(window->cursorAt({50, 50}), ns::CursorKind::IBeam);  // not asked again yet
    // Only the named view is asked again, so the front view's count stays at one.
    window->invalidateCursorRectsForView(back.get());
    EXPECT_EQ(window->cursorAt({50, 50}), ns::CursorKind::Crosshair);
    EXPECT_EQ(back->resets, 2);
    EXPECT_EQ(front->resets, 1);

    // The view behind supplies the cursor as soon as the one in front is hidden.
    front->setHidden(true);
    EXPECT_EQ(window->cursorAt({150, 150}), ns::CursorKind::Crosshair);
    front->setHidden(false);
    // The front view now covers 0 to 200 on both axes, the same as the one behind, and wins at
    // (50, 50). The point (250, 250) is left with no rect and falls back to the arrow.
    front->setFrameOrigin({0, 0});  // the frame change asks again
    EXPECT_EQ(window->cursorAt({50, 50}), ns::CursorKind::PointingHand);
    EXPECT_EQ(window->cursorAt({250, 250}), ns::CursorKind::Arrow);
}

TEST_F(TrackingAreaTest, TheCursorFollowsThePointerThroughRectsAndCursorUpdateAreas)
{
    auto text = ns::make<CursorView>("text", ns::Rect(0, 0, 100, 100), &tracking, &input);
    content()->addSubview(text);
    auto link = addView(content(), "link", ns::Rect(200, 0, 100, 100));
    const ns::CursorKind hand = ns::CursorKind::PointingHand;
    // The view keeps a pointer to this local, so the local must live for as long as cursor updates
    // can reach the view.
    link->cursorOnUpdate = &hand;
    // Without MouseEnteredAndExited the area logs only the update, "link^", and no enter or exit.
    link->track(CursorUpdate | ActiveInKeyWindow | InVisibleRect);

    at(50, 50);
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::IBeam);
    at(150, 50);
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::Arrow);
    at(250, 50);
    EXPECT_EQ(takeTracking(), (Log{"link^"}));
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::PointingHand);
    at(150, 50);
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::Arrow);

    // A cursor a handler sets stays until the pointer crosses a boundary.
    at(50, 50);
    // Set after the pointer has entered the text rect, because the crossing itself would replace
    // it. The next move stays inside the rect and leaves it alone.
    app().setCurrentCursor(ns::CursorKind::ClosedHand);
    at(60, 60);
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::ClosedHand);

    // Cursor rects work in the key window only.
    at(150, 50);
    // This window becomes key without covering the text view. The first window still answers
    // cursorAt from its rects, but they no longer set the application's cursor.
    auto other = showWindow(ns::Rect(900, 500, 100, 100), "other");
    at(50, 50);
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::Arrow);
    EXPECT_EQ(window->cursorAt({50, 50}), ns::CursorKind::IBeam);
}

class ImageCursorView : public LoggingView {
public:
    using LoggingView::LoggingView;
    void resetCursorRects() override { addCursorRect(bounds(), cursor); }
    // A shared reference, so the test can check that the cursor in force is this very object and
    // not merely one with the same image.
    ns::Ref<ns::Cursor> cursor;
};

TEST_F(TrackingAreaTest, AnImageCursorIsInForceInItsRectWithItsHotSpotUntilRemoved)
{
    auto image = ns::make<ns::Image>(ns::Size(16, 12));
    auto grip = ns::make<ns::Cursor>(image, ns::Point(8, 6));
    auto view = ns::make<ImageCursorView>("grip", ns::Rect(100, 100, 50, 50), &tracking, &input);
    view->cursor = grip;
    content()->addSubview(view);
    auto text = ns::make<CursorView>("text", ns::Rect(0, 0, 50, 50), &tracking, &input);
    content()->addSubview(text);

    // The view spans 100 to 150. The kind reads as Image, and the cursor object, with its image
    // and hot spot, has to be asked for separately.
    at(120, 120);
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::Image);
    ASSERT_EQ(app().currentImageCursor(), grip);
    EXPECT_EQ(app().currentImageCursor()->image(), image.get());
    EXPECT_EQ(app().currentImageCursor()->hotSpot(), ns::Point(8, 6));
    // Into an ordinary rect and out again: the image cursor goes with its rect.
    at(20, 20);
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::IBeam);
    EXPECT_EQ(app().currentImageCursor(), nullptr);
    at(300, 300);
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::Arrow);

    // Only the rect of that cursor over that exact rect is taken out.
    view->removeCursorRect(ns::Rect(0, 0, 10, 10), grip.get());
    // The cursor matches but the rect does not, so the entry stays. Both have to match for the
    // removal below to take it out.
    EXPECT_EQ(view->cursorRects().size(), 1u);
    view->removeCursorRect(view->bounds(), grip.get());
    EXPECT_TRUE(view->cursorRects().empty());
    view->addCursorRect(view->bounds(), ns::Ref<ns::Cursor>());
    EXPECT_TRUE(view->cursorRects().empty()) << "a null cursor adds nothing";
}

} // namespace tracking_area_tests

namespace tracking_area_tests {

TEST_F(TrackingAreaTest, AHiddenPointerComesBackWhenTheMouseMovesNotWhenItIsPlacedOrClicked)
{
    ns::Application& app = ns::Application::shared();
    at(10, 10);
    app.setCursorHiddenUntilMouseMoves(true);
    EXPECT_TRUE(app.isCursorHidden());
    // Placing the pointer without an event, a click where it is and keys
    // leave it hidden.
    app.setMouseLocation(ns::Point(120, 120));
    app.postMouseEvent(ns::EventType::LeftMouseDown, ns::Point(120, 120));
    app.postMouseEvent(ns::EventType::LeftMouseUp, ns::Point(120, 120));
    app.postKeyEvent(ns::EventType::KeyDown, 0, "a");
    EXPECT_TRUE(app.isCursorHidden());
    at(30, 30);
    EXPECT_FALSE(app.isCursorHidden());
    // A drag moves it too; showing it again at once needs no move.
    app.setCursorHiddenUntilMouseMoves(true);
    // The press is where the pointer already is, content (30, 30), so the drag that follows is the
    // first event to change the position.
    app.postMouseEvent(ns::EventType::LeftMouseDown, ns::Point(130, 130));
    app.postMouseEvent(ns::EventType::LeftMouseDragged, ns::Point(140, 140));
    EXPECT_FALSE(app.isCursorHidden());
    app.postMouseEvent(ns::EventType::LeftMouseUp, ns::Point(140, 140));
    app.setCursorHiddenUntilMouseMoves(true);
    app.setCursorHiddenUntilMouseMoves(false);
    EXPECT_FALSE(app.isCursorHidden());
}

} // namespace tracking_area_tests
