/*
 * Holds the texts by which posters and observers of notifications find each other, and the keys
 * under which values sit in their dictionaries, grouped by where the event comes from. Each is an
 * inline compile-time array, so source files that include the header share one definition and
 * nothing has to be set up at start. The two sides of a notification meet only through equal text:
 * a string changed on one side still compiles, but the observer is no longer called. Use the
 * constants rather than a text rebuilt from the constant's name, because the two do not always
 * correspond.
 */
#pragma once
// The notifications the app sink posts for the core's callbacks and events,
// and the user-info keys they carry. Observers across the module name them
// through these constants; the texts are the system's and fixed.

// --- App sink operations --------------------------------------------------------

inline constexpr char kNoti_FavoriteRefreshFavorite[] = "Noti_FavoriteRefreshFavorite";
inline constexpr char kNoti_FavoriteRefreshDomain[] = "Noti_FavoriteRefreshDomain";
inline constexpr char kNoti_FavoriteSearchDomainUser[] = "Noti_FavoriteSearchDomainUser";
// A Param_ text is looked up inside a notification's dictionary, while a Noti_ text is what an
// observer registers for. Both are plain char arrays, so the compiler accepts one in place of the
// other and the lookup or registration just finds nothing.
inline constexpr char kParam_Favorite_Result[] = "Param_Favorite_Result";
inline constexpr char kParam_SearchDomainUser_Array[] = "Param_SearchDomainUser_Array";
inline constexpr char kNoti_FavoriteAvatarReady[] = "Noti_FavoriteAvatarReady";
inline constexpr char kNoti_Pairing_Result[] = "Noti_Pairing_Result";
inline constexpr char kPairingMeetingIDKey[] = "meetingID";
// Has the same text, "result", as kSSOVanityResultKey. That works while the two are kept in
// different dictionaries; put into one, the second value would replace the first.
inline constexpr char kPairingResultKey[] = "result";
inline constexpr char kNoti_ReleaseNoteForLatestVersion[] = "Noti_ReleaseNoteForLatestVersion";
// Differs from its notification's text only in the prefix, Param_ against Noti_.
inline constexpr char kParam_ReleaseNoteForLatestVersion[] = "Param_ReleaseNoteForLatestVersion";
inline constexpr char kParam_ReleaseNoteForLatestNote[] = "Param_ReleaseNoteForLatestNote";
inline constexpr char kNoti_ProxyServerAuthenticationRequest[] = "Noti_ProxyServerAuthenticationRequest";
inline constexpr char kParam_ProxyServerAuthenticationHost[] = "Param_ProxyServerAuthenticationHost";
inline constexpr char kParam_ProxyServerAuthenticationPort[] = "Param_ProxyServerAuthenticationPort";
inline constexpr char kParam_ProxyServerAuthenticationDescription[] = "Param_ProxyServerAuthenticationDescription";
inline constexpr char kNoti_OnQuerySSOVanityUrl[] = "Noti_OnQuerySSOVanityUrl";
inline constexpr char kSSOVanityResultKey[] = "result";
inline constexpr char kSSOVanityURLKey[] = "ssoURL";
inline constexpr char kNoti_SignOut[] = "Noti_SignOut";
// Matching goes letter by letter, so the spelling Feteched has to stay the same wherever this text
// is used.
inline constexpr char kNoti_Feteched_SSO_Sites[] = "Noti_Feteched_SSO_Sites";
// Both the user-defaults key and the user-info key of the distributed
// notification.
inline constexpr char kLhInvalidVersionKey[] = "lhInvalidVersion";
// The one text here with spaces in it. It is matched whole, like the others, so the spaces and the
// capitals count.
inline constexpr char kBrontelOpenerUnsafeWarningNotification[] = "BrontelOpener unsafe warning notification";

// --- App events ------------------------------------------------------------------------

inline constexpr char kNoti_Login_CV[] = "Noti_Login_CV";
inline constexpr char kNoti_IPC_Web_Start_LaunchCall[] = "Noti_IPC_Web_Start_LaunchCall";
// Separate from Noti_SignOut and Noti_FB_IM_LogOut: an observer registered for one of the three is
// not called for the other two.
inline constexpr char kNoti_LogOut[] = "Noti_LogOut";
inline constexpr char kNoti_Login_FB_AuthPage_Ready[] = "Noti_Login_FB_AuthPage_Ready";
inline constexpr char kNoti_Login_FB_Login_Finished[] = "Noti_Login_FB_Login_Finished";
inline constexpr char kNoti_Login_IM[] = "Noti_Login_IM";
inline constexpr char kNoti_FB_RosterReady[] = "Noti_FB_RosterReady";
inline constexpr char kNoti_CV_Register[] = "Noti_CV_Register";
inline constexpr char kNoti_FB_IM_LogOut[] = "Noti_FB_IM_LogOut";
// Easily taken for Noti_Login_FB_AuthPage_Ready above, but it is a notification of its own and
// needs its own registration.
inline constexpr char kNoti_Login_FBPage_Ready[] = "Noti_Login_FBPage_Ready";
inline constexpr char kNoti_Login_FB_Cancel[] = "Noti_Login_FB_Cancel";
inline constexpr char kNoti_Setting_Changed[] = "Noti_Setting_Changed";
inline constexpr char kNoti_FB_IM_Reconnecting[] = "Noti_FB_IM_Reconnecting";
inline constexpr char kNoti_IPC_CallStatusChange[] = "Noti_IPC_CallStatusChange";
inline constexpr char kNoti_IPC_CallPListChange[] = "Noti_IPC_CallPListChange";
inline constexpr char kNoti_PT_NewVersionReady[] = "Noti_PT_NewVersionReady";
inline constexpr char kNoti_PT_AutoUpdate_CheckFailed[] = "Noti_PT_AutoUpdate_CheckFailed";
inline constexpr char kNoti_PT_Download_Progress_Updated[] = "Noti_PT_Download_Progress_Updated";
// A new version, a failed check and no new version have a name each, so code that waits on just
// one of them hears nothing when another is posted.
inline constexpr char kNoti_PT_No_NewVersion[] = "Noti_PT_No_NewVersion";
inline constexpr char kNoti_PT_OnSendFeedback[] = "Noti_PT_OnSendFeedback";
inline constexpr char kNoti_PT_OnGoogleWebAccessFail[] = "Noti_PT_OnGoogleWebAccessFail";
inline constexpr char kNoti_PT_BringMainFrameFront[] = "Noti_PT_BringMainFrameFront";
inline constexpr char kNoti_PT_Logout_With_Browser[] = "Noti_PT_Logout_With_Browser";
inline constexpr char kNoti_PT_Name_update[] = "Noti_PT_Name_update";
inline constexpr char kNoti_CalendarConfigReady[] = "Noti_CalendarConfigReady";
// Here the leading k belongs to the text: the value is "kNoti_PT_GenerateProfileUrl", whereas
// kNoti_CalendarConfigReady just above has the value "Noti_CalendarConfigReady". Removing the k to
// make the list look even would name a different notification. The next constant keeps its k too,
// as do a few in the later groups.
inline constexpr char kNoti_PT_GenerateProfileUrl[] = "kNoti_PT_GenerateProfileUrl";
inline constexpr char kNoti_PT_AddContact[] = "kNoti_PT_AddContact";

// --- Buddy and chat events --------------------------------------------------------

inline constexpr char kNoti_Buddy_Presence[] = "Noti_Buddy_Presence";
inline constexpr char kNoti_Buddy_Add[] = "Noti_Buddy_Add";
inline constexpr char kNoti_Buddy_Remove[] = "Noti_Buddy_Remove";
inline constexpr char kNoti_Buddy_Name[] = "Noti_Buddy_Name";
inline constexpr char kNoti_IM_Received[] = "Noti_IM_Received";
inline constexpr char kNoti_Buddy_Pic[] = "Noti_Buddy_Pic";
inline constexpr char kNoti_Buddy_Sort[] = "Noti_Buddy_Sort";
// The four Noti_IMCmd_ names differ only in their last word. The centre matches complete names,
// not prefixes, so a listener for all four needs four registrations.
inline constexpr char kNoti_IMCmd_Invitation[] = "Noti_IMCmd_Invitation";
inline constexpr char kNoti_IMCmd_Accept[] = "Noti_IMCmd_Accept";
inline constexpr char kNoti_IMCmd_Decline[] = "Noti_IMCmd_Decline";
inline constexpr char kNoti_IMCmd_Hangup[] = "Noti_IMCmd_Hangup";
inline constexpr char kNoti_ShareCall_Invitation[] = "Noti_ShareCall_Invitation";
inline constexpr char kNoti_IMLogin_Connecting[] = "Noti_IMLogin_Connecting";
inline constexpr char kNoti_IMLogin_Authenticating[] = "Noti_IMLogin_Authenticating";
inline constexpr char kNoti_IMLogin_Negotiating[] = "Noti_IMLogin_Negotiating";
inline constexpr char kNoti_IM_SubscriptionRequest[] = "Noti_IM_SubscriptionRequest";
// Stands beside the Add, Remove, Name, Pic and Sort names and does not include them; observing
// this one brings in none of those.
inline constexpr char kNoti_Buddy_Update[] = "Noti_Buddy_Update";
inline constexpr char kNoti_IM_SubscriptionUpdate[] = "Noti_IM_SubscriptionUpdate";
inline constexpr char kNoti_UpcomingMeetingReminder[] = "kNoti_UpcomingMeetingReminder";
// Keys of the reminder dictionary.
inline constexpr char kReminderTypeKey[] = "reminderType";
// One word away from kReminderTypeKey, and both are keys of the same dictionary, so a mix-up can
// return the other entry's value instead of nothing.
inline constexpr char kReminderActionTypeKey[] = "reminderActionType";
inline constexpr char kReminderIDKey[] = "reminderID";
// The constant says Reminder but the text does not: this entry is stored under "meetingLocation",
// while kReminderTimeKey is stored under "reminderTime".
inline constexpr char kReminderMeetingLocationKey[] = "meetingLocation";
inline constexpr char kReminderMeetingNumStrKey[] = "meetingNumStr";
inline constexpr char kReminderMeetingTitleKey[] = "meetingTitle";
inline constexpr char kReminderMeetingEncodedPasswordKey[] = "meetingEncodedPassword";
inline constexpr char kReminderTimeKey[] = "reminderTime";
// Not the same key as kPairingMeetingIDKey, whose text is plain "meetingID".
inline constexpr char kReminderVanityMeetingIDKey[] = "vanityMeetingID";

// --- Events from the meeting process ----------------------------------------------

inline constexpr char kNoti_InviteBuddyFromConference[] = "Noti_InviteBuddyFromConference";
inline constexpr char kParam_InviteBuddyMeetingID[] = "Param_InviteBuddyMeetingID";
inline constexpr char kParam_InviteBuddyWindowID[] = "Param_InviteBuddyWindowID";
// The meeting number and the meeting ID have separate keys; a reader cannot use one to fetch the
// other.
inline constexpr char kParam_InviteBuddyMeetingNumber[] = "Param_InviteBuddyMeetingNumber";
inline constexpr char kNoti_IPC_CallEnded[] = "Noti_IPC_CallEnded";
inline constexpr char kNoti_IPC_Web_Join[] = "Noti_IPC_Web_Join";
// Starts with a k, unlike Noti_IPC_Web_Join above, so the two are not related by prefix when logs
// or sources are searched.
inline constexpr char kNoti_IPC_Web_Join_In_SIP_Call[] = "kNoti_IPC_Web_Join_In_SIP_Call";
// The one keyed message from the meeting process the module acts on.
inline constexpr char kIPCSendFeedbackKey[] = "com.kelo.ipc.conf.event.sendmarlolikefeedback";
// Noti_IPC_ names also stand among the app events, for example Noti_IPC_Web_Start_LaunchCall. Look
// through both groups before adding one: two constants with equal text are a single notification
// to the centre.
inline constexpr char kNoti_IPC_Web_Start_No_Login[] = "Noti_IPC_Web_Start_No_Login";
inline constexpr char kNoti_IPC_Event_WebstartNeedForceUpdate[] = "Noti_IPC_Event_WebstartNeedForceUpdate";
inline constexpr char kNoti_IPC_ClaimHost[] = "Noti_IPC_ClaimHost";
inline constexpr char kNoti_PT_Set_SIP_Status[] = "kNoti_PT_Set_SIP_Status";
inline constexpr char kNoti_CalloutStatusChanged[] = "Noti_CalloutStatusChanged";
inline constexpr char kNoti_PT_URLAction_PBXCall_NoCapabiltite[] = "Noti_PT_URLAction_PBXCall_NoCapabiltite";

// --- Schedule events ------------------------------------------------------------------

inline constexpr char kNoti_PT_Schedule_Meeting[] = "Noti_PT_Schedule_Meeting";
inline constexpr char kNoti_PT_Update_Meeting[] = "Noti_PT_Update_Meeting";
inline constexpr char kNoti_PT_Delete_Meeting[] = "Noti_PT_Delete_Meeting";
inline constexpr char kNoti_PT_List_Meeting[] = "Noti_PT_List_Meeting";
inline constexpr char kNoti_PT_List_History[] = "Noti_PT_List_History";
inline constexpr char kNoti_H323CalloutStatusChanged[] = "Noti_H323CalloutStatusChanged";
inline constexpr char kNoti_PT_Personal_Meeting_Info_Updated[] = "Noti_PT_Personal_Meeting_Info_Updated";
// Differs from the name above only in ID against Info; they are posted and observed separately.
inline constexpr char kNoti_PT_Personal_Meeting_ID_Updated[] = "Noti_PT_Personal_Meeting_ID_Updated";
inline constexpr char kNoti_H323CalloutNodeIdChanged[] = "Noti_H323CalloutNodeIdChanged";
// Spelled Calout, with one l, while the notification names of this group have Callout. A search
// for either spelling misses the other.
inline constexpr char kParam_H323CaloutUserName[] = "Param_H323CaloutUserName";
inline constexpr char kParam_H323CaloutUserId[] = "Param_H323CaloutUserId";
inline constexpr char kNoti_OpenInviteSip[] = "Noti_OpenInviteSip";
inline constexpr char kNoti_PT_Get_Meeting_Detail[] = "Noti_PT_Get_Meeting_Detail";
inline constexpr char kNoti_PT_Get_Meeting_Invitation[] = "Noti_PT_Get_Meeting_Invitation";
inline constexpr char kNoti_OpenSSOLogin[] = "Noti_OpenSSOLogin";
inline constexpr char kNoti_OpenLoginUI[] = "Noti_OpenLoginUI";
inline constexpr char kNoti_PT_MeetingExtInfoChanged[] = "kNoti_PT_MeetingExtInfoChanged";
// Keys of the schedule-result dictionaries.
inline constexpr char kParam_PT_Scheduler_Result[] = "Param_PT_Scheduler_Result";
// The Param_PT_Scheduler_ keys do not name an operation, so a reader tells a scheduled meeting
// from an updated or deleted one by the notification's name, not by the key.
inline constexpr char kParam_PT_Scheduler_MeetingItem[] = "Param_PT_Scheduler_MeetingItem";
inline constexpr char kParam_PT_Scheduler_ErrorMessage[] = "Param_PT_Scheduler_ErrorMessage";
