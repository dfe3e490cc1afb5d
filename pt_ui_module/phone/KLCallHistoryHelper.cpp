#include "phone/KLCallHistoryHelper.h"

#include "frame/PTModuleTrace.h"

KLCallHistoryHelper::KLCallHistoryHelper()
{
    pttrace::record("new KLCallHistoryHelper");
}

KLCallHistoryHelper::~KLCallHistoryHelper()
{
    pttrace::record("delete KLCallHistoryHelper");
}

void KLCallHistoryHelper::cleanUp()
{
    pttrace::record("KLCallHistoryHelper.cleanUp");
}
