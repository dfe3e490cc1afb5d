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
    // Answers default to the demo account: teleconference numbers for its
    // meeting, no breakout room, two countries to call out to and a room to
    // present to; the direct share and the room audio keep what they were
    // last told. Answers set for a slot override the defaults (for slot 47
    // [result, call-in, gateway, phone id, access code, toll-free]; false for
    // base 1 slot 53 or 54 makes that object missing).
    int GetTeleConfInfo(Rnx::CStringT<char>& callInNumber, Rnx::CStringT<char>& h323Gateway, int32_t& phoneId,
                        int64_t& accessCode, Rnx::CStringT<char>& tollFreeNumber) override;
    int GetH323Password(Rnx::CStringT<char>& password) override;
    ICVPTCallOutObject* GetCallOutObject() override;
    ICVPTBreakoutInfo* GetBreakoutInfo() override;
    int32_t IsMultiJoinSubProcess() override;
    // Splits "[scheme://][user[:password]@]host[:port]"; fails without a host.
    int ParseProxyURL(const Rnx::CStringT<char>& url, int32_t& port, int32_t& type, Rnx::CStringT<char>& host,
                      Rnx::CStringT<char>& userName, Rnx::CStringT<char>& password) override;
    void GetUserDisplayName(Rnx::CStringT<char>& name) override;
    void RetrieveAccountInfo() override;
    int32_t NavWebWithDefaultBrowser(int32_t kind, const Rnx::CStringT<char>& url) override;
    int IsFeedbackOff() override;
    int IsRecordOff() override;
    int IsSupportCMR() override;
    int32_t IsKeloAutoUpdateDisabled() override;
    int32_t IsEnableJoinMultiMeeting() override;
    int64_t GetActiveMeetingNo() override;
    int DirectShareRequest(const CVPTDirectShareRequest* request) override;
    int32_t GetDirectShareStatus() override;
    Rnx::CStringT<char> GetDirectSharingRoomName() override;
    int SetPresentToRoomAudioOn(int32_t on) override;
    int IsPresentToRoomAudioOn(bool* audioOn) override;
    int32_t IsSupportScheduleMeetingOnPrem() override;

    // The demo account's display name and the room the demo presents to.
    static constexpr const char* kDemoDisplayName = "Demo User";
    static constexpr const char* kDemoRoomName = "Demo Room";

private:
    struct UtilityState;
    UtilityState& utilityState();
    // Made on first use; shared so this header needs no complete types.
    std::shared_ptr<UtilityState> utilityState_;

public:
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
