/*
 * Drives windows and the application through their public calls and checks the resulting order,
 * focus, frames and notifications. Notifications of interest are collected as "name:title" strings
 * in one list, so the order across different kinds can be compared in one step. Many tests rest on
 * two pieces of shared state: the application's ordered windows with one key window among them,
 * and each window's first responder with the key view loop that Tab follows. Changes take effect
 * before the call returns, so expectations follow directly without running an event loop.
 */
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/PreferredKeyViews.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using ns::WindowStyleMask::Closable;
using ns::WindowStyleMask::Resizable;
using ns::WindowStyleMask::Titled;

class WindowTest : public testsupport::ProcessStateTest {
protected:
    void TearDown() override
    {
        // The closures registered by record() capture the fixture, so they must leave the
        // process-wide center before it is destroyed. One call drops them all because they share
        // the same observer object.
        ns::NotificationCenter::defaultCenter().removeObserver(recorder.get());
        ProcessStateTest::TearDown();
    }
    // The default mask includes Closable because performClose() has no effect on a window without
    // it.
    ns::Ref<ns::Window> makeWindow(ns::Rect content = ns::Rect(100, 100, 400, 300), uint64_t mask = Titled | Closable)
    {
        return ns::make<ns::Window>(content, mask);
    }
    // Records the names of window notifications, with the window's title.
    void record(const char* name)
    {
        // The null sender subscribes to the notification from any window, which is how one call
        // covers both a and b. The title is read when the notification arrives, so a test sets
        // titles before the actions it records.
        ns::NotificationCenter::defaultCenter().addObserver(recorder.get(), name, nullptr,
                                                            [this](const ns::Notification& n) {
                                                                auto* w = n.objectAs<ns::Window>();
                                                                events.push_back(n.name() + ":" + (w ? w->title() : ""));
                                                            });
    }
    std::vector<std::string> titles(const std::vector<ns::Ref<ns::Window>>& windows)
    {
        std::vector<std::string> out;
        for (auto& w : windows)
            out.push_back(w->title());
        return out;
    }

    // Serves only as the identity under which observers are added and removed.
    ns::Ref<ns::Object> recorder = ns::make<ns::Object>();
    std::vector<std::string> events;
};

TEST_F(WindowTest, OrdersByLevelThenRecency)
{
    auto a = makeWindow(), b = makeWindow(), popup = makeWindow(), c = makeWindow();
    a->setTitle("a");
    b->setTitle("b");
    popup->setTitle("popup");
    c->setTitle("c");
    // The level outranks recency: b is ordered front after the popup and still ends up behind it.
    popup->setLevel(27);
    a->orderFront();
    popup->orderFront();
    b->orderFront();
    EXPECT_EQ(titles(ns::Application::shared().orderedWindows()), (std::vector<std::string>{"popup", "b", "a"}));
    a->orderFront();
    // Sends c behind the other windows of its level, although it was not on screen before.
    c->orderBack();
    EXPECT_EQ(titles(ns::Application::shared().orderedWindows()), (std::vector<std::string>{"popup", "a", "b", "c"}));
    // Places c directly above b, not at the front of the level, so a stays ahead of it: popup, a,
    // c, b.
    c->orderWindow(ns::WindowOrderingMode::Above, b->windowNumber());
    EXPECT_EQ(titles(ns::Application::shared().orderedWindows()), (std::vector<std::string>{"popup", "a", "c", "b"}));
    // Dropping to the normal level keeps the popup in front of its new equals, so only b's
    // departure changes the list.
    popup->setLevel(ns::WindowLevel::Normal);
    b->orderOut();
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(titles(ns::Application::shared().orderedWindows()), (std::vector<std::string>{"popup", "a", "c"}));
    // Hidden windows are still listed, after the visible ones.
    EXPECT_EQ(ns::Application::shared().windows().size(), 4u);
    EXPECT_EQ(ns::Application::shared().windowWithWindowNumber(b->windowNumber()), b.get());
}

TEST_F(WindowTest, KeyAndMainMoveOnWhenTheKeyWindowLeaves)
{
    record(ns::WindowDidBecomeKeyNotification);
    record(ns::WindowDidResignKeyNotification);
    auto a = makeWindow(), b = makeWindow();
    auto borderless = makeWindow(ns::Rect(0, 0, 10, 10), ns::WindowStyleMask::Borderless);
    a->setTitle("a");
    b->setTitle("b");
    a->makeKeyAndOrderFront();
    b->makeKeyAndOrderFront();
    borderless->makeKeyAndOrderFront();  // cannot become key
    EXPECT_TRUE(b->isKeyWindow());
    EXPECT_TRUE(b->isMainWindow());
    // Closing the key window passes both roles to a, the remaining window that can take them. The
    // borderless one is visible too but is passed over.
    b->close();
    EXPECT_TRUE(a->isKeyWindow());
    EXPECT_TRUE(a->isMainWindow());
    // Five entries: a becomes key, a resigns before b becomes, then b resigns before a becomes
    // again. The refused borderless window leaves no trace, not even a resign and return of b.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "NSWindowDidBecomeKeyNotification:a", "NSWindowDidResignKeyNotification:a",
                          "NSWindowDidBecomeKeyNotification:b", "NSWindowDidResignKeyNotification:b",
                          "NSWindowDidBecomeKeyNotification:a"}));
}

TEST_F(WindowTest, CloseAsksTheDelegateOnlyThroughPerformClose)
{
    class Delegate : public ns::Object, public ns::WindowDelegate {
    public:
        bool windowShouldClose(ns::Window*) override
        {
            ++asked;
            return allow;
        }
        void windowWillClose(ns::Window*) override { ++willClose; }
        // Starts out refusing, so the first performClose() must leave the window open.
        bool allow = false;
        int asked = 0;
        int willClose = 0;
    };
    auto delegate = ns::make<Delegate>();
    auto w = makeWindow();
    w->setDelegate(delegate.get());
    w->makeKeyAndOrderFront();
    w->performClose();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(delegate->asked, 1);
    delegate->allow = true;
    w->performClose();
    EXPECT_FALSE(w->isVisible());
    // The refused attempt did not count; this callback comes with an actual close.
    EXPECT_EQ(delegate->willClose, 1);

    // Without Closable, performClose() acts like a user who has no button to press. close()
    // ignores the mask and does not ask.
    auto noCloseButton = makeWindow(ns::Rect(0, 0, 10, 10), Titled);
    noCloseButton->orderFront();
    noCloseButton->performClose();
    EXPECT_TRUE(noCloseButton->isVisible());
    noCloseButton->close();
    EXPECT_FALSE(noCloseButton->isVisible());

    // A dead delegate is simply absent.
    auto other = makeWindow();
    {
        // A new delegate refuses to close. If the window kept it alive past this block,
        // performClose() below would leave the window open, so its closing shows that the window
        // holds no owning reference.
        auto shortLived = ns::make<Delegate>();
        other->setDelegate(shortLived.get());
    }
    other->orderFront();
    other->performClose();
    EXPECT_FALSE(other->isVisible());
}

TEST_F(WindowTest, ChildWindowsMoveAndHideWithTheirParent)
{
    auto parent = makeWindow(ns::Rect(100, 100, 400, 300));
    auto child = makeWindow(ns::Rect(150, 150, 50, 50), ns::WindowStyleMask::Borderless);
    parent->orderFront();
    // Attaching to a visible parent puts the child on screen without an order call of its own.
    parent->addChildWindow(child, ns::WindowOrderingMode::Above);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->parentWindow(), parent.get());
    // The parent moves by (+100, -50) and the child by the same amount, from (150, 150) to (250,
    // 100).
    parent->setFrameOrigin({200, 50});
    EXPECT_EQ(child->frame().origin, (ns::Point{250, 100}));
    parent->orderOut();
    EXPECT_FALSE(child->isVisible());
    // Once detached the child keeps its place when the parent moves on to (0, 0).
    parent->removeChildWindow(child.get());
    parent->setFrameOrigin({0, 0});
    EXPECT_EQ(child->frame().origin, (ns::Point{250, 100}));
}

TEST_F(WindowTest, FrameIsClampedAndNotifiesMoveAndResize)
{
    record(ns::WindowDidMoveNotification);
    record(ns::WindowDidResizeNotification);
    auto w = makeWindow(ns::Rect(0, 0, 400, 300), Titled | Resizable);
    w->setTitle("w");
    w->setMinSize({300, 200});
    w->setMaxSize({800, 600});
    // The width of 100 is raised to the minimum of 300 and the height of 1000 is cut to the
    // maximum of 600. The origin is taken as asked.
    w->setFrame(ns::Rect(10, 10, 100, 1000), true);
    EXPECT_EQ(w->frame(), ns::Rect(10, 10, 300, 600));
    EXPECT_EQ(w->contentView()->frame(), ns::Rect(0, 0, 300, 600 - ns::kTitleBarHeight));
    // One call that changes both place and size gives one notification of each kind, the move
    // first.
    EXPECT_EQ(events, (std::vector<std::string>{"NSWindowDidMoveNotification:w", "NSWindowDidResizeNotification:w"}));
    EXPECT_EQ(w->contentRectForFrameRect(w->frame()), ns::Rect(10, 10, 300, 600 - ns::kTitleBarHeight));
}

TEST_F(WindowTest, SheetsQueueAndReportTheirReturnCodes)
{
    auto parent = makeWindow();
    auto first = makeWindow(ns::Rect(0, 0, 200, 100));
    auto second = makeWindow(ns::Rect(0, 0, 200, 100));
    parent->makeKeyAndOrderFront();
    std::vector<int64_t> codes;
    parent->beginSheet(first, [&](int64_t code) { codes.push_back(code); });
    // The window shows one sheet at a time, so this one waits until the first has ended. The
    // factor of ten tells the two handlers apart in the codes.
    parent->beginSheet(second, [&](int64_t code) { codes.push_back(code * 10); });
    EXPECT_EQ(parent->attachedSheet(), first.get());
    EXPECT_TRUE(first->isKeyWindow());
    EXPECT_TRUE(first->isSheet());
    // The sheet hangs from the bottom of the title bar, centred.
    EXPECT_EQ(first->frame().origin, (ns::Point{200, 400 - first->frame().size.height}));
    // Ending the first sheet hides it, reports its code and attaches the queued one before the
    // call returns.
    parent->endSheet(first.get(), ns::ModalResponse::OK);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(parent->attachedSheet(), second.get());
    parent->endSheet(second.get(), 2);
    // OK arrives as 1 at the first handler. The second handler turns its 2 into 20, so each code
    // reached its own handler.
    EXPECT_EQ(codes, (std::vector<int64_t>{1, 20}));
    EXPECT_EQ(parent->attachedSheet(), nullptr);
}

TEST_F(WindowTest, FullScreenAndMiniaturiseNotifyInOrder)
{
    record(ns::WindowWillEnterFullScreenNotification);
    record(ns::WindowDidEnterFullScreenNotification);
    record(ns::WindowDidExitFullScreenNotification);
    record(ns::WindowDidMiniaturizeNotification);
    record(ns::WindowDidDeminiaturizeNotification);
    auto w = makeWindow(ns::Rect(100, 100, 400, 300), Titled | Resizable);
    w->setTitle("w");
    w->makeKeyAndOrderFront();
    // Leaving full screen has to bring back exactly this frame.
    ns::Rect before = w->frame();
    w->toggleFullScreen();
    EXPECT_TRUE(w->isFullScreen());
    EXPECT_EQ(w->frame(), ns::Screen::mainScreen()->frame());
    EXPECT_EQ(w->contentView()->frame().size, w->frame().size);  // no title bar in full screen
    w->toggleFullScreen();
    EXPECT_EQ(w->frame(), before);
    w->miniaturize();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->isKeyWindow());
    // A miniaturised window also loses its visible occlusion bit, so code that watches occlusion
    // learns that nothing of it can be seen.
    EXPECT_EQ(w->occlusionState() & ns::WindowOcclusionState::Visible, 0u);
    w->deminiaturize();
    EXPECT_TRUE(w->isVisible());
    // It was key before it was miniaturised and becomes key again without a separate call.
    EXPECT_TRUE(w->isKeyWindow());
    EXPECT_EQ(events, (std::vector<std::string>{
                          "NSWindowWillEnterFullScreenNotification:w", "NSWindowDidEnterFullScreenNotification:w",
                          "NSWindowDidExitFullScreenNotification:w", "NSWindowDidMiniaturizeNotification:w",
                          "NSWindowDidDeminiaturizeNotification:w"}));
}

TEST_F(WindowTest, UserDragAnnouncesTheMoveAndTheDelegateSizesTheFullScreen)
{
    class Delegate : public ns::Object, public ns::WindowDelegate {
    public:
        // The position is noted together with the call, which shows whether the frame had already
        // changed when the delegate was told.
        void windowWillMove(ns::Window* w) override { calls.push_back("willMove@" + x(w)); }
        void windowDidMove(ns::Window* w) override { calls.push_back("didMove@" + x(w)); }
        static std::string x(ns::Window* w) { return std::to_string(int(w->frame().origin.x)); }
        ns::Size windowWillUseFullScreenContentSize(ns::Window*, ns::Size proposed) override
        {
            calls.push_back("fullScreenSize " + std::to_string(int(proposed.width)));
            // Without a size of its own the delegate accepts the proposed one.
            return fullScreenSize.value_or(proposed);
        }
        std::vector<std::string> calls;
        std::optional<ns::Size> fullScreenSize;
    };
    record(ns::WindowWillMoveNotification);
    auto delegate = ns::make<Delegate>();
    auto w = makeWindow(ns::Rect(100, 100, 400, 300), Titled | Resizable);
    w->setTitle("w");
    w->setDelegate(delegate.get());

    // Moves made in code are not the user's: no will-move.
    w->setFrameOrigin({150, 100});
    w->dragFrameOriginTo({200, 100});
    // The move in code reports only didMove at 150. The drag announces itself while the window is
    // still at 150 and reports again once it is at 200.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didMove@150", "willMove@150", "didMove@200"}));
    EXPECT_EQ(events, (std::vector<std::string>{"NSWindowWillMoveNotification:w"}));
    // A window that is not movable stays.
    w->setMovable(false);
    w->dragFrameOriginTo({300, 100});
    EXPECT_EQ(w->frame().origin, (ns::Point{200, 100}));

    // The delegate's full-screen size, centred on the screen.
    const ns::Rect screen = ns::Screen::mainScreen()->frame();
    delegate->calls.clear();
    // Leaves 200 points of width and 100 of height free. Centring halves them, so the expected
    // frame is inset by 100 and 50.
    delegate->fullScreenSize = ns::Size(screen.size.width - 200, screen.size.height - 100);
    w->toggleFullScreen();
    ASSERT_FALSE(delegate->calls.empty());
    EXPECT_EQ(delegate->calls[0], "fullScreenSize " + std::to_string(int(screen.size.width)));
    EXPECT_EQ(w->frame(), ns::Rect(screen.origin.x + 100, screen.origin.y + 50, screen.size.width - 200,
                                   screen.size.height - 100));
    w->toggleFullScreen();
    // Leaving full screen returns to the place from before it, including the earlier drag.
    EXPECT_EQ(w->frame().origin, (ns::Point{200, 100}));
    w->setDelegate(nullptr);
}

TEST_F(WindowTest, StandardWindowActionsReachTheKeyWindow)
{
    using ns::WindowStyleMask::Miniaturizable;
    auto plain = makeWindow(ns::Rect(100, 100, 400, 300), Titled);
    plain->makeKeyAndOrderFront();
    // No button, no effect; the key window still answers the action.
    EXPECT_TRUE(ns::Application::shared().sendAction("performMiniaturize:", nullptr, nullptr));
    EXPECT_FALSE(plain->isMiniaturized());
    // True means that a receiver for the action was found, not that it did anything: the window
    // lacks Closable and stays open.
    EXPECT_TRUE(ns::Application::shared().sendAction("performClose:", nullptr, nullptr));
    EXPECT_TRUE(plain->isVisible());

    auto full = makeWindow(ns::Rect(100, 100, 400, 300), Titled | Closable | Miniaturizable);
    full->makeKeyAndOrderFront();
    EXPECT_TRUE(ns::Application::shared().sendAction("performMiniaturize:", nullptr, nullptr));
    EXPECT_TRUE(full->isMiniaturized());
    // Ordering it front brings it back from the Dock.
    full->makeKeyAndOrderFront();
    EXPECT_FALSE(full->isMiniaturized());
    EXPECT_TRUE(full->isKeyWindow());
    EXPECT_TRUE(ns::Application::shared().sendAction("performClose:", nullptr, nullptr));
    EXPECT_FALSE(full->isVisible());
}

TEST_F(WindowTest, TitleBarButtonsActOnTheirWindowAndCanBeRedirected)
{
    using ns::WindowStyleMask::Miniaturizable;
    using ns::WindowStyleMask::Resizable;
    EXPECT_EQ(makeWindow(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Borderless)
                  ->standardWindowButton(ns::WindowButton::Close),
              nullptr);

    auto w = makeWindow(ns::Rect(100, 100, 400, 300), Titled | Closable | Miniaturizable);
    w->makeKeyAndOrderFront();
    ns::Button* minimise = w->standardWindowButton(ns::WindowButton::Miniaturize);
    ASSERT_NE(minimise, nullptr);
    // Repeated requests give the same button object, so a target or action set on it later stays
    // in force.
    EXPECT_EQ(w->standardWindowButton(ns::WindowButton::Miniaturize), minimise);
    EXPECT_EQ(minimise->action(), "performMiniaturize:");
    EXPECT_EQ(minimise->target(), w.get());
    // Without the resizable bit the zoom button is there but disabled.
    ns::Button* zoom = w->standardWindowButton(ns::WindowButton::Zoom);
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->isEnabled());
    // The mask can change while the window is open, and the zoom button follows it.
    w->setStyleMask(w->styleMask() | Resizable);
    EXPECT_TRUE(w->standardWindowButton(ns::WindowButton::Zoom)->isEnabled());

    minimise->performClick();
    EXPECT_TRUE(w->isMiniaturized());
    // Brings the window back first, so that the check after the redirected click can tell whether
    // that click miniaturised it.
    w->makeKeyAndOrderFront();

    // Another target takes the button over.
    struct Other : ns::Object {
        Other() { registerAction("custom:", [this](const ns::Value&) { ++clicks; }); }
        int clicks = 0;
    };
    auto other = ns::make<Other>();
    // Target and action are both replaced, since "custom:" is known only to the other object and
    // "performMiniaturize:" only to the window.
    minimise->setTarget(other.get());
    minimise->setAction("custom:");
    minimise->performClick();
    EXPECT_EQ(other->clicks, 1);
    EXPECT_FALSE(w->isMiniaturized());

    w->standardWindowButton(ns::WindowButton::Close)->performClick();
    EXPECT_FALSE(w->isVisible());
}

// A focusable view whose consent to take or give up the focus can be switched by a test, and which
// counts its mouse events. It handles Tab itself, so the tests that use it do not depend on the
// window's own handling of that key.
class Field : public ns::View {
public:
    using View::View;
    bool acceptsFirstResponder() const override { return accepts; }
    bool resignFirstResponder() override { return allowResign; }
    void mouseDown(ns::Event&) override { ++downs; }
    void mouseUp(ns::Event&) override { ++ups; }
    void keyDown(ns::Event& e) override
    {
        if (e.keyCode() == ns::KeyCode::Tab)
            window()->selectNextKeyView();
        else
            View::keyDown(e);
    }
    bool accepts = true;
    bool allowResign = true;
    int downs = 0;
    int ups = 0;
};

TEST_F(WindowTest, PreferredKeyViewsLeadTabThroughAGroupsChosenMember)
{
    // A title (never focused), three choices in a row, then a field below.
    auto w = makeWindow(ns::Rect(0, 0, 400, 300));
    auto before = ns::make<Field>(ns::Rect(10, 260, 100, 20));
    auto title = ns::make<Field>(ns::Rect(10, 220, 100, 20));
    title->accepts = false;
    std::vector<ns::Ref<Field>> choices;
    for (double x : {10.0, 120.0, 230.0}) {
        choices.push_back(ns::make<Field>(ns::Rect(x, 190, 100, 20)));
        w->contentView()->addSubview(choices.back());
    }
    auto after = ns::make<Field>(ns::Rect(10, 100, 100, 20));
    for (const auto& view : {before, title, after})
        w->contentView()->addSubview(view);
    w->setAutorecalculatesKeyViewLoop(true);
    w->makeKeyAndOrderFront();
    for (const auto& choice : choices) {
        // Each choice links back to the title and on to the field below, so Tab leaves the group
        // in one step whichever choice holds the focus.
        ns::setPreferredPreviousKeyView(choice.get(), title.get());
        ns::setPreferredNextKeyView(choice.get(), after.get());
    }
    // The title cannot take the focus, so its link acts as a signpost: a move that arrives at it
    // goes on to the middle choice.
    ns::setPreferredNextKeyView(title.get(), choices[1].get());
    ns::setPreferredPreviousKeyView(after.get(), choices[1].get());
    w->recalculateKeyViewLoop();

    w->makeFirstResponder(before.get());
    w->selectNextKeyView();
    EXPECT_EQ(w->firstResponder(), choices[1].get()) << "through the title to the chosen one";
    w->selectNextKeyView();
    EXPECT_EQ(w->firstResponder(), after.get()) << "past the other choices";
    w->selectPreviousKeyView();
    EXPECT_EQ(w->firstResponder(), choices[1].get());
    w->selectPreviousKeyView();
    EXPECT_EQ(w->firstResponder(), before.get()) << "the title passes the focus on";

    // Without links the loop is the plain one again; a link to a view that
    // went away counts as none.
    for (const auto& view : {title.get(), after.get(), choices[0].get(), choices[1].get(), choices[2].get()})
        ns::removePreferKeyViews(view);
    // A link to a view that is about to go. Removing it from its superview drops one owner and the
    // reset below drops the test's own reference.
    ns::setPreferredNextKeyView(before.get(), choices[2].get());
    choices[2]->removeFromSuperview();
    choices[2].reset();
    EXPECT_FALSE(ns::hasPreferredKeyViews(before.get()));
    w->recalculateKeyViewLoop();
    w->makeFirstResponder(before.get());
    w->selectNextKeyView();
    // The plain loop follows geometry, so it visits the first choice and then the second, and
    // still skips the title.
    EXPECT_EQ(w->firstResponder(), choices[0].get());
    w->selectNextKeyView();
    EXPECT_EQ(w->firstResponder(), choices[1].get());
}

TEST_F(WindowTest, RecalculatingTheKeyViewLoopMendsLinksChangedByHandInEitherDirection)
{
    // Each case changes the loop a b c by hand; recalculating must give the
    // loop back whole, both directions, as a fresh window's loop is.
    struct Case {
        const char* what;
        // Applied after a first recalculation, so it damages a loop that is complete.
        std::function<void(Field& a, Field& b, Field& c)> change;
    };
    const Case cases[] = {
        {"nothing changed", [](Field&, Field&, Field&) {}},
        {"a next pointed elsewhere", [](Field& a, Field&, Field& c) { a.setNextKeyView(&c); }},
        {"b's previous taken by c", [](Field&, Field& b, Field& c) { c.setNextKeyView(&b); }},
        {"a's next cleared", [](Field& a, Field&, Field&) { a.setNextKeyView(nullptr); }},
        {"reversed", [](Field& a, Field& b, Field& c) {
             // Together these give c to b to a and back to c. Each view still has a next and a
             // previous one, so looking for missing links would not reveal the damage.
             c.setNextKeyView(&b);
             b.setNextKeyView(&a);
             a.setNextKeyView(&c);
         }},
    };
    for (const Case& test : cases) {
        auto w = makeWindow(ns::Rect(0, 0, 300, 200));
        std::vector<ns::Ref<Field>> fields;
        // Descending y puts the fields from top to bottom, so a, b, c is the geometric order too.
        for (double y : {150.0, 100.0, 50.0}) {
            fields.push_back(ns::make<Field>(ns::Rect(10, y, 100, 20)));
            w->contentView()->addSubview(fields.back());
        }
        w->recalculateKeyViewLoop();
        test.change(*fields[0], *fields[1], *fields[2]);
        // The geometry has not changed since the first call, yet the links must still be rebuilt.
        w->recalculateKeyViewLoop();
        for (size_t i = 0; i < fields.size(); ++i) {
            // The remainder closes the ring: after field 2 comes field 0. The backward link is
            // checked separately because it can be wrong while the forward one is right.
            EXPECT_EQ(fields[i]->nextKeyView(), fields[(i + 1) % 3].get()) << test.what << " " << i;
            EXPECT_EQ(fields[(i + 1) % 3]->previousKeyView(), fields[i].get()) << test.what << " " << i;
        }
    }
}

TEST_F(WindowTest, TheKeyViewLoopFollowsEachViewsPlaceInTheWindowExactly)
{
    // Fields at fractional places inside offset, scaled and flipped boxes,
    // some on one line through different boxes: the loop must be the order
    // of their window rectangles (top first, then left, then tree order),
    // worked out here with the public conversion.
    auto w = makeWindow(ns::Rect(0, 0, 640, 480));
    std::vector<ns::Ref<ns::View>> boxes;
    std::vector<ns::Ref<Field>> fields;
    // The fixed seed gives the same layout on each run, so a failure can be repeated. The unsigned
    // multiplication wraps by definition.
    uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // Yields a whole number from 0 up to but not including the range. The callers divide it by
        // 3, 7, 9 or 11 to get places that have no exact binary form.
        return double((seed >> 8) % uint32_t(range));
    };
    for (int b = 0; b < 6; ++b) {
        auto box = ns::make<ns::View>(ns::Rect(next(300) / 3.0, next(300) / 7.0, 300.1, 170.3));
        box->setFlipped(b % 2 == 1);
        // Bounds about half the frame's size double what is drawn inside, so fields in boxes 2 and
        // 5 are scaled on their way to the window.
        if (b % 3 == 2)
            box->setBoundsSize(ns::Size{150.7, 85.1});
        (b < 3 ? w->contentView() : boxes[size_t(b - 3)].get())->addSubview(box);
        // Later boxes are placed by index: box 3 goes into box 0, box 4 into box 1 and box 5 into
        // box 2, which nests flips and scales.
        boxes.push_back(box);
        for (int f = 0; f < 5; ++f) {
            // Every third field on a line shared with the box before.
            const double y = f % 3 == 0 ? 10.1 : next(150) / 9.0;
            fields.push_back(ns::make<Field>(ns::Rect(next(250) / 11.0, y, 20.3, 13.7)));
            box->addSubview(fields.back());
        }
    }
    // The loop's tree order: depth first, boxes before the fields they hold
    // only where the tree says so; compare by the walk the window makes.
    std::vector<ns::View*> walk;
    std::vector<ns::View*> stack{w->contentView()};
    while (!stack.empty()) {
        ns::View* v = stack.back();
        stack.pop_back();
        walk.push_back(v);
        // Children are pushed last to first, so the first child is popped first and the walk
        // visits a parent before its subviews, in their order.
        for (auto it = v->subviews().rbegin(); it != v->subviews().rend(); ++it)
            stack.push_back(it->get());
    }
    auto treeIndex = [&](size_t field) {
        return std::find(walk.begin(), walk.end(), fields[field].get()) - walk.begin();
    };
    struct Placed {
        double top;
        double left;
        size_t index;
    };
    const auto expectLoopOf = [&](const std::vector<size_t>& members, const char* what) {
        std::vector<Placed> expected;
        for (size_t i : members) {
            // A null view converts to window coordinates, through each flip and scale on the way
            // up.
            const ns::Rect r = fields[i]->convertRectToView(fields[i]->bounds(), nullptr);
            // Window y grows upwards, so the top edge is the origin plus the height.
            expected.push_back({r.origin.y + r.size.height, r.origin.x, i});
        }
        // Compared without any tolerance: a difference in the last bit decides by place, and only
        // exactly equal edges fall through to the next rule. A loop that rounds differently from
        // the public conversion would fail here.
        std::sort(expected.begin(), expected.end(), [&](const Placed& a, const Placed& b) {
            if (a.top != b.top)
                return a.top > b.top;
            if (a.left != b.left)
                return a.left < b.left;
            return treeIndex(a.index) < treeIndex(b.index);
        });
        for (size_t k = 0; k < expected.size(); ++k) {
            // The last field is followed by the first, since the loop is closed.
            const size_t following = expected[(k + 1) % expected.size()].index;
            EXPECT_EQ(fields[expected[k].index]->nextKeyView(), fields[following].get()) << what << " " << k;
        }
    };
    std::vector<size_t> all(fields.size());
    std::iota(all.begin(), all.end(), size_t(0));
    w->recalculateKeyViewLoop();
    expectLoopOf(all, "the whole window");

    // Scoped to a box deep in the tree, under flipped and scaled boxes: the
    // places are still window places, through the boxes above the scope.
    for (size_t scoped : {3u, 4u, 5u}) {
        w->setKeyViewLoopScope(boxes[scoped].get());
        w->recalculateKeyViewLoop();
        std::vector<size_t> members(5);
        // Each box added five fields in a row, so the fields of box 4 are numbers 20 to 24. Boxes
        // 3 to 5 hold no further boxes, so these five are the whole scope.
        std::iota(members.begin(), members.end(), scoped * 5);
        expectLoopOf(members, ("box " + std::to_string(scoped)).c_str());
    }
}

TEST_F(WindowTest, FirstResponderAndKeyViewLoop)
{
    auto w = makeWindow(ns::Rect(0, 0, 300, 300));
    auto top = ns::make<Field>(ns::Rect(10, 250, 100, 20));
    auto left = ns::make<Field>(ns::Rect(10, 100, 100, 20));
    auto right = ns::make<Field>(ns::Rect(150, 100, 100, 20));
    auto refuses = ns::make<Field>(ns::Rect(10, 10, 100, 20));
    refuses->accepts = false;
    // Added out of visual order: the loop follows geometry.
    w->contentView()->addSubview(right);
    w->contentView()->addSubview(refuses);
    w->contentView()->addSubview(left);
    w->contentView()->addSubview(top);
    w->setAutorecalculatesKeyViewLoop(true);
    w->makeKeyAndOrderFront();

    EXPECT_FALSE(w->makeFirstResponder(refuses.get()));
    // A refusal leaves the focus where it was, which in a new window is the window itself.
    EXPECT_EQ(w->firstResponder(), w.get());
    EXPECT_TRUE(w->makeFirstResponder(top.get()));
    w->selectNextKeyView();
    EXPECT_EQ(w->firstResponder(), left.get());
    w->selectNextKeyView();
    EXPECT_EQ(w->firstResponder(), right.get());
    // The refusing field lies lowest and comes next by place, but it is skipped and the loop wraps
    // round to the top.
    w->selectNextKeyView();
    EXPECT_EQ(w->firstResponder(), top.get());
    w->selectPreviousKeyView();
    EXPECT_EQ(w->firstResponder(), right.get());

    right->allowResign = false;
    // The holder of the focus can veto the change. The call then fails and the focus stays,
    // although the left field would have accepted it.
    EXPECT_FALSE(w->makeFirstResponder(left.get()));
    EXPECT_EQ(w->firstResponder(), right.get());
    right->allowResign = true;
    // Removing the first responder's view hands first responder to the window.
    right->removeFromSuperview();
    EXPECT_EQ(w->firstResponder(), w.get());
    // A Tab key event travels from the first responder; an unhandled key
    // reaches the window.
    w->makeFirstResponder(top.get());
    auto tab = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Tab, "\t", w.get());
    w->sendEvent(*tab);
    EXPECT_EQ(w->firstResponder(), left.get());
    // The left field has the focus by now and does not use this key, so it climbs to the window
    // and is counted there.
    auto x = ns::Event::keyEvent(ns::EventType::KeyDown, 7, "x", w.get());
    w->sendEvent(*x);
    EXPECT_EQ(w->unhandledKeyEvents(), 1u);
}

// Takes the focus but leaves keys to the responder chain.
class PlainFocusView : public ns::View {
public:
    using View::View;
    bool acceptsFirstResponder() const override { return true; }
};

// These views leave Tab alone, so it climbs to the window, and it is the window that moves the
// focus.
TEST_F(WindowTest, TabThatNoResponderTakesMovesAlongTheKeyViewLoop)
{
    auto w = makeWindow(ns::Rect(0, 0, 300, 300));
    auto top = ns::make<PlainFocusView>(ns::Rect(10, 250, 100, 20));
    auto bottom = ns::make<PlainFocusView>(ns::Rect(10, 100, 100, 20));
    w->contentView()->addSubview(bottom);
    w->contentView()->addSubview(top);
    w->setAutorecalculatesKeyViewLoop(true);
    w->makeKeyAndOrderFront();
    auto send = [&](uint64_t modifiers) {
        auto tab = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Tab, "\t", w.get(), modifiers);
        w->sendEvent(*tab);
    };

    // From the window itself the loop starts at its first view.
    send(0);
    EXPECT_EQ(w->firstResponder(), top.get());
    send(0);
    EXPECT_EQ(w->firstResponder(), bottom.get());
    send(ns::EventModifier::Shift);
    EXPECT_EQ(w->firstResponder(), top.get());
    // With Command it is a key equivalent, not a move.
    send(ns::EventModifier::Command);
    EXPECT_EQ(w->firstResponder(), top.get());
    // The earlier Tabs moved the focus and were not counted; this is the first one left unhandled.
    EXPECT_EQ(w->unhandledKeyEvents(), 1u);

    // With nowhere to go, Tab is unhandled.
    top->removeFromSuperview();
    bottom->removeFromSuperview();
    // Removing the focused view gave the focus back to the window, and with no view left to go to
    // the count rises to 2.
    send(0);
    EXPECT_EQ(w->firstResponder(), w.get());
    EXPECT_EQ(w->unhandledKeyEvents(), 2u);
}

TEST_F(WindowTest, MouseEventsGoToTheHitViewAndFollowTheDrag)
{
    auto w = makeWindow(ns::Rect(0, 0, 300, 300));
    auto field = ns::make<Field>(ns::Rect(10, 10, 100, 100));
    w->contentView()->addSubview(field);
    // Takes the key role away, so that the first click below lands on an inactive window.
    auto other = makeWindow();
    other->makeKeyAndOrderFront();

    // The first click on an inactive window only activates it.
    auto down = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {20, 20}, w.get());
    w->sendEvent(*down);
    EXPECT_TRUE(w->isKeyWindow());
    EXPECT_EQ(field->downs, 0);
    // The same event again: now that the window is key, the click reaches the field and also gives
    // it the focus.
    w->sendEvent(*down);
    EXPECT_EQ(field->downs, 1);
    EXPECT_EQ(w->firstResponder(), field.get());
    // The mouse-up goes to the view that got the mouse-down, wherever it is.
    auto up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, {250, 250}, w.get());
    // (250, 250) lies outside the field, which ends at 110, so hit testing alone would have sent
    // the event elsewhere.
    w->sendEvent(*up);
    EXPECT_EQ(field->ups, 1);
    w->setIgnoresMouseEvents(true);
    w->sendEvent(*down);
    // Still 1, because a window that ignores the mouse drops even events sent to it directly.
    EXPECT_EQ(field->downs, 1);
}

TEST_F(WindowTest, ApplicationActivationHidingAndTermination)
{
    class AppDelegate : public ns::Object, public ns::ApplicationDelegate {
    public:
        ns::TerminateReply applicationShouldTerminate() override { return reply; }
        void applicationWillTerminate() override { ++willTerminate; }
        // The first attempt to quit is therefore left waiting for an answer.
        ns::TerminateReply reply = ns::TerminateReply::Later;
        int willTerminate = 0;
    };
    auto& app = ns::Application::shared();
    auto delegate = ns::make<AppDelegate>();
    app.setDelegate(delegate.get());
    auto panel = ns::make<ns::Panel>(ns::Rect(0, 0, 10, 10), Titled);
    panel->setHidesOnDeactivate(true);
    panel->orderFront();
    EXPECT_FALSE(panel->canBecomeMainWindow());

    app.deactivate();
    EXPECT_FALSE(panel->isVisible());
    // A request is accepted while the application is inactive and gets a nonzero number.
    int64_t id = app.requestUserAttention(ns::RequestUserAttentionType::Critical);
    EXPECT_NE(id, 0);
    EXPECT_EQ(app.attentionRequests(), (std::vector<int64_t>{id}));
    EXPECT_EQ(app.attentionRequestType(id), ns::RequestUserAttentionType::Critical);
    // Activation ends the open requests and also shows the panel that deactivation had hidden.
    app.activateIgnoringOtherApps();
    EXPECT_EQ(app.attentionRequestType(id), std::nullopt);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(app.attentionRequests().empty());
    // An application that is already active needs no attention, so the request is turned down with
    // 0.
    EXPECT_EQ(app.requestUserAttention(ns::RequestUserAttentionType::Informational), 0);

    app.hide();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(app.orderedWindows().empty());
    app.unhide();
    EXPECT_TRUE(panel->isVisible());

    app.terminate();
    EXPECT_TRUE(app.isTerminating());
    EXPECT_FALSE(app.hasTerminated());
    // A late answer of false calls the quit off, which leaves the application free to be asked
    // again.
    app.replyToApplicationShouldTerminate(false);
    EXPECT_FALSE(app.isTerminating());
    delegate->reply = ns::TerminateReply::Now;
    app.terminate();
    EXPECT_TRUE(app.hasTerminated());
    // The abandoned first attempt did not announce a termination; only the completed one did.
    EXPECT_EQ(delegate->willTerminate, 1);
}

} // namespace

namespace {

// Closes its window when the window stops being visible on screen.
class ClosingOnOcclusion : public ns::Object, public ns::WindowDelegate {
public:
    void windowDidChangeOcclusionState(ns::Window* window) override
    {
        // close() is called from inside the application's own hide(), so the set of windows
        // changes while the application is still working through it.
        if (!(window->occlusionState() & ns::WindowOcclusionState::Visible))
            window->close();
    }
};

TEST_F(WindowTest, AWindowClosingItselfWhileTheApplicationHidesLeavesTheOthersShown)
{
    auto& app = ns::Application::shared();
    auto closing = ns::make<ClosingOnOcclusion>();
    std::vector<ns::Ref<ns::Window>> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(ns::make<ns::Window>(ns::Rect(10.0 * i, 0, 50, 50), Titled));
        // The vector owns the windows and the test looks at the middle one after its close, so
        // closing must not give up a reference as well.
        windows.back()->setReleasedWhenClosed(false);
        windows.back()->orderFront();
    }
    // The middle window is chosen so that there is a neighbour on each side that could be skipped
    // when it drops out.
    windows[1]->setDelegate(closing.get());
    app.hide();
    app.unhide();
    EXPECT_TRUE(windows[0]->isVisible());
    // unhide() brings back what hide() took away, but not a window that was closed in the
    // meantime.
    EXPECT_FALSE(windows[1]->isVisible());
    EXPECT_TRUE(windows[2]->isVisible());
    EXPECT_TRUE(windows[2]->occlusionState() & ns::WindowOcclusionState::Visible);
    windows[1]->setDelegate(nullptr);
}

} // namespace
