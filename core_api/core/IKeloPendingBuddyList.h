#pragma once
// IKeloPendingBuddyList: the contacts whose requests wait for the user's
// answer, handed out by messenger slot 47. Owned by the core: read during
// the call, never kept. One slot per line.

#include "rnx/CStringT.h"

#include <cstdint>

class IKeloBuddy;

class IKeloPendingBuddyList {
public:
    // Slot 0: the number of pending contacts.
    virtual uint32_t GetCount() = 0;
    // Slot 1: the contact at an index (null past the end); the core also
    // writes a text of its own through the second argument.
    virtual IKeloBuddy* GetBuddyAt(uint32_t index, Rnx::CStringT<char>& extra) = 0;

protected:
    ~IKeloPendingBuddyList() = default;
};
