#pragma once
// KXSettingHelperAdapter: the core's setting helper: the sign-in methods the
// account allows, start-up and presence options, and how long the user may
// be away before the messenger shows them idle. Created once by
// KXPTAppInterfaceAdapter and held for the process's life; keeps no state
// and fetches the helper anew for every call, answering false (or as noted)
// while the core has none. Main thread only.

#include "adapters/KXAppAdapterBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ICVPTSettingHelper;

class KXSettingHelperAdapter : public KXAppAdapterBase {
public:
    KXSettingHelperAdapter();
    ~KXSettingHelperAdapter() override;

    // The common library's user setting that holds the idle minutes.
    static constexpr int32_t kMessengerGoIdleMinutesSetting = 154;
    // What getMessengerGoIdleInMinutes answers without the core.
    static constexpr int32_t kGoIdleMinutesNoCore = -1;

    // The core's setting helper; null when the core has none.
    static ICVPTSettingHelper* getSettingHelper();

    bool getStartWhenLaunchWindows();
    bool getShowOnlineUser();
    bool getShowProfilePicture();
    bool isGoogleLoginDisabled();
    bool isFacebookLoginDisabled();
    bool isSSOLoginDisable();
    bool IsWorkEmailLoginDisabled();

    // kGoIdleMinutesNoCore without the core.
    int32_t getMessengerGoIdleInMinutes();
    // Stores the minutes in the common library's user setting; works
    // without the core.
    void setMessengerGoIdleInMinutes(int32_t minutes);

    // The domains sign-in is restricted to, split at every "&" and ";"
    // (empty pieces kept); nullopt when there is no restriction or no core.
    std::optional<std::vector<std::string>> getRestrctedLoginDomainArray();
    // The policy text split at every "&" and ";", empty pieces kept.
    static std::vector<std::string> splitRestrictedLoginDomains(const std::string& domains);
};
