// The partner sign-in in the single-sign-on window, the company sign-on page
// with its web sign-in window, and the on-premises domain window, driven
// through the booted module, the stand-in web view (playing the pages) and
// the simulated core.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "login/KLLoginMutilLineTextField.h"
#include "login/KLOnpremChangeDomainWindowController.h"
#include "login/KLOpenPageConfirmation.h"
#include "login/KLSSOLoginWindowController.h"
#include "login/KLSSOWebLoginMgr.h"
#include "login/KLSSOWebLoginWindow.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLTextFieldCell.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Bundle.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "rnx/Policy.h"
#include "wk/WebView.h"

namespace ptuitest {
namespace {

// Receiver name shared by the recorder look-ups and the preset answers. The tests pair it with two
// numbers that pick one call, so 6 and 35 is the call that takes the returned code, and 6 and 36
// the one that reports why it was refused.
constexpr char kPartnerApp[] = "ICVPTAppAPI";

// Each test starts signed out with the login window showing. It then acts through the login
// controller, through the web view that plays the page's side, or through answers preset on the
// core. Outcomes are read from the selected login page, the windows shown and the core's recorded
// calls. Much of the work runs from the main run loop, so the runFor calls between an action and
// its expectation belong to the sequence and cannot be dropped as mere delays.
class PartnerSignInTest : public LoaderTest {
protected:
    // The window check is fatal on purpose of order: GoogleTest skips the test body after a fatal
    // failure in SetUp, so no test goes on to use a login window that never appeared.
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        ns::RunLoop::main().runFor(0.1);
        ASSERT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    }
    // Policy value 2 is set by the test of sign-on addresses. Clearing it here rather than at the
    // end of that test means an early return from a failed ASSERT cannot leave the administrator's
    // host in force for the next test.
    void TearDown() override
    {
        Rnx::ClearPolicyValue(2);
        LoaderTest::TearDown();
    }

    // The pre-login "Sign In": the partner's page opens in a fresh window.
    KLSSOLoginWindowController* startPartnerSignIn()
    {
        // The click only starts the attempt; one turn of the run loop lets it take effect before
        // the controller is read. The pointer is borrowed from the login controller, whose own
        // goes back to null once an attempt ends with a code or a load failure.
        login()->onHostMeetingButtonClick();
        ns::RunLoop::main().runFor(0);
        return login()->loginSSOController();
    }
    // The state the window's authorisation address carries.
    static std::string stateOf(KLSSOLoginWindowController* sso)
    {
        // ASSERT macros work only in functions returning void, so an empty list is reported with
        // EXPECT and then guarded again before back() is called. An address that carries no state
        // gives the empty string as well.
        const auto& loaded = sso->webView()->loadedRequests();
        EXPECT_FALSE(loaded.empty());
        return loaded.empty() ? std::string()
                              : KLSSOLoginWindowController::getValueByKey("state", loaded.back().url).value_or("");
    }
    // The partner's page sends the user to address, which loads.
    static void pageGoesTo(KLSSOLoginWindowController* sso, const std::string& address)
    {
        // A redirect of the load under way, or a navigation of the page shown.
        if (!sso->webView()->redirectNavigation(address)) {
            // Reached when no load was under way to redirect, for example after a test has already
            // finished the first page. The run loop turns once so that the new navigation is
            // handled before it is finished below.
            sso->webView()->pageNavigates({ns::URLRequest(address), wk::NavigationType::FormSubmitted, {}, {}});
            ns::RunLoop::main().runFor(0);
        }
        sso->webView()->finishNavigation({});
        ns::RunLoop::main().runFor(0);
    }
    static std::string redirect(const std::string& query)
    {
        // Scheme, host and path are the ones isRedirectAddress accepts; only the query varies. It
        // is pasted in as given, so a caller must percent-encode values itself, as in
        // "code=ab%2Bc".
        return "https://meeting.brontel.example/oex/oauth/client?" + query;
    }
    // A snapshot taken at each call, so it must be asked for after the run loop has delivered the
    // work. An empty result means that no code reached the core.
    std::vector<simcore::RecordedCall> codeSignIns() { return core().recorder().callsTo(kPartnerApp, 6, 35); }
    static std::shared_ptr<ns::RecordingWorkspaceBackend> workspace()
    {
        // Needs the recording backend to be installed in the shared workspace: with any other the
        // cast gives null, and the callers use the result directly.
        return std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    }
    // Expected texts go through the bundle by key, so the comparison follows whatever wording the
    // bundle holds for that key.
    static std::string loc(const std::string& key) { return KXBundleHelper::localizedString(key); }
};

TEST_F(PartnerSignInTest, TheAuthorisationPageOpensInItsOwnWindowWithAFreshState)
{
    KLSSOLoginWindowController* sso = startPartnerSignIn();
    ASSERT_NE(sso, nullptr);
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
    EXPECT_TRUE(windowShown(KLSSOLoginWindowController::kWindowClassName));
    // The login window is hidden by now but keeps its frame. Equal frames mean that the sign-in
    // window takes over its exact place and size.
    EXPECT_EQ(sso->window()->frame(), login()->window()->frame());
    ASSERT_EQ(sso->webView()->loadedRequests().size(), 1u);
    const ns::URLRequest& request = sso->webView()->loadedRequests()[0];
    EXPECT_EQ(request.timeoutInterval, 30);
    EXPECT_EQ(request.cachePolicy, ns::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    const std::string state = stateOf(sso);
    EXPECT_EQ(state.size(), 32u);
    // The state is parsed out of the address and the whole address rebuilt from it, so nothing
    // else in it may vary between attempts. The literal below then pins the fixed part.
    EXPECT_EQ(request.url, KLLoginMgr::partnerAuthorizeURL(state));
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // "starts with".
    EXPECT_EQ(request.url.rfind("https://passport.brontel.example/api/pauth/authorize?response_type=code&scope=basic&"
                                "client_id=a9e0b2d4-5f1c-4e7a-9b3d-2c6e8f0a1b47&redirect_uri=https://"
                                "meeting.brontel.example/oex/oauth/client&state=",
                                0),
              0u);
    // Until the first load finishes the user sees the spinner, not a half-drawn page. The next
    // test checks the other half, that finishing the load reveals the web view.
    EXPECT_TRUE(sso->webView()->isHidden());
    EXPECT_TRUE(sso->loadingAnimation()->isAnimating());

    // Every attempt has its own window and state. The first is held, so
    // that a new one cannot take its freed place and compare equal.
    const auto first = ns::protect(sso);
    KLSSOLoginWindowController* second = startPartnerSignIn();
    EXPECT_NE(second, first.get());
    EXPECT_NE(stateOf(second), state);
}

TEST_F(PartnerSignInTest, TheReturnedCodeSignsInDecoded)
{
    KLSSOLoginWindowController* sso = startPartnerSignIn();
    // Finishing the first page leaves no load to redirect, so pageGoesTo takes its second path
    // here, a navigation started by the page shown.
    sso->webView()->finishNavigation({"Partner", ns::Size(400, 600), 200, {}});
    EXPECT_FALSE(sso->webView()->isHidden());
    pageGoesTo(sso, redirect("state=" + stateOf(sso) + "&code=ab%2Bc"));
    ns::RunLoop::main().runFor(0.1);
    ASSERT_EQ(codeSignIns().size(), 1u);
    // The code is percent-decoded exactly once on its way to the core: "ab%2Bc" arrives as "ab+c".
    // Left undecoded it would keep the "%2B", and decoded twice as form data the plus would turn
    // into a space.
    EXPECT_EQ(codeSignIns()[0].arguments[0].description(), "(1, \"ab+c\")");
    // The attempt is over as soon as the code is handed on: the controller is let go, its window
    // closes and the login window waits on the loading page for the core's reply.
    EXPECT_EQ(login()->loginSSOController(), nullptr);
    EXPECT_FALSE(windowShown(KLSSOLoginWindowController::kWindowClassName));
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kLoadingPage);
}

// Two kinds of wrong address are told apart. One that is not the redirect address is just another
// page, so the attempt goes on; one that is the redirect address but lacks a matching state or a
// usable code ends the attempt with an error. Neither may pass a code to the core.
TEST_F(PartnerSignInTest, ARedirectThatIsNotExactlyOursOrNotThisAttemptsSignsNothingIn)
{
    const std::string failure = loc("Cannot get your favorite information, Please check your network connection.");
    struct Case {
        const char* name;
        std::function<std::string(const std::string& state)> address;
        // True when the attempt must end on the error page, false when the sign-in window must
        // stay open.
        bool failed;
    };
    // Several addresses contain the right text in the wrong place: the longer path ends in the
    // expected path, and "xcode=x" ends in "code=x". A search for a substring would accept them,
    // so whole components have to be compared.
    const Case cases[] = {
        {"another host", [](const std::string& s) { return "https://evil.example/oex/oauth/client?code=x&state=" + s; }, false},
        {"a longer path", [](const std::string& s) { return "https://meeting.brontel.example/x/oex/oauth/client?code=x&state=" + s; }, false},
        {"plain http", [](const std::string& s) { return "http://meeting.brontel.example/oex/oauth/client?code=x&state=" + s; }, false},
        {"a foreign state", [](const std::string&) { return redirect("code=x&state=forged"); }, true},
        {"no state", [](const std::string&) { return redirect("code=x"); }, true},
        {"no code", [](const std::string& s) { return redirect("state=" + s); }, true},
        {"an empty code", [](const std::string& s) { return redirect("code=&state=" + s); }, true},
        {"a longer name", [](const std::string& s) { return redirect("xcode=x&state=" + s); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the error page of the preceding case, so that each case is judged by the page it
        // brings up itself.
        login()->switchToPreLogTab();
        KLSSOLoginWindowController* sso = startPartnerSignIn();
        pageGoesTo(sso, c.address(stateOf(sso)));
        ns::RunLoop::main().runFor(0.1);
        EXPECT_TRUE(codeSignIns().empty());
        if (c.failed) {
            EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
            EXPECT_EQ(login()->errorLabel()->stringValue(), failure);
        } else {
            EXPECT_EQ(login()->loginSSOController(), sso);
            EXPECT_NE(login()->selectedPage(), KLLoginMgr::kErrorPage);
        }
    }
}

TEST_F(PartnerSignInTest, ACodeTheCoreRefusesShowsThePartnersErrorText)
{
    // Both answers must be in place before the redirect arrives: false refuses the code, and the
    // second call then supplies the reason. Its message is empty, so the text shown has to come
    // from the number, 4041000.
    core().setAnswer(kPartnerApp, 6, 35, ns::Value(false));
    core().setAnswer(kPartnerApp, 6, 36, ns::Value(ns::Dict{{"code", ns::Value(4041000)}, {"message", ns::Value("")}}));
    KLSSOLoginWindowController* sso = startPartnerSignIn();
    pageGoesTo(sso, redirect("code=abc&state=" + stateOf(sso)));
    ns::RunLoop::main().runFor(0.1);
    ASSERT_EQ(codeSignIns().size(), 1u);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
    EXPECT_EQ(login()->errorLabel()->stringValue(), "The requested resource does not exist");
    EXPECT_FALSE(login()->errorRetryButton()->isHidden());
}

TEST_F(PartnerSignInTest, PartnerErrorTexts)
{
    struct Case {
        int32_t code;
        std::string text;
    };
    // Texts are compared byte for byte, including the no-break space in the second and the double
    // spaces after "call". The last two rows give an empty text: 4041001 is one above a known
    // code, which shows that codes match exactly and not by range.
    const Case cases[] = {
        {4001000, "Parameter verification failed"},
        {4002000, "Required\u00A0parameter missing"},
        {4003000, "BRONTEL Cloud Meetings service exception, call  400 800 0100 for details"},
        {4011000, "Your BRONTEL Cloud Meetings authorization verification failed, call  400 800 0100 for details"},
        {4041000, "The requested resource does not exist"},
        {400401001, "Failed to load,please retry"},
        {400401002, "This account is not registered with BRONTEL"},
        {0, ""},
        {4041001, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KLLoginMgr::partnerErrorText(c.code), c.text) << c.code;
}

TEST_F(PartnerSignInTest, LoadFailuresOtherThanACancelShowTheErrorPage)
{
    KLSSOLoginWindowController* sso = startPartnerSignIn();
    // Stopping a load also reports an error to the window, but a cancel is not a failure: the
    // attempt stays open and no error page appears.
    sso->webView()->stopLoading();
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(login()->loginSSOController(), sso);
    EXPECT_NE(login()->selectedPage(), KLLoginMgr::kErrorPage);

    // The stopped load can no longer fail, so a new one is started in the same window. Its failure
    // ends the attempt, and the error's own description becomes the text of the error page.
    sso->initWebViewWithURL("https://passport.brontel.example/again");
    ns::RunLoop::main().runFor(0);
    sso->webView()->failNavigation(ns::Error{"NSURLErrorDomain", -1009, "The Internet connection appears to be offline."});
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(login()->loginSSOController(), nullptr);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
    EXPECT_EQ(login()->errorLabel()->stringValue(), "The Internet connection appears to be offline.");
}

TEST_F(PartnerSignInTest, PagesMayOpenOnlyHttpsAddressesInTheBrowserAndOnlyWhenTheUserAgrees)
{
    KLSSOLoginWindowController* sso = startPartnerSignIn();
    sso->webView()->finishNavigation({"Partner", ns::Size(400, 600), 200, {}});
    workspace()->clearEvents();
    // The page shown asks for an address through its own link, and asked is what the user is then
    // offered. An empty value means that the request is dropped without a question.
    struct Case {
        std::string page;
        std::string asked;
    };
    const Case cases[] = {
        {"https://passport.brontel.example/x?action=openURL&url=https%3A%2F%2Fhelp.brontel.example%2Ffaq",
         "https://help.brontel.example/faq"},
        {"https://passport.brontel.example/x?action=openURL&url=file%3A%2F%2F%2Fetc%2Fpasswd", ""},
        {"https://passport.brontel.example/x?action=openURL&url=corvane%3A%2F%2Fjoin", ""},
        {"https://passport.brontel.example/x?action=openURL&url=http%3A%2F%2Fhelp.brontel.example", ""},
        {"https://passport.brontel.example/x?action=openURL", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        sso->webView()->pageNavigates({ns::URLRequest(c.page), wk::NavigationType::LinkActivated, {}, {}});
        ns::RunLoop::main().runFor(0);
        // The web view stays on its page.
        EXPECT_FALSE(sso->webView()->isLoading());
        // Offering is not opening: even the accepted address waits here as pending while the
        // workspace has opened nothing.
        EXPECT_EQ(sso->openConfirmation()->pendingURL(), c.asked);
        EXPECT_TRUE(workspace()->openedURLs().empty());
        // Drops the pending question; otherwise the address offered in the first case would still
        // be there when the next one expects none.
        sso->openConfirmation()->cleanUp();
    }
    // The user agrees: the browser gets it.
    sso->webView()->pageNavigates({ns::URLRequest(cases[0].page), wk::NavigationType::LinkActivated, {}, {}});
    ns::RunLoop::main().runFor(0);
    ASSERT_NE(sso->openConfirmation()->alert(), nullptr);
    // The second button agrees and the first declines. Only after this click does the workspace
    // record an opened address.
    sso->openConfirmation()->alert()->buttonWithTag(KXAlert::kSecondButtonTag)->performClick();
    EXPECT_EQ(workspace()->openedURLs(), std::vector<std::string>{"https://help.brontel.example/faq"});

    // A link that wants a new window is asked about too; a page's own new
    // window replaces the page in place.
    wk::NavigationAction clicked{ns::URLRequest("https://help.brontel.example/terms"), wk::NavigationType::LinkActivated,
                                 {}, {{wk::kWebActionElementKey, ns::Value("a")}}};
    // Returning null gives the page no new web view, so the link's address can go nowhere but into
    // the question.
    EXPECT_EQ(sso->webView()->pageOpensWindow(clicked), nullptr);
    EXPECT_EQ(sso->openConfirmation()->pendingURL(), "https://help.brontel.example/terms");
    // Declining leaves the count at 1, which is the address the user agreed to earlier.
    sso->openConfirmation()->alert()->buttonWithTag(KXAlert::kFirstButtonTag)->performClick();
    EXPECT_EQ(workspace()->openedURLs().size(), 1u);
    wk::NavigationAction scripted{ns::URLRequest("https://passport.brontel.example/next"), wk::NavigationType::Other, {}, {}};
    // Handing back the window's own web view means that no second view comes into being.
    EXPECT_EQ(sso->webView()->pageOpensWindow(scripted).get(), sso->webView());
}

TEST_F(PartnerSignInTest, AddressesAndParameters)
{
    struct Norm {
        const char* in;
        const char* out;
    };
    const Norm norms[] = {
        {"  a.example \t", "https://a.example"},
        {"HTTP://a.example", "https://a.example"},
        {"https://a.example", "https://a.example"},
        {"HTTPS://a.example", "HTTPS://a.example"},
        {"", "https://"},
    };
    for (const Norm& n : norms)
        EXPECT_EQ(KLSSOLoginWindowController::makeSSODomain(n.in), n.out) << n.in;

    using V = std::optional<std::string>;
    // The optional separates a parameter that is present but empty, "code=", from one that is
    // absent. Names must match in full, the part after "#" is not searched, and an empty key finds
    // nothing even where the query holds "=1".
    EXPECT_EQ(KLSSOLoginWindowController::getValueByKey("code", "https://h/p?code=abc&state=1"), V("abc"));
    EXPECT_EQ(KLSSOLoginWindowController::getValueByKey("code", "https://h/p?state=1&code=abc"), V("abc"));
    EXPECT_EQ(KLSSOLoginWindowController::getValueByKey("code", "https://h/p?code="), V(""));
    EXPECT_EQ(KLSSOLoginWindowController::getValueByKey("code", "https://h/p?xcode=1"), std::nullopt);
    EXPECT_EQ(KLSSOLoginWindowController::getValueByKey("code", "https://h/p?a=1#code=2"), std::nullopt);
    EXPECT_EQ(KLSSOLoginWindowController::getValueByKey("", "https://h/p?=1"), std::nullopt);
    EXPECT_TRUE(KLSSOLoginWindowController::isRedirectAddress(redirect("code=1")));
    // Host and path are right in both of these, yet an added port or user name is enough to make
    // the address a different one.
    EXPECT_FALSE(KLSSOLoginWindowController::isRedirectAddress("https://meeting.brontel.example:444/oex/oauth/client?code=1"));
    EXPECT_FALSE(KLSSOLoginWindowController::isRedirectAddress("https://x@meeting.brontel.example/oex/oauth/client"));
}

TEST_F(PartnerSignInTest, ClosingTheSingleSignOnWindowQuits)
{
    KLSSOLoginWindowController* sso = startPartnerSignIn();
    // Closing this window as the user would ends the application, unlike the company sign-on
    // window, whose closing leads back to the sign-on page.
    sso->window()->performClose();
    EXPECT_TRUE(ns::Application::shared().hasTerminated());
}

// --- The company sign-on page and the web sign-in window ---------------------------------------------

TEST_F(PartnerSignInTest, ACompanyDomainOpensItsSignOnPageInTheWebWindow)
{
    core().setAnswer(kPartnerApp, 1, 94, ns::Value(true));  // the embedded browser allowed
    login()->initSSOitems();
    login()->switchToLoginSSOTab();
    // The page may come up in either mode, and the link toggles between them. Toggling only from
    // e-mail mode makes sure the domain field is the one in use.
    if (login()->inputEmailMode())
        login()->onClickDontKnowDomainLink();
    // With the default browser switched off, the address goes to the embedded window rather than
    // to the workspace.
    login()->openDefaultBrowserButton()->setState(ns::ControlStateValue::Off);
    login()->ssoURLField()->setStringValue("  acme ");
    // Setting a field's text from code sends no change notification, so the test delivers it by
    // hand; Continue is expected to be enabled afterwards. The blanks around "  acme " are trimmed
    // before the host acme.corvane.com is built.
    login()->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", login()->ssoURLField()));
    ASSERT_TRUE(login()->ssoContinueButton()->isEnabled());
    login()->onContinue();
    ns::RunLoop::main().runFor(0);
    KLSSOWebLoginWindow* web = login()->ssoWebLoginMgr() ? login()->ssoWebLoginMgr()->webLoginWindow() : nullptr;
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->isVisible());
    EXPECT_FALSE(windowShown(KLLoginMgr::kWindowClassName));
    ASSERT_FALSE(web->webView()->loadedRequests().empty());
    EXPECT_EQ(web->webView()->loadedRequests().back().url, "https://acme.corvane.com/saml/login?from=desktop");

    // The start page and the token page stay behind the spinner; the token
    // page waiting for the core ends on the error page.
    web->webView()->finishNavigation({"", ns::Size(800, 600), 200, {}});
    EXPECT_TRUE(web->webView()->isHidden());
    web->webView()->pageNavigates({ns::URLRequest("https://idp.example/login"), wk::NavigationType::Other, {}, {}});
    ns::RunLoop::main().runFor(0);
    web->webView()->finishNavigation({"IdP", ns::Size(2000, 3000), 200, {}});
    EXPECT_FALSE(web->webView()->isHidden());
    const ns::Rect visible = ns::Screen::mainScreen()->visibleFrame();
    // The window asks for the content's size plus 45 points of height, 3000 + 45 = 3045, and each
    // dimension is capped separately at the visible part of the screen.
    EXPECT_EQ(web->frame().size, ns::Size(std::min(2000.0, visible.size.width), std::min(3045.0, visible.size.height)));
    web->webView()->pageNavigates({ns::URLRequest("https://acme.corvane.com/saml/client?token=t1"), wk::NavigationType::Other, {}, {}});
    ns::RunLoop::main().runFor(0);
    web->webView()->finishNavigation({});
    // The wait for the core is bracketed: still open after 29 seconds, closed after 31. The limit
    // thus lies between the two, counted from the end of the token page's load.
    ns::RunLoop::main().runFor(29);
    EXPECT_TRUE(web->isVisible());
    ns::RunLoop::main().runFor(2);
    EXPECT_FALSE(web->isVisible());
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
}

// The user clicks a view of a window as the pointer does.
void clickView(ns::View* view)
{
    // The event is posted to the application in screen coordinates, so the window under the point
    // decides who receives it, as with a real pointer. Press and release are both needed for a
    // click, and the half second lets a menu open or close before the caller looks.
    const ns::Point at = view->convertPointToScreen(ns::center(view->bounds()));
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, at);
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, at);
    ns::RunLoop::main().runFor(0.5);
}

TEST_F(PartnerSignInTest, TheDomainMenuShowsBothDomainsWithTheCurrentOneCheckedAndMovesTheAddress)
{
    core().setAnswer(kPartnerApp, 1, 93, ns::Value(true));  // the government domain may be chosen
    login()->initSSOitems();
    login()->switchToLoginSSOTab();
    if (login()->inputEmailMode())
        login()->onClickDontKnowDomainLink();
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Gives the address a company name, so that a later change of domain can be seen to keep
    // "acme" and replace only what follows it.
    helper->setSSOURL("https://acme.corvane.com", false);
    ASSERT_EQ(login()->moreDomainButton()->title(), "corvane.com");

    clickView(login()->moreDomainButton());
    // The same menu object serves each opening; this pointer is used again below after the menu
    // has closed and reopened.
    KLCMenu* menu = login()->domainSwitchMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isShown());
    EXPECT_EQ(menu->cornerRadius(), 8);
    EXPECT_EQ(menu->window()->parentWindow(), login()->window());
    ASSERT_EQ(menu->items().size(), 2u);
    struct Row {
        const char* label;
        ns::Rect check;
        bool checkHidden;
    };
    // Both labels have the same frame, but the check mark's place depends on the row. For the
    // product domain it ends at 124 + 16 = 140, leaving 16 points in a row 156 wide; for the
    // government domain it sits 10 points further left.
    const Row rows[] = {{"corvane.com", {124, 8, 16, 16}, false}, {"corvanegov.com", {114, 8, 16, 16}, true}};
    for (size_t i = 0; i < 2; ++i) {
        KLCMenuItem* item = menu->items()[i].get();
        EXPECT_EQ(item->itemHeight(), 32);
        EXPECT_TRUE(item->hoverColor()->isEqual(NSColorFromHex(0x0E71EB).get()));
        ASSERT_NE(item->view(), nullptr);
        EXPECT_EQ(item->view()->frame().size, ns::Size(156, 32));
        // The order of the subviews matters to this test: the label comes first and the check mark
        // second, here and where the marks are read again after a choice.
        auto* label = dynamic_cast<ns::TextField*>(item->view()->subviews().at(0).get());
        auto* check = dynamic_cast<ns::ImageView*>(item->view()->subviews().at(1).get());
        ASSERT_TRUE(label && check);
        EXPECT_EQ(label->stringValue(), rows[i].label);
        EXPECT_EQ(label->frame(), ns::Rect(16, 8, 100, 16));
        EXPECT_FALSE(label->isEditable());
        EXPECT_EQ(check->frame(), rows[i].check);
        EXPECT_EQ(check->isHidden(), rows[i].checkHidden) << rows[i].label;
    }

    // Choosing the government domain moves the core's address there.
    clickView(menu->items()[1]->view());
    EXPECT_FALSE(menu->isShown());
    // One choice has to reach several places together: the button's title, the radio cells'
    // selected tag, the core's address and the field's padding. If one lagged behind, the page
    // would show one domain and use another.
    EXPECT_EQ(login()->moreDomainButton()->title(), "corvanegov.com");
    EXPECT_EQ(login()->domainSelectMatrix()->selectedTag(), KLLoginMgr::kGovDomainTag);
    EXPECT_EQ(helper->getSSOURL(), "https://acme.corvanegov.com");
    EXPECT_TRUE(helper->isGovDomain());
    EXPECT_EQ(login()->ssoURLField()->klCell()->paddingW(), KLLoginMgr::kDomainPaddingGov);
    // A text field edits through a separate editor, so the focused field is recognised by its
    // editor being the first responder.
    EXPECT_EQ(login()->window()->firstResponder(), login()->ssoURLField()->currentEditor());

    // Opened again, the check marks follow; choosing the product domain moves back.
    clickView(login()->moreDomainButton());
    ASSERT_TRUE(menu->isShown());
    EXPECT_TRUE(menu->items()[0]->view()->subviews().at(1)->isHidden());
    EXPECT_FALSE(menu->items()[1]->view()->subviews().at(1)->isHidden());
    clickView(menu->items()[0]->view());
    EXPECT_EQ(login()->moreDomainButton()->title(), "corvane.com");
    EXPECT_EQ(login()->domainSelectMatrix()->selectedTag(), KLLoginMgr::kProductDomainTag);
    EXPECT_EQ(helper->getSSOURL(), "https://acme.corvane.com");
    EXPECT_EQ(login()->ssoURLField()->klCell()->paddingW(), KLLoginMgr::kDomainPaddingProduct);

    // A click outside closes it with the domain unchanged.
    clickView(login()->moreDomainButton());
    ASSERT_TRUE(menu->isShown());
    // The click lands on the address field, outside the menu, so the menu closes without a choice.
    clickView(login()->ssoURLField());
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(login()->moreDomainButton()->title(), "corvane.com");
}

TEST_F(PartnerSignInTest, TheSignOnPagesLinkRadioCellSpacingAndCaret)
{
    core().setAnswer(kPartnerApp, 1, 93, ns::Value(true));
    login()->initSSOitems();
    login()->switchToLoginSSOTab();
    if (login()->inputEmailMode())
        login()->onClickDontKnowDomainLink();
    // The link: 12-point system font, grey, underlined once.
    ns::Ref<ns::AttributedString> link = login()->dontKnowDomainLink()->attributedTitle();
    ASSERT_TRUE(link && link->length() > 0);
    EXPECT_EQ(link->string(), loc("I don't know the company domain"));
    EXPECT_EQ(link->attributeAt(ns::UnderlineStyleAttributeName, 0).toInt64(), ns::UnderlineStyleSingle);
    EXPECT_TRUE(link->attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>()->isEqual(ns::Font::systemFont(12).get()));
    EXPECT_TRUE(link->attributeAt(ns::ForegroundColorAttributeName, 0)
                    .objectAs<ns::Color>()
                    ->isEqual(ns::Color::srgb(0.447, 0.447, 0.529).get()));

    // The caret goes after the text already in the field.
    login()->ssoURLField()->setStringValue("acme");
    login()->switchToLoginSSOTab();
    ns::TextView* editor = login()->ssoURLField()->currentEditor();
    ASSERT_NE(editor, nullptr);
    // "acme" has four characters, so an empty selection at 4 is a caret after the last one.
    // Selecting the whole text, as focusing a field usually does, would give location 0 and length
    // 4.
    EXPECT_EQ(editor->selectedRange().location, 4u);
    EXPECT_EQ(editor->selectedRange().length, 0u);

    // E-mail mode: the radio cells 16 points under the field; a look-up
    // error moves them to 32, making room for the error line between.
    login()->onClickDontKnowDomainLink();
    ns::View* page = login()->ssoEmailField()->superview();
    // Frames follow the constraints only after a layout pass, so one is forced before each
    // measurement.
    page->layoutSubtreeIfNeeded();
    const ns::Rect email = login()->ssoEmailField()->frame();
    ns::View* matrix = login()->domainSelectMatrix();
    EXPECT_FALSE(matrix->isHidden());
    EXPECT_EQ(login()->matrixTop()->constant(), 16);
    // The y axis points up, so the gap is the field's lower edge minus the upper edge of the cells
    // beneath it.
    EXPECT_EQ(email.origin.y - ns::maxY(matrix->frame()), 16);
    login()->showSSOErrorMessage(2014);
    page->layoutSubtreeIfNeeded();
    EXPECT_EQ(email.origin.y - ns::maxY(matrix->frame()), 32);
    const ns::Rect error = login()->ssoErrorLabel()->frame();
    // The error line must fit between the cells and the field without touching either, and the
    // link must still lie below the cells after they have moved down.
    EXPECT_GE(error.origin.y, ns::maxY(matrix->frame()));
    EXPECT_LE(ns::maxY(error), email.origin.y);
    EXPECT_LE(ns::maxY(login()->dontKnowDomainLink()->frame()), matrix->frame().origin.y);
    // Back to the domain and again to the e-mail: the error goes, the cells close up.
    login()->onClickDontKnowDomainLink();
    login()->onClickDontKnowDomainLink();
    EXPECT_EQ(login()->matrixTop()->constant(), 16);
}

TEST_F(PartnerSignInTest, TheWebWindowsFailuresAndClosing)
{
    login()->initSSOitems();
    // The manager is created directly, without going through the Continue button, so the test
    // holds it itself and cleans it up at the end.
    auto manager = ns::make<KLSSOWebLoginMgr>();
    manager->openSSOUrl("https://acme.corvane.com/saml/login?from=desktop");
    ns::RunLoop::main().runFor(0);
    KLSSOWebLoginWindow* web = manager->webLoginWindow();
    web->webView()->stopLoading();
    EXPECT_TRUE(web->isVisible());
    // The cancelled load left the window open but has nothing more to fail, so the address is
    // opened again. The window fetched earlier is the one that then receives the failure.
    manager->openSSOUrl("https://acme.corvane.com/saml/login?from=desktop");
    ns::RunLoop::main().runFor(0);
    web->webView()->failNavigation(ns::Error{"NSURLErrorDomain", -1003, "A server with the specified hostname could not be found."});
    EXPECT_FALSE(web->isVisible());
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kErrorPage);
    EXPECT_EQ(login()->errorLabel()->stringValue(), "A server with the specified hostname could not be found.");

    // The user closes it: the sign-on page again.
    manager->openSSOUrl("https://acme.corvane.com/saml/login?from=desktop");
    // Closing by the user is no error: the login window returns on the sign-on page, where another
    // domain can be entered, and not on the error page.
    web->performClose();
    EXPECT_FALSE(web->isVisible());
    EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSSOPage);
    manager->cleanUp();
}

TEST_F(PartnerSignInTest, SignOnAddressesAreHttpsOnTheServicesDomains)
{
    login()->initSSOitems();
    workspace()->clearEvents();
    // Four addresses are tried and two opened. Plain http is raised to https and a bare host gets
    // the scheme, so both give the same address; the foreign host and the script scheme open
    // nothing at all.
    login()->openSSOLoginWithBaseUrl(ns::Value("http://acme.corvane.com"));
    login()->openSSOLoginWithBaseUrl(ns::Value("acme.corvane.com"));
    login()->openSSOLoginWithBaseUrl(ns::Value("https://evil.example"));
    login()->openSSOLoginWithBaseUrl(ns::Value("javascript:alert(1)"));
    EXPECT_EQ(workspace()->openedURLs(), (std::vector<std::string>{"https://acme.corvane.com/saml/login?from=desktop",
                                                                   "https://acme.corvane.com/saml/login?from=desktop"}));
    // The administrator's host on the alternative domain moves the address there.
    Rnx::SetStringPolicyValue(2, "corp.corvane.cn");
    // Only the domain is taken from the administrator's host: with corp.corvane.cn in force,
    // acme.corvane.com becomes acme.corvane.cn and the company name stays.
    login()->openSSOLoginWithBaseUrl(ns::Value("acme.corvane.com"));
    ASSERT_FALSE(workspace()->openedURLs().empty());
    EXPECT_EQ(workspace()->openedURLs().back(), "https://acme.corvane.cn/saml/login?from=desktop");

    EXPECT_EQ(login()->getCompanyDomain("https://acme.corvane.com"), "acme");
    EXPECT_TRUE(KLLoginMgr::isSSOAddress("https://acme.corvanegov.com/x"));
    // The service's domain must stand at the end of the host, so a host that merely begins with it
    // is refused. The next line shows that a company name in front of the dot is required too.
    EXPECT_FALSE(KLLoginMgr::isSSOAddress("https://corvane.com.evil.example/"));
    EXPECT_FALSE(KLLoginMgr::isSSOAddress("https://.corvane.com/"));
}

TEST_F(PartnerSignInTest, AFailedCompanyLookUpSaysWhyUnderTheEmail)
{
    login()->initSSOitems();
    if (!login()->inputEmailMode())
        login()->onClickDontKnowDomainLink();
    std::string error;
    // The event's values travel as text, with the error code first. Code 2014 leads to the message
    // about no matching domain, shown beneath the e-mail field while the sign-on page stays
    // selected.
    ASSERT_TRUE(core().fireEvent("sso-vanity-url", {"2014", "-"}, error)) << error;
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kSSOPage);
    EXPECT_FALSE(login()->ssoErrorLabel()->isHidden());
    EXPECT_EQ(login()->ssoErrorLabel()->stringValue(), loc("LN_No_Matching_Domains_34670"));
}

// --- The on-premises domain ----------------------------------------------------------------------

TEST_F(PartnerSignInTest, ANewOnPremisesDomainIsCheckedConfirmedStoredAndTheClientRelaunches)
{
    const std::string identifier = ns::Bundle::mainBundle()->bundleIdentifier();
    // Registers the client under its own bundle identifier, so that the simulated workspace knows
    // an application to launch when the client starts itself again.
    ns::Workspace::shared().registerApplication({identifier, "/opt/corvane/corvane", "Corvane"});
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_KeloOnPrem_Change_Domain);
    KLOnpremChangeDomainWindowController* onprem = login()->onpremChangeDomainController();
    ASSERT_NE(onprem, nullptr);
    ASSERT_TRUE(windowShown(KLOnpremChangeDomainWindowController::kWindowClassName));
    // Each entry breaks a different rule: no text, an http scheme, a blank inside, a leading
    // hyphen, a single label and a path. None may get as far as the confirmation.
    for (const char* bad : {"", "http://meet.corp.com", "meet corp", "-meet.example", "localhost", "meet.example/path"}) {
        onprem->inputDomainTextField()->setStringValue(bad);
        onprem->onClickChangeDomain();
        EXPECT_FALSE(onprem->errorLabel()->isHidden()) << bad;
        EXPECT_EQ(onprem->confirmation(), nullptr) << bad;
    }
    // Accepted and reduced to the bare host: the outer blanks, the https scheme and the closing
    // slash go, and capitals are lowered, giving "meet.corp.com". A lone slash is tolerated where
    // a real path was refused.
    onprem->inputDomainTextField()->setStringValue(" https://Meet.Corp.com/ ");
    onprem->onClickChangeDomain();
    ASSERT_NE(onprem->confirmation(), nullptr);
    // Not yet: the user has not confirmed.
    EXPECT_TRUE(core().recorder().callsTo("ICVPTDomainObject", 0, 5).empty());
    // Agreeing sets off the whole sequence within the click: the domain is stored, the client
    // launched again and the running one ended. The checks follow without a turn of the run loop.
    onprem->confirmation()->buttonWithTag(KXAlert::kSecondButtonTag)->performClick();
    const auto stored = core().recorder().callsTo("ICVPTDomainObject", 0, 5);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].arguments[0].toString(), "meet.corp.com");
    const auto events = workspace()->events();
    // Only launches are counted, since the workspace may have recorded other kinds of event; more
    // than one would start the client twice.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const ns::WorkspaceEvent& e) { return e.kind == ns::WorkspaceEvent::Kind::Launch; }),
              1);
    EXPECT_TRUE(ns::Application::shared().hasTerminated());
}

} // namespace
} // namespace ptuitest
