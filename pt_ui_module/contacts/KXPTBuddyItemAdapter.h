#pragma once
// KXPTBuddyItemAdapter: wraps one core buddy item (null allowed), which the
// core owns and keeps alive only while it is valid; the adapter never
// deletes or copies it. The app sink posts it with the buddy notifications.
// Its getters join with the contacts feature.

#include "ns/Object.h"

class ICVBuddyItem;

class KXPTBuddyItemAdapter : public ns::Object {
public:
    explicit KXPTBuddyItemAdapter(ICVBuddyItem* item) : item_(item) {}
    ICVBuddyItem* getBuddyItem() const { return item_; }

private:
    ICVBuddyItem* item_;
};
