#include "main_window/KLGlobalNotifyBarMgr.h"

namespace global_notify_bar_detail {

ns::Ref<KLGlobalNotifyBarMgr>& sharedGlobalNotifyBarMgr()
{
    static ns::Ref<KLGlobalNotifyBarMgr> mgr;
    return mgr;
}

} // namespace global_notify_bar_detail

KLGlobalNotifyBarMgr* KLGlobalNotifyBarMgr::sharedMgr()
{
    auto& mgr = global_notify_bar_detail::sharedGlobalNotifyBarMgr();
    if (!mgr)
        mgr = ns::make<KLGlobalNotifyBarMgr>();
    return mgr.get();
}

void KLGlobalNotifyBarMgr::resetForTesting()
{
    global_notify_bar_detail::sharedGlobalNotifyBarMgr().reset();
}
