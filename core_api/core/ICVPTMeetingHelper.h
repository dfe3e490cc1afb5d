#pragma once
// ICVPTMeetingHelper: the core's meeting helper, handed out by operation 9
// of the app interface's first base. Items it creates or clones belong to
// the caller, who releases them with slot 9.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ICVMeetingItem;

class ICVPTMeetingHelper {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    // Slot 8: a new empty meeting item, owned by the caller; null when the
    // core cannot make one.
    virtual ICVMeetingItem* CreateMeetingItem(int32_t reserved1, int32_t reserved2) = 0;
    // Slot 9: releases an item made by slot 8 or 74.
    virtual void DestroyMeetingItem(ICVMeetingItem* pItem) = 0;
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    // Slot 12: passes the default topic set by slot 56 on to the meeting
    // process.
    virtual void CommitDefaultMeetingTopic() = 0;
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15) CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17) CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOTS_10(2)
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36)
    // Slots 37, 38: whether new meetings always use the personal meeting ID.
    virtual int ShouldAlwaysUsePMI() = 0;
    virtual void EnableAlwaysUsePMI(int32_t enable) = 0;
    CV_RESERVED_SLOT(39)
    CV_RESERVED_SLOTS_10(4)
    CV_RESERVED_SLOT(50) CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52) CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54) CV_RESERVED_SLOT(55)
    // Slot 56: the topic a new meeting gets by default.
    virtual void SetDefaultMeetingTopic(const Rnx::CStringT<char>& topic) = 0;
    CV_RESERVED_SLOT(57) CV_RESERVED_SLOT(58) CV_RESERVED_SLOT(59)
    CV_RESERVED_SLOTS_10(6)
    CV_RESERVED_SLOT(70) CV_RESERVED_SLOT(71) CV_RESERVED_SLOT(72) CV_RESERVED_SLOT(73)
    // Slot 74: a new copy of the item, owned by the caller; null when the
    // item is null or cannot be copied.
    virtual ICVMeetingItem* CloneMeetingItem(ICVMeetingItem* pItem) = 0;

protected:
    ~ICVPTMeetingHelper() = default;
};
