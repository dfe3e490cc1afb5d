#pragma once
// ICVMeetingItem: one meeting of the core (schedule, personal meeting ID,
// meeting in progress). Modules read and fill it by slot; slots 0 and 1 are
// its destructor, so `delete` on an item releases it through the core.
// Items that a module gets from a lookup belong to the core; an item the
// core hands over with an event, or a clone, is the receiver's to release.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ICVMeetingItem {
public:
    virtual ~ICVMeetingItem() = default;  // slots 0, 1
    CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    // Slot 4: sets the meeting number.
    virtual void SetMeetingNumber(int64_t) {}
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8)
    // Slot 9: sets the meeting password.
    virtual void SetPassword(const Rnx::CStringT<char>&) {}
    CV_RESERVED_SLOTS_10(1)
    CV_RESERVED_SLOT(20) CV_RESERVED_SLOT(21)
    // Slot 22: the meeting number; 0 when unknown.
    virtual int64_t GetMeetingNumber() { return 0; }
    // Slot 23: the number the meeting had before it was given a new one;
    // 0 when it has none.
    virtual int64_t GetOriginalMeetingNumber() { return 0; }
    CV_RESERVED_SLOT(24)
    // Slot 25: the host's user id.
    virtual Rnx::CStringT<char> GetMeetingHostID() { return {}; }
    CV_RESERVED_SLOT(26) CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOTS_10(3) CV_RESERVED_SLOTS_10(4)
    CV_RESERVED_SLOT(50) CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52) CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54) CV_RESERVED_SLOT(55) CV_RESERVED_SLOT(56) CV_RESERVED_SLOT(57)
    // Slot 58: sets the name the user joins with.
    virtual void SetUserName(const Rnx::CStringT<char>&) {}
    CV_RESERVED_SLOT(59)
    CV_RESERVED_SLOT(60) CV_RESERVED_SLOT(61) CV_RESERVED_SLOT(62) CV_RESERVED_SLOT(63)
    CV_RESERVED_SLOT(64) CV_RESERVED_SLOT(65) CV_RESERVED_SLOT(66) CV_RESERVED_SLOT(67)
    // Slot 68: non-zero for the user's personal meeting ID.
    virtual int IsPersonalMeetingID() { return 0; }
};
