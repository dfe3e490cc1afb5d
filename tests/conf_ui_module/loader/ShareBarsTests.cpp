// The meeting window's share bars and what follows the toolbar through the
// real registry, windows and simulated core: the bars' status windows shown
// with their share or sound and hidden with the toolbar, kept over the
// window as it moves and at its level (above the status bar in full
// screen); the recording view's buttons,
// captions and the audio error tip following the toolbar; a received share
// shown with the videos when full screen is entered and left.

#include "conf_ui_module/video/VideoFixture.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KXConfSharingMainViewController.h"
#include "recording/KLRecordingView.h"
#include "toolbar/KXConfButtonContainer.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoMainViewController.h"

#include "KCommonUI/KLButtons.h"
#include "ns/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace confuitest {
namespace {

struct BarCalls {
    std::vector<std::string> calls;
};

class BarCaptions : public KLClosedCaptionMgr {
public:
    explicit BarCaptions(BarCalls& out) : out_(out) {}
    void updateCCRecvWndPosition() override { out_.calls.push_back("captions"); }

private:
    BarCalls& out_;
};

class BarAudio : public KLAudioMgr {
public:
    explicit BarAudio(BarCalls& out) : out_(out) {}
    void updateAudioErrorTip() override { out_.calls.push_back("audio tip"); }

private:
    BarCalls& out_;
};

class BarStrip : public KXConfVideoThumbnailViewBarController {
public:
    explicit BarStrip(BarCalls& out) : out_(out) {}
    void onSwitchShowVideoWhenSharing(bool show) override
    {
        out_.calls.push_back(show ? "strip videos on" : "strip videos off");
    }
    void onSwitchIsShowedWithSplitView(bool split) override
    {
        out_.calls.push_back(split ? "strip split on" : "strip split off");
    }

private:
    BarCalls& out_;
};

// The real share area, telling what the window asks of it.
class SwitchSharing : public KXConfSharingMainViewController {
public:
    explicit SwitchSharing(BarCalls& out) : out_(out) {}
    void switch2Sharing(bool share) override
    {
        out_.calls.push_back(share ? "share area share" : "share area videos");
        KXConfSharingMainViewController::switch2Sharing(share);
    }
    void updateSharingContentSize() override
    {
        out_.calls.push_back("share area size");
        KXConfSharingMainViewController::updateSharingContentSize();
    }
    void windowWillExitFullScreen() override { out_.calls.push_back("share area will exit"); }

private:
    BarCalls& out_;
};

class ShareBarsTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        startReadyMeeting();
        speaker(kAnn);
        ASSERT_TRUE(window()->isVisible());
        ASSERT_NE(main()->receiveShareFitBar(), nullptr);
        ASSERT_NE(main()->receiveAudioFitBar(), nullptr);
        ASSERT_NE(main()->sendingFitBar(), nullptr);
    }

    std::vector<KLFitBar*> bars() const
    {
        return {main()->receiveShareFitBar(), main()->receiveAudioFitBar(), main()->sendingFitBar()};
    }
    bool attached(KLFitBar* bar) const
    {
        const auto children = window()->childWindows();
        return std::any_of(children.begin(), children.end(),
                           [bar](const ns::Ref<ns::Window>& w) { return w.get() == bar->fitWindow(); });
    }
    // Centred on the meeting window's top edge, hanging inside it.
    ns::Rect expectedStatusFrame(KLFitBar* bar) const
    {
        const ns::Rect f = window()->frame();
        const ns::Size size = bar->fitWindow()->frame().size;
        return ns::Rect(f.origin.x + (f.size.width - size.width) / 2, ns::maxY(f) - size.height, size.width,
                        size.height);
    }
    // Computer sound sent and received, each bar attached while it runs.
    void computerSound(bool sending, bool receiving)
    {
        core().setAnswer("IRnxShareAPI", 0, 122, sending ? 1 : 0);
        core().setAnswer("IRnxShareAPI", 0, 123, receiving ? 1 : 0);
    }
    void receiveShare(uint32_t user)
    {
        core().setAnswer("IRnxShareAPI", 0, 20, 1);
        conf().shareSim().setUserSharing(user, true);
        registry()->startReceivingShareWithUserId(user);
    }
    void toggleFullScreen()
    {
        main()->toggleFullScreen();
        runFor(2);
    }

    BarCalls out;
};

TEST_F(ShareBarsTest, ViewingBarsAndRecordingButtonsShowOnlyWithTheToolbar)
{
    registry()->setClosedCaptionMgr(ns::make<BarCaptions>(out));
    registry()->setAudioMgr(ns::make<BarAudio>(out));
    auto container = ns::make<KXConfButtonContainer>(ns::Rect(0, 0, 400, 40));
    main()->toolbarController()->setButtonContainer(container);
    container->showRecordingView();
    auto* recording = dynamic_cast<KLRecordingView*>(container->viewWithTag(KXConfButtonContainer::kRecordingViewTag));
    ASSERT_NE(recording, nullptr);
    KLButton* stop = recording->stopButton();
    ns::TextField* label = recording->textLabel();

    main()->toolbarDidShowBeforeAnimation();
    EXPECT_EQ(out.calls, (std::vector<std::string>{"captions", "audio tip", "captions"}));

    // Without a share or sound the toolbar shows no bar.
    main()->toolbarDidShow();
    KLFitBar* share = main()->receiveShareFitBar();
    KLFitBar* audio = main()->receiveAudioFitBar();
    EXPECT_FALSE(attached(share));
    EXPECT_FALSE(attached(audio));
    EXPECT_FALSE(share->isStatusWndSyncWithToolbar());

    receiveShare(kAnn);
    computerSound(false, true);
    audio->attachStatusWnd();
    main()->toolbarDidShow();
    for (KLFitBar* bar : {share, audio}) {
        SCOPED_TRACE(bar->type());
        EXPECT_TRUE(attached(bar));
        EXPECT_TRUE(bar->fitWindow()->isVisible());
        EXPECT_EQ(bar->fitWindow()->level(), window()->level());
        EXPECT_EQ(bar->fitWindow()->frame(), expectedStatusFrame(bar));
    }
    // The received share's status window follows the toolbar, except a
    // view-only attendee's.
    EXPECT_TRUE(share->isStatusWndSyncWithToolbar());
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    EXPECT_FALSE(share->isStatusWndSyncWithToolbar());
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 0);
    // The sending bar is not the toolbar's to show.
    EXPECT_FALSE(attached(main()->sendingFitBar()));
    EXPECT_FALSE(stop->isHidden());

    main()->toolbarController()->hideToolbar();
    out.calls.clear();
    main()->toolbarDidHide();
    for (KLFitBar* bar : {share, audio}) {
        EXPECT_FALSE(attached(bar));
        EXPECT_FALSE(bar->fitWindow()->isVisible());
    }
    EXPECT_TRUE(stop->isHidden());
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(out.calls, (std::vector<std::string>{"captions", "audio tip", "captions"}));

    // A hidden recording view keeps its buttons as they are.
    recording->setHidden(true);
    main()->toolbarController()->showToolbar(0);
    main()->toolbarDidShow();
    EXPECT_TRUE(stop->isHidden());
    EXPECT_TRUE(attached(share));
}

TEST_F(ShareBarsTest, StatusWindowsFollowTheMeetingWindowsMovesAndLevel)
{
    receiveShare(kAnn);
    KLFitBar* share = main()->receiveShareFitBar();
    ASSERT_TRUE(attached(share));

    ns::Rect moved = window()->frame();
    moved.origin.x += 120;
    moved.origin.y -= 40;
    window()->setFrame(moved, true);
    main()->windowDidMove();
    EXPECT_EQ(share->fitWindow()->frame(), expectedStatusFrame(share));

    ns::Rect grown = window()->frame();
    grown.size.width += 200;
    window()->setFrame(grown, true);
    main()->windowDidResize();
    EXPECT_EQ(share->fitWindow()->frame(), expectedStatusFrame(share));

    toggleFullScreen();
    ASSERT_TRUE(main()->isFullScreen());
    // Above the status bar over the full-screen window.
    for (KLFitBar* bar : bars())
        EXPECT_EQ(bar->fitWindow()->level(), 26);
    EXPECT_EQ(share->fitWindow()->frame(), expectedStatusFrame(share));
    main()->toggleFloatOnTop();
    toggleFullScreen();
    ASSERT_FALSE(main()->isFullScreen());
    // Kept on top after full screen: the bars share the window's raised level.
    EXPECT_GT(window()->level(), ns::WindowLevel::Normal);
    EXPECT_EQ(share->fitWindow()->level(), window()->level());
}

TEST_F(ShareBarsTest, BackFromTheDockTheComputerAudioBarsShow)
{
    // (sending computer audio, receiving it) -> the sending bar, the
    // received-audio bar shown.
    const struct {
        bool sending;
        bool receiving;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    computerSound(true, true);
    main()->sendingFitBar()->attachStatusWnd();
    main()->receiveAudioFitBar()->attachStatusWnd();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sending) + std::to_string(c.receiving));
        for (KLFitBar* bar : bars())
            bar->hideStatusWnd();
        computerSound(c.sending, c.receiving);
        main()->windowDidDeminiaturize();
        EXPECT_EQ(attached(main()->sendingFitBar()), c.sending);
        EXPECT_EQ(attached(main()->receiveAudioFitBar()), c.receiving);
        EXPECT_FALSE(attached(main()->receiveShareFitBar()));
    }
}

TEST_F(ShareBarsTest, AShareWithTheVideosFollowsFullScreen)
{
    registry()->setThumbnailController(ns::make<BarStrip>(out));
    receiveShare(kAnn);
    main()->toggleShowVideoWhenSharing();
    ASSERT_TRUE(main()->isWindowShowingVideo());
    ASSERT_TRUE(main()->isWindowShowingSharing());
    out.calls.clear();
    KXConfSharingMainViewController* sharing = main()->sharingViewController();
    const ns::Rect picture = sharing->view()->frame();

    toggleFullScreen();
    ASSERT_TRUE(main()->isFullScreen());
    EXPECT_EQ(out.calls, (std::vector<std::string>{"strip videos on"}));
    // Beside the videos in full screen the share stays the small picture.
    EXPECT_EQ(sharing->view()->frame().size, picture.size);

    out.calls.clear();
    toggleFullScreen();
    ASSERT_FALSE(main()->isFullScreen());
    EXPECT_EQ(out.calls, (std::vector<std::string>{"strip videos off", "strip videos on"}));

    // The share alone: the strip is not told.
    main()->toggleShowVideoWhenSharing();
    ASSERT_FALSE(main()->isWindowShowingVideo());
    out.calls.clear();
    toggleFullScreen();
    toggleFullScreen();
    EXPECT_TRUE(std::none_of(out.calls.begin(), out.calls.end(),
                             [](const std::string& c) { return c.rfind("strip videos", 0) == 0; }));
}

TEST_F(ShareBarsTest, AShareBesideTheVideosKeepsTheStripInTheSplitViewInFullScreen)
{
    registry()->setThumbnailController(ns::make<BarStrip>(out));
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(true);
    receiveShare(kAnn);
    ASSERT_TRUE(main()->isShowSharingWithSplitView());
    out.calls.clear();
    toggleFullScreen();
    EXPECT_EQ(out.calls, (std::vector<std::string>{"strip split on"}));
    out.calls.clear();
    toggleFullScreen();
    EXPECT_EQ(out.calls, (std::vector<std::string>{"strip split on"}));
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(false);
}

TEST_F(ShareBarsTest, TheGalleryKeepsItsPagesAndTheShareAreaHearsWhatTheWindowShows)
{
    ns::View* parent = main()->mainViewController()->view();
    KLConfWallViewController* gallery = main()->wallViewController();
    ASSERT_NE(gallery, nullptr);
    // The gallery keeps its pages whatever the window shows.
    gallery->updateWallViewList();
    const std::vector<uint32_t> pages = gallery->getTotalVideoViewIDs();
    ASSERT_FALSE(pages.empty());
    auto sharing = ns::make<SwitchSharing>(out);
    sharing->initWithParentView(parent);
    main()->setSharingViewController(sharing);

    // Back from the gallery, the share area fits the strip again.
    main()->enterWallViewMode();
    out.calls.clear();
    main()->exitWallViewMode();
    EXPECT_EQ(out.calls, (std::vector<std::string>{"share area size"}));

    receiveShare(kAnn);
    main()->toggleShowVideoWhenSharing();
    out.calls.clear();
    main()->toggleShowVideoWhenSharing();
    ASSERT_FALSE(main()->isWindowShowingVideo());
    EXPECT_EQ(out.calls, (std::vector<std::string>{"share area share"}));
    EXPECT_EQ(gallery->getTotalVideoViewIDs(), pages);

    // The display strategy shows the videos instead.
    out.calls.clear();
    main()->switchWindowVideo2Sharing(false);
    EXPECT_NE(std::find(out.calls.begin(), out.calls.end(), "share area videos"), out.calls.end());
    EXPECT_EQ(gallery->getTotalVideoViewIDs(), pages);

    // Leaving the split view shows the share alone again.
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(true);
    receiveShare(kAnn);
    main()->showSharingAndVideoWithSplitView(true);
    ASSERT_TRUE(main()->isShowSharingWithSplitView());
    out.calls.clear();
    main()->showSharingAndVideoWithNormalView();
    EXPECT_NE(std::find(out.calls.begin(), out.calls.end(), "share area share"), out.calls.end());
    EXPECT_EQ(gallery->getTotalVideoViewIDs(), pages);
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(false);

    // About to leave full screen, the share area is told.
    toggleFullScreen();
    out.calls.clear();
    toggleFullScreen();
    EXPECT_NE(std::find(out.calls.begin(), out.calls.end(), "share area will exit"), out.calls.end());
}

} // namespace
} // namespace confuitest
