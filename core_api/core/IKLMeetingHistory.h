#pragma once
// IKLMeetingHistory: one entry of the core's meeting history, handed out by
// the meeting helper (slots 50 and 51); it belongs to the core, which keeps
// it alive while its history list lasts. Called by position.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class IKLMeetingHistory {
public:
    // Slot 0: the meeting's topic.
    virtual Rnx::CStringT<char> GetMeetingTopic() = 0;
    // Slot 1: when the user joined, in seconds since 1970.
    virtual int64_t GetJoinedTime() = 0;
    // Slot 2: how long the user stayed.
    virtual uint32_t GetDurationInMinutes() = 0;
    // Slot 3: the meeting's number.
    virtual int64_t GetMeetingNumber() = 0;
    // Slot 4: the entry's own id.
    virtual int64_t GetHistoryID() = 0;
    // Slot 5: non-zero for a meeting recorded in the cloud.
    virtual int IsCMR() = 0;
    // Slot 6: where the recordings are.
    virtual std::vector<Rnx::CStringT<char>> GetRecordingPath() = 0;

protected:
    ~IKLMeetingHistory() = default;
};
