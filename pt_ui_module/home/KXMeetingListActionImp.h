#pragma once
// KXMeetingListActionImp: carries out the meetings lists' actions on the
// core (KXMeetingListUserActionProtocol) and shows their notices. Owned by
// the core-facing list helper (KXMeetingListHelper), which forwards every
// action to it. Main thread only; the invitation notice comes 0.3 s after
// the copy and is dropped by cleanup.

#include "home/KXMeetingListUserActionProtocol.h"

#include "ns/Object.h"

class KXMeetingListActionImp : public ns::Object, public KXMeetingListUserActionProtocol {
public:
    static constexpr double kInvitationTipDelay = 0.3;
    static constexpr long kMissingFileAlertSeconds = 5;
    static constexpr const char* kPMICopiedTip = "The PMI has been copied to the Clipboard.";
    static constexpr const char* kMeetingIDCopiedTip = "The meeting ID has been copied to the Clipboard.";
    static constexpr const char* kInvitationCopiedTip = "LN_Invitation_CopiedToClipboard_21232";
    static constexpr const char* kMissingFileAlert = "This file does not exist.";

    ~KXMeetingListActionImp() override;

    // The core starts that scheduled meeting.
    void onStartMeeting(int64_t meetingNumber) override;
    // A webinar opens for editing in the core; other meetings are edited
    // through the main window, not here.
    void onEditMeeting(int64_t meetingNumber) override;
    // The core's answer comes as "Noti_PT_Delete_Meeting".
    void onDeleteMeeting(int64_t meetingNumber) override;
    // The number alone on the general pasteboard, then a notice naming
    // what was copied (the PMI's own text only for the user's PMI).
    void onCopyMeetingID(int64_t meetingNumber) override;
    // The meeting's invitation alone on the general pasteboard, then the
    // notice 0.3 s later.
    void onCopyURL(int64_t meetingNumber) override;
    void onDeleteHistory(int64_t historyID) override;
    // Joins under the signed-in user's name, without a password.
    void onJoinMeeting(int64_t meetingNumber) override;
    void onJoinMeetingByVanityMeetingID(const std::string& vanityID) override;
    // The transcoder plays an existing recording; a missing one shows
    // "This file does not exist." for 5 seconds; an empty path does nothing.
    void onPlayRecording(const std::string& path) override;
    // The file viewer shows an existing recording selected; otherwise as
    // onPlayRecording.
    void onRevealRecording(const std::string& path) override;

    // Drops the invitation notice still pending.
    void cleanup();

private:
    // False (after the alert) when nothing is at path.
    static bool recordingExists(const std::string& path);
};
