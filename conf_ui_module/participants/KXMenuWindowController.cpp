#include "participants/KXMenuWindowController.h"

namespace {

ns::Ref<KXMenuWindowController>& menuWindowControllerInstance()
{
    static ns::Ref<KXMenuWindowController> instance;
    return instance;
}

} // namespace

KXMenuWindowController* KXMenuWindowController::sharedMenuWindowController()
{
    auto& instance = menuWindowControllerInstance();
    if (!instance)
        instance = ns::make<KXMenuWindowController>();
    return instance.get();
}

void KXMenuWindowController::setSharedMenuWindowControllerForTesting(ns::Ref<KXMenuWindowController> controller)
{
    menuWindowControllerInstance() = std::move(controller);
}
