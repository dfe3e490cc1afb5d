#pragma once
// KLContactsModule: the contact-group data module, owned by the UI manager
// (its contactModule); made at start, again at sign-in when missing and
// messaging is available, released at sign-out.
//
// It keeps the listeners of contact and group changes (per target, through
// a callback registry) and what the contacts feature reports: the unread
// contact-request counts, the groups, the user's last group request and
// the group operations recorded for it. The feature itself (requests to
// the core, the group list) joins with the contacts work. Main thread.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ns {
struct Error;
}
class KLCallbackImpl;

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

private:
    void addListen(const char* type, const ns::Object* target, Listener completion);

    ns::Ref<KLCallbackImpl> listeners_;
    uint32_t unreadSubscribeRequests_ = 0;
    uint32_t unreadSubscribes_ = 0;
    std::map<std::string, KLBuddyGroup> groups_;
    std::string currentRequestId_;
    std::map<std::string, std::string> lastSubscribes_;
    std::set<std::tuple<int, std::string, std::vector<std::string>>> operations_;
};
