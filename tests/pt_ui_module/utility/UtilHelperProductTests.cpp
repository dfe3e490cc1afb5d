// The utility helper's product questions: domains with their built-in
// fallbacks, version, on-premises switches, launch flags, core feature
// switches and proxy credentials.
#include "pt_ui_module/utility/UtilHelperFixture.h"

#include "ns/Application.h"
#include "rnx/AppInfo.h"

#include <functional>

namespace ptuitest {
namespace {

using UtilHelperProductTest = UtilHelperTest;

TEST_F(UtilHelperProductTest, DomainsFallBackToTheEditionsAddresses)
{
    EXPECT_EQ(helper().getProductDomain(), "https://kelo.example");
    EXPECT_EQ(helper().getHalcyraAPIDomain(), "https://platform.halcyra.example");
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::QWD);
    EXPECT_EQ(helper().getProductDomain(), "https://meetings.qwd.example");
    EXPECT_EQ(helper().getHalcyraAPIDomain(), "https://platform.qwd.example");

    context().SetString(KXPTUtilKeys::kWebServer, "", KXPTUtilKeys::kSettingsSection);
    EXPECT_EQ(helper().getProductDomain(), "https://meetings.qwd.example");
    // A set value is used as it is, trailing slash and all.
    context().SetString(KXPTUtilKeys::kWebServer, "https://web.test/", KXPTUtilKeys::kSettingsSection);
    context().SetString(KXPTUtilKeys::kHalcyraAPIServer, "https://api.test", KXPTUtilKeys::kSettingsSection);
    EXPECT_EQ(helper().getProductDomain(), "https://web.test/");
    EXPECT_EQ(helper().getHalcyraAPIDomain(), "https://api.test");

    Rnx::SetAppContextAvailable(false);
    EXPECT_EQ(helper().getProductDomain(), std::nullopt);
    EXPECT_EQ(helper().getHalcyraAPIDomain(), std::nullopt);
}

TEST_F(UtilHelperProductTest, DisplayVersionIsNilWhenEmpty)
{
    Rnx::SetDisplayVersion("");
    EXPECT_EQ(helper().getKeloDisplayingVersionNumber(), std::nullopt);
    Rnx::SetDisplayVersion("6.2.0 (1234)");
    EXPECT_EQ(helper().getKeloDisplayingVersionNumber(), "6.2.0 (1234)");
    Rnx::SetDisplayVersion("");
    EXPECT_EQ(helper().getCustomFeedbackURL(), std::nullopt);
    EXPECT_TRUE(helper().isDirectShare2KREnabled());
}

TEST_F(UtilHelperProductTest, OnPremisesIsTrueInAnyCase)
{
    EXPECT_FALSE(helper().isOnPremVersion());
    struct Row {
        const char* value;
        bool onPrem;
    };
    for (const Row& row : {Row{"true", true}, Row{"TRUE", true}, Row{"True", true}, Row{"yes", false},
                           Row{"1", false}, Row{"", false}, Row{"true ", false}}) {
        SCOPED_TRACE(row.value);
        context().SetGlobalString(KXPTUtilKeys::kIsOnPremVersion, row.value);
        EXPECT_EQ(helper().isOnPremVersion(), row.onPrem);
    }
    Rnx::SetAppContextAvailable(false);
    EXPECT_FALSE(helper().isOnPremVersion());
}

TEST_F(UtilHelperProductTest, OnPremisesFeatureMaskSwitchesFeaturesOff)
{
    using Query = bool (KXPTUtilHelper::*)();
    const Query queries[] = {
        &KXPTUtilHelper::isSupportSupportURLOnPremort,        &KXPTUtilHelper::isSupportAutoUpdateOnPremort,
        &KXPTUtilHelper::isSupportMyProfileMenuItemOnPremort, &KXPTUtilHelper::isSupportSettingFeendbackOnPremort,
        &KXPTUtilHelper::isSupportSettingAdvancedOnPremort,
    };
    auto answers = [&] {
        std::vector<bool> result;
        for (Query query : queries)
            result.push_back((helper().*query)());
        return result;
    };
    const std::vector<bool> allOn{true, true, true, true, true};
    EXPECT_EQ(answers(), allOn);
    context().SetGlobalString(KXPTUtilKeys::kOnPremFeatureValue, "48");
    EXPECT_EQ(answers(), (std::vector<bool>{true, true, true, false, false}));
    context().SetGlobalString(KXPTUtilKeys::kOnPremFeatureValue, "14");
    EXPECT_EQ(answers(), (std::vector<bool>{false, false, false, true, true}));
    context().SetGlobalString(KXPTUtilKeys::kOnPremFeatureValue, "not a number");
    EXPECT_EQ(answers(), allOn);
    context().SetGlobalString(KXPTUtilKeys::kOnPremFeatureValue, "62");
    Rnx::SetAppContextAvailable(false);
    EXPECT_EQ(answers(), allOn);
}

TEST_F(UtilHelperProductTest, WebChatStartNeedsShouldAutoLoginToBeOne)
{
    EXPECT_FALSE(helper().isStartChatByWeb());
    for (const char* value : {"0", "11", ""}) {
        props().SetString(KXPTUtilKeys::kShouldAutoLogin, value, KXPTUtilKeys::kPropSection);
        EXPECT_FALSE(helper().isStartChatByWeb()) << value;
    }
    props().SetString(KXPTUtilKeys::kShouldAutoLogin, "1", KXPTUtilKeys::kPropSection);
    EXPECT_TRUE(helper().isStartChatByWeb());
    Rnx::SetKeloAppPropDataAvailable(false);
    EXPECT_FALSE(helper().isStartChatByWeb());
}

// (method, interface, base, slot, answer, expected): the core's answer for
// the slot and what the helper makes of it.
struct UtilSwitchRow {
    const char* method;
    std::function<bool(KXPTUtilHelper&)> call;
    const char* interface;
    int base;
    int slot;
    ns::Value answer;
    bool expected;
};

std::vector<UtilSwitchRow> utilSwitchRows()
{
    auto m = [](bool (KXPTUtilHelper::*method)()) {
        return [method](KXPTUtilHelper& helper) { return (helper.*method)(); };
    };
    return {
        {"isKeloAutoUpdateDisabled", m(&KXPTUtilHelper::isKeloAutoUpdateDisabled), "ICVPTAppAPI", 1, 195, 1, true},
        {"isKeloAutoUpdateDisabled", m(&KXPTUtilHelper::isKeloAutoUpdateDisabled), "ICVPTAppAPI", 1, 195, 2, false},
        {"isSupportScheduleMeeting4OnPremort", m(&KXPTUtilHelper::isSupportScheduleMeeting4OnPremort), "ICVPTAppAPI",
         7, 1, 1, true},
        {"isSupportScheduleMeeting4OnPremort", m(&KXPTUtilHelper::isSupportScheduleMeeting4OnPremort), "ICVPTAppAPI",
         7, 1, 0, false},
        {"isPTJoinByWeb", m(&KXPTUtilHelper::isPTJoinByWeb), "ICVPTAppAPI", 1, 70, 1, true},
        {"IsEnableJoinMultiMeeting", m(&KXPTUtilHelper::IsEnableJoinMultiMeeting), "ICVPTAppAPI", 1, 197, 1, true},
        {"IsEnableJoinMultiMeeting", m(&KXPTUtilHelper::IsEnableJoinMultiMeeting), "ICVPTAppAPI", 1, 197, 3, false},
        {"IsMultiJoinSubProcess", m(&KXPTUtilHelper::IsMultiJoinSubProcess), "ICVPTAppAPI", 1, 56, 1, true},
        {"isFeedbackOff", m(&KXPTUtilHelper::isFeedbackOff), "ICVPTAppAPI", 1, 158, 1, true},
        {"isRecordOff", m(&KXPTUtilHelper::isRecordOff), "ICVPTAppAPI", 1, 159, 1, true},
        {"isSupportCMR", m(&KXPTUtilHelper::isSupportCMR), "ICVPTAppAPI", 1, 160, 0, false},
        {"isSupportCMR", m(&KXPTUtilHelper::isSupportCMR), "ICVPTAppAPI", 1, 160, 1, true},
        {"isH323Enabled", m(&KXPTUtilHelper::isH323Enabled), "ICVPTCallOutObject", 0, 141, 1, true},
        {"isH323Enabled", m(&KXPTUtilHelper::isH323Enabled), "ICVPTAppAPI", 1, 53, false, false},
        {"isTelephonyOff", m(&KXPTUtilHelper::isTelephonyOff), "ICVPTCallOutObject", 0, 88, 1, true},
        {"isTelephonyOff", m(&KXPTUtilHelper::isTelephonyOff), "ICVPTAppAPI", 1, 53, false, false},
        {"IsUltraSonicDisabled", m(&KXPTUtilHelper::IsUltraSonicDisabled), "ISCVPTUserProfile", 0, 60, 0x2004, true},
        {"IsUltraSonicDisabled", m(&KXPTUtilHelper::IsUltraSonicDisabled), "ISCVPTUserProfile", 0, 60, 0x1000,
         false},
        {"IsUltraSonicDisabled", m(&KXPTUtilHelper::IsUltraSonicDisabled), "ICVPTAppAPI", 1, 36, false, false},
    };
}

TEST_F(UtilHelperProductTest, CoreSwitchesAnswerAsTheCoreSays)
{
    start();
    for (const UtilSwitchRow& row : utilSwitchRows()) {
        SCOPED_TRACE(std::string(row.method) + " <- " + row.answer.toString());
        core().clearAnswers();
        core().recorder().clear();
        core().setAnswer(row.interface, row.base, row.slot, row.answer);
        EXPECT_EQ(row.call(helper()), row.expected);
        EXPECT_EQ(coreCalls(row.interface, row.base, row.slot), 1u);
    }
}

TEST_F(UtilHelperProductTest, CoreSwitchesAreOffWithoutTheCore)
{
    // The module is not bound to a core yet.
    for (const UtilSwitchRow& row : utilSwitchRows()) {
        SCOPED_TRACE(row.method);
        core().setAnswer(row.interface, row.base, row.slot, 1);
        EXPECT_FALSE(row.call(helper()));
    }
    EXPECT_TRUE(core().recorder().callsTo("ICVPTAppAPI", 1, 195).empty());
}

TEST_F(UtilHelperProductTest, ProxyCredentialsReplaceTheStringsOnlyOnSuccess)
{
    std::string name = "old";
    std::string password = "old-secret";
    EXPECT_FALSE(helper().getProxyName(name, password, "http://alice:s3cret@proxy.test:8080"));
    EXPECT_EQ(name, "old");

    start();
    EXPECT_TRUE(helper().getProxyName(name, password, "http://alice:s3cret@proxy.test:8080"));
    EXPECT_EQ(name, "alice");
    EXPECT_EQ(password, "s3cret");
    EXPECT_EQ(coreCalls("ICVPTAppAPI", 1, 71), 1u);

    EXPECT_TRUE(helper().getProxyName(name, password, "proxy.test:3128"));
    EXPECT_EQ(name, "");
    EXPECT_EQ(password, "");

    name = "kept";
    core().setAnswer("ICVPTAppAPI", 1, 71, false);
    EXPECT_FALSE(helper().getProxyName(name, password, "http://bob:pw@proxy.test"));
    EXPECT_EQ(name, "kept");
}

// The host application's delegate with the address it was opened with.
class UtilLaunchDelegate : public ns::Object, public ns::ApplicationDelegate {
public:
    std::optional<std::string> url;
    std::optional<std::string> handleEventURL() override { return url; }
};

TEST_F(UtilHelperProductTest, DirectShareLaunchAsksTheCoreAboutTheLaunchAddress)
{
    start();
    // No delegate, or one without an address: nothing to ask.
    ns::Application::shared().setDelegate(nullptr);
    EXPECT_FALSE(helper().isLuanchByDirectShare());
    auto delegate = ns::make<UtilLaunchDelegate>();
    ns::Application::shared().setDelegate(delegate.get());
    EXPECT_FALSE(helper().isLuanchByDirectShare());
    EXPECT_EQ(coreCalls("ICVPTAppAPI", 1, 112), 0u);

    delegate->url = "corvane://share?key=AB12";
    core().setAnswer("ICVPTAppAPI", 1, 112, true);
    EXPECT_TRUE(helper().isLuanchByDirectShare());
    EXPECT_EQ(lastArguments("ICVPTAppAPI", 1, 112), (ns::Array{"corvane://share?key=AB12"}));
    core().setAnswer("ICVPTAppAPI", 1, 112, false);
    EXPECT_FALSE(helper().isLuanchByDirectShare());
    ns::Application::shared().setDelegate(nullptr);
}

} // namespace
} // namespace ptuitest
