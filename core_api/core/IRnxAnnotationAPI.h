#pragma once
// A sub-interface of the meeting core: annotation of the shared content. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxAnnotationAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3) CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15) CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17) CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19) CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21) CV_RESERVED_SLOT(22) CV_RESERVED_SLOT(23) CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26) CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29) CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32)
    CV_RESERVED_SLOT(33) CV_RESERVED_SLOT(34)
    // Slot 35: value 1 when the system cursor must stay; callers start it at 0.
    virtual int GetCursorPolicy(int32_t& value) = 0;
    CV_RESERVED_SLOT(36)
    // Slot 37: the window number of the whiteboard's content.
    virtual int64_t GetWhiteboardWindowNumber() = 0;
    // Slot 38.
    virtual int IsSharingWhiteboard() = 0;

protected:
    ~IRnxAnnotationAPI() = default;
};
