#include "contacts/KLContactsModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"

#include "ns/Error.h"

#include <algorithm>
#include <optional>

KLContactsModule::KLContactsModule() : listeners_(ns::make<KLCallbackImpl>())
{
    pttrace::record("new KLContactsModule");
}

KLContactsModule::~KLContactsModule()
{
    listeners_->cleanUp();
    pttrace::record("delete KLContactsModule");
}

KLContactsModule* KLContactsModule::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->contactModule() : nullptr;
}

// --- Listeners -----------------------------------------------------------------------------------

void KLContactsModule::addListen(const char* type, const ns::Object* target, Listener completion)
{
    if (!target || !completion)
        return;
    listeners_->addListenCallbakByTarget(target, type, std::move(completion));
}

void KLContactsModule::addListenBuddySubscribeRequestByTarget(const ns::Object* target, Listener completion)
{
    addListen(kSubscribeRequest, target, std::move(completion));
}

void KLContactsModule::addListenBuddySubscribeAcceptedByTarget(const ns::Object* target, Listener completion)
{
    addListen(kSubscribeAccepted, target, std::move(completion));
}

void KLContactsModule::addListenBuddySubscribeDeniedByTarget(const ns::Object* target, Listener completion)
{
    addListen(kSubscribeDenied, target, std::move(completion));
}

std::string KLContactsModule::getLastSubscribeByJid(const std::string& jid) const
{
    const auto found = lastSubscribes_.find(jid);
    return found == lastSubscribes_.end() ? std::string() : found->second;
}

void KLContactsModule::setLastSubscribe(const std::string& jid, std::string requestMsg)
{
    lastSubscribes_[jid] = std::move(requestMsg);
}

bool KLContactsModule::isMyContact(const std::string& jid) const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> buddy = messenger && !jid.empty() ? messenger->getBuddyByJID(jid) : nullptr;
    return buddy && buddy->isBuddy;
}

void KLContactsModule::addListenBuddySubscribeUpdateByTarget(const ns::Object* target, Listener completion)
{
    addListen(kSubscribeUpdate, target, std::move(completion));
}

void KLContactsModule::addListenSameOrgBuddyAcceptedByTarget(const ns::Object* target, Listener completion)
{
    addListen(kSameOrgBuddyAccepted, target, std::move(completion));
}

void KLContactsModule::addListenBuddyAckSubscribeByTarget(const ns::Object* target, Listener completion)
{
    addListen(kBuddyAckSubscribe, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupMembersAddByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupMembersAdd, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupMembersRemoveByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupMembersRemove, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupMembersMoveByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupMembersMove, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupAddByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupAdd, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupsRemoveByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupsRemove, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupUpdateByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupUpdate, target, std::move(completion));
}

void KLContactsModule::removeAllListenByTarget(const ns::Object* target)
{
    listeners_->removeListenCallbakByTarget(target);
}

void KLContactsModule::notifyListeners(const std::string& type, const std::string& key, const ns::Value& param,
                                       const ns::Error* error)
{
    auto protect = ns::protect(this);
    listeners_->callbackListenByTypekey(type, key, param, error);
}

// --- Groups ------------------------------------------------------------------------------------------

const KLBuddyGroup* KLContactsModule::getBuddyGroupByXmppId(const std::string& groupId) const
{
    if (groupId.empty())
        return nullptr;
    const auto found = groups_.find(groupId);
    return found == groups_.end() ? nullptr : &found->second;
}

void KLContactsModule::setBuddyGroup(KLBuddyGroup group)
{
    if (group.m_gID.empty())
        return;
    std::string id = group.m_gID;
    groups_[id] = std::move(group);
}

bool KLContactsModule::checkType(int type, const std::string& groupId, const std::vector<std::string>& jids) const
{
    return operations_.count({type, groupId, jids}) != 0;
}

void KLContactsModule::recordOperation(int type, const std::string& groupId, std::vector<std::string> jids)
{
    operations_.insert({type, groupId, std::move(jids)});
}

void KLContactsModule::addListenBuddyGroupMembersUpdateByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupMembersUpdate, target, std::move(completion));
}

void KLContactsModule::addListenContactRemoveByTarget(const ns::Object* target, Listener completion)
{
    addListen(kContactRemove, target, std::move(completion));
}

void KLContactsModule::addListenAddContactByTarget(const ns::Object* target, Listener completion)
{
    addListen(kAddContact, target, std::move(completion));
}

void KLContactsModule::addListenAddPengingBuddyByTarget(const ns::Object* target, Listener completion)
{
    addListen(kAddPendingBuddy, target, std::move(completion));
}

// --- Contacts (what the core reports) -------------------------------------------------------------

namespace {

// The ids as a trace line shows them.
std::string contactsTraceIds(const std::vector<std::string>& ids)
{
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + ids[i];
    return text + "]";
}


ns::Value jidsValue(const std::vector<std::string>& jids)
{
    return ns::Value(ns::Array(jids.begin(), jids.end()));
}

} // namespace

void KLContactsModule::refreshCard(const std::string& jid)
{
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->refreshBuddyVCard(jid, true);
}

void KLContactsModule::didContactRemove(const std::string& jid)
{
    pttrace::record("KLContactsModule.didContactRemove(" + jid + ")");
    if (jid.empty())
        return;
    auto protect = ns::protect(this);
    KLUserModule* users = KLUserModule::shareInstance();
    if (users)
        users->didBuddiesUpdate({jid});
    int reason = kRemoveReasonOther;
    if (auto asked = std::find(prepareRemoveBuddyJids_.begin(), prepareRemoveBuddyJids_.end(), jid);
        asked != prepareRemoveBuddyJids_.end()) {
        prepareRemoveBuddyJids_.erase(asked);
        reason = kRemoveReasonRemoved;
    } else if (users && users->isTerminatedBuddy(jid)) {
        reason = kRemoveReasonTerminated;
    } else if (ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr) {
        reason = buddy->isPending ? kRemoveReasonOther : kRemoveReasonRemoved;
    }
    notifyListeners(kContactRemove, jid, reason, nullptr);
}

bool KLContactsModule::removeBuddyByJID(const std::string& jid)
{
    pttrace::record("KLContactsModule.removeBuddyByJID(" + jid + ")");
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (jid.empty() || !messenger || !messenger->removeBuddy(jid))
        return false;
    prepareRemoveBuddyJids_.push_back(jid);
    return true;
}

void KLContactsModule::didBuddySubscribeRequest(const std::string& jid)
{
    pttrace::record("KLContactsModule.didBuddySubscribeRequest(" + jid + ")");
    if (jid.empty())
        return;
    refreshCard(jid);
    refreshUnreadSubscribeCount();
    notifyListeners(kSubscribeRequest, jid, nullptr, nullptr);
}

void KLContactsModule::didBuddySubscriptionAccepted(const std::string& jid)
{
    pttrace::record("KLContactsModule.didBuddySubscriptionAccepted(" + jid + ")");
    if (jid.empty())
        return;
    refreshCard(jid);
    refreshUnreadSubscribeCount();
    notifyListeners(kSubscribeAccepted, jid, nullptr, nullptr);
}

void KLContactsModule::didBuddySubscriptionDenied(const std::string& jid)
{
    pttrace::record("KLContactsModule.didBuddySubscriptionDenied(" + jid + ")");
    if (jid.empty())
        return;
    refreshCard(jid);
    refreshUnreadSubscribeCount();
    notifyListeners(kSubscribeDenied, jid, nullptr, nullptr);
}

void KLContactsModule::didBuddySubscriptionUpdate(const std::string& jid)
{
    pttrace::record("KLContactsModule.didBuddySubscriptionUpdate(" + jid + ")");
    refreshUnreadSubscribeCount();
    notifyListeners(kSubscribeUpdate, jid, nullptr, nullptr);
}

void KLContactsModule::refreshUnreadSubscribeCount()
{
    // The listeners of a request event read the count the messenger has now.
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        unreadSubscribes_ = messenger->getUnreadRequestCount();
}

void KLContactsModule::didAddLocalPendingBuddy(const std::string& jid)
{
    pttrace::record("KLContactsModule.didAddLocalPendingBuddy(" + jid + ")");
    if (!jid.empty())
        notifyListeners(kAddPendingBuddy, jid, nullptr, nullptr);
}

void KLContactsModule::didAddContact(const std::string& jid, bool result, bool isRestrictByMe)
{
    pttrace::record("KLContactsModule.didAddContact(" + jid + ", " + std::to_string(int(result)) + ", " + std::to_string(int(isRestrictByMe)) + ")");
    if (jid.empty())
        return;
    notifyListeners(kAddContact, jid, ns::Dict{{"result", result}, {"isRestrictByMe", isRestrictByMe}}, nullptr);
}

// --- Groups (what the core reports) ---------------------------------------------------------------

void KLContactsModule::didBuddyGroupsRemove(const std::vector<std::string>& groupIds)
{
    pttrace::record("KLContactsModule.didBuddyGroupsRemove(" + contactsTraceIds(groupIds) + ")");
    auto protect = ns::protect(this);
    for (const std::string& groupId : groupIds) {
        if (groupId.empty())
            continue;
        groups_.erase(groupId);
        notifyListeners(kGroupsRemove, groupId, nullptr, nullptr);
    }
}

void KLContactsModule::didBuddyGroupAdd(const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupAdd(" + groupId + ")");
    if (!groupId.empty())
        notifyListeners(kGroupAdd, groupId, nullptr, nullptr);
}

void KLContactsModule::didBuddyGroupUpdate(const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupUpdate(" + groupId + ")");
    if (!groupId.empty())
        notifyListeners(kGroupUpdate, groupId, nullptr, nullptr);
}

void KLContactsModule::didBuddyGroupMembersAdd(const std::vector<std::string>& jids, const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupMembersAdd(" + contactsTraceIds(jids) + ", " + groupId + ")");
    if (groupId.empty() || jids.empty())
        return;
    notifyListeners(kGroupMembersAdd, groupId, jidsValue(jids), nullptr);
}

void KLContactsModule::didBuddyGroupMembersRemove(const std::vector<std::string>& jids, const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupMembersRemove(" + contactsTraceIds(jids) + ", " + groupId + ")");
    if (groupId.empty() || jids.empty())
        return;
    auto protect = ns::protect(this);
    notifyListeners(kGroupMembersRemove, groupId, jidsValue(jids), nullptr);
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didBuddiesUpdate(jids);
}

void KLContactsModule::didBuddyGroupMembersUpdate(const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupMembersUpdate(" + groupId + ")");
    if (!groupId.empty())
        notifyListeners(kGroupMembersUpdate, groupId, nullptr, nullptr);
}

const char* KLContactsModule::listenerTypeOfAction(int32_t actionType)
{
    switch (actionType) {
    case kActionCreate:
        return kGroupAdd;
    case kActionRename:
        return kGroupUpdate;
    case kActionDelete:
        return kGroupsRemove;
    case kActionAdd:
        return kGroupMembersAdd;
    case kActionRemove:
        return kGroupMembersRemove;
    case kActionMove:
        return kGroupMembersMove;
    default:
        return nullptr;
    }
}

void KLContactsModule::didCallbackBuddyGroup(int32_t result, const std::string& groupId,
                                             const std::string& fromGroupId, int32_t actionType,
                                             const std::vector<std::string>& jids, const std::string& requestId,
                                             uint64_t maxAllowCount)
{
    pttrace::record("KLContactsModule.didCallbackBuddyGroup(" + std::to_string(result) + ", " + groupId + ", " +
                    fromGroupId + ", " + std::to_string(actionType) + ", " + contactsTraceIds(jids) + ", " + requestId +
                    ", " + std::to_string(maxAllowCount) + ")");
    if (groupId.empty())
        return;
    auto protect = ns::protect(this);
    const char* type = listenerTypeOfAction(actionType);
    std::optional<ns::Error> error;
    if (type && result != 0) {
        const bool groupsLimit = actionType == kActionCreate && result == 41;
        const bool membersLimit = (actionType == kActionAdd || actionType == kActionMove) && result == 40;
        const int64_t code = groupsLimit || membersLimit ? result : 0;
        std::string message = "The contact group operation failed (" + std::to_string(result) + ")";
        if (code != 0)
            message += "; at most " + std::to_string(maxAllowCount) + " allowed";
        error = ns::Error{kGroupErrorDomain, code, std::move(message)};
    }
    currentRequestId_ = requestId;
    const ns::Error* failure = error ? &*error : nullptr;
    if (!requestId.empty())
        listeners_->callBackByKey(requestId, groupId, jidsValue(jids), failure);
    if (type) {
        const ns::Value param = actionType == kActionMove
                                    ? ns::Value(ns::Dict{{kMoveJidsKey, jidsValue(jids)}, {kMoveFromGroupKey, fromGroupId}})
                                    : jidsValue(jids);
        notifyListeners(type, groupId, param, failure);
    }
    if (actionType == kActionDelete && !failure)
        groups_.erase(groupId);
    currentRequestId_.clear();
}

void KLContactsModule::didNotifyBuddyGroup(const std::string& groupId, int32_t actionType,
                                           const std::vector<std::string>& jids)
{
    pttrace::record("KLContactsModule.didNotifyBuddyGroup(" + groupId + ", " + std::to_string(actionType) + ", " +
                    contactsTraceIds(jids) + ")");
    const char* type = actionType == kActionMove ? nullptr : listenerTypeOfAction(actionType);
    if (groupId.empty() || !type)
        return;
    auto protect = ns::protect(this);
    notifyListeners(type, groupId, jidsValue(jids), nullptr);
    if (actionType == kActionDelete)
        groups_.erase(groupId);
}
