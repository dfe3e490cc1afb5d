#pragma once
// A sub-interface of the meeting core: raising hands in a webinar. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include <cstdint>

class IKeloRaiseHandInWebinar {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2)
    // Slot 3: how many webinar attendees have their hand raised.
    virtual int32_t GetRaisedHandCount() = 0;

protected:
    ~IKeloRaiseHandInWebinar() = default;
};
