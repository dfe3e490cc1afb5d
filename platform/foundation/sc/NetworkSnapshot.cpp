/*
 * Finds interfaces in a snapshot by exact name and builds the snapshot of a machine that has
 * nothing but loopback.
 */
#include "sc/NetworkSnapshot.h"

namespace sc {

// The result points into the interfaces vector, so adding an interface or destroying the snapshot
// invalidates it.
const NetworkInterface* NetworkSnapshot::interfaceNamed(const std::string& name) const
{
    for (const auto& interface : interfaces) {
        if (interface.name == name)
            return &interface;
    }
    return nullptr;
}

NetworkSnapshot NetworkSnapshot::loopbackOnly()
{
    NetworkSnapshot snapshot;
    NetworkInterface lo;
    lo.name = "lo";
    lo.up = true;
    lo.loopback = true;
    lo.ipv4Addresses = {"127.0.0.1"};
    lo.ipv4SubnetMasks = {"255.0.0.0"};
    lo.ipv6Addresses = {"::1"};
    lo.ipv6PrefixLengths = {128};
    snapshot.interfaces.push_back(lo);
    return snapshot;
}

} // namespace sc
