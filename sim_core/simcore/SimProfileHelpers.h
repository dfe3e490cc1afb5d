#pragma once
// The simulated core's helper objects behind the app interface's profile,
// settings, social sign-in and user-service operations: the setting helper,
// the social sign-in helper, the user service, the feature options and the
// messenger (SimMessenger.h, which answers from its messaging model). The
// others record every call and answer from the core's answer table
// (interface name, base 0, slot), falling back to the demo account's values. SimCVPTAppAPI owns them.
// Main thread only.
//
// Answers that are records: the user service's slot 0 takes an array of
// {"site", "name"} dictionaries (the operation then succeeds) or false.

#include "core/ICVPTFeatureOption.h"
#include "core/ICVPTSettingHelper.h"
#include "core/IFBAuthHelper.h"
#include "core/IKeloUserService.h"
#include "ns/Value.h"
#include "simcore/SimBuddyHelper.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimNotificationSettingMgr.h"

namespace simcore {

class SimCore;

class SimSettingHelper final : public ICVPTSettingHelper {
public:
    static constexpr const char* kInterface = "ICVPTSettingHelper";

    explicit SimSettingHelper(SimCore& core) : core_(core) {}

    bool GetStartWhenLaunchWindows() override;
    bool GetShowOnlineUser() override;
    bool GetShowProfilePicture() override;
    bool IsGoogleLoginDisabled() override;
    bool IsFacebookLoginDisabled() override;
    bool IsSSOLoginDisabled() override;
    bool IsWorkEmailLoginDisabled() override;
    int32_t GetMessengerGoIdleInMinutes() override;
    Rnx::CStringT<char> GetRestrictedLoginDomains() override;

private:
    bool answerFlag(int slot, const char* name, bool fallback);

    SimCore& core_;
};

class SimFBAuthHelper final : public IFBAuthHelper {
public:
    static constexpr const char* kInterface = "IFBAuthHelper";

    explicit SimFBAuthHelper(SimCore& core) : core_(core) {}

    bool InitFacebookAuth(void* parentHandle) override;
    void UpdateAuthWindow(void* handle) override;
    // The sign-in window's handle once InitFacebookAuth succeeded, until Term.
    void* GetUIHandle() override;
    void Term() override;
    bool NavigateFBAuthURL() override;
    void ShowAuthWindow(int32_t show) override;
    Rnx::CStringT<char> GenerateFBLoginURL(int32_t flag) override;
    Rnx::CStringT<char> GenerateFBLogoutURL() override;
    Rnx::CStringT<char> GenerateGoogleLoginURL(int32_t flag) override;
    Rnx::CStringT<char> GenerateGoogleLogoutURL() override;

private:
    Rnx::CStringT<char> answerText(int slot, const char* name, ns::Array arguments, const char* fallback);

    SimCore& core_;
    // Stands for the sign-in window.
    int authWindow_ = 0;
    bool windowOpen_ = false;
};

class SimUserService final : public IKeloUserService {
public:
    static constexpr const char* kInterface = "IKeloUserService";

    explicit SimUserService(SimCore& core) : core_(core) {}

    bool GetSSOProviders(std::vector<CVSSOProviderRecord>& providers) override;
    bool FetchSSOSites() override;

private:
    SimCore& core_;
};

class SimFeatureOption final : public ICVPTFeatureOption {
public:
    static constexpr const char* kInterface = "ICVPTFeatureOption";

    explicit SimFeatureOption(SimCore& core) : core_(core) {}

    bool IsSupportAlternativeHost() override;
    bool IsSupportHideWebinarID() override;

private:
    SimCore& core_;
};

struct SimProfileHelpers {
    explicit SimProfileHelpers(SimCore& core)
        : settingHelper(core), fbAuthHelper(core), userService(core), featureOption(core), messenger(core),
          notificationSettingMgr(core), buddyHelper(core)
    {
    }

    SimSettingHelper settingHelper;
    SimFBAuthHelper fbAuthHelper;
    SimUserService userService;
    SimFeatureOption featureOption;
    SimMessenger messenger;
    SimNotificationSettingMgr notificationSettingMgr;
    SimBuddyHelper buddyHelper;
};

} // namespace simcore
