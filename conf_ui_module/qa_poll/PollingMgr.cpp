#include "qa_poll/PollingMgr.h"

namespace {

ns::Ref<PollingMgr>& instance()
{
    static ns::Ref<PollingMgr> mgr;
    return mgr;
}

} // namespace

PollingMgr* PollingMgr::sharedInstance()
{
    if (!instance())
        instance() = ns::make<PollingMgr>();
    return instance().get();
}

void PollingMgr::resetForTesting()
{
    instance().reset();
}
