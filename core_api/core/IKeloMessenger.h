#pragma once
// IKeloMessenger: the core's messenger (contacts, presence, groups,
// sessions, messages, files), handed out by operation 20 of the app
// interface's first base (null when the core has none). Objects it hands
// out belong to the core. One slot per line.

#include "core/CoreSlots.h"

#include <cstdint>

class IKeloBuddy;

// Messenger slot 210: the local message retention; messages older than the
// erase time stamp are erased.
struct LocalStoragePolicy_s {
    uint64_t nYears = 0;
    uint64_t nMonths = 0;
    uint64_t nDays = 0;
    int64_t nEraseTimeStamp = 0;
};

class IKeloMessenger {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    CV_RESERVED_SLOT(23)
    // Slot 24: the signed-in user's own contact; null when nobody is signed in.
    virtual IKeloBuddy* GetMyself() = 0;
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27)
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOTS_10(4)
    CV_RESERVED_SLOTS_10(5)
    CV_RESERVED_SLOTS_10(6)
    CV_RESERVED_SLOTS_10(7)
    CV_RESERVED_SLOTS_10(8)
    CV_RESERVED_SLOTS_10(9)
    CV_RESERVED_SLOTS_10(10)
    CV_RESERVED_SLOT(110)
    CV_RESERVED_SLOT(111)
    CV_RESERVED_SLOT(112)
    CV_RESERVED_SLOT(113)
    CV_RESERVED_SLOT(114)
    CV_RESERVED_SLOT(115)
    // Slot 116: unread messages of all sessions.
    virtual uint32_t GetUnreadMessageCount() = 0;
    // Slot 117: unread messages as the user's notification settings count them.
    virtual uint32_t GetUnreadMessageCountBySetting() = 0;
    // Slot 118: messages the user marked as unread.
    virtual uint32_t GetMarkedUnreadMessageCount() = 0;
    CV_RESERVED_SLOT(119)
    CV_RESERVED_SLOTS_10(12)
    CV_RESERVED_SLOTS_10(13)
    CV_RESERVED_SLOTS_10(14)
    CV_RESERVED_SLOTS_10(15)
    CV_RESERVED_SLOTS_10(16)
    CV_RESERVED_SLOTS_10(17)
    CV_RESERVED_SLOT(180)
    CV_RESERVED_SLOT(181)
    // Slot 182: the call invitation of that meeting was missed.
    virtual void NotifyMissedCall(int64_t meetingNumber) = 0;
    CV_RESERVED_SLOT(183)
    CV_RESERVED_SLOT(184)
    CV_RESERVED_SLOT(185)
    CV_RESERVED_SLOT(186)
    CV_RESERVED_SLOT(187)
    CV_RESERVED_SLOT(188)
    CV_RESERVED_SLOT(189)
    CV_RESERVED_SLOTS_10(19)
    CV_RESERVED_SLOTS_10(20)
    // Slot 210: fills the retention policy; 1 when local storage is enabled.
    virtual int32_t GetLocalStoragePolicy(LocalStoragePolicy_s& policy) = 0;
    // Slot 211: 1 when the signed-in user may change the retention setting.
    virtual int32_t GetEditIMSettingOption() = 0;
    CV_RESERVED_SLOT(212)
    CV_RESERVED_SLOT(213)
    CV_RESERVED_SLOT(214)
    // Slot 215: 2 when adding contacts is disabled by policy.
    virtual int32_t GetAddContactOption() = 0;

protected:
    ~IKeloMessenger() = default;
};
