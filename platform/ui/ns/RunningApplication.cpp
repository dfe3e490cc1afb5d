/*
 * Formats an application's bundle identifier, pid and name as one readable line.
 */
#include "ns/RunningApplication.h"

namespace ns {

std::string RunningApplication::description() const
{
    return "<RunningApplication " + bundleIdentifier() + " pid=" + std::to_string(processIdentifier()) + " \""
        + localizedName() + "\">";
}

} // namespace ns
