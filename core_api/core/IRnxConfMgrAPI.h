#pragma once
// The meeting core's interface, owned by the core module "ConfApp" and called
// by position (slot order below, reservedN for the positions not used yet).
// Found like ICVPTAppAPI: module kRnxConfAppModuleName, class
// kRnxConfMgrAPIClassName. Every sub-interface and user it hands out is
// valid only for the main-thread call in progress: callers fetch it again
// each time and never keep it.

#include "core/ChatMessageRecords.h"
#include "core/ConfCountryRecords.h"
#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class IKeloChatInWebinar;
class IRnxChatMessageItem;
class IKeloQAComponent;
class IKeloRaiseHandInWebinar;
class IRnxAnnotationAPI;
class IRnxAttentionTrackMgrAPI;
class IRnxAudioAPI;
class IRnxBOMgrAPI;
class IRnxChatComponent;
class IRnxConfContext;
class IRnxConfStatus;
class IRnxDeviceUIAPI;
class IRnxFeedbackMgrAPI;
class IRnxInterpretationMgr;
class IRnxPollAPI;
class IRnxRecordAPI;
class IRnxShareAPI;
class IRnxUser;
class IRnxUserList;
class IRnxVideoAPI;

inline constexpr const char kRnxConfAppModuleName[] = "com.keloapp.module.ConfApp";
inline constexpr const char kRnxConfMgrAPIClassName[] = "keloapp.class.IRnxConfMgrAPI";

// Slot 46: the host's waiting-room settings, read at once: the layout
// (0 the default page, 1 logo, topic and description), the title, the
// description and the file path of the logo image.
struct RnxWaitingRoomInfo {
    int32_t layoutType = 0;
    Rnx::CStringT<char> title;
    Rnx::CStringT<char> description;
    Rnx::CStringT<char> logoPath;
};

// Slot 112: one meeting joined lately.
struct RnxJoinHistoryRecord {
    Rnx::CStringT<char> meetingId;
    Rnx::CStringT<char> topic;
};

class IRnxConfMgrAPI {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9)
    // Slot 10: the address of the sign-up page of real-name meetings.
    virtual Rnx::CStringT<char> GetRealNameSignUpURL() = 0;
    // Slot 11: the address of the page that matches a phone number to the
    // account, for real-name meetings.
    virtual Rnx::CStringT<char> GetRealNameMatchPhoneURL() = 0;
    // Slot 12: non-zero when the real-name message leaves out its sign-up
    // sentence.
    virtual int IsRealNameSignUpHidden() = 0;
    // Slot 13: asks the main window's process to show its invitation window
    // for this meeting, at the window level given (flags: 0).
    virtual void ShowInviteWindow(int32_t windowLevel, int32_t flags) = 0;
    CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15)
    // Slot 16: a command about one user (42 puts the user into silent mode,
    // 43 admits the user from it); non-zero when the core took it.
    virtual int UserCommand(int32_t command, uint32_t userId) = 0;
    // Slot 17: a meeting command with its value. Leaving passes the leave
    // reason as the command (0, 53 keep the phone audio, 54 end for all);
    // 117 allows attendees to chat, 118 stops it. True when the core took it.
    virtual bool ConfCommand(int32_t command, int32_t value) = 0;
    CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19)
    // Slot 20: the object that hears of device changes; null withdraws it.
    virtual void RegisterDeviceUI(IRnxDeviceUIAPI* pDeviceUI) = 0;
    // Slot 21: the active speaker's name into an empty string.
    virtual void GetActiveSpeakerName(Rnx::CStringT<char>& name) = 0;
    CV_RESERVED_SLOT(22)
    // Slot 23: a share starts by itself when the meeting starts.
    virtual int IsShareAutoStart() = 0;
    // Slot 24: the video user interface shows before the meeting is ready.
    virtual int IsShowVideoUIBeforeReady() = 0;
    // Slot 25: the camera preview shows while waiting for the meeting.
    virtual int ShouldPreviewWhileWaiting() = 0;
    // Slot 26: the host locked sharing.
    virtual int IsShareLockedByHost() = 0;
    CV_RESERVED_SLOT(27)
    // Slot 28: webinar attendees may chat.
    virtual bool IsAttendeeChatAllowed() = 0;
    CV_RESERVED_SLOT(29) CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    // Slots 34, 35: this client only views (a webinar attendee), and does so
    // on the media router.
    virtual int IsViewOnlyClient() = 0;
    virtual int IsViewOnlyClientOnMMR() = 0;
    // Slot 36: the host forbids participants to unmute themselves.
    virtual int IsUnmuteSelfDisallowed() = 0;
    // Slot 37: one line of the core's monitor log.
    virtual void WriteMonitorLog(const Rnx::CStringT<char>& category, const Rnx::CStringT<char>& content) = 0;
    CV_RESERVED_SLOT(38)
    // Slot 39: turns projector mode on (1) or off (0).
    virtual void SetProjectMode(int32_t on) = 0;
    // Slot 40: projector mode is on (the videos hide while a share is shown).
    virtual int IsProjectMode() = 0;
    CV_RESERVED_SLOT(41)
    // Slot 42: the chime on joins and leaves on (1) or off (0).
    virtual void SetPlayChime(int32_t on) = 0;
    // Slot 43: the chime plays when someone joins or leaves.
    virtual uint8_t IsPlayChimeOn() = 0;
    // Slots 44, 45: new attendees wait in the waiting room on entry (set
    // with 1 or 0, read as non-zero).
    virtual void SetPutInWaitingRoomOnEntry(int32_t on) = 0;
    virtual int IsPutInWaitingRoomOnEntry() = 0;
    // Slot 46: the host's waiting-room settings into the record.
    virtual void GetWaitingRoomInfo(RnxWaitingRoomInfo& info) = 0;
    // Slots 47 to 50: whether the participants list and the chat open in
    // windows of their own instead of the meeting window's side panel (read
    // as non-zero, set with 1 or 0).
    virtual int IsPopupParticipantWindowEnabled() = 0;
    virtual int IsPopupChatWindowEnabled() = 0;
    virtual void SetPopupParticipantWindowEnable(int32_t enable) = 0;
    virtual void SetPopupChatWindowEnable(int32_t enable) = 0;
    CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52)
    // Slots 53 to 56: the connect-VoIP tip was shown; the audio device
    // choice was made (set with 1, read as non-zero).
    virtual void SetConnectVoipTipShown(int32_t shown) = 0;
    virtual int IsConnectVoipTipShown() = 0;
    virtual void SetAudioDeviceSelectionDone(int32_t done) = 0;
    virtual int IsAudioDeviceSelectionDone() = 0;
    CV_RESERVED_SLOT(57) CV_RESERVED_SLOT(58) CV_RESERVED_SLOT(59) CV_RESERVED_SLOT(60)
    CV_RESERVED_SLOT(61) CV_RESERVED_SLOT(62) CV_RESERVED_SLOT(63) CV_RESERVED_SLOT(64)
    CV_RESERVED_SLOT(65)
    // Slot 66.
    virtual int IsMeetingNumberLegal(const Rnx::CStringT<char>& number) = 0;
    // Slot 67: the participant with that id, or null.
    virtual IRnxUser* GetUserById(uint32_t userId) = 0;
    CV_RESERVED_SLOT(68) CV_RESERVED_SLOT(69)
    // Slot 70: I may unmute my audio now.
    virtual int CanUnmuteMyself() = 0;
    // Slot 71: I may start my video (the host did not stop it).
    virtual int CanUnmuteMyVideo() = 0;
    // Slot 72: the participant who holds the caption typist right, or null.
    virtual IRnxUser* GetClosedCaptionEditor() = 0;
    // Slot 73.
    virtual int CanShowClosedCaptionButton() = 0;
    CV_RESERVED_SLOT(74)
    // Slot 75: gives the participant a new display name; non-zero when the
    // request was sent.
    virtual int ChangeUserName(const Rnx::CStringT<char>& name, uint32_t userId) = 0;
    // Slots 76 to 89: the sub-interfaces, or null when the core has none.
    virtual IRnxConfStatus* GetConfStatusObj() = 0;
    virtual IRnxAudioAPI* GetAudioAPI() = 0;
    virtual IRnxVideoAPI* GetVideoAPI() = 0;
    virtual IRnxShareAPI* GetShareAPI() = 0;
    // Callers pass 0.
    virtual IRnxAnnotationAPI* GetAnnotationAPI(int32_t which) = 0;
    virtual IRnxRecordAPI* GetRecordAPI() = 0;
    virtual IKeloQAComponent* GetQAComponent() = 0;
    virtual IKeloRaiseHandInWebinar* GetRaiseHandInWebinar() = 0;
    virtual IKeloChatInWebinar* GetChatInWebinar() = 0;
    virtual IRnxChatComponent* GetChatComponent() = 0;
    virtual IRnxAttentionTrackMgrAPI* GetAttentionTrackMgr() = 0;
    virtual IRnxFeedbackMgrAPI* GetFeedbackMgr() = 0;
    virtual IRnxPollAPI* GetPollAPI() = 0;
    virtual IRnxBOMgrAPI* GetBOMgr() = 0;
    // Slot 90: the number of participants (callers pass 0, 0).
    virtual int32_t GetParticipantCount(int32_t reserved1, int32_t reserved2) = 0;
    CV_RESERVED_SLOT(91)
    // Slot 92: the participants outside the waiting room (callers pass 0).
    virtual int32_t GetUserCountWithoutWaiting(int32_t reserved) = 0;
    // Slots 93, 95, 97: panelists, view-only attendees, view-only telephone users.
    virtual int32_t GetPanelistCount() = 0;
    CV_RESERVED_SLOT(94)
    virtual int32_t GetViewOnlyUserCount() = 0;
    CV_RESERVED_SLOT(96)
    virtual int32_t GetViewOnlyTelephoneUserCount() = 0;
    // Slot 98: telephone-only users are in the meeting.
    virtual int HasPureCallInUser() = 0;
    // Slot 99: the participant list.
    virtual IRnxUserList* GetUserList() = 0;
    // Slot 100: the users that may take remote control (count and
    // user-at-index as in IRnxUserList).
    virtual IRnxUserList* GetRemoteControlUserList() = 0;
    // Slot 101: the current meeting's facts and options.
    virtual IRnxConfContext* GetConfContext() = 0;
    // Slot 102: the user's setting to show the connected time in meetings.
    virtual int IsShowMeetingTimeOn() = 0;
    CV_RESERVED_SLOT(103) CV_RESERVED_SLOT(104) CV_RESERVED_SLOT(105)
    CV_RESERVED_SLOT(106) CV_RESERVED_SLOT(107)
    // Slot 108: the outcome of a call to a room system (callers pass 0 and the core's
    // value).
    virtual void OnRoomSystemCallFailed(int32_t reserved, int32_t value) = 0;
    CV_RESERVED_SLOT(109)
    // Slot 110: joins by meeting ID or personal link name (callers pass 1
    // first), without audio and with video off when the flags are set.
    virtual void JoinMeetingByID(int32_t reserved, const Rnx::CStringT<char>& meetingId, int32_t noAudio,
                                 int32_t videoOff) = 0;
    CV_RESERVED_SLOT(111)
    // Slot 112: the meetings joined lately, newest first; true when filled.
    virtual bool GetJoinMeetingHistory(std::vector<RnxJoinHistoryRecord>& records) = 0;
    // Slot 113: the name to join under (callers pass 1 first).
    virtual void SetJoinScreenName(int32_t reserved, const Rnx::CStringT<char>& name) = 0;
    // Slot 114: continues joining with my video on (1) or off (0), after the
    // camera preview.
    virtual void ContinueJoinWithVideo(int32_t withVideo) = 0;
    CV_RESERVED_SLOT(115)
    // Slot 116: non-zero when the user chose to join without audio.
    virtual int32_t IsJoinWithoutAudioSaved() = 0;
    // Slot 117: non-zero when the user chose to join with video off (callers
    // pass 1).
    virtual int32_t IsJoinWithVideoOffSaved(int32_t reserved) = 0;
    // Slot 118: remembers the name to join under next time.
    virtual void SaveRememberedScreenName(const Rnx::CStringT<char>& name) = 0;
    CV_RESERVED_SLOT(119) CV_RESERVED_SLOT(120)
    // Slot 121: reports why the meeting is left (reason code as text and two values).
    virtual void ReportLeaveReason(const Rnx::CStringT<char>& reason, int32_t value1, int32_t value2) = 0;
    CV_RESERVED_SLOT(122)
    // Slot 123: the code of the meeting's last network error.
    virtual int32_t GetLastNetworkErrorCode() = 0;
    // Slot 124: sends the edition's feedback about leaving the meeting.
    virtual void SendLeaveFeedback() = 0;
    CV_RESERVED_SLOT(125)
    // Slot 126: 1 when nobody sends video.
    virtual int IsNoOneSendingVideo() = 0;
    // Slot 127.
    virtual int IsMeetingWithoutVideo() = 0;
    // Slot 128: the JID is the original or an alternative host.
    virtual int IsOriginalOrAltHostByJID(const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(129) CV_RESERVED_SLOT(130)
    // Slot 131: a guest asked to sign in before joining joins as a guest.
    virtual void JoinAsGuest() = 0;
    // Slot 132: a guest asked to sign in before joining signs in.
    virtual void SignInToJoin() = 0;
    CV_RESERVED_SLOT(133) CV_RESERVED_SLOT(134)
    // --- The meeting chat (slots 135 to 160) ---------------------------------------
    // Slot 135: the number of chat messages.
    virtual int GetChatMessageCount() = 0;
    // Slot 136: the id and notification flag of the message at the index
    // into an empty id and a byte.
    virtual void GetChatMessageIDAt(int32_t index, Rnx::CStringT<char>& messageId, uint8_t& isNotification) = 0;
    // Slot 137: the message with that id, or null.
    virtual IRnxChatMessageItem* GetChatMessageByID(const Rnx::CStringT<char>& messageId) = 0;
    CV_RESERVED_SLOT(138)
    // Slot 139: refreshes the webinar attendees chatted with.
    virtual void RefreshChattedAttendees() = 0;
    CV_RESERVED_SLOT(140) CV_RESERVED_SLOT(141) CV_RESERVED_SLOT(142)
    // Slot 143: sends a text to the receiver (0 everyone, 1 all panelists,
    // else a user), copied to all panelists when asked, with the not-show-UI
    // byte and the webinar attendee's id; true when the core took it.
    virtual bool SendChatMessage(const int32_t* receiverId, const Rnx::CStringT<char>& text, bool toAllPanelists,
                                 uint8_t notShowUI, int32_t attendeeId) = 0;
    // Slot 144: a webinar text to all panelists.
    virtual bool SendChatToAllPanelists(const Rnx::CStringT<char>& text) = 0;
    // Slot 145: a webinar text to one receiver by JID (the text first),
    // copied to all panelists when asked.
    virtual bool SendChatToJID(const Rnx::CStringT<char>& text, const Rnx::CStringT<char>& receiverJid,
                               bool copyToAllPanelists) = 0;
    // Slot 146: saves the meeting's chat as a text file in the recording
    // folder (IRnxRecordAPI slot 21).
    virtual void SaveChat() = 0;
    // Slot 147: the localised words of chat header lines, in this order:
    // " (Privately)", "From", "to", "All panelists", ", All Panelists".
    virtual void SetChatHeaderWords(const Rnx::CStringT<char>& privately, const Rnx::CStringT<char>& from,
                                    const Rnx::CStringT<char>& to, const Rnx::CStringT<char>& allPanelists,
                                    const Rnx::CStringT<char>& commaAllPanelists) = 0;
    // Slot 148: sender, receiver, text and send time (seconds since 1970) of
    // a message; false when the core does not know it.
    virtual bool GetChatMessageInfo(const Rnx::CStringT<char>& messageId, int32_t& senderId, int32_t& receiverId,
                                    Rnx::CStringT<char>& text, int64_t& time) = 0;
    CV_RESERVED_SLOT(149) CV_RESERVED_SLOT(150)
    // Slot 151.
    virtual int CanSaveChat() = 0;
    CV_RESERVED_SLOT(152) CV_RESERVED_SLOT(153) CV_RESERVED_SLOT(154)
    // Slot 155: sends a file to the receiver: 0 done, 20 invalid file, 21
    // file too big, 25 connection lost, any other value failed.
    virtual int32_t UploadChatFile(const Rnx::CStringT<char>& path, int32_t receiverId) = 0;
    // Slot 156: saves a received file to the path; the same codes.
    virtual int32_t DownloadChatFile(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& path) = 0;
    // Slots 157 to 159: pause, resume or cancel a file's transfer.
    virtual bool PauseChatFile(const Rnx::CStringT<char>& messageId) = 0;
    virtual bool ResumeChatFile(const Rnx::CStringT<char>& messageId) = 0;
    virtual bool CancelChatFile(const Rnx::CStringT<char>& messageId) = 0;
    // Slot 160: asks for the public download link of a received file; the
    // answer comes through the meeting callback's slot 33.
    virtual void RequestChatFilePublicLink(const Rnx::CStringT<char>& messageId) = 0;
    CV_RESERVED_SLOT(161) CV_RESERVED_SLOT(162) CV_RESERVED_SLOT(163)
    CV_RESERVED_SLOT(164) CV_RESERVED_SLOT(165) CV_RESERVED_SLOT(166) CV_RESERVED_SLOT(167)
    CV_RESERVED_SLOT(168) CV_RESERVED_SLOT(169) CV_RESERVED_SLOT(170) CV_RESERVED_SLOT(171)
    CV_RESERVED_SLOT(172) CV_RESERVED_SLOT(173) CV_RESERVED_SLOT(174) CV_RESERVED_SLOT(175)
    CV_RESERVED_SLOT(176) CV_RESERVED_SLOT(177) CV_RESERVED_SLOT(178) CV_RESERVED_SLOT(179)
    CV_RESERVED_SLOT(180) CV_RESERVED_SLOT(181)
    // Slot 182: a guest held in the waiting room signs in to join (the
    // join dialog's sign in is slot 132).
    virtual void SignInToJoinFromWaitingRoom() = 0;
    CV_RESERVED_SLOT(183)
    CV_RESERVED_SLOT(184) CV_RESERVED_SLOT(185) CV_RESERVED_SLOT(186) CV_RESERVED_SLOT(187)
    CV_RESERVED_SLOT(188) CV_RESERVED_SLOT(189) CV_RESERVED_SLOT(190) CV_RESERVED_SLOT(191)
    CV_RESERVED_SLOT(192)
    // Slot 193: one client-action record.
    virtual void LogClientAction(const Rnx::CStringT<char>& category, const Rnx::CStringT<char>& action,
                                 const Rnx::CStringT<char>& param) = 0;
    CV_RESERVED_SLOT(194) CV_RESERVED_SLOT(195)
    // Slot 196: sends the pairing code of a room system; true when sent.
    virtual bool SendPairingCode(const Rnx::CStringT<char>& code) = 0;
    // Slot 197: asks the meeting to check a host key (a credential: pass it
    // nowhere else); non-zero when the check started. The outcome comes
    // later as conference status 108 (0: I am host; 3036: a wrong key).
    virtual int VerifyHostKey(const Rnx::CStringT<char>& hostKey) = 0;
    CV_RESERVED_SLOT(198)
    // Slot 199: a webinar attendee (by JID) rejoins as a panelist; true when asked.
    virtual bool ChangeAttendeeToPanelist(const Rnx::CStringT<char>& jid) = 0;
    // Slot 200: a panelist (by JID) rejoins as an attendee; true when asked.
    virtual bool ChangePanelistToAttendee(const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(201)
    CV_RESERVED_SLOT(202) CV_RESERVED_SLOT(203)
    // Slot 204: joins the meeting of the personal link the user chose.
    virtual void SelectVanityURLMeeting(const Rnx::CStringT<char>& meetingNO) = 0;
    // Slot 205: the main window's sign-in state into three empty strings and a
    // value that starts at 0 (signed in: first string set and value not 99).
    virtual void GetPTLoginStatus(Rnx::CStringT<char>& account, Rnx::CStringT<char>& second,
                                  Rnx::CStringT<char>& third, int32_t& status) = 0;
    CV_RESERVED_SLOT(206) CV_RESERVED_SLOT(207)
    // Slot 208: a command to the meeting process ("Please kill me and
    // restart the meeting" ends it and joins again).
    virtual void SendMeetingCommand(const Rnx::CStringT<char>& command) = 0;
    // Slot 209: the main window asks me to sign in, after which I may claim
    // host; non-zero when asked.
    virtual int LoginToClaimHost() = 0;
    CV_RESERVED_SLOT(210) CV_RESERVED_SLOT(211) CV_RESERVED_SLOT(212) CV_RESERVED_SLOT(213)
    CV_RESERVED_SLOT(214) CV_RESERVED_SLOT(215) CV_RESERVED_SLOT(216) CV_RESERVED_SLOT(217)
    CV_RESERVED_SLOT(218) CV_RESERVED_SLOT(219) CV_RESERVED_SLOT(220) CV_RESERVED_SLOT(221)
    CV_RESERVED_SLOT(222) CV_RESERVED_SLOT(223)
    // Slot 224: asks that user for remote support of the type (1 desktop
    // control, 2 application control, 3 restart, 4 stop); whether it was sent.
    virtual int RequestSupportCenterRemoteControl(uint32_t userId, int32_t type) = 0;
    // Slot 225: answers the user's support request (approved 1 or 0).
    virtual void RespondSupportCenterRequest(uint32_t userId, int32_t type, int32_t approved) = 0;
    // Slot 226: restarts this computer for the support centre that asked.
    virtual void RestartForSupportCenter() = 0;
    // Slot 227: forgets the meetings joined lately; true when done.
    virtual bool ClearJoinMeetingHistory() = 0;
    CV_RESERVED_SLOT(228) CV_RESERVED_SLOT(229)
    CV_RESERVED_SLOT(230) CV_RESERVED_SLOT(231) CV_RESERVED_SLOT(232) CV_RESERVED_SLOT(233)
    // Slot 234: asks for the cloud recording's pre-check; the answer comes
    // back through the meeting callback's slot 73.
    virtual void RequestCMRPreCheck() = 0;
    CV_RESERVED_SLOT(235) CV_RESERVED_SLOT(236) CV_RESERVED_SLOT(237)
    CV_RESERVED_SLOT(238)
    // Slot 239: admits every user held in silent mode.
    virtual void AdmitAllSilentModeUsers() = 0;
    CV_RESERVED_SLOT(240) CV_RESERVED_SLOT(241)
    // Slot 242: shares a cloud-storage file into chat (the record first),
    // then as slot 143; true when the core took it.
    virtual bool ShareFileToChat(const ShareFileInMeetingChatParam_s& file, int32_t receiverId, bool toAllPanelists,
                                 uint8_t notShowUI, int32_t attendeeId) = 0;
    // Slot 243: language interpretation.
    virtual IRnxInterpretationMgr* GetInterpretationMgr() = 0;
    // Slot 244: asks for the meeting to be renamed (the topic in UTF-8); the
    // accepted topic comes back through the topic status event. Its number
    // is not known: it is kept after the numbered slots.
    virtual void ChangeMeetingTopic(const Rnx::CStringT<char>& topic) = 0;
    // The numbers the meeting called me at before, kept by the core across
    // meetings. Without numbers of their own, kept after it in this order:
    // fills the list and answers non-zero on success; adds a record (the
    // core decides about repeats and the length); forgets them all.
    virtual int GetCallMeHistory(std::vector<ConfCountryRecord>& records) = 0;
    virtual void SaveCallMeHistory(const ConfCountryRecord& record) = 0;
    virtual void ClearCallMeHistory() = 0;
    // The helper application that receives iPhone and iPad screens. Kept
    // after the numbered slots, in this order; the core records them as
    // slots 1440 and 1441. Starts the core's check of the helper's latest
    // version (callers pass 0): non-zero when the request was taken, the
    // answer coming later through the meeting callback's slot 56.
    virtual int CheckGliderUpdate(int32_t reserved) = 0;
    // The proxy credentials the core knows for a URL (UTF-8): non-zero when
    // it knows them, and then the non-empty ones are copied out.
    virtual int GetProxyCredentialsForUrl(const Rnx::CStringT<char>& url, Rnx::CStringT<char>& user,
                                          Rnx::CStringT<char>& password) = 0;

protected:
    ~IRnxConfMgrAPI() = default;
};
