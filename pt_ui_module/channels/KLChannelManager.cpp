#include "channels/KLChannelManager.h"

#include "frame/PTModuleTrace.h"

KLChannelManager::KLChannelManager()
{
    pttrace::record("new KLChannelManager");
}

KLChannelManager::~KLChannelManager()
{
    pttrace::record("delete KLChannelManager");
}

void KLChannelManager::cleanUp()
{
    pttrace::record("KLChannelManager.cleanUp");
}
