// The layout manager's geometry of the meeting window: the first-run sizes
// from the screen, the minimum sizes, the resizing rectangles from the
// window's content and the meeting's state, and the video rectangles inside
// the active-speaker and second-monitor views. The region base classes.
#include "conf_ui_module/loader/MeetingUIFixture.h"
#include "conf_ui_module/GeometryPrinting.h"

#include "frame/layout/KXConfView.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/layout/KXViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXConfSharingView.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"

#include "ns/View.h"
#include "ns/Window.h"

namespace confuitest {
namespace layout {

class LayoutMgrTest : public MeetingUITest {
protected:
    // A plain titled window whose content area is w by h, on the first screen.
    ns::Ref<ns::Window> windowWithContent(double w, double h)
    {
        return ns::make<ns::Window>(ns::Rect(10, 10, w, h), ns::WindowStyleMask::Titled);
    }
    void showStrip(bool shown) { core().setAnswer("IRnxConfMgrAPI", 0, 127, shown ? 0 : 1); }
};

TEST_F(LayoutMgrTest, FirstRunSizesFollowTheScreenHeight)
{
    struct Case {
        double screenHeight;
        ns::Size active;
        ns::Rect mainView;
        ns::Size mainViewMin;
    };
    // 0.618 of the height above 900 points (capped at 1200), 0.7 up to it,
    // rounded down to a multiple of 9 and never under 480; the strip adds a
    // row of 16:9 videos (at least 160 x 90) and 2 x 10 points.
    const Case cases[] = {
        {1080, {1184, 666}, {0, 0, 1184, 776}, {360, 220}},
        {900, {1120, 630}, {0, 0, 1120, 740}, {360, 213}},
        {600, {848, 480}, {0, 0, 848, 590}, {360, 201}},
        {1600, {1312, 738}, {0, 0, 1312, 857}, {376, 235}},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenHeight);
        ns::Screen::configure({screen(ns::Rect(0, 0, 2560, c.screenHeight))});
        auto w = windowWithContent(400, 300);
        EXPECT_EQ(layout()->getActiveViewFirstRunSize(w.get()), c.active);
        EXPECT_EQ(layout()->getMainViewFirstRunRect(w.get()), c.mainView);
        EXPECT_EQ(layout()->getActiveViewFirstRunRect(w.get()),
                  ns::Rect(0, c.mainView.size.height - c.active.height, c.active.width, c.active.height));
        EXPECT_EQ(layout()->getMainViewMinSize(w.get()), c.mainViewMin);
        // The window's minimum adds the title bar.
        EXPECT_EQ(layout()->getMainWindowMinSize(w.get()),
                  ns::Size(c.mainViewMin.width, c.mainViewMin.height + ns::kTitleBarHeight));
    }
}

TEST_F(LayoutMgrTest, TheSidePanelNarrowsTheMainViewAndWidensTheMinimum)
{
    ns::Screen::configure({screen(ns::Rect(0, 0, 1920, 1080))});
    startMeeting();
    auto w = windowWithContent(1200, 700);
    EXPECT_EQ(layout()->getMainViewResizingRect(w.get()), ns::Rect(0, 0, 1200, 700));
    main()->setSidePanel(true, 320);
    EXPECT_EQ(layout()->getMainViewResizingRect(w.get()), ns::Rect(0, 0, 880, 700));
    // The default panel width goes on both dimensions of the minimum.
    EXPECT_EQ(layout()->getMainWindowMinSize(w.get()), ns::Size(360 + 320, 220 + 320 + ns::kTitleBarHeight));
    // With the meeting's non-verbal feedback the panel is wider by default.
    core().setAnswer("IRnxConfContext", 0, 211, 1);
    EXPECT_EQ(KXConfLayoutMgr::getDefaultSidePanelWidth(), 370);
    EXPECT_EQ(layout()->getMainWindowMinSize(w.get()), ns::Size(360 + 370, 220 + 370 + ns::kTitleBarHeight));
    hideSlot("IRnxConfMgrAPI", 101);
    EXPECT_EQ(KXConfLayoutMgr::getDefaultSidePanelWidth(), 320);
}

TEST_F(LayoutMgrTest, AnAttachedShareStatusWindowRaisesTheMinimum)
{
    struct Case {
        const char* name;
        ns::Size status;
        bool attached;
        int barType;
        ns::Size minimum;
    };
    // The meeting window's own minimum on this screen is 360 x 220.
    const Case cases[] = {
        {"larger and attached", {500, 100}, true, 2, {500, 220}},
        {"taller and attached", {200, 400}, true, 2, {360, 400}},
        {"not attached", {500, 400}, false, 2, {360, 220}},
        {"on the computer-audio bar", {500, 400}, true, 3, {360, 220}},
    };
    ns::Screen::configure({screen(ns::Rect(0, 0, 1920, 1080))});
    startMeeting();
    EXPECT_EQ(layout()->getMainViewMinSize(window()), ns::Size(360, 220));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLFitBar* bar = registry()->fitbarMgr()->getViewingFitBar(window(), c.barType);
        ASSERT_NE(bar, nullptr);
        auto status = ns::make<KLFitStatusWindow>(ns::Rect(0, 0, c.status.width, c.status.height));
        status->setNeedAttachShareWnd(c.attached);
        bar->setFitWindow(status);
        EXPECT_EQ(layout()->getMainViewMinSize(window()), c.minimum);
        status->setNeedAttachShareWnd(false);
    }
    // Another window has no bar.
    auto other = windowWithContent(400, 300);
    EXPECT_EQ(registry()->fitbarMgr()->getFitBar(other.get()), nullptr);
}

TEST_F(LayoutMgrTest, RegionsOfAWindowOf1200By700)
{
    // One 1440 x 900 screen: first-run main view 1120 x 740, so a content of
    // 1200 x 700 is not larger in both dimensions and the strip keeps its
    // first-run video of 160 x 90 (a strip of 110).
    struct Case {
        const char* name;
        bool strip;
        bool wall;
        bool embedded;
        ns::Rect active;
        ns::Rect sharing;
        ns::Rect buttons;
    };
    const Case cases[] = {
        // The active video is pillar-boxed below the strip; outside the
        // window the strip leaves the buttons riding over the video's top
        // edge, short of the toolbar's top view and 10 points.
        {"strip shown", true, false, false, {0, 110, 1200, 590}, {0, 110, 1200, 590}, {76, 3, 1038, 36}},
        {"no strip", false, false, false, {0, 0, 1200, 700}, {0, 0, 1200, 700}, {0, 3, 1190, 36}},
        // Embedded in the window, the buttons sit just below the strip, or at
        // the top bar's height when it shows no videos.
        {"strip shown, embedded", true, false, true, {0, 110, 1200, 590}, {0, 110, 1200, 590}, {76, 115, 1048, 36}},
        {"no strip, embedded", false, false, true, {0, 0, 1200, 700}, {0, 0, 1200, 700}, {0, 3, 1200, 36}},
        // The gallery docks the buttons in the corner.
        {"gallery", true, true, true, {0, 0, 1200, 700}, {0, 0, 1200, 700}, {3, 3, 1190, 36}},
    };
    startMeeting();
    auto w = windowWithContent(1200, 700);
    ns::View* stripView = registry()->thumbnailController()->view();
    ASSERT_NE(stripView, nullptr);
    ns::View* stripParent = stripView->superview();
    ASSERT_NE(stripParent, nullptr);
    auto keepStrip = ns::protect(stripView);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showStrip(c.strip);
        main()->setIsWallViewMode(c.wall);
        if (!c.embedded)
            stripView->removeFromSuperview();
        else if (!stripView->superview())
            stripParent->addSubview(keepStrip);
        EXPECT_EQ(registry()->thumbnailController()->isEmbed2MainWnd(), c.embedded);
        EXPECT_EQ(layout()->getActiveViewResizingRect(w.get()), c.active);
        EXPECT_EQ(layout()->getSharingViewResizingRect(w.get()), c.sharing);
        EXPECT_EQ(layout()->getButtonsContainerViewResizingRect(w.get()), c.buttons);
        EXPECT_EQ(layout()->getToolbarViewResizingRect(w.get()), ns::Rect(0, 647, 1200, 53));
        EXPECT_EQ(layout()->getTopbarViewResizingRect(w.get()), ns::Rect(768, 3, 430, 36));
    }
}

TEST_F(LayoutMgrTest, VideoInsideTheActiveAndTheSecondWindowsView)
{
    struct Case {
        ns::Rect view;
        bool strip;
        ns::Rect active;
        ns::Rect aux;
    };
    const Case cases[] = {
        // Wider than 16:9: pillar box with the strip; without it the video
        // fills the width and overflows evenly.
        {{0, 0, 1000, 400}, true, {144, 0, 711, 400}, {144, 0, 711, 400}},
        {{0, 0, 1000, 400}, false, {0, -81, 1000, 562}, {144, 0, 711, 400}},
        // Taller: at the bottom with the strip, the whole view without it;
        // the second window always letterboxes in the middle.
        {{0, 0, 800, 600}, true, {0, 150, 800, 450}, {0, 75, 800, 450}},
        {{0, 0, 800, 600}, false, {0, 0, 800, 600}, {0, 75, 800, 450}},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " strip " << c.strip);
        showStrip(c.strip);
        EXPECT_EQ(layout()->getActiveViewVideoRectInActiveView(c.view, window()), c.active);
        EXPECT_EQ(layout()->getAuxActiveViewVideoRectInActiveView(c.view, nullptr), c.aux);
    }
    // In full screen the video takes the whole view, moved to the origin.
    main()->setIsFullScreen(true);
    EXPECT_EQ(layout()->getActiveViewVideoRectInActiveView(ns::Rect(5, 6, 800, 600), window()),
              ns::Rect(0, 0, 800, 600));
    // From the view's flipped coordinates to the main view's.
    EXPECT_EQ(layout()->getActiveViewVideoRectInMainView(ns::Rect(144, 0, 711, 400), ns::Rect(0, 110, 1000, 400)),
              ns::Rect(144, 110, 711, 400));
}

TEST_F(LayoutMgrTest, NoWindowCountsAsZeroButTheConstantsStay)
{
    startMeeting();
    EXPECT_EQ(layout()->getMainViewResizingRect(nullptr), ns::Rect());
    EXPECT_EQ(layout()->getToolbarViewResizingRect(nullptr), ns::Rect(0, -53, 0, 53));
    EXPECT_EQ(layout()->getTopbarViewResizingRect(nullptr), ns::Rect(-432, 3, 430, 36));
    // No screen: the smallest first run.
    EXPECT_EQ(layout()->getActiveViewFirstRunSize(nullptr), ns::Size(848, 480));
    EXPECT_EQ(layout()->getMainWindowFirstRunRect(nullptr), ns::Rect());
    EXPECT_EQ(layout()->getRectInScreenForView(nullptr), ns::Rect());
}

TEST_F(LayoutMgrTest, CurrentRectanglesAreTheRegionsFramesNow)
{
    startMeeting();
    meetingReady();
    // The regions whose views come with their features get views of the
    // test's; until a region has its view its rectangle is zero. The share
    // area is the window's own from the start.
    KXConfToolbarController* toolbar = main()->toolbarController();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(main()->sharingViewController(), nullptr);
    ASSERT_NE(main()->confInfoViewController(), nullptr);
    EXPECT_NE(layout()->getSharingViewCurrentRect(window()), ns::Rect());
    EXPECT_EQ(layout()->getTopbarViewCurrentRect(window()), toolbar->topbarView()->frame());
    auto regionView = [] { return ns::make<ns::View>(ns::Rect(1, 2, 3, 4)); };
    main()->sharingViewController()->setSharingVideo(ns::make<KXConfSharingView>(ns::Rect(1, 2, 3, 4)));
    main()->confInfoViewController()->setView(regionView());
    toolbar->setToolbarView(ns::make<KXConfToolbarView>(ns::Rect(1, 2, 3, 4)));
    toolbar->setTopbarView(regionView());
    toolbar->setButtonContainer(ns::make<KXConfButtonContainer>(ns::Rect(1, 2, 3, 4)));
    auto quickStart = ns::make<KLQuickStartMgr>();
    quickStart->setView(regionView());
    main()->setQuickStartMgr(quickStart);
    struct Case {
        const char* name;
        ns::Rect (KXConfLayoutMgr::*current)(ns::Window*) const;
        ns::View* view;
    };
    const Case cases[] = {
        {"main view", &KXConfLayoutMgr::getMainViewCurrentRect, main()->mainViewController()->view()},
        {"active view", &KXConfLayoutMgr::getActiveViewCurrentRect, main()->activeVideoController()->view()},
        {"share view", &KXConfLayoutMgr::getSharingViewCurrentRect, main()->sharingViewController()->sharingVideo()},
        {"information line", &KXConfLayoutMgr::getInfoViewCurrentRect, main()->confInfoViewController()->view()},
        {"toolbar", &KXConfLayoutMgr::getToolbarViewCurrentRect, toolbar->toolbarView()},
        {"top bar", &KXConfLayoutMgr::getTopbarViewCurrentRect, toolbar->topbarView()},
        {"button container", &KXConfLayoutMgr::getButtonsContainerViewCurrentRect, toolbar->buttonContainer()},
        {"quick start", &KXConfLayoutMgr::getQuickStartViewCurrentRect, quickStart->view()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.view, nullptr);
        EXPECT_EQ((layout()->*c.current)(window()), c.view->frame());
        c.view->setFrame(ns::Rect(7, 9, 311, 211));
        EXPECT_EQ((layout()->*c.current)(nullptr), ns::Rect(7, 9, 311, 211));
    }
    // Without the main UI manager every current rectangle is zero.
    auto held = ns::protect(main());
    registry()->setMainUIMgr(nullptr);
    for (const Case& c : cases)
        EXPECT_EQ((layout()->*c.current)(window()), ns::Rect()) << c.name;
    registry()->setMainUIMgr(held);
}

TEST_F(LayoutMgrTest, BaseAndFullScreenRectangles)
{
    startMeeting();
    // The base content is the meeting window's first run on 1440 x 900.
    EXPECT_EQ(KXConfMainWindow::getBaseContentSize(), ns::Size(1120, 740));
    EXPECT_EQ(layout()->getBaseThumbanilViewRect(), ns::Rect(120, 0, 880, 110));
    EXPECT_EQ(layout()->getBaseLargeVideoViewRect(), ns::Rect(119, 110, 882, 495));
    EXPECT_EQ(layout()->getActiveViewRect(), ns::Rect(119, 110, 882, 495));
    EXPECT_EQ(layout()->getBaseConfToolbarRect(), ns::Rect(0, 700, 880, 40));
    EXPECT_EQ(layout()->getConfBaseTopbarRect(), ns::Rect(688, 3, 430, 32));
    showStrip(false);
    EXPECT_EQ(layout()->getActiveViewRect(), ns::Rect(0, 0, 1120, 740));
    main()->setIsFullScreen(true);
    EXPECT_EQ(layout()->getActiveViewRect(), ns::Rect(0, 0, 1440, 900));
    EXPECT_EQ(layout()->getSharingViewRect(), ns::Rect(0, 0, 1440, 900));
    EXPECT_EQ(layout()->getConfToolbarRect(), ns::Rect(0, 860, 1440, 40));
    EXPECT_EQ(layout()->getConfTopbarRect(), ns::Rect(1160, 15, 260, 32));
    EXPECT_EQ(layout()->getConfInfoViewRect(), ns::Rect());
    main()->setIsFullScreen(false);
    // The full-screen toolbar is measured on the screen whatever the window's state.
    EXPECT_EQ(layout()->getFullscreenToolbarRect(), ns::Rect(0, 860, 1440, 40));

    // The second window's main view: the active speaker's base size centred
    // on the base content, or in its own full screen its whole frame.
    EXPECT_EQ(layout()->getAuxWindowMainViewRect(), ns::Rect(119, 0, 882, 495));
    auto aux = ns::make<KLAuxUIMgr>();
    aux->setAuxWindow(windowWithContent(1280, 778));
    aux->setIsFullScreen(true);
    registry()->setAuxUIMgr(aux);
    EXPECT_EQ(layout()->getAuxWindowMainViewRect(), ns::Rect(0, 0, 1280, 800));
    registry()->setAuxUIMgr(nullptr);
}

TEST_F(LayoutMgrTest, InformationTipCoversOnlyTheShownPartOfAVideo)
{
    startMeeting();
    auto parent = ns::make<ns::View>(ns::Rect(0, 0, 150, 80));
    auto video = ns::make<ns::View>(ns::Rect(-10, -5, 200, 100));
    parent->addSubview(video);
    EXPECT_EQ(layout()->getVideoViewInfoTipViewRect(video.get(), true), ns::Rect(10, 80, 150, 20));
    EXPECT_EQ(layout()->getVideoViewInfoTipViewRect(video.get(), false), ns::Rect(10, 5, 150, 20));
}

TEST(RegionBaseTest, ControllerAndViewLifecycle)
{
    EXPECT_EQ(KXViewController::getBaseViewSize(), ns::Size(0, 0));
    auto controller = ns::make<KXViewController>();
    // Cleaning up a controller without a view leaves it without one.
    controller->cleanUp();
    EXPECT_EQ(controller->view(), nullptr);

    auto view = ns::make<KXConfView>(ns::Rect(0, 0, 100, 50));
    view->initWithController(controller.get());
    controller->setView(view);
    EXPECT_TRUE(view->isFlipped());
    EXPECT_EQ(view->controller(), controller.get());
    controller->createView();
    controller->relayoutUI();
    EXPECT_EQ(controller->view(), view.get());
    // The view never keeps its controller alive; after its cleanUp it has
    // none.
    view->cleanUp();
    EXPECT_EQ(view->controller(), nullptr);
    controller->cleanUp();
    EXPECT_EQ(controller->view(), nullptr);
    view->initWithController(controller.get());
    std::weak_ptr<ns::Object> weak = controller;
    controller.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(view->controller(), nullptr);
}

} // namespace layout
} // namespace confuitest
