#pragma once
// IKeloBuddyGroup: one contact group of the core's messenger (the built-in
// favourites, auto-accept and room groups, the user's own groups). Pointers
// to it and to the contacts it hands out belong to the core: read during
// the call, never kept. Texts are UTF-8, empty when unknown. One slot per
// line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class IKeloBuddy;

class IKeloBuddyGroup {
public:
    // Slot 0: the group's identifier; slot 1: its name.
    virtual const Rnx::CStringT<char>& GetID() = 0;
    virtual const Rnx::CStringT<char>& GetName() = 0;
    // Slot 2: the messaging identifier every group operation uses.
    virtual const Rnx::CStringT<char>& GetXmppID() = 0;
    // Slot 3: the group's type; 500 is a group the user made.
    virtual int32_t GetType() = 0;
    // Slot 4: the group comes from the company directory.
    virtual bool IsDirectoryGroup() = 0;
    // Slot 5: the number of members; slot 6: the member at an index (null
    // past the end).
    virtual uint32_t GetBuddyCount() = 0;
    virtual IKeloBuddy* GetBuddyAt(uint32_t index) = 0;
    // Slot 7: the user may edit the group.
    virtual bool CanEdit() = 0;
    CV_RESERVED_SLOT(8)
    // Slot 9: 0 when the contact is not (or no longer) in the group.
    virtual int32_t ContainsBuddy(const Rnx::CStringT<char>& jid) = 0;

protected:
    ~IKeloBuddyGroup() = default;
};
