// The partner application's URL commands as the host delivers them
// ("Noti_KeloAM_URL_Command"), and what goes back to it through the
// workspace: replies, event reports and display requests.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/KXCVPTUIHelper.h"
#include "home/KLLyceonInteractionMgr.h"
#include "home/KLLyceonURL.h"
#include "login/KLLoginMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLTabItemMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "settings/KLSettingMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXAlert.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/StringObject.h"
#include "ns/Workspace.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace ptuitest {
namespace {

using Strings = std::vector<std::string>;

// The scheme of everything sent to the partner. SetUp makes the partner its handler, and the
// report test later gives it to another application to see the device reports stop.
constexpr char kPartnerSchemeReply[] = "lyceoncommunicator";

// Commands go in through command() and come back as the URLs that the recording workspace was
// asked to open, read with replies(). Calls to the simulated core are looked up by name with
// calls(), and setAnswer decides what the core says about meetings and sign-in.
class LyceonTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        // The workspace is shared by the whole process, so it is reset before the backend is
        // fetched and the partner registered. Both registrations below matter: event reports
        // depend on the application being installed, device reports on who handles the reply
        // scheme.
        ns::Workspace::shared().resetForTesting();
        recorder_ = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        ns::Workspace::shared().registerApplication({kLyceonPartnerBundleIdentifier, "/opt/lyceon/communicator", ""});
        ns::Workspace::shared().setHandlersForURLScheme(kPartnerSchemeReply, {kLyceonPartnerBundleIdentifier});
        signIn();
        // The first partner event of the core makes the manager.
        fire("partner-meeting-status", {"0", "0"});
        // The tests use mgr() without checking it, so a missing manager has to stop the test here.
        ASSERT_NE(KLLyceonInteractionMgr::existingLyceonMgr(), nullptr);
        // Signing in and the first partner event may leave traffic of their own. Clearing both
        // records here means that the counts and replies in a test start from zero.
        recorder_->clearEvents();
        core().recorder().clear();
    }
    void TearDown() override
    {
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
        ns::Workspace::shared().resetForTesting();
        MeetingTest::TearDown();
    }

    KLLyceonInteractionMgr* mgr() { return KLLyceonInteractionMgr::existingLyceonMgr(); }
    // As the host delivers a URL; vouched: the host checked the sender is
    // the partner.
    void command(const std::string& url, bool vouched = true)
    {
        ns::Dict info;
        // Leaving the key out is what makes a sender unverified: the manager then asks the user
        // before commands that act for them, such as mute, set or exit.
        if (vouched)
            info.emplace(kKeloAMURLSenderKey, ns::Value(kLyceonPartnerBundleIdentifier));
        // The notification is given a raw pointer to this object, so the local reference keeps the
        // text alive through the post and the idle run that follows.
        auto text = ns::StringObject::withString(url);
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_KeloAM_URL_Command, text.get(), info);
        runUntilIdle();
    }
    Strings replies()
    {
        // Reading also empties the record, so each call returns just what was sent since the one
        // before. A test that ignores a reply will find it in its next comparison. Other workspace
        // events are dropped along with the URLs.
        Strings urls = recorder_->openedURLs();
        recorder_->clearEvents();
        return urls;
    }
    static std::string error(const std::string& type, const std::string& action, const std::string& reason)
    {
        // The parts are joined without percent-encoding, so they have to be plain words like the
        // ones the tests pass.
        return "lyceoncommunicator://error?ErrorType=" + type + "&Action=" + action + "&Reason=" + reason;
    }
    Strings callNames()
    {
        Strings names;
        for (const auto& call : core().recorder().calls())
            names.push_back(call.name);
        return names;
    }
    // The record is not emptied by reading, so counts add up over a test: a second join is
    // expected as a size of 2, not 1.
    std::vector<simcore::RecordedCall> calls(const std::string& name)
    {
        std::vector<simcore::RecordedCall> found;
        for (const auto& call : core().recorder().calls()) {
            if (call.name == name)
                found.push_back(call);
        }
        return found;
    }
    void inMeeting(int64_t number)
    {
        // Two answers are needed: the state 2, which the manager takes as being in a meeting, and
        // the meeting's number, which pairing and the meetingState reply compare or repeat.
        core().setAnswer(kAppAPI, 3, 0, ns::Value(int64_t{2}));
        core().setAnswer(kAppAPI, 3, 3, ns::Value(number));
    }
    // Being signed out and being in the middle of signing in are separate answers. Signed out
    // alone makes a held command ask the partner for credentials; with a sign-in under way it just
    // waits.
    void signedOut() { core().setAnswer(kAppAPI, 1, 63, ns::Value(false)); }
    void signingIn() { core().setAnswer(kAppAPI, 1, 95, ns::Value(true)); }
    void post(const char* name, ns::Dict info = {})
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
    }
    // The question the manager put to the user, answered.
    void answer(bool allow)
    {
        KXAlert* alert = mgr()->confirmationAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(alert->isVisible());
        // The second button allows and the first one refuses. A failed assertion in this helper
        // leaves only the helper, so the calling test carries on with its next line.
        ns::Button* button = alert->buttonWithTag(allow ? KXAlert::kSecondButtonTag : KXAlert::kFirstButtonTag);
        ASSERT_NE(button, nullptr);
        button->performClick(nullptr);
        runUntilIdle();
    }
    // No alert object and an alert that is no longer visible both count as not asking, so it can
    // be called before the first question and after an answer.
    bool asking() { return mgr()->confirmationAlert() && mgr()->confirmationAlert()->isVisible(); }

    ns::Ref<ns::RecordingWorkspaceBackend> recorder_;
};

// --- Parsing -----------------------------------------------------------------------------------

TEST(LyceonURLTest, QueriesSplitBeforeDecodingAndRefuseRepeatsAndBrokenEscapes)
{
    struct Case {
        const char* query;
        lyceonurl::QueryError error;
        lyceonurl::Pairs pairs;
    };
    // Splitting comes before decoding, so "a+b%26c%3Dd" stays one value, "a+b&c=d". Empty pieces
    // between separators are skipped, and a bare "x" is a key with an empty value. Escapes are
    // refused when they are not hexadecimal, cut short, a null byte, or not valid UTF-8, as with
    // %C3%28.
    const Case cases[] = {
        {"id=1&paid=2", lyceonurl::QueryError::None, {{"id", "1"}, {"paid", "2"}}},
        {"paid=2&id=1", lyceonurl::QueryError::None, {{"paid", "2"}, {"id", "1"}}},
        {"DisplayName=Ann+Lee%20B", lyceonurl::QueryError::None, {{"DisplayName", "Ann Lee B"}}},
        {"VanityURL=a+b%26c%3Dd", lyceonurl::QueryError::None, {{"VanityURL", "a+b&c=d"}}},
        {"&&id=&x", lyceonurl::QueryError::None, {{"id", ""}, {"x", ""}}},
        {"id=1&id=2", lyceonurl::QueryError::RepeatedKey, {}},
        {"id=%zz", lyceonurl::QueryError::BadEscape, {}},
        {"id=%4", lyceonurl::QueryError::BadEscape, {}},
        {"id=%00", lyceonurl::QueryError::BadEscape, {}},
        {"id=%C3%28", lyceonurl::QueryError::BadEscape, {}},
        {"=1", lyceonurl::QueryError::EmptyKey, {}},
    };
    for (const Case& c : cases) {
        lyceonurl::Pairs pairs;
        // The set names the keys in which a plus sign means a space. That is why "Ann+Lee%20B"
        // becomes "Ann Lee B" under DisplayName while the plus in VanityURL stays.
        EXPECT_EQ(lyceonurl::parseQuery(c.query, {"DisplayName"}, pairs), c.error) << c.query;
        if (c.error == lyceonurl::QueryError::None) {
            EXPECT_EQ(pairs, c.pairs) << c.query;
        }
    }
    // The key is passed with its equals sign. The value is found wherever it stands in the query,
    // and a query that does not parse, here because id is repeated, gives an empty string.
    EXPECT_EQ(KLLyceonInteractionMgr::getValueByKey("id=", "lyceonmeeting://join?paid=2&id=1"), "1");
    EXPECT_EQ(KLLyceonInteractionMgr::getValueByKey("id=", "lyceonmeeting://join?id=1&id=1"), "");
    // Leading digits are read and the rest ignored, so "123abc" gives 123 and text without leading
    // digits gives 0. A number too large for 64 bits has no value at all, which keeps it apart
    // from 0.
    EXPECT_EQ(lyceonurl::meetingNumberOf("123abc"), 123);
    EXPECT_EQ(lyceonurl::meetingNumberOf("abc"), 0);
    EXPECT_EQ(lyceonurl::meetingNumberOf("99999999999999999999"), std::nullopt);
}

TEST(LyceonURLTest, RepliesEncodeEveryValueAndParseBack)
{
    // The values hold the characters that would otherwise break a query apart: & becomes %26, =
    // becomes %3D, and é becomes its two UTF-8 bytes, %C3%A9. Parsing the result must give back
    // the same pairs in the same order.
    const lyceonurl::Pairs values = {{"Type", "audio Capture&x=1"}, {"id", "dév ;/?#"}};
    const std::string url = lyceonurl::buildReply("changeDeviceNotification", values);
    EXPECT_EQ(url, "lyceoncommunicator://changeDeviceNotification?Type=audio%20Capture%26x%3D1&id=d%C3%A9v%20%3B%2F%3F%23");
    EXPECT_TRUE(ns::Workspace::isValidURL(url));
    std::string path;
    lyceonurl::Pairs parsed;
    ASSERT_TRUE(lyceonurl::parseReply(url, path, parsed));
    EXPECT_EQ(path, "changeDeviceNotification");
    EXPECT_EQ(parsed, values);
    EXPECT_EQ(lyceonurl::buildReply("exit", {}), "lyceoncommunicator://exit");
}

TEST(LyceonURLTest, LogTextIsEscapedAndCut)
{
    // The backslash is escaped too, as \x5c; otherwise outside text containing a literal \x0a
    // could not be told from an escaped line break.
    EXPECT_EQ(lyceonurl::loggable("mute\n\x1b[31m\\"), "mute\\x0a\\x1b[31m\\x5c");
    // The limit counts the kept characters, not the dots: 100 letters cut at 64 leave 64 letters
    // and "...", 67 characters in all.
    EXPECT_EQ(lyceonurl::loggable(std::string(100, 'a'), 64), std::string(64, 'a') + "...");
}

TEST(LyceonURLTest, RecordingsFolderMustBeACanonicalFolderInsideHome)
{
    testsupport::TempFolder home;
    // The temporary folder may itself be reached through a symbolic link. Resolving it first keeps
    // the allowed case from failing for a reason the test is not about.
    const std::string root = std::filesystem::canonical(home.path()).string();
    std::filesystem::create_directories(root + "/Movies/Meetings");
    std::filesystem::create_symlink("/tmp", root + "/link");
    {
        std::ofstream file(root + "/file");
    }
    EXPECT_TRUE(lyceonurl::isAllowedRecordingsFolder(root + "/Movies/Meetings", root));
    // Refused are the home folder itself, paths not in canonical form (a "..", a trailing or
    // doubled slash), a link that leads out of home, a plain file, a missing folder, a folder
    // outside home, and a relative path.
    for (const std::string& path : {root, root + "/Movies/../Movies", root + "/Movies/", root + "//Movies",
                                    root + "/link", root + "/file", root + "/missing", std::string("/tmp"),
                                    std::string("Movies")})
        EXPECT_FALSE(lyceonurl::isAllowedRecordingsFolder(path, root)) << path;
}

// --- Dispatch -----------------------------------------------------------------------------------

TEST_F(LyceonTest, OnlyExactCommandWordsRunAndOthersGetNoReply)
{
    inMeeting(77);
    command("lyceonmeeting://joinNow?id=1&DisplayName=A");
    command("lyceonmeeting://Join?id=1&DisplayName=A");
    command("lyceonmeeting://display?Screen=schedulerX");
    command("lyceonmeeting://");
    command("other://join?id=1&DisplayName=A");
    EXPECT_TRUE(replies().empty());
    EXPECT_TRUE(calls("HandleExternalSchemaAction").empty());

    // With a meeting in progress, an exact join is handed to the core as the whole URL, still
    // encoded. This also shows that the silence above came from the words and the scheme, not from
    // the state of the client.
    command("lyceonmeeting://join?id=1&DisplayName=A");
    ASSERT_EQ(calls("HandleExternalSchemaAction").size(), 1u);
    EXPECT_EQ(calls("HandleExternalSchemaAction")[0].arguments[0].toString(),
              "lyceonmeeting://join?id=1&DisplayName=A");
}

// The answer names the command word even for display, whereas a display command that parses but
// lacks a parameter is answered under its screen's name, such as "scheduler". A repeated key is
// refused even if its values could be told apart.
TEST_F(LyceonTest, MalformedParametersAreABadRequestOfTheirOwnCommand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"lyceonmeeting://join?id=1&id=2&DisplayName=A", "join"},
        {"lyceonmeeting://start?DisplayName=%zz", "start"},
        {"lyceonmeeting://pairing?id=1&pairingCode=1&pairingCode=2", "pairing"},
        {"lyceonmeeting://display?Screen=scheduled&Screen=recorded", "display"},
    };
    for (const auto& [url, action] : cases) {
        command(url);
        EXPECT_EQ(replies(), Strings{error("badRequest", action, "Param_Not_Valid")}) << url;
    }
    EXPECT_TRUE(calls("HandleExternalSchemaAction").empty());
}

TEST_F(LyceonTest, MissingParametersAreAnsweredInTheirOrder)
{
    inMeeting(5);
    // The dialOut row needs both this and the meeting: outside a meeting the reply would be
    // DialOut_NotInMeeting, and with a result of true it would be DialOut_AnotherCallInProgress.
    // Only past those checks does the missing username give DialOut_Error.
    core().setAnswer(kAppAPI, 1, 50, ns::Value(ns::Dict{{"result", ns::Value(false)}, {"state", ns::Value(0)}}));
    // Only the first missing parameter is reported. For start the order is DisplayName, Encrypted,
    // DirectoryNumber, VanityURL, and each row supplies one more than the row before. A key with
    // an empty value, as in "join?id=", counts as missing.
    const std::pair<const char*, std::string> cases[] = {
        {"lyceonmeeting://start?id=5", error("badRequest", "start", "No_Display_Name")},
        {"lyceonmeeting://start?DisplayName=A", error("badRequest", "start", "No_Encrypted")},
        {"lyceonmeeting://start?DisplayName=A&Encrypted=t", error("badRequest", "start", "No_Directory_Number")},
        {"lyceonmeeting://start?DisplayName=A&Encrypted=t&DirectoryNumber=1",
         error("badRequest", "start", "No_Vanity_URL")},
        {"lyceonmeeting://join?DisplayName=A", error("badRequest", "join", "No_Meeting_ID")},
        {"lyceonmeeting://join?id=", error("badRequest", "join", "No_Meeting_ID")},
        {"lyceonmeeting://join?id=4", error("badRequest", "join", "No_Display_Name")},
        {"lyceonmeeting://display?Screen=scheduler&x=1", error("badRequest", "scheduler", "No_Encrypted")},
        {"lyceonmeeting://authenticate?Encrypted=t&DirectoryNumber=1",
         error("badRequest", "authenticate", "No_Vanity_URL")},
        {"lyceonmeeting://set?x=1", error("badRequest", "set", "No_Hold")},
        {"lyceonmeeting://pairing?pairingCode=1", error("badRequest", "pairing", "No_Meeting_ID")},
        {"lyceonmeeting://pairing?id=1", error("badRequest", "pairing", "No_Pair_Code")},
        {"lyceonmeeting://meetingCmd?x=1", error("badRequest", "meetingCmd", "No_Value")},
        {"lyceonmeeting://dialOut?action=call&number=123", error("dialoutError", "dialOut", "DialOut_Error")},
    };
    for (const auto& [url, reply] : cases) {
        command(url);
        EXPECT_EQ(replies(), Strings{reply}) << url;
    }
    // No content at all: nothing happens and nothing is answered.
    for (const char* url : {"lyceonmeeting://start", "lyceonmeeting://join?", "lyceonmeeting://set",
                            "lyceonmeeting://display?Screen=scheduler"}) {
        // For display the screen name alone does not count as content: "Screen=scheduler" stays
        // unanswered here, while the same command with "&x=1" is told No_Encrypted in the table
        // above.
        command(url);
        EXPECT_TRUE(replies().empty()) << url;
    }
}

// --- Meetings -------------------------------------------------------------------------------------

TEST_F(LyceonTest, StartUnderTheSignedInNumberJoinsOrStartsAndHoldsOtherwise)
{
    // This URL carries no meeting ID, so it asks for a new meeting; appending "&id=123" turns the
    // same command into a request to join. The directory number 555 is what gets compared with the
    // signed-in account.
    const std::string start = "lyceonmeeting://start?DisplayName=Ann+Lee%20B&Encrypted=tok&DirectoryNumber=555"
                              "&VanityURL=https%3A%2F%2Flyceon.example";
    // Another account: held, and the partner sign-in cannot start without
    // an address (the core gives none), so it is answered at once.
    command(start + "&id=123");
    EXPECT_EQ(replies(), Strings{error("clientError", "start", "Not_Signed_In")});
    // The failed sign-in must also empty the hold. A command left there would run after some later
    // sign-in, although the partner had already been told that it failed.
    EXPECT_EQ(mgr()->cachedURLAction(), "");

    // The account's number now equals the command's DirectoryNumber, so the same URL runs at once
    // where before it was held for a sign-in.
    KXPTAppInterfaceAdapter::sharedUserProfileInstance()->setLyceonPhoneNumber("555");
    command(start);
    ASSERT_EQ(calls("StartGroupVideoCallByJIDs").size(), 1u);
    EXPECT_EQ(calls("StartGroupVideoCallByJIDs")[0].arguments[2].toString(), "Please join my meeting.");
    EXPECT_EQ(replies(), Strings{});
    core().setAnswer(kAppAPI, 3, 16, ns::Value(int64_t{8}));
    command(start);
    EXPECT_EQ(replies(), Strings{error("clientError", "start", "Client_Incompatible")});

    // A meeting the core does not know: the join fails.
    command(start + "&id=123");
    // An ID selects joining over starting. The core is still asked, with the decoded name and the
    // number 123, and the reply "Unknown" comes from that join failing.
    ASSERT_EQ(calls("JoinMeetingByNumber").size(), 1u);
    EXPECT_EQ(calls("JoinMeetingByNumber")[0].arguments[0].toString(), "Ann Lee B");
    EXPECT_EQ(calls("JoinMeetingByNumber")[0].arguments[1].toInt64(), 123);
    EXPECT_EQ(replies(), Strings{error("clientError", "start", "Unknown")});

    inMeeting(9);
    command(start);
    EXPECT_EQ(replies(), Strings{error("clientError", "start", "Already_In_A_Call")});
    // In meeting 9 a start without an ID is refused outright, but one with an ID offers to switch.
    // The offer names 123, and accepting it makes the second join of this test, hence the count of
    // 2.
    command(start + "&id=123");
    KXAlert* offer = KLPTUIMgr::UIMgr()->loginMgr()->switchMeetingAlert();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isVisible());
    EXPECT_NE(offer->alertContent().find("123"), std::string::npos);
    offer->buttonWithTag(KXAlert::kSecondButtonTag)->performClick(nullptr);
    runUntilIdle();
    EXPECT_EQ(calls("JoinMeetingByNumber").size(), 2u);
}

TEST_F(LyceonTest, ACommandWaitingForASignInIsHeldReplacedAndReplayedAfterIt)
{
    // A sign-in is under way but not finished, so the commands that follow are held silently and
    // the partner is not asked for credentials.
    signingIn();
    signedOut();
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::LyceonMeeting);
    const std::string scheduled = "lyceonmeeting://display?Screen=scheduled";
    const std::string recorded = "lyceonmeeting://display?Screen=recorded";
    command(scheduled);
    EXPECT_EQ(mgr()->cachedURLAction(), scheduled);
    EXPECT_TRUE(replies().empty());
    // A later one replaces it; the replaced one is answered.
    command(recorded);
    EXPECT_EQ(mgr()->cachedURLAction(), recorded);
    // The answer names the command that was dropped, not the one that took its place: "scheduled"
    // is reported as DisplayMeetingList. There is room for one held command, and its sender always
    // gets a reply.
    EXPECT_EQ(replies(), Strings{error("clientError", "DisplayMeetingList", "Request_Replaced")});

    // Not signing in: the partner is asked for credentials.
    core().setAnswer(kAppAPI, 1, 95, ns::Value(false));
    command(scheduled);
    // The order matters here: the replaced command is answered first, and only then is the partner
    // asked to authenticate.
    EXPECT_EQ(replies(), (Strings{error("clientError", "DisplayRecordList", "Request_Replaced"),
                                  "lyceoncommunicator://authenticate"}));

    // The sign-in completes: the held command runs and selects the tab.
    core().setAnswer(kAppAPI, 1, 63, ns::Value(true));
    // The last command held was "scheduled", so the Meetings tab must become the current one. The
    // hold is emptied as part of the replay, which is why the second call below finds nothing and
    // reports LoggedIn.
    mgr()->handleURLActionAfterLogin();
    runUntilIdle();
    EXPECT_EQ(mgr()->cachedURLAction(), "");
    KLMainTabsMgr* tabs = KLPTUIMgr::UIMgr()->ptMainWindowMgr()->mainTabsMgr();
    EXPECT_EQ(tabs->currentMgr(), tabs->mgrWithType(KLTabType::Meetings));
    EXPECT_TRUE(replies().empty());
    // Nothing held: the partner hears of the sign-in.
    mgr()->handleURLActionAfterLogin();
    EXPECT_EQ(replies(), Strings{"lyceoncommunicator://display?Screen=main&Action=LoggedIn"});
}

TEST_F(LyceonTest, MeetingStateAndTheMeetingWindow)
{
    command("lyceonmeeting://request?Data=meetingState");
    EXPECT_EQ(replies(), Strings{"lyceoncommunicator://meetingState?InMeeting=false&id=0"});
    command("lyceonmeeting://display?Screen=meeting");
    EXPECT_EQ(replies(), Strings{error("badRequest", "DisplayMeeting", "Not_In_Meeting")});

    inMeeting(123);
    // The third element lists the room gateways separated by semicolons; the reply joins them with
    // "or", so "gw1;gw2" is sent as "gw1orgw2".
    core().setAnswer(kAppAPI, 1, 47, ns::Value(ns::Array{1, "", "gw1;gw2", 0, int64_t{0}, ""}));
    command("lyceonmeeting://request?Data=meetingState");
    EXPECT_EQ(replies(), Strings{"lyceoncommunicator://meetingState?InMeeting=true&id=123&RoomConnector=gw1orgw2"});
    // With this answer at 0 the RoomConnector part is left out altogether, although the gateways
    // are still set. The same answer makes roomCallOut reply 323_Not_Enabled in the call test.
    core().setAnswer("ICVPTCallOutObject", 0, 141, ns::Value(int64_t{0}));
    command("lyceonmeeting://request?Data=meetingState");
    EXPECT_EQ(replies(), Strings{"lyceoncommunicator://meetingState?InMeeting=true&id=123"});
}

TEST_F(LyceonTest, DisplayCommandsOpenTheirScreens)
{
    command("lyceonmeeting://display?Screen=settings");
    KLSettingMgr* settings = KLPTUIMgr::UIMgr()->settingMgr();
    ASSERT_TRUE(settings->isWindowLoaded());
    EXPECT_TRUE(settings->window()->isVisible());

    KLPTMainWindowMgr* main = KLPTUIMgr::UIMgr()->ptMainWindowMgr();
    // All three credentials are given because the scheduler screen is refused without them. The
    // screen appears as an alert view on the master window, which is what the next line looks for.
    command("lyceonmeeting://display?Screen=scheduler&Encrypted=t&DirectoryNumber=1&VanityURL=v");
    EXPECT_NE(main->masterWindow()->alertView(), nullptr);

    inMeeting(31);
    std::vector<std::string> posted;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "Noti_PTBringConfWindowFront", nullptr, [&](const ns::Notification& n) { posted.push_back(n.name()); });
    // Showing the meeting window is left to a notification, so the test counts the posts. It works
    // only inside a meeting; outside one the reply would be Not_In_Meeting.
    command("lyceonmeeting://display?Screen=meeting");
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_TRUE(replies().empty());
}

TEST_F(LyceonTest, AuthenticateSignsInAtOnceAndExitEndsTheClientSilently)
{
    // The core has no partner sign-in address: the sign-in cannot start.
    command("lyceonmeeting://authenticate?Encrypted=t&DirectoryNumber=555&VanityURL=v");
    // Two messages go out: the error for the command and then a display request, which is sent
    // even though the sign-in failed.
    EXPECT_EQ(replies(), (Strings{error("clientError", "authenticate", "Not_Signed_In"),
                                  "lyceoncommunicator://display?Screen=main&Action=StartLyceonMeeting"}));
    // An address with the http scheme and an empty one are both turned down before any sign-in
    // starts.
    EXPECT_FALSE(KLPTUIMgr::UIMgr()->loginMgr()->lyceonLoginWithFullURL("http://lyceon.example/login"));
    EXPECT_FALSE(KLPTUIMgr::UIMgr()->loginMgr()->lyceonLoginWithFullURL(""));

    command("lyceonmeeting://exit");
    EXPECT_TRUE(mgr()->isExitingByAPI());
    EXPECT_TRUE(ns::Application::shared().isTerminating() || ns::Application::shared().hasTerminated());
    post(kNoti_KeloAM_Will_Terminate);
    EXPECT_TRUE(replies().empty());
}

TEST_F(LyceonTest, PairingForTheMeetingInProgressIsSentEvenSignedOut)
{
    signedOut();
    inMeeting(42);
    command("lyceonmeeting://pairing?id=42&pairingCode=7788");
    // The ID 42 matches the meeting in progress, so the code is sent without a sign-in. For 41
    // there is no match, the usual sign-in rule applies, and the number of calls stays at 1.
    ASSERT_EQ(calls("SendMeetingParingCode").size(), 1u);
    EXPECT_TRUE(replies().empty());

    command("lyceonmeeting://pairing?id=41&pairingCode=7788");
    EXPECT_EQ(calls("SendMeetingParingCode").size(), 1u);
    EXPECT_EQ(replies(), Strings{error("clientError", "pairing", "Not_Signed_In")});
}

// --- Sender trust ------------------------------------------------------------------------------

TEST_F(LyceonTest, AnUnverifiedSenderIsAskedAboutBeforeAnythingActsForTheUser)
{
    inMeeting(5);
    command("lyceonmeeting://meetingCmd?action=mute", false);
    EXPECT_TRUE(asking());
    EXPECT_TRUE(calls("HandleExternalSchemaAction").empty());
    answer(false);
    EXPECT_TRUE(calls("HandleExternalSchemaAction").empty());
    // Refusing is not silent: the partner gets User_Denied under the command's own name, and the
    // core is never called.
    EXPECT_EQ(replies(), Strings{error("clientError", "meetingCmd", "User_Denied")});

    command("lyceonmeeting://meetingCmd?action=mute", false);
    answer(true);
    EXPECT_EQ(calls("HandleExternalSchemaAction").size(), 1u);

    // Two in a row are asked one after the other.
    command("lyceonmeeting://set?hold=true", false);
    command("lyceonmeeting://exit", false);
    answer(false);
    // The exit command arrived while the question about set was still open. It was neither lost
    // nor merged, since its own question follows as soon as the first is answered, and the two
    // replies keep the order of arrival.
    EXPECT_TRUE(asking());
    answer(false);
    EXPECT_FALSE(ns::Application::shared().isTerminating());
    EXPECT_FALSE(mgr()->isExitingByAPI());
    EXPECT_EQ(replies(), (Strings{error("clientError", "set", "User_Denied"),
                                  error("clientError", "exit", "User_Denied")}));

    // Commands that show something run without asking; a sender that only
    // claims a name is not the partner.
    ns::Dict claimed{{kKeloAMURLSenderKey, ns::Value("com.other.app")}};
    // Posted directly because command() can only give the partner's identifier or none. The sender
    // key is present here but names another application, so the manager has to compare the value
    // and not just look for the key.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kNoti_KeloAM_URL_Command, ns::StringObject::withString("lyceonmeeting://set?hold=true").get(), claimed);
    EXPECT_TRUE(asking());
    answer(false);
    command("lyceonmeeting://request?Data=meetingState", false);
    EXPECT_FALSE(asking());
    // The two replies are the User_Denied of the refused set command and the meetingState answer,
    // which was sent without a question.
    EXPECT_EQ(replies().size(), 2u);
}

TEST_F(LyceonTest, TheLogNamesCommandsButNeverTokensAndEscapesOutsideText)
{
    inMeeting(5);
    command("lyceonmeeting://authenticate?Encrypted=SECRET-TOKEN-1&DirectoryNumber=555&VanityURL=v");
    // Decoded, the action holds a backslash and the two bytes of é. The log line expected below
    // shows them as \x5c and \xc3\xa9, so decoded text is escaped again before it is logged.
    command("lyceonmeeting://meetingCmd?action=mute%5Cforged%C3%A9");
    command("lyceonmeeting://no%0Away");
    EXPECT_FALSE(log().contains("SECRET-TOKEN-1"));
    EXPECT_TRUE(log().contains("actionsValue = mute\\x5cforged\\xc3\\xa9"));
    EXPECT_TRUE(log().contains("Partner command \"authenticate\" from the partner."));
    // An unknown command word is logged as it arrived, without decoding, so the %0A in it never
    // becomes a line break.
    EXPECT_TRUE(log().contains("unknown word \"no%0Away\""));
    for (const auto& line : log().lines()) {
        if (line.message.find("Partner") != std::string::npos) {
            EXPECT_EQ(line.message.find('\n'), std::string::npos) << line.message;
        }
    }
}

TEST_F(LyceonTest, HoldIsPostedForTheMeetingModule)
{
    // The optional tells a notification that never came from one with an empty value. The value
    // travels as the text "true", not as a boolean, and observers have to read it that way.
    std::optional<ns::Value> held;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_KeloAM_Set_Hold, nullptr, [&](const ns::Notification& n) { held = n["param"]; });
    command("lyceonmeeting://set?hold=true");
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->toString(), "true");
}

// --- Settings ------------------------------------------------------------------------------------

TEST_F(LyceonTest, SettingsWaitForTheFirstMeetingWindowAndApplyInOrder)
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    command("lyceonmeeting://setConfigurationOptions?autoCopyURL=true");
    command("lyceonmeeting://setConfigurationOptions?autoCopyURL=false&fitToWindow=true");
    command("lyceonmeeting://setConfigurationOptions?audioCaptureDevice=USB+Mic%201&audioCaptureVolume=80");
    // A bad one is answered at once and not held.
    command("lyceonmeeting://setConfigurationOptions?autoCopyURL=TRUE");
    EXPECT_EQ(replies(), Strings{error("badRequest", "setConfigurationOptions", "Param_Not_Valid")});
    // Only the three valid commands are held. Values are checked on arrival and letter case
    // counts, so "TRUE" is refused at once and leaves no trace in the list.
    EXPECT_EQ(mgr()->arrayCachedSettingAction().size(), 3u);
    EXPECT_FALSE(util->getSettingsItemValueForKey("KeloFitToWindowViewShare"));

    post(kNoti_ConferenceUIDidCreate);
    // The held settings are applied a short delay after the meeting window is created: not yet at
    // 0.09 s, done by 0.11 s. A change to that delay has to be matched in both runs.
    runFor(0.09);
    EXPECT_FALSE(util->getSettingsItemValueForKey("KeloFitToWindowViewShare"));
    runFor(0.02);
    EXPECT_TRUE(util->getSettingsItemValueForKey("KeloFitToWindowViewShare"));
    // The first held command set this to true and the second to false. False at the end shows that
    // they were applied in the order they came.
    EXPECT_FALSE(util->getSettingsItemValueForKey("KeloAutoCopyInvitationURL"));
    const KLSettingMgr::ExternalSettings& external = KLPTUIMgr::UIMgr()->settingMgr()->externalSettings();
    // The device name uses both ways of writing a space: the plus and the %20 each became one.
    EXPECT_EQ(external.microphone, "USB Mic 1");
    EXPECT_EQ(external.microphoneVolume, "80");
    EXPECT_TRUE(mgr()->arrayCachedSettingAction().empty());
    EXPECT_TRUE(replies().empty());

    // From now on they apply at once.
    command("lyceonmeeting://setConfigurationOptions?autoCopyURL=true&confirmOnLeave=");
    // The empty confirmOnLeave does not spoil the command: autoCopyURL beside it is applied and no
    // error is sent.
    EXPECT_TRUE(util->getSettingsItemValueForKey("KeloAutoCopyInvitationURL"));
    EXPECT_TRUE(replies().empty());
}

TEST_F(LyceonTest, SettingsComeFromTheAllowlistWithCheckedValues)
{
    // The settings must be past their waiting stage. Otherwise the checks at the end would pass
    // simply because nothing had been applied yet.
    post(kNoti_ConferenceUIDidCreate);
    runFor(0.2);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // Apart from the first row, a known option stands next to something wrong, so applying options
    // one by one would leave a trace. Volumes of 101 and -1 are out of range. In the last row %26
    // decodes to part of the value, giving "true&fullScreenVideo=true", which is not a boolean.
    // The bare "?" is answered here, unlike for start or join.
    for (const char* url : {
             "lyceonmeeting://setConfigurationOptions?",
             "lyceonmeeting://setConfigurationOptions?fitToWindow=true&KeloDualMonitor=true",
             "lyceonmeeting://setConfigurationOptions?fitToWindow=true&fitToWindow=false",
             "lyceonmeeting://setConfigurationOptions?fitToWindowX=true",
             "lyceonmeeting://setConfigurationOptions?fitToWindow=true&audioPlaybackVolume=101",
             "lyceonmeeting://setConfigurationOptions?fitToWindow=true&audioPlaybackVolume=-1",
             "lyceonmeeting://setConfigurationOptions?fitToWindow=true&recordingsPath=%2Fetc",
             "lyceonmeeting://setConfigurationOptions?fitToWindow=true%26fullScreenVideo%3Dtrue",
         }) {
        command(url);
        EXPECT_EQ(replies(), Strings{error("badRequest", "setConfigurationOptions", "Param_Not_Valid")}) << url;
    }
    // Nothing of a refused command was applied.
    EXPECT_FALSE(util->getSettingsItemValueForKey("KeloFitToWindowViewShare"));
    EXPECT_FALSE(util->getSettingsItemValueForKey("KeloEnterFullscreenWhenStartMeeting"));
}

TEST_F(LyceonTest, TheRecordingsFolderNeedsTheUsersWord)
{
    post(kNoti_ConferenceUIDidCreate);
    runFor(0.2);
    testsupport::TempFolder home;
    const std::string root = std::filesystem::canonical(home.path()).string();
    std::filesystem::create_directories(root + "/Recordings");
    // HOME as it was, whatever the test's outcome.
    struct HomeBack {
        // Restoring in a destructor also covers a failed ASSERT, which returns from the test
        // early. The object is declared after the temporary folder, so HOME is put back before
        // that folder goes.
        std::string previous;
        ~HomeBack() { ::setenv("HOME", previous.c_str(), 1); }
    } homeBack{std::getenv("HOME") ? std::getenv("HOME") : ""};
    ::setenv("HOME", root.c_str(), 1);
    // HOME has to point at the temporary folder before the command is sent, because only a folder
    // inside home is accepted. Encoding turns the slashes of the path into %2F, so it travels as
    // one value.
    const std::string url = "lyceonmeeting://setConfigurationOptions?recordingsPath=" +
                            lyceonurl::percentEncode(root + "/Recordings") + "&promptForRecordingsPath=true";
    command(url);
    ASSERT_TRUE(asking());
    answer(false);
    // A refusal leaves the path as it was, empty here. It is not remembered either: the same
    // command sent again brings the question back, and this time the answer lets both of its
    // settings through.
    EXPECT_EQ(KLPTUIMgr::UIMgr()->settingMgr()->externalSettings().recordPath, "");
    command(url);
    answer(true);
    EXPECT_EQ(KLPTUIMgr::UIMgr()->settingMgr()->externalSettings().recordPath, root + "/Recordings");
    EXPECT_TRUE(KXPTUtilHelper::sharedHelper()->isEnableShareRecordFile());
}

TEST_F(LyceonTest, DualMonitorTellsTheMeetingModuleAndRefreshesTheGeneralPage)
{
    post(kNoti_ConferenceUIDidCreate);
    runFor(0.2);
    std::optional<ns::Value> told;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_DualMonitor, nullptr, [&](const ns::Notification& n) { told = n[kNoti_Conf_Param]; });
    // Set to true beforehand so that the false expected below proves something: fullScreenShare
    // turns the full-screen key on and this one off, since the two are alternatives for the same
    // window.
    KXPTUtilHelper::sharedHelper()->setSettingsItemBoolValueForKey("KeloEnterMaxWndWhenViewShare", true);
    command("lyceonmeeting://setConfigurationOptions?dualMonitorStreaming=true&fullScreenShare=true");
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->toBool());
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    EXPECT_TRUE(util->getSettingsItemValueForKey("KeloDualMonitor"));
    EXPECT_TRUE(util->getSettingsItemValueForKey("KeloEnterFullscreenWhenViewShare"));
    EXPECT_FALSE(util->getSettingsItemValueForKey("KeloEnterMaxWndWhenViewShare"));
    EXPECT_TRUE(util->getSettingsItemValueForKey("KeloEnterFullscreenWhenDualMonitorSetted"));
}

// --- Calls ---------------------------------------------------------------------------------------

TEST_F(LyceonTest, DialOutAndRoomCallOutCheckTheMeetingFirst)
{
    command("lyceonmeeting://dialOut?action=call&number=1&username=A");
    command("lyceonmeeting://roomCallOut?roomName=R");
    command("lyceonmeeting://dialOut?action=cancel");
    // Each command has its own error type and reason for the same missing meeting, and a cancel is
    // reported under the action dialOutCancel although it arrived as dialOut.
    EXPECT_EQ(replies(), (Strings{error("dialoutError", "dialOut", "DialOut_NotInMeeting"),
                                  error("badRequest", "roomCallOut", "Not_In_Meeting"),
                                  error("dialoutError", "dialOutCancel", "DialOut_NoCallInProgress")}));

    inMeeting(8);
    command("lyceonmeeting://dialOut?action=call&number=%2B4930&username=Ann+B");
    ASSERT_EQ(calls("InviteCallOutUser").size(), 1u);
    // The number was sent as "%2B4930" so that its plus survives as "+4930", while the bare plus
    // in "Ann+B" is read as a space.
    EXPECT_EQ(calls("InviteCallOutUser")[0].arguments[0].toString(), "+4930");
    EXPECT_EQ(calls("InviteCallOutUser")[0].arguments[1].toString(), "Ann B");
    command("lyceonmeeting://roomCallOut?roomName=R&roomIP=10.0.0.1%3A1720&roomType=H323");
    EXPECT_EQ(calls("CallRoomDevice").size(), 1u);

    // A result of true stands for a call already being placed, so a new one is turned down. The
    // same cancel is then sent under state 0 and state 2; between them there is exactly one
    // CancelCallOut call and one DialOut_Error reply.
    core().setAnswer(kAppAPI, 1, 50, ns::Value(ns::Dict{{"result", ns::Value(true)}, {"state", ns::Value(0)}}));
    command("lyceonmeeting://dialOut?action=call&number=1&username=A");
    command("lyceonmeeting://dialOut?action=cancel");
    core().setAnswer(kAppAPI, 1, 50, ns::Value(ns::Dict{{"result", ns::Value(true)}, {"state", ns::Value(2)}}));
    command("lyceonmeeting://dialOut?action=cancel");
    EXPECT_EQ(calls("CancelCallOut").size(), 1u);
    EXPECT_EQ(replies(), (Strings{error("dialoutError", "dialOut", "DialOut_AnotherCallInProgress"),
                                  error("dialoutError", "dialOutCancel", "DialOut_Error")}));

    core().setAnswer("ICVPTCallOutObject", 0, 141, ns::Value(int64_t{0}));
    command("lyceonmeeting://roomCallOut?roomName=R");
    EXPECT_EQ(replies(), Strings{error("badRequest", "roomCallOut", "323_Not_Enabled")});
}

// --- Exit ------------------------------------------------------------------------------------------

TEST_F(LyceonTest, AfterThePartnersExitNothingIsSent)
{
    // With the flag set, even a plain request that is normally answered gets no reply. Clearing it
    // brings the exit message back on the next termination notice, so the flag alone decides.
    mgr()->setIsExitingByAPI(true);
    post(kNoti_KeloAM_Will_Terminate);
    command("lyceonmeeting://request?Data=meetingState");
    EXPECT_TRUE(replies().empty());
    mgr()->setIsExitingByAPI(false);
    post(kNoti_KeloAM_Will_Terminate);
    EXPECT_EQ(replies(), Strings{"lyceoncommunicator://exit"});
}

// --- Reports -------------------------------------------------------------------------------------

TEST_F(LyceonTest, EventReportsGoOutWhileThePartnerIsInstalled)
{
    struct Case {
        const char* name;
        ns::Dict info;
        const char* sent;  // null: nothing
    };
    // Several rows share a notification and differ only in its contents. A conference failure
    // without an error number, a callout status of 0 and a speaker change without a device ID send
    // nothing. Device IDs are percent-encoded, so "cam 1" goes out as "cam%201", and the device's
    // name is left out.
    const Case cases[] = {
        {kNoti_Pairing_Result, {{"result", ns::Value(3021)}, {"meetingID", ns::Value(int64_t{123})}},
         "lyceoncommunicator://pairingRet?result=pairing_invalid_pairingcode&id=123"},
        {kNoti_Pairing_Result, {{"result", ns::Value(7)}, {"meetingID", ns::Value(int64_t{1})}},
         "lyceoncommunicator://pairingRet?result=pairing_failed&id=1"},
        {kNoti_Conf_Fail, {{kNoti_Conf_Param, ns::Value(4)}, {kNoti_Conf_ErrorNumber, ns::Value(0)}},
         "lyceoncommunicator://error?ErrorType=joinMeetingError&Action=join&Reason=Error_Unknown"},
        {kNoti_Conf_Fail, {{kNoti_Conf_Param, ns::Value(11)}, {kNoti_Conf_ErrorNumber, ns::Value(0)}},
         "lyceoncommunicator://error?ErrorType=joinMeetingError&Action=join&Reason=Server_Error"},
        {kNoti_Conf_Fail, {{kNoti_Conf_Param, ns::Value(11)}}, nullptr},
        {kNoti_H323CalloutStatusChanged, {{"param", ns::Value(1)}}, "lyceoncommunicator://calloutRet?status=callout_ring"},
        {kNoti_H323CalloutStatusChanged, {{"param", ns::Value(9)}}, "lyceoncommunicator://calloutRet?status=callout_failed"},
        {kNoti_CalloutStatusChanged, {{"param", ns::Value(0)}}, nullptr},
        {kNoti_CalloutStatusChanged, {{"param", ns::Value(7)}}, "lyceoncommunicator://dialOutRet?status=other_fail"},
        {kNoti_CalloutStatusChanged, {{"param", ns::Value(11)}},
         "lyceoncommunicator://dialOutRet?status=call_canceled_success"},
        {kNoti_KeloAM_Waiting_For_Host, {{"meetingID", ns::Value(int64_t{99})}},
         "lyceoncommunicator://conferenceState?JoiningBeforeHost=true&ID=99"},
        {kNoti_Conf_Change_Camera, {{kParam_Device_Name, ns::Value("Cam")}, {kParam_Device_Id, ns::Value("cam 1")}},
         "lyceoncommunicator://changeDeviceNotification?Type=videoCaptureDevice&id=cam%201"},
        {kNoti_Conf_Change_Speaker, {}, nullptr},
        {kNoti_Conf_Change_Mic, {{kParam_Device_Id, ns::Value("m")}},
         "lyceoncommunicator://changeDeviceNotification?Type=audioCaptureDevice&id=m"},
    };
    for (const Case& c : cases) {
        post(c.name, c.info);
        EXPECT_EQ(replies(), c.sent ? Strings{c.sent} : Strings{}) << c.name;
    }
    // Without the partner installed only the device reports go out, and
    // those only to a verified handler of the scheme.
    ns::Workspace::shared().unregisterApplication(kLyceonPartnerBundleIdentifier);
    // The partner is no longer registered, so a pairing result that would have been sent a moment
    // ago is dropped.
    post(kNoti_Pairing_Result, {{"result", ns::Value(0)}, {"meetingID", ns::Value(int64_t{1})}});
    EXPECT_TRUE(replies().empty());
    ns::Workspace::shared().registerApplication({"com.other.app", "/opt/other/app", ""});
    ns::Workspace::shared().setHandlersForURLScheme(kPartnerSchemeReply, {"com.other.app"});
    // The reply scheme does have a handler here, but it is com.other.app and not the partner. The
    // device report must therefore stay unsent rather than go to whichever application claims the
    // scheme.
    post(kNoti_Conf_Change_Mic, {{kParam_Device_Id, ns::Value("m")}});
    EXPECT_TRUE(replies().empty());
}

TEST_F(LyceonTest, TheAppSinksPartnerEventsReachThePartner)
{
    fire("partner-user-state", {"17", "3"});
    // A state with no word of its own is still reported, with an empty status, and not dropped as
    // the callout status 0 is. The command result below is passed on as the query exactly as the
    // core wrote it.
    fire("partner-user-state", {"17", "42"});
    fire("partner-command-result", {"action=mute&result=0"});
    EXPECT_EQ(replies(), (Strings{"lyceoncommunicator://userState?status=voipUnmuted",
                                  "lyceoncommunicator://userState?status=",
                                  "lyceoncommunicator://meetingCmdRet?action=mute&result=0"}));
    // Meeting state goes out on its own only in the partner's editions.
    fire("partner-meeting-status", {"2", "321"});
    EXPECT_TRUE(replies().empty());
    // The same event is fired twice, and only the edition differs. The first gives nothing; the
    // second reports the meeting together with the core's gateway.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::Bravane);
    fire("partner-meeting-status", {"2", "321"});
    // The core's room gateway goes along while in a meeting.
    EXPECT_EQ(replies(), Strings{"lyceoncommunicator://meetingState?InMeeting=true&id=321&RoomConnector=192.0.2.10"});
}

TEST_F(LyceonTest, DisplayRequestsTakeAnActionOrATab)
{
    EXPECT_TRUE(mgr()->displayLyceonAudioSettings());
    // When both an action and a tab are given, the action is sent and the tab left out. With
    // neither, or with no screen, the call returns false and sends nothing, so five calls leave
    // three messages.
    EXPECT_TRUE(mgr()->displayLyceon("settings", "Act", "audio"));
    EXPECT_FALSE(mgr()->displayLyceon("settings", "", ""));
    EXPECT_FALSE(mgr()->displayLyceon("", "Act", ""));
    EXPECT_TRUE(mgr()->openLyceonAddParticipantsDialog("77"));
    EXPECT_EQ(replies(), (Strings{"lyceoncommunicator://display?Screen=settings&Tab=audio",
                                  "lyceoncommunicator://display?Screen=settings&Action=Act",
                                  "lyceoncommunicator://addParticipants?id=77"}));
}

TEST_F(LyceonTest, TheManagerStopsListeningWhenTheModuleGoes)
{
    terminate();
    EXPECT_EQ(KLLyceonInteractionMgr::existingLyceonMgr(), nullptr);
    // The manager is gone, and mgr() would return null from here on. Posting the command anyway
    // shows that no observer was left behind to answer it.
    command("lyceonmeeting://request?Data=meetingState");
    EXPECT_TRUE(replies().empty());
}

} // namespace
} // namespace ptuitest
