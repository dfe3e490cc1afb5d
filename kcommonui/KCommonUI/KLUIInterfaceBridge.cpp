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
}
