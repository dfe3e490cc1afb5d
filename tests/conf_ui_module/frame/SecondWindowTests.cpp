// The second-monitor window and its manager: a meeting on two configured
// screens (1440 x 900 on the left, 1280 x 800 on the right) built by the
// simulated core, the window's place, full screen, level, title-bar buttons,
// what it shows in each mode, moving off the shared screen and clean-up;
// and the window that one screen still gets.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "frame/second_window/KLCompanionViewController.h"
#include "frame/second_window/KLMeetingAuxWindow.h"
#include "frame/second_window/KLMeetingAuxWindowDelegate.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KLConfWallViewController.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "rnx/Policy.h"
#include "simcore/SimConfObjects.h"

#include <string>
#include <utility>
#include <vector>

namespace confuitest {
namespace secondwindow {

// A share manager that records which windows became or stopped being key.
class KeyShareMgr : public KLShareMgr {
public:
    // Replaces the base handling without calling it, so key changes are recorded and have no other
    // effect in a test that installs this manager. The window pointers are kept for comparison and
    // do not own the windows.
    void keyWindowStatusChangedWithWindow(ns::Window* window, bool key) override { keys.emplace_back(window, key); }
    std::vector<std::pair<ns::Window*, bool>> keys;
};

// Fixture for a meeting with me, Ann and Bob on two screens. The helpers change the simulated
// core's state or fire its events, and the accessors look the window and its controllers up again
// on each call, so they follow a rebuilt or removed window. Accessors that go through aux() or
// auxWindow() without a check need startOnTwoScreens, or another set-up that builds the window, to
// have succeeded first.
class SecondWindowTest : public MeetingUITest {
protected:
    // Window frames include the title bar and content sizes do not, so a 495-high content is
    // expected as a frame of 495 + kTitleBar.
    static constexpr double kTitleBar = ns::kTitleBarHeight;
    static constexpr uint32_t kBob = 9;
    // The height sits in the upper 16 bits and the width in the lower 16.
    static constexpr uint32_t k720p = (720u << 16) | 1280u;

    // The user's video record: [source, sending, packed size, quality].
    void setVideo(uint32_t user, bool sending, uint32_t packedSize = 0xFFFFFFFFu)
    {
        // A fatal assertion leaves just this helper, not the calling test; it is here to avoid
        // dereferencing a missing user.
        ASSERT_NE(conf().user(user), nullptr);
        // The packed size is widened to 64 bits before it is stored, so the default 0xFFFFFFFF
        // stays 4294967295 and does not turn into -1.
        conf().user(user)->set(16, ns::Array{1, sending ? 1 : 0, int64_t(packedSize), 3});
    }
    // A participant's video starts or stops, as the core reports it.
    void videoEvent(uint32_t user, bool on)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("video", {std::to_string(user), on ? "on" : "off"}, error)) << error;
        // One second is well beyond the 0.15 s coalescing window, so a post delayed by it has been
        // delivered when the helper returns.
        runFor(1);
    }
    // The core names a new active speaker; the hub hears of it 0.15 s later.
    void speaker(uint32_t user)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("speaker", {std::to_string(user)}, error)) << error;
        runFor(0.2);
    }

    // Two screens and the dual-monitor setting, then the meeting (me, Ann
    // and Bob, both sending video), ready.
    void startOnTwoScreens(bool ready = true)
    {
        // The policy and the screens are set before the meeting starts, because the meeting is
        // expected to be in dual mode as soon as it has started.
        Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
        // The screens touch at x = 1440, so a frame with an x from 1440 up to 2720 is on the right
        // one. The tests see the left screen as number 1 and the right one as number 2.
        ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
        startMeeting();
        conf().addUser(kBob, "Bob");
        setVideo(kAnn, true, k720p);
        setVideo(kBob, true, k720p);
        ASSERT_TRUE(registry()->isDualMode());
        // With ready false the caller gets the window built but still hidden, and calls
        // meetingReady itself when it needs to.
        if (!ready)
            return;
        meetingReady();
        runFor(0.01);
        ASSERT_NE(aux(), nullptr);
        ASSERT_NE(auxWindow(), nullptr);
    }
    // Gives null once the registry is gone, so the accessors built on it can be asked before and
    // after a meeting.
    KLAuxUIMgr* aux() const { return registry() ? registry()->auxUIMgr() : nullptr; }
    KLMeetingAuxWindow* auxWindow() const
    {
        // The cast also gives null when the manager has no window yet, so callers have one null
        // check to make.
        return aux() ? dynamic_cast<KLMeetingAuxWindow*>(aux()->auxWindow()) : nullptr;
    }
    ns::Rect content() const { return auxWindow()->contentRectForFrameRect(auxWindow()->frame()); }
    uint32_t auxScreen() const
    {
        // 0 stands for no screen, which is the case when the window lies outside both.
        auto s = auxWindow()->screen();
        return s ? s->screenNumber() : 0;
    }
    KXConfVideoActiveFrameViewController* auxSpeaker() const { return aux()->activeVideoController(); }
    // Looks at the view's own hidden flag, not at whether the window is on screen, so a test that
    // cares about the window checks its visibility separately.
    bool auxSpeakerShown() const { return auxSpeaker()->view() && !auxSpeaker()->view()->isHidden(); }
    bool auxGalleryShown() const { return aux()->wallViewController()->isWallViewMode(); }
    // 0 means that the second window shows nobody's share.
    uint32_t auxShare() const { return aux()->viewSharingController()->getShareViewUserId(); }

    // Somebody starts or stops sharing, as the core reports it to the share
    // manager.
    void shareEvent(uint32_t user, bool on)
    {
        std::string error;
        // Unlike videoEvent this does not run the loop: the tests expect a share to be in place as
        // soon as the event has been fired.
        ASSERT_TRUE(core().fireEvent("share", {std::to_string(user), on ? "on" : "off"}, error)) << error;
    }
    void receiveShare(uint32_t user) { shareEvent(user, true); }
    void endShare(uint32_t user) { shareEvent(user, false); }
    // Changes what the core answers when asked and notifies nobody. Use startSending and
    // stopSending when the interface has to follow.
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    // As with setSending, this changes the answer alone; the tests then call switchSilentModeUI to
    // have it applied.
    void setSilent(bool silent) { core().setAnswer("IRnxConfContext", 0, 117, silent ? 1 : 0); }
    void startSending()
    {
        // The core's answer changes before the registry is told, so code that asks the core during
        // the switch already gets the new state.
        setSending(true);
        registry()->startSendingShare();
    }
    void stopSending()
    {
        setSending(false);
        registry()->stopSendingShare();
    }
    std::vector<int> bridgeWindowEvents() const
    {
        // Keeps the subtypes of the type 8 events, in the order of arrival. In the tests below 10
        // is seen on entering full screen and 11 on leaving it. recordBridge must have been
        // called, as the recorder is null until then.
        std::vector<int> out;
        for (const auto& event : bridge_->events) {
            if (event.type == 8)
                out.push_back(event.subType);
        }
        return out;
    }
    void recordBridge()
    {
        // Each call starts with an empty recorder, so events from before the call are not counted.
        bridge_ = ns::make<BridgeRecorder>();
        KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge_);
    }

    ns::Ref<BridgeRecorder> bridge_;
};

// --- The window ------------------------------------------------------------------------------------------

TEST_F(SecondWindowTest, OpensCentredOnTheScreenTheMeetingWindowIsNotOnHiddenUntilReady)
{
    startOnTwoScreens(false);
    ASSERT_NE(aux(), nullptr) << "the dual strategy builds the second window with the meeting's";
    ASSERT_NE(auxWindow(), nullptr);
    EXPECT_FALSE(auxWindow()->isVisible());
    // The 880 x 495 content is centred on the right screen: x = 1440 + (1280 - 880) / 2 = 1640 and
    // y = (800 - 495) / 2 = 152.5.
    EXPECT_EQ(content(), ns::Rect(1640, 152.5, 880, 495));
    EXPECT_EQ(auxScreen(), 2u);
    EXPECT_EQ(auxWindow()->styleMask(), KLMeetingAuxWindow::kNormalWindowStyle);
    EXPECT_EQ(auxWindow()->title(), KXBundleHelper::localizedString("Kelo"));
    EXPECT_TRUE(auxWindow()->enableEnterFullScreen());
    EXPECT_FALSE(auxWindow()->isControlWindow());
    ASSERT_NE(auxWindow()->contentView(), nullptr);
    EXPECT_EQ(auxWindow()->contentView(), aux()->mainViewController()->view());
    // The delegate is cast to its base type first, so that both sides are pointers to the same
    // interface and compare as one object.
    EXPECT_EQ(auxWindow()->delegate(), static_cast<ns::WindowDelegate*>(auxWindow()->wndDelegate()));

    meetingReady();
    runFor(0.01);
    EXPECT_TRUE(auxWindow()->isVisible());
    EXPECT_TRUE(aux()->isWindowShowingVideo());
    EXPECT_TRUE(auxWindow()->isWindowShowingVideo());
    EXPECT_FALSE(auxWindow()->isWindowShowingSharing());
}

TEST_F(SecondWindowTest, TheScreenIsTheFirstOneTheMeetingWindowIsNotOn)
{
    struct Case {
        const char* name;
        ns::Rect mainFrame;  // where the meeting window is
        bool keyOnScreen0;   // a key window on screen 0 (else none)
        uint32_t screen;
    };
    // The names count screens from 0 while the expected numbers count from 1, so "screen 0" is
    // number 1. When the meeting window is on neither screen, the key window decides in its place:
    // with the key window on screen 0 the other screen, number 2, is chosen.
    const Case cases[] = {
        {"meeting window on screen 0", {100, 100, 800, 600}, false, 2},
        {"meeting window on screen 1", {1500, 100, 800, 600}, false, 1},
        {"meeting window off screen, key window on screen 0", {-5000, -5000, 800, 600}, true, 2},
        {"meeting window off screen, key window on screen 1", {-5000, -5000, 800, 600}, false, 1},
    };
    startOnTwoScreens(false);
    auto key = ns::make<ns::Window>(ns::Rect(1500, 100, 200, 200), ns::WindowStyleMask::Titled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window()->setFrame(c.mainFrame, false);
        // The key window is placed in each round, also where the meeting window should decide. In
        // the first case it sits on screen 1 and must not draw the choice away from that screen.
        key->setFrame(c.keyOnScreen0 ? ns::Rect(100, 100, 200, 200) : ns::Rect(1500, 100, 200, 200), false);
        key->makeKeyAndOrderFront();
        auto chosen = KLMeetingAuxWindow::getAuxWindowScreen();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->screenNumber(), c.screen);
        // The expected rectangle is derived from the chosen screen, so the same formula covers
        // both: 1640, 152.5 on the right one and 280, 202.5 on the left one.
        const ns::Rect s = chosen->frame();
        EXPECT_EQ(KLMeetingAuxWindow::getNormalWindowViewRect(),
                  ns::Rect(s.origin.x + (s.size.width - 880) / 2, s.origin.y + (s.size.height - 495) / 2, 880, 495));
    }
    key->close();
}

TEST_F(SecondWindowTest, WithOneScreenTheWindowStaysInsideThatScreen)
{
    // One screen with a menu bar and a dock: the window would be centred on
    // the zero point, half of it off every screen.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 60, 1440, 815), 1.0, "One"}});
    startMeeting();
    EXPECT_EQ(KLMeetingAuxWindow::getAuxWindowScreen(), nullptr);
    // With no screen to centre on, the formula works from a zero rectangle: (0 - 880) / 2 = -440
    // and (0 - 495) / 2 = -247.5.
    EXPECT_EQ(KLMeetingAuxWindow::getNormalWindowViewRect(), ns::Rect(-440, -247.5, 880, 495));
    // One screen does not lead to the second window by itself here, so the style is set by hand
    // and the window is built directly.
    registry()->displayStyleHelper()->setStyleMask(KLMeetingDisplayStyleHelper::kStyleDualMonitor);
    registry()->initAuxUI();
    ASSERT_NE(auxWindow(), nullptr);
    // The wanted origin is left of and below the visible frame, so it is pulled to that frame's
    // corner, 0 and 60, the dock taking the lowest 60 points. The size is kept and only grows by
    // the title bar.
    EXPECT_EQ(auxWindow()->frame(), ns::Rect(0, 60, 880, 495 + kTitleBar));
    auto s = auxWindow()->screen();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(ns::containsRect(s->visibleFrame(), auxWindow()->frame()));
}

TEST_F(SecondWindowTest, ResizingStopsAtTheLayoutMinimum)
{
    startOnTwoScreens();
    KLMeetingAuxWindowDelegate* delegate = auxWindow()->wndDelegate();
    ASSERT_NE(delegate, nullptr);
    const ns::Size min = layout()->getAuxWindowMinSize(auxWindow());
    // Makes sure that the 100 x 100 asked for below really is under the minimum; otherwise the
    // next checks would prove nothing.
    ASSERT_GT(min.width, 100);
    ASSERT_GT(min.height, 100);
    EXPECT_EQ(delegate->windowWillResize(auxWindow(), ns::Size(100, 100)), min);
    // Width and height are limited separately: a width of 100 is raised to the minimum while a
    // height of 1000 passes through.
    EXPECT_EQ(delegate->windowWillResize(auxWindow(), ns::Size(100, 1000)), ns::Size(min.width, 1000));
    EXPECT_EQ(delegate->windowWillResize(auxWindow(), ns::Size(1200, 700)), ns::Size(1200, 700));

    // A resize lays the regions out in the new size.
    auxWindow()->setFrame(ns::Rect(1500, 50, 1000, 600), false);
    EXPECT_EQ(aux()->getAuxViewCurrentRect().size, content().size);
    EXPECT_EQ(auxSpeaker()->view()->frame().size, layout()->getAuxActiveViewResizingRect(auxWindow()).size);
}

// --- Full screen and level ----------------------------------------------------------------------------------

TEST_F(SecondWindowTest, FullScreenRoundTripShowsTheTipOnItsScreenAndTellsTheMainWindowModule)
{
    // The recorder goes in before the meeting starts, so the event lists below cover the whole run
    // and a stray event would show.
    recordBridge();
    startOnTwoScreens();
    KXConfToolbarTipsMgr* tips = main()->toolbarController()->tipsMgr();
    ASSERT_NE(tips, nullptr);
    const ns::Rect before = auxWindow()->frame();
    aux()->toggleFullScreen();
    EXPECT_TRUE(aux()->isFullScreen());
    EXPECT_TRUE(auxWindow()->isMeetingFullScreen());
    EXPECT_EQ(auxWindow()->frame(), ns::Rect(1440, 0, 1280, 800));
    EXPECT_EQ(auxWindow()->level(), ns::WindowLevel::Normal);
    EXPECT_EQ(bridgeWindowEvents(), (std::vector<int>{10}));
    const std::string tip = KXBundleHelper::localizedString("Press ESC or double-click to exit full screen mode");
    // The banner shows on the second window's screen, 0.65 of its width.
    ASSERT_EQ(tips->runningTips().size(), 1u);
    // Holding a reference keeps the banner alive after the manager has dropped it, so its window
    // can still be examined once full screen has ended.
    ns::Ref<KXConfFullScreenTipWindowController> banner = tips->runningTips()[0];
    EXPECT_EQ(banner->textField()->stringValue(), tip);
    ASSERT_TRUE(banner->window()->isVisible());
    EXPECT_EQ(banner->window()->screen()->screenNumber(), 2u);
    EXPECT_EQ(banner->window()->frame().size.width, 800) << "0.65 x 1280 = 832, held to 800";
    EXPECT_EQ(aux()->getAuxViewCurrentRect().size, ns::Size(1280, 800)) << "the content fills the screen";

    // Esc leaves full screen and marks the exit as the user's.
    auxWindow()->cancelOperation();
    EXPECT_FALSE(aux()->isFullScreen());
    EXPECT_EQ(auxWindow()->frame(), before);
    EXPECT_TRUE(registry()->shareMgr()->isManualExitFullscreen());
    EXPECT_TRUE(tips->runningTips().empty()) << "leaving full screen closes the banner";
    EXPECT_FALSE(banner->window()->isVisible());
    EXPECT_EQ(bridgeWindowEvents(), (std::vector<int>{10, 11}));
    // The button is fetched again after the round trip, to show that it still leads to this
    // window's own minimise handling and not to the standard one.
    ASSERT_NE(auxWindow()->standardWindowButton(ns::WindowButton::Miniaturize), nullptr);
    EXPECT_EQ(auxWindow()->standardWindowButton(ns::WindowButton::Miniaturize)->action(),
              KLMeetingAuxWindow::kOnMinimizedButtonClicked);

    // Esc outside full screen changes nothing; leaving while the meeting
    // window stays in full screen tells the main-window module nothing.
    auxWindow()->cancelOperation();
    EXPECT_FALSE(aux()->isFullScreen());
    main()->setIsFullScreen(true);
    aux()->enterFullScreen();
    // Entering is not a toggle: the second call leaves the window in full screen and adds no
    // second event, so the list below gains a single 10.
    aux()->enterFullScreen();
    EXPECT_TRUE(aux()->isFullScreen());
    aux()->exitFullScreen();
    EXPECT_FALSE(aux()->isFullScreen());
    EXPECT_EQ(bridgeWindowEvents(), (std::vector<int>{10, 11, 10}));
    main()->setIsFullScreen(false);
}

TEST_F(SecondWindowTest, FullScreenWaitsForTheMeetingAndIsAMaximiseWhereScreensShareOneSpace)
{
    // Set before the window is built, since its full-screen ability and its title-bar button are
    // checked before anything else happens to it.
    ns::Screen::setScreensHaveSeparateSpaces(false);
    startOnTwoScreens(false);
    EXPECT_FALSE(auxWindow()->enableEnterFullScreen());
    EXPECT_EQ(auxWindow()->collectionBehavior(), 258u);
    ASSERT_NE(auxWindow()->standardWindowButton(ns::WindowButton::FullScreen), nullptr);
    EXPECT_TRUE(auxWindow()->standardWindowButton(ns::WindowButton::FullScreen)->isHidden());

    aux()->toggleFullScreen();
    EXPECT_FALSE(auxWindow()->isZoomed()) << "nothing before the meeting is ready";
    meetingReady();
    runFor(0.01);
    aux()->toggleFullScreen();
    EXPECT_FALSE(auxWindow()->isFullScreen());
    // The same toggle that was ignored before the meeting was ready now enlarges the window on its
    // own screen instead of giving it a full screen.
    EXPECT_TRUE(auxWindow()->isZoomed());
    EXPECT_EQ(auxWindow()->screen()->screenNumber(), 2u);

    // Without a full screen of its own it comes forward when the meeting
    // window enters its full screen.
    auto other = ns::make<ns::Window>(ns::Rect(1500, 100, 200, 200), ns::WindowStyleMask::Titled);
    // Another window is put in front first, so the second window has to move forward for the order
    // below to hold.
    other->makeKeyAndOrderFront();
    main()->toggleFullScreen();
    // Gives the meeting window's change to full screen time to finish before the order is read.
    runFor(2);
    ASSERT_TRUE(main()->isFullScreen());
    const auto order = ns::Application::shared().orderedWindows();
    // Gives the position from the front, 0 being frontmost, or -1 for a window that is not listed.
    // Both results are checked to be at least 0 first, because -1 would also count as less than
    // another position.
    auto place = [&order](const ns::Window* w) {
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i].get() == w)
                return int(i);
        }
        return -1;
    };
    ASSERT_GE(place(auxWindow()), 0);
    ASSERT_GE(place(other.get()), 0);
    EXPECT_LT(place(auxWindow()), place(other.get())) << "front to back";
    other->close();
}

TEST_F(SecondWindowTest, FloatOnTopLiftsTheWindowOnlyWhileItIsWindowed)
{
    startOnTwoScreens();
    EXPECT_EQ(auxWindow()->level(), ns::WindowLevel::Normal);
    aux()->toggleFloatOnTop();
    EXPECT_TRUE(aux()->isFloatOnTop());
    // Floating is one level above normal. The choice is kept while full screen or the Dock
    // suspends it, so the checks below expect this level to return without another toggle.
    EXPECT_EQ(auxWindow()->level(), ns::WindowLevel::Normal + 1);

    // The received-share bar's status window is above the status bar over
    // the full-screen window, else at the window's own level.
    KLFitBar* bar = registry()->fitbarMgr()->getFitBar(auxWindow());
    ASSERT_NE(bar, nullptr);
    KLFitStatusWindow* status = bar->fitWindow();
    ASSERT_NE(status, nullptr);
    aux()->toggleFullScreen();
    EXPECT_EQ(auxWindow()->level(), ns::WindowLevel::Normal);
    EXPECT_EQ(status->level(), 26);
    aux()->toggleFullScreen();
    EXPECT_EQ(auxWindow()->level(), ns::WindowLevel::Normal + 1);
    EXPECT_EQ(status->level(), ns::WindowLevel::Normal + 1);

    // A window in the Dock drops back to the normal level although floating is still chosen.
    auxWindow()->miniaturize();
    EXPECT_EQ(auxWindow()->level(), ns::WindowLevel::Normal);
    auxWindow()->deminiaturize();
    EXPECT_EQ(auxWindow()->level(), ns::WindowLevel::Normal + 1);

    aux()->toggleFloatOnTop();
    EXPECT_EQ(auxWindow()->level(), ns::WindowLevel::Normal);
}

TEST_F(SecondWindowTest, TheReceivedShareBarFollowsTheWindowAsItMovesAndResizes)
{
    startOnTwoScreens();
    KLFitBar* bar = registry()->fitbarMgr()->getFitBar(auxWindow());
    ASSERT_NE(bar, nullptr);
    KLFitStatusWindow* status = bar->fitWindow();
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isVisible());

    // A share shown in the second window brings its bar, a child of the
    // window hanging from the middle of its top edge.
    receiveShare(kBob);
    // Asserted before the bar is examined, since the bar is shown on account of a share in this
    // very window.
    ASSERT_EQ(auxShare(), kBob);
    ASSERT_TRUE(status->isVisible());
    EXPECT_EQ(status->parentWindow(), auxWindow());
    const ns::Size size = status->frame().size;
    // The fraction is the place of the bar's centre along the window's width. At 0.5 in an
    // 880-wide window the centre is 440 from the left edge, so the bar starts at 440 less half its
    // own width. Its top edge lies on the window's top edge.
    auto expectOverTheTop = [&](double fraction) {
        const ns::Rect f = auxWindow()->frame();
        EXPECT_EQ(status->frame(), ns::Rect(f.origin.x + fraction * f.size.width - size.width / 2,
                                            ns::maxY(f) - size.height, size.width, size.height));
    };
    expectOverTheTop(0.5);
    const ns::Rect frame = auxWindow()->frame();
    // The size stays the same in this step, so the bar can only be right if it follows a plain
    // move.
    auxWindow()->setFrame(ns::Rect(frame.origin.x + 40, frame.origin.y + 20, frame.size.width, frame.size.height),
                          false);
    expectOverTheTop(0.5);
    // Wider and taller from the same corner: the bar moves to the new top
    // centre.
    auxWindow()->setFrame(ns::Rect(frame.origin.x, frame.origin.y, frame.size.width + 200, frame.size.height + 100),
                          false);
    expectOverTheTop(0.5);

    // Dragged to the right edge, hidden by its timer and shown again, it
    // keeps that place as a share of the width after a resize.
    const ns::Rect wide = auxWindow()->frame();
    status->setFrameOrigin(ns::Point(ns::maxX(wide) - size.width, status->frame().origin.y));
    // Long enough for the timer that hides the bar to run out.
    runFor(5.5);
    EXPECT_FALSE(status->isVisible());
    // The window becomes 300 narrower while the bar is hidden, so the place has to be worked out
    // anew when the bar is shown. Its right edge must then meet the window's new right edge, not
    // the old one.
    auxWindow()->setFrame(ns::Rect(wide.origin.x, wide.origin.y, wide.size.width - 300, wide.size.height), false);
    bar->showStatusWnd();
    ASSERT_TRUE(status->isVisible());
    EXPECT_EQ(ns::maxX(status->frame()), ns::maxX(auxWindow()->frame()));

    // The share ends: the bar goes and stays away.
    shareEvent(kBob, false);
    EXPECT_FALSE(status->isVisible());
    // Asking for the bar is not enough to bring it back: without a share in the window the request
    // has no effect.
    bar->showStatusWnd();
    EXPECT_FALSE(status->isVisible());
}

TEST_F(SecondWindowTest, KeyChangesAndResizesOfTheWindowReachTheShareManager)
{
    startOnTwoScreens();
    // The recording manager takes the place of the meeting's own and is initialised by hand,
    // before the first key change it has to see.
    auto share = ns::make<KeyShareMgr>();
    registry()->setShareMgr(share);
    share->initObjects();
    auxWindow()->makeKeyAndOrderFront();
    window()->makeKeyAndOrderFront();
    std::vector<bool> auxKeys;
    // The meeting window's key changes may be recorded as well, so those of the second window are
    // picked out. It became key and then lost that to the meeting window, hence true, then false.
    for (const auto& [keyWindow, key] : share->keys) {
        if (keyWindow == auxWindow())
            auxKeys.push_back(key);
    }
    EXPECT_EQ(auxKeys, (std::vector<bool>{true, false}));

    // Resized by hand away from its screen's visible frame while it shows
    // a received share: the share manager marks the maximised share left.
    receiveShare(kBob);
    ASSERT_EQ(auxShare(), kBob);
    // Checked before the resize too, so the mark can be put down to the resize and not to the
    // arrival of the share.
    EXPECT_FALSE(share->isManualExitMaxWindow());
    auxWindow()->setFrame(ns::Rect(1500, 50, 1000, 600), false);
    EXPECT_TRUE(share->isManualExitMaxWindow());
}

// --- Title-bar buttons ----------------------------------------------------------------------------------------

TEST_F(SecondWindowTest, MinimiseGoesToTheDockWhileTheMeetingWindowShowsElseToMinimalVideo)
{
    startOnTwoScreens();
    ns::Button* minimise = auxWindow()->standardWindowButton(ns::WindowButton::Miniaturize);
    ASSERT_NE(minimise, nullptr);
    // This is the condition that sends the window to the Dock; the second half of the test takes
    // it away by ordering the meeting window out.
    ASSERT_TRUE(window()->isVisible());
    minimise->performClick();
    EXPECT_TRUE(auxWindow()->isMiniaturized());
    EXPECT_FALSE(main()->isMinimalVideoMode());
    // Brings the window back from the Dock, so the second click starts from the same state as the
    // first.
    auxWindow()->deminiaturize();

    window()->orderOut();
    minimise->performClick();
    EXPECT_FALSE(auxWindow()->isMiniaturized());
    EXPECT_TRUE(main()->isMinimalVideoMode());
    EXPECT_FALSE(auxWindow()->isVisible()) << "minimal video hides the second window too";
}

TEST_F(SecondWindowTest, CloseStartsTheLeaveConfirmationAndKeepsTheWindow)
{
    // The policy is set before the meeting, so that closing asks for confirmation. The window must
    // survive the close button, because the decision to leave now rests with the confirmation
    // window.
    Rnx::SetPolicyValue(kPolicyConfirmWhenLeave, 1);
    startOnTwoScreens();
    auxWindow()->performClose();
    EXPECT_TRUE(auxWindow()->isVisible());
    EXPECT_TRUE(KXLeaveConfConfirmWindowController::sharedLeaveWindow()->isWindowVisible());
}

// --- What the window shows --------------------------------------------------------------------------------

TEST_F(SecondWindowTest, ShowsTheSecondScreenSpeakerThenAReceivedShareThenTheSpeakerAgain)
{
    startOnTwoScreens();
    // Ann is made the speaker first, so the second window has somebody to show and somebody to
    // return to when the share ends.
    speaker(kAnn);
    aux()->startNormalViewMode();
    EXPECT_TRUE(auxSpeakerShown());
    EXPECT_EQ(auxSpeaker()->getDisplayingUserID(), kAnn);
    EXPECT_TRUE(aux()->isWindowShowingActiveVideo());
    ns::View* content = aux()->mainViewController()->view();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(auxSpeaker()->view()->superview(), content);

    // The first share of the meeting goes to the second window.
    receiveShare(kBob);
    EXPECT_EQ(auxShare(), kBob);
    // The speaker's view and the share take turns in the window: one is hidden when the other
    // appears, and the end of the share reverses it.
    EXPECT_FALSE(auxSpeakerShown());
    EXPECT_TRUE(aux()->isShowingSharing());
    EXPECT_FALSE(aux()->isWindowShowingVideo());
    EXPECT_TRUE(auxWindow()->isWindowShowingSharing());
    EXPECT_TRUE(KXConfHelper::sharedConfHelper()->isReceivingSharing2AuxWnd());
    EXPECT_FALSE(aux()->viewSharingController()->view()->isHidden());
    EXPECT_TRUE(main()->isWindowShowingVideo()) << "the meeting window keeps its videos";

    // Another user's share ending changes nothing.
    aux()->stopReceivingShareWithUserId(kAnn);
    EXPECT_EQ(auxShare(), kBob);

    endShare(kBob);
    EXPECT_EQ(auxShare(), 0u);
    EXPECT_TRUE(aux()->viewSharingController()->view()->isHidden());
    EXPECT_TRUE(aux()->isWindowShowingVideo());
    EXPECT_TRUE(auxSpeakerShown());
    // Bob was the one sharing, yet Ann is back: receiving a share does not change who the second
    // window's speaker is.
    EXPECT_EQ(auxSpeaker()->getDisplayingUserID(), kAnn);
}

TEST_F(SecondWindowTest, TheCoresActiveVideoUpdateGivesEachWindowItsOwnSpeaker)
{
    startOnTwoScreens();
    speaker(kAnn);
    aux()->startNormalViewMode();
    // Establishes that the second window shows Ann, so that Bob appearing there can only come from
    // the update below.
    ASSERT_EQ(auxSpeaker()->getDisplayingUserID(), kAnn);
    // The core keeps Ann for the meeting window and Bob for the second screen.
    core().setAnswer("IRnxVideoAPI", 1, 8, int(kAnn));
    core().setAnswer("IRnxVideoAPI", 1, 7, int(kBob));
    // Both answers are in place before the update is fired, as the windows are expected to pick
    // them up from the core in response to it.
    confUI({"8", "103", "0"});
    runFor(0.2);
    EXPECT_EQ(auxSpeaker()->getDisplayingUserID(), kBob);
    EXPECT_EQ(main()->activeVideoController()->getDisplayingUserID(), kAnn);
}

TEST_F(SecondWindowTest, AVideoPinnedToTheSecondScreenShowsItsUnpinButtonThere)
{
    startOnTwoScreens();
    KLPinVideoMgr* pin = registry()->pinVideoMgr();
    ASSERT_NE(pin, nullptr);
    pin->pinToAuxWnd(kAnn);
    // The pin comes first and the speaker event second, and the button is looked for after the
    // window has been through that update.
    speaker(kAnn);
    ns::View* content = aux()->mainViewController()->view();
    // The button is found by its tag among the subviews of the window's content, so this also
    // proves that it was added there.
    ns::View* unpin = content->viewWithTag(KLAuxWindowMainViewController::kUnlockButtonTag);
    ASSERT_NE(unpin, nullptr);
    EXPECT_FALSE(unpin->isHidden());
    EXPECT_TRUE(pin->isUnlockBtnShownOnAuxWnd());

    // Unpinning hides it again.
    pin->unpinAuxWnd();
    EXPECT_TRUE(unpin->isHidden());
}

TEST_F(SecondWindowTest, WhileISendItShowsTheOthersInTheGalleryOrTheSpeakerAsChosen)
{
    startOnTwoScreens();
    speaker(kAnn);
    startSending();
    // The gallery is what the user gets without having chosen anything; the speaker appears later
    // only because of the button.
    EXPECT_TRUE(aux()->isInWallVideo4SendingSharing());
    EXPECT_TRUE(auxGalleryShown());
    EXPECT_FALSE(auxSpeakerShown());
    EXPECT_FALSE(aux()->isWindowShowingActiveVideo());
    EXPECT_TRUE(aux()->shouldEnterWallVideoInSendingSharing());
    EXPECT_FALSE(aux()->isCurrentActiveVideoInSendingSharing());

    // The gallery button: the speaker, kept through user updates and into
    // my next share.
    aux()->switchWallViewMode();
    EXPECT_FALSE(auxGalleryShown());
    EXPECT_TRUE(auxSpeakerShown());
    EXPECT_TRUE(aux()->isPreferedActiveView());
    // An update of the user list works out the view again, and must not bring the gallery back
    // over the user's choice.
    aux()->onConfUserUpdated();
    EXPECT_FALSE(auxGalleryShown());
    stopSending();
    // Off although the speaker is on screen: this state belongs to my sending a share, which has
    // just ended. The preference itself is kept, so the next share opens with the speaker.
    EXPECT_FALSE(aux()->isShowingActiveVideoWhenSendingSharing());
    EXPECT_TRUE(auxSpeakerShown());
    startSending();
    EXPECT_FALSE(auxGalleryShown());
    EXPECT_TRUE(auxSpeakerShown());

    // And back to the gallery by the button.
    aux()->switchWallViewMode();
    // Pressing the button again also clears the preference. Ending the share still returns the
    // window to the speaker, its normal view.
    EXPECT_TRUE(auxGalleryShown());
    EXPECT_FALSE(aux()->isPreferedActiveView());
    stopSending();
    EXPECT_FALSE(auxGalleryShown());
    EXPECT_TRUE(auxSpeakerShown());
}

TEST_F(SecondWindowTest, WhileISendTheLastOtherVideoGoingBringsTheSpeaker)
{
    startOnTwoScreens();
    speaker(kAnn);
    startSending();
    ASSERT_TRUE(auxGalleryShown());
    // The video list counts the other participants.
    conf().removeUser(kAnn);
    // Bob stops his video but stays in the meeting, and the gallery stays with him, since it
    // depends on other participants being there and not on their video being on.
    videoEvent(kBob, false);
    EXPECT_TRUE(auxGalleryShown()) << "Bob is still there";
    conf().removeUser(kBob);
    // Called directly, so the window works out its view again now that nobody else is left.
    main()->mainViewController()->updateWhenUserVideoStatusChanged();
    EXPECT_FALSE(aux()->shouldEnterWallVideoInSendingSharing());
    EXPECT_TRUE(aux()->isCurrentActiveVideoInSendingSharing());
    EXPECT_FALSE(auxGalleryShown());
    EXPECT_TRUE(aux()->isShowingActiveVideoWhenSendingSharing());
    EXPECT_TRUE(auxSpeakerShown());
    // Somebody again: the gallery again, as the user never chose the speaker.
    conf().addUser(kBob, "Bob");
    videoEvent(kBob, true);
    // The speaker was shown for lack of participants and not by the button, so no preference was
    // stored and the gallery returns by itself.
    EXPECT_TRUE(auxGalleryShown());
}

TEST_F(SecondWindowTest, ASecondShareShowsInTheMeetingWindowAndTheLastOneLeftMovesToTheSecondWindow)
{
    startOnTwoScreens();
    receiveShare(kAnn);
    ASSERT_EQ(registry()->shareMgr()->getShareSourceCount(), 1);
    EXPECT_EQ(auxShare(), kAnn);
    EXPECT_EQ(main()->sharingViewController()->getShareViewUserId(), 0u);
    EXPECT_TRUE(main()->isWindowShowingVideo()) << "one share: the meeting window keeps its videos";

    // A second sharer: the meeting window shows a share too.
    receiveShare(kBob);
    EXPECT_EQ(registry()->shareMgr()->getShareSourceCount(), 2);
    EXPECT_TRUE(main()->isWindowShowingSharing());
    // Which of the two shares goes to which window is left open here; the test requires just that
    // both windows show one.
    EXPECT_NE(main()->sharingViewController()->getShareViewUserId(), 0u);
    EXPECT_NE(auxShare(), 0u);

    // The share of the second window ends: the one left goes there and the
    // meeting window returns to its videos.
    endShare(auxShare());
    EXPECT_EQ(registry()->shareMgr()->getShareSourceCount(), 1);
    EXPECT_NE(auxShare(), 0u);
    EXPECT_EQ(main()->sharingViewController()->getShareViewUserId(), 0u);
    EXPECT_FALSE(main()->isWindowShowingSharing());
    // With the last share gone nothing is left to move over, and the second window's share id goes
    // back to 0.
    endShare(auxShare());
    EXPECT_EQ(auxShare(), 0u);
}

TEST_F(SecondWindowTest, AShareReceivedWhileISendReplacesTheGallery)
{
    startOnTwoScreens();
    startSending();
    ASSERT_TRUE(auxGalleryShown());
    receiveShare(kBob);
    EXPECT_EQ(auxShare(), kBob);
    EXPECT_FALSE(auxGalleryShown());
    EXPECT_FALSE(aux()->isInWallVideo4SendingSharing());
    EXPECT_FALSE(aux()->shouldEnterWallVideoInSendingSharing());
    EXPECT_FALSE(aux()->shouldEnterActiveVideoInSendingSharing());
    // While a share fills the window the gallery button has no effect; otherwise the gallery would
    // cover what is being received.
    aux()->switchWallViewMode();
    EXPECT_FALSE(auxGalleryShown());
}

TEST_F(SecondWindowTest, MinimalVideoAndSilentModeHideTheWindowAndSwitchesWaitForThem)
{
    startOnTwoScreens();
    speaker(kAnn);
    main()->enterMinimalViewMode();
    ASSERT_TRUE(main()->isMinimalVideoMode());
    EXPECT_FALSE(auxWindow()->isVisible());
    aux()->startReceivingShareWithUserId(kBob);
    EXPECT_EQ(auxShare(), 0u) << "a share does not touch the window in minimal video";
    // The request to show a share is refused in minimal video, so the window still counts as
    // showing video and the speaker is there when that mode ends.
    aux()->switchWindowVideo2Sharing(true);
    EXPECT_TRUE(aux()->isWindowShowVideo());
    main()->exitMinimalViewMode();
    EXPECT_TRUE(auxWindow()->isVisible());
    EXPECT_TRUE(auxSpeakerShown());

    // The core's answer has to change before switchSilentModeUI is called. The same order is used
    // for leaving silent mode below.
    setSilent(true);
    registry()->switchSilentModeUI();
    EXPECT_FALSE(auxWindow()->isVisible());
    EXPECT_FALSE(auxSpeakerShown());
    aux()->showAuxWindow(true);
    EXPECT_FALSE(auxWindow()->isVisible()) << "silent mode keeps it closed";
    setSilent(false);
    registry()->switchSilentModeUI();
    EXPECT_TRUE(auxWindow()->isVisible());
    EXPECT_TRUE(auxSpeakerShown());
    // The speaker survives both silent mode and minimal video: Ann is shown again without a new
    // speaker event.
    EXPECT_EQ(auxSpeaker()->getDisplayingUserID(), kAnn);
}

TEST_F(SecondWindowTest, InCompanionModeAReceivedShareUncoversTheWindowAndItsEndCoversItAgain)
{
    startOnTwoScreens();
    KLCompanionViewController* companion = aux()->companionViewController();
    ASSERT_NE(companion, nullptr);
    ASSERT_NE(companion->view(), nullptr);
    EXPECT_EQ(companion->view()->superview(), aux()->mainViewController()->view());
    // The core keeps answering 1 until it is reset further down, so companion mode stays on
    // throughout the share. That is why the cover can return when the share ends without a second
    // call.
    core().setAnswer("IRnxConfContext", 0, 224, 1);
    aux()->onSwitch2VideoCompanionMode(true);
    EXPECT_TRUE(companion->isCompanionViewShowing());

    receiveShare(kBob);
    EXPECT_FALSE(companion->isCompanionViewShowing());
    aux()->onSwitch2VideoCompanionMode(true);
    // The call is repeated during the share to show that it does not lay the cover over what is
    // being received.
    EXPECT_FALSE(companion->isCompanionViewShowing()) << "not while the window shows a share";
    endShare(kBob);
    EXPECT_TRUE(companion->isCompanionViewShowing());

    core().setAnswer("IRnxConfContext", 0, 224, 0);
    aux()->onSwitch2VideoCompanionMode(false);
    EXPECT_FALSE(companion->isCompanionViewShowing());
    EXPECT_TRUE(auxWindow()->isVisible());
}

// --- Off the shared screen ----------------------------------------------------------------------------------

TEST_F(SecondWindowTest, MovesOffTheSharedScreenCentredAndNoLargerThanTheOtherScreen)
{
    struct Case {
        const char* name;
        bool sending;
        ns::Rect frame;         // the second window's frame before
        uint32_t sharedScreen;  // 0: none
        bool fullScreen;
        ns::Rect expected;
    };
    // The height of the normal window's frame, its title bar included.
    const double h = 495 + kTitleBar;
    // In the first row the window leaves the right screen for the left one: x = (1440 - 880) / 2 =
    // 280, y centred likewise. In the fourth row 1400 x 880 does not fit the right screen, so it
    // shrinks to 1280 x 800; centring then leaves no margin and the origin is 1440, 0. In the rows
    // where the window stays, the frame must come back exactly as it was.
    const Case cases[] = {
        {"I share the second window's screen", true, {1500, 50, 880, h}, 2, false, {280, (900 - h) / 2, 880, h}},
        {"I share the other screen", true, {1500, 50, 880, h}, 1, false, {1500, 50, 880, h}},
        {"not sending, on the meeting window's screen", false, {100, 50, 880, h}, 0, false,
         {1640, (800 - h) / 2, 880, h}},
        {"not sending, larger than the other screen", false, {0, 0, 1400, 880}, 0, false, {1440, 0, 1280, 800}},
        {"not sending, elsewhere", false, {1500, 50, 880, h}, 0, false, {1500, 50, 880, h}},
    };
    startOnTwoScreens();
    KXConfSendingSharingController* sending = registry()->sharingSendingController();
    ASSERT_NE(sending, nullptr);
    const auto screens = ns::Screen::screens();
    ASSERT_EQ(screens.size(), 2u);
    window()->setFrame(ns::Rect(100, 100, 900, 700), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSending(c.sending);
        sending->setSharingType(c.sending ? KXConfSendingSharingController::kSharingTypeDesktop : 0);
        // The table counts shared screens from 1 while the list starts at 0, hence the
        // subtraction. Each round sets the type and the display again, so nothing carries over
        // from the row before.
        sending->setSharedDisplayId(c.sharedScreen ? screens[c.sharedScreen - 1]->screenNumber() : 0);
        auxWindow()->setFrame(c.frame, false);
        aux()->try2UpdateAuxWindowScreenPosition();
        EXPECT_EQ(auxWindow()->frame(), c.expected);
    }
    // Not in full screen, and not with one screen.
    setSending(false);
    // This position would be moved in the table above, so an unchanged frame below shows that the
    // condition held the window back.
    auxWindow()->setFrame(ns::Rect(100, 50, 880, h), false);
    aux()->setIsFullScreen(true);
    aux()->try2UpdateAuxWindowScreenPosition();
    EXPECT_EQ(auxWindow()->frame(), ns::Rect(100, 50, 880, h));
    // Cleared before the next step; left on, it would hold the window in place by itself and the
    // check with one screen would prove nothing.
    aux()->setIsFullScreen(false);
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900))});
    aux()->try2UpdateAuxWindowScreenPosition();
    EXPECT_EQ(auxWindow()->frame(), ns::Rect(100, 50, 880, h));
}

// --- Clean-up -------------------------------------------------------------------------------------------------

TEST_F(SecondWindowTest, LeavingTheMeetingClosesTheWindowAndReleasesEverything)
{
    startOnTwoScreens();
    // The window and the speaker's controller are held here so that they can still be examined
    // after clean-up has dropped them.
    auto window = ns::protect(auxWindow());
    auto speakerController = ns::protect(auxSpeaker());
    ASSERT_TRUE(window->isVisible());
    // The strong reference made by protect lasts just for this statement, so from here on the test
    // itself does not keep the manager alive.
    ns::Weak<KLAuxUIMgr> weakAux = ns::protect(aux());
    registry()->cleanUp();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->delegate(), nullptr);
    EXPECT_EQ(window->wndDelegate(), nullptr);
    EXPECT_EQ(speakerController->view(), nullptr);
    // The window's events after the meeting reach nobody.
    window->setFrame(ns::Rect(1500, 50, 900, 600), false);
    // The delegate is gone by now, so neither the resize nor Esc may reach the objects of the
    // meeting that has ended.
    window->cancelOperation();
    // Checked while the window and the speaker's controller are still held, so it also shows that
    // neither of them keeps the manager alive.
    EXPECT_TRUE(weakAux.expired());
}

} // namespace secondwindow
} // namespace confuitest
