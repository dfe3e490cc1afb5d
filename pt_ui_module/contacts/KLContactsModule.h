#pragma once
// KLContactsModule: the user's contacts, contact requests and custom
// contact groups as the messaging core keeps them; owned by the UI manager
// (its contactModule): made at start, again at sign-in when missing and
// messaging is available, released at sign-out (cleanUp drops every
// record, completion and listener without calling them).
//
// Requests go to the core through the messenger adapter and return at
// once; the core's answers come back as the did... events, which update
// the module's records, complete the request waiting under its id (group
// operations, 30 s at most) and fire the listeners of their type. The
// request list is a cache of the core's list, rebuilt after every request
// event, answer and deletion; a request event re-reads only the requests
// of its JID (and a new request the core appended), so it costs the same
// whatever the list's length, and the unread count is kept as it goes.
// While the result of a group request is
// delivered, currentRequestId() and currentOpeateType() name it, and a
// copy is told from a plain add by checkType(). Pending removals, accepts
// and same-organisation adds are matched by JID when the core confirms
// them, for at most 30 s. Main thread only.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ns {
struct Error;
}
class KLBuddyGroupAdapter;
class KLCallbackImpl;
class KLMessengerAdapter;
class KLSubscribeRequestAdapter;

class KLContactsModule : public ns::Object {
public:
    // (key: a JID or group XMPP id, param, error or null).
    using Listener = std::function<void(const std::string& key, const ns::Value& param, const ns::Error* error)>;

    // --- Listener types of contacts and requests (key: the JID) -----------------------
    // Param: the reason, 1 removed, 2 account terminated, 0 otherwise.
    static constexpr const char* kContactRemove = "contactRemove";
    static constexpr const char* kSubscribeRequest = "buddySubscribeRequest";
    static constexpr const char* kSubscribeAccepted = "buddySubscribeAccepted";
    static constexpr const char* kSubscribeDenied = "buddySubscribeDenied";
    static constexpr const char* kSubscribeUpdate = "buddySubscribeUpdate";
    // Param: whether this client accepted (true) or declined the request.
    static constexpr const char* kBuddyAckSubscribe = "buddySubscribeAck";
    static constexpr const char* kSameOrgBuddyAccepted = "buddySameOrgAccepted";
    // Param: {"result", "isRestrictByMe"}.
    static constexpr const char* kAddContact = "addContact";
    static constexpr const char* kAddPendingBuddy = "addPengdingBuddy";
    // --- Listener types of custom groups (key: the group's XMPP id) ------------------
    // Param: the JIDs of a result or notification, nil from group events.
    static constexpr const char* kGroupAdd = "buddyGroupAdd";
    static constexpr const char* kGroupUpdate = "buddyGroupUpdate";
    static constexpr const char* kGroupsRemove = "buddyGroupRemove";
    static constexpr const char* kGroupMembersAdd = "buddyGroupMemberAdd";
    static constexpr const char* kGroupMembersRemove = "buddyGroupMemberRemove";
    // Key: the destination; param {"jids", "fromGroupId"}.
    static constexpr const char* kGroupMembersMove = "buddyGroupMemberMove";
    static constexpr const char* kGroupMembersUpdate = "buddyGroupMemberUpdate";
    static constexpr const char* kMoveJidsKey = "jids";
    static constexpr const char* kMoveFromGroupKey = "fromGroupId";

    // Reasons of a contact removal.
    static constexpr int kRemoveReasonOther = 0;
    static constexpr int kRemoveReasonRemoved = 1;
    static constexpr int kRemoveReasonTerminated = 2;
    // Errors of group operations: code 40 or 41 for the members' or groups'
    // limit, else 0.
    static constexpr const char* kGroupErrorDomain = "KLBuddyGroupOpreateDomian";
    static constexpr int64_t kMembersLimitResult = 40, kGroupsLimitResult = 41;
    // Prepared follow-ups: a copy (an add asked for as a copy), and a
    // removal from a group after a create or a contact's removal.
    static constexpr int kOperationCopy = 5;
    static constexpr int kOperationRemoveAfter = 7;
    // Core group type of the user's own groups.
    static constexpr int32_t kCustomGroupType = 500;
    // A group request waits this long for its result; a removal, accept or
    // same-organisation add as long for its confirmation.
    static constexpr float kGroupRequestTimeout = 30;
    static constexpr double kPendingConfirmationTimeout = 30;

    KLContactsModule();
    ~KLContactsModule() override;

    // --- Lifecycle ---------------------------------------------------------------------
    // The UI manager's contacts module; null without one.
    static KLContactsModule* shareInstance();
    // Drops every record, completion and listener, calling nothing.
    void cleanUp();

    // --- Listeners ---------------------------------------------------------------------
    // One block per target and type; a second registration replaces the
    // first; null target or block ignored.
    void addListenContactRemoveByTarget(const ns::Object* target, Listener completion);
    void addListenBuddySubscribeRequestByTarget(const ns::Object* target, Listener completion);
    void addListenBuddySubscribeAcceptedByTarget(const ns::Object* target, Listener completion);
    void addListenBuddySubscribeDeniedByTarget(const ns::Object* target, Listener completion);
    void addListenBuddySubscribeUpdateByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyAckSubscribeByTarget(const ns::Object* target, Listener completion);
    void addListenSameOrgBuddyAcceptedByTarget(const ns::Object* target, Listener completion);
    void addListenAddContactByTarget(const ns::Object* target, Listener completion);
    void addListenAddPengingBuddyByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupAddByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupUpdateByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupsRemoveByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupMembersAddByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupMembersRemoveByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupMembersMoveByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupMembersUpdateByTarget(const ns::Object* target, Listener completion);
    void removeAllListenByTarget(const ns::Object* target);
    // Fires a type with (key, param) and no error.
    void callbackListenByTypekey(const std::string& type, const std::string& key, const ns::Value& param);
    // Fires a type with (key, param, error).
    void notifyListeners(const std::string& type, const std::string& key, const ns::Value& param,
                         const ns::Error* error);

    // --- Contacts ------------------------------------------------------------------------
    // Sends a contact request with that name and e-mail; the core's answer.
    bool addBuddyByJID(const std::string& jid, const std::string& name, const std::string& email);
    // A known buddy: a same-organisation user is added directly (confirmed
    // later as "buddySameOrgAccepted"), anyone else gets a request. False
    // for an empty or unknown JID or when the core refuses.
    bool addBuddyByJID(const std::string& jid);
    // Asks the core to remove the contact, then clears the chat's history
    // and deletes its session; false for an empty JID or a refusal.
    bool removeBuddyByJID(const std::string& jid);
    // A buddy that is not pending and that the core counts as a contact.
    bool isMyContact(const std::string& jid) const;

    // --- Contact requests ------------------------------------------------------------------
    // Rebuilds the list from the core's.
    void buildSubscribeRequestData();
    // The core's count of unread requests.
    virtual uint32_t getUnreadSubscribeCount();
    // Pending requests received from someone with a buddy record, unread.
    virtual uint32_t getUnreadSubscribeRequestCount();
    // The first request of the list / of that JID; null when none.
    ns::Ref<KLSubscribeRequestAdapter> getLastSubscribe();
    ns::Ref<KLSubscribeRequestAdapter> getLastSubscribeByJid(const std::string& jid);
    // 2 a pending received request, 1 a pending sent one to someone still
    // pending, else 0.
    int getSubscribeRequestTypeByJid(const std::string& jid);
    // Answers a request; an accept is confirmed later as
    // "buddySubscribeAck". False for an empty JID or a refusal.
    bool ackBuddySubscribeWithJID(const std::string& jid, bool accept);
    // False for a negative index or a refusal.
    bool deleteSubscribeWithIndex(int64_t index);
    // Refills those buddies from the core, then rebuilds the list.
    void updateBuddySubscribeRequestByJids(const std::vector<std::string>& jids);
    // The list as last built (the core's order).
    const std::vector<ns::Ref<KLSubscribeRequestAdapter>>& subscribeRequests() const { return requests_; }

    // --- Contacts and requests (what the core reports) -----------------------------------
    // The core removed a contact: the reason is told, and a contact this
    // client removed also leaves each of its custom groups.
    void didContactRemove(const std::string& jid);
    void didBuddySubscribeRequest(const std::string& jid);
    void didBuddySubscriptionAccepted(const std::string& jid);
    void didBuddySubscriptionDenied(const std::string& jid);
    void didBuddySubscriptionUpdate(const std::string& jid);
    void didAddLocalPendingBuddy(const std::string& jid);
    // Result true is a request sent, false a contact that cannot be added.
    void didAddContact(const std::string& jid, bool result, bool isRestrictByMe);

    // --- Custom group requests --------------------------------------------------------------
    // Each answers the request id, or none (and no call of the completion)
    // for bad input; a refusal calls the completion at once with the
    // operation's error and answers none. Otherwise the completion gets
    // (group, JIDs, error or null) with the result, or (request id, nil,
    // error) after 30 s.
    std::optional<std::string> createCustomBuddyGroup(const std::string& name, const std::vector<std::string>& jids,
                                                      Listener completion);
    std::optional<std::string> renameCustomBuddyGroup(const std::string& groupId, const std::string& name,
                                                      Listener completion);
    std::optional<std::string> deleteCustomBuddyGroup(const std::string& groupId, Listener completion);
    std::optional<std::string> addContactsToCustomBuddyGroup(const std::string& groupId,
                                                             const std::vector<std::string>& jids, Listener completion);
    std::optional<std::string> copyContactsToCustomBuddyGroup(const std::string& groupId,
                                                              const std::vector<std::string>& jids, Listener completion);
    std::optional<std::string> moveContactsToCustomBuddyGroup(const std::string& groupId, const std::string& fromGroup,
                                                              const std::vector<std::string>& jids, Listener completion);
    std::optional<std::string> removeContactsFromCustomBuddyGroup(const std::string& groupId,
                                                                  const std::vector<std::string>& jids,
                                                                  Listener completion);
    // Once the create of requestId succeeds, the JIDs leave fromGroupId.
    void addAutoRemoveContactsFromCustomBuddyGroup(const std::string& fromGroupId, const std::vector<std::string>& jids,
                                                   const std::string& requestId);
    // A follow-up for when requestId's result comes; ignored without a
    // group, JIDs or request id.
    void addPrepareOperate(int type, const std::string& groupId, const std::vector<std::string>& jids,
                           const std::string& requestId, bool autoExecute);
    // Whether a follow-up of that type for that group and JID set (any
    // order) is being delivered.
    bool checkType(int type, const std::string& groupId, const std::vector<std::string>& jids);
    // Drops the completion waiting under the request id, uncalled.
    void removeOperateCallbackByKey(const std::string& requestId);
    // The request whose result is being delivered; empty outside.
    const std::string& currentRequestId() const { return lastRequestId_; }
    int currentOpeateType() const { return lastContactGroupOperateType_; }

    // --- Custom group look-ups -----------------------------------------------------------------
    ns::Ref<KLBuddyGroupAdapter> getBuddyGroupById(const std::string& groupId) const;
    // The core's group, else a group whose delete is in flight.
    ns::Ref<KLBuddyGroupAdapter> getBuddyGroupByXmppId(const std::string& xmppId) const;
    // The core's groups of type 500, in core order.
    std::vector<ns::Ref<KLBuddyGroupAdapter>> getAllCustomBuddyGroup() const;
    // Whether that XMPP id names one of the user's own groups.
    bool isCustomBuddyGroup(const std::string& groupId) const;
    // Whether a new group may not take that name: a built-in section's
    // name or another group's, in any case. NO for an empty name. A rename
    // names its group (skipGroupId), whose own name does not count.
    bool checkBuddyGroupNameDuplication(const std::string& name, const std::string& skipGroupId = {}) const;

    // --- Custom groups (what the core reports) ----------------------------------------------------
    // The result of a group request (the algorithm of nine steps).
    void didCallbackBuddyGroup(int32_t result, const std::string& groupId, const std::string& fromGroupId,
                               int32_t actionType, const std::vector<std::string>& jids,
                               const std::string& requestId, uint64_t maxAllowCount);
    // A change no request of this client made (actions 1 to 5).
    void didNotifyBuddyGroup(const std::string& groupId, int32_t actionType, const std::vector<std::string>& jids);
    void didBuddyGroupAdd(const std::string& groupId);
    void didBuddyGroupUpdate(const std::string& groupId);
    void didBuddyGroupsRemove(const std::vector<std::string>& groupIds);
    void didBuddyGroupMembersAdd(const std::vector<std::string>& jids, const std::string& groupId);
    void didBuddyGroupMembersRemove(const std::vector<std::string>& jids, const std::string& groupId);
    void didBuddyGroupMembersUpdate(const std::string& groupId);
    // Action types of group results and notifications.
    enum GroupAction : int32_t { kActionCreate = 1, kActionRename, kActionDelete, kActionAdd, kActionRemove, kActionMove };

    // --- For tests -------------------------------------------------------------------------------
    KLCallbackImpl& callbackImpl() { return *listeners_; }
    // Hold records still held (expired ones go first).
    size_t holdRecordCount();
    size_t prepareRecordCount() const { return prepareRecords_.size(); }

private:
    struct PrepareRecord {
        std::string groupId;
        std::vector<std::string> jids;
        int type = 0;
        bool autoExecute = false;
    };
    struct HoldRecord {
        int type = 0;
        std::set<std::string> jids;
        double since = 0;
    };
    // A JID waiting for the core's confirmation, since when.
    struct Pending {
        std::string jid;
        double since = 0;
    };
    using GroupRequestSend = std::function<bool(KLMessengerAdapter& messenger, std::string& requestId)>;

    void addListen(const char* type, const ns::Object* target, Listener completion);
    std::optional<std::string> sendGroupRequest(int32_t action, Listener completion, const GroupRequestSend& send);
    int checkPrepareOperateRecordsWithRequestId(const std::string& requestId);
    void setOperateType(int type, const std::string& groupId, const std::vector<std::string>& jids);
    bool checkOperateType(int type, const std::string& groupId, const std::vector<std::string>& jids);
    void removeOperateType(int type, const std::string& groupId, const std::vector<std::string>& jids);
    void expireHoldRecords();
    void confirmAccepts(const std::vector<std::string>& jids);
    // The pending entries older than the confirmation time-out go.
    static void expirePending(std::vector<Pending>& pending);
    static bool takePending(std::vector<Pending>& pending, const std::string& jid);
    static void addPending(std::vector<Pending>& pending, const std::string& jid, bool unique);
    void buildIfEmpty();
    // Follows a request event of one JID in the cache, else rebuilds it.
    void updateSubscribeRequestsOfJid(const std::string& jid);
    // False when the core's list changed in a way the cache cannot follow
    // from that JID alone.
    bool followSubscribeRequestsOfJid(const std::string& jid);
    void clearSubscribeRequests();
    void appendSubscribeRequest(ns::Ref<KLSubscribeRequestAdapter> request, bool read);
    // Counts the request at that place of the list, or takes it out of the count.
    void countSubscribeRequestAt(size_t at, bool read);
    void uncountSubscribeRequestAt(size_t at);

    ns::Ref<KLCallbackImpl> listeners_;
    std::vector<ns::Ref<KLSubscribeRequestAdapter>> requests_;
    // The places of each JID's requests in requests_ (the core's positions), in order.
    std::unordered_map<std::string, std::vector<size_t>> requestPlacesByJid_;
    // Beside each request: pending, received and unread when it was read
    // from the core; with a buddy record then.
    struct RequestCount {
        bool unread = false;
        bool hasBuddy = false;
    };
    std::vector<RequestCount> requestCounts_;
    // Unread requests from people with a buddy record; the places of
    // unread ones whose person had none, looked up again at each count.
    uint32_t unreadRequestCount_ = 0;
    std::set<size_t> unreadStrangerRequests_;
    std::vector<Pending> addSameOrgJids_;
    std::vector<Pending> prepareRemoveBuddyJids_;
    std::vector<Pending> prepareAcceptRequestJids_;
    std::map<std::string, PrepareRecord> prepareRecords_;
    std::map<std::string, std::vector<HoldRecord>> holdRecords_;
    std::map<std::string, ns::Ref<KLBuddyGroupAdapter>> holdDeleteGroups_;
    std::string lastRequestId_;
    int lastContactGroupOperateType_ = 0;
};
