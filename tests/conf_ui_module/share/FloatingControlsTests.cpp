// The floating share controls while I send my desktop through the simulated
// sharing core: where the pill and its toolbar stand (docked under the menu
// bar, the slide frames), dragging them (integer steps, clamping, docking
// near the top edge, a click against a drag), the place remembered between
// shares and repaired when screens change, the toolbar sliding in and out on
// the virtual clock, the user hiding them and Esc bringing them back, and
// the events passed on to the toolbar.
#include "conf_ui_module/share/ShareFixture.h"
#include "conf_ui_module/GeometryPrinting.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KLShortcuts.h"
#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KXBundleHelper.h"
#include "rnx/AppContext.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/Screen.h"
#include "ns/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// The pill is 282 x 28 (its meeting ID, Stop Share and dock button), the
// toolbar 53 high and as wide as its visible buttons, the first screen's
// menu bar 25: expected frames are worked out from the toolbar's real size.
constexpr double kFloatingPillWidth = 282;

class FloatingControlsTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        ns::Application::shared().setMainMenu(ns::make<ns::Menu>("Main"));
        // The pointer rests away from the controls.
        ns::Application::shared().moveMouseTo(ns::Point(5, 5));
    }
    // The first frame is the menu-bar screen.
    static void useScreens(const std::vector<ns::Rect>& frames)
    {
        std::vector<ns::ScreenDescription> list;
        for (size_t i = 0; i < frames.size(); ++i) {
            ns::Rect visible = frames[i];
            if (i == 0)
                visible.size.height -= 25;
            list.push_back({frames[i], visible, 1.0, "Screen " + std::to_string(i + 1)});
        }
        ns::Screen::configure(list);
    }
    KXConfSendingSharingController* sending() const { return registry()->sharingSendingController(); }
    KLFitMgr* fit() const { return share()->getFitMgr(); }
    KLFitStatusWindow* pill() const { return fit()->statusWindow(); }
    KLFitToolbarWindow* toolbar() const { return fit()->toolbarWindow(); }
    KXConfHelper* helper() const { return KXConfHelper::sharedConfHelper(); }
    // The toolbar's size as its buttons make it.
    ns::Size bar() const { return toolbar()->frame().size; }
    // The docked pill's y under a screen top (the menu bar already left
    // out): the toolbar stands between them.
    double dockedPillY(double top) const { return top - bar().height - 28; }

    void startDesktop(uint32_t display = 1)
    {
        sending()->startShareWithWindowID(0, display, KXConfSendingSharingController::kSharingTypeDesktop, true);
        runFor(0.05);
        ASSERT_EQ(conf().shareSim().myStatus(), 2);
        ASSERT_NE(pill(), nullptr);
    }
    void stopMyShare()
    {
        sending()->stopSharing();
        runFor(0.1);
    }
    void savePlace(int x, int y, bool docked)
    {
        helper()->setSettingIntValueForKey(kKLFitXPosKey, x);
        helper()->setSettingIntValueForKey(kKLFitYPosKey, y);
        helper()->setSettingBoolValueForKey(kKLFitDockKey, docked);
    }
    // Presses the pill's Stop Share button, moves the pointer by (dx, dy)
    // in ten steps and lets go there.
    void dragPill(double dx, double dy)
    {
        ns::Application& app = ns::Application::shared();
        // Onto the pill first: the toolbar it brings finishes sliding in.
        const ns::Rect before = pill()->frame();
        app.moveMouseTo(ns::Point(before.origin.x + before.size.width / 2, before.origin.y + before.size.height / 2));
        runFor(0.6);
        ns::Button* stop = pill()->stopShareButton();
        const ns::Rect f = stop->convertRectToScreen(stop->bounds());
        const ns::Point start(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
        app.moveMouseTo(start);
        app.postMouseEvent(ns::EventType::LeftMouseDown, start, 0, 1);
        for (int step = 1; step <= 10; ++step)
            app.moveMouseTo(ns::Point(start.x + dx * step / 10, start.y + dy * step / 10));
        app.postMouseEvent(ns::EventType::LeftMouseUp, ns::Point(start.x + dx, start.y + dy), 0, 1);
    }
    std::vector<std::string> runningTipTexts() const
    {
        std::vector<std::string> texts;
        KXConfToolbarController* controller = main()->toolbarController();
        KXConfToolbarTipsMgr* tips = controller ? controller->tipsMgr() : nullptr;
        if (!tips)
            return texts;
        for (const auto& tip : tips->runningTips())
            texts.push_back(tip->textField() ? tip->textField()->stringValue() : std::string());
        return texts;
    }
};

TEST_F(FloatingControlsTest, TheControlsDockCentredUnderTheMenuBarOfTheSharedScreen)
{
    struct Case {
        const char* name;
        std::vector<ns::Rect> screens;
        uint32_t display;
        double pillX;
        // The shared screen's top, under the menu bar where it has one.
        double top;
    };
    const Case cases[] = {
        {"one screen", {{0, 0, 1440, 900}}, 1, 579, 875},
        // No menu bar on the second screen.
        {"the second of two", {{0, 0, 1440, 900}, {1440, 0, 1440, 900}}, 2, 2019, 900},
        {"a screen left of the main one", {{0, 0, 1440, 900}, {-1280, 0, 1280, 800}}, 2, -781, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useScreens(c.screens);
        startReadyMeeting();
        // The place the last case left lies on no screen now.
        savePlace(100000, 100000, false);
        startDesktop(c.display);
        ASSERT_TRUE(fit()->isToolbarShowing());
        // The toolbar: 53 high, as wide as its strip.
        const ns::Size t = bar();
        EXPECT_EQ(t.height, 53);
        EXPECT_EQ(t.width, toolbar()->getWindowWidth());
        // The pill centred on the screen, under the toolbar, under the top.
        const ns::Rect expectedPill(c.pillX, c.top - t.height - 28, kFloatingPillWidth, 28);
        EXPECT_TRUE(fit()->isDocked());
        EXPECT_EQ(pill()->frame(), expectedPill);
        EXPECT_EQ(fit()->getStatusWindowFrame(), expectedPill);
        // The toolbar stands on the pill, centred, as its child.
        const double barX = c.pillX + kFloatingPillWidth / 2 - t.width / 2;
        EXPECT_EQ(toolbar()->frame(), ns::Rect(barX, ns::maxY(expectedPill), t.width, t.height));
        EXPECT_EQ(toolbar()->parentWindow(), pill());
        EXPECT_EQ(fit()->getCurentFitRect(), ns::Rect(barX, expectedPill.origin.y, t.width, 28 + t.height));
        // Without the toolbar the pill rises to the top.
        EXPECT_EQ(fit()->getStatusWindowFrameForSlideHide(), ns::Rect(c.pillX, c.top - 28, kFloatingPillWidth, 28));
        stopMyShare();
        EXPECT_FALSE(pill()->isVisible());
        terminate();
        ResetConfUIModuleForTesting();
        Rnx::ResetStoresForTesting();
    }
}

TEST_F(FloatingControlsTest, TheSlideShowFrameKeepsAWiderToolbarOnTheScreen)
{
    startReadyMeeting();
    startDesktop();
    struct Case {
        double x;
        double expectedX;
    };
    // d = (toolbar width - 282) / 2: a pill closer than that to the left
    // edge moves right to floor(0 + d).
    const double d = (bar().width - kFloatingPillWidth) / 2;
    ASSERT_GT(d, 10);
    ASSERT_LT(d, 600);
    for (const Case c : {Case{10, std::floor(d)}, Case{d, d}, Case{600, 600}}) {
        SCOPED_TRACE(c.x);
        pill()->setFrameOrigin(ns::Point(c.x, 847));
        EXPECT_EQ(fit()->getStatusWindowFrameForSlideShow(), ns::Rect(c.expectedX, dockedPillY(875), kFloatingPillWidth, 28));
    }
}

TEST_F(FloatingControlsTest, TheToolbarSlidesAwayFourSecondsAfterTheLastRequestUnlessSomethingKeepsIt)
{
    startReadyMeeting();
    startDesktop();
    ASSERT_TRUE(fit()->isToolbarShowing());
    runFor(3.9);
    EXPECT_TRUE(fit()->isToolbarShowing());
    // A new request restarts the 4 s.
    fit()->requestHideToolbarAnimate();
    runFor(3.9);
    EXPECT_TRUE(fit()->isToolbarShowing());
    runFor(0.2);
    EXPECT_TRUE(fit()->isWindowAnimating()) << "sliding away";
    // Refused while a slide runs.
    fit()->onToggleDock();
    EXPECT_TRUE(fit()->isDocked());
    runFor(0.6);
    EXPECT_FALSE(fit()->isToolbarShowing());
    EXPECT_EQ(pill()->frame(), ns::Rect(579, 847, 282, 28)) << "up under the menu bar";

    // The pointer onto the pill: the toolbar slides in with it.
    ns::Application::shared().moveMouseTo(ns::Point(720, 860));
    runFor(0.6);
    EXPECT_TRUE(fit()->isToolbarShowing());
    EXPECT_EQ(pill()->frame(), ns::Rect(579, dockedPillY(875), kFloatingPillWidth, 28));
    const ns::Rect shownBar = toolbar()->frame();
    const ns::Point overBar(shownBar.origin.x + 30, shownBar.origin.y + shownBar.size.height / 2);

    struct Hold {
        const char* name;
        std::function<void()> on;
        std::function<void()> off;
    };
    KLClosedCaptionMgr* captions = registry()->closedCaptionMgr();
    const Hold holds[] = {
        {"the pointer over the toolbar", [overBar] { ns::Application::shared().moveMouseTo(overBar); },
         [] { ns::Application::shared().moveMouseTo(ns::Point(5, 5)); }},
        {"the captions options", [captions] { captions->showCCOptionWindow(ns::Rect(500, 10, 40, 40)); },
         [captions] { captions->closeCCOptionWindow(); }},
        {"the setting that keeps meeting controls", [this] {
             helper()->setSettingBoolValueForKey("KeloAccessibilityNotAllowAutoHidden", true);
         },
         [this] { helper()->setSettingBoolValueForKey("KeloAccessibilityNotAllowAutoHidden", false); }},
    };
    ns::Application::shared().moveMouseTo(ns::Point(5, 5));
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.name);
        hold.on();
        fit()->requestHideToolbarAnimate();
        runFor(4.7);
        EXPECT_TRUE(fit()->isToolbarShowing());
        hold.off();
    }
    fit()->requestHideToolbarAnimate();
    runFor(4.7);
    EXPECT_FALSE(fit()->isToolbarShowing());
}

TEST_F(FloatingControlsTest, TheMeetingWindowInViewWithoutItsWindowsSharedKeepsTheToolbarAway)
{
    startReadyMeeting();
    startDesktop();
    runFor(4.7);
    ASSERT_FALSE(fit()->isToolbarShowing());
    window()->orderFront();
    ASSERT_FALSE(share()->isEnableShareKeloWindows());
    fit()->requestShowToolbarAnimate();
    runFor(0.6);
    EXPECT_FALSE(fit()->isToolbarShowing());
}

TEST_F(FloatingControlsTest, ADragMovesByWholePointsUndocksFarFromTheTopAndIsNeverAClickOnStopShare)
{
    startReadyMeeting();
    startDesktop();
    runFor(4.7);
    ASSERT_EQ(pill()->frame(), ns::Rect(579, 847, 282, 28));

    // 300 points down (the hover first brings the toolbar, lowering the
    // pill under it): floating, saved, and the share still runs.
    dragPill(0.6, -300);
    const ns::Size t = bar();
    const double draggedY = dockedPillY(875) - 300;
    EXPECT_FALSE(fit()->isDocked());
    EXPECT_FALSE(fit()->triggerClick());
    EXPECT_EQ(pill()->frame(), ns::Rect(579, draggedY, kFloatingPillWidth, 28)) << "fractions of a point do not move it";
    EXPECT_EQ(conf().shareSim().myStatus(), 2);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(helper()->getIntSettingValueForKey(kKLFitXPosKey, &x));
    ASSERT_TRUE(helper()->getIntSettingValueForKey(kKLFitYPosKey, &y));
    EXPECT_EQ(x, 579);
    EXPECT_EQ(y, int(draggedY));
    EXPECT_FALSE(helper()->getBoolSettingValueForKey(kKLFitDockKey));

    // Up to 35 points under the top edge (pill and toolbar 28 + 53 high):
    // still floating; 15 points, within the menu bar's 25: docked.
    const double gap = 900 - (draggedY + 28 + t.height);
    dragPill(0, gap - 35);
    EXPECT_FALSE(fit()->isDocked());
    dragPill(0, 20);
    EXPECT_TRUE(fit()->isDocked());
    EXPECT_EQ(pill()->frame(), ns::Rect(579, 900 - 15 - t.height - 28, kFloatingPillWidth, 28));

    // Off the right edge: the wider toolbar stops at the screen's edge, the
    // pill centred under it.
    dragPill(2000, 0);
    EXPECT_EQ(ns::maxX(toolbar()->frame()), 1440);
    EXPECT_EQ(pill()->frame().origin.x, 1440 - t.width / 2 - kFloatingPillWidth / 2);

    // 10 points is still a click, 11 a drag.
    dragPill(-11, 0);
    EXPECT_FALSE(fit()->triggerClick());
    EXPECT_EQ(conf().shareSim().myStatus(), 2);
    dragPill(-10, 0);
    EXPECT_TRUE(fit()->triggerClick());
    runFor(0.2);
    EXPECT_NE(conf().shareSim().myStatus(), 2) << "the click on Stop Share stopped the share";
}

TEST_F(FloatingControlsTest, FloatingControlsStayInTheBoxOfAllScreensAndBackOnAScreenBetweenThem)
{
    useScreens({{0, 0, 1440, 900}, {-1280, 0, 1280, 800}});
    startReadyMeeting();
    startDesktop();
    runFor(4.7);
    dragPill(0, -400);
    ASSERT_FALSE(fit()->isDocked());
    EXPECT_EQ(fit()->getIntegratedScreenRect(), ns::Rect(-1280, 0, 2720, 900));
    // Far left and up, onto the lower screen: its top corners would leave
    // every screen, so the controls stay within the screen they are on.
    dragPill(-3000, 400);
    const ns::Rect f = fit()->getCurentFitRect();
    EXPECT_EQ(f.origin.x, -1280);
    EXPECT_EQ(ns::maxY(f), 800);
}

TEST_F(FloatingControlsTest, TheNextShareRestoresTheSavedPlaceWhereAScreenStillHoldsIt)
{
    // Where the pill ends up, worked out from the toolbar's size.
    enum class Place { Docked, Saved, ClampedLeft, ClampedTopRight };
    struct Case {
        const char* name;
        std::vector<ns::Rect> screens;
        std::optional<std::vector<int>> saved;  // x, y, docked
        Place place;
        bool docked;
    };
    const std::vector<ns::Rect> one{{0, 0, 1440, 900}};
    const std::vector<ns::Rect> two{{0, 0, 1440, 900}, {1440, 0, 1440, 900}};
    const Case cases[] = {
        {"nothing saved", one, std::nullopt, Place::Docked, true},
        {"a floating place", one, std::vector<int>{500, 300, 0}, Place::Saved, false},
        // The wider toolbar keeps (width - 282) / 2 points left and
        // (width + 282) / 2 right of the pill's origin, and 28 + 53 of height.
        {"one screen, too far left", one, std::vector<int>{100, 300, 0}, Place::ClampedLeft, false},
        {"one screen, past the top right", one, std::vector<int>{1400, 880, 0}, Place::ClampedTopRight, false},
        {"an unplugged screen", one, std::vector<int>{2000, 300, 0}, Place::Docked, true},
        {"the second screen", two, std::vector<int>{2000, 300, 0}, Place::Saved, false},
        {"across two screens", two, std::vector<int>{1400, 300, 0}, Place::Docked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useScreens(c.screens);
        startReadyMeeting();
        if (c.saved)
            savePlace((*c.saved)[0], (*c.saved)[1], (*c.saved)[2] != 0);
        startDesktop();
        const ns::Size t = bar();
        ns::Point expected(579, dockedPillY(875));
        if (c.place == Place::Saved)
            expected = ns::Point((*c.saved)[0], (*c.saved)[1]);
        else if (c.place == Place::ClampedLeft)
            expected = ns::Point(std::trunc((t.width - kFloatingPillWidth) / 2), (*c.saved)[1]);
        else if (c.place == Place::ClampedTopRight)
            expected = ns::Point(std::trunc(1440 - (t.width + kFloatingPillWidth) / 2), 900 - 28 - t.height);
        EXPECT_EQ(pill()->frame().origin, expected);
        EXPECT_EQ(fit()->isDocked(), c.docked);
        // The settings hold the place the pill took, whether nothing, the
        // same place or another one was saved before.
        int x = 0;
        int y = 0;
        ASSERT_TRUE(helper()->getIntSettingValueForKey(kKLFitXPosKey, &x));
        ASSERT_TRUE(helper()->getIntSettingValueForKey(kKLFitYPosKey, &y));
        EXPECT_EQ(ns::Point(x, y), expected);
        EXPECT_EQ(helper()->getBoolSettingValueForKey(kKLFitDockKey), c.docked);
        stopMyShare();
        terminate();
        ResetConfUIModuleForTesting();
        Rnx::ResetStoresForTesting();
    }
}

TEST_F(FloatingControlsTest, ScreenChangesPutTheControlsBackDocked)
{
    useScreens({{0, 0, 1440, 900}, {1440, 0, 1440, 900}});
    startReadyMeeting();
    startDesktop();
    runFor(4.7);
    dragPill(1500, -300);
    ASSERT_FALSE(fit()->isDocked());
    ASSERT_GE(pill()->frame().origin.x, 1440);

    // The second screen is unplugged: the pill lies on no screen, and the
    // screen change docks it on the shared screen.
    useScreens({{0, 0, 1440, 900}});
    runFor(0.1);
    EXPECT_TRUE(fit()->isDocked());
    EXPECT_TRUE(fit()->isToolbarShowing());
    const ns::Rect docked(579, dockedPillY(875), kFloatingPillWidth, 28);
    EXPECT_EQ(pill()->frame(), docked);

    // Off every screen by other means: put back without touching the dock.
    pill()->setFrameOrigin(ns::Point(5000, 5000));
    fit()->setIsDocked(false);
    fit()->resetFitLocationIfNeeded();
    EXPECT_EQ(pill()->frame(), docked);
    EXPECT_FALSE(fit()->isDocked());

    // A space change puts a docked pill back under the menu bar and toolbar.
    fit()->setIsDocked(true);
    pill()->setFrameOrigin(ns::Point(300, 400));
    fit()->onActiveSpaceChanged();
    EXPECT_EQ(pill()->frame().origin, ns::Point(300, docked.origin.y));
}

TEST_F(FloatingControlsTest, HiddenByTheUserTheControlsComeBackWithEsc)
{
    startReadyMeeting();
    startDesktop();
    KLShortcuts* shortcuts = registry()->shortCutsMgr();
    ASSERT_NE(shortcuts, nullptr);
    fit()->hideFitWindow();
    EXPECT_FALSE(pill()->isVisible());
    EXPECT_FALSE(fit()->isToolbarShowing());
    EXPECT_TRUE(shortcuts->isEscHKForFitWindowsRegistered());
    EXPECT_EQ(runningTipTexts(), std::vector<std::string>{"Press Esc to show the floating meeting controls"});
    // A share still sent keeps them hidden, not closed.
    share()->hideFitBar();
    EXPECT_TRUE(shortcuts->isEscHKForFitWindowsRegistered());

    const KLHotkeyCombo esc = KLHotkeyCombo::keyComboWithKeyCode(ns::KeyCode::Escape, 0);
    // Another window of the application has the keyboard.
    auto other = ns::make<ns::Window>(ns::Rect(100, 100, 300, 200), ns::WindowStyleMask::Titled);
    other->setReleasedWhenClosed(false);
    other->makeKeyAndOrderFront();
    ns::Application::shared().activateIgnoringOtherApps();
    ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, 0, esc.key, esc.modifierFlags);
    ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, 0, esc.key, esc.modifierFlags);
    runFor(0.6);
    EXPECT_TRUE(pill()->isVisible());
    EXPECT_TRUE(fit()->isToolbarShowing());
    EXPECT_FALSE(shortcuts->isEscHKForFitWindowsRegistered());
    other->close();
}

TEST_F(FloatingControlsTest, TheToolbarBadgeCountsUnreadChatAndUnassignedAttendees)
{
    startReadyMeeting();
    startDesktop();
    KXConfChatMgr* chat = registry()->chatMgr();
    KLBreakoutSessionMgr* breakout = registry()->BOMgr();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(breakout, nullptr);
    struct Case {
        int unread;
        int unassigned;
        int badge;
    };
    for (const Case c : {Case{0, 0, 0}, Case{3, 0, 3}, Case{2, 4, 6}, Case{0, 5, 5}, Case{-2, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.unread) + " + " + std::to_string(c.unassigned));
        chat->setUnread(c.unread);
        breakout->setUnsignedAttendeeCount(c.unassigned);
        share()->updateBadge();
        EXPECT_EQ(toolbar()->chatBadge(), c.badge);
    }
}

TEST_F(FloatingControlsTest, TabMovesBetweenThePillAndTheToolbar)
{
    startReadyMeeting();
    startDesktop();
    // Off the toolbar's controls, either way round: the pill becomes key.
    toolbar()->makeKeyWindow();
    fit()->switchFromPreviousKeyWindow(toolbar(), true);
    EXPECT_TRUE(pill()->isKeyWindow());
    // Any other window: nothing moves.
    fit()->switchFromPreviousKeyWindow(window(), false);
    EXPECT_TRUE(pill()->isKeyWindow());
}

TEST_F(FloatingControlsTest, TheFirstCaptionShowsItsTipOnTheToolbarUnlessIAmHost)
{
    startReadyMeeting();
    startDesktop();
    conf().user(kMe)->set(37, 1);
    fit()->onCCFirstMsgReceived();
    EXPECT_EQ(toolbar()->ccTip(), "");
    conf().user(kMe)->set(37, 0);
    fit()->onCCFirstMsgReceived();
    EXPECT_EQ(toolbar()->ccTip(), KXBundleHelper::localizedString("Closed Caption is available"));
    // Losing the host role without captions to show takes it away.
    fit()->loseHost();
    EXPECT_EQ(toolbar()->ccTip(), "");
}

} // namespace
} // namespace confuitest
