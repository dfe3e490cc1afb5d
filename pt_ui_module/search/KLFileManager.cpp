#include "search/KLFileManager.h"

#include "frame/PTModuleTrace.h"

KLFileManager::KLFileManager()
{
    pttrace::record("new KLFileManager");
}

KLFileManager::~KLFileManager()
{
    pttrace::record("delete KLFileManager");
}

void KLFileManager::cleanUp()
{
    pttrace::record("KLFileManager.cleanUp");
}
