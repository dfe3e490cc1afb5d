#include "channels/KLChannelModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLSessionGroupAdapter.h"

KLChannelModule::KLChannelModule()
{
    pttrace::record("new KLChannelModule");
}

KLChannelModule::~KLChannelModule()
{
    pttrace::record("delete KLChannelModule");
}

KLChannelModule* KLChannelModule::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->channelModule() : nullptr;
}

ns::Ref<KLSessionGroupAdapter> KLChannelModule::getChannelById(const std::string& groupId, bool refersh)
{
    if (groupId.empty())
        return nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool refreshed = refersh && messenger && messenger->refreshGroupInfo(groupId);
    if (auto cached = channels_.find(groupId); cached != channels_.end()) {
        ns::Ref<KLSessionGroupAdapter> group = cached->second;
        if (refreshed)
            group->update();
        return group;
    }
    ns::Ref<KLSessionGroupAdapter> group = messenger ? messenger->getGroupByID(groupId) : nullptr;
    if (group)
        channels_[groupId] = group;
    return group;
}
