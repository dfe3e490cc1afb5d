#pragma once
// A sub-interface of the meeting core: chat in a webinar, whose attendees
// are known by JID and are not in the meeting's user list. Owned by the core
// and handed out through IRnxConfMgrAPI (slot 84); the modules hold it only
// for the call in progress. Its operations are declared, in slot order, as
// features first call them.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class IKeloQAAttendee;

class IKeloChatInWebinar {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    // Slot 4: the number of attendees chatted with.
    virtual int32_t GetChattedAttendeeCount() = 0;
    // Slot 5: those attendees' records, into an empty list.
    virtual void GetChattedAttendees(std::vector<IKeloQAAttendee*>& attendees) = 0;
    // Slot 6: the user id of the attendee with that JID; 0 when none.
    virtual uint32_t GetUserIDByJID(const Rnx::CStringT<char>& jid) = 0;
    // Slot 7: the attendee's name.
    virtual Rnx::CStringT<char> GetAttendeeName(uint32_t userId) = 0;

protected:
    ~IKeloChatInWebinar() = default;
};
