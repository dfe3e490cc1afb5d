#pragma once
// KLLyceonInteractionMgr: lets the partner communications application drive
// the client by URL commands ("lyceonmeeting://...", which the host posts as
// "Noti_KeloAM_URL_Command") and tells it what happens through URLs of its
// own scheme ("lyceoncommunicator://...", opened through the workspace).
//
// One object for the process, made by the first sharedKLLyceonMgr() (the
// app sink's first partner event) and released when the module unloads;
// only from then on are commands heard. Commands run through the module's
// ordinary operations; those that need a sign-in are held while the client
// signs in and replayed after it; settings commands wait for the first
// meeting window of the process.
//
// Trust: a command counts as the partner's only when the host vouches for
// its sender (the user-info entry kKeloAMURLSenderKey names the sender's
// checked bundle identifier). Commands that act for the user without
// showing anything (exit, hold, dial-out, room call-out, settings, sign-in
// with a partner token, in-meeting actions) ask the user first when the
// sender is not vouched for. Replies go out only while the scheme's
// handler is the partner application, and not at all once the partner
// ordered the exit. Main thread only.

#include "KCommonUI/KXAlert.h"

#include "ns/Object.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ns {
class Notification;
}

inline constexpr char kNoti_KeloAM_URL_Command[] = "Noti_KeloAM_URL_Command";
inline constexpr char kNoti_KeloAM_Cancel_Leave_Meeting[] = "Noti_KeloAM_Cancel_Leave_Meeting";
inline constexpr char kNoti_ConferenceUIDidCreate[] = "Noti_ConferenceUIDidCreate";
inline constexpr char kNoti_KeloAM_Will_Terminate[] = "kNoti_KeloAM_Will_Terminate";
inline constexpr char kNoti_KeloAM_Waiting_For_Host[] = "Noti_KeloAM_Waiting_For_Host";
inline constexpr char kNoti_KeloAM_Set_Hold[] = "Noti_KeloAM_Set_Hold";
inline constexpr char kNoti_Conf_Change_Camera[] = "Noti_Conf_Change_Camera";
inline constexpr char kNoti_Conf_Change_Speaker[] = "Noti_Conf_Change_Speaker";
inline constexpr char kNoti_Conf_Change_Mic[] = "Noti_Conf_Change_Mic";
inline constexpr char kNoti_DualMonitor[] = "Noti_DualMonitor";
inline constexpr char kNoti_HideNoVideoUser[] = "Noti_HideNoVideoUser";
inline constexpr char kNoti_PTRequestConfExitFullScreen[] = "Noti_PTRequestConfExitFullScreen";
// User-info keys.
inline constexpr char kKeloAMURLSenderKey[] = "KeloAM_URL_Sender";
inline constexpr char kParam_Device_Name[] = "Param_Device_Name";
inline constexpr char kParam_Device_Id[] = "Param_Device_Id";
inline constexpr char kHideNonVideoUserKey[] = "hideNonVideoUser";

// One command as it runs: the URL, what its sender is trusted with, and
// which confirmations the user already gave.
struct KLLyceonCommand {
    std::string url;
    bool vouched = false;
    bool userAllowed = false;     // the user allowed an unvouched sender
    bool folderConfirmed = false; // the user agreed to the recordings folder
};

class KLLyceonInteractionMgr : public ns::Object, public KXAlertDelegate {
public:
    // --- Lifecycle ---------------------------------------------------------------------------
    static KLLyceonInteractionMgr* sharedKLLyceonMgr();
    // The manager when one was made; never makes one.
    static KLLyceonInteractionMgr* existingLyceonMgr();
    // Replaces the shared instance (null releases it; the next request makes
    // a fresh one).
    static void setSharedKLLyceonMgr(ns::Ref<KLLyceonInteractionMgr> mgr);

    KLLyceonInteractionMgr();
    ~KLLyceonInteractionMgr() override;
    // Starts observing (sharedKLLyceonMgr calls it right after make).
    void init();

    // --- Commands (the partner's URLs) -------------------------------------------------------
    void onKeloAMCalled(const ns::Notification& notification);
    void onKeloAMCancelLeaveMeeting(const ns::Notification&) {}
    // Runs one command from a sender the host vouched for or not.
    void dispatchURLCommand(const std::string& url, bool vouched = false);
    void dispatchCommand(const KLLyceonCommand& command);

    void handleStartMeeting(const KLLyceonCommand& command);
    void handleJoinMeeting(const KLLyceonCommand& command);
    void handleRequestMeetingState(const KLLyceonCommand& command);
    void handleDisplaySettings(const KLLyceonCommand& command);
    void handleDisplayScheduler(const KLLyceonCommand& command);
    void handleDisplayMeetingWindow(const KLLyceonCommand& command);
    void handleDisplayMeetingList(const KLLyceonCommand& command);
    void handleDisplayRecordList(const KLLyceonCommand& command);
    void handleExit(const KLLyceonCommand& command);
    void handleAuthenticate(const KLLyceonCommand& command);
    void handleSetSettings(const KLLyceonCommand& command);
    void handleSet(const KLLyceonCommand& command);
    void handlePairing(const KLLyceonCommand& command);
    void handleRoomCallOut(const KLLyceonCommand& command);
    void handleCallOut(const KLLyceonCommand& command);
    void handleCallOutCancel(const KLLyceonCommand& command);
    void handleActionsInMeeting(const KLLyceonCommand& command);

    // The value of key (with its "=") in the command's content, decoded;
    // empty when missing, empty, repeated or badly escaped.
    static std::string getValueByKey(const std::string& key, const std::string& url);
    // Applies a settings command at once; false for a bad one, which
    // changes nothing.
    bool setSettings(const std::string& url);
    // Replays the held settings commands, oldest first.
    void setCachedSettings();
    void onConfInstanceDidCreated(const ns::Notification& notification);
    // After a sign-in: replays the held command.
    void handleURLActionAfterLogin();

    // --- Replies and reports (to the partner) ------------------------------------------------
    virtual bool callLyceonURIScheme(const std::string& url);
    // The scheme's default handler is the partner application.
    bool isLyceonURLSupported();
    bool reportErrorToLyceon(const std::string& errorType, const std::string& action, const std::string& reason);
    bool reportMeetingStatetoLyceon(const std::string& meetingNumber, const std::string& inMeeting);
    virtual void meetingStatusChanged(const std::string& meetingNumber, bool inMeeting);
    virtual bool reportMeetingCmdRetToLyceon(const std::string& result);
    virtual bool reportUserStateToLyceon(const std::string& state, const std::string& userID);
    void reportWaitingForHost(const std::string& meetingNumber);
    bool openLyceonAddParticipantsDialog(const std::string& meetingID);
    bool requestLyceonLoginCredential();
    bool requestTokenFromLyceon();
    bool requestLyceonToExit();
    bool displayLyceon(const std::string& screen, const std::string& action, const std::string& tab);
    bool activateLyceonApp();
    bool displayLyceonWhenLaunch();
    bool displayLyceonWhenLoggedIn();
    bool displayLyceonWhenMeetingEnded();
    bool displayLyceonWhenTrayIconClicked();
    bool displayLyceonGeneralSettings();
    bool displayLyceonAudioSettings();
    bool displayLyceonVideoSettings();
    bool displayLyceonMeetingsSettings();

    void confFailedNotification(const ns::Notification& notification);
    void pairCodeStatusChanged(const ns::Notification& notification);
    void h323CalloutStatusChanged(const ns::Notification& notification);
    void onCalloutStatusChanged(const ns::Notification& notification);
    void onWaitingForHost(const ns::Notification& notification);
    void onKeloWillTerminate(const ns::Notification& notification);
    void reportChangeMeetingVideoCaptureDevice(const ns::Notification& notification);
    void reportChangeMeetingAudioPlaybackDevice(const ns::Notification& notification);
    void reportChangeMeetingAudioCaptureDevice(const ns::Notification& notification);

    // --- State ---------------------------------------------------------------------------------
    const std::string& cachedURLAction() const { return cachedURLAction_; }
    void setCachedURLAction(std::string url) { cachedURLAction_ = std::move(url); }
    const std::vector<std::string>& arrayCachedSettingAction() const { return arrayCachedSettingAction_; }
    bool isExitingByAPI() const { return isExitingByAPI_; }
    void setIsExitingByAPI(bool exiting) { isExitingByAPI_ = exiting; }
    bool isConfUICreated() const { return isConfUICreated_; }
    void setIsConfUICreated(bool created) { isConfUICreated_ = created; }
    // The question shown to the user, null when none.
    KXAlert* confirmationAlert() const { return confirmation_.get(); }

    // KXAlertDelegate.
    void buttonDidClickedWithAlertType(int type, int tag) override;
    void alertCancelWithAlertType(int type) override;

private:
    enum class Question { Sender, RecordingsFolder, SignIn };
    struct PendingQuestion {
        KLLyceonCommand command;
        Question question;
        std::string subject;
    };

    // Holds a command that needs a sign-in; an earlier held one is answered.
    void holdCommand(const KLLyceonCommand& command, const std::string& action);
    // Algorithm of the partner sign-in; false (answered) when it cannot start.
    void partnerSignIn(const KLLyceonCommand& command, const std::string& action);
    bool startPartnerSignIn(const KLLyceonCommand& command);
    void displayMeetingList(const KLLyceonCommand& command, bool recorded);
    void ask(const KLLyceonCommand& command, Question question, std::string subject);
    void showNextQuestion();
    void answerQuestion(bool allowed);
    void applySettings(const KLLyceonCommand& command);
    bool reportDeviceChange(const ns::Notification& notification, const char* kind);
    bool sendReply(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parameters);

    std::string cachedURLAction_;
    KLLyceonCommand cachedCommand_;
    std::string cachedAction_;
    std::vector<std::string> arrayCachedSettingAction_;
    std::vector<KLLyceonCommand> cachedSettingCommands_;
    bool isExitingByAPI_ = false;
    bool isConfUICreated_ = false;
    std::deque<PendingQuestion> questions_;
    ns::Ref<KXAlert> confirmation_;
};
