// The layout manager's gallery, strip, floating and sharing geometry and the
// placement of secondary windows, for the screens and windows of a meeting
// the simulated core started.
#include "conf_ui_module/loader/MeetingUIFixture.h"
#include "conf_ui_module/GeometryPrinting.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/View.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "rnx/Policy.h"

namespace confuitest {
namespace gallerygeometry {

// Each test sets up simulated screens, starts a meeting on them, and compares the rectangles and
// sizes of the layout manager with figures worked out by hand. The remaining inputs come from the
// simulated core's answers, the shared helper's settings and the main UI manager's flags. One
// meeting serves a whole test, so a flag or answer changed for one check is usually put back
// before the next one relies on it. Edge cases are often tested in pairs one point apart, to pin
// down where a rule flips.
class GalleryGeometryTest : public MeetingUITest {
protected:
    // The size given is that of the content, with the title bar on top of it. Tests that need the
    // frame and the content to be the same use borderless windows instead.
    ns::Ref<ns::Window> windowWithContent(double w, double h, double x = 10, double y = 10)
    {
        return ns::make<ns::Window>(ns::Rect(x, y, w, h), ns::WindowStyleMask::Titled);
    }
    // The core's answer and the stored setting are switched together. Off gives a gallery of at
    // most 5 by 5 cells, on gives 7 by 7.
    void enable49WallView(bool on)
    {
        core().setAnswer("IRnxVideoAPI", 1, 26, on ? 1 : 0);
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnableShow49WallViewKey, on);
    }
    // The strip shows Ann's video; its last (only) video view, or null.
    KLThumbnailVideoView* stripWithOneVideo(KXConfVideoThumbnailViewBarController& strip)
    {
        conf().user(kAnn)->set(16, ns::Array{1, 1});
        registry()->videoMgr()->setActiveVideoID(int32_t(kAnn));
        // The refresh comes after Ann's values and the active video are in place, so that it can
        // pick them up.
        strip.updateVideoUsers();
        KXFloatVideoPanel* panel = strip.videosMgr() ? strip.videosMgr()->userList() : nullptr;
        if (!panel)
            return nullptr;
        panel->startShowingVideoList();
        // The pointer does not own the view and is good only while the panel keeps it in its list.
        // Null also covers a missing panel, so callers assert on it before use.
        return panel->videoViews().empty() ? nullptr : panel->videoViews().back().get();
    }
};

TEST_F(GalleryGeometryTest, FirstRunStripVideoAndSmallestGalleryCellFollowTheScreen)
{
    struct Case {
        double screenHeight;
        ns::Size stripVideo;
        ns::Size mainView;
        ns::Size cell5;
        ns::Size cell7;
    };
    // The strip widths fit (first-run width − 256) / 6: 1184 gives 154.67, which is raised to 160,
    // and 1312 gives 176. The rows for 1200 and 1600 are equal because the screen height counts
    // only up to 1200.
    const Case cases[] = {
        // The formula gives 154.67 wide: raised to the smallest tile.
        {1080, {160, 90}, {1184, 776}, {229, 128}, {162, 91}},
        {1200, {176, 99}, {1312, 857}, {255, 143}, {180, 101}},
        {1600, {176, 99}, {1312, 857}, {255, 143}, {180, 101}},
        {600, {160, 90}, {848, 590}, {162, 91}, {160, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenHeight);
        ns::Screen::configure({screen(ns::Rect(0, 0, 2560, c.screenHeight))});
        // The registry is missing until the first pass starts the meeting, which must happen after
        // the screen is configured. Later passes change the screen under the running meeting.
        if (!registry())
            startMeeting();
        // This window only tells the layout manager which screen to use; none of the expected
        // sizes depend on its 400 x 300.
        auto w = windowWithContent(400, 300);
        EXPECT_EQ(layout()->getThumbViewFirstRunNoSharingSingleVideoSize(w.get()), c.stripVideo);
        EXPECT_EQ(layout()->getMainViewFirstRunRect(w.get()).size, c.mainView);
        enable49WallView(false);
        EXPECT_EQ(layout()->getWallViewMaxRows(), 5);
        // The cells fit gaps of 6 points around five columns: (1184 − 6 × 6) / 5 = 229.6, cut to
        // 229, and 229 × 9 / 16 is cut to 128.
        EXPECT_EQ(layout()->getWallViewMinSingleVideoSize(w.get()), c.cell5);
        // Room for one cell: the cell, the gaps around it and the first-run margins.
        EXPECT_EQ(layout()->getWallViewMinSize(w.get()), ns::Size(c.cell5.width + 12, c.cell5.height + 92));
        enable49WallView(true);
        EXPECT_EQ(layout()->getWallViewMaxCols(), 7);
        // Seven columns have eight gaps: (1184 − 48) / 7 = 162.3, cut to 162. A width of 848 would
        // give only 114, so the smallest tile of 160 x 90 takes over.
        EXPECT_EQ(layout()->getWallViewMinSingleVideoSize(w.get()), c.cell7);
        // The smallest strip: one video, its padding, the arrows and the extra room.
        const ns::Size f = c.stripVideo;
        // On a 1080 screen this comes to 360 x 201.
        EXPECT_EQ(layout()->getThumbViewMinSize(w.get()), ns::Size(f.width + 200, 2 * f.height + 21));
    }
}

TEST_F(GalleryGeometryTest, StripVideoAndCapacityGrowWithTheWindowsFirstRunShape)
{
    ns::Screen::configure({screen(ns::Rect(0, 0, 1920, 1080))});
    startMeeting();
    struct Case {
        double width;
        double height;
        ns::Size video;
        int capacity;
    };
    // The first row continues as (1373.2 − 256) / 6 = 186.2, so 186 wide, and 186 × 9 / 16 = 104.6
    // becomes 105. Both dimensions must exceed the first run by more than one point before the
    // video grows.
    const Case cases[] = {
        // a' = min(1500, 1184 x 900 / 776) = 1373.2.
        {1500, 900, {186, 105}, 6},
        // At most one point larger in either direction: the first-run size.
        {1185, 777, {160, 90}, 6},
        {1500, 777, {160, 90}, 7},
        {1185, 900, {160, 90}, 6},
        // Smaller than the first run.
        {800, 600, {160, 90}, 3},
        // Too narrow for a single video beside the arrows.
        {150, 600, {160, 90}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto w = windowWithContent(c.width, c.height);
        EXPECT_EQ(layout()->getThumbViewResizingSingleVideoSize(w.get()), c.video);
        // The strip spans the full content width, and its height is the video plus 10 points above
        // and below, for example 105 + 20 = 125.
        EXPECT_EQ(layout()->getThumbViewResizingRect(w.get()), ns::Rect(0, 0, c.width, c.video.height + 20));
        // Capacity follows from the video size as well as the width: 1500 points hold seven videos
        // of 160 but only six of 186.
        EXPECT_EQ(layout()->getThumbViewMaxNumberOfVideo(w.get()), c.capacity);
    }
}

TEST_F(GalleryGeometryTest, GalleryMarginsGiveASingleOtherVideoMoreRoom)
{
    ns::Screen::configure({screen(ns::Rect(0, 0, 1920, 1080))});
    startMeeting();
    const KXConfLayoutMargins standard{40, 40};
    const KXConfLayoutMargins wide{100, 100};
    struct Case {
        const char* name;
        double width;
        double height;
        KXConfLayoutMargins margins;
    };
    // The first-run main view is 1184 x 776.
    const Case cases[] = {
        {"first-run shape", 1184, 776, wide},
        {"wider", 1600, 800, wide},
        {"taller", 1200, 1000, standard},
        {"smaller", 1000, 700, standard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = windowWithContent(c.width, c.height);
        // The first run has a shape of 1184 / 776 = 1.53. The window of 1600 x 800 is wider at 2.0
        // and gets the large margins, while 1200 x 1000 at 1.2 and 1000 x 700 at 1.43 fall back to
        // the standard ones.
        EXPECT_EQ(layout()->getWallViewResizingTopBottomMargin(w.get()), c.margins);
    }
    auto w = windowWithContent(1184, 776);
    // The variant without a window ignores the shape, so it stays at 40 although this same window
    // gets 100 from the resizing variant.
    EXPECT_EQ(layout()->getWallViewTopBottomMargin(), standard);
    // Full screen overrides the rule for a single other video, and both variants agree on 80.
    main()->setIsFullScreen(true);
    EXPECT_EQ(layout()->getWallViewResizingTopBottomMargin(w.get()), (KXConfLayoutMargins{80, 80}));
    EXPECT_EQ(layout()->getWallViewTopBottomMargin(), (KXConfLayoutMargins{80, 80}));
    // Full screen has to end first, or its margins of 80 would hide the effect of the second
    // participant.
    main()->setIsFullScreen(false);
    // Two other participants: the standard margins.
    conf().addUser(9, "Bo");
    EXPECT_EQ(layout()->getWallViewResizingTopBottomMargin(w.get()), standard);
    EXPECT_EQ(layout()->getWallViewResizingRect(w.get()), ns::Rect(0, 0, 1184, 776));
    // A pinned toolbar keeps its height free.
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, true);
    // The toolbar is 53 points high, so 776 − 53 = 723 remain, and the origin does not move.
    EXPECT_EQ(layout()->getWallViewResizingRect(w.get()), ns::Rect(0, 0, 1184, 723));
}

TEST_F(GalleryGeometryTest, FloatingWindowsAndSharingControlsSitAtTheTopOfTheScreen)
{
    // The 25 given to the first screen is the menu bar height that the share controls keep free
    // further down; the second screen has none.
    ns::Screen::configure({screen(ns::Rect(0, 0, 1920, 1080), 25), screen(ns::Rect(1920, 0, 1280, 1024), 0)});
    startMeeting();
    // The meeting window is on the first screen.
    EXPECT_EQ(layout()->getFloatingUserListRect(), ns::Rect(1920 - 244 - 38, 1080 - 602 - 50, 244, 602));
    EXPECT_EQ(layout()->getFullscreenUserListRect(), layout()->getFloatingUserListRect());
    // Screen coordinates grow upwards, so a gap of 50 at the top gives y = 1080 − 602 − 50 = 428.
    // The x of 838 is the centre, (1920 − 244) / 2, instead of the place 38 points from the right
    // edge.
    EXPECT_EQ(layout()->getFloatingUserListRectForVideo(), ns::Rect(838, 1080 - 602 - 50, 244, 602));
    EXPECT_EQ(layout()->getFloatingViewRect(), ns::Rect(1920 - 244 - 38, 1080 - 169 - 50, 244, 169));
    EXPECT_EQ(layout()->getFloatingActiveSpeakerViewRect(), ns::Rect(838, 1080 - 68 - 90, 244, 68));
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    EXPECT_EQ(layout()->getFloatingActiveSpeakerViewRect(), ns::Rect(38, 1080 - 68 - 90, 244, 68));
    // Sending is switched off so that the left position in the next check can only come from the
    // window showing a share.
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    // Beside the share the meeting window shows, not beside any received one.
    main()->setIsWindowShowingSharing(true);
    EXPECT_EQ(layout()->getFloatingActiveSpeakerViewRect(), ns::Rect(38, 1080 - 68 - 90, 244, 68));
    main()->setIsWindowShowingSharing(false);
    core().setAnswer("IRnxShareAPI", 0, 20, 1);
    EXPECT_EQ(layout()->getFloatingActiveSpeakerViewRect(), ns::Rect(838, 1080 - 68 - 90, 244, 68));
    core().setAnswer("IRnxShareAPI", 0, 20, 0);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);

    // The share controls: 500 wide while sending, below the primary screen's
    // menu bar unless the meeting window is in full screen.
    const ns::Rect primary(0, 0, 1920, 1080);
    const ns::Rect second(1920, 0, 1280, 1024);
    // Centred on the screen: (1920 − 500) / 2 = 710, with its top just under the menu bar.
    EXPECT_EQ(layout()->getFloatingFITRect(primary), ns::Rect(710, 1080 - 28 - 25, 500, 28));
    EXPECT_EQ(layout()->getSharingToolbarRect(primary), ns::Rect(0, 1080 - 53 - 25, 1920, 53));
    // The second screen starts at 1920, so x = 1920 + (1280 − 500) / 2 = 2310, and without a menu
    // bar the controls touch the top.
    EXPECT_EQ(layout()->getFloatingFITRect(second), ns::Rect(2310, 1024 - 28, 500, 28));
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    // With no share being sent the width drops to 450, and x moves to 1920 + (1280 − 450) / 2 =
    // 2335 to stay centred.
    EXPECT_EQ(layout()->getFloatingFITRect(second), ns::Rect(2335, 1024 - 28, 450, 28));
    main()->setIsFullScreen(true);
    // The 25 points for the menu bar are no longer subtracted in full screen.
    EXPECT_EQ(layout()->getSharingToolbarRect(primary), ns::Rect(0, 1080 - 53, 1920, 53));
    // In full screen the floating list stands in for the strip.
    EXPECT_EQ(layout()->getUserListRect(), layout()->getFullscreenUserListRect());
    main()->setIsFullScreen(false);
    EXPECT_EQ(layout()->getUserListRect(), layout()->getThumbViewResizingRect(window()));
}

TEST_F(GalleryGeometryTest, SecondaryWindowsAreCentredOnTheirBaseAndKeptOnItsScreen)
{
    ns::Screen::configure({screen(ns::Rect(0, 0, 1920, 1080)), screen(ns::Rect(1920, 0, 1280, 1024))});
    startMeeting();
    auto dialog = ns::make<ns::Window>(ns::Rect(0, 0, 400, 300), ns::WindowStyleMask::Borderless);
    struct Case {
        const char* name;
        ns::Rect base;
        bool visible;
        int baseScreen;  // -1: none
        ns::Point origin;
    };
    // A hidden base gives no position, so the dialog is centred on a screen: (1920 − 400) / 2 =
    // 760 and (1080 − 300) / 2 = 390. A visible base is used directly: 100 + (800 − 400) / 2 = 300
    // and 100 + (600 − 300) / 2 = 250.
    const Case cases[] = {
        {"hidden base, no screen: the main screen", {100, 100, 800, 600}, false, -1, {760, 390}},
        {"hidden base, a screen", {100, 100, 800, 600}, false, 1, {2360, 362}},
        {"visible base", {100, 100, 800, 600}, true, -1, {300, 250}},
        {"base at the right edge", {1700, 100, 400, 300}, true, -1, {1520, 100}},
        {"base at the bottom-left", {-100, -200, 300, 300}, true, -1, {0, 0}},
        {"base above the top", {500, 950, 400, 300}, true, -1, {500, 780}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto base = ns::make<ns::Window>(c.base, ns::WindowStyleMask::Borderless);
        if (c.visible)
            base->orderFront();
        const auto screens = ns::Screen::screens();
        ASSERT_EQ(screens.size(), 2u);
        // The raw pointer stays good because the local list of screens is held until the end of
        // the pass.
        ns::Screen* baseScreen = c.baseScreen < 0 ? nullptr : screens[size_t(c.baseScreen)].get();
        // In the last three cases the centred place would leave the screen and is pulled back. At
        // the right edge 1700 becomes 1920 − 400 = 1520, and above the top 950 becomes 1080 − 300
        // = 780.
        EXPECT_EQ(layout()->calcWindowPoint(dialog.get(), base.get(), baseScreen), c.origin);
        EXPECT_EQ(layout()->calcWindowRect(dialog.get(), base.get(), baseScreen),
                  ns::Rect(c.origin.x, c.origin.y, 400, 300));
        base->orderOut();
    }
    // Larger than the screen: left and top edges stay on it.
    auto huge = ns::make<ns::Window>(ns::Rect(0, 0, 2400, 1200), ns::WindowStyleMask::Borderless);
    // Plain centring would give (−240, −60). The left edge moves to 0 and the top edge to 1080, so
    // y = 1080 − 1200 = −120 and the excess hangs off the right and the bottom.
    EXPECT_EQ(layout()->calcWindowPoint(huge.get(), nullptr, nullptr), ns::Point(0, -120));
    EXPECT_EQ(layout()->calcWindowRect(nullptr, nullptr, nullptr), ns::Rect());

    // The audio test window sits above the base window's toolbar.
    auto base = ns::make<ns::Window>(ns::Rect(100, 100, 800, 600), ns::WindowStyleMask::Borderless);
    base->orderFront();
    // The window is placed 4 points in from the base's left edge and 63 above its bottom, which
    // clears the toolbar's 53.
    EXPECT_EQ(layout()->calcAudioWizardWindowPoint(dialog.get(), base.get(), nullptr), ns::Point(104, 163));
    // Near the top-right corner it is pulled back onto the base's screen.
    base->setFrame(ns::Rect(1600, 900, 300, 150), false);
    // The same offsets would give (1604, 963), so both coordinates are limited to the screen: 1920
    // − 400 and 1080 − 300.
    EXPECT_EQ(layout()->calcAudioWizardWindowPoint(dialog.get(), base.get(), nullptr), ns::Point(1520, 780));
    base->orderOut();
}

TEST_F(GalleryGeometryTest, TheSecondWindowAndTheShareControlsGiveTheirOwnGeometry)
{
    // The policy and the second screen are both set before the meeting starts, so that it can come
    // up in dual mode.
    Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
    startMeeting();
    meetingReady();
    runFor(0.01);
    ASSERT_TRUE(registry()->isDualMode());
    KLAuxUIMgr* aux = registry()->auxUIMgr();
    ASSERT_NE(aux, nullptr);
    ns::Window* auxWindow = KXConfUIMgr::sharedAuxWindow();
    ASSERT_NE(auxWindow, nullptr);

    // While I send a share the strip sits in the second window.
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    const ns::Rect auxStrip = layout()->getThumbViewResizingRect(auxWindow);
    // An empty rectangle on both sides would make the following comparison pass without showing
    // anything.
    ASSERT_GT(auxStrip.size.width, 0);
    EXPECT_EQ(layout()->getUserListRect(), auxStrip);
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    EXPECT_EQ(layout()->getUserListRect(), layout()->getThumbViewResizingRect(window()));

    // The second window's gallery in full screen covers its screen.
    EXPECT_EQ(layout()->getWallViewRect(false), layout()->getBaseWallViewRect(false));
    aux->toggleFullScreen();
    // The change to full screen is not immediate, so the loop runs on before the state is checked.
    runFor(2);
    ASSERT_TRUE(aux->isFullScreen());
    EXPECT_EQ(layout()->getWallViewRect(false), ns::Rect(1440, 0, 1280, 800));
    aux->toggleFullScreen();
    runFor(2);

    // The audio test window without a visible base: centred on the screen
    // of the share controls, and at the origin without them.
    auto dialog = ns::make<ns::Window>(ns::Rect(0, 0, 400, 300), ns::WindowStyleMask::Borderless);
    // With neither a base, a screen nor share controls the dialog is centred on the origin itself,
    // hence minus half its size.
    EXPECT_EQ(layout()->calcAudioWizardWindowPoint(dialog.get(), nullptr, nullptr), ns::Point(-200, -150));
    auto fit = ns::make<KLFitMgr>();
    auto status = ns::make<KLFitStatusWindow>(ns::Rect(1600, 700, 300, 28));
    fit->setStatusWindow(status);
    registry()->shareMgr()->setFitMgr(fit);
    // The status window at x = 1600 lies on the second screen, which starts at 1440, so the result
    // is 1440 + (1280 − 400) / 2 = 1880 and (800 − 300) / 2 = 250.
    EXPECT_EQ(layout()->calcAudioWizardWindowPoint(dialog.get(), nullptr, nullptr), ns::Point(1880, 250));
    registry()->shareMgr()->setFitMgr(nullptr);
}

TEST_F(GalleryGeometryTest, TheSpeakerButtonsCaptionNeedsRoomRightOfTheNoVideoButton)
{
    startMeeting();
    KXConfToolbarController* toolbar = main()->toolbarController();
    ASSERT_NE(toolbar, nullptr);
    ns::View* mainView = main()->mainViewController()->view();
    const double right = ns::maxX(layout()->getMainViewCurrentRect(window()));
    // The room needed depends on whether my own video is shown, so it is read from the helper and
    // the test holds for either setting.
    const double room = KXConfHelper::sharedConfHelper()->isShowMySelfVideo() ? 140 : 290;
    ASSERT_GT(right, room + 10);
    auto container = ns::make<KXConfButtonContainer>(ns::Rect(0, 0, 100, 40));
    mainView->addSubview(container);
    toolbar->setButtonContainer(container);
    // The button's right edge, in the main view, counts.
    container->setFrameOrigin(ns::Point(right - room - 1, 0));
    // The expected right edge equals the container's origin, not the origin plus its width of 100,
    // so the button's rectangle adds no width here and the origin alone sets the edge.
    EXPECT_EQ(ns::maxX(main()->getNoVideUserButtonRectInMainView()), right - room - 1);
    EXPECT_TRUE(layout()->shouldShowTextForSwitchToActiveSpeakerButton(window()));
    container->setFrameOrigin(ns::Point(right - room, 0));
    // Exactly the needed room is not enough; the caption appears only from one point more.
    EXPECT_FALSE(layout()->shouldShowTextForSwitchToActiveSpeakerButton(window()));
    container->removeFromSuperview();
    toolbar->setButtonContainer(nullptr);
}

TEST_F(GalleryGeometryTest, BaseGalleryRectAndSwitchButtonCaptions)
{
    startMeeting();
    const ns::Size base = KXConfMainWindow::getBaseContentSize();
    EXPECT_EQ(layout()->getBaseWallViewRect(true), ns::Rect(0, 0, base.width, base.height));
    // The 110 points left out are the height of a strip with first-run videos, 90 + 20.
    EXPECT_EQ(layout()->getBaseWallViewRect(false), ns::Rect(0, 0, base.width, base.height - 110));
    EXPECT_EQ(layout()->getWallViewRect(true), layout()->getBaseWallViewRect(true));
    main()->setIsFullScreen(true);
    EXPECT_EQ(layout()->getWallViewRect(true), layout()->getMainWindowScreenRect());
    main()->setIsFullScreen(false);

    // The gallery button's caption needs 154 points right of the strip's
    // last video.
    KXConfVideoThumbnailViewBarController* strip = registry()->thumbnailController();
    ASSERT_NE(strip, nullptr);
    const double right = ns::maxX(layout()->getMainViewCurrentRect(window()));
    ASSERT_GT(right, 300);
    ASSERT_NE(strip->view(), nullptr);
    // This reference keeps the registry's own view alive while another one takes its place, so
    // that it can be put back at the end.
    auto registryStrip = ns::protect(strip->view());
    auto stripView = ns::make<ns::View>(ns::Rect(0, 0, right, 120));
    window()->contentView()->addSubview(stripView);
    strip->setView(stripView);
    KLThumbnailVideoView* last = stripWithOneVideo(*strip);
    ASSERT_NE(last, nullptr);
    // The video ends at 10 + (right − 164) = right − 154, which leaves exactly the 154 points
    // needed. Here an exact fit is enough, unlike with the speaker button, and one point less
    // hides the caption.
    last->setFrame(ns::Rect(10, 5, right - 164, 90));
    EXPECT_EQ(layout()->getThumbViewLastVideoRightX(), right - 154);
    EXPECT_TRUE(layout()->shouldShowTextForSwitchToGalleryButton(window()));
    last->setFrame(ns::Rect(10, 5, right - 163, 90));
    EXPECT_FALSE(layout()->shouldShowTextForSwitchToGalleryButton(window()));
    stripView->removeFromSuperview();
    strip->setView(registryStrip);
}

TEST_F(GalleryGeometryTest, WhereTheStripIsAndItsLastVideoInItsSuperview)
{
    startMeeting();
    KXConfVideoThumbnailViewBarController* strip = registry()->thumbnailController();
    ASSERT_NE(strip, nullptr);
    // The registry's strip sits in the meeting window with the strip's frame.
    EXPECT_TRUE(strip->isEmbed2MainWnd());
    EXPECT_TRUE(strip->isThumbVideoOnMainWindow());
    EXPECT_EQ(strip->getThumbViewCurrentRect(), layout()->getThumbViewResizingRect(window()));
    ASSERT_NE(strip->view(), nullptr);
    // The strip's view is taken out of its superview below, and this reference keeps it alive
    // until it is added again.
    auto stripView = ns::protect(strip->view());
    KLThumbnailVideoView* last = stripWithOneVideo(*strip);
    ASSERT_NE(last, nullptr);

    ns::View* mainView = main()->mainViewController()->view();
    ASSERT_NE(mainView, nullptr);
    // Not in any view: no place for its last video.
    stripView->removeFromSuperview();
    last->setFrame(ns::Rect(100, 10, 160, 90));
    EXPECT_EQ(strip->getLastVideoRectInContentView(), ns::Rect());
    mainView->addSubview(stripView);
    // A visible strip of zero frame is on the meeting window but not embedded.
    stripView->setFrame(ns::Rect());
    // Being embedded takes a frame that is not empty, while counting as on the meeting window does
    // not.
    EXPECT_FALSE(strip->isEmbed2MainWnd());
    EXPECT_TRUE(strip->isThumbVideoOnMainWindow());
    stripView->setFrame(ns::Rect(20, 0, 800, 110));
    EXPECT_TRUE(strip->isEmbed2MainWnd());
    EXPECT_FALSE(strip->isEmbed2AuxWnd());
    EXPECT_EQ(strip->getThumbViewCurrentRect(), ns::Rect(20, 0, 800, 110));
    EXPECT_EQ(layout()->getThumbViewCurrentRect(window()), ns::Rect(20, 0, 800, 110));
    // The strip's own offset is added to the video's place inside it: 20 + 100 = 120.
    EXPECT_EQ(strip->getLastVideoRectInContentView().origin.x, 120);
    // Hidden: neither.
    stripView->setHidden(true);
    EXPECT_FALSE(strip->isEmbed2MainWnd());
    EXPECT_FALSE(strip->isThumbVideoOnMainWindow());
}

} // namespace gallerygeometry
} // namespace confuitest
