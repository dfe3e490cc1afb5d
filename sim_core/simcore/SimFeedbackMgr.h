#pragma once
// SimFeedbackMgr: the simulated core's nonverbal feedback. Clearing takes
// every participant's feedback and raised hand down, then reports each
// lowered hand as a real core does.

#include "core/IRnxFeedbackMgrAPI.h"
#include "simcore/SimConfObjects.h"

namespace simcore {

class SimCore;

class SimFeedbackMgr final : public IRnxFeedbackMgrAPI {
public:
    static constexpr const char* kInterface = "IRnxFeedbackMgrAPI";
    explicit SimFeedbackMgr(SimCore& core) : site_(core, kInterface) {}

    void ClearAllFeedback() override;

private:
    SimAnswerSite site_;
};

} // namespace simcore
