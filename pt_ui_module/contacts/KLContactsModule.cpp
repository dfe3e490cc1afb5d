/*
 * Keeps the contact state behind the UI: a cache of the messenger's subscribe requests, short
 * lists of confirmations still awaited, and the listeners. User actions go to the messenger
 * adapter first, and only a successful call changes the lists or the cache. Core reports come in
 * through the did... methods, which refresh buddies or requests where needed and then call
 * listeners by event type, with a JID or group id as key. Cached requests are addressed by
 * position, so the request list, the per-JID places and the unread counts must change together.
 * When an incremental update cannot prove that the positions still match, the cache is rebuilt.
 */
#include "contacts/KLContactsModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"

#include "ns/Date.h"
#include "ns/Error.h"

#include <algorithm>

namespace {

// The result may be null, so each caller tests it before use. It is fetched anew on every call and
// not kept in the module.
KLMessengerAdapter* contactsMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The ids as a trace line shows them.
std::string contactsTraceIds(const std::vector<std::string>& ids)
{
    // The ids "a" and "b" give "[a,b]", and an empty list gives "[]". The comma goes before each
    // id but the first, so none trails.
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + ids[i];
    return text + "]";
}

} // namespace

// The listener table is created here because later methods, cleanUp() included, use listeners_
// without a null test.
KLContactsModule::KLContactsModule() : listeners_(ns::make<KLCallbackImpl>())
{
    pttrace::record("new KLContactsModule");
}

KLContactsModule::~KLContactsModule()
{
    cleanUp();
    pttrace::record("delete KLContactsModule");
}

KLContactsModule* KLContactsModule::shareInstance()
{
    // Null when there is no UI manager, so callers must test the result.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->contactModule() : nullptr;
}

void KLContactsModule::cleanUp()
{
    // The table's own cleanUp() is called and the pointer stays set, so addListen() can still be
    // used on this module afterwards.
    listeners_->cleanUp();
    clearSubscribeRequests();
    addSameOrgJids_.clear();
    prepareRemoveBuddyJids_.clear();
    prepareAcceptRequestJids_.clear();
    prepareRecords_.clear();
    holdRecords_.clear();
    holdDeleteGroups_.clear();
    lastRequestId_.clear();
    lastContactGroupOperateType_ = 0;
}

// --- Listeners -----------------------------------------------------------------------------------

void KLContactsModule::addListen(const char* type, const ns::Object* target, Listener completion)
{
    // A null target or an empty completion is dropped silently. Removal works by target, so an
    // entry without one could not be taken out through removeAllListenByTarget().
    if (!target || !completion)
        return;
    // The argument order differs from addListen(): here the target comes before the type.
    listeners_->addListenCallbakByTarget(target, type, std::move(completion));
}

void KLContactsModule::addListenContactRemoveByTarget(const ns::Object* target, Listener completion)
{
    addListen(kContactRemove, target, std::move(completion));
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

void KLContactsModule::addListenBuddySubscribeUpdateByTarget(const ns::Object* target, Listener completion)
{
    addListen(kSubscribeUpdate, target, std::move(completion));
}

void KLContactsModule::addListenBuddyAckSubscribeByTarget(const ns::Object* target, Listener completion)
{
    addListen(kBuddyAckSubscribe, target, std::move(completion));
}

void KLContactsModule::addListenSameOrgBuddyAcceptedByTarget(const ns::Object* target, Listener completion)
{
    addListen(kSameOrgBuddyAccepted, target, std::move(completion));
}

void KLContactsModule::addListenAddContactByTarget(const ns::Object* target, Listener completion)
{
    addListen(kAddContact, target, std::move(completion));
}

void KLContactsModule::addListenAddPengingBuddyByTarget(const ns::Object* target, Listener completion)
{
    addListen(kAddPendingBuddy, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupAddByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupAdd, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupUpdateByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupUpdate, target, std::move(completion));
}

void KLContactsModule::addListenBuddyGroupsRemoveByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupsRemove, target, std::move(completion));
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

void KLContactsModule::addListenBuddyGroupMembersUpdateByTarget(const ns::Object* target, Listener completion)
{
    addListen(kGroupMembersUpdate, target, std::move(completion));
}

void KLContactsModule::removeAllListenByTarget(const ns::Object* target)
{
    if (target)
        listeners_->removeListenCallbakByTarget(target);
}

void KLContactsModule::callbackListenByTypekey(const std::string& type, const std::string& key,
                                               const ns::Value& param)
{
    // The guard spans the listener calls, which can run arbitrary code, including code that gives
    // up the last reference to this module.
    auto protect = ns::protect(this);
    listeners_->callbackListenByTypekey(type, key, param, nullptr);
}

// Same dispatch as callbackListenByTypekey(), but it hands the caller's error on to the listeners,
// where the other passes null.
void KLContactsModule::notifyListeners(const std::string& type, const std::string& key, const ns::Value& param,
                                       const ns::Error* error)
{
    auto protect = ns::protect(this);
    listeners_->callbackListenByTypekey(type, key, param, error);
}

// --- Pending confirmations ---------------------------------------------------------------------------

void KLContactsModule::expirePending(std::vector<Pending>& pending)
{
    // An answer the core never sent must not decide a later event.
    const double now = ns::Date::now().timeIntervalSince1970();
    // The limit itself counts as expired: an entry whose age equals kPendingConfirmationTimeout is
    // removed. Expiry happens only when a list is read or added to, as no timer runs here.
    std::erase_if(pending, [now](const Pending& entry) { return now - entry.since >= kPendingConfirmationTimeout; });
}

// Tells whether the jid was awaited and uses up one entry in doing so. Stale entries go first, so
// a late event finds nothing. If the jid is listed twice, one call removes the first entry and the
// second remains for another event.
bool KLContactsModule::takePending(std::vector<Pending>& pending, const std::string& jid)
{
    expirePending(pending);
    const auto found = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.jid == jid; });
    if (found == pending.end())
        return false;
    pending.erase(found);
    return true;
}

// With unique set, a jid already waiting keeps its single entry and only its time is renewed, so
// two requests are settled by one event. Without it, each call appends, so two requests need two
// events.
void KLContactsModule::addPending(std::vector<Pending>& pending, const std::string& jid, bool unique)
{
    expirePending(pending);
    const double now = ns::Date::now().timeIntervalSince1970();
    if (unique) {
        const auto found = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.jid == jid; });
        if (found != pending.end()) {
            // Restarts the timeout, so the wait is measured from the latest request.
            found->since = now;
            return;
        }
    }
    pending.push_back({jid, now});
}

// --- Contacts ------------------------------------------------------------------------------------------

bool KLContactsModule::addBuddyByJID(const std::string& jid, const std::string& name, const std::string& email)
{
    KLMessengerAdapter* messenger = contactsMessenger();
    return messenger && messenger->addBuddyByJID(jid, name, email);
}

// Adds a known buddy, in one of two ways. A contact outside the company goes through the
// three-argument overload with the name and email of its buddy record. A company contact is added
// by JID alone and noted in addSameOrgJids_, which confirmAccepts() checks when the contact turns
// up in a group. An unknown JID fails without a call to the messenger.
bool KLContactsModule::addBuddyByJID(const std::string& jid)
{
    if (jid.empty())
        return false;
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
    KLMessengerAdapter* messenger = contactsMessenger();
    if (!buddy || !messenger)
        return false;
    if (!messenger->isCompanyContact(buddy->m_jID))
        return addBuddyByJID(buddy->m_jID, buddy->m_screenName, buddy->m_email);
    const bool added = messenger->addSameOrgBuddyByJID(jid);
    // Noted only on success. An entry left by a failed add would make a later, unrelated group
    // event look like its confirmation.
    if (added)
        addPending(addSameOrgJids_, jid, true);
    return added;
}

bool KLContactsModule::removeBuddyByJID(const std::string& jid)
{
    pttrace::record("KLContactsModule.removeBuddyByJID(" + jid + ")");
    KLMessengerAdapter* messenger = contactsMessenger();
    // The removal must succeed before anything else happens. If it fails, the chat history and the
    // session stay as they were.
    if (jid.empty() || !messenger || !messenger->removeBuddy(jid))
        return false;
    // Lets didContactRemove() recognise the report as the user's own doing. The entry is not
    // unique: two successful removals leave two entries, and each report takes one.
    addPending(prepareRemoveBuddyJids_, jid, false);
    messenger->cleanSessionHistory(jid);
    messenger->deleteSession(jid, true);
    return true;
}

bool KLContactsModule::isMyContact(const std::string& jid) const
{
    KLUserModule* users = KLUserModule::shareInstance();
    KLMessengerAdapter* messenger = contactsMessenger();
    ns::Ref<KLBuddyAdapter> buddy = users && !jid.empty() ? users->getBuddyByJId(jid) : nullptr;
    // A buddy still marked pending does not count, even if the messenger lists it. An unknown or
    // empty JID gives false.
    return buddy && !buddy->isPending && messenger && messenger->isMyContact(jid);
}

// --- Contact requests ----------------------------------------------------------------------------------

void KLContactsModule::clearSubscribeRequests()
{
    // These fields are cleared together because requestPlacesByJid_ and unreadStrangerRequests_
    // hold positions in requests_, and requestCounts_ runs parallel to it. A position that
    // outlived the list would point at the wrong request or past the end.
    requests_.clear();
    requestPlacesByJid_.clear();
    requestCounts_.clear();
    unreadRequestCount_ = 0;
    unreadStrangerRequests_.clear();
}

void KLContactsModule::appendSubscribeRequest(ns::Ref<KLSubscribeRequestAdapter> request, bool read)
{
    // The size before the push is the new request's place: with three cached, place 3 is noted and
    // the request then lands there. This must come before the move below, which empties the
    // pointer.
    requestPlacesByJid_[request->requestID].push_back(requests_.size());
    requests_.push_back(std::move(request));
    // The count slot has to exist before countSubscribeRequestAt() indexes it.
    requestCounts_.emplace_back();
    countSubscribeRequestAt(requests_.size() - 1, read);
}

// Files one request in the unread totals. Only a received request that is still pending and unread
// counts. If its sender has a buddy record, it raises unreadRequestCount_; otherwise its place
// goes into unreadStrangerRequests_, to be looked at again by getUnreadSubscribeRequestCount().
// The place must not be counted already, or the total would rise twice.
void KLContactsModule::countSubscribeRequestAt(size_t at, bool read)
{
    const KLSubscribeRequestAdapter& request = *requests_[at];
    RequestCount& count = requestCounts_[at];
    count.unread = !read && request.requestStatus == KLSubscribeRequestAdapter::kPending &&
                   request.requestType == KLSubscribeRequestAdapter::kReceived;
    count.hasBuddy = false;
    if (!count.unread)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    count.hasBuddy = users && users->getBuddyByJId(request.requestID);
    if (count.hasBuddy)
        ++unreadRequestCount_;
    else
        unreadStrangerRequests_.insert(at);
}

// Undoes countSubscribeRequestAt() from the stored flags, not from a new buddy lookup. The buddy
// record may have appeared or gone since, and the decrement must match the increment that was
// really made. The slot is then reset, so a second call changes nothing.
void KLContactsModule::uncountSubscribeRequestAt(size_t at)
{
    RequestCount& count = requestCounts_[at];
    if (count.unread && count.hasBuddy)
        --unreadRequestCount_;
    unreadStrangerRequests_.erase(at);
    count = RequestCount{};
}

void KLContactsModule::buildSubscribeRequestData()
{
    // Cleared before the messenger is tested, so without a messenger the cache ends up empty and
    // not stale.
    clearSubscribeRequests();
    KLMessengerAdapter* messenger = contactsMessenger();
    if (!messenger)
        return;
    const uint32_t count = messenger->getSubscribeRequestCount();
    requests_.reserve(count);
    requestCounts_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ns::Ref<KLSubscribeRequestAdapter> request = messenger->getSubscribeRequestAt(i);
        // A skipped null leaves later places one short of the messenger's positions. That is why
        // followSubscribeRequestsOfJid() compares identities before it uses a place.
        if (!request)
            continue;
        appendSubscribeRequest(std::move(request), messenger->isSubscribeRequestReadAt(i));
    }
}

// Brings the cache up to date for one JID without reading the whole list. It handles one appended
// request and changes in place to the JID's earlier ones. False means the cache cannot be followed
// and may already be partly changed, so the caller must rebuild it.
bool KLContactsModule::followSubscribeRequestsOfJid(const std::string& jid)
{
    KLMessengerAdapter* messenger = contactsMessenger();
    // An empty cache has no last request to compare with, and back() below needs one.
    if (jid.empty() || !messenger || requests_.empty())
        return false;
    const auto sameRequest = [](const ns::Ref<KLSubscribeRequestAdapter>& a, const KLSubscribeRequestAdapter& b) {
        return a && a->index == b.index && a->requestID == b.requestID;
    };
    const size_t cached = requests_.size();
    const uint32_t count = messenger->getSubscribeRequestCount();
    // A copy taken before the append below, which may push onto this same per-JID vector. The loop
    // further down then visits only the earlier requests, and the new one is not fetched again.
    std::vector<size_t> places;
    if (const auto found = requestPlacesByJid_.find(jid); found != requestPlacesByJid_.end())
        places = found->second;
    // With five cached, a count of five means changes in place and six means one new request. Four
    // or seven cannot be explained by a single event, so the list is read again.
    if (count != cached && count != cached + 1)
        return false;
    // The core appends new requests: the cached last must still be in its
    // place, else the list moved and is read again.
    if (!sameRequest(messenger->getSubscribeRequestAt(int64_t(cached) - 1), *requests_.back()))
        return false;
    if (count == cached + 1) {
        ns::Ref<KLSubscribeRequestAdapter> added = messenger->getSubscribeRequestAt(int64_t(cached));
        // The one new request must come from the reported JID. Another sender means that the
        // change is not the one being followed.
        if (!added || added->requestID != jid)
            return false;
        appendSubscribeRequest(std::move(added), messenger->isSubscribeRequestReadAt(int64_t(cached)));
    }
    // The JID's earlier requests may have changed in place (answered, read).
    for (const size_t at : places) {
        ns::Ref<KLSubscribeRequestAdapter> fresh = messenger->getSubscribeRequestAt(int64_t(at));
        if (!sameRequest(fresh, *requests_[at]))
            return false;
        // The order matters: the old flags are taken out of the totals, the request is replaced,
        // then the new state is counted. Counting without the first step would add a still unread
        // request a second time.
        uncountSubscribeRequestAt(at);
        requests_[at] = std::move(fresh);
        countSubscribeRequestAt(at, messenger->isSubscribeRequestReadAt(int64_t(at)));
    }
    return true;
}

void KLContactsModule::updateSubscribeRequestsOfJid(const std::string& jid)
{
    // The fallback also covers an empty JID, for which following always fails.
    if (!followSubscribeRequestsOfJid(jid))
        buildSubscribeRequestData();
}

void KLContactsModule::buildIfEmpty()
{
    // An empty cache stands for one not yet read, so while there are no requests every call asks
    // the messenger again.
    if (requests_.empty())
        buildSubscribeRequestData();
}

uint32_t KLContactsModule::getUnreadSubscribeCount()
{
    buildIfEmpty();
    KLMessengerAdapter* messenger = contactsMessenger();
    // The messenger's own figure, which this module does not split by known and unknown senders as
    // the next method does.
    return messenger ? messenger->getUnreadRequestCount() : 0;
}

uint32_t KLContactsModule::getUnreadSubscribeRequestCount()
{
    buildIfEmpty();
    KLUserModule* users = KLUserModule::shareInstance();
    // Both are checked although only the user module is used below; without either, the answer is
    // 0 whatever the cache holds.
    if (!users || !contactsMessenger())
        return 0;
    // Someone unknown when the request came may have a buddy record now.
    for (auto it = unreadStrangerRequests_.begin(); it != unreadStrangerRequests_.end();) {
        if (!users->getBuddyByJId(requests_[*it]->requestID)) {
            ++it;
            continue;
        }
        // The flag must change along with the total, because uncountSubscribeRequestAt()
        // decrements only where hasBuddy is set. Example: with a total of 2 and strangers at
        // places 1 and 4, a buddy record for place 4 gives 3 and leaves only place 1.
        requestCounts_[*it].hasBuddy = true;
        ++unreadRequestCount_;
        // erase() returns the next entry, so the loop moves on without an increment.
        it = unreadStrangerRequests_.erase(it);
    }
    return unreadRequestCount_;
}

ns::Ref<KLSubscribeRequestAdapter> KLContactsModule::getLastSubscribe()
{
    buildIfEmpty();
    return requests_.empty() ? nullptr : requests_.front();
}

ns::Ref<KLSubscribeRequestAdapter> KLContactsModule::getLastSubscribeByJid(const std::string& jid)
{
    if (jid.empty())
        return nullptr;
    buildIfEmpty();
    const auto found = requestPlacesByJid_.find(jid);
    // front() is valid here because map entries are made only by pushing a place, so none of the
    // vectors is empty.
    return found == requestPlacesByJid_.end() ? nullptr : requests_[found->second.front()];
}

// Returns 2 for a pending received request, 1 for another pending request whose buddy is still
// marked pending, and 0 for everything else, including no request or one already answered.
int KLContactsModule::getSubscribeRequestTypeByJid(const std::string& jid)
{
    const ns::Ref<KLSubscribeRequestAdapter> request = getLastSubscribeByJid(jid);
    if (!request || request->requestStatus != KLSubscribeRequestAdapter::kPending)
        return 0;
    if (request->requestType == KLSubscribeRequestAdapter::kReceived)
        return 2;
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
    // The request alone is not enough: if the buddy record is missing or no longer pending, the
    // answer is 0.
    return buddy && buddy->isPending ? 1 : 0;
}

bool KLContactsModule::ackBuddySubscribeWithJID(const std::string& jid, bool accept)
{
    pttrace::record("KLContactsModule.ackBuddySubscribeWithJID(" + jid + ", " + std::to_string(int(accept)) + ")");
    KLMessengerAdapter* messenger = contactsMessenger();
    if (jid.empty() || !messenger || !messenger->ackBuddySubscribeWithJID(jid, accept))
        return false;
    auto protect = ns::protect(this);
    // The cache is rebuilt before the listeners run, so one that reads the requests does not get
    // the list from before the answer.
    updateBuddySubscribeRequestByJids({jid});
    // Only an acceptance awaits a confirmation. Listeners may hear kBuddyAckSubscribe twice for
    // it: now, and again from confirmAccepts() if the contact joins a group before the timeout. A
    // refusal is reported once.
    if (accept)
        addPending(prepareAcceptRequestJids_, jid, true);
    callbackListenByTypekey(kBuddyAckSubscribe, jid, ns::Value(accept));
    return true;
}

bool KLContactsModule::deleteSubscribeWithIndex(int64_t index)
{
    KLMessengerAdapter* messenger = contactsMessenger();
    if (index < 0 || !messenger || !messenger->deleteSubscribeRequest(index))
        return false;
    // Removing an entry can shift those behind it: after place 2 goes, the old place 3 would be 2.
    // Cached places cannot follow that, so the whole list is read again.
    buildSubscribeRequestData();
    return true;
}

void KLContactsModule::updateBuddySubscribeRequestByJids(const std::vector<std::string>& jids)
{
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        for (const std::string& jid : jids)
            if (ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid))
                buddy->update();
    }
    // Runs once after the loop however many JIDs were given, and also when there is no user
    // module.
    buildSubscribeRequestData();
}

// --- Contacts and requests (what the core reports) -------------------------------------------------------

void KLContactsModule::didContactRemove(const std::string& jid)
{
    pttrace::record("KLContactsModule.didContactRemove(" + jid + ")");
    if (jid.empty())
        return;
    auto protect = ns::protect(this);
    KLUserModule* users = KLUserModule::shareInstance();
    // The user module is told first, because the terminated and pending checks below read buddy
    // state.
    if (users)
        users->didBuddiesUpdate({jid});
    int reason = kRemoveReasonOther;
    // The first match decides. A removal asked for here counts as removed even if the buddy is
    // also terminated, and testing it first uses up its entry, which would otherwise colour a
    // later report.
    if (takePending(prepareRemoveBuddyJids_, jid)) {
        reason = kRemoveReasonRemoved;
    } else if (users && users->isTerminatedBuddy(jid)) {
        reason = kRemoveReasonTerminated;
    } else if (ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr) {
        // Nobody here asked for this removal. A full contact counts as removed, while a buddy
        // still pending, or one with no record, keeps the other reason.
        reason = buddy->isPending ? kRemoveReasonOther : kRemoveReasonRemoved;
    }
    callbackListenByTypekey(kContactRemove, jid, ns::Value(int64_t{reason}));
    // Terminated contacts and the other cases stay in the custom groups; only a real removal goes
    // on to the cleanup.
    if (reason != kRemoveReasonRemoved)
        return;
    // A removed contact leaves the user's own groups too.
    for (const ns::Ref<KLBuddyGroupAdapter>& group : getAllCustomBuddyGroup()) {
        // Groups without the JID are passed over, so a contact in two of five groups causes two
        // removal calls, not five.
        if (std::find(group->buddyJids.begin(), group->buddyJids.end(), jid) == group->buddyJids.end())
            continue;
        removeContactsFromCustomBuddyGroup(group->xmppID, {jid}, nullptr);
        setOperateType(kOperationRemoveAfter, group->xmppID, {jid});
    }
}

void KLContactsModule::didBuddySubscribeRequest(const std::string& jid)
{
    pttrace::record("KLContactsModule.didBuddySubscribeRequest(" + jid + ")");
    auto protect = ns::protect(this);
    // Done before the requests are updated, since counting them looks up the sender's buddy
    // record.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->refreshBuddyVCard(jid);
    // An empty jid is not turned away here. It leads to a full rebuild, and the listeners are
    // called with an empty key.
    updateSubscribeRequestsOfJid(jid);
    callbackListenByTypekey(kSubscribeRequest, jid, ns::Value());
}

void KLContactsModule::didBuddySubscriptionAccepted(const std::string& jid)
{
    pttrace::record("KLContactsModule.didBuddySubscriptionAccepted(" + jid + ")");
    if (jid.empty())
        return;
    auto protect = ns::protect(this);
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->refreshBuddyVCard(jid);
    if (KLMessengerAdapter* messenger = contactsMessenger())
        messenger->subscribeContactsPresence_v2({jid}, 1);
    // The request cache is settled before the listeners hear of the acceptance, so they can query
    // it from the callback.
    updateSubscribeRequestsOfJid(jid);
    callbackListenByTypekey(kSubscribeAccepted, jid, ns::Value());
}

void KLContactsModule::didBuddySubscriptionDenied(const std::string& jid)
{
    pttrace::record("KLContactsModule.didBuddySubscriptionDenied(" + jid + ")");
    auto protect = ns::protect(this);
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->refreshBuddyVCard(jid);
    updateSubscribeRequestsOfJid(jid);
    callbackListenByTypekey(kSubscribeDenied, jid, ns::Value());
}

void KLContactsModule::didBuddySubscriptionUpdate(const std::string& jid)
{
    pttrace::record("KLContactsModule.didBuddySubscriptionUpdate(" + jid + ")");
    auto protect = ns::protect(this);
    updateSubscribeRequestsOfJid(jid);
    callbackListenByTypekey(kSubscribeUpdate, jid, ns::Value());
}

void KLContactsModule::didAddLocalPendingBuddy(const std::string& jid)
{
    pttrace::record("KLContactsModule.didAddLocalPendingBuddy(" + jid + ")");
    // No cache or pending list changes here; the event is only passed on.
    callbackListenByTypekey(kAddPendingBuddy, jid, ns::Value());
}

void KLContactsModule::didAddContact(const std::string& jid, bool result, bool isRestrictByMe)
{
    pttrace::record("KLContactsModule.didAddContact(" + jid + ", " + std::to_string(int(result)) + ", " +
                    std::to_string(int(isRestrictByMe)) + ")");
    // Failures are reported too, so listeners must read "result" and not take the event itself as
    // success.
    callbackListenByTypekey(kAddContact, jid, ns::Dict{{"result", result}, {"isRestrictByMe", isRestrictByMe}});
}

// Matches contacts that joined a group with the adds and acceptances awaited. Each JID settles at
// most one entry per event, and the same-organisation list comes first. A JID in both lists
// therefore reports kSameOrgBuddyAccepted now, while its other entry waits for a further event or
// expires. A JID in neither list reports nothing.
void KLContactsModule::confirmAccepts(const std::vector<std::string>& jids)
{
    for (const std::string& jid : jids) {
        if (takePending(addSameOrgJids_, jid))
            callbackListenByTypekey(kSameOrgBuddyAccepted, jid, ns::Value());
        else if (takePending(prepareAcceptRequestJids_, jid))
            callbackListenByTypekey(kBuddyAckSubscribe, jid, ns::Value(true));
    }
}

void KLContactsModule::didBuddyGroupMembersAdd(const std::vector<std::string>& jids, const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupMembersAdd(" + contactsTraceIds(jids) + ", " + groupId + ")");
    if (groupId.empty() || jids.empty())
        return;
    auto protect = ns::protect(this);
    // Buddies and requests are refreshed before the listeners run. The confirmations come last, so
    // the group change is announced before the acceptance it proves.
    updateBuddySubscribeRequestByJids(jids);
    callbackListenByTypekey(kGroupMembersAdd, groupId, ns::Value(ns::Array(jids.begin(), jids.end())));
    confirmAccepts(jids);
}

void KLContactsModule::didBuddyGroupMembersRemove(const std::vector<std::string>& jids, const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupMembersRemove(" + contactsTraceIds(jids) + ", " + groupId + ")");
    if (groupId.empty() || jids.empty())
        return;
    auto protect = ns::protect(this);
    // Called before the user module is tested, so listeners hear of the change even when there is
    // none.
    callbackListenByTypekey(kGroupMembersRemove, groupId, ns::Value(ns::Array(jids.begin(), jids.end())));
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    // The update goes ahead of the loop, which reads isTerminated from the buddy records.
    users->didBuddiesUpdate(jids);
    for (const std::string& jid : jids) {
        const ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid);
        // A terminated buddy that leaves a group is also handled as a removed contact, with the
        // reason worked out there. For the others, leaving a group says nothing about the contact
        // itself.
        if (buddy && buddy->isTerminated)
            didContactRemove(jid);
    }
}
