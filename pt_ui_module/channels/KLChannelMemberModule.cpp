/*
 * Settles on one channel model at construction, then answers from its owner and admin list. My own
 * permission and each member's info are computed once and kept, while isAdminByJid reads the model
 * anew on each call, so after a change of administrators a cached info can differ from it.
 */
#include "channels/KLChannelMemberModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelMemberInfo.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include <algorithm>

namespace {

std::string memberModuleMyJID()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger ? messenger->getMySelfJID() : std::string();
}

} // namespace

KLChannelMemberModule::KLChannelMemberModule(const ns::Ref<KLSessionGroupAdapter>& groupAdapter)
{
    if (groupAdapter && !groupAdapter->m_buddies.empty()) {
        groupAdapter_ = groupAdapter;
    } else if (groupAdapter) {
        KLChannelModule* channels = KLChannelModule::shareInstance();
        groupAdapter_ = channels ? channels->getChannelById(groupAdapter->m_gID, true) : nullptr;
    }
    // Needs groupAdapter_ set first. Without a messenger my JID is empty, which counts as no
    // administrator.
    isAdminPermission_ = isAdminByJid(memberModuleMyJID());
}

bool KLChannelMemberModule::isAdminByJid(const std::string& jid) const
{
    if (jid.empty() || !groupAdapter_ || !groupAdapter_->isRoom())
        return false;
    const std::vector<std::string>& admins = groupAdapter_->m_gAdmins;
    // The owner is compared separately, so he counts even when the admin list leaves him out.
    return jid == groupAdapter_->getGroupOwner() || std::find(admins.begin(), admins.end(), jid) != admins.end();
}

ns::Ref<KLChannelMemberInfo> KLChannelMemberModule::getChannelMemberInfo(const ns::Ref<KLBuddyAdapter>& buddy)
{
    if (!buddy || buddy->m_jID.empty())
        return nullptr;
    if (auto cached = channelMemberCache_.find(buddy->m_jID); cached != channelMemberCache_.end())
        return cached->second;
    auto info = ns::make<KLChannelMemberInfo>(buddy);
    // My own entry never gets the permission, though its isAdmin can be true.
    info->isAdminPermission = isAdminPermission_ && buddy->m_jID != memberModuleMyJID();
    info->isAdmin = isAdminByJid(buddy->m_jID);
    channelMemberCache_.emplace(buddy->m_jID, info);
    return info;
}
