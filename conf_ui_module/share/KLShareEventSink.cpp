#include "share/KLShareEventSink.h"

#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"

#include "ns/Object.h"

namespace {

ns::Ref<KLShareMgr> currentShareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return ns::protect(registry ? registry->shareMgr() : nullptr);
}

} // namespace

void KLShareEventSink::OnNewShareSourceStarted(uint32_t userId)
{
    if (auto share = currentShareMgr())
        share->newShareSourceStartedWithUserId(userId);
}

void KLShareEventSink::OnShareSourceStopped(uint32_t userId)
{
    if (auto share = currentShareMgr())
        share->shareSourceStoppedWithUserId(userId);
}
