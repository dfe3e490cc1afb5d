// Every other slot of the app sink, its extension, the device and
// user-service sinks as the core calls them: what each posts, calls or
// answers, and what it does without the sink wrapper or its family.
#include "pt_ui_module/AppSinkFixture.h"

#include "contacts/KLContact.h"
#include "frame/CNotificationRegistry.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KXGDPRConfirmDlg.h"
#include "phone/KLSIPCallHelper.h"
#include "rnxlib/RnxTestSupport.h"
#include "updates/PTTranscodeLauncher.h"

#include "core/AppSinkRecords.h"
#include "ns/Bundle.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ptuitest {
namespace {

using AppSinkSlotTest = AppSinkTest;

// Runs a table of slots through fire(), which hands back the posted notifications as text. The
// whole list is compared, so an extra post fails a row as much as a missing one. The prefix is
// part of the text too: a slot that goes from "queued" to "now" no longer matches.
TEST_F(AppSinkSlotTest, SlotsThatPost)
{
    // ann has a few fields filled and bare has none. In the rows for slot 16 both come out as
    // <KLContact>, because the text form shows only the class. What the contacts hold is checked
    // in the next test.
    SearchDomainUser_s ann;
    ann.strUserID = "u1";
    ann.strEmail = "ann@example.com";
    ann.strFirstName = "Ann";
    SearchDomainUser_s bare;
    struct Case {
        const char* slot;
        std::function<int()> call;
        std::vector<std::string> posted;
        // Rows for slots without a result leave this out, and the 0 matches what the none wrapper
        // returns.
        int answer = 0;
    };
    // Turns a call without a result into one that returns 0, so that both sorts of slot fit the
    // same std::function<int()>. The callable is copied into the wrapper, but the rows capture
    // locals by reference, so those locals must live until the loop has run.
    auto none = [](auto f) { return std::function<int()>([f] { f(); return 0; }); };
    // Slot 11 chooses the notification by its first argument: 2 posts the favourite one, 0 the
    // domain one and 1 nothing, while 7 travels as param. Empty texts are handled in two ways:
    // slots 17 and 23 leave the key out, whereas 22 and 30 keep it as "". The meeting ID
    // 9876543210 does not fit in 32 bits, so a narrowing on the way to the notification would
    // change the expected text.
    const Case cases[] = {
        {"11 favourites", none([&] { sink()->OnFavoriteRefresh(2, 7); }),
         {"queued Noti_FavoriteRefreshFavorite {param = 7}"}},
        {"11 domain", none([&] { sink()->OnFavoriteRefresh(0, 7); }), {"queued Noti_FavoriteRefreshDomain {param = 7}"}},
        {"11 other kind", none([&] { sink()->OnFavoriteRefresh(1, 7); }), {}},
        {"16", none([&] { sink()->OnSearchDomainUser(0, 3, 0, {ann, bare}); }),
         {"queued Noti_FavoriteSearchDomainUser {Param_Favorite_Result = 3; "
          "Param_SearchDomainUser_Array = (<KLContact>, <KLContact>)}"}},
        {"16 empty", none([&] { sink()->OnSearchDomainUser(0, 0, 0, {}); }),
         {"queued Noti_FavoriteSearchDomainUser {Param_Favorite_Result = 0; Param_SearchDomainUser_Array = ()}"}},
        {"17", none([&] { sink()->OnFavoriteAvatarReady("/tmp/a.png"); }),
         {"queued Noti_FavoriteAvatarReady {param = \"/tmp/a.png\"}"}},
        {"17 empty", none([&] { sink()->OnFavoriteAvatarReady(""); }), {"queued Noti_FavoriteAvatarReady"}},
        {"19", none([&] { sink()->OnPairingResult(9876543210, 1); }),
         {"now Noti_Pairing_Result {meetingID = 9876543210; result = 1}"}},
        {"22", none([&] { sink()->OnReleaseNote("5.1", ""); }),
         {"queued Noti_ReleaseNoteForLatestVersion {Param_ReleaseNoteForLatestNote = \"\"; "
          "Param_ReleaseNoteForLatestVersion = \"5.1\"}"}},
        {"23", [&] { return sink()->OnProxyAuthenticationRequest("proxy", 8080, "corp"); },
         {"now Noti_ProxyServerAuthenticationRequest {Param_ProxyServerAuthenticationDescription = \"corp\"; "
          "Param_ProxyServerAuthenticationHost = \"proxy\"; Param_ProxyServerAuthenticationPort = 8080u}"},
         1},
        {"23 empty texts", [&] { return sink()->OnProxyAuthenticationRequest("", 3128, ""); },
         {"now Noti_ProxyServerAuthenticationRequest {Param_ProxyServerAuthenticationPort = 3128u}"}, 1},
        {"30", none([&] { sink()->OnQuerySSOVanityURL(0, 0, "https://acme.example"); }),
         {"queued Noti_OnQuerySSOVanityUrl {result = 0; ssoURL = \"https://acme.example\"}"}},
        {"30 empty", none([&] { sink()->OnQuerySSOVanityURL(0, 2014, ""); }),
         {"queued Noti_OnQuerySSOVanityUrl {result = 2014; ssoURL = \"\"}"}},
        {"51", none([&] { sink()->OnSignedOut(); }), {"now Noti_SignOut {param = NO}"}},
        {"user service 0", none([&] { userServiceSink()->OnSSOSitesFetched(4); }),
         {"now Noti_Feteched_SSO_Sites {wparam = 4}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // No row expects -1, so a call that fire() did not run shows up as a wrong answer and not
        // as a passing 0.
        int answer = -1;
        // The answer is written while fire() runs the call, so it can be compared only after this
        // line.
        EXPECT_EQ(fire([&] { answer = c.call(); }), c.posted);
        EXPECT_EQ(answer, c.answer);
    }
}

// Looks inside the posted array, which the table test cannot do: texts must land in the matching
// contact field, and a user without texts must still give a contact.
TEST_F(AppSinkSlotTest, ADirectorySearchPostsContactsWithTheTextsTheCoreGave)
{
    SearchDomainUser_s ann;
    ann.strUserID = "u1";
    ann.strEmail = "ann@example.com";
    ann.strFirstName = "Ann";
    ann.strLastName = "Lee";
    ann.strPicURL = "https://pic";
    // This text has no place in the contact. It differs from the other values, so it would spoil
    // the joined comparison below if it were taken for one of the five fields.
    ann.strReserved6 = "not read";
    SearchDomainUser_s bare;
    fire([&] { sink()->OnSearchDomainUser(0, 0, 0, {ann, bare}); });
    const ns::Value& contacts = notifications().at(0)["Param_SearchDomainUser_Array"];
    // Stops the test here if the count is wrong, since the lines below index both entries.
    ASSERT_EQ(contacts.count(), 2u);
    auto first = contacts.at(0).objectAs<KLContact>();
    auto second = contacts.at(1).objectAs<KLContact>();
    ASSERT_TRUE(first && second);
    // Joining the fields with a bar lets one comparison cover all five and still catch two that
    // were swapped, such as first and last name.
    EXPECT_EQ(first->userID() + "|" + first->email() + "|" + first->firstName() + "|" + first->lastName() + "|" +
                  first->picURL(),
              "u1|ann@example.com|Ann|Lee|https://pic");
    // No separator is needed here, because the joined text is empty only if each of the five
    // fields is.
    EXPECT_EQ(second->userID() + second->email() + second->firstName() + second->lastName() + second->picURL(), "");
}

// Covers the slots that end in a manager call. The spies write each call with its arguments as
// text, so the rows check the order and form of the arguments as well as the target.
TEST_F(AppSinkSlotTest, SlotsThatCallAManager)
{
    installSpies();
    // The rows for extension slot 4 pass the address of this number, and the manager is expected
    // to get it as the decimal text "845123456". A null address makes no call at all.
    const int64_t meetingNumber = 845123456;
    // The fields get different values so that a mix-up shows. The expected call does not follow
    // the order of these assignments: the version "5.0" comes before the link, and the password is
    // last.
    ForceUpdate_s forced;
    forced.nMeetingNumber = 845;
    forced.bIsJoin = 1;
    forced.strWebClientLink = "https://web";
    forced.strMinClientVersion = "5.0";
    forced.strMeetingPassword = "pw";
    CertificateEvent_s certificate;
    certificate.cert_item_.host_name_ = "host.example";
    // Read from the bundle, so the row for code 6005 holds whatever the wording of the string is.
    const std::string emailDisabled = ns::Bundle::mainBundle()->localizedString("LN_Email_Sign_In_Disabled_47270");
    struct Case {
        const char* slot;
        std::function<int()> call;
        std::vector<std::string> calls;
        int answer = 0;
    };
    auto none = [](auto f) { return std::function<int()>([f] { f(); return 0; }); };
    // Slot 41 looks at kind and code together: 6001 with kind 1 shows the login alert, with kind 2
    // nothing, and kind 1 with 6004 nothing either. The update slots 42 and 44 turn empty texts
    // into nil, while the login slots pass "" on. For device slot 1 the third argument picks the
    // microphone (1) or the speaker (0), the first is the level, and the 9 is not passed on.
    // Device slots 2 and 3 both call nothing but differ in their answer, 1 against 0.
    const Case cases[] = {
        {"33", [&] { return sink()->OnCertificateWarning(&certificate); },
         {"security.showSecurityCertAlertWithEvent(\"host.example\")"}, 1},
        {"34", none([&] { sink()->OnDirectShareStatus(50); }), {"directShare.shareStautsChanged(50)"}},
        {"36", none([&] { sink()->OnGoogleLoginResult("code", 0, ""); }),
         {"login.sinkLoginGoogle(\"code\", 0, \"\")"}},
        {"37", none([&] { sink()->OnGoogleLoginResultWithRefreshToken("a", "r", 2, "bad"); }),
         {"login.sinkLoginGoogleRefreshToken(\"a\", \"r\", 2, \"bad\")"}},
        {"38", none([&] { sink()->OnFacebookLoginResult("t", 3600, 0, ""); }),
         {"login.loginFaceBook(\"t\", 3600, 0, \"\")"}},
        {"39", none([&] { sink()->OnSSOLoginResult("tok"); }), {"login.sinkLoginSSO(\"tok\")"}},
        {"39 empty", none([&] { sink()->OnSSOLoginResult(""); }), {"login.sinkLoginSSO(\"\")"}},
        {"41 kind 1, 6001", none([&] { sink()->OnRestrictedLoginDomain(1, 6001); }),
         {"login.showRestrictedLoginDomainAlert()"}},
        {"41 kind 3, 6003", none([&] { sink()->OnRestrictedLoginDomain(3, 6003); }),
         {"login.showWebStartMeetingRestrictedDomainAlert()"}},
        {"41 kind 1, 6002", none([&] { sink()->OnRestrictedLoginDomain(1, 6002); }),
         {"login.showWebStartMeetingRestrictedDomainAlert()"}},
        {"41 kind 3, 6005", none([&] { sink()->OnRestrictedLoginDomain(3, 6005); }),
         {"alert.showAlertWithInfo(\"" + emailDisabled + "\")"}},
        {"41 kind 2, 6001", none([&] { sink()->OnRestrictedLoginDomain(2, 6001); }), {}},
        {"41 kind 1, other code", none([&] { sink()->OnRestrictedLoginDomain(1, 6004); }), {}},
        {"42", [&] { return sink()->OnSipCallSDKCheckUpdate("5.2", "", "notes", "r1", 3); },
         {"sip.onSipCallSDKCheckUpdate(\"5.2\", nil, \"notes\", \"r1\", 3)"}, 1},
        {"44", [&] { return sink()->OnCheckUpdateReturn("", "https://dl", "", "r2", 0); },
         {"download.checkUpdateReturn(nil, \"https://dl\", nil, \"r2\", 0)"}, 1},
        {"46", [&] { return sink()->IsInSIPCall(); }, {"sip.isInSIPCall()"}, 0},
        {"55", none([&] { sink()->OnForceUpdate(forced); }),
         {"checkUpdate.didNotifyForceUpdate(YES, NO, 845, \"5.0\", \"https://web\", \"pw\")"}},
        {"ext 4 in meeting", none([&] { sink()->OnMeetingStatusForPartner(2, &meetingNumber); }),
         {"lyceon.meetingStatusChanged(\"845123456\", YES)"}},
        {"ext 4 other status", none([&] { sink()->OnMeetingStatusForPartner(1, &meetingNumber); }),
         {"lyceon.meetingStatusChanged(\"845123456\", NO)"}},
        {"ext 4 no number", none([&] { sink()->OnMeetingStatusForPartner(2, nullptr); }), {}},
        {"ext 6", none([&] { sink()->OnMeetingCmdResultForPartner("ok"); }),
         {"lyceon.reportMeetingCmdRetToLyceon(\"ok\")"}},
        {"ext 6 empty", none([&] { sink()->OnMeetingCmdResultForPartner(""); }), {}},
        {"device 0", [&] { return deviceSink()->OnDeviceStatusChanged(0, 1, 42); },
         {"media.onDeviceStatusChanged(0, 1, 42)", "imMessage.onDeviceStatusChanged(0, 1, 42)"}, 1},
        {"device 1 microphone", [&] { return deviceSink()->OnAudioLevelChanged(30, 9, 1); },
         {"media.onMicLevelChanged(30)"}, 1},
        {"device 1 speaker", [&] { return deviceSink()->OnAudioLevelChanged(12, 9, 0); },
         {"media.onSpeakerLevelChanged(12)"}, 1},
        {"device 2", [&] { return deviceSink()->reservedDevice2(); }, {}, 1},
        {"device 3", [&] { return deviceSink()->reservedDevice3(); }, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // The spy log grows from call to call, so without this a row would also see the calls of
        // the rows before it.
        spyLog().clear();
        int answer = -1;
        // These slots must reach their manager without posting a notification as well, so the
        // posted list is expected to be empty for the whole table.
        EXPECT_TRUE(fire([&] { answer = c.call(); }).empty());
        EXPECT_EQ(spyLog(), c.calls);
        EXPECT_EQ(answer, c.answer);
    }
}

// Works without the spies, because the check is on the state that the phone helper itself reports
// after the two slots.
TEST_F(AppSinkSlotTest, ThePhonePackagesStateAndRegistrationReachTheCallHelper)
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* phone = loader ? loader->sipCallHelper() : nullptr;
    // An assertion and not an expectation, since the loop dereferences the helper.
    ASSERT_NE(phone, nullptr);
    struct Case {
        int32_t feature, pbx, registered;
    };
    // The helper keeps its state from one case to the next, so each case has to overwrite the
    // last. From {1, 0, 1} to {0, 1, 0} all three flags flip, which shows that each can be
    // switched on and off apart from its neighbour.
    for (const Case& c : {Case{1, 0, 1}, Case{0, 1, 0}, Case{1, 1, 1}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.feature << c.pbx << c.registered);
        sink()->OnSipPhoneFeatureChanged(c.feature, c.pbx);
        // The code goes along with the flag, 200 when registered and 403 when not. Only the flag
        // is checked afterwards.
        sink()->OnSipRegisterResult(c.registered, c.registered ? 200 : 403);
        EXPECT_EQ(phone->isSIPFeatureEnabled(), c.feature != 0);
        EXPECT_EQ(phone->isCloudPBXEnable(), c.pbx != 0);
        EXPECT_EQ(phone->isSIPRegistered(), c.registered != 0);
    }
}

// The counterpart of the row for slot 33 above: the same event with the policy set to 1 goes to
// the block alert in place of the ordinary one. The answer is 1 either way, so only the spy log
// tells the two apart.
TEST_F(AppSinkSlotTest, ACertificateWarningBlocksWhenThePolicySaysSo)
{
    installSpies();
    CertificateEvent_s certificate;
    certificate.cert_item_.host_name_ = "host.example";
    // Must come before the slot is called, because the choice of alert is made during that call.
    Rnx::SetPolicyValue(CCVPTUI::kCertBlockPolicyId, 1);
    EXPECT_EQ(sink()->OnCertificateWarning(&certificate), 1);
    EXPECT_EQ(spyLog(), std::vector<std::string>{"security.showSecurityCertBlockAlertWithWithEvent(\"host.example\")"});
}

TEST_F(AppSinkSlotTest, PartnerUserStatesByName)
{
    installSpies();
    // The position in this list is the state number, so the order matters: state 2 is "voipMuted"
    // and state 6 is "videoOn".
    const char* names[] = {"none",     "audioNone",  "voipMuted", "voipUnmuted",
                           "telMuted", "telUnmuted", "videoOn",   "videoOff"};
    // Goes past both ends of the list. For -1, 8 and 9 the report is still made, with an empty
    // name, and is not dropped.
    for (int32_t state = -1; state <= 9; ++state) {
        SCOPED_TRACE(state);
        spyLog().clear();
        // The first member, 17, is the user and arrives as the second argument, as text. The state
        // is turned into its name and arrives first.
        sink()->OnUserStateForPartner({17, state});
        const std::string name = state >= 0 && state < 8 ? names[state] : "";
        EXPECT_EQ(spyLog(), std::vector<std::string>{"lyceon.reportUserStateToLyceon(\"" + name + "\", \"17\")"});
    }
}

// Follows one record along two ways: into the sign-in call, seen by the spies, and into the copy
// of the request that KLPTUIMgr holds afterwards.
TEST_F(AppSinkSlotTest, ADeepLinkReachesItsDispatcherWithTheCoresRecord)
{
    installSpies();
    DataLunchRequest_s request;
    request.strSessionID = "s-1";
    request.strUserID = "u-9";
    request.strEmail = "bob@example.com";
    request.nSnsType = 100;
    // Differs from strEmail on purpose of the check: the sign-in call must carry bob's address,
    // and ann's must turn up only as the target of the kept request.
    request.strTargetEmail = "ann@example.com";
    sink()->OnDeepLinkRequest(1, request);
    // Event 1 asks for a sign-in as the link's account and keeps the request.
    EXPECT_EQ(spyLog(), std::vector<std::string>{"login.showLoginUIWithSnsType(100, \"bob@example.com\")"});
    KXDropBoxDeepLink* kept = KLPTUIMgr::UIMgr()->deepLinkInfo();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->chatEvent(), 1);
    EXPECT_EQ(kept->snsType(), 100);
    EXPECT_EQ(kept->sessionId() + " " + kept->uid() + " " + kept->email() + " " + kept->targetEmail(),
              "s-1 u-9 bob@example.com ann@example.com");
}

// Builds a tree with allowed folders (data, recordings, downloads) and one that is not
// (elsewhere), then asks for paths in each. What counts is the resolved path, and it is also the
// one handed to the opener.
TEST_F(AppSinkSlotTest, OpenPathOpensOnlyFilesAndFoldersInsideTheClientsFolders)
{
    namespace fs = std::filesystem;
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(backend, nullptr);
    // The expected paths are compared as text with resolved ones, so the base must be resolved as
    // well. Otherwise a link in the path of the data folder would make good rows fail. The
    // variable must be set and the folder must exist, as canonical throws for a missing path.
    const fs::path data = fs::canonical(std::getenv("CORVANE_DATA_DIR"));
    // The recording folder the meeting core names and the download folder
    // lie outside the data folder.
    std::string outsideTemplate = (fs::temp_directory_path() / "open-path-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the template is a writable string and is
    // read again on the next line as the real name.
    ASSERT_NE(::mkdtemp(outsideTemplate.data()), nullptr);
    const fs::path outside = fs::canonical(outsideTemplate);
    const fs::path recordings = outside / "recordings";
    const fs::path downloads = outside / "downloads";
    const fs::path elsewhere = outside / "elsewhere";
    // The folders have to exist before the files are written, since std::ofstream creates no
    // parent folders.
    for (const fs::path& folder : {recordings, downloads, elsewhere, data / "Helper.app/Contents", data / "rec"})
        fs::create_directories(folder);
    // This answer is what makes the recordings an allowed folder. It is taken away again after the
    // table to show that the same file is then refused.
    core().setAnswer("IRnxRecordAPI", 0, 21, ns::Value(recordings.string()));
    const char* previousDownloads = std::getenv("XDG_DOWNLOAD_DIR");
    // Copies the text, because setenv may invalidate what getenv returned. Later the old pointer
    // serves only to tell whether the variable was set.
    const std::string savedDownloads = previousDownloads ? previousDownloads : "";
    ::setenv("XDG_DOWNLOAD_DIR", downloads.c_str(), 1);
    // Sets the permissions outright, so the result does not hang on the umask. The default has no
    // execute bit, which keeps the plain files from being refused as programs.
    auto write = [](const fs::path& path, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        std::ofstream(path) << "x";
        fs::permissions(path, perms);
    };
    write(data / "recording.mp4");
    write(recordings / "meeting.mp4");
    write(downloads / "report.pdf");
    write(elsewhere / "secret.txt");
    write(data / "tool", fs::perms::owner_all);
    // Only the group may execute this one, not the owner, and it is still refused like the tool
    // above.
    write(data / "helper.sh", fs::perms::owner_read | fs::perms::group_exec);
    write(data / "Helper.app/Contents/Info.plist");
    write(data / "start.desktop");
    // The two links point in opposite directions. The one inside the data folder leads out and
    // must be refused; the one outside leads to the recording and must be opened as
    // data/recording.mp4.
    fs::create_symlink(elsewhere / "secret.txt", data / "link-out.txt");
    fs::create_symlink(data / "recording.mp4", elsewhere / "link-in.mp4");

    struct Case {
        std::string path;
        // The expected text may differ from the path asked for: "rec/../recording.mp4" is opened
        // as "recording.mp4" in the data folder.
        std::string opened;  // the resolved path handed to the opener; empty: refused
    };
    const Case cases[] = {
        {(data / "recording.mp4").string(), (data / "recording.mp4").string()},
        {(data / "rec").string(), (data / "rec").string()},
        {data.string(), data.string()},
        {(recordings / "meeting.mp4").string(), (recordings / "meeting.mp4").string()},
        {(downloads / "report.pdf").string(), (downloads / "report.pdf").string()},
        // Dot segments and links count where they lead.
        {(data / "rec/../recording.mp4").string(), (data / "recording.mp4").string()},
        {(elsewhere / "link-in.mp4").string(), (data / "recording.mp4").string()},
        {(data / "link-out.txt").string(), ""},
        {(data / "rec/../link-out.txt").string(), ""},
        {(data / "rec/../..").string(), ""},
        {(elsewhere / "secret.txt").string(), ""},
        // Programs, bundles and launchers, even inside the folders.
        {(data / "tool").string(), ""},
        {(data / "helper.sh").string(), ""},
        {(data / "Helper.app").string(), ""},
        {(data / "Helper.app/Contents/Info.plist").string(), ""},
        {(data / "start.desktop").string(), ""},
        // Neither a file nor a folder, or nowhere.
        {"/dev/null", ""},
        {"/etc/hostname", ""},
        {"/no/such/file", ""},
        // Read as an option by the opener, or relative to somewhere unknown.
        {"-a", ""},
        {"--help", ""},
        {"recording.mp4", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        backend->clearEvents();
        sink()->OnOpenPath(c.path);
        // A refusal is expected as an empty list, meaning that the opener is not called at all,
        // and not as one call with an empty path.
        const std::vector<std::string> opened =
            c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened};
        EXPECT_EQ(backend->openedFiles(), opened);
    }
    // The log is read once after the loop, so these lines prove that each reason was given at some
    // point, not which row gave it.
    EXPECT_TRUE(log().contains("Refused to open a path: an executable"));
    EXPECT_TRUE(log().contains("Refused to open a path: an application bundle"));
    EXPECT_TRUE(log().contains("Refused to open a path: outside the data, recording and download folders"));

    // Without a recording folder from the core, the recordings are outside.
    core().setAnswer("IRnxRecordAPI", 0, 21, ns::Value());
    backend->clearEvents();
    // The same file was opened in the table above, so the missing folder answer is the only thing
    // that changed.
    sink()->OnOpenPath((recordings / "meeting.mp4").string());
    EXPECT_TRUE(backend->openedFiles().empty());
    // It does not need the sink wrapper.
    KXPTAppSinkWrapper::setUnavailableForTesting(true);
    backend->clearEvents();
    sink()->OnOpenPath((data / "recording.mp4").string());
    EXPECT_EQ(backend->openedFiles(), std::vector<std::string>{(data / "recording.mp4").string()});
    // The environment outlives this test, so the old value is put back, and a variable that was
    // not set is removed and not left empty. Nothing between the setenv and here leaves the test
    // early; an ASSERT added there would skip this.
    if (previousDownloads)
        ::setenv("XDG_DOWNLOAD_DIR", savedDownloads.c_str(), 1);
    else
        ::unsetenv("XDG_DOWNLOAD_DIR");
    // With an error code remove_all reports a failure here and does not throw, so a leftover
    // folder cannot fail the test.
    std::error_code ignored;
    fs::remove_all(outside, ignored);
}

// The slot gets one text with paths split by semicolons. It must decode them, drop those that do
// not exist and start the transcoder with the rest.
TEST_F(AppSinkSlotTest, RecordingFilesGoToTheTranscoderWhenTheyExist)
{
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(backend, nullptr);
    // The workspace finds the application by its bundle identifier, so it is registered before the
    // first launch is tried.
    ns::Workspace::shared().registerApplication(
        {PTTranscodeLauncher::kTranscodeBundleIdentifier, "/opt/corvane/Transcode", "Transcode"});
    const std::string folder = std::string(std::getenv("CORVANE_DATA_DIR")) + "/rec";
    std::filesystem::create_directories(folder);
    // The name has a real space on disk, while the rows write it as %20. The file is found only if
    // the path is decoded before the check for existence.
    std::ofstream(folder + "/a b.mp4") << "x";
    std::ofstream(folder + "/c.m4a") << "x";
    struct Case {
        std::string paths;
        std::vector<std::string> launchedWith;
    };
    // The arguments are a fixed run of numbers, with the slot's second argument 77 in fourth
    // place, followed by the paths. In the second row the missing file is dropped and the other
    // one still goes out. The relative path starts nothing, although a file of that name lies
    // below the data folder.
    const Case cases[] = {
        {folder + "/a%20b.mp4;" + folder + "/c.m4a", {"0", "0", "1", "77", "0", folder + "/a b.mp4", folder + "/c.m4a"}},
        {folder + "/a%20b.mp4;/no/such.mp4", {"0", "0", "1", "77", "0", folder + "/a b.mp4"}},
        // Nothing that exists: the transcoder is not started.
        {"/no/such.mp4;/nor/this.mp4", {}},
        {"rec/c.m4a", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths);
        // A launched transcoder stays in the list of running applications and would keep the next
        // row from starting one, so the list is emptied for each row.
        for (const auto& running : backend->allRunningApplications())
            backend->removeRunningApplication(running);
        backend->clearEvents();
        sink()->OnRecordingFilesToConvert(c.paths, 77);
        const auto events = backend->events();
        if (c.launchedWith.empty()) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        // Ends the test if the count is wrong, because the next lines read the first event.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::Launch);
        EXPECT_EQ(events[0].arguments, c.launchedWith);
    }
    // One transcoder at a time.
    sink()->OnRecordingFilesToConvert(folder + "/c.m4a", 78);
    // Drops the launch event just recorded but leaves the application running. The second call
    // must therefore add no event.
    backend->clearEvents();
    sink()->OnRecordingFilesToConvert(folder + "/c.m4a", 78);
    EXPECT_TRUE(backend->events().empty());
}

// Uses the real login manager and looks at the windows of the application, so it checks what is on
// screen and not which method was called.
TEST_F(AppSinkSlotTest, PrivacyConfirmationShowsTheConsentWindowInsteadOfTheSignInWindow)
{
    KLLoginMgr* login = KLPTUIMgr::UIMgr()->loginMgr();
    // The sign-in window has to be visible first, or its hiding further down would prove nothing.
    login->showWindow();
    auto consentWindows = [] { return ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg"); };
    // With either text missing no consent window may appear, and the sign-in window must stay
    // where it is.
    sink()->OnPrivacyConfirmation("privacy", "");
    sink()->OnPrivacyConfirmation("", "terms");
    EXPECT_TRUE(consentWindows().empty());
    EXPECT_TRUE(login->window()->isVisible());

    sink()->OnPrivacyConfirmation("privacy", "terms");
    auto shown = consentWindows();
    ASSERT_EQ(shown.size(), 1u);
    auto consent = std::dynamic_pointer_cast<KXGDPRConfirmDlg>(shown[0]);
    ASSERT_NE(consent, nullptr);
    EXPECT_TRUE(consent->isVisible());
    // The slot takes the privacy text first and the terms second. Both are checked so that a swap
    // is caught.
    EXPECT_EQ(consent->termsURL(), "terms");
    EXPECT_EQ(consent->privacyURL(), "privacy");
    EXPECT_FALSE(login->window()->isVisible());
    // Only one consent window at a time.
    sink()->OnPrivacyConfirmation("privacy 2", "terms 2");
    // The second request brings other texts, yet the count stays at one. Which texts the window
    // then shows is not checked here.
    EXPECT_EQ(consentWindows().size(), 1u);
}

// The version has two destinations: the user defaults, where it is kept, and a distributed
// notification, which can reach other processes. Both are checked for an empty and for a filled
// version.
TEST_F(AppSinkSlotTest, AnUnsafePartnerOpenerIsRememberedAndAnnounced)
{
    auto& distributed = ns::DistributedNotificationCenter::defaultCenter();
    sink()->OnPartnerOpenerWarning("");
    EXPECT_TRUE(distributed.sentNotifications().empty());
    // An empty version must leave the key absent. A stored "" would fail this check, as the
    // optional would then hold a value.
    EXPECT_FALSE(ns::UserDefaults::standardUserDefaults()->stringForKey("lhInvalidVersion").has_value());

    sink()->OnPartnerOpenerWarning("2.4.1");
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey("lhInvalidVersion"), "2.4.1");
    ASSERT_EQ(distributed.sentNotifications().size(), 1u);
    const auto& sent = distributed.sentNotifications()[0];
    // Listeners find a distributed notification by its exact name, so the text is part of the
    // contract with them, as is the key in its user info.
    EXPECT_EQ(sent.name, "BrontelOpener unsafe warning notification");
    EXPECT_EQ(typedDescription(ns::Value(sent.userInfo)), "{lhInvalidVersion = \"2.4.1\"}");
}

// Calls each listed slot through the interface that declares it and expects the answer 0, no
// notification and, at the end, no manager call.
TEST_F(AppSinkSlotTest, IgnoredSlotsDoNothing)
{
    installSpies();
    using Presence = IPTAppSink_KeloPresence;
    ICVPTAppSink* s = sink();
    // Names such as reserved0 and reserved1 occur in more than one interface. The type of the
    // pointer decides which slot is called, so the casts are needed to reach both sets.
    auto* presence = static_cast<Presence*>(s);
    auto* ext = static_cast<ICVPTAppSinkExt*>(s);
    const std::function<int()> slots[] = {
        [&] { return presence->reserved0(); }, [&] { return presence->reserved1(); },
        [&] { return presence->reserved2(); }, [&] { return presence->reserved3(); },
        [&] { return presence->reserved4(); }, [&] { return presence->reserved5(); },
        [&] { return presence->reserved6(); }, [&] { return s->reserved15(); },
        [&] { return s->reserved21(); },       [&] { return s->reserved24(); },
        [&] { return s->reserved25(); },       [&] { return s->reserved26(); },
        [&] { return s->reserved27(); },       [&] { return s->reserved28(); },
        [&] { return s->reserved29(); },       [&] { return s->reserved31(); },
        [&] { return s->reserved32(); },       [&] { return s->reserved35(); },
        [&] { return s->reserved40(); },       [&] { return s->reserved43(); },
        [&] { return s->reserved45(); },       [&] { return s->reserved47(); },
        [&] { return s->reserved48(); },       [&] { return s->reserved49(); },
        [&] { return s->reserved52(); },       [&] { return s->reserved54(); },
        [&] { return s->reserved56(); },       [&] { return ext->reserved0(); },
        [&] { return ext->reserved1(); },      [&] { return ext->reserved2(); },
        [&] { return ext->reserved3(); },
    };
    for (size_t i = 0; i < std::size(slots); ++i) {
        // The index is the only clue to a failing slot, since the list has no names: 0 to 6 are
        // the presence slots, and those called on the sink itself start at 7.
        SCOPED_TRACE(i);
        int answer = -1;
        EXPECT_TRUE(fire([&] { answer = slots[i](); }).empty());
        EXPECT_EQ(answer, 0);
    }
    // The timer and the registry hooks of the sink do nothing either.
    static_cast<Rnx::CTimerProc*>(module())->OnTimer(1);
    // The hook takes its value as a bare pointer, so the number needs a variable of its own that
    // lives through the call.
    int32_t value = 4;
    static_cast<INotifcationHandler*>(module())->OnNotification(35, &value, 0);
    // One look at the end covers the slots and both hooks, because the spy log is not cleared in
    // between. The hooks ran outside fire(), so for them only manager calls are watched.
    EXPECT_TRUE(spyLog().empty());
}

// Writes each delivery down as "id=value", such as "6=11". It reads the value as an int32_t during
// the call, so it fits only ids whose posts pass the address of one; a null value would not do.
class AppSinkRegistryHandler final : public INotifcationHandler {
public:
    void OnNotification(uint32_t id, void* value, uint32_t) override
    {
        received.push_back(std::to_string(id) + "=" + std::to_string(*static_cast<int32_t*>(value)));
    }
    std::vector<std::string> received;
};

TEST_F(AppSinkSlotTest, OwnOperationsPostToTheModuleRegistry)
{
    AppSinkRegistryHandler handler;
    // Subscribes to more ids than the seven expected, 0 to 19, so that a post under a wrong id in
    // that range is recorded as well and breaks the comparison.
    for (uint32_t id = 0; id < 20; ++id)
        CNotificationRegistry::GetInstance().Subscribe(id, &handler);
    // The numbers 10 to 16 rise with the order of the posts, so each entry can be traced to its
    // call.
    CCVPTUI* ui = module();
    ui->PostRegistryId1(10);
    ui->PostRegistryId6(11);
    ui->PostRegistryId9(12);
    ui->PostRegistryId14(13);
    ui->OwnReserved4(1);
    ui->OwnReserved5(1);
    ui->OwnReserved6(1);
    ui->OwnReserved7(1);
    ui->OwnReserved8(1);
    ui->OwnReserved9(1);
    ui->OwnReserved10(1);
    ui->PostRegistryId7(14);
    ui->PostRegistryId11(15);
    ui->PostRegistryId12(16);
    // Compares order as well as content: the ids must come in the order of the calls, not sorted.
    // The seven OwnReserved calls in the middle must leave no entry.
    EXPECT_EQ(handler.received, (std::vector<std::string>{"1=10", "6=11", "9=12", "14=13", "7=14", "11=15", "12=16"}));
}

// Pins the places of the virtual functions. They follow the order of declaration, so a virtual
// added, removed or moved in the class shifts the numbers behind it and fails here.
TEST_F(AppSinkSlotTest, OwnOperationsFollowTheSinkTablesOverriders)
{
    using rnxtest::VtableSlot;
    // The sink's table ends at slot 56; the extension's five overriders,
    // then the device sink's, then the fourteen own operations, then the
    // user service's.
    EXPECT_EQ(VtableSlot(&CCVPTUI::OnMeetingStatusForPartner), 57u);
    EXPECT_EQ(VtableSlot(&CCVPTUI::OnSipRegisterResult), 61u);
    EXPECT_EQ(VtableSlot(&CCVPTUI::OnDeviceStatusChanged), 62u);
    // The own operations take fourteen places, 65 to 78. The first four are posts, which puts
    // OwnReserved4 at 65 + 4 = 69, and the user service follows at 79.
    EXPECT_EQ(VtableSlot(&CCVPTUI::PostRegistryId1), 65u);
    EXPECT_EQ(VtableSlot(&CCVPTUI::OwnReserved4), 69u);
    EXPECT_EQ(VtableSlot(&CCVPTUI::PostRegistryId12), 78u);
    EXPECT_EQ(VtableSlot(&CCVPTUI::OnSSOSitesFetched), 79u);
}

// Repeats the slots with the sink wrapper gone, using arguments that in several rows above led to
// a post or a call. Here they must lead to neither.
TEST_F(AppSinkSlotTest, WithoutTheSinkWrapperNothingIsDone)
{
    installSpies();
    // Comes after installSpies(), so the spies are in place and the empty log at the end means
    // that no manager was reached.
    KXPTAppSinkWrapper::setUnavailableForTesting(true);
    const int64_t number = 1;
    CertificateEvent_s certificate;
    DataLunchRequest_s request;
    request.strEmail = "bob@example.com";
    struct Case {
        const char* slot;
        std::function<int()> call;
        int answer;
    };
    auto none = [](auto f) { return std::function<int()>([f] { f(); return 0; }); };
    // Slots 23, 33, 42 and 44 answer 1 in the tables above and 0 here. The device slots keep their
    // answer of 1 although they no longer call the media manager. Slot 46 gives 0 in both tables,
    // so its row rests on the spy log.
    const Case cases[] = {
        {"9", none([&] { sink()->OnPTAppEvent(0, 0); }), 0},
        {"10", none([&] { sink()->OnIMEvent(8, 0, nullptr); }), 0},
        {"11", none([&] { sink()->OnFavoriteRefresh(2, 1); }), 0},
        {"12", none([&] { sink()->OnDeepLinkRequest(1, request); }), 0},
        {"13", none([&] { sink()->OnIPCEvent(12, 0, nullptr); }), 0},
        {"14", none([&] { sink()->OnScheduleEvent(4, 0, nullptr); }), 0},
        {"16", none([&] { sink()->OnSearchDomainUser(0, 0, 0, {}); }), 0},
        {"17", none([&] { sink()->OnFavoriteAvatarReady("/a"); }), 0},
        {"18", none([&] { sink()->OnRecordingFilesToConvert("/a", 1); }), 0},
        {"19", none([&] { sink()->OnPairingResult(1, 1); }), 0},
        {"22", none([&] { sink()->OnReleaseNote("1", "2"); }), 0},
        {"23", [&] { return sink()->OnProxyAuthenticationRequest("h", 1, "d"); }, 0},
        {"30", none([&] { sink()->OnQuerySSOVanityURL(0, 0, "u"); }), 0},
        {"33", [&] { return sink()->OnCertificateWarning(&certificate); }, 0},
        {"34", none([&] { sink()->OnDirectShareStatus(0); }), 0},
        {"36", none([&] { sink()->OnGoogleLoginResult("c", 0, ""); }), 0},
        {"37", none([&] { sink()->OnGoogleLoginResultWithRefreshToken("a", "r", 0, ""); }), 0},
        {"38", none([&] { sink()->OnFacebookLoginResult("t", 1, 0, ""); }), 0},
        {"39", none([&] { sink()->OnSSOLoginResult("t"); }), 0},
        {"41", none([&] { sink()->OnRestrictedLoginDomain(1, 6001); }), 0},
        {"42", [&] { return sink()->OnSipCallSDKCheckUpdate("1", "", "", "r", 0); }, 0},
        {"44", [&] { return sink()->OnCheckUpdateReturn("1", "", "", "r", 0); }, 0},
        {"46", [&] { return sink()->IsInSIPCall(); }, 0},
        {"50", none([&] { sink()->OnPrivacyConfirmation("p", "t"); }), 0},
        {"51", none([&] { sink()->OnSignedOut(); }), 0},
        {"53", none([&] { sink()->OnPartnerOpenerWarning("1"); }), 0},
        {"55", none([&] { sink()->OnForceUpdate({}); }), 0},
        {"ext 4", none([&] { sink()->OnMeetingStatusForPartner(2, &number); }), 0},
        {"ext 5", none([&] { sink()->OnUserStateForPartner({1, 1}); }), 0},
        {"ext 6", none([&] { sink()->OnMeetingCmdResultForPartner("ok"); }), 0},
        {"ext 930", none([&] { sink()->OnSipPhoneFeatureChanged(1, 1); }), 0},
        {"ext 931", none([&] { sink()->OnSipRegisterResult(1, 200); }), 0},
        {"device 0", [&] { return deviceSink()->OnDeviceStatusChanged(0, 1, 2); }, 1},
        {"device 1", [&] { return deviceSink()->OnAudioLevelChanged(1, 0, 1); }, 1},
        {"user service 0", none([&] { userServiceSink()->OnSSOSitesFetched(1); }), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        int answer = -1;
        EXPECT_TRUE(fire([&] { answer = c.call(); }).empty());
        EXPECT_EQ(answer, c.answer);
    }
    // Checked once for the whole table, as the log is not cleared between rows. A failure here
    // does not name the slot that made the call.
    EXPECT_TRUE(spyLog().empty());
    // The meeting error window is loaded from the start, never shown here.
    {
        const auto windows = ns::Application::shared().windows();
        EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const auto& w) { return w->isVisible(); }));
    }
    // Covers slot 53, whose announcement goes through the distributed centre, which the other
    // tests read separately from the result of fire().
    EXPECT_TRUE(ns::DistributedNotificationCenter::defaultCenter().sentNotifications().empty());
}

// A narrower loss than in the test before: the wrapper is still there, but two of its members are
// empty. The slots that depend on them must notice this for themselves.
TEST_F(AppSinkSlotTest, WithoutTheirFamilyTheFavouriteAndAuxiliarySlotsDoNothing)
{
    sinkWrapper().m_pFavoriteEventWrapper.reset();
    sinkWrapper().m_pAuxEventWrapper.reset();
    int answer = -1;
    // All five calls share one fire(), so a single empty list speaks for them together. Only the
    // proxy slot has an answer to keep.
    EXPECT_TRUE(fire([&] {
                    sink()->OnFavoriteRefresh(2, 1);
                    sink()->OnSearchDomainUser(0, 0, 0, {});
                    sink()->OnFavoriteAvatarReady("/a");
                    sink()->OnReleaseNote("1", "2");
                    answer = sink()->OnProxyAuthenticationRequest("h", 1, "d");
                }).empty());
    // The proxy slot answers 1 once it has posted its request, so 0 tells the caller that nobody
    // was asked.
    EXPECT_EQ(answer, 0);
    // Slots that need no family go on.
    EXPECT_EQ(fire([&] { sink()->OnSignedOut(); }), std::vector<std::string>{"now Noti_SignOut {param = NO}"});
}

} // namespace
} // namespace ptuitest
