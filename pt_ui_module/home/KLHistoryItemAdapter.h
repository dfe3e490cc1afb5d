#pragma once
// KLHistoryItemAdapter: wraps one entry of the core's meeting history. It
// does not own the entry, which the core keeps while its history list
// lasts; getters answer the empty value without one.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IKLMeetingHistory;
class KLMeetingListItem;

class KLHistoryItemAdapter : public ns::Object {
public:
    void initWithHistoryItem(IKLMeetingHistory* item) { item_ = item; }
    IKLMeetingHistory* getHistoryItem() const { return item_; }
    // A new meetings-list entry for this entry.
    ns::Ref<KLMeetingListItem> item();

    std::string getMeetingTopic() const;
    std::optional<ns::Date> getJoinedTime() const;
    uint32_t getDurationInMinutes() const;
    int64_t getMeetingNumber() const;
    int64_t getHistoryID() const;
    bool isCMR() const;
    std::vector<std::string> getRecordingPath() const;

private:
    IKLMeetingHistory* item_ = nullptr;
};
