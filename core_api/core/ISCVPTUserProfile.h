#pragma once
// ISCVPTUserProfile: the signed-in user's account as the core keeps it,
// handed out by operation 36 of the app interface's first base (null when
// nobody is signed in). Texts are returned by value.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

class ISCVPTUserProfile {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2)
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36)
    // Slot 37: the user's id.
    virtual Rnx::CStringT<char> GetUserID() = 0;

protected:
    ~ISCVPTUserProfile() = default;
};
