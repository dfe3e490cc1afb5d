#pragma once
// KLContactsModule: the contact-group data module, owned by the UI manager
// (its contactModule); made at start, again at sign-in when missing and
// messaging is available, released at sign-out.
//
// It keeps the listeners of contact and group changes (per target, through
// a callback registry) and what the contacts feature reports: the unread
// contact-request counts, the groups, the user's last group request and
// the group operations recorded for it. The core's contact, request and
// group events (the did... calls) reach the listeners and complete the
// group request waiting under its request id. The requests themselves and
// the request list join with the contacts work. Main thread.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ns {
struct Error;
}
class KLCallbackImpl;
class KLBuddyGroupAdapter;
class KLMessengerAdapter;

// A contact group as the contacts feature reports it.
struct KLBuddyGroup {
    std::string m_gID;
    std::string m_gName;
    bool custom = false;
    bool isCustomGroup() const { return custom; }
};

class KLContactsModule : public ns::Object {
public:
    // (key: an identifier or group id, parameter, error or null).
    using Listener = std::function<void(const std::string& key, const ns::Value& param, const ns::Error* error)>;
    // Listener types.
    static constexpr const char* kSubscribeRequest = "BuddySubscribeRequest";
    static constexpr const char* kSubscribeUpdate = "BuddySubscribeUpdate";
    static constexpr const char* kSubscribeAccepted = "BuddySubscribeAccepted";
    static constexpr const char* kSubscribeDenied = "BuddySubscribeDenied";
    static constexpr const char* kGroupMembersAdd = "BuddyGroupMembersAdd";
    static constexpr const char* kGroupMembersRemove = "BuddyGroupMembersRemove";
    static constexpr const char* kGroupMembersMove = "BuddyGroupMembersMove";
    static constexpr const char* kGroupAdd = "BuddyGroupAdd";
    static constexpr const char* kGroupsRemove = "BuddyGroupsRemove";
    static constexpr const char* kGroupUpdate = "BuddyGroupUpdate";
    static constexpr const char* kGroupMembersUpdate = "buddyGroupMemberUpdate";
    // (JID, reason: 1 removed, 2 account terminated, 0 otherwise).
    static constexpr const char* kContactRemove = "contactRemove";
    // (JID, {"result", "isRestrictByMe"}).
    static constexpr const char* kAddContact = "addContact";
    static constexpr const char* kAddPendingBuddy = "addPengdingBuddy";
    // A same-company contact accepted, and the other side acknowledged a
    // request.
    static constexpr const char* kSameOrgBuddyAccepted = "SameOrgBuddyAccepted";
    static constexpr const char* kBuddyAckSubscribe = "BuddyAckSubscribe";
    // Reasons of a contact removal.
    static constexpr int kRemoveReasonOther = 0;
    static constexpr int kRemoveReasonRemoved = 1;
    static constexpr int kRemoveReasonTerminated = 2;
    // Errors of group operations the core reports as failed; code 40 or 41
    // for the members' or groups' limit, else 0.
    static constexpr const char* kGroupErrorDomain = "KLBuddyGroupOpreateDomian";
    // The members of a move, with the group they left.
    static constexpr const char* kMoveJidsKey = "jids";
    static constexpr const char* kMoveFromGroupKey = "fromGroupId";
    // Operation type of a copy into a group (checkType).
    static constexpr int kOperationCopy = 5;

    KLContactsModule();
    ~KLContactsModule() override;

    // The UI manager's contacts module; null without one.
    static KLContactsModule* shareInstance();

    // --- Listeners ----------------------------------------------------------------
    void addListenBuddySubscribeRequestByTarget(const ns::Object* target, Listener completion);
    void addListenBuddySubscribeUpdateByTarget(const ns::Object* target, Listener completion);
    // The other side accepted / declined the user's contact request.
    void addListenBuddySubscribeAcceptedByTarget(const ns::Object* target, Listener completion);
    void addListenBuddySubscribeDeniedByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupMembersAddByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupMembersRemoveByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupMembersMoveByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupAddByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupsRemoveByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupUpdateByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyGroupMembersUpdateByTarget(const ns::Object* target, Listener completion);
    void addListenContactRemoveByTarget(const ns::Object* target, Listener completion);
    void addListenAddContactByTarget(const ns::Object* target, Listener completion);
    void addListenAddPengingBuddyByTarget(const ns::Object* target, Listener completion);
    // Least form: the messenger reports neither event yet; the listeners
    // are kept for when it does (notifyListeners with the type).
    void addListenSameOrgBuddyAcceptedByTarget(const ns::Object* target, Listener completion);
    void addListenBuddyAckSubscribeByTarget(const ns::Object* target, Listener completion);
    void removeAllListenByTarget(const ns::Object* target);
    // An event of that type reached the module: every listener hears it.
    void notifyListeners(const std::string& type, const std::string& key, const ns::Value& param,
                         const ns::Error* error);

    // --- Counts -------------------------------------------------------------------
    // Contact requests the user has not seen yet.
    virtual uint32_t getUnreadSubscribeRequestCount() const { return unreadSubscribeRequests_; }
    // Answers to the user's own requests not seen yet.
    virtual uint32_t getUnreadSubscribeCount() const { return unreadSubscribes_; }
    void setUnreadSubscribeCounts(uint32_t requests, uint32_t updates)
    {
        unreadSubscribeRequests_ = requests;
        unreadSubscribes_ = updates;
    }

    // --- Contact requests -----------------------------------------------------------
    // The message of the last contact request from that id; empty when none.
    std::string getLastSubscribeByJid(const std::string& jid) const;
    void setLastSubscribe(const std::string& jid, std::string requestMsg);
    // Whether the id is one of the user's contacts.
    bool isMyContact(const std::string& jid) const;

    // --- Groups -------------------------------------------------------------------
    // Null for an empty or unknown id.
    const KLBuddyGroup* getBuddyGroupByXmppId(const std::string& groupId) const;
    void setBuddyGroup(KLBuddyGroup group);
    // The id of the user's last group request; empty when none.
    const std::string& currentRequestId() const { return currentRequestId_; }
    void setCurrentRequestId(std::string requestId) { currentRequestId_ = std::move(requestId); }
    // Whether an operation of that type on that group with those members
    // was recorded.
    bool checkType(int type, const std::string& groupId, const std::vector<std::string>& jids) const;
    void recordOperation(int type, const std::string& groupId, std::vector<std::string> jids);

    // --- Contacts (what the core reports) ----------------------------------------------
    // The core removed a contact: the user module refreshes it and the
    // listeners hear the reason. Nothing for an empty JID.
    void didContactRemove(const std::string& jid);
    // Asks the core to remove the contact; false for an empty JID or when
    // the core refuses. Its removal event then counts as the user's.
    bool removeBuddyByJID(const std::string& jid);
    // A contact request came, was accepted, declined or changed: the
    // contact's card is refreshed (not for a change) and the listeners hear
    // the JID. Nothing for an empty JID, except that a change is always heard.
    void didBuddySubscribeRequest(const std::string& jid);
    void didBuddySubscriptionAccepted(const std::string& jid);
    void didBuddySubscriptionDenied(const std::string& jid);
    void didBuddySubscriptionUpdate(const std::string& jid);
    // The core added a pending contact locally.
    void didAddLocalPendingBuddy(const std::string& jid);
    // The core answered an add-contact request: result true is a request
    // sent, false a contact that cannot be added.
    void didAddContact(const std::string& jid, bool result, bool isRestrictByMe);

    // --- Groups (what the core reports) -----------------------------------------------
    // Each listener hears every removed group, in order; the groups go.
    void didBuddyGroupsRemove(const std::vector<std::string>& groupIds);
    void didBuddyGroupAdd(const std::string& groupId);
    void didBuddyGroupUpdate(const std::string& groupId);
    // Members joined or left a group; those who left are refreshed in the
    // user module. Nothing for an empty group or no members.
    void didBuddyGroupMembersAdd(const std::vector<std::string>& jids, const std::string& groupId);
    void didBuddyGroupMembersRemove(const std::vector<std::string>& jids, const std::string& groupId);
    // A group's member list was reloaded.
    void didBuddyGroupMembersUpdate(const std::string& groupId);
    // Action types of group operations and notifications.
    enum GroupAction : int32_t { kActionCreate = 1, kActionRename, kActionDelete, kActionAdd, kActionRemove, kActionMove };
    // The core finished a group operation: the request waiting under
    // requestId gets (group, members, error) and the action's listeners
    // hear it; while they run, currentRequestId() is requestId. A move
    // reports the members with the group they left. Nothing for an empty
    // group.
    void didCallbackBuddyGroup(int32_t result, const std::string& groupId, const std::string& fromGroupId,
                               int32_t actionType, const std::vector<std::string>& jids,
                               const std::string& requestId, uint64_t maxAllowCount);
    // A group change that no request of this client made (actions 1 to 5).
    void didNotifyBuddyGroup(const std::string& groupId, int32_t actionType, const std::vector<std::string>& jids);
    // Handlers waiting for group requests, under their request ids.
    KLCallbackImpl& callbackImpl() { return *listeners_; }

    // --- Contact-group requests -----------------------------------------------------
    // Each starts the operation in the messenger and answers its request id;
    // nothing (and no call of the completion) for a bad input, nothing with
    // the completion called at once with an error when the messenger
    // refuses. Otherwise the completion (optional) waits under the request
    // id until the core's result, for at most 30 s. A copy is an add whose
    // result listeners can tell apart (checkType kOperationCopy).
    static constexpr float kGroupRequestTimeout = 30;
    std::optional<std::string> addContactsToCustomBuddyGroup(const std::string& groupId,
                                                            const std::vector<std::string>& jids, Listener completion);
    std::optional<std::string> copyContactsToCustomBuddyGroup(const std::string& groupId,
                                                             const std::vector<std::string>& jids, Listener completion);
    std::optional<std::string> moveContactsToCustomBuddyGroup(const std::string& groupId, const std::string& fromGroup,
                                                             const std::vector<std::string>& jids, Listener completion);
    std::optional<std::string> removeContactsFromCustomBuddyGroup(const std::string& groupId,
                                                                 const std::vector<std::string>& jids,
                                                                 Listener completion);
    // Drops the completion waiting under the request id without calling it.
    void removeOperateCallbackByKey(const std::string& requestId);
    // The messenger's custom contact groups (type 500), in core order.
    std::vector<ns::Ref<KLBuddyGroupAdapter>> getAllCustomBuddyGroup() const;
    // Whether the group of that id is one of the user's own groups (the
    // messenger's record, else the one this module was told of).
    bool isCustomBuddyGroup(const std::string& groupId) const;
    // Sends a contact request to a known contact; false for an empty or
    // unknown JID or when the messenger refuses.
    bool addBuddyByJID(const std::string& jid);
    // Sends a contact request with the name and email the request shows;
    // false for an empty JID or when the messenger refuses.
    bool addBuddyByJID(const std::string& jid, const std::string& name, const std::string& email);

private:
    // Sends a request through the messenger (send answers whether it was
    // accepted and names the request), then registers the completion of an
    // accepted request or answers a refused one at once; the request id
    // when accepted.
    using GroupRequestSend = std::function<bool(KLMessengerAdapter& messenger, std::string& requestId)>;
    std::optional<std::string> sendGroupRequest(const char* what, Listener completion, const GroupRequestSend& send);
    static const char* listenerTypeOfAction(int32_t actionType);
    void refreshCard(const std::string& jid);
    // unreadSubscribes_ := the messenger's count of unread contact requests
    // (kept as it is without a messenger).
    void refreshUnreadSubscribeCount();
    void addListen(const char* type, const ns::Object* target, Listener completion);

    ns::Ref<KLCallbackImpl> listeners_;
    uint32_t unreadSubscribeRequests_ = 0;
    uint32_t unreadSubscribes_ = 0;
    std::map<std::string, KLBuddyGroup> groups_;
    std::string currentRequestId_;
    std::map<std::string, std::string> lastSubscribes_;
    std::set<std::tuple<int, std::string, std::vector<std::string>>> operations_;
    // Contacts the user asked to remove, until the core's removal event.
    std::vector<std::string> prepareRemoveBuddyJids_;
};
