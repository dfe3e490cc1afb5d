#include "contacts/KLUserModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Error.h"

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

ns::Ref<KLBuddyAdapter> KLUserModule::getBuddyByJId(const std::string& jid)
{
    if (jid.empty())
        return nullptr;
    if (auto cached = buddies_.find(jid); cached != buddies_.end())
        return cached->second;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> buddy = messenger ? messenger->getBuddyByJID(jid) : nullptr;
    if (buddy)
        buddies_[jid] = buddy;
    return buddy;
}
