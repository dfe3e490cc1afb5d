#pragma once
// The meeting core's participant list (IRnxConfMgrAPI slot 99); the list of
// users that may take remote control (slot 100) has the same first slots.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxUser;

class IRnxUserList {
public:
    // Slot 0.
    virtual int32_t GetCount() = 0;
    // Slot 1: the user at index, or null.
    virtual IRnxUser* GetUserAt(int32_t index) = 0;
    CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    // Slot 4: a user who has left the meeting, by id, or null.
    virtual IRnxUser* GetLeftUserById(uint32_t userId) = 0;
    // Slot 5: this client's own user, or null.
    virtual IRnxUser* GetMyself() = 0;

protected:
    ~IRnxUserList() = default;
};
