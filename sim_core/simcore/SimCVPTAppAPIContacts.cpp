#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

namespace simcore {

// The directory settings that shape the contacts tree: both off until a
// scenario sets their answers.
bool SimCVPTAppAPI::IsSyncUserGroupOn()
{
    core_.recorder().recordNamed(kInterface, 7, 600, "IsSyncUserGroupOn", {});
    return core_.answerFor(kInterface, 7, 600, ns::Value(false)).toBool();
}

bool SimCVPTAppAPI::IsKeepCompanyContacts()
{
    core_.recorder().recordNamed(kInterface, 7, 601, "IsKeepCompanyContacts", {});
    return core_.answerFor(kInterface, 7, 601, ns::Value(false)).toBool();
}

} // namespace simcore
