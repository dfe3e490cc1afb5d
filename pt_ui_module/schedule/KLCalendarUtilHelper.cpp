#include "schedule/KLCalendarUtilHelper.h"

#include "frame/PTModuleTrace.h"

KLCalendarUtilHelper::KLCalendarUtilHelper()
{
    pttrace::record("new KLCalendarUtilHelper");
}

KLCalendarUtilHelper::~KLCalendarUtilHelper()
{
    pttrace::record("delete KLCalendarUtilHelper");
}

void KLCalendarUtilHelper::cleanup()
{
    pttrace::record("KLCalendarUtilHelper.cleanup");
}
