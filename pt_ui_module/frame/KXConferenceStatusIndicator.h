#pragma once
// KXConferenceStatusIndicator: whether the user is in a call. It asks the
// core on every question (canJoinByIDNow, isInMeeting), remembers the last
// status the core announced, and answers the host's status query with
// "Noti_PTReplyMBConfStatus". Made by the loader (its confStatus), which
// releases it without a message: its destruction runs cleanUp.

#include "ns/Object.h"

#include <cstdint>

inline constexpr char kNoti_MBRequestPTConfStatus[] = "Noti_MBRequestPTConfStatus";
inline constexpr char kNoti_PTReplyMBConfStatus[] = "Noti_PTReplyMBConfStatus";
inline constexpr char kParam_PTReplyMBConfStatus[] = "Param_PTReplyMBConfStatus";

class KXConferenceStatusIndicator : public ns::Object {
public:
    KXConferenceStatusIndicator();
    ~KXConferenceStatusIndicator() override;

    // Starts observing the core's status changes and the host's query.
    void init();
    // Stops observing; safe to repeat.
    void cleanUp();

    // The core's call status now (0: no call; 0 without the core).
    int32_t fetchCallStatus() const;
    bool canJoinByIDNow() const { return fetchCallStatus() == 0; }
    bool isInMeeting() const { return fetchCallStatus() != 0; }
    // The status the core last announced.
    int32_t conferenceStatus() const { return conferenceStatus_; }

private:
    int32_t conferenceStatus_ = 0;
};
