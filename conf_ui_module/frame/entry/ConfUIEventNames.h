/*
 * Keeps the strings for participant, roster and status events in one place, so that a poster and
 * an observer using the same constant cannot drift apart in spelling. Names are matched as text:
 * after a change here, code that spells the old string out by itself no longer matches, and the
 * compiler reports nothing. Two constants with equal text would be one and the same notification
 * to an observer, so a new name must differ from those here and in the other headers. Nothing runs
 * here, and the arrays are read-only.
 */
#pragma once
// The notifications of participant events, roster changes and the
// conference's status (CCVConfUI slots 6 to 8), and the parameter keys they
// carry, spelled as the features that observe them expect. The names shared
// with other callbacks live in ConfUICallbackNames.h and CCVConfUI.h.

// --- Participant events ---------------------------------------------------------------
inline constexpr const char kNotiHostChanged[] = "Noti_Host_Changed";
// Active video has one name for the deck and another, kNotiUserActiveVideoForWall, for the wall.
// An observer of one is not reached by a post of the other, so code that serves both has to
// observe both.
inline constexpr const char kNotiUserActiveVideoForDeck[] = "Noti_User_ActiveVideo_For_Deck";
inline constexpr const char kNotiMyVideoStatus[] = "Noti_My_VideoStatus";
inline constexpr const char kNotiUserPictureDownloaded[] = "Noti_User_PictureDownloaded";
inline constexpr const char kNotiVideoQualityChanged[] = "Noti_Video_Quality_Changed";
inline constexpr const char kNotiUserVideoSizeChanged[] = "Noti_User_VideoSizeChanged";
inline constexpr const char kNotiUserActiveVideoForWall[] = "Noti_User_ActiveVideo_For_Wall";
// The c of changed is lower case here, while most names in this group end in Changed. The
// comparison is case-sensitive, so the letter counts.
inline constexpr const char kNotiUserBWchanged[] = "Noti_User_BWchanged";
inline constexpr const char kNotiRecordPrivilegeChange[] = "Noti_Record_Privilege_Change";
inline constexpr const char kNotiVideoMuteByHost[] = "Noti_Video_Mute_By_Host";
inline constexpr const char kNotiHostRequestTurnOnVideo[] = "Noti_Host_Request_TurnOn_Video";
// The letters of Moderatro are part of the agreed text; respelling them on one side alone cuts the
// observers off from the posts.
inline constexpr const char kNotiBOModeratroChanged[] = "Noti_BO_Moderatro_Changed";
inline constexpr const char kNotiClosedCaptionChanged[] = "Noti_ClosedCaption_Changed";
inline constexpr const char kNotiRaiseHand[] = "Noti_Raise_Hand";
inline constexpr const char kNotiLowerHand[] = "Noti_Lower_Hand";
inline constexpr const char kNotiCoHostChanged[] = "Noti_CoHost_Changed";
// The receiving and sending sides of a share follow different patterns: this one has
// User_ShareReceivingStatus and no ending, the next has Sharing_Sending_Status_Changed. Neither
// text can be derived from the other.
inline constexpr const char kNotiUserShareReceivingStatus[] = "Noti_User_ShareReceivingStatus";
inline constexpr const char kNotiSharingSendingStatusChanged[] = "Noti_Sharing_Sending_Status_Changed";
inline constexpr const char kNotiUserShareSizeChanged[] = "Noti_User_ShareSizeChanged";
inline constexpr const char kNotiRemoteControlPrivilege[] = "Noti_RemoteControl_Privilege";
inline constexpr const char kNotiRemoteControlStart[] = "Noti_RemoteControl_Start";
inline constexpr const char kNotiRemoteControlRequestReceived[] = "Noti_RemoteControl_RequestReceived";
// Abandan is likewise part of the text that both sides have to match.
inline constexpr const char kNotiRemoteControlAbandanReceived[] = "Noti_RemoteControl_AbandanReceived";
inline constexpr const char kNotiShareReady[] = "Noti_ShareReady";
inline constexpr const char kNotiAttendeeTurnOnVideoLater[] = "Noti_Attendee_TurnOn_Video_Later";
inline constexpr const char kNotiCameraControlCameraTypeChanged[] = "Noti_CameraControl_Camera_Type_Changed";

// --- Roster changes and audio states (slot 7) --------------------------------------------
inline constexpr const char kNotiUserJoin[] = "Noti_User_Join";
inline constexpr const char kNotiUserLeft[] = "Noti_User_Left";
inline constexpr const char kNotiUserUpdated[] = "Noti_User_Updated";
// This and the next are keys for values inside a notification's parameters, not names to observe;
// they sit between the roster names and the audio names.
inline constexpr const char kParamRosterChangeID[] = "Param_Roster_Change_ID";
inline constexpr const char kParamRosterChangeFlag[] = "Param_Roster_Change_Flag";
inline constexpr const char kNotiUserMyAudioMutedByOther[] = "Noti_User_MyAudioMutedByOther";
inline constexpr const char kNotiUserAudioStatus[] = "Noti_User_AudioStatus";

// --- The conference's status (slot 8) ----------------------------------------------------
inline constexpr const char kNotiMeetingLock[] = "Noti_Meeting_Lock";
inline constexpr const char kNotiAudioReady[] = "Noti_AudioReady";
inline constexpr const char kNotiVideoReady[] = "Noti_VideoReady";
inline constexpr const char kNotiAutoStartVideo[] = "Noti_AutoStartVideo";
inline constexpr const char kNotiConfOne2One[] = "Noti_Conf_One2One";
inline constexpr const char kNotiConfQuality[] = "Noti_Conf_Quality";
// The keys write ConfQuality as one word, while the notification above has Conf_Quality, so
// replacing Noti_ with Param_ in the name does not give the start of a key.
inline constexpr const char kParamConfQualityType[] = "Param_ConfQuality_Type";
inline constexpr const char kParamConfQualityScore[] = "Param_ConfQuality_Score";
inline constexpr const char kNotiSuggestUsingTelephone[] = "Noti_Suggest_Using_Telephone";
inline constexpr const char kNotiAudioSharingStatusChange[] = "Noti_Audio_Sharing_Status_Change";
inline constexpr const char kNotiLeadModeStatusChange[] = "Noti_Lead_Mode_Status_Change";
inline constexpr const char kNotiLeadModeButtonStatusChange[] = "Noti_Lead_Mode_Button_Status_Change";
// The invitation window closes (posted on entering the waiting room).
inline constexpr const char kNotiConfCloseInvite[] = "Noti_Conf_Close_Invite";
// The closed, paused and resumed names for a shared window are in ConfUICallbackNames.h; a change
// to that family has to look at both headers.
inline constexpr const char kNotiSharedWindowLocked[] = "Noti_Shared_Window_Locked";
inline constexpr const char kNotiNotSupportAnnotationUserJoined[] = "Noti_NotSupportAnnotation_UserJoined";
inline constexpr const char kNotiWebinarShowAttendeeCountChanged[] = "Noti_Webinar_Show_Attendee_Count_Changed";
inline constexpr const char kNotiActAnnotateAttendeeLockStatus[] = "Noti_Act_Annotate_Attendee_Lock_Status";
inline constexpr const char kNotiPracticeStatusChanged[] = "Noti_Practice_Status_Changed";
// Ends in a lower-case changed, unlike the raise-hand name that follows.
inline constexpr const char kNotiAllowAttendeeChatChanged[] = "Noti_Allow_Attendee_Chat_changed";
inline constexpr const char kNotiAllowRaiseHandStatusChanged[] = "Noti_Allow_RaiseHand_Status_Changed";
inline constexpr const char kNotiAutoShowAudioSelection[] = "Noti_AutoShowAudioSelection";
// The text itself begins with kNoti_, so a filter on names that start with Noti_ would pass this
// one over.
inline constexpr const char kNotiShowAudioDeviceCheckResult[] = "kNoti_Show_Audio_Device_Check_Result";
inline constexpr const char kNotiAudioMuteAllChanged[] = "Noti_Audio_MuteAll_Changed";
inline constexpr const char kNotiRecordAutoStart[] = "Noti_Record_Auto_Start";
inline constexpr const char kNotiRecordCMRTimeout[] = "Noti_Record_CMR_Timeout";
inline constexpr const char kNotiStatisticWarning[] = "Noti_Statistic_Warning";
// Spelled like a parameter key, as its observers expect.
inline constexpr const char kNotiNoHost[] = "Param_NoHost";
inline constexpr const char kNotiEndOtherMeeting[] = "Noti_EndOtherMeeting";
inline constexpr const char kNotiRecordError[] = "Noti_Record_Error";
inline constexpr const char kNotiRecordStatusChange[] = "Noti_Record_Status_Change";
// View-only users and view-only telephone users have separate count names, the latter being
// kNotiViewOnlyTelephoneUserCountChanged. A display that adds the two has to observe both to stay
// current.
inline constexpr const char kNotiViewOnlyUserCountChanged[] = "Noti_ViewOnly_UserCount_Changed";
// This and the pair-code name below also end in a lower-case changed.
inline constexpr const char kNotiCalloutStatusChanged[] = "Noti_Callout_Status_changed";
inline constexpr const char kNotiPairCodeStatusChanged[] = "Noti_PairCode_Status_changed";
inline constexpr const char kNotiVerifyHostKeyStatus[] = "Noti_Verify_HostKey_Status";
inline constexpr const char kNotiViewOnlyTelephoneUserCountChanged[] = "Noti_ViewOnly_Telephone_UserCount_Changed";
inline constexpr const char kNotiWebinarMaxPanelist[] = "Noti_Webinar_Max_Panelist";
inline constexpr const char kNotiExpelWebinarAttendeeResult[] = "Noti_Expel_Webinar_Attendee_Result";
inline constexpr const char kNotiWaitingRoomDataReady[] = "Noti_Waiting_Room_Data_Ready";
