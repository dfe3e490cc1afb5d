#include "frame/KXPTEventsHelper.h"

#include "frame/PTModuleTrace.h"

KXPTEventsHelper::KXPTEventsHelper()
{
    pttrace::record("new KXPTEventsHelper");
}

KXPTEventsHelper::~KXPTEventsHelper()
{
    pttrace::record("delete KXPTEventsHelper");
}

void KXPTEventsHelper::cleanup()
{
    pttrace::record("KXPTEventsHelper.cleanup");
}
