#pragma once
// IKeloBuddy: one contact of the core's messenger. Pointers to it belong
// to the core: read during the call, never kept. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

class IKeloBuddy {
public:
    // Slot 0: the contact's messaging identifier (JID).
    virtual const Rnx::CStringT<char>& GetJid() = 0;

protected:
    ~IKeloBuddy() = default;
};
