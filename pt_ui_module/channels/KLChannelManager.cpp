#include "channels/KLChannelManager.h"

#include "frame/KLPTUIMgr.h"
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

void KLChannelManager::showCreateChannelPanel()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChannelManager* manager = ui ? ui->channelManager() : nullptr)
        manager->requestedPanels_.push_back("create");
}

void KLChannelManager::showJoinChannelPanel()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChannelManager* manager = ui ? ui->channelManager() : nullptr)
        manager->requestedPanels_.push_back("join");
}
