#pragma once
// IKeloMessengerUI: the messenger's callback interface, implemented by the
// main-window module and registered with messenger slot 0 (null withdraws
// it). 183 slots; 160 and 161 are the destructor pair. The core calls it on
// the main thread; strings and lists it passes live for the call only.
// Slots whose arguments nothing reads yet stay placeholders.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

namespace ns_kelo_messager {

class IKeloMessengerUI {
public:
    // Slot 0: the messenger's local data is ready.
    virtual void OnDataReady() = 0;
    // Slot 1: the messaging link starts connecting.
    virtual void OnBeginConnect() = 0;
    // Slot 2: the outcome of connecting; 0 is connected.
    virtual void OnConnectReturn(int32_t error) = 0;
    // Slot 3: the signed-in user's own presence changed.
    virtual void OnMyPresenceChanged() = 0;
    // Slot 4: the buddy list changed as a whole.
    virtual void OnBuddyListUpdated() = 0;
    CV_RESERVED_SLOT(5)
    // Slot 6: one contact's information changed.
    virtual void OnBuddyInfoUpdated(const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    // Slot 10: one contact's presence changed.
    virtual void OnBuddyPresenceUpdated(const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    CV_RESERVED_SLOT(23)
    CV_RESERVED_SLOT(24)
    // Slot 25: a server search of contacts (messenger slot 43) ended; 0 is
    // success, the people found are in messenger slot 46.
    virtual void OnSearchBuddy(const Rnx::CStringT<char>& key, uint32_t result) = 0;
    CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27)
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOTS_10(4)
    CV_RESERVED_SLOTS_10(5)
    CV_RESERVED_SLOTS_10(6)
    CV_RESERVED_SLOTS_10(7)
    CV_RESERVED_SLOTS_10(8)
    CV_RESERVED_SLOTS_10(9)
    CV_RESERVED_SLOTS_10(10)
    CV_RESERVED_SLOTS_10(11)
    CV_RESERVED_SLOTS_10(12)
    CV_RESERVED_SLOTS_10(13)
    CV_RESERVED_SLOTS_10(14)
    CV_RESERVED_SLOTS_10(15)
    // Slots 160 and 161: the complete and the deleting destructor.
    virtual ~IKeloMessengerUI() = default;
    CV_RESERVED_SLOT(162)
    CV_RESERVED_SLOT(163)
    CV_RESERVED_SLOT(164)
    CV_RESERVED_SLOT(165)
    CV_RESERVED_SLOT(166)
    CV_RESERVED_SLOT(167)
    CV_RESERVED_SLOT(168)
    CV_RESERVED_SLOT(169)
    CV_RESERVED_SLOTS_10(17)
    CV_RESERVED_SLOT(180)
    CV_RESERVED_SLOT(181)
    CV_RESERVED_SLOT(182)
};

} // namespace ns_kelo_messager
