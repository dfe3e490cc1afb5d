#include "main_window/KLNotificationMgr.h"

#include "frame/PTModuleTrace.h"

namespace {

ns::Ref<KLNotificationMgr>& sharedNotificationMgrRef()
{
    static ns::Ref<KLNotificationMgr> shared;
    return shared;
}

} // namespace

KLNotificationMgr* KLNotificationMgr::sharedInstance()
{
    auto& shared = sharedNotificationMgrRef();
    if (!shared)
        shared = ns::make<KLNotificationMgr>();
    return shared.get();
}

void KLNotificationMgr::resetForTesting()
{
    sharedNotificationMgrRef().reset();
}

KLNotificationMgr::KLNotificationMgr()
{
    pttrace::record("new KLNotificationMgr");
}

KLNotificationMgr::~KLNotificationMgr() = default;

void KLNotificationMgr::initComponents()
{
    pttrace::record("KLNotificationMgr.initComponents");
    started_ = true;
}

void KLNotificationMgr::cleanUp()
{
    pttrace::record("KLNotificationMgr.cleanUp");
    started_ = false;
}
