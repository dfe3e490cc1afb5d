#include "frame/entry/ConfUIDelayCallCMD.h"

#include "frame/entry/KXConfEventHandler.h"

#include "ns/Perform.h"

#include <vector>

namespace {

constexpr const char kDelayCallPerformName[] = "delayCall";

// Coalescers that scheduled a post, for the unload clean-up. A plain pointer,
// made on first use and freed by the clean-up, so that it is usable from the
// module's static destructors whatever their order.
std::vector<ns::Weak<ConfUIDelayCallCMD>>* g_scheduledDelayCalls = nullptr;

} // namespace

ConfUIDelayCallCMD::~ConfUIDelayCallCMD()
{
    ns::cancelPerforms(this, kDelayCallPerformName);
}

void ConfUIDelayCallCMD::callCMD(const std::string& name, uint32_t userID)
{
    _userID = userID;
    _CMD = name;
    if (_hasDelayCall)
        return;
    _hasDelayCall = true;
    auto self = ns::refOf(this);
    if (self) {
        if (!g_scheduledDelayCalls)
            g_scheduledDelayCalls = new std::vector<ns::Weak<ConfUIDelayCallCMD>>();
        std::erase_if(*g_scheduledDelayCalls, [](const auto& weak) { return weak.expired(); });
        g_scheduledDelayCalls->push_back(self);
    }
    // The block owns the coalescer until it has run, as a delayed perform
    // retains its target.
    ns::perform(
        this, kDelayCallPerformName, kDelay, [self, this] { delayCall(); }, ns::Value(), ns::NSRunLoopCommonModes);
}

void ConfUIDelayCallCMD::delayCall()
{
    KXConfEventHandler::asynNotify(_CMD, ns::Value(static_cast<unsigned long>(_userID)));
    _hasDelayCall = false;
}

void ConfUIDelayCallCMD::cancelAllScheduled()
{
    if (!g_scheduledDelayCalls)
        return;
    std::vector<ns::Ref<ConfUIDelayCallCMD>> alive;
    for (const auto& weak : *g_scheduledDelayCalls) {
        if (auto call = weak.lock())
            alive.push_back(std::move(call));
    }
    delete g_scheduledDelayCalls;
    g_scheduledDelayCalls = nullptr;
    for (const auto& call : alive) {
        ns::cancelPerforms(call.get(), kDelayCallPerformName);
        call->_hasDelayCall = false;
    }
}
