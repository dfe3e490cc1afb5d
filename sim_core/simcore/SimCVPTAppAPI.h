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
class SimMeetingHelper;
class SimUserProfile;

class SimCVPTAppAPI final : public ICVPTAppAPI {
public:
    static constexpr const char* kInterface = "ICVPTAppAPI";

    explicit SimCVPTAppAPI(SimCore& core);
    ~SimCVPTAppAPI();

    // Base 1.
    void RegisterAppSink(ICVPTAppSink* pSink) override;
    ICVPTMeetingHelper* GetMeetingHelper() override;
    ISCVPTUserProfile* GetUserProfile() override;
    void EnergizeIdleProcess() override;

    ICVPTAppSink* sink() const { return sink_; }

private:
    SimCore& core_;
    ICVPTAppSink* sink_ = nullptr;
    std::unique_ptr<SimMeetingHelper> meetingHelper_;
    std::unique_ptr<SimUserProfile> userProfile_;
};

} // namespace simcore
