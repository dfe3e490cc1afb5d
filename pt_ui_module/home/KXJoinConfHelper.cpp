#include "home/KXJoinConfHelper.h"

#include "frame/PTModuleTrace.h"

KXJoinConfHelper::KXJoinConfHelper()
{
    pttrace::record("new KXJoinConfHelper");
}

KXJoinConfHelper::~KXJoinConfHelper()
{
    pttrace::record("delete KXJoinConfHelper");
}

void KXJoinConfHelper::cleanup()
{
    pttrace::record("KXJoinConfHelper.cleanup");
}
