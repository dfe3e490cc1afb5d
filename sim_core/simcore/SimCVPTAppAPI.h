#pragma once
// SimCVPTAppAPI: the simulated core's app interface (module "DARav"). It
// records every call, keeps the sink a module registers, and answers as the
// simulated core's answer table says.

#include "core/ICVPTAppAPI.h"

namespace simcore {

class SimCore;

class SimCVPTAppAPI final : public ICVPTAppAPI {
public:
    static constexpr const char* kInterface = "ICVPTAppAPI";

    explicit SimCVPTAppAPI(SimCore& core) : core_(core) {}
    ~SimCVPTAppAPI() = default;

    // Base 1.
    void RegisterAppSink(ICVPTAppSink* pSink) override;
    void EnergizeIdleProcess() override;

    ICVPTAppSink* sink() const { return sink_; }

private:
    SimCore& core_;
    ICVPTAppSink* sink_ = nullptr;
};

} // namespace simcore
