// The core's side of the helper that receives iPhone and iPad screens: the
// update check, the proxy credentials for its download and the latest
// version, each recorded and answered from the answer table.
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <string>

namespace simcore {

int SimRnxConfMgrAPI::CheckGliderUpdate(int32_t reserved)
{
    site_.record(1440, "CheckGliderUpdate", {reserved});
    return site_.answer(1440, 1).toInt32();
}

int SimRnxConfMgrAPI::GetProxyCredentialsForUrl(const Rnx::CStringT<char>& url, Rnx::CStringT<char>& user,
                                                Rnx::CStringT<char>& password)
{
    site_.record(1441, "GetProxyCredentialsForUrl", {std::string(url.GetString())});
    const ns::Value answer = site_.answer(1441, ns::Value());
    const std::string text = answer.isString() ? answer.stringValue() : std::string();
    const size_t space = text.find(' ');
    if (space == std::string::npos)
        return 0;
    if (space > 0)
        user = Rnx::CStringT<char>(text.substr(0, space).c_str());
    if (space + 1 < text.size())
        password = Rnx::CStringT<char>(text.substr(space + 1).c_str());
    return 1;
}

Rnx::CStringT<char> SimConfContext::GetLatestGliderVersion()
{
    site_.record(1440, "GetLatestGliderVersion");
    const ns::Value answer = site_.answer(1440, "");
    return Rnx::CStringT<char>(answer.isString() ? answer.stringValue().c_str() : "");
}

} // namespace simcore
