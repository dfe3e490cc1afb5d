#include "chats/KLIMScreenShotMgr.h"

#include "frame/PTModuleTrace.h"

KLIMScreenShotMgr::KLIMScreenShotMgr()
{
    pttrace::record("new KLIMScreenShotMgr");
}

KLIMScreenShotMgr::~KLIMScreenShotMgr()
{
    pttrace::record("delete KLIMScreenShotMgr");
}

void KLIMScreenShotMgr::cleanUp()
{
    pttrace::record("KLIMScreenShotMgr.cleanUp");
}
