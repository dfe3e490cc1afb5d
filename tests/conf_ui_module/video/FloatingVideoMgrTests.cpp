// The floating video manager of a meeting driven through the simulated
// core: whether the videos float (share, full screen, gallery, a meeting
// without video, a view-only attendee), which type the floating window
// shows and how it corrects a request, hiding and recovering, a following
// attendee taking the host's type, the owner's click-to-open requests and
// the rectangles local recording reads.
#include "conf_ui_module/video/StripFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Screen.h"
#include "ns/Window.h"
#include "rnx/Policy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace confuitest {
namespace floatingvideomgr {

class FloatingVideoMgrTest : public StripTest {
protected:
    void TearDown() override
    {
        core().setAnswer("IRnxConfMgrAPI", 0, 127, 0);
        StripTest::TearDown();
    }
    void sendShare()
    {
        core().setAnswer("IRnxShareAPI", 0, 5, 2);
        strip()->switch2Sharing(true, true);
    }
    int type() const { return floating()->displayingVideoType(); }
    int windowMode() const { return floatingWindow()->displayingMode(); }
};

TEST_F(FloatingVideoMgrTest, SharingFloatsTheListAndARequestIsCorrectedForTheMeeting)
{
    startWithVideoUsers(6);
    // Nothing floats in the meeting window.
    EXPECT_FALSE(floating()->shouldEnterFloatingMode());
    floating()->showWindowType(KLFloatingVideoMgr::kFloatingUserList, false);
    EXPECT_EQ(type(), KLFloatingVideoMgr::kFloatingNone);
    EXPECT_FALSE(floatingWindow()->isVisible());

    // I share: the first floating shows the list.
    sendShare();
    EXPECT_TRUE(floating()->shouldEnterFloatingMode());
    EXPECT_EQ(type(), KLFloatingVideoMgr::kFloatingUserList);
    EXPECT_TRUE(floating()->isInFloatingModeNow());

    // Hidden, the type stays, and recovering shows it again.
    floating()->hideCurrentWindow();
    EXPECT_FALSE(floatingWindow()->isVisible());
    EXPECT_FALSE(floating()->isFloatingVideoVisible());
    EXPECT_EQ(type(), KLFloatingVideoMgr::kFloatingUserList);
    floating()->recoverCurrentWindow();
    EXPECT_TRUE(floatingWindow()->isVisible());
    EXPECT_EQ(type(), KLFloatingVideoMgr::kFloatingUserList);

    struct Row {
        int requested;
        int shown;
    };
    const Row rows[] = {
        {KLFloatingVideoMgr::kFloatingSingleLarge, KLFloatingVideoMgr::kFloatingSingleLarge},
        {KLFloatingVideoMgr::kFloatingMinimal, KLFloatingVideoMgr::kFloatingMinimal},
        {KLFloatingVideoMgr::kFloatingSingleSmall, KLFloatingVideoMgr::kFloatingSingleSmall},
        {KLFloatingVideoMgr::kFloatingUserList, KLFloatingVideoMgr::kFloatingUserList},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.requested);
        floating()->showWindowType(row.requested, false);
        EXPECT_EQ(type(), row.shown);
        EXPECT_EQ(windowMode(), row.shown);
        EXPECT_TRUE(floatingWindow()->isVisible());
    }

}

TEST_F(FloatingVideoMgrTest, RecordingReadsTheFloatingVideosOnScreenByType)
{
    startWithVideoUsers(6);
    sendShare();
    ns::Ref<ns::Screen> screen = floatingWindow()->screen();
    ASSERT_NE(screen, nullptr);
    const double screenHeight = screen->frame().size.height;
    auto fromTop = [screenHeight](ns::Rect r) {
        r.origin.y = screenHeight - r.origin.y - r.size.height;
        return r;
    };

    // The list: one block per video, in screen points from the screen's top.
    auto list = floating()->getVideosArrayForRecording();
    ASSERT_TRUE(list.has_value());
    const Views shown = views();
    ASSERT_EQ(list->size(), shown.size());
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& view = shown[i];
        const ns::Rect inWindow = view->superview()->convertRectToView(view->frame(), nullptr);
        EXPECT_EQ((*list)[i].userId, int32_t(view->userID()));
        EXPECT_EQ((*list)[i].viewRect, fromTop(floatingWindow()->convertRectToScreen(inWindow)));
    }

    // A single video: its place below the bar, for the floating video's user.
    floating()->showWindowType(KLFloatingVideoMgr::kFloatingSingleSmall, false);
    auto single = floating()->getVideosArrayForRecording();
    ASSERT_TRUE(single.has_value());
    ASSERT_EQ(single->size(), 1u);
    EXPECT_EQ((*single)[0].userId, mgr()->getFloatSingleVideoID());
    const ns::Rect f = floatingWindow()->frame();
    EXPECT_EQ((*single)[0].viewRect, fromTop(ns::Rect(f.origin.x, f.origin.y, f.size.width, f.size.height - 30)));

    // The speaker line records nothing; a hidden window neither.
    floating()->showWindowType(KLFloatingVideoMgr::kFloatingMinimal, false);
    EXPECT_FALSE(floating()->getVideosArrayForRecording().has_value());
    floating()->showWindowType(KLFloatingVideoMgr::kFloatingSingleLarge, false);
    floating()->hideCurrentWindow();
    EXPECT_FALSE(floating()->getVideosArrayForRecording().has_value());
}

TEST_F(FloatingVideoMgrTest, AMeetingWithoutVideoShowsTheTalkingLineWhichHidingLeaves)
{
    startWithVideoUsers(0);
    core().setAnswer("IRnxConfMgrAPI", 0, 127, 1);
    sendShare();
    EXPECT_TRUE(floating()->needShowTalkingView());
    EXPECT_EQ(type(), KLFloatingVideoMgr::kFloatingTalking);
    EXPECT_EQ(windowMode(), KLFloatingVideoMgr::kFloatingTalking);
    // Every request shows the talking line, and hiding leaves it.
    floating()->showWindowType(KLFloatingVideoMgr::kFloatingUserList, false);
    EXPECT_EQ(type(), KLFloatingVideoMgr::kFloatingTalking);
    floating()->hideCurrentWindow();
    EXPECT_TRUE(floatingWindow()->isVisible());
    // The talking line records an empty list.
    auto blocks = floating()->getVideosArrayForRecording();
    ASSERT_TRUE(blocks.has_value());
    EXPECT_TRUE(blocks->empty());
    // Once nobody shares, the talking rule no longer holds.
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    EXPECT_FALSE(floating()->needShowTalkingView());
}

TEST_F(FloatingVideoMgrTest, FullScreenFloatsTheVideosButNotInTheGalleryNorForAViewOnlyAttendee)
{
    startWithVideoUsers(6);
    main()->toggleFullScreen();
    runFor(2);
    ASSERT_TRUE(main()->isFullScreen());
    EXPECT_TRUE(floating()->shouldEnterFloatingMode());
    strip()->windowDidEnterFullScreen();
    EXPECT_TRUE(floatingWindow()->isVisible());
    EXPECT_EQ(panel()->window(), floatingWindow());

    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    EXPECT_FALSE(floating()->shouldEnterFloatingMode());
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 0);

    main()->enterWallViewMode();
    ASSERT_TRUE(main()->isWallViewMode());
    EXPECT_FALSE(floating()->shouldEnterFloatingMode());
}

// Two screens with the dual-monitor setting: the second window takes part
// in the answer.
class TwoScreenFloatingTest : public FloatingVideoMgrTest {
protected:
    void SetUp() override
    {
        FloatingVideoMgrTest::SetUp();
        Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
        ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
        startWithVideoUsers(6);
        ASSERT_TRUE(registry()->isDualMode());
        ASSERT_NE(registry()->auxUIMgr(), nullptr);
    }
    void TearDown() override
    {
        Rnx::SetPolicyValue(kPolicyDualMonitorMode, 0);
        ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900))});
        FloatingVideoMgrTest::TearDown();
    }
};

TEST_F(TwoScreenFloatingTest, TheVideosFloatOnlyWhereNeitherWindowShowsThem)
{
    KLAuxUIMgr* aux = registry()->auxUIMgr();
    // Both windows show videos.
    EXPECT_FALSE(floating()->shouldEnterFloatingMode());
    // The meeting window in full screen with three users or more: the
    // videos float, unless the meeting window shows the gallery.
    main()->toggleFullScreen();
    runFor(2);
    ASSERT_TRUE(main()->isFullScreen());
    EXPECT_TRUE(floating()->shouldEnterFloatingMode());
    main()->enterWallViewMode();
    ASSERT_TRUE(main()->isWallViewMode());
    EXPECT_FALSE(floating()->shouldEnterFloatingMode());
    main()->toggleWallViewMode();
    main()->toggleFullScreen();
    runFor(2);
    ASSERT_FALSE(main()->isFullScreen());

    // I share: the second window shows the videos until it goes full screen.
    sendShare();
    EXPECT_FALSE(floating()->shouldEnterFloatingMode());
    EXPECT_EQ(panel()->window(), aux->auxWindow());
    aux->enterFullScreen();
    runFor(2);
    ASSERT_TRUE(aux->isFullScreen());
    EXPECT_TRUE(floating()->shouldEnterFloatingMode());
}

// A view-only attendee on the media router, told to follow the host, with
// Ann's share in full screen.
class FollowingAttendeeTest : public FloatingVideoMgrTest {
protected:
    void SetUp() override
    {
        FloatingVideoMgrTest::SetUp();
        startWithVideoUsers(6);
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
        FloatingVideoMgrTest::TearDown();
    }
};

TEST_F(FollowingAttendeeTest, TheHostsFlagsGiveTheTypeAndProjectorModeFloatsNothing)
{
    struct Row {
        int32_t flags;
        int requested;
        bool floats;
        int shown;
        bool following;
    };
    // 0x10 the host floats or projects, 0x20 floats without projector
    // mode, 0x40 a single video (large with 0x80), 0x80 alone the list.
    const Row rows[] = {
        // The host shows its list: the attendee keeps the window's type,
        // a small video when it shows none yet.
        {0x10 | 0x20 | 0x80, KLFloatingVideoMgr::kFloatingMinimal, true, KLFloatingVideoMgr::kFloatingSingleSmall,
         false},
        {0x10 | 0x20 | 0x40 | 0x80, KLFloatingVideoMgr::kFloatingMinimal, true,
         KLFloatingVideoMgr::kFloatingSingleLarge, true},
        {0x10 | 0x20 | 0x80, KLFloatingVideoMgr::kFloatingSingleLarge, true,
         KLFloatingVideoMgr::kFloatingSingleLarge, false},
        {0x10 | 0x20 | 0x40, KLFloatingVideoMgr::kFloatingMinimal, true, KLFloatingVideoMgr::kFloatingSingleSmall,
         true},
        {0x10 | 0x20, KLFloatingVideoMgr::kFloatingSingleLarge, true, KLFloatingVideoMgr::kFloatingMinimal, true},
        // The host does not float: the request stands.
        {0x20, KLFloatingVideoMgr::kFloatingSingleLarge, true, KLFloatingVideoMgr::kFloatingSingleLarge, false},
        // Projector mode: nothing floats and the type stays.
        {0x10, KLFloatingVideoMgr::kFloatingSingleSmall, false, KLFloatingVideoMgr::kFloatingSingleLarge, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        core().setAnswer("IRnxConfStatus", 0, 46, row.flags);
        EXPECT_EQ(floating()->shouldEnterFloatingMode(), row.floats);
        floating()->showWindowType(row.requested, false);
        EXPECT_EQ(type(), row.shown);
        if (row.floats) {
            EXPECT_EQ(floatingWindow()->isAttendeeFollowingHost(), row.following);
        }
    }
}

TEST_F(FloatingVideoMgrTest, TheOwnersClickToOpenRequestsSwitchTypes)
{
    startWithVideoUsers(6);
    sendShare();
    ASSERT_EQ(type(), KLFloatingVideoMgr::kFloatingUserList);
    struct Row {
        const char* request;
        void (KXUserListVideosMgr::*act)();
        int shown;
    };
    const Row rows[] = {
        {"click2OpenMinusWindowOnUserList", &KXUserListVideosMgr::click2OpenMinusWindowOnUserList,
         KLFloatingVideoMgr::kFloatingMinimal},
        // From the speaker line or the list to one video is not offered.
        {"clickOpenOnMinusWindow", &KXUserListVideosMgr::clickOpenOnMinusWindow, KLFloatingVideoMgr::kFloatingMinimal},
        {"click2OpenUserListWindow", &KXUserListVideosMgr::click2OpenUserListWindow,
         KLFloatingVideoMgr::kFloatingUserList},
        {"click2OpenSingleWindow", &KXUserListVideosMgr::click2OpenSingleWindow, KLFloatingVideoMgr::kFloatingUserList},
        {"click2OpenMinusWindowOnSingleVideo", &KXUserListVideosMgr::click2OpenMinusWindowOnSingleVideo,
         KLFloatingVideoMgr::kFloatingMinimal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        (mgr()->*row.act)();
        EXPECT_EQ(type(), row.shown);
        EXPECT_EQ(windowMode(), row.shown);
    }
}

} // namespace floatingvideomgr
} // namespace confuitest
