// Web pages, versions and feature switches.
#include "adapters/KXPTAppHelperAdapter.h"

#include "core/AppAdapterRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTDomainObject.h"
#include "core/ICVPTFeatureOption.h"
#include "ns/Locale.h"
#include "ns/String.h"
#include "updates/KLForceUpdateParam.h"

namespace {

// What the web-family methods answer while the core is not bound.
constexpr int32_t kWebStatusNoCore = 1;

// The domain choices the core's domain object knows.
constexpr int32_t kWebDomainChoiceSecond = 2;
constexpr int32_t kWebDomainChoiceDefault = 0;

// A yes/no operation of the app interface, false without the core.
bool webAskCore(bool (ICVPTAppHelperAPI::*operation)())
{
    // The interface pointer is fetched on every call and not stored here, so the answer follows
    // whether the core is bound at that moment. A caller can't tell a false given by the core from
    // one that means there is no core.
    ICVPTAppAPI* app = KXPTAppHelperAdapter::getptAppHelper();
    return app ? (app->*operation)() : false;
}

// A text operation of the app interface, empty without the core.
std::string webTextFromCore(Rnx::CStringT<char> (ICVPTAppHelperAPI::*operation)())
{
    // The core's own string type is converted before it leaves, so callers of these methods deal
    // only in std::string. An empty result is ambiguous: either the core had no text or it isn't
    // bound.
    ICVPTAppAPI* app = KXPTAppHelperAdapter::getptAppHelper();
    return app ? KXAppAdapterBase::fromCoreString((app->*operation)()) : std::string();
}

} // namespace

// --- Web pages and addresses --------------------------------------------------------

int32_t KXPTAppHelperAdapter::showSettingDialog(int32_t page)
{
    ICVPTAppAPI* app = getptAppHelper();
    // The core's status goes back unchanged, so a 1 from the core would look the same as the
    // answer for a missing core. Callers choose only the page; the other two arguments are fixed
    // at 0.
    return app ? app->ShowSettingDialog(page, 0, 0) : kWebStatusNoCore;
}

int32_t KXPTAppHelperAdapter::navWebWithDefaultBrowser(int32_t kind, const std::string& inputUrl)
{
    ICVPTAppAPI* app = getptAppHelper();
    // An empty address is passed on as it is. Only a missing core stops the call here.
    return app ? app->NavWebWithDefaultBrowser(kind, toCoreString(inputUrl)) : kWebStatusNoCore;
}

std::string KXPTAppHelperAdapter::getURLByType(int32_t type)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? fromCoreString(app->GetURLByType(type)) : std::string();
}

std::string KXPTAppHelperAdapter::getKeloDomain()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? fromCoreString(app->GetKeloDomain(0)) : std::string();
}

bool KXPTAppHelperAdapter::pingWeb() { return webAskCore(&ICVPTAppHelperAPI::PingWeb); }

// --- Versions and updates ---------------------------------------------------------------

std::string KXPTAppHelperAdapter::getVersionString() { return webTextFromCore(&ICVPTAppHelperAPI::GetVersionString); }

std::string KXPTAppHelperAdapter::getLatestVersionString()
{
    return webTextFromCore(&ICVPTAppHelperAPI::GetLatestVersionString);
}

std::string KXPTAppHelperAdapter::GetLatestVersionReleaseNote()
{
    return webTextFromCore(&ICVPTAppHelperAPI::GetLatestVersionReleaseNote);
}

bool KXPTAppHelperAdapter::checkforUpdates()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    // Starts at 0 so that a check which leaves it untouched counts as no update.
    int32_t state = 0;
    const int32_t checked = app->CheckForUpdates(state, 1, 0);
    // Both answers have to agree. A return of 1 with state 1 gives true, while a return of 1 with
    // state 0, or of 0 with state 1, gives false.
    return checked != 0 && state == 1;
}

std::string KXPTAppHelperAdapter::getForceUpdateMinVersion()
{
    return webTextFromCore(&ICVPTAppHelperAPI::GetForceUpdateMinVersion);
}

void KXPTAppHelperAdapter::confirmToForceUpdate(const KLForceUpdateParam* param)
{
    ICVPTAppAPI* app = getptAppHelper();
    // The request is dropped without a sign to the caller, because the method returns nothing. The
    // null test on param has to come before the record is filled, which reads through it.
    if (!app || !param)
        return;
    CVForceUpdateRecord record;
    record.meetingNumber = param->meetingNo();
    // An empty password leaves this field as the record's construction made it, instead of
    // assigning a converted empty string.
    if (!param->meetPassword().empty())
        record.meetingPassword = toCoreString(param->meetPassword());
    app->ConfirmToForceUpdate(record);
}

// --- Web start and launch by URL ---------------------------------------------------------

bool KXPTAppHelperAdapter::needDoWebStart() { return webAskCore(&ICVPTAppHelperAPI::NeedDoWebStart); }

int32_t KXPTAppHelperAdapter::launchCallForWebStart()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LaunchCallForWebStart() : kWebStatusNoCore;
}

bool KXPTAppHelperAdapter::isLaunchedByWeb() { return webAskCore(&ICVPTAppHelperAPI::IsLaunchedByWeb); }

bool KXPTAppHelperAdapter::isLaunchDirectShareByURL(const std::string& url)
{
    ICVPTAppAPI* app = getptAppHelper();
    // An empty address is answered here with false and never reaches the core.
    if (!app || url.empty())
        return false;
    return app->IsLaunchDirectShareByURL(toCoreString(url));
}

bool KXPTAppHelperAdapter::HandleExternalSchemaAction(const std::string& url)
{
    ICVPTAppAPI* app = getptAppHelper();
    // Only an exact 1 becomes true; 0, 2 or a negative answer gives false. Unlike
    // isLaunchDirectShareByURL, this passes an empty address on to the core.
    return app ? app->HandleExternalSchemaAction(toCoreString(url)) == 1 : false;
}

// --- Feedback, language and locale ------------------------------------------------------

bool KXPTAppHelperAdapter::sendFeedback(const std::string& text) { return sendFeedback(text, false); }

bool KXPTAppHelperAdapter::sendFeedback(const std::string& text, bool fromConfLeaveDialog)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    // The core call takes extras, but neither overload of sendFeedback lets a caller supply them,
    // so a default-made object goes along.
    const CVFeedbackExtras noExtras;
    return app->SendFeedback(toCoreString(text), fromConfLeaveDialog ? 1 : 0, noExtras);
}

void KXPTAppHelperAdapter::setLanguageID(const std::string& languageId)
{
    ICVPTAppAPI* app = getptAppHelper();
    // An empty id is ignored, so this method can't be used to clear a language set earlier.
    if (!app || languageId.empty())
        return;
    app->SetLanguageID(toCoreString(languageId));
}

void KXPTAppHelperAdapter::initCurrentLocale()
{
    ICVPTAppAPI* app = getptAppHelper();
    // One null test covers two cases: no core, and a core that has no domain object yet. In both
    // the locale is left unset and nothing is retried, so the call has to be made again once the
    // object exists.
    ICVPTDomainObject* domain = app ? app->GetDomainObject() : nullptr;
    if (!domain)
        return;
    // Uppercasing makes the comparison below independent of case: "cn" and "CN" both match.
    const std::string country = ns::str::uppercase(ns::Locale::current().countryCode());
    // The flag is written either way, so a later call under another locale replaces an earlier 1
    // with 0. An empty country code also gives 0.
    domain->SetChinaLocale(country == "CN" ? 1 : 0);
}

void KXPTAppHelperAdapter::setCurrentDomain(bool useSecondDomain)
{
    ICVPTAppAPI* app = getptAppHelper();
    ICVPTDomainObject* domain = app ? app->GetDomainObject() : nullptr;
    if (!domain)
        return;
    // True sends 2 and false sends 0, so passing false puts the default choice back instead of
    // leaving the current one alone.
    domain->SetDomainChoice(useSecondDomain ? kWebDomainChoiceSecond : kWebDomainChoiceDefault);
}

// --- Feature switches ---------------------------------------------------------------------

bool KXPTAppHelperAdapter::isGoogleCalenderOFF() { return webAskCore(&ICVPTAppHelperAPI::IsGoogleCalendarOff); }
bool KXPTAppHelperAdapter::isAutoResponseON() { return webAskCore(&ICVPTAppHelperAPI::IsAutoResponseOn); }

bool KXPTAppHelperAdapter::isPaidAccount()
{
    ICVPTAppAPI* app = getptAppHelper();
    // Without a core the test stops at the null pointer and the account counts as not paid.
    return app && app->IsUserAccountType(1);
}
bool KXPTAppHelperAdapter::isCNMeetingON() { return webAskCore(&ICVPTAppHelperAPI::IsCNMeetingOn); }
bool KXPTAppHelperAdapter::isSignedInUserMeetingOn() { return webAskCore(&ICVPTAppHelperAPI::IsSignedInUserMeetingOn); }
bool KXPTAppHelperAdapter::isSpecifiedDomainsMeetingOn()
{
    return webAskCore(&ICVPTAppHelperAPI::IsSpecifiedDomainsMeetingOn);
}
bool KXPTAppHelperAdapter::enableCloudSwitch() { return webAskCore(&ICVPTAppHelperAPI::EnableCloudSwitch); }

bool KXPTAppHelperAdapter::isAsyncAvaiable()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->IsAsyncAvailable() == 0 : false;
}

bool KXPTAppHelperAdapter::isSupportAlternativeHost()
{
    ICVPTAppAPI* app = getptAppHelper();
    // The switch lives on a separate option object, so webAskCore, which only takes operations of
    // the app interface, doesn't fit. Either pointer being null gives false.
    ICVPTFeatureOption* options = app ? app->GetFeatureOption() : nullptr;
    return options ? options->IsSupportAlternativeHost() : false;
}

bool KXPTAppHelperAdapter::isSupportHideWebinarID()
{
    ICVPTAppAPI* app = getptAppHelper();
    // Same two-step lookup as in isSupportAlternativeHost, with false when the core or its option
    // object is absent.
    ICVPTFeatureOption* options = app ? app->GetFeatureOption() : nullptr;
    return options ? options->IsSupportHideWebinarID() : false;
}

// --- Kept for callers -----------------------------------------------------------------------

bool KXPTAppHelperAdapter::setSettingsFromURL(const std::string& /*url*/) { return false; }

void KXPTAppHelperAdapter::NotifySystemSleepWakeStatus(int32_t /*status*/) {}
