#pragma once
// KXAlertManager: the meeting's alerts, one per kind, created by the
// registry and cleaned up by it. Showing an alert again refills and reuses
// its window. So far it has the alerts of entering and leaving a meeting: a
// plain one-button alert (shared by the no-host notice), another meeting of
// mine in progress, and signing in to join. The rest of the meeting's
// alerts come with their features. The video alerts (camera or microphone
// not allowed, no camera, the bandwidth limit) show as sheets on the meeting
// window, or run modally without one, one of each kind at a time: a second
// request of a kind already showing changes nothing.

#include "KCommonUI/KXAlert.h"
#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Alert;
class Image;
class Screen;
class Window;
}

class KLAlertPanel;
class KLClaimHostWindowController;
class KLCloseAudioWithoutJoinWindowController;
class KLLeaveBOWindowController;
class KLRenameWindowController;
class KXMuteAllWindowController;

class KXAlertManager : public ns::Object, public KXAlertDelegate {
public:
    // Alert types, handed back with each answer.
    static constexpr int kNormalAlertType = 0;
    static constexpr int kCloseOtherMeetingAlertType = 5;
    static constexpr int kMeetingLockedAlertType = 11;
    static constexpr int kMulti2SingleShareAlertType = 33;
    static constexpr int kHostAskUnmuteAlertType = 39;
    static constexpr const char* kMulti2SingleShareTitle = "Switch to single participant share";
    static constexpr const char* kMulti2SingleShareText =
        "More than 2 participants are sharing,switch will stop all sharings, do you want to continue?";
    static constexpr const char* kForbidUnmuteText = "You cannot unmute yourself because the host muted you.";
    static constexpr const char* kHostAskUnmuteText = "LN_Alert_Temp_Talk_Title_15291";
    static constexpr const char* kUnmuteNow = "LN_Alert_Unmute_Now_15291";
    static constexpr const char* kStayMuted = "LN_Alert_Stay_Muted_15291";
    // The common alert's types of the remote-support requests.
    static constexpr int kFirstRequestControlAlertType = 28;
    static constexpr int kLastRequestControlAlertType = 30;
    static constexpr const char* kMeetingLockedText = "The meeting has been locked by the host";
    static constexpr const char* kSpotlightedTip = "LN_Being_Spotlighted_Tip_98422";
    static constexpr const char* kSpotlightedUnmutedTip = "LN_Being_Spotlighted_Unmuted_Tip_98422";
    static constexpr const char* kSpotlightedJoinAudioTip = "LN_Being_Spotlighted_JoinAudio_Tip_98422";
    static constexpr int kSignToJoinAlertType = 1000;
    // Tags of the sign-in alert's buttons.
    static constexpr int kSignInTag = 0;
    static constexpr int kJoinAsGuestTag = 1;
    static constexpr int kLeaveTag = 2;
    // The meeting command that ends my other meeting.
    static constexpr int kCloseOtherMeetingCommand = 70;

    ~KXAlertManager() override;

    // --- Alerts ----------------------------------------------------------------------

    // A one-button alert with the text; nothing for nil.
    void showNormalAlertWithString(const std::optional<std::string>& text);
    // Screen sharing is not available in this meeting (or webinar): a
    // one-button notice.
    void showUnsupportScreenShare();
    // "This meeting will end in %d minutes because the host has not joined".
    void showNoHostAlert(int minutes);
    // Another meeting of mine is in progress: end it, or leave this one.
    void showCloseOtherMeetingAlert();
    // A guest must sign in to join: sign in, join as guest, or leave.
    void showLoginToJoinMeetingAlert();

    // The kinds of video alert, kept apart.
    enum class Kind {
        DeviceAuthorized,
        DetectCameraError,
        BandWidthLimit,
    };
    // The camera (or microphone) may not be used: how to allow it.
    void showDeviceAuthorizedAlert(const std::string& mediaType);
    // No camera was found.
    void showDetectCameraErrorAlert();
    void closeDetectCameraErrorAlert() { closeAlert(Kind::DetectCameraError); }
    // Video is limited by the meeting's bandwidth limit.
    void showBandWidthLimitAlert();
    void closeBandWidthLimitAlert() { closeAlert(Kind::BandWidthLimit); }
    // The video alert of a kind that is showing, or null.
    ns::Alert* showingAlert(Kind kind) const;
    void closeAlert(Kind kind);

    KXAlert* normalAlert() const { return normalAlert_.get(); }

    // --- The general alert (refusals of the view modes) -----------------------------
    // The alert of that type with the content, an optional title and the
    // given buttons (none for nil); a new one replaces the one showing.
    // Without an icon the alert wears the product's logo.
    void showCommonAlertWithUserId(uint32_t userId, int type, const std::optional<std::string>& title,
                                   const std::string& content, const ns::Ref<ns::Image>& alertIcon,
                                   const std::optional<std::string>& okString,
                                   const std::optional<std::string>& cancelString);
    KXAlert* commonAlert() const { return commonAlert_.get(); }
    // The user the general alert showing is about.
    uint32_t commonAlertUserId() const { return commonAlertUserId_; }

    // --- Alerts of the participant list (KXAlertManagerParticipants.cpp) ----------------
    static constexpr int kAllowTempTalkErrorAlertType = 40;
    // The general alert about a failed permission to talk (type 40) closes
    // unless its attendee is still there and nothing blocks his promotion.
    void closeAllowTempTalkErrorAlertIfNeed();
    static constexpr int kLockAlertType = 3;
    static constexpr int kLockShareAlertType = 4;
    static constexpr int kWebinarLockRoleChangeAlertType = 9;
    static constexpr int kMakeHostAlertType = 2001;
    static constexpr int kMakeCoHostAlertType = 2002;
    static constexpr int kExpelAlertType = 2003;
    static constexpr int kChangeCCEditorAlertType = 2004;
    static constexpr int kBindAudioBeforeRaiseHandAlertType = 2005;
    // The attendee named twice, "Promote to Panelist" or "Cancel" (type 40).
    void showAllowTempTalkErrorAlert(uint32_t attendeeId, ns::Window* baseWindow);
    // Locking or unlocking the meeting: OK sends meeting command 60 while it
    // is locked, 59 otherwise.
    void showLockAlertWithString(const std::string& text, ns::Screen* screen);
    // Locking or unlocking sharing: OK sends meeting command 84 while
    // sharing is locked, 83 otherwise.
    void showLockShareAlertWithString(const std::string& text);
    // A locked webinar's role change: "Unlock Meeting" unlocks it.
    void showWebinarLockRoleChangeAlert(bool toAttendeeDirection);
    // Confirmations over one user: OK makes him host (user command 31),
    // co-host (44), or removes him (30).
    void showMakeHostAlertWithNewHostId(uint32_t userId, ns::Screen* screen);
    void showMakeCoHostAlertWithNewCoHostId(uint32_t userId, ns::Screen* screen);
    void showExpelAlertWithUserId(uint32_t userId, ns::Screen* screen);
    // The same for a webinar attendee known by his JID; nothing for a JID
    // the Q&A component does not know.
    void showExpelAlertWithJID(const std::string& jid, ns::Screen* screen);
    // The claim-host dialog, made once: 0 or -1 resets it, 3036 says the
    // key is invalid, any other result asks to check the network; centred
    // when not showing yet, then shown.
    void showClaimHostAlertWithResult(int result);
    KLClaimHostWindowController* claimHostAlert() const { return claimHostAlert_.get(); }
    // The rename dialog, made once, for that user, on that screen.
    void showRenameAlertWithUserId(uint32_t userId, ns::Screen* screen);
    KLRenameWindowController* renameAlert() const { return renameAlert_.get(); }
    // Join audio before raising a hand; OK runs the completion.
    void showBindAudioBeforRaiseHandAlert(std::function<void()> completion = {});
    // Confirms giving caption typing to another user; OK changes the typist.
    void showChangeCCEditorAlertWithNewEditorId(uint32_t userId, const std::string& newEditorName,
                                                const std::string& oldEditorName);
    KXAlert* participantAlert() const { return participantAlert_.get(); }
    // Silent mode closes the plain notices (the one-button and the general
    // alert): nothing in the meeting window is there to act on them.
    void closeAllAlertForSilentMode();
    KXAlert* closeOtherMeetingAlert() const { return closeOtherMeetingAlert_.get(); }
    KXAlert* signToJoinAlert() const { return signToJoinAlert_.get(); }

    // A showing rename dialog closes when I may rename no one else (neither
    // host, co-host nor breakout moderator), unless renaming is allowed and
    // it is my own name.
    virtual void closeRenameAlertIfNeed();
    // The host key's verification: 0 closes the claim-host dialog, any other
    // result shows it again with that result.
    virtual void hostKeyVerifiedWithResult(int result);

    // Alerts of participant events; their windows come with their features.
    virtual void showAllowTemporaryTalkAlert() {}
    virtual void closeAllowTemporaryTalkAlert() {}
    virtual void closeBindAudioBeforRaiseHandAlert() {}
    virtual void showRequestUnmuteVideoAlertWithHostId(uint32_t) {}
    // The active speaker changed: the join-audio-before-raising-hand alert
    // follows; someone whose client cannot annotate joined.
    virtual void updateBindAudioBeforRaiseHandAlert() {}
    virtual void showNotSupportAnnotationUserJoinAlert() {}

    // --- Alerts the toolbar raises and closes (KXAlertManagerMeeting.cpp) ---------------
    // Inviting into a locked meeting: the host may unlock it, others are told.
    void showMeetingLockedAlertWhenInvite();
    KXAlert* meetingLockedAlert() const { return meetingLockedAlert_.get(); }
    // A spotlighted participant who is not talking is asked to unmute (with
    // audio joined) or to join audio; closed when no longer spotlighted.
    void showSpotlightUnmutedAlert();
    void closeSpotlightUnmutedAlert();
    KXAlert* spotlightUnmutedAlert() const { return spotlightUnmutedAlert_.get(); }
    // Asks before leaving multi-share stops the running shares: "Yes" sets
    // the share setting type, "No" puts the settings window back.
    void showMulti2SingleShareAlert(int type);
    KXAlert* multi2SingleShareAlert() const { return multi2SingleShareAlert_.get(); }
    // Closes the switch-to-single-share alert when it exists.
    void closeMulti2SingleShareAlert();
    // Close the remote-control request alerts (declined, received, sent).
    // Least form: those alerts are not built, so there is none to close.
    void closeRemoteControlRequestDeclineAlert() {}
    void closeRemoteControlRequestReceiveAlert() {}
    void closeRemoteControlRequestSendAlert() {}

    // --- Alerts of starting a share (KXAlertManagerShare.cpp) ----------------------------
    static constexpr int kShareLockedAlertType = 2101;
    static constexpr int kStopOtherShareAlertType = 2102;
    // The general alert's type while it is the computer-sound error.
    static constexpr int kComputerAudioErrorAlertType = 2103;
    static constexpr const char* kComputerAudioErrorId = "kKLComputerAudioError";
    static constexpr const char* kShareLockedText = "Host disabled attendee screen sharing.";
    static constexpr const char* kShareInProgressText =
        "You cannot start screen share while the other participant is sharing.";
    static constexpr const char* kStopOtherShareTitle = "Start Share";
    static constexpr const char* kStopOtherShareText = "This will stop other's screen sharing. Do you want to continue?";
    static constexpr const char* kStopOtherAudioShareText = "LN_Share_Screen_Error_By_Share_Auido_21795";
    static constexpr const char* kComputerAudioErrorText = "LN_Share_Audio_Error_By_Send_Share_21795";
    static constexpr const char* kScreenRecordingSettingsURL =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";
    // An attendee may share only while nobody else does.
    void showShareInProgressAlert4Attendee();
    bool isShareInProgressAlert4AttendeeShowing() const;
    // The host locked sharing: OK (and Escape) leave the meeting for a
    // direct-share client, and only close it for others.
    void showShareLockedAlert();
    void closeShareLockedAlert();
    bool isShareLockedAlertShowing() const;
    KXAlert* shareLockedAlert() const { return shareLockedAlert_.get(); }
    // Starting my share stops someone else's: Continue starts the item (the
    // selection window opens when there is none).
    void showStopOtherShareAlert(ns::Ref<ns::Object> item);
    KXAlert* stopOtherShareAlert() const { return stopOtherShareAlert_.get(); }
    // Computer sound cannot be shared while a share is received (kind 1; other
    // kinds show nothing). The general alert, known by its id.
    void showSharingErrorAlert(int kind);
    void closeSharingErrorAlert();
    bool isSharingErrorAlertShowing() const;
    // Screen recording is not allowed: the panel offers the system's
    // privacy settings (the selection window closes on the way).
    void showUnableScreenRecordingAlert();
    KLAlertPanel* unableScreenRecordingAlert() const { return unableScreenRecordingAlert_.get(); }

    // --- Audio alerts (KXAlertManagerAudio.cpp) ------------------------------------------
    // The host muted me and does not let me unmute myself.
    void showForbidUnmuteAudioWhenAudioSharingAlert();
    // A device problem of my computer audio, and the suggestion to switch
    // to the phone: one-button notices with the message.
    void showAudioDeviceErrorAlert(const std::string& message);
    void showSuggestTeleAlertWithString(const std::string& text);
    // The join-audio window was closed without audio while its warning was
    // armed: the continue-without-audio sheet on it (made once, centred,
    // then shown on that parent).
    void showCLoseAudioWithoutJoinAlertWithParentWindow(ns::Window* parent);
    KLCloseAudioWithoutJoinWindowController* closeAudioWithoutJoinAlert() const
    {
        return closeAudioWithoutJoinAlert_.get();
    }
    // The alert asking to join audio before raising a hand is up.
    bool isBindAduioBeforRaiseHandAlertShowed() const;
    // The host asks me to unmute: the general alert, whose "Unmute Now"
    // unmutes me. Closing touches the general alert only while it is this
    // request.
    void showHostAskUnmuteAlert();
    void closeHostAskUnmuteAlert();
    // The mute-all confirmation, created once and reused.
    void showMuteAllAlert();
    KXMuteAllWindowController* muteAllAlert() const { return muteAllAlert_.get(); }
    // The same dialog, for turning mute on entry on.
    void showMuteOnEntryAlert();
    // The same dialog warning that shared computer audio, or spotlight mode
    // led by that user, starts (YES) or stops.
    void showAudioSharingWarning(bool start);
    void showLeadModeWarningWithUserId(int32_t userId, bool isStart);
    // Closes the mute-all dialog when it exists.
    void closeMuteAllAlert();
    // Closes the common alert when it is a remote-support request (types 28
    // to 30).
    void closeRequestControlAlert();
    // A support centre asks for control of my desktop (1) or of an
    // application (2), or for a restart of my computer (3): the general
    // alert names the requester and what granting lets him do; granting
    // hands the request to the share manager, denying answers the core.
    // Nothing for another type or a requester without a name.
    void showRequestControlAlertWithUserId(uint32_t userId, int type);
    // Asks the host for the right to record. Least form: the recording
    // alerts come with recording's alerts.
    virtual void showRequestRecordPrivilegeAlert() {}
    // Asks before my recording stops (the cloud kind or the local one).
    // Least form: the recording alerts come with recording's alerts.
    virtual void showStopRecordingAlert(bool /*isCMR*/) {}

    // --- The leave-breakout-room window (KXAlertManagerLeaveBO.cpp) ---------------------
    // Created once, refreshed for the user's role and shown in front.
    void showLeaveBOAlert();
    KLLeaveBOWindowController* leaveBOAlert() const { return leaveBOAlert_.get(); }
    // Cleans it up and releases it (cleanUp).
    void releaseLeaveBOAlert();

    // --- Answers and lifecycle -------------------------------------------------------

    void buttonDidClickedWithAlertType(int type, int tag) override;
    void alertCancelWithAlertType(int type) override;
    // Closes and drops every alert.
    virtual void cleanUp();

private:
    void signToJoinAnswered(int tag);
    void multi2SingleShareAnswered(int tag);
    void hostAskUnmuteAnswered(int tag);
    void requestControlAnswered(int type, int tag);
    void showAlert(Kind kind, const std::string& message, const std::string& informative);

    ns::Ref<KXAlert> normalAlert_;
    ns::Ref<KXAlert> closeOtherMeetingAlert_;
    ns::Ref<KXAlert> signToJoinAlert_;
    ns::Ref<KXAlert> commonAlert_;
    uint32_t commonAlertUserId_ = 0;
    // The one confirmation of the participant list showing, and its user.
    bool participantAlertAnswered(int type, int tag);
    void showParticipantAlert(int type, const std::string& title, const std::string& content,
                              const std::string& okTitle, uint32_t userId);
    ns::Ref<KXAlert> participantAlert_;
    uint32_t participantAlertUserId_ = 0;
    std::function<void()> bindAudioCompletion_;
    ns::Ref<KXAlert> meetingLockedAlert_;
    ns::Ref<KXAlert> spotlightUnmutedAlert_;
    ns::Ref<KXAlert> multi2SingleShareAlert_;
    // The type the switch-to-single-share alert sets when confirmed.
    int multi2SingleShareType_ = 0;
    ns::Ref<KXMuteAllWindowController> muteAllAlert_;
    ns::Ref<KLCloseAudioWithoutJoinWindowController> closeAudioWithoutJoinAlert_;
    ns::Ref<KLClaimHostWindowController> claimHostAlert_;
    ns::Ref<KLRenameWindowController> renameAlert_;
    std::map<Kind, ns::Ref<ns::Alert>> alerts_;
    ns::Ref<KLLeaveBOWindowController> leaveBOAlert_;
    ns::Ref<KXAlert> shareLockedAlert_;
    ns::Ref<KXAlert> stopOtherShareAlert_;
    // The item Continue starts; null opens the selection window.
    ns::Ref<ns::Object> stopOtherShareItem_;
    ns::Ref<KLAlertPanel> unableScreenRecordingAlert_;
    void shareLockedAnswered();
    void stopOtherShareAnswered(int tag);
};
