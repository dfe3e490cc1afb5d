#pragma once
// IKeloMessenger: the core's messenger (contacts, presence, groups,
// sessions, messages, files), handed out by operation 20 of the app
// interface's first base (null when the core has none). Objects it hands
// out belong to the core. One slot per line.

#include "core/CoreSlots.h"

#include <cstdint>

class IKeloBuddy;

class IKeloMessenger {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10)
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
    // Slot 24: the signed-in user's own contact; null when nobody is signed in.
    virtual IKeloBuddy* GetMyself() = 0;
    CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26) CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOTS_10(3) CV_RESERVED_SLOTS_10(4) CV_RESERVED_SLOTS_10(5) CV_RESERVED_SLOTS_10(6)
    CV_RESERVED_SLOTS_10(7) CV_RESERVED_SLOTS_10(8) CV_RESERVED_SLOTS_10(9) CV_RESERVED_SLOTS_10(10)
    CV_RESERVED_SLOTS_10(11) CV_RESERVED_SLOTS_10(12) CV_RESERVED_SLOTS_10(13) CV_RESERVED_SLOTS_10(14)
    CV_RESERVED_SLOTS_10(15) CV_RESERVED_SLOTS_10(16) CV_RESERVED_SLOTS_10(17)
    CV_RESERVED_SLOT(180) CV_RESERVED_SLOT(181)
    // Slot 182: the call invitation of that meeting was missed.
    virtual void NotifyMissedCall(int64_t meetingNumber) = 0;

protected:
    ~IKeloMessenger() = default;
};
