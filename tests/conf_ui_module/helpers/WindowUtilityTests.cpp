// KXConfHelper's window and screen utilities: other applications' windows
// through the window server's list, the displays that hold them on two
// screens, where new windows start, the system's version and the requests
// to the main-window module.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KXConfVideoMgr.h"

#include "ns/ProcessInfo.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/Window.h"
#include "ns/WindowList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace {

// Fixture with two screens side by side and two sources of windows: otherWindow() adds entries to
// the simulated window server list under a foreign process id, while ownWindow() makes real
// windows of this process. Tests pass the resulting ids to the helper and compare its answers with
// the bounds they chose.
class WindowUtilityTest : public MeetingUITest {
protected:
    // Owner of the windows made by otherWindow(). The own-window test later announces this same
    // number as the main-window module's process id, which turns a foreign window into an own one.
    static constexpr int kOtherPID = 4242;

    void SetUp() override
    {
        MeetingUITest::SetUp();
        // Screen rects have their origin at the bottom left, so both screens stand on y 0. The
        // displays are read after this call, so that displays[0] and displays[1] belong to these
        // two screens.
        ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
        displays = ns::WindowList::activeDisplays();
        // Tests index displays[0] and displays[1] without a check. A fatal failure here keeps the
        // test body from running.
        ASSERT_EQ(displays.size(), 2u);
    }
    void TearDown() override
    {
        for (const auto& window : windows)
            window->close();
        windows.clear();
        // The process info object is shared by the whole process, so a version set by one test
        // would otherwise still be in force in the next.
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        MeetingUITest::TearDown();
    }

    KXConfHelper& helper() { return *KXConfHelper::sharedConfHelper(); }
    ns::SimulatedWindowListBackend& others() { return *ns::WindowList::simulated(); }
    // Another application's window at global bounds (origin top left).
    uint32_t otherWindow(ns::Rect bounds, bool onScreen = true)
    {
        ns::WindowListEntry entry;
        entry.ownerName = "Editor";
        entry.ownerPID = kOtherPID;
        entry.bounds = bounds;
        entry.onScreen = onScreen;
        return others().openWindow(entry);
    }
    // One of this process's windows, shown, at a screen content rect.
    ns::Window* ownWindow(ns::Rect content)
    {
        auto window = ns::make<ns::Window>(content, uint64_t(0));
        window->orderFront();
        // The list holds a reference, which keeps the raw pointer returned below valid until
        // TearDown closes the windows and clears the list.
        windows.push_back(window);
        return window.get();
    }
    ns::Ref<ns::Screen> secondScreen() const { return ns::Screen::screens().at(1); }

    std::vector<uint32_t> displays;
    std::vector<ns::Ref<ns::Window>> windows;
};

// Three windows cover the states the helper must tell apart: listed and on screen, listed but off
// screen, and an id that was valid until its window closed.
TEST_F(WindowUtilityTest, WindowFactsComeFromTheWindowServersList)
{
    startMeeting();
    const uint32_t shown = otherWindow(ns::Rect(100, 200, 300, 150));
    const uint32_t hidden = otherWindow(ns::Rect(50, 60, 200, 100), false);
    const uint32_t closed = otherWindow(ns::Rect(0, 0, 10, 10));
    ASSERT_TRUE(others().closeWindow(closed));

    // No expected answer is -1, so a value still at -1 shows that the helper did not write to it.
    int value = -1;
    EXPECT_TRUE(helper().getWindowProperty(shown, ns::kCGWindowOwnerPID, &value));
    EXPECT_EQ(value, kOtherPID);
    value = -1;
    EXPECT_TRUE(helper().getWindowProperty(shown, ns::kCGWindowLayer, &value));
    EXPECT_EQ(value, 0);
    // Missing key, a value that is no number, unknown windows: NO, the out
    // value untouched.
    value = -1;
    EXPECT_FALSE(helper().getWindowProperty(shown, "NoSuchKey", &value));
    EXPECT_FALSE(helper().getWindowProperty(shown, ns::kCGWindowOwnerName, &value));
    EXPECT_FALSE(helper().getWindowProperty(closed, ns::kCGWindowOwnerPID, &value));
    EXPECT_FALSE(helper().getWindowProperty(0, ns::kCGWindowOwnerPID, &value));
    // The value was last reset before the first of the four failing calls, so this one check
    // covers them all.
    EXPECT_EQ(value, -1);

    // An odd starting rect separates the two outcomes below: a hidden window succeeds and
    // overwrites it with an empty rect, a closed one fails and leaves 1, 2, 3, 4 in place.
    ns::Rect bounds(1, 2, 3, 4);
    EXPECT_TRUE(helper().getWindowBounds(shown, &bounds));
    EXPECT_EQ(bounds, ns::Rect(100, 200, 300, 150));
    EXPECT_EQ(helper().getWindowFrameFromWindowId(shown), ns::Rect(100, 200, 300, 150));
    // Off screen: the bounds are had, but the window has no place.
    bounds = ns::Rect(1, 2, 3, 4);
    EXPECT_TRUE(helper().getWindowBounds(hidden, &bounds));
    EXPECT_EQ(bounds, ns::Rect());
    EXPECT_EQ(helper().getWindowFrameFromWindowId(hidden), ns::Rect());
    bounds = ns::Rect(1, 2, 3, 4);
    EXPECT_FALSE(helper().getWindowBounds(closed, &bounds));
    EXPECT_EQ(bounds, ns::Rect(1, 2, 3, 4));
    // This call returns just a rect, so a closed window and a hidden one give the same empty
    // answer. A caller that must tell them apart needs the result of getWindowBounds.
    EXPECT_EQ(helper().getWindowFrameFromWindowId(closed), ns::Rect());

    EXPECT_EQ(helper().getProcessIDByWindowID(shown), kOtherPID);
    // Process id 0 means that the window has no known owner.
    EXPECT_EQ(helper().getProcessIDByWindowID(closed), 0);
}

// The same foreign window is asked about before and after the module announces its process id, so
// the changed answer can come from nothing but the notification.
TEST_F(WindowUtilityTest, OwnWindowsAreThisProcesssOrTheMainWindowModulesProcesss)
{
    startMeeting();
    const auto own = static_cast<uint32_t>(ownWindow(ns::Rect(100, 100, 400, 300))->windowNumber());
    const uint32_t other = otherWindow(ns::Rect(100, 200, 300, 150));
    EXPECT_TRUE(helper().isCurrentProcessWindow(own));
    EXPECT_FALSE(helper().isCurrentProcessWindow(other));
    EXPECT_FALSE(helper().isCurrentProcessWindow(987654));

    // The main-window module tells its process id.
    ASSERT_NE(registry()->videoMgr(), nullptr);
    // A notification reaches the observers present when it is posted and is not kept for later
    // ones, hence the check just above that the video manager exists.
    ns::NotificationCenter::defaultCenter().postNotification(
        ns::Notification(KXConfVideoMgr::kNotiPTNotifyConferenceProcessID, nullptr,
                         ns::Dict{{KXConfVideoMgr::kParamPTNotifyConferenceProcessID, ns::Value(kOtherPID)}}));
    EXPECT_TRUE(helper().isCurrentProcessWindow(other));
    EXPECT_FALSE(helper().isCurrentProcessWindow(987654)) << "an unknown window has no owner, not the module's";
}

// Being in the window server's list is not enough: the hidden window is listed with the same
// bounds as the visible one and still counts as invalid. Ownership plays no part, and no meeting
// has to be running.
TEST_F(WindowUtilityTest, AValidWindowIsOnScreenInSomeApplication)
{
    const auto own = ownWindow(ns::Rect(100, 100, 400, 300))->windowNumber();
    const uint32_t other = otherWindow(ns::Rect(100, 200, 300, 150));
    const uint32_t hidden = otherWindow(ns::Rect(100, 200, 300, 150), false);
    EXPECT_TRUE(helper().isValidWindowID(own));
    EXPECT_TRUE(helper().isValidWindowID(other));
    EXPECT_FALSE(helper().isValidWindowID(hidden));
    EXPECT_FALSE(helper().isValidWindowID(0));
    EXPECT_FALSE(helper().isValidWindowID(987654));
}

TEST_F(WindowUtilityTest, TheDisplayOfAWindowIsTheFirstItOverlapsOnTwoScreens)
{
    // Global coordinates: the second screen, 800 high, sits right of the
    // first with their bottoms aligned, so its top is 100 below the first's.
    const ns::Rect secondBounds(1440, 100, 1280, 800);
    // Pins the change from bottom-left to top-left origin that the cases rely on: the second
    // screen's top edge is at 900 - (0 + 800) = 100.
    ASSERT_EQ(ns::WindowList::displayBounds(displays[1]), secondBounds);
    struct Case {
        const char* what;
        ns::Rect bounds;
        bool onScreen;
        uint32_t display;
        ns::Rect displayRect;
    };
    // The spanning window runs from x 1340 to 1640, so 100 of its width lie on the first screen
    // and 200 on the second. The first display still wins, so display order decides and not the
    // larger share. The window above the second screen ends at y 50, short of that screen's top at
    // 100, and so touches no display.
    const Case cases[] = {
        {"first screen", ns::Rect(100, 100, 300, 200), true, displays[0], ns::Rect(0, 0, 1440, 900)},
        {"second screen", ns::Rect(1500, 300, 300, 200), true, displays[1], secondBounds},
        {"spanning both", ns::Rect(1340, 300, 300, 200), true, displays[0], ns::Rect(0, 0, 1440, 900)},
        {"beside every screen", ns::Rect(5000, 300, 300, 200), true, 0, ns::Rect()},
        {"above the second screen", ns::Rect(1500, 0, 300, 50), true, 0, ns::Rect()},
        {"off screen", ns::Rect(100, 100, 300, 200), false, 0, ns::Rect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t window = otherWindow(c.bounds, c.onScreen);
        EXPECT_EQ(helper().getDisplayIdFromWindow(window), c.display);
        EXPECT_EQ(helper().getDisplayRectfromWindow(window), c.displayRect);
    }
    // An id no window has gives the same answers as a window outside the displays: display 0 and
    // an empty rect.
    EXPECT_EQ(helper().getDisplayIdFromWindow(987654), 0u);
    EXPECT_EQ(helper().getDisplayRectfromWindow(987654), ns::Rect());
}

// Follows the reference rect through its sources: the meeting window's frame, nothing, then the
// screen under the share controls. A new window keeps its size and is centred on whichever
// applies.
TEST_F(WindowUtilityTest, NewWindowsStartCentredOnTheMeetingWindowOrOnTheScreenIShare)
{
    startMeeting();
    window()->setFrame(ns::Rect(100, 50, 1000, 600), false);
    auto panel = ns::make<ns::Window>(ns::Rect(0, 0, 400, 300), uint64_t(0));
    EXPECT_EQ(helper().getInitialReferenceRect(), ns::Rect(100, 50, 1000, 600));
    // The meeting window's centre is (100 + 500, 50 + 300) = (600, 350). Taking off half the
    // panel, 200 and 150, gives the origin (400, 200). Without a window the size counts as zero,
    // which leaves the centre itself.
    EXPECT_EQ(helper().calcWindowInitialRect(panel.get()), ns::Rect(400, 200, 400, 300));
    EXPECT_EQ(helper().calcWindowInitialRect(nullptr), ns::Rect(600, 350, 0, 0));

    // While I send, the screen of the floating share controls is the
    // reference: none without their status window.
    KLFitMgr* fit = registry()->shareMgr()->getFitMgr();
    ASSERT_NE(fit, nullptr);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    EXPECT_EQ(helper().getInitialReferenceRect(), ns::Rect());
    // An empty reference is not treated specially: its centre is (0, 0), so the panel's origin
    // becomes minus half its size.
    EXPECT_EQ(helper().calcWindowInitialRect(panel.get()), ns::Rect(-200, -150, 400, 300));
    auto status = ns::make<KLFitStatusWindow>(ns::Rect(1600, 700, 200, 40));
    fit->setStatusWindow(status);
    // The status window starts at x 1600, within the second screen's range of 1440 to 2720. The
    // reference is that whole screen, not the status window's frame: its centre is (2080, 400),
    // which puts the panel at (1880, 250).
    EXPECT_EQ(helper().getInitialReferenceRect(), ns::Rect(1440, 0, 1280, 800));
    EXPECT_EQ(helper().calcWindowInitialRect(panel.get()), ns::Rect(1880, 250, 400, 300));
}

TEST_F(WindowUtilityTest, TheReferenceIsNoneWithoutAMeetingWindow)
{
    // Starts the module without a meeting, so the lookups must cope with a missing meeting window
    // and answer with an empty rect, false or null.
    start();
    EXPECT_EQ(helper().getInitialReferenceRect(), ns::Rect());
    EXPECT_FALSE(helper().isFullscreen());
    EXPECT_EQ(helper().getRecvShareWindowWithUserId(kAnn), nullptr);
    EXPECT_EQ(helper().getShareCameraScreen(), nullptr);
}

// Two windows can show a received share, the meeting window and the auxiliary one. The helper
// looks for the view that is showing the given user and returns the window around it.
TEST_F(WindowUtilityTest, AReceivedShareIsFoundInTheWindowThatShowsIt)
{
    startMeeting();
    registry()->initAuxUI();
    KLAuxUIMgr* aux = registry()->auxUIMgr();
    ASSERT_NE(aux, nullptr);
    auto second = ns::make<ns::Window>(ns::Rect(1600, 100, 880, 495), uint64_t(15));
    aux->setAuxWindow(second);
    auto auxSharing = ns::make<KXConfSharingMainViewController>();
    aux->setViewSharingController(auxSharing);
    auxSharing->initWithParentView(nullptr);
    ASSERT_NE(main()->sharingViewController(), nullptr);

    EXPECT_EQ(helper().getRecvShareWindowWithUserId(kAnn), nullptr);
    auxSharing->startSharingViewWithUserId(kAnn);
    EXPECT_EQ(helper().getRecvShareWindowWithUserId(kAnn), second.get());
    main()->sharingViewController()->startSharingViewWithUserId(kAnn);
    // Ann's share is now shown in both windows, and the meeting window takes precedence over the
    // auxiliary one that was found a moment ago.
    EXPECT_EQ(helper().getRecvShareWindowWithUserId(kAnn), window());
    EXPECT_EQ(helper().getRecvShareWindowWithUserId(kMe), nullptr);

    // Emptying the record first makes the check below speak for the two calls with ids 0 and -3
    // alone. Both must be turned away before the core is asked.
    clearCalls();
    EXPECT_EQ(helper().getRecvShareWindowWithUserId(0), nullptr);
    EXPECT_EQ(helper().getRecvShareWindowWithUserId(-3), nullptr);
    EXPECT_TRUE(calls().empty()) << "no id is asked about";
    // This window is not in the fixture's list, so TearDown will not close it. The manager lets go
    // of it before it is closed here.
    aux->setAuxWindow(nullptr);
    second->close();
}

// The camera's screen depends on a chain of share manager, camera controller and window. The links
// are added one at a time, and the answer must stay null until the last is there.
TEST_F(WindowUtilityTest, ScreenOfTheSharedCameraAndFullScreenOfTheMeetingWindow)
{
    startMeeting();
    auto share = ns::make<KLShareMgr>();
    registry()->setShareMgr(share);
    EXPECT_EQ(helper().getShareCameraScreen(), nullptr);
    auto camera = ns::make<KLShareCameraWindowController>();
    share->setShareCameraMgr(camera);
    EXPECT_EQ(helper().getShareCameraScreen(), nullptr) << "no camera window yet";
    camera->init();
    camera->window()->setFrame(ns::Rect(1600, 200, 320, 240), true);
    EXPECT_EQ(helper().getShareCameraScreen(), secondScreen());
    camera->cleanUp();

    EXPECT_FALSE(helper().isFullscreen());
    // The helper follows the main controller's flag, so no real full-screen change is needed. The
    // flag is put back afterwards.
    main()->setIsFullScreen(true);
    EXPECT_TRUE(helper().isFullscreen());
    main()->setIsFullScreen(false);

    EXPECT_FLOAT_EQ(helper().getTitleBarHeightWithStyleMask(15), float(ns::kTitleBarHeight));
    EXPECT_FLOAT_EQ(helper().getTitleBarHeightWithStyleMask(0), 0.0f);
    EXPECT_FALSE(helper().useOwnFullScreenMode());
}

// Checks the comparison against a fixed system of 10.10.0, then moves the system version across
// the limits of the two named checks.
TEST_F(WindowUtilityTest, SystemVersionChecksCompareTheFirstThreeNumbers)
{
    auto& info = ns::ProcessInfo::processInfo();
    info.setOperatingSystemVersion({10, 10, 0});
    struct Case {
        const char* version;
        bool older;
    };
    // The argument is the version the system is compared with, so true means that 10.10.0 is
    // lower. Parts compare as numbers: 9 is below 10, so 10.9 is not newer, though as text it
    // would sort after 10.10. Absent parts count as zero, text without numbers never makes the
    // system older, and a part too large for 32 bits must still count as large.
    const Case cases[] = {
        {"10.9", false},      {"10.10", false}, {"10.15", true},   {"10.10.1", true},
        {"10.10.0.5", false},  // a fourth number is ignored
        {"11", true},         {"", false},      {"x.y", false},    {"10.10.99999999999", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helper().isSystemVersionOlderThan(c.version), c.older) << c.version;
    EXPECT_EQ(helper().getSystemVersion(), 10);
    EXPECT_TRUE(helper().isMacOSYosemiteOrLater());
    EXPECT_TRUE(helper().isMacOSLionOrLater());

    // Yosemite is 10.10 and Lion 10.7, so 10.9.5 falls between the two limits and 10.6.8 just
    // below the lower one.
    info.setOperatingSystemVersion({10, 9, 5});
    EXPECT_FALSE(helper().isMacOSYosemiteOrLater());
    EXPECT_TRUE(helper().isMacOSLionOrLater());
    info.setOperatingSystemVersion({10, 6, 8});
    EXPECT_FALSE(helper().isMacOSLionOrLater());

    // A system whose version cannot be read is never taken for an old one.
    info.setOperatingSystemVersion({});
    // Compared as plain numbers, an unset version of zeros would be below 10.15 and give true, so
    // the helper has to recognise this case before comparing.
    EXPECT_FALSE(helper().isSystemVersionOlderThan("10.15"));
    EXPECT_FALSE(helper().isSystemVersionOlderThan("99"));
}

TEST_F(WindowUtilityTest, RequestsReachTheMainWindowModuleAsNotifications)
{
    // The log records these three names from here on, so it must exist before the requests are
    // made.
    NotificationLog posted({kNotiConfNotifyPTOpenSetting, kNotiConfStartLoginWindow, kNotiConfRequestPTForceQuitting});
    helper().notifyPTOpenMediaSetting(7);
    helper().notifyPTStartLoginWindow();
    helper().forceQuittingPTAndConference();
    helper().notifyConfWindowScreenChanged();
    // Four requests but three entries: the screen change posts none of the watched names. The
    // fatal check also guards the indexing below.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted.entries()[0].name, kNotiConfNotifyPTOpenSetting);
    // Fatal, because at() on the next line would throw if the key were absent.
    ASSERT_EQ(posted.entries()[0].userInfo.count(kParamConfNotifyPTOpenSetting), 1u);
    EXPECT_EQ(posted.entries()[0].userInfo.at(kParamConfNotifyPTOpenSetting).toInt64(), 7);
    EXPECT_FALSE(posted.entries()[0].hasObject);
    EXPECT_EQ(posted.entries()[1].name, kNotiConfStartLoginWindow);
    EXPECT_TRUE(posted.entries()[1].userInfo.empty());
    EXPECT_EQ(posted.entries()[2].name, kNotiConfRequestPTForceQuitting);
}

} // namespace
} // namespace confuitest
