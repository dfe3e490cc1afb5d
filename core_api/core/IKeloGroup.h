#pragma once
// IKeloGroup: one group conversation of the core's messenger (a group chat
// or a channel). Pointers to it, and to the members it hands out, belong to
// the core: read during the call, never kept. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <set>

class IKeloBuddy;

class IKeloGroup {
public:
    // Slots 0 to 2: the group's id, name and owner's JID.
    virtual const Rnx::CStringT<char>& GetGroupID() = 0;
    virtual const Rnx::CStringT<char>& GetGroupName() = 0;
    virtual const Rnx::CStringT<char>& GetGroupOwner() = 0;
    // Slot 3: the administrators' JIDs, in ascending byte order.
    virtual const std::set<Rnx::CStringT<char>>& GetGroupAdmins() = 0;
    // Slot 4: the number of members; slot 6: the member at an index (null
    // past the end).
    virtual uint32_t GetBuddyCount() = 0;
    CV_RESERVED_SLOT(5)
    virtual IKeloBuddy* GetBuddyAt(uint32_t index) = 0;
    CV_RESERVED_SLOT(7)
    // Slot 8: the signed-in user is a member.
    virtual bool AmIInGroup() = 0;
    CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOTS_10(1)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    // Slots 22 and 23: the core's two channel tests (22 a named channel,
    // 23 any other channel).
    virtual bool IsNamedChannel() = 0;
    virtual bool IsChannel() = 0;
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    // Slot 27: the option bits.
    virtual uint64_t GetGroupFlag() = 0;

protected:
    ~IKeloGroup() = default;
};
