#pragma once
// ICVBuddyItem: one contact of the core's buddy list, as the buddy helper
// and the buddy events of the app sink hand it out. The core owns it and
// keeps it alive only while it is valid (during an event's delivery);
// modules wrap the pointer and never delete or copy it. Called by
// position; reservedN keep the numbering.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

// The item's texts, by what GetText is asked for.
enum class CVBuddyItemText : int32_t {
    Jid = 0,
    ScreenName = 1,
    Picture = 2,
    ResourceID = 3,
    NickName = 4,
    PictureUrl = 5,
    LocalPicturePath = 6,
    ProfileUrl = 7,
    UserID = 8,
};

// The item's flags, by what GetFlag is asked for.
enum class CVBuddyItemFlag : int32_t {
    CorvaneUser = 0,
    NoResource = 1,
    Online = 2,
    CorvaneOnline = 3,
    Pending = 4,
    Available = 5,
    NoneFriend = 6,
};

class ICVBuddyItem {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2) CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOTS_10(4) CV_RESERVED_SLOTS_10(5) CV_RESERVED_SLOTS_10(6) CV_RESERVED_SLOTS_10(7)
    CV_RESERVED_SLOTS_10(8) CV_RESERVED_SLOTS_10(9) CV_RESERVED_SLOTS_10(10) CV_RESERVED_SLOTS_10(11)
    CV_RESERVED_SLOTS_10(12) CV_RESERVED_SLOTS_10(13) CV_RESERVED_SLOTS_10(14) CV_RESERVED_SLOTS_10(15)
    CV_RESERVED_SLOTS_10(16) CV_RESERVED_SLOTS_10(17) CV_RESERVED_SLOTS_10(18) CV_RESERVED_SLOTS_10(19)
    CV_RESERVED_SLOTS_10(20) CV_RESERVED_SLOTS_10(21) CV_RESERVED_SLOTS_10(22) CV_RESERVED_SLOTS_10(23)
    CV_RESERVED_SLOTS_10(24) CV_RESERVED_SLOTS_10(25) CV_RESERVED_SLOTS_10(26) CV_RESERVED_SLOTS_10(27)
    CV_RESERVED_SLOTS_10(28) CV_RESERVED_SLOTS_10(29) CV_RESERVED_SLOTS_10(30)
    // Slot 310: one of the item's texts; empty when the core has none.
    virtual Rnx::CStringT<char> GetText(CVBuddyItemText which) = 0;
    // Slot 311: the presence value.
    virtual int32_t GetPresence() = 0;
    // Slot 312: one of the item's flags.
    virtual bool GetFlag(CVBuddyItemFlag which) = 0;

protected:
    ~ICVBuddyItem() = default;
};
