/*
 * Runs channel operations against the messenger and carries the core's answers back to whoever
 * asked or listens. A request passes local checks, goes to the messenger and, once accepted, parks
 * its completion in the callback registry; the matching did... call later rebuilds the same key,
 * which is what joins answer to request. Look-ups share one cache of channel records, and the
 * did... calls bring that cache up to date before they notify, so handlers read the new state. A
 * channel that is gone is the exception: its record is dropped only after the handlers ran.
 * Public-channel searches bypass the registry and wait in a single slot of their own.
 */
#include "channels/KLChannelModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLPublicRoomInfo.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Cache.h"
#include "ns/Error.h"
#include "ns/String.h"
#include "ns/Value.h"

#include <algorithm>
#include <optional>

namespace {

// Fetched anew for each use and not stored, because the adapter can be absent; callers check for
// null and treat it like a refused request.
KLMessengerAdapter* channelMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The text passes through localization here, so callers hand over a raw constant, either a string
// key or a plain sentence, and must not localize it first. The code stays 0 unless given, so a
// handler has to test the error pointer, not the code.
ns::Error channelError(const std::string& text, int64_t code = 0)
{
    return ns::Error{KLChannelModule::kErrorDomain, code, KXBundleHelper::localizedString(text)};
}

// Turns a core result into an optional error: 0 gives nullopt, while 5 gives an error with the
// operation's text. The result number itself is not carried over, so that error's code is 0.
std::optional<ns::Error> failureOf(int64_t result, const char* text)
{
    if (result == 0)
        return std::nullopt;
    return channelError(text);
}

// The pointer refers into the optional passed in. Callers here pass a temporary inside the
// argument list of complete(), which lives until that whole call has returned; storing the pointer
// in a local first would leave it dangling.
const ns::Error* errorOrNull(const std::optional<ns::Error>& error)
{
    return error ? &*error : nullptr;
}

} // namespace

KLChannelModule::KLChannelModule() : callbacks_(ns::make<KLCallbackImpl>()), channelCache_(ns::make<ns::Cache>())
{
    pttrace::record("new KLChannelModule");
    channelCache_->setName("KLChannelModule.channelCache");
    channelCache_->setCountLimit(kCacheCountLimit);
}

// Handlers are cleaned up before the cache is emptied, while both members still exist.
KLChannelModule::~KLChannelModule()
{
    callbacks_->cleanUp();
    channelCache_->removeAllObjects();
    pttrace::record("delete KLChannelModule");
}

// The result is null both when there is no UI manager and when the manager holds no channel
// module, so callers have to check it.
KLChannelModule* KLChannelModule::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->channelModule() : nullptr;
}

// --- Look-ups ------------------------------------------------------------------------------------

ns::Cache& KLChannelModule::channelCache()
{
    return *channelCache_;
}

// The order matters: the core is asked to refresh before the record is read, so a record loaded on
// a cache miss comes after the refresh. A record already cached is updated in place, which keeps
// the object identity that other holders share.
ns::Ref<KLSessionGroupAdapter> KLChannelModule::getChannelById(const std::string& groupId, bool refersh)
{
    if (groupId.empty())
        return nullptr;
    auto group = std::dynamic_pointer_cast<KLSessionGroupAdapter>(channelCache_->objectForKey(groupId));
    KLMessengerAdapter* messenger = channelMessenger();
    const bool refreshed = refersh && messenger && messenger->refreshGroupInfo(groupId);
    if (!group) {
        // A miss that the messenger cannot resolve is not cached, so a channel that becomes known
        // later is found by the next look-up.
        group = messenger ? messenger->getGroupByID(groupId) : nullptr;
        if (group)
            channelCache_->setObject(group, groupId);
        return group;
    }
    // Only a record that was already cached needs this; one loaded above has returned by now. If
    // the refresh was refused, the cached copy is handed out unchanged.
    if (refreshed)
        group->update();
    return group;
}

// Drops only the cache's reference. Callers still holding the record keep it, and a later look-up
// asks the messenger again.
void KLChannelModule::removeChannelById(const std::string& groupId)
{
    if (!groupId.empty())
        channelCache_->removeObjectForKey(groupId);
}

std::vector<ns::Ref<KLSessionGroupAdapter>> KLChannelModule::getAllChannels()
{
    return collectChannels(false);
}

std::vector<ns::Ref<KLSessionGroupAdapter>> KLChannelModule::getAllChannelsWithoutMUC()
{
    return collectChannels(true);
}

// Walks the core's list, swaps in cached records where they exist, then sorts by name. Channels
// met here for the first time are cached too, so a later getChannelById returns the same object as
// this list.
std::vector<ns::Ref<KLSessionGroupAdapter>> KLChannelModule::collectChannels(bool roomsOnly)
{
    KLMessengerAdapter* messenger = channelMessenger();
    if (!messenger)
        return {};
    std::vector<std::pair<std::string, ns::Ref<KLSessionGroupAdapter>>> keyed;
    const uint32_t count = messenger->getGroupCount();
    keyed.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        ns::Ref<KLSessionGroupAdapter> group = messenger->getGroupAt(index);
        if (!group || !group->amIInGroup() || group->m_gName.empty() || group->m_gID.empty())
            continue;
        if (roomsOnly && !group->isRoom())
            continue;
        // The cached object wins over the core's fresh one, so one channel does not end up with
        // two diverging records. A name or flag written by writeNameAndFlag lives on the cached
        // one.
        if (auto cached = std::dynamic_pointer_cast<KLSessionGroupAdapter>(channelCache_->objectForKey(group->m_gID)))
            group = std::move(cached);
        else
            channelCache_->setObject(group, group->m_gID);
        // The cached record is the one handed out, and a reported flag change
        // may have reached it before the core's list shows it.
        if (roomsOnly && !group->isRoom())
            continue;
        // The folded name is computed before the pointer is moved from, since std::move only casts
        // and the move happens inside emplace_back. Folding puts "alpha" before "Beta"; comparing
        // raw ASCII bytes would put "Beta" first, as capitals sort lower.
        keyed.emplace_back(ns::str::lowercase(group->m_gName), std::move(group));
    }
    // One folded key per group: a strict weak order, equal names in the core's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ns::Ref<KLSessionGroupAdapter>> channels;
    channels.reserve(keyed.size());
    for (auto& entry : keyed)
        channels.push_back(std::move(entry.second));
    return channels;
}

// --- One-shot registry and listeners ------------------------------------------------------------

void KLChannelModule::addCallBackByKey(const std::string& key, Completion completion)
{
    if (key.empty() || !completion)
        return;
    // Registered without a time-out, so the completion stays until its key is called, cancelled or
    // the registry is cleaned up.
    callbacks_->addCallBackKey(key, {}, std::move(completion));
}

void KLChannelModule::addCallBackByKey(const std::string& key, const std::string& channelId, float timeout,
                                       const std::string& timeoutText, Completion completion)
{
    if (key.empty() || !completion)
        return;
    // A time-out hands over the one-shot key where an event hands over its
    // channel: the caller gets the channel it asked about either way.
    callbacks_->addCallBackKey(key, channelId, timeout, channelError(timeoutText),
                               [key, channelId, completion = std::move(completion)](
                                   const std::string& id, const ns::Value& param, const ns::Error* error) {
                                   // For example, leaving "c1" waits under "ChannelLeave-c1". On
                                   // time-out the id equals that key and is replaced by "c1"; an
                                   // event passes "c1" itself and goes through unchanged. A
                                   // creation has no channel id yet, so its time-out reports an
                                   // empty one.
                                   completion(id == key ? channelId : id, param, error);
                               });
}

void KLChannelModule::callBackByKey(const std::string& key, const std::string& channelId, const ns::Value& param,
                                    const ns::Error* error)
{
    callbacks_->callBackByKey(key, channelId, param, error);
}

size_t KLChannelModule::waitingCount(const std::string& key) const
{
    return callbacks_->callbackCount(key);
}

// Removes only the one-shot. If the core still answers, the listeners of that event are told as
// usual. A public-channel search is not reached from here, as it does not wait in the registry.
void KLChannelModule::cancelRequestByKey(const std::string& key)
{
    if (!key.empty())
        callbacks_->removeCallbakByKey(key);
}

void KLChannelModule::addListenByTarget(const ns::Object* target, const std::string& typeKey, Completion completion)
{
    if (!target || typeKey.empty() || !completion)
        return;
    callbacks_->addListenCallbakByTarget(target, typeKey, std::move(completion));
}

void KLChannelModule::addListenChannelCreateByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kCreate, std::move(completion));
}

void KLChannelModule::addListenChannelJoinByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kJoin, std::move(completion));
}

// Registers under the leave word, which both didLeaveGroup and didDisbandChannel announce; the
// handler tells the cases apart by the reason in the parameter.
void KLChannelModule::addListenChannelDeleteByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kLeave, std::move(completion));
}

// Reached by edits, renames, flag changes and plain info updates. Only didModifyGroupName passes
// the new name as parameter; the others here pass an empty value, so a handler should read the
// channel record instead.
void KLChannelModule::addListenChannelInfoUpdateByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kInfoUpdate, std::move(completion));
}

// The listener type kMembersRemove is a different word from kRemoveMembers, which only forms the
// one-shot key in removeChannelMembers. Mixing them up would register a handler under a type meant
// for something else.
void KLChannelModule::addListenChannelMembersRemoveByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kMembersRemove, std::move(completion));
}

void KLChannelModule::removeAllListenByTarget(const ns::Object* target)
{
    if (target)
        callbacks_->removeListenCallbakByTarget(target);
}

// An error ends the call here, so listeners see successes only and are handed a null error.
void KLChannelModule::callbackListenByTypekey(const std::string& typeKey, const std::string& channelId,
                                              const ns::Value& param, const ns::Error* error)
{
    if (error || typeKey.empty())
        return;
    callbacks_->callbackListenByTypekey(typeKey, channelId, param, nullptr);
}

// The waiting completion runs before the listeners. A null listenerType skips the second step.
void KLChannelModule::complete(const std::string& key, const char* listenerType, const std::string& channelId,
                               const ns::Value& param, const ns::Error* error)
{
    // The completion may drop the last reference to this module, for instance by leading to a
    // sign-out; without this hold the listener call below would run on a destroyed object.
    auto protect = ns::protect(this);
    callBackByKey(key, channelId, param, error);
    if (listenerType)
        callbackListenByTypekey(listenerType, channelId, param, error);
}

// --- Operations ----------------------------------------------------------------------------------

std::string KLChannelModule::await(const std::string& key, const std::string& channelId, const char* failureText,
                                   Completion completion)
{
    addCallBackByKey(key, channelId, kRequestTimeout, failureText, std::move(completion));
    return key;
}

namespace {

// Calls the completion, if any, with the failure; the operation then
// returns no key.
std::string failNow(const KLChannelModule::Completion& completion, const std::string& channelId, const char* text)
{
    if (completion) {
        const ns::Error error = channelError(text);
        completion(channelId, ns::Value(), &error);
    }
    return std::string();
}

} // namespace

std::string KLChannelModule::createChannel(const std::string& name, const std::vector<std::string>& memberJids,
                                           int64_t channelType, Completion completion)
{
    return createGroup(name, memberJids, channelType, true, std::move(completion));
}

std::string KLChannelModule::createMUC(const std::string& name, const std::vector<std::string>& memberJids,
                                       Completion completion)
{
    return createGroup(name, memberJids, kGroupChatType, false, std::move(completion));
}

// The messenger's answer decides between three ends: refused, made at once with a group id, or
// pending with a request id. The group id is looked at first, so an answer holding both counts as
// finished.
std::string KLChannelModule::createGroup(const std::string& name, const std::vector<std::string>& memberJids,
                                         int64_t channelType, bool checkName, Completion completion)
{
    if (name.empty())
        return failNow(completion, {}, kNameEmptyText);
    if (memberJids.empty())
        return failNow(completion, {}, kMembersEmptyText);
    KLMessengerAdapter* messenger = channelMessenger();
    // Only channels are checked for a taken name; createMUC passes false, so group chats may share
    // one.
    if (checkName && messenger && messenger->checkGroupNameIsExist(name))
        return failNow(completion, {}, kDuplicateNameKey);
    const std::optional<ns::Dict> answer =
        messenger ? messenger->createChannel(name, memberJids, channelType) : std::nullopt;
    // A missing messenger or answer yields the nil value and fails the test below, so the later
    // dereferences of answer are reached only when it holds something. The references point into
    // answer, which must stay in scope.
    const ns::Value& made = answer ? ns::valueFor(*answer, KLMessengerAdapter::kCreateResultKey) : ns::Value::nil();
    if (!made.isNumber() || !made.toBool())
        return failNow(completion, {}, kCreateFailedText);
    const ns::Value& groupId = ns::valueFor(*answer, KLMessengerAdapter::kCreateGroupIDKey);
    if (groupId.isString() && !groupId.stringValue().empty()) {
        // Loads the new channel into the cache before the completion asks for it. Nothing waits on
        // this path, hence the empty key.
        getChannelById(groupId.stringValue());
        if (completion)
            completion(groupId.stringValue(), ns::Value(), nullptr);
        return std::string();
    }
    const ns::Value& requestId = ns::valueFor(*answer, KLMessengerAdapter::kCreateRequestIDKey);
    // A core that names no request could never complete it: a failure too.
    if (!requestId.isString() || requestId.stringValue().empty())
        return failNow(completion, {}, kCreateFailedText);
    // A request id "r7" gives the key "ChannelCreate-r7", which didCreateGroup rebuilds from the
    // id it receives. The channel id is left empty because it is not known until then.
    return await(keyOf(kCreate, requestId.stringValue()), {}, kCreateFailedText, std::move(completion));
}

// The key uses the channel id, as the messenger call returns no request id; didLeaveGroup forms
// the same key.
std::string KLChannelModule::leaveChannel(const std::string& channelId, Completion completion)
{
    if (channelId.empty())
        return failNow(completion, channelId, kIdEmptyText);
    KLMessengerAdapter* messenger = channelMessenger();
    if (!messenger || !messenger->deleteGroup(channelId))
        return failNow(completion, channelId, kLeaveFailedText);
    return await(keyOf(kLeave, channelId), channelId, kLeaveFailedText, std::move(completion));
}

std::string KLChannelModule::assignChannelAdmins(const std::vector<std::string>& jids, const std::string& channelId,
                                                 Completion completion)
{
    return assignAdmins(jids, channelId, false, std::move(completion));
}

std::string KLChannelModule::assignChannelAdminsV2(const std::vector<std::string>& jids, const std::string& channelId,
                                                   Completion completion)
{
    return assignAdmins(jids, channelId, true, std::move(completion));
}

std::string KLChannelModule::assignAdmins(const std::vector<std::string>& jids, const std::string& channelId, bool v2,
                                          Completion completion)
{
    if (jids.empty())
        return failNow(completion, {}, kMembersEmptyText);
    if (channelId.empty())
        return failNow(completion, channelId, kIdEmptyText);
    const ns::Ref<KLSessionGroupAdapter> group = getChannelById(channelId);
    if (!group || !group->amIAdmin())
        return failNow(completion, channelId, kNoPermissionText);
    KLMessengerAdapter* messenger = channelMessenger();
    const bool sent = messenger && (v2 ? messenger->adminOfGroupV2(channelId, jids)
                                       : messenger->adminOfGroup(channelId, jids));
    if (!sent)
        return failNow(completion, channelId, kAssignFailedText);
    return await(keyOf(kAssignAdmin, channelId), channelId, kAssignFailedText, std::move(completion));
}

// Waits under the disband word, not the leave word, so a leave reported for the same channel does
// not complete it.
std::string KLChannelModule::disbandChannel(const std::string& channelId, Completion completion)
{
    if (channelId.empty())
        return failNow(completion, channelId, kIdEmptyText);
    const ns::Ref<KLSessionGroupAdapter> group = getChannelById(channelId);
    if (!group || !group->amIAdmin())
        return failNow(completion, channelId, kNoPermissionText);
    KLMessengerAdapter* messenger = channelMessenger();
    if (!messenger || !messenger->adminDisbandGroup(channelId))
        return failNow(completion, channelId, kDisbandFailedText);
    return await(keyOf(kDisband, channelId), channelId, kDisbandFailedText, std::move(completion));
}

std::string KLChannelModule::modifyChannelName(const std::string& name, uint64_t flag, const std::string& channelId,
                                               Completion completion)
{
    if (channelId.empty() || name.empty())
        return failNow(completion, channelId, kIdEmptyText);
    KLMessengerAdapter* messenger = channelMessenger();
    const ns::Ref<KLSessionGroupAdapter> group = getChannelById(channelId);
    // The flag goes unchanged even for a plain group chat: clearing its
    // group-chat bits would turn it into a channel.
    if ((!group || group->m_gName != name) && messenger && messenger->checkGroupNameIsExist(name))
        return failNow(completion, channelId, kDuplicateNameKey);
    std::string requestId;
    if (!messenger || !messenger->modifyGroup(channelId, name, int64_t(flag), &requestId)) {
        failNow(completion, channelId, kEditFailedText);
        return requestId;
    }
    if (requestId.empty())
        return failNow(completion, channelId, kEditFailedText);
    // The bare request id is the key, without a word in front, because didModifyGroup completes
    // under the id exactly as the core reports it.
    return await(requestId, channelId, kEditFailedText, std::move(completion));
}

std::string KLChannelModule::addChannelMembers(const std::vector<std::string>& jids, const std::string& channelId,
                                               Completion completion)
{
    if (channelId.empty())
        return failNow(completion, channelId, kIdEmptyText);
    if (jids.empty())
        return failNow(completion, {}, kMembersEmptyText);
    // The request id is an output of the messenger call and becomes the key as it stands. An
    // accepted call that leaves it empty is failed below, since no answer could be matched to it.
    KLMessengerAdapter* messenger = channelMessenger();
    std::string requestId;
    if (!messenger || !messenger->addBuddyToGroup(channelId, jids, &requestId)) {
        failNow(completion, channelId, kAddFailedText);
        return requestId;
    }
    if (requestId.empty())
        return failNow(completion, channelId, kAddFailedText);
    return await(requestId, channelId, kAddFailedText, std::move(completion));
}

std::string KLChannelModule::removeChannelMembers(const std::vector<std::string>& jids, const std::string& channelId,
                                                  Completion completion)
{
    if (channelId.empty())
        return failNow(completion, channelId, kIdEmptyText);
    if (jids.empty())
        return failNow(completion, {}, kMembersEmptyText);
    KLMessengerAdapter* messenger = channelMessenger();
    if (!messenger || !messenger->removeBuddiesFromGroup(channelId, jids))
        return failNow(completion, channelId, kRemoveFailedText);
    return await(keyOf(kRemoveMembers, channelId), channelId, kRemoveFailedText, std::move(completion));
}

// didJoinPublicChannel completes this under the same word and channel id, after it has looked the
// channel up.
std::string KLChannelModule::joinPublicChannel(const std::string& channelId, Completion completion)
{
    if (channelId.empty())
        return failNow(completion, channelId, kIdEmptyText);
    KLMessengerAdapter* messenger = channelMessenger();
    if (!messenger || !messenger->joinPublicRoom(channelId))
        return failNow(completion, channelId, kJoinFailedText);
    return await(keyOf(kJoin, channelId), channelId, kJoinFailedText, std::move(completion));
}

// The slot is written only after the messenger accepted the search, so a refused one reports its
// error and leaves the slot as it was. There is no time-out here: the search waits until the core
// reports or a newer search replaces it.
void KLChannelModule::searchPublicChannelByKey(const std::string& key, PublicSearchCompletion completion)
{
    KLMessengerAdapter* messenger = channelMessenger();
    if (!messenger || !messenger->searchPublicRoom(key)) {
        if (completion) {
            const ns::Error error = channelError(kSearchFailedText);
            completion(std::string(), &error, std::nullopt);
        }
        return;
    }
    // Only the latest search waits; an earlier one is dropped uncalled.
    publicSearch_ = PublicSearch{key, std::move(completion)};
}

void KLChannelModule::refreshMembersByChannelIds(const std::vector<std::string>& channelIds)
{
    // An empty list is folded into the null case, so the messenger is not even looked up.
    KLMessengerAdapter* messenger = channelIds.empty() ? nullptr : channelMessenger();
    if (!messenger)
        return;
    for (const std::string& channelId : channelIds)
        messenger->refreshGroupMemberList(channelId);
}

// --- What the core reports -----------------------------------------------------------------------

void KLChannelModule::writeNameAndFlag(const std::string& groupId, const std::string& name, uint64_t flag)
{
    // Goes through getChannelById, so an uncached channel is loaded first. The fields are written
    // into the shared record, and callers do this before complete() so that handlers already see
    // the new values.
    const ns::Ref<KLSessionGroupAdapter> group = getChannelById(groupId);
    if (!group)
        return;
    if (!name.empty())
        group->m_gName = name;
    // 0 means the flag did not change.
    if (flag != 0)
        group->flag = flag;
}

void KLChannelModule::didCreateGroup(int32_t result, const std::string&, const std::string& groupID, int64_t,
                                     const std::string& requestID)
{
    // Looks the channel up so that it is cached before handlers run; an empty id, as a failure may
    // carry, is ignored by the look-up.
    getChannelById(groupID);
    complete(keyOf(kCreate, requestID), kCreate, groupID, ns::Value(),
             errorOrNull(failureOf(result, kCreateFailedText)));
}

void KLChannelModule::didModifyGroup(int32_t result, const std::string&, const std::string& groupID,
                                     const std::string& newName, int64_t flag, int64_t, const std::string& reqId)
{
    if (result == 0)
        writeNameAndFlag(groupID, newName, uint64_t(flag));
    complete(reqId, kInfoUpdate, groupID, ns::Value(), errorOrNull(failureOf(result, kEditFailedText)));
}

void KLChannelModule::didModifyGroupName(int32_t result, const std::string&, const std::string& groupID,
                                         const std::string& newName, int64_t)
{
    // The 0 keeps the flag as it is, so only the name is written.
    if (result == 0)
        writeNameAndFlag(groupID, newName, 0);
    std::string key = keyOf(kModifyName, groupID);
    // The new name is part of the key, giving "ChannelModifyName-c1-Sales" for channel "c1", so
    // renames to different names do not complete each other.
    if (!newName.empty())
        key += "-" + newName;
    complete(key, kInfoUpdate, groupID, newName, errorOrNull(failureOf(result, kEditFailedText)));
}

void KLChannelModule::didModifyGroupFlag(int32_t result, const std::string&, const std::string& groupID, int64_t flag,
                                         int64_t)
{
    // The empty name leaves the stored name alone. The flag is cast to unsigned here and in the
    // key, so one with the top bit set prints as a large positive number: -1 becomes
    // 18446744073709551615.
    if (result == 0)
        writeNameAndFlag(groupID, std::string(), uint64_t(flag));
    complete(keyOf(kModifyFlag, groupID) + "-" + std::to_string(uint64_t(flag)), kInfoUpdate, groupID, ns::Value(),
             errorOrNull(failureOf(result, kEditFailedText)));
}

void KLChannelModule::didLeaveGroup(int32_t result, const std::string& owner, const std::string& groupID, int64_t,
                                    const std::string& name)
{
    KLMessengerAdapter* messenger = channelMessenger();
    const std::string me = messenger ? messenger->getMySelfJID() : std::string();
    // The reason is 0 when the reported owner is my own JID, otherwise 2. If either JID is empty,
    // as mine is without a messenger, it also falls to 2, since two empty strings must not count
    // as a match.
    const int reason = !owner.empty() && !me.empty() && owner == me ? kReasonILeft : kReasonLeftByOther;
    if (groupID.empty())
        return;
    // complete() holds the module only until it returns, and the cache is still used after that,
    // so this outer hold is needed as well.
    auto protect = ns::protect(this);
    complete(keyOf(kLeave, groupID), kLeave, groupID, ns::Dict{{kReasonKey, reason}, {kNameKey, name}},
             errorOrNull(failureOf(result, kLeaveFailedText)));
    // Comes last so that handlers can still look up the cached record of the channel they are told
    // about.
    removeChannelById(groupID);
}

void KLChannelModule::didDisbandChannel(int32_t result, const std::string& channelId)
{
    if (channelId.empty())
        return;
    auto protect = ns::protect(this);
    // Completes the waiting disband but announces the leave type with reason 1, so one delete
    // listener covers both. No name is included here, so a handler must cope with the missing key.
    complete(keyOf(kDisband, channelId), kLeave, channelId, ns::Dict{{kReasonKey, kReasonDisbanded}},
             errorOrNull(failureOf(result, kDisbandFailedText)));
    removeChannelById(channelId);
}

void KLChannelModule::didChannelInfoUpdate(const std::string& groupID)
{
    if (!groupID.empty()) {
        // Only a record already cached is updated; an uncached channel is not loaded, as its next
        // look-up reads the messenger anyway. The update comes before the listeners are told, so
        // they read fresh values.
        if (auto cached = std::dynamic_pointer_cast<KLSessionGroupAdapter>(channelCache_->objectForKey(groupID)))
            cached->update();
    }
    callbackListenByTypekey(kInfoUpdate, groupID, ns::Value(), nullptr);
}

void KLChannelModule::didSearchPublicChannel(uint32_t result, uint32_t count, uint32_t fromIndex)
{
    if (!publicSearch_)
        return;
    // The slot is emptied first: the completion may start the next search.
    const PublicSearch search = std::move(*publicSearch_);
    publicSearch_.reset();
    if (!search.completion)
        return;
    auto protect = ns::protect(this);
    if (result != 0) {
        // Unlike the other operations, the core's result is kept as the error code: a result of 3
        // gives code 3.
        const ns::Error error = channelError(kSearchFailedText, int64_t{result});
        search.completion(search.key, &error, std::nullopt);
        return;
    }
    KLMessengerAdapter* messenger = channelMessenger();
    // The rooms are read with the key of the waiting search, not one from the event. A missing
    // messenger gives nullopt with a null error, so a handler must check both arguments.
    std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>> rooms =
        messenger ? messenger->getPublicRoomsWithKey(search.key, count, fromIndex) : std::nullopt;
    search.completion(search.key, nullptr, rooms);
}

void KLChannelModule::didJoinPublicChannel(int32_t result, const std::string& channelId)
{
    getChannelById(channelId);
    complete(keyOf(kJoin, channelId), kJoin, channelId, ns::Value(), errorOrNull(failureOf(result, kJoinFailedText)));
}
