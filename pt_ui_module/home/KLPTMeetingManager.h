#pragma once
// KLPTMeetingManager: the main window's view of the meeting that runs in the
// meeting module. One instance, made and cleaned up by the UI manager (its
// meetManager; shareInstance reaches it).
//
// It lets objects listen for call-status changes and for the end of the
// user's meeting (one block per target and kind; a target removes its own),
// reacts when a meeting ends (the reason's message, the update prompt, the
// sign-in window or quitting), runs the quit sequence (the host hears
// "Noti_StopPreLoadingConference" at once and
// "Noti_ConfirmPTProcessShouldTerminate" 0.1 s later; call-status changes
// in between reach nobody), asks the user before a join from the web or a
// direct share replaces the meeting in progress, and shows the HUD notices
// the meeting module asks for. cleanUp withdraws its observers, its
// delayed calls and the confirmation window. Main thread only.

#include "frame/KLCallbackObject.h"
#include "frame/PTModuleTrace.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ns {
class Notification;
}
class KLCallbackImpl;
class KXWebJoinConfirmWindowController;

// Listener kinds.
inline constexpr char kPTMeetingEventStateChange[] = "PTMeetingEventStateChange";
inline constexpr char kPTMeetingEventLeave[] = "PTMeetingEventLeave";

// Posted by the meeting module when its meeting ends, with the reason bits.
inline constexpr char kNoti_ConfLeavingReasonForPT[] = "Noti_ConfLeavingReasonForPT";
inline constexpr char kKeyKeloappMeetingLeaveReason[] = "keyKeloappMeetingLeaveReason";
// The quit sequence's signals to the host application.
inline constexpr char kNoti_StopPreLoadingConference[] = "Noti_StopPreLoadingConference";
inline constexpr char kNoti_ConfirmPTProcessShouldTerminate[] = "Noti_ConfirmPTProcessShouldTerminate";

class KLPTMeetingManager : public ns::Object {
public:
    using Completion = KLCallbackObject::Completion;

    // Leave reason bits.
    enum LeaveReason : int32_t {
        kLeaveForQuit = 1,
        kLeaveByUser = 2,
        kLeaveEndedByHost = 4,
        kLeaveExpelledByHost = 8,
        kLeaveHostNoShow = 16,
        kLeaveNewMeetingOnAccount = 64,
        kLeaveIdle = 128,
        kLeaveNoService = 256,
    };
    static constexpr double kQuitDelay = 0.1;
    static constexpr double kDirectShareDelay = 2.0;
    static constexpr long kLeaveMessageSeconds = 5;

    // Starts observing the meeting's end and the call status.
    KLPTMeetingManager();
    ~KLPTMeetingManager() override;

    // The UI manager's meeting manager; null without one.
    static KLPTMeetingManager* shareInstance();

    // Stops observing, drops pending delayed calls, listeners and the
    // confirmation window. The UI manager's teardown sends it.
    void cleanUp();

    // --- Listeners ---------------------------------------------------------------------
    // A nil target or block registers nothing; a second block of the same
    // target and kind replaces the first.
    void addListenMeetingStateChangeByTarget(const ns::Object* target, Completion block);
    void addListenMeetingLeaveByTarget(const ns::Object* target, Completion block);
    void removeAllListenByTarget(const ns::Object* target);
    // How many targets listen for call-status changes.
    size_t stateListenerCount() const;

    // --- Meeting events -----------------------------------------------------------------
    // Dropped during the quit sequence; status 0 closes the invite window.
    void callStatusChange(int32_t status);
    // The user's meeting ended (the meeting module's leave event).
    virtual void didLeaveMeeting();
    // The after-meeting reaction to the reason bits.
    void confLeavingWithReason(int32_t reason);
    // The message of the lowest message bit set, as an alert or as the
    // update window's note.
    void showWarningAfterConferenceEnded(int32_t reason);
    // After the user left: the update prompt, the sign-in window or quitting.
    void updatePTStatusAfterConferenceEnded();
    // The message of a reason (empty when it has no message bit).
    static std::string leaveMessageForReason(int32_t reason);

    // --- Quitting ---------------------------------------------------------------------------
    virtual void startQuittingPT();
    void processQuitingAction();
    bool inTerminateProcess() const { return inTerminateProcess_; }

    // --- Confirmations --------------------------------------------------------------------
    // A join from the web while in a meeting: the item is copied, so the
    // answer may come after the core's callback returned.
    virtual void webJoin(const ns::Value& meetingItem);
    // A direct share asked for from outside.
    virtual void checkMeetingWhenNeedDirectShare();
    // Opens the direct share.
    void directShare();
    KXWebJoinConfirmWindowController* webJoinController() const { return webJoinController_.get(); }

    // --- The Meetings tab -----------------------------------------------------------------
    // Selects the main window's Meetings tab on its upcoming meetings,
    // respectively its recordings.
    void showUpComingList();
    void showRecordList();

    // --- Notices ----------------------------------------------------------------------------
    // A pop-up tip of the meeting side as a HUD notice: the default avatar
    // when the tip names a sender, else the icon of the tip type (0
    // information, 1 success, 2 warning, any other error).
    virtual void showHUDWindowWithFriendId(const std::string& friendId, const std::string& title,
                                           const std::string& desc, int32_t messageType);
    // The meeting window asked for the invite window: the invite window
    // takes the meeting id and the level of the asking window, and shows.
    void inviteBuddyFromConferenceNotifaction(const ns::Notification& notification);

private:
    KLCallbackImpl& callbackImpl();
    KXWebJoinConfirmWindowController& confirmController();

    ns::Ref<KLCallbackImpl> callbackImpl_;
    ns::Ref<KXWebJoinConfirmWindowController> webJoinController_;
    bool inTerminateProcess_ = false;
};
