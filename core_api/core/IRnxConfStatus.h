#pragma once
// Live status of the meeting (IRnxConfMgrAPI slot 76): roles, locks and the
// same-user test, which is the only way two user ids are compared.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxConfStatus {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    // Slot 13: non-zero when both ids denote the same participant.
    virtual int IsSameUser(uint32_t userA, uint32_t userB) = 0;

protected:
    ~IRnxConfStatus() = default;
};
