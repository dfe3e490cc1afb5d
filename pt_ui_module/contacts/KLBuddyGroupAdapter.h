#pragma once
// KLBuddyGroupAdapter: the user-interface copy of one contact group of the
// core: its identifiers, name, type and flags, and its members as the
// contacts cache's adapters. A plain value object made with ns::make and
// filled once by initWithBuddyGroup; it keeps nothing of the core's group.
// Main thread only (members come from the contacts cache).

#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IKeloBuddyGroup;
class KLBuddyAdapter;

class KLBuddyGroupAdapter : public ns::Object {
public:
    // The type of a group the user made.
    static constexpr int32_t kCustomGroupType = 500;

    // Copies the group; empty texts leave their fields empty, and a null
    // group gives an empty model. Members the contacts cache cannot wrap
    // (no cache, no JID) are left out.
    void initWithBuddyGroup(IKeloBuddyGroup* group);

    const std::string& getGroupID() const { return m_gID; }
    const std::string& getGroupName() const { return m_gName; }
    size_t getBuddyCount() const { return m_buddies.size(); }
    // The member at the index; null outside the list.
    ns::Ref<KLBuddyAdapter> getBuddyAt(size_t index) const;
    const std::vector<ns::Ref<KLBuddyAdapter>>& getBuddies() const { return m_buddies; }
    bool canEdit() const { return m_canEdit; }
    bool isCustomGroup() const { return m_type == kCustomGroupType; }
    // Whether a member has that JID; NO for an empty one.
    bool isContainBuddy(const std::string& jid) const;
    // The members other than the signed-in user (all of them while the own
    // JID is not known).
    std::vector<ns::Ref<KLBuddyAdapter>> getBuddiesWithoutMyself() const;
    size_t getBuddyCountWithoutMyself() const { return getBuddiesWithoutMyself().size(); }
    // The same object, or a group of this class with the same, present id.
    bool isEqual(const ns::Object* other) const override;

    std::string m_gID;
    std::string m_gName;
    std::string xmppID;
    int32_t m_type = 0;
    bool isDirectoryGroup = false;
    bool m_canEdit = false;
    std::vector<ns::Ref<KLBuddyAdapter>> m_buddies;
    // The members' JIDs, in the order of m_buddies.
    std::vector<std::string> buddyJids;
};
