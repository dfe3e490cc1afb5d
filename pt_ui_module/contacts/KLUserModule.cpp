#include "contacts/KLUserModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "core/IKeloBuddy.h"
#include "ns/Error.h"
#include "ns/Perform.h"

KLUserModule::KLUserModule() : listeners_(ns::make<KLCallbackImpl>())
{
    pttrace::record("new KLUserModule");
}

KLUserModule::~KLUserModule()
{
    listeners_->cleanUp();
    pttrace::record("delete KLUserModule");
}

void KLUserModule::didMyBuddyUpdate()
{
    ++myBuddyUpdates_;
    const std::string me = KLNewCommonAPI::myJID();
    if (!me.empty())
        notifyBuddiesUpdate({me});
}

void KLUserModule::addListenBuddiesUpdateByTarget(const ns::Object* target, BuddiesUpdateListener completion)
{
    if (!target || !completion)
        return;
    listeners_->addListenCallbakByTarget(
        target, kBuddyUpdate,
        [completion = std::move(completion)](const std::string&, const ns::Value& param, const ns::Error*) {
            std::vector<std::string> jids;
            for (size_t i = 0; i < param.count(); ++i)
                jids.push_back(param.at(i).toString());
            completion(jids);
        });
}

void KLUserModule::removeAllListenByTarget(const ns::Object* target)
{
    if (target)
        listeners_->removeListenCallbakByTarget(target);
}

void KLUserModule::notifyBuddiesUpdate(const std::vector<std::string>& jids)
{
    auto protect = ns::protect(this);
    ns::Array ids;
    for (const std::string& jid : jids)
        ids.push_back(ns::Value(jid));
    listeners_->callbackListenByTypekey(kBuddyUpdate, {}, ns::Value(std::move(ids)), nullptr);
}

KLUserModule* KLUserModule::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->userModule() : nullptr;
}

void KLUserModule::refreshCardWhenNameless(KLBuddyAdapter& buddy)
{
    if (buddy.m_screenName.empty())
        buddy.refreshVCard(true);
}

ns::Ref<KLBuddyAdapter> KLUserModule::getBuddyByJId(const std::string& jid)
{
    if (jid.empty())
        return nullptr;
    if (auto cached = buddies_.find(jid); cached != buddies_.end())
        return cached->second;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> buddy = messenger ? messenger->getBuddyByJID(jid) : nullptr;
    if (!buddy)
        return nullptr;
    buddies_[jid] = buddy;
    refreshCardWhenNameless(*buddy);
    return buddy;
}

ns::Ref<KLBuddyAdapter> KLUserModule::getBuddyByKeloBuddy(IKeloBuddy* core)
{
    const std::string jid = core ? KXAppAdapterBase::fromCoreString(core->GetJid()) : std::string();
    if (jid.empty())
        return nullptr;
    if (auto cached = buddies_.find(jid); cached != buddies_.end())
        return cached->second;
    auto buddy = ns::make<KLBuddyAdapter>();
    buddy->initWithKeloBuddy(core);
    buddies_[jid] = buddy;
    refreshCardWhenNameless(*buddy);
    return buddy;
}

ns::Ref<KLBuddyAdapter> KLUserModule::getCallQueueBuddyByKeloBuddy(IKeloBuddy* core)
{
    const std::string jid = core ? KXAppAdapterBase::fromCoreString(core->GetJid()) : std::string();
    if (jid.empty())
        return nullptr;
    if (auto cached = buddies_.find(jid); cached != buddies_.end()) {
        cached->second->updateWithBuddy(core);
        return cached->second;
    }
    return getBuddyByKeloBuddy(core);
}

void KLUserModule::didBuddyPresenceUpdate(const std::string& jid)
{
    if (jid.empty())
        return;
    ns::perform(this, "didBuddyPresenceUpdate", 0,
                [this, jid] { handleBuddyPresenceUpdate(jid); });
}

void KLUserModule::handleBuddyPresenceUpdate(const std::string& jid)
{
    auto protect = ns::protect(this);
    const auto cached = buddies_.find(jid);
    if (cached == buddies_.end())
        return;
    ns::Ref<KLBuddyAdapter> buddy = cached->second;
    if (buddy->updatePrensence())
        notifyBuddiesUpdate({jid});
}

void KLUserModule::didBuddiesUpdate(const std::vector<std::string>& jids)
{
    auto protect = ns::protect(this);
    std::vector<std::string> updated;
    for (const std::string& jid : jids) {
        if (jid.empty())
            continue;
        updated.push_back(jid);
        if (const auto cached = buddies_.find(jid); cached != buddies_.end())
            cached->second->update();
    }
    if (!updated.empty())
        notifyBuddiesUpdate(updated);
}

void KLUserModule::didAllBuddyListUpdate()
{
    auto protect = ns::protect(this);
    listeners_->callbackListenByTypekey(kBuddyUpdateAll, {}, ns::Value(), nullptr);
}

void KLUserModule::addListenAllBuddiesUpdateByTarget(const ns::Object* target, std::function<void()> completion)
{
    if (!target || !completion)
        return;
    listeners_->addListenCallbakByTarget(
        target, kBuddyUpdateAll,
        [completion = std::move(completion)](const std::string&, const ns::Value&, const ns::Error*) { completion(); });
}
