#include "chats/KLShareManager.h"

#include "frame/PTModuleTrace.h"

KLShareManager::KLShareManager()
{
    pttrace::record("new KLShareManager");
}

KLShareManager::~KLShareManager()
{
    pttrace::record("delete KLShareManager");
}
