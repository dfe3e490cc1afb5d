#pragma once
// KXMeetingListUserActionProtocol: the actions the meetings lists ask of
// the core side: start, edit, delete or copy a meeting, delete a history
// entry, play or reveal a recording, join by number or personal link.
// The core-facing list helper forwards each to its action object.

#include <cstdint>
#include <string>

class KXMeetingListUserActionProtocol {
public:
    virtual ~KXMeetingListUserActionProtocol() = default;

    virtual void onStartMeeting(int64_t meetingNumber) = 0;
    virtual void onEditMeeting(int64_t meetingNumber) = 0;
    virtual void onDeleteMeeting(int64_t meetingNumber) = 0;
    virtual void onCopyMeetingID(int64_t meetingNumber) = 0;
    virtual void onCopyURL(int64_t meetingNumber) = 0;
    virtual void onDeleteHistory(int64_t historyID) = 0;
    virtual void onJoinMeeting(int64_t meetingNumber) = 0;
    virtual void onPlayRecording(const std::string& path) = 0;
    virtual void onRevealRecording(const std::string& path) = 0;
    virtual void onJoinMeetingByVanityMeetingID(const std::string& vanityID) = 0;
};
