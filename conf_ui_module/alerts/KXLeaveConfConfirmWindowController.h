#pragma once
// KXLeaveConfConfirmWindowController: the process-wide leave/end
// confirmation and the one place that asks the core to leave. It accepts
// leave actions only while a meeting object is present (between
// onMeetingUICreated and onMeetingUIDestroyed, which the loader calls).
//
// showLeaveConfirm fills its window for the user's role: the host sees "End
// Meeting for All" (Return), "Leave Meeting" and "Cancel"; everyone else
// "Leave Meeting" (Return) and "Cancel". A user on telephone audio outside
// breakout rooms may keep the telephone connected; a feedback box opens
// under its check box unless feedback is off for the meeting. A leave
// action, once started, makes canLeaveConferenceNow answer YES (the meeting
// window may then close), stops my share, reaches the core through
// LeaveConf (or ends the meeting for all) and stops my recording.
//
// Created on first use by sharedLeaveWindow and never released.

#include "ns/Object.h"

#include <optional>
#include <string>

namespace ns {
class Button;
class TextField;
class TextView;
class View;
class Window;
}

class KXLeaveConfConfirmWindowController : public ns::Object {
public:
    static constexpr const char* kNotiConfNotifyPTSendFeedback = "Noti_ConfNotifyPTSendFeedback";
    static constexpr const char* kParamConfNotifyPTSendFeedback = "Param_ConfNotifyPTSendFeedback";
    // The feedback box's height: the window grows and shrinks by it.
    static constexpr double kFeedbackBoxHeight = 96;
    // The narrowest a button becomes.
    static constexpr double kMinButtonWidth = 80;

    static KXLeaveConfConfirmWindowController* sharedLeaveWindow();

    // A meeting object exists: clears both flags and accepts leave actions.
    void onMeetingUICreated();
    // No meeting object any more: clears both flags and closes the window.
    void onMeetingUIDestroyed();
    bool hasMeetingObject() const { return meetingObjectPresent_; }

    // --- The confirmation -------------------------------------------------------------

    // Fills the window for the local user's role and shows it in front;
    // nothing without a meeting.
    void showLeaveConfirm();
    // The "Leave Meeting" button (also "leave at once" for callers that do
    // not ask): the loader leaves, the user counts as having left by hand.
    void onLeave();
    // The host's "End Meeting for All" button.
    void onEnd();
    // "Cancel": the window closes and the user did not leave by hand.
    void onCancel();
    // The feedback check box: the box opens (the window grows) or closes.
    void clickFeedbackCheckbox();
    // The keep-telephone check box: in the end form Return moves to Leave
    // while it is ticked.
    void onKeepTeleRunningCheckBoxClicked();
    // Leaving starts in the core: the window goes away.
    void preLeavingMeeting();
    ns::Window* window() const { return window_.get(); }
    bool isWindowVisible() const;
    // What the window shows.
    std::string title() const;
    std::string message() const;
    bool offersEndMeeting() const;
    ns::Button* leaveButton() const { return leaveButton_.get(); }
    ns::Button* endButton() const { return endButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }
    ns::Button* feedbackCheckBox() const { return sendFeedback_.get(); }
    ns::Button* keepTeleRunningCheckBox() const { return keepTeleRunningCheckBox_.get(); }
    ns::View* feedbackBox() const { return feedbackBox_.get(); }
    ns::TextView* feedbackField() const { return feedbackField_.get(); }

    // --- Leaving -----------------------------------------------------------------------

    // With a meeting object: can-leave-now, the window out, my share
    // stopped, then the core leaves (LeaveConf) or ends the meeting for all
    // when should-end is set, and my recording stops.
    void leaveConfWithoutConfirm();
    // should-end = I am the host; then leaveConfWithoutConfirm.
    void endConfWithoutConfirm();

    // YES once a leave action has started.
    bool canLeaveConferenceNow() const { return canLeaveNow_; }
    bool shouldEndMeeting() const { return shouldEndMeeting_; }

    // The user keeps the telephone audio running: the box is shown and
    // ticked, and the user joined audio by telephone.
    bool shouldKeepTeleRunningWhenLeaveMeeting() const;
    // An answer a test puts in place of the box's.
    void setShouldKeepTeleRunningWhenLeaveMeeting(bool keep) { keepTeleRunningOverride_ = keep; }

    // Back to the state of a fresh controller.
    void resetForTesting();

private:
    void loadWindow();
    void close();
    // The common end of leave and end: the loader leaves, the user left by
    // hand, the window closes, the typed feedback goes.
    void onYES();
    // Grows (or shrinks) the window by the feedback box, keeping its top.
    void updateWindowSize(bool grow);
    void hideFeedbackBox();
    // Buttons fitted to their titles, then placed from the right edge.
    void resetControlSizeToFit();
    void relayoutButtons();

    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<ns::TextField> contentTextField_;
    ns::Ref<ns::Button> leaveButton_;
    ns::Ref<ns::Button> endButton_;
    ns::Ref<ns::Button> cancelButton_;
    ns::Ref<ns::Button> sendFeedback_;
    ns::Ref<ns::View> feedbackBox_;
    ns::Ref<ns::TextField> enterFeedbackTitleField_;
    ns::Ref<ns::TextView> feedbackField_;
    ns::Ref<ns::Button> keepTeleRunningCheckBox_;
    bool meetingObjectPresent_ = false;
    bool canLeaveNow_ = false;
    bool shouldEndMeeting_ = false;
    std::optional<bool> keepTeleRunningOverride_;
};
