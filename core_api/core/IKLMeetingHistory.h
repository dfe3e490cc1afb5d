#pragma once
// IKLMeetingHistory: one entry of the core's meeting history, handed out by
// the meeting helper (slots 50 and 51); it belongs to the core, which keeps
// it alive while its history list lasts. Called by position.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

// One participant of a history entry, filled by slot 14. The caller presets
// the social-network type to 102 and the trailing value to 0.
struct MeetingHistoryParticipant_s {
    Rnx::CStringT<char> displayName;
    Rnx::CStringT<char> avatarPath;
    Rnx::CStringT<char> snsID;
    int32_t snsType = 102;
    Rnx::CStringT<char> deviceID;
    int32_t reserved = 0;
};

class IKLMeetingHistory {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1)
    // Slot 2: the entry's type.
    virtual int32_t GetType() = 0;
    CV_RESERVED_SLOT(3) CV_RESERVED_SLOT(4)
    // Slot 5: the meeting's number.
    virtual int64_t GetMeetingNumber() = 0;
    CV_RESERVED_SLOT(6)
    // Slot 7: the meeting's topic (UTF-8).
    virtual Rnx::CStringT<char> GetMeetingTopic() = 0;
    CV_RESERVED_SLOT(8)
    // Slot 9: when the user joined, in seconds since 1970.
    virtual int64_t GetJoinedTime() = 0;
    CV_RESERVED_SLOT(10)
    // Slot 11: how long the user stayed.
    virtual uint32_t GetDurationInMinutes() = 0;
    CV_RESERVED_SLOT(12)
    // Slot 13: how many took part.
    virtual uint32_t GetParticipantCount() = 0;
    // Slot 14: fills the participant at index; non-zero when there is one.
    virtual int GetParticipantAt(uint32_t index, MeetingHistoryParticipant_s& participant) = 0;
    // Slot 15: the entry's own id.
    virtual int64_t GetHistoryID() = 0;
    // Slot 16: non-zero when the meeting was recorded.
    virtual int HasRecording() = 0;
    // Slot 17: where the recordings are, separated by ";": percent-encoded
    // folders for a local recording, web addresses for a cloud one.
    virtual Rnx::CStringT<char> GetRecordingPath() = 0;
    CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19)
    // Slot 20: non-zero for a meeting recorded in the cloud.
    virtual int IsCMR() = 0;

protected:
    ~IKLMeetingHistory() = default;
};
