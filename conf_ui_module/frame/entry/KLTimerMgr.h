#pragma once
// KLTimerMgr: the module's three shared repeating clocks (ticks of 0.01 s,
// 0.1 s and 1.0 s) on which the meeting's views and managers hang named
// handlers instead of owning timers (KLTimer explains handlers). Each
// instance is created on first use, once, and lives as long as the module;
// asked for off the main thread, the accessors answer null, so nothing can
// be registered there.

#include "KCommonUI/KLTimer.h"

#include <cstddef>

class KLTimerMgr : public KLTimer {
public:
    static constexpr double kTick_0_01 = 0.01;
    static constexpr double kTick_0_1 = 0.1;
    static constexpr double kTick_1_0 = 1.0;

    static KLTimerMgr* shareTimer_0_01();
    static KLTimerMgr* shareTimer_0_1();
    static KLTimerMgr* shareTimer_1_0();

    // Removes the target's handlers from the 0.01 s, the 0.1 s and the
    // 1.0 s clock, in this order; nothing off the main thread. (It hides
    // KLTimer's operation of one clock: call that one qualified.)
    static void removeTimerWithTarget(const ns::Object* target);

    // Drops every handler of the three clocks.
    static void resetForTesting();
};

// The named handlers the meeting's features hang on the shared clocks: the
// name, the clock (its tick), the interval and the repeat count (0: until
// its owner removes it).
struct KLTimerHandlerRow {
    const char* name;
    double tick;
    double interval;
    int repeatNumber;
};

inline constexpr KLTimerHandlerRow kKLTimerHandlerRows[] = {
    {"kKLTimerPlistSortPanelistAudioStatusChange", KLTimerMgr::kTick_0_1, 0.8, 1},
    {"kKLTimerPlistSortActiveChanded", KLTimerMgr::kTick_1_0, 2.0, 1},
    {"kKLTimerPlistUpdateAttendee", KLTimerMgr::kTick_1_0, 1.0, 1},
    {"kKLTimerPlistMuteTipView", KLTimerMgr::kTick_1_0, 2.0, 1},
    {"kKLTimerPlistSortPanelist", KLTimerMgr::kTick_0_1, 0.8, 1},
    {"kKLTimerPlistVoipAudioFlash", KLTimerMgr::kTick_0_01, 0.03, 0},
    {"kKLTimerPlistTeleAudioFlash", KLTimerMgr::kTick_0_1, 0.2, 0},
    {"kKLTimerPlistRecordFlash", KLTimerMgr::kTick_0_1, 0.5, 0},
    {"kKLTimerPushToTalk", KLTimerMgr::kTick_0_1, 0.1, 0},
    {"kKLTimerFitbarAudioFlash", KLTimerMgr::kTick_0_1, 0.1, 0},
    {"kKLTimerConfClockTime", KLTimerMgr::kTick_1_0, 1.0, 0},
    {"kKLTimerCheckCoreAudio", KLTimerMgr::kTick_1_0, 1.0, 15},
    {"kKLTimerToolbarHandTipView", KLTimerMgr::kTick_0_1, 0.5, 1},
    {"kKLTimerCopyURL", KLTimerMgr::kTick_1_0, 10.0, 1},
    {"kKLTimerWallViewTopCountChanged", KLTimerMgr::kTick_0_1, 0.5, 1},
    {"kKLTimerMainUIAttedeeVideoLayout", KLTimerMgr::kTick_0_1, 1.0, 1},
    {"kKLTimerMonitorMemoryDisk", KLTimerMgr::kTick_1_0, 20.0, 0},
};

// The shared clock with that tick (0.01, 0.1 or 1.0); null for any other.
KLTimerMgr* KLTimerMgrForTick(double tick);
