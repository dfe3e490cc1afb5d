#include "phone/KLCallHistoryHelper.h"

#include "frame/PTModuleTrace.h"

KLCallHistoryHelper::KLCallHistoryHelper()
{
    pttrace::record("new KLCallHistoryHelper");
}

KLCallHistoryHelper::~KLCallHistoryHelper()
{
    pttrace::record("delete KLCallHistoryHelper");
}

void KLCallHistoryHelper::cleanUp()
{
    pttrace::record("KLCallHistoryHelper.cleanUp");
    meetingCalls_.clear();
}

bool KLCallHistoryHelper::addMeetingCallHistory(const std::string& peer, const std::string& meetingId,
                                                bool isIncoming, int32_t status, bool isOnlyAudio,
                                                const std::string& callId, const ns::Date& dateTime)
{
    if (peer.empty() || meetingId.empty())
        return false;
    meetingCalls_.push_back({peer, meetingId, isIncoming, status, isOnlyAudio, callId, dateTime});
    return true;
}

std::string KLCallHistoryHelper::getCallHistoryMeetingIDByID(const std::string& callId) const
{
    if (callId.empty())
        return {};
    for (auto call = meetingCalls_.rbegin(); call != meetingCalls_.rend(); ++call) {
        if (call->callId == callId)
            return call->meetingId;
    }
    return {};
}
