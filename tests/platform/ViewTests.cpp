/*
 * Checks a view tree's geometry and bookkeeping: conversion of points and rects between views,
 * windows and screens, resizing by mask, hidden state, hit testing, subview order and the notices
 * a frame change sends. The tests build small trees with ns::make and addSubview and compare the
 * results with values worked out by hand from the frames. Plain views have y growing upwards and
 * FlippedView turns it over, so expected values depend on which kind lies on the way. Small
 * subclasses record callbacks in a log or a counter.
 */
#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FlippedView : public ns::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

using ViewTest = testsupport::ProcessStateTest;

void expectPoint(ns::Point actual, double x, double y)
{
    EXPECT_DOUBLE_EQ(actual.x, x);
    EXPECT_DOUBLE_EQ(actual.y, y);
}

TEST_F(ViewTest, ConvertsBetweenFlippedAndUnflippedViews)
{
    auto root = ns::make<ns::View>(ns::Rect(0, 0, 400, 300));
    auto flipped = ns::make<FlippedView>(ns::Rect(50, 100, 200, 150));
    auto inner = ns::make<ns::View>(ns::Rect(10, 20, 50, 40));  // in flipped coordinates
    root->addSubview(flipped);
    flipped->addSubview(inner);

    // Flipped: y grows downwards from the view's top edge at 250.
    expectPoint(flipped->convertPointToView({0, 0}, root.get()), 50, 250);
    // The bottom edge of the flipped view, at its local y 150, comes out at 250 - 150 = 100, the y
    // of its frame's origin in the root.
    expectPoint(flipped->convertPointToView({0, 150}, root.get()), 50, 100);
    expectPoint(root->convertPointToView({60, 240}, flipped.get()), 10, 10);
    // An unflipped child of a flipped parent: its origin is its bottom-left,
    // which sits at y 20 + 40 = 60 in the flipped parent.
    expectPoint(inner->convertPointToView({0, 0}, flipped.get()), 10, 60);
    // Two steps up: (10, 60) in the flipped parent becomes x 50 + 10 = 60 and y 250 - 60 = 190 in
    // the root.
    expectPoint(inner->convertPointToView({0, 0}, root.get()), 60, 190);
    // Crossing the flipped parent must leave a rect with its origin at the lower edge: inner
    // covers y 20 to 60 there, hence 190 to 230 in the root, still 40 high.
    ns::Rect r = inner->convertRectToView(inner->bounds(), root.get());
    EXPECT_EQ(r, ns::Rect(60, 190, 50, 40));
    expectPoint(root->convertPointFromView({0, 0}, inner.get()), 60, 190);
}

TEST_F(ViewTest, BoundsOriginAndScaleShiftConversions)
{
    auto root = ns::make<ns::View>(ns::Rect(0, 0, 400, 300));
    auto scrolled = ns::make<ns::View>(ns::Rect(100, 100, 100, 100));
    root->addSubview(scrolled);
    // Scrolling moves the bounds origin, not the frame: local (0, 500) now sits on the frame's
    // corner at (100, 100).
    scrolled->setBoundsOrigin({0, 500});
    expectPoint(scrolled->convertPointToView({0, 500}, root.get()), 100, 100);
    // Fifty units now span a frame 100 wide, so a local step counts double: 100 + (25 - 0) * 2 =
    // 150 and 100 + (525 - 500) * 2 = 150.
    scrolled->setBoundsSize({50, 50});  // zoomed in 2x
    expectPoint(scrolled->convertPointToView({25, 525}, root.get()), 150, 150);
}

TEST_F(ViewTest, ConvertsToScreenAcrossTwoScreens)
{
    // The second screen runs from x 1440 to 3360 with its lower edge at y -200, so the window at x
    // 2000 lies wholly on it.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 2.0, "Main"},
                           {ns::Rect(1440, -200, 1920, 1080), ns::Rect(1440, -200, 1920, 1080), 1.0, "Side"}});
    auto window = ns::make<ns::Window>(ns::Rect(2000, 100, 300, 200), ns::WindowStyleMask::Titled);
    auto view = ns::make<FlippedView>(ns::Rect(10, 10, 100, 100));
    window->contentView()->addSubview(view);
    EXPECT_EQ(window->screen()->localizedName(), "Side");
    // Flipped view point (0,0) is its top-left: window y 110, screen y 210.
    expectPoint(view->convertPointToScreen({0, 0}), 2010, 210);
    expectPoint(view->convertPointFromScreen({2010, 210}), 0, 0);
    // The rect given to the window was its content area; the frame adds the title bar on top, so
    // the origin stays and the height grows.
    EXPECT_EQ(window->frame(), ns::Rect(2000, 100, 300, 200 + ns::kTitleBarHeight));
}

TEST_F(ViewTest, AutoresizesByMask)
{
    using namespace ns::AutoresizingMask;
    // The growth is 100 across and 60 up, and each axis shares its part among its own flexible
    // pieces. MinXMargin | WidthSizable gives 50 to each, so x is 20 + 50 = 70 and the width 150.
    // The last row splits the 100 in three and the 60 between height and upper margin, so y stays
    // 10 and the height is 50 + 30 = 80.
    struct Case {
        unsigned mask;
        ns::Rect expected;
    };
    // Superview grows from 200x100 to 300x160; child at (20, 10, 100, 50).
    const Case cases[] = {
        {NotSizable, ns::Rect(20, 10, 100, 50)},
        {WidthSizable, ns::Rect(20, 10, 200, 50)},
        {MinXMargin, ns::Rect(120, 10, 100, 50)},
        {MaxXMargin, ns::Rect(20, 10, 100, 50)},
        {WidthSizable | HeightSizable, ns::Rect(20, 10, 200, 110)},
        {MinYMargin, ns::Rect(20, 70, 100, 50)},
        // Several flexible parts share the change evenly.
        {MinXMargin | MaxXMargin, ns::Rect(70, 10, 100, 50)},
        {MinXMargin | WidthSizable, ns::Rect(70, 10, 150, 50)},
        {MinXMargin | WidthSizable | MaxXMargin | HeightSizable | MaxYMargin, ns::Rect(20 + 100.0 / 3, 10, 100 + 100.0 / 3, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = ns::make<ns::View>(ns::Rect(0, 0, 200, 100));
        auto child = ns::make<ns::View>(ns::Rect(20, 10, 100, 50));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrameSize({300, 160});
        EXPECT_DOUBLE_EQ(child->frame().origin.x, c.expected.origin.x);
        EXPECT_DOUBLE_EQ(child->frame().origin.y, c.expected.origin.y);
        EXPECT_DOUBLE_EQ(child->frame().size.width, c.expected.size.width);
        EXPECT_DOUBLE_EQ(child->frame().size.height, c.expected.size.height);
    }
}

TEST_F(ViewTest, MouseInRectFollowsTheViewsFlipping)
{
    auto plain = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    auto flipped = ns::make<FlippedView>(ns::Rect(0, 0, 100, 100));
    const ns::Rect r(0, 0, 10, 10);
    // The edge nearest the bottom of the screen is outside, the upper one inside.
    EXPECT_FALSE(plain->mouseInRect({5, 0}, r));
    EXPECT_TRUE(plain->mouseInRect({5, 10}, r));
    EXPECT_TRUE(flipped->mouseInRect({5, 0}, r));
    EXPECT_FALSE(flipped->mouseInRect({5, 10}, r));
}

// Records the views that were told they were hidden or shown again.
class HideRecorder : public ns::View {
public:
    // Keeps a reference to the caller's log, so the vector must outlive the view. Sharing one log
    // between views lets a test check the order of calls across the tree.
    HideRecorder(std::string name, std::vector<std::string>& log) : View(ns::Rect(0, 0, 10, 10)), name_(std::move(name)), log_(log) {}
    void viewDidHide() override { log_.push_back("hide " + name_); }
    void viewDidUnhide() override { log_.push_back("unhide " + name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(ViewTest, HideAndUnhideReachExactlyTheViewsWhoseEffectiveVisibilityChanges)
{
    std::vector<std::string> log;
    auto root = ns::make<HideRecorder>("root", log);
    auto child = ns::make<HideRecorder>("child", log);
    auto grandchild = ns::make<HideRecorder>("grandchild", log);
    auto hiddenChild = ns::make<HideRecorder>("hiddenChild", log);
    auto underHidden = ns::make<HideRecorder>("underHidden", log);
    root->addSubview(child);
    child->addSubview(grandchild);
    root->addSubview(hiddenChild);
    hiddenChild->addSubview(underHidden);
    // Hides one branch beforehand. Its entries are cleared, so the next list shows that hiding the
    // root passes over a branch already out of sight.
    hiddenChild->setHidden(true);
    log.clear();

    root->setHidden(true);
    EXPECT_EQ(log, (std::vector<std::string>{"hide root", "hide child", "hide grandchild"}));
    log.clear();
    // Under a hidden ancestor nothing changes for the view or its subtree.
    child->setHidden(true);
    child->setHidden(false);
    EXPECT_TRUE(log.empty());
    // hiddenChild still has its own hidden flag, so showing the root reports nothing for it or for
    // the view below it.
    root->setHidden(false);
    EXPECT_EQ(log, (std::vector<std::string>{"unhide root", "unhide child", "unhide grandchild"}));
    log.clear();
    hiddenChild->setHidden(false);
    EXPECT_EQ(log, (std::vector<std::string>{"unhide hiddenChild", "unhide underHidden"}));
}

TEST_F(ViewTest, HitTestingFindsTheFrontmostVisibleDescendant)
{
    auto root = ns::make<ns::View>(ns::Rect(0, 0, 200, 200));
    auto back = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    auto front = ns::make<ns::View>(ns::Rect(50, 50, 100, 100));
    // In root coordinates the child covers 50 to 70 on both axes, so (60, 60) lies in back, front
    // and child at once, while (75, 75) is past the child and lies in back and front.
    auto child = ns::make<FlippedView>(ns::Rect(0, 0, 20, 20));
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(child);
    EXPECT_EQ(root->hitTest({10, 10}), back.get());
    EXPECT_EQ(root->hitTest({60, 60}), child.get());
    EXPECT_EQ(root->hitTest({75, 75}), front.get());
    EXPECT_EQ(root->hitTest({200, 10}), nullptr);  // max edge is outside
    child->setHidden(true);
    EXPECT_EQ(root->hitTest({60, 60}), front.get());
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({60, 60}), back.get());
}

TEST_F(ViewTest, SubviewOrderingTagsAndWindowMoves)
{
    class Watcher : public ns::View {
    public:
        void viewDidMoveToWindow() override { ++moves; }
        int moves = 0;
    };
    auto root = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    auto a = ns::make<ns::View>();
    auto b = ns::make<ns::View>();
    auto c = ns::make<Watcher>();
    root->addSubview(a);
    root->addSubview(b);
    root->addSubview(c, ns::WindowOrderingMode::Below, b.get());
    ASSERT_EQ(root->subviews().size(), 3u);
    EXPECT_EQ(root->subviews()[1].get(), c.get());
    // c went in below b, giving a, c, b from back to front. a is already a subview, so adding it
    // again moves it: c, b, a.
    root->addSubview(a, ns::WindowOrderingMode::Above, b.get());  // reorder
    EXPECT_EQ(root->subviews().back().get(), a.get());
    c->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), c.get());
    EXPECT_EQ(root->viewWithTag(8), nullptr);

    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    window->contentView()->addSubview(root);
    EXPECT_EQ(c->window(), window.get());
    // One call for the whole trip, although c is two levels below the content view. Adding c to a
    // root without a window had not counted.
    EXPECT_EQ(c->moves, 1);
    // Detaching the root takes its subtree out of the window without taking it apart: c loses its
    // window but keeps its superview.
    root->removeFromSuperview();
    EXPECT_EQ(c->window(), nullptr);
    EXPECT_EQ(c->moves, 2);
    EXPECT_EQ(c->superview(), root.get());
}

TEST_F(ViewTest, FrameChangesPostNotificationsAndMarkLayoutAndDisplay)
{
    class Counting : public ns::View {
    public:
        using View::View;
        void layout() override { ++layouts; }
        void drawRect(ns::Rect) override { ++draws; }
        int layouts = 0;
        int draws = 0;
    };
    auto view = ns::make<Counting>(ns::Rect(0, 0, 10, 10));
    int posts = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ViewFrameDidChangeNotification, view.get(), [&](const ns::Notification&) { ++posts; });
    view->setFrame(ns::Rect(0, 0, 10, 10));
    EXPECT_EQ(posts, 0);
    view->setFrameSize({20, 10});
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(view->needsLayout());
    EXPECT_TRUE(view->needsDisplay());
    view->layoutSubtreeIfNeeded();
    view->layoutSubtreeIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    EXPECT_TRUE(view->displayIfNeeded());
    EXPECT_FALSE(view->displayIfNeeded());
    EXPECT_EQ(view->draws, 1);
    // With posting off, a real change of origin leaves the count at 1.
    view->setPostsFrameChangedNotifications(false);
    view->setFrameOrigin({5, 5});
    EXPECT_EQ(posts, 1);
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

} // namespace
