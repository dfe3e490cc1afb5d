#include "frame/KXCVPTUIHelper.h"

#include "frame/PTModuleTrace.h"

KXCVPTUIHelper::KXCVPTUIHelper()
{
    pttrace::record("new KXCVPTUIHelper");
}

KXCVPTUIHelper::~KXCVPTUIHelper()
{
    KXCVPTUIHelper::cleanup();
    pttrace::record("delete KXCVPTUIHelper");
}

void KXCVPTUIHelper::cleanup()
{
    pttrace::record("KXCVPTUIHelper.cleanup");
}
