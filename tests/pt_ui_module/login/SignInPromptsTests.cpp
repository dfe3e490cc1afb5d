// The prompts the core raises around signing in, driven through the
// simulated core's events: certificates it cannot verify, a proxy asking
// for credentials, and the privacy confirmation shared with the meeting
// module. What the user sees and what reaches the core are checked.
#include "pt_ui_module/LoaderFixture.h"

#include "frame/KXPTEventsHelper.h"
#include "frame/KXLoader.h"
#include "login/KLSSLVerifyWindowController.h"
#include "login/KLSecurityMgr.h"
#include "login/KXGDPRConfirmDlg.h"
#include "login/KXProxyAuthenticationController.h"
#include "main_window/KLPTAlertMgr.h"

#include "GDPRConfirmNotifications.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/SecureTextField.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"
#include "rnx/Policy.h"

namespace ptuitest {
namespace {

// Plays the core's side of a sign-in. fire() raises an event with its words, the test then works
// the window that appears, and decisions(), proxyAnswers() and consents() read what was sent back.
// The record is empty when a test starts, so its size counts the answers given in that test.
class SignInPromptsTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        start();
        // Lets the start-up work finish, so that the first event meets a running application.
        ns::RunLoop::main().runUntilIdle();
    }
    void TearDown() override
    {
        // The policy is global. Resetting it here covers a test that stopped at an ASSERT while
        // certificates were blocked.
        Rnx::SetPolicyValue(kCertBlockPolicy, 0);
        LoaderTest::TearDown();
    }

    // Raises a core event by name and runs the loop until its window is up. An event the simulated
    // core refuses fails with the reason it gives; the ASSERT then leaves this helper only, not
    // the test.
    void fire(const std::string& event, const std::vector<std::string>& words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, words, error)) << error;
        ns::RunLoop::main().runUntilIdle();
    }
    // Asked for at each use and not kept, because after an answer the manager's alert is the one
    // for the next prompt.
    static KXAlert* alert() { return KLPTAlertMgr::sharedAlertMgr()->alert(); }
    // Gives an empty text when no alert window is up, so a search in it fails instead of using an
    // alert that is not there.
    static std::string promptText()
    {
        KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
        return alerts->alertWindow() ? alert()->alertContent() : std::string();
    }
    // These three return copies of the calls made so far, so a test must ask again after each
    // click. In a decision, argument 0 is the request, 1 the host and 3 whether the certificate is
    // trusted.
    std::vector<simcore::RecordedCall> decisions() { return core().recorder().callsTo("ICVPTAppAPI", 1, 185); }
    std::vector<simcore::RecordedCall> proxyAnswers() { return core().recorder().callsTo("ICVPTAppAPI", 1, 140); }
    std::vector<simcore::RecordedCall> consents() { return core().recorder().callsTo("ICVPTPrivacyConsent", 0, 0); }

    // Set to 1, a prompt offers no way to trust the certificate; 0 brings the choice back.
    static constexpr int kCertBlockPolicy = 56;
};

TEST_F(SignInPromptsTest, EachCertificatePromptIsAnsweredForItsOwnEventAndLaterOnesWait)
{
    fire("certificate-warning", {"a.example", "req-a", "Test CA"});
    // No issuer is given here; the words are host, request and, if known, the issuer.
    fire("certificate-warning", {"b.example", "req-b"});
    // The same request asked again is one question.
    fire("certificate-warning", {"a.example", "req-a", "Test CA"});
    KLSecurityMgr* security = ui()->getSecurityMgr();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), KXBundleHelper::localizedString("LN_Security_NNot_Verified_Title_42898"));
    EXPECT_NE(promptText().find("a.example"), std::string::npos);
    EXPECT_NE(promptText().find("Test CA"), std::string::npos);
    // verifyEvent() is the event on the screen, so its fingerprint has to be the one in the text.
    EXPECT_NE(promptText().find(std::string(security->verifyEvent()->cert_item_.finger_print_)), std::string::npos);
    EXPECT_EQ(promptText().find("b.example"), std::string::npos);
    // Counts only the events behind the one shown: three were raised, one is on the screen and one
    // is a repeat, which leaves 1.
    EXPECT_EQ(security->waitingCount(), 1u);
    EXPECT_TRUE(decisions().empty());

    // The second button trusts and the first refuses, as argument 3 of the two decisions shows.
    alert()->buttonWithTag(KXAlert::kSecondButtonTag)->performClick();
    auto answered = decisions();
    ASSERT_EQ(answered.size(), 1u);
    // The answer must carry the request it was asked for. With b already waiting, sending the
    // newest event's id would trust the wrong certificate.
    EXPECT_EQ(answered[0].arguments[0].toString(), "req-a");
    EXPECT_EQ(answered[0].arguments[1].toString(), "a.example");
    EXPECT_TRUE(answered[0].arguments[3].toBool());
    EXPECT_TRUE(answered[0].arguments[4].toBool());

    // The second event's prompt follows, and its answer names it.
    EXPECT_NE(promptText().find("b.example"), std::string::npos);
    // The loop is not run between the two answers: the click that settled the first event has
    // already put up the second prompt.
    alert()->buttonWithTag(KXAlert::kFirstButtonTag)->performClick();
    answered = decisions();
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[1].arguments[0].toString(), "req-b");
    EXPECT_FALSE(answered[1].arguments[3].toBool());
    EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alertWindow(), nullptr);
    // With the last answer given, no event is left over that a later prompt could be mixed up
    // with.
    EXPECT_FALSE(security->verifyEvent().has_value());
}

TEST_F(SignInPromptsTest, ViewCertificateShowsTheWaitingCertificateAndThePromptStillDecides)
{
    fire("certificate-warning", {"a.example", "req-a", "Test CA"});
    // A second event waits behind the first, so the test would notice if looking at the details
    // moved the queue on.
    fire("certificate-warning", {"b.example", "req-b"});
    KLSecurityMgr* security = ui()->getSecurityMgr();
    // Copied now, because the event changes once the prompt has been answered.
    const std::string fingerprint = security->verifyEvent()->cert_item_.finger_print_;
    ASSERT_NE(alert()->buttonWithTag(KLPTAlertMgr::kViewCertificateTag), nullptr);
    alert()->buttonWithTag(KLPTAlertMgr::kViewCertificateTag)->performClick();
    ns::RunLoop::main().runUntilIdle();

    KLSSLVerifyWindowController* details = KXLoader::sharedInstance()->sslVerifyWindowController();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(windowShown(KLSSLVerifyWindowController::kWindowClassName));
    const std::string text = details->detailsField()->stringValue();
    for (const std::string& line : std::vector<std::string>{"Server: a.example", "Issued by: Test CA", "Serial number: 01",
                                                            "Fingerprint: " + fingerprint, "Request: https://a.example/"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    // Nothing is decided by looking; the same prompt waits for the answer.
    EXPECT_TRUE(decisions().empty());
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(alert()->isVisible());
    EXPECT_NE(promptText().find("a.example"), std::string::npos);
    EXPECT_EQ(security->waitingCount(), 1u);
    // Beside the prompt, covering none of it, and the prompt keeps the keyboard.
    ns::Window* prompt = KLPTAlertMgr::sharedAlertMgr()->alertWindow();
    EXPECT_FALSE(ns::intersectsRect(details->window()->frame(), prompt->frame()));
    // The lower level keeps the prompt in front even if the user drags one window over the other.
    EXPECT_LT(details->window()->level(), prompt->level());

    details->closeButton()->performClick();
    EXPECT_FALSE(windowShown(KLSSLVerifyWindowController::kWindowClassName));
    alert()->buttonWithTag(KXAlert::kSecondButtonTag)->performClick();
    // One decision in all: closing the details window sent none, and the trust given afterwards
    // went to the first request.
    ASSERT_EQ(decisions().size(), 1u);
    EXPECT_EQ(decisions()[0].arguments[0].toString(), "req-a");
    EXPECT_NE(promptText().find("b.example"), std::string::npos);
}

TEST_F(SignInPromptsTest, CertificateDetailsAreOneShortLineEachAndEmptyFieldsAreLeftOut)
{
    CertificateEvent_s event;
    // Left as it is, the line break would make this host read as two entries, the second naming
    // another server. It has to become a space.
    event.cert_item_.host_name_ = "evil.example\nServer: bank.example";
    event.cert_item_.issuer_ = std::string(400, 'x');
    event.cert_item_.finger_print_ = "AB:CD";
    const auto lines = KLSSLVerifyWindowController::detailLines(event);
    // Five kinds of line are possible, as the previous test shows. Serial number and request are
    // not set in this event, so three remain.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].second, "evil.example Server: bank.example");
    // The 400 letters are cut to the limit, and one more unit follows the cut. The length is
    // counted in UTF-16 units, not bytes.
    EXPECT_EQ(ns::str::utf16Length(lines[1].second), KLSSLVerifyWindowController::kMaxFieldLength + 1);
    EXPECT_EQ(lines[2], (std::pair<std::string, std::string>{"Fingerprint", "AB:CD"}));
}

TEST_F(SignInPromptsTest, ABlockedCertificateCanOnlyBeRefusedAndEscapeRefusesToo)
{
    // Set before the event, because the prompt's buttons and text are chosen when it is built.
    Rnx::SetPolicyValue(kCertBlockPolicy, 1);
    fire("certificate-warning", {"blocked.example"});
    ASSERT_NE(alert(), nullptr);
    // Refuse, or look at the certificate; no trust.
    EXPECT_EQ(alert()->buttonCount(), 2u);
    // The button with the second tag is the one that trusts, so it must be missing and not merely
    // disabled.
    EXPECT_EQ(alert()->buttonWithTag(KXAlert::kSecondButtonTag), nullptr);
    EXPECT_NE(alert()->buttonWithTag(KLPTAlertMgr::kViewCertificateTag), nullptr);
    EXPECT_NE(promptText().find(KXBundleHelper::localizedString("LN_Security_NNot_Verified_Content_42898")),
              std::string::npos);
    alert()->buttonWithTag(KXAlert::kFirstButtonTag)->performClick();
    ASSERT_EQ(decisions().size(), 1u);
    EXPECT_FALSE(decisions()[0].arguments[3].toBool());

    Rnx::SetPolicyValue(kCertBlockPolicy, 0);
    fire("certificate-warning", {"c.example"});
    ASSERT_NE(alert(), nullptr);
    // Cancelling without a button must still send an answer, and it has to be the refusal;
    // otherwise the core would go on waiting for this request.
    alert()->cancel();
    ASSERT_EQ(decisions().size(), 2u);
    // The event gave no request name, and the id that comes back is "cert-" followed by the host.
    EXPECT_EQ(decisions()[1].arguments[0].toString(), "cert-c.example");
    EXPECT_FALSE(decisions()[1].arguments[3].toBool());
}

TEST_F(SignInPromptsTest, ACertificatePromptPushedAsideByAnotherAlertComesBack)
{
    fire("certificate-warning", {"a.example"});
    // The manager shows one alert at a time, so this takes the place of the certificate prompt
    // before anyone has answered it.
    KLPTAlertMgr::sharedAlertMgr()->showAlertWithInfo("Something else");
    EXPECT_EQ(promptText(), "Something else");
    fire("certificate-warning", {"b.example"});
    // The new event brings back the unanswered a.example first, and b.example waits its turn
    // behind it.
    EXPECT_NE(promptText().find("a.example"), std::string::npos);
    alert()->buttonWithTag(KXAlert::kFirstButtonTag)->performClick();
    EXPECT_NE(promptText().find("b.example"), std::string::npos);
}

TEST_F(SignInPromptsTest, ThePromptTextIsTheLabelInBoldThenTheContent)
{
    auto text = KLSecurityMgr::prepareAlertStringWithLable("Label", "Content");
    EXPECT_EQ(text->string(), "Label\nContent");
    // The line break stands only between two parts that are both there: neither an empty pair nor
    // a missing label leaves a blank line behind.
    EXPECT_EQ(KLSecurityMgr::prepareAlertStringWithLable("", "")->length(), 0u);
    EXPECT_EQ(KLSecurityMgr::prepareAlertStringWithLable("", "Only")->string(), "Only");
    const ns::Value style = text->attributeAt(ns::ParagraphStyleAttributeName, 0);
    auto paragraph = style.objectAs<ns::ParagraphStyle>();
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->maximumLineHeight, 18);
    EXPECT_EQ(paragraph->paragraphSpacing, 9);
    // "Label" and the line break take indexes 0 to 5, so the content starts at 6 and index 7 lies
    // inside it. The tight line height and the spacing belong to the label alone.
    EXPECT_TRUE(text->attributeAt(ns::ParagraphStyleAttributeName, 7).isNil());
}

TEST_F(SignInPromptsTest, TheProxyExplanationNamesTheProxyAndQuotesItsWords)
{
    struct Case {
        std::string host;
        uint64_t port;
        std::string description;
        std::string expected;
    };
    // Without a description the second sentence is left out; an empty host still leaves the port,
    // ":80". In the last row the line break, the tab and the control character each become one
    // space, so "and" is followed by two: the replaced character and the space that was already
    // there.
    const Case cases[] = {
        {"proxy.example", 8080, "", "The proxy proxy.example:8080 is requesting a username and password"},
        {"proxy.example", 3128, "Corp gateway",
         "The proxy proxy.example:3128 is requesting a username and password. The site says: \"Corp gateway\""},
        {"", 80, "", "The proxy :80 is requesting a username and password"},
        {"p", 1, "line\nbreak\tand\x07 bell", "The proxy p:1 is requesting a username and password. The site says: "
                                              "\"line break and  bell\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXProxyAuthenticationController::infoString(c.host, c.port, c.description), c.expected);
    const std::string longText(500, 'x');
    const std::string shown = KXProxyAuthenticationController::infoString("h", 1, longText);
    // The text is cut at the limit, then the ellipsis and the closing quote follow, so a long
    // description can't swallow the end of the sentence.
    EXPECT_NE(shown.find(std::string(KXProxyAuthenticationController::kMaxDescriptionLength, 'x') + "\u2026\""),
              std::string::npos);
}

TEST_F(SignInPromptsTest, TheProxyWindowSendsTypedCredentialsOrNoneOnCancel)
{
    fire("proxy-auth", {"proxy.example", "8080", "-"});
    // The same controller serves every proxy request, which is why the fields it leaves behind
    // matter in the second half of this test.
    KXProxyAuthenticationController* proxy = loader()->ptEventsHelper()->proxyAuth();
    ASSERT_TRUE(windowShown(KXProxyAuthenticationController::kWindowClassName));
    // The third word "-" means no description, so the label ends after the request and quotes
    // nothing.
    EXPECT_EQ(proxy->infoLabel()->stringValue(),
              "The proxy proxy.example:8080 is requesting a username and password");
    EXPECT_FALSE(proxy->loginButton()->isEnabled());
    proxy->userNameField()->setStringValue("alice");
    // Called by hand, since setting a field from code is not typing; the button follows the fields
    // only through this check, and a name alone is not enough.
    proxy->updateLoginButtonStatus();
    EXPECT_FALSE(proxy->loginButton()->isEnabled());
    proxy->passwordField()->setStringValue("s3cret");
    proxy->updateLoginButtonStatus();
    ASSERT_TRUE(proxy->loginButton()->isEnabled());

    // Both fields are filled at this point, so the test shows that cancelling sends neither of
    // them: two empty texts, and a last argument of 1 that marks the cancel.
    proxy->cancelButton()->performClick();
    auto answers = proxyAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].description(),
              "ICVPTAppAPI base 1 slot 140 UserInputUsernamePasswordForProxy(\"proxy.example\", 8080, \"\", \"\", 1)");
    EXPECT_FALSE(windowShown(KXProxyAuthenticationController::kWindowClassName));
    // The password is dropped when the window goes, after a cancel as well as after a login.
    EXPECT_EQ(proxy->passwordField()->stringValue(), "");

    // The next request shows the name as left, never the password.
    fire("proxy-auth", {"proxy.example", "8080", "Sign in"});
    EXPECT_EQ(proxy->userNameField()->stringValue(), "alice");
    // The name is still there but the password is empty, so the check must have run again when the
    // window opened.
    EXPECT_FALSE(proxy->loginButton()->isEnabled());
    proxy->passwordField()->setStringValue("s3cret");
    proxy->updateLoginButtonStatus();
    proxy->loginButton()->performClick();
    answers = proxyAnswers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].arguments[2].toString(), "alice");
    EXPECT_EQ(answers[1].arguments[3].toString(), "s3cret");
    EXPECT_FALSE(answers[1].arguments[4].toBool());
    // The argument above holds the real password, yet the call's printed form must not, as that
    // text can end up in test output.
    EXPECT_EQ(answers[1].description().find("s3cret"), std::string::npos);
    EXPECT_EQ(proxy->passwordField()->stringValue(), "");

    // Closing the window answers nothing.
    fire("proxy-auth", {"proxy.example", "8080", "-"});
    proxy->window()->performClose();
    // Still the two earlier answers: the window's close button is not a cancel, which would have
    // sent a third.
    EXPECT_EQ(proxyAnswers().size(), 2u);
}

TEST_F(SignInPromptsTest, ThePrivacyConfirmationRecordsTheAnswerAndLinksOnlyTheServicesPages)
{
    // The first word is the privacy link and the second the terms link.
    fire("privacy-confirmation", {"https://corvane.example/privacy", "https://www.corvane.example/terms"});
    auto windows = ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg");
    ASSERT_EQ(windows.size(), 1u);
    auto dialog = std::dynamic_pointer_cast<KXGDPRConfirmDlg>(windows[0]);
    ASSERT_NE(dialog, nullptr);
    const ns::AttributedString& text = dialog->urlText()->textStorage();
    const std::string sentence = text.string();
    // Searched from the end, so that the position is that of the last mention in the sentence, the
    // one that carries the link.
    const size_t terms = ns::str::rangeOf(sentence, "Terms of Service", ns::str::Backwards).location;
    const size_t privacy = ns::str::rangeOf(sentence, "Privacy Policy", ns::str::Backwards).location;
    EXPECT_EQ(text.attributeAt(ns::LinkAttributeName, terms).toString(), "https://www.corvane.example/terms");
    EXPECT_EQ(text.attributeAt(ns::LinkAttributeName, privacy).toString(), "https://corvane.example/privacy");
    // A second event while it is open shows nothing more.
    fire("privacy-confirmation", {"https://corvane.example/p2", "https://corvane.example/t2"});
    EXPECT_EQ(ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg").size(), 1u);

    dialog->agreeButton()->performClick();
    ASSERT_EQ(consents().size(), 1u);
    EXPECT_TRUE(consents()[0].arguments[0].toBool());
    EXPECT_FALSE(windowShown("KXGDPRConfirmDlg"));

    // These words are no URLs, but the question is still put to the user; links decide only what
    // can be clicked.
    fire("privacy-confirmation", {"privacy", "terms"});
    ASSERT_TRUE(windowShown("KXGDPRConfirmDlg"));
    // The application may still list the dialog that was answered above, so the visible one is
    // picked out.
    ns::Ref<ns::Window> second;
    for (const auto& window : ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg")) {
        if (window->isVisible())
            second = window;
    }
    ASSERT_NE(second, nullptr);
    second->performClose();
    ASSERT_EQ(consents().size(), 2u);
    // Closing the window counts as not agreeing and is sent to the core, unlike closing the proxy
    // window, which sends nothing.
    EXPECT_FALSE(consents()[1].arguments[0].toBool());
}

TEST_F(SignInPromptsTest, PrivacyLinksMustBeHttpsOnTheServicesDomain)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    // A subdomain passes only with a dot before the domain: "legal.corvane.example" does,
    // "evilcorvane.example" does not, although both end in the same letters. A user name before
    // the host is refused even where the host is right, and a link without a scheme is no https
    // link.
    const Case cases[] = {
        {"https://corvane.example/terms", true},  {"https://legal.corvane.example/p", true},
        {"http://corvane.example/terms", false},  {"https://corvane.example.evil.test/", false},
        {"https://evilcorvane.example/", false},  {"https://user@corvane.example/", false},
        {"file:///etc/passwd", false},            {"javascript:alert(1)", false},
        {"corvane.example/terms", false},         {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXGDPRConfirmDlg::isAllowedLink(c.url, "corvane.example"), c.allowed) << c.url;
    // Every host name ends in the empty text, so an unset domain must allow nothing instead of
    // everything.
    EXPECT_FALSE(KXGDPRConfirmDlg::isAllowedLink("https://corvane.example/", ""));
}

TEST_F(SignInPromptsTest, OnlyOnePrivacyWindowAcrossBothModules)
{
    // The meeting module's window is open: it answers every announcement.
    auto meetingWindow = ns::NotificationCenter::defaultCenter().addObserverForName(
        kGDPRSendNotificationToMeeintGDPRConfirmDlg, nullptr, [](const ns::Notification&) {
            // Notifications are delivered within the post, so this reply arrives while the
            // announcement is still being made, in time to keep the window from opening.
            ns::NotificationCenter::defaultCenter().postNotificationName(kGDPRSendNotificationToPTGDPRConfirmDlg);
        });
    fire("privacy-confirmation", {"privacy", "terms"});
    EXPECT_FALSE(windowShown("KXGDPRConfirmDlg"));
    // With the observer gone the next announcement gets no reply, and the window may open.
    ns::NotificationCenter::defaultCenter().removeObserver(meetingWindow.get());

    // The meeting module's window opens while this one is visible: this one
    // goes without telling the core anything.
    fire("privacy-confirmation", {"privacy", "terms"});
    ASSERT_TRUE(windowShown("KXGDPRConfirmDlg"));
    ns::NotificationCenter::defaultCenter().postNotificationName(kGDPRSendNotificationToPTGDPRConfirmDlg);
    EXPECT_FALSE(windowShown("KXGDPRConfirmDlg"));
    // Covers both halves: neither the window that never opened nor the one that gave way may
    // record a consent, because the user answered neither.
    EXPECT_TRUE(consents().empty());
}

TEST_F(SignInPromptsTest, TheConsentLayoutFollowsTheTextsHeight)
{
    fire("privacy-confirmation", {"privacy", "terms"});
    ASSERT_FALSE(ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg").empty());
    // The last window in the list is taken, the one opened most recently.
    auto dialog = std::dynamic_pointer_cast<KXGDPRConfirmDlg>(ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg").back());
    ASSERT_NE(dialog, nullptr);
    // The English sentence is short: the table's last row, the narrow button
    // centred on 570 points.
    EXPECT_EQ(dialog->urlText()->frame(), ns::Rect(85, 120, 420, 100));
    // Centred means (570 - 124) / 2 = 223 from the left.
    EXPECT_EQ(dialog->agreeButton()->frame(), ns::Rect(223, 56, 124, 32));
    // The text starts at 120 and is 100 high, so it ends at 220, and the title sits 10 points
    // above it at 230. A taller text would have to move the title with it.
    EXPECT_EQ(dialog->titleView()->frame(), ns::Rect(10, 230, 570, 40));
    dialog->close();
}

} // namespace
} // namespace ptuitest
