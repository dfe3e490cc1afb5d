#include "contacts/KLUserModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLPTUIMgr.h"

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
