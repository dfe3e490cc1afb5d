#include "phone/KLSipContactMgr.h"

namespace {

ns::Ref<KLSipContactMgr>& sipContactMgrSharedInstance()
{
    static ns::Ref<KLSipContactMgr> shared;
    return shared;
}

} // namespace

KLSipContactMgr* KLSipContactMgr::shareCloudContactMgr()
{
    auto& shared = sipContactMgrSharedInstance();
    if (!shared)
        shared = ns::make<KLSipContactMgr>();
    return shared.get();
}

void KLSipContactMgr::setShareCloudContactMgr(ns::Ref<KLSipContactMgr> mgr)
{
    sipContactMgrSharedInstance() = std::move(mgr);
}
