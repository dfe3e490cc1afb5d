#include "contacts/KLUserManager.h"

#include "frame/PTModuleTrace.h"

KLUserManager::KLUserManager()
{
    pttrace::record("new KLUserManager");
}

KLUserManager::~KLUserManager()
{
    pttrace::record("delete KLUserManager");
}

void KLUserManager::cleanUp()
{
    pttrace::record("KLUserManager.cleanUp");
}
