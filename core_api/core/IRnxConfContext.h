#pragma once
// Facts and options of the current meeting (IRnxConfMgrAPI slot 101).
// Strings come back by value; an empty one means "none".

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class ICVMeetingItem;

// One meeting a personal link (vanity URL) may lead to.
struct RnxVanityURLInfo {
    Rnx::CStringT<char> vanityURL;
    Rnx::CStringT<char> meetingNO;
    uint8_t sameAccount = 0;  // the link is the signed-in user's own
};

class IRnxConfContext {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2)
    // Slot 3: the telephone call-in number.
    virtual Rnx::CStringT<char> GetCallInNumber() = 0;
    // Slot 4: the toll-free number.
    virtual Rnx::CStringT<char> GetTollFreeNumber() = 0;
    // Slot 5: the most participants the meeting takes.
    virtual int32_t GetMaxParticipantCount() = 0;
    CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9)
    // Slot 10: the room-system password.
    virtual Rnx::CStringT<char> GetH323Password() = 0;
    // Slot 11: how this client joins (4: the main window asks for the meeting's
    // details first).
    virtual int32_t GetJoinKind() = 0;
    CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    // Slot 16: the web address of the Dropbox picker for the meeting chat
    // into url (second: kept empty by this core).
    virtual void GetChatDropboxPickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second) = 0;
    // Slot 17: the web address of the page that saves the file at link, of
    // that name, to the user's Dropbox.
    virtual void GetChatDropboxSaveURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second,
                                       const Rnx::CStringT<char>& fileName, const Rnx::CStringT<char>& link) = 0;
    CV_RESERVED_SLOT(18)
    // Slots 19, 23, 27 and 31: files of Dropbox, OneDrive, Google Drive or
    // Box may be sent in the meeting chat (the chat's file menu passes 1).
    virtual int IsChatDropboxEnabled(int32_t which) = 0;
    // Slots 20, 24 and 28: the pickers of OneDrive, Google Drive and Box, as slot 16.
    virtual void GetChatOneDrivePickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second) = 0;
    CV_RESERVED_SLOT(21) CV_RESERVED_SLOT(22)
    virtual int IsChatOneDriveEnabled(int32_t which) = 0;
    virtual void GetChatGoogleDrivePickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second) = 0;
    CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26)
    virtual int IsChatGoogleDriveEnabled(int32_t which) = 0;
    virtual void GetChatBoxPickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second) = 0;
    CV_RESERVED_SLOT(29) CV_RESERVED_SLOT(30)
    virtual int IsChatBoxEnabled(int32_t which) = 0;
    // Slot 32: this client is the meeting's original host.
    virtual int IsOriginalHost() = 0;
    // Slot 33: with slot 32, lets this client copy the invitation link on
    // start; non-zero for an alternative host.
    virtual int CanCopyInvitationURL() = 0;
    // Slot 34: participants may be invited to this meeting.
    virtual int IsInviteAllowed() = 0;
    // Slot 35: the invitation restriction bits (bit 0: this client may not
    // invite).
    virtual int32_t GetInviteRestriction() = 0;
    // Slot 36: why this client joined (10 entered a breakout room, 11 came
    // back to the main session).
    virtual int32_t GetJoinReason() = 0;
    // Slot 37: this client's display name.
    virtual Rnx::CStringT<char> GetMyScreenName() = 0;
    // Slot 38: while not empty, joining by ID from the join dialog is held
    // back.
    virtual Rnx::CStringT<char> GetJoinBlockingText() = 0;
    CV_RESERVED_SLOT(39)
    // Slot 40: the meeting number.
    virtual Rnx::CStringT<char> GetMeetingNumber() = 0;
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42) CV_RESERVED_SLOT(43)
    // Slot 44: the scheduled meeting's item, or null.
    virtual ICVMeetingItem* GetMeetingItem() = 0;
    // Slot 45: 0 once the meeting's extra information arrived (callers pass 0).
    virtual int32_t GetMeetingExtInfoState(int32_t which) = 0;
    CV_RESERVED_SLOT(46)
    // Slots 47, 48: the meeting password for display, and as typed.
    virtual Rnx::CStringT<char> GetMeetingPassword() = 0;
    virtual Rnx::CStringT<char> GetRawMeetingPassword() = 0;
    CV_RESERVED_SLOT(49) CV_RESERVED_SLOT(50) CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52)
    // Slot 53: the account's role in the meeting (0 owner, 1 admin, 2 and up
    // other members).
    virtual int32_t GetMyAccountRole() = 0;
    CV_RESERVED_SLOT(54) CV_RESERVED_SLOT(55) CV_RESERVED_SLOT(56)
    CV_RESERVED_SLOT(57)
    // Slot 58.
    virtual int IsShareOnlyMeeting() = 0;
    CV_RESERVED_SLOT(59) CV_RESERVED_SLOT(60)
    // Slot 61: non-zero when the meeting offers no computer audio (callers
    // pass 0).
    virtual int IsVoipNotSupported(int32_t which) = 0;
    // Slot 62.
    virtual int IsTelephonyNotSupported() = 0;
    // Slot 63.
    virtual int IsWebinar() = 0;
    // Slot 64: the meeting lets participants use original sound.
    virtual int IsOriginalSoundEnabled() = 0;
    CV_RESERVED_SLOT(65) CV_RESERVED_SLOT(66)
    // Slot 67: joined from the web page of a test meeting.
    virtual int IsWebJoinFromTestMeeting() = 0;
    CV_RESERVED_SLOT(68)
    CV_RESERVED_SLOT(69) CV_RESERVED_SLOT(70) CV_RESERVED_SLOT(71) CV_RESERVED_SLOT(72)
    CV_RESERVED_SLOT(73)
    // Slot 74: my video starts by itself when the meeting's video starts.
    virtual int IsAutoStartVideo() = 0;
    CV_RESERVED_SLOT(75) CV_RESERVED_SLOT(76)
    // Slot 77.
    virtual int IsRecording() = 0;
    // Slot 78: end-to-end encrypted.
    virtual int IsE2EMeeting() = 0;
    // Slot 79: third-party endpoints must encrypt.
    virtual int IsEncryptionRequiredFor3rdEndpoints() = 0;
    // Slot 80.
    virtual int IsChatOff() = 0;
    CV_RESERVED_SLOT(81) CV_RESERVED_SLOT(82) CV_RESERVED_SLOT(83)
    // Slot 84: guests are not marked in this meeting.
    virtual int IsGuestMarkHidden() = 0;
    CV_RESERVED_SLOT(85) CV_RESERVED_SLOT(86)
    // Slot 87: the leave feedback is not asked for, and a leave the core
    // ended for a network or removal reason is reported without it.
    virtual int IsLeaveFeedbackHidden() = 0;
    CV_RESERVED_SLOT(88)
    CV_RESERVED_SLOT(89) CV_RESERVED_SLOT(90) CV_RESERVED_SLOT(91) CV_RESERVED_SLOT(92)
    CV_RESERVED_SLOT(93)
    // Slot 94.
    virtual int IsRecordDisabled() = 0;
    // Slot 95: zero when this client may pause or stop a cloud recording by hand.
    virtual int IsCMRManualPauseStopDisabled() = 0;
    // Slot 96: non-zero when participants may choose a virtual background.
    virtual int CanChooseVirtualBackground() = 0;
    // Slot 97.
    virtual int IsLocalRecordDisabled() = 0;
    CV_RESERVED_SLOT(98) CV_RESERVED_SLOT(99)
    // Slot 100.
    virtual int IsPrivateChatOff() = 0;
    // Slot 101: saving the chat is off for this meeting.
    virtual int IsSaveChatOff() = 0;
    // Slot 102.
    virtual int IsChatCopyEnabled() = 0;
    // Slot 103: Q&A is switched off for the meeting.
    virtual int IsQAOff() = 0;
    CV_RESERVED_SLOT(104)
    CV_RESERVED_SLOT(105)
    // Slot 106: the meeting has a waiting room.
    virtual int IsSilentModeSupported() = 0;
    CV_RESERVED_SLOT(107) CV_RESERVED_SLOT(108)
    // Slot 109.
    virtual int IsMMRSupportViewOnlyClient() = 0;
    // Slot 110.
    virtual int IsWaitingOnEntrySupported() = 0;
    CV_RESERVED_SLOT(111)
    // Slot 112.
    virtual int IsParticipantRenameEnabled() = 0;
    // Slot 113.
    virtual int IsRejoinAfterRemoveAllowed() = 0;
    // Slot 114.
    virtual int IsAudioSessionOff() = 0;
    // Slot 115.
    virtual int IsAudioDisabledInSipCall() = 0;
    // Slot 116.
    virtual int IsComputerAudioOffInSipCall() = 0;
    // Slot 117: this client is held in the waiting room.
    virtual int IsInSilentMode() = 0;
    CV_RESERVED_SLOT(118) CV_RESERVED_SLOT(119) CV_RESERVED_SLOT(120)
    // Slot 121.
    virtual int IsFeedbackOff() = 0;
    CV_RESERVED_SLOT(122) CV_RESERVED_SLOT(123) CV_RESERVED_SLOT(124)
    // Slot 125: participants' cameras may be controlled in this meeting.
    virtual int IsCameraControlSupported() = 0;
    // Slot 126: the meeting marks guests (not of the host's organisation).
    virtual int IsGuestFeatureOn() = 0;
    CV_RESERVED_SLOT(127) CV_RESERVED_SLOT(128)
    CV_RESERVED_SLOT(129) CV_RESERVED_SLOT(130) CV_RESERVED_SLOT(131) CV_RESERVED_SLOT(132)
    CV_RESERVED_SLOT(133) CV_RESERVED_SLOT(134)
    // Slot 135.
    virtual int IsFileTransferEnabled() = 0;
    // Slot 136: the host may ask participants for remote support.
    virtual int IsSupportCenterEnabled() = 0;
    CV_RESERVED_SLOT(137)
    // Slot 138: invitations go only by the default e-mail program.
    virtual int IsInviteUserByDefaultEmailOnly() = 0;
    // Slot 139: the address that starts streaming to the channel into *url;
    // 1 on success.
    virtual int GetLiveStreamStartURL(Rnx::CStringT<char>* url, const Rnx::CStringT<char>& channelKey) = 0;
    CV_RESERVED_SLOT(140)
    CV_RESERVED_SLOT(141)
    // Slot 142.
    virtual int IsConfidentialWatermarkSupported() = 0;
    // Slot 143: the confidential watermark text.
    virtual Rnx::CStringT<char> GetConfidentialWatermark() = 0;
    CV_RESERVED_SLOT(144)
    // Slot 145: a cloud recording needs the core's pre-check first.
    virtual int IsCMRPreCheckNeeded() = 0;
    CV_RESERVED_SLOT(146) CV_RESERVED_SLOT(147) CV_RESERVED_SLOT(148)
    CV_RESERVED_SLOT(149) CV_RESERVED_SLOT(150)
    // Slot 151: the core shows its own window before the meeting user interface.
    virtual int IsMeetingUIDeferred() = 0;
    CV_RESERVED_SLOT(152)
    CV_RESERVED_SLOT(153) CV_RESERVED_SLOT(154) CV_RESERVED_SLOT(155) CV_RESERVED_SLOT(156)
    CV_RESERVED_SLOT(157) CV_RESERVED_SLOT(158) CV_RESERVED_SLOT(159)
    // Slot 160.
    virtual int IsDirectShareClient() = 0;
    CV_RESERVED_SLOT(161)
    // Slot 162: the share that starts when sharing is ready is the main screen.
    virtual int IsShareDefaultMonitorOnReady() = 0;
    // Slot 163: telephony by a service provider.
    virtual int IsTspEnabled() = 0;
    CV_RESERVED_SLOT(164)
    CV_RESERVED_SLOT(165) CV_RESERVED_SLOT(166)
    // Slot 167: the meeting's own rule that toolbars never hide.
    virtual int IsAccessibilityNotAllowAutoHidden() = 0;
    CV_RESERVED_SLOT(168) CV_RESERVED_SLOT(169) CV_RESERVED_SLOT(170) CV_RESERVED_SLOT(171)
    CV_RESERVED_SLOT(172) CV_RESERVED_SLOT(173) CV_RESERVED_SLOT(174) CV_RESERVED_SLOT(175)
    CV_RESERVED_SLOT(176) CV_RESERVED_SLOT(177) CV_RESERVED_SLOT(178) CV_RESERVED_SLOT(179)
    CV_RESERVED_SLOT(180) CV_RESERVED_SLOT(181) CV_RESERVED_SLOT(182) CV_RESERVED_SLOT(183)
    // Slots 184 to 186: screen sharing is disabled; several participants may
    // not share at once; the share setting type may not be changed here.
    virtual int IsScreenShareDisabled() = 0;
    virtual int IsMultiShareDisabled() = 0;
    virtual int IsShareSettingTypeLocked() = 0;
    CV_RESERVED_SLOT(187)
    CV_RESERVED_SLOT(188) CV_RESERVED_SLOT(189) CV_RESERVED_SLOT(190) CV_RESERVED_SLOT(191)
    CV_RESERVED_SLOT(192) CV_RESERVED_SLOT(193) CV_RESERVED_SLOT(194) CV_RESERVED_SLOT(195)
    CV_RESERVED_SLOT(196) CV_RESERVED_SLOT(197)
    // Slot 198: breakout rooms are enabled for this meeting.
    virtual int IsBOEnabled() = 0;
    // Slot 199: the name of the breakout room this client is in; empty in
    // the main session.
    virtual Rnx::CStringT<char> GetBOMeetingName() = 0;
    CV_RESERVED_SLOT(200)
    // Slot 201: 1 when this client was moved to another breakout room.
    virtual int32_t IsAssignedToNewBORoom() = 0;
    CV_RESERVED_SLOT(202)
    // Slot 203: 1 when a guest in the waiting room is reminded to sign in.
    virtual int32_t GetRemindLoginInWaitingRoom() = 0;
    CV_RESERVED_SLOT(204) CV_RESERVED_SLOT(205) CV_RESERVED_SLOT(206) CV_RESERVED_SLOT(207)
    CV_RESERVED_SLOT(208) CV_RESERVED_SLOT(209)
    // Slot 210: the meeting allows sharing the app's own windows.
    virtual int IsShareKeloWindowsAllowed() = 0;
    // Slot 211: non-verbal feedback is on (the side panel is wider for it).
    virtual int IsNonVerbalFeedbackEnabled() = 0;
    CV_RESERVED_SLOT(212) CV_RESERVED_SLOT(213) CV_RESERVED_SLOT(214)
    CV_RESERVED_SLOT(215) CV_RESERVED_SLOT(216) CV_RESERVED_SLOT(217) CV_RESERVED_SLOT(218)
    CV_RESERVED_SLOT(219) CV_RESERVED_SLOT(220) CV_RESERVED_SLOT(221) CV_RESERVED_SLOT(222)
    CV_RESERVED_SLOT(223)
    // Slot 224.
    virtual int IsVideoCompanionMode() = 0;
    // Slot 225: the cloud file a web link asked this client to share: the
    // application's name and its vendor (both empty for none).
    virtual void GetShareDeepLinkInfo(Rnx::CStringT<char>& name, Rnx::CStringT<char>& vendor) = 0;
    // Slot 226: forgets that link once it is handled.
    virtual void ClearShareDeepLinkInfo() = 0;
    CV_RESERVED_SLOT(227)
    // Slots 228, 229: callers pass 0.
    virtual int CanSendVideo(int32_t reserved) = 0;
    virtual int CanReceiveVideo(int32_t reserved) = 0;
    CV_RESERVED_SLOT(230)
    // Slot 231: participants' LinkedIn profiles may be shown.
    virtual int IsLinkedInSwitchOn() = 0;
    // Slot 232: 1 when closed captioning is enabled for this meeting.
    virtual int IsClosedCaptionOn() = 0;
    // Slot 233: 1 when live transcription is available in this meeting.
    virtual int IsLiveTranscriptionOn() = 0;
    CV_RESERVED_SLOT(234)
    // Slot 235: the reminder about a stopped cloud recording is enabled.
    virtual int IsCMRStopReminderEnabled() = 0;
    // Slot 236.
    virtual int CanSaveClosedCaption() = 0;
    // Slot 237: the privacy consent must be given before joining.
    virtual int IsPrivacyConsentRequired() = 0;
    // Slots 238, 239: the consent text and the privacy text of that dialog.
    virtual Rnx::CStringT<char> GetPrivacyConsentText() = 0;
    virtual Rnx::CStringT<char> GetPrivacyStatementText() = 0;
    // Slot 240: 1 when enabled.
    virtual int32_t GetMessageAndFeedbackNotify() = 0;
    // Slot 241: 1 when guests are asked to sign in on joining.
    virtual int32_t GetPromptGuestLoginOnJoin() = 0;
    // Slot 242: the video preview is shown before joining.
    virtual int ShouldShowVideoPreviewBeforeJoin() = 0;
    // Slot 243: the meeting can be joined at once (0: the waiting UI shows).
    virtual int CanJoinMeetingDirectly() = 0;
    // Slot 244: the webinar's practice-session feature is on.
    virtual int IsPracticeSessionFeatureOn() = 0;
    // Slot 245.
    virtual int IsAudioWatermarkEnabled() = 0;
    // Slot 246.
    virtual int IsAutoShowJoinAudioDialog() = 0;
    // Slot 247.
    virtual int IsAudioForceDisabled() = 0;
    CV_RESERVED_SLOT(248) CV_RESERVED_SLOT(249) CV_RESERVED_SLOT(250) CV_RESERVED_SLOT(251)
    CV_RESERVED_SLOT(252)
    // Slot 253: the meetings the personal link being joined matches, in the
    // core's order; empty when it asks for no choice.
    virtual std::vector<RnxVanityURLInfo> GetVanityURLList() = 0;
    // Slot 254: the name of the room system invited to the meeting; empty
    // when none. Its number is not known: it is kept after the numbered
    // slots.
    virtual Rnx::CStringT<char> GetInvitedRoomSystemName() = 0;
    // Non-zero when the meeting has a password for room systems and phones
    // (the text of slot 10). Its number is not known either: it follows.
    virtual int HasH323Password() = 0;
    // Without numbers of their own either, kept after it in this order: the
    // whiteboard may not be shared; "Share computer sound" starts ticked; a
    // camera, a portion of the screen and computer sound alone may be shared.
    virtual int IsWhiteboardDisabled() = 0;
    virtual int IsShareComputerSoundOnByDefault() = 0;
    virtual int CanShareCamera() = 0;
    virtual int CanShareFrame() = 0;
    virtual int CanShareComputerAudioOnly() = 0;
    CV_RESERVED_SLOT(261) CV_RESERVED_SLOT(262) CV_RESERVED_SLOT(263) CV_RESERVED_SLOT(264)
    CV_RESERVED_SLOT(265) CV_RESERVED_SLOT(266) CV_RESERVED_SLOT(267) CV_RESERVED_SLOT(268)
    CV_RESERVED_SLOT(269)
    CV_RESERVED_SLOTS_10(27) CV_RESERVED_SLOTS_10(28) CV_RESERVED_SLOTS_10(29) CV_RESERVED_SLOTS_10(30)
    CV_RESERVED_SLOTS_10(31) CV_RESERVED_SLOTS_10(32) CV_RESERVED_SLOTS_10(33) CV_RESERVED_SLOTS_10(34)
    CV_RESERVED_SLOTS_10(35) CV_RESERVED_SLOTS_10(36)
    // Slots 370 to 377, by cloud storage service (Dropbox, OneDrive, Google
    // Drive, Box): whether the meeting lets its files be shared (callers pass
    // 0), and the address of its page (the first string; the second is the
    // core's own).
    virtual int CanShareDropbox(int32_t reserved) = 0;
    virtual void GetDropboxUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra) = 0;
    virtual int CanShareOneDrive(int32_t reserved) = 0;
    virtual void GetOneDriveUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra) = 0;
    virtual int CanShareGoogleDrive(int32_t reserved) = 0;
    virtual void GetGoogleDriveUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra) = 0;
    virtual int CanShareBox(int32_t reserved) = 0;
    virtual void GetBoxUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra) = 0;
    // The page of the meeting's international call-in numbers; empty for
    // none. Its number is not known: it is kept after the numbered slots.
    virtual Rnx::CStringT<char> GetTeleconferenceURL() = 0;
    // The latest version of the iPhone and iPad screen helper; empty for
    // none. Kept after it; the core records it as slot 1440.
    virtual Rnx::CStringT<char> GetLatestGliderVersion() = 0;

protected:
    ~IRnxConfContext() = default;
};
