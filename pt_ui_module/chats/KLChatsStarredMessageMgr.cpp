#include "chats/KLChatsStarredMessageMgr.h"

#include "frame/PTModuleTrace.h"

KLChatsStarredMessageMgr::KLChatsStarredMessageMgr()
{
    pttrace::record("new KLChatsStarredMessageMgr");
}

KLChatsStarredMessageMgr::~KLChatsStarredMessageMgr()
{
    pttrace::record("delete KLChatsStarredMessageMgr");
}
