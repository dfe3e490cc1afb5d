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
    const std::vector<ns::Ref<KLBuddyAdapter>>& getBuddies() const { return m_buddies; }
    bool canEdit() const { return m_canEdit; }
    bool isCustomGroup() const { return m_type == kCustomGroupType; }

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
