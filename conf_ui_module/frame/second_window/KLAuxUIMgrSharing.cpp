#include "frame/second_window/KLAuxUIMgr.h"

#include "share/KXConfSharingMainViewController.h"

void KLAuxUIMgr::startReceivingShareWithUserId(uint32_t userId)
{
    if (auto sharing = viewSharingController_)
        sharing->startSharingViewWithUserId(userId);
}
