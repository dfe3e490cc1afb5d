// The floating video panel of a ready meeting with more videos than one page
// holds, through the strip's controller, the floating video manager and the
// simulated core's video: pages turned with the arrows as a row in the
// meeting window, as a floating row and as a floating column; pages whose
// users and cells differ in number; the strip restarting without an active
// video; the control bar's requests; the host's floating layout announced
// and followed by a view-only attendee.
#include "conf_ui_module/video/StripFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLFloatingVideoWindowBar.h"
#include "video/KLPinVideoMgr.h"
#include "video/KLConfRenderViewInfoTipView.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoViewItem.h"
#include "video/KXFloatVideoArrow.h"
#include "video/KXFloatVideoArrowButton.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "simcore/CallRecorder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace confuitest {
namespace floatvideopanel {

class FloatVideoPanelTest : public StripTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        // More users with video than one page holds, in any of the strip's forms.
        startWithVideoUsers(8);
    }

    // The core draws every user of the manager's page into that user's view,
    // each view in its cell.
    void expectPageDrawn()
    {
        const Views shown = views();
        const Ids page = mgr()->getDisplayingUserIDs();
        ASSERT_EQ(shown.size(), page.size());
        ASSERT_LE(shown.size(), panel()->cellRects().size());
        Ids sortedShown = shownUsers();
        Ids sortedPage = page;
        std::sort(sortedShown.begin(), sortedShown.end());
        std::sort(sortedPage.begin(), sortedPage.end());
        EXPECT_EQ(sortedShown, sortedPage);
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            const simcore::SimVideoSurface* drawn = surface(shown[i]->videoItem());
            ASSERT_NE(drawn, nullptr);
            EXPECT_TRUE(drawn->showing);
            EXPECT_EQ(int(drawn->userId), int(shown[i]->userID()));
            EXPECT_EQ(shown[i]->frame(), panel()->cellRects()[i]);
        }
    }
    // I send a share: the strip floats as a list in the floating window.
    void floatList()
    {
        core().setAnswer("IRnxShareAPI", 0, 5, 2);
        strip()->switch2Sharing(true, true);
        ASSERT_TRUE(panel()->isFloatingVideoMode());
        ASSERT_EQ(panel()->window(), floatingWindow());
        ASSERT_TRUE(floatingWindow()->isVisible());
        ASSERT_EQ(floating()->displayingVideoType(), KLFloatingVideoMgr::kFloatingUserList);
    }
    // The subview index of a view of the panel.
    size_t indexInPanel(const ns::View* view) const
    {
        const auto& subviews = panel()->subviews();
        const auto it = std::find_if(subviews.begin(), subviews.end(),
                                     [view](const ns::Ref<ns::View>& v) { return v.get() == view; });
        return size_t(it - subviews.begin());
    }
    static ns::Rect onScreen(const ns::View& view) { return view.convertRectToScreen(view.bounds()); }
};

TEST_F(FloatVideoPanelTest, TheArrowsAtTheEndsOfTheMeetingWindowsStripTurnItsPages)
{
    ASSERT_FALSE(panel()->isFloatingVideoMode());
    ASSERT_GE(mgr()->pageCount(), 2);
    KXFloatVideoArrow* left = panel()->leftArrow();
    KXFloatVideoArrow* right = panel()->rightArrow();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->frame(), panel()->leftArrowRect());
    EXPECT_EQ(right->frame(), panel()->rightArrowRect());
    EXPECT_TRUE(left->showInLeftOrTop());
    EXPECT_FALSE(right->showInLeftOrTop());
    EXPECT_EQ(left->videoPanel(), panel());
    EXPECT_EQ(left->bezelStyle(), ns::BezelStyle::TexturedSquare);
    // Arrows lie above the videos.
    for (const auto& view : views())
        EXPECT_LT(indexInPanel(view.get()), indexInPanel(left));
    // The floating arrows exist but stay hidden in a meeting window.
    ASSERT_NE(panel()->floatingRightArrow(), nullptr);
    EXPECT_TRUE(panel()->floatingRightArrow()->isHidden());

    // First page: only the next-page arrow.
    EXPECT_TRUE(left->isHidden());
    EXPECT_FALSE(right->isHidden());
    const Ids first = mgr()->getDisplayingUserIDs();
    right->performClick();
    EXPECT_EQ(mgr()->currentPage(), 1);
    expectPageDrawn();
    EXPECT_NE(mgr()->getDisplayingUserIDs(), first);
    EXPECT_FALSE(left->isHidden());
    // Past the last page the next-page arrow goes.
    while (!right->isHidden() && mgr()->currentPage() < mgr()->pageCount())
        right->performClick();
    EXPECT_TRUE(mgr()->isLastPage());
    EXPECT_TRUE(right->isHidden());
    // Back to the first page with the previous-page arrow.
    while (!left->isHidden() && mgr()->currentPage() > 0)
        left->performClick();
    EXPECT_TRUE(mgr()->isFirstPage());
    EXPECT_EQ(mgr()->getDisplayingUserIDs(), first);
    expectPageDrawn();
    EXPECT_TRUE(left->isHidden());
    EXPECT_FALSE(right->isHidden());
}

TEST_F(FloatVideoPanelTest, AFloatingRowShowsItsArrowsOverTheVideosWhileThePointerIsOverIt)
{
    floatList();
    // The window floats a column unless its bar is put along its side.
    ASSERT_TRUE(panel()->isVerticalUserList());
    floatingWindow()->reLayout(false);
    floatingWindow()->resizeToListVideo();
    ASSERT_FALSE(panel()->isVerticalUserList());
    // On the default 1440 x 900 screen a floating page holds 5 videos.
    EXPECT_EQ(panel()->maxNumberOfVideo(), 5);
    EXPECT_EQ(mgr()->pageSize(), 5);
    KXFloatVideoArrowButton* previous = panel()->floatingLeftArrow();
    KXFloatVideoArrowButton* next = panel()->floatingRightArrow();
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    const ns::Rect f = panel()->frame();
    EXPECT_EQ(previous->frame(), ns::Rect(2, 0, 28, f.size.height));
    EXPECT_EQ(next->frame(), ns::Rect(f.size.width - 28, 0, 28, f.size.height));
    EXPECT_EQ(previous->toolTip(), "Previous Page");
    EXPECT_EQ(next->toolTip(), "Next Page");
    EXPECT_TRUE(previous->showInLeftOrTop());
    EXPECT_FALSE(next->isVerticalVideoLayout());
    EXPECT_TRUE(panel()->rightArrow()->isHidden()) << "the meeting window's arrows never float";
    // Not hovered: no arrows.
    EXPECT_TRUE(previous->isHidden());
    EXPECT_TRUE(next->isHidden());
    bool prevBar = false;
    double cover = 0;
    bool vertical = true;
    ASSERT_FALSE(views().empty());
    EXPECT_FALSE(panel()->checkIfCoverVideoByPrevBar(prevBar, cover, vertical, onScreen(*views().front())));

    panel()->setFocused(true);
    EXPECT_TRUE(previous->isHidden());
    EXPECT_FALSE(next->isHidden());
    next->performClick();
    EXPECT_EQ(mgr()->currentPage(), 1);
    expectPageDrawn();
    for (size_t i = 0; i < panel()->cellRects().size(); ++i)
        EXPECT_EQ(panel()->cellRects()[i], ns::Rect(242.0 * double(i), 0, 244, 139));
    EXPECT_FALSE(previous->isHidden());
    EXPECT_EQ(next->isHidden(), mgr()->isLastPage());

    // The first video lies under the previous-page strip, by its width.
    ASSERT_GE(views().size(), 3u);
    EXPECT_TRUE(panel()->checkIfCoverVideoByPrevBar(prevBar, cover, vertical, onScreen(*views().front())));
    EXPECT_TRUE(prevBar);
    EXPECT_EQ(cover, 28);
    EXPECT_FALSE(vertical);
    EXPECT_FALSE(panel()->checkIfCoverVideoByPrevBar(prevBar, cover, vertical, onScreen(*views()[1])));
    // The videos laid themselves out clear of it when the arrows showed.
    const KLConfBaseVideoView::ArrowCover first = views().front()->arrowCover();
    EXPECT_TRUE(first.covered);
    EXPECT_TRUE(first.previous);
    EXPECT_EQ(first.width, 28);
    EXPECT_FALSE(first.vertical);
    EXPECT_FALSE(views()[1]->arrowCover().covered);

    previous->performClick();
    EXPECT_TRUE(mgr()->isFirstPage());
    expectPageDrawn();
    panel()->setFocused(false);
    EXPECT_TRUE(previous->isHidden());
    EXPECT_TRUE(next->isHidden());
    // Controls that never hide keep the arrows without the pointer.
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, true);
    panel()->setFocused(false);
    EXPECT_FALSE(next->isHidden());
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, false);

    // A floating frame takes the column's base size when it fits, centred.
    panel()->onFrameChanged(ns::Rect(0, 0, 300, 700));
    EXPECT_EQ(panel()->frame(), ns::Rect(28, 49, 244, 602));
}

TEST_F(FloatVideoPanelTest, AFloatingPageHoldsAsManyVideosAsItsScreenAllows)
{
    floatList();
    struct Case {
        std::vector<ns::ScreenDescription> screens;
        int perPage;
    };
    const Case cases[] = {
        {{screen(ns::Rect(0, 0, 1920, 1080))}, 6},
        {{screen(ns::Rect(0, 0, 1280, 800))}, 4},
        {{screen(ns::Rect(0, 0, 1440, 900))}, 5},
        {{}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perPage);
        ns::Screen::configure(c.screens);
        panel()->relayoutUI();
        EXPECT_EQ(panel()->maxNumberOfVideo(), c.perPage);
        EXPECT_EQ(mgr()->pageSize(), c.perPage);
        expectPageDrawn();
    }
}

TEST_F(FloatVideoPanelTest, AFloatingColumnStacksItsVideosFromTheTopAndPagesWithArrowsAtBothEnds)
{
    floatList();
    floatingWindow()->reLayout(true);
    ASSERT_TRUE(panel()->isVerticalUserList());
    const int n = panel()->getCellHolderCount();
    ASSERT_GT(n, 1);
    // The window fits the column and keeps its top edge; the list takes
    // the window less the bar's 30 points.
    const double height = 137.0 * n + 32;
    EXPECT_EQ(panel()->getPListViewSize(true), ns::Size(244, height));
    const ns::Rect windowFrame = panel()->calcWindowSizeAccording2Contents(ns::Rect(100, 500, 244, 300));
    EXPECT_EQ(windowFrame, ns::Rect(100, std::trunc(300 - height) + 500, 244, height));
    panel()->setFrame(ns::Rect(0, 0, windowFrame.size.width, windowFrame.size.height - 30));
    panel()->resetFrameForFloating();

    ASSERT_EQ(panel()->cellRects().size(), size_t(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(panel()->cellRects()[size_t(i)], ns::Rect(0, 137.0 * (n - 1 - i), 244, 139));
    expectPageDrawn();
    KXFloatVideoArrowButton* previous = panel()->floatingLeftArrow();
    KXFloatVideoArrowButton* next = panel()->floatingRightArrow();
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    const ns::Rect f = panel()->frame();
    EXPECT_EQ(previous->frame(), ns::Rect(0, f.size.height - 30, f.size.width, 28));
    EXPECT_EQ(next->frame(), ns::Rect(0, 0, f.size.width, 28));
    EXPECT_TRUE(previous->isVerticalVideoLayout());
    EXPECT_TRUE(next->isVerticalVideoLayout());

    panel()->setFocused(true);
    ASSERT_FALSE(next->isHidden());
    // The bottom video lies under the next-page strip, by its height.
    bool prevBar = true;
    double cover = 0;
    bool vertical = false;
    ASSERT_FALSE(views().empty());
    EXPECT_TRUE(panel()->checkIfCoverVideoByPrevBar(prevBar, cover, vertical, onScreen(*views().back())));
    EXPECT_FALSE(prevBar);
    EXPECT_EQ(cover, 28);
    EXPECT_TRUE(vertical);

    next->performClick();
    EXPECT_EQ(mgr()->currentPage(), 1);
    expectPageDrawn();
    EXPECT_FALSE(previous->isHidden());
    previous->performClick();
    EXPECT_TRUE(mgr()->isFirstPage());
    expectPageDrawn();

    // As a row the window is as wide as the videos and keeps its origin.
    floatingWindow()->reLayout(false);
    EXPECT_EQ(panel()->calcWindowSizeAccording2Contents(ns::Rect(100, 500, 244, 300)),
              ns::Rect(100, 500, 242.0 * n + 32, 139));
}

TEST(FloatVideoPanelSizes, CentredBaseSizesAndAPanelWithoutCells)
{
    EXPECT_EQ(KXFloatVideoPanel::centeredRectFromRect(ns::Rect(0, 0, 300, 700)), ns::Rect(28, 49, 244, 602));
    EXPECT_EQ(KXFloatVideoPanel::centeredRectFromRect(ns::Rect(0, 0, 1000, 200)), ns::Rect(60, 45, 880, 110));
    // Too small for either: the base size all the same.
    EXPECT_EQ(KXFloatVideoPanel::centeredRectFromRect(ns::Rect(0, 0, 100, 100)), ns::Rect(-390, -5, 880, 110));
    EXPECT_EQ(KXFloatVideoPanel::getBaseViewSizeForVertical(false), ns::Size(1020, 139));

    auto empty = ns::make<KXFloatVideoPanel>(ns::Rect(0, 0, 10, 10));
    empty->initWithFrame(nullptr);
    EXPECT_EQ(empty->getPListViewSize(true), ns::Size());
    EXPECT_EQ(empty->calcWindowSizeAccording2Contents(ns::Rect(100, 500, 244, 300)), ns::Rect(100, 500, 244, 300));
    EXPECT_TRUE(empty->videoViews().empty());
}

TEST_F(FloatVideoPanelTest, APageWithFewerUsersThanCellsShowsItsUsersAndDropsTheRest)
{
    mgr()->scrollRight();
    ASSERT_FALSE(mgr()->isFirstPage());
    const Views before = views();
    ASSERT_GT(before.size(), 1u);
    const size_t pooled = KLThumbnailVideoView::videoViewPoolCount();

    // Click-to-switch: the strip shows one video, mine; the page keeps a
    // full page of cells. The core counts two of us, and I pin myself.
    core().setAnswer("IRnxConfMgrAPI", 0, 90, 2);
    setVideo(kMe, true, k720p);
    registry()->pinVideoMgr()->pinToFocusWnd(kMe);
    ASSERT_TRUE(registry()->pinVideoMgr()->isInClick2SwitchMode());
    const Ids page = mgr()->getDisplayingUserIDs();
    ASSERT_EQ(page, (Ids{int(registry()->videoMgr()->selfUserID())}));
    ASSERT_EQ(panel()->cellRects().size(), size_t(panel()->maxNumberOfVideo()));
    ASSERT_EQ(views().size(), 1u);
    EXPECT_EQ(shownUsers(), page);
    EXPECT_EQ(views().front()->frame(), panel()->cellRects().front());
    EXPECT_EQ(views().front()->superview(), panel());
    // The stale views went back to the pool, and the core draws nothing
    // into them any more.
    // One view went to the cell (mine moved, or one from the pool).
    EXPECT_EQ(KLThumbnailVideoView::videoViewPoolCount(), pooled + before.size() - 1);
    for (const auto& view : before) {
        if (view == views().front())
            continue;
        EXPECT_EQ(view->superview(), nullptr);
        const simcore::SimVideoSurface* drawn = surface(view->videoItem());
        EXPECT_TRUE(!drawn || !drawn->showing);
    }

    // Back to a full page.
    registry()->pinVideoMgr()->unpinFoucsWnd();
    core().setAnswer("IRnxConfMgrAPI", 0, 90, int64_t(conf().users().size()));
    EXPECT_EQ(views().size(), size_t(panel()->maxNumberOfVideo()));
    expectPageDrawn();
}

TEST_F(FloatVideoPanelTest, AStoppedStripStartsAgainWithoutAnActiveVideo)
{
    registry()->videoMgr()->setActiveVideoID(0);
    ASSERT_EQ(registry()->videoMgr()->activeVideoID(), 0);
    strip()->stopShowingVideoList();
    ASSERT_TRUE(panel()->isAllVideoStopped());
    ASSERT_TRUE(views().empty());

    strip()->updateVideoListStatus();
    EXPECT_FALSE(panel()->isAllVideoStopped());
    EXPECT_FALSE(panel()->isHidden());
    EXPECT_FALSE(views().empty());
    expectPageDrawn();
    // Nobody is marked as the active speaker.
    for (const auto& view : views())
        EXPECT_FALSE(view->isActiveVideo());

    // Marking a shown user as the speaker marks that tile only; clearing the
    // mark, or marking someone not on the page, leaves none marked.
    ASSERT_GE(views().size(), 2u);
    const int speaker = int(views()[1]->userID());
    struct Case {
        int user;
        bool actived;
        int marked;
    };
    const Case cases[] = {{speaker, true, speaker}, {speaker, false, 0}, {999, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        panel()->setActivedByID(c.user, c.actived);
        for (const auto& view : views())
            EXPECT_EQ(view->isActiveVideo(), int(view->userID()) == c.marked);
    }
}

TEST_F(FloatVideoPanelTest, ShownWhileTheGalleryIsOnTheStripStaysHiddenUntilTheGalleryCloses)
{
    registry()->displayStyleHelper()->setStyleMask(KLMeetingDisplayStyleHelper::kStyleDualMonitor);
    panel()->hideVideos(true);
    main()->setIsWallViewMode(true);
    panel()->hideVideos(false);
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_TRUE(panel()->isAllVideoStopped());
    EXPECT_TRUE(views().empty());

    main()->setIsWallViewMode(false);
    panel()->hideVideos(false);
    EXPECT_FALSE(panel()->isHidden());
    expectPageDrawn();
    registry()->displayStyleHelper()->setStyleMask(KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
}

TEST_F(FloatVideoPanelTest, TheControlBarsRequestsReachTheFloatingWindowAndTheList)
{
    floatList();
    registry()->setRecordMgr(ns::make<RecordingRecordMgr>(refreshes));
    struct Case {
        const char* request;
        std::function<void()> act;
        int type;
        bool recordingRefreshed;
    };
    // A new mode resizes the window, which refreshes the recording; asked
    // again, only minimise refreshes it by itself.
    const Case cases[] = {
        {"minimise", [&] { floating()->onFloatingToggleMinimize(); }, KLFloatingVideoMgr::kFloatingMinimal, true},
        {"minimise again", [&] { floating()->onFloatingToggleMinimize(); }, KLFloatingVideoMgr::kFloatingMinimal, true},
        {"single", [&] { floating()->onFloatingToggleSingle(); }, KLFloatingVideoMgr::kFloatingSingleSmall, true},
        {"single again", [&] { floating()->onFloatingToggleSingle(); }, KLFloatingVideoMgr::kFloatingSingleSmall, false},
        {"large", [&] { floating()->onFloatingToggleSingleLarge(); }, KLFloatingVideoMgr::kFloatingSingleLarge, true},
        {"large again", [&] { floating()->onFloatingToggleSingleLarge(); }, KLFloatingVideoMgr::kFloatingSingleLarge, false},
        {"small", [&] { floating()->onFloatingToggleSingleSmall(); }, KLFloatingVideoMgr::kFloatingSingleSmall, true},
        {"list", [&] { floating()->onFloatingToggleUserList(); }, KLFloatingVideoMgr::kFloatingUserList, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        refreshes.calls.clear();
        c.act();
        EXPECT_EQ(floating()->displayingVideoType(), c.type);
        EXPECT_EQ(floatingWindow()->displayingMode(), c.type);
        EXPECT_EQ(!refreshes.calls.empty(), c.recordingRefreshed);
        // The list's videos run only while the window shows the list.
        if (c.type == KLFloatingVideoMgr::kFloatingUserList)
            expectPageDrawn();
        else
            EXPECT_TRUE(views().empty());
    }
    // Left and right turn the floating list's pages.
    floating()->onFloatingToggleRight();
    EXPECT_EQ(mgr()->currentPage(), 1);
    expectPageDrawn();
    floating()->onFloatingToggleLeft();
    EXPECT_TRUE(mgr()->isFirstPage());
    expectPageDrawn();
}

TEST_F(FloatVideoPanelTest, DockingMovesTheFloatingListWindowAndNotTheEmbeddedStrip)
{
    // The strip in the meeting window: docking changes nothing.
    const ns::Rect stripFrame = panel()->frame();
    strip()->dockUserListWindow(ns::Rect(200, 150, 900, 400));
    EXPECT_EQ(panel()->frame(), stripFrame);

    // Floating as a list: the window goes to the rectangle at the size of
    // its videos, turned to the rectangle's orientation (a column keeps its
    // top edge), and the list is drawn again.
    floatList();
    const ns::Rect tall(200, 60, 300, 760);
    strip()->dockUserListWindow(tall);
    ASSERT_TRUE(panel()->isVerticalUserList());
    const ns::Size column = panel()->getPListViewSize(true);
    EXPECT_EQ(floatingWindow()->frame(),
              ns::Rect(200, std::trunc(tall.size.height - column.height) + tall.origin.y, column.width, column.height));
    expectPageDrawn();
    const ns::Rect wide(200, 150, 900, 400);
    strip()->dockUserListWindow(wide);
    ASSERT_FALSE(panel()->isVerticalUserList());
    const ns::Size row = panel()->getPListViewSize(false);
    const ns::Rect docked = floatingWindow()->frame();
    EXPECT_EQ(docked.size, row);
    EXPECT_EQ(docked.origin.y, wide.origin.y);
    // A row stays 50 points clear of the screen's sides.
    EXPECT_EQ(docked.origin.x, std::min(wide.origin.x, 1440 - 50 - row.width));
    expectPageDrawn();
}

TEST_F(FloatVideoPanelTest, ATilesRefreshesRebuildItsMarksOnlyForTheirUpdateKinds)
{
    ASSERT_FALSE(views().empty());
    KLThumbnailVideoView* tile = views()[0].get();
    ASSERT_NE(tile->videoItem(), nullptr);
    const size_t shown = tile->videoItem()->infoView()->infoContents().size();
    ASSERT_GT(shown, 0u);
    struct Case {
        const char* name;
        void (*refresh)(KLThumbnailVideoView*);
        bool marksBack;
    };
    const Case cases[] = {
        {"force 4", [](KLThumbnailVideoView* view) { view->forceUpdateVideoView(4); }, true},
        {"force 0", [](KLThumbnailVideoView* view) { view->forceUpdateVideoView(0); }, false},
        {"type 4", [](KLThumbnailVideoView* view) { view->updateWithType(4); }, true},
        {"type 2", [](KLThumbnailVideoView* view) { view->updateWithType(2); }, false},
        {"overlays only", [](KLThumbnailVideoView* view) { view->updateKubiButtonIfRelayout(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tile->videoItem()->clearAllInfos();
        c.refresh(tile);
        EXPECT_EQ(tile->videoItem()->infoView()->infoContents().size(), c.marksBack ? shown : 0u);
    }
}

TEST_F(FloatVideoPanelTest, ClickingAVideoSelectsItAndClickingItAgainDeselects)
{
    // Three or more video users make the strip's videos selectable.
    strip()->updateVideoUsers();
    mgr()->updateMigratingStatus();
    ASSERT_TRUE(panel()->isVideoItemSelectable());
    const Ids shown = shownUsers();
    ASSERT_GE(shown.size(), 2u);
    struct Case {
        const char* click;
        std::function<void()> before;
        int user;
        int selected;
    };
    const Case cases[] = {
        {"a video selects it", [] {}, shown[0], shown[0]},
        {"another selects that one", [] {}, shown[1], shown[1]},
        {"the selected one again deselects", [] {}, shown[1], 0},
        {"nothing in lead mode", [&] { core().setAnswer("IRnxVideoAPI", 1, 16, 1); }, shown[0], 0},
        {"nothing while not selectable",
         [&] {
             core().setAnswer("IRnxVideoAPI", 1, 16, 0);
             panel()->setItemSelectable(false);
         },
         shown[0], 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        c.before();
        panel()->clickVideoCell(c.user);
        EXPECT_EQ(mgr()->getSelectedUserID(), c.selected);
    }
    // Made unselectable, the strip drops a selection.
    panel()->setItemSelectable(true);
    panel()->clickVideoCell(shown[0]);
    ASSERT_EQ(mgr()->getSelectedUserID(), shown[0]);
    panel()->setItemSelectable(false);
    EXPECT_EQ(mgr()->getSelectedUserID(), 0);
}

// A meeting without video: while I share, the floating window shows the
// talking line whatever is asked, and hiding leaves it.
TEST_F(FloatVideoPanelTest, WithoutVideoTheFloatingWindowKeepsTheTalkingLine)
{
    core().setAnswer("IRnxConfMgrAPI", 0, 127, 1);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    strip()->switch2Sharing(true, true);
    ASSERT_TRUE(floating()->needShowTalkingView());
    for (int type : {KLFloatingVideoMgr::kFloatingUserList, KLFloatingVideoMgr::kFloatingSingleLarge,
                     KLFloatingVideoMgr::kFloatingMinimal}) {
        SCOPED_TRACE(type);
        floating()->showWindowType(type, false);
        EXPECT_EQ(floating()->displayingVideoType(), KLFloatingVideoMgr::kFloatingTalking);
        EXPECT_EQ(floatingWindow()->displayingMode(), KLFloatingVideoMgr::kFloatingTalking);
    }
    floating()->hideCurrentWindow();
    EXPECT_TRUE(floatingWindow()->isVisible());
    EXPECT_TRUE(floating()->isInFloatingModeNow());
    // With video again the request is taken as it is.
    core().setAnswer("IRnxConfMgrAPI", 0, 127, 0);
    EXPECT_FALSE(floating()->needShowTalkingView());
    floating()->showWindowType(KLFloatingVideoMgr::kFloatingSingleLarge, false);
    EXPECT_EQ(floating()->displayingVideoType(), KLFloatingVideoMgr::kFloatingSingleLarge);
}

TEST_F(FloatVideoPanelTest, CleaningUpTearsDownTheMeetingWindowsArrowsAndEmptiesThePool)
{
    ns::Ref<KXFloatVideoArrow> left = ns::protect(panel()->leftArrow());
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->superview(), panel());
    ASSERT_NE(panel()->floatingLeftArrow(), nullptr);
    mgr()->scrollRight();
    ASSERT_GT(KLThumbnailVideoView::videoViewPoolCount() + views().size(), 0u);
    // The tile size and the last tile's place come from the tiles shown.
    ASSERT_FALSE(views().empty());
    EXPECT_EQ(panel()->getCurrentSingleVideoSize(), views().front()->frame().size);
    EXPECT_GT(panel()->getCurrentSingleVideoSize().width, 0);
    EXPECT_EQ(panel()->getLastVideoRect(), views().back()->frame());

    panel()->cleanUp();
    EXPECT_EQ(panel()->getCurrentSingleVideoSize(), ns::Size());
    EXPECT_EQ(panel()->getLastVideoRect(), ns::Rect());
    EXPECT_EQ(panel()->leftArrow(), nullptr);
    EXPECT_EQ(panel()->rightArrow(), nullptr);
    EXPECT_EQ(left->superview(), nullptr);
    EXPECT_EQ(left->target(), nullptr);
    EXPECT_EQ(left->normalLeftImage(), nullptr);
    EXPECT_TRUE(views().empty());
    EXPECT_EQ(KLThumbnailVideoView::videoViewPoolCount(), 0u);
    // The floating arrows stay with the panel.
    ASSERT_NE(panel()->floatingLeftArrow(), nullptr);
    EXPECT_EQ(panel()->floatingLeftArrow()->superview(), panel());
}

// The host (status slot 2) announces what floats while it sends a share.
TEST_F(FloatVideoPanelTest, TheHostsLayoutNamesItsFloatingVideos)
{
    core().setAnswer("IRnxConfStatus", 0, 2, 1);
    auto sentLayouts = [&] {
        std::vector<int64_t> out;
        for (const auto& call : calls()) {
            if (call.interface == "IRnxConfStatus" && call.slot == 44 && call.arguments.size() == 2)
                out.push_back(call.arguments[1].toInt64());
        }
        return out;
    };
    clearCalls();
    floatList();
    ASSERT_FALSE(sentLayouts().empty());
    EXPECT_EQ(sentLayouts().back(), 5 | 48 | 128) << "the list floats, no projector";

    floating()->onFloatingToggleSingleLarge();
    floating()->onSwitchProjectorMode();
    EXPECT_EQ(sentLayouts().back(), 5 | 48 | 192) << "the large single video";

    // Nothing floats any more: the plain layout.
    floating()->hideCurrentWindow();
    main()->sendSharingLayoutModeToAttendee();
    EXPECT_EQ(sentLayouts().back(), 5);
}

// A view-only attendee on the media router who follows the host (slot 50
// answers 2) and watches a received share in full screen, so that the
// videos float.
class AttendeeFloatingTest : public FloatVideoPanelTest {
protected:
    void SetUp() override
    {
        FloatVideoPanelTest::SetUp();
        core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
        core().setAnswer("IRnxConfMgrAPI", 0, 35, 1);
        core().setAnswer("IRnxConfStatus", 0, 50, 2);
        core().setAnswer("IRnxShareAPI", 0, 20, 1);
        conf().shareSim().setUserSharing(kAnn, true);
        registry()->startReceivingShareWithUserId(kAnn);
        main()->toggleFullScreen();
        runFor(2);
        ASSERT_TRUE(main()->isFullScreen());
    }
    void TearDown() override
    {
        core().setAnswer("IRnxShareAPI", 0, 20, 0);
        FloatVideoPanelTest::TearDown();
    }
    // The core reports the host's layout (conference status 133).
    void hostLayout(int32_t mode)
    {
        core().setAnswer("IRnxConfStatus", 0, 46, mode);
        confUI({"8", "133", "0"});
    }
};

TEST_F(AttendeeFloatingTest, TheAttendeesFloatingVideosFollowTheHosts)
{
    struct Case {
        const char* host;
        int32_t layout;
        bool floats;
        int type;
        bool following;
    };
    const Case cases[] = {
        {"large single video", 5 | 16 | 32 | 64 | 128, true, KLFloatingVideoMgr::kFloatingSingleLarge, true},
        {"small single video", 5 | 16 | 32 | 64, true, KLFloatingVideoMgr::kFloatingSingleSmall, true},
        {"the speaker line", 5 | 16 | 32, true, KLFloatingVideoMgr::kFloatingMinimal, true},
        {"the list: the attendee keeps its type", 5 | 16 | 32 | 128, true, KLFloatingVideoMgr::kFloatingMinimal,
         false},
        {"projector mode: nothing floats", 5 | 16, false, KLFloatingVideoMgr::kFloatingMinimal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        hostLayout(c.layout);
        EXPECT_EQ(floating()->isInFloatingModeNow(), c.floats);
        EXPECT_EQ(floatingWindow()->isVisible(), c.floats);
        EXPECT_EQ(floating()->displayingVideoType(), c.type);
        if (c.floats) {
            EXPECT_EQ(floatingWindow()->displayingMode(), c.type);
            EXPECT_EQ(floatingWindow()->isAttendeeFollowingHost(), c.following);
        }
        // Controls that may hide leave with the pointer away.
        ASSERT_NE(floatingWindow()->windowBar(), nullptr);
        EXPECT_EQ(floatingWindow()->windowBar()->superview(), nullptr);
    }
    // A host that floats nothing: the attendee's floating videos come back
    // as it last had them, its own to change, and controls that never hide
    // stay on them.
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, true);
    hostLayout(5);
    EXPECT_TRUE(floating()->isInFloatingModeNow());
    EXPECT_EQ(floating()->displayingVideoType(), KLFloatingVideoMgr::kFloatingMinimal);
    EXPECT_FALSE(floatingWindow()->isAttendeeFollowingHost());
    EXPECT_NE(floatingWindow()->windowBar()->superview(), nullptr);
    // An attendee following the host never gets them.
    hostLayout(5 | 16 | 32 | 64);
    EXPECT_TRUE(floatingWindow()->isAttendeeFollowingHost());
    EXPECT_EQ(floatingWindow()->windowBar()->superview(), nullptr);
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, false);
}

} // namespace floatvideopanel
} // namespace confuitest
