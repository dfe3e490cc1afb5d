// The minimal video panel through the real registry, windows and simulated
// core: the active speaker it shows and follows, its four-button bar that
// follows the pointer (with the 2.0 s re-hide on the virtual clock), compact
// mode naming the speaker while the pointer is away, Escape, the view-only
// attendee's buttons, where it starts and how far a drag takes it; and the
// meeting window's Touch Bar while the user waits in silent mode.

#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "participants/KLSilentModeHelper.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "video/KLConfActiveSpeakerTipView.h"
#include "video/KLConfMiniVideoToolbar.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLConfMinimalVideoWindow.h"
#include "video/KLConfSmallVideoContainer.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLTouchBarSupport.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "tb/TouchBar.h"

#include <gtest/gtest.h>

#include <vector>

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
    ns::Window* panel() const { return minimal()->window(); }
    KLConfMiniVideoToolbar* bar() const { return minimal()->miniToolbar()->toolbarView(); }
    KLMouseDownCanMoveWindowButton* button(int tag) const { return bar()->buttonWithTag(tag); }
    KLConfActiveSpeakerTipView* tip() const { return minimal()->miniToolbar()->speakerTip(); }
    const simcore::SimVideoSurface* minimalSurface() { return surface(minimal()->videoView()->videoItem()); }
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
    // The pointer over the panel's point (x, y from its bottom left), or
    // far away from it.
    void pointerAt(double x, double y)
    {
        const ns::Point o = panel()->frame().origin;
        ns::Application::shared().moveMouseTo(ns::Point(o.x + x, o.y + y));
        runFor(0.01);
    }
    void pointerAway()
    {
        const ns::Rect f = panel()->frame();
        ns::Application::shared().moveMouseTo(ns::Point(f.origin.x + f.size.width + 300, f.origin.y - 200));
        runFor(0.01);
    }
    std::vector<int> visibleButtons() const
    {
        std::vector<int> tags;
        for (int tag : {kMiniToolbarSwitchTag, kMiniToolbarAudioTag, kMiniToolbarVideoTag, kMiniToolbarExitTag})
            if (button(tag) && !button(tag)->isHidden())
                tags.push_back(tag);
        return tags;
    }
    void setKeepControls(bool keep)
    {
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, keep);
    }
};

using Tags = std::vector<int>;

TEST_F(MinimalVideoTest, ThePanelReplacesTheMeetingWindowWithTheSpeakerAndFourButtons)
{
    startReadyMeeting();
    speaker(kAnn);
    ASSERT_NE(minimal(), nullptr);
    EXPECT_EQ(minimal()->shownUserId(), 0u);
    EXPECT_FALSE(panel()->isVisible());

    enterMinimalVideo();
    ASSERT_TRUE(minimal()->isMinimalVideoShowing());
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(panel()->isKeyWindow());
    EXPECT_EQ(panel()->frame().size, ns::Size(242, 137));
    // Clear around the content, so the compact bar's corners show through.
    EXPECT_FALSE(panel()->isOpaque());
    EXPECT_EQ(panel()->level(), ns::WindowLevel::Floating);
    EXPECT_EQ(minimal()->videoView()->frame(), ns::Rect(1, 1, 240, 135));
    EXPECT_EQ(minimal()->shownUserId(), kAnn);
    ASSERT_NE(minimalSurface(), nullptr);
    EXPECT_EQ(minimalSurface()->userId, kAnn);

    // The bar along the bottom: four 60-point buttons, hidden until hovered.
    EXPECT_EQ(bar()->frame(), ns::Rect(0, 0, 242, 40));
    EXPECT_TRUE(bar()->isHidden());
    const double xs[] = {0, 60, 121, 182};
    int i = 0;
    for (int tag : {kMiniToolbarSwitchTag, kMiniToolbarAudioTag, kMiniToolbarVideoTag, kMiniToolbarExitTag}) {
        ASSERT_NE(button(tag), nullptr) << tag;
        EXPECT_EQ(button(tag)->frame(), ns::Rect(xs[i++], 0, 60, 40)) << tag;
    }
    EXPECT_EQ(visibleButtons(), (Tags{101, 102, 103, 104}));
    EXPECT_EQ(button(kMiniToolbarSwitchTag)->toolTip(), "");
    EXPECT_TRUE(button(kMiniToolbarSwitchTag)->isDropDown());
    EXPECT_EQ(button(kMiniToolbarExitTag)->toolTip(), "Exit Minimal Video");

    // Bob speaks: the panel shows him.
    speaker(kBob);
    talking(kBob);
    EXPECT_EQ(minimal()->shownUserId(), kBob);
    EXPECT_EQ(minimalSurface()->userId, kBob);

    // The exit button goes back to the meeting window; the panel shows nobody.
    button(kMiniToolbarExitTag)->performClick();
    runFor(0.1);
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_FALSE(minimal()->isMinimalVideoShowing());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(minimal()->shownUserId(), 0u);
}

TEST_F(MinimalVideoTest, EscapeInThePanelLeavesMinimalMode)
{
    startReadyMeeting();
    speaker(kAnn);
    enterMinimalVideo();
    ASSERT_TRUE(panel()->isKeyWindow());
    ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Escape, "\x1b");
    runFor(0.1);
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(MinimalVideoTest, TheBarShowsOnHoverAndHidesAtOnceAndAgainTwoSecondsLater)
{
    startReadyMeeting();
    speaker(kAnn);
    enterMinimalVideo();
    ASSERT_TRUE(bar()->isHidden());

    pointerAt(100, 80);
    EXPECT_FALSE(bar()->isHidden());
    pointerAway();
    EXPECT_TRUE(bar()->isHidden());
    // Something shows it meanwhile: the repeat hides it again after 2.0 s.
    minimal()->showMinibar();
    runFor(1.9);
    EXPECT_FALSE(bar()->isHidden());
    runFor(0.2);
    EXPECT_TRUE(bar()->isHidden());

    // A hover in between cancels the pending repeat.
    pointerAt(100, 80);
    pointerAway();
    pointerAt(100, 80);
    runFor(2.5);
    EXPECT_FALSE(bar()->isHidden());
}

TEST_F(MinimalVideoTest, WithControlsKeptVisibleTheBarNeverHides)
{
    startReadyMeeting();
    enterMinimalVideo();
    ASSERT_TRUE(bar()->isHidden());
    setKeepControls(true);
    registry()->toggleMeetingControls();
    EXPECT_FALSE(bar()->isHidden());
    pointerAt(100, 80);
    pointerAway();
    runFor(2.5);
    EXPECT_FALSE(bar()->isHidden());

    // Shown again, it starts with the bar up.
    main()->toggleMinimalVideo();
    enterMinimalVideo();
    EXPECT_FALSE(bar()->isHidden());

    setKeepControls(false);
    registry()->toggleMeetingControls();
    EXPECT_TRUE(bar()->isHidden());
}

TEST_F(MinimalVideoTest, CompactModeKeepsTheBarAndNamesTheSpeakerWhileThePointerIsAway)
{
    startReadyMeeting();
    speaker(kAnn);
    talking(kAnn);
    enterMinimalVideo();
    pointerAt(30, 20);
    ASSERT_FALSE(bar()->isHidden());
    const ns::Rect before = panel()->frame();

    // Collapsed with the pointer over the switch button: the controls show.
    button(kMiniToolbarSwitchTag)->performClick();
    runFor(0.01);
    ASSERT_TRUE(minimal()->isCompactMode());
    EXPECT_EQ(panel()->frame(), ns::Rect(before.origin, ns::Size(242, 40)));
    EXPECT_TRUE(minimal()->videoView()->isHidden());
    EXPECT_EQ(minimal()->shownUserId(), 0u);
    EXPECT_FALSE(minimal()->compactTrackingView()->isHidden());
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_FALSE(bar()->drawBackground());
    EXPECT_EQ(visibleButtons(), (Tags{101, 102, 103, 104}));
    EXPECT_TRUE(tip()->isHidden());
    EXPECT_EQ(button(kMiniToolbarSwitchTag)->toolTip(), "Show Video");
    EXPECT_TRUE(button(kMiniToolbarSwitchTag)->isPopUp());
    EXPECT_EQ(button(kMiniToolbarSwitchTag)->buttonStyle(), 4);
    EXPECT_EQ(button(kMiniToolbarExitTag)->buttonStyle(), 3);

    // Away: only the switch button and the speaker's name; the bar stays.
    pointerAway();
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_EQ(visibleButtons(), (Tags{101}));
    EXPECT_FALSE(tip()->isHidden());
    EXPECT_EQ(tip()->speakerName(), "Talking: Ann");
    EXPECT_EQ(tip()->frame(), ns::Rect(60, 0, 187, 40));
    runFor(2.5);
    EXPECT_FALSE(bar()->isHidden());
    pointerAt(150, 20);
    EXPECT_EQ(visibleButtons(), (Tags{101, 102, 103, 104}));
    EXPECT_TRUE(tip()->isHidden());

    // Hidden and shown again, the panel stays compact.
    main()->toggleMinimalVideo();
    enterMinimalVideo();
    EXPECT_TRUE(minimal()->isCompactMode());
    EXPECT_EQ(panel()->frame().size, ns::Size(242, 40));

    // Back to the video: the full panel, the same bottom edge.
    button(kMiniToolbarSwitchTag)->performClick();
    runFor(0.01);
    EXPECT_FALSE(minimal()->isCompactMode());
    EXPECT_EQ(panel()->frame(), ns::Rect(before.origin, ns::Size(242, 137)));
    EXPECT_TRUE(minimal()->compactTrackingView()->isHidden());
    EXPECT_FALSE(minimal()->videoView()->isHidden());
    EXPECT_EQ(minimal()->shownUserId(), kAnn);
    EXPECT_TRUE(bar()->drawBackground());
    EXPECT_EQ(button(kMiniToolbarSwitchTag)->toolTip(), "Hide Video");
    EXPECT_TRUE(tip()->isHidden());
}

TEST_F(MinimalVideoTest, AViewOnlyAttendeeGetsTheSwitchAndExitButtonsOnly)
{
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    startReadyMeeting();
    enterMinimalVideo();
    EXPECT_EQ(visibleButtons(), (Tags{101, 104}));
    minimal()->collapseVideoView();
    pointerAway();
    EXPECT_EQ(visibleButtons(), (Tags{101}));
    pointerAt(150, 20);
    EXPECT_EQ(visibleButtons(), (Tags{101, 104}));
}

TEST_F(MinimalVideoTest, TheVideoButtonFollowsMyVideoAndTogglesIt)
{
    startReadyMeeting();
    enterMinimalVideo();
    setVideo(kMe, true, k720p);
    fire("video", {std::to_string(kMe), "on"});
    runFor(0.6);
    minimal()->updateVideo();
    const bool on = registry()->confVideoMgr()->isMyVideoTurnOn();
    EXPECT_EQ(button(kMiniToolbarVideoTag)->toolTip(), on ? "Stop Video" : "Start Video");
    const size_t before = core().recorder().calls().size();
    button(kMiniToolbarVideoTag)->performClick();
    EXPECT_GT(core().recorder().calls().size(), before);
}

TEST_F(MinimalVideoTest, TheAudioButtonFollowsHowIJoinedAudio)
{
    startReadyMeeting();
    enterMinimalVideo();
    struct Case {
        int type;  // the core's audio type: 0 computer, 1 telephone, 2 none
        bool muted;
        const char* toolTip;
        bool shown;
    };
    const Case cases[] = {
        {2, false, "Join Audio", false},
        {0, true, "Unmute My Audio", true},
        {0, false, "Mute My Audio", true},
        {1, true, "Unmute My Phone", true},
        {1, false, "Mute My Phone", true},
    };
    for (const Case& c : cases) {
        core().setAnswer("IRnxAudioAPI", 0, 8, c.type);
        setAudio(kMe, c.type, c.muted);
        minimal()->updateAudio();
        EXPECT_EQ(button(kMiniToolbarAudioTag)->toolTip(), c.toolTip) << c.type << c.muted;
        EXPECT_EQ(!button(kMiniToolbarAudioTag)->isHidden(), c.shown) << c.type << c.muted;
    }
}

TEST_F(MinimalVideoTest, VideoUpdatesReachThePanelOnlyForItsParticipant)
{
    startReadyMeeting();
    setVideo(kAnn, false);
    speaker(kAnn);
    enterMinimalVideo();
    ASSERT_EQ(minimal()->shownUserId(), kAnn);
    int before = minimalRefreshes();
    registry()->updateVideoWithId(kBob, 1);
    EXPECT_EQ(minimalRefreshes(), before);
    registry()->updateVideoWithId(kAnn, 1);
    EXPECT_GT(minimalRefreshes(), before);
    before = minimalRefreshes();
    registry()->forceUpdateAllVideos(1);
    EXPECT_GT(minimalRefreshes(), before);
}

// Two screens side by side, the second above the first's baseline.
TEST_F(MinimalVideoTest, ThePanelStartsAndDragsWithinTheScreenItIsOn)
{
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "One"},
                           {ns::Rect(1440, 300, 1280, 800), ns::Rect(1440, 300, 1280, 800), 1.0, "Two"}});
    startReadyMeeting();
    window()->setFrameOrigin(ns::Point(1600, 500));
    ASSERT_EQ(main()->getWindowScreen()->frame().origin, ns::Point(1440, 300));
    EXPECT_EQ(KLConfMinimalVideoWindow::initialFrame(), ns::Rect(1440 + 80, 300 + 800 - 80 - 137, 242, 137));

    enterMinimalVideo();
    panel()->setFrameOrigin(ns::Point(1600, 500));
    struct Drag {
        ns::Point to;
        ns::Point origin;
    };
    // Grabbed above the bar, 100 points in from the bottom left corner.
    const Drag drags[] = {
        {{1900, 700}, {1800, 600}},         // free
        {{2700, 700}, {2720 - 242, 600}},   // past the right edge
        {{1900, 1090}, {1800, 1100 - 137}}, // past the top
        {{1900, 350}, {1800, 300}},         // below the screen's origin
        {{1500, 700}, {1440, 600}},         // past the left edge
    };
    for (const Drag& d : drags) {
        const ns::Point o = panel()->frame().origin;
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, ns::Point(o.x + 100, o.y + 100));
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDragged, d.to);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, d.to);
        EXPECT_EQ(panel()->frame().origin, d.origin) << d.to.x << "," << d.to.y;
    }
    ns::Screen::resetForTesting();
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
