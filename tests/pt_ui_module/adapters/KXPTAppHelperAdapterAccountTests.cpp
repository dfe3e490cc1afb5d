// The app helper adapter's sign-in and account methods against the
// simulated core: what reaches the core, what comes back, the argument
// guards and the answers without the core.
#include "pt_ui_module/adapters/AdapterCaseTable.h"

namespace ptuitest {
namespace {

using A = KXPTAppHelperAdapter;
using ns::Array;
using ns::Dict;
using ns::Value;

// The rows for getHALLastLoginErr compare whole strings, so these four texts must match the
// adapter's wording letter for letter, punctuation included. This one is expected for error code 1
// when the method is asked with true.
constexpr const char* kPhoneOrPasswordText =
    "The phone number or password is incorrect. Please try to log in again or reset your password.";
// Expected for the same error code 1 when the method is asked with false, so the caller's flag
// picks the wording and not the core's answer.
constexpr const char* kEmailOrPasswordText =
    "The email or password is incorrect. Please try to log in again or reset your password.";
constexpr const char* kNetworkText = "Please check your network connection and try again.";
// The adapter appends "Error Code:" and the core's code with no space between, so code 2 with "E7"
// must end in "contact support.Error Code:E7".
constexpr const char* kLoginFailedText = "Login failed. Please try again later or contact support.";

// Rows for the own account, Facebook and Google. The core answers 7, 3, 4, 5 and 6 differ from the
// plain 0, so a result that was really passed through can be told from a default one.
std::vector<AdapterCase> ownAccountCases()
{
    // A row holds a label, the base and slot of the core call, the adapter call, the core's
    // scripted answer, the arguments the core must receive, the expected result and the result
    // without a core. An empty Value() as the answer leaves the simulated core to its own: the
    // saved user name is then kDemoUserId and the saved password is empty. The argument lists also
    // pin what the adapter adds itself. A Facebook sign-in without a lifetime sends 3600, while an
    // explicit 120 goes through unchanged, and Google tokens travel in a six-field record followed
    // by 0.
    return {
        {"LoginKeloWithEmail", 1, 83, [](A& a) { return Value(a.LoginKeloWithEmail("ann@corvane.example", "pw-1", true)); },
         Value(7), Array{"ann@corvane.example", "pw-1", 1}, Value(7), Value(0)},
        {"LoginKeloWithEmail, not remembered", 1, 83,
         [](A& a) { return Value(a.LoginKeloWithEmail("ann@corvane.example", "pw-1", false)); }, Value(),
         Array{"ann@corvane.example", "pw-1", 0}, Value(0), Value(0)},
        {"getSavedKeloUserName", 1, 85, [](A& a) { return adapterText(a.getSavedKeloUserName()); },
         Value(Dict{{"userName", Value("ann")}, {"password", Value("pw-2")}}), Array{}, Value("ann"), Value("")},
        {"getSavedKeloUserName, demo account", 1, 85, [](A& a) { return adapterText(a.getSavedKeloUserName()); },
         Value(), Array{}, Value(simcore::SimCVPTAppAPI::kDemoUserId), Value("")},
        {"getSavedKeloUserPassword", 1, 85, [](A& a) { return adapterText(a.getSavedKeloUserPassword()); },
         Value(Dict{{"userName", Value("ann")}, {"password", Value("pw-2")}}), Array{}, Value("pw-2"), Value("")},
        {"getSavedKeloUserPassword, none saved", 1, 85, [](A& a) { return adapterText(a.getSavedKeloUserPassword()); },
         Value(), Array{}, Value(""), Value("")},
        {"LoginFacebookWithLocalToken", 1, 59, [](A& a) { return Value(a.LoginFacebookWithLocalToken()); }, Value(3),
         Array{0, 0}, Value(3), Value(0)},
        {"loginFacebookWithUserIDAndToken", 1, 60,
         [](A& a) { return Value(a.loginFacebookWithUserIDAndToken("fb-1", "tok")); }, Value(),
         Array{"fb-1", "tok", 3600, 0}, Value(0), Value(0)},
        {"loginFacebookWithUserID, no user id", 1, 60,
         [](A& a) { return Value(a.loginFacebookWithUserID("", "tok", 120)); }, Value(4), Array{"", "tok", 120, 0},
         Value(4), Value(0)},
        {"LoginGoogleWithLocalToken", 1, 76, [](A& a) { return Value(a.LoginGoogleWithLocalToken()); }, Value(),
         Array{0, 0}, Value(0), Value(0)},
        {"LoginGoogleWithAuthorizationCode", 1, 77,
         [](A& a) { return Value(a.LoginGoogleWithAuthorizationCode("code-1")); }, Value(5), Array{"code-1", 0},
         Value(5), Value(0)},
        {"LoginGoogleWithAuthCode, encrypted", 1, 77,
         [](A& a) { return Value(a.LoginGoogleWithAuthCode("code-2", true)); }, Value(), Array{"code-2", 1}, Value(0),
         Value(0)},
        {"LoginGoogleWithAccessToken", 1, 78,
         [](A& a) { return Value(a.LoginGoogleWithAccessToken("access", "refresh")); }, Value(6),
         Array{Array{"access", "refresh", "", 0, "", ""}, 0}, Value(6), Value(0)},
        {"LoginGoogleWithAccessToken, refresh token only", 1, 78,
         [](A& a) { return Value(a.LoginGoogleWithAccessToken("", "refresh")); }, Value(),
         Array{Array{"", "refresh", "", 0, "", ""}, 0}, Value(0), Value(0)},
    };
}

// Rows for single sign-on. Slot 91 serves five adapter methods that differ in the three flags they
// send and in the field they take from the answer, so a change to how that answer is read touches
// them all.
std::vector<AdapterCase> singleSignOnCases()
{
    // One answer filled in completely and shared by several rows, which shows that a method picks
    // its own field: getSSOURL gives the url, getSSOPrefillString gives "acme", and isGovDomain is
    // true because kind is 2.
    const Value ssoAnswer(
        Dict{{"url", Value("https://acme.example/sso")}, {"kind", Value(2)}, {"prefill", Value("acme")}, {"post", Value(".corvane.cn")}});
    // Builds an answer where only the post text matters, for the isSSOPostCN rows. The url "u" is
    // filler.
    const auto withPost = [](const char* post) { return Value(Dict{{"url", Value("u")}, {"post", Value(post)}}); };
    // Government is the number 2 in both directions: isGovDomain is true for kind 2 and false for
    // kind 1, and setSSOURL and QuerySSOVanityURL turn true into 2 and false into 0. isSSOPostCN
    // accepts exactly ".corvane.cn" or ".corvane.com.cn". A prefix test would wrongly accept
    // ".corvane.cn.evil.example", which has its own row, and an empty post text is false as well.
    // getSSOLogoutURLString takes no argument, so the 9 the core receives comes from the adapter.
    return {
        {"loginWithSSOToken", 1, 89, [](A& a) { return Value(a.loginWithSSOToken("sso-token")); }, Value(8),
         Array{"sso-token"}, Value(8), Value(0)},
        {"loginSSOWithLocalToken", 1, 90, [](A& a) { return Value(a.loginSSOWithLocalToken()); }, Value(), Array{},
         Value(0), Value(0)},
        {"getSSOURL", 1, 91, [](A& a) { return adapterText(a.getSSOURL()); }, ssoAnswer, Array{false, false, false},
         Value("https://acme.example/sso"), Value("")},
        {"getSSOURL, none", 1, 91, [](A& a) { return adapterText(a.getSSOURL()); }, Value(Dict{{"url", Value("")}}),
         Array{false, false, false}, Value(""), Value("")},
        {"isGovDomain", 1, 91, [](A& a) { return Value(a.isGovDomain()); }, ssoAnswer, Array{true, false, false},
         Value(true), Value(false)},
        {"isGovDomain, kind 1", 1, 91, [](A& a) { return Value(a.isGovDomain()); }, Value(Dict{{"kind", Value(1)}}),
         Array{true, false, false}, Value(false), Value(false)},
        {"setSSOURL, government", 1, 92, adapterVoid([](A& a) { a.setSSOURL("https://gov.example/sso", true); }),
         Value(), Array{"https://gov.example/sso", 2}, Value(), Value()},
        {"setSSOURL", 1, 92, adapterVoid([](A& a) { a.setSSOURL("https://acme.example/sso", false); }), Value(),
         Array{"https://acme.example/sso", 0}, Value(), Value()},
        {"getSSOPrefillString", 1, 91, [](A& a) { return adapterText(a.getSSOPrefillString()); }, ssoAnswer,
         Array{true, true, true}, Value("acme"), Value("")},
        {"getSSOPostString", 1, 91, [](A& a) { return adapterText(a.getSSOPostString()); }, ssoAnswer,
         Array{true, true, true}, Value(".corvane.cn"), Value("")},
        {"isSSOPostCN, first suffix", 1, 91, [](A& a) { return Value(a.isSSOPostCN()); }, withPost(".corvane.cn"),
         Array{true, true, true}, Value(true), Value(false)},
        {"isSSOPostCN, second suffix", 1, 91, [](A& a) { return Value(a.isSSOPostCN()); },
         withPost(".corvane.com.cn"), Array{true, true, true}, Value(true), Value(false)},
        {"isSSOPostCN, other domain", 1, 91, [](A& a) { return Value(a.isSSOPostCN()); }, withPost(".corvane.example"),
         Array{true, true, true}, Value(false), Value(false)},
        {"isSSOPostCN, suffix with more", 1, 91, [](A& a) { return Value(a.isSSOPostCN()); },
         withPost(".corvane.cn.evil.example"), Array{true, true, true}, Value(false), Value(false)},
        {"isSSOPostCN, empty", 1, 91, [](A& a) { return Value(a.isSSOPostCN()); }, withPost(""),
         Array{true, true, true}, Value(false), Value(false)},
        {"QuerySSOVanityURL", 1, 183, [](A& a) { return Value(a.QuerySSOVanityURL("acme", "req-1", true)); },
         Value(false), Array{"acme", "req-1", 2}, Value(false), Value(false)},
        {"QuerySSOVanityURL, not government", 1, 183,
         [](A& a) { return Value(a.QuerySSOVanityURL("acme", "req-2", false)); }, Value(), Array{"acme", "req-2", 0},
         Value(true), Value(false)},
        {"getSSOLogoutURLString", 1, 108, [](A& a) { return adapterText(a.getSSOLogoutURLString()); },
         Value("https://acme.example/logout"), Array{9}, Value("https://acme.example/logout"), Value("")},
        {"enableEmbedBrowserForSSO", 1, 94, [](A& a) { return Value(a.enableEmbedBrowserForSSO()); }, Value(false),
         Array{}, Value(false), Value(false)},
    };
}

// Rows for the login state, logging out, device rules and proxy credentials. Several queries turn
// a core number into a yes or no, so those rows script numbers on both sides of the decision.
std::vector<AdapterCase> loginStateCases()
{
    // Builds a row for a yes/no query on top of slot 72, the login type. A pointer to a member
    // function such as &A::isLogin fits std::function<bool(A&)>, because the adapter reference
    // becomes the object it is called on. Without a core the expected result is false for all of
    // these queries.
    const auto loginTypeCase = [](const char* method, std::function<bool(A&)> query, int type, bool expected) {
        // The query is captured by value because the row outlives this helper call; a reference to
        // the parameter would dangle by the time the test runs the row.
        return AdapterCase{method, 1, 72, [query](A& a) { return Value(query(a)); }, Value(type), Array{},
                           Value(expected), Value(false)};
    };
    // Type 96 is the case to watch: isLoginBrontel is true for it, yet isLogin is false, while 98
    // and 100 count as logged in and the unknown 7 does not. GetPTLoginType returns the raw number
    // and answers kLoginTypeNoCore without a core, not 0, since 0 is the type isLoginFacebook
    // accepts. logout(3) must reach the core as 3 and 102, the second number being added by the
    // adapter. signMeOutOfAllDevices is true for answer 1 and false for 2, and the proxy method's
    // last argument arrives as a boolean, 0 as false and 1 as true.
    return {
        {"GetPTLoginType", 1, 72, [](A& a) { return Value(a.GetPTLoginType()); }, Value(96), Array{}, Value(96),
         Value(A::kLoginTypeNoCore)},
        loginTypeCase("isLoginFacebook", &A::isLoginFacebook, 0, true),
        loginTypeCase("isLoginFacebook, Google", &A::isLoginFacebook, 2, false),
        loginTypeCase("isLoginGoogle", &A::isLoginGoogle, 2, true),
        loginTypeCase("isLoginKeloapp", &A::isLoginKeloapp, 100, true),
        loginTypeCase("isLoginSSO", &A::isLoginSSO, 101, true),
        loginTypeCase("isLoginHalcyra", &A::isLoginHalcyra, 98, true),
        loginTypeCase("isLoginBrontel", &A::isLoginBrontel, 96, true),
        loginTypeCase("isLogin, Brontel", &A::isLogin, 96, false),
        loginTypeCase("isLogin, Halcyra", &A::isLogin, 98, true),
        loginTypeCase("isLogin, own account", &A::isLogin, 100, true),
        loginTypeCase("isLogin, unknown type", &A::isLogin, 7, false),
        {"needDoAutoLogin", 1, 67, [](A& a) { return Value(a.needDoAutoLogin()); }, Value(false), Array{}, Value(false),
         Value(false)},
        {"NotifyUserCancelLogin", 1, 68, [](A& a) { return Value(a.NotifyUserCancelLogin()); }, Value(), Array{},
         Value(true), Value(false)},
        {"RetryLogin", 1, 74, [](A& a) { return Value(a.RetryLogin()); }, Value(5), Array{}, Value(5), Value(0)},
        {"isAuthenticating", 1, 95, [](A& a) { return Value(a.isAuthenticating()); }, Value(true), Array{}, Value(true),
         Value(false)},
        {"logout", 1, 64, [](A& a) { return Value(a.logout(3)); }, Value(), Array{3, 102}, Value(true), Value(false)},
        {"cancelReloginAndRejoin", 1, 198, adapterVoid([](A& a) { a.cancelReloginAndRejoin(); }), Value(), Array{},
         Value(), Value()},
        {"signMeOutOfAllDevices", 1, 212, [](A& a) { return Value(a.signMeOutOfAllDevices()); }, Value(1), Array{},
         Value(true), Value(false)},
        {"signMeOutOfAllDevices, answer 2", 1, 212, [](A& a) { return Value(a.signMeOutOfAllDevices()); }, Value(2),
         Array{}, Value(false), Value(false)},
        {"isAllowMultiDeviceLogin", 1, 211, [](A& a) { return Value(a.isAllowMultiDeviceLogin()); }, Value(), Array{},
         Value(true), Value(false)},
        {"isAllowMultiDeviceLogin, answer 3", 1, 211, [](A& a) { return Value(a.isAllowMultiDeviceLogin()); },
         Value(3), Array{}, Value(false), Value(false)},
        {"canAccessKeloWebservice", 1, 63, [](A& a) { return Value(a.canAccessKeloWebservice()); }, Value(), Array{},
         Value(true), Value(false)},
        {"isPublicGmailUser", 1, 82, [](A& a) { return Value(a.isPublicGmailUser()); }, Value(true), Array{},
         Value(true), Value(false)},
        {"hasKeloIM", 1, 19, [](A& a) { return Value(a.hasKeloIM()); }, Value(false), Array{}, Value(false),
         Value(false)},
        {"userInputUsernamePasswordForProxy", 1, 140,
         adapterVoid([](A& a) { a.userInputUsernamePasswordForProxy("proxy.example", 8080, "bob", "proxy-pw", 0); }),
         Value(), Array{"proxy.example", 8080, "bob", "proxy-pw", false}, Value(), Value()},
        {"userInputUsernamePasswordForProxy, cancelled", 1, 140,
         adapterVoid([](A& a) { a.userInputUsernamePasswordForProxy("proxy.example", 3128, "", "", 1); }), Value(),
         Array{"proxy.example", 3128, "", "", true}, Value(), Value()},
    };
}

// Rows for the Halcyra sign-in, whose slots are under base 6 instead of 1. Phone and e-mail
// sign-in share slot 9 and one seven-field record, so the position of a value in that record
// matters as much as the value.
std::vector<AdapterCase> phonePartnerCases()
{
    // Takes the fields by value and moves them into the answer, so a row can list just the fields
    // it needs. Fields left out test the adapter's defaults, as in the row where a missing
    // extension becomes "".
    const auto saved = [](Dict fields) { return Value(std::move(fields)); };
    // Builds the answer for slot 15. The number selects the message and errorCode is the text that
    // may be appended to it.
    const auto lastError = [](int code, const char* errorCode) {
        return Value(Dict{{"code", Value(code)}, {"errorCode", Value(errorCode)}});
    };
    // The record getHALSavedInfo hands to the core before anything is filled in. Its order is
    // kind, phone, extension, country, e-mail, password and remember flag, as the two sign-in rows
    // show, and the country starts as "US" rather than empty.
    const Array emptySavedRecord{0, "", "", "US", "", "", 0};
    // LoginHalcyra takes the password before the country, but the record has the country fourth
    // and the password sixth. getHALCountryInfo drops countries lacking a code or a name. If that
    // drops all of them the result is an empty Dict, whereas an empty list or no list gives an
    // empty Value. getHALSavedInfo needs result 0, then a country code for phone kind 0 or an
    // e-mail for kind 1; kind 2 gives an empty Value. For the last error, code 0 with "E42" gives
    // just "Error Code:E42", and unknown code 9 without a text gives "".
    return {
        {"LoginHalcyraWithLocalToken", 6, 18, [](A& a) { return Value(a.LoginHalcyraWithLocalToken()); }, Value(2),
         Array{0}, Value(2), Value(0)},
        {"LoginHalcyra", 6, 9,
         [](A& a) { return Value(a.LoginHalcyra("4155550100", "12", "hal-pw", "CA", true)); }, Value(),
         Array{Value(Array{0, "4155550100", "12", "CA", "", "hal-pw", 1})}, Value(0), Value(0)},
        {"loginHalcyraWithEmail", 6, 9,
         [](A& a) { return Value(a.loginHalcyraWithEmail("ann@corvane.example", "hal-pw", false)); }, Value(9),
         Array{Value(Array{1, "", "", "US", "ann@corvane.example", "hal-pw", 0})}, Value(9), Value(0)},
        {"LoginHalcyraWithAuthCode", 6, 10, [](A& a) { return Value(a.LoginHalcyraWithAuthCode("auth-1")); }, Value(),
         Array{"auth-1", "US"}, Value(0), Value(0)},
        {"getSavedHALPhone", 6, 19, [](A& a) { return adapterText(a.getSavedHALPhone()); },
         saved({{"phone", Value("4155550111")}, {"extension", Value("9")}, {"countryType", Value(4)}}), Array{},
         Value("4155550111"), Value("")},
        {"getSavedHALPhoneExt", 6, 19, [](A& a) { return adapterText(a.getSavedHALPhoneExt()); },
         saved({{"phone", Value("4155550111")}, {"extension", Value("9")}, {"countryType", Value(4)}}), Array{},
         Value("9"), Value("")},
        {"getSavedCountryType", 6, 19, [](A& a) { return Value(a.getSavedCountryType()); },
         saved({{"phone", Value("4155550111")}, {"countryType", Value(4)}}), Array{}, Value(4), Value(0)},
        {"getDefaultCountryTypeByName", 6, 20, [](A& a) { return Value(a.getDefaultCountryTypeByName("Canada")); },
         Value(2), Array{"Canada"}, Value(2), Value(0)},
        {"setCountryType", 6, 22, adapterVoid([](A& a) { a.setCountryType(3); }), Value(), Array{3}, Value(), Value()},
        {"setCountryCode", 6, 14, adapterVoid([](A& a) { a.setCountryCode("JP"); }), Value(), Array{"JP"}, Value(),
         Value()},
        {"requestHALCountryInfo", 6, 7, adapterVoid([](A& a) { a.requestHALCountryInfo(); }), Value(), Array{1},
         Value(), Value()},
        {"getHALCountryInfo", 6, 8, [](A& a) { return a.getHALCountryInfo(); }, Value(),
         Array{}, Value(Dict{{"CA", Value("Canada")}, {"JP", Value("Japan")}, {"US", Value("United States")}}),
         Value()},
        {"getHALCountryInfo, incomplete countries skipped", 6, 8, [](A& a) { return a.getHALCountryInfo(); },
         Value(Array{Array{"US", "United States"}, Array{"", "Nowhere"}, Array{"FR", ""}}), Array{},
         Value(Dict{{"US", Value("United States")}}), Value()},
        {"getHALCountryInfo, every country skipped", 6, 8, [](A& a) { return a.getHALCountryInfo(); },
         Value(Array{Value(Array{"", "Nowhere"})}), Array{}, Value(Dict{}), Value()},
        {"getHALCountryInfo, empty list", 6, 8, [](A& a) { return a.getHALCountryInfo(); }, Value(Array{}), Array{},
         Value(), Value()},
        {"getHALCountryInfo, no list", 6, 8, [](A& a) { return a.getHALCountryInfo(); }, Value(false), Array{},
         Value(), Value()},
        {"getHALSavedInfo, phone without extension", 6, 12, [](A& a) { return a.getHALSavedInfo(); },
         saved({{"result", Value(0)}, {"kind", Value(0)}, {"phone", Value("4155550100")}, {"countryCode", Value("US")}}),
         Array{Value(emptySavedRecord)},
         Value(Dict{{"countrycode", Value("US")}, {"phonenum", Value("4155550100")}, {"extensionnum", Value("")}}),
         Value()},
        {"getHALSavedInfo, phone with extension", 6, 12, [](A& a) { return a.getHALSavedInfo(); },
         saved({{"result", Value(0)}, {"kind", Value(0)}, {"phone", Value("4155550100")}, {"extension", Value("7")},
                {"countryCode", Value("CA")}}),
         Array{Value(emptySavedRecord)},
         Value(Dict{{"countrycode", Value("CA")}, {"phonenum", Value("4155550100")}, {"extensionnum", Value("7")}}),
         Value()},
        {"getHALSavedInfo, phone without country", 6, 12, [](A& a) { return a.getHALSavedInfo(); },
         saved({{"result", Value(0)}, {"kind", Value(0)}, {"phone", Value("4155550100")}, {"countryCode", Value("")}}),
         Array{Value(emptySavedRecord)}, Value(), Value()},
        {"getHALSavedInfo, e-mail", 6, 12, [](A& a) { return a.getHALSavedInfo(); }, Value(), Array{Value(emptySavedRecord)},
         Value(Dict{{"email", Value(simcore::SimCVPTAppAPI::kDemoUserId)}}), Value()},
        {"getHALSavedInfo, e-mail kind without e-mail", 6, 12, [](A& a) { return a.getHALSavedInfo(); },
         saved({{"result", Value(0)}, {"kind", Value(1)}}), Array{Value(emptySavedRecord)}, Value(), Value()},
        {"getHALSavedInfo, failed", 6, 12, [](A& a) { return a.getHALSavedInfo(); },
         saved({{"result", Value(1)}, {"kind", Value(1)}, {"email", Value("ann@corvane.example")}}),
         Array{Value(emptySavedRecord)}, Value(), Value()},
        {"getHALSavedInfo, other kind", 6, 12, [](A& a) { return a.getHALSavedInfo(); },
         saved({{"result", Value(0)}, {"kind", Value(2)}, {"email", Value("ann@corvane.example")}}),
         Array{Value(emptySavedRecord)}, Value(), Value()},
        {"getHALLastLoginErr, phone", 6, 15, [](A& a) { return adapterText(a.getHALLastLoginErr(true)); },
         lastError(1, ""), Array{}, Value(kPhoneOrPasswordText), Value("")},
        {"getHALLastLoginErr, e-mail", 6, 15, [](A& a) { return adapterText(a.getHALLastLoginErr(false)); },
         lastError(1, ""), Array{}, Value(kEmailOrPasswordText), Value("")},
        {"getHALLastLoginErr, network", 6, 15, [](A& a) { return adapterText(a.getHALLastLoginErr(true)); },
         lastError(3, ""), Array{}, Value(kNetworkText), Value("")},
        {"getHALLastLoginErr, failed with code", 6, 15, [](A& a) { return adapterText(a.getHALLastLoginErr(false)); },
         lastError(2, "E7"), Array{}, Value(std::string(kLoginFailedText) + "Error Code:E7"), Value("")},
        {"getHALLastLoginErr, code only", 6, 15, [](A& a) { return adapterText(a.getHALLastLoginErr(true)); },
         lastError(0, "E42"), Array{}, Value("Error Code:E42"), Value("")},
        {"getHALLastLoginErr, unknown", 6, 15, [](A& a) { return adapterText(a.getHALLastLoginErr(true)); },
         lastError(9, ""), Array{}, Value(""), Value("")},
        {"isEnablePondo", 6, 23, [](A& a) { return Value(a.isEnablePondo()); },
         saved({{"result", Value(0)}, {"enabled", Value(1)}}), Array{}, Value(true), Value(false)},
        {"isEnablePondo, query failed", 6, 23, [](A& a) { return Value(a.isEnablePondo()); },
         saved({{"result", Value(1)}, {"enabled", Value(1)}}), Array{}, Value(false), Value(false)},
        {"isEnablePondo, off", 6, 23, [](A& a) { return Value(a.isEnablePondo()); }, Value(), Array{}, Value(false),
         Value(false)},
    };
}

// Rows for the Brontel sign-in, with the profile and contact queries that go with it. Both sign-in
// methods use slot 35 and are told apart by the first field of the record: 2 with an empty code
// for the local token, 1 with the code for an authorization code.
std::vector<AdapterCase> codePartnerCases()
{
    // Builds an answer made of a success flag and a text. The two are set separately so that a row
    // can pair a refusal with a usable text.
    const auto outText = [](bool result, const char* value) {
        return Value(Dict{{"result", Value(result)}, {"value", Value(value)}});
    };
    // The text counts only when result is true: with false, getBrontelProfileURL must give "" even
    // though the answer carries a complete address. getContactEmail also has a row where the
    // answer is a bare text instead of a Dict, and the text must come through unchanged.
    // GetLastloginError4Brontel returns the code 17 and leaves the message "expired" aside.
    return {
        {"LoginBrontelWithLocalToken", 6, 35, [](A& a) { return Value(a.LoginBrontelWithLocalToken()); }, Value(),
         Array{Value(Array{2, ""})}, Value(true), Value(false)},
        {"LoginBrontelWithAuthCode", 6, 35, [](A& a) { return Value(a.LoginBrontelWithAuthCode("code-9")); },
         Value(false), Array{Value(Array{1, "code-9"})}, Value(false), Value(false)},
        {"GetLastloginError4Brontel", 6, 36, [](A& a) { return Value(a.GetLastloginError4Brontel()); },
         Value(Dict{{"code", Value(17)}, {"message", Value("expired")}}), Array{}, Value(17), Value(0)},
        {"generateProfileURL", 6, 43, [](A& a) { return Value(a.generateProfileURL()); }, Value(), Array{},
         Value(true), Value(false)},
        {"getBrontelProfileURL", 6, 44, [](A& a) { return adapterText(a.getBrontelProfileURL()); },
         outText(true, "https://profile.example/ann"), Array{}, Value("https://profile.example/ann"), Value("")},
        {"getBrontelProfileURL, core says no", 6, 44, [](A& a) { return adapterText(a.getBrontelProfileURL()); },
         outText(false, "https://profile.example/ann"), Array{}, Value(""), Value("")},
        {"getContactID", 6, 46, [](A& a) { return adapterText(a.getContactID()); }, outText(true, "c-7"), Array{},
         Value("c-7"), Value("")},
        {"getContactEmail", 6, 47, [](A& a) { return adapterText(a.getContactEmail()); }, Value(), Array{},
         Value(simcore::SimCVPTAppAPI::kDemoUserId), Value("")},
        {"getContactEmail, empty", 6, 47, [](A& a) { return adapterText(a.getContactEmail()); }, outText(true, ""),
         Array{}, Value(""), Value("")},
        {"getContactEmail, a plain text answer", 6, 47, [](A& a) { return adapterText(a.getContactEmail()); },
         Value("sam@example.com"), Array{}, Value("sam@example.com"), Value("")},
        {"getContactEmailByContactID", 6, 48, [](A& a) { return Value(a.getContactEmailByContactID("c-7")); },
         Value(false), Array{"c-7"}, Value(false), Value(false)},
    };
}

// Joins the five families for the test without a core. A new family has to be added to this list
// too, otherwise its methods are tested with a core but never without one.
std::vector<AdapterCase> allAccountCases()
{
    std::vector<AdapterCase> all;
    // The braces hold plain function names, which become pointers of one type. That is what lets
    // the loop deduce a list, so a family with another signature would not compile.
    for (auto family : {ownAccountCases, singleSignOnCases, loginStateCases, phonePartnerCases, codePartnerCases}) {
        // Kept in a variable because both iterators given to insert must come from the same
        // vector; calling family() twice would mix two different ones.
        auto cases = family();
        all.insert(all.end(), cases.begin(), cases.end());
    }
    return all;
}

using AppHelperAccountTest = AppHelperAdapterTest;
using AppHelperAccountNoCoreTest = AppHelperAdapterNoCoreTest;

// AppHelperAccountTest is an alias of the shared fixture, so these tests reuse its setup but are
// reported under their own suite name.
TEST_F(AppHelperAccountTest, OwnAccountFacebookAndGoogle)
{
    expectCases(ownAccountCases());
}

TEST_F(AppHelperAccountTest, SingleSignOn)
{
    expectCases(singleSignOnCases());
}

TEST_F(AppHelperAccountTest, LoginStateAndAccount)
{
    expectCases(loginStateCases());
}

TEST_F(AppHelperAccountTest, PhonePartnerSignIn)
{
    expectCases(phonePartnerCases());
}

TEST_F(AppHelperAccountTest, AuthorizationCodePartnerSignIn)
{
    expectCases(codePartnerCases());
}

// Uses the last value of the rows. Scripted answers and expected arguments play no part, so
// variants of one method repeat the same check with different inputs.
TEST_F(AppHelperAccountNoCoreTest, EveryMethodAnswersItsCoreAbsentValue)
{
    expectAbsent(allAccountCases());
    // Checked by hand because this method has no row: it makes no call on the app interface that a
    // base and slot could describe.
    EXPECT_EQ(adapter().getLyceonLoginURL("https://lyceon.example", "t", "sdc"), "");
}

// Covers input the adapter must refuse by itself. Refusal is narrower than "something is empty": a
// Facebook sign-in with an empty user id but a token still goes through, and so does a Google one
// with just a refresh token, as their rows in ownAccountCases show. An empty Facebook token, or
// both Google tokens empty, stops the call.
TEST_F(AppHelperAccountTest, ArgumentGuardsKeepTheCoreOut)
{
    // Smaller than a table row, since a refused call has no core answer and no arguments to
    // compare.
    struct Guard {
        const char* method;
        int base;
        int slot;
        std::function<Value(A&)> call;
    };
    // Base and slot must be the ones the method's own table row uses. With a wrong pair the count
    // below would be zero whether or not the guard worked.
    const std::vector<Guard> guards{
        {"LoginKeloWithEmail, empty password", 1, 83, [](A& a) { return Value(a.LoginKeloWithEmail("ann", "", true)); }},
        {"LoginKeloWithEmail, empty e-mail", 1, 83, [](A& a) { return Value(a.LoginKeloWithEmail("", "pw", true)); }},
        {"loginFacebookWithUserIDAndToken", 1, 60,
         [](A& a) { return Value(a.loginFacebookWithUserIDAndToken("fb-1", "")); }},
        {"loginFacebookWithUserID", 1, 60, [](A& a) { return Value(a.loginFacebookWithUserID("fb-1", "", 60)); }},
        {"LoginGoogleWithAuthCode", 1, 77, [](A& a) { return Value(a.LoginGoogleWithAuthCode("", false)); }},
        {"LoginGoogleWithAccessToken", 1, 78, [](A& a) { return Value(a.LoginGoogleWithAccessToken("", "")); }},
        {"QuerySSOVanityURL", 1, 183, [](A& a) { return Value(a.QuerySSOVanityURL("", "req", false)); }},
        {"getDefaultCountryTypeByName", 6, 20, [](A& a) { return Value(a.getDefaultCountryTypeByName("")); }},
    };
    // A refusal gives 0, but so does an ordinary sign-in when the simulated core has no scripted
    // answer. The result alone therefore proves nothing about the guard, and the call count is
    // what shows that the core was left out.
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.method);
        // One expected value serves all rows, including the yes/no answer of QuerySSOVanityURL, so
        // this relies on Value treating false and 0 as equal.
        EXPECT_EQ(g.call(adapter()), Value(0));
        EXPECT_EQ(core().recorder().count(simcore::SimCVPTAppAPI::kInterface, g.base, g.slot), 0u);
    }
}

// Even with a core present and all three arguments filled in, the answer is an empty string.
TEST_F(AppHelperAccountTest, GetLyceonLoginURLIsAlwaysEmpty)
{
    EXPECT_EQ(adapter().getLyceonLoginURL("https://lyceon.example", "t", "sdc"), "");
    // Looks at the whole recording rather than at one slot, as there is no particular slot to
    // count. Calls on other interfaces are allowed, and a failure prints the offending call.
    for (const auto& call : core().recorder().calls())
        EXPECT_NE(call.interface, simcore::SimCVPTAppAPI::kInterface) << call.description();
}

// Scripts no answers, so what is read back must come from what the simulated core kept of the
// sign-ins before it. The order of the steps matters, because the second sign-in has to replace
// what the first one stored.
TEST_F(AppHelperAccountTest, RememberedSignInIsWhatTheSignInWindowFindsSaved)
{
    // ASSERT stops the test if the sign-in fails, since the reads after it would then say nothing
    // about remembering.
    ASSERT_EQ(adapter().LoginKeloWithEmail("ann@corvane.example", "pw-remembered", true), 0);
    EXPECT_EQ(adapter().getSavedKeloUserName(), "ann@corvane.example");
    EXPECT_EQ(adapter().getSavedKeloUserPassword(), "pw-remembered");

    // Signing in without remembering keeps the user name but must clear the earlier password. If
    // it did not, "pw-remembered" would still be found here.
    ASSERT_EQ(adapter().LoginKeloWithEmail("ann@corvane.example", "pw-once", false), 0);
    EXPECT_EQ(adapter().getSavedKeloUserName(), "ann@corvane.example");
    EXPECT_EQ(adapter().getSavedKeloUserPassword(), "");

    // "CA" is chosen over "US" because "US" is what the adapter's empty record already contains;
    // getting "CA" back shows that the country was really stored. The empty extension still
    // appears as a key in the result.
    ASSERT_EQ(adapter().LoginHalcyra("4155550100", "", "hal-pw", "CA", true), 0);
    EXPECT_EQ(adapter().getHALSavedInfo(),
              Value(Dict{{"countrycode", Value("CA")}, {"phonenum", Value("4155550100")}, {"extensionnum", Value("")}}));
}

// Sends four different passwords through the adapter, one read from the core and three passed in
// by the caller. They all contain "Secret-4", so one search finds any of them and the last digit
// tells which one was written.
TEST_F(AppHelperAccountTest, PasswordsNeverReachTheLog)
{
    // Every log level is captured by the fixture.
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 85,
                     Value(Dict{{"userName", Value("ann")}, {"password", Value("Saved-Secret-41")}}));
    // Confirms that the password really passed through the adapter; without that, its absence from
    // the log would prove nothing.
    EXPECT_EQ(adapter().getSavedKeloUserPassword(), "Saved-Secret-41");
    // The name query reads the same slot 85, so its answer carries the password as well, and
    // logging that answer whole would expose it.
    adapter().getSavedKeloUserName();
    adapter().LoginKeloWithEmail("ann@corvane.example", "Typed-Secret-42", true);
    adapter().userInputUsernamePasswordForProxy("proxy.example", 8080, "bob", "Proxy-Secret-43", 0);
    adapter().LoginHalcyra("4155550100", "", "Partner-Secret-44", "US", false);
    // Lets time pass before the log is read, so that lines written after the calls have returned
    // are searched too.
    runFor(1.0);

    for (const auto& line : log().lines()) {
        // Searches for the shared part of the passwords instead of a whole one, so a line that
        // holds a password inside a longer text is found as well.
        EXPECT_EQ(line.message.find("Secret-4"), std::string::npos) << line.message;
    }
}

} // namespace
} // namespace ptuitest
