#pragma once
// One webinar attendee as the meeting core's Q&A component hands it out
// (component slots 35 and 38). Attendees are not in the meeting's user list;
// this record is all the client knows of one. The pointer and the strings it
// answers are valid only during the current main-thread call.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

class IKeloQAAttendee {
public:
    // Slot 0: the attendee's JID, the key the component knows him by.
    virtual const Rnx::CStringT<char>& GetJID() = 0;
    CV_RESERVED_SLOT(1)
    // Slot 2: the display name; may be empty.
    virtual const Rnx::CStringT<char>& GetName() = 0;
    // Slot 3: the attendee's user id in the meeting.
    virtual uint32_t GetUserID() = 0;
    // Slot 4: non-zero for a record that lists of attendees leave out.
    virtual int IsHidden() = 0;
    // Slot 5: non-zero while the attendee's hand is raised.
    virtual int IsHandRaised() = 0;

protected:
    ~IKeloQAAttendee() = default;
};
