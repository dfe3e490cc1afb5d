#pragma once
// A sub-interface of the meeting core: polls. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

// One poll of the meeting (poll interface slot 16), valid during the call.
class IKeloPollingDoc {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1)
    // Slot 2: the poll's id.
    virtual Rnx::CStringT<char> GetPollingID() = 0;
    // Slot 3: its state: 1 running, 2 ended, 3 results shared (others: not
    // started).
    virtual int32_t GetPollingState() = 0;

protected:
    ~IKeloPollingDoc() = default;
};

class IRnxPollAPI {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9)
    // Slot 10: this user hosts the meeting's polls.
    virtual int IsWebinarHost() = 0;
    CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12)
    // Slot 13: the host can run polls now.
    virtual int HasPollCapability() = 0;
    CV_RESERVED_SLOT(14)
    // Slot 15: the number of polls of the meeting.
    virtual int32_t GetPollingCount() = 0;
    // Slot 16: the poll at that zero-based index, or null.
    virtual IKeloPollingDoc* GetPollingByIndex(int32_t index) = 0;

protected:
    ~IRnxPollAPI() = default;
};
