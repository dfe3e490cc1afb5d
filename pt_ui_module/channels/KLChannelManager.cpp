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

namespace {

void noteChannelPanel(std::string request)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChannelManager* manager = ui ? ui->channelManager() : nullptr)
        manager->notePanel(std::move(request));
}

} // namespace

void KLChannelManager::showInviteChannelMembersPanel(const std::string& groupId, const std::string& buddyId)
{
    if (groupId.empty() && buddyId.empty())
        return;
    noteChannelPanel("invite " + groupId + " " + buddyId);
}

void KLChannelManager::showEditChannlePanel(const std::string& groupId)
{
    if (!groupId.empty())
        noteChannelPanel("edit " + groupId);
}

void KLChannelManager::showAssignChannelAdminPanel(const std::string& groupId, bool leave)
{
    if (!groupId.empty())
        noteChannelPanel("assign-admin " + groupId + (leave ? " leave=1" : " leave=0"));
}

void KLChannelManager::showLeaveChannelPanel(const std::string& groupId)
{
    if (!groupId.empty())
        noteChannelPanel("leave " + groupId);
}

void KLChannelManager::showDisbandChannelPanel(const std::string& groupId)
{
    if (!groupId.empty())
        noteChannelPanel("disband " + groupId);
}
