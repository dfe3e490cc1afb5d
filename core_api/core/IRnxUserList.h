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
    // Slot 6: in a meeting of two, the other user; null otherwise. The three
    // arguments are 0.
    virtual IRnxUser* GetPeerUser(int32_t reserved1, int32_t reserved2, int32_t reserved3) = 0;
    CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15) CV_RESERVED_SLOT(16) CV_RESERVED_SLOT(17) CV_RESERVED_SLOT(18)
    // Slot 19: the user signed in with that e-mail (UTF-8), or null.
    virtual IRnxUser* GetUserByEmail(const char* email) = 0;
    // Non-zero while a participant is in the meeting by telephone. Its number
    // is not known: it is kept after the numbered slots.
    virtual int HasTelephonyUser() = 0;

protected:
    ~IRnxUserList() = default;
};
