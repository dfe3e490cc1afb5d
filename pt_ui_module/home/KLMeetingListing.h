#pragma once
// KLMeetingListing: what the core meeting-list bridge (KXMeetingListHelper)
// tells its one delegate: the core's upcoming meetings, history and
// calendar events as adapters, and the failures. Every operation has an
// empty default body.

#include "ns/Object.h"

#include <cstdint>
#include <vector>

class KLCalendarItemAdapter;
class KLHistoryItemAdapter;
class KXMeetingItemAdapter;

class KLMeetingListing {
public:
    virtual ~KLMeetingListing() = default;

    // The core's meetings in index order (the personal meeting first).
    virtual void refreshAfterMeetingListReady(const std::vector<ns::Ref<KXMeetingItemAdapter>>&) {}
    virtual void onListMeetingFailed(int32_t) {}
    virtual void refreshAfterMeetingHistoryReady(const std::vector<ns::Ref<KLHistoryItemAdapter>>&) {}
    virtual void onListCalendarReady(const std::vector<ns::Ref<KLCalendarItemAdapter>>&) {}
    virtual void onListCalendarFailed(int32_t) {}
    virtual void updateIncomingMeetingStatusOnList(int64_t, int32_t) {}
    // Optional: a controller that shows a busy state while a deletion is on
    // its way answers true and starts it in startLoadingAnimation.
    virtual bool respondsToStartLoadingAnimation() const { return false; }
    virtual void startLoadingAnimation() {}
};
