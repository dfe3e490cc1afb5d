#pragma once
// KLChannelModule: the channels data module, owned by the UI manager (its
// channelModule); made at start, again at sign-in with messaging, released
// at sign-out and teardown. It caches the channels it was asked for, by id.
//
// The core's channel events (the did... calls, result first, 0 success)
// complete the operation waiting under the event's key once and, on
// success, tell the listeners of the event's type; a failure reaches the
// waiting operation with its error and no listener. Releasing the module
// drops whatever waits, uncalled. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ns {
struct Error;
class Value;
}
class KLCallbackImpl;
class KLPublicRoomInfo;
class KLSessionGroupAdapter;

// The host's way in to make a channel while the channel pages that will
// offer it are not built ("module-action create-channel TYPE NAME JID...":
// the messenger adapter's createChannel; its answer is reported).
inline constexpr const char* kHostActionCreateChannel = "create-channel";

class KLChannelModule : public ns::Object {
public:
    KLChannelModule();
    ~KLChannelModule() override;

    // The UI manager's channel module; null without one.
    static KLChannelModule* shareInstance();

    // The channel of that id: the cached one, else the messenger's (then
    // cached); null for an empty id or an unknown channel. With refresh,
    // the core is first asked to refresh the channel, and a cached copy is
    // updated when it did.
    ns::Ref<KLSessionGroupAdapter> getChannelById(const std::string& groupId, bool refersh);

    // --- Waiting operations and listeners -------------------------------------------
    // (channel id, param, error or null).
    using Completion = std::function<void(const std::string& channelId, const ns::Value& param, const ns::Error* error)>;
    // Keys of waiting operations: the word and the channel id ("ChannelJoin"
    // + id); a create, rename or member addition waits under its request id.
    static constexpr const char* kCreate = "ChannelCreate";
    static constexpr const char* kJoin = "ChannelJoin";
    static constexpr const char* kLeave = "ChannelLeave";
    static constexpr const char* kDisband = "ChannelDisband";
    static constexpr const char* kAssignAdmin = "ChannelAssignAdmin";
    static constexpr const char* kModifyName = "ChannelModifyName";
    static constexpr const char* kModifyFlag = "ChannelModifyFlag";
    static constexpr const char* kRemoveMembers = "ChannelRemoveMembers";
    // Listener types besides kCreate, kJoin and kLeave.
    static constexpr const char* kInfoUpdate = "ChannelInfoUpdate";
    static constexpr const char* kMembersRemove = "ChannelMembersRemove";
    // The channel is gone for the user: deleted (reason 2) or the user was
    // removed (reason 3), with its name.
    static constexpr const char* kDelete = "ChannelDelete";
    static constexpr int kDeleteReasonDeleted = 2;
    static constexpr int kDeleteReasonRemoved = 3;
    // Keys of a leave's parameter: why (0 I left, 1 disbanded, 2 someone
    // else made me leave or unknown, 3 I was removed) and the channel name.
    static constexpr const char* kReasonKey = "reason";
    static constexpr const char* kNameKey = "name";

    // A waiting operation; called once, by the first event of its key.
    // Nothing for an empty key or handler.
    void addCallBackByKey(const std::string& key, Completion completion);
    void cancelRequestByKey(const std::string& key);

    // --- Members ------------------------------------------------------------------------
    // Whether the JID is the group's owner or one of its administrators;
    // false for an empty JID or an unknown group.
    bool checkAdmin(const std::string& jid, const std::string& channelId);
    // Asks the messenger to remove the members; the completion (optional)
    // waits for the core's result, or gets an error at once when the
    // request could not be sent (nothing for an empty id or list).
    void removeChannelMembers(const std::vector<std::string>& jids, const std::string& channelId,
                              Completion completion);
    // Ignored for a null target or handler; one handler per target and type.
    void addListenByTarget(const ns::Object* target, const std::string& typeKey, Completion completion);
    void removeAllListenByTarget(const ns::Object* target);
    // The chat list's listeners: (channel id, {"reason", "name"}) for a
    // deletion, the channel id for the others.
    void addListenChannelDeleteByTarget(const ns::Object* target, Completion completion);
    void addListenChannelInfoUpdateByTarget(const ns::Object* target, Completion completion);
    void addListenChannelCreateByTarget(const ns::Object* target, Completion completion);
    void addListenChannelJoinByTarget(const ns::Object* target, Completion completion);

    // Makes a group chat (type 80) with that name and those members; the
    // completion gets its id, or an error for an empty name or member
    // list or when the core refuses. It waits for the core's answer when
    // the core names the group later.
    void createMUC(const std::string& name, const std::vector<std::string>& memberJids, Completion completion);

    // --- Public channels ----------------------------------------------------------------
    // Joins the public channel; the completion gets the channel id and an
    // error (null on success) once the core answers, or an error at once
    // for an empty id or when the request could not be sent (then the key
    // is empty). Returns the key the join waits under.
    std::string joinPublicChannel(const std::string& channelId, Completion completion);
    // (the search's key, error or null, the channels found or nullopt).
    using PublicSearchCompletion = std::function<void(const std::string& key, const ns::Error* error,
                                                      const std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>>& rooms)>;
    // Searches the public channels whose name holds key ("" for all). Only
    // the latest search waits: an earlier one is dropped uncalled. When the
    // request could not be sent, the completion gets an error at once.
    void searchPublicChannelByKey(const std::string& key, PublicSearchCompletion completion);
    bool isPublicSearchWaiting() const { return publicSearch_.has_value(); }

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
    static bool createChannelForHost(const std::vector<std::string>& arguments, std::string& error);
    // Completes the operation waiting under the key, then, without an
    // error, tells the listeners of the type.
    void complete(const std::string& key, const char* listenerType, const std::string& channelId,
                  const ns::Value& param, const ns::Error* error);
    void notify(const char* listenerType, const std::string& channelId, const ns::Value& param);
    void forget(const std::string& channelId) { channels_.erase(channelId); }

    ns::Ref<KLCallbackImpl> callbacks_;
    // The one waiting public-channel search.
    struct PublicSearch {
        std::string key;
        PublicSearchCompletion completion;
    };
    std::optional<PublicSearch> publicSearch_;
    std::map<std::string, ns::Ref<KLSessionGroupAdapter>> channels_;
};
