#pragma once
// KLChannelMemberModule: the administrators' questions about one channel's
// members. It holds the channel's model (with its members loaded, fetched
// from the channel module when the given one has none), knows once at
// creation whether I am an administrator, and hands out one
// KLChannelMemberInfo per member JID, made on first request. A plain group
// chat has no administrators: there every answer is NO. Main thread only.

#include "ns/Object.h"

#include <string>
#include <unordered_map>

class KLBuddyAdapter;
class KLChannelMemberInfo;
class KLSessionGroupAdapter;

class KLChannelMemberModule : public ns::Object {
public:
    // No channel: nobody is an administrator.
    KLChannelMemberModule() = default;
    // The group model, or the channel module's refreshed one when it has no
    // members loaded (null when the channel is not found).
    explicit KLChannelMemberModule(const ns::Ref<KLSessionGroupAdapter>& groupAdapter);

    // The member info of that buddy, cached by JID; null for a null buddy
    // or one without a JID.
    ns::Ref<KLChannelMemberInfo> getChannelMemberInfo(const ns::Ref<KLBuddyAdapter>& buddy);
    // Whether the JID is the channel's owner or an administrator; NO for an
    // empty JID and for every member of a plain group chat.
    bool isAdminByJid(const std::string& jid) const;

    const ns::Ref<KLSessionGroupAdapter>& groupAdapter() const { return groupAdapter_; }
    bool isAdminPermission() const { return isAdminPermission_; }
    size_t cachedMemberCount() const { return channelMemberCache_.size(); }

private:
    ns::Ref<KLSessionGroupAdapter> groupAdapter_;
    std::unordered_map<std::string, ns::Ref<KLChannelMemberInfo>> channelMemberCache_;
    bool isAdminPermission_ = false;
};
