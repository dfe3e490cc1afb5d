#pragma once
// ICVPTCallOutObject: the phone call-out object with the account's telephone
// and room-system options, handed out by operation 53 of the app
// interface's first base (null when there is none). Called by position;
// reservedN keep the numbering.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

// One country the account may call out to.
struct CVPTCallOutCountry {
    // Also the name of the country's flag picture.
    Rnx::CStringT<char> countryId;
    Rnx::CStringT<char> countryName;
    // With its "+", as "+44".
    Rnx::CStringT<char> dialCode;
    // The number as shown to the user.
    Rnx::CStringT<char> displayNumber;
    Rnx::CStringT<char> reserved;
    int32_t reservedValue = 0;
};

class ICVPTCallOutObject {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2) CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOTS_10(4) CV_RESERVED_SLOTS_10(5) CV_RESERVED_SLOTS_10(6) CV_RESERVED_SLOTS_10(7)
    CV_RESERVED_SLOT(80)
    CV_RESERVED_SLOT(81)
    CV_RESERVED_SLOT(82)
    CV_RESERVED_SLOT(83)
    CV_RESERVED_SLOT(84)
    CV_RESERVED_SLOT(85)
    CV_RESERVED_SLOT(86)
    CV_RESERVED_SLOT(87)
    // Slot 88: telephone audio is switched off for the account.
    virtual int IsTelephonyOff() = 0;
    CV_RESERVED_SLOT(89)
    CV_RESERVED_SLOT(90)
    CV_RESERVED_SLOT(91)
    CV_RESERVED_SLOT(92)
    CV_RESERVED_SLOT(93)
    CV_RESERVED_SLOT(94)
    CV_RESERVED_SLOT(95)
    CV_RESERVED_SLOT(96)
    CV_RESERVED_SLOT(97)
    CV_RESERVED_SLOT(98)
    CV_RESERVED_SLOT(99)
    CV_RESERVED_SLOT(100)
    CV_RESERVED_SLOT(101)
    CV_RESERVED_SLOT(102)
    CV_RESERVED_SLOT(103)
    CV_RESERVED_SLOT(104)
    CV_RESERVED_SLOT(105)
    CV_RESERVED_SLOT(106)
    CV_RESERVED_SLOT(107)
    CV_RESERVED_SLOT(108)
    CV_RESERVED_SLOT(109)
    CV_RESERVED_SLOT(110)
    CV_RESERVED_SLOT(111)
    CV_RESERVED_SLOT(112)
    CV_RESERVED_SLOT(113)
    CV_RESERVED_SLOT(114)
    CV_RESERVED_SLOT(115)
    CV_RESERVED_SLOT(116)
    CV_RESERVED_SLOT(117)
    CV_RESERVED_SLOT(118)
    CV_RESERVED_SLOT(119)
    CV_RESERVED_SLOT(120)
    CV_RESERVED_SLOT(121)
    CV_RESERVED_SLOT(122)
    CV_RESERVED_SLOT(123)
    CV_RESERVED_SLOT(124)
    CV_RESERVED_SLOT(125)
    CV_RESERVED_SLOT(126)
    CV_RESERVED_SLOT(127)
    CV_RESERVED_SLOT(128)
    CV_RESERVED_SLOT(129)
    CV_RESERVED_SLOT(130)
    CV_RESERVED_SLOT(131)
    CV_RESERVED_SLOT(132)
    CV_RESERVED_SLOT(133)
    CV_RESERVED_SLOT(134)
    CV_RESERVED_SLOT(135)
    CV_RESERVED_SLOT(136)
    CV_RESERVED_SLOT(137)
    CV_RESERVED_SLOT(138)
    CV_RESERVED_SLOT(139)
    CV_RESERVED_SLOT(140)
    // Slot 141: room systems (H.323) may be called.
    virtual int IsH323Enabled() = 0;
    CV_RESERVED_SLOT(142)
    // Slot 143: the kind of call-out.
    virtual int32_t GetCalloutType() = 0;
    CV_RESERVED_SLOT(144)
    // Slot 145: a copy of the call-out country list, in the core's order.
    virtual std::vector<CVPTCallOutCountry> GetCallOutCountries() = 0;
    CV_RESERVED_SLOT(146)
    CV_RESERVED_SLOT(147)
    CV_RESERVED_SLOT(148)
    CV_RESERVED_SLOT(149)
    CV_RESERVED_SLOT(150)
    CV_RESERVED_SLOT(151)
    CV_RESERVED_SLOT(152)
    CV_RESERVED_SLOT(153)
    CV_RESERVED_SLOT(154)
    CV_RESERVED_SLOT(155)
    CV_RESERVED_SLOT(156)
    CV_RESERVED_SLOT(157)
    CV_RESERVED_SLOT(158)
    CV_RESERVED_SLOT(159)
    CV_RESERVED_SLOT(160)
    // Slot 161: the password of the meeting in progress (this object is
    // that meeting's item); empty without one.
    virtual Rnx::CStringT<char> GetMeetingPassword() = 0;

protected:
    ~ICVPTCallOutObject() = default;
};
