/*
 * Turns SystemConfiguration reachability flags into a yes-or-no answer plus an address for one
 * sink. initWithSink builds the target, hooks its callback to the main run loop and queues a first
 * report; that report and the later flag changes both pass through onReachabilityFlagsChanged,
 * which looks the address up afresh in the dynamic store. The address-list watcher has its own
 * store object and stays apart from that path. cleanup ends the reachability path only, while the
 * destructor ends both.
 */
#include "frame/KLPNetworkConnectionHelper.h"

#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "sc/DynamicStore.h"
#include "sc/NetworkReachability.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <arpa/inet.h>
#include <cstring>

namespace {

// Takes two lookups: the family's global entry names the primary interface, then that interface's
// own entry lists its addresses, and the first one wins. A missing store, interface name or string
// address gives nullopt.
std::optional<std::string> primaryAddressOfFamily(const char* entity)
{
    ns::Ref<sc::DynamicStore> store = sc::DynamicStore::create("FindCurrentInterfaceIpMac");
    if (!store)
        return std::nullopt;
    const std::string globalKey =
        sc::DynamicStore::keyCreateNetworkGlobalEntity(sc::kSCDynamicStoreDomainState, entity);
    const ns::Value global = store->copyValue(globalKey);
    const ns::Value& primary = global[sc::kSCDynamicStorePropNetPrimaryInterface];
    if (!primary.isString() || primary.stringValue().empty())
        return std::nullopt;
    const ns::Value interface = store->copyValue(sc::DynamicStore::keyCreateNetworkInterfaceEntity(
        sc::kSCDynamicStoreDomainState, primary.stringValue(), entity));
    // SystemConfiguration names this property "Addresses" in both families, so the IPv4 constant
    // also reads an IPv6 entry.
    const ns::Value& addresses = interface[sc::kSCPropNetIPv4Addresses];
    if (!addresses.isArray() || addresses.count() == 0 || !addresses.at(0).isString())
        return std::nullopt;
    return addresses.at(0).stringValue();
}

} // namespace

KLPNetworkConnectionHelper::~KLPNetworkConnectionHelper()
{
    stopMonitorLocalNetworkStatus();
    if (reachabilityRef_)
        reachabilityRef_->unscheduleFromRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default);
}

void KLPNetworkConnectionHelper::initWithSink(KLPNetworkConnectionSinkProtocol* sink)
{
    // Set before the watch starts, so that the first report finds its sink.
    connectionSink_ = sink;
    reachabilityToLocalNetwork();
}

void KLPNetworkConnectionHelper::reachabilityToLocalNetwork()
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    inet_pton(AF_INET, kLocalNetworkAddress, &address.sin_addr);
    reachabilityRef_ = sc::NetworkReachability::createWithAddress(reinterpret_cast<const sockaddr*>(&address));
    if (!reachabilityRef_)
        return;
    // The helper owns the target and the target holds this callback; a strong capture would close
    // a cycle and the destructor would never run.
    ns::Weak<KLPNetworkConnectionHelper> weak = ns::weakRef(this);
    const bool callbackSet = reachabilityRef_->setCallback([weak](sc::NetworkReachability*, uint32_t flags) {
        if (auto self = weak.lock())
            self->onReachabilityFlagsChanged(flags);
    });
    if (!callbackSet)
        return;
    // If only the flag read fails, the target stays scheduled: the first report is skipped, but
    // later changes still arrive.
    uint32_t flags = 0;
    if (!reachabilityRef_->scheduleWithRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default) ||
        !reachabilityRef_->getFlags(&flags))
        return;
    // The first report comes after the maker's pass; the task keeps the
    // helper alive until it has run.
    auto keep = ns::protect(this);
    ns::RunLoop::main().async([keep, flags] { keep->onReachabilityFlagsChanged(flags); });
}

void KLPNetworkConnectionHelper::onReachabilityFlagsChanged(uint32_t flags)
{
    const bool reachable = isNetworkReachableWithFlags(flags);
    // The queued first report can run after cleanup has cleared the sink; it ends here.
    if (!connectionSink_)
        return;
    connectionSink_->onReachabilityFlagsChanged(reachable, reachable ? getIPAddress() : std::string());
}

// --- Queries ------------------------------------------------------------------------------------

bool KLPNetworkConnectionHelper::isNetworkReachableWithFlags(uint32_t flags)
{
    const bool reachable = flags & sc::kSCNetworkReachabilityFlagsReachable;
    const bool needsConnection = flags & sc::kSCNetworkReachabilityFlagsConnectionRequired;
    const bool needsUser = flags & sc::kSCNetworkReachabilityFlagsInterventionRequired;
    const bool automatic =
        flags & (sc::kSCNetworkReachabilityFlagsConnectionOnTraffic | sc::kSCNetworkReachabilityFlagsConnectionOnDemand);
    // Reachable alone passes. Reachable with ConnectionRequired passes only if the connection can
    // come up by itself: adding ConnectionOnDemand gives true, and adding InterventionRequired to
    // that gives false again.
    return reachable && (!needsConnection || (!needsUser && automatic));
}

bool KLPNetworkConnectionHelper::existAvailableNetwork() const
{
    uint32_t flags = 0;
    // Reads the flags anew instead of relying on the last report, so it also works without a sink.
    if (!reachabilityRef_ || !reachabilityRef_->getFlags(&flags))
        return false;
    return isNetworkReachableWithFlags(flags);
}

std::string KLPNetworkConnectionHelper::getIPAddress()
{
    if (auto v4 = getIPV4Address())
        return *v4;
    if (auto v6 = getIPV6Address())
        return *v6;
    return {};
}

std::optional<std::string> KLPNetworkConnectionHelper::getIPV4Address()
{
    return primaryAddressOfFamily(sc::kSCEntNetIPv4);
}

std::optional<std::string> KLPNetworkConnectionHelper::getIPV6Address()
{
    return primaryAddressOfFamily(sc::kSCEntNetIPv6);
}

// --- Address-list watcher --------------------------------------------------------------------------

void KLPNetworkConnectionHelper::startMonitorLocalNetworkStatus()
{
    // A second start changes nothing, including lastMonitorError_.
    if (storeRef_)
        return;
    // Changes are observed but not reported: the callback does nothing.
    ns::Ref<sc::DynamicStore> store =
        sc::DynamicStore::create("AddIPAddressListChangeCallbackSCF", [](sc::DynamicStore*, const auto&) {});
    bool ok = store != nullptr;
    if (ok) {
        const std::string any = sc::kSCCompAnyRegex;
        // The first list holds exact keys and is empty; the second holds patterns, so the regex
        // covers every network service.
        ok = store->setNotificationKeys(
            {}, {sc::DynamicStore::keyCreateNetworkServiceEntity(sc::kSCDynamicStoreDomainState, any, sc::kSCEntNetIPv4),
                 sc::DynamicStore::keyCreateNetworkServiceEntity(sc::kSCDynamicStoreDomainState, any, sc::kSCEntNetIPv6)});
    }
    if (ok)
        ok = store->scheduleWithRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default);
    if (!ok) {
        const int error = sc::SCError();
        // A failed start must not leave 0, which means success, so an unset system error becomes
        // kSCStatusFailed. storeRef_ stays null, and a later start can try again.
        lastMonitorError_ = error != 0 ? error : sc::kSCStatusFailed;
        return;
    }
    lastMonitorError_ = 0;
    storeRef_ = std::move(store);
}

void KLPNetworkConnectionHelper::stopMonitorLocalNetworkStatus()
{
    if (!storeRef_)
        return;
    // Must come before the reset, which gives up the reference needed to unschedule.
    storeRef_->unscheduleFromRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default);
    storeRef_.reset();
}

void KLPNetworkConnectionHelper::cleanup()
{
    if (reachabilityRef_) {
        reachabilityRef_->unscheduleFromRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default);
        reachabilityRef_.reset();
    }
    // A running address-list watcher is left alone; it needs stopMonitorLocalNetworkStatus or the
    // destructor.
    connectionSink_ = nullptr;
}
