#include "share/KXConfSharingContent.h"

#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"

bool KXConfSharingContent::becomeFirstResponder()
{
    const bool accepted = ns::View::becomeFirstResponder();
    if (!accepted)
        return accepted;
    KXConfSharingMainViewController* controller = shareMgr();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto share = ns::protect(registry ? registry->shareMgr() : nullptr);
    if (controller && share)
        share->viewDidBecomeFirstResponderWithShareSourceId(controller->getShareViewUserId(), window());
    return accepted;
}

KXConfSharingMainViewController* KXConfSharingContent::shareMgr() const
{
    return static_cast<KXConfSharingMainViewController*>(shareMgr_.lock().get());
}

void KXConfSharingContent::setShareMgr(KXConfSharingMainViewController* controller)
{
    shareMgr_ = controller ? controller->weak_from_this() : std::weak_ptr<ns::Object>();
}
