#pragma once
// KLChannelModule: the channels data module, owned by the UI manager (its
// channelModule); made at start, again at sign-in with messaging, released
// at sign-out and teardown. It keeps up to 100 channel models in a cache
// that falls back to the messenger, starts every channel operation on the
// messenger and turns the core's later answers into one-shot completions
// and listener calls.
//
// An operation whose check or messenger call fails completes at once with
// its error and returns no key; otherwise its completion waits under the
// returned key (the request id where the core names one, else the
// operation's word and the channel id) for the core's answer, at most 30
// seconds, after which it gets the operation's failure. The core's events
// (the did... calls, result first, 0 success) complete what waits under
// their key once and, on success, tell the listeners of their type; a
// failure reaches the waiting operation with its error and no listener.
// Listeners are held weakly with their target's identity. Releasing the
// module drops whatever waits, uncalled. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Cache;
struct Error;
class Value;
}
class KLCallbackImpl;
class KLPublicRoomInfo;
class KLSessionGroupAdapter;

class KLChannelModule : public ns::Object {
public:
    KLChannelModule();
    ~KLChannelModule() override;

    // The UI manager's channel module; null without one.
    static KLChannelModule* shareInstance();

    // --- Constants ------------------------------------------------------------------------
    static constexpr const char* kErrorDomain = "KLChannelOpreateDomian";
    static constexpr uint64_t kCacheCountLimit = 100;
    // Seconds an operation waits for the core's answer.
    static constexpr float kRequestTimeout = 30;
    // Channel type of a plain group chat.
    static constexpr int64_t kGroupChatType = 80;
    // Words of the waiting operations' keys ("ChannelLeave-" + id) and of
    // the listener types.
    static constexpr const char* kCreate = "ChannelCreate";
    static constexpr const char* kJoin = "ChannelJoin";
    static constexpr const char* kLeave = "ChannelLeave";
    static constexpr const char* kDisband = "ChannelDisband";
    static constexpr const char* kAssignAdmin = "ChannelAssignAdmin";
    static constexpr const char* kModifyName = "ChannelModifyName";
    static constexpr const char* kModifyFlag = "ChannelModifyFlag";
    static constexpr const char* kRemoveMembers = "ChannelRemoveMembers";
    static constexpr const char* kInfoUpdate = "ChannelInfoUpdate";
    static constexpr const char* kMembersRemove = "ChannelMembersRemove";
    // Keys of a leave's parameter: why (kReason...) and the channel name.
    static constexpr const char* kReasonKey = "reason";
    static constexpr const char* kNameKey = "name";
    static constexpr int kReasonILeft = 0;
    static constexpr int kReasonDisbanded = 1;
    static constexpr int kReasonLeftByOther = 2;
    static constexpr int kReasonRemoved = 3;
    // Texts of the failures.
    static constexpr const char* kNameEmptyText = "channel name is empty";
    static constexpr const char* kMembersEmptyText = "channel members is empty";
    static constexpr const char* kIdEmptyText = "channel ID is empty";
    static constexpr const char* kNoPermissionText = "do not have permission";
    static constexpr const char* kDuplicateNameKey = "LN_CreateDuplicateNameGroup_NewIM";
    static constexpr const char* kMaxAllowedKey = "LN_Group_MaxAllowed_Failed_%u_50730";
    static constexpr const char* kCreateFailedText = "create channel failure,please try again later";
    static constexpr const char* kLeaveFailedText = "leave channel failure,please try again later";
    static constexpr const char* kAssignFailedText = "assign admin failure,please try again later";
    static constexpr const char* kDisbandFailedText = "disband channel failure,please try again later";
    static constexpr const char* kEditFailedText = "edit channel failure,please try again later";
    static constexpr const char* kAddFailedText = "add channel members failure,please try again later";
    static constexpr const char* kRemoveFailedText = "remove channel members failure,please try again later";
    static constexpr const char* kJoinFailedText = "join channel failure,please try again later";
    static constexpr const char* kSearchFailedText = "search channel failure,please try again later";

    // "word-id", as every one-shot key is formed.
    static std::string keyOf(const std::string& word, const std::string& id) { return word + "-" + id; }

    // --- Look-ups ---------------------------------------------------------------------------
    // The channel of that id: the cached one, else the messenger's (then
    // cached); null for an empty id or an unknown channel. With refresh,
    // the core is first asked to refresh the channel, and a cached copy is
    // updated when it did.
    ns::Ref<KLSessionGroupAdapter> getChannelById(const std::string& groupId, bool refersh = false);
    void removeChannelById(const std::string& groupId);
    // Whether a member of the channel has that JID (the channel refreshed).
    bool checkBuddy(const std::string& jid, const std::string& channelId);
    // Whether the JID is the channel's owner or one of its administrators;
    // false for an empty JID or an unknown channel.
    bool checkAdmin(const std::string& jid, const std::string& channelId);
    // Every channel and group chat I am in, by name ignoring case.
    std::vector<ns::Ref<KLSessionGroupAdapter>> getAllChannels();
    // The same without the plain group chats.
    std::vector<ns::Ref<KLSessionGroupAdapter>> getAllChannelsWithoutMUC();
    // The cache itself (tests and diagnostics).
    ns::Cache& channelCache();

    // --- Operations ---------------------------------------------------------------------------
    // (channel id, param, error or null).
    using Completion = std::function<void(const std::string& channelId, const ns::Value& param, const ns::Error* error)>;
    // Each returns the key its completion waits under, or "" when it
    // completed (or failed) at once; a failed rename or member addition
    // returns the request id the messenger left.
    std::string createChannel(const std::string& name, const std::vector<std::string>& memberJids, int64_t channelType,
                              Completion completion);
    // A plain group chat (type 80); no name check.
    std::string createMUC(const std::string& name, const std::vector<std::string>& memberJids, Completion completion);
    std::string leaveChannel(const std::string& channelId, Completion completion);
    std::string assignChannelAdmins(const std::vector<std::string>& jids, const std::string& channelId,
                                    Completion completion);
    std::string assignChannelAdminsV2(const std::vector<std::string>& jids, const std::string& channelId,
                                      Completion completion);
    std::string disbandChannel(const std::string& channelId, Completion completion);
    // The flag is sent as given: a group chat stays a group chat.
    std::string modifyChannelName(const std::string& name, uint64_t flag, const std::string& channelId,
                                  Completion completion);
    std::string addChannelMembers(const std::vector<std::string>& jids, const std::string& channelId,
                                  Completion completion);
    // Waits under the channel and the operation, whichever members the
    // core reports removed.
    std::string removeChannelMembers(const std::vector<std::string>& jids, const std::string& channelId,
                                     Completion completion);
    std::string joinPublicChannel(const std::string& channelId, Completion completion);
    // (the search's key, error or null, the channels found or nullopt).
    using PublicSearchCompletion = std::function<void(const std::string& key, const ns::Error* error,
                                                      const std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>>& rooms)>;
    // Searches the public channels whose name holds key ("" for all). Only
    // the latest search waits: an earlier one is dropped uncalled. When the
    // request could not be sent, the completion gets an error at once.
    void searchPublicChannelByKey(const std::string& key, PublicSearchCompletion completion);
    bool isPublicSearchWaiting() const { return publicSearch_.has_value(); }
    // Asks the core for the members of each channel; no answer waits.
    void refreshMembersByChannelIds(const std::vector<std::string>& channelIds);
    // Drops what waits under the key, uncalled.
    void cancelRequestByKey(const std::string& key);

    // --- One-shot registry --------------------------------------------------------------------
    // A waiting completion, called once by the first event of its key or
    // by the time-out (when positive) with timeoutText. Nothing for an
    // empty key or handler.
    void addCallBackByKey(const std::string& key, Completion completion);
    void addCallBackByKey(const std::string& key, const std::string& channelId, float timeout,
                          const std::string& timeoutText, Completion completion);
    void removeCallbakByKey(const std::string& key) { cancelRequestByKey(key); }
    void callBackByKey(const std::string& key, const std::string& channelId, const ns::Value& param,
                       const ns::Error* error);
    // How many completions wait under the key.
    size_t waitingCount(const std::string& key) const;

    // --- Listeners ------------------------------------------------------------------------------
    // Ignored for a null target, an empty type or a null handler; one
    // handler per target and type. The target is not retained.
    void addListenByTarget(const ns::Object* target, const std::string& typeKey, Completion completion);
    void removeAllListenByTarget(const ns::Object* target);
    void addListenChannelCreateByTarget(const ns::Object* target, Completion completion);
    void addListenChannelJoinByTarget(const ns::Object* target, Completion completion);
    // Leave, disband, or I was removed: (channel id, {"reason", "name"}).
    void addListenChannelDeleteByTarget(const ns::Object* target, Completion completion);
    void addListenChannelInfoUpdateByTarget(const ns::Object* target, Completion completion);
    void addListenChannelMembersRemoveByTarget(const ns::Object* target, Completion completion);
    void callbackListenByTypekey(const std::string& typeKey, const std::string& channelId, const ns::Value& param,
                                 const ns::Error* error);

    // --- What the core reports ----------------------------------------------------------
    void didCreateGroup(int32_t result, const std::string& owner, const std::string& groupID, int64_t time,
                        const std::string& requestID);
    void didModifyGroup(int32_t result, const std::string& owner, const std::string& groupID,
                        const std::string& newName, int64_t flag, int64_t time, const std::string& reqId);
    void didModifyGroupName(int32_t result, const std::string& owner, const std::string& groupID,
                            const std::string& newName, int64_t time);
    void didModifyGroupFlag(int32_t result, const std::string& owner, const std::string& groupID, int64_t flag,
                            int64_t time);
    void didLeaveGroup(int32_t result, const std::string& owner, const std::string& groupID, int64_t time,
                       const std::string& name);
    void didAddGroupMember(int32_t result, const std::string& owner, const std::string& groupID,
                           const std::vector<std::string>& buddyJids, const std::vector<std::string>& notAllowBuddyJids,
                           int64_t time, uint64_t maxAllow, const std::string& requestId);
    // Being removed keeps the conversation and its messages: the user may
    // still read what was said.
    void didRemoveGroupMember(int32_t result, const std::string& owner, const std::string& groupID,
                              const std::vector<std::string>& buddies, int64_t time);
    void didChannelInfoUpdate(const std::string& groupID);
    // A public-channel search ended: the waiting search, if any, gets the
    // rooms of that page (nullopt when the core has moved on to another
    // key) or, for a result other than 0, an error carrying the result.
    void didSearchPublicChannel(uint32_t result, uint32_t count, uint32_t fromIndex);
    void didJoinPublicChannel(int32_t result, const std::string& channelId);
    void didAssignChannelAdmins(int32_t result, const std::string& channelId, const std::vector<std::string>& buddyIds);
    void didDisbandChannel(int32_t result, const std::string& channelId);

private:
    std::vector<ns::Ref<KLSessionGroupAdapter>> collectChannels(bool roomsOnly);
    // Registers the completion under key with the time-out, or fails it
    // with failureText when the key is empty; returns the key.
    std::string await(const std::string& key, const std::string& channelId, const char* failureText,
                      Completion completion);
    std::string createGroup(const std::string& name, const std::vector<std::string>& memberJids, int64_t channelType,
                            bool checkName, Completion completion);
    std::string assignAdmins(const std::vector<std::string>& jids, const std::string& channelId, bool v2,
                             Completion completion);
    // Completes what waits under the key, then, without an error, tells
    // the listeners of the type.
    void complete(const std::string& key, const char* listenerType, const std::string& channelId,
                  const ns::Value& param, const ns::Error* error);
    void writeNameAndFlag(const std::string& groupId, const std::string& name, uint64_t flag);

    ns::Ref<KLCallbackImpl> callbacks_;
    ns::Ref<ns::Cache> channelCache_;
    // The one waiting public-channel search.
    struct PublicSearch {
        std::string key;
        PublicSearchCompletion completion;
    };
    std::optional<PublicSearch> publicSearch_;
};
