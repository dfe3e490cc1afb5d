#include "simcore/SimCVPTAppAPI.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

namespace simcore {

void SimCVPTAppAPI::RegisterAppSink(ICVPTAppSink* pSink)
{
    core_.recorder().record({kInterface, 1, 8, "RegisterAppSink", {pointerValue(pSink)}});
    sink_ = pSink;
}

void SimCVPTAppAPI::EnergizeIdleProcess()
{
    core_.recorder().record({kInterface, 1, 114, "EnergizeIdleProcess", {}});
}

} // namespace simcore
