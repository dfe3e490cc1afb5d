#include "simcore/SimCVPTAppAPI.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

namespace simcore {

SimCVPTAppAPI::SimCVPTAppAPI(SimCore& core)
    : core_(core),
      meetingHelper_(std::make_unique<SimMeetingHelper>(core)),
      userProfile_(std::make_unique<SimUserProfile>(core))
{
}

SimCVPTAppAPI::~SimCVPTAppAPI() = default;

void SimCVPTAppAPI::RegisterAppSink(ICVPTAppSink* pSink)
{
    core_.recorder().record({kInterface, 1, 8, "RegisterAppSink", {pointerValue(pSink)}});
    sink_ = pSink;
}

ICVPTMeetingHelper* SimCVPTAppAPI::GetMeetingHelper()
{
    core_.recorder().record({kInterface, 1, 9, "GetMeetingHelper", {}});
    return core_.answerFor(kInterface, 1, 9, ns::Value(true)).toBool() ? meetingHelper_.get() : nullptr;
}

ISCVPTUserProfile* SimCVPTAppAPI::GetUserProfile()
{
    core_.recorder().record({kInterface, 1, 36, "GetUserProfile", {}});
    return core_.answerFor(kInterface, 1, 36, ns::Value(true)).toBool() ? userProfile_.get() : nullptr;
}

void SimCVPTAppAPI::EnergizeIdleProcess()
{
    core_.recorder().record({kInterface, 1, 114, "EnergizeIdleProcess", {}});
}

} // namespace simcore
