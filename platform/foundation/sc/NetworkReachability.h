#pragma once
// sc::NetworkReachability: whether an address or host could be reached
// from this machine, judged from the interfaces and default routes (no
// packet is sent and no name is resolved).
//
// getFlags() answers synchronously. Once a callback is set and the target
// is scheduled on the main run loop, the callback runs on that loop, in the
// scheduled modes, for each later change of the flags, never for the state
// at scheduling time. Main thread.
//
// Flags, for an IPv4 or IPv6 address:
// - a loopback address, or one of this machine's own: reachable, local
//   address, direct;
// - the all-zero address: reachable while the family has a default route;
// - a link-local address: reachable and direct while a non-loopback
//   interface that is up has an address of the family;
// - an address on the subnet of an interface that is up: reachable, direct;
// - any other: reachable while the family has a default route.
// A default route whose interface is listed but down (a dial-up or
// on-demand link) gives reachable, connection required and connection on
// traffic instead of reachable alone.
// A host name: "localhost" as the loopback address, a numeric name as that
// address, any other name reachable while either family has a default route.

#include "ns/Object.h"
#include "ns/RunLoop.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct sockaddr;

namespace sc {

struct NetworkSnapshot;

enum NetworkReachabilityFlags : uint32_t {
    kSCNetworkReachabilityFlagsTransientConnection = 1u << 0,
    kSCNetworkReachabilityFlagsReachable = 1u << 1,
    kSCNetworkReachabilityFlagsConnectionRequired = 1u << 2,
    kSCNetworkReachabilityFlagsConnectionOnTraffic = 1u << 3,
    kSCNetworkReachabilityFlagsInterventionRequired = 1u << 4,
    kSCNetworkReachabilityFlagsConnectionOnDemand = 1u << 5,
    kSCNetworkReachabilityFlagsIsLocalAddress = 1u << 16,
    kSCNetworkReachabilityFlagsIsDirect = 1u << 17,
};

class NetworkReachability : public ns::Object {
public:
    using Callback = std::function<void(NetworkReachability*, uint32_t flags)>;

    // Null for an address that is neither a valid AF_INET nor AF_INET6
    // socket address (family and length checked).
    static ns::Ref<NetworkReachability> createWithAddress(const sockaddr* address);
    // The same for a numeric address in text.
    static ns::Ref<NetworkReachability> createWithAddress(const std::string& numericAddress);
    // Null for an empty name or one with characters no host name has.
    static ns::Ref<NetworkReachability> createWithName(const std::string& host);

    // False when the network cannot be read.
    bool getFlags(uint32_t* flags) const;
    bool setCallback(Callback callback);
    bool scheduleWithRunLoop(ns::RunLoop& loop, ns::RunLoopMode modes);
    bool unscheduleFromRunLoop(ns::RunLoop& loop, ns::RunLoopMode modes);

    // The flags of this target in a snapshot.
    uint32_t flagsIn(const NetworkSnapshot& snapshot) const;

    struct Target {
        enum class Kind { IPv4, IPv6, Name } kind = Kind::Name;
        std::string text;  // the address in canonical text, or the host name
    };
    explicit NetworkReachability(Target target) : target_(std::move(target)) {}
    ~NetworkReachability() override;

private:
    void networkChanged();

    Target target_;
    Callback callback_;
    std::optional<uint64_t> watch_;
    uint32_t lastFlags_ = 0;
};

} // namespace sc
