// The conference state helpers through the module and the simulated core:
// meeting failures and their texts, the new-version path, leave reasons,
// the meeting object's binding, event records, the forced update and the
// proxy request that waits for the main run loop.
#include "pt_ui_module/LoaderFixture.h"

#include "frame/KLPTHelper.h"
#include "frame/KXCVPTUIHelper.h"
#include "frame/KXPTEventsHelper.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLMeetingErrorWindowController.h"
#include "KCommonUI/KLHyperLinkTextField.h"
#include "login/KXProxyAuthenticationController.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVPTAppSink.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

#include <thread>

namespace ptuitest {
namespace {

// Tests here act from outside: they post a named notification, or call a helper directly, and then
// read the error window, the update manager or the recorder of core calls. State set in a test,
// such as the new-version flag, stays for its later steps, so the order of the posts within a test
// matters.
class ConferenceStateHelpersTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        // Cleared after the start, so that core calls made while the module comes up do not enter
        // the exact counts below, such as the single RegisterDeviceUI after the first destroy
        // notice.
        core().recorder().clear();
    }

    static KXCVPTUIHelper* helper() { return loader()->ptCVUIHelper(); }
    static KLMeetingErrorWindowController* errorWindow() { return helper()->errorWindowController(); }
    // Observers run inside this call, so a test may check their effect on the next line. Only work
    // that an observer hands to the main loop is still open when it returns.
    static void post(const char* name, ns::Dict info = {})
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
    }
    size_t coreCallsNamed(const std::string& name) { return coreCalls(name); }
};

TEST_F(ConferenceStateHelpersTest, ErrorCodesHaveTheirTexts)
{
    // Rows built with loc() follow whatever text the bundle returns for the key; the plain rows
    // compare with fixed English text.
    const auto loc = [](const std::string& key) { return KXBundleHelper::localizedString(key); };
    struct Case {
        int32_t code;
        int32_t maxCount;
        int32_t errNo;
        std::string text;
    };
    // The second and third numbers matter only to some codes. Code 1 with error number 0 gives the
    // bare text, and with 5003 the same text gains " Error code 5003" at its end. Code 9 writes
    // the participant limit, here 100, into its sentence. Codes 5 and 42 get the general text,
    // which carries the code itself.
    const Case cases[] = {
        {1, 0, 0, loc("Can't connect to our service, please check your network connection and try again.")},
        {1, 0, 5003, "Can't connect to our service, please check your network connection and try again. Error code 5003"},
        {9, 100, 0, "This meeting has reached a maximum of 100 participants. Please try again later."},
        {11, 0, 0, loc("Our service is currently busy. Please try again later.")},
        {22, 0, 0, "The host has declined your webinar registration"},
        {3027, 0, 0, loc("Someone has tried to use the host\u2019s email to register for the webinar")},
        {42, 0, 0, "The meeting has an unexpected error. Error code : 42"},
        {5, 0, 0, "The meeting has an unexpected error. Error code : 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KXCVPTUIHelper::getInfoFromErrorCode(c.code, c.maxCount, c.errNo), c.text);
    }
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this sentence. What follows it is left open.
    EXPECT_EQ(KXCVPTUIHelper::getInfoFromErrorCode(104203, 0, 0).rfind("Failed to connect to Corvane video conferencing "
                                                                      "server.", 0),
              0u);
}

TEST_F(ConferenceStateHelpersTest, AMeetingFailureShowsTheErrorWindowOrTheNewVersionWindow)
{
    // The window is ready from the start; a notice without its error number
    // shows nothing.
    ASSERT_TRUE(errorWindow()->isWindowLoaded());
    post(kNoti_Conf_Fail, {{kNoti_Conf_Param, 9}});
    EXPECT_FALSE(errorWindow()->window()->isVisible());

    // The presence of the error number key is what lets a notice through, not its value: 0 is
    // enough. The limit of 100 reaches the window's text through this dictionary.
    const ns::Dict full{{kNoti_Conf_Param, 9}, {kNoti_Conf_ErrorNumber, 0}, {kParam_MaxParticipantCount, 100},
                        {kParam_Meeting_URL, "https://kelo.example/j/1"}};
    post(kNoti_Conf_Fail, full);
    ASSERT_TRUE(errorWindow()->isWindowLoaded());
    EXPECT_TRUE(errorWindow()->window()->isVisible());
    EXPECT_EQ(errorWindow()->contentTextField()->stringValue(),
              "This meeting has reached a maximum of 100 participants. Please try again later.");
    // The notice did carry a meeting URL, so the missing link comes from the code and not from
    // missing data.
    EXPECT_EQ(errorWindow()->webClientURL(), std::nullopt) << "code 9 offers no join from the browser";
    // Closed before each new step, so that the next visibility check speaks for the next notice
    // alone.
    errorWindow()->close();

    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    ASSERT_NE(updates, nullptr);
    // The flag stays set to the end of the test. The same notice as before now puts its text into
    // the update manager and leaves the error window closed.
    updates->setNewVersionAvailable(true);
    post(kNoti_Conf_Fail, full);
    EXPECT_FALSE(errorWindow()->window()->isVisible());
    EXPECT_EQ(updates->newVersionInfo(),
              std::optional<std::string>("This meeting has reached a maximum of 100 participants. Please try again "
                                         "later."));
    // The reminder flag sends it to the error window again.
    ns::UserDefaults::standardUserDefaults()->setBool(true, kExitMeetingRemindKey);
    post(kNoti_Conf_Fail, full);
    EXPECT_TRUE(errorWindow()->window()->isVisible());
    errorWindow()->close();

    // Code 10 only checks for an update.
    EXPECT_FALSE(updates->checkStarted());
    // The new version and the reminder flag are both still set, a state in which code 9 has just
    // opened the error window. Code 10 starts the check and opens nothing.
    post(kNoti_Conf_Fail, {{kNoti_Conf_Param, 10}, {kNoti_Conf_ErrorNumber, 0}});
    EXPECT_TRUE(updates->checkStarted());
    EXPECT_FALSE(errorWindow()->window()->isVisible());

    // An end notice needs no error number, unlike a failure notice: reason 3 alone selects the
    // text.
    post(kNoti_Conf_End, {{kNoti_Conf_Param, 3}});
    EXPECT_TRUE(errorWindow()->window()->isVisible());
    EXPECT_EQ(errorWindow()->contentTextField()->stringValue(), "Timed out before host join.");
}

TEST_F(ConferenceStateHelpersTest, OnlyCode23WithANewVersionForcesLeavingTheMeetingBeforeTheNewVersionWindow)
{
    int forcedLeaves = 0;
    // A snapshot of the update manager's text at the moment of the forced leave. Had the
    // new-version window been filled first, the snapshot would equal the final text and the
    // comparison further down would fail.
    std::optional<std::string> infoWhenForced;
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    ASSERT_NE(updates, nullptr);
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        KXPTUtilKeys::kNotiPTForceToLeaveCurConf, nullptr, [&](const ns::Notification&) {
            ++forcedLeaves;
            infoWhenForced = updates->newVersionInfo();
        });
    // Error number 0 is sent along because a failure notice without that key is ignored, which
    // would let the checks for "no forced leave" pass for the wrong reason.
    const auto fail = [](int32_t code) {
        post(kNoti_Conf_Fail, {{kNoti_Conf_Param, code}, {kNoti_Conf_ErrorNumber, 0}});
    };
    // Without a new version code 23 goes to the error window like any other.
    fail(23);
    EXPECT_EQ(forcedLeaves, 0);
    ASSERT_TRUE(errorWindow()->isWindowLoaded());
    EXPECT_TRUE(errorWindow()->window()->isVisible());
    errorWindow()->close();

    updates->setNewVersionAvailable(true);
    // Code 8 separates the two conditions: a new version alone does not force the leave, just as
    // code 23 alone did not.
    fail(8);
    EXPECT_EQ(forcedLeaves, 0);
    fail(23);
    EXPECT_EQ(forcedLeaves, 1);
    EXPECT_NE(infoWhenForced, updates->newVersionInfo()) << "the meeting is left before the window shows";
    EXPECT_EQ(updates->newVersionInfo(), std::optional<std::string>(KXCVPTUIHelper::getInfoFromErrorCode(23, 0, 0)));
    EXPECT_FALSE(errorWindow()->window()->isVisible());
    // The observer holds references to this test's local variables, so it has to leave the shared
    // center before they go out of scope.
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(ConferenceStateHelpersTest, TheMeetingInterfaceFollowsTheMeetingObject)
{
    // The interface must be bound at the start, or the null checks after the destroy notice would
    // prove nothing.
    ASSERT_NE(KLPTHelper::getConfApi(), nullptr);
    post(kNoti_ConferenceObjectWillDestroy);
    EXPECT_EQ(KLPTHelper::getConfApi(), nullptr);
    EXPECT_EQ(KLPTHelper::getConfContext(), nullptr);
    // Dropping the binding makes one RegisterDeviceUI call. A second destroy notice finds nothing
    // bound and leaves the count at 1; the create notice binds again and brings it to 2.
    EXPECT_EQ(coreCallsNamed("RegisterDeviceUI"), 1u);
    post(kNoti_ConferenceObjectWillDestroy);
    EXPECT_EQ(coreCallsNamed("RegisterDeviceUI"), 1u);
    post(kNoti_ConferenceObjectDidCreate);
    EXPECT_NE(KLPTHelper::getConfApi(), nullptr);
    EXPECT_EQ(coreCallsNamed("RegisterDeviceUI"), 2u);
    EXPECT_NE(KLPTHelper::getDARavApi(), nullptr);
}

TEST_F(ConferenceStateHelpersTest, AnEmptyEventRecordUsesTheDefaultNumbers)
{
    const ns::Dict empty;
    KXCVPTUIHelper::eventLogWithParam(&empty);
    // The recorder finds calls by interface name and a pair of numbers. Here 0:5 takes the four
    // numbers of an event, and 0:14 takes one extra field, so an empty record makes the first call
    // and not the second.
    const auto events = core().recorder().callsTo("IEventTrackRecord", 0, 5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].arguments, (ns::Array{ns::Value(int64_t{11}), ns::Value(int64_t{11}),
                                              ns::Value(int64_t{40}), ns::Value(int64_t{62})}));
    EXPECT_EQ(core().recorder().count("IEventTrackRecord", 0, 14), 0u);

    const ns::Dict custom{{"KeloParam_EventTrack_Event", 7},
                          {"KeloParam_EventTrack_ExtraData", ns::Dict{{"3", "on"}}}};
    KXCVPTUIHelper::eventLogWithParam(&custom);
    const auto fields = core().recorder().callsTo("IEventTrackRecord", 0, 14);
    ASSERT_EQ(fields.size(), 1u);
    // The key "3" of the extra data arrives as the integer 3, while its value stays text.
    EXPECT_EQ(fields[0].arguments, (ns::Array{ns::Value(int64_t{3}), ns::Value("on")}));
    KXCVPTUIHelper::eventLogWithParam(nullptr);
    // Two events in total: one from the empty record and one from the custom one. A null record
    // adds none, so null and empty are different cases.
    EXPECT_EQ(core().recorder().count("IEventTrackRecord", 0, 5), 2u);
}

TEST_F(ConferenceStateHelpersTest, TheProxyWindowOpensOnTheMainLoopNotInThePostersCall)
{
    KXProxyAuthenticationController* proxy = loader()->ptEventsHelper()->proxyAuth();
    ASSERT_NE(proxy, nullptr);
    post(kNoti_ProxyServerAuthenticationRequest, {{kParam_ProxyServerAuthenticationHost, "proxy.example"},
                                                  {kParam_ProxyServerAuthenticationPort, uint64_t{8080}},
                                                  {kParam_ProxyServerAuthenticationDescription, "Corporate proxy"}});
    EXPECT_FALSE(proxy->isWindowLoaded());
    // Gives the main loop a turn without moving the clock, which shows that the window waits for
    // the loop and not for a delay.
    runFor(0);
    ASSERT_TRUE(proxy->isWindowLoaded());
    EXPECT_TRUE(proxy->window()->isVisible());
    EXPECT_EQ(proxy->infoLabel()->stringValue(), "The proxy proxy.example:8080 is requesting a username and password. "
                                                 "The site says: \"Corporate proxy\"");

    // The forced update is handled within the post itself: the check has started although the loop
    // gets no further turn.
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    post(kNoti_IPC_Event_WebstartNeedForceUpdate);
    EXPECT_TRUE(updates->checkStarted());
}

TEST_F(ConferenceStateHelpersTest, AProxyRequestFromTheCoresThreadOpensTheWindowOnTheMainLoop)
{
    KXProxyAuthenticationController* proxy = loader()->ptEventsHelper()->proxyAuth();
    ASSERT_NE(proxy, nullptr);
    // The core calls its sink on a thread of its own.
    ICVPTAppSink* sink = core().appSink();
    ASSERT_NE(sink, nullptr);
    std::thread coreThread([sink] { sink->OnProxyAuthenticationRequest("proxy.example", 3128, "Branch proxy"); });
    // Joining first makes sure the sink call has returned, so the next check neither races with
    // the thread nor passes merely because the request has not been made yet.
    coreThread.join();
    EXPECT_FALSE(proxy->isWindowLoaded()) << "nothing of the window is touched off the main thread";
    runUntilIdle();
    ASSERT_TRUE(proxy->isWindowLoaded());
    EXPECT_TRUE(proxy->window()->isVisible());
    // Host, port and description must outlive the core's call, since the window reads them only in
    // a later turn of the loop.
    EXPECT_EQ(proxy->hostAddress(), "proxy.example");
    EXPECT_EQ(proxy->hostPort(), 3128u);
    EXPECT_EQ(proxy->hostDescription(), "Branch proxy");
}

} // namespace
} // namespace ptuitest
