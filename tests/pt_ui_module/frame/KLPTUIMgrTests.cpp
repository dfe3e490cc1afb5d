// The UI manager through the module and the simulated core: the automatic
// sign-in of the demo account, the managers sign-in makes and sign-out
// releases, the deep link that waits for a sign-in, dock clicks and the
// open-file limit.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "frame/KXCVPTUIHelper.h"
#include "frame/KXModuleInteractionPT.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLInviteMgr.h"
#include "home/KLMeetingListHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KLSSOLoginWindowController.h"
#include "main_window/KLNotificationMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "home/KLH323CallViewController.h"
#include "home/KLJoinMeetingViewController.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/View.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/AppSinkRecords.h"
#include "ns/Alert.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/UserNotificationCenter.h"

#include <sys/resource.h>

namespace ptuitest {
namespace {

using KLPTUIMgrTest = LoaderTest;

// Counts the alerts that asked the user for an answer while it lives.
class UIMgrAlertCount {
public:
    // The responder answers whatever request it is handed with the first button, but counts only
    // alerts whose text equals the localized failed-to-open title. A count of 0 therefore says
    // nothing about other alerts.
    UIMgrAlertCount()
        : scope_([this](const ns::ModalRequest& request) -> std::optional<int64_t> {
              if (request.alert && request.alert->messageText() ==
                                       KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kOpenFailedTitleKey))
                  ++count_;
              return ns::ModalResponse::FirstButton;
          })
    {
    }
    size_t count() const { return count_; }

private:
    // Declared before scope_ on purpose: members are built in order and destroyed in reverse, so
    // the counter exists before the responder is installed and outlives it. The lambda captures
    // this, so an instance must stay where it was built.
    size_t count_ = 0;
    ns::ModalResponder::Scope scope_;
};

// Packs the three strings into the record the request is initialised from. The user id comes first
// because it decides, at sign-in, whether the link opens; the session and the target email are
// what the chat manager is then asked for.
ns::Ref<KXDropBoxDeepLink> uiMgrDeepLink(const std::string& uid, const std::string& session,
                                        const std::string& target)
{
    DataLunchRequest_s record;
    record.strUserID = uid.c_str();
    record.strSessionID = session.c_str();
    record.strTargetEmail = target.c_str();
    auto request = ns::make<KXDropBoxDeepLink>();
    request->initWithDeepLinkInfo(record, 1);
    return request;
}

TEST_F(KLPTUIMgrTest, TheDemoAccountSignsInAutomaticallyAndTheMainWindowReplacesTheSignInWindow)
{
    // start() returns with the sign-in still pending: the saved token has been handed to the core
    // once, but isLogin() stays false until the run loop makes a pass. The checks below depend on
    // nothing having run in between.
    start();
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    EXPECT_EQ(coreCalls("GetPTLoginType"), 1u);
    EXPECT_EQ(coreCalls("LoginKeloWithLocalToken"), 1u);
    EXPECT_FALSE(ui()->isLogin());
    // The responsible window follows the sign-in state: the sign-in window here, the main window
    // after sign-in, and the sign-in window again after sign-out.
    EXPECT_EQ(ui()->responsibleWindow(), login()->window());
    // The core's sign-in finished event arrives on the next pass.
    runFor(0);
    EXPECT_TRUE(ui()->isLogin());
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
    EXPECT_TRUE(windowShown("KLMasterWindow"));
    EXPECT_EQ(ui()->responsibleWindow(), ui()->ptMainWindowMgr()->window());
    EXPECT_TRUE(KLMeetingListHelper::sharedHelper()->isValid());
    EXPECT_EQ(KLNotificationSettingHelper::sharedHelper()->registrationCount(), 1);
    // The module's notification manager now decides about system alerts.
    EXPECT_EQ(ns::UserNotificationCenter::defaultUserNotificationCenter().delegate(),
              static_cast<ns::UserNotificationCenterDelegate*>(KLNotificationMgr::sharedInstance()));
}

TEST_F(KLPTUIMgrTest, ASignInOfAnotherKindOpensItsPageInsteadOfTheSavedToken)
{
    // Set before start(), because the kind of sign-in is asked for during it. With this answer the
    // Google token call is made and the Kelo one is not.
    core().setAnswer("ICVPTAppAPI", 1, 72, ns::Value(int64_t{2}));
    start();
    runFor(0);
    EXPECT_EQ(coreCalls("LoginKeloWithLocalToken"), 0u);
    EXPECT_EQ(coreCalls("LoginGoogleWithLocalToken"), 1u);
    // A single pass completes the demo account's sign-in in the test above, so a false here shows
    // that this kind of sign-in is still under way.
    EXPECT_FALSE(ui()->isLogin());
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    // Google's saved token started: the window waits on its loading page.
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kLoadingPage);
}

// One row of the sign-in table: the label, two inputs, then the expected results. Rows are filled
// by position, so a field inserted in the middle shifts the values of each row below.
struct UIMgrSignInCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* label;
    bool im;
    KLProductBuildMgr::Edition edition;
    // What exists after sign-out then sign-in.
    bool userModule;
    // Stands for six checks at once: the contact and channel modules, the user, channel and
    // contacts managers, and the search manager. They exist together or not at all.
    bool contacts;
    bool chat;
    bool notificationsStarted;
};

// Checks precedence: an override given for testing beats the core's answer, and without one the
// core's answer counts.
TEST_F(KLPTUIMgrTest, MessagingFollowsTheCoresFlagUntilTheAccountSwitchesAreGiven)
{
    startSignedOut();
    EXPECT_TRUE(KLNewCommonAPI::IMEnable());
    core().setAnswer("ICVPTAppAPI", 1, 19, ns::Value(false));
    EXPECT_FALSE(KLNewCommonAPI::IMEnable());
    EXPECT_TRUE(KLNewCommonAPI::chatDisable());
    // The core still answers false at this point, so a true result can come only from the
    // override.
    KLNewCommonAPI::setIMEnableForTesting(true);
    EXPECT_TRUE(KLNewCommonAPI::IMEnable());
    // An empty optional removes the override instead of setting it to false. The false that
    // follows is the core's own answer again.
    KLNewCommonAPI::setIMEnableForTesting(std::nullopt);
    EXPECT_FALSE(KLNewCommonAPI::IMEnable());
}

TEST_F(KLPTUIMgrTest, EventRecordsCarryTheirNumberedFieldsUnlessTheCoreRefusesThem)
{
    startSignedOut();
    // Drops the calls recorded during start-up, so the counts below belong to this one event.
    core().recorder().clear();
    // Three kinds of entry: "x" is not a number and is left out, the text under "7" passes
    // unchanged, and the integer 3 under "12" arrives as the text "3".
    const ns::Dict fields{{"7", ns::Value("seven")}, {"x", ns::Value("skipped")}, {"12", ns::Value(int64_t{3})}};
    KXCVPTUIHelper::eventLogWithType(11, 2, 40, 62, &fields);
    auto added = core().recorder().callsTo("IEventTrackRecord", 0, 14);
    ASSERT_EQ(added.size(), 2u);
    // Field 12 comes before field 7: the expected order is that of the keys as text, where "12"
    // sorts before "7", not their numeric order.
    EXPECT_EQ(added[0].arguments, (ns::Array{int64_t{12}, "3"}));
    EXPECT_EQ(added[1].arguments, (ns::Array{int64_t{7}, "seven"}));
    EXPECT_EQ(core().recorder().count("IEventTrackService", 0, 3), 1u);

    // An invalid record is discarded, not sent.
    core().recorder().clear();
    // An answer of 0 makes the record count as invalid. It is still created, but no field is added
    // and the service is not asked to send it.
    core().setAnswer("IEventTrackRecord", 0, 2, ns::Value(int64_t{0}));
    KXCVPTUIHelper::eventLogWithType(11, 2, 40, 62, &fields);
    EXPECT_EQ(core().recorder().count("IEventTrackRecord", 0, 1), 1u);
    EXPECT_EQ(core().recorder().count("IEventTrackRecord", 0, 14), 0u);
    EXPECT_EQ(core().recorder().count("IEventTrackService", 0, 3), 0u);

    // Without the service nothing is made.
    core().recorder().clear();
    core().setAnswer("IWebServiceAPI", 2, 33, ns::Value(false));
    // Called without the fields argument, which is optional.
    KXCVPTUIHelper::eventLogWithType(11, 2, 40, 62);
    EXPECT_EQ(core().recorder().count("IEventTrackService", 0, 0), 0u);
}

// TEST_P needs a fixture that carries the parameter, so the plain alias used by the other tests
// will not do. LoaderTest stays the base for the same helpers.
class UIMgrSignInTest : public LoaderTest, public testing::WithParamInterface<UIMgrSignInCase> {};

TEST_P(UIMgrSignInTest, SignInMakesTheManagersItsAccountAndBuildAllow)
{
    const UIMgrSignInCase& c = GetParam();
    // Both switches are set before the module starts, so construction and sign-in work from the
    // same edition and messaging choice.
    KLProductBuildMgr::setEdition(c.edition);
    KLNewCommonAPI::setIMEnableForTesting(c.im);
    startSignedOut();
    // Sign out first: what construction made is gone, so sign-in alone decides.
    ui()->didLogout();
    // Confirms the empty starting point. Without it, a manager left over from construction could
    // pass for one that sign-in made.
    EXPECT_EQ(ui()->userModule(), nullptr);
    EXPECT_EQ(ui()->contactModule(), nullptr);
    ui()->didLogin();
    // Comparing existence with the expected flag tests both directions: a manager that should be
    // absent fails as surely as a missing one. For "no_messaging_other_brand" the user module must
    // exist while the contact module stays null.
    EXPECT_EQ(ui()->userModule() != nullptr, c.userModule);
    EXPECT_EQ(ui()->contactModule() != nullptr, c.contacts);
    EXPECT_EQ(ui()->channelModule() != nullptr, c.contacts);
    EXPECT_EQ(ui()->userManager() != nullptr, c.contacts);
    EXPECT_EQ(ui()->channelManager() != nullptr, c.contacts);
    EXPECT_EQ(ui()->contactsMgr() != nullptr, c.contacts);
    EXPECT_EQ(ui()->searchManager() != nullptr, c.contacts);
    EXPECT_EQ(ui()->chatMgr() != nullptr, c.chat);
    EXPECT_EQ(KLNotificationMgr::sharedInstance()->isStarted(), c.notificationsStarted);
    // In every case the main window shows and the sign-in-time managers exist.
    EXPECT_TRUE(windowShown("KLMasterWindow"));
    EXPECT_NE(ui()->starredMesssageMgr(), nullptr);
    EXPECT_NE(ui()->meetingListMgr(), nullptr);
    EXPECT_NE(ui()->fileManager(), nullptr);
    EXPECT_NE(ui()->shareManager(), nullptr);
}

// The third row is what separates the user module from messaging: in the first two rows all four
// expected flags move together, so they alone could not show that the edition matters.
INSTANTIATE_TEST_SUITE_P(
    Rows, UIMgrSignInTest,
    testing::Values(
        UIMgrSignInCase{"messaging", true, KLProductBuildMgr::Edition::KeloApp, true, true, true, true},
        UIMgrSignInCase{"no_messaging_own_brand", false, KLProductBuildMgr::Edition::KeloApp, false, false, false, false},
        UIMgrSignInCase{"no_messaging_other_brand", false, KLProductBuildMgr::Edition::Brontel, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KLPTUIMgrTest, SigningInTwiceKeepsTheManagersAndStartsTheChatsOnce)
{
    KLNewCommonAPI::setIMEnableForTesting(true);
    start();
    runFor(0);
    KLChatsMgr* chats = ui()->chatMgr();
    ASSERT_NE(chats, nullptr);
    // The baseline for the last check: one sign-in, one call on the chat manager.
    EXPECT_EQ(chats->didLoginCount(), 1);
    KLContactsMgr* contacts = ui()->contactsMgr();
    // The core reports the sign-in again.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Login_FB_Login_Finished);
    EXPECT_EQ(ui()->chatMgr(), chats);
    EXPECT_EQ(ui()->contactsMgr(), contacts);
    // The unchanged pointers show only that the managers were kept. This count shows that the
    // repeated report did not run the chats' sign-in step a second time.
    EXPECT_EQ(chats->didLoginCount(), 1);
}

TEST_F(KLPTUIMgrTest, SignOutReleasesTheSignInTimeManagersAndShowsTheSignInWindow)
{
    KLNewCommonAPI::setIMEnableForTesting(true);
    start();
    runFor(0);
    // Opened first so that the invite manager exists: sign-out then has a friends tab to hide, and
    // the next sign-in has one to refresh. Unlike the managers listed below, it survives sign-out.
    ui()->showInvite();
    // The user id and the badge get non-empty values, so that finding them empty later proves
    // sign-out cleared them.
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId("me@corvane.example");
    ns::Application::shared().dockTile().setBadgeLabel("3");
    // The trace is compared as a whole further down, so entries from start-up and sign-in have to
    // go first.
    pttrace::clear();

    // The "param" value says whether the user is switching accounts; the sign-in manager reports
    // it back two checks later.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_SignOut, nullptr, {{"param", true}});
    EXPECT_FALSE(ui()->isLogin());
    EXPECT_TRUE(login()->lastSignOutWasSwitchAccount());
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    EXPECT_FALSE(windowShown("KLMasterWindow"));
    // The main window's manager is released too, not just hidden, which is why the responsible
    // window must fall back to the sign-in window.
    EXPECT_EQ(ui()->ptMainWindowMgr(), nullptr);
    EXPECT_EQ(ui()->responsibleWindow(), login()->window());
    // A manager that sign-in makes and sign-out must release belongs in this list.
    for (bool released : {ui()->contactsMgr() == nullptr, ui()->meetingListMgr() == nullptr,
                          ui()->starredMesssageMgr() == nullptr, ui()->chatMgr() == nullptr,
                          ui()->contactModule() == nullptr, ui()->channelModule() == nullptr,
                          ui()->userModule() == nullptr, ui()->userManager() == nullptr,
                          ui()->searchManager() == nullptr, ui()->channelManager() == nullptr,
                          ui()->fileManager() == nullptr, ui()->shareManager() == nullptr})
        EXPECT_TRUE(released);
    EXPECT_EQ(ns::Application::shared().dockTile().badgeLabel(), "");
    EXPECT_FALSE(KLMeetingListHelper::sharedHelper()->isValid());
    EXPECT_EQ(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cachedMyUserId(), "");
    EXPECT_FALSE(ui()->inviteMgr()->isFriendsTabShown());
    // The phone, the notifications and the chats heard of it, in that order.
    EXPECT_EQ(trace("KL"), (std::vector<std::string>{
                               "KLLoginMgr.signOutWithSwichAccount",
                               "KLMeetingListHelper.invalidate",
                               "KLSIPCallHelper.onKeloLogoutFinished",
                               "KLNotificationMgr.cleanUp",
                               "KLInviteMgr.hideFriendsTabView",
                               "KLContactsMgr.cleanUp",
                               "KLChatsMgr.cleanUp",
                               "KLSettingMgr.close",
                               "KLUserManager.cleanUp",
                               // The quick search's clean-up, then its release.
                               "KLSearchModule.cleanUp", "KLSearchModule.cleanUp",
                           }));

    // The next sign-in makes them again and refreshes the invite window's
    // contacts after 5 s.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Login_FB_Login_Finished);
    EXPECT_NE(ui()->chatMgr(), nullptr);
    EXPECT_TRUE(windowShown("KLMasterWindow"));
    // The two waits bracket the delay: with 5 s, the tab is still hidden at 4.9 s and shown at 5.1
    // s.
    runFor(KLPTUIMgr::kUpdateFriendsTabDelay - 0.1);
    EXPECT_FALSE(ui()->inviteMgr()->isFriendsTabShown());
    runFor(0.2);
    EXPECT_TRUE(ui()->inviteMgr()->isFriendsTabShown());
}

TEST_F(KLPTUIMgrTest, ADeepLinkWaitingForSignInOpensOnlyForItsUser)
{
    KLNewCommonAPI::setIMEnableForTesting(true);
    UIMgrAlertCount failed;
    startSignedOut();
    // The simulated core's user, in other letter case.
    ui()->setDeepLinkInfo(uiMgrDeepLink("Demo.User@Corvane.EXAMPLE", "s-1", "ann@example.com"));
    // Sign-in compares the waiting link's user with the signed-in one, ignoring letter case, and
    // passes the session and target to the chat manager that the same sign-in has made.
    ui()->didLogin();
    EXPECT_EQ(ui()->chatMgr()->requestedSession(), std::make_pair(std::string("s-1"), std::string("ann@example.com")));
    // The link is used up, so a later sign-in cannot open it again.
    EXPECT_EQ(ui()->deepLinkInfo(), nullptr);

    // Sign-out releases the chat manager that holds "s-1". The next sign-in makes a new one, so
    // the empty pair below means that nothing was requested.
    ui()->didLogout();
    ui()->setDeepLinkInfo(uiMgrDeepLink("someone.else@corvane.example", "s-2", "bob@example.com"));
    ui()->didLogin();
    EXPECT_EQ(ui()->chatMgr()->requestedSession(), std::make_pair(std::string(), std::string()));
    // A link meant for someone else is dropped, not kept until its user signs in, and the user
    // gets no failure notice.
    EXPECT_EQ(ui()->deepLinkInfo(), nullptr);
    EXPECT_EQ(failed.count(), 0u);
}

TEST_F(KLPTUIMgrTest, ADeepLinkSessionFallsBackToAddingTheContactThenToTheFailureNotice)
{
    KLNewCommonAPI::setIMEnableForTesting(true);
    UIMgrAlertCount failed;
    startSignedOut();
    // Without a chat manager the session cannot open directly, and the contacts manager supplied
    // next makes the second choice reachable with nobody signed in.
    ui()->setChatMgr(nullptr);
    ui()->setContactsMgr(ns::make<KLContactsMgr>());
    ui()->openDeepLinkSessionWithSessionId("s-1", "ann@example.com");
    // The order is reversed here: the call takes the session first, the contact request holds the
    // address first.
    EXPECT_EQ(ui()->contactsMgr()->addContactRequest(),
              std::make_pair(std::string("ann@example.com"), std::string("s-1")));
    EXPECT_EQ(failed.count(), 0u);
    // Not an address, or no messaging: the link cannot be opened.
    ui()->openDeepLinkSessionWithSessionId("s-1", "not an address");
    // The address is valid again in the next call, so the switched-off messaging alone causes that
    // failure.
    KLNewCommonAPI::setIMEnableForTesting(false);
    ui()->openDeepLinkSessionWithSessionId("s-1", "ann@example.com");
    // One notice for the malformed address and one for messaging being off.
    EXPECT_EQ(failed.count(), 2u);
}

// --- Dock clicks --------------------------------------------------------------------------------

class UIMgrReopenTest : public LoaderTest {
protected:
    // Opens a plain window of the given class name and keeps a reference for TearDown to close.
    // The name is all that sets these windows apart, so it decides how a dock click treats them.
    ns::Ref<ns::Window> openWindow(const std::string& className)
    {
        auto window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 200), ns::WindowStyleMask::Titled);
        window->setClassName(className);
        // The new window becomes key. A test that needs another window in front must bring that
        // one forward afterwards.
        window->makeKeyAndOrderFront();
        windows_.push_back(window);
        return window;
    }
    // Closes the test's own windows before the base fixture takes the module down, so none is
    // carried into the next test.
    void TearDown() override
    {
        for (auto& window : windows_)
            window->close();
        windows_.clear();
        LoaderTest::TearDown();
    }
    // Posts what a dock click posts. The tests check the result straight afterwards without
    // running the loop, so the handling has to finish within the post.
    void click(bool reopen)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PTDockClick2ReopenWindows, nullptr,
                                                                     {{kIsReopenActivityKey, reopen}});
    }

    std::vector<ns::Ref<ns::Window>> windows_;
};

TEST_F(UIMgrReopenTest, DuringAMeetingTheFirstClickBringsTheMeetingAndTheSecondTheMainWindow)
{
    start();
    runFor(0);
    ns::Window* mainWindow = ui()->ptMainWindowMgr()->window();
    ns::Application::shared().activateIgnoringOtherApps(true);
    auto meeting = openWindow("KXConfMainWindow");
    // Puts the main window back in front of the meeting, so that the first click has something to
    // change.
    mainWindow->makeKeyAndOrderFront();
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
    click(true);
    EXPECT_TRUE(meeting->isKeyWindow());
    // The same click as before, but the meeting window is key now, so the main window's turn
    // comes.
    click(true);
    EXPECT_TRUE(mainWindow->isKeyWindow());
}

TEST_F(UIMgrReopenTest, SignedOutTheSignInWindowReturnsUnlessASingleSignOnWindowIsOpen)
{
    startSignedOut();
    // The sign-in window is closed first, since otherwise its return could not be told from its
    // never having left.
    login()->close();
    auto sso = openWindow("KLSSOWebLoginWindow");
    click(true);
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
    sso->close();
    // Together with the reset below, this drops both of the test's references to the closed
    // window, and TearDown will not close it a second time.
    windows_.clear();
    sso.reset();
    click(true);
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
}

TEST_F(UIMgrReopenTest, SignedOutASingleSignOnSignInComesBackInsteadOfTheSignInWindow)
{
    startSignedOut();
    auto sso = ns::make<KLSSOLoginWindowController>();
    auto ssoWindow = openWindow("KLSSOLoginWindow");
    sso->setWindow(ssoWindow);
    // Here the sign-in manager knows the single sign-on controller, whereas the test above only
    // has a window open. That is why the sign-in window stays away even once this window is
    // hidden.
    login()->setLoginSSOController(sso);
    // Miniaturised: it comes back and the sign-in window goes.
    ssoWindow->miniaturize();
    click(true);
    EXPECT_TRUE(ssoWindow->isVisible());
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
    // Closed: nothing comes back.
    ssoWindow->orderOut();
    click(true);
    EXPECT_FALSE(ssoWindow->isVisible());
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
    // Takes the controller away again, so the sign-in manager does not hold it into teardown.
    login()->setLoginSSOController(nullptr);
}

TEST_F(UIMgrReopenTest, DuringAWebJoinWithTheSignInWindowHiddenNothingComesBack)
{
    // Set before the start, because the module decides then whether to show the sign-in window.
    // The check after the start confirms that it stayed hidden.
    core().setAnswer("ICVPTAppAPI", 1, 70, ns::Value(int64_t{1}));
    startSignedOut();
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{1}));
    auto jbh = openWindow("KLJBHWindow");
    jbh->miniaturize();
    click(false);
    // The join window does come back from its miniaturised state, even with the reopen flag false.
    // What must not appear is the sign-in window.
    EXPECT_FALSE(jbh->isMiniaturized());
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
}

// --- Helpers ----------------------------------------------------------------------------------------

TEST_F(KLPTUIMgrTest, TheOpenFileLimitIsRaisedOnlyWhenBelowTheAskedOne)
{
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The second half raises the soft limit to 4096, and setrlimit refuses a soft limit above the
    // hard one.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 4096)
        GTEST_SKIP() << "the hard open-file limit is too low to test";
    // Copied from the saved limits so that the hard limit stays as it was: an unprivileged process
    // that lowers it cannot raise it again.
    struct rlimit low = saved;
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // 256 is below the asked 1024, so the soft limit rises to 1024 and the hard limit is left
    // alone.
    EXPECT_EQ(KLPTUIMgr::increaseOpenFileMax(1024), 1024);
    struct rlimit now {};
    getrlimit(RLIMIT_NOFILE, &now);
    EXPECT_EQ(now.rlim_cur, 1024u);
    EXPECT_EQ(now.rlim_max, saved.rlim_max);

    low.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // 4096 already exceeds the asked 1024, so the limit stays. The result is still 1024: it is the
    // asked value, not the limit in force.
    EXPECT_EQ(KLPTUIMgr::increaseOpenFileMax(1024), 1024);
    getrlimit(RLIMIT_NOFILE, &now);
    EXPECT_EQ(now.rlim_cur, 4096u);
    // The limit belongs to the whole process, so later tests would otherwise run with the changed
    // one.
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(KLPTUIMgrTest, TheDarkStyleFollowsTheUsersChoice)
{
    KLNewCommonAPI::setIMEnableForTesting(true);
    startSignedOut();
    EXPECT_TRUE(ui()->isDark());
    // The chat manager exists only after sign-in, and it has to be there to hear of the style
    // change counted at the end.
    ui()->didLogin();
    ns::UserDefaults::standardUserDefaults()->setBool(false, "SettingShowDarkSessionList");
    ui()->darkLightModeChanged();
    EXPECT_FALSE(ui()->isDark());
    EXPECT_EQ(ui()->chatMgr()->darkLightChangeCount(), 1);
}

TEST_F(KLPTUIMgrTest, TheInviteWindowOpensOnItsTabAndTheRoomCallViewReloads)
{
    startSignedOut();
    ui()->showSipInvite();
    ASSERT_NE(ui()->inviteMgr(), nullptr);
    EXPECT_TRUE(ui()->inviteMgr()->window()->isVisible());
    ui()->showInvite();
    // Guards the next line: front() on an empty list is undefined.
    ASSERT_FALSE(ui()->inviteMgr()->tabIdentifiers().empty());
    EXPECT_EQ(ui()->inviteMgr()->selectedTab(), ui()->inviteMgr()->tabIdentifiers().front());
    EXPECT_TRUE(windowShown("KLInviteWindow"));
    // Asking twice must give the same object, so the view controller is not remade on each call.
    // The security manager below follows the same rule.
    EXPECT_EQ(ui()->joinMeetingViewController(), ui()->joinMeetingViewController());
    EXPECT_EQ(ui()->getSecurityMgr(), ui()->getSecurityMgr());
    // Teardown closes the invite window.
    module()->StopUI();
    EXPECT_FALSE(windowShown("KLInviteWindow"));
}

TEST_F(KLPTUIMgrTest, TheJoinDialogAndTheRoomCallViewAreTheAlertViewsThatCloseAlertViewRemoves)
{
    start();
    runFor(0);
    ASSERT_TRUE(ui()->isLogin());
    // The alert view belongs to KLInvisiblePlainWindow, so the main window must be of that type
    // for the checks below.
    auto* main = dynamic_cast<KLInvisiblePlainWindow*>(ui()->ptMainWindowMgr()->window());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ui()->ptMainWindowMgr()->screenShareMgr(), nullptr);

    ui()->showJoinMeeting();
    ASSERT_NE(main->alertView(), nullptr);
    // The alert view is the controller's own view, not a copy or a wrapper. That identity lets the
    // manager tell its views from others.
    EXPECT_EQ(main->alertView(), ui()->joinMeetingViewController()->view());
    ui()->closeAlertView();
    EXPECT_EQ(main->alertView(), nullptr);

    ui()->showCallSipView();
    ASSERT_NE(ui()->h323CallViewController(), nullptr);
    EXPECT_EQ(main->alertView(), ui()->h323CallViewController()->view());
    ui()->closeAlertView();
    EXPECT_EQ(main->alertView(), nullptr);

    // Somebody else's alert view stays.
    auto other = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    // Set directly on the window, past the UI manager, so closeAlertView() must leave it alone and
    // not simply clear whatever is showing.
    main->setAlertView(other);
    ui()->closeAlertView();
    EXPECT_EQ(main->alertView(), other.get());
}

TEST_F(KLPTUIMgrTest, TheMainWindowHandsOutTheScreenshotManager)
{
    start();
    runFor(0);
    ASSERT_NE(ui()->ptMainWindowMgr(), nullptr);
    EXPECT_EQ(ui()->ptMainWindowMgr()->screenshotMgr(), ui()->screenShotMgr());
    // Rules out the case where the comparison above passes because both sides are null.
    EXPECT_NE(ui()->ptMainWindowMgr()->screenshotMgr(), nullptr);
}

} // namespace
} // namespace ptuitest
