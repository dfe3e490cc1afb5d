#pragma once
// IKeloBuddySearchData: the people the messenger's last server search found
// (messenger slot 46). Owned by the core; valid until the next search.

#include "core/CoreSlots.h"

#include <cstdint>

class IKeloBuddy;

class IKeloBuddySearchData {
public:
    CV_RESERVED_SLOT(0)
    // Slot 1: how many were found; slot 2: the one at an index (null past
    // the end).
    virtual uint32_t GetCount() = 0;
    virtual IKeloBuddy* GetBuddyAt(uint32_t index) = 0;

protected:
    ~IKeloBuddySearchData() = default;
};
