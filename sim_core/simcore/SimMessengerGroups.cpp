// The simulated messenger's groups and channels, contact groups and
// requests, the block list and the user's own contact groups
// (SimMessenger.h describes the model's rules).
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimSubscribeRequest.h"

#include "core/IKeloMessengerUI.h"
#include "ns/Date.h"
#include "ns/RunLoop.h"

#include <algorithm>

namespace simcore {

namespace {

using CoreText = Rnx::CStringT<char>;
using CoreList = std::vector<CoreText>;

// The channel flag bit that keeps a channel to the organisation, and the
// error MakeGroup gives when an outsider is among its members.
constexpr uint64_t kOrgOnlyFlag = 0x4;
constexpr int32_t kOutsiderRefused = 2;
// What an addition past a group's member limit answers.
constexpr int32_t kMemberLimitReached = 40;

ns::Value groupText(const CoreText& text)
{
    return ns::Value(std::string(text));
}

ns::Value groupList(const CoreList& list)
{
    ns::Array values;
    for (const CoreText& item : list)
        values.push_back(groupText(item));
    return ns::Value(std::move(values));
}

Rnx::Time simNow()
{
    return Rnx::Time(int64_t(ns::Date::now().timeIntervalSince1970() * 1000));
}

void addExpanded(std::vector<std::string>& list, const std::string& id, bool expanded)
{
    const auto at = std::find(list.begin(), list.end(), id);
    if (expanded && at == list.end())
        list.push_back(id);
    if (!expanded && at != list.end())
        list.erase(at);
}

bool holdsText(const std::vector<std::string>& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The core decides rights: in a channel only its owner and administrators
// rename it, change its options and add or remove members; in a plain
// group chat (bit 0x10 without 0x08) every member may.
bool mayManageGroup(const SimGroup& group, const CoreText& me)
{
    if (!group.data.inGroup)
        return false;
    const bool room = (group.data.flag & 0x8) != 0 || (group.data.flag & 0x10) == 0;
    return !room || group.data.owner == me || group.data.admins.count(me) != 0;
}

} // namespace

// --- Pending contacts ---------------------------------------------------------------------------

std::vector<SimBuddy*> SimPendingBuddyList::pending()
{
    std::vector<SimBuddy*> found;
    for (size_t i = 0; i < messenger_.subscribeRequestCount(); ++i) {
        SimSubscribeRequest* request = messenger_.subscribeRequestAt(i);
        if (request->status == 0 && request->type == 0)
            found.push_back(&messenger_.contact(std::string(request->jid)));
    }
    return found;
}

uint32_t SimPendingBuddyList::GetCount()
{
    core_.recorder().recordNamed(kInterface, 0, 0, "GetCount", {});
    return uint32_t(pending().size());
}

IKeloBuddy* SimPendingBuddyList::GetBuddyAt(uint32_t index, Rnx::CStringT<char>& extra)
{
    core_.recorder().recordNamed(kInterface, 0, 1, "GetBuddyAt", {ns::Value(int64_t{index})});
    const std::vector<SimBuddy*> found = pending();
    if (index >= found.size())
        return nullptr;
    extra = found[index]->jid;
    return found[index];
}

// --- Later answers ------------------------------------------------------------------------------

void SimMessenger::answerLater(std::function<void(ns_kelo_messager::IKeloMessengerUI&)> answer)
{
    std::weak_ptr<int> alive = searchToken_;
    ns::RunLoop::main().async([this, alive, answer = std::move(answer)] {
        if (!alive.expired() && uiSink_)
            answer(*uiSink_);
    });
}

std::string SimMessenger::nextGroupRequest()
{
    return "sim-grp-" + std::to_string(++groupRequests_);
}

// --- Contacts and requests ------------------------------------------------------------------------

bool SimMessenger::AddBuddyByEmail(const Rnx::CStringT<char>& email)
{
    record(40, "AddBuddyByEmail", {groupText(email)});
    return !email.empty() && core_.answerFor(kInterface, 0, 40, ns::Value(true)).toBool();
}

bool SimMessenger::AddSameOrgBuddy(const Rnx::CStringT<char>& jid)
{
    record(41, "AddSameOrgBuddy", {groupText(jid)});
    return !jid.empty() && core_.answerFor(kInterface, 0, 41, ns::Value(true)).toBool();
}

IKeloPendingBuddyList* SimMessenger::GetPendingBuddyList()
{
    record(47, "GetPendingBuddyList");
    if (!core_.answerFor(kInterface, 0, 47, ns::Value(true)).toBool())
        return nullptr;
    if (!pendingList_)
        pendingList_ = std::make_unique<SimPendingBuddyList>(core_, *this);
    return pendingList_.get();
}

IKeloPublicRoomSearch* SimMessenger::GetPublicRoomSearch()
{
    record(48, "GetPublicRoomSearch");
    return core_.answerFor(kInterface, 0, 48, ns::Value(true)).toBool() ? publicRoomSearch_.get() : nullptr;
}

bool SimMessenger::AckBuddySubscribe(const Rnx::CStringT<char>& jid, bool accept)
{
    record(49, "AckBuddySubscribe", {groupText(jid), ns::Value(accept)});
    bool answered = false;
    for (auto& request : requests_) {
        if (request->jid == jid && request->status == 0) {
            request->status = accept ? 1 : 2;
            answered = true;
        }
    }
    if (answered && accept)
        change(contact(jid), [](SimBuddy& b) {
            b.listed = true;
            b.pending = false;
            b.myContact = true;
        });
    return answered;
}

int32_t SimMessenger::RefreshBuddyBigPicture(const Rnx::CStringT<char>& jid)
{
    record(62, "RefreshBuddyBigPicture", {groupText(jid)});
    return findContact(jid) && bigPictureRefreshes ? 1 : 0;
}

uint32_t SimMessenger::GetUnreadRequestCount()
{
    record(197, "GetUnreadRequestCount");
    return unreadRequests_;
}

uint32_t SimMessenger::GetPendingRequestCount(int32_t kind)
{
    record(198, "GetPendingRequestCount", {ns::Value(int64_t{kind})});
    uint32_t count = 0;
    for (const auto& request : requests_)
        count += request->status == 0 && request->type == kind ? 1 : 0;
    return count;
}

uint32_t SimMessenger::GetSubscribeRequestCount()
{
    record(199, "GetSubscribeRequestCount");
    return uint32_t(requests_.size());
}

IKeloSubscribeRequest* SimMessenger::GetSubscribeRequestAt(uint32_t index)
{
    record(200, "GetSubscribeRequestAt", {ns::Value(int64_t{index})});
    return subscribeRequestAt(index);
}

bool SimMessenger::DeleteSubscribeRequest(uint32_t index)
{
    record(201, "DeleteSubscribeRequest", {ns::Value(int64_t{index})});
    if (index >= requests_.size())
        return false;
    unreadRequests_ -= requests_[index]->read_ ? 0 : 1;
    deletedRequests_.push_back(std::move(requests_[index]));
    requests_.erase(requests_.begin() + index);
    return true;
}

// --- Contact groups ---------------------------------------------------------------------------------

uint32_t SimMessenger::GetBuddyGroupCount()
{
    record(76, "GetBuddyGroupCount");
    return uint32_t(buddyGroupList_.size());
}

IKeloBuddyGroup* SimMessenger::GetBuddyGroupAt(uint32_t index)
{
    record(77, "GetBuddyGroupAt", {ns::Value(int64_t{index})});
    return index < buddyGroupList_.size() ? buddyGroupList_[index] : nullptr;
}

IKeloBuddyGroup* SimMessenger::GetBuddyGroupByID(const Rnx::CStringT<char>& groupId)
{
    record(78, "GetBuddyGroupByID", {groupText(groupId)});
    const auto found = groups_.find(groupId);
    return found == groups_.end() ? nullptr : found->second.get();
}

IKeloBuddyGroup* SimMessenger::GetBuddyGroupByXmppID(const Rnx::CStringT<char>& xmppId)
{
    record(79, "GetBuddyGroupByXmppID", {groupText(xmppId)});
    if (xmppId.empty())
        return nullptr;
    for (SimBuddyGroup* group : buddyGroupList_) {
        if (group->xmppId == xmppId)
            return group;
    }
    return nullptr;
}

IKeloBuddyGroup* SimMessenger::GetFavoriteBuddyGroup()
{
    record(82, "GetFavoriteBuddyGroup");
    const auto found = groups_.find("Favorites");
    return found == groups_.end() ? nullptr : found->second.get();
}

bool SimMessenger::GetRoomDevices(std::vector<IKeloBuddy*>& devices)
{
    record(87, "GetRoomDevices");
    for (SimBuddy* buddy : buddyList_) {
        if (buddy->roomDevice)
            devices.push_back(buddy);
    }
    return !devices.empty();
}

// --- Groups and channels ------------------------------------------------------------------------------

bool SimMessenger::IsLargeGroup()
{
    record(86, "IsLargeGroup");
    return largeGroup;
}

uint32_t SimMessenger::GetGroupCount()
{
    record(88, "GetGroupCount");
    return uint32_t(groupList_.size());
}

IKeloGroup* SimMessenger::GetGroupAt(uint32_t index)
{
    record(89, "GetGroupAt", {ns::Value(int64_t{index})});
    return index < groupList_.size() ? groupList_[index] : nullptr;
}

bool SimMessenger::CheckGroupNameIsExist(const Rnx::CStringT<char>& name)
{
    record(93, "CheckGroupNameIsExist", {groupText(name)});
    return std::any_of(groupList_.begin(), groupList_.end(),
                       [&name](SimGroup* group) { return !name.empty() && group->data.name == name; });
}

bool SimMessenger::MakeGroup(const GroupCreateInfo_s& info, Rnx::CStringT<char>& requestId,
                             Rnx::CStringT<char>& groupId, int32_t& error)
{
    record(94, "MakeGroup",
           {groupList(info.memberJids), groupText(info.strName), groupText(info.strSecond), ns::Value(info.nType)});
    const ns::Value answer = core_.answerFor(kInterface, 0, 94, ns::Value(true));
    error = answer.type() == ns::Value::Type::Bool ? 0 : answer.toInt32();
    if (error == 0 && CheckGroupNameIsExist(info.strName))
        error = 1;
    // A channel kept to the organisation (its flag's 0x4 bit: private
    // organisation-only or public) takes company contacts only, whoever asks.
    if (error == 0 && (uint64_t(info.nType) & kOrgOnlyFlag) != 0) {
        for (const CoreText& jid : info.memberJids) {
            if (jid.empty() || jid == myself_->jid)
                continue;
            const SimBuddy* member = findContact(jid);
            if (!member || !member->companyContact) {
                error = kOutsiderRefused;
                break;
            }
        }
    }
    if (error != 0 || (answer.type() == ns::Value::Type::Bool && !answer.toBool()))
        return false;
    const std::string request = nextGroupRequest();
    const std::string id = "sim-channel-" + std::to_string(++channelsMade_) + "@conference.xmpp.corvane.example";
    requestId = request;
    groupId = CoreText();
    SimGroup& made = group(id);
    made.data.name = info.strName;
    made.data.owner = myself_->jid;
    made.data.flag = uint64_t(info.nType);
    made.data.inGroup = true;
    made.data.members = {myself_.get()};
    // Its conversation is a group's, as the server makes it with the channel.
    session(id).data.group = true;
    ns_kelo_messager::GroupOperation_s operation;
    operation.strActorID = myself_->jid;
    operation.strActorName = myself_->screenName;
    operation.strGroupID = id;
    for (const CoreText& jid : info.memberJids) {
        if (jid.empty() || jid == myself_->jid)
            continue;
        SimBuddy& member = contact(jid);
        made.data.members.push_back(&member);
        operation.members.push_back({member.jid, member.screenName});
    }
    operation.time = simNow();
    operation.strRequestID = request;
    operation.strMessageID = request;
    operation.nServerSideTime = uint64_t(operation.time.GetValue());
    answerLater([operation](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnGroupCreated(operation); });
    return true;
}

namespace {

// How the core takes a leave, disband or admin request, from the script's
// answer for its slot: refused at once ("no"), accepted and never answered
// ("-"), answered later with that result (a whole number), or answered
// later with success (unset or "yes").
struct GroupRequestAnswer {
    bool refused = false;
    bool silent = false;
    int32_t result = 0;
};

GroupRequestAnswer groupRequestAnswer(const SimCore& core, int slot)
{
    const ns::Value answer = core.answerFor(SimMessenger::kInterface, 0, slot, ns::Value(true));
    GroupRequestAnswer taken;
    if (answer.type() == ns::Value::Type::Bool)
        taken.refused = !answer.toBool();
    else if (answer.isString())
        taken.silent = true;
    else
        taken.result = answer.toInt32();
    return taken;
}

} // namespace

bool SimMessenger::DeleteGroup(const Rnx::CStringT<char>& groupId)
{
    record(96, "DeleteGroup", {groupText(groupId)});
    SimGroup* found = findGroup(groupId);
    const GroupRequestAnswer answer = groupRequestAnswer(core_, 96);
    if (!found || !found->data.inGroup || answer.refused)
        return false;
    if (answer.silent)
        return true;
    // A failed leave keeps me in the group.
    if (answer.result == 0)
        found->data.inGroup = false;
    const CoreText me = myself_->jid, id = groupId;
    const Rnx::Time time = simNow();
    const int32_t result = answer.result;
    answerLater([me, id, time, result](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnGroupLeft(result, me, id, time); });
    return true;
}

bool SimMessenger::AddBuddiesToGroup(const Rnx::CStringT<char>& groupId, const std::vector<Rnx::CStringT<char>>& jids,
                                     Rnx::CStringT<char>& requestId)
{
    record(98, "AddBuddiesToGroup", {groupText(groupId), groupList(jids)});
    SimGroup* found = findGroup(groupId);
    if (!found || jids.empty() || !mayManageGroup(*found, myself_->jid))
        return false;
    const std::string request = nextGroupRequest();
    requestId = request;
    ns_kelo_messager::GroupOperation_s operation;
    operation.strActorID = myself_->jid;
    operation.strActorName = myself_->screenName;
    operation.strGroupID = groupId;
    std::vector<SimBuddy*> joining;
    for (const CoreText& jid : jids) {
        SimBuddy& member = contact(jid);
        const auto& members = found->data.members;
        if (std::find(members.begin(), members.end(), &member) == members.end() &&
            std::find(joining.begin(), joining.end(), &member) == joining.end())
            joining.push_back(&member);
        operation.members.push_back({member.jid, member.screenName});
    }
    // Past the group's limit nobody joins, and the answer says the limit.
    const uint32_t limit = found->data.memberLimit;
    if (limit > 0 && found->data.members.size() + joining.size() > limit) {
        operation.nResult = kMemberLimitReached;
        operation.nMaxCount = limit;
    } else {
        found->data.members.insert(found->data.members.end(), joining.begin(), joining.end());
    }
    operation.time = simNow();
    operation.strRequestID = request;
    operation.strMessageID = request;
    operation.nServerSideTime = uint64_t(operation.time.GetValue());
    answerLater([operation](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnGroupMembersAdded(operation); });
    return true;
}

bool SimMessenger::RemoveBuddiesFromGroup(const Rnx::CStringT<char>& groupId,
                                          const std::vector<Rnx::CStringT<char>>& jids)
{
    record(100, "RemoveBuddiesFromGroup", {groupText(groupId), groupList(jids)});
    SimGroup* found = findGroup(groupId);
    if (!found || jids.empty() || !mayManageGroup(*found, myself_->jid))
        return false;
    ns_kelo_messager::GroupOperation_s operation;
    operation.strActorID = myself_->jid;
    operation.strActorName = myself_->screenName;
    operation.strGroupID = groupId;
    for (const CoreText& jid : jids) {
        SimBuddy* member = findContact(jid);
        auto& members = found->data.members;
        if (member)
            members.erase(std::remove(members.begin(), members.end(), member), members.end());
        operation.members.push_back({jid, member ? member->screenName : CoreText()});
    }
    operation.time = simNow();
    operation.strMessageID = nextGroupRequest();
    operation.nServerSideTime = uint64_t(operation.time.GetValue());
    answerLater([operation](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnGroupMembersRemoved(operation); });
    return true;
}

bool SimMessenger::AdminDisbandGroup(const Rnx::CStringT<char>& groupId)
{
    record(101, "AdminDisbandGroup", {groupText(groupId)});
    SimGroup* found = findGroup(groupId);
    const GroupRequestAnswer answer = groupRequestAnswer(core_, 101);
    if (!found || !mayManageGroup(*found, myself_->jid) || answer.refused)
        return false;
    if (answer.silent)
        return true;
    if (answer.result == 0)
        found->data.inGroup = false;
    const CoreText me = myself_->jid, id = groupId;
    const Rnx::Time time = simNow();
    const int32_t result = answer.result;
    answerLater([me, id, time, result](ns_kelo_messager::IKeloMessengerUI& sink) {
        sink.OnGroupDisbanded(result, me, id, 0, time);
    });
    return true;
}

namespace {

bool assignAdmins(SimMessenger& messenger, SimGroup* found, const CoreText& groupId, const CoreList& jids,
                  ns_kelo_messager::GroupOperation_s& operation, bool takesEffect)
{
    if (!found || jids.empty() || !mayManageGroup(*found, messenger.myself().jid))
        return false;
    operation.strActorID = messenger.myself().jid;
    operation.strActorName = messenger.myself().screenName;
    operation.strGroupID = groupId;
    for (const CoreText& jid : jids) {
        if (takesEffect)
            found->data.admins.insert(jid);
        SimBuddy* member = messenger.findContact(jid);
        operation.members.push_back({jid, member ? member->screenName : CoreText()});
    }
    operation.time = simNow();
    operation.nServerSideTime = uint64_t(operation.time.GetValue());
    return true;
}

} // namespace

bool SimMessenger::AssignGroupAdmins(const Rnx::CStringT<char>& groupId, const std::vector<Rnx::CStringT<char>>& jids)
{
    record(102, "AssignGroupAdmins", {groupText(groupId), groupList(jids)});
    const GroupRequestAnswer answer = groupRequestAnswer(core_, 102);
    ns_kelo_messager::GroupOperation_s operation;
    if (answer.refused || !assignAdmins(*this, findGroup(groupId), groupId, jids, operation, answer.result == 0 && !answer.silent))
        return false;
    if (answer.silent)
        return true;
    operation.nResult = answer.result;
    operation.strMessageID = nextGroupRequest();
    answerLater([operation](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnGroupAdminsAssigned(operation); });
    return true;
}

bool SimMessenger::AssignGroupAdminsV2(const Rnx::CStringT<char>& groupId,
                                       const std::vector<Rnx::CStringT<char>>& jids)
{
    record(103, "AssignGroupAdminsV2", {groupText(groupId), groupList(jids)});
    const GroupRequestAnswer answer = groupRequestAnswer(core_, 103);
    ns_kelo_messager::GroupOperation_s operation;
    if (answer.refused || !assignAdmins(*this, findGroup(groupId), groupId, jids, operation, answer.result == 0 && !answer.silent))
        return false;
    if (answer.silent)
        return true;
    operation.nResult = answer.result;
    operation.strMessageID = nextGroupRequest();
    answerLater([operation](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnGroupAdminsAssigned(operation); });
    return true;
}

bool SimMessenger::ModifyGroupProperty(const Rnx::CStringT<char>& groupId, const GroupOption_s& option,
                                       Rnx::CStringT<char>& requestId)
{
    record(106, "ModifyGroupProperty",
           {groupText(groupId), groupText(option.strName), ns::Value(int64_t{option.nFlag1}),
            ns::Value(int64_t{option.nFlag2}), ns::Value(int64_t{option.nFlag3}), ns::Value(int64_t{option.nFlag4})});
    SimGroup* found = findGroup(groupId);
    if (!found || !mayManageGroup(*found, myself_->jid) || !core_.answerFor(kInterface, 0, 106, ns::Value(true)).toBool())
        return false;
    const std::string request = nextGroupRequest();
    requestId = request;
    ns_kelo_messager::GroupModify_s modify;
    modify.bNameChanged = !option.strName.empty() && option.strName != found->data.name;
    if (!option.strName.empty())
        found->data.name = option.strName;
    modify.strActorID = myself_->jid;
    modify.strActorName = myself_->screenName;
    modify.strGroupID = groupId;
    modify.strMessageID = request;
    modify.strNewName = found->data.name;
    modify.strRequestID = request;
    modify.time = simNow();
    modify.nServerSideTime = uint64_t(modify.time.GetValue());
    modify.nFlag = int64_t(found->data.flag);
    answerLater([modify](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnGroupModified(0, modify); });
    return true;
}

void SimMessenger::RefreshBuddyChatAvailable(const Rnx::CStringT<char>& jid)
{
    record(107, "RefreshBuddyChatAvailable", {groupText(jid)});
}

int32_t SimMessenger::IsBuddyChatAvailable(const Rnx::CStringT<char>& jid)
{
    record(109, "IsBuddyChatAvailable", {groupText(jid)});
    return chatUnavailable.count(jid) ? 0 : 1;
}

bool SimMessenger::IsGroupExpanded(const Rnx::CStringT<char>& groupId)
{
    record(135, "IsGroupExpanded", {groupText(groupId)});
    return holdsText(expandedGroups, groupId);
}

bool SimMessenger::IsGroupChatExpanded(const Rnx::CStringT<char>& groupId)
{
    record(136, "IsGroupChatExpanded", {groupText(groupId)});
    return holdsText(expandedGroupChats, groupId);
}

bool SimMessenger::GetExpandedGroups(std::vector<Rnx::CStringT<char>>& groupIds)
{
    record(137, "GetExpandedGroups");
    groupIds.assign(expandedGroups.begin(), expandedGroups.end());
    return core_.answerFor(kInterface, 0, 137, ns::Value(true)).toBool();
}

bool SimMessenger::GetExpandedGroupChats(std::vector<Rnx::CStringT<char>>& groupIds)
{
    record(138, "GetExpandedGroupChats");
    groupIds.assign(expandedGroupChats.begin(), expandedGroupChats.end());
    return core_.answerFor(kInterface, 0, 138, ns::Value(true)).toBool();
}

bool SimMessenger::ExpandGroup(const Rnx::CStringT<char>& groupId, bool expanded)
{
    record(139, "ExpandGroup", {groupText(groupId), ns::Value(expanded)});
    addExpanded(expandedGroups, groupId, expanded);
    return true;
}

bool SimMessenger::ExpandGroupChat(const Rnx::CStringT<char>& groupId, bool expanded)
{
    record(140, "ExpandGroupChat", {groupText(groupId), ns::Value(expanded)});
    addExpanded(expandedGroupChats, groupId, expanded);
    return true;
}

bool SimMessenger::IsSavedGroupToContacts(const Rnx::CStringT<char>& groupId)
{
    record(153, "IsSavedGroupToContacts", {groupText(groupId)});
    return savedGroups.count(groupId) != 0;
}

bool SimMessenger::SetSaveGroupToContacts(const Rnx::CStringT<char>& groupId, bool saved)
{
    record(154, "SetSaveGroupToContacts", {groupText(groupId), ns::Value(saved)});
    if (!findGroup(groupId))
        return false;
    if (saved)
        savedGroups.insert(groupId);
    else
        savedGroups.erase(groupId);
    return true;
}

// --- Blocking, status text and profiles ------------------------------------------------------------

bool SimMessenger::GetBlockedUsers(std::vector<Rnx::CStringT<char>>& jids)
{
    record(165, "GetBlockedUsers");
    jids.assign(blocked.begin(), blocked.end());
    return true;
}

bool SimMessenger::IsUserBlocked(const Rnx::CStringT<char>& jid)
{
    record(166, "IsUserBlocked", {groupText(jid)});
    return holdsText(blocked, jid);
}

bool SimMessenger::BlockUsers(const std::vector<Rnx::CStringT<char>>& jids)
{
    record(167, "BlockUsers", {groupList(jids)});
    if (jids.empty() || !core_.answerFor(kInterface, 0, 167, ns::Value(true)).toBool())
        return false;
    for (const CoreText& jid : jids)
        addExpanded(blocked, jid, true);
    answerLater([jids](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnUsersBlocked(jids); });
    return true;
}

bool SimMessenger::UnblockUsers(const std::vector<Rnx::CStringT<char>>& jids)
{
    record(168, "UnblockUsers", {groupList(jids)});
    if (jids.empty() || !core_.answerFor(kInterface, 0, 168, ns::Value(true)).toBool())
        return false;
    for (const CoreText& jid : jids)
        addExpanded(blocked, jid, false);
    answerLater([jids](ns_kelo_messager::IKeloMessengerUI& sink) { sink.OnUsersUnblocked(jids); });
    return true;
}

bool SimMessenger::SetSignature(const Rnx::CStringT<char>& text, Rnx::CStringT<char>& requestId)
{
    record(170, "SetSignature", {groupText(text)});
    if (!core_.answerFor(kInterface, 0, 170, ns::Value(true)).toBool())
        return false;
    myself_->statusText = text;
    requestId = "sim-sign-" + std::to_string(++profileRequests_);
    return true;
}

void SimMessenger::RequestUserProfile(const Rnx::CStringT<char>& jid, Rnx::CStringT<char>& requestId)
{
    record(171, "RequestUserProfile", {groupText(jid)});
    if (!jid.empty())
        requestId = "sim-profile-" + std::to_string(++profileRequests_);
}

// --- The user's own contact groups ----------------------------------------------------------------

namespace {

std::string nextCustomRequest(uint64_t& counter)
{
    return "sim-cg-req-" + std::to_string(++counter);
}

// What a custom-group request slot answers: refused ("no"), accepted with
// a fresh request id (the default, "yes") or with the text given as its id
// ("-" accepts it without one).
enum class CustomAnswer { Refused, Fresh, Given };
CustomAnswer customRequestAnswer(const SimCore& core, int slot, std::string& given)
{
    const ns::Value answer = core.answerFor(SimMessenger::kInterface, 0, slot, ns::Value(true));
    if (answer.type() == ns::Value::Type::String) {
        given = answer.toString();
        return CustomAnswer::Given;
    }
    return answer.toBool() ? CustomAnswer::Fresh : CustomAnswer::Refused;
}

// Fills the request id of an accepted request; false when refused.
bool answerCustomRequest(const SimCore& core, int slot, uint64_t& counter, Rnx::CStringT<char>& requestId)
{
    std::string given;
    switch (customRequestAnswer(core, slot, given)) {
    case CustomAnswer::Refused:
        return false;
    case CustomAnswer::Given:
        requestId = given;
        return true;
    case CustomAnswer::Fresh:
        break;
    }
    requestId = nextCustomRequest(counter);
    return true;
}

void addMembers(std::vector<std::string>& members, const CoreList& jids)
{
    for (const CoreText& jid : jids) {
        if (!holdsText(members, jid))
            members.push_back(jid);
    }
}

void removeMembers(std::vector<std::string>& members, const CoreList& jids)
{
    for (const CoreText& jid : jids)
        members.erase(std::remove(members.begin(), members.end(), std::string(jid)), members.end());
}

} // namespace

bool SimMessenger::CreateCustomBuddyGroup(const Rnx::CStringT<char>& name, const std::vector<Rnx::CStringT<char>>& jids,
                                          Rnx::CStringT<char>& reserved, Rnx::CStringT<char>& requestId)
{
    record(255, "CreateCustomBuddyGroup", {groupText(name), groupList(jids)});
    if (name.empty() || !answerCustomRequest(core_, 255, customGroupRequests_, requestId))
        return false;
    const std::string id = "sim-cg-" + std::to_string(customGroups.size() + 1);
    CustomGroup& made = customGroups[id];
    made.name = name;
    addMembers(made.members, jids);
    reserved = id;
    return true;
}

bool SimMessenger::DeleteCustomBuddyGroup(const Rnx::CStringT<char>& groupId, Rnx::CStringT<char>& requestId)
{
    record(256, "DeleteCustomBuddyGroup", {groupText(groupId)});
    adoptCustomBuddyGroup(groupId);
    if (!customGroups.count(groupId) || !answerCustomRequest(core_, 256, customGroupRequests_, requestId))
        return false;
    customGroups.erase(groupId);
    // The listed group goes with it (its record stays owned until the end).
    if (SimBuddyGroup* listed = customBuddyGroupFor(groupId))
        buddyGroupList_.erase(std::remove(buddyGroupList_.begin(), buddyGroupList_.end(), listed),
                              buddyGroupList_.end());
    return true;
}

bool SimMessenger::RenameCustomBuddyGroup(const Rnx::CStringT<char>& groupId, const Rnx::CStringT<char>& name,
                                          Rnx::CStringT<char>& requestId)
{
    record(257, "RenameCustomBuddyGroup", {groupText(groupId), groupText(name)});
    adoptCustomBuddyGroup(groupId);
    const auto found = customGroups.find(groupId);
    if (found == customGroups.end() || name.empty())
        return false;
    if (!answerCustomRequest(core_, 257, customGroupRequests_, requestId))
        return false;
    found->second.name = name;
    // The listed group takes the new name too.
    if (SimBuddyGroup* listed = customBuddyGroupFor(groupId))
        listed->name = name;
    return true;
}

bool SimMessenger::AddBuddiesToCustomGroup(const std::vector<Rnx::CStringT<char>>& jids,
                                           const Rnx::CStringT<char>& groupId, Rnx::CStringT<char>& requestId)
{
    record(258, "AddBuddiesToCustomGroup", {groupList(jids), groupText(groupId)});
    adoptCustomBuddyGroup(groupId);
    const auto found = customGroups.find(groupId);
    if (found == customGroups.end())
        return false;
    if (!answerCustomRequest(core_, 258, customGroupRequests_, requestId))
        return false;
    addMembers(found->second.members, jids);
    mirrorCustomBuddyGroup(groupId);
    return true;
}

bool SimMessenger::RemoveBuddiesFromCustomGroup(const std::vector<Rnx::CStringT<char>>& jids,
                                                const Rnx::CStringT<char>& groupId, Rnx::CStringT<char>& requestId)
{
    record(259, "RemoveBuddiesFromCustomGroup", {groupList(jids), groupText(groupId)});
    adoptCustomBuddyGroup(groupId);
    const auto found = customGroups.find(groupId);
    if (found == customGroups.end())
        return false;
    if (!answerCustomRequest(core_, 259, customGroupRequests_, requestId))
        return false;
    removeMembers(found->second.members, jids);
    mirrorCustomBuddyGroup(groupId);
    return true;
}

bool SimMessenger::MoveBuddiesToCustomGroup(const std::vector<Rnx::CStringT<char>>& jids,
                                            const Rnx::CStringT<char>& sourceGroupId,
                                            const Rnx::CStringT<char>& targetGroupId, Rnx::CStringT<char>& requestId)
{
    record(260, "MoveBuddiesToCustomGroup", {groupList(jids), groupText(sourceGroupId), groupText(targetGroupId)});
    adoptCustomBuddyGroup(sourceGroupId);
    adoptCustomBuddyGroup(targetGroupId);
    const auto source = customGroups.find(sourceGroupId);
    const auto target = customGroups.find(targetGroupId);
    if (source == customGroups.end() || target == customGroups.end())
        return false;
    if (!answerCustomRequest(core_, 260, customGroupRequests_, requestId))
        return false;
    removeMembers(source->second.members, jids);
    addMembers(target->second.members, jids);
    mirrorCustomBuddyGroup(sourceGroupId);
    mirrorCustomBuddyGroup(targetGroupId);
    return true;
}

SimBuddyGroup* SimMessenger::customBuddyGroupFor(const std::string& groupId)
{
    if (groupId.empty())
        return nullptr;
    for (SimBuddyGroup* group : buddyGroupList_)
        if (group && group->type == kCustomBuddyGroupType &&
            (std::string(group->xmppId) == groupId || std::string(group->id) == groupId))
            return group;
    return nullptr;
}

void SimMessenger::adoptCustomBuddyGroup(const std::string& groupId)
{
    if (customGroups.count(groupId))
        return;
    SimBuddyGroup* group = customBuddyGroupFor(groupId);
    if (!group)
        return;
    CustomGroup& adopted = customGroups[groupId];
    adopted.name = group->name;
    for (const SimBuddy* member : group->members)
        if (member)
            adopted.members.push_back(member->jid);
}

void SimMessenger::mirrorCustomBuddyGroup(const std::string& groupId)
{
    SimBuddyGroup* group = customBuddyGroupFor(groupId);
    const auto found = customGroups.find(groupId);
    if (!group || found == customGroups.end())
        return;
    group->members.clear();
    for (const std::string& jid : found->second.members)
        group->members.push_back(&contact(jid));
}

} // namespace simcore
