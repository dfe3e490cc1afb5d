#pragma once
// The callback interface of the meeting core's Q&A component: the client
// registers one sink (component slot 0) and the core calls it on the main
// thread for what happens to questions, answers and webinar attendees. Its
// operations are declared, in slot order, as features first handle them;
// the others keep their places and do nothing.

#include "core/CoreSlots.h"

#include <cstdint>

class IKeloQAUI {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1)
    CV_RESERVED_SLOT(20) CV_RESERVED_SLOT(21) CV_RESERVED_SLOT(22) CV_RESERVED_SLOT(23)
    // Slot 24: the webinar attendee with that user id raised his hand.
    virtual void OnWebinarAttendeeRaisedHand(uint32_t userId) = 0;
    // Slot 25: his hand went down.
    virtual void OnWebinarAttendeeLoweredHand(uint32_t userId) = 0;

protected:
    ~IKeloQAUI() = default;
};
