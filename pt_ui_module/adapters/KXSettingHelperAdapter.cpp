/*
 * Reads login, display and idle settings through the core's setting helper, which is looked up
 * again for each read. When the helper can't be reached, each getter falls back to a fixed answer:
 * false, kGoIdleMinutesNoCore or no list. Writing the idle time takes another path, straight to
 * the user settings.
 */
#include "adapters/KXSettingHelperAdapter.h"

#include "core/ICVPTAppAPI.h"
#include "core/ICVPTSettingHelper.h"
#include "rnx/Policy.h"

namespace {

// A yes/no operation of the setting helper, false without one.
bool settingFlag(bool (ICVPTSettingHelper::*operation)())
{
    ICVPTSettingHelper* helper = KXSettingHelperAdapter::getSettingHelper();
    return helper ? (helper->*operation)() : false;
}

} // namespace

KXSettingHelperAdapter::KXSettingHelperAdapter() = default;

KXSettingHelperAdapter::~KXSettingHelperAdapter() = default;

ICVPTSettingHelper* KXSettingHelperAdapter::getSettingHelper()
{
    ICVPTAppAPI* app = getptAppAPI();
    // Null either when there is no core or when the core returns no helper, so callers need just
    // one test.
    return app ? app->GetSettingHelper() : nullptr;
}

bool KXSettingHelperAdapter::getStartWhenLaunchWindows() { return settingFlag(&ICVPTSettingHelper::GetStartWhenLaunchWindows); }
bool KXSettingHelperAdapter::getShowOnlineUser() { return settingFlag(&ICVPTSettingHelper::GetShowOnlineUser); }
bool KXSettingHelperAdapter::getShowProfilePicture() { return settingFlag(&ICVPTSettingHelper::GetShowProfilePicture); }
bool KXSettingHelperAdapter::isGoogleLoginDisabled() { return settingFlag(&ICVPTSettingHelper::IsGoogleLoginDisabled); }
bool KXSettingHelperAdapter::isFacebookLoginDisabled() { return settingFlag(&ICVPTSettingHelper::IsFacebookLoginDisabled); }
bool KXSettingHelperAdapter::isSSOLoginDisable() { return settingFlag(&ICVPTSettingHelper::IsSSOLoginDisabled); }
bool KXSettingHelperAdapter::IsWorkEmailLoginDisabled() { return settingFlag(&ICVPTSettingHelper::IsWorkEmailLoginDisabled); }

int32_t KXSettingHelperAdapter::getMessengerGoIdleInMinutes()
{
    ICVPTSettingHelper* helper = getSettingHelper();
    return helper ? helper->GetMessengerGoIdleInMinutes() : kGoIdleMinutesNoCore;
}

void KXSettingHelperAdapter::setMessengerGoIdleInMinutes(int32_t minutes)
{
    // The value is stored under its setting key without going through the helper, so the write is
    // attempted even when no core is bound. The minutes are passed on with no range check here.
    Rnx::UpdateUserSettingAsInt32(kMessengerGoIdleMinutesSetting, minutes, 1, nullptr);
}

std::optional<std::vector<std::string>> KXSettingHelperAdapter::getRestrctedLoginDomainArray()
{
    ICVPTSettingHelper* helper = getSettingHelper();
    if (!helper)
        return std::nullopt;
    const std::string domains = fromCoreString(helper->GetRestrictedLoginDomains());
    // The splitter would turn an empty text into a list holding one empty domain, so this case is
    // answered as no list at all.
    if (domains.empty())
        return std::nullopt;
    return splitRestrictedLoginDomains(domains);
}

std::vector<std::string> KXSettingHelperAdapter::splitRestrictedLoginDomains(const std::string& domains)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        // Either character ends a piece: "a.com&b.com;c.com" gives "a.com", "b.com" and "c.com".
        const size_t separator = domains.find_first_of("&;", start);
        // With no separator left, the count is npos minus start, still far larger than the text,
        // and substr cuts it at the end. Empty pieces are kept, so "a.com;" gives "a.com" and "".
        pieces.push_back(domains.substr(start, separator - start));
        if (separator == std::string::npos)
            break;
        // After a trailing separator start equals the text's length, which substr still accepts,
        // so the last round adds an empty piece and ends.
        start = separator + 1;
    }
    return pieces;
}
