/*
 * Answers the app's questions about settings, social sign-in, single sign-on providers and
 * optional features from scripted or built-in values. A call is first written to the recorder;
 * where its result can be scripted, it is then looked up in the core's answer table with a default
 * to fall back on. Interface name and slot tie the two steps together, so both must use the same
 * pair. Apart from the reference to the core, the only state that changes is the sign-in helper's
 * open flag, which InitFacebookAuth sets, GetUIHandle reads and Term clears.
 */
#include "simcore/SimProfileHelpers.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

namespace simcore {

// --- Setting helper ------------------------------------------------------------

bool SimSettingHelper::answerFlag(int slot, const char* name, bool fallback)
{
    // Recording comes before the lookup, so the question is logged whether its answer is scripted
    // or the fallback.
    core_.recorder().recordNamed(kInterface, 0, slot, name, {});
    return core_.answerFor(kInterface, 0, slot, ns::Value(fallback)).toBool();
}

// The slots have gaps and are the keys into the answer table, so they must not be renumbered; two
// settings with one slot would share an answer.
bool SimSettingHelper::GetStartWhenLaunchWindows() { return answerFlag(1, "GetStartWhenLaunchWindows", false); }
bool SimSettingHelper::GetShowOnlineUser() { return answerFlag(2, "GetShowOnlineUser", true); }
bool SimSettingHelper::GetShowProfilePicture() { return answerFlag(8, "GetShowProfilePicture", true); }
bool SimSettingHelper::IsGoogleLoginDisabled() { return answerFlag(22, "IsGoogleLoginDisabled", false); }
bool SimSettingHelper::IsFacebookLoginDisabled() { return answerFlag(23, "IsFacebookLoginDisabled", false); }
bool SimSettingHelper::IsSSOLoginDisabled() { return answerFlag(24, "IsSSOLoginDisabled", false); }
bool SimSettingHelper::IsWorkEmailLoginDisabled() { return answerFlag(25, "IsWorkEmailLoginDisabled", false); }

int32_t SimSettingHelper::GetMessengerGoIdleInMinutes()
{
    core_.recorder().recordNamed(kInterface, 0, 27, "GetMessengerGoIdleInMinutes", {});
    // Unless scripted, the answer is 5.
    return core_.answerFor(kInterface, 0, 27, ns::Value(int64_t{5})).toInt32();
}

Rnx::CStringT<char> SimSettingHelper::GetRestrictedLoginDomains()
{
    core_.recorder().recordNamed(kInterface, 0, 28, "GetRestrictedLoginDomains", {});
    return core_.answerFor(kInterface, 0, 28, ns::Value("")).toString();
}

// --- Social sign-in helper -----------------------------------------------------------

Rnx::CStringT<char> SimFBAuthHelper::answerText(int slot, const char* name, ns::Array arguments,
                                                const char* fallback)
{
    // The arguments are moved into the recorder and must not be used after this line; the lookup
    // needs only the slot.
    core_.recorder().recordNamed(kInterface, 0, slot, name, std::move(arguments));
    return core_.answerFor(kInterface, 0, slot, ns::Value(fallback)).toString();
}

bool SimFBAuthHelper::InitFacebookAuth(void* parentHandle)
{
    core_.recorder().recordNamed(kInterface, 0, 1, "InitFacebookAuth", {pointerValue(parentHandle)});
    // One answer decides both the result and the window state. If a second call is answered false,
    // GetUIHandle returns null again even though the first call had succeeded.
    windowOpen_ = core_.answerFor(kInterface, 0, 1, ns::Value(true)).toBool();
    return windowOpen_;
}

void SimFBAuthHelper::UpdateAuthWindow(void* handle)
{
    // The handle is logged and not kept, so it has no effect on what GetUIHandle returns.
    core_.recorder().recordNamed(kInterface, 0, 2, "UpdateAuthWindow", {pointerValue(handle)});
}

void* SimFBAuthHelper::GetUIHandle()
{
    core_.recorder().recordNamed(kInterface, 0, 3, "GetUIHandle", {});
    // The address of a member serves as a non-null handle that stays the same for the helper's
    // lifetime. It is no real window, so it is fit for comparing and passing on, not for drawing.
    // The open flag decides here, not the answer table.
    return windowOpen_ ? &authWindow_ : nullptr;
}

void SimFBAuthHelper::Term()
{
    core_.recorder().recordNamed(kInterface, 0, 4, "Term", {});
    // From here GetUIHandle gives null until InitFacebookAuth succeeds again.
    windowOpen_ = false;
}

bool SimFBAuthHelper::NavigateFBAuthURL()
{
    core_.recorder().recordNamed(kInterface, 0, 5, "NavigateFBAuthURL", {});
    return core_.answerFor(kInterface, 0, 5, ns::Value(true)).toBool();
}

void SimFBAuthHelper::ShowAuthWindow(int32_t show)
{
    // Hiding does not end the sign-in: windowOpen_ is untouched, so after ShowAuthWindow(0) an
    // open window still has its handle.
    core_.recorder().recordNamed(kInterface, 0, 6, "ShowAuthWindow", {ns::Value(int64_t{show})});
}

Rnx::CStringT<char> SimFBAuthHelper::GenerateFBLoginURL(int32_t flag)
{
    return answerText(7, "GenerateFBLoginURL", {ns::Value(int64_t{flag})},
                      "https://corvane.example/facebook/signin");
}

Rnx::CStringT<char> SimFBAuthHelper::GenerateFBLogoutURL()
{
    return answerText(8, "GenerateFBLogoutURL", {}, "https://corvane.example/facebook/signout");
}

Rnx::CStringT<char> SimFBAuthHelper::GenerateGoogleLoginURL(int32_t flag)
{
    return answerText(9, "GenerateGoogleLoginURL", {ns::Value(int64_t{flag})},
                      "https://corvane.example/google/signin");
}

Rnx::CStringT<char> SimFBAuthHelper::GenerateGoogleLogoutURL()
{
    return answerText(10, "GenerateGoogleLogoutURL", {}, "https://corvane.example/google/signout");
}

// --- User service ------------------------------------------------------------------

bool SimUserService::GetSSOProviders(std::vector<CVSSOProviderRecord>& providers)
{
    core_.recorder().recordNamed(kInterface, 0, 0, "GetSSOProviders", {});
    // The default list is built on each call, even if a scripted answer then takes its place.
    ns::Array demoProviders;
    for (const auto& [site, name] : {std::pair{"northwind", "Northwind Traders"}, std::pair{"acme", "Acme Corp"}})
        demoProviders.push_back(ns::Value(ns::Dict{{"site", ns::Value(site)}, {"name", ns::Value(name)}}));
    const ns::Value answer = core_.answerFor(kInterface, 0, 0, ns::Value(std::move(demoProviders)));
    // An answer that is no array carries no records: its truth value becomes the result and
    // providers stays as it was.
    if (!answer.isArray())
        return answer.toBool();
    // Records are appended to what the caller passed in. An empty vector holds two records after
    // the default answer; a vector used again without clearing would hold four.
    for (const ns::Value& entry : answer.arrayValue()) {
        CVSSOProviderRecord record;
        record.site = entry["site"].toString();
        record.name = entry["name"].toString();
        providers.push_back(std::move(record));
    }
    return true;
}

bool SimUserService::FetchSSOSites()
{
    core_.recorder().recordNamed(kInterface, 0, 1, "FetchSSOSites", {});
    return core_.answerFor(kInterface, 0, 1, ns::Value(true)).toBool();
}

// --- Feature options -----------------------------------------------------------------

bool SimFeatureOption::IsSupportAlternativeHost()
{
    core_.recorder().recordNamed(kInterface, 0, 0, "IsSupportAlternativeHost", {});
    return core_.answerFor(kInterface, 0, 0, ns::Value(true)).toBool();
}

bool SimFeatureOption::IsSupportHideWebinarID()
{
    core_.recorder().recordNamed(kInterface, 0, 2, "IsSupportHideWebinarID", {});
    return core_.answerFor(kInterface, 0, 2, ns::Value(false)).toBool();
}

} // namespace simcore
