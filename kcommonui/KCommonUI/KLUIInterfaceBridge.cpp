#include "KCommonUI/KLUIInterfaceBridge.h"

KLUIInterfaceBridge* KLUIInterfaceBridge::sharedBridge()
{
    // Kept for the life of the process: modules may look it up while they
    // are being unloaded at exit.
    static ns::Ref<KLUIInterfaceBridge>* bridge = new ns::Ref<KLUIInterfaceBridge>(ns::make<KLUIInterfaceBridge>());
    return bridge->get();
}

void KLUIInterfaceBridge::resetForTesting()
{
    klPTData_.reset();
    klpMTData_.reset();
    externalDeviceHelper_.reset();
    mainWindowController_.reset();
}

namespace {

// The vtable of a polymorphic object; it lies in the code of its type.
template <class T>
const void* bridgeAnchor(const ns::Ref<T>& object)
{
    return object ? *reinterpret_cast<const void* const*>(object.get()) : nullptr;
}

} // namespace

void KLUIInterfaceBridge::visitHeld(const std::function<void(const void*, const std::string&)>& visitor) const
{
    visitor(bridgeAnchor(klPTData()), "common UI bridge: main-window data");
    visitor(bridgeAnchor(klpMTData()), "common UI bridge: meeting data");
    visitor(bridgeAnchor(klPExternalDeviceHelper()), "common UI bridge: headset helper");
    visitor(bridgeAnchor(klPMainWindowController()), "common UI bridge: main-window controller");
}
