#pragma once
// A sub-interface of the meeting core: raising hands in a webinar. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include <cstdint>

class IKeloRaiseHandInWebinar {
public:
    // The answer of the hand requests that succeeded.
    static constexpr int kSuccess = 0;
    // Slot 0: raises my hand; kSuccess when the request went out.
    virtual int RaiseHand() = 0;
    // Slot 1: lowers the hand of the user with that id (empty: my own).
    virtual int LowerHand(const char* userId) = 0;
    // Slot 2: lowers every attendee's hand; kSuccess when the request went out.
    virtual int LowerAllHands() = 0;
    // Slot 3: how many webinar attendees have their hand raised.
    virtual int32_t GetRaisedHandCount() = 0;
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9) CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2) CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOTS_10(4) CV_RESERVED_SLOTS_10(5) CV_RESERVED_SLOTS_10(6) CV_RESERVED_SLOTS_10(7)
    CV_RESERVED_SLOTS_10(8) CV_RESERVED_SLOTS_10(9) CV_RESERVED_SLOTS_10(10) CV_RESERVED_SLOTS_10(11)
    CV_RESERVED_SLOTS_10(12) CV_RESERVED_SLOTS_10(13) CV_RESERVED_SLOTS_10(14) CV_RESERVED_SLOTS_10(15)
    CV_RESERVED_SLOTS_10(16) CV_RESERVED_SLOTS_10(17) CV_RESERVED_SLOTS_10(18) CV_RESERVED_SLOTS_10(19)
    CV_RESERVED_SLOTS_10(20) CV_RESERVED_SLOTS_10(21) CV_RESERVED_SLOTS_10(22) CV_RESERVED_SLOTS_10(23)
    CV_RESERVED_SLOTS_10(24) CV_RESERVED_SLOTS_10(25) CV_RESERVED_SLOTS_10(26) CV_RESERVED_SLOTS_10(27)
    CV_RESERVED_SLOTS_10(28) CV_RESERVED_SLOTS_10(29) CV_RESERVED_SLOTS_10(30) CV_RESERVED_SLOTS_10(31)
    CV_RESERVED_SLOTS_10(32)
    // Slot 330: non-zero while my hand is raised.
    virtual int IsMyHandRaised() = 0;

protected:
    ~IKeloRaiseHandInWebinar() = default;
};
