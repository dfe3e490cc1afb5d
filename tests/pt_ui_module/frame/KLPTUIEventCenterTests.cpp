// The event centre through the real notification centres, the module
// bridge and the simulated core: every notification it observes and every
// pair the meeting module sends reach their manager (recording managers
// where the manager's own behaviour is not built yet), value queries are
// answered from the core, and the notices it shows appear as real windows.
#include "pt_ui_module/LoaderFixture.h"
#include "pt_ui_module/ManagerSpies.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIEventCenter.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLInviteMgr.h"
#include "home/KLJoinMeetingViewController.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLStartMeetingHelper.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXWebJoinConfirmWindowController.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KXHUDWindowController.h"
#include "main_window/KXHUDWindowManager.h"
#include "main_window/KXHUDWindowModel.h"
#include "phone/KLSipWarningDlgMgr.h"
#include "schedule/KLScheduleMgr.h"
#include "settings/KLSettingMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/TextField.h"
#include "ns/NotificationCenter.h"
#include "ns/StringObject.h"
#include "ns/UserDefaults.h"
#include "ns/WorkspaceNotifications.h"
#include "simcore/SimMeetingItem.h"

namespace ptuitest {
namespace {

// Stands in for the sign-in manager and logs calls instead of acting on them. The overrides don't
// call the base, so a notification leaves only a line such as login.logOutFinished(7), which the
// tables below compare as text. Methods not overridden here keep the inherited behaviour.
class EventLoginMgr : public SpyLoginMgr {
public:
    void authSuccessfulWithInfo(const ns::Dict& info) override
    {
        // The dictionary is logged as its description, so it shows up as one quoted string: {type
        // = 2} becomes login.authSuccessfulWithInfo("{type = 2}").
        spyRecord("login.authSuccessfulWithInfo", ns::Value(info).description());
    }
    void signOutWithSwichAccount(bool switchAccount) override
    {
        // Booleans appear in the log as YES or NO. This flag is the only difference between a
        // plain sign-out and one that switches the account, so many rows depend on it.
        spyRecord("login.signOutWithSwichAccount", switchAccount);
    }
    void fbIMReconnecting() override { spyRecord("login.fbIMReconnecting"); }
    void createMainWindow() override { spyRecord("login.createMainWindow"); }
    void imLoginFinishedWithResult(int32_t result) override { spyRecord("login.imLoginFinishedWithResult", result); }
    void logOutFinished(int32_t result) override { spyRecord("login.logOutFinished", result); }
    void webLoginNotification(int32_t result) override { spyRecord("login.webLoginNotification", result); }
    void IPCWebStartAutoLogin() override { spyRecord("login.IPCWebStartAutoLogin"); }
    void IPCClaimHost(int32_t value) override { spyRecord("login.IPCClaimHost", value); }
    void onGoogleWebAccessFail() override { spyRecord("login.onGoogleWebAccessFail"); }
    void callStatusChange(int32_t status) override { spyRecord("login.callStatusChange", status); }
    void performLoginAction() override { spyRecord("login.performLoginAction"); }
    void switchToLoginSSOTab() override { spyRecord("login.switchToLoginSSOTab"); }
    void showSSOErrorMessage(int32_t result) override { spyRecord("login.showSSOErrorMessage", result); }
    void updateSSOPostString() override { spyRecord("login.updateSSOPostString"); }
    void openSSOUrl(const std::string& url) override { spyRecord("login.openSSOUrl", url); }
    void openSSOLoginWithBaseUrl(const ns::Value& url) override
    {
        // The address arrives as a generic value and is logged as text, which gives it the same
        // quoted form as a string argument.
        spyRecord("login.openSSOLoginWithBaseUrl", url.toString());
    }
    void setLogoutMinutes(int64_t minutes) override { spyRecord("login.setLogoutMinutes", minutes); }
    void setShowE2EInfo(bool show) override { spyRecord("login.setShowE2EInfo", show); }
    void setShowSSOInfo(bool show) override { spyRecord("login.setShowSSOInfo", show); }
};

// The same idea for the settings: the overrides only log, so no settings window opens or closes in
// these tests, and the page identifier can be read from the line.
class EventSettingMgr : public KLSettingMgr {
public:
    void close() override { spyRecord("settings.close"); }
    void showSettingWithIdentifier(const std::string& identifier) override
    {
        spyRecord("settings.showSettingWithIdentifier", identifier);
    }
    void closeVideoTab() override { spyRecord("settings.closeVideoTab"); }
    void updateSideBySideModeCheckBox() override { spyRecord("settings.updateSideBySideModeCheckBox"); }
    void closeAudioSettingWindowWhenAudioWizardStart() override
    {
        spyRecord("settings.closeAudioSettingWindowWhenAudioWizardStart");
    }
    void updatePreserveOriginalSoundCheckBox() override { spyRecord("settings.updatePreserveOriginalSoundCheckBox"); }
    void onCallbackUserCMRStorageInfo(const ns::Value& info) override
    {
        // Turned into text because the parameter is a generic value. The pair (9, 12) passes a
        // plain string here.
        spyRecord("settings.onCallbackUserCMRStorageInfo", info.toString());
    }
    void eventBandWidthLimitChanged() override { spyRecord("settings.eventBandWidthLimitChanged"); }
};

// Only the two meeting starts are logged. Both take no arguments, so which method was called is
// what tells video from no video.
class EventStartMeetingHelper : public KLStartMeetingHelper {
public:
    void onStartVideoMeeting() override { spyRecord("start.onStartVideoMeeting"); }
    void onStartNoVideoMeeting() override { spyRecord("start.onStartNoVideoMeeting"); }
};

class EventDirectShareMgr : public KLDirectShareMgr {
public:
    void onDirectShare() override { spyRecord("directShare.onDirectShare"); }
};

class EventSIPCallHelper : public KLSIPCallHelper {
public:
    void onAudioDeviceUpdated() override { spyRecord("sip.onAudioDeviceUpdated"); }
};

// The meeting module's data object: records the pairs it is sent.
class MeetingModuleData : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    // The parameter is left out of the log, so tests can check which pair was sent, as in
    // meetingModule.event(3, 16), but not what came with it.
    void eventChangedWithType(int type, int subType, const ns::Value&) override
    {
        spyRecord("meetingModule.event", type, subType);
    }
    // The interface requires an answer, and an empty value is enough, because these tests only
    // look at what is sent to the meeting module.
    ns::Value getEventValueForType(int, int) override { return {}; }
};

// Events enter by two doors: post() goes through the notification centre, and pair() through the
// module bridge, as the meeting module would. Both return the spy log, so a test can compare the
// exact manager calls. Where the effect is a window or a core call, tests look at that instead.
class KLPTUIEventCenterTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // The log is shared between tests, so it is emptied before the module starts and again in
        // TearDown().
        spyLog().clear();
        startSignedOut();
        KLPTUIMgr* manager = ui();
        // The managers are replaced after the start, once ui() has a running module to put them
        // in. The event centre must look its managers up when an event arrives, or these
        // replacements would never be called.
        manager->setLoginMgr(ns::make<EventLoginMgr>());
        manager->setSettingMgr(ns::make<EventSettingMgr>());
        manager->setStartMeetingHelper(ns::make<EventStartMeetingHelper>());
        manager->setDirectShareMgr(ns::make<EventDirectShareMgr>());
        loader()->setSipCallHelper(ns::make<EventSIPCallHelper>());
        meetingModule_ = ns::make<MeetingModuleData>();
        // Gives the bridge a receiver for the opposite direction, from this module to the meeting
        // module.
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meetingModule_);
        // Cleared last, so that core calls made by the start and by swapping the managers don't
        // enter the counts. Tests can then expect exact numbers such as 0 or 1.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The bridge is shared and outlives the test, so it has to let go of this test's object
        // before the next test sets its own.
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(nullptr);
        meetingModule_.reset();
        spyLog().clear();
        LoaderTest::TearDown();
    }

    // Posts on the default centre and answers the manager calls it made.
    static std::vector<std::string> post(const std::string& name, ns::Dict info = {},
                                         const ns::Object* sender = nullptr)
    {
        // Clearing first makes the result exactly the calls this one post caused. Only work done
        // before the post returns is included, and anything delayed has to be checked after
        // running the loop.
        spyLog().clear();
        ns::NotificationCenter::defaultCenter().postNotificationName(name, sender, std::move(info));
        return spyLog();
    }
    static std::vector<std::string> pair(int type, int subType, const ns::Value& param = {})
    {
        spyLog().clear();
        auto data = KLUIInterfaceBridge::sharedBridge()->klPTData();
        // A method that returns a value can't use the ASSERT macros, which return without one. The
        // failure is therefore recorded with EXPECT, and the test below it avoids calling through
        // null.
        EXPECT_NE(data, nullptr);
        if (data)
            data->eventChangedWithType(type, subType, param);
        return spyLog();
    }
    // The opposite of pair(): it asks for a value instead of sending an event, and returns an
    // empty value when no data object is registered.
    static ns::Value query(int type, int subType)
    {
        auto data = KLUIInterfaceBridge::sharedBridge()->klPTData();
        return data ? data->getEventValueForType(type, subType) : ns::Value();
    }
    // Counts the calls to one slot of the core's application interface since the recorder was last
    // cleared.
    size_t coreCallsTo(int base, int slot) { return core().recorder().count("ICVPTAppAPI", base, slot); }

    ns::Ref<MeetingModuleData> meetingModule_;
};

using Lines = std::vector<std::string>;

TEST_F(KLPTUIEventCenterTest, NotificationsReachTheirManager)
{
    // The account cannot use the web service here, so the automatic paths
    // run instead of the switch-account sign-out.
    core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(false));
    // `calls` is the complete, ordered list of manager calls. An empty list is a check too: the
    // notification must reach none of the logging methods.
    struct Case {
        const char* name;
        ns::Dict info;
        Lines calls;
    };
    const Case cases[] = {
        {kNoti_AuthSuccessful, {{"type", 2}}, {"login.authSuccessfulWithInfo(\"{type = 2}\")"}},
        {kNoti_SignOut, {{"param", true}}, {"login.signOutWithSwichAccount(YES)"}},
        {kNoti_SignOut, {}, {"login.signOutWithSwichAccount(NO)"}},
        {kNoti_PT_Logout_With_Browser, {}, {}},
        {kNoti_FB_IM_Reconnecting, {}, {"login.fbIMReconnecting()"}},
        {kNoti_Login_FB_Login_Finished, {}, {"login.createMainWindow()"}},
        {kNoti_PT_BringMainFrameFront, {}, {}},
        {kNoti_IMLogin_Connecting, {}, {}},
        {kNoti_IMLogin_Authenticating, {}, {}},
        {kNoti_IMLogin_Negotiating, {}, {}},
        {kNoti_Login_IM, {{"param", 3}}, {"login.imLoginFinishedWithResult(3)"}},
        {kNoti_LogOut, {{"wparam", 7}}, {"login.logOutFinished(7)"}},
        {kNoti_Login_CV, {{"wparam", 5}}, {"login.webLoginNotification(5)"}},
        {kNoti_PT_AutoUpdate_CheckFailed, {}, {}},
        {kNoti_PT_No_NewVersion, {}, {}},
        {kNoti_IPC_Web_Start_No_Login, {}, {"login.IPCWebStartAutoLogin()"}},
        {kNoti_IPC_ClaimHost, {{"param", 12}}, {"login.IPCClaimHost(12)"}},
        {kNoti_ConfNotifyPTOpenSetting, {{kParam_ConfNotifyPTOpenSetting, 7}},
         {"settings.showSettingWithIdentifier(\"kKLSettingItemIdentifierVirtual\")"}},
        {kNoti_ConfNotifyPTOpenSetting, {{kParam_ConfNotifyPTOpenSetting, 10}},
         {"settings.showSettingWithIdentifier(\"kKLSettingItemIdentifierGeneral\")"}},
        {kNoti_ConfStartLoginWindow, {}, {"login.performLoginAction()"}},
        {kNoti_PT_OnGoogleWebAccessFail, {}, {"login.onGoogleWebAccessFail()"}},
        {kNoti_ConfNotifyPTCloseSetting, {}, {}},
        {kNoti_OnQuerySSOVanityUrl, {{"result", 4}}, {"login.switchToLoginSSOTab()", "login.showSSOErrorMessage(4)"}},
        {kNoti_OnQuerySSOVanityUrl, {{"result", 0}, {"ssoURL", " acme.example.com/ "}},
         {"login.updateSSOPostString()", "login.openSSOUrl(\"https://acme.example.com/saml/login?from=desktop\")"}},
        // No domain: the address has no host and is dropped.
        {kNoti_OnQuerySSOVanityUrl, {{"result", 0}, {"ssoURL", ""}}, {"login.updateSSOPostString()"}},
        {kNoti_PT_Logout_with_E2E, {{"minutes", 15}},
         {"login.setLogoutMinutes(15)", "login.setShowE2EInfo(YES)", "login.signOutWithSwichAccount(NO)"}},
        {kNoti_PT_Logout_with_E2E, {}, {"login.setShowE2EInfo(YES)", "login.signOutWithSwichAccount(NO)"}},
        {kNoti_PT_Logout_with_SSO, {}, {"login.setShowSSOInfo(YES)", "login.signOutWithSwichAccount(NO)"}},
        {kNoti_OpenSSOLogin, {{"param", "https://sso.example"}},
         {"login.openSSOLoginWithBaseUrl(\"https://sso.example\")"}},
        {kNoti_OpenLoginUI, {}, {"login.showLoginUIWithSnsType(100, \"\")"}},
        {kNoti_IPC_CallStatusChange, {{"param", 2}},
         {"login.callStatusChange(2)", "settings.updatePreserveOriginalSoundCheckBox()"}},
    };
    // The rows run against one core, and its recorder isn't cleared between them, so the stored
    // domains can be counted after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(post(c.name, c.info), c.calls);
    }
    // Each successful vanity answer stored its domain in the core.
    const auto stored = core().recorder().callsTo("ICVPTAppAPI", 1, 92);
    // Two rows report result 0, the acme one and the one without a domain, so two stores are
    // expected. The row with result 4 shows its error and stores nothing.
    ASSERT_EQ(stored.size(), 2u);
    ASSERT_FALSE(stored[0].arguments.empty());
    EXPECT_EQ(stored[0].arguments[0].toString(), "https://acme.example.com");
}

TEST_F(KLPTUIEventCenterTest, WithWebServiceAccessTheMeetingProcessRequestsSignOutToSwitchAccount)
{
    // The previous test refused web-service access, and these names led to IPCWebStartAutoLogin()
    // and IPCClaimHost(). Here the core keeps its own answer, and both lead to the same sign-out
    // with the switch flag set.
    for (const char* name : {kNoti_IPC_Web_Start_No_Login, kNoti_IPC_ClaimHost}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(post(name, {{"param", 1}}), (Lines{"login.signOutWithSwichAccount(YES)"}));
    }
}

TEST_F(KLPTUIEventCenterTest, OnlyTheCameraControlObjectClosesTheVideoSettings)
{
    // What decides is the sender object, compared by its text, because the user info is empty in
    // both posts. The two local references keep the strings alive while raw pointers to them are
    // passed.
    auto camera = ns::StringObject::withString(kParam_Camera_Control);
    auto other = ns::StringObject::withString("Param_Other");
    EXPECT_EQ(post(kNoti_ConfNotifyPTCloseSetting, {}, camera.get()), (Lines{"settings.closeVideoTab()"}));
    EXPECT_TRUE(post(kNoti_ConfNotifyPTCloseSetting, {}, other.get()).empty());
}

TEST_F(KLPTUIEventCenterTest, CallStatusClosesTheSignInWindowOrTheInviteWindow)
{
    // Status 1 closes the sign-in window only when web-service access is refused, so the refusal
    // has to be in place before the first post.
    core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(false));
    login()->showWindow();
    ASSERT_TRUE(login()->window()->isVisible());
    // Both windows are open before the first status arrives, so each post can show that it closes
    // its own window and leaves the other alone.
    ui()->showInvite();
    ASSERT_TRUE(ui()->inviteMgr()->window()->isVisible());

    post(kNoti_IPC_CallStatusChange, {{"param", 1}});
    EXPECT_FALSE(login()->window()->isVisible());
    EXPECT_TRUE(ui()->inviteMgr()->window()->isVisible());
    // Status 1 left the invite window open, and status 0 is what closes it.
    post(kNoti_IPC_CallStatusChange, {{"param", 0}});
    EXPECT_FALSE(ui()->inviteMgr()->window()->isVisible());

    // With web-service access the sign-in window stays.
    core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(true));
    // The window is opened again and gets the same status 1 as before. Only the core's answer has
    // changed, so the window staying open is due to that.
    login()->showWindow();
    post(kNoti_IPC_CallStatusChange, {{"param", 1}});
    EXPECT_TRUE(login()->window()->isVisible());
}

TEST_F(KLPTUIEventCenterTest, QuittingAsksTheMeetingModuleWhetherToConfirm)
{
    // Collects the flag from each question, in order, so that the two quits can be told apart
    // afterwards.
    std::vector<ns::Value> asked;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        KXPTUtilKeys::kNotiPTAskConfToLeaveBeforeTerm, nullptr, [&](const ns::Notification& notification) {
            asked.push_back(notification[KXPTUtilKeys::kParamPTAskConfForLeaveNeedConfirm]);
        });
    // The first quit happens with the core's initial call status and the second with status 2,
    // which gives false and then true. The settings are closed along the way.
    EXPECT_EQ(post(kNoti_PTProcessShouldTerminate), (Lines{"settings.close()"}));
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
    post(kNoti_PTProcessShouldTerminate);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], ns::Value(false));
    EXPECT_EQ(asked[1], ns::Value(true));
    // The callback refers to the local vector `asked`, so it must be removed before the function
    // returns.
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(KLPTUIEventCenterTest, FeedbackInviteAndDockJoinGoToTheCoreAndTheWindows)
{
    // The text travels as the first argument to the core, and the value 1 as the second. The
    // search goes over all recorded calls, so other calls around it don't matter.
    post(kNoti_ConfNotifyPTSendFeedback, {{kParam_ConfNotifyPTSendFeedback, "echo"}});
    const auto feedback = core().recorder().calls();
    EXPECT_TRUE(std::any_of(feedback.begin(), feedback.end(), [](const auto& call) {
        return call.name == "SendFeedback" && call.arguments.size() >= 2 && call.arguments[0].toString() == "echo" &&
               call.arguments[1].toInt64() == 1;
    }));

    post(kNoti_InviteBuddyFromConference);
    ASSERT_NE(ui()->inviteMgr(), nullptr);
    EXPECT_TRUE(ui()->inviteMgr()->window()->isVisible());
    post(kNoti_Conf_Close_Invite);
    EXPECT_FALSE(ui()->inviteMgr()->window()->isVisible());
    // The window was just closed, so this shows that the phone invite opens it again by itself.
    post(kNoti_OpenInviteSip);
    EXPECT_TRUE(ui()->inviteMgr()->window()->isVisible());

    // The dock's join asks the core to join from the menu bar (no call).
    const size_t before = core().recorder().calls().size();
    post(kNoti_PTDockMenuItemJoinByID);
    const auto& calls = core().recorder().calls();
    // Only calls after `before` are searched, so an earlier join couldn't satisfy the check. The
    // recorder isn't cleared here, and the position does that job.
    EXPECT_TRUE(std::any_of(calls.begin() + static_cast<long>(before), calls.end(),
                            [](const auto& call) { return call.name == "JoinMeetingByNumber"; }));
}

TEST_F(KLPTUIEventCenterTest, AWebJoinDuringAPhoneCallWaitsForTheWarningAnswer)
{
    // The adapter is built on a pointer to this local object, and the core is later expected to
    // receive that same pointer. The meeting therefore has to live until the end of the test.
    simcore::SimMeetingItem meeting;
    meeting.meetingNumber = 77;
    auto item = ns::make<KXMeetingItemAdapter>();
    item->initWithMeetingItem(&meeting);

    // No phone call: no warning and nothing reaches the core.
    post(kNoti_IPC_Web_Join_In_SIP_Call, {{"param", ns::Value(item)}});
    EXPECT_EQ(coreCallsTo(3, 32), 0u);

    KLSIPCallHelper* sip = loader()->sipCallHelper();
    struct Case {
        int tag;
        int64_t join;
    };
    // The first button accepts the web join and sends 1, and the second declines and sends 0. The
    // core is told either way, so a refusal isn't just silence.
    for (const Case c : {Case{KXAlert::kFirstButtonTag, 1}, Case{KXAlert::kSecondButtonTag, 0}}) {
        SCOPED_TRACE(c.tag);
        // Set in each round, because accepting in the first round ends the phone call, and without
        // an active call there would be no warning in the second.
        sip->setInSIPCall(true);
        core().recorder().clear();
        post(kNoti_IPC_Web_Join_In_SIP_Call, {{"param", ns::Value(item)}});
        KXAlert* warning = sip->sipWarningDlgMgr()->alert();
        ASSERT_NE(warning, nullptr);
        ASSERT_TRUE(warning->isVisible());
        // The post has already returned with the warning on screen, so the question doesn't block.
        // Nothing may reach the core until a button is pressed.
        EXPECT_EQ(coreCallsTo(3, 32), 0u);
        ASSERT_NE(warning->buttonWithTag(c.tag), nullptr);
        warning->buttonWithTag(c.tag)->performClick(nullptr);
        const auto confirmed = core().recorder().callsTo("ICVPTAppAPI", 3, 32);
        ASSERT_EQ(confirmed.size(), 1u);
        ASSERT_EQ(confirmed[0].arguments.size(), 3u);
        // Comparing the pointer proves that the answer concerns the meeting that was asked about,
        // not a copy or a different one.
        EXPECT_EQ(confirmed[0].arguments[0], simcore::pointerValue(&meeting));
        EXPECT_EQ(confirmed[0].arguments[1].toInt64(), c.join);
        // Confirming hangs the phone call up.
        EXPECT_EQ(sip->isInSIPCall(), c.join == 0);
    }
}

TEST_F(KLPTUIEventCenterTest, PairsOfTheMeetingModuleReachTheirManager)
{
    struct Case {
        int type;
        int subType;
        ns::Value param;
        Lines calls;
    };
    // For type 1 the subtype doesn't matter: 0 and 9 both sign out to switch the account, while
    // (3, 5) signs out without switching. Unlisted subtypes such as (2, 3) and (5, 99) must be
    // ignored, not passed to a neighbour. Only (9, 12) carries a parameter, and its text must
    // arrive unchanged.
    const Case cases[] = {
        {1, 0, {}, {"login.signOutWithSwichAccount(YES)"}},
        {1, 9, {}, {"login.signOutWithSwichAccount(YES)"}},
        {2, 2, {}, {"settings.closeVideoTab()"}},
        {2, 15, {}, {"settings.updateSideBySideModeCheckBox()"}},
        {2, 16, {}, {"sip.onAudioDeviceUpdated()"}},
        {2, 17, {}, {"settings.closeAudioSettingWindowWhenAudioWizardStart()"}},
        {2, 19, {}, {"settings.updatePreserveOriginalSoundCheckBox()"}},
        {2, 3, {}, {}},
        {3, 5, {}, {"login.signOutWithSwichAccount(NO)"}},
        {3, 12, {}, {}},
        {5, 7, {}, {"start.onStartVideoMeeting()"}},
        {5, 8, {}, {"start.onStartNoVideoMeeting()"}},
        {5, 20, {}, {"settings.eventBandWidthLimitChanged()"}},
        {5, 99, {}, {}},
        {7, 0, {}, {"directShare.onDirectShare()"}},
        {8, 10, {}, {}},
        {8, 11, {}, {}},
        {9, 12, ns::Value("5 GB of 10 GB"), {"settings.onCallbackUserCMRStorageInfo(\"5 GB of 10 GB\")"}},
        {9, 13, {}, {}},
        {10, 0, {}, {}},
    };
    for (const Case& c : cases) {
        // The trace shows the pair as type/subtype, for example 9/12, so a failing row can be
        // found in the table.
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subType));
        EXPECT_EQ(pair(c.type, c.subType, c.param), c.calls);
    }
}

TEST_F(KLPTUIEventCenterTest, AWebJoinAsksTheUserAndTheLeavePairReachesTheMeetingListeners)
{
    // A join from the web: the meeting manager asks "Join Video Call".
    auto item = ns::make<KXMeetingItemAdapter>();
    post(kNoti_IPC_Web_Join, {{"param", ns::Value(item)}});
    EXPECT_TRUE(windowShown(KXWebJoinConfirmWindowController::kWindowClassName));

    // (5, 21): the user's meeting ended, which every leave listener hears.
    KLPTMeetingManager* meetings = ui()->meetManager();
    // A plain object is enough, since the target only serves as the key under which the listener
    // is added and later removed.
    auto listener = ns::make<ns::Object>();
    int heard = 0;
    meetings->addListenMeetingLeaveByTarget(listener.get(),
                                            [&](const std::string&, const ns::Value&, const ns::Error*) { ++heard; });
    // The handler runs before pair() returns, so the count can be read right away.
    pair(5, 21);
    EXPECT_EQ(heard, 1);
    meetings->removeAllListenByTarget(listener.get());
    // The same pair again after removal: a count still at 1 shows that the listener was really
    // dropped.
    pair(5, 21);
    EXPECT_EQ(heard, 1);
}

TEST_F(KLPTUIEventCenterTest, PairsThatOpenWindowsAndReachTheCore)
{
    // (3, 4): the sign-in window comes forward.
    pair(3, 4);
    EXPECT_TRUE(login()->window()->isVisible());
    // Being visible isn't enough, since the window must also have the keyboard focus to count as
    // brought forward.
    EXPECT_EQ(ns::Application::shared().keyWindow(), login()->window());

    // (5, 9) with 1 opens the join view in the main window at once; with 0
    // asks the core to join, not during a call.
    ui()->didLogin();
    // After sign-in the responsible window is the main window, and the cast is needed to reach the
    // view that it shows as an alert on top of its content.
    auto* main = dynamic_cast<KLInvisiblePlainWindow*>(ui()->responsibleWindow());
    ASSERT_NE(main, nullptr);
    pair(5, 9, ns::Value(int64_t{1}));
    // With 1 the user is shown the join view first, so the core mustn't be asked yet. The count
    // covers the whole test so far.
    EXPECT_EQ(coreCalls("JoinMeetingByNumber"), 0u);
    ASSERT_NE(main->alertView(), nullptr);
    EXPECT_EQ(main->alertView(), ui()->joinMeetingViewController()->view());
    // Marks where the recorder stands, so that only the join caused by the next pair is looked
    // for.
    const size_t before = core().recorder().calls().size();
    pair(5, 9, ns::Value(int64_t{0}));
    const auto& calls = core().recorder().calls();
    EXPECT_TRUE(std::any_of(calls.begin() + static_cast<long>(before), calls.end(),
                            [](const auto& call) { return call.name == "JoinMeetingByNumber"; }));
    // Status 2 means a call is on, as in the quit test, and then the same request must not reach
    // the core.
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
    // The join from the previous step is still in the recorder, so the search has to start after
    // it or the check for no join would fail.
    const size_t during = core().recorder().calls().size();
    pair(5, 9, ns::Value());
    const auto& later = core().recorder().calls();
    EXPECT_FALSE(std::any_of(later.begin() + static_cast<long>(during), later.end(),
                             [](const auto& call) { return call.name == "JoinMeetingByNumber"; }));

    // (5, 18): an event-tracking record with the defaults reaches the core.
    const size_t records = core().recorder().calls().size();
    pair(5, 18, ns::Value(ns::Dict{}));
    // An empty dictionary is valid input. The check is only that at least one more core call is
    // made, not what the record contains.
    EXPECT_GT(core().recorder().calls().size(), records);
}

TEST_F(KLPTUIEventCenterTest, TheLastRowsReachWhatTheyName)
{
    ui()->didLogin();
    auto* main = dynamic_cast<KLInvisiblePlainWindow*>(ui()->responsibleWindow());
    ASSERT_NE(main, nullptr);

    // A phone call the account may not place: the pop-up alert in the main window.
    ns::Application::shared().deactivate();
    post(kNoti_PT_URLAction_PBXCall_NoCapabiltite);
    // The application was deactivated just before the post, so being active now is the handler's
    // doing.
    EXPECT_TRUE(ns::Application::shared().isActive());
    KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
    ASSERT_NE(alerts, nullptr);
    ASSERT_NE(alerts->popupAlertController(), nullptr);
    // Compared through the same localized lookup the alert uses, so the test doesn't depend on the
    // language it runs in.
    EXPECT_EQ(alerts->popupAlertController()->titleString(),
              KXBundleHelper::localizedString("LN_Phone_Call_Denied_Error_Title_82864"));
    EXPECT_EQ(alerts->popupAlertController()->contentString(),
              KXBundleHelper::localizedString("LN_Phone_Contact_Admin_Error_82864"));
    // The alert has to sit in the main window itself, not in a separate one. It is taken down
    // afterwards so that the next steps start with a clear window.
    EXPECT_EQ(main->alertView(), alerts->popupAlertController()->view());
    main->setAlertView(nullptr);

    // The session list's look: the manager reads the setting again and the chats redraw.
    auto chats = ns::make<KLChatsMgr>();
    ui()->setChatMgr(chats);
    // The setting is written before the post, because the handler reads it from the defaults and
    // takes nothing from the notification, whose name is the setting's own key.
    ns::UserDefaults::standardUserDefaults()->setBool(false, kSettingShowDarkSessionList);
    post(kSettingShowDarkSessionList);
    EXPECT_FALSE(ui()->isDark());
    // The count is exactly one, so a second redraw for the same change would fail.
    EXPECT_EQ(chats->darkLightChangeCount(), 1);

    // (6, any): a new meeting is scheduled in the main window.
    KLScheduleMgr* schedule = ui()->ptMainWindowMgr()->scheduleMgr();
    ASSERT_NE(schedule, nullptr);
    // Meeting 42 is put into editing first. Only then does the 0 after the pair show that the
    // scheduler was reset to a new meeting, since 0 could otherwise be its initial value.
    core().meetingHelper().addMeeting(42, "Planning", 0, 30);
    ui()->ptMainWindowMgr()->editMeetingWithID(42);
    EXPECT_EQ(schedule->editingMeetingNumber(), 42);
    pair(6, 3);
    EXPECT_EQ(schedule->editingMeetingNumber(), 0) << "a new meeting, not the one being edited";

    // (4, any): the application quits.
    EXPECT_FALSE(ns::Application::shared().isTerminating() || ns::Application::shared().hasTerminated());
    // Kept at the end of the test, because after it the application is quitting. The check before
    // it makes sure that nothing earlier had started that.
    pair(4, 1);
    EXPECT_TRUE(ns::Application::shared().isTerminating() || ns::Application::shared().hasTerminated());
}

TEST_F(KLPTUIEventCenterTest, QueriesAreAnsweredFromTheCore)
{
    // The first two fields set the state of the core, the next two are the pair asked for, and
    // `answer` is the value expected back.
    struct Case {
        bool webService;
        int64_t callStatus;
        int type;
        int subType;
        ns::Value answer;
    };
    // Direct share to a room is always enabled in this product, so bit 0 is
    // set; no presentation share runs in the simulated core.
    const Case cases[] = {
        {true, 0, 3, 3, ns::Value(true)},
        {false, 0, 3, 3, ns::Value(false)},
        {true, 2, 5, 13, ns::Value(int64_t{2})},
        {true, 0, 5, 13, ns::Value(int64_t{0})},
        {true, 0, 7, 13, ns::Value(int64_t{3})},
        {true, 1, 7, 13, ns::Value(int64_t{1})},
        {true, 3, 7, 13, ns::Value(int64_t{3})},
        {true, 0, 7, 12, ns::Value()},
        {true, 0, 4, 4, ns::Value()},
    };
    // Pair (3, 3) returns web-service access and (5, 13) the call status as it is. Pair (7, 13)
    // returns bits: 3 is both bits, for status 0 and 3, and 1 is bit 0 alone, for status 1, so
    // that status clears bit 1. The pairs (7, 12) and (4, 4) aren't known and give an empty value.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subType) + " status " +
                     std::to_string(c.callStatus));
        // Both answers are set for each row, even where only one matters, so no row inherits state
        // from the one before.
        core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(c.webService));
        core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(c.callStatus));
        EXPECT_EQ(query(c.type, c.subType), c.answer);
    }
}

TEST_F(KLPTUIEventCenterTest, SleepAndWakeAreToldToTheMeetingModuleAndTheChats)
{
    auto chats = ns::make<KLChatsMgr>();
    ui()->setChatMgr(chats);
    // The same name on the default centre must do nothing, because sleep and wake are listened for
    // on the workspace centre only.
    EXPECT_EQ(post(ns::NSWorkspaceWillSleepNotification), Lines{});
    ns::workspaceNotificationCenter().postNotificationName(ns::NSWorkspaceWillSleepNotification);
    EXPECT_EQ(spyLog(), (Lines{"meetingModule.event(3, 16)"}));
    // Exactly one call, counted since SetUp(), which also proves that the post on the default
    // centre didn't reach the core.
    EXPECT_EQ(coreCallsTo(3, 23), 1u);
    EXPECT_TRUE(chats->isAsleep());
    spyLog().clear();
    ns::workspaceNotificationCenter().postNotificationName(ns::NSWorkspaceDidWakeNotification);
    // Wake uses the next subtype, 17 after 16 for sleep, and the chat manager must leave its
    // sleeping state as well.
    EXPECT_EQ(spyLog(), (Lines{"meetingModule.event(3, 17)"}));
    EXPECT_FALSE(chats->isAsleep());
    ui()->setChatMgr(nullptr);
}

TEST_F(KLPTUIEventCenterTest, APopUpTipShowsAHUDAndIsSpokenUnlessItIsEmpty)
{
    // An empty message is dropped completely, with neither a HUD nor speech. This comes first, so
    // that the single HUD counted later belongs to the second post.
    post(KXPTUtilKeys::kNotiConfPoppingUpTipRequest, {{KXPTUtilKeys::kParamConfPoppingUpTipMessage, ""}});
    EXPECT_TRUE(KXHUDWindowManager::sharedInstance()->controllers().empty());
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());

    post(KXPTUtilKeys::kNotiConfPoppingUpTipRequest, {{KXPTUtilKeys::kParamConfPoppingUpTipMessage, "Recording started"},
                                                      {KXPTUtilKeys::kParamConfPoppingUpTipType, 1},
                                                      {KXPTUtilKeys::kParamConfPoppingUpTipName, "Meeting"}});
    const auto& huds = KXHUDWindowManager::sharedInstance()->controllers();
    ASSERT_EQ(huds.size(), 1u);
    KXHUDWindowController* hud = huds.front().get();
    EXPECT_TRUE(hud->window()->isVisible());
    // The name becomes the title and the message the description. Type 1 selects the green success
    // icon, which is a picture from the application and not a person's avatar.
    EXPECT_EQ(hud->titleField()->stringValue(), "Meeting");
    EXPECT_EQ(hud->descField()->stringValue(), "Recording started");
    EXPECT_FALSE(hud->model()->photoIsAvatar);
    EXPECT_NE(hud->model()->photoUrl.find("icon_green_success.png"), std::string::npos);
    // Only the message is spoken, once, and the title is left out.
    EXPECT_EQ(KLSpeecher::spokenStrings(), (std::vector<std::string>{"Recording started"}));
}

TEST_F(KLPTUIEventCenterTest, RosterReadyResetsTheHUDsAndRefreshesTheInviteContactsLater)
{
    ui()->showInvite();
    KLInviteMgr* invite = ui()->inviteMgr();
    // Hidden on purpose, so that the tab coming back later is a visible sign that the contacts
    // were refreshed.
    invite->hideFriendsTabView();
    auto model = ns::make<KXHUDWindowModel>();
    model->desc = "old notice";
    KXHUDWindowManager::sharedInstance()->showWithHUDWindowModel(model);
    // Makes sure there is a HUD to remove, or the empty list after the post would prove nothing.
    ASSERT_EQ(KXHUDWindowManager::sharedInstance()->controllers().size(), 1u);

    post(kNoti_FB_RosterReady);
    // This part happens at once, while the refresh of the contacts waits.
    EXPECT_TRUE(KXHUDWindowManager::sharedInstance()->controllers().empty());
    EXPECT_TRUE(KXHUDWindowManager::sharedInstance()->ignoreNormalMessage());
    // The runs add up to 5 s: at 4.9 s the tab is still hidden, and 0.1 s later it is shown. A
    // change to the delay in either direction fails one of the checks.
    runFor(4.9);
    EXPECT_FALSE(invite->isFriendsTabShown());
    runFor(0.1);
    EXPECT_TRUE(invite->isFriendsTabShown());
}

TEST_F(KLPTUIEventCenterTest, TheHighResolutionImagesNoticeIsQueuedOnceForIdleTime)
{
    size_t delivered = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kIMNotiType_RetinaResDownloaded, nullptr, [&](const ns::Notification&) { ++delivered; });
    KLPTUIEventCenter* center = ui()->eventCenter();
    // Three requests are made before the loop runs, and the two with type 0 are identical. Nothing
    // may be delivered during the calls, and once the loop is idle exactly one notification comes
    // out.
    center->asyncNotificationType(1);
    center->asyncNotificationType(0);
    center->asyncNotificationType(0);
    EXPECT_EQ(delivered, 0u);
    runUntilIdle();
    EXPECT_EQ(delivered, 1u);
    // The callback counts into a local variable, so it can't stay registered after the test ends.
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(KLPTUIEventCenterTest, CleanUpLeavesTheBridgeAndStopsListening)
{
    KLPTUIEventCenter* center = ui()->eventCenter();
    // Clean-up has to undo both ways in: the object registered with the bridge and the observers
    // on the two notification centres. Each is checked in turn below.
    center->cleanUp();
    EXPECT_EQ(KLUIInterfaceBridge::sharedBridge()->klPTData(), nullptr);
    // In the table above this notification gave login.logOutFinished, so an empty log means the
    // observer is gone.
    EXPECT_TRUE(post(kNoti_LogOut, {{"wparam", 1}}).empty());
    // The meeting module's object is still set in the bridge, so a remaining wake observer would
    // log meetingModule.event(3, 17). The log was emptied by the post above.
    ns::workspaceNotificationCenter().postNotificationName(ns::NSWorkspaceDidWakeNotification);
    EXPECT_TRUE(spyLog().empty());
}

} // namespace
} // namespace ptuitest
