#pragma once
// KXLeaveConfConfirmWindowController: the process-wide leave/end
// confirmation. So far it keeps the state the leave paths read: whether a
// meeting object is present (between onMeetingUICreated and
// onMeetingUIDestroyed), the can-leave-now and should-end-meeting flags, and
// the user's choice to keep the telephone audio running. Its window is not
// built yet.
//
// Created on first use by sharedLeaveWindow and never released.

#include "ns/Object.h"

class KXLeaveConfConfirmWindowController : public ns::Object {
public:
    static KXLeaveConfConfirmWindowController* sharedLeaveWindow();

    // A meeting object exists: clears both flags and accepts leave actions.
    void onMeetingUICreated();
    // No meeting object any more: clears both flags.
    void onMeetingUIDestroyed();
    bool hasMeetingObject() const { return meetingObjectPresent_; }

    // YES once a leave action has started.
    bool canLeaveConferenceNow() const { return canLeaveNow_; }
    bool shouldEndMeeting() const { return shouldEndMeeting_; }

    // The "keep the telephone audio running" choice of the confirmation.
    bool shouldKeepTeleRunningWhenLeaveMeeting() const { return keepTeleRunning_; }
    void setShouldKeepTeleRunningWhenLeaveMeeting(bool keep) { keepTeleRunning_ = keep; }

    // Back to the state of a fresh controller.
    void resetForTesting();

private:
    bool meetingObjectPresent_ = false;
    bool canLeaveNow_ = false;
    bool shouldEndMeeting_ = false;
    bool keepTeleRunning_ = false;
};
