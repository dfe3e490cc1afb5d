#include "search/KLSearchModule.h"

#include "frame/PTModuleTrace.h"

KLSearchModule::KLSearchModule()
{
    pttrace::record("new KLSearchModule");
}

KLSearchModule::~KLSearchModule()
{
    pttrace::record("delete KLSearchModule");
}

void KLSearchModule::cleanUp()
{
    pttrace::record("KLSearchModule.cleanUp");
}
