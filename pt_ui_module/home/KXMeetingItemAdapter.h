#pragma once
// KXMeetingItemAdapter: wraps one core meeting item. Made with
// initWithMeetingItem it only holds the core's pointer (null allowed);
// made with initWithClonedMeetingItem it owns a clone that the core's
// meeting helper made, and hands it back to the helper when it goes. Only
// an adapter over a clone may outlive the core's callback that produced
// the item. Its getters answer 0 without an item.

#include "ns/Object.h"

#include <cstdint>

class ICVMeetingItem;
class ICVPTMeetingHelper;

class KXMeetingItemAdapter : public ns::Object {
public:
    KXMeetingItemAdapter() = default;
    ~KXMeetingItemAdapter() override;

    // Lifecycle: one of the two, right after make.
    void initWithMeetingItem(ICVMeetingItem* item);
    // Without a meeting helper (or when it cannot clone) the adapter holds
    // no item.
    void initWithClonedMeetingItem(ICVMeetingItem* item);
    // Takes over an item the caller owns (a new one from the meeting helper)
    // and hands it back to the helper when the adapter goes.
    void initWithOwnedMeetingItem(ICVMeetingItem* item);

    ICVMeetingItem* getMeetingItem() const { return item_; }
    bool needDestroyMeetingItem() const { return needDestroy_; }

    int64_t getMeetingNumber() const;
    int64_t getOriginalMeetingNumber() const;

    // The core's meeting helper, asked anew; null without the core.
    static ICVPTMeetingHelper* getMeetingHelper();

private:
    ICVMeetingItem* item_ = nullptr;
    bool needDestroy_ = false;
};
