// The meeting window's layouts while a share is shown or sent, through the
// registry and the real windows with the simulated core: the share alone,
// the videos instead of it with the button back, both side by side; my own
// share hiding the window and bringing it back; the host's layout and the
// view-only attendees who follow it; one and two monitors.

#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KLConfWallViewController.h"
#include "video/KLSplitViewOnMainViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLBackgroundView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace confuitest {
namespace {

class SharingLayoutTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        startReadyMeeting();
        speaker(kAnn);
        ASSERT_NE(sharing(), nullptr);
        ASSERT_TRUE(speakerShown());
        ASSERT_NE(split(), nullptr);
        ASSERT_TRUE(window()->isVisible());
    }

    KXConfSharingMainViewController* sharing() const { return main()->sharingViewController(); }
    KLSplitViewOnMainViewController* split() const { return main()->sharingVideoSplitViewController(); }
    KXConfToolbarController* toolbar() const { return main()->toolbarController(); }
    ns::View* mainView() const { return main()->mainViewController()->view(); }
    bool splitShown() const { return !split()->view()->isHidden(); }
    bool speakerShown() const { return !activeFrame()->view()->isHidden(); }
    bool shareShown() const { return !sharing()->view()->isHidden(); }
    static void setSplitSetting(bool on) { KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(on); }

    // The core counts the user's share among its sources, and the share
    // manager hands it to the registry.
    void receiveShare(uint32_t user)
    {
        conf().shareSim().setUserSharing(user, true);
        registry()->startReceivingShareWithUserId(user);
    }
    void endShare(uint32_t user)
    {
        conf().shareSim().setUserSharing(user, false);
        main()->stopReceivingShareWithUserId(user);
    }
    // Several participants may share at once (share setting type 3).
    void allowMultiShare() { core().setAnswer("IRnxShareAPI", 0, 4, KLShareMgr::kShareSettingMultiShare); }
    // My share's state as the core reports it (share status 2: sending).
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    // What the core was told as the host's layout: (gallery, layout) per call.
    std::vector<std::pair<int64_t, int64_t>> sentLayouts() const
    {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& call : calls()) {
            if (call.interface == "IRnxConfStatus" && call.slot == 44 && call.arguments.size() == 2)
                out.emplace_back(call.arguments[0].toInt64(), call.arguments[1].toInt64());
        }
        return out;
    }
};

TEST_F(SharingLayoutTest, AShareArrivesAloneAndTheVideosCanReplaceItWithAButtonBack)
{
    receiveShare(kAnn);
    EXPECT_EQ(sharing()->getShareViewUserId(), kAnn);
    EXPECT_TRUE(main()->isWindowShowingSharing());
    EXPECT_FALSE(main()->isWindowShowingVideo());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentSharing);
    EXPECT_TRUE(shareShown());
    EXPECT_FALSE(speakerShown());
    EXPECT_FALSE(splitShown());
    EXPECT_FALSE(toolbar()->isBacktoSharingButtonShown());
    EXPECT_TRUE(toolbar()->isSharingShown());

    // The videos instead of the share: a freshly started speaker view, the
    // share still received, the button back shown.
    main()->toggleShowVideoWhenSharing();
    EXPECT_TRUE(main()->isWindowShowingVideo());
    EXPECT_TRUE(main()->isWindowShowingSharing());
    EXPECT_FALSE(main()->isWallViewMode());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentActiveVideo);
    EXPECT_TRUE(speakerShown());
    EXPECT_EQ(sharing()->getShareViewUserId(), kAnn);
    EXPECT_TRUE(toolbar()->isBacktoSharingButtonShown());

    // And back to the share alone.
    main()->toggleShowVideoWhenSharing();
    EXPECT_FALSE(main()->isWindowShowingVideo());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentSharing);
    EXPECT_FALSE(speakerShown());
    EXPECT_FALSE(toolbar()->isBacktoSharingButtonShown());

    // The share ends: the speaker view comes back, nothing to go back to.
    main()->toggleShowVideoWhenSharing();
    endShare(kAnn);
    EXPECT_EQ(sharing()->getShareViewUserId(), 0u);
    EXPECT_FALSE(main()->isWindowShowingSharing());
    EXPECT_TRUE(main()->isWindowShowingVideo());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentActiveVideo);
    EXPECT_FALSE(shareShown());
    EXPECT_TRUE(speakerShown());
    EXPECT_FALSE(toolbar()->isBacktoSharingButtonShown());
}

TEST_F(SharingLayoutTest, WithTheSplitSettingTheShareSitsBesideTheVideos)
{
    setSplitSetting(true);
    receiveShare(kAnn);
    ASSERT_TRUE(splitShown());
    EXPECT_TRUE(main()->isShowSharingWithSplitView());
    EXPECT_TRUE(main()->isWindowShowingVideo());
    EXPECT_TRUE(main()->isWindowShowingSharing());
    // The share in the left pane, the speaker in the right one, both filling
    // their panes (the share one point narrower); the split view fills the
    // main view.
    EXPECT_EQ(sharing()->view()->superview(), static_cast<ns::View*>(split()->sharingViewSuperView()));
    EXPECT_EQ(activeFrame()->view()->superview(), static_cast<ns::View*>(split()->videoViewSuperView()));
    ns::Rect sharePane = split()->sharingViewSuperView()->bounds();
    sharePane.size.width -= 1;
    EXPECT_EQ(sharing()->view()->frame(), sharePane);
    EXPECT_EQ(split()->view()->frame(), mainView()->bounds());
    EXPECT_TRUE(speakerShown());
    EXPECT_TRUE(shareShown());

    // Turning the setting off from the menu leaves the share alone, with
    // the regions back in the main view.
    setSplitSetting(false);
    main()->switchSplitViewFromMenu();
    EXPECT_FALSE(splitShown());
    EXPECT_EQ(sharing()->view()->superview(), mainView());
    EXPECT_EQ(activeFrame()->view()->superview(), mainView());
    EXPECT_FALSE(main()->isWindowShowingVideo());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentSharing);
    EXPECT_FALSE(speakerShown());

    // On again from the share alone: the user asked for the videos beside
    // it, so they come as the gallery; the share's end leaves the split
    // view and the gallery stays.
    setSplitSetting(true);
    main()->switchSplitViewFromMenu();
    EXPECT_TRUE(splitShown());
    EXPECT_TRUE(main()->isWindowShowingVideo());
    EXPECT_TRUE(main()->isWallViewMode());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentWallView);
    EXPECT_TRUE(main()->wallViewController()->isShowVideoAsWallView()) << "the choice is kept as the preference";
    // The gallery is sized to the video pane, clear of the toolbar at both
    // ends, not to the whole main view.
    ns::View* gallery = main()->wallViewController()->view();
    ASSERT_EQ(gallery->superview(), static_cast<ns::View*>(split()->videoViewSuperView()));
    const ns::Rect pane = split()->videoViewSuperView()->bounds();
    const double h = KXConfLayoutMgr::kToolBarViewHeight;
    ASSERT_LT(pane.size.width, mainView()->bounds().size.width);
    main()->wallViewController()->relayoutUI();
    EXPECT_EQ(layout()->getWallViewResizingRect(window()), ns::Rect(0, h, pane.size.width, pane.size.height - 2 * h));
    EXPECT_EQ(gallery->frame(), layout()->getWallViewResizingRect(window()));
    EXPECT_EQ(layout()->getWallViewCurrentRect(window()), gallery->frame());
    endShare(kAnn);
    EXPECT_FALSE(splitShown());
    EXPECT_EQ(activeFrame()->view()->superview(), mainView());
    EXPECT_FALSE(main()->isWindowShowingSharing());
    EXPECT_TRUE(main()->isWallViewMode());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentWallView);
}

TEST_F(SharingLayoutTest, WithNobodySendingVideoTheShareStaysAloneAndTheVideosGiveWay)
{
    setSplitSetting(true);
    setVideo(kAnn, false);
    setVideo(kBob, false);
    receiveShare(kAnn);
    EXPECT_FALSE(splitShown());
    EXPECT_FALSE(main()->isWindowShowingVideo());

    // Videos shown instead of the share: when the last video stops, the
    // share comes back.
    setSplitSetting(false);
    main()->toggleShowVideoWhenSharing();
    ASSERT_TRUE(main()->isWindowShowingVideo());
    main()->onVideoUserChanged();
    EXPECT_FALSE(main()->isWindowShowingVideo());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentSharing);

    // Somebody starts video with the split setting on: side by side.
    setSplitSetting(true);
    setVideo(kBob, true, k720p);
    main()->onVideoUserChanged();
    EXPECT_TRUE(splitShown());
}

TEST_F(SharingLayoutTest, TheGalleryInTheSplitViewKeepsClearOfTheToolbar)
{
    auto gallery = ns::make<KLConfWallViewController>();
    gallery->setView(ns::make<ns::View>(ns::Rect(0, 0, 100, 100)));
    main()->setWallViewController(gallery);
    const ns::Rect given(1, 2, 3, 4);
    EXPECT_EQ(main()->getWallViewInSplitModeRectWithRect(given), given) << "the gallery is not in the split view";

    setSplitSetting(true);
    receiveShare(kAnn);
    ASSERT_TRUE(splitShown());
    ASSERT_EQ(gallery->view()->superview(), static_cast<ns::View*>(split()->videoViewSuperView()));
    const ns::Rect pane = split()->videoViewSuperView()->bounds();
    const double h = KXConfLayoutMgr::kToolBarViewHeight;
    ASSERT_FALSE(KXConfHelper::sharedConfHelper()->shouldToolbarAlwaysBeShowing());
    EXPECT_EQ(main()->getWallViewInSplitModeRectWithRect(given), ns::Rect(0, h, pane.size.width, pane.size.height - 2 * h));
}

TEST_F(SharingLayoutTest, SendingMyShareHidesTheWindowAndStoppingBringsTheVideosBack)
{
    receiveShare(kAnn);
    setSending(true);
    registry()->startSendingShare();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(sharing()->getShareViewUserId(), 0u) << "a received share stops while I send";
    EXPECT_FALSE(main()->isWindowShowingSharing());
    // The confirmed share's capture target reached the core.
    EXPECT_EQ(core().recorder().callsTo("IRnxShareAPI", 0, 25).size(), 1u);

    setSending(false);
    core().setAnswer("IRnxShareAPI", 0, 20, 0);
    registry()->stopSendingShare();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(main()->isWindowShowingVideo());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentActiveVideo);
    EXPECT_TRUE(speakerShown());
    EXPECT_FALSE(toolbar()->isSharingShown());
}

TEST_F(SharingLayoutTest, SharingTheAppsOwnWindowsKeepsTheWindow)
{
    shareOwnWindows(true);
    setSending(true);
    registry()->startSendingShare();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(registry()->isVideoMode());
    EXPECT_TRUE(registry()->isThumbViewInWindow());
    shareOwnWindows(false);
    EXPECT_FALSE(registry()->isVideoMode());
    EXPECT_FALSE(registry()->isThumbViewInWindow());
}

TEST_F(SharingLayoutTest, StoppingMySharedOwnWindowsKeepsAReceivedShareAlone)
{
    shareOwnWindows(true);
    receiveShare(kAnn);
    ASSERT_FALSE(main()->isWindowShowingVideo());
    setSending(true);
    registry()->startSendingShare();
    ASSERT_EQ(sharing()->getShareViewUserId(), kAnn) << "my own windows shared: the window stays";
    setSending(false);
    registry()->stopSendingShare();
    EXPECT_FALSE(main()->isWindowShowingVideo());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(sharing()->getShareViewUserId(), kAnn);
}

TEST_F(SharingLayoutTest, TheHostSendsItsLayoutWhileSharingOrShowingAShare)
{
    core().setAnswer("IRnxConfStatus", 0, 2, 1);
    receiveShare(kAnn);
    main()->toggleShowVideoWhenSharing();
    setSplitSetting(true);
    main()->onVideoUserChanged();
    const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 5}, {0, 13}, {0, 7}};
    const auto sent = sentLayouts();
    ASSERT_GE(sent.size(), 3u);
    // The share alone, then the videos instead of it, then side by side.
    EXPECT_EQ(sent.front(), expected[0]);
    EXPECT_NE(std::find(sent.begin(), sent.end(), expected[1]), sent.end());
    EXPECT_EQ(sent.back(), expected[2]);

    // Not the host, or without a share: nothing is sent.
    endShare(kAnn);
    clearCalls();
    main()->sendSharingLayoutModeToAttendee();
    EXPECT_TRUE(sentLayouts().empty());
}

TEST_F(SharingLayoutTest, WhileTheHostSendsTheRememberedGalleryIsSent)
{
    core().setAnswer("IRnxConfStatus", 0, 2, 1);
    main()->setIsWallViewMode(true);
    setSending(true);
    registry()->startSendingShare();
    EXPECT_FALSE(main()->isWallViewMode());
    EXPECT_TRUE(main()->isWallViewModeBeforeExiting());
    const auto sent = sentLayouts();
    ASSERT_FALSE(sent.empty());
    // My share floats the videos as a list: 48 and 128 join the layout.
    EXPECT_EQ(sent.back(), (std::pair<int64_t, int64_t>{1, 5 | 48 | 128}));
}

TEST(SharingLayoutModeTest, TheHostsLayoutValue)
{
    struct Case {
        bool split;
        bool receivingShowingVideo;
        int floating;
        bool projector;
        int32_t mode;
    };
    const Case cases[] = {
        {true, false, -1, false, 7},     {false, true, -1, false, 13},   {false, false, -1, false, 5},
        {true, true, -1, false, 7},      {false, false, -1, true, 85},   {true, false, 2, true, 215},
        {false, false, 1, false, 5 | 48 | 64}, {false, true, 3, false, 13 | 48 | 128},
        {true, false, 0, true, 7 | 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(KLMainUIMgr::sharingLayoutMode(c.split, c.receivingShowingVideo, c.floating, c.projector), c.mode);
    }
}

// A view-only attendee on the media router, following the host (slot 50
// answers 2), who receives the host's layout through conference status 133.
class AttendeeLayoutTest : public SharingLayoutTest {
protected:
    void SetUp() override
    {
        SharingLayoutTest::SetUp();
        core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
        core().setAnswer("IRnxConfMgrAPI", 0, 35, 1);
        core().setAnswer("IRnxConfStatus", 0, 50, 2);
    }
    void hostLayout(int32_t mode)
    {
        core().setAnswer("IRnxConfStatus", 0, 46, mode);
        confUI({"8", "133", "0"});
    }
};

TEST_F(AttendeeLayoutTest, TheAttendeeSwitchesBetweenShareAndVideosAsTheHostDoes)
{
    hostLayout(5);
    receiveShare(kAnn);
    ASSERT_FALSE(main()->isWindowShowingVideo());
    EXPECT_TRUE(main()->shouldAttendeeFollowSharingViewSwitchLayout());

    hostLayout(13);
    EXPECT_TRUE(main()->isWindowShowingVideo());
    EXPECT_TRUE(main()->isAttendeeShouldSwitchToVideo());
    // The host decides when the share comes back: no way back is offered.
    EXPECT_FALSE(toolbar()->isBacktoSharingButtonShown());

    hostLayout(5);
    EXPECT_FALSE(main()->isWindowShowingVideo());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentSharing);

    // The menu's split setting is not the attendee's to change.
    setSplitSetting(true);
    main()->switchSplitViewFromMenu();
    EXPECT_FALSE(splitShown());
}

TEST_F(AttendeeLayoutTest, TheHostsSideBySideIsFollowedWithoutSwitching)
{
    receiveShare(kAnn);
    hostLayout(7);
    EXPECT_TRUE(splitShown());
    EXPECT_TRUE(main()->isWindowShowingVideo());
    EXPECT_TRUE(main()->isWindowShowingSharing());
    EXPECT_FALSE(toolbar()->isBacktoSharingButtonShown());

    hostLayout(5);
    EXPECT_FALSE(splitShown());
    EXPECT_FALSE(main()->isWindowShowingVideo());
}

TEST_F(AttendeeLayoutTest, AnAttendeeNotFollowingTheHostOnlyForgetsTheLayout)
{
    receiveShare(kAnn);
    hostLayout(13);
    ASSERT_TRUE(main()->isWindowShowingVideo());
    core().setAnswer("IRnxConfStatus", 0, 50, 0);
    hostLayout(5);
    EXPECT_FALSE(main()->isAttendeeFollowingSharingViewSwitchLayout());
    EXPECT_FALSE(main()->isAttendeeFollowingSharingViewSplitLayout());
    EXPECT_TRUE(main()->isWindowShowingVideo()) << "the layout stays as it was";
}

// Two monitors: the second window with a received-share area of its own.
class DualMonitorSharingTest : public SharingLayoutTest {
protected:
    void SetUp() override
    {
        SharingLayoutTest::SetUp();
        registry()->displayStyleHelper()->setStyleMask(KLMeetingDisplayStyleHelper::kStyleDualMonitor);
        registry()->initAuxUI();
        ASSERT_NE(aux(), nullptr);
        auxSharing_ = ns::make<KXConfSharingMainViewController>();
        auxSharing_->initWithParentView(nullptr);
        aux()->setViewSharingController(auxSharing_);
    }
    KLAuxUIMgr* aux() const { return registry()->auxUIMgr(); }

    ns::Ref<KXConfSharingMainViewController> auxSharing_;
};

TEST_F(DualMonitorSharingTest, TheFirstShareGoesToTheSecondWindowASecondOneToTheMeetingWindow)
{
    allowMultiShare();
    receiveShare(kAnn);
    ASSERT_EQ(registry()->shareMgr()->getShareSourceCount(), 1);
    EXPECT_EQ(auxSharing_->getShareViewUserId(), kAnn);
    EXPECT_EQ(sharing()->getShareViewUserId(), 0u);
    EXPECT_TRUE(aux()->isShowingSharing());
    EXPECT_FALSE(main()->isWindowShowingSharing()) << "the meeting window keeps its videos";
    EXPECT_TRUE(main()->isWindowShowingVideo());

    receiveShare(kBob);
    EXPECT_EQ(auxSharing_->getShareViewUserId(), kAnn);
    EXPECT_EQ(sharing()->getShareViewUserId(), kBob);
    EXPECT_TRUE(main()->isWindowShowingSharing());
}

TEST_F(DualMonitorSharingTest, WithOneSharerAtATimeEveryShareGoesToTheSecondWindow)
{
    receiveShare(kAnn);
    conf().shareSim().setUserSharing(kAnn, false);
    receiveShare(kBob);
    EXPECT_EQ(auxSharing_->getShareViewUserId(), kBob);
    EXPECT_EQ(sharing()->getShareViewUserId(), 0u);
}

TEST_F(DualMonitorSharingTest, StoppingMyShareResumesTheShareTheMeetingWindowShowed)
{
    allowMultiShare();
    receiveShare(kAnn);
    receiveShare(kBob);
    ASSERT_EQ(registry()->shareMgr()->getShareSourceCount(), 2);
    ASSERT_EQ(sharing()->getShareViewUserId(), kBob);

    setSending(true);
    registry()->startSendingShare();
    EXPECT_EQ(registry()->shareMgr()->getShareUserIdBeforeISend(), int(kBob));
    EXPECT_EQ(sharing()->getShareViewUserId(), 0u);

    setSending(false);
    registry()->stopSendingShare();
    EXPECT_EQ(sharing()->getShareViewUserId(), kBob);
    EXPECT_TRUE(main()->isWindowShowingSharing());
}

TEST_F(DualMonitorSharingTest, FloatingVideosOnTwoMonitors)
{
    registry()->setVideoMgr(ns::make<KXConfVideoMgr>());
    struct Case {
        const char* name;
        bool bob;       // a second other participant
        bool receiving;
        bool sending;
        bool silent;
        bool disabled;
    };
    const Case cases[] = {
        {"one other, no share", false, false, false, false, true},
        {"one other beside a received share", false, true, false, false, false},
        {"one other beside a received share, silent", false, true, false, true, true},
        {"one other while I send alone", false, false, true, false, false},
        {"two others", true, false, false, false, false},
        {"two others, silent", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bob && !conf().user(kBob))
            conf().addUser(kBob, "Bob");
        if (!c.bob && conf().user(kBob))
            conf().removeUser(kBob);
        core().setAnswer("IRnxShareAPI", 0, 20, c.receiving ? 1 : 0);
        setSending(c.sending);
        core().setAnswer("IRnxConfContext", 0, 117, c.silent ? 1 : 0);
        KLMeetingDisplayStrategyProtocol* dual = registry()->displayStyle();
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(dual->isFloatingVideosAllDisabled(), c.disabled);
        EXPECT_EQ(registry()->isAble2ShowVideosInMeeting(), !c.disabled);
    }
    // Without other participants nothing floats.
    conf().removeUser(kBob);
    conf().removeUser(kAnn);
    core().setAnswer("IRnxShareAPI", 0, 20, 1);
    EXPECT_TRUE(registry()->displayStyle()->isFloatingVideosAllDisabled());
}

} // namespace
} // namespace confuitest
