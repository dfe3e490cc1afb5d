// The setting helper, social sign-in and user-service adapters: each method
// against its helper object's slot, what it answers while the core has no
// such helper, the idle minutes (-1 without the core, stored in the user
// setting either way), the restricted sign-in domains and the ordering of
// the single sign-on providers.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLUserServiceAdapter.h"
#include "adapters/KXFBAuthHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXSettingHelperAdapter.h"

#include "rnx/Policy.h"

#include <functional>

namespace ptuitest {
namespace {

// One call on a helper adapter with what should reach the helper and what should come back. Both
// tables use this layout and walkHelperRows runs it twice, with the helper and without.
struct HelperRow {
    // Used only to label failures, so one method can have two rows, such as showing and hiding the
    // window.
    const char* method;
    // Methods that return nothing are wrapped to give a nil Value, so they can be compared like
    // the others.
    std::function<ns::Value()> call;
    int slot;
    ns::Array arguments;
    // Nil means that no answer is scripted and the simulated helper replies by itself, as in the
    // generateGoogleLoginURL row.
    ns::Value answer;
    ns::Value expected;
    // What the method answers while the core has no such helper.
    ns::Value coreAbsent;
};

// The sign-in window's parent, opaque to the adapter.
int gSettingsTestParentWindow = 0;

// These three look up the shared adapter each time and follow the pointer without a check. The
// module therefore has to be started or initialised before they are called; building the tables
// does not call them, only running a row does.
KXSettingHelperAdapter& settingAdapter() { return *KXPTAppInterfaceAdapter::sharedSettingHelperInstance(); }
KXFBAuthHelperAdapter& fbAuthAdapter() { return *KXPTAppInterfaceAdapter::sharedFBAuthHelperInstance(); }
KLUserServiceAdapter& userServiceAdapter() { return *KXPTAppInterfaceAdapter::sharedUserServiceAdapter(); }

std::vector<HelperRow> settingRows()
{
    const ns::Value no(false);
    // Turns a pointer to a bool getter into a row's call. The inner lambda captures that pointer
    // by value, so it stays usable after this function has returned.
    auto flag = [](bool (KXSettingHelperAdapter::*method)()) {
        return [method] { return ns::Value((settingAdapter().*method)()); };
    };
    using S = KXSettingHelperAdapter;
    // Most flags are scripted true, so a default of false would be noticed. Without the helper the
    // login methods count as not disabled, and the idle time is -1, which cannot be mistaken for a
    // number of minutes.
    return {
        {"getStartWhenLaunchWindows", flag(&S::getStartWhenLaunchWindows), 1, {}, ns::Value(true), ns::Value(true), no},
        {"getShowOnlineUser", flag(&S::getShowOnlineUser), 2, {}, ns::Value(true), ns::Value(true), no},
        {"getShowProfilePicture", flag(&S::getShowProfilePicture), 8, {}, no, no, no},
        {"isGoogleLoginDisabled", flag(&S::isGoogleLoginDisabled), 22, {}, ns::Value(true), ns::Value(true), no},
        {"isFacebookLoginDisabled", flag(&S::isFacebookLoginDisabled), 23, {}, ns::Value(true), ns::Value(true), no},
        {"isSSOLoginDisable", flag(&S::isSSOLoginDisable), 24, {}, ns::Value(true), ns::Value(true), no},
        {"IsWorkEmailLoginDisabled", flag(&S::IsWorkEmailLoginDisabled), 25, {}, ns::Value(true), ns::Value(true), no},
        {"getMessengerGoIdleInMinutes", [] { return ns::Value(settingAdapter().getMessengerGoIdleInMinutes()); }, 27,
         {}, ns::Value(15), ns::Value(15), ns::Value(-1)},
    };
}

std::vector<HelperRow> fbAuthRows()
{
    const ns::Value no(false);
    const ns::Value empty("");
    // The adapter passes the parent window through untouched, so the address of a plain int will
    // do, and the rows expect that same address at the helper.
    void* parent = &gSettingsTestParentWindow;
    // The bool of showAuthWindow reaches the helper as 1 or 0. The two login links are requested
    // with an argument of 1, the two logout links with none. Rows ending in three empty braces
    // belong to methods that return nothing.
    return {
        {"initFacebookAuth", [parent] { return ns::Value(fbAuthAdapter().initFacebookAuth(parent)); }, 1,
         {simcore::pointerValue(parent)}, ns::Value(true), ns::Value(true), no},
        {"updateAuthWindow", [parent] { fbAuthAdapter().updateAuthWindow(parent); return ns::Value(); }, 2,
         {simcore::pointerValue(parent)}, {}, {}, {}},
        {"term", [] { fbAuthAdapter().term(); return ns::Value(); }, 4, {}, {}, {}, {}},
        {"navigateFBAuthURL", [] { return ns::Value(fbAuthAdapter().navigateFBAuthURL()); }, 5, {}, ns::Value(true),
         ns::Value(true), no},
        {"showAuthWindow (show)", [] { fbAuthAdapter().showAuthWindow(true); return ns::Value(); }, 6, {1}, {}, {}, {}},
        {"showAuthWindow (hide)", [] { fbAuthAdapter().showAuthWindow(false); return ns::Value(); }, 6, {0}, {}, {}, {}},
        {"generateFBLoginURL", [] { return ns::Value(fbAuthAdapter().generateFBLoginURL()); }, 7, {1},
         ns::Value("https://fb.example/login?s=1"), ns::Value("https://fb.example/login?s=1"), empty},
        {"generateFBLogoutURL", [] { return ns::Value(fbAuthAdapter().generateFBLogoutURL()); }, 8, {}, empty, empty, empty},
        {"generateGoogleLoginURL", [] { return ns::Value(fbAuthAdapter().generateGoogleLoginURL()); }, 9, {1}, {},
         ns::Value("https://corvane.example/google/signin"), empty},
        {"generateGoogleLogoutURL", [] { return ns::Value(fbAuthAdapter().generateGoogleLogoutURL()); }, 10, {},
         ns::Value("https://google.example/out"), ns::Value("https://google.example/out"), empty},
    };
}

// Walks rows against one helper object: with the helper present each row's
// operation is called once with its arguments and its answer converted;
// without it (the app interface's slot answering false) each row answers
// its core-absent value and the helper is never called.
void walkHelperRows(simcore::SimCore& core, const std::vector<HelperRow>& rows, const char* helper, int appBase,
                    int appSlot)
{
    // First pass, with the helper present. Each row starts from a clean state, so the order of the
    // rows does not affect the scripted answers.
    for (const HelperRow& row : rows) {
        SCOPED_TRACE(row.method);
        core.clearAnswers();
        // Setting a nil answer is avoided so that the helper's own reply stays in force.
        if (!row.answer.isNil())
            core.setAnswer(helper, 0, row.slot, row.answer);
        // Cleared just before the call, so the exact counts below belong to this row alone.
        core.recorder().clear();
        EXPECT_EQ(row.call(), row.expected);
        const auto calls = core.recorder().callsTo(helper, 0, row.slot);
        // The assertion protects the access to calls[0]. If it fails it leaves this function, and
        // the remaining rows are not run.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(ns::Value(calls[0].arguments), ns::Value(row.arguments));
        // Exactly one fetch per call shows that the adapter does not keep the helper between
        // calls. That is what lets the second pass take the helper away without restarting the
        // module.
        EXPECT_EQ(core.recorder().count("ICVPTAppAPI", appBase, appSlot), 1u) << "helper fetched anew";
    }
    // Second pass. The missing helper is scripted once and the recorder is cleared once, so the
    // loop at the end covers the calls of the whole pass.
    core.clearAnswers();
    core.setAnswer("ICVPTAppAPI", appBase, appSlot, ns::Value(false));
    core.recorder().clear();
    for (const HelperRow& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " without the helper");
        EXPECT_EQ(row.call(), row.coreAbsent);
    }
    for (const auto& call : core.recorder().calls())
        EXPECT_NE(call.interface, helper) << call.description();
}

// Builds a provider record in the form the simulated user service hands out. Either text may be
// empty, which the tests use for incomplete records.
ns::Value ssoProvider(const char* site, const char* name)
{
    return ns::Value(ns::Dict{{"site", ns::Value(site)}, {"name", ns::Value(name)}});
}

// Keeps the order of the list, since the order is what the caller checks.
std::vector<std::string> ssoNames(const ns::Array& providers)
{
    std::vector<std::string> names;
    for (const ns::Value& provider : providers)
        names.push_back(provider[kSSONameKey].toString());
    return names;
}

class SettingsAdapterTest : public AdapterTest {};

TEST_F(SettingsAdapterTest, SettingHelperMethodsFollowTheirSlots)
{
    startModule();
    // 1 and 11 are the base and slot where the app interface hands out this helper.
    walkHelperRows(core(), settingRows(), "ICVPTSettingHelper", 1, 11);
}

TEST_F(SettingsAdapterTest, SocialSignInMethodsFollowTheirSlots)
{
    startModule();
    walkHelperRows(core(), fbAuthRows(), "IFBAuthHelper", 1, 35);
}

TEST_F(SettingsAdapterTest, SignInWindowHandleComesFromTheHelper)
{
    startModule();
    // Before sign-in is set up the helper is still asked and has no window to give. That is why
    // the count below is 2 and not 1.
    EXPECT_EQ(fbAuthAdapter().getUIHandle(), nullptr);
    ASSERT_TRUE(fbAuthAdapter().initFacebookAuth(&gSettingsTestParentWindow));
    void* handle = fbAuthAdapter().getUIHandle();
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(core().recorder().count("IFBAuthHelper", 0, 3), 2u);
    // Ending the sign-in takes the handle away again, even though the helper itself is still
    // there.
    fbAuthAdapter().term();
    EXPECT_EQ(fbAuthAdapter().getUIHandle(), nullptr);

    core().setAnswer(kAppAPI, 1, 35, ns::Value(false));
    EXPECT_EQ(fbAuthAdapter().getUIHandle(), nullptr);
}

TEST_F(SettingsAdapterTest, IdleMinutesAreMinusOneWithoutTheCoreButStillStored)
{
    // The host never bound the core.
    ASSERT_NE(init(), nullptr);
    // Here the core was not bound at all, unlike the table rows, where only the helper is missing.
    // The answer is -1 in both cases.
    EXPECT_EQ(settingAdapter().getMessengerGoIdleInMinutes(), -1);
    settingAdapter().setMessengerGoIdleInMinutes(20);
    int32_t stored = 0;
    // The value is read back from the user setting and not through the getter, which would still
    // say -1. The query returns 1 when it finds the setting.
    ASSERT_EQ(Rnx::QueryUserSettingAsInt32(KXSettingHelperAdapter::kMessengerGoIdleMinutesSetting, stored), 1);
    EXPECT_EQ(stored, 20);
    EXPECT_EQ(callsOn(kAppAPI), 0u);
}

TEST_F(SettingsAdapterTest, RestrictedSignInDomainsSplitAtAmpersandsAndSemicolons)
{
    startModule();
    struct Case {
        const char* domains;
        std::optional<std::vector<std::string>> expected;
    };
    // Both separators count equally and each one splits, so "b.example&&c.example" has an empty
    // piece in the middle and ";" gives two. An empty text is the exception: it gives no list at
    // all rather than a list with one empty piece.
    const Case cases[] = {
        // Empty pieces are kept.
        {"a.example;b.example&&c.example",
         std::vector<std::string>{"a.example", "b.example", "", "c.example"}},
        {"only.example", std::vector<std::string>{"only.example"}},
        {";", std::vector<std::string>{"", ""}},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domains);
        core().setAnswer("ICVPTSettingHelper", 0, 28, ns::Value(c.domains));
        EXPECT_EQ(settingAdapter().getRestrctedLoginDomainArray(), c.expected);
    }
    // A missing helper gives the same answer as an empty text.
    core().setAnswer(kAppAPI, 1, 11, ns::Value(false));
    EXPECT_EQ(settingAdapter().getRestrctedLoginDomainArray(), std::nullopt);
}

TEST_F(SettingsAdapterTest, ProvidersOrderedByNameRegardlessOfCase)
{
    startModule();
    // The demo account's providers.
    auto providers = userServiceAdapter().getSSOProvides();
    ASSERT_TRUE(providers.has_value());
    ASSERT_EQ(providers->size(), 2u);
    EXPECT_EQ(providers->at(0)[kSSOSiteKey], ns::Value("acme"));
    EXPECT_EQ(providers->at(0)[kSSONameKey], ns::Value("Acme Corp"));

    // Five records go in and three come out, because the one without a site and the one without a
    // name are dropped. Comparing by bytes would put "Charlie" before "bravo", as capitals sort
    // first; ignoring case puts "bravo" in the middle.
    core().setAnswer("IKeloUserService", 0, 0,
                     ns::Value(ns::Array{ssoProvider("c", "Charlie"), ssoProvider("b", "bravo"),
                                         ssoProvider("", "No site"), ssoProvider("nameless", ""),
                                         ssoProvider("a", "Alpha")}));
    providers = userServiceAdapter().getSSOProvides();
    ASSERT_TRUE(providers.has_value());
    EXPECT_EQ(ssoNames(*providers), (std::vector<std::string>{"Alpha", "bravo", "Charlie"}));
    // The site has to move together with its name when the list is sorted.
    EXPECT_EQ(providers->at(1)[kSSOSiteKey], ns::Value("b"));
}

TEST_F(SettingsAdapterTest, ProviderListAnswers)
{
    startModule();
    struct Case {
        const char* name;
        ns::Value answer;
        // No value means that no list is returned, which is different from a returned list of size
        // 0.
        std::optional<size_t> providers;
        bool everTried;
    };
    // False and an empty array both give no list, and everTriedGetSSOProviders is what tells them
    // apart. Incomplete records are dropped after the list has been accepted, so the result is an
    // empty list.
    const Case cases[] = {
        {"never fetched", ns::Value(false), std::nullopt, false},
        {"fetched, none offered", ns::Value(ns::Array{}), std::nullopt, true},
        // Every record lacks a site or a name: an empty list, not none.
        {"only incomplete records", ns::Value(ns::Array{ssoProvider("", "X"), ssoProvider("y", "")}), size_t{0},
         true},
        {"one provider", ns::Value(ns::Array{ssoProvider("z", "Zeta")}), size_t{1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IKeloUserService", 0, 0, c.answer);
        const auto providers = userServiceAdapter().getSSOProvides();
        EXPECT_EQ(providers.has_value(), c.providers.has_value());
        // Sizes are compared only when both sides hold a list; the line above already reports a
        // mismatch.
        if (providers && c.providers) {
            EXPECT_EQ(providers->size(), *c.providers);
        }
        EXPECT_EQ(userServiceAdapter().everTriedGetSSOProviders(), c.everTried);
    }

    // The answer of the user service is returned as it is, whether or not it started fetching.
    for (bool started : {true, false}) {
        core().setAnswer("IKeloUserService", 0, 1, ns::Value(started));
        EXPECT_EQ(userServiceAdapter().fetchSSOSites(), started);
    }
    EXPECT_EQ(callsTo("IKeloUserService", 0, 1).size(), 2u);
    // The user service is fetched anew for each call: two calls for each of the four cases and two
    // fetches of the sites, 4 * 2 + 2 = 10.
    EXPECT_EQ(callsTo(kAppAPI, 6, 5).size(), 2u * std::size(cases) + 2u);
}

TEST_F(SettingsAdapterTest, WithoutTheUserServiceNothingIsOffered)
{
    startModule();
    // Takes away the user service while the core stays bound. The three methods must then answer
    // by themselves, and the final count shows that the service was not called.
    core().setAnswer(kAppAPI, 6, 5, ns::Value(false));
    EXPECT_FALSE(userServiceAdapter().getSSOProvides().has_value());
    EXPECT_FALSE(userServiceAdapter().everTriedGetSSOProviders());
    EXPECT_FALSE(userServiceAdapter().fetchSSOSites());
    EXPECT_EQ(callsOn("IKeloUserService"), 0u);
}

} // namespace
} // namespace ptuitest
