#include "search/KLSearchManager.h"

#include "frame/PTModuleTrace.h"

KLSearchManager::KLSearchManager()
{
    pttrace::record("new KLSearchManager");
}

KLSearchManager::~KLSearchManager()
{
    pttrace::record("delete KLSearchManager");
}
