/*
 * Keeps the process's transport in one slot that is read and replaced under a mutex. An empty slot
 * is filled with a simulated transport on the next read.
 */
#include "ns/URLTransport.h"

#include "ns/SimulatedURLTransport.h"

#include <mutex>

namespace ns {

namespace {

std::mutex& transportMutex()
{
    // Allocated once and not deleted, so it stays usable while static objects are being destroyed.
    static auto* mutex = new std::mutex;
    return *mutex;
}

Ref<URLTransport>& transportSlot()
{
    static auto* slot = new Ref<URLTransport>;
    return *slot;
}

} // namespace

Ref<URLTransport> URLTransport::sharedRef()
{
    std::lock_guard lock(transportMutex());
    auto& slot = transportSlot();
    if (!slot)
        slot = make<SimulatedURLTransport>();
    return slot;
}

URLTransport& URLTransport::shared()
{
    return *sharedRef();
}

void URLTransport::setShared(Ref<URLTransport> transport)
{
    std::lock_guard lock(transportMutex());
    transportSlot() = std::move(transport);
}

void URLTransport::resetForTesting()
{
    setShared(make<SimulatedURLTransport>());
}

} // namespace ns
