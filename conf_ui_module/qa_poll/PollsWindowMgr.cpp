#include "qa_poll/PollsWindowMgr.h"

PollsWindowMgr* PollsWindowMgr::sharedInstance()
{
    static ns::Ref<PollsWindowMgr> mgr = ns::make<PollsWindowMgr>();
    return mgr.get();
}
