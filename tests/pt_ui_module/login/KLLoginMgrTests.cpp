// The sign-in window and its flows, driven through the booted module and
// the simulated core: the pages a user sees, what reached the core, and
// what is left behind after many sign-ins and sign-outs.
#include "pt_ui_module/LoaderFixture.h"

#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "login/KLLoginMutilLineTextField.h"
#include "login/KLThirdPartLoginButton.h"
#include "schedule/KLCalendarUtilHelper.h"
#include "updates/KLCheckUpdateManager.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Font.h"
#include "ns/HeldObjects.h"
#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/RunLoop.h"
#include "ns/SecureTextField.h"
#include "ns/TabView.h"

#include <algorithm>
#include <iterator>

namespace ptuitest {
namespace {

constexpr char kApp[] = "ICVPTAppAPI";
constexpr char kSettings[] = "ICVPTSettingHelper";
// Slots of the app interface's sign-in base.
constexpr int kSlotCanAccessWeb = 63;
constexpr int kSlotLogout = 64;
constexpr int kSlotCancelLogin = 68;
constexpr int kSlotLoginType = 72;
constexpr int kSlotGoogleToken = 76;
constexpr int kSlotLoginWithEmail = 83;
constexpr int kSlotOwnToken = 84;
constexpr int kSlotSavedUser = 85;
constexpr int kSlotSSOToken = 90;

class LoginMgrTest : public LoaderTest {
protected:
    // Started signed out: the window on its pre-login page, the core's
    // account not signed in.
    void startOnLoginWindow()
    {
        core().setAnswer(kApp, 1, kSlotCanAccessWeb, ns::Value(false));
        startSignedOut();
        ns::RunLoop::main().runFor(0.1);
        ASSERT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    }

    static void type(ns::TextField* field, const std::string& text)
    {
        field->setStringValue(text);
        login()->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", field));
    }

    // The calls to one slot since the last clear.
    std::vector<simcore::RecordedCall> callsTo(int slot) { return core().recorder().callsTo(kApp, 1, slot); }

    static std::string errorLine() { return login()->loginErrorMessage()->stringValue(); }
    static bool errorLineShown() { return !login()->loginErrorMessage()->isHidden(); }
    static std::string loc(const std::string& key) { return KXBundleHelper::localizedString(key); }
};

TEST_F(LoginMgrTest, StartsOnThePreLoginPageWithItsDefaultsRegistered)
{
    startOnLoginWindow();
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kPreLoginPage);
    EXPECT_FALSE(login()->progressBar()->isAnimating());
    const auto defaults = ns::UserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults->boolForKey("VoicePrompt"));
    EXPECT_FALSE(defaults->boolForKey("muteVideo"));
    EXPECT_EQ(defaults->objectForKey("DndSetting")["StartHour"].toString(), "17");
    EXPECT_EQ(defaults->objectForKey("DndSetting")["EndHour"].toString(), "9");
    EXPECT_EQ(login()->tabView()->numberOfTabViewItems(), 5);
}

TEST_F(LoginMgrTest, SignInIsEnabledOnlyForAValidEmailAndANonBlankPassword)
{
    startOnLoginWindow();
    struct Case {
        const char* email;
        const char* password;
        bool enabled;
    } cases[] = {
        {"ann@example.com", "secret", true},     {"  ann@example.com\n", "secret", true},
        {"ann@example", "secret", false},        {"ann", "secret", false},
        {"ann@example.com", "   ", false},       {"ann@example.com", "", false},
        {"", "secret", false},                   {"ann@@example.com", "secret", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + "/" + c.password);
        type(login()->loginUserNameField(), c.email);
        type(login()->loginPasswordField(), c.password);
        EXPECT_EQ(login()->loginButton()->isEnabled(), c.enabled);
    }
}

TEST_F(LoginMgrTest, ThePasswordReachesTheCoreExactlyAsTypedAndIsNeverShown)
{
    startOnLoginWindow();
    login()->switchToLoginTab();
    const std::string password = "  pass word\twith a tail of more than thirty-two characters \n";
    type(login()->loginUserNameField(), "ann@example.com");
    type(login()->loginPasswordField(), password);
    EXPECT_EQ(login()->loginPasswordField()->stringValue(), password) << "nothing is cut";
    EXPECT_EQ(login()->loginPasswordField()->accessibilityValue().toString().find("pass"), std::string::npos);
    core().recorder().clear();
    login()->loginButton()->performClick();
    const auto calls = callsTo(kSlotLoginWithEmail);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0].toString(), "ann@example.com");
    EXPECT_EQ(calls[0].arguments[1].toString(), password);
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(windowShown("KLMasterWindow")) << "the simulated core signs in";
}

TEST_F(LoginMgrTest, EachStartCodeOfTheOwnAccountGivesItsPageOrNotice)
{
    startOnLoginWindow();
    struct Case {
        int code;
        bool ssoOnly;
        const char* page;
        bool ssoTried;
    } cases[] = {
        {0, false, KLLoginMgr::kLoadingPage, false},
        {6001, false, KLLoginMgr::kSignInPage, false},
        {6005, false, KLLoginMgr::kSignInPage, false},
        {6005, true, KLLoginMgr::kLoadingPage, true},
        {42, false, KLLoginMgr::kLoadingPage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        core().setAnswer(kApp, 1, kSlotLoginWithEmail, ns::Value(c.code));
        core().setAnswer(kSettings, 0, 22, ns::Value(c.ssoOnly));
        core().setAnswer(kSettings, 0, 23, ns::Value(c.ssoOnly));
        login()->switchToLoginTab();
        type(login()->loginUserNameField(), "ann@example.com");
        type(login()->loginPasswordField(), "secret");
        core().recorder().clear();
        login()->loginButton()->performClick();
        ns::RunLoop::main().runFor(0);
        EXPECT_EQ(login()->selectedPage(), c.page);
        EXPECT_EQ(callsTo(kSlotSSOToken).size(), c.ssoTried ? 1u : 0u);
    }
}

TEST_F(LoginMgrTest, MessagingResultsGiveTheirPagesAndMessages)
{
    startOnLoginWindow();
    // Refused own-account sign-in: the e-mail page with the error line.
    std::string reason;
    core().fireEvent("app-event", {"8", "2"}, reason);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSignInPage);
    EXPECT_TRUE(errorLineShown());
    EXPECT_EQ(errorLine(), loc("LN_Incorrect_Email_Or_Password_34670"));
    EXPECT_EQ(login()->rememberTop()->constant(), 22);
    EXPECT_EQ(login()->loginTop()->constant(), 12);

    // The messaging service unreachable while signed out: the error page.
    core().fireEvent("app-event", {"8", "5"}, reason);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
    EXPECT_EQ(login()->errorLabel()->stringValue(), loc("LN_Login_UnableConnect_NewIM_56043"));
    EXPECT_EQ(login()->errorRetryButton()->title(), loc("LN_Connect_34670"));

    // Back: the e-mail page without the error.
    login()->onErrorCancelButton();
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSignInPage);
    EXPECT_FALSE(errorLineShown());
    EXPECT_EQ(login()->errorLabel()->stringValue(), "");
}

TEST_F(LoginMgrTest, WebSignInCodesGiveTheirPages)
{
    startOnLoginWindow();
    login()->webLoginNotification(1019);
    EXPECT_TRUE(errorLineShown());
    EXPECT_EQ(errorLine(), loc("LN_Account_Locked_41410"));

    login()->webLoginNotification(407);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
    EXPECT_EQ(login()->errorRetryButton()->title(), loc("Update"));
    EXPECT_FALSE(login()->errorRetryButton()->isHidden());
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    ASSERT_NE(updates, nullptr);
    core().recorder().clear();
    login()->errorRetryButton()->performClick();
    EXPECT_TRUE(updates->checkStarted()) << "the update check, not a sign-in";
    EXPECT_TRUE(callsTo(kSlotOwnToken).empty());

    core().recorder().clear();
    login()->webLoginNotification(2012);
    EXPECT_EQ(callsTo(kSlotGoogleToken).size(), 1u);

    login()->webLoginNotification(2025);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSignInPage);
}

TEST_F(LoginMgrTest, AuthenticationResultsWithMistypedValuesFailCleanly)
{
    startOnLoginWindow();
    login()->authSuccessfulWithInfo({{kAuthLoggedKey, false}, {kAuthErrorKey, "Denied"}});
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
    EXPECT_EQ(login()->errorLabel()->stringValue(), "Denied");

    login()->authSuccessfulWithInfo({{kAuthLoggedKey, false}});
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSignInPage);

    // A code of the wrong type reads as empty: no sign-in starts.
    login()->authSuccessfulWithInfo(
        {{kAuthLoggedKey, true}, {kAuthTypeKey, "google"}, {kAuthNewTypeKey, false}, {kAuthGoogleCodeKey, 7}});
    ns::RunLoop::main().runFor(0);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);

    login()->authSuccessfulWithInfo({{kAuthLoggedKey, true}, {kAuthTypeKey, "sso"}, {kAuthSSOTokenKey, "tok"}});
    ns::RunLoop::main().runFor(0);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kLoadingPage);
    EXPECT_TRUE(login()->progressBar()->isAnimating());
}

TEST_F(LoginMgrTest, SignOutAsksTheCoreToLogOutAndShowsTheSavedEmail)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    ASSERT_TRUE(windowShown("KLMasterWindow"));
    core().setAnswer(kApp, 1, kSlotSavedUser, ns::Value(ns::Dict{{"userName", "bob@example.com"}, {"password", ""}}));
    core().recorder().clear();
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
    const auto logout = callsTo(kSlotLogout);
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].arguments[0].toInt64(), 0);
    EXPECT_EQ(callsTo(kSlotCancelLogin).size(), 1u);
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    EXPECT_FALSE(windowShown("KLMasterWindow"));
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSignInPage);
    EXPECT_EQ(login()->userNameField(), "bob@example.com");
    EXPECT_EQ(login()->loginPasswordField()->stringValue(), "");
    EXPECT_FALSE(errorLineShown());
}

TEST_F(LoginMgrTest, TheSignOutReasonShowsOnceOnTheLoginPage)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    login()->setLogoutMinutes(15);
    login()->setShowE2EInfo(true);
    login()->signOutWithSwichAccount(false);
    EXPECT_TRUE(errorLineShown());
    EXPECT_NE(errorLine().find("15"), std::string::npos);
    EXPECT_FALSE(login()->showE2EInfo());
    login()->createMainWindow();
    login()->signOutWithSwichAccount(false);
    EXPECT_FALSE(errorLineShown()) << "consumed by the first sign-out";
}

TEST_F(LoginMgrTest, SwitchingAccountUsesTheSavedTokenAndHoldsNoPassword)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    core().setAnswer(kApp, 1, kSlotSavedUser,
                     ns::Value(ns::Dict{{"userName", "bob@example.com"}, {"password", "saved pw"}}));
    login()->signOutWithSwichAccount(true);
    EXPECT_EQ(login()->userNameField(), "bob@example.com");
    EXPECT_EQ(login()->loginPasswordField()->stringValue(), KLLoginMgr::kSavedPasswordMask);
    EXPECT_TRUE(login()->usesSavedPassword());
    EXPECT_TRUE(login()->loginButton()->isEnabled());

    // The token cannot start: the saved password is fetched for the call.
    core().setAnswer(kApp, 1, kSlotOwnToken, ns::Value(9));
    core().recorder().clear();
    login()->loginButton()->performClick();
    EXPECT_EQ(callsTo(kSlotOwnToken).size(), 1u);
    const auto calls = callsTo(kSlotLoginWithEmail);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[1].toString(), "saved pw");
    EXPECT_FALSE(login()->usesSavedPassword());
}

TEST_F(LoginMgrTest, EditingThePasswordDropsTheSavedOne)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    core().setAnswer(kApp, 1, kSlotSavedUser, ns::Value(ns::Dict{{"userName", "bob@example.com"}, {"password", "pw"}}));
    login()->signOutWithSwichAccount(true);
    type(login()->loginPasswordField(), "typed");
    EXPECT_FALSE(login()->usesSavedPassword());
    core().recorder().clear();
    login()->loginButton()->performClick();
    EXPECT_TRUE(callsTo(kSlotOwnToken).empty());
    ASSERT_EQ(callsTo(kSlotLoginWithEmail).size(), 1u);
    EXPECT_EQ(callsTo(kSlotLoginWithEmail)[0].arguments[1].toString(), "typed");
}

TEST_F(LoginMgrTest, ReconnectionRestartsOnlyWhenTheTokenSignInDidNotStart)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    // The partner's token sign-in answers YES for started (base 6, slot 35).
    struct Case {
        int type;
        int base;
        int slot;
        ns::Value answer;
        size_t tokenCalls;
    } cases[] = {
        {100, 1, kSlotOwnToken, ns::Value(0), 1},
        {100, 1, kSlotOwnToken, ns::Value(3), 2},  // asked again by the restart
        {96, 6, 35, ns::Value(true), 1},
        {96, 6, 35, ns::Value(false), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + c.answer.description());
        core().setAnswer(kApp, 1, kSlotLoginType, ns::Value(c.type));
        core().setAnswer(kApp, c.base, c.slot, c.answer);
        core().recorder().clear();
        login()->fbIMReconnecting();
        EXPECT_EQ(core().recorder().count(kApp, c.base, c.slot), c.tokenCalls);
    }
}

TEST_F(LoginMgrTest, PoliciesArrangeTheSignInMethods)
{
    struct Case {
        bool sso, google, facebook;
        double ssoY, googleY, facebookY;
    } cases[] = {
        {true, true, false, -56, -10, -26},
        {false, true, false, -50, -10, 10},
        {false, false, true, -50, 10, 36},
        {true, false, false, -56, -50, 10},
    };
    startOnLoginWindow();
    for (const Case& c : cases) {
        core().setAnswer(kSettings, 0, 24, ns::Value(c.sso));
        core().setAnswer(kSettings, 0, 22, ns::Value(c.google));
        core().setAnswer(kSettings, 0, 23, ns::Value(c.facebook));
        login()->ssoCenterY()->setConstant(-56);
        login()->googleCenterY()->setConstant(-10);
        login()->facebookCenterY()->setConstant(36);
        login()->relayoutSpecialLoginButtons();
        EXPECT_EQ(login()->loginSSOButton()->isHidden(), c.sso);
        EXPECT_EQ(login()->loginGoogleButton()->isHidden(), c.google);
        EXPECT_EQ(login()->loginFacebookButton()->isHidden(), c.facebook);
        EXPECT_EQ(login()->ssoCenterY()->constant(), c.ssoY);
        EXPECT_EQ(login()->googleCenterY()->constant(), c.googleY);
        EXPECT_EQ(login()->facebookCenterY()->constant(), c.facebookY);
    }
}

TEST_F(LoginMgrTest, TheRestrictedDomainNoticeListsTheNonEmptyDomains)
{
    EXPECT_EQ(KLLoginMgr::restrictedLoginDomainText({}), "");
    EXPECT_EQ(KLLoginMgr::restrictedLoginDomainText({"", ""}), "");
    const std::string text = KLLoginMgr::restrictedLoginDomainText({"a.com", "", "c.org"});
    EXPECT_NE(text.find("\na.com\nc.org"), std::string::npos);
    EXPECT_EQ(text.rfind("c.org"), text.size() - 5);
}

TEST_F(LoginMgrTest, ClosingTheWindowCancelsTheSignInAndQuits)
{
    startOnLoginWindow();
    core().recorder().clear();
    login()->window()->performClose();
    EXPECT_EQ(callsTo(kSlotCancelLogin).size(), 1u);
    EXPECT_TRUE(ns::Application::shared().hasTerminated());
}

TEST_F(LoginMgrTest, ThirdPartyButtonWidthFollowsItsImageAndTitle)
{
    auto button = ns::make<KLThirdPartLoginButton>(ns::Rect(0, 0, 10, 36));
    EXPECT_EQ(button->getWidth(), 10);
    button->setImage(ns::make<ns::Image>(ns::Size{18, 18}));
    button->setTitle("Sign in");
    const double title = ns::Font::systemFont(13)->sizeOfString("Sign in").width;
    EXPECT_DOUBLE_EQ(button->getWidth(), 36 + title + 10);
    button->setFrame({0, 0, 400, 36});
    EXPECT_EQ(button->getWidth(), 400);
    EXPECT_EQ(button->intrinsicContentSize().height, 36);
}

TEST_F(LoginMgrTest, AThousandSignInsAndOutsLeaveNothingBehind)
{
    start();
    ns::RunLoop::main().runFor(1);
    ASSERT_TRUE(windowShown("KLMasterWindow"));
    const void* anchor = reinterpret_cast<const void*>(&KLLoginMgr::registerDefaultSettings);
    // One cycle first: what the first sign-out makes once (and keeps for the
    // module's life) is not a leak of the cycles.
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
    std::string first;
    core().fireEvent("app-event", {"7", "0"}, first);
    ns::RunLoop::main().runFor(1);
    const std::vector<std::string> heldBefore = ns::HeldObjects::inImageOf(anchor);
    const size_t windowsBefore = ns::Application::shared().windows().size();
    for (int i = 1; i < 1000; ++i) {
        KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(i % 2 == 0));
        ns::RunLoop::main().runFor(0.01);
        std::string reason;
        core().fireEvent("app-event", {"7", "0"}, reason);
        ns::RunLoop::main().runFor(0.01);
    }
    ns::RunLoop::main().runFor(1);
    EXPECT_TRUE(windowShown("KLMasterWindow"));
    EXPECT_EQ(ns::Application::shared().windows().size(), windowsBefore);
    std::vector<std::string> heldAfter = ns::HeldObjects::inImageOf(anchor);
    std::vector<std::string> before = heldBefore;
    std::sort(before.begin(), before.end());
    std::sort(heldAfter.begin(), heldAfter.end());
    std::vector<std::string> added;
    std::set_difference(heldAfter.begin(), heldAfter.end(), before.begin(), before.end(), std::back_inserter(added));
    // Timers of their own period (the pop-ups' quiet time) may have run out
    // meanwhile; nothing may have been added or piled up.
    EXPECT_TRUE(added.empty()) << ::testing::PrintToString(added);
    EXPECT_LE(heldAfter.size(), before.size());
}

} // namespace
} // namespace ptuitest
