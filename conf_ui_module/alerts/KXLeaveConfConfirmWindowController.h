#pragma once
// KXLeaveConfConfirmWindowController: the process-wide leave/end
// confirmation and the one place that asks the core to leave. It accepts
// leave actions only while a meeting object is present (between
// onMeetingUICreated and onMeetingUIDestroyed, which the loader calls).
// showLeaveConfirm shows its window: "Leave Meeting" and "Cancel", and for
// the host also "End Meeting for All". A leave action, once started, makes
// canLeaveConferenceNow answer YES (the meeting window may then close) and
// reaches the core through LeaveConf, or ends the meeting for all.
//
// Created on first use by sharedLeaveWindow and never released.

#include "ns/Object.h"

#include <string>

namespace ns {
class Button;
class TextField;
class Window;
}

class KXLeaveConfConfirmWindowController : public ns::Object {
public:
    static KXLeaveConfConfirmWindowController* sharedLeaveWindow();

    // A meeting object exists: clears both flags and accepts leave actions.
    void onMeetingUICreated();
    // No meeting object any more: clears both flags and closes the window.
    void onMeetingUIDestroyed();
    bool hasMeetingObject() const { return meetingObjectPresent_; }

    // --- The confirmation -------------------------------------------------------------

    // Fills the window for the local user's role and shows it in front.
    void showLeaveConfirm();
    // The "Leave Meeting" button (also "leave at once" for callers that do
    // not ask): the loader leaves, the user counts as having left by hand.
    void onLeave();
    // The host's "End Meeting for All" button.
    void onEnd();
    // "Cancel": the window closes and the user did not leave by hand.
    void onCancel();
    // Leaving starts in the core: the window goes away.
    void preLeavingMeeting();
    ns::Window* window() const { return window_.get(); }
    bool isWindowVisible() const;
    // The message as shown and whether the end button is offered.
    std::string message() const;
    bool offersEndMeeting() const;

    // --- Leaving -----------------------------------------------------------------------

    // With a meeting object: can-leave-now, the window out, then the core
    // leaves (LeaveConf) or ends the meeting for all when should-end is set.
    void leaveConfWithoutConfirm();
    // should-end = I am the host; then leaveConfWithoutConfirm.
    void endConfWithoutConfirm();

    // YES once a leave action has started.
    bool canLeaveConferenceNow() const { return canLeaveNow_; }
    bool shouldEndMeeting() const { return shouldEndMeeting_; }

    // The "keep the telephone audio running" choice of the confirmation.
    bool shouldKeepTeleRunningWhenLeaveMeeting() const { return keepTeleRunning_; }
    void setShouldKeepTeleRunningWhenLeaveMeeting(bool keep) { keepTeleRunning_ = keep; }

    // Back to the state of a fresh controller.
    void resetForTesting();

private:
    void loadWindow();
    void close();
    // The button's part of leaving: the loader leaves, the user left by hand,
    // the window closes and the feedback goes.
    void leaveByButton();

    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> messageLabel_;
    ns::Ref<ns::Button> leaveButton_;
    ns::Ref<ns::Button> endButton_;
    ns::Ref<ns::Button> cancelButton_;
    bool meetingObjectPresent_ = false;
    bool canLeaveNow_ = false;
    bool shouldEndMeeting_ = false;
    bool keepTeleRunning_ = false;
};
