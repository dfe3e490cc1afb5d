// A share's start and stop lay the meeting window's controls out once per
// event (the toolbar, its button container, the video strip and the
// sharing view), and what the event leaves on screen is what laying each of
// them out again at once would give.
#include "conf_ui_module/share/ShareFixture.h"

#include "frame/layout/KXRelayoutBatch.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KLConfTopbarView.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Application.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// Checks that layout and drawing asked for while a KXRelayoutBatch is open are held and merged,
// and that a share event ends with the same screen as a fresh layout. The first test passes its
// events to expectLaidOutOnce, which counts layouts, takes the visible view trees as text, lays
// the owners out again and compares the texts. The other tests open batches themselves around the
// button container, the top bar and a window. The helpers use box() and topbar() unchecked, so a
// test must assert both before it calls them.
class ShareRelayoutTest : public ShareTest {
protected:
    KXConfToolbarController* toolbar() const { return main()->toolbarController(); }
    KXConfButtonContainer* box() const { return toolbar() ? toolbar()->buttonContainer() : nullptr; }
    KXFloatVideoPanel* strip() const
    {
        // The strip is reached through the thumbnail controller and its videos manager; if either
        // is missing the result is null, and layOutAgain then leaves the strip out.
        KXConfVideoThumbnailViewBarController* bar = registry()->thumbnailController();
        return bar && bar->videosMgr() ? bar->videosMgr()->userList() : nullptr;
    }
    KXConfSendingSharingController* sending() const { return registry()->sharingSendingController(); }
    KLConfTopbarView* topbar() const { return toolbar() ? toolbar()->topbar() : nullptr; }

    // Every visible window's views: class, frame and whether hidden, in
    // tree order.
    static std::string screenText()
    {
        std::ostringstream out;
        for (const auto& window : ns::Application::shared().windows()) {
            if (!window->isVisible())
                continue;
            const ns::Rect f = window->frame();
            out << "window " << f.origin.x << "," << f.origin.y << " " << f.size.width << "x" << f.size.height << "\n";
            if (ns::View* content = window->contentView())
                viewText(*content, 1, out);
        }
        return out.str();
    }
    static void viewText(ns::View& view, int depth, std::ostringstream& out)
    {
        const ns::Rect f = view.frame();
        out << std::string(size_t(depth) * 2, ' ') << view.className() << " " << f.origin.x << "," << f.origin.y << " "
            << f.size.width << "x" << f.size.height << (view.isHidden() ? " hidden" : "") << "\n";
        // The walk goes into hidden views too, so a frame that differs below a hidden view still
        // makes two texts unequal.
        for (const auto& sub : view.subviews())
            viewText(*sub, depth + 1, out);
    }
    // Lays every owner that the batch coalesces out again, at once.
    void layOutAgain()
    {
        // With a batch still open the calls below would only be kept, the screen would not change,
        // and the comparison in expectLaidOutOnce would pass without a layout having run.
        ASSERT_FALSE(KXRelayoutBatch::isOpen());
        if (KXConfSharingMainViewController* sharing = main()->sharingViewController())
            sharing->relayoutUI();
        if (KXFloatVideoPanel* panel = strip())
            panel->relayoutUI();
        toolbar()->relayoutUI();
        box()->relayoutUI();
    }
    // The event's screen equals a fresh layout's; the button container laid
    // out `least` to `most` times for it (once for each of the core's
    // callbacks that moves it).
    void expectLaidOutOnce(const char* what, const std::function<void()>& event, uint64_t least, uint64_t most)
    {
        SCOPED_TRACE(what);
        // Both counts are read before the event and checked before layOutAgain, which lays the
        // container out itself and would raise them. With a count of 5 before and limits of 1 and
        // 2, the event must leave it at 6 or 7.
        const uint64_t before = box()->relayoutCount();
        const uint64_t topbarBefore = topbar()->updateCount();
        event();
        EXPECT_FALSE(KXRelayoutBatch::isOpen());
        EXPECT_GE(box()->relayoutCount(), before + least) << "the controls follow the share";
        EXPECT_LE(box()->relayoutCount(), before + most);
        // The toolbar's layout and the sharing view's both ask the top bar.
        EXPECT_LE(topbar()->updateCount(), topbarBefore + 1) << "the top bar updates once per event";
        // The text has to be taken before layOutAgain; taken afterwards, both sides of the
        // comparison would show the fresh layout and could not differ.
        const std::string shown = screenText();
        layOutAgain();
        EXPECT_EQ(screenText(), shown);
    }
};

TEST_F(ShareRelayoutTest, EachShareEventLeavesTheLayoutAFreshLayoutWouldGive)
{
    startReadyMeeting();
    ASSERT_NE(box(), nullptr);
    ASSERT_NE(strip(), nullptr);
    ASSERT_NE(topbar(), nullptr);

    expectLaidOutOnce("a received share starts", [&] { line("share 7 on 2"); }, 1, 2);
    ASSERT_NE(main()->sharingViewController(), nullptr);
    EXPECT_EQ(main()->sharingViewController()->getShareViewUserId(), kAnn);
    // The lower limit is 0 because arriving content need not lay the button container out again;
    // the screen must still match a fresh layout.
    expectLaidOutOnce("its content arrives", [&] { line("share-content 7 1920 1080"); }, 0, 1);
    expectLaidOutOnce("it stops", [&] { line("share 7 off"); }, 1, 2);

    core().setAnswer("IRnxConfMgrAPI", 0, 102, 1);
    expectLaidOutOnce("my share starts", [&] {
        sending()->startShareWithWindowID(0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
        // Time runs inside the event, so work that the start leaves for later is counted with it
        // and done before the screen is read.
        runFor(0.05);
    }, 1, 2);
    expectLaidOutOnce("my share stops", [&] {
        sending()->stopSharing();
        runFor(0.1);
    }, 1, 2);
}

TEST_F(ShareRelayoutTest, ABatchRunsEachOwnersLastAskOnceWhenTheOutermostCloses)
{
    startReadyMeeting();
    KXConfButtonContainer* container = box();
    ASSERT_NE(container, nullptr);
    const uint64_t before = container->relayoutCount();
    std::vector<std::string> ran;
    auto kept = ns::make<ns::Object>();
    auto asked = ns::make<ns::Object>();
    // Held in an optional so that reset() can close the outermost batch in mid-test, with the
    // counts checked before and after.
    std::optional<KXRelayoutBatch> outer;
    outer.emplace();
    container->relayoutUI();
    {
        // The inner batch closes at the end of this block while the outer one is open, so its
        // closing must not run what has been kept.
        KXRelayoutBatch inner;
        container->relayoutUI();
    }
    EXPECT_EQ(container->relayoutCount(), before) << "nothing while the outermost batch is open";
    // This owner is destroyed after its layout was kept. The batch must notice that when it closes
    // and drop the callback, so "gone" never reaches the list.
    auto gone = ns::make<ns::Object>();
    KXRelayoutBatch::runOrKeep(gone, [&] { ran.push_back("gone"); });
    gone.reset();
    // The next call names the same owner and replaces this callback, which is why "first" is
    // missing from the expected list.
    KXRelayoutBatch::runOrKeep(kept, [&] { ran.push_back("first"); });
    KXRelayoutBatch::runOrKeep(kept, [&] {
        ran.push_back("last");
        // What a kept layout asks of another owner runs after it, once.
        KXRelayoutBatch::runOrKeep(asked, [&] { ran.push_back("asked"); });
        // Asked while the batch is already running its kept work, this still replaces the earlier
        // ask for the same owner, so only "asked again" runs.
        KXRelayoutBatch::runOrKeep(asked, [&] { ran.push_back("asked again"); });
    });
    // Closing the outer batch runs everything kept: the container's two asks become one layout,
    // then "last" runs, and the layout it asked for follows as "asked again".
    outer.reset();
    EXPECT_EQ(container->relayoutCount(), before + 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"last", "asked again"})) << "an owner gone is skipped";
    container->relayoutUI();
    EXPECT_EQ(container->relayoutCount(), before + 2) << "outside a batch it lays out at once";
}

TEST_F(ShareRelayoutTest, TheTopBarsWaitingUpdateRunsForAReaderOfItsSizeAndNotAgain)
{
    startReadyMeeting();
    line("share 7 on 2");
    KLConfTopbarView* bar = topbar();
    ASSERT_NE(bar, nullptr);
    // Measured outside a batch, this is the rectangle that the reader inside the batch must also
    // get, although the bar has been moved by then.
    const ns::Rect fresh = toolbar()->getTopViewRect();
    const ns::Rect laidOut = bar->frame();
    // Read after the two measurements, so an update caused by them would not be counted against
    // the batch.
    const uint64_t before = bar->updateCount();
    {
        KXRelayoutBatch batch;
        // Moved away, then asked to update: the update waits.
        bar->setFrame(ns::Rect(1, 2, 3, 4));
        bar->updateUI();
        bar->updateUI();
        EXPECT_EQ(bar->updateCount(), before);
        // The layout manager reads the bar's width inside the batch.
        EXPECT_EQ(toolbar()->getTopViewRect(), fresh);
        EXPECT_EQ(bar->updateCount(), before + 1);
    }
    // The count stays at one more than before when the batch closes. Had the update stayed in the
    // queue after the reader ran it, the count would be two more.
    EXPECT_EQ(bar->updateCount(), before + 1) << "the reader ran the waiting update";
    // The bar was moved to 1,2 with size 3x4, so finding it back at its old frame shows that the
    // waiting update really laid it out.
    EXPECT_EQ(bar->frame(), laidOut);
    bar->updateUI();
    EXPECT_EQ(bar->updateCount(), before + 2) << "outside a batch it updates at once";
}

TEST_F(ShareRelayoutTest, AWindowAskedToDrawInABatchDrawsOnceWhenItClosesAndAtOnceOutside)
{
    startReadyMeeting();
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 50, 50));
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();
    // Lets the window's first drawing happen now, so that it is not counted among the draws
    // measured from the next count on.
    ns::Application::shared().flushDisplayCycle();
    auto gone = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    const uint64_t before = window->displayCount();
    {
        KXRelayoutBatch batch;
        view->setNeedsDisplay(true);
        KXRelayoutBatch::displayWindow(*window);
        KXRelayoutBatch::displayWindow(*gone);
        // The window goes away while the batch still holds its request, so closing the batch must
        // pass over it without using it.
        gone.reset();
        KXRelayoutBatch::displayWindow(*window);
        EXPECT_EQ(window->displayCount(), before) << "nothing drawn while the batch is open";
        EXPECT_TRUE(view->needsDisplay());
    }
    // The two requests for the live window end in one draw, which also clears the view's mark.
    EXPECT_EQ(window->displayCount(), before + 1) << "drawn once, and a window gone is skipped";
    EXPECT_FALSE(view->needsDisplay());
    // The view is marked again so that the cleared mark below shows that the draw finished before
    // displayWindow returned.
    view->setNeedsDisplay(true);
    KXRelayoutBatch::displayWindow(*window);
    EXPECT_EQ(window->displayCount(), before + 2) << "outside a batch it draws at once";
    EXPECT_FALSE(view->needsDisplay());
    window->close();
}

} // namespace
} // namespace confuitest
