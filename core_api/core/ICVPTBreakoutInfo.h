#pragma once
// ICVPTBreakoutInfo: the breakout facts of the current meeting, handed out
// by operation 54 of the app interface's first base (null when none).

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ICVPTBreakoutInfo {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2) CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOTS_10(4) CV_RESERVED_SLOTS_10(5) CV_RESERVED_SLOTS_10(6) CV_RESERVED_SLOTS_10(7)
    CV_RESERVED_SLOTS_10(8) CV_RESERVED_SLOTS_10(9) CV_RESERVED_SLOTS_10(10)
    CV_RESERVED_SLOT(110)
    // Slot 111: the breakout room's name; empty when none.
    virtual Rnx::CStringT<char> GetBOSessionName() = 0;
    CV_RESERVED_SLOT(112)
    CV_RESERVED_SLOT(113)
    CV_RESERVED_SLOT(114)
    CV_RESERVED_SLOT(115)
    CV_RESERVED_SLOT(116)
    CV_RESERVED_SLOT(117)
    CV_RESERVED_SLOT(118)
    CV_RESERVED_SLOT(119)
    // Slot 120: why this client joins a breakout room (1: moved by the host).
    virtual int32_t GetBOJoinReason() = 0;

protected:
    ~ICVPTBreakoutInfo() = default;
};
