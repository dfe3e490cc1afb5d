// The simulated core: web pages, versions and feature switches.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

namespace simcore {

int32_t SimCVPTAppAPI::IsPTJoinByWeb()
{
    core_.recorder().record({kInterface, 1, 70, "IsPTJoinByWeb", {}});
    return static_cast<int32_t>(core_.answerFor(kInterface, 1, 70, ns::Value(int64_t{0})).toInt64());
}

bool SimCVPTAppAPI::IsLaunchDirectShareByURL(const Rnx::CStringT<char>& url)
{
    core_.recorder().record({kInterface, 1, 112, "IsLaunchDirectShareByURL", {ns::Value(std::string(url))}});
    return core_.answerFor(kInterface, 1, 112, ns::Value(false)).toBool();
}

void SimCVPTAppAPI::SetLanguageID(const Rnx::CStringT<char>& languageId)
{
    core_.recorder().record({kInterface, 1, 171, "SetLanguageID", {ns::Value(std::string(languageId))}});
}

} // namespace simcore
