#include "home/KXMeetingListHelper.h"

#include "frame/PTModuleTrace.h"

KXMeetingListHelper::KXMeetingListHelper()
{
    pttrace::record("new KXMeetingListHelper");
}

KXMeetingListHelper::~KXMeetingListHelper()
{
    pttrace::record("delete KXMeetingListHelper");
}

void KXMeetingListHelper::cleanup()
{
    pttrace::record("KXMeetingListHelper.cleanup");
}
