// A channel's members and administrators: the questions about them and
// what the core reports when they change.
#include "channels/KLChannelModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Cache.h"
#include "ns/Error.h"
#include "ns/Value.h"

#include <algorithm>
#include <optional>

namespace {

// The ids travel to listeners and waiting calls as one array value. An empty list gives an empty
// array, not a null value.
ns::Value memberList(const std::vector<std::string>& jids)
{
    return ns::Value(ns::Array(jids.begin(), jids.end()));
}

// Empty while there is no messenger adapter; holdsJID then answers false, so a change is not taken
// for my own.
std::string myJID()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger ? messenger->getMySelfJID() : std::string();
}

// The empty id is refused first. Otherwise an unknown own id would match an empty entry in the
// list, and the change would be handled as if it concerned me.
bool holdsJID(const std::vector<std::string>& jids, const std::string& jid)
{
    return !jid.empty() && std::find(jids.begin(), jids.end(), jid) != jids.end();
}

// The text is a localisation key, resolved here, so callers pass a key and not finished wording.
ns::Error memberError(const std::string& text, int64_t code = 0)
{
    return ns::Error{KLChannelModule::kErrorDomain, code, KXBundleHelper::localizedString(text)};
}

} // namespace

// False also for an empty id or a channel that cannot be found, so false alone does not prove that
// the channel lacks the person.
bool KLChannelModule::checkBuddy(const std::string& jid, const std::string& channelId)
{
    if (jid.empty())
        return false;
    const ns::Ref<KLSessionGroupAdapter> group = getChannelById(channelId, true);
    return group && group->hasMemberJID(jid);
}

bool KLChannelModule::checkAdmin(const std::string& jid, const std::string& channelId)
{
    if (jid.empty())
        return false;
    const ns::Ref<KLSessionGroupAdapter> group = getChannelById(channelId);
    if (!group)
        return false;
    // The owner counts as an administrator even when m_gAdmins does not list him, so he is tested
    // before the list.
    if (group->getGroupOwner() == jid)
        return true;
    return std::find(group->m_gAdmins.begin(), group->m_gAdmins.end(), jid) != group->m_gAdmins.end();
}

// A successful report that names me ends as a join. In other cases the loaded member list is
// brought up to date first, and then the waiting call is completed under requestId, with an error
// if result is not 0.
void KLChannelModule::didAddGroupMember(int32_t result, const std::string&, const std::string& groupID,
                                        const std::vector<std::string>& buddyJids, const std::vector<std::string>&,
                                        int64_t, uint64_t maxAllow, const std::string& requestId)
{
    auto protect = ns::protect(this);
    if (result == 0 && holdsJID(buddyJids, myJID())) {
        // Added by someone else: the channel is new to me, not an answer.
        callbackListenByTypekey(kJoin, groupID, ns::Value(), nullptr);
        getChannelById(groupID);
        return;
    }
    if (result == 0 && !buddyJids.empty()) {
        const ns::Ref<KLSessionGroupAdapter> group = getChannelById(groupID);
        KLUserModule* users = KLUserModule::shareInstance();
        // New people are added only to a member list that already has entries; an empty one is not
        // started with just the newcomers. The hasMemberJID test keeps a repeated report from
        // adding someone twice.
        if (group && !group->m_buddies.empty() && users) {
            for (const std::string& jid : buddyJids) {
                if (!group->hasMemberJID(jid))
                    group->appendMember(users->getBuddyByJId(jid));
            }
        }
    }
    std::optional<ns::Error> error;
    if (result == 40) {
        // When the lookup hands back the key itself there is no wording, and the text is blanked
        // so the key is not shown. With maxAllow 500, "Up to %u members" becomes "Up to 500
        // members"; just the first %u is replaced.
        std::string text = KXBundleHelper::localizedString(kMaxAllowedKey);
        if (text == kMaxAllowedKey)
            text.clear();
        if (const size_t at = text.find("%u"); at != std::string::npos)
            text.replace(at, 2, std::to_string(maxAllow));
        error = ns::Error{kErrorDomain, 40, text};
    } else if (result != 0) {
        error = memberError(kAddFailedText);
    }
    complete(requestId, kInfoUpdate, groupID, memberList(buddyJids), error ? &*error : nullptr);
}

void KLChannelModule::didRemoveGroupMember(int32_t result, const std::string&, const std::string& groupID,
                                           const std::vector<std::string>& buddies, int64_t)
{
    auto protect = ns::protect(this);
    callbackListenByTypekey(kMembersRemove, groupID, memberList(buddies), nullptr);
    if (result == 0 && holdsJID(buddies, myJID())) {
        // The conversation and its messages stay, marked as left: nothing
        // the user could read is deleted behind his back.
        ns::Dict param{{kReasonKey, kReasonRemoved}};
        if (const ns::Ref<KLSessionGroupAdapter> group = getChannelById(groupID)) {
            group->m_amIInGroup = false;
            // The name is read while the channel is at hand, since the listeners are told before
            // removeChannelById drops it.
            if (!group->m_gName.empty())
                param[kNameKey] = group->m_gName;
        }
        callbackListenByTypekey(kLeave, groupID, param, nullptr);
        // Dropped after the kLeave listeners have run, so they can still look the channel up.
        removeChannelById(groupID);
        return;
    }
    if (result == 0 && !buddies.empty()) {
        if (const ns::Ref<KLSessionGroupAdapter> group = getChannelById(groupID); group && !group->m_buddies.empty())
            group->removeMembersWithJIDs(buddies);
    }
    if (groupID.empty())
        return;
    const std::optional<ns::Error> error =
        result == 0 ? std::nullopt : std::optional<ns::Error>(memberError(kRemoveFailedText));
    // The waiting call is found by a key made of the operation and the channel, where
    // didAddGroupMember uses the request id. The error points at a local and lives only until this
    // method returns.
    complete(keyOf(kRemoveMembers, groupID), kInfoUpdate, groupID, memberList(buddies), error ? &*error : nullptr);
}

void KLChannelModule::didAssignChannelAdmins(int32_t result, const std::string& channelId,
                                             const std::vector<std::string>& buddyIds)
{
    if (result == 0 && !channelId.empty()) {
        // Only a channel already in the cache is updated; a missing entry casts to null and
        // nothing is fetched for it.
        if (auto cached = std::dynamic_pointer_cast<KLSessionGroupAdapter>(channelCache_->objectForKey(channelId)))
            cached->update();
    }
    const std::optional<ns::Error> error =
        result == 0 ? std::nullopt : std::optional<ns::Error>(memberError(kAssignFailedText));
    complete(keyOf(kAssignAdmin, channelId), kInfoUpdate, channelId, memberList(buddyIds), error ? &*error : nullptr);
}
