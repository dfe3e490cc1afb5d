// The simulated core: calls, meetings and joining.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

namespace simcore {

void SimCVPTAppAPI::EnergizeIdleProcess()
{
    core_.recorder().record({kInterface, 1, 114, "EnergizeIdleProcess", {}});
}

uint32_t SimCVPTAppAPI::GetCallStatus()
{
    core_.recorder().record({kInterface, 3, 0, "GetCallStatus", {}});
    return static_cast<uint32_t>(core_.answerFor(kInterface, 3, 0, ns::Value(int64_t{0})).toInt64());
}

Rnx::CStringT<char> SimCVPTAppAPI::GetMyUid()
{
    core_.recorder().record({kInterface, 1, 208, "GetMyUid", {}});
    return core_.answerFor(kInterface, 1, 208, ns::Value(std::string(kDemoUserId))).toString();
}

} // namespace simcore
