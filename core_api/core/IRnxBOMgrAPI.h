#pragma once
// A sub-interface of the meeting core: breakout rooms. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxBOMgrAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3) CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    // Slot 8: this client is in a breakout session.
    virtual int IsInBOSession() = 0;
    CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14)
    // Slot 15: this client moderates the breakout session.
    virtual int IsBOModerator() = 0;

protected:
    ~IRnxBOMgrAPI() = default;
};
