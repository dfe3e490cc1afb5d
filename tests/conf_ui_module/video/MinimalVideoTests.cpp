// The minimal-video window through the real registry, windows and simulated
// core: the speaker it shows and follows, the video updates and forced
// refreshes that reach it only while it shows, its mini bar kept with the
// meeting controls; and the meeting window's Touch Bar while the user waits
// in silent mode.

#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "participants/KLSilentModeHelper.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KXConfVideoViewItem.h"

#include "KCommonUI/KLTouchBarSupport.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "tb/TouchBar.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

class MinimalVideoTest : public VideoTest {
protected:
    void TearDown() override
    {
        SetTouchBarAvailableForTesting(false);
        VideoTest::TearDown();
    }

    KLConfMinimalVideoMgr* minimal() const { return main()->minimalVideoMgr(); }
    const simcore::SimVideoSurface* minimalSurface() { return surface(minimal()->videoView()); }
    int minimalRefreshes()
    {
        const simcore::SimVideoSurface* s = minimalSurface();
        return s ? s->refreshes : 0;
    }
    // The core reports who is talking (user event 12), posted after the
    // coalescer's delay.
    void talking(uint32_t user)
    {
        confUI({"6", "12", std::to_string(user)});
        runFor(0.5);
    }
    void enterMinimalVideo()
    {
        main()->toggleMinimalVideo();
        runFor(0.1);
    }
};

TEST_F(MinimalVideoTest, TheMinimalWindowShowsTheSpeakerAndFollowsWhoTalks)
{
    startReadyMeeting();
    speaker(kAnn);
    ASSERT_NE(minimal(), nullptr);
    ASSERT_NE(minimal()->videoView(), nullptr);
    EXPECT_EQ(minimal()->shownUserId(), 0u);

    enterMinimalVideo();
    ASSERT_TRUE(minimal()->isMinimalVideoShowing());
    EXPECT_EQ(minimal()->shownUserId(), kAnn);
    ASSERT_NE(minimalSurface(), nullptr);
    EXPECT_EQ(minimalSurface()->userId, kAnn);
    EXPECT_EQ(minimal()->nameLabel()->stringValue(), "Ann");

    speaker(kBob);
    talking(kBob);
    EXPECT_EQ(minimal()->shownUserId(), kBob);
    EXPECT_EQ(minimalSurface()->userId, kBob);
    EXPECT_EQ(minimal()->nameLabel()->stringValue(), "Bob");

    // Back to the meeting window: the minimal window shows nobody.
    main()->toggleMinimalVideo();
    runFor(0.1);
    EXPECT_FALSE(minimal()->isMinimalVideoShowing());
    EXPECT_EQ(minimal()->shownUserId(), 0u);
}

TEST_F(MinimalVideoTest, TheMinimalWindowFollowsTheActiveVideoBeforeAnybodyTalks)
{
    startReadyMeeting();
    speaker(kAnn);
    enterMinimalVideo();
    ASSERT_EQ(minimal()->shownUserId(), kAnn);
    // The core's active video moves to Bob; no talking event comes.
    speaker(kBob);
    EXPECT_EQ(minimal()->shownUserId(), kBob);
    ASSERT_NE(minimalSurface(), nullptr);
    EXPECT_EQ(minimalSurface()->userId, kBob);
}

TEST_F(MinimalVideoTest, WithoutASpeakerMyOwnVideoShows)
{
    startReadyMeeting();
    ASSERT_EQ(registry()->activeVideoID(), 0);
    enterMinimalVideo();
    EXPECT_EQ(minimal()->shownUserId(), kMe);
}

TEST_F(MinimalVideoTest, VideoUpdatesReachTheMinimalWindowOnlyForItsParticipantWhileShown)
{
    startReadyMeeting();
    // Ann's camera is off: her view shows her avatar, which the core
    // refreshes whenever her picture changes.
    setVideo(kAnn, false);
    speaker(kAnn);
    // Hidden, it shows nobody and is not refreshed.
    const int hidden = minimalRefreshes();
    registry()->updateVideoWithId(kAnn, 1);
    EXPECT_EQ(minimalRefreshes(), hidden);

    enterMinimalVideo();
    ASSERT_EQ(minimal()->shownUserId(), kAnn);
    int before = minimalRefreshes();
    registry()->updateVideoWithId(kBob, 1);
    EXPECT_EQ(minimalRefreshes(), before);
    registry()->updateVideoWithId(kAnn, 1);
    EXPECT_GT(minimalRefreshes(), before);

    // The avatar's refresh of every video reaches it too.
    before = minimalRefreshes();
    registry()->forceUpdateAllVideos(1);
    EXPECT_GT(minimalRefreshes(), before);
}

TEST_F(MinimalVideoTest, TheMiniBarStaysWhileTheMeetingControlsAreKeptShown)
{
    startReadyMeeting();
    enterMinimalVideo();
    ASSERT_NE(minimal()->minibar(), nullptr);
    EXPECT_TRUE(minimal()->minibar()->isHidden());

    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, true);
    registry()->toggleMeetingControls();
    EXPECT_TRUE(minimal()->isMinibarAlwaysShowing());
    EXPECT_FALSE(minimal()->minibar()->isHidden());
    // Along the bottom of the window, across it.
    EXPECT_EQ(minimal()->minibar()->frame(),
              ns::Rect(0, 0, KLConfMinimalVideoMgr::getMinimalVideoSize().width, KLConfMinimalVideoMgr::kMinibarHeight));

    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, false);
    registry()->toggleMeetingControls();
    EXPECT_FALSE(minimal()->isMinibarAlwaysShowing());
    EXPECT_TRUE(minimal()->minibar()->isHidden());
}

TEST_F(MinimalVideoTest, WhileWaitingTheMeetingWindowOffersTheWaitingViewsTouchBar)
{
    SetTouchBarAvailableForTesting(true);
    startReadyMeeting();
    KXConfMainTouchBar* meeting = KXConfMainTouchBar::sharedMainTouchBar();
    ASSERT_EQ(window()->touchBar(), meeting);

    core().setAnswer("IRnxConfContext", 0, 117, 1);
    registry()->switchSilentModeUI();
    ns::View* waiting = registry()->silentModeHelper()->silentView();
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(window()->touchBar(), nullptr);
    EXPECT_EQ(window()->touchBar(), waiting->touchBar());
    EXPECT_EQ(window()->touchBar()->customizationIdentifier(), KLSilentModeHelper::kSilentModeTouchBarIdentifier);
    // The meeting's bar is not refreshed while it is not offered.
    const uint64_t updates = meeting->updateCount();
    window()->updateTouchBar();
    EXPECT_EQ(meeting->updateCount(), updates);

    core().setAnswer("IRnxConfContext", 0, 117, 0);
    registry()->switchSilentModeUI();
    EXPECT_EQ(window()->touchBar(), KXConfMainTouchBar::sharedMainTouchBar());
    window()->updateTouchBar();
    EXPECT_EQ(meeting->updateCount(), updates + 1);
}

TEST_F(MinimalVideoTest, WithoutATouchBarSilentModeGivesTheWindowNone)
{
    startReadyMeeting();
    ASSERT_EQ(window()->touchBar(), nullptr);
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    registry()->switchSilentModeUI();
    EXPECT_EQ(window()->touchBar(), nullptr);
    core().setAnswer("IRnxConfContext", 0, 117, 0);
    registry()->switchSilentModeUI();
    EXPECT_EQ(window()->touchBar(), nullptr);
}

} // namespace
} // namespace confuitest
