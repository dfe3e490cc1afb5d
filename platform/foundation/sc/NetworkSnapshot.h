#pragma once
// What the machine's network looks like at one moment: its interfaces with
// their addresses, and which interface carries the default route of each
// address family. Reachability and the network store are both computed from
// a snapshot, so the real backend and the simulated twin only have to
// produce one.

#include <string>
#include <vector>

namespace sc {

struct NetworkInterface {
    std::string name;
    bool up = false;       // administratively up and running
    bool loopback = false;
    std::vector<std::string> ipv4Addresses;  // dotted quads
    std::vector<std::string> ipv4SubnetMasks;  // one per address
    std::vector<std::string> ipv6Addresses;  // without a zone suffix
    std::vector<int> ipv6PrefixLengths;  // one per address

    bool operator==(const NetworkInterface&) const = default;
};

struct NetworkSnapshot {
    std::vector<NetworkInterface> interfaces;
    // Empty when the family has no default route.
    std::string primaryIPv4Interface;
    std::string ipv4Router;
    std::string primaryIPv6Interface;
    std::string ipv6Router;

    bool operator==(const NetworkSnapshot&) const = default;

    const NetworkInterface* interfaceNamed(const std::string& name) const;
    // A machine with only its loopback interface.
    static NetworkSnapshot loopbackOnly();
};

} // namespace sc
