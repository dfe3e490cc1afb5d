#pragma once
// ICVPTBuddyHelper: the core's buddy helper, handed out by operation 10 of
// the app interface's first base (null when the core has none): its list
// of buddy items, the item of the signed-in user, look-ups by JID and
// resource, and its own filter over items. Called by position; reservedN
// keep the numbering.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class ICVBuddyItem;

class ICVPTBuddyHelper {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2) CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOTS_10(4) CV_RESERVED_SLOTS_10(5) CV_RESERVED_SLOTS_10(6) CV_RESERVED_SLOTS_10(7)
    CV_RESERVED_SLOTS_10(8) CV_RESERVED_SLOTS_10(9) CV_RESERVED_SLOTS_10(10) CV_RESERVED_SLOTS_10(11)
    CV_RESERVED_SLOTS_10(12) CV_RESERVED_SLOTS_10(13) CV_RESERVED_SLOTS_10(14) CV_RESERVED_SLOTS_10(15)
    CV_RESERVED_SLOTS_10(16) CV_RESERVED_SLOTS_10(17) CV_RESERVED_SLOTS_10(18) CV_RESERVED_SLOTS_10(19)
    CV_RESERVED_SLOTS_10(20) CV_RESERVED_SLOTS_10(21) CV_RESERVED_SLOTS_10(22) CV_RESERVED_SLOTS_10(23)
    CV_RESERVED_SLOTS_10(24) CV_RESERVED_SLOTS_10(25) CV_RESERVED_SLOTS_10(26) CV_RESERVED_SLOTS_10(27)
    CV_RESERVED_SLOTS_10(28) CV_RESERVED_SLOTS_10(29) CV_RESERVED_SLOTS_10(30)
    // Slot 310: the number of buddy items.
    virtual int32_t GetBuddyItemCount() = 0;
    // Slot 311: the item at that index; null outside the list.
    virtual ICVBuddyItem* GetBuddyItemByIndex(int32_t index) = 0;
    // Slot 312: the index of that item; -1 when it is not in the list.
    virtual int32_t GetIndexByBuddyItem(ICVBuddyItem* item) = 0;
    // Slot 313: the item of the signed-in user; null when signed out.
    virtual ICVBuddyItem* GetBuddyMyself() = 0;
    // Slot 314: the item of that JID and resource; null when none.
    virtual ICVBuddyItem* GetBuddyItemByJidAndRes(const Rnx::CStringT<char>& jid,
                                                  const Rnx::CStringT<char>& resourceId) = 0;
    // Slot 315: whether the helper's filter passes the typed input over the
    // items.
    virtual bool FilterBuddyWithInput(const Rnx::CStringT<char>& input, const std::vector<ICVBuddyItem*>& items) = 0;

protected:
    ~ICVPTBuddyHelper() = default;
};
