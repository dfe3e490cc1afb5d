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
    // Slot 2: non-zero while my hand is raised.
    virtual int IsMyHandRaised() = 0;
    // Slot 3: how many webinar attendees have their hand raised.
    virtual int32_t GetRaisedHandCount() = 0;

protected:
    ~IKeloRaiseHandInWebinar() = default;
};
