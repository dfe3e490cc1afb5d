// The main window after sign-in: its saved form and frame, what closing
// saves, the view manager it shows and passes form switches to, and the
// call invitations that reach it.
#include "MainWindowFixture.h"

#include "chats/KLChatTopBanner.h"
#include "chats/KLChatsMgr.h"
#include "core/ICVPTAppAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KXCMDWindowManager.h"
#include "main_window/KXCMDWindowModel.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "ns/Format.h"
#include <functional>
#include "phone/KLSIPCallHelper.h"
#include "schedule/KLScheduleMgr.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMeetingItem.h"

#include "KCommonUI/KLNotices.h"
#include "ns/Bundle.h"
#include <cmath>
#include "ns/MenuItem.h"
#include "ns/Perform.h"
#include "ns/WindowTreeDump.h"

namespace ptuitest {
namespace {

using MainWindowMgrTest = MainWindowTest;

// Records what the main-window manager passes on to its current manager.
class FormSwitchSpy : public KLMasterViewMgr {
public:
    // The names in the order of the calls, since the test compares the sequence and not just which
    // calls came.
    std::vector<std::string> calls;
    // The four overrides only record; none of them calls the base class, so the spy does no layout
    // work of its own.
    void windowWillCompress(ns::Object*) override { calls.push_back("willCompress"); }
    void windowDidCompress(ns::Object*) override { calls.push_back("didCompress"); }
    void windowWillDecompress(ns::Object*) override { calls.push_back("willDecompress"); }
    void windowDidDecompress(ns::Object*) override { calls.push_back("didDecompress"); }
};

TEST_F(MainWindowMgrTest, FirstSignInOpensTheFullFormAtTheDefaultSizeWithTheTabs)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isCompressed());
    EXPECT_EQ(window->frame().size, ns::MakeSize(960, 660));
    // Centred across the 1440-point screen.
    EXPECT_EQ(window->frame().origin.x, 240);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->title(), "Corvane");
    EXPECT_EQ(window->delegate(), mainMgr());
    // After sign-in the tabs are the current manager, and their view is the one that fills the
    // window's container.
    EXPECT_EQ(mainMgr()->currentMgr(), mainMgr()->mainTabsMgr());
    EXPECT_EQ(window->containarContentView(), mainMgr()->mainTabsMgr()->view());
    // The core was asked whether the window must stay compressed.
    EXPECT_EQ(core().recorder().count(simcore::SimCVPTAppAPI::kInterface, 1, 40), 1u);
    EXPECT_TRUE(KLGlobalNotifyBarMgr::sharedMgr()->isRunning());

    // What a reader of the window tree sees: the form and a rounded frame in
    // the window's line, and the header's plain views told apart by the
    // outlets they fill.
    const std::string dump = ns::dumpWindow(*window);
    const std::string windowLine = dump.substr(0, dump.find('\n'));
    EXPECT_TRUE(windowLine.ends_with(" KLMasterWindow \"Corvane\" frame={{240, 143.33}, {960, 660}} level=0 key main "
                                     "full form"))
        << windowLine;
    // The line breaks and leading spaces belong to the match: they pin whole lines and also how
    // deep each view sits in the tree.
    for (const char* line : {"\n      ns::View id=\"contentView\" frame={{0, 0}, {960, 60}}\n",
                             "\n        ns::View id=\"headerView\" frame={{0, 0}, {960, 60}}\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
}

TEST_F(MainWindowMgrTest, SavedFrameIsOfferedOnceAndOnlyWhenLargeAndOnScreen)
{
    struct Case {
        const char* saved;
        // Whether the window is expected to open with exactly the saved frame.
        bool applied;
    };
    // A side of 640 is refused and one of 649 accepted. Of the two frames off the screen, the
    // first ends at 900 + 800 = 1700, past the width of 1440, and the second at 200 + 700 = 900,
    // past the height of 875.
    const Case cases[] = {
        {"{{100, 120}, {800, 700}}", true},
        // Too low, too narrow.
        {"{{100, 120}, {700, 640}}", false},
        {"{{100, 120}, {640, 700}}", false},
        // Partly off the screen's visible frame (1440 x 875).
        {"{{900, 120}, {800, 700}}", false},
        {"{{100, 200}, {800, 700}}", false},
        {"garbage", false},
        {"", false},
        // Restored, but narrower than the full form: it counts as compressed.
        {"{{100, 120}, {649, 649}}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // Without a saved form, the saved frame alone decides how the window opens.
        defaults()->removeObjectForKey(kKLUserDefaultMainWindowCompressed);
        defaults()->setObject(ns::Value(std::string(c.saved)), kKLUserDedaultWindowOriginFrame);
        KLMasterWindow* window = signIn();
        ASSERT_NE(window, nullptr);
        if (c.applied) {
            // The frame is written out in the same format as it was saved in, so the two strings
            // can be compared directly.
            EXPECT_EQ(ns::toString(window->frame()), c.saved);
        } else {
            // The nib's window: the default size, centred.
            EXPECT_EQ(window->frame().size, ns::MakeSize(960, 660));
            EXPECT_EQ(window->frame().origin.x, 240);
        }
        // The form follows from the width: 649 is below 650 and counts as compressed, while 800
        // and the default 960 do not.
        EXPECT_EQ(window->isCompressed(), window->frame().size.width < 650);
        // The saved frame is used up at sign-in whether it was applied or refused, so a bad value
        // is not offered a second time.
        EXPECT_EQ(defaults()->stringForKey(kKLUserDedaultWindowOriginFrame), std::string());
        // Takes the whole application down, so that the next case signs in with a new window and
        // manager. Whatever is saved on the way out does no harm, as the loop sets both keys again
        // before it signs in.
        terminate();
        ResetPTUIModuleForTesting();
        ns::Application::resetForTesting();
    }
}

TEST_F(MainWindowMgrTest, SavedCompressedFormComesBackNarrowAndCentred)
{
    defaults()->setBool(true, kKLUserDefaultMainWindowCompressed);
    // This frame would be large enough and on the screen, so it is the saved compressed form that
    // keeps it from being applied.
    defaults()->setObject(ns::Value(std::string("{{100, 120}, {800, 700}}")), kKLUserDedaultWindowOriginFrame);
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isCompressed());
    EXPECT_EQ(window->frame().size, ns::MakeSize(360, 660));
    // Centred across the 1440-point screen: (1440 - 360) / 2 = 540.
    EXPECT_EQ(window->frame().origin.x, 540);
    // The saved frame stays for a later full-form opening.
    EXPECT_EQ(defaults()->stringForKey(kKLUserDedaultWindowOriginFrame), "{{100, 120}, {800, 700}}");
}

TEST_F(MainWindowMgrTest, WithoutMessagingOrWhenTheCoreSaysSoTheWindowStaysCompressed)
{
    // Variant 0 switches messaging off for the account; variant 1 leaves the switches at their
    // reset state and has the core answer that the window must stay compressed.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        // Both resets matter in the second pass: without them the switches and the defaults of
        // variant 0 would still apply, and the core's answer would not be tested by itself.
        ns::UserDefaults::resetForTesting();
        KLNewCommonAPI::resetForTesting();
        if (variant == 0)
            KLNewCommonAPI::setAccountSwitches({false, false, false});
        else
            core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 40, ns::Value(true));
        // The saved settings ask for the full form with a usable frame. The window opens narrow
        // all the same, so either condition outranks what the user last had.
        defaults()->setBool(false, kKLUserDefaultMainWindowCompressed);
        defaults()->setObject(ns::Value(std::string("{{100, 120}, {800, 700}}")), kKLUserDedaultWindowOriginFrame);
        defaults()->setObject(ns::Value(std::string("session-7")), kIM_LastOpenedSession);

        KLMasterWindow* window = signIn();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isCompressed());
        EXPECT_EQ(window->frame().size, ns::MakeSize(360, 660));
        // The last opened session is cleared as well when the window is forced into the narrow
        // form.
        EXPECT_EQ(defaults()->stringForKey(kIM_LastOpenedSession), std::string());

        window->performClose();
        // The flag was false before sign-in. It turns true at close in variant 0, so that variant
        // saves its form, and it stays false in variant 1, so nothing was written there.
        if (variant == 1) {
            // Nothing is saved at close when the core keeps the window narrow.
            EXPECT_FALSE(defaults()->boolForKey(kKLUserDefaultMainWindowCompressed));
        } else {
            EXPECT_TRUE(defaults()->boolForKey(kKLUserDefaultMainWindowCompressed));
        }
        terminate();
        ResetPTUIModuleForTesting();
        ns::Application::resetForTesting();
        // The forced answer is set on the core and not in the defaults or the module, so it is
        // taken back separately.
        core().clearAnswers();
    }
}

TEST_F(MainWindowMgrTest, ClosingSavesTheFormAndTheFullFormFrame)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    // The new width of 1000 is well above the 650 limit, so the window stays in the full form and
    // its frame is worth saving.
    window->setFrame(ns::Rect(50, 60, 1000, 700), true);
    window->performClose();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(defaults()->boolForKey(kKLUserDefaultMainWindowCompressed));
    EXPECT_EQ(defaults()->stringForKey(kKLUserDedaultWindowOriginFrame), "{{50, 60}, {1000, 700}}");

    // Shown again (dock click): the same window, nothing reloaded.
    defaults()->setObject(ns::Value(std::string()), kKLUserDedaultWindowOriginFrame);
    mainMgr()->showWindow(nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame(), ns::Rect(50, 60, 1000, 700));

    // Compressed or in full screen: the flag, but no frame.
    window->toggleCompress(nullptr);
    // The switch of form finishes in the run loop, so the window is closed only when the loop is
    // idle.
    runUntilIdle();
    window->performClose();
    EXPECT_TRUE(defaults()->boolForKey(kKLUserDefaultMainWindowCompressed));
    EXPECT_EQ(defaults()->stringForKey(kKLUserDedaultWindowOriginFrame), std::string());

    // Back to the full form first, so that full screen is the only reason left for not saving a
    // frame. The flag turning false again shows that the form itself is still saved.
    mainMgr()->showWindow(nullptr);
    window->toggleCompress(nullptr);
    runUntilIdle();
    window->toggleFullScreen();
    window->performClose();
    EXPECT_FALSE(defaults()->boolForKey(kKLUserDefaultMainWindowCompressed));
    EXPECT_EQ(defaults()->stringForKey(kKLUserDedaultWindowOriginFrame), std::string());
}

TEST_F(MainWindowMgrTest, ReleasingTheManagerSavesTheFormAndStopsTheNotifyBar)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    // The compressed form differs from the one the window opened with, so the saved flag shows the
    // form at the time of release.
    window->toggleCompress(nullptr);
    runUntilIdle();
    // The window is never closed by the user here: closing the manager and letting go of it must
    // be enough to save the form and stop the notify bar.
    uiMgr()->ptMainWindowMgr()->close();
    uiMgr()->setPtMainWindowMgr(nullptr);
    EXPECT_TRUE(defaults()->boolForKey(kKLUserDefaultMainWindowCompressed));
    EXPECT_FALSE(KLGlobalNotifyBarMgr::sharedMgr()->isRunning());
}

TEST_F(MainWindowMgrTest, TheAlertWindowIsMadeKeyAfterTheMainWindowAndNotAfterTheManagerHasGone)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    auto alert = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    window->setAlertWindow(alert);
    window->makeKeyAndOrderFront();
    // Becoming key does not hand the key state to the alert window at once; that is put off until
    // the run loop turns, hence the run before the check.
    window->windowDidBecomeKey();
    runUntilIdle();
    EXPECT_TRUE(alert->isKeyWindow());

    // The same steps again, but this time the loop is not run, so the delayed call is still
    // waiting when the manager goes.
    window->makeKeyAndOrderFront();
    window->windowDidBecomeKey();
    // Taken while the window still exists. After the manager has gone, it only serves as the key
    // for looking up waiting calls and is not used as a window.
    const ns::Object* windowKey = window;
    EXPECT_GT(ns::pendingPerformCount(windowKey), 0u);
    uiMgr()->ptMainWindowMgr()->close();
    uiMgr()->setPtMainWindowMgr(nullptr);
    // A call still waiting here would later reach a window that has been let go, so the release
    // has to cancel it.
    EXPECT_EQ(ns::pendingPerformCount(windowKey), 0u);
}

TEST_F(MainWindowMgrTest, FormSwitchesReachTheCurrentManagerAndClearTheAlertView)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    auto spy = ns::make<FormSwitchSpy>();
    // The spy gets a header view so that the header's exchange can be checked along with the
    // content's.
    spy->setHeaderView(ns::make<ns::View>());
    mainMgr()->switchToMgr(spy.get());
    // The managers are exchanged completely only after the loop has run, so the views are compared
    // after that.
    runUntilIdle();
    EXPECT_EQ(window->containarContentView(), spy->view());
    EXPECT_EQ(window->headerContentView(), spy->headerView());
    // The previous manager's view must leave the window, or two contents would lie in the same
    // container.
    EXPECT_EQ(mainMgr()->mainTabsMgr()->view()->superview(), nullptr);

    window->toggleCompress(nullptr);
    runUntilIdle();
    // Set while the window is compressed. The next switch clears it at once, before the loop runs,
    // so the check stands ahead of the idle run.
    window->setAlertView(ns::make<ns::View>());
    window->toggleCompress(nullptr);
    EXPECT_EQ(window->alertView(), nullptr);
    runUntilIdle();
    // Each switch is announced before and after, in this order, and two switches make exactly four
    // calls.
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"willCompress", "didCompress", "willDecompress", "didDecompress"}));

    // The next-tab item only while the tabs fill the key window.
    ns::MenuItem item("Next", KLPTMainWindowMgr::kSelectNextTabAction);
    EXPECT_FALSE(mainMgr()->validateMenuItem(&item));
    EXPECT_EQ(item.title(), ns::Bundle::mainBundle()->localizedString("LN_SwitchToNextTab_31518"));
    mainMgr()->switchToMgr(mainMgr()->mainTabsMgr());
    EXPECT_TRUE(mainMgr()->validateMenuItem(&item));
    // With the tabs showing again, the item is refused only because another window has taken the
    // key state.
    auto other = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(mainMgr()->validateMenuItem(&item));
    // An action the manager does not look after stays enabled, even though another window is key
    // at this moment.
    ns::MenuItem unrelated("Other", "other:");
    EXPECT_TRUE(mainMgr()->validateMenuItem(&unrelated));
}

TEST_F(MainWindowMgrTest, ScheduleFormsShowAsTheAlertView)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    mainMgr()->scheduleNewMeeting();
    EXPECT_EQ(window->alertView(), mainMgr()->scheduleMgr()->view());
    // The meeting has to be known to the core before it can be edited, since the form is opened by
    // its number alone.
    core().meetingHelper().addMeeting(845123456, "Review", 1800000000, 30);
    mainMgr()->editMeetingWithID(845123456);
    EXPECT_EQ(mainMgr()->scheduleMgr()->editingMeetingNumber(), 845123456);
    EXPECT_EQ(window->alertView(), mainMgr()->scheduleMgr()->view());
    // A number that names no meeting opens nothing.
    mainMgr()->editMeetingWithID(845123457);
    // Failing to find the meeting also takes down the form that was showing, and 0 is treated in
    // the same way as an unknown number.
    EXPECT_EQ(window->alertView(), nullptr);
    mainMgr()->editMeetingWithID(0);
    EXPECT_EQ(window->alertView(), nullptr);
}

TEST_F(MainWindowMgrTest, WindowEventsReachThePhoneHelperNotifyBarAndChats)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    // Installed by the test so that it can count how often the chats are told of the window
    // becoming key.
    auto chats = ns::make<KLChatsMgr>();
    uiMgr()->setChatMgr(chats);
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    ASSERT_NE(sip, nullptr);
    // With a phone call running, minimizing the main window brings up the small call window, and
    // restoring it puts that window away again.
    sip->setInSIPCall(true);

    window->miniaturize();
    EXPECT_TRUE(sip->isSIPMinimizedWindowShown());
    window->deminiaturize();
    EXPECT_FALSE(sip->isSIPMinimizedWindowShown());

    // Becoming key checks the free space (when the loop is idle).
    KLNewCommonAPI::setFileSystemFreeSizeForTesting(1);
    // Read just before the change, because the window may have become key earlier; only the
    // difference of one is checked.
    const auto wakes = chats->windowDidBecomeKeyCount();
    // Another window takes the key state first; otherwise the main window would already have it
    // and making it key would change nothing.
    auto other = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    window->makeKeyWindow();
    runUntilIdle();
    ASSERT_NE(KLGlobalNotifyBarMgr::sharedMgr()->diskBanner(), nullptr);
    EXPECT_EQ(KLGlobalNotifyBarMgr::sharedMgr()->diskBanner()->type(), KLChatTopBanner::kTypeStorageIssue);
    EXPECT_EQ(chats->windowDidBecomeKeyCount(), wakes + 1);

    // Closing the main window during the call shows the small call window just as minimizing it
    // does.
    window->performClose();
    EXPECT_TRUE(sip->isSIPMinimizedWindowShown());
}

TEST_F(MainWindowMgrTest, ToastsStayCentredWhenTheWindowResizes)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    KLToastCoordinator* toasts = mainMgr()->toastCoordinator();
    // Asking a second time returns the same coordinator, so toasts added through one call are
    // known to the next.
    EXPECT_EQ(mainMgr()->toastCoordinator(), toasts);
    EXPECT_EQ(toasts->window(), window);
    auto toast = KLToast::toastWithType(KLToast::Normal, "Copied");
    // Keeps the toast up for the whole test, so that its window can be measured after every
    // change.
    toast->setAutoDisappear(false);
    toasts->addToast(toast);
    ASSERT_NE(toast->window(), nullptr);
    window->setFrame(ns::Rect(100, 100, 1200, 700), true);
    // The toast is placed on whole points, so the window's middle is rounded down before the
    // comparison. Here it is 100 + 1200 / 2 = 700.
    EXPECT_EQ(ns::midX(toast->window()->frame()), std::floor(ns::midX(window->frame())));

    // Hidden, nothing moves the toasts; shown again, they are put back.
    window->miniaturize();
    // A place no centring would choose. If anything still moved toasts while the window is
    // minimized, the idle run would take it away from here.
    toast->window()->setFrameOrigin({5, 5});
    runUntilIdle();
    EXPECT_EQ(toast->window()->frame().origin, ns::Point(5, 5));
    window->deminiaturize();
    EXPECT_EQ(ns::midX(toast->window()->frame()), std::floor(ns::midX(window->frame())));
}

// --- Invitations ----------------------------------------------------------------------------

class InvitationTest : public MainWindowTest {
protected:
    // Joins sender and number into the event's second argument, in the form
    // invitation:sender:number. The event codes used in these tests are 9 for an invitation, 10
    // for one accepted on another device and 11 for a decline.
    void fire(const std::string& event, const std::string& sender, int64_t meeting)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-event", {event, "invitation:" + sender + ":" + std::to_string(meeting)}, error))
            << error;
    }
    KXCMDWindowManager* calls() { return mainMgr()->invitationCallMgr(); }
};

TEST_F(InvitationTest, AnInvitationOpensACallWindowAndAsksForAttention)
{
    ASSERT_NE(signIn(), nullptr);
    // The application is put in the background first, so that finding it active afterwards shows
    // that the invitation brought it forward.
    ns::Application::shared().deactivate();
    fire("9", "bob@corvane.example", 845123456);
    ASSERT_EQ(calls()->controllers().size(), 1u);
    KXCMDWindowController* controller = calls()->getWindowControllerWithMeetingNumber(845123456);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->model()->friendId, "bob@corvane.example");
    EXPECT_TRUE(controller->window()->isVisible());
    // The number of the request is kept while the call is waiting; 0 means that no request is
    // open, as the check after the acceptance shows.
    EXPECT_NE(mainMgr()->lastAttentionRequest(), 0);
    EXPECT_TRUE(ns::Application::shared().isActive());
    EXPECT_NE(ns::dumpWindowTree().find("KXCMDWindow"), std::string::npos);

    // Accepted on another device: the window closes quietly.
    fire("10", "bob@corvane.example", 845123456);
    EXPECT_TRUE(calls()->controllers().empty());
    EXPECT_FALSE(controller == nullptr);
    EXPECT_EQ(mainMgr()->lastAttentionRequest(), 0);
    EXPECT_TRUE(ns::UserNotificationCenter::defaultUserNotificationCenter().deliveredNotifications().empty());
}

TEST_F(InvitationTest, TheUsersOwnInvitationIsIgnoredInAnyLetterCase)
{
    ASSERT_NE(signIn(), nullptr);
    // The stored id and the sender differ only in the case of some letters, so a plain comparison
    // would take the user for someone else and open a window.
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId("Demo.User@Corvane.example");
    fire("9", "demo.user@CORVANE.example", 845123456);
    EXPECT_TRUE(calls()->controllers().empty());
    EXPECT_EQ(mainMgr()->lastAttentionRequest(), 0);
    // The id is kept in a shared adapter, so it is emptied here and not left for whatever uses the
    // adapter next.
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId("");
}

TEST_F(InvitationTest, TheCallerCancellingClosesTheWindowOfThatMeeting)
{
    ASSERT_NE(signIn(), nullptr);
    // Two calls wait at once, so the cancellation has to pick its window by the meeting number and
    // not just close the first or only one.
    fire("9", "bob@corvane.example", 111222333);
    fire("9", "carol@corvane.example", 444555666);
    ASSERT_EQ(calls()->controllers().size(), 2u);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_IndicationCallActionNotification, nullptr, {{kIndicationMeetingNumberKey, int64_t{444555666}}});
    ASSERT_EQ(calls()->controllers().size(), 1u);
    // The first call is the one left, although the cancelled call came after it.
    EXPECT_EQ(calls()->controllers().front()->model()->meetingNumber, 111222333);
    // No window for that meeting: nothing closes, nothing is delivered.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_IndicationCallActionNotification, nullptr, {{kIndicationMeetingNumberKey, int64_t{999}}});
    EXPECT_EQ(calls()->controllers().size(), 1u);
    EXPECT_TRUE(ns::UserNotificationCenter::defaultUserNotificationCenter().deliveredNotifications().empty());
}

TEST_F(InvitationTest, ADeclineWithoutAWindowBecomesASystemNotificationUnlessQuiet)
{
    ASSERT_NE(signIn(), nullptr);
    auto& centre = ns::UserNotificationCenter::defaultUserNotificationCenter();
    // Fetches the shared helper anew at each use, so the cases can capture this small function
    // instead of a pointer.
    auto settings = [] { return KLNotificationSettingHelper::sharedHelper(); };
    const std::string format = ns::Bundle::mainBundle()->localizedString("LN_FormatDeclinedCall_80838");

    struct Case {
        const char* name;
        // Changes only what the case is about; the loop has put everything else back to the plain
        // state before it runs.
        std::function<void()> arrange;
        bool delivered;
        // Only meaningful when a notification is delivered, since the loop skips the sound check
        // otherwise.
        bool sound;
    };
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    // Staying quiet in a call takes two things together: the mute setting and a running phone call
    // or meeting. The last row has the phone call without the setting, and there the notification
    // is delivered.
    const Case cases[] = {
        {"plain, silent", [] {}, true, false},
        {"with voice prompt", [] { defaults()->setBool(true, kVoicePrompt); }, true, true},
        {"no notifications", [settings] { settings()->settingReceiveNotifyMsgType(2); }, false, false},
        {"do not disturb", [settings] { settings()->settingDoNotDisturbTime(60); }, false, false},
        {"quiet in a phone call",
         [settings, sip] {
             settings()->settingMuteNoticeInCall(true);
             sip->setInSIPCall(true);
         },
         false, false},
        {"quiet in a meeting",
         [this, settings] {
             settings()->settingMuteNoticeInCall(true);
             core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t{2}));
         },
         false, false},
        {"in a phone call but not quiet", [sip] { sip->setInSIPCall(true); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every setting that a case may change is put back first, as the helper, the defaults and
        // the phone helper keep their state from one case to the next.
        settings()->settingReceiveNotifyMsgType(KLNotificationSettingHelper::kNotifyAllMessages);
        settings()->settingDoNotDisturbTime(0);
        settings()->settingMuteNoticeInCall(false);
        // Only the notification of this case may be counted below, so those delivered earlier are
        // removed.
        centre.removeAllDeliveredNotifications();
        defaults()->setBool(false, kVoicePrompt);
        sip->setInSIPCall(false);
        core().clearAnswers();
        c.arrange();
        fire("11", "bob@corvane.example", 845123456);
        // Stops the test on a wrong count, because the lines below take the first entry of the
        // list without another check.
        ASSERT_EQ(centre.deliveredNotifications().size(), c.delivered ? 1u : 0u);
        if (!c.delivered)
            continue;
        const auto& note = centre.deliveredNotifications().front();
        EXPECT_EQ(note->title, "");
        // The title stays empty and the whole message is in the text, with the sender filled into
        // the localized format.
        EXPECT_EQ(note->informativeText, ns::str::formatv(format, "bob@corvane.example"));
        // The sound name is empty exactly when the case expects silence, so this one comparison
        // covers both directions.
        EXPECT_EQ(note->soundName.empty(), !c.sound);
    }
}

} // namespace
} // namespace ptuitest
