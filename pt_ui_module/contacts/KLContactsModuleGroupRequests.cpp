// The user's own contact groups: requests that add, copy, move and remove
// members, and the look-ups the pickers use.
#include "contacts/KLContactsModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLCallbackImpl.h"

#include "ns/Error.h"

namespace {

KLMessengerAdapter* groupMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

ns::Error groupRequestError(const char* what)
{
    return ns::Error{KLContactsModule::kGroupErrorDomain, 0,
                     std::string("The contact group could not be changed (") + what + ")"};
}

} // namespace

std::optional<std::string> KLContactsModule::sendGroupRequest(const char* what, Listener completion,
                                                              const GroupRequestSend& send)
{
    KLMessengerAdapter* messenger = groupMessenger();
    std::string requestId;
    if (!messenger || !send(*messenger, requestId)) {
        if (completion) {
            const ns::Error error = groupRequestError(what);
            completion(std::string(), ns::Value(), &error);
        }
        return std::nullopt;
    }
    // A core that names no request never answers under one.
    if (!requestId.empty() && completion)
        listeners_->addCallBackKey(requestId, requestId, kGroupRequestTimeout, groupRequestError(what),
                                   std::move(completion));
    return requestId;
}

std::optional<std::string> KLContactsModule::addContactsToCustomBuddyGroup(const std::string& groupId,
                                                                          const std::vector<std::string>& jids,
                                                                          Listener completion)
{
    if (groupId.empty() || jids.empty())
        return std::nullopt;
    return sendGroupRequest("add", std::move(completion), [&](KLMessengerAdapter& messenger, std::string& requestId) {
        return messenger.addBuddiesToCustomBuddyGroup(jids, groupId, &requestId);
    });
}

std::optional<std::string> KLContactsModule::copyContactsToCustomBuddyGroup(const std::string& groupId,
                                                                           const std::vector<std::string>& jids,
                                                                           Listener completion)
{
    std::optional<std::string> requestId = addContactsToCustomBuddyGroup(groupId, jids, std::move(completion));
    if (requestId && !requestId->empty())
        recordOperation(kOperationCopy, groupId, jids);
    return requestId;
}

std::optional<std::string> KLContactsModule::moveContactsToCustomBuddyGroup(const std::string& groupId,
                                                                           const std::string& fromGroup,
                                                                           const std::vector<std::string>& jids,
                                                                           Listener completion)
{
    if (groupId.empty() || fromGroup.empty() || jids.empty())
        return std::nullopt;
    return sendGroupRequest("move", std::move(completion), [&](KLMessengerAdapter& messenger, std::string& requestId) {
        return messenger.moveBuddiesToCustomBuddyGroup(jids, fromGroup, groupId, &requestId);
    });
}

std::optional<std::string> KLContactsModule::removeContactsFromCustomBuddyGroup(const std::string& groupId,
                                                                               const std::vector<std::string>& jids,
                                                                               Listener completion)
{
    if (groupId.empty() || jids.empty())
        return std::nullopt;
    return sendGroupRequest("remove", std::move(completion), [&](KLMessengerAdapter& messenger, std::string& requestId) {
        return messenger.removeBuddiesToCustomBuddyGroup(jids, groupId, &requestId);
    });
}

void KLContactsModule::removeOperateCallbackByKey(const std::string& requestId)
{
    if (!requestId.empty())
        listeners_->removeCallbakByKey(requestId);
}

std::vector<ns::Ref<KLBuddyGroupAdapter>> KLContactsModule::getAllCustomBuddyGroup() const
{
    std::vector<ns::Ref<KLBuddyGroupAdapter>> groups;
    KLMessengerAdapter* messenger = groupMessenger();
    if (!messenger)
        return groups;
    const uint32_t count = messenger->getBuddyGroupCount();
    for (uint32_t index = 0; index < count; ++index)
        if (ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupAt(index); group && group->isCustomGroup())
            groups.push_back(std::move(group));
    return groups;
}

bool KLContactsModule::isCustomBuddyGroup(const std::string& groupId) const
{
    if (groupId.empty())
        return false;
    if (KLMessengerAdapter* messenger = groupMessenger())
        if (ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupWithXmppID(groupId))
            return group->isCustomGroup();
    // A group the core lists without an XMPP id goes by its id.
    for (const ns::Ref<KLBuddyGroupAdapter>& group : getAllCustomBuddyGroup())
        if (group->xmppID == groupId || group->m_gID == groupId)
            return true;
    const KLBuddyGroup* known = getBuddyGroupByXmppId(groupId);
    return known && known->isCustomGroup();
}

bool KLContactsModule::addBuddyByJID(const std::string& jid)
{
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users && !jid.empty() ? users->getBuddyByJId(jid) : nullptr;
    KLMessengerAdapter* messenger = groupMessenger();
    if (!buddy || !messenger)
        return false;
    bool unknown = false;
    if (messenger->isRealSameOrgWithJid(jid, &unknown) && !unknown)
        return messenger->addSameOrgBuddyByJID(jid);
    return messenger->addBuddyByJID(jid, buddy->m_screenName, buddy->m_email);
}

bool KLContactsModule::addBuddyByJID(const std::string& jid, const std::string& name, const std::string& email)
{
    KLMessengerAdapter* messenger = jid.empty() ? nullptr : groupMessenger();
    return messenger && messenger->addBuddyByJID(jid, name, email);
}
