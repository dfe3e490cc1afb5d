#pragma once
// ICVBuddyItem: one contact of the core's buddy list, as the buddy helper
// and the buddy events of the app sink hand it out. The core owns it and
// keeps it alive only while it is valid (during an event's delivery);
// modules wrap the pointer and never delete or copy it. One slot per line,
// in the order the module's item adapter reads them.

#include "rnx/CStringT.h"

#include <cstdint>

class ICVBuddyItem {
public:
    // Slots 0 to 8: the item's texts; empty when the core has none.
    virtual Rnx::CStringT<char> GetJid() = 0;
    virtual Rnx::CStringT<char> GetScreenName() = 0;
    virtual Rnx::CStringT<char> GetPicture() = 0;
    virtual Rnx::CStringT<char> GetResourceID() = 0;
    virtual Rnx::CStringT<char> GetNickName() = 0;
    virtual Rnx::CStringT<char> GetPictureUrl() = 0;
    virtual Rnx::CStringT<char> GetLocalPicturePath() = 0;
    virtual Rnx::CStringT<char> GetProfileUrl() = 0;
    virtual Rnx::CStringT<char> GetUserID() = 0;
    // Slot 9: the presence value.
    virtual int32_t GetPresence() = 0;
    // Slots 10 to 16: the item's flags.
    virtual bool IsCorvaneUser() = 0;
    virtual bool HasNoResource() = 0;
    virtual bool IsOnline() = 0;
    virtual bool IsCorvaneOnline() = 0;
    virtual bool IsPending() = 0;
    virtual bool IsAvailable() = 0;
    virtual bool IsNoneFriend() = 0;

protected:
    ~ICVBuddyItem() = default;
};
