#include "share/KXConfSendingSharingController.h"

#include "frame/loader/KXConfUIMgr.h"

void KXConfSendingSharingController::onSharingStopped()
{
    auto protect = ns::protect(this);
    isSendingSharing_ = false;
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onInitialSharingStopped();
}
