/*
 * Posts mouse, key and scroll events to the application and checks which views, monitors and
 * windows get them, in what order and with what contents. The views write entries such as "V:down"
 * to a shared log, which takeInput returns and empties, and keep the event itself in lastEvent.
 * Mouse positions are posted in screen coordinates; the fixture's window has its origin at (100,
 * 100), so window coordinates are 100 less on each axis. Posted events go through the whole
 * routing, while sendEvent takes an event the test has built.
 */
#include "PointerFixture.h"

#include "ns/Clock.h"

#include <functional>
#include <memory>

#include <unistd.h>

namespace event_tests {

using pointer_fixture::Log;
using pointer_fixture::LoggingView;
using ns::EventType;

class EventTest : public pointer_fixture::PointerTest {
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        // The rectangle is the content area, reaching to (500, 400) on the screen. The title bar
        // lies above it, as the last test checks.
        window = showWindow(ns::Rect(100, 100, 400, 300));
    }
    ns::View* content() { return window->contentView(); }
    // The event names no window, so sendEvent has to find the key window for it.
    static ns::Ref<ns::Event> key(uint16_t code, std::string chars, uint64_t modifiers = 0)
    {
        return ns::Event::keyEvent(EventType::KeyDown, code, std::move(chars), nullptr, modifiers);
    }

    ns::Ref<ns::Window> window;
};

TEST_F(EventTest, MouseEventsCarryBothLocationsAndFollowTheDragOutOfTheWindow)
{
    auto view = addView(content(), "V", ns::Rect(50, 50, 100, 100));
    // (160, 170) on the screen is (60, 70) in the window, inside the view's 50 to 150 range. The
    // explicit 2 is taken as the click count, although this is the first press.
    app().postMouseEvent(EventType::LeftMouseDown, {160, 170}, ns::EventModifier::Shift, 2);
    ASSERT_EQ(takeInput(), (Log{"V:down"}));
    // Refers to the event the view holds now, so it is read only before the next post, which gives
    // the view another lastEvent.
    const ns::Event& down = *view->lastEvent;
    EXPECT_EQ(down.locationInWindow(), (ns::Point{60, 70}));
    EXPECT_EQ(down.locationOnScreen(), (ns::Point{160, 170}));
    EXPECT_EQ(down.window(), window.get());
    EXPECT_EQ(down.clickCount(), 2);
    EXPECT_EQ(down.buttonNumber(), 0);
    EXPECT_EQ(down.modifierFlags(), ns::EventModifier::Shift);
    // One bit per button, with bit 0 for the left one.
    EXPECT_EQ(ns::Event::pressedMouseButtons(), 1u);
    EXPECT_EQ(ns::Event::currentModifierFlags(), ns::EventModifier::Shift);

    moveTo(700, 600);  // far outside: the drag still goes to the view
    EXPECT_EQ(takeInput(), (Log{"V:dragged"}));
    EXPECT_EQ(view->lastEvent->locationInWindow(), (ns::Point{600, 500}));
    // The release follows the drag to the view that took the press, though the pointer is nowhere
    // near it.
    app().postMouseEvent(EventType::LeftMouseUp, {700, 600});
    EXPECT_EQ(takeInput(), (Log{"V:up"}));
    EXPECT_EQ(ns::Event::pressedMouseButtons(), 0u);
    EXPECT_EQ(ns::Event::mouseLocation(), (ns::Point{700, 600}));
    EXPECT_EQ(window->mouseLocationOutsideOfEventStream(), (ns::Point{600, 500}));
    moveTo(160, 170);  // no button held: a plain move, nothing for the view
    EXPECT_EQ(takeInput(), Log{});
}

TEST_F(EventTest, ClickCounterCountsPressesCloseInTimeAndPlace)
{
    struct Press {
        int button;
        double x, y, time;
        int expected;
    };
    // One counter sees all rows in turn, so each expected count depends on the rows above it. The
    // third press comes 0.7 after the first but only 0.4 after the second, and continues the
    // series. The fourth follows a gap of 0.6 and starts again at 1, and the fifth is quick enough
    // but 8 units away.
    const Press presses[] = {
        {0, 10, 10, 0.0, 1},
        {0, 12, 11, 0.3, 2},
        {0, 12, 11, 0.7, 3},  // each gap counts, not the whole series
        {0, 12, 11, 1.3, 1},  // too slow
        {0, 20, 11, 1.4, 1},  // too far
        {1, 20, 11, 1.5, 1},  // another button
        {1, 20, 11, 1.6, 2},
    };
    ns::ClickCounter counter;
    for (const auto& p : presses) {
        SCOPED_TRACE(p.time);
        EXPECT_EQ(counter.countForMouseDown(p.button, {p.x, p.y}, p.time), p.expected);
    }

    // Posted clicks count themselves from the clock; the up repeats the count.
    auto clock = std::make_shared<ns::VirtualClock>();
    // The current clock is shared beyond this test, so the old one is kept and put back once the
    // clicks are posted.
    auto previous = ns::Clock::currentShared();
    ns::Clock::setCurrent(clock);
    auto view = addView(content(), "V", ns::Rect(0, 0, 100, 100));
    std::vector<int> counts;
    // Gaps of 0.2 continue the series and 0.9 breaks it, giving 1, 2, 3, 1. Each count is recorded
    // twice, for the press and for its release.
    for (double gap : {0.0, 0.2, 0.2, 0.9}) {
        clock->advanceBy(gap);
        app().postMouseEvent(EventType::LeftMouseDown, {110, 110});
        counts.push_back(view->lastEvent->clickCount());
        app().postMouseEvent(EventType::LeftMouseUp, {110, 110});
        counts.push_back(view->lastEvent->clickCount());
    }
    ns::Clock::setCurrent(previous);
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3, 1, 1}));
}

TEST_F(EventTest, RightClicksClimbTheChainAndWorkInBackgroundWindows)
{
    auto parent = addView(content(), "P", ns::Rect(0, 0, 200, 200));
    auto child = addView(parent.get(), "C", ns::Rect(0, 0, 50, 50));
    // The press lands on C at (10, 10) in the window; since C declines it, P is next in the chain.
    child->handlesRight = false;
    // Showing a second window takes key status from the first, which makes the first the
    // background window this test needs.
    auto other = showWindow(ns::Rect(800, 500, 100, 100), "other");
    ASSERT_FALSE(window->isKeyWindow());

    app().postMouseEvent(EventType::RightMouseDown, {110, 110});
    EXPECT_EQ(takeInput(), (Log{"P:rightDown"}));
    EXPECT_EQ(parent->lastEvent->buttonNumber(), 1);
    EXPECT_TRUE(other->isKeyWindow());  // a right click does not activate
    // Releases the right button, whose bit would otherwise be added to the mask checked below.
    app().postMouseEvent(EventType::RightMouseUp, {110, 110});

    app().postMouseEvent(EventType::OtherMouseDown, {150, 150});
    EXPECT_EQ(takeInput(), (Log{"P:otherDown"}));
    EXPECT_EQ(parent->lastEvent->buttonNumber(), 2);
    // Button 2 is bit 2, so 1 << 2 gives 4 with no other button held.
    EXPECT_EQ(ns::Event::pressedMouseButtons(), 4u);
    app().postMouseEvent(EventType::OtherMouseUp, {150, 150});
}

TEST_F(EventTest, ALeftClickActivatesTheApplicationUnlessThePanelIsNonactivating)
{
    auto view = addView(content(), "V", ns::Rect(0, 0, 100, 100));
    // The click has to find the application inactive, or it would be an ordinary click that the
    // view logs.
    app().deactivate();
    app().postMouseEvent(EventType::LeftMouseDown, {150, 150});
    app().postMouseEvent(EventType::LeftMouseUp, {150, 150});
    EXPECT_TRUE(app().isActive());
    EXPECT_EQ(takeInput(), Log{});  // the activating click is not the view's

    auto panel = ns::make<ns::Panel>(ns::Rect(800, 500, 100, 100),
                                     ns::WindowStyleMask::Titled | ns::WindowStyleMask::NonactivatingPanel);
    panel->orderFront();
    app().deactivate();
    app().postMouseEvent(EventType::LeftMouseDown, {850, 550});
    // The two kinds of activation are separate: the panel becomes the key window while the
    // application stays inactive.
    EXPECT_FALSE(app().isActive());
    EXPECT_TRUE(panel->isKeyWindow());
}

TEST_F(EventTest, ScrollsGoToTheViewUnderThePointerAndUpTheChain)
{
    auto view = addView(content(), "V", ns::Rect(0, 0, 200, 200));
    // Lies under the pointer at (10, 10) in the window, so the scroll reaches V only by climbing
    // from this subview.
    view->addSubview(ns::make<ns::View>(ns::Rect(0, 0, 50, 50)));  // does not scroll itself
    app().postScrollEvent({110, 110}, 1.5, -3);
    EXPECT_EQ(takeInput(), (Log{"V:scroll"}));
    EXPECT_DOUBLE_EQ(view->lastEvent->deltaX(), 1.5);
    EXPECT_DOUBLE_EQ(view->lastEvent->deltaY(), -3);
    EXPECT_EQ(view->lastEvent->locationInWindow(), (ns::Point{10, 10}));
}

TEST_F(EventTest, KeysReachTheFirstResponderAndClimbTheChain)
{
    auto parent = addView(content(), "P", ns::Rect(0, 0, 200, 200));
    auto field = addView(parent.get(), "F", ns::Rect(0, 0, 50, 50));
    field->acceptsFirst = true;
    // Keys go to the first responder whatever the pointer is over, so the field has to accept that
    // role and be given it first.
    window->makeFirstResponder(field.get());

    auto a = ns::Event::keyEvent(EventType::KeyDown, 0, "A", nullptr, ns::EventModifier::Shift, true);
    // The event is built from one string, so the text without Shift is set separately to tell the
    // two accessors apart.
    a->setCharactersIgnoringModifiers("a");
    app().sendEvent(*a);  // no window: the key window's
    EXPECT_EQ(takeInput(), (Log{"F:keyDown"}));
    const ns::Event& got = *field->lastEvent;
    EXPECT_EQ(got.keyCode(), 0);
    EXPECT_EQ(got.characters(), "A");
    EXPECT_EQ(got.charactersIgnoringModifiers(), "a");
    EXPECT_TRUE(got.modifierFlags() & ns::EventModifier::Shift);
    EXPECT_TRUE(got.isARepeat());
    // Routing through the key window does not write that window into the event.
    EXPECT_EQ(got.window(), nullptr);

    field->handlesKeys = false;
    app().postKeyEvent(EventType::KeyDown, 11, "b");
    EXPECT_EQ(takeInput(), (Log{"P:keyDown"}));
    // Nobody took it: offered to the views as a key equivalent, then unhandled.
    parent->handlesKeys = false;
    app().postKeyEvent(EventType::KeyDown, 11, "b");
    // Equivalents are offered from the outside in, P before F, the reverse of the way a key press
    // climbs.
    EXPECT_EQ(takeInput(), (Log{"P:equivalent", "F:equivalent"}));
    // Only this key counts: the two before it were taken by F and P.
    EXPECT_EQ(window->unhandledKeyEvents(), 1u);
}

TEST_F(EventTest, KeyEquivalentsWalkTheViewsFrontToBackThenTheMenuThenKeyDown)
{
    auto back = addView(content(), "B", ns::Rect(0, 0, 100, 100));
    auto field = addView(back.get(), "F", ns::Rect(0, 0, 50, 50));
    auto hidden = addView(content(), "H", ns::Rect(0, 0, 100, 100));
    // Added last, so it is in front and is asked first. The hidden view between it and B appears
    // in none of the expected logs.
    auto front = addView(content(), "Fr", ns::Rect(0, 0, 100, 100));
    hidden->setHidden(true);
    field->acceptsFirst = true;
    window->makeFirstResponder(field.get());
    bool menuConsumes = false;
    // The handler writes to the same log as the views, which is what makes the order of views and
    // menu visible. It reads menuConsumes by reference, so each case below can change the answer
    // without installing a new handler.
    app().setMenuKeyEquivalentHandler([&](ns::Event& e) {
        input.push_back("menu:" + e.charactersIgnoringModifiers());
        return menuConsumes;
    });

    struct Case {
        uint64_t modifiers;
        bool frontConsumes;
        bool menuConsumes;
        Log expected;
    };
    // The first case has no taker, so the key passes through every stage and ends as a plain key
    // press. In the second the menu takes it and no key press follows; in the third the front view
    // stops the walk at once. Shift alone does not make a key equivalent, so in the last case
    // neither willing consumer is asked.
    const Case cases[] = {
        {ns::EventModifier::Command, false, false, {"Fr:equivalent", "B:equivalent", "F:equivalent", "menu:s", "F:keyDown"}},
        {ns::EventModifier::Control, false, true, {"Fr:equivalent", "B:equivalent", "F:equivalent", "menu:s"}},
        {ns::EventModifier::Command, true, false, {"Fr:equivalent"}},
        {ns::EventModifier::Shift, true, true, {"F:keyDown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifiers);
        front->consumesEquivalent = c.frontConsumes;
        menuConsumes = c.menuConsumes;
        app().postKeyEvent(EventType::KeyDown, 1, "s", c.modifiers);
        EXPECT_EQ(takeInput(), c.expected);
    }
}

TEST_F(EventTest, LocalMonitorsRunInOrderAndMayReplaceOrSwallow)
{
    auto field = addView(content(), "F", ns::Rect(0, 0, 50, 50));
    field->acceptsFirst = true;
    window->makeFirstResponder(field.get());
    Log calls;
    bool swallow = false;
    // Declared outside the closures because the third monitor fills in late and tests it, which
    // keeps it from adding another monitor on every event.
    ns::Ref<ns::EventMonitor> first, late;
    first = app().addLocalMonitorForEvents(ns::EventMask::KeyDown, [&](ns::Ref<ns::Event> e) {
        calls.push_back("first");
        // While monitors run, the current event is the very object they are handed.
        EXPECT_EQ(app().currentEvent(), e.get());
        return e;
    });
    app().addLocalMonitorForEvents(ns::EventMask::KeyDown | ns::EventMask::KeyUp,
                                   [&](ns::Ref<ns::Event> e) -> ns::Ref<ns::Event> {
                                       calls.push_back("second");
                                       // A null result ends the event: no later monitor is called
                                       // and no view receives it.
                                       if (swallow)
                                           return nullptr;
                                       // Later monitors and the view get this new event in place
                                       // of the original, which is why the field ends up with "B"
                                       // although "a" was sent.
                                       return ns::Event::keyEvent(e->type(), e->keyCode(), "B", nullptr);
                                   });
    app().addLocalMonitorForEvents(ns::EventMask::LeftMouseDown | ns::EventMask::KeyDown,
                                   [&](ns::Ref<ns::Event> e) {
                                       calls.push_back("third");
                                       if (!late)  // added now: sees the next event only
                                           late = app().addLocalMonitorForEvents(ns::EventMask::Any, [&](ns::Ref<ns::Event> e) {
                                               calls.push_back("late");
                                               return e;
                                           });
                                       return e;
                                   });

    app().sendEvent(*key(0, "a"));
    EXPECT_EQ(calls, (Log{"first", "second", "third"}));
    EXPECT_EQ(takeInput(), (Log{"F:keyDown"}));
    EXPECT_EQ(field->lastEvent->characters(), "B");

    calls.clear();
    swallow = true;
    app().removeMonitor(first.get());
    // The late monitor is registered by now and would take this key, but the second swallows it
    // before the third or the late one is reached.
    app().sendEvent(*key(0, "a"));
    EXPECT_EQ(calls, (Log{"second"}));
    EXPECT_EQ(takeInput(), Log{});

    calls.clear();
    // (350, 280) in the window, inside its 400 by 300 but outside the 50 by 50 field. The first
    // monitor has been removed and the second's mask has no mouse events, which leaves the third
    // and the late one.
    app().postMouseEvent(EventType::LeftMouseDown, {450, 380});  // over the window, not the view
    EXPECT_EQ(calls, (Log{"third", "late"}));
    // The current event lasts only as long as its dispatch.
    EXPECT_EQ(app().currentEvent(), nullptr);
}

TEST_F(EventTest, EveryEventCarriesItsSourceToViewsAndMonitors)
{
    auto view = addView(content(), "V", ns::Rect(50, 50, 100, 100));
    view->acceptsFirst = true;
    window->makeFirstResponder(view.get());
    std::vector<ns::EventSource> monitored;
    auto monitor = app().addLocalMonitorForEvents(ns::EventMask::Any, [&](ns::Ref<ns::Event> e) {
        monitored.push_back(e->source());
        return e;
    });
    const int64_t marker = 0x1234ABCD;
    // Injected and synthetic events both carry this process's ID, while a user's carry 0. The
    // state ID tells all three apart: 1 for a user, 0 for injected, -1 for synthetic.
    const int64_t me = int64_t(::getpid());
    struct Case {
        const char* name;
        std::function<void()> post;
        ns::EventSource source;
        int64_t stateID, processID, userData;  // fields 45, 41 and 42
    };
    const Case cases[] = {
        {"a person's press", [&] { app().postMouseEvent(EventType::LeftMouseDown, {160, 170}); },
         ns::EventSource::user(), 1, 0, 0},
        {"a person's key", [&] { app().postKeyEvent(EventType::KeyDown, 11, "b"); }, ns::EventSource::user(), 1, 0,
         0},
        {"a person's scroll", [&] { app().postScrollEvent({160, 170}, 0, 3); }, ns::EventSource::user(), 1, 0, 0},
        {"an injected press",
         [&] {
             // The modifiers and click count are spelled out only because the source comes after
             // them.
             app().postMouseEvent(EventType::LeftMouseDown, {160, 170}, 0, -1, ns::EventSource::injected(marker));
         },
         ns::EventSource::injected(marker), 0, me, marker},
        {"an injected key",
         [&] {
             app().postKeyEvent(EventType::KeyDown, 11, "b", 0, false, ns::EventSource::injected(marker));
         },
         ns::EventSource::injected(marker), 0, me, marker},
        {"an event the process made and sent",
         [&] { app().sendEvent(*ns::Event::mouseEvent(EventType::LeftMouseDown, {60, 70}, window.get())); },
         ns::EventSource::synthetic(), -1, me, 0},
        {"a key it made and sent", [&] { app().sendEvent(*key(11, "b")); }, ns::EventSource::synthetic(), -1, me, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the check after the post proves this case's event arrived, and not that
        // an earlier one is still held.
        view->lastEvent.reset();
        monitored.clear();
        c.post();
        ASSERT_TRUE(view->lastEvent);
        const ns::Event& got = *view->lastEvent;
        EXPECT_EQ(got.source(), c.source);
        EXPECT_EQ(got.integerValueField(ns::EventField::SourceStateID), c.stateID);
        EXPECT_EQ(got.integerValueField(ns::EventField::SourceUnixProcessID), c.processID);
        EXPECT_EQ(got.integerValueField(ns::EventField::SourceUserData), c.userData);
        // Exactly one entry, so the monitor saw the event once and with the same source as the
        // view.
        EXPECT_EQ(monitored, std::vector<ns::EventSource>{c.source});
        // A monitor's or a test's copy keeps where the event came from.
        EXPECT_EQ(got.copyWithModifiers(ns::EventModifier::Shift)->source(), c.source);
        EXPECT_EQ(got.copyWithLocation({1, 1}, nullptr)->source(), c.source);
        // Releases the button after the press cases, so each case starts with none held. The
        // monitor sees this event too, but its record is cleared before the next case.
        app().postMouseEvent(EventType::LeftMouseUp, {160, 170});
    }
    // What another application's user does reaches the global monitors as
    // theirs.
    std::vector<ns::EventSource> global;
    auto globalMonitor = app().addGlobalMonitorForEvents(
        ns::EventMask::LeftMouseDown, [&](const ns::Event& e) { global.push_back(e.source()); });
    // Outside the test's window, so the press counts as another application's and goes to the
    // global monitor.
    app().postMouseEvent(EventType::LeftMouseDown, {1300, 800});
    app().postMouseEvent(EventType::LeftMouseUp, {1300, 800});
    EXPECT_EQ(global, std::vector<ns::EventSource>{ns::EventSource::user()});
    EXPECT_STREQ(ns::EventSource::injected(marker).name(), "injected");
    // Both closures write to vectors local to this test, so they are taken off before those
    // vectors go.
    app().removeMonitor(monitor.get());
    app().removeMonitor(globalMonitor.get());
}

TEST_F(EventTest, GlobalMonitorsSeeOnlyOtherApplicationsEvents)
{
    auto field = addView(content(), "F", ns::Rect(0, 0, 50, 50));
    field->acceptsFirst = true;
    window->makeFirstResponder(field.get());
    Log global, local;
    auto globalMonitor = app().addGlobalMonitorForEvents(
        ns::EventMask::KeyDown | ns::EventMask::LeftMouseDown,
        [&](const ns::Event& e) { global.push_back(std::to_string(int(e.type())) + e.characters()); });
    app().addLocalMonitorForEvents(ns::EventMask::Any, [&](ns::Ref<ns::Event> e) {
        local.push_back(std::to_string(int(e->type())) + e->characters());
        return e;
    });

    app().postEventForOtherApplication(*key(0, "x"));
    app().postMouseEvent(EventType::LeftMouseDown, {1300, 800});  // over no window of ours
    app().postMouseEvent(EventType::LeftMouseUp, {1300, 800});     // not in the mask
    app().postKeyEvent(EventType::KeyDown, 0, "o");                // ours
    // With the application inactive, the same kind of post that reached the field a moment ago now
    // goes to the global monitor instead.
    app().deactivate();
    app().postKeyEvent(EventType::KeyDown, 0, "y");  // typed into another application
    EXPECT_EQ(global, (Log{"10x", "1", "10y"}));
    // The local mask takes every type, so the mouse events outside the window and the keys for
    // other applications are missing because of where they went, not because of the mask.
    EXPECT_EQ(local, (Log{"10o"}));
    EXPECT_EQ(takeInput(), (Log{"F:keyDown"}));

    app().removeMonitor(globalMonitor.get());
    app().postEventForOtherApplication(*key(0, "z"));
    EXPECT_EQ(global.size(), 3u);
}

TEST_F(EventTest, TheMonitorCountFollowsAddingAndRemoving)
{
    // Later counts are compared with this one, so monitors that are already registered do not
    // matter.
    const size_t before = app().monitorCount();
    auto local = app().addLocalMonitorForEvents(ns::EventMask::Any, [](ns::Ref<ns::Event> e) { return e; });
    auto global = app().addGlobalMonitorForEvents(ns::EventMask::Any, [](const ns::Event&) {});
    EXPECT_EQ(app().monitorCount(), before + 2);
    app().removeMonitor(local.get());
    // The reference held in local keeps the monitor object valid after its first removal, both for
    // this call and for isRemoved below.
    app().removeMonitor(local.get());  // twice: no effect
    EXPECT_EQ(app().monitorCount(), before + 1);
    app().removeMonitor(global.get());
    EXPECT_EQ(app().monitorCount(), before);
    EXPECT_TRUE(local->isRemoved());
}

TEST_F(EventTest, TheWindowUnderThePointerIsTheFrontmostThatTakesTheMouse)
{
    auto back = window;
    auto middle = showWindow(ns::Rect(150, 150, 100, 100), "middle");
    // Covers the same area as the middle window, and the fixture's window lies under both, so
    // (200, 200) is inside all three and only level, order and mouse settings decide.
    auto floating = showWindow(ns::Rect(150, 150, 100, 100), "floating");
    floating->setLevel(ns::WindowLevel::Floating);
    middle->orderFront();  // still below the floating window
    EXPECT_EQ(app().windowUnderPoint({200, 200}), floating.get());
    // Given a window number, the search starts below that window, so the floating one is passed
    // over.
    EXPECT_EQ(ns::Window::windowNumberAtPoint({200, 200}, floating->windowNumber()), middle->windowNumber());
    // The window stays visible and in front, yet the search now looks through it to the one below.
    floating->setIgnoresMouseEvents(true);
    EXPECT_EQ(app().windowUnderPoint({200, 200}), middle.get());
    middle->orderOut();
    EXPECT_EQ(app().windowUnderPoint({200, 200}), back.get());
    EXPECT_EQ(app().windowUnderPoint({50, 50}), nullptr);
    // The title bar is part of the window.
    EXPECT_EQ(app().windowUnderPoint({120, 100 + 300 + ns::kTitleBarHeight - 1}), back.get());
}

} // namespace event_tests
