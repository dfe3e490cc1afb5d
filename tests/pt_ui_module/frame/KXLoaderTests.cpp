// The loader through the module's entry points and the simulated core: its
// helpers made and torn down in their fixed orders, the start (sign-in
// window or automatic sign-in, the idle passes), its queries and the
// module-level windows.
#include "pt_ui_module/LoaderFixture.h"

#include "frame/KXConfWindowFollower.h"
#include "frame/KXConferenceStatusIndicator.h"
#include "frame/KXModuleInteractionPT.h"
#include "frame/KXPTSystemHelper.h"
#include "main_window/KLNormalInfoWindowController.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"
#include "updates/FeedBackWindowController.h"
#include "updates/KLCheckUpdateManager.h"
#include "updates/KLDownloadMgr.h"

#include "ns/NotificationCenter.h"
#include "rnx/AppContext.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/Window.h"
#include "ns/WorkspaceNotifications.h"

#include <algorithm>

namespace ptuitest {
namespace {

using KXLoaderTest = LoaderTest;

// --- Construction and teardown --------------------------------------------------------

TEST_F(KXLoaderTest, InitPTLoaderKeepsTheFirstInstance)
{
    // This goes straight to initPTLoader without starting the UI, because only the identity of the
    // shared instance matters here. The pointers are compared, so a second call that replaced the
    // loader would fail even if the new one were in the same state.
    KXLoader::initPTLoader();
    KXLoader* first = KXLoader::sharedInstance();
    ASSERT_NE(first, nullptr);
    KXLoader::initPTLoader();
    EXPECT_EQ(KXLoader::sharedInstance(), first);
}

TEST_F(KXLoaderTest, HelpersAndManagersAreMadeInTheirFixedOrder)
{
    // A null result stops the test here, since the queries further down would have no loader to
    // ask.
    ASSERT_NE(init(), nullptr);
    // The trace is narrowed to its "new " entries and compared as one whole vector, so a helper
    // that is added, dropped or moved fails the test. Changing the construction order means
    // changing this list in the same step.
    EXPECT_EQ(trace("new "), (std::vector<std::string>{
                                 "new KXModuleInteractionPT",
                                 "new KXPTMainMenuMgr",
                                 "new KXConferenceStatusIndicator",
                                 "new KXPTSystemHelper",
                                 "new KXCVPTUIHelper",
                                 "new KXJoinConfHelper",
                                 "new KXConfWindowFollower",
                                 "new KXPTEventsHelper",
                                 "new KXMeetingListHelper",
                                 "new KLIMMessageHelper",
                                 "new KLNormalInfoWindowController",
                                 // The UI manager's.
                                 "new KLChannelModule",
                                 "new KLCheckUpdateManager",
                                 "new KLUserModule",
                                 "new KLContactsModule",
                                 "new KLPTUIEventCenter",
                                 "new KLDirectShareMgr",
                                 "new KLIMScreenShotMgr",
                                 "new KLDownloadMgr",
                                 "new KLLoginMgr",
                                 "new KLMeetingListMgr",
                                 "new KLSettingMgr",
                                 "new KLPTMeetingManager",
                                 "new KLStartMeetingHelper",
                                 "new KLChannelManager",
                                 "new KLUserManager",
                                 "new KLFileManager",
                                 "new KLSearchModule",
                                 // After the UI manager.
                                 "new KLSIPCallHelper",
                                 "new KLCallHistoryHelper",
                                 "new KLCalendarUtilHelper",
                                 "new KLPTShortcut",
                                 "new KLNotificationSettingHelper",
                             }));
    // The event centre joined the bridge while the UI manager was built;
    // nothing is shown and nothing ticks before the start.
    EXPECT_NE(KLUIInterfaceBridge::sharedBridge()->klPTData(), nullptr);
    EXPECT_FALSE(loader()->isIdleMessageProcessing());
    // The meeting error window is loaded from the start, never shown here.
    {
        // The application's window list also holds windows that are loaded but hidden, so the
        // check is that none is visible, not that the list is empty.
        const auto windows = ns::Application::shared().windows();
        EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const auto& w) { return w->isVisible(); }));
    }
    // The UI manager asked for the high-resolution images.
    EXPECT_EQ(ui()->downloadMgr()->requestedTypes(), std::vector<int>{4});
}

TEST_F(KXLoaderTest, TeardownSendsEachHelperItsOwnMessageInTheFixedOrder)
{
    startSignedOut();
    // The certificate window's controller is made on demand and is absent from the construction
    // list above. Without this call its cleanUp and delete entries would be missing from the
    // expected teardown.
    loader()->createSSLVerifyWindowController();
    // Drops what construction and start have traced, so that the unfiltered trace read after
    // StopUI holds teardown entries alone.
    pttrace::clear();
    EXPECT_EQ(module()->StopUI(), 1);
    // Both cleanups and deletions are compared here, in order. Some objects appear with a cleanup
    // and no delete, such as KLDownloadMgr and KLSIPCallHelper, while KXPTMainMenuMgr has only a
    // delete. An extra release, or a cleanup newly added to one of them, therefore fails the
    // comparison just as a changed order does.
    EXPECT_EQ(trace(), (std::vector<std::string>{
                           "KXPTEventsHelper.cleanup",
                           "delete KXPTEventsHelper",
                           "KXMeetingListHelper.cleanup",
                           "delete KXMeetingListHelper",
                           "KLIMMessageHelper.cleanup",
                           "KLNormalInfoWindowController.cleanup",
                           "delete KLNormalInfoWindowController",
                           // Released only: their destruction cleans up.
                           "KXModuleInteractionPT.cleanUp",
                           "delete KXModuleInteractionPT",
                           "delete KXPTMainMenuMgr",
                           "KXConferenceStatusIndicator.cleanUp",
                           "delete KXConferenceStatusIndicator",
                           "KXPTSystemHelper.cleanUp",
                           "delete KXPTSystemHelper",
                           "KXCVPTUIHelper.cleanup",
                           "delete KXCVPTUIHelper",
                           "KXJoinConfHelper.cleanup",
                           "delete KXJoinConfHelper",
                           "KXConfWindowFollower.cleanup",
                           "delete KXConfWindowFollower",
                           "KLNotificationSettingHelper.cleanUp",
                           "delete KLNotificationSettingHelper",
                           "KLSSLVerifyWindowController.cleanUp",
                           "delete KLSSLVerifyWindowController",
                           // The UI manager's teardown.
                           "KLPTUIEventCenter.cleanUp",
                           "delete KLPTUIEventCenter",
                           "KLDirectShareMgr.cleanUp",
                           "delete KLChannelModule",
                           "delete KLCheckUpdateManager",
                           "KLIMScreenShotMgr.cleanUp",
                           "delete KLIMScreenShotMgr",
                           "KLDownloadMgr.cleanUp",
                           "KLPTMeetingManager.cleanUp",
                           "delete KLStartMeetingHelper",
                           "KLChannelManager.cleanUp",
                           "delete KLChannelManager",
                           "KLUserManager.cleanUp",
                           "delete KLUserManager",
                           "KLFileManager.cleanUp",
                           "delete KLFileManager",
                           "KLSettingMgr.close",
                           "delete KLSettingMgr",
                           "KLSearchModule.cleanUp",
                           "delete KLSearchModule",
                           // The UI manager released with what it still held.
                           "delete KLContactsModule",
                           "delete KLUserModule",
                           "delete KLMeetingListMgr",
                           "delete KLLoginMgr",
                           "KLSIPCallHelper.cleanUp",
                           "KLCallHistoryHelper.cleanUp",
                           "delete KLCallHistoryHelper",
                           "KLCalendarUtilHelper.cleanup",
                           "delete KLCalendarUtilHelper",
                           "KLPTShortcut.cleanUp",
                           "delete KLPTShortcut",
                       }));
    // The loader itself outlives StopUI and can still be queried, whereas the UI manager and the
    // bridge's data side are gone. Code that runs late can use this flag to learn that the
    // teardown has begun.
    EXPECT_TRUE(loader()->isPTStartQuiting());
    EXPECT_EQ(KLPTUIMgr::UIMgr(), nullptr);
    EXPECT_EQ(KLUIInterfaceBridge::sharedBridge()->klPTData(), nullptr);
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
    // A second teardown finds everything gone.
    pttrace::clear();
    // Called on the loader directly, not through the module, so that cleanUp itself has to cope
    // with helpers that are already released.
    loader()->cleanUp();
    EXPECT_TRUE(trace().empty());
}

TEST_F(KXLoaderTest, CleanUpCancelsDelayedCallsOnTheLoader)
{
    // The loader is made but not started, which leaves the delayed call below as the one thing
    // that cleanUp has to deal with.
    KXLoader::initPTLoader();
    bool ran = false;
    // The call is registered with the loader as its target and under a selector name, but with a
    // block of the test's own. If it were not cancelled it would fire at 0.5 s, well within the 1
    // s run below, and set the flag.
    ns::perform(loader(), "showFeedbackWindowAfterDealy", 0.5, [&ran] { ran = true; });
    loader()->cleanUp();
    runFor(1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(loader()->isPTStartQuiting());
}

// --- Start ---------------------------------------------------------------------------------------

struct LoaderStartCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from row to row.
    const char* label;
    bool joinByWeb;
    bool chatByWeb;
    bool directShare;
    // Serves as input and as expectation: it is the core's answer, and it also decides whether one
    // token sign-in or none is expected.
    bool autoLogin;
    bool signInShown;
};

// LoaderTest is already a complete fixture, so the parameter is mixed in through
// WithParamInterface rather than by deriving from TestWithParam, which would bring in a second
// Test base.
class LoaderStartTest : public LoaderTest, public testing::WithParamInterface<LoaderStartCase> {};

class LoaderStartDelegate : public ns::ApplicationDelegate {
public:
    // Supplies the launch URL for the direct-share row. The other rows install no delegate, so
    // they start without this URL.
    std::optional<std::string> handleEventURL() override { return std::string("corvane://share"); }
};

TEST_P(LoaderStartTest, ShowsTheSignInWindowAndSignsInAsTheLaunchAndTheCoreAsk)
{
    const LoaderStartCase& c = GetParam();
    // The answers have to be in place before start(), because the launch decisions under test are
    // taken while it runs. This one is given as an integer 1 or 0, while the automatic sign-in
    // answer below is a boolean.
    core().setAnswer("ICVPTAppAPI", 1, 70, ns::Value(int64_t{c.joinByWeb ? 1 : 0}));
    core().setAnswer("ICVPTAppAPI", 1, 67, ns::Value(c.autoLogin));
    // Declared outside the branch so that it is still alive while start() runs. A delegate local
    // to the if block would leave the application with a dangling pointer.
    LoaderStartDelegate delegate;
    if (c.directShare) {
        ns::Application::shared().setDelegate(&delegate);
        core().setAnswer("ICVPTAppAPI", 1, 112, ns::Value(true));
    }
    // The chat launch is not a core answer but a stored application property, so it is written as
    // the string "1" under its section before the start.
    if (c.chatByWeb)
        Rnx::CKeloAppPropDataImp::GetImp()->SetString("ShouldAutoLogin", "1", "KeloChat");
    start();
    // The delegate lives on this function's stack, so the application has to let go of it before
    // the function returns. The call is harmless for the rows that never set one.
    ns::Application::shared().setDelegate(nullptr);
    EXPECT_EQ(windowShown(KLLoginMgr::kWindowClassName), c.signInShown);
    // The sign-in count is checked separately from the window, because the two vary independently:
    // plain_start shows the window with no sign-in, and plain_start_auto shows it with one.
    EXPECT_EQ(coreCalls("LoginKeloWithLocalToken"), c.autoLogin ? 1u : 0u);
    // Whatever was shown, the idle passes run and the core has the language.
    EXPECT_TRUE(loader()->isIdleMessageProcessing());
    EXPECT_EQ(coreCalls("SetLanguageID"), 1u);
    EXPECT_EQ(coreCalls("SetChinaLocale"), 1u);
}

// web_join is the one row that expects no sign-in window. Adding automatic sign-in, chat or direct
// share to the same web join brings the window back, as the three rows after it show, so a web
// join suppresses the window only when nothing else asks for it.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoaderStartTest,
    testing::Values(LoaderStartCase{"plain_start", false, false, false, false, true},
                    LoaderStartCase{"plain_start_auto", false, false, false, true, true},
                    LoaderStartCase{"web_join", true, false, false, false, false},
                    LoaderStartCase{"web_join_auto", true, false, false, true, true},
                    LoaderStartCase{"web_join_and_chat", true, true, false, false, true},
                    LoaderStartCase{"web_join_and_direct_share", true, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KXLoaderTest, WithoutTheCoreTheSignInWindowShowsWithoutSigningIn)
{
    // The interface is removed before start(), so the whole launch runs without it instead of
    // losing it halfway.
    core().setInterfacePresent(kCVPTAppAPIClassName, false);
    start();
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    EXPECT_FALSE(ui()->isLogin());
    // With the core present, half a second gives five idle passes, as the dispatch timer test
    // counts. Zero here therefore means that no pass reached the core, not that the wait was too
    // short.
    runFor(0.5);
    EXPECT_EQ(idlePasses(), 0u);
    // With no core to ask, the loader counts as outside a meeting, and joining by ID stays allowed
    // as a result.
    EXPECT_FALSE(loader()->isInMeeting());
    EXPECT_TRUE(loader()->canJoinByIDNow());
}

TEST_F(KXLoaderTest, IdlePassesKeepRunningInModalAndTrackingModes)
{
    start();
    // The clock is run in each of the two modes in turn and never in the default one. A timer
    // scheduled for the default mode alone would not fire at all here.
    runFor(0.2, ns::RunLoopMode::ModalPanel);
    runFor(0.2, ns::RunLoopMode::EventTracking);
    // One pass every 0.1 s over 0.2 s plus 0.2 s makes 4.
    EXPECT_EQ(idlePasses(), 4u);
}

TEST_F(KXLoaderTest, LaterSystemsUseADispatchTimerSource)
{
    // Set before start() so that the idle timer is created under this version.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 0});
    start();
    runFor(0.5);
    EXPECT_EQ(idlePasses(), 5u);
    // Stopping must also cancel the timer source. The count stands at 5 after the first half
    // second and must still be 5 after a second one; a source left running would have taken it to
    // about 10.
    EXPECT_EQ(module()->StopUI(), 1);
    runFor(0.5);
    EXPECT_EQ(idlePasses(), 5u);
    // The version override belongs to the whole process and would carry over into later tests. The
    // checks above are EXPECTs, which let the test go on to this line after a failure; an ASSERT
    // would return before it.
    ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
}

TEST_F(KXLoaderTest, TheModuleInteractionsCleanUpClosesAPhoneWarningAskedOnItsBehalfUnanswered)
{
    startSignedOut();
    KLSIPCallHelper* sip = loader()->sipCallHelper();
    ASSERT_NE(sip, nullptr);
    // Made with the helper; cleaning up before any warning was asked shows none.
    loader()->moduleInteraction()->cleanUp();
    ASSERT_NE(sip->existingSipWarningDlgMgr(), nullptr);
    EXPECT_FALSE(sip->existingSipWarningDlgMgr()->isShowing());

    sip->setInSIPCall(true);
    // Both answer callbacks raise the same counter, so a final 0 proves that closing the warning
    // ran neither of them.
    int answers = 0;
    KLSipWarningDlgMgr* warning = sip->sipWarningDlgMgr();
    // The first argument names the object on whose behalf the question is asked.
    // closeWhenDelegateRelease goes by it, which is why passing confStatus below leaves the
    // warning open and the module interaction's own cleanUp closes it.
    ASSERT_TRUE(warning->try2ShowDlgBeforeEnterMeeting(
        loader()->moduleInteraction(), [&answers] { ++answers; }, [&answers] { ++answers; }, true));
    ASSERT_TRUE(warning->isShowing());
    // Someone else's question stays; this object's closes without an answer.
    warning->closeWhenDelegateRelease(loader()->confStatus());
    EXPECT_TRUE(warning->isShowing());
    loader()->moduleInteraction()->cleanUp();
    EXPECT_FALSE(warning->isShowing());
    EXPECT_EQ(answers, 0);
}

// --- Queries ----------------------------------------------------------------------------------------

TEST_F(KXLoaderTest, QuittingAsksTheMeetingModuleOnlyDuringACallAndNotWhileTheSystemShutsDown)
{
    // The test moves through three states in order: no call, a call, and system shutdown. The
    // shutdown state stays set once entered, so the checks made during a call have to come before
    // it.
    startSignedOut();
    EXPECT_FALSE(loader()->needsConfirmWhenClosingPT());
    // Turned off here so that the power-off handling has something to change. It must still be off
    // after the power-off during a meeting and on again after the one outside a meeting.
    ns::ProcessInfo::processInfo().disableSuddenTermination();
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
    EXPECT_TRUE(loader()->isInMeeting());
    EXPECT_FALSE(loader()->canJoinByIDNow());
    EXPECT_TRUE(loader()->needsConfirmWhenClosingPT());
    // Power-off during a meeting leaves the quit confirmation in place.
    ns::fireWorkspaceEvent(ns::NSWorkspaceWillPowerOffNotification);
    EXPECT_FALSE(loader()->systemHelper()->isSystemShuttingDown());
    EXPECT_FALSE(ns::ProcessInfo::processInfo().isSuddenTerminationEnabled());
    EXPECT_FALSE(ns::Application::shared().isTerminating() || ns::Application::shared().hasTerminated());
    // Outside a meeting the application quits without asking.
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{0}));
    // Opens the invitation so that the power-off has a manager to drop; the null check further
    // down would mean nothing without it.
    ui()->showInvite();
    ns::fireWorkspaceEvent(ns::NSWorkspaceWillPowerOffNotification);
    EXPECT_TRUE(loader()->systemHelper()->isSystemShuttingDown());
    EXPECT_TRUE(ns::ProcessInfo::processInfo().isSuddenTerminationEnabled());
    EXPECT_EQ(ui()->inviteMgr(), nullptr);
    // Termination may be still under way or already finished when control returns, so either state
    // is accepted.
    EXPECT_TRUE(ns::Application::shared().isTerminating() || ns::Application::shared().hasTerminated());
    // The core reports a call again, the same answer that made needsConfirmWhenClosingPT true
    // earlier. It is false now because the shutdown in progress outweighs the call.
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
    EXPECT_FALSE(loader()->needsConfirmWhenClosingPT());
}

TEST_F(KXLoaderTest, TheHostsStatusQueryIsAnsweredFromTheCore)
{
    startSignedOut();
    std::vector<bool> replies;
    // The observer takes replies from any sender. It captures the local vector by reference, so it
    // has to be removed before the vector goes out of scope at the end of the test.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_PTReplyMBConfStatus, nullptr,
        [&replies](const ns::Notification& n) { replies.push_back(n[kParam_PTReplyMBConfStatus].toBool()); });
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_MBRequestPTConfStatus);
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{1}));
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_MBRequestPTConfStatus);
    // The core's answer changes between the two requests and the replies differ, true and then
    // false, so the loader asks the core at each request and keeps no earlier result. Both replies
    // have arrived without the clock being run.
    EXPECT_EQ(replies, (std::vector<bool>{true, false}));
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(KXLoaderTest, NewVersionsAreDownloadedFromTheProductDomain)
{
    startSignedOut();
    KXLoader* loader = KXLoader::sharedInstance();
    Rnx::GetAppContext()->SetString("conf.webserver", "https://web.test", "BrontelChat");
    EXPECT_EQ(loader->getNewVersionDownloadUrl(), "https://web.test/support/down4j");
    Rnx::SetAppContextAvailable(false);
    // Without the context there is no base address, and the result is an empty optional rather
    // than a bare path.
    EXPECT_EQ(loader->getNewVersionDownloadUrl(), std::nullopt);
    // Availability is switched for the whole process, so it is restored for the tests that follow.
    Rnx::SetAppContextAvailable(true);
}

TEST_F(KXLoaderTest, WindowsAreCentredOverTheMeetingWindowWhileOneIsKnown)
{
    startSignedOut();
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 400, 300), ns::WindowStyleMask::Borderless);
    // With no meeting window known, the middle of the screen is used, which is (720, 450). Half of
    // the window's 400 by 300 is taken off: 720 - 200 = 520 and 450 - 150 = 300.
    EXPECT_EQ(loader()->calcWindowInitialRect(window.get()), ns::Rect(520, 300, 400, 300));
    // A null window counts as one of zero size, so the result is the centre point itself.
    EXPECT_EQ(loader()->calcWindowInitialRect(nullptr), ns::Rect(720, 450, 0, 0));

    auto meeting = ns::make<ns::Window>(ns::Rect(100, 100, 800, 600), ns::WindowStyleMask::Borderless);
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_ConfWindowHandleChanged, nullptr,
                                                                 {{kParam_ConfWindowHandleChanged, meeting}});
    // The meeting window's centre is (100 + 400, 100 + 300) = (500, 400), and half of 400 by 300
    // taken off that gives (300, 250).
    EXPECT_EQ(loader()->calcWindowInitialRect(window.get()), ns::Rect(300, 250, 400, 300));
    // The meeting module's null marker forgets it.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_ConfWindowHandleChanged, nullptr,
                                                                 {{kParam_ConfWindowHandleChanged, ns::Value()}});
    EXPECT_EQ(loader()->calcWindowInitialRect(window.get()), ns::Rect(520, 300, 400, 300));
}

TEST_F(KXLoaderTest, ScreensAreFoundByNumber)
{
    KXLoader::initPTLoader();
    // The second screen lies to the right of the first, starting at x = 1440, and has another
    // size, so a mix-up of the two would show.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "one"},
                           {ns::Rect(1440, 0, 1920, 1080), ns::Rect(1440, 0, 1920, 1080), 1.0, "two"}});
    const auto screens = ns::Screen::screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(loader()->getConfScreen(screens[1]->screenNumber()), screens[1]);
    // An unknown number gives null and does not fall back to the main screen, so callers have to
    // handle the null.
    EXPECT_EQ(loader()->getConfScreen(9999), nullptr);
    EXPECT_EQ(loader()->getMainScreen(), screens[0]);
    // The list copied above keeps the old screen objects alive, so the first one's number can
    // still be read. The lookup goes by the current configuration and no longer finds it.
    ns::Screen::configure({});
    EXPECT_EQ(loader()->getConfScreen(screens[0]->screenNumber()), nullptr);
}

// --- Module-level windows ------------------------------------------------------------------------

TEST_F(KXLoaderTest, InformationWindowsCloseThemselvesAndAreDroppedOnceQuitting)
{
    startSignedOut();
    // Borrowed from the loader, whose cleanUp deletes the controller. The pointer must not be used
    // after that call, which is why the last check looks for the window by class name.
    KLNormalInfoWindowController* info = loader()->normalInfoWindow();
    loader()->showNormalInfoWindowWithString("");
    // An empty text returns before the window is loaded, so there is no window at all, not merely
    // a hidden one.
    EXPECT_EQ(info->window(), nullptr);
    loader()->showNormalInfoWindowWithAutoCloseWithString("Only these domains may sign in.");
    ASSERT_NE(info->window(), nullptr);
    EXPECT_TRUE(info->window()->isVisible());
    EXPECT_EQ(info->infoText(), "Only these domains may sign in.");
    // The two runs bracket the deadline: 0.1 s before it the window is still up, and 0.2 s later,
    // 0.1 s past it, the window is hidden.
    runFor(KLNormalInfoWindowController::kAutoCloseDelay - 0.1);
    EXPECT_TRUE(info->window()->isVisible());
    runFor(0.2);
    EXPECT_FALSE(info->window()->isVisible());

    loader()->cleanUp();
    loader()->showNormalInfoWindowWithString("late");
    EXPECT_FALSE(windowShown("KLNormalInfoWindow"));
}

TEST_F(KXLoaderTest, FeedbackRequestsWaitHalfASecondAndTheLastTextWins)
{
    startSignedOut();
    // Taking this request as time 0, its delay ends at 0.5 s, and the second request, made at 0.3
    // s, ends at 0.8 s. The first check at 0.55 s thus sees the window opened by the first delay
    // but carrying the second text. After the close, the run to 0.85 s passes the second delay,
    // which opens the window again.
    loader()->showFeedbackWindowWithString("first");
    runFor(0.3);
    loader()->showFeedbackWindowWithString("second");
    EXPECT_FALSE(loader()->isFeedbackWindowShowing());
    runFor(0.25);
    ASSERT_TRUE(loader()->isFeedbackWindowShowing());
    EXPECT_EQ(loader()->feedbackWindowController()->feedbackString(), "second");
    // A request while the window shows is ignored.
    loader()->showFeedbackWindowWithString("third");
    EXPECT_EQ(loader()->feedbackWindowController()->feedbackString(), "second");
    // Each request's delay shows the window again.
    loader()->closeFeedbackWindow();
    EXPECT_FALSE(loader()->isFeedbackWindowShowing());
    runFor(0.3);
    EXPECT_TRUE(loader()->isFeedbackWindowShowing());
    loader()->closeFeedbackWindow();

    // Nothing while a new version waits.
    ui()->checkUpdateManager()->setNewVersionAvailable(true);
    loader()->showFeedbackWindowWithString("fourth");
    runFor(1);
    EXPECT_FALSE(loader()->isFeedbackWindowShowing());
    // Cleared so that the fifth request is accepted. Otherwise the update check alone would keep
    // the window away, and the last part would prove nothing about teardown.
    ui()->checkUpdateManager()->setNewVersionAvailable(false);

    // Teardown before the delay: never shown.
    loader()->showFeedbackWindowWithString("fifth");
    loader()->cleanUp();
    runFor(1);
    EXPECT_FALSE(windowShown("FeedBackWindow"));
}

TEST_F(KXLoaderTest, BreakoutWindowsAreReusedAndClosingWithNoneShownDoesNothing)
{
    startSignedOut();
    // Nothing has been shown yet, so this close must cope with a window that does not exist.
    loader()->closeBOWaitingWindow();
    loader()->showBOJoinWaitingWindow();
    loader()->showBOJoinWaitingWindow();
    // Counts the application's windows of this class, hidden or shown, so a second dialog made by
    // the repeated call would be noticed.
    EXPECT_EQ(ns::Application::shared().windowsOfClass("KLBOJoiningDlg").size(), 1u);
    loader()->closeBOWaitingWindow();
    EXPECT_FALSE(windowShown("KLBOJoiningDlg"));
    loader()->createSSLVerifyWindowController();
    // Remembered so that the second create call can be seen to keep the existing controller
    // instead of replacing it.
    KLSSLVerifyWindowController* certificate = loader()->sslVerifyWindowController();
    loader()->createSSLVerifyWindowController();
    EXPECT_EQ(loader()->sslVerifyWindowController(), certificate);
}

TEST_F(KXLoaderTest, ADockClickReachesTheUIManager)
{
    startSignedOut();
    // The sign-in window is closed first, so that its being shown afterwards can only come from
    // the dock click.
    login()->close();
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PTDockClick2ReopenWindows, nullptr,
                                                                 {{kIsReopenActivityKey, true}});
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    // The meeting module's forced quit ends the application.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_ConfRequestPTForceQuitting);
    EXPECT_TRUE(ns::Application::shared().isTerminating() || ns::Application::shared().hasTerminated());
}

} // namespace
} // namespace ptuitest
