// The meeting window: its first-run frame inside the visible frame of its
// screen (also a secondary one), its minimum sizes, full screen in and out
// with the user's choice recorded, Esc, the window level, and closing only
// once a leave runs.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/entry/ConfUIEventNames.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfFullscreenWindowMgr.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"
#include "frame/loader/KXConfMainWindowDelegate.h"
#include "frame/loader/KLIgnordAccessibilityInvisibleWindow.h"
#include "frame/loader/KLInvisibleWindow.h"
#include "frame/loader/KLInvisibleWindowNoPanel.h"
#include "share/KLShareMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLTouchBarSupport.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Geometry.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace confuitest {
namespace meetingwindow {

class MeetingWindowTest : public MeetingUITest {
protected:
    bool userChoseFullScreen() const
    {
        return registry()->userMeetingPreferences()->meetingMainWindowFullscreenStatusByUser();
    }
    void pressEscape()
    {
        auto escape = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Escape, "\x1b", window());
        window()->sendEvent(*escape);
    }
};

TEST_F(MeetingWindowTest, OpensHiddenThenShowsAtItsFirstRunFrame)
{
    startMeeting();
    // 1440 x 900 with a 25-point menu bar: content 1120 x 740 centred with
    // the title bar's top at the visible frame's top.
    EXPECT_EQ(window()->frame(), ns::Rect(160, 113, 1120, 762));
    EXPECT_EQ(window()->className(), "KXConfMainWindow");
    // The product name, localised.
    EXPECT_EQ(window()->title(), KXBundleHelper::localizedString("Kelo"));
    EXPECT_EQ(window()->styleMask(), KXConfMainWindow::kNormalWindowStyle);
    EXPECT_FALSE(window()->isVisible());
    meetingReady();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->frame(), ns::Rect(160, 113, 1120, 762));
}

TEST_F(MeetingWindowTest, FirstRunFrameLiesInsideTheVisibleFrameOfItsScreen)
{
    struct Case {
        const char* name;
        ns::Point windowOrigin;  // where the window is before placement
        ns::Rect expected;
    };
    // A primary 1920 x 1080 screen with a 25-point menu bar and a 60-point
    // dock, and a 1280 x 800 secondary screen to the right, raised by 200.
    const ns::ScreenDescription primary{ns::Rect(0, 0, 1920, 1080), ns::Rect(0, 60, 1920, 995), 1.0, "Primary"};
    const ns::ScreenDescription secondary{ns::Rect(1920, 200, 1280, 800), ns::Rect(1920, 200, 1280, 800), 1.0,
                                          "Secondary"};
    const Case cases[] = {
        // Content 1184 x 776 (frame 798 high), centred, top at 1055.
        {"primary", {100, 100}, {368, 257, 1184, 798}},
        // 800 points high: content 992 x 668 (frame 690) on the secondary
        // screen itself, not at the primary's coordinates.
        {"secondary", {2000, 300}, {2064, 310, 992, 690}},
    };
    ns::Screen::configure({primary, secondary});
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window()->setFrameOrigin(c.windowOrigin);
        window()->setMainWindowFirstRunFrame();
        const ns::Rect frame = window()->frame();
        EXPECT_EQ(frame, c.expected);
        auto screen = window()->screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(ns::containsRect(screen->visibleFrame(), frame));
    }
}

TEST_F(MeetingWindowTest, KeepsItsMinimumSize)
{
    startMeeting();
    EXPECT_EQ(window()->minSize(), ns::Size(650, 510));
    window()->setFrame(ns::Rect(100, 100, 300, 200), false);
    EXPECT_EQ(window()->frame().size, ns::Size(650, 510));

    // While it relays out, a user's resize stops at the layout manager's
    // minimum too: on 1440 x 900, with the side panel, 680 x 555.
    main()->setSidePanel(true, 320);
    KXConfMainWindowDelegate* delegate = window()->wndDelegate();
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->windowWillResize(window(), ns::Size(600, 500)), ns::Size(680, 555));
    EXPECT_EQ(delegate->windowWillResize(window(), ns::Size(900, 700)), ns::Size(900, 700));
    delegate->setShouldRelayoutOnResize(false);
    EXPECT_EQ(delegate->windowWillResize(window(), ns::Size(600, 500)), ns::Size(600, 500));
    delegate->setShouldRelayoutOnResize(true);

    // After a move a window under that minimum grows in place, its top edge
    // kept.
    window()->setFrame(ns::Rect(200, 300, 650, 510), false);
    EXPECT_EQ(window()->frame(), ns::Rect(200, 255, 680, 555));
}

TEST_F(MeetingWindowTest, EntersAndLeavesFullScreen)
{
    startMeeting();
    auto bridgeData = ns::make<BridgeRecorder>();
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridgeData);
    meetingReady();
    // The ready sequence's own bridge events (the bandwidth limit) aside.
    bridgeData->events.clear();
    const ns::Rect normal = window()->frame();

    // The title bar's full-screen button.
    window()->onFullscreenClicked();
    EXPECT_TRUE(window()->isFullScreen());
    EXPECT_TRUE(main()->isFullScreen());
    EXPECT_EQ(window()->frame(), ns::Rect(0, 0, 1440, 900));
    EXPECT_TRUE(userChoseFullScreen());
    ASSERT_EQ(bridgeData->events.size(), 1u);
    EXPECT_EQ(bridgeData->events[0].type, 8);
    EXPECT_EQ(bridgeData->events[0].subType, 10);
    // The layout follows: the active view is the whole screen.
    EXPECT_EQ(layout()->getActiveViewRect(), ns::Rect(0, 0, 1440, 900));

    // Esc leaves it and records the choice, also for the share controls.
    ASSERT_FALSE(registry()->shareMgr()->isManualExitFullscreen());
    pressEscape();
    EXPECT_FALSE(window()->isFullScreen());
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_EQ(window()->frame(), normal);
    EXPECT_FALSE(userChoseFullScreen());
    EXPECT_TRUE(registry()->shareMgr()->isManualExitFullscreen());

    // Esc outside full screen still records NO; the button toggles back.
    window()->onFullscreenClicked();
    window()->onFullscreenClicked();
    EXPECT_FALSE(window()->isFullScreen());
    EXPECT_FALSE(userChoseFullScreen());
    window()->onFullscreenClicked();
    EXPECT_TRUE(userChoseFullScreen());
    pressEscape();
    pressEscape();
    EXPECT_FALSE(userChoseFullScreen());
    EXPECT_FALSE(window()->isFullScreen());

    // The main-window module asks the meeting to leave full screen.
    main()->toggleFullScreen();
    ASSERT_TRUE(window()->isFullScreen());
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_PTRequestConfExitFullScreen");
    EXPECT_FALSE(window()->isFullScreen());
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(nullptr);
}

TEST_F(MeetingWindowTest, LevelFloatsOnTopOnlyOutsideFullScreen)
{
    startMeeting();
    main()->setIsFloatOnTop(true);
    window()->updateWindowLevel();
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal + 1);
    main()->setIsFullScreen(true);
    window()->updateWindowLevel();
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal);
    main()->setIsFullScreen(false);
    // Miniaturised it drops to the normal level; back, it floats again.
    window()->updateWindowLevel();
    window()->miniaturize();
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal);
    window()->deminiaturize();
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal + 1);
    main()->setIsFloatOnTop(false);
    window()->updateWindowLevel();
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal);
}

TEST_F(MeetingWindowTest, MovingToAnotherScreenInFullScreenRelaysTheToolbarOut)
{
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
    startMeeting();
    meetingReady();
    KXConfToolbarView* toolbar = main()->toolbarController()->toolbarView();
    ASSERT_NE(toolbar, nullptr);
    // The toolbar put out of place shows whether a move laid it out again.
    toolbar->setFrame(ns::Rect());
    // Not in full screen: nothing.
    window()->setFrameOrigin(ns::Point(1600, 50));
    EXPECT_TRUE(ns::equalRects(toolbar->frame(), ns::Rect()));
    main()->setIsFullScreen(true);
    window()->setFrameOrigin(ns::Point(100, 50));
    EXPECT_GT(toolbar->frame().size.width, 0);
    // Moving on the same screen is no change of screen.
    toolbar->setFrame(ns::Rect());
    window()->setFrameOrigin(ns::Point(120, 50));
    EXPECT_TRUE(ns::equalRects(toolbar->frame(), ns::Rect()));
    main()->setIsFullScreen(false);
}

// Managers of the test's that log which window events reach them.
using EventLog = std::vector<std::string>;

class LoggingShareMgr : public KLShareMgr {
public:
    explicit LoggingShareMgr(EventLog& log) : log_(log) {}
    void keyWindowStatusChangedWithWindow(ns::Window* window, bool key) override
    {
        log_.push_back(std::string(key ? "share key " : "share not key ") +
                       (window == KXConfUIMgr::sharedMainWindow() ? "meeting window" : "other"));
    }

private:
    EventLog& log_;
};

class LoggingCaptions : public KLClosedCaptionMgr {
public:
    explicit LoggingCaptions(EventLog& log) : log_(log) {}
    void updateCCRecvWndPosition() override { log_.push_back("captions follow"); }

private:
    EventLog& log_;
};

class LoggingStrip : public KXConfVideoThumbnailViewBarController {
public:
    explicit LoggingStrip(EventLog& log) : log_(log) {}
    void windowWillMove() override { log_.push_back("strip will move"); }
    void windowDidMove() override { log_.push_back("strip did move"); }
    void windowWillResize(ns::Window*, ns::Size size) override
    {
        log_.push_back("strip will resize " + std::to_string(int(size.width)) + "x" +
                       std::to_string(int(size.height)));
    }
    void windowDidResize() override { log_.push_back("strip did resize"); }

private:
    EventLog& log_;
};

TEST_F(MeetingWindowTest, WindowEventsReachTheShareManagerStripAndCaptions)
{
    startMeeting();
    meetingReady();
    EventLog log;
    auto realShare = ns::protect(registry()->shareMgr());
    auto realCaptions = ns::protect(registry()->closedCaptionMgr());
    auto realStrip = ns::protect(registry()->thumbnailController());
    registry()->setShareMgr(ns::make<LoggingShareMgr>(log));
    registry()->setClosedCaptionMgr(ns::make<LoggingCaptions>(log));
    registry()->setThumbnailController(ns::make<LoggingStrip>(log));
    KXConfMainWindowDelegate* delegate = window()->wndDelegate();
    ASSERT_NE(delegate, nullptr);

    // Key changes, with the meeting window as the argument.
    auto other = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    window()->makeKeyAndOrderFront();
    log.clear();
    other->makeKeyAndOrderFront();
    window()->makeKeyWindow();
    EXPECT_EQ(log, (EventLog{"share not key meeting window", "share key meeting window"}));
    other->orderOut();

    // The user drags the window: the strip hears before and after, the
    // captions follow.
    log.clear();
    window()->dragFrameOriginTo(ns::Point(150, 90));
    EXPECT_EQ(log, (EventLog{"strip will move", "strip did move", "captions follow"}));
    // While the window changes its own frame the strip is left out.
    log.clear();
    delegate->setShouldRelayoutOnResize(false);
    window()->setFrameOrigin(ns::Point(160, 90));
    window()->setFrame(ns::Rect(160, 90, 1000, 700), false);
    EXPECT_EQ(log, (EventLog{"captions follow", "captions follow"}));
    delegate->setShouldRelayoutOnResize(true);

    // A resize: the strip hears the size raised to the minimum, then the
    // captions follow the window and again the video area laid out anew,
    // and the strip relays out.
    log.clear();
    EXPECT_EQ(delegate->windowWillResize(window(), ns::Size(300, 500)), ns::Size(360, 500));
    window()->setFrame(ns::Rect(160, 90, 1100, 720), false);
    EXPECT_EQ(log, (EventLog{"strip will resize 360x500", "captions follow", "captions follow", "strip did resize"}));

    registry()->setShareMgr(realShare);
    registry()->setClosedCaptionMgr(realCaptions);
    registry()->setThumbnailController(realStrip);
}

TEST_F(MeetingWindowTest, FullScreenContentSizeFallsBackToTheMainScreen)
{
    startMeeting();
    KXConfMainWindowDelegate* delegate = window()->wndDelegate();
    ASSERT_NE(delegate, nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        ns::Size proposed;
        ns::Size expected;
    } cases[] = {
        {{1280, 800}, {1280, 800}},
        {{inf, 800}, {1440, 900}},
        {{1280, -inf}, {1440, 900}},
        {{nan, nan}, {1440, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.proposed.width << " x " << c.proposed.height);
        EXPECT_EQ(delegate->windowWillUseFullScreenContentSize(window(), c.proposed), c.expected);
    }
}

TEST_F(MeetingWindowTest, LeavingTheMaximisedShareWindowByHandIsNotedOnce)
{
    startMeeting();
    meetingReady();
    KLShareMgr* share = registry()->shareMgr();
    ASSERT_NE(share, nullptr);
    // Without a received share a resize means nothing.
    window()->setFrame(ns::Rect(100, 100, 900, 700), false);
    EXPECT_FALSE(share->isManualExitMaxWindow());
    // Showing a share at the screen's visible frame: still maximised.
    main()->sharingViewController()->startSharingViewWithUserId(kAnn);
    window()->setFrame(ns::Rect(0, 0, 1440, 875), false);
    EXPECT_FALSE(share->isManualExitMaxWindow());
    // Made smaller by the user: noted, and kept when maximised again.
    window()->setFrame(ns::Rect(100, 100, 900, 700), false);
    EXPECT_TRUE(share->isManualExitMaxWindow());
    window()->setFrame(ns::Rect(0, 0, 1440, 875), false);
    EXPECT_TRUE(share->isManualExitMaxWindow());
    main()->sharingViewController()->stopSharingView();
}

TEST_F(MeetingWindowTest, TheWebinarCountNoticeRetitlesTheWindowForAViewOnlyAttendee)
{
    startMeeting();
    meetingReady();
    const std::string appName = KXBundleHelper::localizedString("Kelo");
    const std::string id = ns::str::formatv(KXBundleHelper::localizedString("Kelo Meeting ID: %@"), "123-456-789");
    const std::string counts =
        ns::str::formatv(KXBundleHelper::localizedString("Panelist(%d)  Attendee(%d)"), 2, 40);
    const std::string locked = " (" + KXBundleHelper::localizedString("Meeting Locked") + ")";
    core().setAnswer("IRnxConfContext", 0, 40, "123456789");
    core().setAnswer("IRnxConfMgrAPI", 0, 93, 2);
    core().setAnswer("IRnxConfMgrAPI", 0, 95, 40);
    struct Case {
        const char* name;
        bool viewOnly;
        bool countsShown;
        bool locked;
        bool toolbarHidden;
        std::string title;
    };
    const Case cases[] = {
        {"attendee, counts hidden", true, false, false, false, id},
        {"attendee, counts shown", true, true, false, false, id + "     " + counts},
        {"attendee, locked", true, true, true, false, id + "     " + counts + locked},
        {"toolbar hidden: the app name alone", true, true, true, true, appName},
        // Other participants see their own title, retitled all the same.
        {"panelist", false, true, true, false,
         appName + " " + KXBundleHelper::localizedString("Participant ID:") + " 0    " +
             KXBundleHelper::localizedString("Meeting ID") + ": 123-456-789" + locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window()->setTitle("unchanged");
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnly ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 28, c.countsShown ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 15, c.locked ? 1 : 0);
        if (c.toolbarHidden)
            main()->toolbarController()->hideToolbar();
        else
            main()->toolbarController()->showToolbar(0);
        // The core's conference status: the webinar's attendee-count setting.
        confUI({"8", "26", "0"});
        EXPECT_EQ(window()->title(), c.title);
    }
    main()->toolbarController()->showToolbar(0);
}

TEST_F(MeetingWindowTest, TheMeetingBeingReadyTitlesTheWindowWithItsIdentity)
{
    core().setAnswer("IRnxConfContext", 0, 40, "123456789");
    startMeeting();
    EXPECT_EQ(window()->title(), KXBundleHelper::localizedString("Kelo"));
    // The core's conference status "ready", as it reaches the module.
    meetingReady();
    const std::string identity = KXBundleHelper::localizedString("Kelo") + " " +
                                 KXBundleHelper::localizedString("Participant ID:") + " 0    " +
                                 KXBundleHelper::localizedString("Meeting ID") + ": 123-456-789";
    EXPECT_EQ(window()->title(), identity);

    // Leaving full screen writes the title again (a full screen of its own
    // may have lost it).
    window()->onFullscreenClicked();
    ASSERT_TRUE(window()->isFullScreen());
    window()->setTitle("lost");
    pressEscape();
    ASSERT_FALSE(window()->isFullScreen());
    EXPECT_EQ(window()->title(), identity);
}

TEST_F(MeetingWindowTest, TheMeetingLockAndTheViewOnlyCountRetitleTheWindow)
{
    startMeeting();
    meetingReady();
    const std::string id = ns::str::formatv(KXBundleHelper::localizedString("Kelo Meeting ID: %@"), "123-456-789");
    const std::string counts =
        ns::str::formatv(KXBundleHelper::localizedString("Panelist(%d)  Attendee(%d)"), 2, 41);
    const std::string locked = " (" + KXBundleHelper::localizedString("Meeting Locked") + ")";
    core().setAnswer("IRnxConfContext", 0, 40, "123456789");
    core().setAnswer("IRnxConfMgrAPI", 0, 93, 2);
    core().setAnswer("IRnxConfMgrAPI", 0, 95, 41);
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    core().setAnswer("IRnxConfStatus", 0, 28, 1);
    auto post = [](const char* name) {
        ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(name, nullptr, {}));
    };

    window()->setTitle("unchanged");
    core().setAnswer("IRnxConfStatus", 0, 15, 1);
    post(kNotiMeetingLock);
    EXPECT_EQ(window()->title(), id + "     " + counts + locked);

    window()->setTitle("unchanged");
    core().setAnswer("IRnxConfStatus", 0, 15, 0);
    post(kNotiViewOnlyUserCountChanged);
    EXPECT_EQ(window()->title(), id + "     " + counts);
}

TEST_F(MeetingWindowTest, WindowsMarkedForSharingAndHowEscAndAccessibilityMeetThem)
{
    const ns::Rect content(100, 100, 300, 200);
    const uint64_t style = ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable;
    struct Case {
        const char* name;
        ns::Ref<ns::Window> window;
        bool element;
        bool escCloses;
    };
    const Case cases[] = {
        {"panel", ns::make<KLInvisibleWindow>(content, style), true, false},
        {"panel hidden from accessibility", ns::make<KLIgnordAccessibilityInvisibleWindow>(content, style), false,
         false},
        {"window", ns::make<KLInvisibleWindowNoPanel>(content, style), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.window->makeKeyAndOrderFront();
        EXPECT_EQ(c.window->isAccessibilityElement(), c.element);
        auto escape = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Escape, "\x1b", c.window.get());
        c.window->sendEvent(*escape);
        EXPECT_EQ(c.window->isVisible(), !c.escCloses);
        c.window->orderOut();
    }
}

TEST_F(MeetingWindowTest, ClosesOnlyOnceALeaveRuns)
{
    startMeeting();
    meetingReady();
    window()->performClose();
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(MeetingWindowTest, OwnBorderlessFullScreenSavesAndRestoresTheWindow)
{
    struct Case {
        const char* name;
        bool sidePanel;
        double savedWidthLoss;
    };
    const Case cases[] = {{"without the side panel", false, 0}, {"with a 320-point side panel", true, 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMeeting();
        meetingReady();
        const std::string identity = window()->title();
        window()->setTitle("Weekly sync");
        main()->setSidePanel(c.sidePanel, 320);
        auto field = ns::TextField::textFieldWithString("");
        window()->contentView()->addSubview(field);
        ASSERT_TRUE(window()->makeFirstResponder(field.get()));
        ns::Responder* focused = window()->firstResponder();
        const ns::Rect normal = window()->frame();
        KXConfFullscreenWindowMgr* helper = main()->fullscreenMgr();
        ASSERT_NE(helper, nullptr);

        helper->toggleSnowLeopardFullScreen();
        EXPECT_TRUE(main()->isFullScreen());
        EXPECT_EQ(window()->styleMask(), 0u);
        EXPECT_EQ(window()->frame(), ns::Rect(0, 0, 1440, 900));
        EXPECT_EQ(window()->level(), ns::WindowLevel::Normal);
        EXPECT_EQ(helper->snowLeaportWindowTitle(), std::optional<std::string>("Weekly sync"));
        EXPECT_EQ(helper->savedFrame().size.width, normal.size.width - c.savedWidthLoss);
        EXPECT_TRUE(window()->wndDelegate()->shouldRelayoutOnResize());

        helper->toggleSnowLeopardFullScreen();
        EXPECT_FALSE(main()->isFullScreen());
        EXPECT_EQ(window()->styleMask(), KXConfMainWindow::kNormalWindowStyle);
        // The saved title came back, and leaving full screen wrote the
        // meeting's own title over it.
        EXPECT_EQ(window()->title(), identity);
        EXPECT_EQ(window()->frame().size.width, normal.size.width - c.savedWidthLoss);
        EXPECT_EQ(window()->firstResponder(), focused);
        // Back from it, the green button toggles through the window and
        // records the user's choice.
        ns::Button* green = window()->standardWindowButton(ns::WindowButton::Zoom);
        ASSERT_NE(green, nullptr);
        EXPECT_EQ(green->target(), window());
        EXPECT_EQ(green->action(), "onFullscreenClicked:");
        green->performClick();
        EXPECT_TRUE(window()->isFullScreen());
        EXPECT_TRUE(userChoseFullScreen());
        pressEscape();
        helper->cleanup();
        EXPECT_EQ(helper->snowLeaportWindowTitle(), std::nullopt);
        terminate();
        ResetConfUIModuleForTesting();
    }
}

TEST_F(MeetingWindowTest, TheSystemFullScreenLeavesTheTitleBarButtonsAlone)
{
    startMeeting();
    ns::Button* green = window()->standardWindowButton(ns::WindowButton::Zoom);
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->action(), "performZoom:");
    window()->enableFullscreen(false);
    EXPECT_EQ(window()->collectionBehavior(), ns::WindowCollectionBehavior::CanJoinAllSpaces);
    window()->enableFullscreen(true);
    EXPECT_EQ(window()->collectionBehavior(),
              ns::WindowCollectionBehavior::CanJoinAllSpaces | ns::WindowCollectionBehavior::FullScreenPrimary);
}

TEST_F(MeetingWindowTest, TheTouchBarFollowsKeyFullScreenAndReadiness)
{
    for (bool available : {false, true}) {
        SCOPED_TRACE(available);
        SetTouchBarAvailableForTesting(available);
        startMeeting();
        EXPECT_EQ(window()->touchBar() != nullptr, available);
        KXConfMainTouchBar* bar = KXConfMainTouchBar::sharedMainTouchBar();
        // Ready: rebuilt, and the window becoming key refreshes it.
        meetingReady();
        ASSERT_TRUE(window()->isKeyWindow());
        const uint64_t afterReady = bar->updateCount();
        // (The display strategy and the registry both tell the window.)
        EXPECT_EQ(bar->reloadCount() > 0, available);
        // Into and out of full screen: refreshed (the toolbar's buttons
        // refresh it too as they follow the new layout).
        window()->onFullscreenClicked();
        window()->onFullscreenClicked();
        EXPECT_EQ(bar->updateCount() > afterReady, available);
        EXPECT_EQ(afterReady > 0, available);
        // Leaving the screen, also by closing: rebuilt each time.
        const uint64_t reloads = bar->reloadCount();
        window()->orderOut();
        window()->makeKeyAndOrderFront();
        window()->close();
        EXPECT_EQ(bar->reloadCount() - reloads, available ? 2u : 0u);
        terminate();
        ResetConfUIModuleForTesting();
        SetTouchBarAvailableForTesting(false);
    }
}

} // namespace meetingwindow
} // namespace confuitest
