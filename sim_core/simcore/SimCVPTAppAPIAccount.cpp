// The simulated core: sign-in and account.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

namespace simcore {

bool SimCVPTAppAPI::NeedDoAutoLogin()
{
    core_.recorder().record({kInterface, 1, 67, "NeedDoAutoLogin", {}});
    // The demo account's credentials are saved.
    return core_.answerFor(kInterface, 1, 67, ns::Value(true)).toBool();
}

} // namespace simcore
