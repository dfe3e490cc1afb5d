// A channel's members as the menus and panels change them: who may act as
// an administrator, and removing members.
#include "channels/KLChannelModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "ns/Error.h"

#include <algorithm>

namespace {

// The channel operations' error domain.
constexpr const char* kMembersErrorDomain = "KLChannelOperateDomain";

} // namespace

bool KLChannelModule::checkAdmin(const std::string& jid, const std::string& channelId)
{
    if (jid.empty())
        return false;
    ns::Ref<KLSessionGroupAdapter> group = getChannelById(channelId, false);
    if (!group)
        return false;
    if (group->getGroupOwner() == jid)
        return true;
    return std::find(group->m_gAdmins.begin(), group->m_gAdmins.end(), jid) != group->m_gAdmins.end();
}

void KLChannelModule::removeChannelMembers(const std::vector<std::string>& jids, const std::string& channelId,
                                           Completion completion)
{
    if (jids.empty() || channelId.empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !messenger->removeBuddiesFromGroup(channelId, jids)) {
        if (completion) {
            const ns::Error failure{kMembersErrorDomain, 0, "remove channel members failure,please try again later"};
            completion(channelId, ns::Value(), &failure);
        }
        return;
    }
    if (completion)
        addCallBackByKey(kRemoveMembers + channelId + "-" + KLUserModule::identifierOfJids(jids),
                         std::move(completion));
}
