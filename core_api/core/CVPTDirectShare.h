#pragma once
// Direct share to a meeting room: the request record the app interface takes
// by address (base 3 slot 39) and the status values it reports (slot 40).

#include "rnx/CStringT.h"

#include <cstdint>

// Request kinds.
inline constexpr int32_t kCVPTDirectShareUltrasonic = 1;
inline constexpr int32_t kCVPTDirectShareUltrasonicFlagged = 2;
inline constexpr int32_t kCVPTDirectShareByKey = 5;
inline constexpr int32_t kCVPTDirectShareByMeetingID = 6;
inline constexpr int32_t kCVPTDirectShareCancel = 10;

// Status: 0 and 50 are not presenting; 20 and 21 are presenting to a room
// connected to a meeting; any other value is presenting.
inline constexpr int32_t kCVPTDirectShareStatusIdle = 0;
inline constexpr int32_t kCVPTDirectShareStatusEnded = 50;
inline constexpr int32_t kCVPTDirectShareStatusInMeeting = 20;
inline constexpr int32_t kCVPTDirectShareStatusInMeetingSharing = 21;

struct CVPTDirectShareRequest {
    int32_t kind = 0;
    // The sharing key for kind 5; empty otherwise.
    Rnx::CStringT<char> text;
    // The meeting ID for kind 6; 0 otherwise.
    int64_t meetingNumber = 0;
    int32_t reserved = 0;
    // The room's audio choice.
    int32_t audio = 0;
};
