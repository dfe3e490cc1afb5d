// What the managers the app sink calls do with the core's callbacks, seen
// through the sink: sign-in results, alerts, shares, certificates, forced
// updates, the phone state and the audio devices.
#include "chats/message_view/KLIMAudioMgr.h"
#include "pt_ui_module/AppSinkFixture.h"

#include "login/KLSecurityMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "updates/KLForceUpdateParam.h"

#include "core/AppSinkRecords.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Window.h"

namespace ptuitest {
namespace {

using SinkManagersTest = AppSinkTest;

std::string sinkManagersUnableText()
{
    return ns::Bundle::mainBundle()->localizedString("LN_Login_UnableConnect_NewIM_56043");
}

TEST_F(SinkManagersTest, IdentityProviderResultsBecomeSignInResults)
{
    const std::string unable = sinkManagersUnableText();
    // A bundle lookup hands back the key itself when the table has no entry. Stopping here keeps
    // the failure cases from comparing key with key and passing without a real message.
    ASSERT_NE(unable, "LN_Login_UnableConnect_NewIM_56043");
    // Signed out in the core's terms: its account may not use the web service.
    core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(false));
    struct Case {
        const char* what;
        std::function<void()> call;
        // The complete list of notifications the call may cause: an extra post fails the case just
        // as a missing one does.
        std::vector<std::string> posted;
    };
    // Result code 0 is not enough for success: an empty google code still gives an error with
    // logged = NO, while a missing refresh token gives the same error but keeps logged = YES.
    // Single sign-on is the one provider here whose post is queued, and without a token it posts
    // nothing.
    const Case cases[] = {
        {"google code", [&] { sink()->OnGoogleLoginResult("c0de", 0, ""); },
         {"now Noti_AuthSuccessful {googleCode = \"c0de\"; logged = YES; newType = NO; type = \"google\"}"}},
        {"google code failed", [&] { sink()->OnGoogleLoginResult("c0de", 5, "ignored"); },
         {"now Noti_AuthSuccessful {error = \"" + unable + "\"; logged = NO; newType = NO; type = \"google\"}"}},
        {"google code empty", [&] { sink()->OnGoogleLoginResult("", 0, ""); },
         {"now Noti_AuthSuccessful {error = \"" + unable + "\"; logged = NO; newType = NO; type = \"google\"}"}},
        {"google tokens", [&] { sink()->OnGoogleLoginResultWithRefreshToken("acc", "ref", 0, ""); },
         {"now Noti_AuthSuccessful {accessToken = \"acc\"; logged = YES; newType = YES; refreshToken = \"ref\"; "
          "type = \"google\"}"}},
        {"google tokens without refresh token", [&] { sink()->OnGoogleLoginResultWithRefreshToken("acc", "", 0, ""); },
         {"now Noti_AuthSuccessful {error = \"" + unable + "\"; logged = YES; newType = YES; type = \"google\"}"}},
        {"facebook", [&] { sink()->OnFacebookLoginResult("tok", 3600, 0, ""); },
         {"now Noti_AuthSuccessful {accessToken = \"tok\"; expiresIn = 3600u; facebookUserID = \" \"; logged = YES; "
          "type = \"facebook\"}"}},
        {"facebook failed", [&] { sink()->OnFacebookLoginResult("", 0, 7, ""); },
         {"now Noti_AuthSuccessful {error = \"" + unable + "\"; logged = NO; type = \"facebook\"}"}},
        {"single sign-on", [&] { sink()->OnSSOLoginResult("tok"); },
         {"queued Noti_AuthSuccessful {logged = YES; ssoToken = \"tok\"; type = \"sso\"}"}},
        {"single sign-on without token", [&] { sink()->OnSSOLoginResult(""); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fire(c.call), c.posted);
    }
    // A provider failing while a user is signed in changes nothing.
    core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(true));
    // Code 5 with a filled google code posted an error in the table above; with the signed-in
    // answer it must not. The three calls share one fire, so a post from any of them fails the
    // check.
    EXPECT_TRUE(fire([&] {
                    sink()->OnGoogleLoginResult("c0de", 5, "");
                    sink()->OnGoogleLoginResultWithRefreshToken("a", "r", 5, "");
                    sink()->OnFacebookLoginResult("t", 1, 5, "");
                }).empty());
}

TEST_F(SinkManagersTest, RestrictedDomainsShowTheirAlerts)
{
    KLPTAlertMgr* alerts = KLPTUIMgr::UIMgr()->alertMgr();
    sink()->OnRestrictedLoginDomain(1, 6005);
    ASSERT_NE(alerts->alertWindow(), nullptr);
    EXPECT_TRUE(alerts->alertWindow()->isVisible());
    EXPECT_EQ(alerts->alertText(), ns::Bundle::mainBundle()->localizedString("LN_Email_Sign_In_Disabled_47270"));
    // One general alert at a time: the next replaces it. The first is held so
    // that its address cannot be reused by the replacement.
    ns::Ref<ns::Window> first = ns::refOf(alerts->alertWindow());
    sink()->OnRestrictedLoginDomain(3, 6002);
    EXPECT_EQ(alerts->alertText(),
              "You are not authorized to start the meeting using the credentials you signed in with.");
    EXPECT_NE(alerts->alertWindow(), first.get());
    EXPECT_FALSE(first->isVisible());
    // The class list may still hold hidden windows, and first is kept alive, so the count goes by
    // visibility: the replaced alert adds 0, the new one 1.
    size_t shown = 0;
    for (const auto& window : ns::Application::shared().windowsOfClass("KXAlert"))
        shown += window->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1u);
}

TEST_F(SinkManagersTest, SharesCertificatesAndForcedUpdatesReachTheirManagers)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    sink()->OnDirectShareStatus(50);
    EXPECT_EQ(ui->directShareMgr()->shareStatus(), 50);

    CertificateEvent_s certificate;
    certificate.cert_item_.host_name_ = "host.example";
    certificate.pending_requestid_ = "r1";
    // The call returns 1 without waiting for the user's choice; the event stays with the security
    // manager, where the alert type can be read too.
    EXPECT_EQ(sink()->OnCertificateWarning(&certificate), 1);
    ASSERT_TRUE(ui->getSecurityMgr()->verifyEvent().has_value());
    EXPECT_EQ(ui->getSecurityMgr()->verifyEvent()->cert_item_.host_name_, "host.example");
    EXPECT_EQ(ui->getSecurityMgr()->verifyAlertType(), KLPTAlertMgr::CertificateNotVerified);

    // The integer flag 1 is read back as true. No password is set here, so the parameter object
    // must report an empty one.
    ForceUpdate_s forced;
    forced.nMeetingNumber = 845123456;
    forced.bIsForceUpdateByWeb = 1;
    forced.strMinClientVersion = "5.0.1";
    forced.strWebClientLink = "https://example.com/wc";
    sink()->OnForceUpdate(forced);
    KLForceUpdateParam* param = ui->checkUpdateManager()->forceUpdateParam();
    ASSERT_NE(param, nullptr);
    EXPECT_FALSE(param->isJoin());
    EXPECT_TRUE(param->isForceUpdateByWeb());
    EXPECT_EQ(param->meetingNo(), 845123456);
    EXPECT_EQ(param->minClientVersion(), "5.0.1");
    EXPECT_EQ(param->webClientLink(), "https://example.com/wc");
    EXPECT_EQ(param->meetPassword(), "");
}

TEST_F(SinkManagersTest, ThePhoneCallStateAnswersTheCore)
{
    EXPECT_EQ(sink()->IsInSIPCall(), 0);
    KXLoader::sharedInstance()->sipCallHelper()->setInSIPCall(true);
    EXPECT_EQ(sink()->IsInSIPCall(), 1);
    // The fourth argument returns as the answer's request id. The empty third one leaves the
    // release note without a value, which differs from a note holding an empty string.
    EXPECT_EQ(sink()->OnSipCallSDKCheckUpdate("2.0", "https://dl", "", "r7", 0), 1);
    const auto& answer = KXLoader::sharedInstance()->sipCallHelper()->lastSDKUpdateAnswer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->requestId, "r7");
    EXPECT_FALSE(answer->releaseNote.has_value());
}

TEST_F(SinkManagersTest, TheLoadingPageComesOnTheNextTurn)
{
    KLLoginMgr* login = KLPTUIMgr::UIMgr()->loginMgr();
    // The sink call only schedules the page change: directly after it the pre-login page is still
    // selected, and runFor(0) gives the loop its turn without asking for extra time.
    sink()->OnPTAppEvent(34, 0);
    EXPECT_EQ(login->selectedPage(), KLLoginMgr::kPreLoginPage);
    runFor(0);
    EXPECT_EQ(login->selectedPage(), "loading");
}

// Takes the meeting module's place behind the bridge. Changes sent to it become strings such as
// "2,26,1" (type, sub-type, parameter), so a test can compare order and content in one step.
class SinkManagersMeetingData final : public KLUIInterfaceBridgeDataProtocol {
public:
    void eventChangedWithType(int type, int subType, const ns::Value& param) override
    {
        events.push_back(std::to_string(type) + "," + std::to_string(subType) + "," + param.description());
    }
    ns::Value getEventValueForType(int, int) override { return {}; }
    std::vector<std::string> events;
};

TEST_F(SinkManagersTest, AudioDevicesReachTheMeetingModuleThroughTheBridge)
{
    auto meeting = std::make_shared<SinkManagersMeetingData>();
    KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting);
    struct Case {
        int32_t status;
        int32_t param;
        const char* event;
    };
    // The status picks the sub-type, and for some statuses the parameter decides whether anything
    // is sent: 4 with 1 gives "2,34,1" but 4 with 2 nothing, and 6 with 0 is dropped while 5 with
    // 0 is passed on. Status 11 loses its parameter, so 9 arrives as a null value.
    const Case cases[] = {
        {0, 1, "2,26,1"}, {1, 5, "2,27,5"},   {2, 5, "2,28,5"},     {4, 1, "2,34,1"}, {4, 2, nullptr},
        {5, 0, "2,35,0"}, {6, 1, "2,36,1"},   {6, 0, nullptr},      {7, 1, "2,37,1"}, {11, 9, "2,3,(null)"},
        {14, 3, "2,31,3"}, {12, 1, nullptr}, {3, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        meeting->events.clear();
        // The sink returns 1 for the ignored statuses as well, so the return value does not tell
        // whether the meeting module heard of the change.
        EXPECT_EQ(deviceSink()->OnDeviceStatusChanged(c.status, c.param, 8), 1);
        EXPECT_EQ(meeting->events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    }
    meeting->events.clear();
    // The last argument picks the sub-type, 1 for 29 and 0 for 30, and the level travels unchanged
    // as the parameter.
    deviceSink()->OnAudioLevelChanged(30, 0, 1);
    deviceSink()->OnAudioLevelChanged(12, 0, 0);
    EXPECT_EQ(meeting->events, (std::vector<std::string>{"2,29,30", "2,30,12"}));
    // A sound that finished ends the voice message playing with its handle.
    const std::string clip = ns::FileManager::dataDirectory() + "/sink-clip.amr";
    ASSERT_TRUE(ns::FileManager::defaultManager().createFile(clip, ns::Data{0x61, 0x6D, 0x72}));
    KLIMAudioMgr* audio = KLIMAudioMgr::sharedInstance();
    ASSERT_TRUE(audio->playAudioWithAudioFile(clip, "s@x", "v1"));
    // Status 0 with parameter 1 was also in the table, but there the third argument was 8. Here it
    // is the handle of the playing clip, which ties the event to this sound and resets the handle.
    deviceSink()->OnDeviceStatusChanged(0, 1, int32_t(audio->audioHandle()));
    EXPECT_EQ(audio->audioHandle(), KLIMAudioMgr::kNoAudioHandle);
    ns::FileManager::defaultManager().removeItem(clip);
}

} // namespace
} // namespace ptuitest
