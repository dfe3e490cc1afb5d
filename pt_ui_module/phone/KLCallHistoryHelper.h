#pragma once
// KLCallHistoryHelper: the phone call history, made by the loader (its
// callHistoryHelper); cleanUp removes its observers and forgets the
// history.
//
// Meeting calls (a meeting invitation that rang as a call) are written into
// it beside the phone's own calls, newest last. The phone's calls and the
// history's store join with the phone feature.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class KLCallHistoryHelper : public ns::Object {
public:
    // One meeting call of the history.
    struct MeetingCall {
        std::string peer;
        std::string meetingId;
        bool isIncoming = false;
        int32_t status = 0;
        bool isOnlyAudio = false;
        std::string callId;
        ns::Date dateTime;
    };

    KLCallHistoryHelper();
    ~KLCallHistoryHelper() override;

    virtual void cleanUp();

    // Writes a meeting call into the history; false, and nothing written,
    // without a peer or a meeting number.
    virtual bool addMeetingCallHistory(const std::string& peer, const std::string& meetingId, bool isIncoming,
                                       int32_t status, bool isOnlyAudio, const std::string& callId,
                                       const ns::Date& dateTime);
    const std::vector<MeetingCall>& meetingCalls() const { return meetingCalls_; }
    // The meeting number of the latest call with that call id; empty for an
    // empty id or none.
    std::string getCallHistoryMeetingIDByID(const std::string& callId) const;

private:
    std::vector<MeetingCall> meetingCalls_;
};
