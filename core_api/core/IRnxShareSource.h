#pragma once
// One participant's share (IRnxShareAPI slot 22).

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxShareSource {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5)
    // Slot 6: the sharing participant's user id.
    virtual uint32_t GetUserId() = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    // Slot 12: the user holding remote-control privilege on this share; 0 for
    // none.
    virtual uint32_t GetRemoteControllerId() = 0;
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15)
    // Slot 16: non-zero while this client receives the share; the out value
    // is the core's and starts at 0.
    virtual int GetReceivingStatus(int32_t& value) = 0;

protected:
    ~IRnxShareSource() = default;
};
