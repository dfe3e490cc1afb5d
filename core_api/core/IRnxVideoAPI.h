#pragma once
// Meeting video (IRnxConfMgrAPI slot 78). The object has two interface
// parts, each with its own table: the primary one (first base) and the
// secondary one. A module reaches the secondary part by converting the
// IRnxVideoAPI pointer, never by offset arithmetic.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxVideoVirtualBkMgr;

class IRnxVideoPrimaryAPI {
public:
    // Slots 0, 1: the user is pinned in the main, the second window.
    virtual int IsUserPinned(uint32_t userId) = 0;
    virtual int IsUserPinnedFor2ndScreen(uint32_t userId) = 0;
    CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    // Slots 5, 6: the selected user of the main, the second window; the out value is
    // the core's.
    virtual uint32_t GetSelectedUser(uint32_t& reserved) = 0;
    virtual uint32_t GetSelectedUserFor2ndScreen(uint32_t& reserved) = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    // Slot 12: the user shown as active video (callers pass 1).
    virtual uint32_t GetActiveVideoUserId(int32_t which) = 0;
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15)
    // Slot 16: the host spotlights videos.
    virtual int IsLeadMode() = 0;
    virtual int IsSpotlighted(uint32_t userId) = 0;
    // Slot 18.
    virtual void SetSpotlight(int32_t spotlight, uint32_t userId) = 0;
    CV_RESERVED_SLOT(19)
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
    CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29) CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33) CV_RESERVED_SLOT(34)
    CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36) CV_RESERVED_SLOT(37) CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39) CV_RESERVED_SLOT(40) CV_RESERVED_SLOT(41) CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43) CV_RESERVED_SLOT(44) CV_RESERVED_SLOT(45) CV_RESERVED_SLOT(46)
    CV_RESERVED_SLOT(47) CV_RESERVED_SLOT(48) CV_RESERVED_SLOT(49) CV_RESERVED_SLOT(50)
    CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52) CV_RESERVED_SLOT(53) CV_RESERVED_SLOT(54)
    CV_RESERVED_SLOT(55) CV_RESERVED_SLOT(56) CV_RESERVED_SLOT(57) CV_RESERVED_SLOT(58)
    CV_RESERVED_SLOT(59) CV_RESERVED_SLOT(60) CV_RESERVED_SLOT(61) CV_RESERVED_SLOT(62)
    CV_RESERVED_SLOT(63) CV_RESERVED_SLOT(64) CV_RESERVED_SLOT(65) CV_RESERVED_SLOT(66)
    CV_RESERVED_SLOT(67) CV_RESERVED_SLOT(68) CV_RESERVED_SLOT(69) CV_RESERVED_SLOT(70)
    CV_RESERVED_SLOT(71) CV_RESERVED_SLOT(72) CV_RESERVED_SLOT(73) CV_RESERVED_SLOT(74)
    CV_RESERVED_SLOT(75) CV_RESERVED_SLOT(76) CV_RESERVED_SLOT(77) CV_RESERVED_SLOT(78)
    CV_RESERVED_SLOT(79) CV_RESERVED_SLOT(80) CV_RESERVED_SLOT(81) CV_RESERVED_SLOT(82)
    CV_RESERVED_SLOT(83)
    // Slot 84: the virtual background manager, or null.
    virtual IRnxVideoVirtualBkMgr* GetVirtualBkMgr() = 0;
    CV_RESERVED_SLOT(85) CV_RESERVED_SLOT(86)
    CV_RESERVED_SLOT(87) CV_RESERVED_SLOT(88) CV_RESERVED_SLOT(89) CV_RESERVED_SLOT(90)
    CV_RESERVED_SLOT(91) CV_RESERVED_SLOT(92) CV_RESERVED_SLOT(93) CV_RESERVED_SLOT(94)
    CV_RESERVED_SLOT(95) CV_RESERVED_SLOT(96)
    // Slot 97: callers pass 1.
    virtual void EnableDualMonitor(int32_t enable) = 0;

protected:
    ~IRnxVideoPrimaryAPI() = default;
};

class IRnxVideoSecondaryAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: non-zero when my own video is hidden.
    virtual int IsMyVideoHidden() = 0;
    CV_RESERVED_SLOT(3) CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    // Slot 6.
    virtual int AmISpotlighted() = 0;
    CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15) CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17) CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19)
    // Slot 20: non-zero when users without video are hidden; *mandatory (when given)
    // says that this is imposed.
    virtual int HideNoVideoUsers(uint8_t* mandatory) = 0;

protected:
    ~IRnxVideoSecondaryAPI() = default;
};

class IRnxVideoAPI : public IRnxVideoPrimaryAPI, public IRnxVideoSecondaryAPI {
protected:
    ~IRnxVideoAPI() = default;
};
