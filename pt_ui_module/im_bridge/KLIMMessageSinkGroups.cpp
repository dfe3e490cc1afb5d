// The messenger callbacks about channels and group chats: made, renamed,
// changed, members added or removed, administrators made, left, disbanded,
// deleted, refreshed, and the public channel search and join. Each reaches
// the channel module through the wrapper, and most write a line into the
// group's conversation, worded for a channel or a group chat by the
// group's isRoom.
#include "im_bridge/KLIMMessageSink.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Date.h"
#include "ns/Format.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using ns_kelo_messager::GroupMember_s;
using ns_kelo_messager::GroupOperation_s;
using GroupLine = KLIMMsgSinkWrapper::SystemLine;

// Message types of the lines written here.
constexpr int32_t kGroupCreatedByMeType = 20;
constexpr int32_t kGroupMembersAddedType = 21;
// Covers both a member taken out by someone else and a member who left, since both arrive through
// OnGroupMembersRemoved.
constexpr int32_t kGroupMembersRemovedType = 22;
// Shared by the two rename paths and by the administrator lines.
constexpr int32_t kGroupChangedType = 24;
constexpr int32_t kGroupJoinedType = 25;

std::string groupText(const Rnx::CStringT<char>& value)
{
    return KXAppAdapterBase::fromCoreString(value);
}

// Whole seconds for the channel module's calls. The conversation lines take their time from
// groupLine instead, which passes on the floating-point value.
int64_t groupSeconds(const Rnx::Time& time)
{
    return int64_t(time.ToTimeT());
}

// The result can be null, so callers test it, or test the group they looked up through it, before
// using it.
KLMessengerAdapter* groupMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The text of a key for a channel or for a group chat.
std::string groupWording(bool channel, const char* channelKey, const char* groupChatKey)
{
    return KXBundleHelper::localizedString(channel ? channelKey : groupChatKey);
}

// The separator goes in front of a name once the text so far is not empty. "Ann" and "Bob" with ",
// " give "Ann, Bob"; a single name comes back as it is, and an empty list gives an empty string,
// which callers use to pick another wording.
std::string joinGroupNames(const std::vector<std::string>& names, const char* separator)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : separator) + name;
    return joined;
}

// Takes a reference, so the caller must have ruled out a null messenger first.
bool isMe(KLMessengerAdapter& messenger, const std::string& jid)
{
    return messenger.isMyJID(jid);
}

// The contact's screen name as the contacts cache knows it; empty when none.
std::string cachedScreenName(const std::string& jid)
{
    // An empty id skips the lookup altogether, so a record without an actor ends in an empty name
    // rather than a search for nobody.
    KLUserModule* users = jid.empty() ? nullptr : KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
    return buddy ? buddy->m_screenName : std::string();
}

// A line of the group's conversation with the record's times.
GroupLine groupLine(const std::string& groupId, const std::string& messageId, const std::string& body,
                    const Rnx::Time& time, int32_t type, uint64_t serverSideTime, uint64_t prevMessageTime)
{
    // The sender is not set here. Callers that want the line attributed to someone set senderId on
    // the returned value before inserting it.
    GroupLine line;
    line.groupSessionId = groupId;
    line.messageId = messageId;
    line.body = body;
    line.time = ns::Date::dateWithTimeIntervalSince1970(time.ToDoubleT());
    line.messageType = type;
    // Lines about the group itself start out as read, whoever caused the change.
    line.isRead = true;
    line.serverSideTime = serverSideTime;
    line.prevMessageTime = prevMessageTime;
    return line;
}

} // namespace

void KLIMMessageSink::OnGroupCreated(const GroupOperation_s& operation)
{
    const std::string group = groupText(operation.strGroupID);
    KLMessengerAdapter* messenger = groupMessenger();
    if (group.empty() || !wrapper_)
        return;
    const std::string actor = groupText(operation.strActorID);
    const std::string actorName = groupText(operation.strActorName);
    const std::string request = groupText(operation.strRequestID);
    // The wrapper hears of the attempt whatever its result, together with the request id. A
    // failure then adds a second call with the error code and the maximum count, and no line is
    // written for it.
    wrapper_->onMakeGroup(operation.nResult, actor, group, groupSeconds(operation.time), request);
    if (operation.nResult != 0) {
        wrapper_->onOperateGroupFailed(uint32_t(operation.nResult), operation.nMaxCount);
        return;
    }
    // A null messenger gives a null group, so the single test of found below also covers the
    // messenger, which is dereferenced from here on.
    ns::Ref<KLSessionGroupAdapter> found = messenger ? messenger->getGroupByID(group) : nullptr;
    if (!found)
        return;
    const bool channel = found->isRoom();
    const bool byMe = isMe(*messenger, actor);
    // The other people brought in, for the wording used when somebody else made the group. I, the
    // actor and members without a screen name are left out. If Ann makes a group with me, Bob and
    // Cy, the list is Bob and Cy, and the line reads as Ann inviting me and "Bob, Cy".
    std::vector<std::string> names;
    for (const ns::Ref<KLBuddyAdapter>& member : found->getBuddies()) {
        if (member && !member->m_screenName.empty() && !isMe(*messenger, member->m_jID) && member->m_jID != actor)
            names.push_back(member->m_screenName);
    }
    std::string body;
    if (byMe) {
        // For my own group the line carries the group's name and not the members, so the list
        // gathered above goes unused on this branch.
        body = ns::str::formatv(groupWording(channel, "LN_Create_Channel_%@_61519", "LN_Create_MUC_%@_61519"),
                                found->m_gName);
    } else {
        // The name sent with the record wins; the contacts cache is asked when the record has
        // none.
        const std::string shown = actorName.empty() ? cachedScreenName(actor) : actorName;
        body = names.empty()
                   ? ns::str::formatv(
                         groupWording(channel, "LN_%@_Invite_You_Channel_61519", "LN_%@_Invite_You_MUC_61519"), shown)
                   : ns::str::formatv(groupWording(channel, "LN_%@_Invite_You_And_%@_Channel_61519",
                                                   "LN_%@_Invite_You_And_%@_MUC_61519"),
                                      shown, joinGroupNames(names, ", "));
    }
    // People who could not be brought in are reported in the same message, on a line of their own
    // below the main text, so one creation gives one message.
    if (!operation.notAllowed.empty()) {
        std::vector<std::string> refused;
        for (const GroupMember_s& entry : operation.notAllowed) {
            if (!entry.strJID.empty() && !entry.strName.empty())
                refused.push_back(groupText(entry.strName));
        }
        // Singular or plural follows the number of refused entries in the record, while the names
        // shown come from the entries that have both an id and a name.
        const char* key = operation.notAllowed.size() == 1 ? "LN_%@_Is_Not_Allowed_Join_Channel_92437"
                                                           : "LN_%@_Are_Not_Allowed_Join_Channel_92437";
        body += "\n" + ns::str::formatv(KXBundleHelper::localizedString(key), joinGroupNames(refused, ", "));
    }
    // The line is stored under the request id here, while the other group callbacks use the
    // record's message id. Its type tells my own creation (20) from being brought into someone
    // else's group (25).
    GroupLine line = groupLine(group, request, body, operation.time, byMe ? kGroupCreatedByMeType : kGroupJoinedType,
                               operation.nServerSideTime, operation.nPrevMsgTime);
    line.senderId = actor;
    wrapper_->insertSystemMessage(line);
}

void KLIMMessageSink::OnGroupRenamed(const GroupOperation_s& operation)
{
    const std::string group = groupText(operation.strGroupID);
    const std::string newName = groupText(operation.strNewName);
    if (group.empty() || newName.empty() || !wrapper_)
        return;
    const std::string actor = groupText(operation.strActorID);
    // Without a name in the record the actor's id stands in for it, so the line still says who
    // made the change. The contacts cache is not asked here.
    const std::string actorName = operation.strActorName.empty() ? actor : groupText(operation.strActorName);
    const std::string messageId = groupText(operation.strMessageID);
    KLMessengerAdapter* messenger = groupMessenger();
    // A failed rename leaves found null, just as an unknown group or a null messenger does, so the
    // one test below ends all three cases. None of them reaches the channel module.
    ns::Ref<KLSessionGroupAdapter> found =
        operation.nResult == 0 && messenger ? messenger->getGroupByID(group) : nullptr;
    if (!found)
        return;
    // The wrapper is used for several calls in a row, and the calls can set off handling
    // elsewhere; the guard covers them until the method returns.
    auto protect = ns::protect(wrapper_);
    const bool channel = found->isRoom();
    const std::string body =
        isMe(*messenger, actor)
            ? ns::str::formatv(
                  groupWording(channel, "LN_You_Change_Channel_Name_%@_61519", "LN_You_Change_Muc_Name_%@_61519"),
                  newName)
            : ns::str::formatv(
                  groupWording(channel, "LN_%@_Change_Channel_Name_%@_61519", "LN_%@_Change_Muc_Name_%@_61519"),
                  actorName, newName);
    // Stored first; the channel module hears of the name before the line shows.
    ns::Ref<KLMessageAdapter> message =
        wrapper_->storeSystemMessage(groupLine(group, messageId, body, operation.time, kGroupChangedType,
                                               operation.nServerSideTime, operation.nPrevMsgTime));
    // The result is a literal 0 because failures have already returned above.
    wrapper_->onModifyGroupName(0, actor, group, newName, groupSeconds(operation.time));
    // The line is shown if storing it gave a message with an id. The member is tested again
    // because the call before it may have led to its being cleared.
    if (message && !message->m_msgID.empty() && wrapper_)
        wrapper_->onSystemMessageReceive(message.get());
}

void KLIMMessageSink::OnGroupFlagModified(int32_t result, const Rnx::CStringT<char>& actorId,
                                          const Rnx::CStringT<char>& groupId, int64_t flag, const Rnx::Time& time)
{
    // Failures are passed on too, with their result code, and no line is written for a change of
    // flags.
    if (wrapper_)
        wrapper_->onModifyGroupFlag(result, groupText(actorId), groupText(groupId), flag, groupSeconds(time));
}

void KLIMMessageSink::OnGroupModified(int32_t result, const ns_kelo_messager::GroupModify_s& modify)
{
    if (!wrapper_)
        return;
    const std::string group = groupText(modify.strGroupID);
    const std::string actor = groupText(modify.strActorID);
    const std::string newName = groupText(modify.strNewName);
    // Sent for each modification, failed or not, and before any line is written. The rest of the
    // method deals with the one change that gets a line, a successful change of name.
    wrapper_->onModifyGroup(result, newName, modify.nFlag, actor, group, groupSeconds(modify.time),
                            groupText(modify.strRequestID));
    KLMessengerAdapter* messenger = groupMessenger();
    // A change of flags alone stops here. The wrapper is tested a second time because the call
    // above may have led to its being cleared.
    if (!modify.bNameChanged || result != 0 || !messenger || !wrapper_)
        return;
    ns::Ref<KLSessionGroupAdapter> found = messenger->getGroupByID(group);
    if (!found)
        return;
    const bool channel = found->isRoom();
    std::string body;
    if (isMe(*messenger, actor)) {
        body = ns::str::formatv(
            groupWording(channel, "LN_You_Change_Channel_Name_%@_61519", "LN_You_Change_Muc_Name_%@_61519"), newName);
    } else {
        // The name is looked for in three places: the contact's cached screen name, then the name
        // in the record, then the contact's id. The cache comes first here, the reverse of
        // OnGroupCreated. An actor whose cached name is "Ann" and whose record says "Ann B." is
        // shown as "Ann".
        KLUserModule* users = actor.empty() ? nullptr : KLUserModule::shareInstance();
        ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(actor) : nullptr;
        std::string shown = buddy ? buddy->m_screenName : std::string();
        if (shown.empty())
            shown = groupText(modify.strActorName);
        // The last resort needs a cached contact. With neither a contact nor a name in the record,
        // the shown name stays empty.
        if (shown.empty() && buddy)
            shown = buddy->m_jID;
        body = ns::str::formatv(
            groupWording(channel, "LN_%@_Change_Channel_Name_%@_61519", "LN_%@_Change_Muc_Name_%@_61519"), shown,
            newName);
    }
    wrapper_->insertSystemMessage(groupLine(group, groupText(modify.strMessageID), body, modify.time,
                                            kGroupChangedType, modify.nServerSideTime, modify.nPrevMsgTime));
}

void KLIMMessageSink::OnGroupLeft(int32_t result, const Rnx::CStringT<char>& actorId,
                                  const Rnx::CStringT<char>& groupId, const Rnx::Time& time)
{
    // Leaving and deletion share one wrapper call. Here the actor is filled in and the name is
    // empty; OnGroupDeleted does the opposite. The result is passed on as it came, so a failed
    // attempt to leave is reported too.
    if (wrapper_ && !groupId.empty())
        wrapper_->onDeleteGroup(result, groupText(actorId), groupText(groupId), groupSeconds(time), std::string());
}

void KLIMMessageSink::OnGroupMembersAdded(const GroupOperation_s& operation)
{
    const std::string group = groupText(operation.strGroupID);
    KLMessengerAdapter* messenger = groupMessenger();
    // The wrapper is not required here, unlike in the neighbouring callbacks: the last step goes
    // straight to the channel module and must happen even when no line can be written.
    if (group.empty() || !messenger)
        return;
    const int32_t result = operation.nResult;
    const std::string actor = groupText(operation.strActorID);
    const std::string actorName = groupText(operation.strActorName);
    // The added and refused lists hold ids for the channel module, while addedNames holds display
    // names for the line and leaves me out.
    std::vector<std::string> added, addedNames, refused;
    bool addedMe = false;
    for (const GroupMember_s& entry : operation.members) {
        if (entry.strJID.empty())
            continue;
        const std::string jid = groupText(entry.strJID);
        added.push_back(jid);
        // A member without a name still counts as added for the channel module but has no part in
        // the wording, and does not set addedMe even if it is me.
        if (entry.strName.empty())
            continue;
        if (isMe(*messenger, jid))
            addedMe = true;
        else
            addedNames.push_back(groupText(entry.strName));
    }
    for (const GroupMember_s& entry : operation.notAllowed) {
        if (!entry.strJID.empty())
            refused.push_back(groupText(entry.strJID));
    }
    std::string body;
    // A group the module does not know gets no line; the channel module
    // still hears of the addition.
    ns::Ref<KLSessionGroupAdapter> found = messenger->getGroupByID(group);
    const bool channel = found && found->isRoom();
    if (found && result == 0 && !added.empty()) {
        const std::string names = joinGroupNames(addedNames, ", ");
        const std::string shown = actorName.empty() ? cachedScreenName(actor) : actorName;
        if (isMe(*messenger, actor)) {
            body = ns::str::formatv(
                groupWording(channel, "LN_You_Invite_%@_Channel_61519", "LN_You_Invite_%@_Muc_61519"), names);
        } else if (addedMe && addedNames.empty()) {
            body = ns::str::formatv(
                groupWording(channel, "LN_%@_Invite_You_Channel_61519", "LN_%@_Invite_You_MUC_61519"), shown);
        } else if (addedMe) {
            body = ns::str::formatv(groupWording(channel, "LN_%@_Invite_You_And_%@_Channel_61519",
                                                 "LN_%@_Invite_You_And_%@_MUC_61519"),
                                    shown, names);
        } else if (added.size() == 1 && added.front() == actor) {
            // A single added id equal to the actor's means that person joined on their own. The
            // member's name in the record is preferred, with the actor's name behind it.
            body = ns::str::formatv(groupWording(channel, "LN_%@_Join_Channel_61519", "LN_%@_Join_Muc_61519"),
                                    names.empty() ? shown : names);
        } else {
            body = ns::str::formatv(
                groupWording(channel, "LN_%@_Invite_%@_Channel_61519", "LN_%@_Invite_%@_Muc_61519"), shown, names);
        }
    }
    if (found && result == 0 && !refused.empty()) {
        std::vector<std::string> refusedNames;
        // The record's refused entries were reduced to ids above, so their names come from the
        // contacts cache; people it has no name for are left out of the text.
        for (const std::string& jid : refused) {
            if (std::string name = cachedScreenName(jid); !name.empty())
                refusedNames.push_back(std::move(name));
        }
        const char* key = refused.size() == 1 ? "LN_%@_Is_Not_Allowed_Join_Channel_92437"
                                              : "LN_%@_Are_Not_Allowed_Join_Channel_92437";
        const std::string notAllowed =
            ns::str::formatv(KXBundleHelper::localizedString(key), joinGroupNames(refusedNames, ","));
        // When nobody was added, the refusal is the whole message; otherwise it goes on a second
        // line below the invitation.
        body = body.empty() ? notAllowed : body + "\n" + notAllowed;
    }
    if (!body.empty() && wrapper_) {
        auto protect = ns::protect(wrapper_);
        wrapper_->insertSystemMessage(groupLine(group, groupText(operation.strMessageID), body, operation.time,
                                                addedMe ? kGroupJoinedType : kGroupMembersAddedType,
                                                operation.nServerSideTime, operation.nPrevMsgTime));
        // The text is also spoken for VoiceOver users, and just when a line was written, as the
        // check sits inside the same block.
        if (KLAXHelper::isVoiceOverOn())
            KLSpeecher::speakStringWithSynthesizer(body);
    }
    // Told last, after any line, and for failures as well: the result, the refused ids and the
    // maximum count go along so that the module can deal with them.
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        channels->didAddGroupMember(result, actor, group, added, refused, groupSeconds(operation.time),
                                    operation.nMaxCount, groupText(operation.strRequestID));
}

void KLIMMessageSink::OnGroupMembersRemoved(const GroupOperation_s& operation)
{
    KLMessengerAdapter* messenger = groupMessenger();
    // A failed removal, or one without a message id, is dropped entirely, so the channel module
    // does not hear of it through this method either. That differs from OnGroupMembersAdded, which
    // reports failures too.
    if (operation.nResult != 0 || operation.strMessageID.empty() || !messenger || !wrapper_)
        return;
    const std::string group = groupText(operation.strGroupID);
    const std::string actor = groupText(operation.strActorID);
    const std::string actorName = groupText(operation.strActorName);
    ns::Ref<KLSessionGroupAdapter> found = messenger->getGroupByID(group);
    if (!found)
        return;
    std::vector<std::string> removed, names;
    bool removedMe = false, actorLeft = false;
    // Ids and names are gathered independently: an entry with just a name still appears in the
    // line, and one with just an id still reaches the channel module.
    for (const GroupMember_s& entry : operation.members) {
        if (!entry.strJID.empty()) {
            const std::string jid = groupText(entry.strJID);
            removed.push_back(jid);
            removedMe = removedMe || isMe(*messenger, jid);
            // The empty test keeps a record without an actor from being read as somebody leaving.
            actorLeft = actorLeft || (!actor.empty() && jid == actor);
        }
        if (!entry.strName.empty())
            names.push_back(groupText(entry.strName));
    }
    auto protect = ns::protect(wrapper_);
    // The removal is reported before the line is built, and it goes out even when no names came
    // with the record and no line follows.
    wrapper_->onRemovedFromGroup(0, actor, group, removed, groupSeconds(operation.time));
    if (names.empty() || !wrapper_)
        return;
    const std::string joined = joinGroupNames(names, ",");
    const bool channel = found->isRoom();
    std::string body;
    if (isMe(*messenger, actor)) {
        if (!removedMe)
            body = ns::str::formatv(
                groupWording(channel, "LN_You_Remove_%@_From_Channel_61519", "LN_You_Remove_%@_From_Muc_61519"),
                joined);
    } else if (actorName.empty()) {
        body.clear();
    } else if (removedMe) {
        body = ns::str::formatv(
            groupWording(channel, "LN_%@_Remove_From_Channel_61519", "LN_%@_Remove_From_Muc_61519"), actorName);
    } else if (actorLeft) {
        body = ns::str::formatv(groupWording(channel, "LN_%@_Left_Channel_61519", "LN_%@_Left_Muc_61519"),
                                actorName);
    } else {
        body = ns::str::formatv(
            groupWording(channel, "LN_%@_Remove_%@_From_Channel_61519", "LN_%@_Remove_%@_From_Muc_61519"), actorName,
            joined);
    }
    if (body.empty())
        return;
    // Storing and showing are separate steps here, unlike insertSystemMessage in the other
    // callbacks, so that a line can be kept without being shown.
    ns::Ref<KLMessageAdapter> message =
        wrapper_->storeSystemMessage(groupLine(group, groupText(operation.strMessageID), body, operation.time,
                                               kGroupMembersRemovedType, operation.nServerSideTime,
                                               operation.nPrevMsgTime));
    // My own removal is kept in the conversation but not shown: I no
    // longer see the group.
    if (message && !removedMe)
        wrapper_->onSystemMessageReceive(message.get());
}

void KLIMMessageSink::OnGroupDeleted(const Rnx::CStringT<char>& groupId, const Rnx::CStringT<char>& name,
                                     const Rnx::Time& time)
{
    // The core gives no result or actor for a deletion, so success and an empty actor are passed.
    // A record without a name is ignored.
    if (wrapper_ && !groupId.empty() && !name.empty())
        wrapper_->onDeleteGroup(0, std::string(), groupText(groupId), groupSeconds(time), groupText(name));
}

void KLIMMessageSink::OnGroupDisbanded(int32_t result, const Rnx::CStringT<char>& actorId,
                                       const Rnx::CStringT<char>& groupId, int32_t, const Rnx::Time& time)
{
    // Reports success alone: a failed attempt to disband goes no further than this test.
    if (wrapper_ && result == 0 && !groupId.empty())
        wrapper_->onDisbandGroup(result, groupText(actorId), groupText(groupId), groupSeconds(time));
}

void KLIMMessageSink::OnGroupAdminsAssigned(const GroupOperation_s& operation)
{
    const std::string group = groupText(operation.strGroupID);
    if (group.empty() || !wrapper_)
        return;
    const std::string actor = groupText(operation.strActorID);
    const std::string actorName = groupText(operation.strActorName);
    std::vector<std::string> admins;
    // The members are walked twice: here for the ids the channel module needs, and below for the
    // lines, which also need a name.
    for (const GroupMember_s& entry : operation.members) {
        if (!entry.strJID.empty())
            admins.push_back(groupText(entry.strJID));
    }
    auto protect = ns::protect(wrapper_);
    // Sent with whatever result came back; the lines below are for success only.
    wrapper_->onAssignGroupAdmin(operation.nResult, actor, group, admins, groupSeconds(operation.time));
    KLMessengerAdapter* messenger = groupMessenger();
    if (operation.nResult != 0 || !messenger || !wrapper_)
        return;
    ns::Ref<KLSessionGroupAdapter> found = messenger->getGroupByID(group);
    // An unknown group does not stop the lines here; it falls back to the group chat wording.
    const bool channel = found && found->isRoom();
    const std::string shown = actorName.empty() ? actor : actorName;
    // Each named administrator gets a line of their own. If Ann appoints me and Bob, the first
    // line says it passed from Ann to me and the second from Ann to Bob.
    for (const GroupMember_s& entry : operation.members) {
        if (entry.strJID.empty() || entry.strName.empty())
            continue;
        const std::string name = groupText(entry.strName);
        std::string body;
        if (isMe(*messenger, groupText(entry.strJID)))
            body = ns::str::formatv(groupWording(channel, "LN_TranferAmdin_From_%@_To_You_42604",
                                                 "LN_TranferAmdin_From_%@_ToMUC_You_42604"),
                                    shown);
        else if (isMe(*messenger, actor))
            body = ns::str::formatv(groupWording(channel, "LN_TranferAmdin_From_You_To_%@_42604",
                                                 "LN_TranferAmdin_From_You_ToMUC_%@_42604"),
                                    name);
        else
            body = ns::str::formatv(groupWording(channel, "LN_TranferAmdin_From_%@_To_%@_42604",
                                                 "LN_TranferAmdin_From_%@_ToMUC_%@_42604"),
                                    shown, name);
        GroupLine line = groupLine(group, groupText(operation.strMessageID), body, operation.time, kGroupChangedType,
                                   operation.nServerSideTime, operation.nPrevMsgTime);
        line.senderId = actor;
        // Tested on each pass, since inserting the line before may have led to the wrapper being
        // cleared.
        if (wrapper_)
            wrapper_->insertSystemMessage(line);
    }
}

void KLIMMessageSink::OnGroupInfoUpdated(const Rnx::CStringT<char>& groupId)
{
    if (wrapper_ && !groupId.empty())
        wrapper_->onGroupInfoChangedWithId(groupText(groupId));
}

void KLIMMessageSink::OnPublicRoomSearchResult(uint32_t result, uint32_t startIndex, uint32_t count)
{
    // The numbers share one type, so the compiler would not notice a change in their order; the
    // count goes out ahead of the start index.
    if (wrapper_)
        wrapper_->onPublicRoomSearchBack(result, count, startIndex);
}

void KLIMMessageSink::OnPublicRoomJoined(const Rnx::CStringT<char>& groupId, int32_t result)
{
    if (groupId.empty() || !wrapper_)
        return;
    const std::string group = groupText(groupId);
    auto protect = ns::protect(wrapper_);
    // The join is reported with its result first, so a failure is heard of as well. The line below
    // is written on success only.
    wrapper_->OnJoinRoom(group, result);
    KLMessengerAdapter* messenger = groupMessenger();
    if (result != 0 || !messenger || !wrapper_)
        return;
    ns::Ref<KLSessionGroupAdapter> found = messenger->getGroupByID(group);
    const std::string body = KXBundleHelper::localizedString(found && found->isRoom() ? "LN_You_joined_Channel_61519"
                                                                                       : "LN_You_joined_group_39867");
    GroupLine line;
    line.groupSessionId = group;
    line.body = body;
    line.time = ns::Date::now();
    line.messageType = kGroupJoinedType;
    line.isRead = true;
    line.senderId = messenger->getMySelfJID();
    wrapper_->insertSystemMessage(line);
}
