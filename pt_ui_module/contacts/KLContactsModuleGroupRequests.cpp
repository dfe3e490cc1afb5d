// The user's own contact groups: the requests that create, rename and
// delete them and add, copy, move and remove members; their results with
// the follow-ups prepared for them; the core's notifications; the look-ups
// and the name check.
#include "contacts/KLContactsModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "frame/KLCallbackImpl.h"
#include "frame/PTModuleTrace.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Format.h"
#include "ns/String.h"

#include <algorithm>
#include <array>

namespace {

// Looked up again by each method that needs it, and null when the adapter has none, so each caller
// checks before use.
KLMessengerAdapter* groupMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// What each action of the core is to the module.
struct GroupActionRow {
    // The core's action code, the key this table is searched by.
    int32_t action;
    // What currentOpeateType() answers during delivery. It is not the action code throughout: a
    // remove is action 5 but type 7, because 5 stands for kOperationCopy here. Type 7 is also
    // kOperationRemoveAfter.
    int operateType;
    const char* listenerType;
    // Localisation key of the operation's general failure text, used for refusals, time-outs and
    // results without a limit message of their own.
    const char* errorKey;
};
// One row per GroupAction. The size is written out, so it must change with the rows: with a row
// too few, the array would end in a zeroed row that matches action 0 and has null strings.
constexpr std::array<GroupActionRow, 6> kGroupActions{{
    {KLContactsModule::kActionCreate, 1, KLContactsModule::kGroupAdd, "LN_Create_a_Contact_Group_Error_43362"},
    {KLContactsModule::kActionRename, 2, KLContactsModule::kGroupUpdate, "LN_Rename_Contact_Group_Error_43362"},
    {KLContactsModule::kActionDelete, 3, KLContactsModule::kGroupsRemove, "LN_Delete_Contact_Group_Error_43362"},
    {KLContactsModule::kActionAdd, 4, KLContactsModule::kGroupMembersAdd, "LN_Add_Contact_Error_43362"},
    {KLContactsModule::kActionRemove, 7, KLContactsModule::kGroupMembersRemove, "LN_Remove_Contact_Error_43362"},
    {KLContactsModule::kActionMove, 6, KLContactsModule::kGroupMembersMove, "LN_Move_Contact_Error_43362"},
}};

// Answers a pointer into the static table, valid for the whole run, or null for an action the
// table lacks. Callers use that null to tell an unknown action.
const GroupActionRow* groupActionRow(int32_t action)
{
    for (const GroupActionRow& row : kGroupActions)
        if (row.action == action)
            return &row;
    return nullptr;
}

ns::Error groupError(int64_t code, const std::string& text)
{
    return ns::Error{KLContactsModule::kGroupErrorDomain, code, text};
}

// The general error of an action: code 0 and the text of its row, localised at the time of the
// call. An unknown action gets an empty text.
ns::Error groupActionError(int32_t action)
{
    const GroupActionRow* row = groupActionRow(action);
    return groupError(0, row ? KXBundleHelper::localizedString(row->errorKey) : std::string());
}

// Wraps JIDs for completions and listeners. No JIDs give an empty array rather than the nil value
// that group events carry.
ns::Value jidsValue(const std::vector<std::string>& jids)
{
    return ns::Value(ns::Array(jids.begin(), jids.end()));
}

// Trace text of a list: two ids give "[a,b]", none gives "[]".
std::string groupTraceIds(const std::vector<std::string>& ids)
{
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + ids[i];
    return text + "]";
}

// Names of the built-in sections, localised; "Apps" stands as it is.
constexpr const char* kBuiltInGroupNameKeys[] = {"LN_Contact_Request_NewIM", "LN_Starred_NewIM",
                                                 "LN_Contact_External_43362", "Company Contacts",
                                                 "Auto Answer Group", "Kelo Rooms", "Phone Contacts"};
// Compared directly, not looked up as a localisation key. The check lowers both sides, so "APPS"
// is taken too.
constexpr const char* kAppsGroupName = "Apps";
// Core group types the name check passes over, and the rooms' prefix.
constexpr int32_t kNameCheckSkippedTypes[] = {0, 4, 50, 60, 61};
// Type 3 alone does not exempt a group from the name check; its XMPP id must also start with the
// prefix below.
constexpr int32_t kRoomGroupType = 3;
// Must stay in lower case: it is compared with the lowered start of the XMPP id.
constexpr std::string_view kRoomXmppPrefix = "kl.";

} // namespace

// --- Requests ------------------------------------------------------------------------------------------

std::optional<std::string> KLContactsModule::sendGroupRequest(int32_t action, Listener completion,
                                                              const GroupRequestSend& send)
{
    // Shared path of the group requests. The send function runs before this method returns, so the
    // callers' lambdas may capture their arguments by reference.
    KLMessengerAdapter* messenger = groupMessenger();
    std::string requestId;
    // A core that names no request could never complete it: a refusal too.
    if (!messenger || !send(*messenger, requestId) || requestId.empty()) {
        // The refusal is told before this method returns, with an empty key and nil param. A
        // caller's completion must therefore be ready to run before the caller has seen any
        // request id.
        if (completion) {
            const ns::Error error = groupActionError(action);
            completion(std::string(), ns::Value(), &error);
        }
        return std::nullopt;
    }
    // Registered only now because the core names the id during the send. The time-out error is
    // built here as well, so its text is the one localised at sending. Without a completion
    // nothing waits, yet the result still reaches the listeners and follow-ups.
    if (completion)
        listeners_->addCallBackKey(requestId, requestId, kGroupRequestTimeout, groupActionError(action),
                                   std::move(completion));
    return requestId;
}

std::optional<std::string> KLContactsModule::createCustomBuddyGroup(const std::string& name,
                                                                   const std::vector<std::string>& jids,
                                                                   Listener completion)
{
    // Only the name is required; an empty JID list goes on to the core and asks for a group
    // without members.
    if (name.empty())
        return std::nullopt;
    return sendGroupRequest(kActionCreate, std::move(completion),
                            [&](KLMessengerAdapter& messenger, std::string& requestId) {
                                return messenger.createCustomBuddyGroupWithName(name, jids, &requestId);
                            });
}

std::optional<std::string> KLContactsModule::renameCustomBuddyGroup(const std::string& groupId,
                                                                   const std::string& name, Listener completion)
{
    if (groupId.empty() || name.empty())
        return std::nullopt;
    return sendGroupRequest(kActionRename, std::move(completion),
                            [&](KLMessengerAdapter& messenger, std::string& requestId) {
                                return messenger.modifyCustomBuddyGroupName(name, groupId, &requestId);
                            });
}

std::optional<std::string> KLContactsModule::deleteCustomBuddyGroup(const std::string& groupId, Listener completion)
{
    // Bad input ends here without calling the completion, unlike a refusal by the core, which does
    // call it. Callers have to handle both ways of getting no id.
    if (groupId.empty())
        return std::nullopt;
    // Looked up first: the core forgets the group once it takes the delete.
    ns::Ref<KLBuddyGroupAdapter> group = getBuddyGroupByXmppId(groupId);
    // The group reference taken above stays local until the core has accepted the delete, so a
    // refused delete leaves holdDeleteGroups_ as it was.
    std::optional<std::string> requestId =
        sendGroupRequest(kActionDelete, std::move(completion), [&](KLMessengerAdapter& messenger, std::string& id) {
            return messenger.deleteCustomBuddyGroup(groupId, &id);
        });
    // From here getBuddyGroupByXmppId() can still answer the group while the delete is in flight.
    // The entry goes when the result or a delete notification for that id arrives, whether or not
    // the result is a success.
    if (requestId && group)
        holdDeleteGroups_[groupId] = std::move(group);
    return requestId;
}

std::optional<std::string> KLContactsModule::addContactsToCustomBuddyGroup(const std::string& groupId,
                                                                          const std::vector<std::string>& jids,
                                                                          Listener completion)
{
    if (groupId.empty() || jids.empty())
        return std::nullopt;
    return sendGroupRequest(kActionAdd, std::move(completion),
                            [&](KLMessengerAdapter& messenger, std::string& requestId) {
                                return messenger.addBuddiesToCustomBuddyGroup(jids, groupId, &requestId);
                            });
}

std::optional<std::string> KLContactsModule::copyContactsToCustomBuddyGroup(const std::string& groupId,
                                                                           const std::vector<std::string>& jids,
                                                                           Listener completion)
{
    // To the core a copy is an ordinary add, and its result comes back as action 4, type 4. Only
    // the record prepared next tells the two apart.
    std::optional<std::string> requestId = addContactsToCustomBuddyGroup(groupId, jids, std::move(completion));
    // A refused add has no id; the empty string passed instead makes addPrepareOperate() ignore
    // the call. The record is not auto-executed, since a copy only needs marking, with no further
    // request.
    addPrepareOperate(kOperationCopy, groupId, jids, requestId.value_or(std::string()), false);
    return requestId;
}

std::optional<std::string> KLContactsModule::moveContactsToCustomBuddyGroup(const std::string& groupId,
                                                                           const std::string& fromGroup,
                                                                           const std::vector<std::string>& jids,
                                                                           Listener completion)
{
    // All three are required. This method takes the destination first and the source second, while
    // the adapter takes the source before the destination; keep the order when changing the call
    // below.
    if (groupId.empty() || fromGroup.empty() || jids.empty())
        return std::nullopt;
    return sendGroupRequest(kActionMove, std::move(completion),
                            [&](KLMessengerAdapter& messenger, std::string& requestId) {
                                return messenger.moveBuddiesToCustomBuddyGroup(jids, fromGroup, groupId, &requestId);
                            });
}

std::optional<std::string> KLContactsModule::removeContactsFromCustomBuddyGroup(const std::string& groupId,
                                                                               const std::vector<std::string>& jids,
                                                                               Listener completion)
{
    if (groupId.empty() || jids.empty())
        return std::nullopt;
    return sendGroupRequest(kActionRemove, std::move(completion),
                            [&](KLMessengerAdapter& messenger, std::string& requestId) {
                                return messenger.removeBuddiesToCustomBuddyGroup(jids, groupId, &requestId);
                            });
}

void KLContactsModule::removeOperateCallbackByKey(const std::string& requestId)
{
    // Only the waiting completion goes. The request stays with the core, and its result still
    // fires the listeners and runs any follow-up prepared under the same id.
    if (!requestId.empty())
        listeners_->removeCallbakByKey(requestId);
}

// --- Follow-ups and hold records -------------------------------------------------------------------------

void KLContactsModule::addAutoRemoveContactsFromCustomBuddyGroup(const std::string& fromGroupId,
                                                                 const std::vector<std::string>& jids,
                                                                 const std::string& requestId)
{
    // The record names the source group, not the one being created, so the removal goes to the
    // right group once the create succeeds.
    addPrepareOperate(kOperationRemoveAfter, fromGroupId, jids, requestId, true);
}

void KLContactsModule::addPrepareOperate(int type, const std::string& groupId, const std::vector<std::string>& jids,
                                         const std::string& requestId, bool autoExecute)
{
    // A refused request, passed on with an empty id, ends here too, so no record is kept for a
    // result that cannot come.
    if (groupId.empty() || jids.empty() || requestId.empty())
        return;
    // One follow-up per request id: a second call with the same id replaces the first.
    prepareRecords_[requestId] = PrepareRecord{groupId, jids, type, autoExecute};
}

// Runs and uses up the follow-up of a successful request. Answers its type, 5 for a copy or 7 for
// a removal, or 0 when none was prepared.
int KLContactsModule::checkPrepareOperateRecordsWithRequestId(const std::string& requestId)
{
    const auto found = requestId.empty() ? prepareRecords_.end() : prepareRecords_.find(requestId);
    if (found == prepareRecords_.end())
        return 0;
    // A copy, not a reference: the type is still read after the map entry has been erased.
    const PrepareRecord record = found->second;
    // The removal is a new request with its own id and no completion, so its outcome is told only
    // through the kGroupMembersRemove listeners.
    if (record.autoExecute && record.type == kOperationRemoveAfter && !record.jids.empty())
        removeContactsFromCustomBuddyGroup(record.groupId, record.jids, nullptr);
    // Held under the follow-up's own group. For a copy that is the group of the result being
    // delivered; for a removal after a create it is the source group, whose own result comes
    // later.
    setOperateType(record.type, record.groupId, record.jids);
    prepareRecords_.erase(requestId);
    return record.type;
}

// Run before records are added, checked or counted, so no timer is needed. A record made at second
// 100 is still held at 129 and gone from 130.
void KLContactsModule::expireHoldRecords()
{
    // A removal whose result never came must not be held for ever.
    const double now = ns::Date::now().timeIntervalSince1970();
    for (auto group = holdRecords_.begin(); group != holdRecords_.end();) {
        std::erase_if(group->second,
                      [now](const HoldRecord& r) { return now - r.since >= kPendingConfirmationTimeout; });
        // Groups left without records are erased as well, so an entry in holdRecords_ has at least
        // one record after this pass. Erasing yields the next iterator, which keeps the loop
        // valid.
        group = group->second.empty() ? holdRecords_.erase(group) : std::next(group);
    }
}

void KLContactsModule::setOperateType(int type, const std::string& groupId, const std::vector<std::string>& jids)
{
    if (groupId.empty() || jids.empty())
        return;
    expireHoldRecords();
    // The JIDs are kept as a set, which makes later matching ignore order and repeats: b, a, a
    // matches a, b. Equal records are not merged, so two equal requests hold two records.
    holdRecords_[groupId].push_back(
        HoldRecord{type, std::set<std::string>(jids.begin(), jids.end()), ns::Date::now().timeIntervalSince1970()});
}

bool KLContactsModule::checkOperateType(int type, const std::string& groupId, const std::vector<std::string>& jids)
{
    expireHoldRecords();
    const auto found = holdRecords_.find(groupId);
    if (found == holdRecords_.end())
        return false;
    const std::set<std::string> set(jids.begin(), jids.end());
    // The whole set must be equal. A record for a and b does not match a question about a alone.
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const HoldRecord& r) { return r.type == type && r.jids == set; });
}

// Takes away one matching record, so of two equal ones the second waits for its own result or for
// expiry. Does nothing when none matches.
void KLContactsModule::removeOperateType(int type, const std::string& groupId, const std::vector<std::string>& jids)
{
    const auto found = holdRecords_.find(groupId);
    if (found == holdRecords_.end())
        return;
    const std::set<std::string> set(jids.begin(), jids.end());
    std::vector<HoldRecord>& records = found->second;
    const auto match =
        std::find_if(records.begin(), records.end(), [&](const HoldRecord& r) { return r.type == type && r.jids == set; });
    if (match != records.end())
        records.erase(match);
    // Keeps the map free of groups without records. The iterator found is still valid because only
    // the vector inside it was changed.
    if (records.empty())
        holdRecords_.erase(found);
}

bool KLContactsModule::checkType(int type, const std::string& groupId, const std::vector<std::string>& jids)
{
    return checkOperateType(type, groupId, jids);
}

size_t KLContactsModule::holdRecordCount()
{
    expireHoldRecords();
    size_t count = 0;
    for (const auto& [group, records] : holdRecords_)
        count += records.size();
    return count;
}

// --- Results and notifications ----------------------------------------------------------------------------

void KLContactsModule::didCallbackBuddyGroup(int32_t result, const std::string& groupId,
                                             const std::string& fromGroupId, int32_t actionType,
                                             const std::vector<std::string>& jids, const std::string& requestId,
                                             uint64_t maxAllowCount)
{
    pttrace::record("KLContactsModule.didCallbackBuddyGroup(" + std::to_string(result) + ", " + groupId + ", " +
                    fromGroupId + ", " + std::to_string(actionType) + ", " + groupTraceIds(jids) + ", " + requestId +
                    ", " + std::to_string(maxAllowCount) + ")");
    // Leaves before any state is touched: no completion, listener or follow-up runs for a result
    // without a group id.
    if (groupId.empty())
        return;
    // Completions and listeners run below and may lead to the module's release; this keeps it
    // alive until the last member has been reset.
    auto protect = ns::protect(this);
    // Set before anything is delivered, so that currentRequestId() and currentOpeateType() already
    // answer inside the completion and the listeners. An unknown action leaves the type at 0.
    lastRequestId_ = requestId;
    lastContactGroupOperateType_ = 0;
    const GroupActionRow* row = groupActionRow(actionType);
    std::optional<ns::Error> error;
    if (row) {
        lastContactGroupOperateType_ = row->operateType;
        if (result != 0) {
            const auto limit = [&](const char* key) {
                return ns::str::formatv(KXBundleHelper::localizedString(key), int64_t(maxAllowCount));
            };
            // A limit code counts only with its own action. Result 41 on a create gives code 41
            // and a text with maxAllowCount in it; result 40 on a create falls through to the
            // general error with code 0.
            if (actionType == kActionCreate && result == kGroupsLimitResult)
                error = groupError(kGroupsLimitResult, limit("LN_Maximum_Of_%ld_Groups_Create_43362"));
            else if ((actionType == kActionAdd || actionType == kActionMove) && result == kMembersLimitResult)
                error = groupError(kMembersLimitResult, limit("LN_Maximum_Of_%ld_Contact_added_43362"));
            else
                error = groupActionError(actionType);
        }
    }
    // The follow-up is settled before delivery, because checkType() must already find the hold
    // record when a completion or listener asks whether this add was a copy. A failed request
    // drops its follow-up unexecuted, so contacts do not leave the old group when the new one was
    // not created.
    int held = 0;
    if (error)
        prepareRecords_.erase(requestId);
    else
        held = checkPrepareOperateRecordsWithRequestId(requestId);
    // Points into the local error, so receivers may use it only during the call.
    const ns::Error* failure = error ? &*error : nullptr;
    if (!requestId.empty())
        listeners_->callBackByKey(requestId, groupId, jidsValue(jids), failure);
    // The request's own completion has run by now; the listeners of the type come second and get
    // the same error pointer.
    if (row) {
        // A move concerns two groups: groupId, the key, is the destination, and the source travels
        // in the param beside the JIDs. The completion above gets the plain JIDs even for a move.
        const ns::Value param = actionType == kActionMove
                                    ? ns::Value(ns::Dict{{kMoveJidsKey, jidsValue(jids)}, {kMoveFromGroupKey, fromGroupId}})
                                    : jidsValue(jids);
        listeners_->callbackListenByTypekey(row->listenerType, groupId, param, failure);
    }
    // Ends the mark of a copy once everyone has been told. After a create with a removal prepared,
    // groupId is the new group while the record lies under the source group, so nothing matches
    // here and the record waits for the removal's result below.
    if (held != 0)
        removeOperateType(held, groupId, jids);
    // The removal a follow-up or a contact's removal sent has its answer.
    if (actionType == kActionRemove)
        removeOperateType(kOperationRemoveAfter, groupId, jids);
    // Dropped only after delivery, so a completion or listener can still look the deleted group up
    // by its XMPP id.
    if (actionType == kActionDelete)
        holdDeleteGroups_.erase(groupId);
    // Back to the idle values, since both getters name a request only while its result is
    // delivered.
    lastRequestId_.clear();
    lastContactGroupOperateType_ = 0;
}

void KLContactsModule::didNotifyBuddyGroup(const std::string& groupId, int32_t actionType,
                                           const std::vector<std::string>& jids)
{
    pttrace::record("KLContactsModule.didNotifyBuddyGroup(" + groupId + ", " + std::to_string(actionType) + ", " +
                    groupTraceIds(jids) + ")");
    // A move is passed over although the table has a row for it: its listeners expect a param with
    // the source group, which a notification does not carry.
    const GroupActionRow* row = actionType == kActionMove ? nullptr : groupActionRow(actionType);
    if (groupId.empty() || !row)
        return;
    auto protect = ns::protect(this);
    // The request id and operation type are not set here, so listeners do not take this change for
    // the result of a request. The error is null.
    listeners_->callbackListenByTypekey(row->listenerType, groupId, jidsValue(jids), nullptr);
    // As with a result, the held group goes only after the listeners have run.
    if (actionType == kActionDelete)
        holdDeleteGroups_.erase(groupId);
}

void KLContactsModule::didBuddyGroupAdd(const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupAdd(" + groupId + ")");
    // The nil param sets this event apart from a result or notification of the same type, which
    // carries a JID array.
    callbackListenByTypekey(kGroupAdd, groupId, ns::Value());
}

void KLContactsModule::didBuddyGroupUpdate(const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupUpdate(" + groupId + ")");
    callbackListenByTypekey(kGroupUpdate, groupId, ns::Value());
}

void KLContactsModule::didBuddyGroupsRemove(const std::vector<std::string>& groupIds)
{
    pttrace::record("KLContactsModule.didBuddyGroupsRemove(" + groupTraceIds(groupIds) + ")");
    // Needed across the loop: a listener told of the first group may release the module while
    // others are still to come.
    auto protect = ns::protect(this);
    // Fires once per group, in the order given. Groups held for a delete in flight are not dropped
    // here; that is left to the delete's result or notification.
    for (const std::string& groupId : groupIds)
        callbackListenByTypekey(kGroupsRemove, groupId, ns::Value());
}

void KLContactsModule::didBuddyGroupMembersUpdate(const std::string& groupId)
{
    pttrace::record("KLContactsModule.didBuddyGroupMembersUpdate(" + groupId + ")");
    callbackListenByTypekey(kGroupMembersUpdate, groupId, ns::Value());
}

// --- Look-ups ---------------------------------------------------------------------------------------------

ns::Ref<KLBuddyGroupAdapter> KLContactsModule::getBuddyGroupById(const std::string& groupId) const
{
    KLMessengerAdapter* messenger = groupMessenger();
    // Searches by the core's group id, not the XMPP id, and does not consult the groups held for a
    // delete.
    return messenger && !groupId.empty() ? messenger->getBuddyGroupWithID(groupId) : nullptr;
}

ns::Ref<KLBuddyGroupAdapter> KLContactsModule::getBuddyGroupByXmppId(const std::string& xmppId) const
{
    if (xmppId.empty())
        return nullptr;
    // The core's group comes first, so a held one answers only when the core has none. The held
    // groups also answer when there is no messenger.
    if (KLMessengerAdapter* messenger = groupMessenger())
        if (ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupWithXmppID(xmppId))
            return group;
    const auto held = holdDeleteGroups_.find(xmppId);
    return held == holdDeleteGroups_.end() ? nullptr : held->second;
}

std::vector<ns::Ref<KLBuddyGroupAdapter>> KLContactsModule::getAllCustomBuddyGroup() const
{
    std::vector<ns::Ref<KLBuddyGroupAdapter>> groups;
    KLMessengerAdapter* messenger = groupMessenger();
    if (!messenger)
        return groups;
    const uint32_t count = messenger->getBuddyGroupCount();
    // Places without a group are skipped, so a position in the result is not the core's index.
    for (uint32_t index = 0; index < count; ++index)
        if (ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupAt(index); group && group->isCustomGroup())
            groups.push_back(std::move(group));
    return groups;
}

bool KLContactsModule::isCustomBuddyGroup(const std::string& groupId) const
{
    if (groupId.empty())
        return false;
    // Once a group is found, its type decides and the id search below is not tried. A custom group
    // whose delete is in flight still counts.
    if (const ns::Ref<KLBuddyGroupAdapter> group = getBuddyGroupByXmppId(groupId))
        return group->isCustomGroup();
    // A group the core lists without an XMPP id goes by its id.
    for (const ns::Ref<KLBuddyGroupAdapter>& group : getAllCustomBuddyGroup())
        if (group->m_gID == groupId)
            return true;
    return false;
}

bool KLContactsModule::checkBuddyGroupNameDuplication(const std::string& name, const std::string& skipGroupId) const
{
    if (name.empty())
        return false;
    // Each name below is lowered as well, so "friends" collides with "Friends". Spaces are not
    // trimmed.
    const std::string lower = ns::str::lowercase(name);
    // Built-in names are tested before skipGroupId matters, so a rename to one of them is refused
    // even for the group being renamed.
    for (const char* key : kBuiltInGroupNameKeys)
        if (lower == ns::str::lowercase(KXBundleHelper::localizedString(key)))
            return true;
    if (lower == ns::str::lowercase(kAppsGroupName))
        return true;
    KLMessengerAdapter* messenger = groupMessenger();
    // Without a messenger only the built-in names have been checked, and a name that passed them
    // counts as free.
    if (!messenger)
        return false;
    const uint32_t count = messenger->getBuddyGroupCount();
    for (uint32_t index = 0; index < count; ++index) {
        const ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupAt(index);
        if (!group)
            continue;
        // Groups of the listed types may share a name with a custom group; other types are
        // compared, not just the user's own groups of type 500.
        const int32_t type = group->m_type;
        if (std::find(std::begin(kNameCheckSkippedTypes), std::end(kNameCheckSkippedTypes), type) !=
            std::end(kNameCheckSkippedTypes))
            continue;
        // A group of type 3 with the id "KL.room" is passed over, as the prefix matches in any
        // case; one of type 3 without the prefix still has its name compared.
        if (type == kRoomGroupType && group->xmppID.size() >= kRoomXmppPrefix.size() &&
            ns::str::lowercase(group->xmppID.substr(0, kRoomXmppPrefix.size())) == kRoomXmppPrefix)
            continue;
        // A renamed group may keep its own name in another case.
        if (!skipGroupId.empty() && group->xmppID == skipGroupId)
            continue;
        if (ns::str::lowercase(group->m_gName) == lower)
            return true;
    }
    return false;
}
