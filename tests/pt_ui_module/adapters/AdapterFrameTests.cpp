// The core adapter frame: one holder creating the nine adapters, the shared
// accessors handing them out, every call asking for the core anew, and the
// core-absent answers before the host binds the core and after the module
// is gone.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KLUserServiceAdapter.h"
#include "adapters/KXBuddyHelperAdapter.h"
#include "adapters/KXFBAuthHelperAdapter.h"
#include "adapters/KXLogUICommandAdapter.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXSettingHelperAdapter.h"
#include "adapters/KXUserProfileAdapter.h"

#include <set>

namespace ptuitest {
namespace {

// Adds no set-up: the simulated core is attached but the module is not started, so each test
// decides when, or whether, startModule() runs.
class AdapterFrameTest : public AdapterTest {};

TEST_F(AdapterFrameTest, SharedAccessorsHandOutTheHoldersNineAdapters)
{
    using I = KXPTAppInterfaceAdapter;
    // Any accessor first: the holder and every adapter exist.
    KXUserProfileAdapter* profile = I::sharedUserProfileInstance();
    // Fetched after the profile accessor on purpose: asking for the holder first would hide an
    // accessor that fails to create it.
    I* holder = I::sharedInstance();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(I::sharedInstance(), holder);

    // Pointers to void let adapters of unrelated classes share one table and one set; only their
    // addresses matter here.
    struct Case {
        const char* name;
        const void* shared;
        const void* held;
    };
    const Case cases[] = {
        {"meeting helper", I::sharedMeetingHelperInstance(), holder->getMeetingHelper()},
        {"buddy helper", I::sharedBuddyHelperInstance(), holder->getBuddyHelper()},
        {"setting helper", I::sharedSettingHelperInstance(), holder->getSettingHelper()},
        {"social sign-in helper", I::sharedFBAuthHelperInstance(), holder->getFBAuthHelper()},
        {"user profile", profile, holder->getUserProfile()},
        {"app helper", I::sharedDARavHelperInstance(), holder->getDARavHelper()},
        {"command log", I::sharedUICommandInstance(), holder->getuiCommandHelper()},
        {"messenger", I::sharedMessengerAdapter(), holder->getMessengerHelper()},
        {"user service", I::sharedUserServiceAdapter(), holder->getUserService()},
    };
    // Comparing shared with held row by row would still pass if two getters returned the same
    // adapter. Nine different addresses in the set rule that out.
    std::set<const void*> distinct;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.held, nullptr);
        EXPECT_EQ(c.shared, c.held);
        distinct.insert(c.held);
    }
    EXPECT_EQ(distinct.size(), std::size(cases));
}

// The pointer is taken before the module starts and compared after start and after termination, so
// code may keep an adapter pointer across the module's whole life.
TEST_F(AdapterFrameTest, AdaptersOutliveTheModule)
{
    KXPTAppHelperAdapter* before = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    startModule();
    EXPECT_EQ(KXPTAppInterfaceAdapter::sharedDARavHelperInstance(), before);
    terminate();
    EXPECT_EQ(KXPTAppInterfaceAdapter::sharedDARavHelperInstance(), before);
}

TEST_F(AdapterFrameTest, WithoutTheAppSinkObjectEveryAdapterAnswersCoreAbsent)
{
    // Nothing of the module exists yet: no app-sink object, no core.
    EXPECT_EQ(KXAppAdapterBase::getptAppAPI(), nullptr);
    // Looking for the core without the app-sink object logs an assertion and returns null; it does
    // not stop the process.
    EXPECT_GE(assertLines("Assert failed: g_pPTUI. "), 1u);

    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->getptAppHelper(), nullptr);
    // Core-absent answers differ from method to method: 1 here, an empty text or false below, 102
    // for the login type, true for isPSTNDisable and -1 for the idle minutes. Callers see these
    // values, so no common default can replace them.
    EXPECT_EQ(app->showSettingDialog(1), 1);
    EXPECT_EQ(app->launchCallForWebStart(), 1);
    EXPECT_EQ(app->getForceUpdateMinVersion(), "");
    EXPECT_FALSE(app->pingWeb());

    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    EXPECT_EQ(profile->getLoginType(), 102);
    EXPECT_TRUE(profile->isPSTNDisable());
    EXPECT_EQ(profile->homeBackgroundPath(), "");
    EXPECT_EQ(KXPTAppInterfaceAdapter::sharedSettingHelperInstance()->getMessengerGoIdleInMinutes(), -1);
    EXPECT_EQ(KXPTAppInterfaceAdapter::sharedFBAuthHelperInstance()->getUIHandle(), nullptr);
    EXPECT_FALSE(KXPTAppInterfaceAdapter::sharedUserServiceAdapter()->getSSOProvides().has_value());
    // The simulated core is attached and could have recorded calls, so an empty recorder shows
    // that the adapters answered by themselves.
    EXPECT_TRUE(core().recorder().calls().empty());
}

TEST_F(AdapterFrameTest, EveryCallAsksForTheCoreAnew)
{
    startModule();
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    EXPECT_EQ(profile->getUserName(), "Demo User");
    // The user signs out: the profile goes, and the next call sees it.
    core().setAnswer(kAppAPI, 1, 36, ns::Value(false));
    EXPECT_EQ(profile->getUserName(), "");
    core().setAnswer(kAppAPI, 1, 36, ns::Value(true));
    EXPECT_EQ(profile->getUserName(), "Demo User");
    // Three getUserName() calls give three queries of slot 36, so the sign-in state is not cached
    // between calls. startModule() cleared the recorder, which keeps start-up queries out of the
    // count.
    EXPECT_EQ(callsTo(kAppAPI, 1, 36).size(), 3u);

    // Once the module is gone nothing reaches the core.
    terminate();
    // Cleared after termination, so that calls made while the module shuts down do not count
    // against the check below.
    core().recorder().clear();
    EXPECT_EQ(profile->getUserName(), "");
    EXPECT_FALSE(KXPTAppInterfaceAdapter::sharedDARavHelperInstance()->isLaunchedByWeb());
    EXPECT_EQ(callsOn(kAppAPI), 0u);
}

TEST_F(AdapterFrameTest, StringsCrossAsUtf8)
{
    startModule();
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Mixes two-byte and three-byte UTF-8 characters, so a conversion through a narrower character
    // set would change the text. It is checked in both directions: slot 108 returns it to the
    // adapter, slot 107 receives it.
    const std::string text = "Grüße aus Zürich ✓ 会议";
    core().setAnswer(kAppAPI, 1, 108, ns::Value(text));
    EXPECT_EQ(app->getURLByType(1), text);
    app->navWebWithDefaultBrowser(1, text);
    const auto calls = callsTo(kAppAPI, 1, 107);
    ASSERT_EQ(calls.size(), 1u);
    // Argument 0 is the URL type; the text follows at index 1.
    EXPECT_EQ(calls[0].arguments.at(1), ns::Value(text));
    EXPECT_EQ(KXAppAdapterBase::fromCoreString(KXAppAdapterBase::toCoreString("")), "");
}

TEST_F(AdapterFrameTest, ReleasingTheAdaptersCleansUpTheMessenger)
{
    // A holder of the test's own, so uninitialize() is not called on the shared one that other
    // tests in the process use.
    auto holder = ns::make<KXPTAppInterfaceAdapter>();
    KLMessengerAdapter* messenger = holder->getMessengerHelper();
    ASSERT_NE(messenger, nullptr);
    // Gives the messenger some state to lose; without it the empty id at the end would prove
    // nothing.
    messenger->setCachedMyUserId("demo.user@xmpp.corvane.example");
    holder->uninitialize();
    EXPECT_EQ(holder->getMeetingHelper(), nullptr);
    EXPECT_EQ(holder->getUserProfile(), nullptr);
    EXPECT_EQ(holder->getUserService(), nullptr);
    // Read through the pointer taken before uninitialize(), because the id is what shows that the
    // messenger was cleaned up. The messenger object must therefore outlive that call.
    EXPECT_EQ(messenger->cachedMyUserId(), "");
}

} // namespace
} // namespace ptuitest
