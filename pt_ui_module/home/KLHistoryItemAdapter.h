#pragma once
// KLHistoryItemAdapter: wraps one entry of the core's meeting history. It
// does not own the entry, which the core keeps while its history list
// lasts; every getter answers 0, false or nil without one.
//
// KLHistoryParticipantAdapter: one participant of such an entry, copied out
// of the core's record (empty texts stay nil).

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IKLMeetingHistory;
class KLMeetingListItem;
struct MeetingHistoryParticipant_s;

class KLHistoryParticipantAdapter : public ns::Object {
public:
    void initWithParticipant(const MeetingHistoryParticipant_s& participant);

    const std::optional<std::string>& getDisplayName() const { return displayName; }
    const std::optional<std::string>& getAvatarPath() const { return avatarPath; }
    const std::optional<std::string>& getSNSID() const { return snsID; }
    const std::optional<std::string>& getDeviceID() const { return deviceID; }
    int32_t getSNSType() const { return snsType; }

    std::optional<std::string> displayName;
    std::optional<std::string> avatarPath;
    std::optional<std::string> snsID;
    std::optional<std::string> deviceID;
    int32_t snsType = 0;
};

class KLHistoryItemAdapter : public ns::Object {
public:
    // The social-network type a participant record starts with.
    static constexpr int32_t kParticipantPresetSNSType = 102;

    void initWithHistoryItem(IKLMeetingHistory* item) { item_ = item; }
    IKLMeetingHistory* getHistoryItem() const { return item_; }
    // A new meetings-list entry for this entry.
    ns::Ref<KLMeetingListItem> item();

    int32_t getType() const;
    int64_t getMeetingNumber() const;
    // Nil when the core's topic is empty.
    std::optional<std::string> getMeetingTopic() const;
    std::optional<ns::Date> getJoinedTime() const;
    uint32_t getDurationInMinutes() const;
    uint32_t getParticipantCount() const;
    // A new participant adapter; nil when the core has none at index.
    ns::Ref<KLHistoryParticipantAdapter> getParticipantAtIndex(uint32_t index) const;
    int64_t getHistoryID() const;
    bool hasRecording() const;
    // The recording locations in the core's order, the first being the one
    // the lists play, open or delete: local folders percent-decoded, cloud
    // addresses as given; the list ends at the first empty location. Nil
    // when the core names none.
    std::optional<std::vector<std::string>> getRecordingPath() const;
    bool isCMR() const;
    std::optional<std::string> getInviter() const { return std::nullopt; }

    // The locations in one core text, split as getRecordingPath does.
    static std::vector<std::string> recordingPathsFromText(const std::string& text, bool cloud);

private:
    IKLMeetingHistory* item_ = nullptr;
};
