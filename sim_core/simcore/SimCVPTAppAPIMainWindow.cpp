// The simulated core: what it says about the main window.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

namespace simcore {

bool SimCVPTAppAPI::NeedCompressedMainWindow()
{
    core_.recorder().recordNamed(kInterface, 1, 40, "NeedCompressedMainWindow", {});
    return core_.answerFor(kInterface, 1, 40, ns::Value(false)).toBool();
}

} // namespace simcore
