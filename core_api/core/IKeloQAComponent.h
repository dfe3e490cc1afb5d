#pragma once
// A sub-interface of the meeting core: Q&A. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

class IKeloQAAttendee;
class IKeloQAUI;

class IKeloQAComponent {
public:
    // Slot 0: registers the client's callback sink; null unregisters it.
    virtual void SetSink(IKeloQAUI* sink) = 0;
    // Slot 1: the webinar's Q&A version text; empty for an older webinar.
    virtual Rnx::CStringT<char> GetWebinarQAVersion() = 0;
    CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3) CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    // Slot 12: marks every question and answer read.
    virtual void MarkAllQARead() = 0;
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15) CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17) CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19) CV_RESERVED_SLOT(20)
    // Slot 21: the local user attends the webinar as an attendee.
    virtual int IsWebinarAttendee() = 0;
    CV_RESERVED_SLOT(22) CV_RESERVED_SLOT(23)
    // Slot 24: the number of open questions.
    virtual int32_t GetOpenQuestionCount() = 0;
    CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26)
    // Slot 27: the number of unread questions and answers.
    virtual int32_t GetUnreadCount() = 0;
    CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29) CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    // Slot 33: the JID of the webinar attendee with that user id; empty when
    // there is none.
    virtual Rnx::CStringT<char> GetJIDByUserId(uint32_t userId) = 0;
    CV_RESERVED_SLOT(34)
    // Slot 35: the attendee with that JID, or null.
    virtual IKeloQAAttendee* GetAttendeeByJID(const Rnx::CStringT<char>& jid) = 0;
    // Slot 36: non-zero while the attendee with that user id is in the meeting.
    virtual int IsAttendeeInMeeting(uint32_t userId) = 0;
    // Slots 37, 38: the number of attendees; the attendee at a zero-based
    // index, or null.
    virtual int32_t GetAttendeeCount() = 0;
    virtual IKeloQAAttendee* GetAttendeeAt(int32_t index) = 0;
    CV_RESERVED_SLOT(39)
    CV_RESERVED_SLOT(40)
    // Slot 41: another sign-in took over this user's Q&A session.
    virtual int IsStreamConflict() = 0;
    // Slot 42: read after a failed chat send; 0 keeps the input and
    // reports the failure.
    virtual int32_t GetChatSendFailureAction() = 0;
    // Slot 43: the attendees whose name matches the key (empty: all), in the
    // component's order, into a list the caller frees with delete[]; answers
    // their number. The list is null when the number is 0.
    virtual int32_t GetAttendeesByKey(const Rnx::CStringT<char>& key, IKeloQAAttendee*** list) = 0;

protected:
    ~IKeloQAComponent() = default;
};
