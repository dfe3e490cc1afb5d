// The messenger adapter's contact requests and contact groups, channels and
// group chats with the public-channel search, and the block list, the
// user's own contact groups and profile requests.
#include "adapters/KLMessengerAdapter.h"

#include "channels/KLPublicRoomInfo.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloBuddyGroup.h"
#include "core/IKeloMessenger.h"
#include "core/IKeloPendingBuddyList.h"
#include "core/IKeloPublicRoomSearch.h"
#include "core/IKeloSubscribeRequest.h"
#include "ns/Alert.h"
#include "ns/String.h"

#include <json/json.h>

#include <algorithm>

namespace {

using CoreString = Rnx::CStringT<char>;

// Converts a list item by item, keeping order and length; nothing is filtered, so an empty string
// in the input reaches the core as an empty entry.
std::vector<CoreString> coreJidList(const std::vector<std::string>& items)
{
    std::vector<CoreString> list;
    list.reserve(items.size());
    for (const std::string& item : items)
        list.push_back(KXAppAdapterBase::toCoreString(item));
    return list;
}

// Null in gives null out, so callers can pass a core lookup straight in without checking it first.
// A non-null result is a new adapter on each call, so two lookups of the same group give two
// distinct objects.
ns::Ref<KLBuddyGroupAdapter> wrapBuddyGroup(IKeloBuddyGroup* group)
{
    if (!group)
        return nullptr;
    auto adapter = ns::make<KLBuddyGroupAdapter>();
    adapter->initWithBuddyGroup(group);
    return adapter;
}

// The wrapper that runs the public-channel search; null before sign-in.
KLIMMsgSinkWrapper* publicRoomWrapper()
{
    // Every link from loader to helper to wrapper can be null, and a null at any step ends in a
    // null result, which searchPublicRoom and getNextPageOfPublicRooms turn into false.
    KXLoader* loader = KXLoader::sharedInstance();
    KLIMMessageHelper* helper = loader ? loader->imMessageHelper() : nullptr;
    return helper ? helper->imSinkWrapper() : nullptr;
}

IKeloPublicRoomSearch* publicRoomSearch(IKeloMessenger* messenger)
{
    return messenger ? messenger->GetPublicRoomSearch() : nullptr;
}

// A request with one group id; NO for a nil id or without a messenger.
template <class Ask>
bool askAboutGroup(const std::optional<std::string>& groupId, Ask ask)
{
    // Only a missing id is refused here; an id that is present but empty still goes to the core.
    // The check comes first because the id is dereferenced below.
    if (!groupId)
        return false;
    IKeloMessenger* messenger = KLMessengerAdapter::getMessenger();
    // The messenger is handed over as a reference after the null test, so the lambdas passed in
    // need no check of their own. False can therefore mean no id, no messenger or a no from the
    // core.
    return messenger && ask(*messenger, KXAppAdapterBase::toCoreString(*groupId));
}

// A custom-group request: the request id is stored only on success with
// a non-empty id, so a refused request leaves the caller's id alone.
template <class Send>
bool sendCustomGroupRequest(std::string* requestId, Send send)
{
    IKeloMessenger* messenger = KLMessengerAdapter::getMessenger();
    if (!messenger)
        return false;
    CoreString coreRequest;
    const bool sent = send(*messenger, coreRequest);
    if (sent && !coreRequest.empty() && requestId)
        *requestId = KXAppAdapterBase::fromCoreString(coreRequest);
    // A request that was sent but came back without an id still returns true, so true alone does
    // not promise that requestId was written.
    return sent;
}

} // namespace

// --- Contact requests and contact groups ------------------------------------------------------------

std::string KLMessengerAdapter::addBuddyRequestMessage()
{
    // Builds the text that addBuddyByJID sends along with its request: a JSON object with one
    // member. Without a messenger or a known own user the name is an empty string, so the receiver
    // still gets the screenname key.
    IKeloMessenger* messenger = getMessenger();
    IKeloBuddy* me = messenger ? messenger->GetMyself() : nullptr;
    Json::Value root(Json::objectValue);
    root["screenname"] = me ? fromCoreString(me->GetScreenName()) : std::string();
    // FastWriter puts the object on one line and ends it with a line feed, so a user called Ann
    // gives {"screenname":"Ann"} plus a newline. It also does the escaping, which is why the text
    // is not put together by hand.
    Json::FastWriter writer;
    return writer.write(root);
}

bool KLMessengerAdapter::addBuddyByJID(const std::string& jid, const std::optional<std::string>& name,
                                       const std::optional<std::string>& email)
{
    // An empty JID is folded into the null messenger, so the one test below covers both cases and
    // the core is not asked at all. The same pattern recurs in most methods here that take a JID.
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    if (!messenger)
        return false;
    // Name and email are optional for the caller but not for the core struct, so a missing value
    // travels as an empty string.
    AddBuddyInfo_s info;
    info.name = toCoreString(name.value_or(""));
    info.email = toCoreString(email.value_or(""));
    // The third argument is the slot in which addToFavoriteGroup passes kFavoritesGroup; it stays
    // empty here, so this request names no group.
    return messenger->AddBuddy(toCoreString(jid), toCoreString(addBuddyRequestMessage()), CoreString(), info);
}

// Uses the same core call as addBuddyByJID, but with the favorites group filled in and with an
// empty request message and empty contact details. removeFromFavoriteGroup must name the same
// constant to undo it.
bool KLMessengerAdapter::addToFavoriteGroup(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    return messenger &&
           messenger->AddBuddy(toCoreString(jid), CoreString(), CoreString(kFavoritesGroup), AddBuddyInfo_s{});
}

bool KLMessengerAdapter::removeFromFavoriteGroup(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    return messenger && messenger->RemoveBuddyFromGroup(toCoreString(jid), CoreString(kFavoritesGroup));
}

bool KLMessengerAdapter::addBuddyByEmail(const std::string& email)
{
    IKeloMessenger* messenger = email.empty() ? nullptr : getMessenger();
    return messenger && messenger->AddBuddyByEmail(toCoreString(email));
}

bool KLMessengerAdapter::addSameOrgBuddyByJID(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    return messenger && messenger->AddSameOrgBuddy(toCoreString(jid));
}

bool KLMessengerAdapter::ackBuddySubscribeWithJID(const std::string& jid, bool accept)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    return messenger && messenger->AckBuddySubscribe(toCoreString(jid), accept);
}

// No value means there is no messenger to ask; an empty list means it was asked and nothing is
// pending. Callers that treat both alike lose that difference.
std::optional<std::vector<ns::Ref<KLBuddyAdapter>>> KLMessengerAdapter::getPendingRequests()
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return std::nullopt;
    std::vector<ns::Ref<KLBuddyAdapter>> pending;
    IKeloPendingBuddyList* list = messenger->GetPendingBuddyList();
    // A null list counts as zero entries, so the loop body can use the list without testing it
    // again.
    const uint32_t count = list ? list->GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The core call needs this second output, but its content is dropped; it is declared
        // inside the loop so each entry starts with an empty string.
        CoreString extra;
        IKeloBuddy* buddy = list->GetBuddyAt(i, extra);
        // Entries without a buddy are skipped, so the result can be shorter than the core's list
        // and a position in it need not match the core's position.
        if (!buddy)
            continue;
        auto adapter = ns::make<KLBuddyAdapter>();
        adapter->initWithKeloBuddy(buddy);
        pending.push_back(std::move(adapter));
    }
    return pending;
}

uint32_t KLMessengerAdapter::getPendingRequestCount(int32_t kind)
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetPendingRequestCount(kind) : 0;
}

uint32_t KLMessengerAdapter::getUnreadRequestCount()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetUnreadRequestCount() : 0;
}

uint32_t KLMessengerAdapter::getSubscribeRequestCount()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetSubscribeRequestCount() : 0;
}

ns::Ref<KLSubscribeRequestAdapter> KLMessengerAdapter::getSubscribeRequestAt(int64_t index)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return nullptr;
    auto adapter = ns::make<KLSubscribeRequestAdapter>();
    adapter->initWithKeloSubscribeRequest(messenger->GetSubscribeRequestAt(static_cast<uint32_t>(index)));
    return adapter;
}

ns::Ref<KLSubscribeRequestAdapter> KLMessengerAdapter::getNewestSubscribeRequest()
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return nullptr;
    // A linear scan over all requests that relies on no order in the core's list. Only the raw
    // pointer and its time are kept while scanning, and a single adapter is made at the end for
    // the winner.
    IKeloSubscribeRequest* newest = nullptr;
    double newestTime = 0;
    const uint32_t count = messenger->GetSubscribeRequestCount();
    for (uint32_t i = 0; i < count; ++i) {
        IKeloSubscribeRequest* request = messenger->GetSubscribeRequestAt(i);
        if (!request)
            continue;
        // As the adapter's date holds it.
        const double time = static_cast<double>(request->GetTimeStamp());
        // The null test lets the first request in whatever its time, even zero. After that only a
        // strictly later time wins, so on a tie the earlier position stays: times 100, 300, 300
        // give the second request.
        if (!newest || time > newestTime) {
            newest = request;
            newestTime = time;
        }
    }
    // Reached with null when the list is empty or holds only null entries; the caller then gets
    // null and not an adapter around nothing.
    if (!newest)
        return nullptr;
    auto adapter = ns::make<KLSubscribeRequestAdapter>();
    adapter->initWithKeloSubscribeRequest(newest);
    return adapter;
}

// Looks a request up by the index it carries itself, not by its place in the list;
// isSubscribeRequestReadAt is the one that takes a place. The two numbers need not agree, so the
// methods are not interchangeable.
bool KLMessengerAdapter::isSubscribeRequestIsReadByIndex(int64_t index)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return true;
    const uint32_t count = messenger->GetSubscribeRequestCount();
    for (uint32_t i = 0; i < count; ++i) {
        IKeloSubscribeRequest* request = messenger->GetSubscribeRequestAt(i);
        // The request's index is widened to 64 bits before comparing, so the caller's value is not
        // narrowed and an oversized or negative one cannot match by wrapping round.
        if (request && int64_t{request->GetIndex()} == index)
            return request->IsRead();
    }
    // An index that matches no request counts as read, as does a missing messenger, so an unknown
    // request does not show up as unread.
    return true;
}

bool KLMessengerAdapter::isSubscribeRequestReadAt(int64_t position)
{
    IKeloMessenger* messenger = getMessenger();
    // The range is checked before the cast to 32 bits; without it 4294967296 would wrap to 0 and
    // report on the first request. Positions out of range count as read.
    if (!messenger || position < 0 || position > int64_t{UINT32_MAX})
        return true;
    IKeloSubscribeRequest* request = messenger->GetSubscribeRequestAt(static_cast<uint32_t>(position));
    // A position for which the core has no request is answered as read, in line with the other
    // early exits.
    return !request || request->IsRead();
}

bool KLMessengerAdapter::deleteSubscribeRequest(int64_t index)
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->DeleteSubscribeRequest(static_cast<uint32_t>(index));
}

uint32_t KLMessengerAdapter::getBuddyGroupCount()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetBuddyGroupCount() : 0;
}

ns::Ref<KLBuddyGroupAdapter> KLMessengerAdapter::getBuddyGroupAt(int64_t index)
{
    IKeloMessenger* messenger = getMessenger();
    return wrapBuddyGroup(messenger ? messenger->GetBuddyGroupAt(static_cast<uint32_t>(index)) : nullptr);
}

// Returns only the id of the group. No value means no messenger or no group of that type, whereas
// a group with an empty id would still give a value, namely an empty string.
std::optional<std::string> KLMessengerAdapter::getBuddyGroupIDByType(int32_t type)
{
    IKeloMessenger* messenger = getMessenger();
    IKeloBuddyGroup* group = messenger ? messenger->GetBuddyGroupByType(type) : nullptr;
    if (!group)
        return std::nullopt;
    return fromCoreString(group->GetID());
}

// A nil id skips the messenger lookup and ends in null through wrapBuddyGroup. The dereference of
// the id further on is reached only with a non-null messenger, which implies that an id was given.
ns::Ref<KLBuddyGroupAdapter> KLMessengerAdapter::getBuddyGroupWithID(const std::optional<std::string>& groupId)
{
    IKeloMessenger* messenger = groupId ? getMessenger() : nullptr;
    return wrapBuddyGroup(messenger ? messenger->GetBuddyGroupByID(toCoreString(*groupId)) : nullptr);
}

// Same path as getBuddyGroupWithID but with a different key: the core keeps a separate lookup for
// XMPP ids, so the two kinds of id must not be swapped.
ns::Ref<KLBuddyGroupAdapter> KLMessengerAdapter::getBuddyGroupWithXmppID(const std::optional<std::string>& xmppId)
{
    IKeloMessenger* messenger = xmppId ? getMessenger() : nullptr;
    return wrapBuddyGroup(messenger ? messenger->GetBuddyGroupByXmppID(toCoreString(*xmppId)) : nullptr);
}

ns::Ref<KLBuddyGroupAdapter> KLMessengerAdapter::getFavoriteBuddyGroup()
{
    IKeloMessenger* messenger = getMessenger();
    return wrapBuddyGroup(messenger ? messenger->GetFavoriteBuddyGroup() : nullptr);
}

std::vector<ns::Ref<KLBuddyAdapter>> KLMessengerAdapter::getRoomDevices()
{
    std::vector<ns::Ref<KLBuddyAdapter>> devices;
    IKeloMessenger* messenger = getMessenger();
    std::vector<IKeloBuddy*> found;
    if (!messenger)
        return devices;
    messenger->GetRoomDevices(found);
    // The adapters come from the user module here, whereas getPendingRequests makes its own.
    // Without the module no device can be turned into an adapter and the list comes back empty.
    KLUserModule* users = KLUserModule::shareInstance();
    for (IKeloBuddy* buddy : found) {
        // Tests three things at once: the module exists, the buddy is not null, and the module
        // returned an adapter. A device failing any of them is left out of the result.
        if (ns::Ref<KLBuddyAdapter> adapter = users && buddy ? users->getBuddyByKeloBuddy(buddy) : nullptr)
            devices.push_back(std::move(adapter));
    }
    return devices;
}

// --- Channels and group chats --------------------------------------------------------------------

uint32_t KLMessengerAdapter::getGroupCount()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetGroupCount() : 0;
}

ns::Ref<KLSessionGroupAdapter> KLMessengerAdapter::getGroupAt(int64_t index)
{
    IKeloMessenger* messenger = getMessenger();
    IKeloGroup* group = messenger ? messenger->GetGroupAt(static_cast<uint32_t>(index)) : nullptr;
    return group ? KLSessionGroupAdapter::initWithSessionGroup(group) : nullptr;
}

bool KLMessengerAdapter::amIInGroup(const std::string& groupId)
{
    ns::Ref<KLSessionGroupAdapter> group = getGroupByID(groupId);
    if (!group)
        return false;
    return group->getBuddyCount() == 0 || group->amIInGroup();
}

bool KLMessengerAdapter::amIGroupOwner(const std::string& groupId)
{
    ns::Ref<KLSessionGroupAdapter> group = getGroupByID(groupId);
    if (!group)
        return false;
    // Asked through getMySelfJID, which fills the cache: the cached JID
    // alone is empty until something else asked, and my own group would
    // not be mine.
    const std::string& mine = getMySelfJID();
    return !mine.empty() && mine == group->getGroupOwner();
}

std::vector<ns::Ref<KLSessionGroupAdapter>> KLMessengerAdapter::getAllChannels()
{
    // Each group is paired with its lowercased name up front, so the sort compares ready keys and
    // does not lowercase names again at each comparison.
    std::vector<std::pair<std::string, ns::Ref<KLSessionGroupAdapter>>> keyed;
    // The count is read again after each step: the list may change under us.
    for (uint32_t i = 0; i < getGroupCount(); ++i) {
        ns::Ref<KLSessionGroupAdapter> group = getGroupAt(i);
        // The group may have vanished between reading the count and fetching it, so a null is
        // skipped and the scan goes on.
        if (!group)
            continue;
        if ((!group->m_buddies.empty() || !checkIfNeedSyncGroupInfo(group.get())) && group->amIInGroup())
            keyed.emplace_back(ns::str::lowercase(group->m_gName), std::move(group));
    }
    // One key per group: a strict weak order; equal names keep the core's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The keys have done their work after the sort, which runs from high to low: names Beta, alpha
    // and Gamma come out as Gamma, Beta, alpha. Only the group references are moved on into the
    // result.
    std::vector<ns::Ref<KLSessionGroupAdapter>> channels;
    channels.reserve(keyed.size());
    for (auto& [key, group] : keyed)
        channels.push_back(std::move(group));
    return channels;
}

bool KLMessengerAdapter::isLargeGroup()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->IsLargeGroup();
}

bool KLMessengerAdapter::checkGroupNameIsExist(const std::string& name)
{
    // An empty name or a missing messenger also gives false, so false does not prove that the name
    // is free.
    IKeloMessenger* messenger = name.empty() ? nullptr : getMessenger();
    return messenger && messenger->CheckGroupNameIsExist(toCoreString(name));
}

// Splits one bit mask into the four separate 0 or 1 values that modifyGroup copies into the core's
// option struct.
KLMessengerAdapter::GroupOptionFlags KLMessengerAdapter::groupOptionFlags(int64_t flag)
{
    GroupOptionFlags flags;
    // Needs all three bits of 0xE. A flag of 0x4 leaves this at 0 while setting second, whereas
    // 0xE sets both, because 0x4 is one of its bits.
    flags.first = (flag & 0xE) == 0xE ? 1 : 0;
    flags.second = (flag & 0x4) != 0 ? 1 : 0;
    // This one is inverted: it is 1 when the bit is clear. A flag of 0 therefore gives 0, 0, 1, 0,
    // and a flag of 0x20 gives four zeros.
    flags.third = (flag & 0x20) == 0 ? 1 : 0;
    // Both bits of 0x50 must be set; 0x40 or 0x10 alone gives 0.
    flags.fourth = (flag & 0x50) == 0x50 ? 1 : 0;
    return flags;
}

std::optional<ns::Dict> KLMessengerAdapter::createChannel(const std::optional<std::string>& name,
                                                          const std::vector<std::string>& memberJids,
                                                          int64_t channelType)
{
    // Refuses without a name or without at least one member, and then returns no value at all.
    // Once the core has been asked, the caller always gets a dictionary with at least the result
    // key.
    IKeloMessenger* messenger = !name || memberJids.empty() ? nullptr : getMessenger();
    if (!messenger)
        return std::nullopt;
    GroupCreateInfo_s info;
    info.memberJids = coreJidList(memberJids);
    info.strName = toCoreString(*name);
    info.nType = channelType;
    CoreString requestId, groupId;
    int32_t error = 0;
    const bool result = messenger->MakeGroup(info, requestId, groupId, error);
    // The error is checked before the ids, so a duplicate name is reported to the user right here
    // and the caller's dictionary carries the result alone, even if the core filled in an id.
    if (error == kCreateDuplicateName) {
        auto alert = ns::make<ns::Alert>();
        alert->setMessageText(KXBundleHelper::localizedString("LN_CreateDuplicateNameGroup_NewIM"));
        alert->addButtonWithTitle(KXBundleHelper::localizedString("OK"));
        alert->runModal();
        return ns::Dict{{kCreateResultKey, result}};
    }
    // A group id wins over a request id: if the core already knows the group, the caller gets it
    // directly. Otherwise the request id is what identifies the pending creation. At most one of
    // the two keys is present.
    if (!groupId.empty())
        return ns::Dict{{kCreateResultKey, result}, {kCreateGroupIDKey, fromCoreString(groupId)}};
    if (!requestId.empty())
        return ns::Dict{{kCreateResultKey, result}, {kCreateRequestIDKey, fromCoreString(requestId)}};
    return ns::Dict{{kCreateResultKey, result}};
}

bool KLMessengerAdapter::modifyGroup(const std::optional<std::string>& groupId, const std::optional<std::string>& name,
                                     int64_t flag, std::string* requestId)
{
    IKeloMessenger* messenger = groupId ? getMessenger() : nullptr;
    if (!messenger)
        return false;
    const GroupOptionFlags flags = groupOptionFlags(flag);
    GroupOption_s option;
    // A missing name is sent as an empty string, along with all four flags, on each call. The core
    // thus gets the full set of options and not just the changed ones.
    option.strName = toCoreString(name.value_or(""));
    option.nFlag1 = flags.first;
    option.nFlag2 = flags.second;
    option.nFlag3 = flags.third;
    option.nFlag4 = flags.fourth;
    CoreString coreRequest;
    const bool result = messenger->ModifyGroupProperty(toCoreString(*groupId), option, coreRequest);
    // Written whatever the result, so a refused request can overwrite the caller's id with an
    // empty one. sendCustomGroupRequest behaves differently and leaves it alone.
    if (requestId)
        *requestId = fromCoreString(coreRequest);
    return result;
}

bool KLMessengerAdapter::deleteGroup(const std::optional<std::string>& groupId)
{
    return askAboutGroup(groupId, [](IKeloMessenger& m, const CoreString& id) { return m.DeleteGroup(id); });
}

bool KLMessengerAdapter::adminOfGroup(const std::optional<std::string>& groupId,
                                      const std::vector<std::string>& assignNewAdmins)
{
    // An empty list is refused before the core is asked, so a call cannot be used to clear the
    // admins.
    if (assignNewAdmins.empty())
        return false;
    return askAboutGroup(groupId, [&](IKeloMessenger& m, const CoreString& id) {
        return m.AssignGroupAdmins(id, coreJidList(assignNewAdmins));
    });
}

// Keeps the same checks as adminOfGroup and differs only in the core call it ends in.
bool KLMessengerAdapter::adminOfGroupV2(const std::optional<std::string>& groupId,
                                        const std::vector<std::string>& assignNewAdmins)
{
    if (assignNewAdmins.empty())
        return false;
    return askAboutGroup(groupId, [&](IKeloMessenger& m, const CoreString& id) {
        return m.AssignGroupAdminsV2(id, coreJidList(assignNewAdmins));
    });
}

bool KLMessengerAdapter::adminDisbandGroup(const std::optional<std::string>& groupId)
{
    return askAboutGroup(groupId, [](IKeloMessenger& m, const CoreString& id) { return m.AdminDisbandGroup(id); });
}

bool KLMessengerAdapter::addBuddyToGroup(const std::optional<std::string>& groupId,
                                         const std::vector<std::string>& buddyJids, std::string* requestId)
{
    if (buddyJids.empty())
        return false;
    return askAboutGroup(groupId, [&](IKeloMessenger& m, const CoreString& id) {
        // Declared inside the lambda because askAboutGroup passes on only a bool; the request id
        // leaves through the captured pointer. It is written on failure too, but stays untouched
        // if the id, the members or the messenger are missing.
        CoreString coreRequest;
        const bool result = m.AddBuddiesToGroup(id, coreJidList(buddyJids), coreRequest);
        if (requestId)
            *requestId = fromCoreString(coreRequest);
        return result;
    });
}

bool KLMessengerAdapter::removeBuddiesFromGroup(const std::optional<std::string>& groupId,
                                                const std::vector<std::string>& buddyJids)
{
    if (buddyJids.empty())
        return false;
    return askAboutGroup(groupId, [&](IKeloMessenger& m, const CoreString& id) {
        return m.RemoveBuddiesFromGroup(id, coreJidList(buddyJids));
    });
}

bool KLMessengerAdapter::isSavedGroupToContacts(const std::optional<std::string>& groupId)
{
    return askAboutGroup(groupId, [](IKeloMessenger& m, const CoreString& id) { return m.IsSavedGroupToContacts(id); });
}

bool KLMessengerAdapter::setSaveGroupToContactsFlagWithId(const std::optional<std::string>& groupId, bool asSaved)
{
    return askAboutGroup(groupId,
                         [asSaved](IKeloMessenger& m, const CoreString& id) { return m.SetSaveGroupToContacts(id, asSaved); });
}

namespace {

// Shared by the two getters below, which differ only in the core method they read with; that
// method is passed as a member pointer and must fill the vector and return whether it succeeded.
std::optional<std::vector<std::string>> expandedIds(bool (IKeloMessenger::*read)(std::vector<CoreString>&))
{
    IKeloMessenger* messenger = KLMessengerAdapter::getMessenger();
    std::vector<CoreString> found;
    // A missing messenger and a failed read both give no value. A read that succeeds with nothing
    // expanded gives an empty list, so callers can tell the two apart.
    if (!messenger || !(messenger->*read)(found))
        return std::nullopt;
    std::vector<std::string> ids;
    ids.reserve(found.size());
    for (const CoreString& id : found)
        ids.push_back(KXAppAdapterBase::fromCoreString(id));
    return ids;
}

} // namespace

std::optional<std::vector<std::string>> KLMessengerAdapter::getExpandedGroups()
{
    return expandedIds(&IKeloMessenger::GetExpandedGroups);
}

std::optional<std::vector<std::string>> KLMessengerAdapter::getExpandedGroupChats()
{
    return expandedIds(&IKeloMessenger::GetExpandedGroupChats);
}

bool KLMessengerAdapter::isGroupExpanded(const std::optional<std::string>& groupId)
{
    return askAboutGroup(groupId, [](IKeloMessenger& m, const CoreString& id) { return m.IsGroupExpanded(id); });
}

bool KLMessengerAdapter::isGroupChatExpanded(const std::optional<std::string>& groupId)
{
    return askAboutGroup(groupId, [](IKeloMessenger& m, const CoreString& id) { return m.IsGroupChatExpanded(id); });
}

bool KLMessengerAdapter::expandGroup(const std::optional<std::string>& groupId, bool expanded)
{
    return askAboutGroup(groupId,
                         [expanded](IKeloMessenger& m, const CoreString& id) { return m.ExpandGroup(id, expanded); });
}

bool KLMessengerAdapter::expandGroupChat(const std::optional<std::string>& groupId, bool expanded)
{
    return askAboutGroup(groupId,
                         [expanded](IKeloMessenger& m, const CoreString& id) { return m.ExpandGroupChat(id, expanded); });
}

// --- Public channels -------------------------------------------------------------------------------

bool KLMessengerAdapter::searchPublicRoom(const std::optional<std::string>& key)
{
    // Starts a search but returns no rooms; the results are read later through
    // getPublicRoomsWithKey with the same key. A nil key starts nothing.
    IKeloPublicRoomSearch* search = key ? publicRoomSearch(getMessenger()) : nullptr;
    // The search is run by the wrapper and not called directly, so both objects must exist; the
    // wrapper is looked up only once there is a search to give it.
    KLIMMsgSinkWrapper* wrapper = search ? publicRoomWrapper() : nullptr;
    return wrapper && wrapper->searchPublicRoom(search, key);
}

bool KLMessengerAdapter::getNextPageOfPublicRooms()
{
    // Takes no key: it continues whatever search the core's search object currently holds.
    IKeloPublicRoomSearch* search = publicRoomSearch(getMessenger());
    KLIMMsgSinkWrapper* wrapper = search ? publicRoomWrapper() : nullptr;
    return wrapper && wrapper->getNextPageOfPublicRooms(search);
}

std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>>
KLMessengerAdapter::getPublicRoomsWithKey(const std::optional<std::string>& key, int64_t count, int64_t fromIndex)
{
    // Rejects a nil key and a meaningless window before anything is fetched. The check on
    // fromIndex also keeps a negative start from turning into a huge index in the cast below.
    if (!key || count <= 0 || fromIndex < 0)
        return std::nullopt;
    IKeloPublicRoomSearch* search = publicRoomSearch(getMessenger());
    // Results are handed out only when the search has finished and its key equals the one asked
    // for. Otherwise rooms from an earlier search could appear under a new key.
    if (!search || search->IsBusy() != 0 || fromCoreString(search->GetSearchKey()) != *key)
        return std::nullopt;
    std::vector<ns::Ref<KLPublicRoomInfo>> rooms;
    const int64_t total = search->GetResultCount();
    // Records without a JID are skipped but still count against count.
    for (int64_t i = 0; i < count && fromIndex + i < total; ++i) {
        // The index stays below the total, so the window is cut at the end: with 50 results, count
        // 20 and fromIndex 40, the records 40 to 49 are read. A start at or past the total gives
        // an empty list, not a missing one.
        const PublicRoom_s* record = search->GetResultAt(static_cast<uint32_t>(fromIndex + i));
        if (!record || record->strJid.empty())
            continue;
        // The search record does not supply membership here, so it is looked up among the groups
        // the messenger knows. A room not found there is marked as not joined.
        ns::Ref<KLSessionGroupAdapter> group = getGroupByID(fromCoreString(record->strJid));
        auto room = ns::make<KLPublicRoomInfo>();
        room->initWithKeloRoom(record);
        room->setAmIInGroup(group && group->amIInGroup());
        rooms.push_back(std::move(room));
    }
    return rooms;
}

bool KLMessengerAdapter::joinPublicRoom(const std::string& jid)
{
    // Joining goes straight to the search object; unlike searching and paging it does not need the
    // wrapper.
    IKeloPublicRoomSearch* search = jid.empty() ? nullptr : publicRoomSearch(getMessenger());
    return search && search->JoinRoom(toCoreString(jid));
}

// --- Blocking, profiles and status text ---------------------------------------------------------

bool KLMessengerAdapter::isUserBlocked(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    return messenger && messenger->IsUserBlocked(toCoreString(jid));
}

bool KLMessengerAdapter::blockContacts(const std::vector<std::string>& jids)
{
    // An empty list is treated like a missing messenger and gives false, so there is no call to
    // the core with nobody to block. unblockContacts follows the same rule.
    IKeloMessenger* messenger = jids.empty() ? nullptr : getMessenger();
    return messenger && messenger->BlockUsers(coreJidList(jids));
}

bool KLMessengerAdapter::unblockContacts(const std::vector<std::string>& jids)
{
    IKeloMessenger* messenger = jids.empty() ? nullptr : getMessenger();
    return messenger && messenger->UnblockUsers(coreJidList(jids));
}

// An empty result can mean that nobody is blocked or that there is no messenger; the return type
// does not tell them apart.
std::vector<std::string> KLMessengerAdapter::getAllBlockContacts()
{
    std::vector<std::string> jids;
    IKeloMessenger* messenger = getMessenger();
    std::vector<CoreString> found;
    if (!messenger)
        return jids;
    messenger->GetBlockedUsers(found);
    for (const CoreString& jid : found) {
        // Empty entries are dropped, since they name no contact that could be shown or unblocked.
        if (!jid.empty())
            jids.push_back(fromCoreString(jid));
    }
    return jids;
}

// Returns the id of the request, not the profile itself; the caller has to keep it to recognise
// the answer.
std::optional<std::string> KLMessengerAdapter::getUserProfile(const std::string& jid)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return std::nullopt;
    CoreString requestId;
    messenger->RequestUserProfile(toCoreString(jid), requestId);
    // Success is judged by the id alone, as the call's own return value is not looked at. Without
    // an id there is nothing to match an answer to, so no value is returned.
    if (requestId.empty())
        return std::nullopt;
    return fromCoreString(requestId);
}

bool KLMessengerAdapter::refreshBuddyBigPicture(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    // The core answers with a number, and only exactly 1 counts as success.
    return messenger && messenger->RefreshBuddyBigPicture(toCoreString(jid)) == 1;
}

bool KLMessengerAdapter::setUserSignature(const std::optional<std::string>& signature, std::string* requestId)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return false;
    CoreString coreRequest;
    // A nil signature is sent as empty text, so nil and an empty string have the same effect. The
    // request id below is written whether or not the core accepted the call.
    const bool result = messenger->SetSignature(toCoreString(signature.value_or("")), coreRequest);
    if (requestId)
        *requestId = fromCoreString(coreRequest);
    return result;
}

void KLMessengerAdapter::refreshBuddyChatAvailableInfo(const std::string& jid)
{
    if (IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger())
        messenger->RefreshBuddyChatAvailable(toCoreString(jid));
}

bool KLMessengerAdapter::isBuddyChatAvailable(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    // Unlike the other yes or no questions here, this one defaults to true: with an empty JID or
    // no messenger the buddy counts as available. Only an answer other than 1 from the core makes
    // it false.
    return !messenger || messenger->IsBuddyChatAvailable(toCoreString(jid)) == 1;
}

bool KLMessengerAdapter::sipNumberMatchedByKey(const std::string& jid, const std::string& nameOrNumber,
                                               const std::string& searchKey)
{
    // Both texts are needed for a match, so an empty one settles the answer before any lookup.
    IKeloMessenger* messenger = searchKey.empty() || nameOrNumber.empty() ? nullptr : getMessenger();
    if (!messenger)
        return false;
    const CoreString coreJid = toCoreString(jid);
    IKeloBuddy* buddy = messenger->GetBuddyByJid(coreJid, false, false);
    // The second lookup, with both flags on, runs only when the plain one finds nobody. If that
    // fails too, the answer is false.
    if (!buddy)
        buddy = messenger->GetBuddyByJid(coreJid, true, true);
    return buddy && buddy->IsSipNumberMatched(toCoreString(nameOrNumber), toCoreString(searchKey));
}

// --- The user's own contact groups ---------------------------------------------------------------

bool KLMessengerAdapter::createCustomBuddyGroupWithName(const std::optional<std::string>& name,
                                                        const std::vector<std::string>& buddyJids,
                                                        std::string* requestId)
{
    // The name is needed but the members are not: a group may be created with an empty list,
    // whereas adding, removing and moving refuse one.
    if (!name || KLUtil::isEmptyString(*name))
        return false;
    return sendCustomGroupRequest(requestId, [&](IKeloMessenger& m, CoreString& request) {
        // An extra output that the core call asks for; its value is not used, and only the request
        // id goes back to the caller.
        CoreString reserved;
        return m.CreateCustomBuddyGroup(toCoreString(*name), coreJidList(buddyJids), reserved, request);
    });
}

bool KLMessengerAdapter::deleteCustomBuddyGroup(const std::string& groupId, std::string* requestId)
{
    if (KLUtil::isEmptyString(groupId))
        return false;
    return sendCustomGroupRequest(requestId, [&](IKeloMessenger& m, CoreString& request) {
        return m.DeleteCustomBuddyGroup(toCoreString(groupId), request);
    });
}

bool KLMessengerAdapter::modifyCustomBuddyGroupName(const std::string& name, const std::string& groupId,
                                                    std::string* requestId)
{
    if (KLUtil::isEmptyString(name) || KLUtil::isEmptyString(groupId))
        return false;
    return sendCustomGroupRequest(requestId, [&](IKeloMessenger& m, CoreString& request) {
        // The order changes here: this method takes the name first, the core takes the group id
        // first. Both are strings, so a swap would still compile.
        return m.RenameCustomBuddyGroup(toCoreString(groupId), toCoreString(name), request);
    });
}

bool KLMessengerAdapter::addBuddiesToCustomBuddyGroup(const std::vector<std::string>& buddyJids,
                                                      const std::string& groupId, std::string* requestId)
{
    // Both checks come before the messenger is fetched, so a refused call sends nothing and leaves
    // requestId as it was.
    if (KLUtil::isEmptyString(groupId) || buddyJids.empty())
        return false;
    return sendCustomGroupRequest(requestId, [&](IKeloMessenger& m, CoreString& request) {
        return m.AddBuddiesToCustomGroup(coreJidList(buddyJids), toCoreString(groupId), request);
    });
}

bool KLMessengerAdapter::removeBuddiesToCustomBuddyGroup(const std::vector<std::string>& buddyJids,
                                                         const std::string& groupId, std::string* requestId)
{
    if (KLUtil::isEmptyString(groupId) || buddyJids.empty())
        return false;
    return sendCustomGroupRequest(requestId, [&](IKeloMessenger& m, CoreString& request) {
        return m.RemoveBuddiesFromCustomGroup(coreJidList(buddyJids), toCoreString(groupId), request);
    });
}

bool KLMessengerAdapter::moveBuddiesToCustomBuddyGroup(const std::vector<std::string>& buddyJids,
                                                       const std::string& fromGroup, const std::string& groupId,
                                                       std::string* requestId)
{
    // All three inputs are needed. The two group ids are tested only for being empty, not for
    // being different, so a move within one group is left to the core.
    if (KLUtil::isEmptyString(fromGroup) || KLUtil::isEmptyString(groupId) || buddyJids.empty())
        return false;
    return sendCustomGroupRequest(requestId, [&](IKeloMessenger& m, CoreString& request) {
        // The source group goes before the target group; as both have the same type, only this
        // order tells the core which way the buddies move.
        return m.MoveBuddiesToCustomGroup(coreJidList(buddyJids), toCoreString(fromGroup), toCoreString(groupId),
                                          request);
    });
}
