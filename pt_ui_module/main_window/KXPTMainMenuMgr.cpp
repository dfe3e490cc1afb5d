#include "main_window/KXPTMainMenuMgr.h"

#include "frame/PTModuleTrace.h"

KXPTMainMenuMgr::KXPTMainMenuMgr()
{
    pttrace::record("new KXPTMainMenuMgr");
}

KXPTMainMenuMgr::~KXPTMainMenuMgr()
{
    pttrace::record("delete KXPTMainMenuMgr");
}
