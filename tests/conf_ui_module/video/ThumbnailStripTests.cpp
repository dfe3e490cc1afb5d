// The thumbnail strip of a ready meeting with video, driven through its
// controller: the videos the core draws for the strip's visible page, the
// strip's sizes, where it is (meeting window, second window, floating) and
// each command the controller passes on reaching the strip.
#include "conf_ui_module/video/StripFixture.h"

#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "video/KLConfRenderViewInfoTipView.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoViewItem.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXUserListVideosMgr.h"

#include "KCommonUI/KLButtons.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "simcore/CallRecorder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace thumbnailstrip {

class ThumbnailStripTest : public StripTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        // Nine users with video: more than one page of the strip.
        startWithVideoUsers(6);
    }

    // Whom the core draws into each video view of the strip (0: nobody).
    Ids drawnUsers()
    {
        Ids ids;
        for (const auto& view : views()) {
            const simcore::SimVideoSurface* drawn = surface(view->videoItem());
            ids.push_back(drawn && drawn->showing ? int(drawn->userId) : 0);
        }
        return ids;
    }
    // The core draws every user of the manager's page into the view of that
    // user (the strip keeps users in the cells they had, so the order may
    // differ from the page's).
    void expectPageDrawn()
    {
        const Ids shown = shownUsers();
        EXPECT_EQ(drawnUsers(), shown);
        Ids page = mgr()->getDisplayingUserIDs();
        Ids sortedShown = shown;
        std::sort(page.begin(), page.end());
        std::sort(sortedShown.begin(), sortedShown.end());
        EXPECT_EQ(sortedShown, page);
    }
    // Calls on the core's video interface that name the view.
    size_t videoCallsAbout(const void* view)
    {
        const ns::Value handle = simcore::pointerValue(view);
        size_t count = 0;
        for (const auto& call : core().recorder().calls()) {
            if (call.interface == "IRnxVideoAPI" && !call.arguments.empty() && call.arguments.front() == handle)
                ++count;
        }
        return count;
    }
    void sendShare(bool on) { core().setAnswer("IRnxShareAPI", 0, 5, on ? 2 : 0); }
};

TEST_F(ThumbnailStripTest, TheCoreDrawsTheVideosOfTheVisiblePageIntoTheStripsCells)
{
    ASSERT_FALSE(panel()->isHidden());
    EXPECT_FALSE(panel()->isAllVideoStopped());
    // As many cells as the strip fits beside its arrows (2 padding each side).
    const ns::Size video = layout()->getThumbViewResizingSingleVideoSize(window());
    const ns::Rect rect = layout()->getThumbViewResizingRect(window());
    const int perPage = std::clamp(int(rect.size.width - 128) / int(video.width + 4), 1, 6);
    ASSERT_LT(perPage, 9);
    EXPECT_EQ(panel()->maxNumberOfVideo(), perPage);
    EXPECT_EQ(mgr()->pageSize(), perPage);
    EXPECT_EQ(panel()->frame(), rect);

    const Ids page = mgr()->getDisplayingUserIDs();
    ASSERT_EQ(page.size(), size_t(perPage));
    EXPECT_EQ(shownUsers(), page);
    EXPECT_EQ(drawnUsers(), page);
    // A centred row: frames 4 taller than the video, stepping by the video
    // and its padding; the video inset by 4 in its frame.
    const Views shown = views();
    ASSERT_EQ(panel()->cellRects().size(), shown.size());
    const double total = (video.width + 4) * perPage + 128;
    EXPECT_EQ(panel()->leftArrowRect().origin.x, std::round((rect.size.width - total) / 2));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        const ns::Rect cell = panel()->cellRects()[i];
        EXPECT_EQ(shown[i]->frame(), cell);
        EXPECT_EQ(cell.size, ns::Size(video.width + 8, video.height + 8));
        EXPECT_EQ(cell.origin.x, panel()->leftArrowRect().origin.x + 64 + double(i) * (video.width + 4));
        EXPECT_EQ(shown[i]->videoItem()->frame(), ns::Rect(4, 4, video.width, video.height));
        // The active speaker's video is marked.
        EXPECT_EQ(shown[i]->isActiveVideo(), shown[i]->userID() == kAnn);
    }
    EXPECT_EQ(strip()->getThumbViewCurrentSingleVideoSize(), shown.front()->frame().size);
    EXPECT_EQ(strip()->getLastVideoRectInContentView(),
              panel()->superview()->convertRectFromView(shown.back()->frame(), panel()));

    // The next page (the last, filled from the end): views of users who
    // left the page go back to the pool and the core stops drawing them.
    strip()->videosMgr()->scrollRight();
    const Ids last = mgr()->getDisplayingUserIDs();
    EXPECT_EQ(shownUsers(), last);
    EXPECT_EQ(drawnUsers(), last);
    // No view was made for it: the views of users who left were reused.
    for (const auto& view : views())
        EXPECT_NE(std::find(shown.begin(), shown.end(), view), shown.end());

    // Stopped: no video views and nothing drawn; the views are pooled.
    strip()->stopShowingVideoList();
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_TRUE(views().empty());
    for (const auto& view : shown) {
        const simcore::SimVideoSurface* drawn = surface(view->videoItem());
        EXPECT_TRUE(!drawn || !drawn->showing);
    }
}

TEST_F(ThumbnailStripTest, BaseSizesAndWhereTheStripIs)
{
    EXPECT_EQ(KXConfVideoThumbnailViewBarController::getBaseViewSize(), ns::Size(880, 110));
    EXPECT_EQ(KXConfVideoThumbnailViewBarController::getBaseViewSizeLarge(), ns::Size(244, 602));

    // In the meeting window.
    EXPECT_TRUE(strip()->isEmbed2MainWnd());
    EXPECT_FALSE(strip()->isEmbed2AuxWnd());
    EXPECT_FALSE(strip()->isUserListFloating());
    EXPECT_TRUE(strip()->isListLayout());
    EXPECT_EQ(strip()->getFloatingShowType(), KLFloatingVideoMgr::kFloatingNone);

    // In the second-monitor window.
    auto previousAux = ns::protect(registry()->auxUIMgr());
    auto aux = ns::make<KLAuxUIMgr>();
    auto auxWindow = ns::make<ns::Window>(ns::Rect(1500, 0, 1000, 700), ns::WindowStyleMask::Titled);
    aux->setAuxWindow(auxWindow);
    registry()->setAuxUIMgr(aux);
    mgr()->restoreUserListToAuxWindow();
    EXPECT_EQ(panel()->window(), auxWindow.get());
    EXPECT_TRUE(strip()->isEmbed2AuxWnd());
    EXPECT_FALSE(strip()->isEmbed2MainWnd());
    EXPECT_FALSE(strip()->isThumbVideoOnMainWindow());
    EXPECT_TRUE(strip()->isListLayout());

    // Floating while I send a share: the list in the floating window.
    sendShare(true);
    strip()->switch2Sharing(true, true);
    KXFloatVideoPListWindow* floatingWindow = floating()->floatingVideoWindow();
    ASSERT_NE(floatingWindow, nullptr);
    EXPECT_EQ(panel()->window(), floatingWindow);
    EXPECT_TRUE(floatingWindow->isVisible());
    EXPECT_TRUE(strip()->isUserListFloating());
    EXPECT_FALSE(strip()->isEmbed2AuxWnd());
    EXPECT_EQ(strip()->getFloatingShowType(), KLFloatingVideoMgr::kFloatingUserList);
    EXPECT_TRUE(strip()->isListLayout());
    // Floating videos are 240 by 135 in frames of 244 by 139, 137 apart in
    // a column whose window fits them below the bar.
    const Views floatingViews = views();
    ASSERT_FALSE(floatingViews.empty());
    expectPageDrawn();
    const double n = double(floatingViews.size());
    EXPECT_EQ(floatingWindow->frame().size, ns::Size(244, 137 * n + 32));
    for (size_t i = 0; i < floatingViews.size(); ++i)
        EXPECT_EQ(floatingViews[i]->frame(), ns::Rect(0, 137 * (n - 1 - double(i)), 244, 139));
    // A pinned video turns the floating window into the single video: no list.
    strip()->userVideoLockedById(int(kBob));
    EXPECT_EQ(strip()->getFloatingShowType(), KLFloatingVideoMgr::kFloatingSingleSmall);
    EXPECT_FALSE(strip()->isListLayout());
    strip()->userVideoUnlockedById(int(kBob));
    EXPECT_EQ(strip()->getFloatingShowType(), KLFloatingVideoMgr::kFloatingSingleSmall);

    // The share ends: back in the meeting window below the active speaker.
    sendShare(false);
    strip()->onSharingStopped(true);
    EXPECT_FALSE(floatingWindow->isVisible());
    EXPECT_EQ(panel()->window(), window());
    EXPECT_EQ(panel()->superview(), main()->mainViewController()->view());
    EXPECT_TRUE(strip()->isEmbed2MainWnd());
    EXPECT_FALSE(strip()->isUserListFloating());
    registry()->setAuxUIMgr(previousAux);
}

TEST_F(ThumbnailStripTest, EachCommandReachesTheStrip)
{
    ASSERT_FALSE(views().empty());
    const int first = int(views().front()->userID());
    auto lockDepths = [&] {
        std::vector<int> depths;
        for (const auto& view : views())
            depths.push_back(view->videoItem()->videoLockDepth());
        return depths;
    };
    auto raised = [&] {
        Ids ids;
        for (const auto& view : views()) {
            if (view->isRaiseHandShown())
                ids.push_back(int(view->userID()));
        }
        return ids;
    };
    const std::vector<int> unlocked(views().size(), 0);
    const std::vector<int> locked(views().size(), 1);
    size_t callsBefore = 0;

    struct Case {
        const char* command;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"lockThumbnailVideosOnMainWindow", [&] { strip()->lockThumbnailVideosOnMainWindow(); },
         [&] { EXPECT_EQ(lockDepths(), locked); }},
        {"unlockThumbnailVideosOnMainWindow", [&] { strip()->unlockThumbnailVideosOnMainWindow(); },
         [&] { EXPECT_EQ(lockDepths(), unlocked); }},
        // The hand follows the participant's raised hand as the core tells it.
        {"userRaiseHandById",
         [&] {
             conf().user(uint32_t(first))->set(55, 1);
             strip()->userRaiseHandById(uint32_t(first));
         },
         [&] { EXPECT_EQ(raised(), Ids{first}); }},
        {"userLowerHandById",
         [&] {
             conf().user(uint32_t(first))->set(55, 0);
             strip()->userLowerHandById(uint32_t(first));
         },
         [&] { EXPECT_TRUE(raised().empty()); }},
        {"lowerAllUsersHand",
         [&] {
             for (const auto& view : views()) {
                 conf().user(view->userID())->set(55, 1);
                 strip()->userRaiseHandById(view->userID());
             }
             for (const auto& view : views())
                 conf().user(view->userID())->set(55, 0);
             strip()->lowerAllUsersHand();
         },
         [&] { EXPECT_TRUE(raised().empty()); }},
        {"forceUpdateAllVideos",
         [&] {
             callsBefore = videoCallsAbout(views().front()->videoItem());
             strip()->forceUpdateAllVideos(8);
         },
         [&] { EXPECT_GT(videoCallsAbout(views().front()->videoItem()), callsBefore); }},
        {"updateKubiStatusWithUserId: the camera stand's mark shows",
         [&] {
             conf().user(uint32_t(first))->set(56, 1);
             strip()->updateKubiStatusWithUserId(uint32_t(first));
         },
         [&] {
             KLButton* kubi = views().front()->overlayButton(KLConfBaseVideoView::kKubiButtonTag);
             ASSERT_NE(kubi, nullptr);
             EXPECT_FALSE(kubi->isHidden());
             conf().user(uint32_t(first))->set(56, 0);
             strip()->updateKubiStatusWithUserId(uint32_t(first));
             EXPECT_TRUE(kubi->isHidden());
         }},
        {"updateVideoWithId: the user's marks are drawn again",
         [&] {
             views().front()->videoItem()->clearAllInfos();
             strip()->updateVideoWithId(uint32_t(first), 4);
         },
         [&] { EXPECT_FALSE(views().front()->videoItem()->infoView()->infoContents().empty()); }},
        {"onSwitch2WallView yes: the gallery hides the strip, users as they were",
         [&] {
             conf().addUser(41, "Later");
             setVideo(41, true, k720p);
             strip()->onSwitch2WallView(true);
         },
         [&] {
             EXPECT_TRUE(panel()->isHidden());
             EXPECT_TRUE(views().empty());
             const auto& all = mgr()->getTotalUsersIDs();
             EXPECT_EQ(std::find(all.begin(), all.end(), 41), all.end());
         }},
        {"onSwitch2WallView no after a new speaker: the strip's users again, then shown",
         [&] {
             conf().addUser(40, "Late");
             setVideo(40, true, k720p);
             speaker(40);
             strip()->onSwitch2WallView(false);
         },
         [&] {
             EXPECT_FALSE(panel()->isHidden());
             const auto& all = mgr()->getTotalUsersIDs();
             EXPECT_NE(std::find(all.begin(), all.end(), 41), all.end());
             // The new speaker goes to the end of the list.
             ASSERT_FALSE(all.empty());
             EXPECT_EQ(all.back(), 40);
             expectPageDrawn();
         }},
        {"userLeftById drops the user and a selection of them",
         [&] {
             mgr()->setSelectedByID(40, true);
             conf().removeUser(40);
             strip()->userLeftById(40);
         },
         [&] {
             const auto& all = mgr()->getTotalUsersIDs();
             EXPECT_EQ(std::find(all.begin(), all.end(), 40), all.end());
             EXPECT_EQ(mgr()->getSelectedUserID(), 0);
         }},
        {"stopShowingVideoList", [&] { strip()->stopShowingVideoList(); },
         [&] {
             EXPECT_TRUE(panel()->isHidden());
             EXPECT_TRUE(panel()->isAllVideoStopped());
         }},
        {"updateVideoListStatus shows it again", [&] { strip()->updateVideoListStatus(); },
         [&] {
             EXPECT_FALSE(panel()->isHidden());
             expectPageDrawn();
         }},
        {"onChangeConfWindowSize",
         [&] {
             panel()->setFrame(ns::Rect(1, 2, 3, 4));
             strip()->onChangeConfWindowSize();
         },
         [&] { EXPECT_EQ(panel()->frame(), layout()->getThumbViewResizingRect(window())); }},
        {"destroyAllRenders",
         [&] { strip()->destroyAllRenders(); },
         [&] {
             for (const auto& view : views())
                 EXPECT_EQ(surface(view->videoItem()), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        c.act();
        c.check();
    }
}

TEST_F(ThumbnailStripTest, RecordingBlocksAreTheVisibleVideosOnScreenFromTheScreensTop)
{
    const Views shown = views();
    ASSERT_FALSE(shown.empty());
    // Wherever the meeting window is, the blocks are where the videos are
    // on screen, measured from the screen's top as the floating ones are.
    for (const ns::Point origin : {ns::Point(0, 0), ns::Point(230, 140)}) {
        SCOPED_TRACE(origin.x);
        window()->setFrameOrigin(origin);
        const auto blocks = strip()->getVideosArrayForRecording();
        ASSERT_TRUE(blocks.has_value());
        ASSERT_EQ(blocks->size(), shown.size());
        ns::Ref<ns::Screen> screen = window()->screen();
        ASSERT_NE(screen, nullptr);
        const double screenHeight = screen->frame().size.height;
        for (size_t i = 0; i < shown.size(); ++i) {
            const ns::Rect onScreen =
                window()->convertRectToScreen(panel()->convertRectToView(shown[i]->frame(), nullptr));
            EXPECT_EQ((*blocks)[i].userId, int32_t(shown[i]->userID()));
            EXPECT_EQ((*blocks)[i].viewRect,
                      ns::Rect(onScreen.origin.x, screenHeight - onScreen.origin.y - onScreen.size.height,
                               onScreen.size.width, onScreen.size.height));
        }
    }
    // Floating as a list: the same videos in screen coordinates.
    sendShare(true);
    strip()->switch2Sharing(true, true);
    const auto floatingBlocks = strip()->getVideosArrayForRecording();
    ASSERT_TRUE(floatingBlocks.has_value());
    EXPECT_EQ(floatingBlocks->size(), views().size());
    // Hidden: nothing to record.
    floating()->hideCurrentWindow();
    EXPECT_FALSE(strip()->getVideosArrayForRecording().has_value());
}

TEST_F(ThumbnailStripTest, AStripHoldsAtLeastOneVideoAndAtMostSix)
{
    // 160-wide videos with 2 padding each side, arrows of 44 with 20 beside
    // them: a strip too narrow for one video still holds one, a wide one no
    // more than six. The meeting window is never that narrow, so the strip
    // sits in a window of that width.
    struct Case {
        double width;
        int perPage;
    };
    const Case cases[] = {{100, 1}, {3000, 6}};
    auto strip = ns::protect(panel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto holder = ns::make<ns::Window>(ns::Rect(0, 0, c.width, 300), ns::WindowStyleMask::Borderless);
        holder->contentView()->addSubview(strip);
        panel()->relayoutUI();
        ASSERT_EQ(layout()->getThumbViewResizingRect(holder.get()).size.width, c.width);
        ASSERT_EQ(layout()->getThumbViewResizingSingleVideoSize(holder.get()).width, 160);
        EXPECT_EQ(panel()->maxNumberOfVideo(), c.perPage);
        EXPECT_EQ(mgr()->pageSize(), c.perPage);
    }
    mgr()->restoreUserList();
    ASSERT_EQ(panel()->window(), window());
}

TEST_F(ThumbnailStripTest, TheFirstPageKeepsUsersInTheirCells)
{
    ASSERT_TRUE(mgr()->isFirstPage());
    const Ids before = shownUsers();
    ASSERT_GE(before.size(), 3u);
    // Outside a layout pass the manager's order is taken as it is.
    EXPECT_EQ(panel()->conformPreviousOrder(Ids{4, 5, 6}), (Ids{4, 5, 6}));
    // A user in the middle of the page leaves: the next user takes the
    // freed cell and everyone else keeps theirs.
    const auto middle = std::find_if(before.begin() + 1, before.end(), [](int u) { return u >= 20; });
    ASSERT_NE(middle, before.end());
    const size_t freed = size_t(middle - before.begin());
    conf().removeUser(uint32_t(*middle));
    strip()->updateVideoUsers();
    const Ids page = mgr()->getDisplayingUserIDs();
    ASSERT_EQ(page.size(), before.size());
    Ids expected = before;
    expected[freed] = page.back();
    const Ids after = shownUsers();
    EXPECT_EQ(after, expected);
    EXPECT_EQ(drawnUsers(), after);
}

TEST_F(ThumbnailStripTest, AGalleryRoundTripKeepsTheStripsUsersUntilTheMeetingChanges)
{
    const Ids users = mgr()->getTotalUsersIDs();
    const Ids shown = shownUsers();
    // Building the strip's list reads every participant's grade.
    auto gradesRead = [&] {
        const auto names = callNames();
        return std::count_if(names.begin(), names.end(),
                             [](const std::string& name) { return name.ends_with(" GetUserGrade"); });
    };
    // Into the gallery and back, as the gallery button does: the strip
    // hides and comes back with the same videos, without building its list
    // of the meeting again.
    clearCalls();
    main()->toggleWallViewMode();
    runFor(0.05);
    EXPECT_TRUE(panel()->isHidden());
    main()->toggleWallViewMode();
    runFor(0.05);
    EXPECT_FALSE(panel()->isHidden());
    EXPECT_EQ(mgr()->getTotalUsersIDs(), users);
    EXPECT_EQ(shownUsers(), shown);
    expectPageDrawn();
    EXPECT_EQ(gradesRead(), 0);

    // A newcomer starts video while the gallery is on: the strip has them
    // when it comes back.
    main()->toggleWallViewMode();
    conf().addUser(50, "Zoe");
    fire("video", {"50", "on"});
    runFor(1.0);
    clearCalls();
    main()->toggleWallViewMode();
    runFor(0.05);
    EXPECT_EQ(gradesRead(), 0);
    const Ids& after = mgr()->getTotalUsersIDs();
    EXPECT_NE(std::find(after.begin(), after.end(), 50), after.end());
    EXPECT_FALSE(panel()->isHidden());
    expectPageDrawn();
}

// Two users with video on the strip's first page, which keeps them in their
// cells as the page changes.
class StripOrderTest : public ThumbnailStripTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        startWithVideoUsers(0);
    }
};

TEST_F(StripOrderTest, TheFirstCellTakesTheManagersFirstUserAndTheOthersKeepTheirCells)
{
    // Participants without video hidden and my own video off: the strip
    // shows Ann and Bob, in the order they joined.
    conf().videoSim().SetHideNoVideoUsers(1);
    setVideo(kMe, false);
    strip()->updateVideoUsers();
    ASSERT_EQ(shownUsers(), (Ids{int(kAnn), int(kBob)}));
    // Ann drops out and joins again, now after Bob, and Cy starts video:
    // the manager's page is [Bob, Ann, Cy].
    const uint32_t cy = 30;
    conf().removeUser(kAnn);
    conf().addUser(kAnn, "Ann");
    setVideo(kAnn, true, k720p);
    conf().addUser(cy, "Cy");
    setVideo(cy, true, k720p);
    strip()->updateVideoUsers();
    ASSERT_EQ(mgr()->getDisplayingUserIDs(), (Ids{int(kBob), int(kAnn), int(cy)}));
    // The first cell takes Bob; Ann finds her old cell taken and takes the
    // free one; Cy comes last.
    EXPECT_EQ(shownUsers(), (Ids{int(kBob), int(kAnn), int(cy)}));
    EXPECT_EQ(drawnUsers(), shownUsers());
}

} // namespace thumbnailstrip
} // namespace confuitest
