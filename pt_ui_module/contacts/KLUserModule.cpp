#include "contacts/KLUserModule.h"

#include "frame/PTModuleTrace.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "core/IKeloBuddy.h"
#include "ns/Error.h"
#include "ns/Perform.h"

#include <functional>

namespace {

// The ids as a trace line shows them.
std::string userTraceIds(const std::vector<std::string>& ids)
{
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + ids[i];
    return text + "]";
}


// Presence type and value of a contact shown offline.
constexpr uint64_t kOfflinePresenceType = 2;

ns::Value jidList(const std::vector<std::string>& jids)
{
    ns::Array ids;
    ids.reserve(jids.size());
    for (const std::string& jid : jids)
        ids.push_back(ns::Value(jid));
    return ns::Value(std::move(ids));
}

} // namespace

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
    listeners_->callbackListenByTypekey(kBuddyUpdate, {}, jidList(jids), nullptr);
}

void KLUserModule::addListenBlockUsersUpdateByTarget(const ns::Object* target, BlockUsersUpdateListener completion)
{
    if (!target || !completion)
        return;
    listeners_->addListenCallbakByTarget(
        target, kBlockUpdate,
        [completion = std::move(completion)](const std::string&, const ns::Value& param, const ns::Error*) {
            if (param.isNil())
                return completion(nullptr);
            std::vector<std::string> jids;
            for (size_t i = 0; i < param.count(); ++i)
                jids.push_back(param.at(i).toString());
            completion(&jids);
        });
}

// --- Callback keys ------------------------------------------------------------------------

std::string KLUserModule::getCallBackKey(const std::string& identifier, const std::string& type)
{
    return type.empty() ? identifier : type + "-" + identifier;
}

std::string KLUserModule::identifierOfJids(const std::vector<std::string>& jids)
{
    // A wrapping sum, so the order of the JIDs does not matter.
    uint64_t sum = 0;
    for (const std::string& jid : jids)
        sum += std::hash<std::string>{}(jid);
    return std::to_string(jids.size()) + "-" + std::to_string(sum);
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

ns::Ref<KLBuddyAdapter> KLUserModule::getBuddyCreateIfNotExistByJID(const std::string& jid)
{
    if (jid.empty())
        return nullptr;
    if (auto cached = buddies_.find(jid); cached != buddies_.end())
        return cached->second;
    if (ns::Ref<KLBuddyAdapter> known = getBuddyByJId(jid))
        return known;
    // A placeholder until the core knows the person; its card is asked for.
    auto buddy = ns::make<KLBuddyAdapter>();
    buddy->m_jID = jid;
    buddies_[jid] = buddy;
    buddy->refreshVCard(true);
    return buddy;
}

ns::Ref<KLUserProfileInfo> KLUserModule::cachedUserProfile(const std::string& jid) const
{
    const auto found = profiles_.find(jid);
    return found == profiles_.end() ? nullptr : found->second;
}

ns::Ref<KLBuddyAdapter> KLUserModule::getBuddyByKeloBuddy(IKeloBuddy* core)
{
    if (!core)
        return nullptr;
    // Looked up in the core's own text: a group copy asks once per member.
    const std::string_view jid = core->GetJid();
    if (jid.empty())
        return nullptr;
    if (auto cached = buddies_.find(jid); cached != buddies_.end())
        return cached->second;
    auto buddy = ns::make<KLBuddyAdapter>();
    buddy->initWithKeloBuddy(core);
    buddies_.emplace(jid, buddy);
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
    pttrace::record("KLUserModule.didBuddyPresenceUpdate(" + jid + ")");
    if (jid.empty())
        return;
    ns::perform(this, "didBuddyPresenceUpdate", 0,
                [this, jid] { handleBuddyPresenceUpdate(jid); });
}

void KLUserModule::handleBuddyPresenceUpdate(const std::string& jid)
{
    auto protect = ns::protect(this);
    bool changed = false;
    if (const auto cached = buddies_.find(jid); cached != buddies_.end()) {
        ns::Ref<KLBuddyAdapter> buddy = cached->second;
        changed = buddy->updatePrensence();
    }
    // My own presence is always told: the views showing me read it afresh.
    if (changed || jid == KLNewCommonAPI::myJID())
        notifyBuddiesUpdate({jid});
}

void KLUserModule::didBuddyRemove(const std::string& jid)
{
    if (!jid.empty())
        buddies_.erase(jid);
}

void KLUserModule::didConnectChange(int32_t result)
{
    pttrace::record("KLUserModule.didConnectChange(" + std::to_string(result) + ")");
    ns::perform(this, "didConnectChange", 0, [this, result] { handleConnectChange(result); });
}

void KLUserModule::handleConnectChange(int32_t result)
{
    if (result == 0)
        return;
    auto protect = ns::protect(this);
    // Without the link nobody's presence is known.
    for (auto& [jid, buddy] : buddies_) {
        buddy->presenceType = kOfflinePresenceType;
        buddy->imPresence = 0;
    }
    didAllBuddyListUpdate();
}

void KLUserModule::didBlockChange(const char* word, const std::vector<std::string>& jids)
{
    if (jids.empty())
        return;
    auto protect = ns::protect(this);
    const ns::Value param = jidList(jids);
    listeners_->callBackByKey(getCallBackKey(identifierOfJids(jids), word), {}, param, nullptr);
    listeners_->callbackListenByTypekey(kBlockUpdate, {}, param, nullptr);
    didBuddiesUpdate(jids);
}

void KLUserModule::didBlockUsers(const std::vector<std::string>& jids)
{
    pttrace::record("KLUserModule.didBlockUsers(" + userTraceIds(jids) + ")");
    didBlockChange(kBlockUser, jids);
}

void KLUserModule::didUnBlockUsers(const std::vector<std::string>& jids)
{
    pttrace::record("KLUserModule.didUnBlockUsers(" + userTraceIds(jids) + ")");
    didBlockChange(kUnblockUser, jids);
}

void KLUserModule::didBlockUsersUpdate()
{
    pttrace::record("KLUserModule.didBlockUsersUpdate(" + std::string() + ")");
    auto protect = ns::protect(this);
    listeners_->callbackListenByTypekey(kBlockUpdate, {}, ns::Value(), nullptr);
}

void KLUserModule::didFetchProfile(uint32_t result, const ns::Ref<KLUserProfileInfo>& profile)
{
    pttrace::record("KLUserModule.didFetchProfile(" + std::to_string(result) + ", " + (profile ? profile->peerJid + "|" + profile->name + "|" + profile->phone + "|" + profile->countryCode + "|" + profile->email + "|" + profile->pmn + "|" + profile->purl : std::string("nil")) + ")");
    if (!profile)
        return;
    auto protect = ns::protect(this);
    const std::string key = getCallBackKey(profile->peerJid, kQueryProfile);
    if (result != 0) {
        listeners_->removeCallbakByKey(key);
        return;
    }
    profiles_[profile->peerJid] = profile;
    listeners_->callBackByKey(key, profile->peerJid, ns::Value(ns::Ref<ns::Object>(profile)), nullptr);
}

ns::Error KLUserModule::searchError(uint32_t result)
{
    return ns::Error{kSearchErrorDomain, int64_t{result}, KXBundleHelper::localizedString(kSearchFailureKey)};
}

void KLUserModule::searchBuddy(const std::string& key, SearchHandler handler)
{
    if (key.empty() || !handler)
        return;
    const ns::Error timeout{kSearchErrorDomain, 0, KXBundleHelper::localizedString(kSearchTimeoutKey)};
    listeners_->addCallBackKey(getCallBackKey(key, kSearchBuddy), key, kSearchTimeout, timeout,
                               // A time-out reports the registry's key; the handler hears the key it asked for.
                               [handler = std::move(handler), searched = key](const std::string&, const ns::Value& param,
                                                                              const ns::Error* error) {
                                   std::vector<std::string> jids;
                                   if (!error) {
                                       for (const ns::Value& jid : param.arrayValue())
                                           jids.push_back(jid.toString());
                                   }
                                   handler(searched, jids, error);
                               });
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->searchBuddyByKey(key);
}

void KLUserModule::searchBuddy_V2(const std::string& key, SearchHandler handler)
{
    if (key.empty() || !handler)
        return;
    const ns::Error timeout{kSearchErrorDomain, 0, KXBundleHelper::localizedString(kSearchTimeoutKey)};
    // Answered under the same key as searchBuddy: the two calls share it.
    listeners_->addCallBackKey(getCallBackKey(key, kSearchBuddy), key, kSearchTimeout, timeout,
                               [handler = std::move(handler), searched = key](const std::string&, const ns::Value& param,
                                                                              const ns::Error* error) {
                                   std::vector<std::string> jids;
                                   if (!error) {
                                       for (const ns::Value& jid : param.arrayValue())
                                           jids.push_back(jid.toString());
                                   }
                                   handler(searched, jids, error);
                               });
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->searchBuddyByKey_v2(key);
}

void KLUserModule::cancleSearchBuddyByKey(const std::string& key)
{
    if (!key.empty())
        listeners_->removeCallbakByKey(getCallBackKey(key, kSearchBuddy));
}

std::vector<ns::Ref<KLBuddyAdapter>> KLUserModule::getLocalBuddies()
{
    std::vector<ns::Ref<KLBuddyAdapter>> buddies;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return buddies;
    const uint32_t count = messenger->getBuddyCount();
    buddies.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ns::Ref<KLBuddyAdapter> listed = messenger->getBuddyAt(i);
        if (!listed || listed->m_jID.empty() || !listed->isBuddy || listed->isPending)
            continue;
        // The cached record when there is one, so every list shares it.
        ns::Ref<KLBuddyAdapter> cached = getBuddyByJId(listed->m_jID);
        buddies.push_back(cached ? cached : listed);
    }
    return buddies;
}

void KLUserModule::didSearchBuddyKeyJids(uint32_t result, const std::string& key, const std::vector<std::string>& jids)
{
    pttrace::record("KLUserModule.didSearchBuddyKeyJids(" + std::to_string(result) + ", " + key + ", " + userTraceIds(jids) + ")");
    auto protect = ns::protect(this);
    const ns::Error failure = searchError(result);
    listeners_->callBackByKey(getCallBackKey(key, kSearchBuddy), key, jidList(jids), result ? &failure : nullptr);
}

void KLUserModule::didSearchBuddyEmailJids(uint32_t result, const std::string& email,
                                           const std::vector<std::string>& jids)
{
    pttrace::record("KLUserModule.didSearchBuddyEmailJids(" + std::to_string(result) + ", " + email + ", " + userTraceIds(jids) + ")");
    auto protect = ns::protect(this);
    if (result == 0 && !jids.empty()) {
        if (ns::Ref<KLBuddyAdapter> found = getBuddyCreateIfNotExistByJID(jids.front()))
            found->m_email = email;
    }
    const ns::Error failure = searchError(result);
    listeners_->callBackByKey(getCallBackKey(email, kSearchEmail), email, jidList(jids), result ? &failure : nullptr);
}

void KLUserModule::didBuddiesUpdate(const std::vector<std::string>& jids)
{
    pttrace::record("KLUserModule.didBuddiesUpdate(" + userTraceIds(jids) + ")");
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
    pttrace::record("KLUserModule.didAllBuddyListUpdate(" + std::string() + ")");
    auto protect = ns::protect(this);
    listeners_->callbackListenByTypekey(kBuddyUpdateAll, {}, ns::Value(), nullptr);
}

void KLUserModule::addListenAllBuddyListUpdateByTarget(const ns::Object* target, std::function<void()> completion)
{
    if (!target || !completion)
        return;
    listeners_->addListenCallbakByTarget(
        target, kBuddyUpdateAll,
        [completion = std::move(completion)](const std::string&, const ns::Value&, const ns::Error*) { completion(); });
}

// --- Queries the chat list and panels ask ------------------------------------------------------

bool KLUserModule::isDeactivedBuddy(const std::string& jid)
{
    const ns::Ref<KLBuddyAdapter> buddy = jid.empty() ? nullptr : getBuddyByJId(jid);
    return buddy && buddy->isDeactivated;
}

bool KLUserModule::isTerminatedBuddy(const std::string& jid)
{
    const ns::Ref<KLBuddyAdapter> buddy = jid.empty() ? nullptr : getBuddyByJId(jid);
    return buddy && buddy->isTerminated;
}

std::string KLUserModule::buddyPresenceString(int64_t presence)
{
    return KLNewCommonAPI::buddyPresenceString(presence);
}

std::string KLUserModule::buddyVoiceString(const std::string& jid)
{
    const ns::Ref<KLBuddyAdapter> buddy = jid.empty() ? nullptr : getBuddyByJId(jid);
    if (!buddy)
        return std::string();
    return buddy->m_screenName + "," + buddyPresenceString(static_cast<int64_t>(buddy->presenceType));
}

ns::Ref<KLUserProfileInfo> KLUserModule::getUserProfileInfoByJid(const std::string& jid,
                                                                 ProfileHandler remoteCallBack)
{
    if (jid.empty())
        return nullptr;
    ns::Ref<KLUserProfileInfo> cached = cachedUserProfile(jid);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !messenger->getUserProfile(jid))
        return cached;
    if (remoteCallBack)
        listeners_->addCallBackKey(getCallBackKey(jid, kQueryProfile), jid,
                                   [handler = std::move(remoteCallBack)](const std::string&, const ns::Value& param,
                                                                         const ns::Error*) {
                                       handler(param.objectAs<KLUserProfileInfo>());
                                   });
    return cached;
}

void KLUserModule::refreshBuddyVCards(const std::vector<std::string>& jids)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && !jids.empty())
        messenger->refreshBuddyVCards(jids, false);
}

void KLUserModule::unBlockUsers(const std::vector<std::string>& jids, std::function<void(bool accepted)> completion)
{
    if (jids.empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool accepted = messenger && messenger->unblockContacts(jids);
    if (completion)
        completion(accepted);
}
