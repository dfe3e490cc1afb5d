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

    // --- Profile, settings, social sign-in, user service (SimCVPTAppAPIProfile.cpp)

    // --- Utility queries (SimCVPTAppAPIUtility.cpp) ---------------------------------

    // --- Main window (SimCVPTAppAPIMainWindow.cpp) -----------------------------------
    // No, unless the answer is set otherwise.
    bool NeedCompressedMainWindow() override;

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
