#include "share/KXConfSharingMainViewController.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"

void KXConfSharingMainViewController::init()
{
    remoteControlMgr_ = ns::make<KLRemoteControlMgr>();
}

void KXConfSharingMainViewController::startSharingViewWithUserId(uint32_t userId)
{
    if (userId == shownUserId_)
        return;
    if (shownUserId_ != 0)
        stopSharingView();
    shownUserId_ = userId;
}

void KXConfSharingMainViewController::stopSharingView()
{
    lastSubscribedUserId_ = shownUserId_;
    shownUserId_ = 0;
}

bool KXConfSharingMainViewController::isInRemoteControllingOther() const
{
    const uint32_t userId = getShareViewUserId();
    if (!remoteControlMgr_ || !remoteControlMgr_->amIHasPrivilegeWithShareSourceId(userId))
        return false;
    return KXConfHelper::sharedConfHelper()->isReceivingSharingFromUser(int(userId));
}
