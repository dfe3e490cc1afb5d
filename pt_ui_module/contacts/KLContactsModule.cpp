#include "contacts/KLContactsModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"

#include "ns/Error.h"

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
