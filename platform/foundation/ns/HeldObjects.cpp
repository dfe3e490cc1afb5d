#include "ns/HeldObjects.h"

#include "ns/DistributedNotificationCenter.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"

#include <dlfcn.h>

#include <utility>

namespace ns {

namespace {

const void* heldImageBase(const void* address)
{
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

std::vector<HeldObjects::Holders>& addedHolders()
{
    static std::vector<HeldObjects::Holders> holders;
    return holders;
}

} // namespace

void HeldObjects::visit(const Visitor& visitor)
{
    NotificationCenter::defaultCenter().visitHeld(visitor, "default notification centre");
    perform_detail::visitPendingPerforms(visitor);
    DistributedNotificationCenter::defaultCenter().visitHeld(visitor);
    RunLoop::main().visitHeld(visitor);
    for (const auto& holders : addedHolders())
        holders(visitor);
}

void HeldObjects::addHolders(Holders holders)
{
    if (holders)
        addedHolders().push_back(std::move(holders));
}

std::vector<std::string> HeldObjects::inImageOf(const void* addressInImage, const Holders& more)
{
    const void* image = heldImageBase(addressInImage);
    std::vector<std::string> found;
    if (!image)
        return found;
    const Visitor collect = [&](const void* anchor, const std::string& holder) {
        if (anchor && heldImageBase(anchor) == image)
            found.push_back(holder);
    };
    visit(collect);
    if (more)
        more(collect);
    return found;
}

const void* HeldObjects::anchorOf(const Object* object)
{
    return object ? *reinterpret_cast<const void* const*>(object) : nullptr;
}

} // namespace ns
