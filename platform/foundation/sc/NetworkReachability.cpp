/*
 * Works out how a target, an IPv4 or IPv6 address or a host name, would be reached, purely from a
 * network snapshot; no packet is sent and no name is looked up. flagsIn picks the rule for the
 * target's kind: addresses are tried against the interfaces' own addresses and subnets before the
 * default route, names go by the default routes. getFlags answers on demand. A scheduled target
 * keeps its last flags in lastFlags_ and calls back only when a network change alters them.
 */
#include "sc/NetworkReachability.h"

#include "ns/Perform.h"
#include "sc/NetworkMonitor.h"
#include "sc/NetworkSnapshot.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace sc {

namespace {

// A target's flags are one of these four sets, or 0 when there is no way to it.
constexpr uint32_t kReachable = kSCNetworkReachabilityFlagsReachable;
constexpr uint32_t kLocal = kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsLocalAddress |
                            kSCNetworkReachabilityFlagsIsDirect;
constexpr uint32_t kDirect = kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsDirect;
constexpr uint32_t kNeedsConnection = kSCNetworkReachabilityFlagsReachable |
                                      kSCNetworkReachabilityFlagsConnectionRequired |
                                      kSCNetworkReachabilityFlagsConnectionOnTraffic;

std::optional<uint32_t> ipv4(const std::string& text)
{
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

std::optional<in6_addr> ipv6(const std::string& text)
{
    in6_addr address{};
    if (::inet_pton(AF_INET6, text.c_str(), &address) != 1)
        return std::nullopt;
    return address;
}

// Compares byte by byte, masking the last partial byte. For 20 bits, the first two bytes are
// compared whole; the third has 4 bits left, so its mask is 0xf0, and the loop then ends.
bool sameIPv6Prefix(const in6_addr& a, const in6_addr& b, int bits)
{
    for (int i = 0; i < 16 && bits > 0; ++i, bits -= 8) {
        const uint8_t mask = bits >= 8 ? 0xff : uint8_t(0xff << (8 - bits));
        if ((a.s6_addr[i] & mask) != (b.s6_addr[i] & mask))
            return false;
    }
    return true;
}

// Through the default route of a family: none without one; a connection
// to make first while the route's interface is listed but down (a dial-up
// or on-demand link, brought up by traffic); else reachable.
uint32_t defaultRouteFlags(const std::string& primary, const NetworkSnapshot& snapshot)
{
    if (primary.empty())
        return 0;
    const NetworkInterface* interface = snapshot.interfaceNamed(primary);
    return interface && !interface->up ? kNeedsConnection : kReachable;
}

// The order of the rules decides the result: loopback, the zero address, an address of this
// machine, a shared subnet, link-local, and last the default route. Interfaces that are down take
// no part in the address and subnet rules.
uint32_t ipv4Flags(uint32_t target, const NetworkSnapshot& snapshot)
{
    if ((target >> 24) == 127)
        return kLocal;
    // The zero address names no host; it asks whether IPv4 has a default route at all.
    if (target == 0)
        return defaultRouteFlags(snapshot.primaryIPv4Interface, snapshot);
    const bool linkLocal = (target >> 16) == 0xa9fe;  // 169.254/16
    bool anyAddressUp = false;
    uint32_t flags = 0;
    for (const auto& interface : snapshot.interfaces) {
        if (!interface.up)
            continue;
        for (size_t i = 0; i < interface.ipv4Addresses.size(); ++i) {
            auto own = ipv4(interface.ipv4Addresses[i]);
            if (!own)
                continue;
            if (*own == target)
                return kLocal;
            if (!interface.loopback)
                anyAddressUp = true;
            auto mask = i < interface.ipv4SubnetMasks.size() ? ipv4(interface.ipv4SubnetMasks[i]) : std::nullopt;
            if (mask && *mask != 0 && (*own & *mask) == (target & *mask))
                flags = kDirect;
        }
    }
    if (flags)
        return flags;
    // Link-local traffic is not routed, so the default route is no help; it takes an interface
    // that is up, is not loopback and has an address.
    if (linkLocal)
        return anyAddressUp ? kDirect : 0;
    return defaultRouteFlags(snapshot.primaryIPv4Interface, snapshot);
}

uint32_t ipv6Flags(const in6_addr& target, const NetworkSnapshot& snapshot)
{
    if (IN6_IS_ADDR_LOOPBACK(&target))
        return kLocal;
    if (IN6_IS_ADDR_UNSPECIFIED(&target))
        return defaultRouteFlags(snapshot.primaryIPv6Interface, snapshot);
    bool anyAddressUp = false;
    uint32_t flags = 0;
    for (const auto& interface : snapshot.interfaces) {
        if (!interface.up)
            continue;
        for (size_t i = 0; i < interface.ipv6Addresses.size(); ++i) {
            auto own = ipv6(interface.ipv6Addresses[i]);
            if (!own)
                continue;
            if (std::memcmp(own->s6_addr, target.s6_addr, 16) == 0)
                return kLocal;
            if (!interface.loopback)
                anyAddressUp = true;
            // Without a prefix length the address counts as a single host, and the test below then
            // skips the subnet match.
            int bits = i < interface.ipv6PrefixLengths.size() ? interface.ipv6PrefixLengths[i] : 128;
            // The machine's own link-local addresses are left out, because their prefix is the
            // same on every link; link-local targets are settled after the loop.
            if (bits > 0 && bits < 128 && !IN6_IS_ADDR_LINKLOCAL(&*own) && sameIPv6Prefix(*own, target, bits))
                flags = kDirect;
        }
    }
    if (flags)
        return flags;
    if (IN6_IS_ADDR_LINKLOCAL(&target))
        return anyAddressUp ? kDirect : 0;
    return defaultRouteFlags(snapshot.primaryIPv6Interface, snapshot);
}

// A host name goes through either family's default route; one that needs
// no connection first wins.
uint32_t nameFlags(const NetworkSnapshot& snapshot)
{
    const uint32_t v4 = defaultRouteFlags(snapshot.primaryIPv4Interface, snapshot);
    const uint32_t v6 = defaultRouteFlags(snapshot.primaryIPv6Interface, snapshot);
    if (v4 == kReachable || v6 == kReachable)
        return kReachable;
    // Here each value is either 0 or kNeedsConnection, so this yields kNeedsConnection if either
    // family has it.
    return v4 ? v4 : v6;
}

bool isHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    // unsigned char matters: isalnum is undefined for the negative values a plain char may hold.
    // The colon is let through so that IPv6 text such as "::1" reaches createWithAddress.
    for (unsigned char c : host) {
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == ':'))
            return false;
    }
    return true;
}

} // namespace

// Keeps only the address, as text that flagsIn parses again; the port plays no part. Null and
// other address families give null.
ns::Ref<NetworkReachability> NetworkReachability::createWithAddress(const sockaddr* address)
{
    if (!address)
        return nullptr;
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(address);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        return ns::make<NetworkReachability>(Target{Target::Kind::IPv4, text});
    }
    if (address->sa_family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        return ns::make<NetworkReachability>(Target{Target::Kind::IPv6, text});
    }
    return nullptr;
}

ns::Ref<NetworkReachability> NetworkReachability::createWithAddress(const std::string& numericAddress)
{
    if (ipv4(numericAddress))
        return ns::make<NetworkReachability>(Target{Target::Kind::IPv4, numericAddress});
    if (ipv6(numericAddress))
        return ns::make<NetworkReachability>(Target{Target::Kind::IPv6, numericAddress});
    return nullptr;
}

ns::Ref<NetworkReachability> NetworkReachability::createWithName(const std::string& host)
{
    if (!isHostName(host))
        return nullptr;
    if (auto numeric = createWithAddress(host))
        return numeric;
    return ns::make<NetworkReachability>(Target{Target::Kind::Name, host});
}

NetworkReachability::~NetworkReachability()
{
    if (watch_)
        NetworkMonitor::shared().removeWatcher(*watch_);
}

uint32_t NetworkReachability::flagsIn(const NetworkSnapshot& snapshot) const
{
    switch (target_.kind) {
    case Target::Kind::IPv4:
        return ipv4Flags(ipv4(target_.text).value_or(0), snapshot);
    case Target::Kind::IPv6:
        return ipv6(target_.text) ? ipv6Flags(*ipv6(target_.text), snapshot) : 0;
    case Target::Kind::Name:
        // This name is local even with no network, so it must not depend on a default route.
        if (target_.text == "localhost")
            return kLocal;
        return nameFlags(snapshot);
    }
    return 0;
}

// False means the network could not be read, and *flags is then left untouched. A target that
// cannot be reached still returns true, with flags 0.
bool NetworkReachability::getFlags(uint32_t* flags) const
{
    auto snapshot = NetworkMonitor::shared().current();
    if (!snapshot)
        return false;
    if (flags)
        *flags = flagsIn(*snapshot);
    return true;
}

bool NetworkReachability::setCallback(Callback callback)
{
    callback_ = std::move(callback);
    return true;
}

bool NetworkReachability::scheduleWithRunLoop(ns::RunLoop& loop, ns::RunLoopMode modes)
{
    // Only the main loop runs network changes.
    if (&loop != &ns::RunLoop::main() || watch_)
        return false;
    auto snapshot = NetworkMonitor::shared().current();
    // The baseline for networkChanged, so the state at scheduling time is not reported. An
    // unreadable network counts as 0.
    lastFlags_ = snapshot ? flagsIn(*snapshot) : 0;
    watch_ = NetworkMonitor::shared().addWatcher(this, modes, [this] { networkChanged(); });
    return true;
}

bool NetworkReachability::unscheduleFromRunLoop(ns::RunLoop& loop, ns::RunLoopMode)
{
    if (&loop != &ns::RunLoop::main() || !watch_)
        return false;
    NetworkMonitor::shared().removeWatcher(*watch_);
    watch_.reset();
    // A change posted before this call could still be waiting on the loop; the name must match the
    // one the monitor posts under.
    ns::cancelPerforms(this, "sc.networkChanged");
    return true;
}

void NetworkReachability::networkChanged()
{
    if (!watch_)
        return;
    auto snapshot = NetworkMonitor::shared().current();
    // A failed reading keeps the old flags and reports nothing; the next good one is compared with
    // them.
    if (!snapshot)
        return;
    const uint32_t flags = flagsIn(*snapshot);
    // Many changes leave this target's flags alone, such as a new address on an unrelated
    // interface.
    if (flags == lastFlags_)
        return;
    lastFlags_ = flags;
    // The callback may release this object or set another callback, so the object is protected and
    // a copy of the callback is what runs.
    auto protect = ns::protect(this);
    if (auto callback = callback_)
        callback(this, flags);
}

} // namespace sc
