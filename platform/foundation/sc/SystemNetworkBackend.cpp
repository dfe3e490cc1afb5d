/*
 * Builds snapshots of the machine's network from getifaddrs and two routing tables under /proc,
 * and reports when they change. A read merges the address list into one record per interface, then
 * gives each table's text to a static parser that picks a default route. Watching keeps a baseline
 * reading and a repeating timer; poll() takes a new reading and calls the callback when the two
 * differ. stopWatching() drops both timer and callback, and the destructor invalidates a timer
 * still running.
 */
#include "sc/SystemNetworkBackend.h"

#include "ns/RunLoop.h"
#include "ns/Timer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <ifaddrs.h>
#include <limits>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <vector>

namespace sc {

namespace {

constexpr unsigned kRouteUp = 0x1;  // RTF_UP

std::optional<std::string> readFile(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the whole text as hexadecimal without a prefix; "0003" gives 3. Sixteen digits fill 64
// bits, so longer text is refused rather than overflowing. After a failure value may hold a
// partial result.
bool parseHex(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 16)
        return false;
    value = 0;
    for (char c : text) {
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + uint64_t(digit);
    }
    return true;
}

std::vector<std::string> fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string field; in >> field;)
        out.push_back(field);
    return out;
}

std::string ntop(int family, const void* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (!::inet_ntop(family, address, text, sizeof text))
        return {};
    return text;
}

// Counts the leading one bits and stops at the first zero bit: eight ff bytes and then 00 give 64,
// and a byte fe adds 7 and ends the count. No mask gives 0.
int prefixLength(const sockaddr_in6* mask)
{
    if (!mask)
        return 0;
    int bits = 0;
    for (uint8_t byte : mask->sin6_addr.s6_addr) {
        for (int b = 7; b >= 0 && (byte >> b) & 1; --b)
            ++bits;
        if (byte != 0xff)
            break;
    }
    return bits;
}

} // namespace

ns::Ref<NetworkBackend> NetworkBackend::makeSystem()
{
    return ns::make<SystemNetworkBackend>();
}

SystemNetworkBackend::~SystemNetworkBackend()
{
    if (timer_)
        timer_->invalidate();
}

std::optional<DefaultRoute> SystemNetworkBackend::defaultIPv4Route(const std::string& procNetRoute)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    std::istringstream in(procNetRoute);
    std::optional<DefaultRoute> best;
    uint64_t bestMetric = std::numeric_limits<uint64_t>::max();
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        auto f = fields(line);
        uint64_t destination = 0, gateway = 0, flags = 0, mask = 0;
        // A default route has both destination and mask zero. The name must leave room for its
        // terminating null within IFNAMSIZ.
        if (f.size() < 8 || !parseHex(f[1], destination) || !parseHex(f[2], gateway) || !parseHex(f[3], flags) ||
            !parseHex(f[7], mask) || destination != 0 || mask != 0 || !(flags & kRouteUp) || f[0].size() >= IFNAMSIZ)
            continue;
        uint64_t metric = 0;
        // The metric is decimal here, unlike the other columns read and the IPv6 table's metric.
        // stoull throws on text that does not start with a number or is out of range, which drops
        // the row.
        try {
            metric = std::stoull(f[6]);
        } catch (...) {
            continue;
        }
        if (metric >= bestMetric)
            continue;
        bestMetric = metric;
        in_addr address{};
        address.s_addr = uint32_t(gateway);  // the table prints the address in memory order
        best = DefaultRoute{f[0], gateway ? ntop(AF_INET, &address) : std::string()};
    }
    return best;
}

std::optional<DefaultRoute> SystemNetworkBackend::defaultIPv6Route(const std::string& procNetIPv6Route)
{
    // dest destPrefix src srcPrefix nextHop metric refCnt use flags iface
    std::istringstream in(procNetIPv6Route);
    std::optional<DefaultRoute> best;
    uint64_t bestMetric = std::numeric_limits<uint64_t>::max();
    for (std::string line; std::getline(in, line);) {
        auto f = fields(line);
        uint64_t prefix = 0, metric = 0, flags = 0;
        if (f.size() < 10 || f[0] != std::string(32, '0') || !parseHex(f[1], prefix) || prefix != 0 ||
            f[4].size() != 32 || !parseHex(f[5], metric) || !parseHex(f[8], flags) || !(flags & kRouteUp) ||
            f[9] == "lo" || f[9].size() >= IFNAMSIZ)
            continue;
        if (metric >= bestMetric)
            continue;
        in6_addr nextHop{};
        bool valid = true;
        for (size_t i = 0; i < 16; ++i) {
            uint64_t byte = 0;
            valid = valid && parseHex(f[4].substr(i * 2, 2), byte);
            nextHop.s6_addr[i] = uint8_t(byte);
        }
        if (!valid)
            continue;
        // Set only once the next hop has parsed, so that a malformed row cannot displace a good
        // one with a higher metric.
        bestMetric = metric;
        const bool hasGateway = f[4] != std::string(32, '0');
        best = DefaultRoute{f[9], hasGateway ? ntop(AF_INET6, &nextHop) : std::string()};
    }
    return best;
}

std::optional<NetworkSnapshot> SystemNetworkBackend::snapshot(ns::Error* error)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        ns::setError(error, ns::Error::fromLastErrno("getifaddrs"));
        return std::nullopt;
    }
    NetworkSnapshot snapshot;
    // getifaddrs lists an interface once for each address, so entries are merged by name. The
    // reference is good only until the next call, since push_back may move the vector's elements.
    auto entryFor = [&](const char* name) -> NetworkInterface& {
        for (auto& interface : snapshot.interfaces) {
            if (interface.name == name)
                return interface;
        }
        snapshot.interfaces.push_back({});
        snapshot.interfaces.back().name = name;
        return snapshot.interfaces.back();
    };
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        NetworkInterface& interface = entryFor(entry->ifa_name);
        interface.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        interface.loopback = entry->ifa_flags & IFF_LOOPBACK;
        if (!entry->ifa_addr)
            continue;
        if (entry->ifa_addr->sa_family == AF_INET) {
            auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            auto* mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask);
            interface.ipv4Addresses.push_back(ntop(AF_INET, &address->sin_addr));
            // An empty string keeps the masks in step with the addresses when there is no netmask.
            interface.ipv4SubnetMasks.push_back(mask ? ntop(AF_INET, &mask->sin_addr) : std::string());
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            interface.ipv6Addresses.push_back(ntop(AF_INET6, &address->sin6_addr));
            interface.ipv6PrefixLengths.push_back(prefixLength(reinterpret_cast<const sockaddr_in6*>(entry->ifa_netmask)));
        }
    }
    ::freeifaddrs(list);

    // A table that cannot be read or holds no default route leaves its fields empty; the snapshot
    // still succeeds.
    if (auto table = readFile("/proc/net/route")) {
        if (auto route = defaultIPv4Route(*table)) {
            snapshot.primaryIPv4Interface = route->interface;
            snapshot.ipv4Router = route->gateway;
        }
    }
    if (auto table = readFile("/proc/net/ipv6_route")) {
        if (auto route = defaultIPv6Route(*table)) {
            snapshot.primaryIPv6Interface = route->interface;
            snapshot.ipv6Router = route->gateway;
        }
    }
    return snapshot;
}

void SystemNetworkBackend::startWatching(std::function<void()> changed)
{
    changed_ = std::move(changed);
    // A second call replaces the callback but keeps the running timer and its baseline.
    if (timer_)
        return;
    last_ = snapshot(nullptr);
    ns::Weak<ns::Object> weak = weak_from_this();
    timer_ = ns::Timer::scheduledTimer(kPollInterval, true, [weak](ns::Timer&) {
        if (auto self = std::static_pointer_cast<SystemNetworkBackend>(weak.lock()))
            self->poll();
    });
}

void SystemNetworkBackend::stopWatching()
{
    changed_ = nullptr;
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void SystemNetworkBackend::poll()
{
    // A failed read is nullopt, which differs from any reading: losing access and getting it back
    // are each reported once. A changed order of interfaces or addresses also counts as a
    // difference.
    auto now = snapshot(nullptr);
    if (now == last_)
        return;
    last_ = std::move(now);
    // The copy keeps the function alive if it calls stopWatching(), which clears changed_.
    if (auto changed = changed_)
        changed();
}

} // namespace sc
