#pragma once
// KLSessionGroupAdapter: the user-interface copy of one group chat or
// channel: its id, name, owner, administrators, members (owner first) and
// option bits, copied from the core's group (updateWithGroup) and then
// handed around freely; it keeps no pointer to the core's group. It answers
// what the user interface asks of a group: am I in it or an administrator,
// is it a room, who is in it, what tool tip lists its members. The channel
// module caches adapters and refreshes them with update. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class IKeloGroup;
class KLBuddyAdapter;

class KLSessionGroupAdapter : public ns::Object {
public:
    // Option bits of flag.
    static constexpr uint64_t kFlagForceE2E = 0x1;
    static constexpr uint64_t kFlagSearchable = 0x2;
    static constexpr uint64_t kFlagRestrictSameOrg = 0x4;
    static constexpr uint64_t kFlagRoom = 0x8;
    static constexpr uint64_t kFlagNotRoom = 0x10;

    // --- Creation and refresh ---------------------------------------------------------
    KLSessionGroupAdapter() = default;
    // A copy of the core group; an empty adapter for null.
    static ns::Ref<KLSessionGroupAdapter> initWithSessionGroup(IKeloGroup* group);
    // Copies the core group; a null group changes nothing.
    void updateWithGroup(IKeloGroup* group);
    // Copies the core's group of m_gID again; nothing when it has none.
    virtual void update();
    // The core conversation's search score, when the conversation exists.
    void updateLastMatchScore();

    // --- Questions ----------------------------------------------------------------------
    bool isEqual(const ns::Object* other) const;
    const std::string& getGroupID() const { return m_gID; }
    const std::string& getGroupName() const { return m_gName; }
    const std::string& getGroupOwner() const { return m_gOwner; }
    const std::vector<ns::Ref<KLBuddyAdapter>>& getBuddies() const { return m_buddies; }
    size_t getBuddyCount() const { return m_buddies.size(); }
    // index must be below getBuddyCount().
    KLBuddyAdapter* getBuddyAt(size_t index) const { return m_buddies[index].get(); }
    // Empty without members; else the first member's name, or its e-mail.
    std::string getOwnerName() const;
    // YES while the members are not loaded yet.
    bool amIInGroup() const;
    bool amIAdmin() const;
    std::vector<ns::Ref<KLBuddyAdapter>> getBuddiesWithoutMyself() const;
    size_t getBuddyCountWithoutMyself() const;
    std::vector<ns::Ref<KLBuddyAdapter>> getBuddiesWithoutMyselfAndRobot() const;
    std::vector<std::string> getBuddyIDs() const;
    // Up to eight member names, ordered as the group's name lists them;
    // empty for a room (and while the members load).
    std::string getMucMemberListToolTip() const;
    // The names in tool-tip order (before the eight-name cut).
    static std::vector<std::string> toolTipOrder(std::vector<std::string> names, const std::string& groupName);
    // 0 no id, 1 a one-to-one conversation or plain group, 2 and 3 channels.
    static int32_t groupTypeByID(const std::string& sessionID);

    bool isForceE2E() const { return (flag & kFlagForceE2E) != 0; }
    bool isSearchableGroup() const { return (flag & kFlagSearchable) != 0; }
    bool isRestrictSameorg() const { return (flag & kFlagRestrictSameOrg) != 0; }
    bool isRoom() const { return (flag & kFlagRoom) != 0 || (flag & kFlagNotRoom) == 0; }

    // --- Members by JID ---------------------------------------------------------------------
    // Whether a member has that JID. The JIDs are kept in a set, rebuilt
    // only when m_buddies changed other than through these calls, so a
    // channel of thousands answers without a walk.
    bool hasMemberJID(const std::string& jid) const;
    // Appends the buddy unless it has no JID or a member has it already.
    bool appendMember(ns::Ref<KLBuddyAdapter> buddy);
    // Drops the members with those JIDs, keeping the others' order; how
    // many went. A member is looked for from the end, where the latest
    // additions are; nothing is walked for a JID that is no member's.
    size_t removeMembersWithJIDs(const std::vector<std::string>& jids);
    bool isPublicRoom() const { return isSearchableGroup() && isRestrictSameorg() && isRoom(); }
    bool isPrivateRoom() const { return !isSearchableGroup() && isRestrictSameorg() && isRoom(); }

    // --- Fields ---------------------------------------------------------------------------
    std::string m_gID;
    std::string m_gName;
    std::string m_gOwner;
    std::vector<std::string> m_gAdmins;
    std::vector<ns::Ref<KLBuddyAdapter>> m_buddies;
    bool m_amIInGroup = false;
    uint64_t flag = 0;
    int64_t lastMatchScore = 0;

private:
    // The member set matches m_buddies as it was when last indexed.
    bool memberIndexCurrent() const;
    void indexMembers() const;
    // JID → the member's adapter (one per JID; a repeated JID keeps its first).
    mutable std::unordered_map<std::string, const KLBuddyAdapter*> memberJIDs_;
    mutable bool memberIndexValid_ = false;
    // Some JID is held by more than one adapter: removals walk the list.
    mutable bool memberJIDsRepeated_ = false;
    mutable size_t indexedCount_ = 0;
    mutable const void* indexedStorage_ = nullptr;
};
