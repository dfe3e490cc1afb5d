/*
 * Passes the host's stop and show requests to the loader while the sink wrapper exists. A result
 * of 1 means that the request was accepted, not that a loader was there to act on it.
 */
#include "frame/CPTUIController.h"

#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"

namespace {

constexpr int32_t kPTUIControllerShowType = 2;

} // namespace

int CPTUIController::StopUI()
{
    if (KXPTAppSinkWrapper::sharedInstance()) {
        if (KXLoader* loader = KXLoader::sharedInstance())
            loader->cleanUp();
    }
    return 1;
}

int CPTUIController::ShowUI(uint32_t what, int32_t type)
{
    if (type != kPTUIControllerShowType)
        return 0;
    KXPTAppSinkWrapper* wrapper = KXPTAppSinkWrapper::sharedInstance();
    if (wrapper && wrapper->m_pAppEventWrapper) {
        if (KXLoader* loader = KXLoader::sharedInstance())
            loader->showPTUI(what, kPTUIControllerShowType);
    }
    return 1;
}
