#pragma once
// The core's web-service interface, handed out by operation 13 of the app
// interface's first base (null when the core has none), and its
// event-tracking service: a record is created, given its event, validated,
// filled with numbered fields and submitted. Called by position; one slot
// per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class IEventTrackRecord {
public:
    CV_RESERVED_SLOT(0)
    // Slot 1: drops the record (after a failed validation).
    virtual void Discard() = 0;
    // Slot 2: 0 when the record cannot be sent.
    virtual int32_t Validate() = 0;
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    // Slot 5: the event the record tells of.
    virtual void SetEvent(int32_t type, int32_t location, int32_t event, int32_t subEvent) = 0;
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    // Slot 14: one numbered field of extra data.
    virtual void AddField(int32_t field, const Rnx::CStringT<char>& value) = 0;

protected:
    ~IEventTrackRecord() = default;
};

class IEventTrackService {
public:
    // Slot 0: a new record; null when none can be made.
    virtual IEventTrackRecord* CreateRecord() = 0;
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    // Slot 3: sends the record; the service owns it from now on.
    virtual void SubmitRecord(IEventTrackRecord* record) = 0;

protected:
    ~IEventTrackService() = default;
};

// The web-service interface's first part.
class IWebServiceMainAPI {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~IWebServiceMainAPI() = default;
};

// The web-service interface's second part.
class IWebServiceToolsAPI {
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
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27)
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    // Slot 33: the event-tracking service; null without one.
    virtual IEventTrackService* GetEventTrackService() = 0;

protected:
    ~IWebServiceToolsAPI() = default;
};

class IWebServiceAPI : public IWebServiceMainAPI, public IWebServiceToolsAPI {
protected:
    ~IWebServiceAPI() = default;
};
