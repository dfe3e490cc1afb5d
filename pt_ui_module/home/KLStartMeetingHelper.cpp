#include "home/KLStartMeetingHelper.h"

#include "frame/PTModuleTrace.h"

KLStartMeetingHelper::KLStartMeetingHelper()
{
    pttrace::record("new KLStartMeetingHelper");
}

KLStartMeetingHelper::~KLStartMeetingHelper()
{
    pttrace::record("delete KLStartMeetingHelper");
}
