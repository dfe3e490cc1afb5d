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
    // Slot 1: the tool tip text the attendee's row shows.
    virtual const Rnx::CStringT<char>& GetTooltip() = 0;
    // Slot 2: the display name; may be empty.
    virtual const Rnx::CStringT<char>& GetName() = 0;
    // Slot 3: the attendee's user id in the meeting.
    virtual uint32_t GetUserID() = 0;
    // Slot 4: non-zero for a record that lists of attendees leave out.
    virtual int IsHidden() = 0;
    // Slot 5: non-zero while the attendee's hand is raised.
    virtual int IsHandRaised() = 0;
    CV_RESERVED_SLOT(6)
    // Slot 7: set while the attendee may not be promoted to panelist.
    virtual int IsPromoteBlocked() = 0;
    CV_RESERVED_SLOT(8)
    // Slot 9: non-zero for an attendee the chat's receiver list leaves out.
    virtual int IsExcludedFromChat() = 0;
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    // Slot 13: the attendee pays attention (byte).
    virtual uint8_t IsPayingAttention() = 0;
    // Slots 14, 15: the attendee may be allowed to talk; is allowed now.
    virtual int CanBeAllowedToTalk() = 0;
    virtual int IsAllowedToTalk() = 0;
    // Slot 16: the attendee talks unmuted.
    virtual int IsUnmuted() = 0;
    CV_RESERVED_SLOT(17) CV_RESERVED_SLOT(18)
    // Slot 19: a telephone attendee.
    virtual int IsTelephoneUser() = 0;

protected:
    ~IKeloQAAttendee() = default;
};
