#pragma once
// Meeting video (IRnxConfMgrAPI slot 78). The object has two interface
// parts, each with its own table: the primary one (first base) and the
// secondary one. A module reaches the secondary part by converting the
// IRnxVideoAPI pointer, never by offset arithmetic.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxVideoPrimaryAPI {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16) CV_RESERVED_SLOT(17) CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20) CV_RESERVED_SLOT(21)
    // Slot 22: whether this computer can show a gallery (gallery out value 1),
    // a second monitor (dual out value 1) and, when virtualBackground is
    // given, a virtual background (*virtualBackground 1); callers start the
    // outs at 0 (the last at 1) and may pass null for the last.
    virtual int HasEnoughPerformance(int32_t& gallery, int32_t& dual, int32_t* virtualBackground) = 0;
    CV_RESERVED_SLOT(23) CV_RESERVED_SLOT(24) CV_RESERVED_SLOT(25)
    // Slot 26: whether the gallery may grow: 0 to 49 videos on one monitor,
    // 1 the same with two monitors, 2 to 180p streams.
    virtual int IsWallViewCapable(int32_t kind) = 0;

protected:
    ~IRnxVideoPrimaryAPI() = default;
};

class IRnxVideoSecondaryAPI {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~IRnxVideoSecondaryAPI() = default;
};

class IRnxVideoAPI : public IRnxVideoPrimaryAPI, public IRnxVideoSecondaryAPI {
protected:
    ~IRnxVideoAPI() = default;
};
