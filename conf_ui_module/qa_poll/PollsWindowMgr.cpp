#include "qa_poll/PollsWindowMgr.h"

namespace {

ns::Ref<PollsWindowMgr>& pollsWindowMgrForTesting()
{
    static ns::Ref<PollsWindowMgr> mgr;
    return mgr;
}

} // namespace

PollsWindowMgr* PollsWindowMgr::sharedInstance()
{
    if (PollsWindowMgr* replaced = pollsWindowMgrForTesting().get())
        return replaced;
    static ns::Ref<PollsWindowMgr> mgr = ns::make<PollsWindowMgr>();
    return mgr.get();
}

void PollsWindowMgr::setSharedInstanceForTesting(ns::Ref<PollsWindowMgr> mgr)
{
    pollsWindowMgrForTesting() = std::move(mgr);
}
