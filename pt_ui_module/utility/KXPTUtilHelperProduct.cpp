// Product domain, version, edition, on-premises switches and launch flags.
#include "utility/KXPTUtilHelper.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUI.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTCallOutObject.h"
#include "core/ISCVPTUserProfile.h"
#include "ns/Application.h"
#include "rnx/AppContext.h"
#include "rnx/AppInfo.h"
#include "rnx/StringFunctions.h"

namespace {

// Bits of the on-premises feature mask; a set bit switches the feature off.
constexpr int64_t kPTUtilOnPremNoSupportURL = 0x2;
// The masks are separate bits, so one stored number can switch off several features independently.
// A mask of 12 (0x4 | 0x8) turns off automatic updates and the profile menu item and leaves the
// other features on.
constexpr int64_t kPTUtilOnPremNoAutoUpdate = 0x4;
constexpr int64_t kPTUtilOnPremNoMyProfileMenuItem = 0x8;
constexpr int64_t kPTUtilOnPremNoFeedbackPage = 0x10;
constexpr int64_t kPTUtilOnPremNoAdvancedSettings = 0x20;

// Bit of the profile's meeting feature bits that disables ultrasonic
// proximity detection.
constexpr uint32_t kPTUtilUltrasonicDisabledBit = 0x2000;

// One row of the table below. The pointers refer to string literals, so nothing has to be freed
// and they stay valid for the whole run.
struct PTUtilEditionAddresses {
    KLProductBuildMgr::Edition edition;
    const char* webAddress;
    const char* apiAddress;
};

// Each edition's built-in web site and partner API server.
constexpr PTUtilEditionAddresses kPTUtilEditionAddresses[] = {
    {KLProductBuildMgr::Edition::KeloApp, "https://kelo.example", "https://platform.halcyra.example"},
    {KLProductBuildMgr::Edition::Stelwick, "https://meet.stelwick.example", "https://platform.halcyra.example"},
    {KLProductBuildMgr::Edition::NRV, "https://meet.nrv.example", "https://platform.halcyra.example"},
    {KLProductBuildMgr::Edition::QWD, "https://meetings.qwd.example", "https://platform.qwd.example"},
    {KLProductBuildMgr::Edition::Halcyra, "https://meetings.halcyra.example", "https://platform.halcyra.example"},
    {KLProductBuildMgr::Edition::Sorrel, "https://meet.sorrel.example", "https://platform.halcyra.example"},
    {KLProductBuildMgr::Edition::Orrinet, "https://meet.orrinet.example", "https://platform.halcyra.example"},
    {KLProductBuildMgr::Edition::Pakuli, "https://meet.pakuli.example", "https://platform.halcyra.example"},
    {KLProductBuildMgr::Edition::SDK, "https://kelo.example", "https://platform.halcyra.example"},
    {KLProductBuildMgr::Edition::Brontel, "https://meetings.brontel.example", "https://platform.brontel.example"},
};

// Searches the table for the running edition on each call. The returned reference points into the
// constant table, so callers may keep it.
const PTUtilEditionAddresses& ptUtilEditionAddresses()
{
    for (const PTUtilEditionAddresses& entry : kPTUtilEditionAddresses) {
        if (entry.edition == KLProductBuildMgr::edition())
            return entry;
    }
    // An edition without a row of its own gets the first one, so the KeloApp entry must stay at
    // the top of the table.
    return kPTUtilEditionAddresses[0];
}

// Looks a server address up in the settings section first and falls back to the edition's own. The
// built-in pointer must not be null, because a string is constructed from it. Nil is answered only
// when there is no application context at all.
std::optional<std::string> ptUtilDomainSetting(const char* key, const char* builtIn)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return std::nullopt;
    Rnx::CStringT<char> value;
    // A failed read and an empty stored value are treated alike, so blanking the setting brings
    // the built-in address back.
    if (context->GetString(key, value, KXPTUtilKeys::kSettingsSection) && !value.empty())
        return std::string(value);
    return std::string(builtIn);
}

// True unless the global feature mask can be read and has the bit set.
bool ptUtilOnPremFeatureOn(int64_t bit)
{
    // Each way of not knowing the mask (no context, no stored value) answers true, so a feature is
    // hidden only by an explicit bit.
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return true;
    Rnx::CStringT<char> text;
    if (!context->GetGlobalString(KXPTUtilKeys::kOnPremFeatureValue, text))
        return true;
    // Starting from 0 means that no feature is switched off unless the conversion puts a bit here.
    // With the text "6" the mask is 0x2 | 0x4: asking for 0x4 gives 4, so the answer is false,
    // while asking for 0x8 gives 0 and the answer is true.
    int64_t mask = 0;
    Rnx::StringToInt64(text, mask);
    return (mask & bit) == 0;
}

} // namespace

// --- Domains and version ---------------------------------------------------------------------

std::optional<std::string> KXPTUtilHelper::getProductDomain()
{
    return ptUtilDomainSetting(KXPTUtilKeys::kWebServer, ptUtilEditionAddresses().webAddress);
}

// Despite the name, the address depends on the edition: the QWD and Brontel rows name their own
// API hosts, and the other rows share one. The partner sign-in addresses depend on this value
// being present.
std::optional<std::string> KXPTUtilHelper::getHalcyraAPIDomain()
{
    return ptUtilDomainSetting(KXPTUtilKeys::kHalcyraAPIServer, ptUtilEditionAddresses().apiAddress);
}

std::optional<std::string> KXPTUtilHelper::getKeloDisplayingVersionNumber()
{
    // An empty version text becomes nil, so callers have a single "no version" case to handle.
    const Rnx::CStringT<char> version = Rnx::GetDisplayVersion();
    if (version.empty())
        return std::nullopt;
    return std::string(version);
}

bool KXPTUtilHelper::isKeloAutoUpdateDisabled()
{
    // Only the exact answer 1 counts as disabled. Without the core interface, updates are reported
    // as not disabled.
    ICVPTAppAPI* app = getDARavApi();
    return app && app->IsKeloAutoUpdateDisabled() == 1;
}

// --- On-premises ------------------------------------------------------------------------------

bool KXPTUtilHelper::isOnPremVersion()
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return false;
    // The value is text, not a number: "true" in any letter case means on-premises, while "1", an
    // empty text or a missing key does not.
    Rnx::CStringT<char> value;
    if (!context->GetGlobalString(KXPTUtilKeys::kIsOnPremVersion, value) || value.empty())
        return false;
    return value.CompareNoCase("true") == 0;
}

bool KXPTUtilHelper::isSupportSupportURLOnPremort()
{
    return ptUtilOnPremFeatureOn(kPTUtilOnPremNoSupportURL);
}

bool KXPTUtilHelper::isSupportAutoUpdateOnPremort()
{
    return ptUtilOnPremFeatureOn(kPTUtilOnPremNoAutoUpdate);
}

bool KXPTUtilHelper::isSupportMyProfileMenuItemOnPremort()
{
    return ptUtilOnPremFeatureOn(kPTUtilOnPremNoMyProfileMenuItem);
}

bool KXPTUtilHelper::isSupportSettingFeendbackOnPremort()
{
    return ptUtilOnPremFeatureOn(kPTUtilOnPremNoFeedbackPage);
}

bool KXPTUtilHelper::isSupportSettingAdvancedOnPremort()
{
    return ptUtilOnPremFeatureOn(kPTUtilOnPremNoAdvancedSettings);
}

bool KXPTUtilHelper::isSupportScheduleMeeting4OnPremort()
{
    // Unlike its neighbours, this asks the core and not the feature mask, so a missing core
    // interface answers false here where the mask checks would answer true.
    ICVPTAppAPI* app = getDARavApi();
    return app && static_cast<ICVPTAppBase7API*>(app)->IsSupportScheduleMeetingOnPrem() == 1;
}

// --- Launch and multi-meeting flags --------------------------------------------------------

bool KXPTUtilHelper::isPTJoinByWeb()
{
    ICVPTAppAPI* app = getDARavApi();
    return app && app->IsPTJoinByWeb() == 1;
}

bool KXPTUtilHelper::isStartChatByWeb()
{
    Rnx::IKeloAppPropData* store = Rnx::GetKeloAppPropData();
    if (!store)
        return false;
    // This flag is stored as text in the property store and must be exactly "1". It does not go
    // through the integer-based boolean settings.
    Rnx::CStringT<char> value;
    if (!store->GetString(KXPTUtilKeys::kShouldAutoLogin, value, KXPTUtilKeys::kPropSection, 0))
        return false;
    return value == "1";
}

bool KXPTUtilHelper::isLuanchByDirectShare()
{
    // The text stays empty when there is no delegate or no launch URL. The adapter is asked in
    // either case and decides what the text means.
    std::string url;
    if (ns::ApplicationDelegate* delegate = ns::Application::shared().delegate()) {
        if (auto launchUrl = delegate->handleEventURL())
            url = *launchUrl;
    }
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance()->isLaunchDirectShareByURL(url);
}

bool KXPTUtilHelper::IsEnableJoinMultiMeeting()
{
    ICVPTAppAPI* app = getDARavApi();
    return app && app->IsEnableJoinMultiMeeting() == 1;
}

bool KXPTUtilHelper::IsMultiJoinSubProcess()
{
    ICVPTAppAPI* app = getDARavApi();
    return app && app->IsMultiJoinSubProcess() == 1;
}

// --- Core feature switches -------------------------------------------------------------------

bool KXPTUtilHelper::isFeedbackOff()
{
    // The "off" queries answer false without the core interface, so a feature counts as available
    // until the core says otherwise. Any non-zero answer counts as off, not just 1.
    ICVPTAppAPI* app = getDARavApi();
    return app && app->IsFeedbackOff() != 0;
}

bool KXPTUtilHelper::isRecordOff()
{
    ICVPTAppAPI* app = getDARavApi();
    return app && app->IsRecordOff() != 0;
}

bool KXPTUtilHelper::isSupportCMR()
{
    // Phrased positively, so here a missing core interface means "not supported", the opposite
    // leaning of the "off" queries above.
    ICVPTAppAPI* app = getDARavApi();
    return app && app->IsSupportCMR() != 0;
}

bool KXPTUtilHelper::isH323Enabled()
{
    ICVPTAppAPI* app = getDARavApi();
    // The call-out options belong to the core and may be absent even when the core is there, so
    // both steps are checked. H.323 then reads as disabled.
    ICVPTCallOutObject* options = app ? app->GetCallOutObject() : nullptr;
    return options && options->IsH323Enabled() != 0;
}

bool KXPTUtilHelper::isTelephonyOff()
{
    ICVPTAppAPI* app = getDARavApi();
    ICVPTCallOutObject* options = app ? app->GetCallOutObject() : nullptr;
    return options && options->IsTelephonyOff() != 0;
}

bool KXPTUtilHelper::IsUltraSonicDisabled()
{
    ICVPTAppAPI* app = getDARavApi();
    ISCVPTUserProfile* profile = app ? app->GetUserProfile() : nullptr;
    // Tests a single bit and ignores the rest: feature bits of 0x2001 give 0x2000 after masking
    // and answer true, 0x1001 gives 0 and answers false. Without a profile the detection is not
    // reported as disabled.
    return profile && (profile->GetMeetingFeatureBits() & kPTUtilUltrasonicDisabledBit) != 0;
}

// --- Proxy ------------------------------------------------------------------------------------

bool KXPTUtilHelper::getProxyName(std::string& name, std::string& password, const std::string& fromURL)
{
    if (!g_pPTUI)
        return false;
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // The parser fills in the whole proxy description, but only the user name and password are
    // handed on. Port, type and host are received because the call requires them.
    int32_t port = 0;
    int32_t type = 0;
    Rnx::CStringT<char> host;
    Rnx::CStringT<char> user;
    Rnx::CStringT<char> secret;
    if (!app->ParseProxyURL(fromURL.c_str(), port, type, host, user, secret))
        return false;
    // The caller's strings are assigned only after the parse has succeeded, which keeps the
    // promise that a failure leaves both untouched.
    name = user;
    password = secret;
    return true;
}
