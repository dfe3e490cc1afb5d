#include "home/KLMeetingListMgr.h"

#include "frame/PTModuleTrace.h"

KLMeetingListMgr::KLMeetingListMgr()
{
    pttrace::record("new KLMeetingListMgr");
}

KLMeetingListMgr::~KLMeetingListMgr()
{
    pttrace::record("delete KLMeetingListMgr");
}
