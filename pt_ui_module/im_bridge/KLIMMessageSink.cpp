#include "im_bridge/KLIMMessageSink.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLUserModule.h"

#include "im_bridge/KLIMMsgSinkWrapper.h"

KLIMMessageSink::~KLIMMessageSink()
{
    // Withdrawn before it goes: the core must not call a deleted sink.
    KLIMMsgSinkWrapper::bindSinkToCore(nullptr);
    wrapper_ = nullptr;
}

void KLIMMessageSink::OnDataReady()
{
    if (wrapper_)
        wrapper_->onDataReady();
}

void KLIMMessageSink::OnBeginConnect()
{
    if (wrapper_)
        wrapper_->onBeginConnect();
}

void KLIMMessageSink::OnConnectReturn(int32_t error)
{
    if (wrapper_)
        wrapper_->onConnectRetrurn(error);
}

void KLIMMessageSink::OnBuddyPresenceUpdated(const Rnx::CStringT<char>& jid)
{
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didBuddyPresenceUpdate(jid);
}

void KLIMMessageSink::OnSearchBuddy(const Rnx::CStringT<char>& key, uint32_t result)
{
    KLUserModule* users = KLUserModule::shareInstance();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (key.empty() || !users)
        return;
    std::vector<std::string> jids;
    if (result == 0 && messenger)
        jids = messenger->getBuddySearchJids();
    users->didSearchBuddyKeyJids(result, key, jids);
}
