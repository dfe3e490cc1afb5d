// The meeting error window as the conference helper shows it for the
// core's failure and leave notices: what each code and reason puts on the
// window, where its buttons go, what each button does (through the
// simulated core and the module's notifications), the join from the
// browser and its address check, the real-name links, the window's level
// and its reuse.
#include "pt_ui_module/LoaderFixture.h"

#include "frame/KXCVPTUIHelper.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLMeetingErrorWindowController.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLHyperLinkTextField.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/String.h"
#include "rnx/AppContext.h"

#include <map>

namespace ptuitest {
namespace {

// The simulated core is addressed by interface name and slot number. setAnswer scripts an answer
// under these names, and confCalls compares recorded calls with the second one, so a changed
// spelling would simply match no calls.
constexpr const char* kErrorWindowAppApi = "ICVPTAppAPI";
constexpr const char* kErrorWindowConfApi = "IRnxConfMgrAPI";

// The tests post the core's notices instead of calling the window controller, so the helper's own
// handling is exercised on the way. Results are read back from three places: the controller's
// views, the calls recorded by the simulated core, and the notifications collected in posted_.
class MeetingErrorWindowTest : public LoaderTest {
protected:
    // The order matters. The base fixture comes first, then the signed-out start, and the recorder
    // is cleared and the observers added last, so start-up traffic does not count towards a test's
    // numbers.
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        core().recorder().clear();
        for (const char* name : {kNoti_SignOut, KXPTUtilKeys::kNotiPTForceToLeaveCurConf})
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this, name](const ns::Notification& n) {
                    // Parameters are stored in posting order, so index 0 belongs to the first post
                    // and the length of the list serves as the number of posts.
                    posted_[name].push_back(n["param"]);
                }));
    }
    void TearDown() override
    {
        // The callbacks write to posted_ through this, so the tokens are given up before the base
        // class takes the module down and perhaps posts more notices.
        tokens_.clear();
        LoaderTest::TearDown();
    }

    // The controller is looked up through the helper on each call and not cached, so the module
    // must have been started, as SetUp does.
    static KLMeetingErrorWindowController* errorWindow() { return loader()->ptCVUIHelper()->errorWindowController(); }
    static ns::Window* window() { return errorWindow()->window(); }
    // The code, error number and participant limit are put into the notice even when they are 0.
    // The tests read the window straight after this returns, so they depend on the notice being
    // delivered synchronously.
    static void fail(int32_t code, int32_t maxCount = 0, int32_t errNo = 0, const char* url = nullptr)
    {
        ns::Dict info{{kNoti_Conf_Param, code}, {kNoti_Conf_ErrorNumber, errNo}, {kParam_MaxParticipantCount, maxCount}};
        // Without an address the key is left out altogether, which is a different input from an
        // empty address.
        if (url)
            info[kParam_Meeting_URL] = ns::Value(url);
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Conf_Fail, nullptr, std::move(info));
    }
    // The reason travels under the same key as a failure code; the notification name alone tells
    // them apart. Reason 1 and code 1 therefore lead to different texts.
    static void leave(int32_t reason)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Conf_End, nullptr,
                                                                     ns::Dict{{kNoti_Conf_Param, reason}});
    }
    // This scripts the core's answer and performs no login. The answer stays until it is set
    // again, so set it before the failure or click that should see it: code 23 words its message
    // and left button by it.
    void signedIn(bool may) { core().setAnswer(kErrorWindowAppApi, 1, 63, ns::Value(may)); }
    void webOnlyLaunch(bool on) { core().setAnswer(kErrorWindowAppApi, 1, 70, ns::Value(int64_t(on ? 1 : 0))); }
    static std::string text() { return errorWindow()->contentTextField()->stringValue(); }
    static std::string title() { return errorWindow()->titleTextField()->stringValue(); }
    // The list is also empty when the workspace has some other backend. Tests that expect nothing
    // opened are therefore backed by others that expect an exact address.
    static std::vector<std::string> opened()
    {
        auto recording = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return recording ? recording->openedURLs() : std::vector<std::string>{};
    }
    // The lookup creates an empty list for a name that was not posted, so the count is then 0;
    // this is also why the method cannot be const.
    size_t postedCount(const char* name) { return posted_[name].size(); }
    // Calls are matched by interface and slot and copied in the order they were made. The recorder
    // is cleared in SetUp, so the result covers the whole test and not just the last click.
    std::vector<simcore::RecordedCall> confCalls(int slot)
    {
        std::vector<simcore::RecordedCall> found;
        for (const auto& call : core().recorder().calls())
            if (call.interface == kErrorWindowConfApi && call.slot == slot)
                found.push_back(call);
        return found;
    }

    // The key is a std::string, so names are compared by content and not by the address of the
    // constant.
    std::map<std::string, std::vector<ns::Value>> posted_;
    std::vector<ns::Ref<ns::Object>> tokens_;
};

// The table is run through one window, so a value left over from one row shows up as a failure in
// the next. No row passes an address; the texts for that case have their own test.
TEST_F(MeetingErrorWindowTest, EachCodeFillsTitleMessageAndButtons)
{
    // Where a row uses this, the expected text comes from the string table, so the test checks
    // which key is chosen and not its wording.
    const auto loc = [](const std::string& key) { return KXBundleHelper::localizedString(key); };
    struct Case {
        int32_t code;
        int32_t maxCount;
        int32_t errNo;
        // Code 23 appears with both values, because its message and left button change with the
        // account. Code 102 is listed signed out and gets the same explanation as code 23 does
        // then.
        bool signedIn;
        std::string title;
        std::string message;
        std::string left;  // empty: hidden
        std::string right;
    };
    const std::string busy = "Our service is currently busy. Please try again later.";
    const std::string unable = "Unable to connect";
    // The %d takes the failure code itself, so code 5004 ends in "(ERROR CODE: 5004)". The error
    // number of the notice plays no part in these rows.
    const std::string unableText = "Make sure you\u2019re connected to the internet and your connection to Corvane is not "
                                   "blocked by a firewall or proxy. (ERROR CODE: %d)";
    const std::string authorizedIn = "Click \"Switch Account to Join\" to sign into Corvane with an email address "
                                     "authorized for joining this meeting";
    const std::string authorizedOut = "Click \"Sign In to Join\" to sign into Corvane with an email address authorized "
                                      "for joining this meeting";
    // Mind the two uses of 5003: as an error number beside code 1 it is appended to the service
    // message, while as a code it selects the "Unable to connect" text. Code 9 takes its 250 from
    // the participant limit. Code 42 has no text of its own and gets the general message with its
    // number, as codes 5, 3052 and 3064 do.
    const Case cases[] = {
        {1, 0, 0, true, "Leave Meeting",
         "Can't connect to our service, please check your network connection and try again.", "", "Leave"},
        {1, 0, 5003, true, "Leave Meeting",
         "Can't connect to our service, please check your network connection and try again. Error code 5003", "",
         "Leave"},
        {3, 0, 0, true, "Leave Meeting", busy, "", "Leave"},
        {11, 0, 0, true, "Leave Meeting", busy, "", "Leave"},
        {5, 0, 0, true, "Leave Meeting", "The meeting has problem. Error code : 5", "", "Leave"},
        {6, 0, 0, true, "Leave Meeting", "This meeting has been ended by host", "", "Leave"},
        {8, 0, 0, true, "Leave Meeting", "This meeting ID is not valid. Please check and try again.", "", "Leave"},
        {9, 250, 0, true, "Leave Meeting",
         "This meeting has reached a maximum of 250 participants. Please try again later.", "", "Leave"},
        {12, 0, 0, true, "Leave Meeting", "This meeting has been locked by host", "", "Leave"},
        {13, 0, 0, true, "Leave Meeting",
         "You have a meeting that is currently in-progress. Please end it to start a new meeting.", "", "Leave"},
        {14, 0, 0, true, "Leave Meeting",
         "The host has a meeting that is currently in-progress. Once that meeting ends, you can join this meeting.",
         "", "Leave"},
        {16, 0, 0, true, loc("LN_Meeting_Error_Expired_Title_41530"), loc("LN_Meeting_Error_Expired_Message_41530"),
         "Leave Meeting", "Sign in"},
        {19, 0, 0, true, "Leave Meeting",
         "We're sorry; the registration for this webinar has reached its maximum.", "", "Leave"},
        {20, 0, 0, true, "Start your webinar", "If you are the host, please sign in to start the webinar.", "Sign In",
         "Close"},
        {21, 0, 0, true, "Join webinar as a panelist",
         "If you were invited as a panelist, please join the webinar from the link in your email invitation.", "",
         "Close"},
        {22, 0, 0, true, "Leave Meeting", "The host has declined your webinar registration", "", "Leave"},
        {23, 0, 0, true, "This meeting is for authorized attendees only", authorizedIn, "Switch Account to Join",
         "Leave"},
        {23, 0, 0, false, "This meeting is for authorized attendees only", authorizedOut, "Sign In to Join", "Leave"},
        {27, 0, 0, true, "Leave Meeting", "This personal link name is not valid. Please check and try again.", "",
         "Leave"},
        {28, 0, 0, true, "Leave Meeting",
         "The email address has been registered by another user. Please use a different email.", "", "Leave"},
        {61, 0, 0, true, "Leave Meeting", loc("LN_Conf_Fail_Removed_By_Host_76721"), "", "Leave"},
        {102, 0, 0, false, "This meeting is for real-name attendees only", authorizedOut, "Sign In to Join", "Leave"},
        {3027, 0, 0, true, "Leave Meeting",
         "Someone has tried to use the host\u2019s email to register for the webinar", "", "Leave"},
        {3052, 0, 0, true, "Leave Meeting", "The meeting has problem. Error code : 3052", "", "Leave"},
        {3064, 0, 0, true, "Leave Meeting", "The meeting has problem. Error code : 3064", "", "Leave"},
        {5003, 0, 0, true, unable, ns::str::formatv(unableText, 5003), "", "Leave"},
        {5004, 0, 0, true, unable, ns::str::formatv(unableText, 5004), "", "Leave"},
        {100006000, 0, 0, true, unable, ns::str::formatv(unableText, 100006000), "", "Leave"},
        {1006007000, 0, 0, true, unable, ns::str::formatv(unableText, 1006007000), "", "Leave"},
        {42, 0, 0, true, "Leave Meeting", "The meeting has problem. Error code : 42", "", "Leave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.signedIn ? " signed in" : " signed out"));
        signedIn(c.signedIn);
        fail(c.code, c.maxCount, c.errNo);
        // Each pass closes the window at its end, so this proves that the failure brought it up
        // again.
        ASSERT_TRUE(window()->isVisible());
        EXPECT_TRUE(window()->isKeyWindow());
        EXPECT_EQ(errorWindow()->errorCode(), c.code);
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(text(), c.message);
        EXPECT_EQ(errorWindow()->okButton()->isHidden(), c.left.empty());
        // A hidden button's title is not checked, so the controller is free to leave an old one on
        // it.
        if (!c.left.empty()) {
            EXPECT_EQ(errorWindow()->okButton()->title(), c.left);
        }
        EXPECT_EQ(errorWindow()->cancelButton()->title(), c.right);
        EXPECT_EQ(errorWindow()->webClientURL(), std::nullopt);

        // The buttons sit at the right, 20 points in, at least 80 wide, the
        // left one touching the right one, on one line.
        const ns::Rect content = window()->contentView()->bounds();
        // The frames are compared with the content view's bounds, so the checks assume the buttons
        // are laid out in its coordinates. With content 500 wide, the right button would have to
        // end at 480 and the left one end where the right one starts.
        const ns::Rect right = errorWindow()->cancelButton()->frame();
        EXPECT_EQ(right.origin.x + right.size.width, content.size.width - 20);
        EXPECT_GE(right.size.width, 80);
        if (!c.left.empty()) {
            const ns::Rect left = errorWindow()->okButton()->frame();
            EXPECT_EQ(left.origin.x + left.size.width, right.origin.x);
            EXPECT_GE(left.size.width, 80);
            EXPECT_EQ(left.origin.y, right.origin.y);
        }
        // Without closing here, the visibility check of the next row would pass on the window left
        // from this one.
        window()->close();
    }
}

TEST_F(MeetingErrorWindowTest, TheFirewallMessageLinksItsSupportAddress)
{
    fail(104203);
    const std::string message = text();
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // The text continues with parts the test leaves open.
    EXPECT_EQ(message.rfind("Failed to connect to Corvane video conferencing server. If you are behind a firewall, please "
                            "ask your IT administrator to allow \"",
                            0),
              0u);
    const size_t visit = message.find("For more information, please visit: ");
    ASSERT_NE(visit, std::string::npos);
    // The phrase searched for is 36 characters long, and one more is taken off for the closing
    // full stop. With the phrase at 200 in a text of 260, the address starts at 236, is 23 long
    // and ends just before the stop at 259.
    const std::string address = message.substr(visit + 36, message.size() - visit - 37);
    EXPECT_EQ(message.back(), '.');
    ASSERT_EQ(address.rfind("https://", 0), 0u);
    const ns::Range where = ns::str::rangeOf(message, address);
    auto attributed = errorWindow()->contentTextField()->attributedStringValue();
    ns::Range linked;
    // The lookup also reports how far the link reaches. Comparing that range with the address
    // shows that the link takes in neither the space before it nor the full stop after it.
    EXPECT_EQ(attributed->attributeAt(ns::LinkAttributeName, where.location, &linked), ns::Value(address));
    EXPECT_EQ(linked.location, where.location);
    EXPECT_EQ(linked.length, where.length);
    EXPECT_TRUE(attributed->attributeAt(ns::LinkAttributeName, 0).isNil());

    // The next failure's text carries no link over.
    fail(8);
    EXPECT_TRUE(errorWindow()->contentTextField()->attributedStringValue()->attributeAt(ns::LinkAttributeName, 0).isNil());
}

TEST_F(MeetingErrorWindowTest, AWebAddressOffersTheBrowserWithTheErrorNumberOnlyAboveZero)
{
    const auto loc = [](const std::string& key) { return KXBundleHelper::localizedString(key); };
    const std::string button = loc("LN_Join_WebURL_Button_15122");
    // The sentence in the string table has a placeholder for the button's label, so the message
    // names the same label the right button carries.
    const std::string plain = ns::str::formatv(loc("LN_Join_WebURL_Content_15122"), button);
    const std::string address = "https://kelo.example/wc/join/845123456";
    struct Case {
        int32_t code;
        int32_t errNo;
        std::string message;
    };
    // The address replaces the code's own text: 104203 loses its firewall message and 5 its
    // general one. Error number 7 adds " (error code 7)", while 0 and -3 add nothing.
    const Case cases[] = {
        {1, 0, plain},
        {1, 7, plain + " (error code 7)"},
        {5, -3, plain},
        {104203, 12, plain + " (error code 12)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << "/" << c.errNo);
        // The window is not closed between these cases, so each failure has to refill a window
        // that is already showing.
        fail(c.code, 0, c.errNo, address.c_str());
        EXPECT_EQ(title(), loc("LN_Join_WebURL_Title_15122"));
        EXPECT_EQ(text(), c.message);
        // With an address the buttons change roles: the left one, hidden for code 1 alone, appears
        // as Cancel, and the right one opens the page instead of leaving.
        EXPECT_FALSE(errorWindow()->okButton()->isHidden());
        EXPECT_EQ(errorWindow()->okButton()->title(), "Cancel");
        EXPECT_EQ(errorWindow()->cancelButton()->title(), button);
        EXPECT_EQ(errorWindow()->webClientURL(), std::optional<std::string>(address));
    }
    // The right button opens the address; closing forgets it.
    errorWindow()->cancelButton()->performClick();
    // The whole list is compared, so opening the page twice would fail as well.
    EXPECT_EQ(opened(), std::vector<std::string>{address});
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(errorWindow()->webClientURL(), std::nullopt);
    // Another code ignores a given address.
    fail(9, 10, 0, address.c_str());
    EXPECT_EQ(errorWindow()->webClientURL(), std::nullopt);
}

// The address is judged when the failure is shown. A refused one is treated as if none had been
// given, so the window falls back to the code's ordinary text and buttons.
TEST_F(MeetingErrorWindowTest, OnlyPagesOfTheProductsOwnSiteAreOfferedOrOpened)
{
    // The host must be the site's own or end in it after a dot: us02.kelo.example passes,
    // evilkelo.example does not. Scheme and host are compared without regard to case. In the
    // address with an @, the part before it is user information and the host is evil.example. The
    // last row fails because it has no scheme.
    const std::pair<const char*, bool> addresses[] = {
        {"https://kelo.example/wc/join/1", true},
        {"https://us02.kelo.example/wc/join/1", true},
        {"HTTPS://KELO.EXAMPLE/wc/join/1", true},
        {"http://kelo.example/wc/join/1", false},
        {"https://kelo.example.evil.example/wc/join/1", false},
        {"https://kelo.example@evil.example/wc/join/1", false},
        {"https://evilkelo.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"kelo.example/wc/join/1", false},
    };
    for (const auto& [address, offered] : addresses) {
        SCOPED_TRACE(address);
        fail(1, 0, 0, address);
        EXPECT_EQ(errorWindow()->webClientURL().has_value(), offered);
        // The left button is visible here only as the Cancel of the browser offer, since code 1 on
        // its own hides it.
        EXPECT_EQ(errorWindow()->okButton()->isHidden(), !offered);
        if (!offered) {
            EXPECT_EQ(text(), "Can't connect to our service, please check your network connection and try again.");
        }
        // The right button is clicked for refused addresses too, to show that leaving does not
        // open them either.
        errorWindow()->cancelButton()->performClick();
        EXPECT_EQ(opened().size(), offered ? 1u : 0u);
        // The next pass again expects exactly one opened page or none, so the recorded list has to
        // start empty.
        ns::Workspace::shared().resetForTesting();
    }

    // A service that is only served over http gets its http pages, never
    // another site's.
    auto& context = *Rnx::CAppContextImp::GetImp();
    // The configured server decides both the scheme and the host that are accepted. Now http
    // passes for meet.onprem.example, while kelo.example over http is still refused.
    context.SetString(KXPTUtilKeys::kWebServer, "http://meet.onprem.example", KXPTUtilKeys::kSettingsSection);
    fail(1, 0, 0, "http://meet.onprem.example/wc/join/1");
    EXPECT_TRUE(errorWindow()->webClientURL().has_value());
    fail(1, 0, 0, "http://kelo.example/wc/join/1");
    EXPECT_FALSE(errorWindow()->webClientURL().has_value());
    context.SetString(KXPTUtilKeys::kWebServer, "", KXPTUtilKeys::kSettingsSection);
}

// The checks count posts and calls from the start of the test, so an unchanged number after a
// click means that click added none. Keep this in mind when adding or moving a step.
TEST_F(MeetingErrorWindowTest, TheLeftButtonDoesWhatItsCodeAsks)
{
    const std::string address = "https://kelo.example/wc/join/1";
    // Code 16 stops the automatic rejoin.
    fail(16);
    errorWindow()->okButton()->performClick();
    EXPECT_EQ(coreCalls("CancelReloginAndRejoin"), 1u);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(postedCount(kNoti_SignOut), 0u);

    // Code 23 restarts the join in the meeting process.
    fail(23);
    errorWindow()->okButton()->performClick();
    // The earlier click for code 16 is covered by this list too, so a size of 1 also shows that it
    // did not send this command.
    const auto commands = confCalls(208);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].arguments.at(0), ns::Value(KLMeetingErrorWindowController::kRestartMeetingCommand));
    EXPECT_EQ(postedCount(kNoti_SignOut), 0u);

    // Any other code takes the user to sign in.
    fail(20);
    errorWindow()->okButton()->performClick();
    ASSERT_EQ(postedCount(kNoti_SignOut), 1u);
    // The parameter is checked as well as the count, since observers of the sign-out notice
    // receive it.
    EXPECT_EQ(posted_[kNoti_SignOut][0], ns::Value(false));

    // With a browser address held: signed in, nothing more.
    signedIn(true);
    fail(1, 0, 0, address.c_str());
    errorWindow()->okButton()->performClick();
    EXPECT_EQ(postedCount(kNoti_SignOut), 1u);
    EXPECT_TRUE(trace("KLPTMeetingManager.startQuittingPT").empty());
    EXPECT_TRUE(opened().empty()) << "Cancel opens nothing";

    // Signed out: the login window comes to the front on its first page.
    signedIn(false);
    // The login window is moved off its first page beforehand; otherwise the page check below
    // would pass even if the click did nothing.
    login()->switchToLoadingTab();
    fail(1, 0, 0, address.c_str());
    errorWindow()->okButton()->performClick();
    // This has to be an assertion that stops the test, because the next lines use the pointer.
    ASSERT_NE(login()->window(), nullptr);
    EXPECT_TRUE(login()->window()->isVisible());
    EXPECT_TRUE(login()->window()->isKeyWindow());
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kPreLoginPage);

    // Started only to join from the web: the client quits.
    webOnlyLaunch(true);
    fail(1, 0, 0, address.c_str());
    errorWindow()->okButton()->performClick();
    EXPECT_EQ(trace("KLPTMeetingManager.startQuittingPT").size(), 1u);
}

// The account answer is set first in each half and the counts run on through the whole test, so
// the steps depend on their order.
TEST_F(MeetingErrorWindowTest, TheRightButtonLeavesAndThenFollowsTheAccount)
{
    // Code 23 without an address leaves the meeting at once.
    signedIn(true);
    fail(23);
    errorWindow()->cancelButton()->performClick();
    EXPECT_EQ(postedCount(KXPTUtilKeys::kNotiPTForceToLeaveCurConf), 1u);
    EXPECT_EQ(postedCount(kNoti_SignOut), 0u);

    // Code 16 signs out when the account may use the service.
    fail(16);
    errorWindow()->cancelButton()->performClick();
    ASSERT_EQ(postedCount(kNoti_SignOut), 1u);
    EXPECT_EQ(posted_[kNoti_SignOut][0], ns::Value(false));
    // For a signed-in user an ordinary code just closes the window. Both counts stay at 1: neither
    // the sign-out of code 16 nor the forced leave of code 23 is repeated.
    fail(9, 5);
    errorWindow()->cancelButton()->performClick();
    EXPECT_EQ(postedCount(kNoti_SignOut), 1u);
    EXPECT_EQ(postedCount(KXPTUtilKeys::kNotiPTForceToLeaveCurConf), 1u);

    // Without the service: the login window's first page, or quitting for
    // a web-only launch.
    signedIn(false);
    // As with the left button, starting from another page makes the return to the first page a
    // visible change.
    login()->switchToLoadingTab();
    fail(9, 5);
    errorWindow()->cancelButton()->performClick();
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kPreLoginPage);
    EXPECT_TRUE(trace("KLPTMeetingManager.startQuittingPT").empty());
    webOnlyLaunch(true);
    // Code 16 signed out a moment ago, but with the account refused and a web-only launch it quits
    // instead; the sign-out count below stays at 1.
    fail(16);
    errorWindow()->cancelButton()->performClick();
    EXPECT_EQ(trace("KLPTMeetingManager.startQuittingPT").size(), 1u);
    EXPECT_EQ(postedCount(kNoti_SignOut), 1u);
    EXPECT_FALSE(window()->isVisible());
}

TEST_F(MeetingErrorWindowTest, ARealNameMeetingLinksItsTwoPagesWhenTheCoreGivesThem)
{
    const std::string first =
        "This is a real-name meeting, please match a phone number with your account before sign in. ";
    const std::string second = "If you don't have an account, please sign up and join this meeting after sign in.";
    const std::string match = "https://kelo.example/realname/match";
    const std::string signUp = "https://kelo.example/signup";
    signedIn(false);
    // This answer switches the real-name explanation on, and the two below supply its pages: slot
    // 10 for signing up, slot 11 for matching a phone number. The end of the test withdraws the
    // first two of these separately.
    core().setAnswer(kErrorWindowAppApi, 7, 2, ns::Value(true));
    core().setAnswer(kErrorWindowConfApi, 0, 10, ns::Value(signUp));
    core().setAnswer(kErrorWindowConfApi, 0, 11, ns::Value(match));

    // Returns the link at the phrase and whether it covers exactly that phrase. A link that also
    // took in the following space would give the right address but false.
    const auto linkAt = [](const std::string& phrase) {
        auto attributed = errorWindow()->contentTextField()->attributedStringValue();
        const ns::Range at = ns::str::rangeOf(attributed->string(), phrase);
        ns::Range run;
        ns::Value link = attributed->attributeAt(ns::LinkAttributeName, at.location, &run);
        return std::make_pair(link, run.location == at.location && run.length == at.length);
    };
    fail(102);
    EXPECT_EQ(title(), "This meeting is for real-name attendees only");
    EXPECT_EQ(text(), first + second);
    EXPECT_EQ(linkAt("match a phone number"), std::make_pair(ns::Value(match), true));
    EXPECT_EQ(linkAt("sign up"), std::make_pair(ns::Value(signUp), true));
    EXPECT_TRUE(errorWindow()->contentTextField()->attributedStringValue()->attributeAt(ns::LinkAttributeName, 0).isNil());
    EXPECT_EQ(errorWindow()->okButton()->title(), "Sign In to Join");
    EXPECT_FALSE(errorWindow()->okButton()->isHidden());
    EXPECT_EQ(errorWindow()->cancelButton()->title(), "Leave");
    EXPECT_TRUE(window()->isKeyWindow());

    // Slot 12 leaves out the sign-up sentence.
    core().setAnswer(kErrorWindowConfApi, 0, 12, ns::Value(int64_t(1)));
    fail(102);
    EXPECT_EQ(text(), first);
    EXPECT_EQ(linkAt("match a phone number").first, ns::Value(match));

    // Without a sign-up page, or without enforcement: the plain explanation.
    core().setAnswer(kErrorWindowConfApi, 0, 10, ns::Value(""));
    fail(102);
    EXPECT_EQ(text(), "Click \"Sign In to Join\" to sign into Corvane with an email address authorized for joining "
                      "this meeting");
    // "Click " is six characters long, so index 6 is the quotation mark that opens the button's
    // name, a place inside the text where a leftover link would show.
    EXPECT_TRUE(errorWindow()->contentTextField()->attributedStringValue()->attributeAt(ns::LinkAttributeName, 6).isNil());
    // The sign-up page is put back before the other answer is withdrawn, so the last failure
    // differs from the working case in one condition at a time, apart from slot 12.
    core().setAnswer(kErrorWindowConfApi, 0, 10, ns::Value(signUp));
    core().setAnswer(kErrorWindowAppApi, 7, 2, ns::Value(false));
    fail(102);
    EXPECT_EQ(text().rfind("Click ", 0), 0u);
}

TEST_F(MeetingErrorWindowTest, OnlyFourLeaveReasonsAreShownAndTheirButtonOnlyLeaves)
{
    const std::pair<int32_t, const char*> shown[] = {
        {1, "You are removed by host."},
        {2, "Host ended the meeting."},
        {3, "Timed out before host join."},
        {6, "This meeting has ended as someone has started a new meeting with this account"},
    };
    // Here the left button stays hidden for each reason, and the message carries no number, unlike
    // the general failure text.
    for (const auto& [reason, message] : shown) {
        SCOPED_TRACE(reason);
        leave(reason);
        ASSERT_TRUE(window()->isVisible());
        EXPECT_EQ(title(), "Leave Meeting");
        EXPECT_EQ(text(), message);
        EXPECT_TRUE(errorWindow()->okButton()->isHidden());
        EXPECT_EQ(errorWindow()->cancelButton()->title(), "Leave");
        // The loop below expects the window to stay hidden, which needs it closed after the last
        // reason shown.
        window()->close();
    }
    // These reasons are ignored without falling back to a general text; 4 and 5 lie between shown
    // ones, and -1 stands for values below the range.
    for (int32_t reason : {0, 4, 5, 7, -1}) {
        SCOPED_TRACE(reason);
        leave(reason);
        EXPECT_FALSE(window()->isVisible());
    }

    // A notice shown over an earlier failure does not keep that failure's
    // actions: Leave neither signs out (code 16) nor opens its address.
    signedIn(true);
    fail(16);
    leave(2);
    errorWindow()->cancelButton()->performClick();
    EXPECT_EQ(postedCount(kNoti_SignOut), 0u);
    fail(1, 0, 0, "https://kelo.example/wc/join/3");
    leave(1);
    errorWindow()->cancelButton()->performClick();
    EXPECT_TRUE(opened().empty());
}

TEST_F(MeetingErrorWindowTest, TheWindowFloatsOnlyWhileTheClientIsActive)
{
    // No failure has been posted yet, so the window already exists and has its floating level
    // before it is first shown.
    EXPECT_EQ(window()->level(), ns::WindowLevel::ModalPanel);
    auto& center = ns::NotificationCenter::defaultCenter();
    center.postNotificationName(kNoti_KeloApplicationWillResignActive, nullptr);
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal);
    center.postNotificationName(kNoti_ActiveConferenceDueToPTActivated, nullptr);
    EXPECT_EQ(window()->level(), ns::WindowLevel::ModalPanel);
    // The cast converts the controller to its delegate base, so the same kind of pointer is
    // compared on both sides.
    EXPECT_EQ(window()->delegate(), static_cast<ns::WindowDelegate*>(errorWindow()));
    EXPECT_EQ(errorWindow()->imageView()->image(), KXBundleHelper::getImageByName("kelo"));
    // This keeps the comparison above from passing on two missing images.
    ASSERT_NE(errorWindow()->imageView()->image(), nullptr);

    // After clean-up the window is closed and deaf, its buttons dead.
    KLMeetingErrorWindowController* controller = errorWindow();
    fail(20);
    controller->cleanUp();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(window()->delegate(), nullptr);
    center.postNotificationName(kNoti_KeloApplicationWillResignActive, nullptr);
    // Had the controller still been listening, the notice would have lowered the level to Normal,
    // as it did earlier in this test.
    EXPECT_EQ(window()->level(), ns::WindowLevel::ModalPanel);
    // Code 20 was shown before clean-up, and its left button would post a sign-out if it still had
    // its action.
    controller->okButton()->performClick();
    EXPECT_EQ(postedCount(kNoti_SignOut), 0u);
}

TEST_F(MeetingErrorWindowTest, OtherEditionsShowTheirOwnLogo)
{
    // The edition is set before the controller is made and initialised, so the logo can be chosen
    // from it. A controller of the test's own is used because the helper's already exists by then.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::Brontel);
    auto controller = ns::make<KLMeetingErrorWindowController>();
    controller->init();
    ASSERT_NE(controller->imageView()->image(), nullptr);
    EXPECT_EQ(controller->imageView()->image(), ns::Image::named("BrontelLogo"));
    // The helper does not know this controller, so the test has to clean it up itself.
    controller->cleanUp();
}

TEST_F(MeetingErrorWindowTest, AThousandFailuresReuseOneWindow)
{
    const size_t before = ns::Application::shared().windowsOfClass(KLMeetingErrorWindowController::kWindowClassName).size();
    // The single window is there before the first failure, so the count after the loop must not
    // grow at all.
    EXPECT_EQ(before, 1u);
    // The three kinds of notice alternate so that each refills what another left behind. The last
    // pass is i = 999, which divides by 3 and so shows code 9 with a limit of 999; that is the
    // number expected in the final text.
    for (int i = 0; i < 1000; ++i) {
        if (i % 3 == 0)
            fail(9, i);
        else if (i % 3 == 1)
            fail(1, 0, i, "https://kelo.example/wc/join/9");
        else
            leave(2);
    }
    EXPECT_EQ(ns::Application::shared().windowsOfClass(KLMeetingErrorWindowController::kWindowClassName).size(), 1u);
    EXPECT_EQ(text(), "This meeting has reached a maximum of 999 participants. Please try again later.");
}

} // namespace
} // namespace ptuitest
