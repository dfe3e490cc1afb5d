/*
 * Drives a tip through showing, delayed closing and direct closing, beside a help button in a real
 * window. A recording delegate logs what the tip reports, and the test empties that log at each
 * stage to compare only the newest events. Pointer moves go through the application and time
 * passes in runFor, so the delay and the check for the pointer run as they would in use.
 */
#include "KCommonUIFixture.h"

#include "KCommonUI/KLPopover.h"

#include <string>
#include <vector>

namespace {

using kcommonui_fixture::UITest;
using ns::Rect;

// Stands in as the tip's delegate and notes its calls in the order they arrive.
class PopoverEvents : public ns::Object, public KLPopoverDelegate {
public:
    void popoverWillShow(KLPopover*) override { log.push_back("will show"); }
    void popoverDidDisappeared(KLPopover*) override { log.push_back("did disappear"); }
    // Hands over the log and leaves it empty, so each check sees only what came after the one
    // before.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

// A tip of 150 x 60 for a help button in a window.
class KLPopoverTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = ns::make<ns::Window>(Rect(300, 100, 400, 300), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
        help = ns::make<ns::View>(Rect(100, 100, 16, 16));
        window->contentView()->addSubview(help);
        events = ns::make<PopoverEvents>();
        tip = ns::make<KLPopover>();
        tip->setContentView(ns::make<ns::View>(Rect(0, 0, 150, 60)));
        // The tip is given a plain pointer, so the events object is held by the fixture and must
        // stay alive as long as the tip may report to it.
        tip->setDelegate(events.get());
        // Without this the pointer would not hold back the delayed disappearance tested below.
        tip->setStaysWhileMouseOver(true);
    }
    void TearDown() override
    {
        // The tip is released before its delegate, so anything it reports on the way out still
        // finds the delegate alive.
        tip = nullptr;
        events = nullptr;
        help = nullptr;
        window = nullptr;
        UITest::TearDown();
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::View> help;
    ns::Ref<PopoverEvents> events;
    ns::Ref<KLPopover> tip;
};

TEST_F(KLPopoverTest, ADelayedDisappearanceWaitsWhileThePointerIsOverIt)
{
    // Passing true makes the tip the key window. The later shows pass false and leave the keyboard
    // with the window below.
    tip->showAtView(help.get(), true);
    ASSERT_TRUE(tip->isShown());
    EXPECT_TRUE(tip->window()->isKeyWindow());
    // Above the button, the window's arrow band touching it.
    EXPECT_GT(tip->contentView()->convertPointToScreen({0, 0}).y, help->convertPointToScreen({0, 16}).y);
    EXPECT_EQ(tip->window()->frame().origin.y, help->convertPointToScreen({0, 16}).y);
    EXPECT_EQ(events->take(), std::vector<std::string>{"will show"});

    app().moveMouseTo(ns::center(tip->window()->frame()));
    tip->disappearWithDaley(0.2);
    // A full second is five times the 0.2 delay, so the tip is still up because of the pointer and
    // not because time was short.
    runFor(1);
    EXPECT_TRUE(tip->isShown());
    // With the pointer away from the tip, the disappearance that was held back must go through
    // within 0.25 seconds, without a second request.
    app().moveMouseTo(centreOf(*window->contentView()));
    runFor(0.25);
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(events->take(), std::vector<std::string>{"did disappear"});

    // Showing again calls off a pending disappearance.
    tip->showAtView(help.get(), false);
    tip->disappearWithDaley(0.2);
    // The tip is already up here, so this show must cancel the pending close without reporting
    // again. That is why the log at the end holds a single "will show" for two calls.
    tip->showAtView(help.get(), false);
    runFor(1);
    EXPECT_TRUE(tip->isShown());
    // Whatever closes it, the delegate hears.
    pressEscape();
    EXPECT_TRUE(tip->isShown());  // not key: Escape went to the window
    tip->disappear();
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(events->take(), (std::vector<std::string>{"will show", "did disappear"}));
}

} // namespace
