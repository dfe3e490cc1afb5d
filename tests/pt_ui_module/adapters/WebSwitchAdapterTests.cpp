// The app helper adapter's web pages, versions, web start, feedback,
// language and feature switches: each method against its core slot, with
// the arguments that reach the core, the answer converted back, and what
// it answers while the core is not bound.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "updates/KLForceUpdateParam.h"

#include "ns/Locale.h"

#include <functional>

namespace ptuitest {
namespace {

using WebCall = std::function<ns::Value(KXPTAppHelperAdapter&)>;

// Describes one call of an adapter method from both sides: what the caller gets and what the core
// sees. The same rows also serve the test without a core, which uses only the call and coreAbsent.
struct WebSwitchRow {
    const char* method;
    WebCall call;
    // The operation that must be called, with its recorded arguments.
    const char* interface;
    // Base and slot together pick the operation within the interface; slot numbers repeat across
    // bases, so neither is enough alone.
    int base;
    int slot;
    // Compared as a whole, so number, order and type of the arguments count, including those that
    // the adapter adds by itself.
    ns::Array arguments;
    // The core's answer (nil: the simulated core's default) and what the
    // method must make of it.
    ns::Value answer;
    // Differs from the answer where the method interprets it: isAsyncAvaiable turns 0 into true
    // and both 1 and -1 into false.
    ns::Value expected;
    // What the method answers while the core is not bound.
    ns::Value coreAbsent;
};

// Rows for another interface name it in place, as the two ICVPTFeatureOption rows do.
const char* const kWebAppAPI = "ICVPTAppAPI";

// Builds the answer of slot 129. checkforUpdates needs both numbers to be 1: (1, 1) gives true,
// while (1, 2) and (0, 1) give false.
ns::Dict webUpdateCheck(int result, int state)
{
    return ns::Dict{{"result", ns::Value(result)}, {"state", ns::Value(state)}};
}

// A method whose answer depends on the core's result has several rows, told apart by the words in
// brackets. Each row stands alone, so their order does not matter.
std::vector<WebSwitchRow> webSwitchRows()
{
    using A = KXPTAppHelperAdapter;
    // Stands for the answer, the result or the value without a core, depending on its column.
    // Where a row has it in all three, as enableCloudSwitch does, only the recorded call proves
    // that the core was asked.
    const ns::Value no(false);
    const ns::Value empty("");
    // An empty pair of braces means "no arguments" in the arguments column but "keep the default
    // answer" in the answer column. Some recorded arguments are filled in by the adapter:
    // showSettingDialog(3) arrives as 3, 0, 0, and sendFeedback adds 0 or 1 for the leave dialog
    // and an empty dictionary. Methods that return a result number answer 1 without a core, so
    // their rows use 4 or 0 as the core's answer to keep the cases apart.
    return {
        // Web pages and addresses.
        {"showSettingDialog", [](A& a) { return ns::Value(a.showSettingDialog(3)); }, kWebAppAPI, 1, 105,
         {3, 0, 0}, ns::Value(4), ns::Value(4), ns::Value(1)},
        {"navWebWithDefaultBrowser",
         [](A& a) { return ns::Value(a.navWebWithDefaultBrowser(2, "https://corvane.example/help")); }, kWebAppAPI, 1,
         107, {2, "https://corvane.example/help"}, ns::Value(0), ns::Value(0), ns::Value(1)},
        {"getURLByType", [](A& a) { return ns::Value(a.getURLByType(A::kURLTypeSSOLogout)); }, kWebAppAPI, 1, 108,
         {9}, ns::Value("https://sso.corvane.example/out"), ns::Value("https://sso.corvane.example/out"), empty},
        {"getURLByType (none)", [](A& a) { return ns::Value(a.getURLByType(77)); }, kWebAppAPI, 1, 108, {77}, empty,
         empty, empty},
        {"getKeloDomain", [](A& a) { return ns::Value(a.getKeloDomain()); }, kWebAppAPI, 1, 109, {0}, {},
         ns::Value("corvane.example"), empty},
        {"pingWeb", [](A& a) { return ns::Value(a.pingWeb()); }, kWebAppAPI, 1, 1, {}, ns::Value(true),
         ns::Value(true), no},
        // Versions and updates.
        {"getVersionString", [](A& a) { return ns::Value(a.getVersionString()); }, kWebAppAPI, 1, 120, {}, {},
         ns::Value("5.4.1 (2210)"), empty},
        {"getLatestVersionString", [](A& a) { return ns::Value(a.getLatestVersionString()); }, kWebAppAPI, 1, 121,
         {}, ns::Value("5.6.0"), ns::Value("5.6.0"), empty},
        {"GetLatestVersionReleaseNote", [](A& a) { return ns::Value(a.GetLatestVersionReleaseNote()); }, kWebAppAPI,
         1, 122, {}, empty, empty, empty},
        {"checkforUpdates (newer found)", [](A& a) { return ns::Value(a.checkforUpdates()); }, kWebAppAPI, 1, 129,
         {1, 0}, ns::Value(webUpdateCheck(1, 1)), ns::Value(true), no},
        {"checkforUpdates (ran, other state)", [](A& a) { return ns::Value(a.checkforUpdates()); }, kWebAppAPI, 1,
         129, {1, 0}, ns::Value(webUpdateCheck(1, 2)), no, no},
        {"checkforUpdates (did not run)", [](A& a) { return ns::Value(a.checkforUpdates()); }, kWebAppAPI, 1, 129,
         {1, 0}, ns::Value(webUpdateCheck(0, 1)), no, no},
        {"getForceUpdateMinVersion", [](A& a) { return ns::Value(a.getForceUpdateMinVersion()); }, kWebAppAPI, 1,
         214, {}, ns::Value("5.2.0"), ns::Value("5.2.0"), empty},
        {"getForceUpdateMinVersion (none)", [](A& a) { return ns::Value(a.getForceUpdateMinVersion()); },
         kWebAppAPI, 1, 214, {}, empty, empty, empty},
        // Web start and launch by URL.
        {"needDoWebStart", [](A& a) { return ns::Value(a.needDoWebStart()); }, kWebAppAPI, 1, 130, {},
         ns::Value(true), ns::Value(true), no},
        {"launchCallForWebStart", [](A& a) { return ns::Value(a.launchCallForWebStart()); }, kWebAppAPI, 1, 131, {},
         ns::Value(0), ns::Value(0), ns::Value(1)},
        {"isLaunchedByWeb", [](A& a) { return ns::Value(a.isLaunchedByWeb()); }, kWebAppAPI, 1, 69, {},
         ns::Value(true), ns::Value(true), no},
        {"isLaunchDirectShareByURL",
         [](A& a) { return ns::Value(a.isLaunchDirectShareByURL("corvane://share?key=4711")); }, kWebAppAPI, 1, 112,
         {"corvane://share?key=4711"}, ns::Value(true), ns::Value(true), no},
        {"HandleExternalSchemaAction (acted)",
         [](A& a) { return ns::Value(a.HandleExternalSchemaAction("corvane://join?confno=42")); }, kWebAppAPI, 6, 29,
         {"corvane://join?confno=42"}, ns::Value(1), ns::Value(true), no},
        {"HandleExternalSchemaAction (other result)",
         [](A& a) { return ns::Value(a.HandleExternalSchemaAction("corvane://x")); }, kWebAppAPI, 6, 29,
         {"corvane://x"}, ns::Value(2), no, no},
        // Feedback.
        {"sendFeedback", [](A& a) { return ns::Value(a.sendFeedback("Clear audio")); }, kWebAppAPI, 1, 115,
         {"Clear audio", 0, ns::Dict{}}, ns::Value(true), ns::Value(true), no},
        {"sendFeedback:fromConfLeaveDialog:",
         [](A& a) { return ns::Value(a.sendFeedback("Echo on the line", true)); }, kWebAppAPI, 1, 115,
         {"Echo on the line", 1, ns::Dict{}}, no, no, no},
        // Feature switches.
        {"isGoogleCalenderOFF", [](A& a) { return ns::Value(a.isGoogleCalenderOFF()); }, kWebAppAPI, 1, 163, {},
         ns::Value(true), ns::Value(true), no},
        {"isAutoResponseON", [](A& a) { return ns::Value(a.isAutoResponseON()); }, kWebAppAPI, 1, 164, {},
         ns::Value(true), ns::Value(true), no},
        {"isCNMeetingON", [](A& a) { return ns::Value(a.isCNMeetingON()); }, kWebAppAPI, 1, 165, {},
         ns::Value(true), ns::Value(true), no},
        {"isSignedInUserMeetingOn", [](A& a) { return ns::Value(a.isSignedInUserMeetingOn()); }, kWebAppAPI, 1,
         166, {}, ns::Value(true), ns::Value(true), no},
        {"isSpecifiedDomainsMeetingOn", [](A& a) { return ns::Value(a.isSpecifiedDomainsMeetingOn()); },
         kWebAppAPI, 1, 167, {}, ns::Value(true), ns::Value(true), no},
        {"enableCloudSwitch", [](A& a) { return ns::Value(a.enableCloudSwitch()); }, kWebAppAPI, 1, 93, {}, no, no,
         no},
        {"isAsyncAvaiable (0)", [](A& a) { return ns::Value(a.isAsyncAvaiable()); }, kWebAppAPI, 6, 33, {},
         ns::Value(0), ns::Value(true), no},
        {"isAsyncAvaiable (1)", [](A& a) { return ns::Value(a.isAsyncAvaiable()); }, kWebAppAPI, 6, 33, {},
         ns::Value(1), no, no},
        {"isAsyncAvaiable (-1)", [](A& a) { return ns::Value(a.isAsyncAvaiable()); }, kWebAppAPI, 6, 33, {},
         ns::Value(-1), no, no},
        {"isSupportAlternativeHost", [](A& a) { return ns::Value(a.isSupportAlternativeHost()); },
         "ICVPTFeatureOption", 0, 0, {}, ns::Value(true), ns::Value(true), no},
        {"isSupportHideWebinarID", [](A& a) { return ns::Value(a.isSupportHideWebinarID()); }, "ICVPTFeatureOption",
         0, 2, {}, ns::Value(true), ns::Value(true), no},
    };
}

class WebSwitchAdapterTest : public AdapterTest {
protected:
    // Fetches the shared helper on each use. It is dereferenced unchecked, so it has to exist even
    // when the core was not bound.
    KXPTAppHelperAdapter& adapter() { return *KXPTAppInterfaceAdapter::sharedDARavHelperInstance(); }
};

TEST_F(WebSwitchAdapterTest, EachMethodCallsItsSlotAndConvertsTheAnswer)
{
    startModule();
    for (const WebSwitchRow& row : webSwitchRows()) {
        SCOPED_TRACE(row.method);
        // Several rows share a slot, and a row with a nil answer sets none. An answer left over
        // from an earlier row would otherwise replace the default it relies on.
        core().clearAnswers();
        if (!row.answer.isNil())
            core().setAnswer(row.interface, row.base, row.slot, row.answer);
        // Cleared last before the call, so that the count below covers this method only.
        core().recorder().clear();
        EXPECT_EQ(row.call(adapter()), row.expected);
        const auto calls = callsTo(row.interface, row.base, row.slot);
        // Guards the access to calls[0]. A failure here ends the whole test, so the rows after it
        // are not run.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(ns::Value(calls[0].arguments), ns::Value(row.arguments));
    }
}

TEST_F(WebSwitchAdapterTest, CoreAbsentAnswersWithoutCallingTheCore)
{
    // The module is loaded but the host never bound the core.
    ASSERT_NE(init(), nullptr);
    // No answers are prepared: whatever a method returns here has to come from the adapter itself.
    for (const WebSwitchRow& row : webSwitchRows()) {
        SCOPED_TRACE(row.method);
        EXPECT_EQ(row.call(adapter()), row.coreAbsent);
    }
    EXPECT_EQ(callsOn(kAppAPI), 0u);
}

// The feature options are an object that the app interface hands out through slot 52 of base 6.
// Here it answers false, so there is no object to ask.
TEST_F(WebSwitchAdapterTest, FeatureSwitchesAreOffWithoutTheFeatureOptions)
{
    startModule();
    core().setAnswer(kAppAPI, 6, 52, ns::Value(false));
    // Both switches are set to yes on purpose. If the adapter reached the options all the same,
    // the checks below would see true.
    core().setAnswer("ICVPTFeatureOption", 0, 0, ns::Value(true));
    core().setAnswer("ICVPTFeatureOption", 0, 2, ns::Value(true));
    EXPECT_FALSE(adapter().isSupportAlternativeHost());
    EXPECT_FALSE(adapter().isSupportHideWebinarID());
    // One request for each of the two methods: the missing object is looked for again on every
    // call and not remembered.
    EXPECT_EQ(callsTo(kAppAPI, 6, 52).size(), 2u);
    EXPECT_EQ(callsOn("ICVPTFeatureOption"), 0u);
}

// An empty text is stopped in the adapter, so neither operation sees it.
TEST_F(WebSwitchAdapterTest, DirectShareAndLanguageNeedAText)
{
    startModule();
    EXPECT_FALSE(adapter().isLaunchDirectShareByURL(""));
    adapter().setLanguageID("");
    EXPECT_TRUE(callsTo(kAppAPI, 1, 112).empty());
    EXPECT_TRUE(callsTo(kAppAPI, 1, 171).empty());

    adapter().setLanguageID("de");
    const auto calls = callsTo(kAppAPI, 1, 171);
    // The recording was not cleared after the empty call, so a count of one covers both calls:
    // only "de" was sent.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(ns::Value(calls[0].arguments), ns::Value(ns::Array{"de"}));
}

// Checks which parts of the parameter object reach the core, and in which places.
TEST_F(WebSwitchAdapterTest, ForcedUpdateRecordCarriesTheMeetingAndItsPassword)
{
    startModule();
    struct Case {
        const char* name;
        // Needs 64 bits: 98765432101 is far above 4294967295, the largest unsigned 32-bit number,
        // so a narrower type on the way would change it.
        int64_t meetingNo;
        const char* password;
        // The meeting number comes first and the password last. Without a password the last place
        // still exists and holds an empty text, so the count stays at five.
        ns::Array recorded;
    };
    const Case cases[] = {
        {"with password", 98765432101, "s3cret", {int64_t{98765432101}, 0, "", "", "s3cret"}},
        {"without password", 5550001, "", {int64_t{5550001}, 0, "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().recorder().clear();
        auto param = ns::make<KLForceUpdateParam>();
        param->setMeetingNo(c.meetingNo);
        param->setMeetPassword(c.password);
        // Version and link are set to values that would be easy to spot, yet the expected
        // arguments hold neither. They do not travel with this call.
        param->setMinClientVersion("9.9.9");
        param->setWebClientLink("https://corvane.example/wc");
        adapter().confirmToForceUpdate(param.get());
        const auto calls = callsTo(kAppAPI, 3, 49);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(ns::Value(calls[0].arguments), ns::Value(c.recorded));
    }
    core().recorder().clear();
    adapter().confirmToForceUpdate(nullptr);
    // A null parameter is accepted and sends nothing, not even an empty record.
    EXPECT_TRUE(callsTo(kAppAPI, 3, 49).empty());
}

// Covers two separate messages to the domain object: slot 4 carries whether the locale's country
// is China, slot 2 carries the domain choice.
TEST_F(WebSwitchAdapterTest, DomainObjectIsToldTheLocaleAndTheDomain)
{
    startModule();
    struct Case {
        const char* locale;
        // The flag travels as a number. Only the country part decides: "en_cn" gives 1 despite its
        // language, and "en" gives 0 because it has no country.
        int64_t china;
    };
    // The country code is compared upper-cased.
    for (const Case& c : {Case{"zh_CN", 1}, Case{"en_cn", 1}, Case{"de_DE", 0}, Case{"en", 0}}) {
        SCOPED_TRACE(c.locale);
        ns::Locale::setCurrent(ns::Locale(c.locale));
        core().recorder().clear();
        adapter().initCurrentLocale();
        const auto calls = callsTo("ICVPTDomainObject", 0, 4);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(ns::Value(calls[0].arguments), ns::Value(ns::Array{c.china}));
    }
    // Takes the override back, so that later tests do not run under the last locale of the loop.
    ns::Locale::setCurrent(std::nullopt);

    core().recorder().clear();
    adapter().setCurrentDomain(true);
    adapter().setCurrentDomain(false);
    const auto calls = callsTo("ICVPTDomainObject", 0, 2);
    ASSERT_EQ(calls.size(), 2u);
    // The choice is not sent as a plain 0 or 1: true becomes 2 and false becomes 0.
    EXPECT_EQ(ns::Value(calls[0].arguments), ns::Value(ns::Array{2}));
    EXPECT_EQ(ns::Value(calls[1].arguments), ns::Value(ns::Array{0}));

    // Without the domain object nothing is sent.
    core().setAnswer(kAppAPI, 1, 34, ns::Value(false));
    // The object's earlier calls must be dropped first, since the check below counts everything
    // recorded on it.
    core().recorder().clear();
    adapter().initCurrentLocale();
    adapter().setCurrentDomain(true);
    EXPECT_EQ(callsOn("ICVPTDomainObject"), 0u);
}

// These methods can still be called, but they have no effect on the core, and setSettingsFromURL
// answers false even for a well-formed address.
TEST_F(WebSwitchAdapterTest, MethodsKeptForCallersDoNothing)
{
    startModule();
    EXPECT_FALSE(adapter().setSettingsFromURL("corvane://settings?video=off"));
    adapter().NotifySystemSleepWakeStatus(1);
    // Looks at the whole recording and not at one slot, so a call to any interface would fail. It
    // also needs the recording to be empty once startModule() is done.
    EXPECT_TRUE(core().recorder().calls().empty());
}

} // namespace
} // namespace ptuitest
