// The floating video window's control bar and the thumbnail video views of
// a ready meeting with nine users sending video: the bar's buttons and
// layouts, the window's modes, sizes and dragging through real mouse
// events, and the video views taken from and returned to their pool, with
// what the core was asked to draw.
#include "conf_ui_module/video/StripFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KLFloatingControlButton.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLFloatingVideoWindowBar.h"
#include "video/KLFloatingWindowTrackingView.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoViewItem.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowList.h"
#include "rnx/Policy.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace confuitest {
namespace floatingwindowbar {

using Views = std::vector<ns::Ref<KLThumbnailVideoView>>;

// SetUp creates one image for each of these names, and barImage finds them again by name. A button
// image that a test wants to compare therefore needs an entry here; without one the lookup has
// nothing from this fixture to return.
const char* const kBarImages[] = {
    "floating_minimal_view_normal",         "floating_minimal_view_selected",
    "floating_small_active_speaker_normal", "floating_small_active_speaker_selected",
    "floating_big_active_speaker_normal",   "floating_big_active_speaker_selected",
    "floating_thumbnail_normal",            "floating_thumbnail_selected",
    "floating_sharingShowVideoWhenSharing", "ic_switchtovideowhensharing_normal",
    "ic_switchtovideowhensharing_press",
};

ns::Point centre(const ns::Rect& r)
{
    return ns::Point(ns::midX(r), ns::midY(r));
}

// Maps a window mode to the tag of the bar button that stands for it, so that viewWithTag can find
// the button. Modes without a button of their own, such as the talking line, also fall to the list
// button's tag, so a caller has to skip them first; the mode test does so through a null
// selectedImage.
int floatingWindowBarCodeOfMode(int mode)
{
    switch (mode) {
    case KLFloatingVideoMgr::kFloatingMinimal:
        return KLFloatingVideoWindowBar::kMinimalButtonTag;
    case KLFloatingVideoMgr::kFloatingSingleSmall:
        return KLFloatingVideoWindowBar::kSmallButtonTag;
    case KLFloatingVideoMgr::kFloatingSingleLarge:
        return KLFloatingVideoWindowBar::kLargeButtonTag;
    default:
        return KLFloatingVideoWindowBar::kListButtonTag;
    }
}

// Returns the image registered under the name. The fixture's images are blank and of one size, so
// the tests tell them apart by identity and not by what they show.
ns::Ref<ns::Image> barImage(const char* name)
{
    return ns::Image::named(name);
}

// Fixture for a running meeting whose strip can be moved into the floating window. It adds the
// named bar images, mouse input given in screen points, and a look at what the simulated core
// draws. Bar and window exist for a test only once floatTheList has run.
class FloatingWindowBarTest : public StripTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        // The images are registered before the meeting starts, so anything that looks up a bar
        // image by name during the start or in the test body already finds it.
        for (const char* name : kBarImages) {
            auto image = ns::make<ns::Image>(ns::Size(24, 24));
            image->setName(name);
        }
        startWithVideoUsers(6);
    }
    void TearDown() override
    {
        StripTest::TearDown();
        // Named images and the screen list are held statically and would outlive the test. They
        // are reset after the base class has taken the meeting down, so a test that configures two
        // screens or a wide one leaves nothing behind for the next.
        ns::Image::clearNamedImages();
        ns::Screen::resetForTesting();
    }

    // Null until a floating window exists. Tests that use the result directly call floatTheList
    // first, which asserts the window.
    KLFloatingVideoWindowBar* bar() const { return floatingWindow() ? floatingWindow()->windowBar() : nullptr; }

    // I share my screen: the strip floats in the floating window as a list.
    void floatTheList()
    {
        // The answer has to change before the strip is told to switch, since the floating mode is
        // read from the core: with 2 here isFloatingVideoMode is true, with 0 it is false. A
        // failed ASSERT leaves only this helper, not the test that called it.
        core().setAnswer("IRnxShareAPI", 0, 5, 2);
        strip()->switch2Sharing(true, true);
        ASSERT_NE(floatingWindow(), nullptr);
        ASSERT_TRUE(floatingWindow()->isVisible());
        ASSERT_EQ(floatingWindow()->displayingMode(), KLFloatingVideoMgr::kFloatingUserList);
    }
    // A click on a bar button, through the window as the user makes it.
    void click(ns::View* view)
    {
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->window(), nullptr);
        // A view's frame is in its superview's coordinates, so the conversion starts from the
        // superview; a null target means the window. The event takes a screen point, which is why
        // the window converts once more. The view must sit in a window, as asserted above.
        const ns::Rect inWindow = view->superview()->convertRectToView(view->frame(), nullptr);
        const ns::Point p = view->window()->convertPointToScreen(centre(inWindow));
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, p);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, p);
    }
    // The user presses at `from` (screen), drags through `to` and releases.
    static void drag(ns::Point from, ns::Point to)
    {
        // The halfway event makes the drag arrive in two steps. The tests expect the window to
        // move by exactly to minus from, so a handler that added the full offset on each step
        // would end up too far: for a move of 50 it would add 25 and then 50.
        auto& app = ns::Application::shared();
        app.postMouseEvent(ns::EventType::LeftMouseDown, from);
        app.postMouseEvent(ns::EventType::LeftMouseDragged, ns::Point((from.x + to.x) / 2, (from.y + to.y) / 2));
        app.postMouseEvent(ns::EventType::LeftMouseDragged, to);
        app.postMouseEvent(ns::EventType::LeftMouseUp, to);
    }
    // Window frames have their origin at the bottom left, so the top edge is y plus height. A
    // frame of (300, 300, 500, 150) gives (300, 450). The tests compare this corner because it is
    // the one that stays put when a mode changes the height.
    static ns::Point topLeft(const ns::Window& window)
    {
        const ns::Rect f = window.frame();
        return ns::Point(f.origin.x, f.origin.y + f.size.height);
    }
    // Whom the core draws in the view now (0: nobody).
    uint32_t drawnIn(const KLThumbnailVideoView& view)
    {
        // Asks the core's surface and not the view, so it shows whether drawing really started or
        // stopped. A view whose surface is gone and one whose surface is not showing both count as
        // 0.
        const simcore::SimVideoSurface* drawn = surface(view.videoItem());
        return drawn && drawn->showing ? drawn->userId : 0;
    }
};

// --- The thumbnail video view ------------------------------------------------------------------------

TEST_F(FloatingWindowBarTest, AFrameShrinksToSixteenByNineWithItsInsetAndKeepsItsOrigin)
{
    struct Case {
        bool floatingMode;
        ns::Rect original;
        ns::Rect fitted;
    };
    // The expected sizes are a whole multiple of 16 x 9 plus the inset on both sides. For 400 x
    // 300 windowed, the inset 4 leaves 392 x 292; the width allows 24 steps of 16, giving 384 x
    // 216, and adding 8 gives 392 x 224. Floating, the inset 2 also allows 24 steps, and adding 4
    // gives 388 x 220. For 400 x 200 the height decides: 192 holds 21 steps of 9, so 336 x 189
    // becomes 344 x 197. A width of 0 or a height of 0.001 comes back unchanged.
    const Case cases[] = {
        {false, ns::Rect(0, 0, 400, 300), ns::Rect(0, 0, 392, 224)},
        {true, ns::Rect(0, 0, 400, 300), ns::Rect(0, 0, 388, 220)},
        {false, ns::Rect(10, 20, 400, 200), ns::Rect(10, 20, 344, 197)},
        {false, ns::Rect(5, 5, 0, 300), ns::Rect(5, 5, 0, 300)},
        {false, ns::Rect(5, 5, 300, 0.001), ns::Rect(5, 5, 300, 0.001)},
        // Exactly 16:9 counts as wide.
        {false, ns::Rect(0, 0, 160, 90), ns::Rect(0, 0, 152, 89)},
    };
    ns::Ref<KLThumbnailVideoView> view = KLThumbnailVideoView::getNewVideoView();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        // The mode is read from the core at the time of the call, so one view serves both modes
        // without being made again.
        core().setAnswer("IRnxShareAPI", 0, 5, c.floatingMode ? 2 : 0);
        ASSERT_EQ(KLThumbnailVideoView::isFloatingVideoMode(), c.floatingMode);
        EXPECT_EQ(view->getBaseViewFrameOffset(), c.floatingMode ? 2 : 4);
        EXPECT_EQ(view->getThumbnailViewFrameFromOriginal(c.original), c.fitted)
            << c.original.size.width << " x " << c.original.size.height << (c.floatingMode ? " floating" : "");
    }
    // The video sits inside the view by the inset of the mode.
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    view->setFrame(ns::Rect(10, 10, 200, 120));
    EXPECT_EQ(view->videoItem()->frame(), ns::Rect(4, 4, 192, 112));
    KLThumbnailVideoView::recyclingVideoView(view);
}

// Checks the four pictures a view can draw, windowed or floating and active or not, by reading the
// recorded drawing operations instead of pixels.
TEST_F(FloatingWindowBarTest, AViewDrawsAWhiteRingOrTheActiveBorderByMode)
{
    ns::Ref<KLThumbnailVideoView> view = KLThumbnailVideoView::getNewVideoView();
    ASSERT_NE(view, nullptr);
    view->setFrame(ns::Rect(0, 0, 100, 60));
    auto border = ns::make<ns::Image>(ns::Size(10, 10));
    view->setActiveBkImage(border);
    // Each call records into a context of its own, so the operations of one state do not mix with
    // those of the state before. The scope makes that context current while drawRect runs, and the
    // view's own flippedness is passed on because it affects how the border image is placed.
    auto draw = [&] {
        auto context = ns::GraphicsContext::create(view->bounds().size, view->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view->drawRect(view->bounds());
        return context;
    };
    // Collects the bounds of the filled paths in drawing order. The order matters for the ring:
    // the outer rectangle is filled first and the inner one covers its middle, which leaves a band
    // 2 points wide.
    auto fillBounds = [](const ns::Ref<ns::GraphicsContext>& context) {
        std::vector<ns::Rect> rects;
        for (const auto& fill : context->payloadsOf<ns::DrawOp::FillPath>())
            rects.push_back(fill.path->bounds());
        return rects;
    };
    // Windowed: a white ring 2 points inside the edge, black inside it.
    auto context = draw();
    EXPECT_EQ(fillBounds(context), (std::vector<ns::Rect>{ns::Rect(2, 2, 96, 56), ns::Rect(4, 4, 92, 52)}));
    EXPECT_TRUE(context->payloadsOf<ns::DrawOp::Image>().empty());
    // Windowed and active: the border inside the edge by 1.5, not interpolated.
    view->setIsActiveVideo(true);
    context = draw();
    EXPECT_TRUE(fillBounds(context).empty());
    auto images = context->payloadsOf<ns::DrawOp::Image>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, border);
    EXPECT_EQ(images[0].rect, ns::Rect(1.5, 1.5, 97, 57));
    EXPECT_TRUE(images[0].respectFlipped);
    // Interpolation belongs to the graphics state and not to the image payload, so it is read from
    // the recorded operation itself.
    ASSERT_EQ(context->opsOfKind(ns::DrawOp::Kind::Image).size(), 1u);
    EXPECT_EQ(context->opsOfKind(ns::DrawOp::Kind::Image)[0].state.interpolation, ns::ImageInterpolation::None);
    // Floating and active: the border over the whole view; not active: nothing.
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    images = draw()->payloadsOf<ns::DrawOp::Image>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, ns::Rect(0, 0, 100, 60));
    view->setIsActiveVideo(false);
    EXPECT_TRUE(draw()->flattenedOps().empty());
    KLThumbnailVideoView::recyclingVideoView(view);
}

// --- The pool ------------------------------------------------------------------------------------------

TEST_F(FloatingWindowBarTest, ThePoolKeepsEachViewOnceAndHandsOutResetViews)
{
    // The counts below are relative to this one, but they add up only if the pool starts empty.
    // Taking a view from a filled pool would lower the count by one first, and returning it would
    // merely reach the starting count, not one more.
    const size_t before = KLThumbnailVideoView::videoViewPoolCount();
    // Nil only makes sure the pool exists.
    KLThumbnailVideoView::recyclingVideoView(nullptr);
    EXPECT_EQ(KLThumbnailVideoView::videoViewPoolCount(), before);

    ns::Ref<KLThumbnailVideoView> view = KLThumbnailVideoView::getNewVideoView();
    ASSERT_NE(view, nullptr);
    auto host = ns::make<ns::View>(ns::Rect(0, 0, 300, 200));
    window()->contentView()->addSubview(host);
    host->addSubview(view);
    view->setFrame(ns::Rect(0, 0, 160, 90));
    // The view is given everything a reset has to undo: a user, the active border, the raised hand
    // and a place in a superview. Each of these is checked once it is back in the pool.
    view->startShowingVideo(kAnn);
    view->setIsActiveVideo(true);
    view->showRaiseHandButton();
    EXPECT_EQ(drawnIn(*view), kAnn);

    // Returned twice on purpose. The second call must not add another entry, or the pool would
    // later hand the same view to two users; hence the count grows by 1 and not by 2.
    KLThumbnailVideoView::recyclingVideoView(view);
    KLThumbnailVideoView::recyclingVideoView(view);
    EXPECT_EQ(KLThumbnailVideoView::videoViewPoolCount(), before + 1);
    EXPECT_TRUE(KLThumbnailVideoView::isInVideoViewPool(view.get()));
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(view->userID(), 0u);
    EXPECT_EQ(drawnIn(*view), 0u) << "the core stops drawing into a pooled view";
    EXPECT_FALSE(view->isActiveVideo());
    EXPECT_FALSE(view->isRaiseHandShown());

    // The pool hands out its first view, reset; then new ones.
    const Views pooledBefore = [&] {
        // Draining the pool shows its order. Views leave from the front and return at the back, so
        // the view recycled last is the last one out. The loop stops at 0 because a further call
        // would make a new view and go on without end.
        Views out;
        while (KLThumbnailVideoView::videoViewPoolCount() > 0)
            out.push_back(KLThumbnailVideoView::getNewVideoView());
        return out;
    }();
    ASSERT_EQ(pooledBefore.size(), before + 1);
    EXPECT_EQ(pooledBefore.back(), view);
    // With the pool empty this view has to be made new, which the 16 x 9 starting frame and the
    // user ID 0 show.
    ns::Ref<KLThumbnailVideoView> fresh = KLThumbnailVideoView::getNewVideoView();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->frame(), ns::Rect(0, 0, 16, 9));
    EXPECT_EQ(fresh->userID(), 0u);
    // The drained views go back, so the pool is filled again for whatever uses it during teardown.
    for (const auto& pooled : pooledBefore)
        KLThumbnailVideoView::recyclingVideoView(pooled);
    KLThumbnailVideoView::recyclingVideoView(fresh);
    host->removeFromSuperview();
}

// Taking a view and returning one behave differently on another thread: taking gives null at once,
// while returning waits for the main thread to do the work.
TEST_F(FloatingWindowBarTest, OffTheMainThreadThePoolGivesNothingAndRecyclesOnTheMainThread)
{
    ns::Ref<KLThumbnailVideoView> taken;
    // The main thread is blocked in join here, so this passes only because getNewVideoView returns
    // without waiting for the main thread.
    std::thread([&] { taken = KLThumbnailVideoView::getNewVideoView(); }).join();
    EXPECT_EQ(taken, nullptr);

    ns::Ref<KLThumbnailVideoView> view = KLThumbnailVideoView::getNewVideoView();
    ASSERT_NE(view, nullptr);
    view->startShowingVideo(kBob);
    // Counted after the view was taken, so the sum of one more holds whether the view came from
    // the pool or was made new.
    const size_t before = KLThumbnailVideoView::videoViewPoolCount();
    // Written by the worker and read by the main thread, hence atomic. It is set after the
    // recycling call returns, so seeing true means the view is already in the pool.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        KLThumbnailVideoView::recyclingVideoView(view);
        done = true;
    });
    // The worker waits until the main thread has recycled the view.
    for (int i = 0; i < 100000 && !done; ++i)
        ns::RunLoop::main().runFor(0.001);
    // Joined only after the run loop has been turning. Joining straight away would leave the
    // worker waiting for a main thread that is itself waiting for the worker.
    worker.join();
    EXPECT_EQ(KLThumbnailVideoView::videoViewPoolCount(), before + 1);
    EXPECT_EQ(view->userID(), 0u);
}

// Follows the same views through list, single video, list and speaker line, with the pool count as
// the balance: what the list gives up is exactly what the pool gains, and the other way round.
TEST_F(FloatingWindowBarTest, TheFloatingListTakesItsViewsFromThePoolAndGivesThemBack)
{
    floatTheList();
    const Views listed = panel()->videoViews();
    ASSERT_FALSE(listed.empty());
    // Taken while the list holds its views, so it counts only the spare ones. A pool of this size
    // plus the list's length means that each view has come back.
    const size_t pooled = KLThumbnailVideoView::videoViewPoolCount();
    for (const auto& view : listed)
        EXPECT_EQ(drawnIn(*view), view->userID());

    // The small single video: the list's views go back to the pool and the
    // core stops drawing into them.
    click(bar()->smallButton());
    EXPECT_EQ(floatingWindow()->displayingMode(), KLFloatingVideoMgr::kFloatingSingleSmall);
    EXPECT_TRUE(floatingWindow()->isVisible());
    EXPECT_TRUE(panel()->videoViews().empty());
    EXPECT_EQ(KLThumbnailVideoView::videoViewPoolCount(), pooled + listed.size());
    for (const auto& view : listed) {
        EXPECT_TRUE(KLThumbnailVideoView::isInVideoViewPool(view.get()));
        EXPECT_EQ(view->superview(), nullptr);
        EXPECT_EQ(drawnIn(*view), 0u);
    }

    // Back to the list: the views come from the pool, no new ones are made.
    const Views idle = KLThumbnailVideoView::pooledVideoViews();
    click(bar()->listButton());
    EXPECT_EQ(floatingWindow()->displayingMode(), KLFloatingVideoMgr::kFloatingUserList);
    const Views relisted = panel()->videoViews();
    ASSERT_EQ(relisted.size(), listed.size());
    EXPECT_EQ(KLThumbnailVideoView::videoViewPoolCount(), pooled);
    for (const auto& view : relisted) {
        EXPECT_NE(std::find(idle.begin(), idle.end(), view), idle.end()) << "a view was made instead of reused";
        EXPECT_EQ(drawnIn(*view), view->userID());
        EXPECT_EQ(view->window(), floatingWindow());
    }

    // Emptying the pool ends its views: the core forgets their surfaces.
    click(bar()->minimalButton());
    ASSERT_EQ(KLThumbnailVideoView::videoViewPoolCount(), pooled + listed.size());
    // The items are held here because the cleanup sets each view's videoItem to null. Without
    // these references there would be no valid pointer left with which to ask the core for the
    // surface.
    std::vector<ns::Ref<KXConfVideoViewItem>> items;
    for (const auto& view : listed)
        items.push_back(ns::protect(view->videoItem()));
    KLThumbnailVideoView::cleanUpVideoViewPool();
    EXPECT_EQ(KLThumbnailVideoView::videoViewPoolCount(), 0u);
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i]->videoItem(), nullptr);
        EXPECT_EQ(surface(items[i].get()), nullptr);
    }
}

// --- The bar ----------------------------------------------------------------------------------------------

TEST_F(FloatingWindowBarTest, TheBarLaysItsButtonsInARowOrAColumn)
{
    auto standalone = ns::make<KLFloatingVideoWindowBar>(ns::Rect(0, 0, 244, 32));
    // The bar builds its buttons in initWithFrame, not in its constructor, so a bar made by hand
    // needs this call before its buttons are used.
    standalone->initWithFrame();
    KLFloatingVideoWindowBar& b = *standalone;
    EXPECT_TRUE(b.isFlipped());
    EXPECT_FALSE(b.isVerticalLayout());
    EXPECT_TRUE(b.showVideoWhenSharingButton()->isHidden());
    // Tags; the swap button has its own.
    EXPECT_EQ(b.viewWithTag(101), b.minimalButton());
    EXPECT_EQ(b.viewWithTag(103), b.smallButton());
    EXPECT_EQ(b.viewWithTag(104), b.largeButton());
    EXPECT_EQ(b.viewWithTag(105), b.listButton());
    EXPECT_EQ(b.viewWithTag(106), b.showVideoWhenSharingButton());
    EXPECT_EQ(b.minimalButton()->toolTip(), "Hide thumbnail video");
    EXPECT_EQ(b.listButton()->toolTip(), "Show thumbnail video");
    EXPECT_EQ(b.showVideoWhenSharingButton()->toolTip(), "Switch to video");

    // The flag named vertical stands for a row: true puts the buttons side by side, false puts
    // them under each other. In a row they start at x 6 and advance by 26, and y 4 centres 24
    // points in a height of 32. In a column they advance by 24 from y 0. The order is minimal,
    // small, list, large, so hiding the list button moves the large one from the fourth place to
    // the third, from 84 to 58 in a row.
    struct Case {
        bool vertical;
        ns::Rect barFrame;
        bool listHidden;
        ns::Point minimal, small, list, large;
    };
    const Case cases[] = {
        {true, ns::Rect(0, 0, 244, 32), false, {6, 4}, {32, 4}, {58, 4}, {84, 4}},
        {true, ns::Rect(0, 0, 244, 32), true, {6, 4}, {32, 4}, {58, 4}, {58, 4}},
        {false, ns::Rect(0, 0, 32, 169), false, {4, 0}, {4, 24}, {4, 48}, {4, 72}},
        {false, ns::Rect(0, 0, 32, 169), true, {4, 0}, {4, 24}, {4, 48}, {4, 48}},
    };
    for (const Case& c : cases) {
        b.setFrame(c.barFrame);
        b.setIsVerticalLayout(c.vertical);
        b.setListbuttonHidden(c.listHidden);
        SCOPED_TRACE(std::string(c.vertical ? "row" : "column") + (c.listHidden ? " without list" : ""));
        EXPECT_EQ(b.listButton()->isHidden(), c.listHidden);
        EXPECT_EQ(b.minimalButton()->frame(), ns::Rect(c.minimal, ns::Size(24, 24)));
        EXPECT_EQ(b.smallButton()->frame(), ns::Rect(c.small, ns::Size(24, 24)));
        // A hidden list button has no place of its own, so its frame is not compared and the point
        // in that row of the table goes unused.
        if (!c.listHidden) {
            EXPECT_EQ(b.listButton()->frame(), ns::Rect(c.list, ns::Size(24, 24)));
        }
        EXPECT_EQ(b.largeButton()->frame(), ns::Rect(c.large, ns::Size(24, 24)));
    }
    // The rounded gradient: at 90 degrees in a row, 0 in a column.
    for (bool vertical : {true, false}) {
        b.setIsVerticalLayout(vertical);
        auto context = ns::GraphicsContext::create(b.bounds().size, true);
        ns::GraphicsContext::Scope scope(context);
        b.drawRect(b.bounds());
        EXPECT_EQ(context->payloadsOf<ns::DrawOp::Gradient>().size(), 1u);
    }
}

// Runs through the codes on one bar, so each step also checks that the button selected before goes
// back to its normal image.
TEST_F(FloatingWindowBarTest, SelectingAButtonShowsItsSelectedImageAndNoOtherCodeSelectsAny)
{
    auto standalone = ns::make<KLFloatingVideoWindowBar>(ns::Rect(0, 0, 244, 32));
    standalone->initWithFrame();
    KLFloatingVideoWindowBar& b = *standalone;
    struct Button {
        KLFloatingControlButton* button;
        const char* normal;
        const char* selected;
        int code;
    };
    const Button buttons[] = {
        {b.minimalButton(), "floating_minimal_view_normal", "floating_minimal_view_selected", 101},
        {b.smallButton(), "floating_small_active_speaker_normal", "floating_small_active_speaker_selected", 103},
        {b.largeButton(), "floating_big_active_speaker_normal", "floating_big_active_speaker_selected", 104},
        {b.listButton(), "floating_thumbnail_normal", "floating_thumbnail_selected", 105},
    };
    // The codes 102, 106 and 0 belong to none of the four mode buttons. 106 is the swap button's
    // tag, and selecting it leaves the four with their normal images.
    for (int code : {101, 103, 104, 105, 102, 106, 0}) {
        b.selectButton(code);
        for (const Button& button : buttons) {
            const ns::Ref<ns::Image> expected = barImage(button.code == code ? button.selected : button.normal);
            // Guards the comparisons below: a missing image and a button without an image would
            // both be null and count as equal.
            ASSERT_NE(expected, nullptr);
            SCOPED_TRACE("code " + std::to_string(code) + ", button " + std::to_string(button.code));
            EXPECT_EQ(button.button->image(), expected);
            EXPECT_EQ(button.button->pressImage(), expected);
            EXPECT_EQ(button.button->hoverImage(), expected);
        }
    }
}

// The bar can sit in a window that knows nothing of the floating modes. A click must then neither
// fail nor resize that window.
TEST_F(FloatingWindowBarTest, AModeButtonAsksOnlyAWindowThatAnswersIt)
{
    // A plain window does not answer the modes: the button only selects itself.
    auto plain = ns::make<ns::Window>(ns::Rect(100, 100, 300, 100), ns::WindowStyleMask::Borderless);
    auto standalone = ns::make<KLFloatingVideoWindowBar>(ns::Rect(0, 0, 244, 32));
    standalone->initWithFrame();
    plain->contentView()->addSubview(standalone);
    plain->orderFront();
    click(standalone->largeButton());
    EXPECT_EQ(standalone->largeButton()->image(), barImage("floating_big_active_speaker_selected"));
    // In the floating window the large button leads to 644 x 394, so an unchanged frame shows that
    // this window was not asked for the mode.
    EXPECT_EQ(plain->frame(), ns::Rect(100, 100, 300, 100));
    plain->orderOut();
}

TEST_F(FloatingWindowBarTest, TheSwapButtonShowsForAReceivedShareAndSwapsIt)
{
    floatTheList();
    // Ends my own share as far as the core reports it, but the strip is not told, so the floating
    // window and its bar stay available for the checks.
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    ASSERT_NE(bar(), nullptr);
    bar()->updateButtons();
    EXPECT_TRUE(bar()->showVideoWhenSharingButton()->isHidden()) << "no share received";

    // Ann's share arrives in the meeting window.
    core().setAnswer("IRnxShareAPI", 0, 20, 1);
    conf().shareSim().setUserSharing(kAnn, true);
    registry()->startReceivingShareWithUserId(kAnn);
    ASSERT_TRUE(KXConfHelper::sharedConfHelper()->isReceivingSharing2MainWnd());
    ASSERT_FALSE(main()->isWindowShowingVideo());
    // A row is set explicitly because the expected place is that of a row: the swap button is
    // counted from the right end, 24 for its width and 6 for the margin, which matches the margin
    // on the left.
    bar()->setIsVerticalLayout(true);
    bar()->updateButtons();
    KLFloatingControlButton* swap = bar()->showVideoWhenSharingButton();
    ASSERT_FALSE(swap->isHidden());
    EXPECT_EQ(swap->frame(), ns::Rect(bar()->frame().size.width - 30, 4, 24, 24));
    EXPECT_EQ(swap->image(), barImage("ic_switchtovideowhensharing_normal"));
    EXPECT_EQ(swap->pressImage(), barImage("ic_switchtovideowhensharing_press"));
    EXPECT_EQ(swap->hoverImage(), barImage("ic_switchtovideowhensharing_normal"));
    EXPECT_EQ(swap->toolTip(), "Swap shared screen with video");
    EXPECT_EQ(bar()->smallButton()->toolTip(), "Show small active speaker video");
    EXPECT_EQ(bar()->largeButton()->toolTip(), "Show large active speaker video");

    // The button swaps: the meeting window shows the videos, the share floats.
    floatingWindow()->orderFront();
    click(swap);
    EXPECT_TRUE(main()->isWindowShowingVideo());
    bar()->updateButtons();
    EXPECT_EQ(bar()->smallButton()->toolTip(), "Show small sharing view");
    EXPECT_EQ(bar()->largeButton()->toolTip(), "Show large sharing view");

    // In a column the swap button sits at the bottom.
    bar()->setFrame(ns::Rect(0, 0, 32, 169));
    bar()->setIsVerticalLayout(false);
    EXPECT_EQ(swap->frame(), ns::Rect(4, 145, 24, 24));

    // With nobody sending video there is nothing to swap.
    core().setAnswer("IRnxConfMgrAPI", 0, 126, 1);
    bar()->updateButtons();
    EXPECT_TRUE(swap->isHidden());
    // The wording about sharing goes away together with the swap, even though the mode buttons
    // themselves stay.
    EXPECT_EQ(bar()->smallButton()->toolTip(), "Show small active speaker video");
}

// Starts from the one state that offers the swap and takes away a single condition at a time. Each
// row must hide the button and its undo must bring it back, so a condition that was no longer
// checked would show up under its own name.
TEST_F(FloatingWindowBarTest, TheSwapButtonNeedsEachOfItsFiveConditions)
{
    // Ann's share arrives alone in the meeting window while others send
    // video: the one state that offers the swap.
    floatTheList();
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    conf().shareSim().setUserSharing(kAnn, true);
    registry()->startReceivingShareWithUserId(kAnn);
    ASSERT_TRUE(KXConfHelper::sharedConfHelper()->isReceivingSharing2MainWnd());
    ASSERT_FALSE(registry()->isDualMode());
    KLFloatingControlButton* swap = bar()->showVideoWhenSharingButton();
    // The host's layout, as the core reports it to a view-only attendee
    // on the media router (conference status 133).
    auto hostLayout = [this](bool attendee, int32_t layout) {
        // The answers are set before the notification is sent, since the notification carries no
        // layout itself and the receivers have to read it from the core.
        core().setAnswer("IRnxConfMgrAPI", 0, 35, attendee ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 50, attendee ? 2 : 0);
        core().setAnswer("IRnxConfStatus", 0, 46, layout);
        confUI({"8", "133", "0"});
    };
    // Sets one or two screens, the second starting at x 1440 where the first ends. Changing the
    // list is followed by a recheck of the display style, so that the registry's dual mode is
    // current when the row asserts it.
    auto screens = [this](size_t count) {
        std::vector<ns::ScreenDescription> list = {screen(ns::Rect(0, 0, 1440, 900))};
        if (count == 2)
            list.push_back(screen(ns::Rect(1440, 0, 1280, 800)));
        ns::Screen::configure(list);
        registry()->displayStyleHelper()->reCheckDisplayStyle();
    };
    // One condition with the steps to remove and restore it. The rows run one after the other in
    // the same meeting, so undo has to return to the starting state or the next row would fail for
    // the wrong reason. The ASSERTs inside the steps confirm that the change really took effect.
    struct Row {
        const char* missing;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const Row rows[] = {
        {"a share in the meeting window",
         [&] {
             conf().shareSim().setUserSharing(kAnn, false);
             main()->stopReceivingShareWithUserId(kAnn);
         },
         [&] {
             conf().shareSim().setUserSharing(kAnn, true);
             registry()->startReceivingShareWithUserId(kAnn);
         }},
        {"the share without the videos beside it",
         [&] {
             KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(true);
             main()->switchSplitViewFromMenu();
             ASSERT_TRUE(main()->isShowSharingWithSplitView());
         },
         [&] {
             KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(false);
             main()->switchSplitViewFromMenu();
             ASSERT_FALSE(main()->isShowSharingWithSplitView());
         }},
        {"somebody sending video", [&] { core().setAnswer("IRnxConfMgrAPI", 0, 126, 1); },
         [&] { core().setAnswer("IRnxConfMgrAPI", 0, 126, 0); }},
        {"one monitor",
         [&] {
             Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
             screens(2);
             ASSERT_TRUE(registry()->isDualMode());
         },
         [&] {
             screens(1);
             ASSERT_FALSE(registry()->isDualMode());
         }},
        {"an attendee choosing between share and videos",
         [&] {
             hostLayout(true, 1 | 4);
             ASSERT_TRUE(main()->shouldAttendeeFollowSharingViewSwitchLayout());
         },
         [&] { hostLayout(false, 0); }},
    };
    // Makes sure the button is offered to begin with; otherwise the hidden checks below would pass
    // without proving anything.
    bar()->updateButtons();
    ASSERT_FALSE(swap->isHidden());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("without ") + row.missing);
        row.apply();
        bar()->updateButtons();
        EXPECT_TRUE(swap->isHidden());
        row.undo();
        bar()->updateButtons();
        EXPECT_FALSE(swap->isHidden());
    }
}

// Takes the bar away, then toggles the meeting controls with the setting that keeps them from
// hiding. The bar must be back in the view tree without the mouse entering the window.
TEST_F(FloatingWindowBarTest, MeetingControlsKeptVisibleBringTheBarBack)
{
    floatTheList();
    floatingWindow()->updateWindowBarShowing(false);
    ASSERT_EQ(bar()->superview(), nullptr);
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, true);
    registry()->toggleMeetingControls();
    EXPECT_NE(bar()->superview(), nullptr);
    // The helper is a shared object, so the setting is put back to false here and does not stay on
    // after the test.
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, false);
}

// --- The window -------------------------------------------------------------------------------------------

TEST_F(FloatingWindowBarTest, EachModeTakesItsSizeKeepingTheTopLeftCornerAndSelectsItsButton)
{
    floatTheList();
    KXFloatVideoPListWindow& w = *floatingWindow();
    // Gives a top left corner of (300, 450), from which each size fits: the large video reaches
    // down to 450 - 394 = 56 and right to 300 + 644 = 944. Nearer to an edge the window would be
    // moved and the corner check would no longer apply.
    w.setFrame(ns::Rect(300, 300, 500, 150), true);
    struct Case {
        int mode;
        ns::Size size;
        const char* selectedImage;
        bool barShown;
    };
    // The talking line has the speaker line's size but no bar and no button. The small video
    // follows it once more, to show that the bar comes back and to leave a single video with
    // height 169 for the checks after the loop.
    const Case cases[] = {
        {KLFloatingVideoMgr::kFloatingMinimal, ns::Size(244, 68), "floating_minimal_view_selected", true},
        {KLFloatingVideoMgr::kFloatingSingleSmall, ns::Size(244, 169), "floating_small_active_speaker_selected", true},
        {KLFloatingVideoMgr::kFloatingSingleLarge, ns::Size(644, 394), "floating_big_active_speaker_selected", true},
        {KLFloatingVideoMgr::kFloatingTalking, ns::Size(244, 68), nullptr, false},
        {KLFloatingVideoMgr::kFloatingSingleSmall, ns::Size(244, 169), "floating_small_active_speaker_selected", true},
    };
    for (const Case& c : cases) {
        // Read anew for each row, so a row is compared with the place the previous mode left. From
        // (300, 450), the minimal size gives a frame origin of (300, 382).
        const ns::Point corner = topLeft(w);
        w.resetDisplayingMode(c.mode);
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        EXPECT_EQ(w.displayingMode(), c.mode);
        EXPECT_EQ(w.frame().size, c.size);
        EXPECT_EQ(topLeft(w), corner);
        EXPECT_EQ(w.windowBar()->isHidden(), !c.barShown);
        EXPECT_TRUE(w.isVerticalLayout());
        // The bar runs along the top, across the window.
        EXPECT_EQ(w.windowBar()->frame(), ns::Rect(0, c.size.height - 32, c.size.width, 32));
        if (c.selectedImage) {
            ns::View* selected = w.windowBar()->viewWithTag(floatingWindowBarCodeOfMode(c.mode));
            auto* button = dynamic_cast<KLFloatingControlButton*>(selected);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->image(), barImage(c.selectedImage));
        }
    }
    // Along the left side: the bar is a column of the window's height.
    w.reLayout(false);
    EXPECT_FALSE(w.isVerticalLayout());
    EXPECT_FALSE(w.windowBar()->isVerticalLayout());
    EXPECT_EQ(w.windowBar()->frame(), ns::Rect(0, 0, 32, 169));
    // Hiding a single video forgets its mode; the list keeps its own.
    w.hideWindow(true);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.displayingMode(), KXFloatVideoPListWindow::kDisplayingModeNone);
    // The window is hidden with no mode at this point, so the list has to be set again before its
    // hiding can be checked.
    w.resetDisplayingMode(KLFloatingVideoMgr::kFloatingUserList);
    w.hideWindow(true);
    EXPECT_EQ(w.displayingMode(), KLFloatingVideoMgr::kFloatingUserList);
}

TEST_F(FloatingWindowBarTest, TheFloatingWindowStaysOutOfTheSharedPicture)
{
    floatTheList();
    KXFloatVideoPListWindow& w = *floatingWindow();
    ns::Ref<ns::Screen> screen = w.screen();
    ASSERT_NE(screen, nullptr);
    // An ordinary window over the same place is captured; the floating
    // videos, over the very screen being shared, are not.
    auto other = ns::make<ns::Window>(w.frame(), ns::WindowStyleMask::Titled);
    other->orderFront();
    // The list is a snapshot, taken once both windows are on screen. The ordinary window proves
    // that the capture works at all, and the visibility check below rules out that the floating
    // window is absent merely because it is hidden.
    const std::vector<uint32_t> captured = ns::WindowList::windowsCapturedOnDisplay(screen->screenNumber());
    const auto has = [&](const ns::Window& window) {
        return std::find(captured.begin(), captured.end(), uint32_t(window.windowNumber())) != captured.end();
    };
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(has(w));
    EXPECT_TRUE(has(*other));
    other->close();
}

// Checks both ends of the remembered place: it is used when the window was moved by the mode
// change alone, and dropped as soon as the user drags.
TEST_F(FloatingWindowBarTest, ALargeVideoMovesIntoTheScreenAndGoesBackUnlessTheUserMovedIt)
{
    floatTheList();
    KXFloatVideoPListWindow& w = *floatingWindow();
    click(bar()->smallButton());
    ASSERT_EQ(w.displayingMode(), KLFloatingVideoMgr::kFloatingSingleSmall);
    const ns::Rect screen = ns::Screen::screens().front()->frame();
    // Near the right edge: a large video would leave the screen.
    const ns::Point corner(screen.size.width - 300, 600);
    w.setFrameTopLeftPoint(corner);

    click(bar()->largeButton());
    EXPECT_EQ(w.displayingMode(), KLFloatingVideoMgr::kFloatingSingleLarge);
    EXPECT_EQ(w.frame().size, ns::Size(644, 394));
    EXPECT_TRUE(ns::containsRect(screen, w.frame()));
    EXPECT_EQ(ns::maxX(w.frame()), ns::maxX(screen));
    EXPECT_TRUE(w.isNeedRecoverWindowLocation());
    click(bar()->smallButton());
    EXPECT_EQ(w.frame().size, ns::Size(244, 169));
    EXPECT_EQ(topLeft(w), corner) << "back where it was";
    EXPECT_FALSE(w.isNeedRecoverWindowLocation());

    // Moved by hand while large: it stays where the user put it.
    click(bar()->largeButton());
    ASSERT_TRUE(w.isNeedRecoverWindowLocation());
    const ns::Rect barInScreen = w.convertRectToScreen(bar()->frame());
    // A free spot on the bar: in a width of 644 it lies at x 544, right of the mode buttons, which
    // end at 108, and left of the swap button's place, which begins at 614. Pressing on a button
    // would click it instead of dragging the window.
    const ns::Point grab(ns::maxX(barInScreen) - 100, ns::midY(barInScreen));
    drag(grab, ns::Point(grab.x - 200, grab.y - 100));
    EXPECT_FALSE(w.isNeedRecoverWindowLocation());
    const ns::Point moved = topLeft(w);
    // Speaker line instead of small video: leaving the large size must respect the user's place
    // whichever smaller mode follows.
    click(bar()->minimalButton());
    EXPECT_EQ(w.displayingMode(), KLFloatingVideoMgr::kFloatingMinimal);
    EXPECT_EQ(topLeft(w), moved);
    EXPECT_EQ(w.frame().size, ns::Size(244, 68));
}

TEST_F(FloatingWindowBarTest, TheWindowIsDraggedByItsBarAndByItsVideos)
{
    // A screen wide enough that the moves below stay clear of its edges,
    // where a dropped list would dock.
    ns::Screen::configure({{ns::Rect(0, 0, 2560, 1440), ns::Rect(0, 0, 2560, 1415), 1.0, "Wide"}});
    floatTheList();
    KXFloatVideoPListWindow& w = *floatingWindow();
    w.setFrame(ns::Rect(400, 300, 740, 171), true);
    // The panel is given the area below the bar, 171 - 32 = 139 high, so that it lays out videos
    // that can be pressed further down.
    panel()->onFrameChanged(ns::Rect(0, 0, 740, 139));
    ASSERT_FALSE(panel()->videoViews().empty());

    // By the bar, away from its buttons.
    const ns::Point start = topLeft(w);
    const ns::Rect barInScreen = w.convertRectToScreen(bar()->frame());
    // At x 680 of 740 this lies between the mode buttons and the swap button's place, which begins
    // at 710, so the press reaches the bar itself.
    const ns::Point grab(ns::maxX(barInScreen) - 60, ns::midY(barInScreen));
    // The window's corner goes from (400, 471) to (280, 511). Both drag flags must be clear after
    // the release, so that the next press starts as a new drag.
    drag(grab, ns::Point(grab.x - 120, grab.y + 40));
    EXPECT_EQ(topLeft(w), ns::Point(start.x - 120, start.y + 40));
    EXPECT_FALSE(w.isDragging());
    EXPECT_FALSE(w.hasDragged());

    // By a video: the window moves, and the video remembers where the window
    // was when pressed.
    KLThumbnailVideoView* video = panel()->videoViews().front().get();
    const ns::Point before = topLeft(w);
    // Kept before the drag because windowPos holds the frame's origin at the time of the press,
    // not the corner and not the place after the move.
    const ns::Point origin = w.frame().origin;
    const ns::Rect videoInScreen = w.convertRectToScreen(video->superview()->convertRectToView(video->frame(), nullptr));
    const ns::Point press = centre(videoInScreen);
    drag(press, ns::Point(press.x + 50, press.y + 70));
    EXPECT_EQ(topLeft(w), ns::Point(before.x + 50, before.y + 70));
    EXPECT_EQ(video->windowPos(), origin);

    // Outside floating mode a video does not move its window.
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    ASSERT_FALSE(KLThumbnailVideoView::isFloatingVideoMode());
    const ns::Point still = topLeft(w);
    // Worked out again because the window has moved since; the earlier rectangle would put the
    // press beside the video.
    const ns::Rect again = w.convertRectToScreen(video->superview()->convertRectToView(video->frame(), nullptr));
    drag(centre(again), ns::Point(ns::midX(again) + 30, ns::midY(again)));
    EXPECT_EQ(topLeft(w), still);
}

TEST_F(FloatingWindowBarTest, TheBarShowsOnHoverAndTheListButtonNeedsTwoUsers)
{
    floatTheList();
    KXFloatVideoPListWindow& w = *floatingWindow();
    // The window's views lie in its tracking view.
    ns::View* content = w.trackingView();
    w.updateWindowBarShowing(false);
    EXPECT_EQ(bar()->superview(), nullptr);
    w.updateWindowBarShowing(true);
    EXPECT_EQ(bar()->superview(), content);
    ASSERT_FALSE(content->subviews().empty());
    // Later subviews lie above earlier ones, so the bar must be the last. Under the list it would
    // be covered and its buttons could not be clicked.
    EXPECT_EQ(content->subviews().back().get(), bar()) << "the bar is above the list";

    // An attendee who follows the host never gets the bar.
    w.setIsAttendeeFollowingHost(true);
    w.updateWindowBarShowing(true);
    EXPECT_EQ(bar()->superview(), nullptr);
    // Following is switched off before the talking line is tried, so that the missing bar there is
    // due to the mode alone.
    w.setIsAttendeeFollowingHost(false);

    // The talking line has no bar, even on hover.
    w.resetDisplayingMode(KLFloatingVideoMgr::kFloatingTalking);
    w.updateWindowBarShowing(true);
    EXPECT_EQ(bar()->superview(), nullptr);
    w.resetDisplayingMode(KLFloatingVideoMgr::kFloatingUserList);
    w.updateWindowBarShowing(true);
    EXPECT_EQ(bar()->superview(), content);

    // Nine users: the list button shows; alone, it goes and the large button moves in.
    w.updateControlBarStatus();
    EXPECT_FALSE(bar()->listButton()->isHidden());
    // These eight are everybody but me. Their video stops first and then they leave, which brings
    // the list of video users below two.
    for (uint32_t id : {kAnn, kBob, 20u, 21u, 22u, 23u, 24u, 25u})
        setVideo(id, false);
    for (uint32_t id : {kAnn, kBob, 20u, 21u, 22u, 23u, 24u, 25u})
        conf().removeUser(id);
    ASSERT_LT(KXConfHelper::sharedConfHelper()->getCountOfVideoUserList(), 2);
    w.relayoutUI();
    EXPECT_TRUE(bar()->listButton()->isHidden());
    // The list button's place in a row, 6 + 2 * 26 = 58, is taken over by the large button, which
    // otherwise stands at 84.
    EXPECT_EQ(bar()->largeButton()->frame().origin.x, 58);
}

} // namespace floatingwindowbar
} // namespace confuitest
