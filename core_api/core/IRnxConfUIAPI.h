#pragma once
// The meeting module's callback interface: the object through which the
// meeting core reports every change of the meeting. The core does not get it
// by registration; it asks the meeting module's message-queue client for
// kRnxConfUIAPIClassName (slot 7). Slots 0 to 3 come from IRnxDeviceUIAPI
// (its primary base), 4 and 5 are the destructor, the meeting callbacks
// follow from slot 6. IRnxConfUIAPIOex is its second base, with a table of
// its own.

#include "core/CoreSlots.h"
#include "core/IRnxDeviceUIAPI.h"

// The meeting module's client name (how the host registers it) and the
// class name its callback object answers to.
inline constexpr const char kConfUIModuleClientName[] = "com.keloapp.module.ConfUI";
inline constexpr const char kRnxConfUIAPIClassName[] = "keloapp.class.IRnxConfUIAPI";

class IRnxConfUIAPIOex {
public:
    // Slot 0: does nothing; slot 1: answers 0.
    virtual void OexNotify() = 0;
    virtual int OexQuery() = 0;

protected:
    ~IRnxConfUIAPIOex() = default;
};

class IRnxConfUIAPI : public IRnxDeviceUIAPI, public IRnxConfUIAPIOex {
public:
    virtual ~IRnxConfUIAPI() = default;  // slots 4, 5
    CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15) CV_RESERVED_SLOT(16) CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19) CV_RESERVED_SLOT(20) CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22) CV_RESERVED_SLOT(23) CV_RESERVED_SLOT(24) CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26) CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36) CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38) CV_RESERVED_SLOT(39) CV_RESERVED_SLOT(40) CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42) CV_RESERVED_SLOT(43) CV_RESERVED_SLOT(44) CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46) CV_RESERVED_SLOT(47) CV_RESERVED_SLOT(48) CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOT(50) CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52) CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54) CV_RESERVED_SLOT(55) CV_RESERVED_SLOT(56) CV_RESERVED_SLOT(57)
    CV_RESERVED_SLOT(58) CV_RESERVED_SLOT(59) CV_RESERVED_SLOT(60) CV_RESERVED_SLOT(61)
    CV_RESERVED_SLOT(62) CV_RESERVED_SLOT(63) CV_RESERVED_SLOT(64) CV_RESERVED_SLOT(65)
    CV_RESERVED_SLOT(66) CV_RESERVED_SLOT(67) CV_RESERVED_SLOT(68) CV_RESERVED_SLOT(69)
    CV_RESERVED_SLOT(70) CV_RESERVED_SLOT(71) CV_RESERVED_SLOT(72) CV_RESERVED_SLOT(73)
    CV_RESERVED_SLOT(74) CV_RESERVED_SLOT(75) CV_RESERVED_SLOT(76) CV_RESERVED_SLOT(77)
    CV_RESERVED_SLOT(78) CV_RESERVED_SLOT(79) CV_RESERVED_SLOT(80) CV_RESERVED_SLOT(81)
};
