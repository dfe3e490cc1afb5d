#pragma once
// ISCVPTUserProfile: the signed-in user's account as the core keeps it,
// handed out by operation 36 of the app interface's first base (null when
// nobody is signed in). Texts are returned by value.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ISCVPTUserProfile {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2)
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    // Slot 34: the user's display name.
    virtual Rnx::CStringT<char> GetUserName() = 0;
    CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36)
    // Slot 37: the user's id.
    virtual Rnx::CStringT<char> GetUserID() = 0;
    CV_RESERVED_SLOT(38) CV_RESERVED_SLOT(39) CV_RESERVED_SLOT(40) CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42) CV_RESERVED_SLOT(43) CV_RESERVED_SLOT(44) CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46) CV_RESERVED_SLOT(47) CV_RESERVED_SLOT(48) CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOT(50) CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52) CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54) CV_RESERVED_SLOT(55) CV_RESERVED_SLOT(56) CV_RESERVED_SLOT(57)
    CV_RESERVED_SLOT(58) CV_RESERVED_SLOT(59)
    // Slot 60: the account's meeting feature bits (0x2000: ultrasonic
    // proximity detection is disabled).
    virtual uint32_t GetMeetingFeatureBits() = 0;
    CV_RESERVED_SLOT(61) CV_RESERVED_SLOT(62) CV_RESERVED_SLOT(63) CV_RESERVED_SLOT(64)
    CV_RESERVED_SLOT(65) CV_RESERVED_SLOT(66) CV_RESERVED_SLOT(67) CV_RESERVED_SLOT(68)
    CV_RESERVED_SLOT(69) CV_RESERVED_SLOT(70) CV_RESERVED_SLOT(71) CV_RESERVED_SLOT(72)
    CV_RESERVED_SLOT(73) CV_RESERVED_SLOT(74) CV_RESERVED_SLOT(75) CV_RESERVED_SLOT(76)
    CV_RESERVED_SLOT(77) CV_RESERVED_SLOT(78)
    // Slot 79: the web settings ask to always use the personal meeting ID.
    virtual int IsAlwaysUsePMIEnabledOnWeb() = 0;

protected:
    ~ISCVPTUserProfile() = default;
};
