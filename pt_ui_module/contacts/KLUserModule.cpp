/*
 * Looks up buddies and profiles by JID and carries the core's later answers back to whoever asked.
 * A request first leaves its completion in the registry under a key made of a word and an
 * identifier, then calls the messenger adapter; the matching "did" method rebuilds that key from
 * the answer and fires it, so both sides must build it from the same text. Listener events run
 * through the same registry, found by type instead of key. Presence and connection reports are
 * queued first and handled later, and cleanUp cancels what is still queued.
 */
#include "contacts/KLUserModule.h"

#include "frame/PTModuleTrace.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "adapters/KXUserProfileAdapter.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/IKeloBuddy.h"
#include "ns/Error.h"
#include "ns/Perform.h"

#include <algorithm>
#include <functional>

namespace {

// The ids as a trace line shows them.
std::string userTraceIds(const std::vector<std::string>& ids)
{
    // No ids give "[]"; the ids "a" and "b" give "[a,b]".
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + ids[i];
    return text + "]";
}


// Presence type and value of a contact shown offline.
constexpr uint64_t kOfflinePresenceType = 2;

// An empty list still becomes an array value, not a default-made ns::Value. Block listeners depend
// on that difference, because nil tells them that the whole list changed.
ns::Value jidList(const std::vector<std::string>& jids)
{
    ns::Array ids;
    ids.reserve(jids.size());
    for (const std::string& jid : jids)
        ids.push_back(ns::Value(jid));
    return ns::Value(std::move(ids));
}

} // namespace

// The registry is made here and kept for the module's life, so the other methods use listeners_
// without a null check.
KLUserModule::KLUserModule() : listeners_(ns::make<KLCallbackImpl>())
{
    pttrace::record("new KLUserModule");
}

KLUserModule::~KLUserModule()
{
    // Queued presence and connection work captures a bare this, so it has to be cancelled before
    // the object goes.
    cleanUp();
    pttrace::record("delete KLUserModule");
}

// Creates nothing: without a UI manager the answer is null, so callers have to check it.
KLUserModule* KLUserModule::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->userModule() : nullptr;
}

void KLUserModule::cleanUp()
{
    // Work the core started before sign-out never completes.
    ns::cancelPerforms(this);
    // The registry is emptied, not replaced, so the module can still take requests afterwards and
    // cleanUp can run a second time from the destructor.
    listeners_->cleanUp();
    buddies_.clear();
    profiles_.clear();
}

// --- The buddy cache ----------------------------------------------------------------------------

ns::Ref<KLBuddyAdapter> KLUserModule::cacheBuddyFromMessenger(const std::string& jid)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Having no messenger counts as not knowing the buddy.
    ns::Ref<KLBuddyAdapter> buddy = messenger ? messenger->getBuddyByJID(jid) : nullptr;
    // An unknown JID leaves no entry behind, so the next look-up asks the messenger again instead
    // of finding a stored null.
    if (buddy)
        buddies_[jid] = buddy;
    // Unknown or nameless: a later didBuddiesUpdate fills it.
    if (!buddy || buddy->m_screenName.empty())
        refreshBuddyVCard(jid);
    return buddy;
}

ns::Ref<KLBuddyAdapter> KLUserModule::getBuddyByJId(const std::string& jid)
{
    if (jid.empty())
        return nullptr;
    // A hit is returned as it stands, without asking the messenger or refreshing the card. The
    // "did" methods keep cached adapters current.
    if (auto cached = buddies_.find(jid); cached != buddies_.end())
        return cached->second;
    return cacheBuddyFromMessenger(jid);
}

ns::Ref<KLBuddyAdapter> KLUserModule::getBuddyCreateIfNotExistByJID(const std::string& jid)
{
    if (jid.empty())
        return nullptr;
    // A placeholder cached earlier is found here too, and by getBuddyByJId. Once one exists, a
    // non-null result no longer proves that the core knows the person.
    if (auto cached = buddies_.find(jid); cached != buddies_.end())
        return cached->second;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> buddy = messenger ? messenger->getBuddyByJID(jid) : nullptr;
    if (!buddy) {
        // A placeholder until the core knows the person.
        buddy = ns::make<KLBuddyAdapter>();
        buddy->m_jID = jid;
    }
    // Stored before the card is asked for, so that didBuddiesUpdate finds an adapter to refresh
    // when the core reports this JID.
    buddies_[jid] = buddy;
    refreshBuddyVCard(jid);
    return buddy;
}

ns::Ref<KLBuddyAdapter> KLUserModule::getBuddyByKeloBuddy(IKeloBuddy* core)
{
    if (!core)
        return nullptr;
    // Looked up in the core's own text: a group copy asks once per member.
    const std::string_view jid = core->GetJid();
    if (jid.empty())
        return nullptr;
    // The cached adapter wins even if the record holds newer values; getCallQueueBuddyByKeloBuddy
    // is the variant that copies them over.
    if (auto cached = buddies_.find(jid); cached != buddies_.end())
        return cached->second;
    auto buddy = ns::make<KLBuddyAdapter>();
    buddy->initWithKeloBuddy(core);
    // An adapter that took no JID from the record is not cached.
    if (buddy->m_jID.empty())
        return nullptr;
    // emplace copies the view's text into a key the map owns, so the entry does not depend on how
    // long the core's record lives.
    buddies_.emplace(jid, buddy);
    if (buddy->m_screenName.empty())
        refreshBuddyVCard(buddy->m_jID);
    return buddy;
}

ns::Ref<KLBuddyAdapter> KLUserModule::getCallQueueBuddyByKeloBuddy(IKeloBuddy* core)
{
    if (!core)
        return nullptr;
    if (auto cached = buddies_.find(core->GetJid()); cached != buddies_.end()) {
        // Refilled in place, so everyone who already holds this adapter sees the new values.
        cached->second->updateWithBuddy(core);
        return cached->second;
    }
    // Reached for a JID not yet cached, and for an empty one, which is turned into null there.
    return getBuddyByKeloBuddy(core);
}

std::vector<ns::Ref<KLBuddyAdapter>> KLUserModule::getLocalBuddies()
{
    std::vector<ns::Ref<KLBuddyAdapter>> local;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return local;
    // The count is read once, and an index that yields no buddy is skipped by the check below.
    const uint32_t count = messenger->getBuddyCount();
    for (uint32_t i = 0; i < count; ++i) {
        ns::Ref<KLBuddyAdapter> buddy = messenger->getBuddyAt(i);
        if (buddy && buddy->isBuddy && !buddy->isPending && !buddy->m_jID.empty())
            local.push_back(std::move(buddy));
    }
    return local;
}

void KLUserModule::refreshBuddyVCard(const std::string& jid)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && !jid.empty())
        messenger->refreshBuddyVCard(jid, false);
}

void KLUserModule::refreshBuddyVCards(const std::vector<std::string>& jids)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && !jids.empty())
        messenger->refreshBuddyVCards(jids, false);
}

void KLUserModule::refreshBuddyChatAvailable(const std::string& jid)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && !jid.empty())
        messenger->refreshBuddyChatAvailableInfo(jid);
}

// --- Queries ------------------------------------------------------------------------------------

bool KLUserModule::isDeactivedBuddy(const std::string& jid)
{
    // Not a pure query: a miss goes on to the messenger and may ask for a card refresh.
    const ns::Ref<KLBuddyAdapter> buddy = getBuddyByJId(jid);
    return buddy && buddy->isDeactivated;
}

bool KLUserModule::isTerminatedBuddy(const std::string& jid)
{
    const ns::Ref<KLBuddyAdapter> buddy = getBuddyByJId(jid);
    return buddy && buddy->isTerminated;
}

std::string KLUserModule::buddyPresenceString(int64_t presence)
{
    return KLNewCommonAPI::buddyPresenceString(presence);
}

std::string KLUserModule::buddyVoiceString(const std::string& jid)
{
    const ns::Ref<KLBuddyAdapter> buddy = getBuddyByJId(jid);
    if (!buddy || buddy->m_screenName.empty())
        return std::string();
    // The name "Ann" with the presence text "Away" gives "Ann,Away". A presence type without text
    // still leaves the comma: "Ann,".
    return buddy->m_screenName + "," + buddyPresenceString(static_cast<int64_t>(buddy->presenceType));
}

// --- Profiles -----------------------------------------------------------------------------------

ns::Ref<KLUserProfileInfo> KLUserModule::getUserProfileInfoByJid(const std::string& jid,
                                                                 ProfileHandler remoteCallBack)
{
    if (jid.empty())
        return nullptr;
    // Registered before the request goes out, so that even an immediate answer finds its
    // completion. For JID "u1" the key is "queryProfile-u1". No time-out is set, unlike the
    // searches.
    if (remoteCallBack) {
        // A failed fetch drops the completion: it hears only of a profile.
        listeners_->addCallBackKey(getCallBackKey(jid, kQueryProfile), jid,
                                   [handler = std::move(remoteCallBack)](const std::string&, const ns::Value& param,
                                                                         const ns::Error* error) {
                                       if (!error)
                                           handler(param.objectAs<KLUserProfileInfo>());
                                   });
    }
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->getUserProfile(jid);
    // This is what the cache holds now; the handler, not the return value, brings the fresh
    // profile.
    return cachedUserProfile(jid);
}

ns::Ref<KLUserProfileInfo> KLUserModule::cachedUserProfile(const std::string& jid) const
{
    const auto found = profiles_.find(jid);
    return found == profiles_.end() ? nullptr : found->second;
}

void KLUserModule::didFetchProfile(uint32_t result, const ns::Ref<KLUserProfileInfo>& profile)
{
    pttrace::record("KLUserModule.didFetchProfile(" + std::to_string(result) + ", " + (profile ? profile->peerJid + "|" + profile->name + "|" + profile->phone + "|" + profile->countryCode + "|" + profile->email + "|" + profile->pmn + "|" + profile->purl : std::string("nil")) + ")");
    // Without a profile there is no JID from which to build the key.
    if (!profile)
        return;
    // Taken before any handler runs, because a handler may lead to the module being released while
    // this method still uses its members. The other methods that fire callbacks do the same.
    auto protect = ns::protect(this);
    const std::string key = getCallBackKey(profile->peerJid, kQueryProfile);
    // A failure leaves a profile cached earlier in place; just the waiting completions go.
    if (result != 0) {
        listeners_->removeCallbakByKey(key);
        return;
    }
    // Cached before the completions run, so a handler that calls cachedUserProfile gets this
    // profile and not the previous one.
    if (!profile->peerJid.empty())
        profiles_[profile->peerJid] = profile;
    listeners_->callBackByKey(key, profile->peerJid, ns::Value(ns::Ref<ns::Object>(profile)), nullptr);
}

// --- Searches -----------------------------------------------------------------------------------

ns::Error KLUserModule::searchError(uint32_t result)
{
    // The core's result becomes the code: result 5 gives code 5. Code 0 is left to the time-out,
    // because callers pass this error on only for a result other than 0.
    return ns::Error{kSearchErrorDomain, int64_t{result}, KXBundleHelper::localizedString(kSearchFailureKey)};
}

void KLUserModule::registerSearch(const char* word, const std::string& key, SearchHandler handler)
{
    // No handler means nothing to wait for, but the callers still send the search to the core.
    if (!handler)
        return;
    const ns::Error timeout{kSearchErrorDomain, 0, KXBundleHelper::localizedString(kSearchTimeoutKey)};
    // A time-out would hand over the whole callback key: each caller gets the key it searched.
    listeners_->addCallBackKey(getCallBackKey(key, word), key, kSearchTimeout, timeout,
                               [handler = std::move(handler), searched = key](
                                   const std::string&, const ns::Value& param, const ns::Error* error) {
                                   // Turns the value made by jidList back into plain strings. The
                                   // vector lives for this one call, so a handler that needs the
                                   // JIDs later must copy them.
                                   std::vector<std::string> jids;
                                   for (const ns::Value& jid : param.arrayValue())
                                       jids.push_back(jid.toString());
                                   handler(searched, jids, error);
                               });
}

void KLUserModule::searchBuddy(const std::string& key, SearchHandler handler)
{
    if (key.empty())
        return;
    // Registered before the search is sent. For the key "ann" the completion waits under
    // "searchBuddy-ann", the key didSearchBuddyKeyJids builds from the core's answer.
    registerSearch(kSearchBuddy, key, std::move(handler));
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->searchBuddyByKey(key);
}

void KLUserModule::searchBuddy_V2(const std::string& key, SearchHandler handler)
{
    if (key.empty())
        return;
    // Uses the same word as searchBuddy, so an answer to either kind of search completes the
    // handlers of both when the key is the same.
    registerSearch(kSearchBuddy, key, std::move(handler));
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->searchBuddyByKey_v2(key);
}

void KLUserModule::searchBuddyByEmail(const std::string& email, SearchHandler handler)
{
    if (email.empty() || !KLUtil::isValidEmail(email))
        return;
    // The address goes into the key exactly as given. An answer that spells it differently, even
    // in letter case, would not match and the handler would get the time-out. The separate word
    // keeps it apart from a key search for the same text.
    registerSearch(kSearchEmail, email, std::move(handler));
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->searchBuddy(email);
}

void KLUserModule::cancleSearchBuddyByKey(const std::string& key)
{
    // The core is not told, so its answer may still arrive and then finds no handler. Covers
    // searchBuddy and searchBuddy_V2, but not searches by e-mail.
    if (!key.empty())
        listeners_->removeCallbakByKey(getCallBackKey(key, kSearchBuddy));
}

void KLUserModule::didSearchBuddyKeyJids(uint32_t result, const std::string& key, const std::vector<std::string>& jids)
{
    pttrace::record("KLUserModule.didSearchBuddyKeyJids(" + std::to_string(result) + ", " + key + ", " + userTraceIds(jids) + ")");
    auto protect = ns::protect(this);
    // Built even for result 0, but handed over only on failure. It is a local, so a handler must
    // copy the error if it wants to keep it after the call.
    const ns::Error failure = searchError(result);
    listeners_->callBackByKey(getCallBackKey(key, kSearchBuddy), key, jidList(jids), result ? &failure : nullptr);
}

void KLUserModule::didSearchBuddyEmailJids(uint32_t result, const std::string& email,
                                           const std::vector<std::string>& jids)
{
    pttrace::record("KLUserModule.didSearchBuddyEmailJids(" + std::to_string(result) + ", " + email + ", " + userTraceIds(jids) + ")");
    auto protect = ns::protect(this);
    // Done before the completions, so a handler that looks up the first JID already finds the
    // address on its adapter. Any further JIDs are left alone.
    if (result == 0 && !jids.empty()) {
        if (ns::Ref<KLBuddyAdapter> found = getBuddyCreateIfNotExistByJID(jids.front()))
            found->m_email = email;
    }
    const ns::Error failure = searchError(result);
    listeners_->callBackByKey(getCallBackKey(email, kSearchEmail), email, jidList(jids), result ? &failure : nullptr);
}

// --- Block and unblock --------------------------------------------------------------------------

void KLUserModule::registerBlock(const char* word, const std::vector<std::string>& jids, BlockHandler completion)
{
    if (!completion)
        return;
    // The key stands for the whole set of JIDs, so a confirmation for part of the set does not
    // match it. The identifier handed over is empty because the handler ignores it.
    listeners_->addCallBackKey(getCallBackKey(blockIdentifierOfJids(jids), word), std::string(),
                               [completion = std::move(completion)](const std::string&, const ns::Value& param,
                                                                    const ns::Error* error) {
                                   // Filled from the core's answer, so the order is the core's and
                                   // may differ from the request's.
                                   std::vector<std::string> confirmed;
                                   for (const ns::Value& jid : param.arrayValue())
                                       confirmed.push_back(jid.toString());
                                   completion(confirmed, error);
                               });
}

void KLUserModule::blockUsers(const std::vector<std::string>& jids, BlockHandler completion)
{
    if (jids.empty())
        return;
    registerBlock(kBlockUser, jids, std::move(completion));
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->blockContacts(jids);
}

void KLUserModule::unBlockUsers(const std::vector<std::string>& jids, BlockHandler completion)
{
    if (jids.empty())
        return;
    // Its own word keeps a waiting unblock apart from a waiting block of the same people, so
    // neither confirmation completes the other.
    registerBlock(kUnblockUser, jids, std::move(completion));
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->unblockContacts(jids);
}

void KLUserModule::didBlockChange(const char* word, const std::vector<std::string>& jids)
{
    if (jids.empty())
        return;
    auto protect = ns::protect(this);
    const ns::Value param = jidList(jids);
    // The completion and the block listeners run before didBuddiesUpdate refreshes the cached
    // adapters, so code that needs the refreshed adapter has to wait for "buddyUpdate". Listeners
    // are told even when no completion matches the key.
    listeners_->callBackByKey(getCallBackKey(blockIdentifierOfJids(jids), word), {}, param, nullptr);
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
    // The default-made value is nil, which addListenBlockUsersUpdateByTarget turns into a null
    // list for its listener.
    listeners_->callbackListenByTypekey(kBlockUpdate, {}, ns::Value(), nullptr);
}

// --- Callback keys ------------------------------------------------------------------------------

std::string KLUserModule::getCallBackKey(const std::string& identifier, const std::string& type)
{
    // The parameters come in the opposite order to the text: identifier "u1" and type
    // "queryProfile" give "queryProfile-u1". Both are strings, so the compiler will not notice a
    // swap.
    return type.empty() ? identifier : type + "-" + identifier;
}

std::string KLUserModule::identifierOfJids(const std::vector<std::string>& jids)
{
    // A wrapping sum, so the order of the JIDs does not matter.
    uint64_t sum = 0;
    // Repeated JIDs count each time, unlike in blockIdentifierOfJids. std::hash promises equal
    // results only within one run of the program, so the text must not be stored.
    for (const std::string& jid : jids)
        sum += std::hash<std::string>{}(jid);
    return std::to_string(jids.size()) + "-" + std::to_string(sum);
}

std::string KLUserModule::blockIdentifierOfJids(const std::vector<std::string>& jids)
{
    // A sum of hashes can meet for two different sets, and a block
    // confirmation must complete only its own request.
    std::vector<std::string> set(jids);
    // std::unique removes only neighbouring equals, so the sort has to come first. It also makes
    // the order of the request irrelevant.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    // The JIDs "bob", "al" and "al" give "2-2:al-3:bob". The lengths keep sets apart when a JID
    // contains the separator: "a-b" with "c" gives "2-3:a-b-1:c", while "a" with "b-c" gives
    // "2-1:a-3:b-c". Without them both would read "2-a-b-c".
    std::string identifier = std::to_string(set.size());
    for (const std::string& jid : set)
        identifier += "-" + std::to_string(jid.size()) + ":" + jid;
    return identifier;
}

// --- Listeners ----------------------------------------------------------------------------------

void KLUserModule::addListenAllBuddyListUpdateByTarget(const ns::Object* target, std::function<void()> completion)
{
    if (!target || !completion)
        return;
    // The event carries nothing, so the wrapper drops the registry's three arguments.
    listeners_->addListenCallbakByTarget(
        target, kBuddyUpdateAll,
        [completion = std::move(completion)](const std::string&, const ns::Value&, const ns::Error*) { completion(); });
}

void KLUserModule::addListenBuddiesUpdateByTarget(const ns::Object* target, BuddiesUpdateListener completion)
{
    if (!target || !completion)
        return;
    listeners_->addListenCallbakByTarget(
        target, kBuddyUpdate,
        [completion = std::move(completion)](const std::string&, const ns::Value& param, const ns::Error*) {
            // Rebuilt for each call, so the listener must copy the list to keep it.
            std::vector<std::string> jids;
            for (size_t i = 0; i < param.count(); ++i)
                jids.push_back(param.at(i).toString());
            completion(jids);
        });
}

void KLUserModule::addListenBlockUsersUpdateByTarget(const ns::Object* target, BlockUsersUpdateListener completion)
{
    if (!target || !completion)
        return;
    listeners_->addListenCallbakByTarget(
        target, kBlockUpdate,
        [completion = std::move(completion)](const std::string&, const ns::Value& param, const ns::Error*) {
            // Nil means the whole list changed and becomes a null pointer. An empty array would
            // instead give a pointer to an empty list, so listeners must test the pointer first.
            if (param.isNil())
                return completion(nullptr);
            std::vector<std::string> jids;
            for (size_t i = 0; i < param.count(); ++i)
                jids.push_back(param.at(i).toString());
            // Points to a local of this wrapper and is valid only until the listener returns.
            completion(&jids);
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
    // Refreshes no adapter and does not filter the JIDs; callers bring the cache up to date first.
    listeners_->callbackListenByTypekey(kBuddyUpdate, {}, jidList(jids), nullptr);
}

// --- What the core reports ----------------------------------------------------------------------

void KLUserModule::didAllBuddyListUpdate()
{
    pttrace::record("KLUserModule.didAllBuddyListUpdate(" + std::string() + ")");
    auto protect = ns::protect(this);
    // Refreshes no adapter: listeners are just told to read the list again.
    listeners_->callbackListenByTypekey(kBuddyUpdateAll, {}, ns::Value(), nullptr);
}

void KLUserModule::didMyBuddyUpdate()
{
    // Counts each report, including those that arrive before my JID is known.
    ++myBuddyUpdates_;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string me = messenger ? messenger->getMySelfJID() : std::string();
    // With no JID there is no buddy to report as changed, so just the avatar button is brought up
    // to date.
    if (me.empty())
        return setAvatarPictureOEXA();
    didBuddiesUpdate({me});
}

void KLUserModule::setAvatarPictureOEXA()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // Without a local picture file the button is left as it is.
    if (!profile || profile->getPictureLocalPath().empty())
        return;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // The manager, the main window and its tabs may each be missing, so every link is checked
    // before the next is used.
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    if (KLMainTabsMgr* tabs = main ? main->mainTabsMgr() : nullptr)
        tabs->updateUserButton();
}

void KLUserModule::didBuddiesUpdate(const std::vector<std::string>& jids)
{
    pttrace::record("KLUserModule.didBuddiesUpdate(" + userTraceIds(jids) + ")");
    auto protect = ns::protect(this);
    // The JIDs "a", "" and "b" reach the listeners as "a" and "b". Uncached ones are passed on but
    // not loaded here.
    std::vector<std::string> updated;
    updated.reserve(jids.size());
    for (const std::string& jid : jids) {
        if (jid.empty())
            continue;
        updated.push_back(jid);
        if (const auto cached = buddies_.find(jid); cached != buddies_.end())
            cached->second->update();
    }
    // Told once, after the loop, so a listener that reads several of these buddies finds all the
    // cached ones already refreshed.
    if (!updated.empty())
        notifyBuddiesUpdate(updated);
}

void KLUserModule::didBuddyRemove(const std::string& jid)
{
    // Drops just the cache's reference: whoever still holds the adapter keeps it, and the next
    // look-up asks the messenger again. No listener is told, and a cached profile stays.
    if (!jid.empty())
        buddies_.erase(jid);
}

void KLUserModule::didBuddyPresenceUpdate(const std::string& jid)
{
    pttrace::record("KLUserModule.didBuddyPresenceUpdate(" + jid + ")");
    if (jid.empty())
        return;
    // The JID is captured by value because the caller's string may be gone by then. The buddy is
    // looked up when the work runs, so one removed in between is simply not found.
    ns::perform(this, "didBuddyPresenceUpdate", 0, [this, jid] { handleBuddyPresenceUpdate(jid); });
}

void KLUserModule::handleBuddyPresenceUpdate(const std::string& jid)
{
    auto protect = ns::protect(this);
    bool changed = false;
    if (const auto cached = buddies_.find(jid); cached != buddies_.end()) {
        ns::Ref<KLBuddyAdapter> buddy = cached->second;
        // Returns whether the presence really changed, which spares the views a redraw for
        // repeated reports.
        changed = buddy->updatePrensence();
    }
    // My own presence is always told: the views showing me read it afresh.
    if (changed || KLNewCommonAPI::isMyJid(jid))
        notifyBuddiesUpdate({jid});
}

void KLUserModule::didConnectChange(int32_t result)
{
    pttrace::record("KLUserModule.didConnectChange(" + std::to_string(result) + ")");
    // Queued like the presence reports, so the two kinds are handled in the order they came in.
    ns::perform(this, "didConnectChange", 0, [this, result] { handleConnectChange(result); });
}

void KLUserModule::handleConnectChange(int32_t result)
{
    // Reconnecting does not undo the offline values set by an earlier failure; they stay until a
    // later report refreshes the adapters.
    if (result == 0)
        return;
    auto protect = ns::protect(this);
    // Without the link nobody's presence is known.
    for (auto& [jid, buddy] : buddies_) {
        // Written straight into the cached adapters, so views that hold one show the buddy offline
        // too.
        buddy->presenceType = kOfflinePresenceType;
        buddy->imPresence = 0;
    }
    // Told only after the loop: a listener may look up a buddy and so add to the map, which must
    // not happen while it is being walked.
    didAllBuddyListUpdate();
}
