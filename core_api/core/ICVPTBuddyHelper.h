#pragma once
// ICVPTBuddyHelper: the core's buddy helper, handed out by operation 10 of
// the app interface's first base (null when the core has none): its list
// of buddy items, the item of the signed-in user, look-ups by JID and
// resource, and its own filter over items. One slot per line.

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class ICVBuddyItem;

class ICVPTBuddyHelper {
public:
    // Slot 0: the number of buddy items.
    virtual int32_t GetBuddyItemCount() = 0;
    // Slot 1: the item at that index; null outside the list.
    virtual ICVBuddyItem* GetBuddyItemByIndex(int32_t index) = 0;
    // Slot 2: the index of that item; -1 when it is not in the list.
    virtual int32_t GetIndexByBuddyItem(ICVBuddyItem* item) = 0;
    // Slot 3: the item of the signed-in user; null when signed out.
    virtual ICVBuddyItem* GetBuddyMyself() = 0;
    // Slot 4: the item of that JID and resource; null when none.
    virtual ICVBuddyItem* GetBuddyItemByJidAndRes(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& resourceId) = 0;
    // Slot 5: whether any of the items passes the helper's filter for the
    // typed input.
    virtual bool FilterBuddyWithInput(const Rnx::CStringT<char>& input, const std::vector<ICVBuddyItem*>& items) = 0;

protected:
    ~ICVPTBuddyHelper() = default;
};
