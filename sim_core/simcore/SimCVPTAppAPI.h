#pragma once
// SimCVPTAppAPI: the simulated core's app interface (module "DARav"). It
// records every call, keeps the sink a module registers, and answers as the
// simulated core's answer table says. It owns the simulated meeting helper
// and user profile it hands out; an answer of false for base 1 slot 9 or 36
// makes that object missing.

#include "core/ICVPTAppAPI.h"

#include <memory>

namespace simcore {

class SimCore;
class SimDomainObject;
class SimMeetingHelper;
class SimUserProfile;

class SimCVPTAppAPI final : public ICVPTAppAPI {
public:
    static constexpr const char* kInterface = "ICVPTAppAPI";

    explicit SimCVPTAppAPI(SimCore& core);
    ~SimCVPTAppAPI();

    // The demo account of the simulated core.
    static constexpr const char* kDemoUserId = "demo.user@corvane.example";

    // --- The sink and the helper objects (SimCVPTAppAPI.cpp) ---------------------
    void RegisterAppSink(ICVPTAppSink* pSink) override;
    ICVPTMeetingHelper* GetMeetingHelper() override;
    ISCVPTUserProfile* GetUserProfile() override;
    ICVPTDomainObject* GetDomainObject() override;

    // --- Sign-in and account (SimCVPTAppAPIAccount.cpp) ---------------------------
    bool NeedDoAutoLogin() override;
    int32_t GetPTLoginType() override;
    // Answers 0 and, unless the answer is set otherwise, signs the demo
    // account in: the sign-in finished event (app event 7) reaches the sink
    // on the next pass of the main run loop.
    int32_t LoginKeloWithLocalToken() override;

    // --- Calls, meetings and joining (SimCVPTAppAPICalls.cpp) ---------------------
    void EnergizeIdleProcess() override;
    uint32_t GetCallStatus() override;
    Rnx::CStringT<char> GetMyUid() override;

    // --- Web pages, versions and switches (SimCVPTAppAPIWeb.cpp) -----------------
    int32_t IsPTJoinByWeb() override;
    bool IsLaunchDirectShareByURL(const Rnx::CStringT<char>& url) override;
    void SetLanguageID(const Rnx::CStringT<char>& languageId) override;
    bool PingWeb() override;
    bool IsLaunchedByWeb() override;
    bool EnableCloudSwitch() override;
    int32_t ShowSettingDialog(int32_t page, int32_t flag1, int32_t flag2) override;
    int32_t NavWebWithDefaultBrowser(int32_t kind, const Rnx::CStringT<char>& url) override;
    // The demo site's address of the page type.
    Rnx::CStringT<char> GetURLByType(int32_t type) override;
    Rnx::CStringT<char> GetKeloDomain(int32_t reserved) override;
    bool SendFeedback(const Rnx::CStringT<char>& text, int32_t fromConfLeaveDialog,
                      const CVFeedbackExtras& extras) override;
    Rnx::CStringT<char> GetVersionString() override;
    Rnx::CStringT<char> GetLatestVersionString() override;
    Rnx::CStringT<char> GetLatestVersionReleaseNote() override;
    // The answer is a dictionary {"result", "state"}; by default the check
    // runs and finds the latest version newer.
    int32_t CheckForUpdates(int32_t& state, int32_t mode, int32_t reserved) override;
    bool NeedDoWebStart() override;
    int32_t LaunchCallForWebStart() override;
    bool IsGoogleCalendarOff() override;
    bool IsAutoResponseOn() override;
    bool IsCNMeetingOn() override;
    bool IsSignedInUserMeetingOn() override;
    bool IsSpecifiedDomainsMeetingOn() override;
    Rnx::CStringT<char> GetForceUpdateMinVersion() override;
    void ConfirmToForceUpdate(const CVForceUpdateRecord& record) override;
    int32_t HandleExternalSchemaAction(const Rnx::CStringT<char>& url) override;
    int32_t IsAsyncAvailable() override;
    // Present unless base 6 slot 52 answers false.
    ICVPTFeatureOption* GetFeatureOption() override;

    // --- Profile, settings, social sign-in, user service (SimCVPTAppAPIProfile.cpp)
    // Each helper object is present unless its slot answers false.
    ICVPTSettingHelper* GetSettingHelper() override;
    IKeloMessenger* GetMessenger() override;
    IFBAuthHelper* GetFBAuthHelper() override;
    IKeloUserService* GetUserService() override;
    void RefreshCalendarConfig() override;
    // The simulated helper objects handed out above (SimProfileHelpers.h),
    // made on first use.
    struct SimProfileHelpers& profileHelpers();

private:
    std::shared_ptr<SimProfileHelpers> profileHelpers_;

public:

    // --- Utility queries (SimCVPTAppAPIUtility.cpp) ---------------------------------

    ICVPTAppSink* sink() const { return sink_; }

private:
    SimCore& core_;
    ICVPTAppSink* sink_ = nullptr;
    std::unique_ptr<SimMeetingHelper> meetingHelper_;
    std::unique_ptr<SimUserProfile> userProfile_;
    std::unique_ptr<SimDomainObject> domainObject_;
    // Expires with this object, so work it queued on the run loop can tell.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

} // namespace simcore
