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

    // Default: takes it (1), sets my feedback (user slot 72) and tells the
    // module as a real core does; 0 (answer set) changes nothing.
    int SendFeedback(int32_t type) override;
    int ClearAllFeedback() override;
    // Default: the participants whose feedback (user slot 72) is the type;
    // 11 counts the emoji reactions 6 to 10.
    uint32_t CountOfFeedback(int32_t type) override;

private:
    SimAnswerSite site_;
};

} // namespace simcore
