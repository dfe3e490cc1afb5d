// The main UI manager: the meeting window built with its regions in order,
// shown at meeting ready with the active speaker, hidden on leaving, torn
// down in order, and the memory and disk monitor.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLSplitViewOnMainViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"

#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitStatusWindow.h"

#include "ns/View.h"

namespace confuitest {
namespace mainuimgr {

class MainUIMgrTest : public VideoTest {};

TEST_F(MainUIMgrTest, BuildsTheWindowWithItsRegionsHiddenUntilReady)
{
    startMeeting();
    ASSERT_NE(main()->mainViewController(), nullptr);
    ASSERT_NE(main()->activeVideoController(), nullptr);
    ASSERT_NE(main()->sharingVideoSplitViewController(), nullptr);
    EXPECT_NE(main()->sharingViewController(), nullptr);
    EXPECT_NE(main()->toolbarController(), nullptr);
    EXPECT_NE(main()->confInfoViewController(), nullptr);
    // One video manager per meeting: the registry's is the main view's.
    EXPECT_EQ(registry()->videoMgr(), main()->mainViewController()->videoMgr());

    ns::View* root = main()->mainViewController()->view();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->superview(), window()->contentView());
    // The split view lies below every other region, hidden; the speaker is in
    // the root view.
    ASSERT_FALSE(root->subviews().empty());
    EXPECT_EQ(root->subviews().front().get(), main()->sharingVideoSplitViewController()->view());
    EXPECT_TRUE(main()->sharingVideoSplitViewController()->view()->isHidden());
    EXPECT_FALSE(main()->isShowSharingWithSplitView());
    EXPECT_EQ(activeFrame()->view()->superview(), root);
    EXPECT_EQ(activeItem()->superview(), activeFrame()->view());
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(main()->isWindowShowingNone());

    // A second build leaves everything as it is.
    KXConfVideoActiveFrameViewController* before = activeFrame();
    main()->createConfWindow();
    EXPECT_EQ(activeFrame(), before);
    EXPECT_EQ(root->superview(), window()->contentView());
}

TEST_F(MainUIMgrTest, ShowsTheActiveSpeakerAtReadyAndFollowsTheCore)
{
    startMeeting();
    setVideo(kAnn, true, k720p);
    video().setActiveUser(kAnn);
    meetingReady();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(main()->isWindowShowingActiveVideo());
    ASSERT_NE(activeItem(), nullptr);
    EXPECT_EQ(activeItem()->userID(), kAnn);
    EXPECT_FALSE(activeFrame()->view()->isHidden());
    // The core draws Ann into the item at the item's size (slot 50).
    const simcore::SimVideoSurface* drawn = surface(activeItem());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->userId, kAnn);
    EXPECT_EQ(drawn->showSlot, 50);
    EXPECT_EQ(drawn->width, int32_t(activeItem()->bounds().size.width));
    EXPECT_EQ(activeItem()->shownSourceID(), kAnn);
    // The recording learns whom the active view shows.
    const auto told = core().recorder().callsTo("IRnxRecordAPI", 0, 17);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().arguments.at(0).toInt64(), int64_t(kAnn));
}

TEST_F(MainUIMgrTest, HidingOnLeaveEmptiesTheContentAndUnlocksTheVideo)
{
    startReadyMeeting();
    speaker(kAnn);
    ASSERT_TRUE(window()->isVisible());
    main()->keloMeetingWillLeave();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentNone);
    EXPECT_TRUE(main()->isWindowShowingNone());
    // Locked while the window changed, unlocked after.
    EXPECT_EQ(activeItem()->videoLockDepth(), 0);
    EXPECT_FALSE(main()->mainViewController()->view()->isHidden());
}

TEST_F(MainUIMgrTest, CleanupReleasesEveryRegionAndTellsTheCore)
{
    startReadyMeeting();
    speaker(kAnn);
    const void* item = activeItem();
    ASSERT_NE(surface(item), nullptr);
    KLTimerMgr* clock = KLTimerMgr::shareTimer_1_0();
    ASSERT_NE(clock, nullptr);
    const size_t handlers = clock->handlerCount();
    auto manager = ns::protect(main());
    manager->cleanup();
    EXPECT_EQ(manager->activeVideoController(), nullptr);
    EXPECT_EQ(manager->mainViewController(), nullptr);
    EXPECT_EQ(manager->confWindow(), nullptr);
    EXPECT_EQ(manager->toolbarController(), nullptr);
    EXPECT_EQ(manager->sharingVideoSplitViewController(), nullptr);
    // The core no longer draws into the speaker's view, and the monitor stopped.
    EXPECT_EQ(surface(item), nullptr);
    EXPECT_EQ(clock->handlerCount(), handlers - 1);
    // A second cleanup with nothing left does nothing.
    manager->cleanup();
}

TEST_F(MainUIMgrTest, MoveBelowTheMinimumGrowsTheWindowAndRelaysTheRegions)
{
    startReadyMeeting();
    speaker(kAnn);
    // With the side panel the layout's minimum (680 x 555 on 1440 x 900)
    // exceeds the window's own.
    main()->setSidePanel(true, 320);
    window()->setFrame(ns::Rect(200, 300, 650, 510), false);
    EXPECT_EQ(window()->frame(), ns::Rect(200, 255, 680, 555));
    // The resize fan-out laid the speaker out for the new size.
    EXPECT_EQ(activeFrame()->view()->frame(), activeFrame()->getActiveViewRect());
    EXPECT_EQ(activeItem()->frame(), activeFrame()->getActiveVideoRectFittingBandWidth());
    ASSERT_NE(surface(activeItem()), nullptr);
    EXPECT_EQ(surface(activeItem())->width, int32_t(activeItem()->frame().size.width));
}

TEST_F(MainUIMgrTest, MonitorLogsOnlyBeyondItsThresholds)
{
    struct Case {
        float freeGB;
        int64_t usedMB;
        bool logs;
    };
    const Case cases[] = {{1.0f, 1000, false}, {1.0f, 1001, true}, {0.99f, 10, true}, {500, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeGB << " GB free, " << c.usedMB << " MB used");
        EXPECT_EQ(KLMainUIMgr::shouldLogMemoryDisk(c.freeGB, c.usedMB), c.logs);
    }
    // This process has a resident size.
    EXPECT_GT(KLMainUIMgr::getMemoryUsedInBytes(), 0);
}

TEST_F(MainUIMgrTest, MonitorRunsEveryTwentySecondsAfterReady)
{
    startMeeting();
    KLTimerMgr* clock = KLTimerMgr::shareTimer_1_0();
    ASSERT_NE(clock, nullptr);
    const size_t before = clock->handlerCount();
    meetingReady();
    EXPECT_EQ(clock->handlerCount(), before + 1);
}

TEST_F(MainUIMgrTest, FullScreenRoundTripIsToldToTheMainWindowModule)
{
    auto bridge = ns::make<BridgeRecorder>();
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge);
    startReadyMeeting();
    auto windowEvents = [&bridge] {
        std::vector<int> out;
        for (const auto& event : bridge->events) {
            if (event.type == 8)
                out.push_back(event.subType);
        }
        return out;
    };
    main()->toggleFullScreen();
    runFor(2);
    ASSERT_TRUE(main()->isFullScreen());
    main()->toggleFullScreen();
    runFor(2);
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_EQ(windowEvents(), (std::vector<int>{10, 11}));

    // While the second window stays in full screen, leaving is not told.
    auto aux = ns::make<KLAuxUIMgr>();
    aux->setIsFullScreen(true);
    registry()->setAuxUIMgr(aux);
    main()->toggleFullScreen();
    runFor(2);
    main()->toggleFullScreen();
    runFor(2);
    EXPECT_EQ(windowEvents(), (std::vector<int>{10, 11, 10}));
    registry()->setAuxUIMgr(nullptr);
}

TEST_F(MainUIMgrTest, ShareBarsAreTheMeetingWindowsOwn)
{
    startMeeting();
    ASSERT_NE(main()->receiveShareFitBar(), nullptr);
    EXPECT_EQ(main()->receiveShareFitBar()->type(), 2);
    EXPECT_EQ(main()->receiveShareFitBar()->parentWindow(), window());
    ASSERT_NE(main()->receiveAudioFitBar(), nullptr);
    EXPECT_EQ(main()->receiveAudioFitBar()->type(), 3);
    ASSERT_NE(main()->sendingFitBar(), nullptr);
    EXPECT_TRUE(main()->sendingFitBar()->isSharing());
    // Each bar has its status window, hidden while no share runs.
    ASSERT_NE(main()->fitWindow(), nullptr);
    EXPECT_FALSE(main()->fitWindow()->isVisible());
}

TEST_F(MainUIMgrTest, TheStripFollowsTheSpeakerAndTheThumbnailList)
{
    startReadyMeeting();
    recordRefreshes();
    speaker(kAnn);
    EXPECT_EQ(refreshes.calls, (std::vector<std::string>{"strip floating"}));
    // The strip's status is refreshed only when the thumbnail list comes or
    // goes.
    KXConfVideoMainViewController* root = main()->mainViewController();
    root->updateMainViewContents();
    refreshes.calls.clear();
    root->updateMainViewContents();
    EXPECT_TRUE(refreshes.calls.empty());
    const bool listShown = KXConfHelper::sharedConfHelper()->canShowThumbnailVideoList();
    ASSERT_TRUE(listShown);
    core().setAnswer("IRnxConfContext", 0, 224, 1);
    root->updateMainViewContents();
    EXPECT_EQ(refreshes.calls, (std::vector<std::string>{"strip status"}));
}

TEST_F(MainUIMgrTest, TheShareAreaTakesItsSizeWhenTheThumbnailListComesOrGoes)
{
    startReadyMeeting();
    main()->mainViewController()->updateMainViewContents();
    KXConfSharingMainViewController* share = main()->sharingViewController();
    ns::View* area = share->view();
    ASSERT_NE(area, nullptr);
    // The list stays: the core's active-video update leaves the area alone.
    area->setFrame(ns::Rect(0, 0, 10, 10));
    confUI({"8", "103", "0"});
    EXPECT_EQ(area->frame().size, ns::Size(10, 10));
    // The list goes: the area takes its rectangle again.
    core().setAnswer("IRnxConfContext", 0, 224, 1);
    confUI({"8", "103", "0"});
    ASSERT_TRUE(share->getSharingViewRect().has_value());
    EXPECT_EQ(area->frame().size, share->getSharingViewRect()->size);
    EXPECT_NE(area->frame().size, ns::Size(10, 10));
}

} // namespace mainuimgr
} // namespace confuitest
