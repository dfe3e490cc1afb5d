#include "simcore/SimRnxConfMgrAPI.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

namespace simcore {

void SimRnxConfMgrAPI::RegisterDeviceUI(IRnxDeviceUIAPI* pDeviceUI)
{
    core_.recorder().record({kInterface, 0, 20, "RegisterDeviceUI", {pointerValue(pDeviceUI)}});
    deviceUI_ = pDeviceUI;
}

} // namespace simcore
