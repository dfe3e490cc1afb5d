// The messenger callbacks about people: my own presence, the buddy list and
// each contact's information and presence, contact groups, contact
// requests, searches, blocking, profiles, terminated accounts and the
// availability alerts. Each is converted here and goes to the wrapper or
// straight to the contacts feature's modules.
#include "im_bridge/KLIMMessageSink.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "core/IKeloBuddy.h"
#include "core/IKeloMessenger.h"
#include "ns/NotificationCenter.h"

#include <set>
#include <string>
#include <vector>

namespace {

using CoreText = Rnx::CStringT<char>;

// All text from the core passes through here before it reaches the wrapper or a module, so that
// they deal in standard strings.
std::string peopleText(const CoreText& value)
{
    return KXAppAdapterBase::fromCoreString(value);
}

// The non-empty ids of a list, in its order.
template <class List>
std::vector<std::string> peopleIds(const List& ids)
{
    // Repeated ids are kept. The result can be empty even when the list was not, if all its ids
    // were empty.
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const CoreText& id : ids) {
        if (!id.empty())
            out.push_back(peopleText(id));
    }
    return out;
}

// Every id of a list, empty ones included.
std::vector<std::string> peopleAllIds(const std::vector<CoreText>& ids)
{
    // Keeps the length and positions of the core's list, where peopleIds may shorten it. The block
    // and unblock callbacks use this one.
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const CoreText& id : ids)
        out.push_back(peopleText(id));
    return out;
}

ns::Array peopleArray(const std::vector<std::string>& ids)
{
    // Wraps each id as a value of the generic array, the form a notification's user data needs.
    ns::Array array;
    array.reserve(ids.size());
    for (const std::string& id : ids)
        array.emplace_back(id);
    return array;
}

// Core result codes of the contact callbacks.
constexpr int32_t kResultSuccess = 0;
// Account states of slot 129 that take the account out of the lists.
constexpr int32_t kAccountTerminated = 2;
constexpr int32_t kAccountHidden = 3;
// Slot 155's kind for a change of the contact's information.
constexpr int32_t kBuddyChangeInfo = 1;
// A move between custom groups, and the results that carry a maximum.
constexpr int32_t kGroupActionMove = 6;
// Results 41 and 40 each have their own maximum in the record: 41 goes with nMaxCountFor41 and 40
// with nMaxCountFor40.
constexpr int32_t kResultMaxGroups = 41;
constexpr int32_t kResultMaxMembers = 40;

} // namespace

// --- Presence and the buddy list --------------------------------------------------------------

void KLIMMessageSink::OnMyPresenceChanged()
{
    if (wrapper_)
        wrapper_->onMyPresenceChanged();
}

void KLIMMessageSink::OnBuddyListUpdated()
{
    if (wrapper_)
        wrapper_->onBuddyListUpdated();
}

void KLIMMessageSink::OnBuddyInfoUpdated(const CoreText& jid)
{
    // The empty test sits here, so OnBuddiesInfoUpdated can pass on its ids without filtering
    // them.
    if (wrapper_ && !jid.empty())
        wrapper_->onBuddyInfoUpdated(peopleText(jid));
}

void KLIMMessageSink::OnLargeBuddyInfoUpdated(const std::vector<CoreText>& jids)
{
    if (jids.empty())
        return;
    if (wrapper_)
        wrapper_->onLargeBuddyInfoUpdated(peopleIds(jids));
    // Runs even without a wrapper, because the check also keeps the core's alert list up to date.
    // It gets the core's own strings, as it looks them up in the core's set, and it skips empty
    // ids itself.
    OnAvailableAlertCheck(jids);
}

void KLIMMessageSink::OnBuddyPresenceUpdated(const CoreText& jid)
{
    if (jid.empty())
        return;
    // Presence goes directly to the user module, so it gets through whether or not a wrapper is
    // set. The list callbacks below all end here, one call per id.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didBuddyPresenceUpdate(peopleText(jid));
}

void KLIMMessageSink::OnBuddiesInfoUpdated(int32_t, const std::vector<CoreText>& jids)
{
    for (const CoreText& jid : jids)
        OnBuddyInfoUpdated(jid);
}

void KLIMMessageSink::OnBuddiesPresenceUpdated(const std::vector<CoreText>& first, const std::vector<CoreText>& second)
{
    // The two lists are treated alike, the first before the second. An id found in both is
    // reported twice.
    for (const CoreText& jid : first)
        OnBuddyPresenceUpdated(jid);
    for (const CoreText& jid : second)
        OnBuddyPresenceUpdated(jid);
}

void KLIMMessageSink::OnBuddiesPresenceSynced(const std::vector<CoreText>& first, const std::vector<CoreText>& second)
{
    // The second list is the core's for the call only: a copy outlives
    // whatever the handling asks of the core.
    const std::vector<CoreText> copy = second;
    OnBuddiesPresenceUpdated(first, copy);
}

void KLIMMessageSink::OnBuddiesPresenceUpdated20(const std::vector<CoreText>& jids)
{
    for (const CoreText& jid : jids)
        OnBuddyPresenceUpdated(jid);
}

void KLIMMessageSink::OnBuddiesPresenceUpdated21(const std::vector<CoreText>& jids)
{
    OnBuddiesPresenceUpdated20(jids);
}

void KLIMMessageSink::OnSubscribedPresenceExpired(const std::vector<CoreText>& jids, int32_t type)
{
    if (jids.empty())
        return;
    // Posted as a notification rather than through the wrapper, so observers receive it without
    // one. The type is widened to 64 bits, and the ids travel without the empty ones.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_NotifySubscribedPresenceExpired, nullptr,
        {{"type", ns::Value(int64_t{type})}, {"array", ns::Value(peopleArray(peopleIds(jids)))}});
}

void KLIMMessageSink::OnBuddyChanged(const CoreText& jid, int32_t kind)
{
    // Other kinds of change are ignored here; a change of information is handled just as in
    // OnBuddyInfoUpdated.
    if (kind == kBuddyChangeInfo && !jid.empty() && wrapper_)
        wrapper_->onBuddyInfoUpdated(peopleText(jid));
}

// --- Contact groups ---------------------------------------------------------------------------

void KLIMMessageSink::OnBuddyGroupsRemoved(const std::vector<CoreText>& groupIds)
{
    if (wrapper_ && !groupIds.empty())
        wrapper_->onBuddyGroupsRemoved(peopleIds(groupIds));
}

void KLIMMessageSink::OnBuddyGroupAdded(const CoreText& groupId)
{
    if (wrapper_ && !groupId.empty())
        wrapper_->onBuddyGroupAdded(peopleText(groupId));
}

void KLIMMessageSink::OnBuddyGroupInfoUpdated(const CoreText& groupId)
{
    if (wrapper_ && !groupId.empty())
        wrapper_->onBuddyGroupInfoUpdated(peopleText(groupId));
}

void KLIMMessageSink::OnBuddyGroupMembersAdded(const CoreText& groupId, const std::vector<CoreText>& jids)
{
    // An empty member list is still passed on; the group id is what must be present.
    if (wrapper_ && !groupId.empty())
        wrapper_->onBuddyGroupMembersAdded(peopleText(groupId), peopleIds(jids));
}

void KLIMMessageSink::OnBuddyGroupMembersRemoved(const CoreText& groupId, const std::vector<CoreText>& jids)
{
    if (wrapper_ && !groupId.empty())
        wrapper_->onBuddyGroupMembersRemoved(peopleText(groupId), peopleIds(jids));
}

void KLIMMessageSink::OnBuddyGroupsReloaded(const std::vector<ns_kelo_messager::BuddyGroupReload_s>& groups)
{
    for (const ns_kelo_messager::BuddyGroupReload_s& group : groups) {
        const std::vector<std::string> members = peopleIds(group.memberList);
        // For a group with members, the user module is updated first, then the chat list is given
        // the same ids, and the group's own reload is announced last. A group without members goes
        // straight to the reload.
        if (!members.empty()) {
            if (KLUserModule* users = KLUserModule::shareInstance())
                users->didBuddiesUpdate(members);
            KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
            // Both the UI manager and its chat manager may be null; either one skips this step
            // without stopping the rest.
            if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
                chats->removeDeleteRobotFromChatListWithJids(members);
        }
        if (wrapper_ && !group.strGroupID.empty())
            wrapper_->onBuddyGroupReload(peopleText(group.strGroupID));
    }
}

void KLIMMessageSink::OnBuddyJoinedGroups(const CoreText& jid, const std::set<CoreText>& groupIds)
{
    if (jid.empty() || !wrapper_)
        return;
    const std::string buddy = peopleText(jid);
    // Joining several groups at once is reported as one addition per group, each with this single
    // contact. The wrapper is tested on each pass because an earlier call may have led to its
    // being cleared.
    for (const CoreText& group : groupIds) {
        if (!group.empty() && wrapper_)
            wrapper_->onBuddyGroupMembersAdded(peopleText(group), {buddy});
    }
}

void KLIMMessageSink::OnCustomGroupCallback(const ns_kelo_messager::CustomGroupCallback_s& record)
{
    const bool move = record.nActionType == kGroupActionMove;
    // A move names two groups, and the target is treated as the group concerned. Moving contacts
    // from A to B reports B as the group and A as the source; other actions use the record's plain
    // group id.
    const CoreText& group = move ? record.strTargetGroupID : record.strGroupID;
    if (group.empty())
        return;
    // A move without its source is dropped, while other actions may come without one.
    if (move && record.strSourceGroupID.empty())
        return;
    // A maximum is picked just for the two results that carry one. With result 41 the first field
    // is passed, with 40 the second, and any other result, success included, gives 0.
    const int64_t maximum = record.nResult == kResultMaxGroups   ? record.nMaxCountFor41
                            : record.nResult == kResultMaxMembers ? record.nMaxCountFor40
                                                                  : 0;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->didCallbackBuddyGroup(record.nResult, peopleText(group), peopleText(record.strSourceGroupID), record.nActionType,
                                        peopleIds(record.memberIDs), peopleText(record.strRequestID),
                                        static_cast<uint64_t>(maximum));
}

void KLIMMessageSink::OnCustomGroupNotify(int32_t action, const CoreText& groupId, const std::vector<CoreText>& jids)
{
    if (groupId.empty())
        return;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->didNotifyBuddyGroup(peopleText(groupId), action, peopleIds(jids));
}

// --- Contacts and requests --------------------------------------------------------------------

void KLIMMessageSink::OnAddLocalPendingBuddy(const CoreText& jid, int32_t result, const CoreText& groupId)
{
    if (result != kResultSuccess || jid.empty() || groupId.empty())
        return;
    // Reuses the ordinary addition to a group, which does its own wrapper test. The contacts
    // module below is therefore told even when there is no wrapper.
    OnBuddyGroupMembersAdded(groupId, {jid});
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->didAddLocalPendingBuddy(peopleText(jid));
}

void KLIMMessageSink::OnRemoveBuddyResult(const CoreText& jid, int32_t result, const CoreText&)
{
    if (result == kResultSuccess && !jid.empty() && wrapper_)
        wrapper_->onRemoveContact(peopleText(jid));
}

void KLIMMessageSink::OnSubscribeRequest(const CoreText& jid)
{
    if (wrapper_ && !jid.empty())
        wrapper_->notifySubscribeRequest(peopleText(jid));
}

void KLIMMessageSink::OnSubscriptionAccepted(const CoreText& jid)
{
    if (wrapper_ && !jid.empty())
        wrapper_->notifySubscriptionAccepted(peopleText(jid));
}

void KLIMMessageSink::OnSubscriptionDenied(const CoreText& jid)
{
    if (wrapper_ && !jid.empty())
        wrapper_->notifySubscriptionDenied(peopleText(jid));
}

void KLIMMessageSink::OnSubscribeRequestUpdated(const CoreText& jid)
{
    // Unlike the three callbacks above, this one lets an empty id through.
    if (wrapper_)
        wrapper_->notifySubscribeRequestUpdated(peopleText(jid));
}

void KLIMMessageSink::OnAddBuddyRestricted(const CoreText& jid, bool restrictedByMe)
{
    if (jid.empty())
        return;
    // One module call serves both outcomes of adding a contact: false here with the reason in the
    // last argument, true in OnAddBuddyRequestSent.
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->didAddContact(peopleText(jid), false, restrictedByMe);
}

void KLIMMessageSink::OnAddBuddyRequestSent(const CoreText& jid)
{
    if (jid.empty())
        return;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->didAddContact(peopleText(jid), true, false);
}

void KLIMMessageSink::OnBuddyAccountStateChanged(const CoreText& jid, int32_t kind)
{
    // Both states lead to the same call, so the wrapper is not told which of the two it was.
    if ((kind == kAccountTerminated || kind == kAccountHidden) && !jid.empty() && wrapper_)
        wrapper_->onBuddyAccountTerminateOrHiddenWithSessionId(peopleText(jid));
}

// --- Searches ---------------------------------------------------------------------------------

void KLIMMessageSink::OnSearchBuddy(const CoreText& key, uint32_t result)
{
    if (wrapper_ && !key.empty())
        wrapper_->onSearchBuddy(peopleText(key), result);
}

void KLIMMessageSink::OnSearchBuddyByKey(const CoreText& key, uint32_t result)
{
    if (wrapper_ && !key.empty())
        wrapper_->onSearchBuddyByKey(peopleText(key), result);
}

void KLIMMessageSink::OnSearchBuddyByKeyV2(const CoreText& key, uint32_t result)
{
    // Ends in the same wrapper call as OnSearchBuddyByKey, but an empty key is passed on as well.
    if (wrapper_)
        wrapper_->onSearchBuddyByKey(peopleText(key), result);
}

// --- Blocking and profiles --------------------------------------------------------------------

void KLIMMessageSink::OnBlockUsersUpdated()
{
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didBlockUsersUpdate();
}

void KLIMMessageSink::OnUsersBlocked(const std::vector<CoreText>& jids)
{
    if (jids.empty())
        return;
    // The ids go over unfiltered, so the module gets as many entries as the core sent.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didBlockUsers(peopleAllIds(jids));
}

void KLIMMessageSink::OnUsersUnblocked(const std::vector<CoreText>& jids)
{
    if (jids.empty())
        return;
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didUnBlockUsers(peopleAllIds(jids));
}

void KLIMMessageSink::OnProfileFetched(const ns_kelo_messager::UserProfileResult_s& record)
{
    auto profile = ns::make<KLUserProfileInfo>();
    // Most fields are set when the record has a value, so an absent one keeps whatever the new
    // profile object starts with.
    if (!record.strPeerJID.empty())
        profile->setPeerJid(peopleText(record.strPeerJID));
    if (!record.strName.empty())
        profile->setName(peopleText(record.strName));
    if (!record.strCountryCode.empty())
        profile->setCountryCode(peopleText(record.strCountryCode));
    if (!record.strPhone.empty())
        profile->setPhone(peopleText(record.strPhone));
    if (!record.strEmail.empty())
        profile->setEmail(peopleText(record.strEmail));
    // Zero or less counts as no number and leaves the field alone; a positive one is stored as its
    // decimal text, so 123 becomes "123".
    if (record.nPersonalMeetingNumber > 0)
        profile->setPmn(std::to_string(record.nPersonalMeetingNumber));
    // Set without a test, so a missing link is stored as an empty string.
    profile->setPurl(peopleText(record.strPersonalLink));
    // Delivered whatever the result, and the code goes along; on a failure the profile may hold
    // little or nothing.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didFetchProfile(static_cast<uint32_t>(record.nResult), profile);
}

// --- Availability alerts ----------------------------------------------------------------------

void KLIMMessageSink::OnAvailableAlertSetReady()
{
    IKeloMessenger* messenger = KLMessengerAdapter::getMessenger();
    if (!messenger)
        return;
    std::set<CoreText> watched;
    messenger->QueryAvailableAlertBuddyAll(watched);
    if (watched.empty())
        return;
    // Checks the watched contacts against themselves, which catches those who were already
    // available when the alerts became ready. The set is copied to a list because the check takes
    // one; it then asks the core for the set again.
    OnAvailableAlertCheck(std::vector<CoreText>(watched.begin(), watched.end()));
}

void KLIMMessageSink::OnAvailableAlertBuddyUpdated(const CoreText& jid)
{
    if (jid.empty() || !wrapper_)
        return;
    // Converted once and held locally, since both calls below need it and the first may set off
    // other handling.
    const std::string buddy = peopleText(jid);
    // The contact's information is refreshed before the alert is raised, so the alert follows the
    // update.
    wrapper_->onBuddyInfoUpdated(buddy);
    if (wrapper_)
        wrapper_->onAvailableAlert(buddy);
}

void KLIMMessageSink::OnAvailableAlertCheck(const std::vector<CoreText>& jids)
{
    IKeloMessenger* messenger = KLMessengerAdapter::getMessenger();
    if (!messenger)
        return;
    std::set<CoreText> watched;
    messenger->QueryAvailableAlertBuddyAll(watched);
    if (watched.empty())
        return;
    // An alert fires once. With A, B and C watched and the list A, B, where just A is available, A
    // is announced and taken out of both the core's set and the copy, B stays, and B and C are
    // registered again at the end. A second A in the list is no longer found and is skipped.
    for (const CoreText& jid : jids) {
        // Membership is tested and erased by the same exact comparison: an
        // entry that differs only in case is another user's alert and stays.
        const auto member = jid.empty() ? watched.end() : watched.find(jid);
        if (member == watched.end())
            continue;
        IKeloBuddy* buddy = messenger->GetBuddyByJid(jid, false, false);
        // Being available is not enough: the contact must also be online on a desktop. Otherwise
        // the alert stays in place for a later check.
        if (!buddy || buddy->GetPresence() != KLMessengerAdapter::kPresenceAvailable || !buddy->IsDesktopOnline())
            continue;
        if (wrapper_)
            wrapper_->onAvailableAlert(peopleText(jid));
        // The handling above may have changed the core's set; ours is a copy.
        messenger = KLMessengerAdapter::getMessenger();
        // The messenger is fetched again because the alert's handling may have ended it. In that
        // case nothing more can be removed or registered, so the method stops.
        if (!messenger)
            return;
        // The alert is used up even when there was no wrapper to announce it.
        messenger->RemoveAvailableAlertBuddy(jid);
        // Erasing is possible inside the loop because the loop walks the list of ids, not the set.
        watched.erase(member);
    }
    if (watched.empty())
        return;
    // Registers again every alert still waiting, including contacts that were not in the list, so
    // that handling done during the loop does not lose them.
    for (const CoreText& jid : watched)
        messenger->AddAvailableAlertBuddy(jid);
}
