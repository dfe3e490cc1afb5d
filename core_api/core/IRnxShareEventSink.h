#pragma once
// The object through which the meeting core reports sharing events
// (registered with IRnxShareAPI slot 2). The destructor takes slots 0 and 1;
// the events follow in the order of the core's table. Every event is called
// on the main thread.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxShareEventSink {
public:
    virtual ~IRnxShareEventSink() = default;  // slots 0, 1
    CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3) CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15) CV_RESERVED_SLOT(16) CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19)
    // Slot 20: a participant started sharing (a new share source).
    virtual void OnNewShareSourceStarted(uint32_t userId) = 0;
    // Slot 21: a participant's share ended.
    virtual void OnShareSourceStopped(uint32_t userId) = 0;
};
