// Feeds arbitrary text as the core's list of refused alternative hosts
// ("address#reason" entries separated by ",") to the text the schedule
// form and the personal meeting ID page show for it, and the addresses it
// names to the check of a host list. The text is the description, one
// space, then exactly the part of each entry before its first "#", joined
// by "; "; the list is in error exactly when one of its addresses is not
// empty and not a valid e-mail address.
#include "schedule/KLAlternateHostHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void hostsCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> hosts;
    std::string expected;
    bool anyInvalid = false;
    for (const std::string& entry : ns::str::split(text, ",")) {
        const std::string host = entry.substr(0, entry.find('#'));
        hostsCheck(host.find_first_of(",#") == std::string::npos);
        expected += (hosts.empty() ? "" : "; ") + host;
        anyInvalid = anyInvalid || (!host.empty() && !KLUtil::isValidEmail(host));
        hosts.push_back(host);
    }
    const std::string description =
        KXBundleHelper::localizedString(kLNScheduleFailedIncorrectAlternativeHostsDescription);
    hostsCheck(KLAlternateHostHelper::sharedInstance()->getAlternateHostDisplayError(text) ==
               description + " " + expected);
    hostsCheck(KXPTUtilHelper::sharedHelper()->checkAlternateHostError(hosts) == anyInvalid);
    return 0;
}
