// Settings of the shared section, preferences, policies, the logs written for
// the core and the pop-up tip requests.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSharingMainViewController.h"

#include "rnx/SectionedStore.h"

#include <functional>

namespace confuitest {
namespace {

// Checks how KXConfHelper turns stored settings, policies and core answers into the values the
// meeting windows act on, and what it sends out as logs and pop-up tip requests. A test puts a
// value into the application context's store or arms a core slot, calls the shared helper, and
// compares the answer, the recorded core calls or the posted notifications. storeBool writes past
// the helper into the section it reads, so values such as 2 can be tried too. Store and core keep
// their state between steps, so loops clear or rewrite what the previous case left before asking
// again.
class SettingsTest : public ConfUIModuleTest {
protected:
    KXConfHelper& helper() { return *KXConfHelper::sharedConfHelper(); }
    static Rnx::CAppContextImp& store() { return *Rnx::CAppContextImp::GetImp(); }
    static void storeBool(const char* key, int32_t value) { store().SetBool(key, value, kKXConfSettingSection); }
};

// A bool setting is true only for a stored 1: 2 reads as false, and so does a key that was never
// written, lives in another section or cannot be reached without the application context. Whether
// SetInt or SetBool wrote the 1 makes no difference to the reader.
TEST_F(SettingsTest, BooleanSettingsReadOnlyAStoredOne)
{
    struct Case {
        const char* label;
        std::function<void()> setUp;
        bool expected;
    };
    const Case cases[] = {
        {"stored 1", [] { storeBool("K", 1); }, true},
        {"stored 0", [] { storeBool("K", 0); }, false},
        {"stored 2", [] { storeBool("K", 2); }, false},
        {"stored as an integer 1", [] { store().SetInt("K", 1, kKXConfSettingSection); }, true},
        {"never written", [] {}, false},
        {"in another section", [] { store().SetBool("K", 1, "Other"); }, false},
        {"no application context", [] { storeBool("K", 1); Rnx::SetAppContextAvailable(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share the key K, so without a fresh start the integer 1 of one case would make
        // the "never written" case after it read true.
        Rnx::ResetStoresForTesting();
        store().RemoveKey("K", kKXConfSettingSection);
        c.setUp();
        EXPECT_EQ(helper().getBoolSettingValueForKey("K"), c.expected);
    }
    Rnx::ResetStoresForTesting();
    // An empty key counts as absent, both for the value and for the question whether it exists.
    EXPECT_FALSE(helper().getBoolSettingValueForKey(""));
    EXPECT_FALSE(helper().isSettingValueExistForKey(""));
}

// Each setter is read back through its getter, and the bool also straight from the store, so a
// setter and getter that agreed on a wrong section would still fail.
TEST_F(SettingsTest, WritesAndReadsOfTheSharedSection)
{
    helper().setSettingBoolValueForKey("B", true);
    helper().setSettingIntValueForKey("I", 42);
    helper().setSettingStringValueForKey("S", "text");
    // The main-window module reads the same section.
    int32_t value = 0;
    // The result tells whether the key was found, and the value arrives in the second argument.
    // True has to be stored as exactly 1, because the bool getter reads a 2 as false.
    EXPECT_NE(store().GetBool("B", value, "BrontelChat"), 0);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(helper().getBoolSettingValueForKey("B"));
    EXPECT_TRUE(helper().isSettingValueExistForKey("I"));
    int read = 0;
    EXPECT_TRUE(helper().getIntSettingValueForKey("I", &read));
    EXPECT_EQ(read, 42);
    std::string text;
    EXPECT_TRUE(helper().getStringSettingValueForKey("S", &text));
    EXPECT_EQ(text, "text");
    helper().setSettingBoolValueForKey("B", false);
    EXPECT_FALSE(helper().getBoolSettingValueForKey("B"));
}

// Callers may preload the out value with their own default: a failed read returns false and does
// not touch it. The 7 and "kept" would change if a getter cleared its out value first.
TEST_F(SettingsTest, FailedReadsLeaveTheOutValueAlone)
{
    int number = 7;
    EXPECT_FALSE(helper().getIntSettingValueForKey("missing", &number));
    EXPECT_FALSE(helper().getIntSettingValueForKey("", &number));
    EXPECT_EQ(number, 7);
    std::string text = "kept";
    EXPECT_FALSE(helper().getStringSettingValueForKey("missing", &text));
    // An empty value cannot be written, so a stored one cannot be cleared.
    helper().setSettingStringValueForKey("S", "old");
    helper().setSettingStringValueForKey("S", "");
    helper().setSettingStringValueForKey("", "value");
    EXPECT_TRUE(helper().getStringSettingValueForKey("S", &text));
    EXPECT_EQ(text, "old");
    // Written past the helper, because its setter refuses empty strings. The getter treats a
    // stored empty string like a missing key.
    store().SetString("Empty", "", kKXConfSettingSection);
    text = "kept";
    EXPECT_FALSE(helper().getStringSettingValueForKey("Empty", &text));
    EXPECT_EQ(text, "kept");
    // A write made while the application context is gone is dropped, not kept for later: once the
    // context is back, the key still does not exist.
    Rnx::SetAppContextAvailable(false);
    helper().setSettingIntValueForKey("I", 1);
    Rnx::SetAppContextAvailable(true);
    EXPECT_FALSE(helper().isSettingValueExistForKey("I"));
}

TEST_F(SettingsTest, SavedValuesGoToTheUserDefaults)
{
    helper().savedValue(ns::Value("x"), "KeyA");
    // A nil value and an empty key are accepted without failing; KeyB then reads back as nil.
    helper().savedValue(ns::Value(), "KeyB");
    helper().savedValue(ns::Value(1), "");
    EXPECT_EQ(helper().getSavedValueForKey("KeyA"), ns::Value("x"));
    EXPECT_TRUE(helper().getSavedValueForKey("KeyB").isNil());
    // Reading past the helper shows that the key is used as it is, without a prefix, so other code
    // finds the value under the same name.
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->objectForKey("KeyA"), ns::Value("x"));
}

// Each row ties a getter to its store key. The getter has to go false, true, false while that key
// is absent, 1 and then 2.
TEST_F(SettingsTest, PreferencesStoredInTheSharedSection)
{
    struct Case {
        const char* key;
        // A pointer to a const member function. The call below needs the parentheses around
        // helper().*c.read, because a function call binds tighter than the .* operator.
        bool (KXConfHelper::*read)() const;
    };
    const Case cases[] = {
        {"KeloEnterMaxWndWhenViewShare", &KXConfHelper::isAutoMaxWindowWhenViewShare},
        {"KeloShouldShowSharingWithSplitView", &KXConfHelper::shouldShowSharingWithSplitView},
        {"KeloRemoteControlAlwaysShowToolbar", &KXConfHelper::isKeloRemoteControlAlwaysShowToolbar},
        {"KLEnableShowUserName", &KXConfHelper::isAlwaysShowUserName},
        {"pt_login_status", &KXConfHelper::retrievePTLoginStatus},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE((helper().*c.read)());
        storeBool(c.key, 1);
        EXPECT_TRUE((helper().*c.read)());
        storeBool(c.key, 2);
        EXPECT_FALSE((helper().*c.read)());
    }
    // The loop left 2 under this key, which reads as false, so the yes can only come from the
    // setter's own write.
    helper().setKeloRemoteControlAlwaysShowToolbar(true);
    EXPECT_TRUE(helper().isKeloRemoteControlAlwaysShowToolbar());
}

// Storing the split-view switch also sends one event, type 2 with subtype 15, to the object
// registered at the bridge. The event has no parameter: it tells that the setting changed, and the
// receiver has to look the value up.
TEST_F(SettingsTest, SplitViewSettingTellsTheMainWindowModule)
{
    auto recorder = ns::make<BridgeRecorder>();
    // The recorder must be registered before the setter runs, because the event is sent during
    // that call.
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(recorder);
    helper().setShouldSharingWithSplitView(true);
    EXPECT_TRUE(helper().shouldShowSharingWithSplitView());
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].type, 2);
    EXPECT_EQ(recorder->events[0].subType, 15);
    EXPECT_TRUE(recorder->events[0].param.isNil());
}

// Three sources are asked in order: VoiceOver, the stored setting if there is one, then slot 167
// of the meeting context. The steps add them from the weakest to the strongest, and each one flips
// the answer, which shows it overriding the source before it.
TEST_F(SettingsTest, AccessibilityRuleFollowsVoiceOverThenTheSettingThenTheMeeting)
{
    // Without a meeting context and setting: NO.
    ASSERT_NE(init(), nullptr);
    EXPECT_FALSE(helper().isAccessibilityNotAllowAutoHidden());
    // Binds the core, which init alone does not do; only now can slot 167 be reached.
    ASSERT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
    core().setAnswer("IRnxConfContext", 0, 167, 1);
    EXPECT_TRUE(helper().isAccessibilityNotAllowAutoHidden());
    // A stored setting wins over the meeting's rule, either way.
    storeBool("KeloAccessibilityNotAllowAutoHidden", 0);
    // A stored 0 is not the same as no setting: because the key exists, its 0 beats the meeting's
    // 1.
    EXPECT_FALSE(helper().isAccessibilityNotAllowAutoHidden());
    // The screen reader wins over everything.
    KLAXHelper::setVoiceOverOn(true);
    EXPECT_TRUE(helper().isAccessibilityNotAllowAutoHidden());
    // With VoiceOver on, both toolbar questions are answered yes without a stored toolbar setting
    // or a running share.
    EXPECT_TRUE(helper().isKeloRemoteControlAlwaysShowToolbar());
    EXPECT_TRUE(helper().shouldToolbarAlwaysBeShowing());
}

// The toolbar stays only when several things hold together: the setting is on, the meeting window
// shows a received share, this client is not view-only, and slot 114 of the share interface
// answers 1 for that sharer. The test builds this state piece by piece and then takes one piece
// away at a time.
TEST_F(SettingsTest, ToolbarStaysWhileRemoteControllingAShareWhenTheUserSaysSo)
{
    start();
    conf().addUser(1, "me");
    conf().setMyUserId(1);
    conf().addUser(7, "presenter");
    conf().shareSim().setUserSharing(7, true);
    storeBool("KeloRemoteControlAlwaysShowToolbar", 1);
    // No meeting window yet.
    EXPECT_FALSE(helper().shouldToolbarAlwaysBeShowing());

    KXConfUIMgr::initUIMgr();
    auto mainUI = ns::make<KLMainUIMgr>();
    auto sharing = ns::make<KXConfSharingMainViewController>();
    sharing->initWithParentView(nullptr);
    mainUI->setSharingViewController(sharing);
    KXConfUIMgr::sharedUIMgr()->setMainUIMgr(mainUI);
    sharing->startSharingViewWithUserId(7);
    // The share is on display, but slot 114 has not been armed yet, so a share in view is not
    // enough.
    EXPECT_FALSE(helper().shouldToolbarAlwaysBeShowing());

    core().setAnswer("IRnxShareAPI", 0, 114, 1);
    EXPECT_TRUE(helper().shouldToolbarAlwaysBeShowing());
    const auto privilege = core().recorder().callsTo("IRnxShareAPI", 0, 114);
    ASSERT_FALSE(privilege.empty());
    // The sharer's id, 7, goes first and this client's id, 1, second; swapped, the question would
    // be turned round.
    EXPECT_EQ(privilege.back().arguments, (ns::Array{7u, 1u}));
    storeBool("KeloRemoteControlAlwaysShowToolbar", 0);
    EXPECT_FALSE(helper().shouldToolbarAlwaysBeShowing());
    // Back to 1, so that in the loop below only the breaker can cause a no.
    storeBool("KeloRemoteControlAlwaysShowToolbar", 1);

    struct Breaker {
        const char* label;
        std::function<void()> apply;
    };
    const Breaker breakers[] = {
        {"not received", [&] { core().setAnswer("IRnxShareSource", 0, 16, 0); }},
        {"view-only client", [&] { core().setAnswer("IRnxConfMgrAPI", 0, 34, 1); }},
        {"no share interface", [&] { hideSlot("IRnxConfMgrAPI", 79); }},
        {"share gone", [&] { conf().shareSim().setUserSharing(7, false); }},
        {"nothing shown", [&] { sharing->stopSharingView(); }},
    };
    // Each pass removes one condition, expects no, restores everything and expects yes. The
    // closing yes proves that the restore worked, so the next breaker's no is not a leftover of
    // this one.
    for (const Breaker& b : breakers) {
        SCOPED_TRACE(b.label);
        b.apply();
        EXPECT_FALSE(helper().shouldToolbarAlwaysBeShowing());
        // Drops the armed answers and brings a hidden slot back. It also takes away the answer of
        // slot 114, which is why that one is armed again at once.
        core().clearAnswers();
        core().setAnswer("IRnxShareAPI", 0, 114, 1);
        conf().shareSim().setUserSharing(7, true);
        sharing->startSharingViewWithUserId(7);
        EXPECT_TRUE(helper().shouldToolbarAlwaysBeShowing());
    }
}

// Three things must agree: the stored setting, a reachable video interface and the core's slot 26,
// which is asked with 1 in dual-monitor style and with 0 before that. Nothing is armed for slot 26
// at first, so the opening yes is the simulated core's own reply.
TEST_F(SettingsTest, GalleryOf49AsksTheCoreForTheMonitorMode)
{
    start();
    storeBool("KeloEnableShow49WallViewKey", 1);
    EXPECT_TRUE(helper().isEnable49WallView());
    ASSERT_FALSE(core().recorder().callsTo("IRnxVideoAPI", 1, 26).empty());
    EXPECT_EQ(core().recorder().callsTo("IRnxVideoAPI", 1, 26).back().arguments, ns::Array{0});
    KXConfUIMgr::initUIMgr();
    KXConfUIMgr::sharedUIMgr()->initUI();
    KXConfUIMgr::sharedUIMgr()->displayStyleHelper()->setStyleMask(KLMeetingDisplayStyleHelper::kStyleDualMonitor);
    EXPECT_TRUE(helper().isEnable49WallView());
    EXPECT_EQ(core().recorder().callsTo("IRnxVideoAPI", 1, 26).back().arguments, ns::Array{1});
    core().setAnswer("IRnxVideoAPI", 1, 26, 0);
    EXPECT_FALSE(helper().isEnable49WallView());
    core().clearAnswers();
    storeBool("KeloEnableShow49WallViewKey", 0);
    EXPECT_FALSE(helper().isEnable49WallView());
    // Slot 78 hands out the video interface. The setting goes back to 1 right after, so only the
    // missing interface explains the last no.
    hideSlot("IRnxConfMgrAPI", 78);
    storeBool("KeloEnableShow49WallViewKey", 1);
    EXPECT_FALSE(helper().isEnable49WallView());
}

// A stored 1 is not enough for either setting: copying the invitation also needs context slot 32
// or 33, and sharing the app's own windows needs slot 210.
TEST_F(SettingsTest, SettingsGatedByTheMeeting)
{
    start();
    storeBool("KeloAutoCopyInvitationURL", 1);
    storeBool("KeloEnableShareKeloWindows", 1);
    // Neither host flag: no copying; the meeting does not allow own windows.
    EXPECT_FALSE(helper().shouldAutoCopyInvitationURL());
    EXPECT_FALSE(helper().isEnabledShareKeloWindows());
    for (int slot : {32, 33}) {
        SCOPED_TRACE(slot);
        // Without this, slot 32 would still answer while 33 is tried; either flag has to do on its
        // own.
        core().clearAnswers();
        core().setAnswer("IRnxConfContext", 0, slot, 1);
        EXPECT_TRUE(helper().shouldAutoCopyInvitationURL());
    }
    // Slot 33 is still armed from the last pass, so the meeting now allows both, and the zeros
    // stored next are what turns them off.
    core().setAnswer("IRnxConfContext", 0, 210, 1);
    EXPECT_TRUE(helper().isEnabledShareKeloWindows());
    storeBool("KeloAutoCopyInvitationURL", 0);
    storeBool("KeloEnableShareKeloWindows", 0);
    EXPECT_FALSE(helper().shouldAutoCopyInvitationURL());
    EXPECT_FALSE(helper().isEnabledShareKeloWindows());
    storeBool("KeloAutoCopyInvitationURL", 1);
    storeBool("KeloEnableShareKeloWindows", 1);
    // Slot 101 hands out the meeting context. Both settings are 1 again, so the no comes from the
    // missing context.
    hideSlot("IRnxConfMgrAPI", 101);
    EXPECT_FALSE(helper().shouldAutoCopyInvitationURL());
    EXPECT_FALSE(helper().isEnabledShareKeloWindows());
}

// Each getter is tied to one policy number and follows the same rule as the stored settings: unset
// and 2 are off, 1 is on.
TEST_F(SettingsTest, PoliciesAreOnOnlyWhenTheirValueIsOne)
{
    struct Case {
        int32_t policy;
        bool (KXConfHelper::*read)() const;
    };
    const Case cases[] = {
        {24, &KXConfHelper::isEnabledDualMonitorMode},
        {32, &KXConfHelper::isAutoFullscreenWhenStartingConferenceVideo},
        {25, &KXConfHelper::isAutoFullscreenWhenViewShare},
        {26, &KXConfHelper::isAutoFit2Window4ViewingSharing},
        {33, &KXConfHelper::isConfirmWhenLeave},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        EXPECT_FALSE((helper().*c.read)());
        Rnx::SetPolicyValue(c.policy, 1, true);
        EXPECT_TRUE((helper().*c.read)());
        Rnx::SetPolicyValue(c.policy, 2);
        EXPECT_FALSE((helper().*c.read)());
        // Left at 1, so that policy 24 is on for the dual-monitor checks after the loop.
        Rnx::SetPolicyValue(c.policy, 1);
    }
    // Dual-monitor mode also needs the computer to manage it.
    core().setAnswer("IRnxVideoAPI", 1, 22, ns::Array{1, 1, 0});
    // Of the three values the first and the last must be 1: {1, 1, 0} fails on the last, {0, 1, 1}
    // on the first.
    EXPECT_FALSE(helper().isEnabledDualMonitorMode());
    core().setAnswer("IRnxVideoAPI", 1, 22, ns::Array{0, 1, 1});
    EXPECT_FALSE(helper().isEnabledDualMonitorMode());
    core().clearAnswers();
    hideSlot("IRnxConfMgrAPI", 78);
    EXPECT_FALSE(helper().isEnabledDualMonitorMode());
}

// Only the word true, in any letter case, marks an on-premises version; "1" and "yes" do not. The
// feature value is a number whose lowest bit switches scheduling off: 3 is binary 11, so no, while
// 2 is binary 10, so yes. Text without a number behaves like 0, and -1 has every bit set, so no.
TEST_F(SettingsTest, OnPremisesValues)
{
    struct Case {
        std::optional<std::string> version;
        bool onPrem;
    };
    const Case versions[] = {{"true", true}, {"TRUE", true},  {"True", true}, {"1", false},
                             {"", false},    {"yes", false},  {std::nullopt, false}};
    for (const Case& c : versions) {
        SCOPED_TRACE(c.version.value_or("(absent)"));
        // An absent value and an empty string are separate cases, so the old value is removed
        // first and nullopt then leaves it absent.
        store().Store().Remove(nullptr, kOnPremVersionKey);
        if (c.version)
            store().SetGlobalString(kOnPremVersionKey, *c.version);
        EXPECT_EQ(helper().isOnPremVersion(), c.onPrem);
    }
    struct FeatureCase {
        std::optional<std::string> features;
        bool schedule;
    };
    const FeatureCase features[] = {{"3", false}, {"2", true}, {"1", false}, {"0", true},
                                    {"abc", true}, {"-1", false}, {std::nullopt, true}};
    for (const FeatureCase& c : features) {
        SCOPED_TRACE(c.features.value_or("(absent)"));
        store().Store().Remove(nullptr, kOnPremFeatureValueKey);
        if (c.features)
            store().SetGlobalString(kOnPremFeatureValueKey, *c.features);
        EXPECT_EQ(helper().isSupportScheduleMeeting4OnPrem(), c.schedule);
    }
    // Stored so that the answers would be yes and no if they could still be read. Without the
    // application context they come out the other way round.
    store().SetGlobalString(kOnPremVersionKey, "true");
    store().SetGlobalString(kOnPremFeatureValueKey, "1");
    Rnx::SetAppContextAvailable(false);
    EXPECT_FALSE(helper().isOnPremVersion());
    EXPECT_TRUE(helper().isSupportScheduleMeeting4OnPrem());
}

// Lines logged before the core is bound are dropped, not queued: only the later calls are counted.
// Empty action fields are sent as they are, whereas a monitor line needs its first argument and
// may lack the second.
TEST_F(SettingsTest, LogsReachTheCoreSlots)
{
    // No core: nothing.
    ASSERT_NE(init(), nullptr);
    helper().logClientAction("Click Video Menu", "Pin Video", "");
    helper().writeMonitorLog("ClientUI", "system will sleep");
    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);

    helper().logClientAction("Click Video Menu", "Pin Video", "");
    helper().logClientAction("", "", "p");
    helper().writeMonitorLog("ClientUI", "system will sleep");
    helper().writeMonitorLog("Camera", "");
    helper().writeMonitorLog("", "dropped");
    const auto actions = core().recorder().callsTo("IRnxConfMgrAPI", 0, 193);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].arguments, (ns::Array{"Click Video Menu", "Pin Video", ""}));
    EXPECT_EQ(actions[1].arguments, (ns::Array{"", "", "p"}));
    const auto monitor = core().recorder().callsTo("IRnxConfMgrAPI", 0, 37);
    ASSERT_EQ(monitor.size(), 2u);
    EXPECT_EQ(monitor[0].arguments, (ns::Array{"ClientUI", "system will sleep"}));
    EXPECT_EQ(monitor[1].arguments, (ns::Array{"Camera", ""}));
}

// The context's slots 47, 48 and 10 each hold a password, and each occurrence of it in a logged
// argument becomes six asterisks. The mask does not follow the password's length: the seven
// characters of S3cret! also turn into six.
TEST_F(SettingsTest, MeetingPasswordsNeverReachTheLogs)
{
    struct Case {
        int slot;
        const char* password;
    };
    const Case cases[] = {{47, "1a2b3c"}, {48, "S3cret!"}, {10, "778899"}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        core().clearAnswers();
        core().setAnswer("IRnxConfContext", 0, c.slot, c.password);
        // Forgets the previous row's log calls; the size checks below expect exactly one of each
        // kind.
        clearCalls();
        const std::string text = std::string("joined with ") + c.password + " and " + c.password;
        helper().logClientAction("Join", text, c.password);
        helper().writeMonitorLog("Join", text);
        const auto action = core().recorder().callsTo("IRnxConfMgrAPI", 0, 193);
        const auto monitor = core().recorder().callsTo("IRnxConfMgrAPI", 0, 37);
        ASSERT_EQ(action.size(), 1u);
        ASSERT_EQ(monitor.size(), 1u);
        EXPECT_EQ(action[0].arguments, (ns::Array{"Join", "joined with ****** and ******", "******"}));
        EXPECT_EQ(monitor[0].arguments, (ns::Array{"Join", "joined with ****** and ******"}));
    }
    // Text without a password is passed on as it is.
    core().clearAnswers();
    core().setAnswer("IRnxConfContext", 0, 47, "pw");
    EXPECT_EQ(helper().redactMeetingSecrets("nothing secret"), "nothing secret");
    // Neighbouring matches are masked one by one: two times pw gives two masks of six, so twelve
    // asterisks.
    EXPECT_EQ(helper().redactMeetingSecrets("pwpw"), "************");
}

// The order of replacement matters. Were 1234 masked first, 123456 would become ******56 and the
// end of the longer password would show.
TEST_F(SettingsTest, APasswordContainingAnotherIsBlankedWhole)
{
    // Whichever slot holds the shorter one, the longer password goes first.
    struct Case {
        int shortSlot;
        int longSlot;
    };
    // The first two rows swap the roles of 47 and 48, so replacing in a fixed slot order could not
    // pass both.
    const Case cases[] = {{47, 48}, {48, 47}, {10, 48}, {47, 10}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shortSlot << " in " << c.longSlot);
        core().clearAnswers();
        core().setAnswer("IRnxConfContext", 0, c.shortSlot, "1234");
        core().setAnswer("IRnxConfContext", 0, c.longSlot, "123456");
        clearCalls();
        helper().writeMonitorLog("Join", "typed 123456, shown 1234");
        const auto monitor = core().recorder().callsTo("IRnxConfMgrAPI", 0, 37);
        ASSERT_EQ(monitor.size(), 1u);
        EXPECT_EQ(monitor[0].arguments, (ns::Array{"Join", "typed ******, shown ******"}));
    }
}

// poppingUpConfTipName posts a dictionary that holds only the texts it was given, while the type
// is present even when it is 0.
TEST_F(SettingsTest, PopUpTipRequests)
{
    start();
    NotificationLog requests({kNotiConfPoppingUpTipRequest});
    helper().poppingUpConfTipName("Tip", "You are the host now", 0, "fb1");
    helper().poppingUpConfTipName(std::nullopt, std::string("text"), 3, std::nullopt);
    helper().poppingUpConfTipName(std::nullopt, std::nullopt, 0, std::nullopt);
    ASSERT_EQ(requests.size(), 3u);
    ASSERT_GE(requests.entries().size(), 1u);
    EXPECT_EQ(requests.entries()[0].userInfo, (ns::Dict{{"Param_ConfPoppingUpTipName", "Tip"},
                                                        {"Param_ConfPoppingUpTipMessage", "You are the host now"},
                                                        {"Param_ConfPoppingUpTipFBID", "fb1"},
                                                        {"Param_ConfPoppingUpTipType", 0}}));
    EXPECT_EQ(requests.entries()[1].userInfo,
              (ns::Dict{{"Param_ConfPoppingUpTipMessage", "text"}, {"Param_ConfPoppingUpTipType", 3}}));
    EXPECT_EQ(requests.entries()[2].userInfo, (ns::Dict{{"Param_ConfPoppingUpTipType", 0}}));
    EXPECT_FALSE(requests.entries()[0].hasObject);

    requests.clear();
    helper().requestPoppingUpConfTipName(std::nullopt, std::string("a"), 0, std::nullopt);
    EXPECT_EQ(requests.size(), 1u);
    // Not while this client sends a share; the unconditional form still posts.
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    // Slot 5 now answers 2, which means sending, so the count stays at 1; the direct form below
    // raises it to 2.
    helper().requestPoppingUpConfTipName(std::nullopt, std::string("b"), 0, std::nullopt);
    EXPECT_EQ(requests.size(), 1u);
    helper().poppingUpConfTipName(std::nullopt, std::string("c"), 0, std::nullopt);
    EXPECT_EQ(requests.size(), 2u);
}

} // namespace
} // namespace confuitest
