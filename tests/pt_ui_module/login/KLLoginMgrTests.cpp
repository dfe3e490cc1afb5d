// The sign-in window and its flows, driven through the booted module and
// the simulated core: the pages a user sees, what reached the core, and
// what is left behind after many sign-ins and sign-outs.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KXFBAuthHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIEventCenter.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLUserModule.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "login/KLLoginMutilLineTextField.h"
#include "login/KLLoignAccessibilityTextFieldCell.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/widgets/KLAccessibilityButtonCell.h"
#include "login/KLThirdPartLoginButton.h"
#include "schedule/KLCalendarUtilHelper.h"
#include "simcore/SimMessenger.h"
#include "updates/KLCheckUpdateManager.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLSecureTextFieldCell.h"
#include "KCommonUI/KLTextFieldCell.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/HTTPCookieStorage.h"
#include "ns/HeldObjects.h"
#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/ScreenReader.h"
#include "ns/SecureTextField.h"
#include "ns/TabView.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <iterator>

namespace ptuitest {
namespace {

// The simulated core is addressed by interface name, base number and slot number. A wrong number
// still compiles and then answers or counts some other call, so these constants and the bare
// numbers further down must follow the interface's real order.
constexpr char kApp[] = "ICVPTAppAPI";
constexpr char kSettings[] = "ICVPTSettingHelper";
// Slots of the app interface's sign-in base.
constexpr int kSlotCanAccessWeb = 63;
// Its first argument is read as a number in the tests below: 0 for a plain sign-out, 1 when
// another device has taken the account over.
constexpr int kSlotLogout = 64;
constexpr int kSlotCancelLogin = 68;
constexpr int kSlotLoginType = 72;
constexpr int kSlotGoogleToken = 76;
// Argument 0 is the e-mail and argument 1 the password. The number answered is the start code that
// decides which page the window shows next.
constexpr int kSlotLoginWithEmail = 83;
// Answers a start code: 0 means the token sign-in is under way. The non-zero answers used below, 3
// and 9, mean it did not start and the manager has to go on another way.
constexpr int kSlotOwnToken = 84;
// Answers a dictionary with "userName" and "password". Tests set it before a sign-out, because the
// sign-out itself fills the login page from it.
constexpr int kSlotSavedUser = 85;
constexpr int kSlotSSOToken = 90;

// Tests begin either signed out through startOnLoginWindow() or signed in through start(). They
// then clear the recorder right before the action under test, so that the counts from callsTo()
// belong to that action and not to the start-up.
class LoginMgrTest : public LoaderTest {
protected:
    // Started signed out: the window on its pre-login page, the core's
    // account not signed in.
    void startOnLoginWindow()
    {
        // Set ahead of the start, so that a question asked while the module boots already gets
        // this answer.
        core().setAnswer(kApp, 1, kSlotCanAccessWeb, ns::Value(false));
        startSignedOut();
        // Gives work that start-up has put off to the run loop time to finish before the window is
        // looked for.
        ns::RunLoop::main().runFor(0.1);
        // A fatal assertion leaves only this helper, not the test that called it. When it fails,
        // later failures in the same test are probably just its consequences.
        ASSERT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    }

    // Stands in for a person typing. The text goes in first and the change notice is then handed
    // to the manager directly with the field as its object, so the manager finds the new text when
    // it reacts, for instance when it enables the button or drops a saved password.
    static void type(ns::TextField* field, const std::string& text)
    {
        field->setStringValue(text);
        login()->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", field));
    }

    // The calls to one slot since the last clear.
    std::vector<simcore::RecordedCall> callsTo(int slot) { return core().recorder().callsTo(kApp, 1, slot); }

    // Text and visibility are asked for separately, so a test for "no error" looks at whether the
    // line is hidden and not at whether its text is empty.
    static std::string errorLine() { return login()->loginErrorMessage()->stringValue(); }
    static bool errorLineShown() { return !login()->loginErrorMessage()->isHidden(); }
    // Expected texts go through the same lookup as the window's own, so the comparisons do not
    // depend on the language of the run.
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
    // Adding a page to the window's tab view, or taking one away, changes this count.
    EXPECT_EQ(login()->tabView()->numberOfTabViewItems(), 5);
}

// The pre-login page as a person sees it: the version the core announces
// (the host bundle's "SHORT (BUILD)") and the two push buttons' titles in
// the middle of their rounded boxes.
TEST_F(LoginMgrTest, ThePreLoginPageShowsTheVersionAndCentredButtonTitles)
{
    startOnLoginWindow();
    // The page itself is reached through one of its buttons. The search below covers its direct
    // subviews, so a control moved into a nested container would no longer be found.
    ns::View* page = login()->joinMeetingButton()->superview();
    ASSERT_NE(page, nullptr);
    // Returns a borrowed pointer that the page keeps alive, or null for an unknown identifier. The
    // dynamic_cast on the result passes null through, so a missing view and a view of the wrong
    // class both end at the same assertion.
    auto onPage = [page](const std::string& identifier) -> ns::View* {
        for (const auto& view : page->subviews()) {
            if (view->identifier() == identifier)
                return view.get();
        }
        return nullptr;
    };
    auto* version = dynamic_cast<ns::TextField*>(onPage("loginVersionField"));
    ASSERT_NE(version, nullptr);
    // The expected text carries the host bundle's own version, here short version 0.1.0 and build
    // 1. Raising either means changing this string too.
    EXPECT_EQ(version->stringValue(), ns::str::formatv(loc("Version:%@"), std::string("0.1.0 (1)")));
    for (const char* identifier : {"joinMeetingButton", "hostMeetingButton"}) {
        SCOPED_TRACE(identifier);
        auto* button = dynamic_cast<KLButton*>(onPage(identifier));
        ASSERT_NE(button, nullptr);
        // The button draws into an off-screen context of exactly its own size, which records each
        // drawing step so that the text can be examined afterwards.
        auto context = ns::GraphicsContext::create(button->bounds().size, false);
        {
            // The context is current just for this block, so the drawing is finished and the
            // previous context is back before the recorded steps are read.
            ns::GraphicsContext::Scope scope(context);
            button->drawRect(button->bounds());
        }
        const auto texts = context->payloadsOf<ns::DrawOp::Text>();
        // Exactly one text step is expected: a title drawn twice fails here, and so does a missing
        // one, which would also leave texts[0] without an element.
        ASSERT_EQ(texts.size(), 1u);
        const ns::DrawOp::Text* title = &texts[0];
        EXPECT_EQ(title->text->string(), button->title());
        const auto style = title->text->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
        ASSERT_TRUE(style);
        EXPECT_EQ(style->alignment, ns::TextAlignment::Center);
        // The alignment and the rectangle are both needed. Centred text in a rectangle from 20 to
        // 100 of a box 100 wide would have its middle at 60 instead of 50, although its paragraph
        // style says "centre".
        EXPECT_EQ(ns::midX(title->rect), ns::midX(button->bounds())) << "the title is centred in the whole box";
    }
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
        // Both fields are filled anew for each case, since the window keeps the values of the case
        // before. Between the two calls the button reflects a mixture of two cases, so it is
        // checked after the second.
        type(login()->loginUserNameField(), c.email);
        type(login()->loginPasswordField(), c.password);
        EXPECT_EQ(login()->loginButton()->isEnabled(), c.enabled);
    }
}

TEST_F(LoginMgrTest, ThePasswordReachesTheCoreExactlyAsTypedAndIsNeverShown)
{
    startOnLoginWindow();
    login()->switchToLoginTab();
    // Leading blanks, a tab, a trailing newline and a length of more than 32 characters are all in
    // one value, so trimming at either end or cutting at a fixed length would show up in the
    // comparisons below.
    const std::string password = "  pass word\twith a tail of more than thirty-two characters \n";
    type(login()->loginUserNameField(), "ann@example.com");
    type(login()->loginPasswordField(), password);
    EXPECT_EQ(login()->loginPasswordField()->stringValue(), password) << "nothing is cut";
    // The field's string value still holds the clear text, as the line above proves. What must not
    // carry it is the value given to assistive programs, so a piece of the password is searched
    // for there.
    EXPECT_EQ(login()->loginPasswordField()->accessibilityValue().toString().find("pass"), std::string::npos);
    core().recorder().clear();
    login()->loginButton()->performClick();
    const auto calls = callsTo(kSlotLoginWithEmail);
    // One call and no more: a click that started the sign-in twice would fail here.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0].toString(), "ann@example.com");
    EXPECT_EQ(calls[0].arguments[1].toString(), password);
    // The simulated core's answer arrives through the run loop, so the main window can be expected
    // only after some time has passed.
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(windowShown("KLMasterWindow")) << "the simulated core signs in";
    // The finished sign-in is written to the core's command log.
    const auto logged = core().recorder().callsTo(kApp, 2, 8);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].arguments[0].toInt64(), 2);
    EXPECT_EQ(logged[0].arguments[1].toString(), "");
}

TEST_F(LoginMgrTest, EachStartCodeOfTheOwnAccountGivesItsPageOrNotice)
{
    startOnLoginWindow();
    // The code is the core's answer to the e-mail sign-in. 0 and the unknown 42 go on to the
    // loading page, 6001 and 6005 return to the sign-in page. With ssoOnly set, 6005 instead leads
    // to one try with the single sign-on token and so to the loading page.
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
        // Slots 22 and 23 are the policies that hide the Google and the Facebook button. They are
        // answered in every round, false included, because the true of the fourth case would
        // otherwise still hold in the fifth.
        core().setAnswer(kSettings, 0, 22, ns::Value(c.ssoOnly));
        core().setAnswer(kSettings, 0, 23, ns::Value(c.ssoOnly));
        login()->switchToLoginTab();
        type(login()->loginUserNameField(), "ann@example.com");
        type(login()->loginPasswordField(), "secret");
        core().recorder().clear();
        login()->loginButton()->performClick();
        // A run of zero length lets work queued for the next turn of the loop take place, and the
        // page is read after that.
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
    // Event arguments are text. The first one, "8", marks a messaging result and the second is its
    // code: "2" is a refused sign-in, "5" further down an unreachable service.
    core().fireEvent("app-event", {"8", "2"}, reason);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSignInPage);
    EXPECT_TRUE(errorLineShown());
    EXPECT_EQ(errorLine(), loc("LN_Incorrect_Email_Or_Password_34670"));
    // With the error line visible these two constraints must have exactly these distances. A
    // change to the spacing of the e-mail page has to be repeated here.
    EXPECT_EQ(login()->rememberTop()->constant(), 22);
    EXPECT_EQ(login()->loginTop()->constant(), 12);

    // The messaging service unreachable while signed out: the error page.
    core().fireEvent("app-event", {"8", "5"}, reason);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
    EXPECT_EQ(login()->errorLabel()->stringValue(), loc("LN_Login_UnableConnect_NewIM_56043"));
    EXPECT_EQ(login()->errorRetryButton()->title(), loc("LN_Connect_34670"));

    // Back: the e-mail page without the error.
    login()->onErrorCancelButton();
    // Cancelling leads to the e-mail page and clears both places where a message can stand, the
    // error line and the error page's label, so an old text cannot turn up on the next visit.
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

    // This code gives the error page's button another job. It is titled "Update", and a click on
    // it must start the update check and must not try the saved token again.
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

    // Cleared again so that the single Google token call counted below is the one made for code
    // 2012.
    core().recorder().clear();
    login()->webLoginNotification(2012);
    EXPECT_EQ(callsTo(kSlotGoogleToken).size(), 1u);

    // The manager gets no help from the page it was on: whatever the previous code left showing,
    // 2025 has to end on the e-mail page.
    login()->webLoginNotification(2025);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSignInPage);
}

TEST_F(LoginMgrTest, AuthenticationResultsWithMistypedValuesFailCleanly)
{
    startOnLoginWindow();
    // A failed result that carries an error text shows that text on the error page. The next call
    // has no text to show and therefore returns to the e-mail page.
    login()->authSuccessfulWithInfo({{kAuthLoggedKey, false}, {kAuthErrorKey, "Denied"}});
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
    EXPECT_EQ(login()->errorLabel()->stringValue(), "Denied");

    login()->authSuccessfulWithInfo({{kAuthLoggedKey, false}});
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSignInPage);

    // A code of the wrong type reads as empty: no sign-in starts.
    login()->authSuccessfulWithInfo(
        {{kAuthLoggedKey, true}, {kAuthTypeKey, "google"}, {kAuthNewTypeKey, false}, {kAuthGoogleCodeKey, 7}});
    ns::RunLoop::main().runFor(0);
    // The result before this one ended on the e-mail page, so finding the error page here proves
    // that this result changed it. The number 7 in place of a code string was read as no code.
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
    // The tests that begin with start() need a signed-in user. Without the main window the
    // sign-out below would prove nothing, so the test stops here.
    ASSERT_TRUE(windowShown("KLMasterWindow"));
    core().setAnswer(kApp, 1, kSlotSavedUser, ns::Value(ns::Dict{{"userName", "bob@example.com"}, {"password", ""}}));
    core().recorder().clear();
    // The value says whether the user wants to switch accounts. False asks for the plain sign-out,
    // after which the saved e-mail is filled in and the password stays empty.
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
    const auto logout = callsTo(kSlotLogout);
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].arguments[0].toInt64(), 0);
    // Signing out also cancels a sign-in that might be under way, once and not once per step of
    // the sign-out.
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
    // Two reasons are left for the next sign-out: a number of minutes and the flag for the other
    // notice. Both must be used up by it, which the flag shows at once and the minutes show at the
    // second sign-out.
    login()->setLogoutMinutes(15);
    login()->setShowE2EInfo(true);
    login()->signOutWithSwichAccount(false);
    EXPECT_TRUE(errorLineShown());
    // Just the number is looked for, because the words around it are localized.
    EXPECT_NE(errorLine().find("15"), std::string::npos);
    EXPECT_FALSE(login()->showE2EInfo());
    // Brings the main window back without a whole new sign-in, so that the second sign-out has a
    // window to leave and differs from the first only in having no reason waiting.
    login()->createMainWindow();
    login()->signOutWithSwichAccount(false);
    EXPECT_FALSE(errorLineShown()) << "consumed by the first sign-out";
}

TEST_F(LoginMgrTest, SwitchingAccountUsesTheSavedTokenAndHoldsNoPassword)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    // The saved user has a password this time. That is what makes the switch offer it below, in
    // contrast to the empty one in the sign-out test.
    core().setAnswer(kApp, 1, kSlotSavedUser,
                     ns::Value(ns::Dict{{"userName", "bob@example.com"}, {"password", "saved pw"}}));
    login()->signOutWithSwichAccount(true);
    EXPECT_EQ(login()->userNameField(), "bob@example.com");
    // The field holds a fixed mask and not the saved password. The real one stays with the core
    // until a sign-in needs it, and usesSavedPassword() tells the manager that the text in the
    // field is not to be sent.
    EXPECT_EQ(login()->loginPasswordField()->stringValue(), KLLoginMgr::kSavedPasswordMask);
    EXPECT_TRUE(login()->usesSavedPassword());
    // Nobody has typed anything, yet the button must be usable, because the saved e-mail and the
    // mask together count as a complete entry.
    EXPECT_TRUE(login()->loginButton()->isEnabled());

    // The token cannot start: the saved password is fetched for the call.
    core().setAnswer(kApp, 1, kSlotOwnToken, ns::Value(9));
    core().recorder().clear();
    // One click leads to two calls. The token is tried first, its answer 9 means it did not start,
    // and the e-mail sign-in follows with "saved pw". Sending the mask instead would be the
    // typical mistake here.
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
    // Typing replaces the mask and ends the use of the saved password. The click below must then
    // skip the token and send "typed"; otherwise the saved account could be signed in although the
    // user entered something else.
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
        // The type the core reports decides which token call the manager makes: 100 leads to the
        // own-account token in base 1, 96 to slot 35 in base 6.
        int type;
        int base;
        int slot;
        // Kept as a general value because the two calls report success in opposite ways. The
        // own-account token answers a code, where 0 means started, while the partner's answers a
        // boolean, where true does.
        ns::Value answer;
        // One call when the token sign-in started. If it did not, as with the answers 3 and false,
        // the manager begins again and asks the same slot a second time, which makes two.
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
    // True in the first three columns hides that button. Two buttons left over take -50 and 10 in
    // the order SSO, Google, Facebook, and a single one takes -26. A hidden button keeps its
    // constant: in the third case Facebook stays at 36.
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
        // Each round starts from the same three positions. The layout leaves a hidden button's
        // constant alone, so without this reset the third case would find Facebook at the 10 that
        // the second case gave it instead of at 36.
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
    // Without a single non-empty domain the whole text is empty, so the caller does not get a
    // heading with nothing under it.
    EXPECT_EQ(KLLoginMgr::restrictedLoginDomainText({}), "");
    EXPECT_EQ(KLLoginMgr::restrictedLoginDomainText({"", ""}), "");
    const std::string text = KLLoginMgr::restrictedLoginDomainText({"a.com", "", "c.org"});
    EXPECT_NE(text.find("\na.com\nc.org"), std::string::npos);
    // "c.org" has five characters, so finding its last occurrence five from the end proves that
    // the text stops there, with no newline or further words after it.
    EXPECT_EQ(text.rfind("c.org"), text.size() - 5);
}

TEST_F(LoginMgrTest, ClosingTheWindowCancelsTheSignInAndQuits)
{
    startOnLoginWindow();
    core().recorder().clear();
    // This goes the way of the window's close button. The claim-host test further down uses the
    // plain close() because it wants the window gone without ending the application.
    login()->window()->performClose();
    EXPECT_EQ(callsTo(kSlotCancelLogin).size(), 1u);
    EXPECT_TRUE(ns::Application::shared().hasTerminated());
}

TEST_F(LoginMgrTest, ThirdPartyButtonWidthFollowsItsImageAndTitle)
{
    auto button = ns::make<KLThirdPartLoginButton>(ns::Rect(0, 0, 10, 36));
    // With neither image nor title the width is simply that of the frame.
    EXPECT_EQ(button->getWidth(), 10);
    button->setImage(ns::make<ns::Image>(ns::Size{18, 18}));
    button->setTitle("Sign in");
    const double title = ns::Font::systemFont(13)->sizeOfString("Sign in").width;
    // The content needs more than the frame's 10, so the content decides. The comparison allows
    // for rounding because the title's width is measured and then added up.
    EXPECT_DOUBLE_EQ(button->getWidth(), 36 + title + 10);
    button->setFrame({0, 0, 400, 36});
    // A frame of 400 is wider than the content, so now the frame decides: the result is the larger
    // of the two widths.
    EXPECT_EQ(button->getWidth(), 400);
    EXPECT_EQ(button->intrinsicContentSize().height, 36);
}

// The frame a screen reader gets for each login-page control: a 40-point
// square down the window's left edge, one step of 45 per tag.
ns::Rect expectedAccessibilityFrame(ns::Window* window, long tag)
{
    // Screen coordinates grow upwards, so the distance is taken off the window's top edge. For a
    // window at (300, 200) with height h, tag 1 gives (310, 200 + h - 130) and tag 2 lies 45
    // lower, which leaves 5 points between squares 40 high.
    const ns::Rect f = window->frame();
    return {f.origin.x + 10, f.origin.y + f.size.height - 85 - 45 * static_cast<double>(tag), 40, 40};
}

TEST_F(LoginMgrTest, TheScreenReaderFindsTheLoginControlsDownTheWindowsLeftEdgeUntilCleanUp)
{
    startOnLoginWindow();
    login()->switchToLoginTab();
    ns::Window* window = login()->window();
    // Moves the window away from the screen's origin, so a frame left in window coordinates could
    // not pass for one in screen coordinates.
    window->setFrameOrigin({300, 200});
    ns::ScreenReader& reader = ns::ScreenReader::shared();
    reader.setRunning(true);
    // Focus arriving on each field: the reader's cursor goes where the
    // manager placed it, not over the field.
    window->makeFirstResponder(login()->loginUserNameField());
    // The user name field has tag 1 and the password field tag 2, so moving the focus between them
    // moves the cursor one step down.
    EXPECT_EQ(reader.cursorFrame(), expectedAccessibilityFrame(window, 1));
    window->makeFirstResponder(login()->loginPasswordField());
    EXPECT_EQ(reader.cursorFrame(), expectedAccessibilityFrame(window, 2));
    // The reader is a shared object. It is switched off once the focus checks are done, so that it
    // does not follow the rest of the test.
    reader.setRunning(false);

    std::vector<ns::Control*> controls = {
        login()->loginTitleField(),     login()->loginErrorMessage(),   login()->loginRememberMeField(),
        login()->loginButton(),         login()->loginSignUpButton(),  login()->loginRightOr(),
        login()->loginSSOButton(),      login()->loginGoogleButton(),  login()->loginFacebookButton(),
        login()->backButton(),          login()->loginUserNameField(), login()->loginPasswordField()};
    std::vector<ns::Rect> own;
    for (ns::Control* control : controls) {
        SCOPED_TRACE(control->identifier());
        EXPECT_EQ(control->accessibilityFrame(), expectedAccessibilityFrame(window, control->tag()));
        // Policies or the current state of the page may hide some of these controls, and a hidden
        // one need not be offered to the reader. Its frame has to be right all the same.
        EXPECT_TRUE(control->isAccessibilityElement() || control->isHidden());
        // The control's real place is noted while the window stands still, to be compared after
        // the clean-up, when the cells fall back to it.
        own.push_back(control->convertRectToScreen(control->bounds()));
    }
    // The tags put the controls in reading order, each on its own square.
    std::vector<long> tags;
    for (ns::Control* control : controls)
        tags.push_back(control->tag());
    // Sorting brings equal tags next to each other, so adjacent_find() reaching the end means that
    // there are none. Two controls with one tag would share a square and the reader could not tell
    // them apart.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end());

    // Clean-up: every cell stops asking and reports where its control is.
    login()->cleanUp();
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->identifier());
        EXPECT_EQ(controls[i]->accessibilityFrame(), own[i]);
    }
    // One control is checked for each kind of cell. A cell outliving the clean-up must no longer
    // refer to the manager, since it would go on asking it for frames.
    EXPECT_EQ(dynamic_cast<KLLoignAccessibilityTextFieldCell*>(login()->loginTitleField()->cell())->delegate(), nullptr);
    EXPECT_EQ(dynamic_cast<KLAccessibilityButtonCell*>(login()->loginButton()->cell())->delegate(), nullptr);
    EXPECT_EQ(dynamic_cast<KLSecureTextFieldCell*>(login()->loginPasswordField()->cell())->delegate(), nullptr);
}

// A delegate that keeps the cell's own frame: it does not answer the question.
class SilentFrameDelegate : public ns::Object, public KLAccessibilityTextFieldCellDelegate {};

// Answers for the cell, and notes what the cell proposed. The shift of 5 points makes its answer
// different from the cell's own frame, so the test can tell which of the two was used.
class MovingFrameDelegate : public ns::Object, public KLAccessibilityTextFieldCellDelegate {
public:
    bool answersCellAccessibilityFrame() const override { return true; }
    ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(ns::TextFieldCell*, ns::Rect proposed) override
    {
        seen = proposed;
        return ns::offsetRect(proposed, 5, 0);
    }
    ns::Rect seen;
};

TEST_F(LoginMgrTest, AnAccessibleTextCellReportsItsOwnFrameUnlessItsDelegateAnswers)
{
    // Window and field both have origins other than zero, so frames in view, window and screen
    // coordinates all differ and a missing conversion would be noticed.
    auto window = ns::make<ns::Window>(ns::Rect(100, 100, 300, 200), ns::WindowStyleMask::Titled);
    auto field = ns::make<ns::TextField>(ns::Rect(20, 30, 120, 22));
    auto cell = ns::make<KLLoignAccessibilityTextFieldCell>();
    field->setCell(cell);
    window->contentView()->addSubview(field);
    const ns::Rect own = field->convertRectToScreen(field->bounds());
    EXPECT_EQ(field->accessibilityFrame(), own) << "no delegate";
    auto silent = ns::make<SilentFrameDelegate>();
    cell->setDelegate(silent.get());
    EXPECT_EQ(field->accessibilityFrame(), own) << "a delegate that does not answer";
    auto moving = ns::make<MovingFrameDelegate>();
    cell->setDelegate(moving.get());
    EXPECT_EQ(field->accessibilityFrame(), ns::offsetRect(own, 5, 0));
    // The delegate is handed the finished screen frame, the same one that the cell reports when
    // nobody answers.
    EXPECT_EQ(moving->seen, own);
    // Drops the last reference held here while the cell still has the delegate set. The cell must
    // notice that the object is gone and use its own frame again, and not call through a stale
    // pointer.
    moving.reset();
    EXPECT_EQ(field->accessibilityFrame(), own) << "a delegate that is gone";
}

// The kit version for the length of a test.
class KitVersion {
public:
    // The version is a setting of the whole process. Holding the change in an object puts it back
    // even when a fatal assertion leaves the test early.
    explicit KitVersion(double version) { ns::Application::setAppKitVersionNumber(version); }
    // Goes back to the current version's constant and not to the value found at construction, so
    // two of these objects must not be nested.
    ~KitVersion() { ns::Application::setAppKitVersionNumber(ns::Application::kAppKitVersionNumberCurrent); }
    // A copy would set the version back when it is destroyed, while the first object is still
    // meant to be in force.
    KitVersion(const KitVersion&) = delete;
    KitVersion& operator=(const KitVersion&) = delete;
};

TEST_F(LoginMgrTest, OnOlderKitsTheMessageLineSizesItsWrappedTextAndTellsItsLayout)
{
    startOnLoginWindow();
    const std::string longText = "You were signed out because your account signed in on another device, "
                                 "so please sign in again to go on.";
    // The two values lie on either side of the limit checked below: 1343 is less than 1404 and has
    // to tell the layout, 1404 itself already counts as newer.
    for (double version : {1343.0, 1404.0}) {
        SCOPED_TRACE(version);
        KitVersion kit(version);
        // A new line in the window's error page, before and after its frame is sized.
        auto line = ns::make<KLLoginMutilLineTextField>(ns::Rect(40, 320, 320, 80));
        login()->errorLabel()->superview()->addSubview(line);
        line->setStringValue(longText);
        // The qualified name calls the plain field's version past the override, which gives the
        // value to compare with.
        EXPECT_EQ(line->intrinsicContentSize(), line->ns::TextField::intrinsicContentSize())
            << "the plain field's answer before the frame is sized";
        ns::View* page = line->superview();
        // Adding the line and setting its text may have asked for a layout. Settling that first
        // means that a request seen later comes from the frame changes.
        page->layoutSubtreeIfNeeded();
        line->setFrameSize({320, 80});
        EXPECT_FALSE(page->needsLayout()) << "the same size sizes nothing";
        line->setFrameSize({160, 80});
        const ns::Size narrow = line->intrinsicContentSize();
        // The height of 1e300 stands for "no limit", so 160 points of width are the one thing that
        // restricts the text, and the result is the height of all its wrapped lines.
        const ns::Size expected = line->cell()->cellSizeForBounds(ns::Rect(line->frame().origin, {160, 1e300}));
        EXPECT_EQ(narrow, expected);
        const double oneLine = ns::Font::systemFont(13)->lineHeight();
        EXPECT_GT(narrow.height, 2 * oneLine) << "wraps at the new width";
        // Older kits tell the layout of the new need; newer ones do that themselves.
        EXPECT_EQ(page->needsLayout(), version < 1404);
        // Clears the request that the older version has just made, so that the check after the
        // change of height starts clean in both rounds.
        page->layoutSubtreeIfNeeded();
        line->setFrameSize({160, 60});
        EXPECT_FALSE(page->needsLayout()) << "a new height at the same width changes no need";
        line->removeFromSuperview();
    }
}

TEST_F(LoginMgrTest, TheFacebookUserIdComesFromTheLastCookieOfItsSignInPage)
{
    startOnLoginWindow();
    ns::HTTPCookieStorage& cookies = ns::HTTPCookieStorage::sharedHTTPCookieStorage();
    // The cookie storage is shared by the whole process, so it is emptied here and again at the
    // end, and cookies of one test do not reach another.
    cookies.removeAllCookies();
    // The observer's block writes into this list by reference. Being declared before the token,
    // the list is destroyed after it.
    std::vector<ns::Dict> posted;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_AuthSuccessful, nullptr, [&posted](const ns::Notification& n) { posted.push_back(n.userInfo()); });
    // Sends one provider result through the core and checks the user id at both ends: in the
    // posted notification and in the call that reaches the core. List and recorder are emptied
    // first, so each count of 1 belongs to this result.
    const auto userIdSent = [&](const char* expected) {
        SCOPED_TRACE(expected);
        posted.clear();
        core().recorder().clear();
        std::string reason;
        ASSERT_TRUE(core().fireEvent("facebook-login", {"fb-token", "3600", "0"}, reason)) << reason;
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0][kAuthFacebookUserIDKey].toString(), expected);
        const auto calls = core().recorder().callsTo(kApp, 1, 60);
        ASSERT_EQ(calls.size(), 1u) << "loginFacebookWithUserID";
        EXPECT_EQ(calls[0].arguments[0].toString(), expected);
    };
    // With no cookie the id sent is a single blank and not an empty string.
    // facebookUserIDFromCookie() itself reports nullopt, as the end of the test shows, so the
    // blank is put in on the way to the core.
    userIdSent(" ");
    // Another site's cookie of that name is not the provider's.
    const auto cookie = [](const char* name, const char* value, const char* domain, const char* path = "/") {
        ns::HTTPCookie made;
        made.name = name;
        made.value = value;
        made.domain = domain;
        made.path = path;
        return made;
    };
    // The right name on the wrong site, then the right site with the wrong name: neither may be
    // taken for the user id.
    cookies.setCookie(cookie("c_user", "999", "elsewhere.example"));
    cookies.setCookie(cookie("datr", "x", "corvane.example"));
    userIdSent(" ");
    // Name and site fit but the value is empty, which counts as having no id. This cookie remains
    // in the storage next to the following one, because cookies are told apart by name, domain and
    // path.
    cookies.setCookie(cookie("c_user", "", "corvane.example", "/facebook"));
    userIdSent(" ");
    // The leading dot makes it a cookie for the whole domain, and it still has to be recognised.
    // Of the two that now fit, the later one supplies the id.
    cookies.setCookie(cookie("c_user", "1001", ".corvane.example"));
    userIdSent("1001");
    EXPECT_EQ(KLLoginMgr::facebookUserIDFromCookie().value_or("?"), "1001");
    cookies.removeAllCookies();
    EXPECT_EQ(KLLoginMgr::facebookUserIDFromCookie(), std::nullopt);
}

TEST_F(LoginMgrTest, AForcedSignOutOrATakeoverOnTheMessagingLinkSignsOutWithItsReason)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    ASSERT_TRUE(windowShown("KLMasterWindow"));
    std::string reason;
    // Until a web sign-in succeeds no sink is registered: nothing is heard.
    ASSERT_TRUE(core().fireEvent("im-set", {"messenger", "force-signout=1"}, reason)) << reason;
    ASSERT_TRUE(core().fireEvent("im-connect", {"5"}, reason)) << reason;
    EXPECT_TRUE(windowShown("KLMasterWindow"));
    // An event starting with "0" carries the web sign-in's result. 1019 is a failure, so the link
    // must stay without a sink; the same event with code 0 then registers it.
    ASSERT_TRUE(core().fireEvent("app-event", {"0", "1019"}, reason)) << reason;
    EXPECT_EQ(core().messenger().uiSink(), nullptr) << "a failed sign-in registers nothing";
    ASSERT_TRUE(core().fireEvent("app-event", {"0", "0"}, reason)) << reason;
    KLIMMsgSinkWrapper* wrapper = loader()->imMessageHelper()->imSinkWrapper();
    ASSERT_NE(core().messenger().uiSink(), nullptr);
    // The two sides have different pointer types, so they are compared as plain addresses: the
    // core must hold the very sink that the wrapper owns.
    EXPECT_EQ(static_cast<const void*>(core().messenger().uiSink()), static_cast<const void*>(wrapper->getIMSink()));

    // A sign-out needs both a lost link and a flag. Code 0 with force set does nothing, code 5
    // with force signs out with argument 0, code 7 with conflict signs out with argument 1, and
    // code 7 without a flag leaves the user signed in. The alert key and the argument are read for
    // the steps that sign out.
    struct Step {
        const char* code;
        bool force, conflict;
        bool signedOut;
        const char* alertKey;
        int64_t logoutArgument;
    } steps[] = {
        // A failure before any connection attempt is ignored by the link's
        // state; the begin-connect of im-connect is that attempt.
        {"0", true, false, false, "", 0},
        {"0", true, false, false, "", 0},  // a repeated outcome tells nobody
        {"5", true, false, true, "LN_Need_Sign_In_Again_25027", 0},
        {"0", false, true, false, "", 0},
        {"7", false, true, true, "LN_Signed_From_Another_Device_34670", 1},
        {"0", false, false, false, "", 0},
        {"7", false, false, false, "", 0},  // lost without a reason: still signed in
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.code) + (step.force ? " force" : "") + (step.conflict ? " conflict" : ""));
        // Steps three and five end on the login window, so the step after each of them must sign
        // in again before it can test anything.
        if (!windowShown("KLMasterWindow")) {
            // Signed in again: the web sign-in result binds the link anew.
            core().fireEvent("app-event", {"7", "0"}, reason);
            ns::RunLoop::main().runFor(0.1);
            core().fireEvent("app-event", {"0", "0"}, reason);
        }
        ASSERT_TRUE(windowShown("KLMasterWindow"));
        // Both flags are written in each step, zeros included, so that a flag from an earlier step
        // cannot cause a sign-out in a later one.
        core().fireEvent("im-set", {"messenger", std::string("force-signout=") + (step.force ? "1" : "0"),
                                    std::string("conflict=") + (step.conflict ? "1" : "0")},
                         reason);
        // Cleared after the possible new sign-in, so that the calls counted below come from the
        // change of the link alone.
        core().recorder().clear();
        ASSERT_TRUE(core().fireEvent("im-connect", {step.code}, reason)) << reason;
        ns::RunLoop::main().runFor(0.1);
        EXPECT_EQ(windowShown(KLLoginMgr::kWindowClassName), step.signedOut);
        EXPECT_EQ(windowShown("KLMasterWindow"), !step.signedOut);
        const auto logout = callsTo(kSlotLogout);
        ASSERT_EQ(logout.size(), step.signedOut ? 1u : 0u);
        if (step.signedOut) {
            EXPECT_EQ(logout[0].arguments[0].toInt64(), step.logoutArgument);
            EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alertText(), loc(step.alertKey));
            // The alert manager is shared. Closing the alert keeps this step's text from being
            // taken for the next one's.
            KLPTAlertMgr::sharedAlertMgr()->closeAlert();
        }
    }
    EXPECT_EQ(wrapper->connectType(), KLIMMsgSinkWrapper::kConnectFailed);
    // Module shutdown withdraws the sink before deleting it.
    loader()->imMessageHelper()->cleanup();
    // The core must have let go of the sink and the wrapper must be gone. A pointer left in the
    // core would lead to a deleted object at the next messaging event.
    EXPECT_EQ(core().messenger().uiSink(), nullptr);
    EXPECT_EQ(loader()->imMessageHelper()->imSinkWrapper(), nullptr);
}

TEST_F(LoginMgrTest, EachSavedLoginTypeTriesItsTokenAndElseOffersItsOwnWayIn)
{
    startOnLoginWindow();
    KXFBAuthHelperAdapter* auth = KXPTAppInterfaceAdapter::sharedFBAuthHelperInstance();
    ASSERT_NE(auth, nullptr);
    // The addresses come from the same helper before any case runs, so the test compares with what
    // the helper produces and does not repeat how they are built.
    const std::string facebookPage = auth->generateFBLoginURL();
    const std::string googlePage = auth->generateGoogleLoginURL();
    // The slot is the token call expected for the saved type, and 0 stands for "none". Code 5
    // means the token did not start: types 0 and 2 then open their provider's page in the browser,
    // while 101 shows the window's own SSO page. An empty address means that no browser may open.
    struct Case {
        int type;
        int slot;
        int code;
        const char* page;
        std::string opened;
    } cases[] = {
        // The token cannot start: the provider's page in the browser, the
        // window where it was.
        {0, 59, 5, KLLoginMgr::kPreLoginPage, facebookPage},
        {2, 76, 5, KLLoginMgr::kPreLoginPage, googlePage},
        {101, 90, 5, KLLoginMgr::kSSOPage, ""},
        {0, 59, 0, KLLoginMgr::kLoadingPage, ""},
        {101, 90, 0, KLLoginMgr::kLoadingPage, ""},
        // Restricted domains: a notice; no page and no browser.
        {2, 76, 6001, KLLoginMgr::kPreLoginPage, ""},
        // An unknown type signs nothing in.
        {7, 0, 0, KLLoginMgr::kPreLoginPage, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.code));
        // Forgets the addresses opened in earlier cases, so the list checked at the end of the
        // round belongs to this case.
        ns::Workspace::shared().resetForTesting();
        // Every case starts from the pre-login page. Expecting that page afterwards therefore
        // means that the window did not move.
        login()->switchToPreLogTab();
        core().setAnswer(kApp, 1, kSlotLoginType, ns::Value(c.type));
        if (c.slot)
            core().setAnswer(kApp, 1, c.slot, ns::Value(c.code));
        core().recorder().clear();
        // The meeting module asks for the sign-in window after a meeting.
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_ConfStartLoginWindow);
        ns::RunLoop::main().runFor(0);
        if (c.slot) {
            EXPECT_EQ(callsTo(c.slot).size(), 1u);
        }
        EXPECT_EQ(login()->selectedPage(), c.page);
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        ASSERT_NE(backend, nullptr);
        // The whole list is compared, so opening the right page twice fails as much as opening
        // none.
        EXPECT_EQ(backend->openedURLs(),
                  c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    }
}

TEST_F(LoginMgrTest, AProviderResultForAnotherAccountSignsTheCurrentOneOutFirst)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    ASSERT_TRUE(windowShown("KLMasterWindow"));
    // Tells the module that an account is signed in, which is the condition for the sign-out that
    // has to come before the provider's code is used.
    core().setAnswer(kApp, 1, kSlotCanAccessWeb, ns::Value(true));
    core().recorder().clear();
    std::string reason;
    ASSERT_TRUE(core().fireEvent("google-login", {"g-code", "0"}, reason)) << reason;
    // The full log is used here because the order of two different calls matters, and counting by
    // slot would lose it.
    const auto& calls = core().recorder().calls();
    const auto logout = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.name == "Logout"; });
    const auto code =
        std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.name == "LoginGoogleWithAuthCode"; });
    // Both searches must have found something before the positions are compared and the arguments
    // read, since the end of the log must not be dereferenced.
    ASSERT_NE(logout, calls.end());
    ASSERT_NE(code, calls.end());
    EXPECT_LT(logout - calls.begin(), code - calls.begin()) << "signed out before the code goes to the core";
    EXPECT_EQ(logout->arguments[0].toInt64(), 0) << "a plain sign-out, not a switch";
    EXPECT_EQ(code->arguments[0].toString(), "g-code");
    ns::RunLoop::main().runFor(0);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kLoadingPage);

    // A provider failure while signed in is dropped.
    core().recorder().clear();
    // This result has a code other than 0, so it is a failure. The user who is signed in must
    // notice nothing: neither a sign-out nor a new attempt with a code.
    ASSERT_TRUE(core().fireEvent("google-login", {"-", "3", "Denied"}, reason)) << reason;
    EXPECT_EQ(coreCalls("Logout"), 0u);
    EXPECT_EQ(coreCalls("LoginGoogleWithAuthCode"), 0u);
}

TEST_F(LoginMgrTest, MessagingResultsWhileSignedInChangeNoPageUnlessTheyAskForASignOut)
{
    start();
    ns::RunLoop::main().runFor(0.1);
    ASSERT_TRUE(windowShown("KLMasterWindow"));
    core().setAnswer(kApp, 1, kSlotCanAccessWeb, ns::Value(true));
    std::string reason;
    // Signed out, result 5 leads to the error page, as an earlier test shows. With the main window
    // open the same result must leave everything as it is.
    for (const char* result : {"1", "0", "5"}) {
        SCOPED_TRACE(result);
        ASSERT_TRUE(core().fireEvent("app-event", {"8", result}, reason)) << reason;
        EXPECT_TRUE(windowShown("KLMasterWindow"));
        EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
        EXPECT_NE(login()->selectedPage(), KLLoginMgr::kErrorPage);
    }
    // Result 3 is the one here that asks for a sign-out, so one logout call and the login window
    // must follow it.
    core().recorder().clear();
    ASSERT_TRUE(core().fireEvent("app-event", {"8", "3"}, reason)) << reason;
    EXPECT_EQ(callsTo(kSlotLogout).size(), 1u);
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
}

TEST_F(LoginMgrTest, ClaimingHostWithASingleSignOnAccountSignsNothingIn)
{
    startOnLoginWindow();
    // The window is closed first, so that finding it below proves that the claim brought it back.
    login()->window()->close();
    core().recorder().clear();
    KXPTSinkEventHandler::notify(kNoti_IPC_ClaimHost, ns::Value(101));
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    // These are the token and password calls that the other tests see for Facebook, Google, the
    // own account, e-mail and single sign-on. Showing the window must not set off any of them.
    for (int slot : {59, 76, kSlotOwnToken, kSlotLoginWithEmail, kSlotSSOToken})
        EXPECT_TRUE(callsTo(slot).empty()) << slot;
    // A sign-in could also begin a turn later, so the loop runs once before the loading page is
    // ruled out.
    ns::RunLoop::main().runFor(0);
    EXPECT_NE(login()->selectedPage(), KLLoginMgr::kLoadingPage);
}

TEST_F(LoginMgrTest, BothFieldBordersTurnRedWithTheErrorLineAndThePasswordLeavesRoomForItsLink)
{
    startOnLoginWindow();
    KLTextFieldCell* email = login()->loginUserNameField()->klCell();
    KLSecureTextFieldCell* password = login()->loginPasswordField()->klCell();
    ASSERT_NE(email, nullptr);
    ASSERT_NE(password, nullptr);
    const auto red = ns::Color::srgb(0.878, 0.157, 0.157);
    // Checks the resting and the focused colour of both fields. Normally the two differ; in the
    // error state both are the same red, so a field does not lose its warning when it gets the
    // focus.
    const auto checkBorders = [&](bool error) {
        SCOPED_TRACE(error ? "error" : "normal");
        const auto border = error ? red : ns::Color::srgb(0.729, 0.729, 0.800);
        const auto focused = error ? red : ns::Color::srgb(0.051, 0.439, 0.922);
        for (const auto& [color, active] : {std::pair{email->borderColor(), email->activeBorderColor()},
                                           std::pair{password->borderColor(), password->activeBorderColor()}}) {
            ASSERT_NE(color, nullptr);
            ASSERT_NE(active, nullptr);
            EXPECT_TRUE(color->isEqual(border.get()));
            EXPECT_TRUE(active->isEqual(focused.get()));
        }
    };
    std::string reason;
    core().fireEvent("app-event", {"8", "2"}, reason);
    ASSERT_TRUE(errorLineShown());
    checkBorders(true);
    // Going back has to undo the red as well as hide the line, otherwise the next visit would
    // begin with marked fields.
    login()->onBackButton();
    checkBorders(false);

    // The forgot-password link inside the field: typed text stops short of it.
    ns::SecureTextField* field = login()->loginPasswordField();
    KLButton* forgot = nullptr;
    for (const auto& view : field->superview()->subviews()) {
        if (view->identifier() == "forgotPassWordButton")
            forgot = dynamic_cast<KLButton*>(view.get());
    }
    ASSERT_NE(forgot, nullptr);
    // The space kept free follows the link's own width, which varies with the language: a link 80
    // points wide gives a padding of 83.
    EXPECT_EQ(password->paddingX(), forgot->intrinsicContentSize().width + 3);
    const ns::Rect text = password->drawingRectForBounds(field->bounds());
    // The text rectangle is relative to the field, so the field's origin is added before its right
    // edge is compared with the link, which lies in the shared parent view. Up to 3 points of
    // overlap are accepted.
    EXPECT_LE(field->frame().origin.x + text.origin.x + text.size.width, forgot->frame().origin.x + 3);
    EXPECT_TRUE(forgot->font()->isItalic());
}

TEST_F(LoginMgrTest, AThousandSignInsAndOutsLeaveNothingBehind)
{
    start();
    ns::RunLoop::main().runFor(1);
    ASSERT_TRUE(windowShown("KLMasterWindow"));
    // Any function of the module will do: its address tells the object list which loaded image's
    // objects are meant.
    const void* anchor = reinterpret_cast<const void*>(&KLLoginMgr::registerDefaultSettings);
    // One cycle first: what the first sign-out makes once (and keeps for the
    // module's life) is not a leak of the cycles.
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
    std::string first;
    core().fireEvent("app-event", {"7", "0"}, first);
    ns::RunLoop::main().runFor(1);
    // Each signed-in user's Chats tab loads its view, so that its
    // observers, listeners, monitor and list are made every time.
    auto loadChatsTab = [] {
        // During a sign-out there may be no UI manager or no Chats tab. The result is then an
        // empty reference and not a crash.
        KLChatsMgr* chats = KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->chatMgr() : nullptr;
        if (chats)
            chats->view();
        // A weak reference lets the test watch the tab without keeping it alive, which would
        // itself be the leak being looked for.
        return chats ? ns::Weak<KLChatsMgr>(ns::protect(chats)) : ns::Weak<KLChatsMgr>();
    };
    ns::Weak<KLChatsMgr> firstChats = loadChatsTab();
    // An empty reference also counts as expired, so without this check the test at the end could
    // pass although no tab had ever been loaded.
    ASSERT_FALSE(firstChats.expired());
    ASSERT_TRUE(firstChats.lock()->hasLocalMouseMonitor());
    // The counts are taken with a user signed in and one Chats tab loaded. The test ends in the
    // same state, so the numbers can be compared directly.
    const std::vector<std::string> heldBefore = ns::HeldObjects::inImageOf(anchor);
    const size_t windowsBefore = ns::Application::shared().windows().size();
    const size_t observersBefore = ns::NotificationCenter::defaultCenter().observerCount();
    const size_t distributedBefore = ns::DistributedNotificationCenter::defaultCenter().observerCount();
    const size_t monitorsBefore = ns::Application::shared().monitorCount();
    const size_t performsBefore = ns::pendingPerformCount();
    ASSERT_TRUE(KLUserModule::shareInstance());
    const size_t buddyListenersBefore =
        KLUserModule::shareInstance()->callbackImpl().listenerCount(KLUserModule::kBuddyUpdate);
    std::vector<ns::Weak<KLChatsMgr>> chatsOfCycles = {firstChats};
    // The cycle above was the first, so these 999 make a thousand. Odd rounds sign out plainly and
    // even ones switch accounts, which takes both paths through the same clean-up.
    for (int i = 1; i < 1000; ++i) {
        KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(i % 2 == 0));
        ns::RunLoop::main().runFor(0.01);
        std::string reason;
        core().fireEvent("app-event", {"7", "0"}, reason);
        ns::RunLoop::main().runFor(0.01);
        chatsOfCycles.push_back(loadChatsTab());
    }
    // Waits longer than in the rounds, so that delayed calls of the last cycles can finish before
    // anything is counted.
    ns::RunLoop::main().runFor(1);
    EXPECT_TRUE(windowShown("KLMasterWindow"));
    EXPECT_EQ(ns::Application::shared().windows().size(), windowsBefore);
    // Only the signed-in user's Chats tab lives; each earlier one went with
    // its observers, listeners, monitor and delayed calls.
    chatsOfCycles.pop_back();
    // The list held 1000 references, the first tab and 999 more. The last belongs to the user
    // still signed in and was taken off, so the other 999 must all be gone.
    EXPECT_TRUE(std::all_of(chatsOfCycles.begin(), chatsOfCycles.end(), [](const auto& weak) { return weak.expired(); }));
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), observersBefore);
    EXPECT_EQ(ns::DistributedNotificationCenter::defaultCenter().observerCount(), distributedBefore);
    EXPECT_EQ(ns::Application::shared().monitorCount(), monitorsBefore);
    // Fewer pending calls than before are fine, since some may have run in the meantime. An
    // increase would mean that the cycles pile them up.
    EXPECT_LE(ns::pendingPerformCount(), performsBefore);
    ASSERT_TRUE(KLUserModule::shareInstance());
    EXPECT_EQ(KLUserModule::shareInstance()->callbackImpl().listenerCount(KLUserModule::kBuddyUpdate),
              buddyListenersBefore);
    std::vector<std::string> heldAfter = ns::HeldObjects::inImageOf(anchor);
    std::vector<std::string> before = heldBefore;
    // set_difference() needs both lists sorted. It also respects repeats: with A once before and
    // twice after, one A is reported as added, so a growing number of objects with the same
    // description is found too.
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
