/*
 * Gives posting and observing code one shared set of strings, plus the integer pairs for bridge
 * events. The text is what identifies a notification: ConfUIDelayCallCMD, for one, copies the name
 * into a std::string before posting it, so the address of an array carries no meaning. The
 * constants hold no changing state and need no order of calls; inline lets several sources include
 * the header and still share one definition of each.
 */
#pragma once
// The notifications the meeting core's callbacks post (CCVConfUI), with
// their parameter keys, spelled as the features that observe them expect.

inline constexpr const char kNotiInvitationSent[] = "Noti_Invitation_Sent";
inline constexpr const char kNotiConfWaitingID[] = "Noti_Conf_WaitingID";
inline constexpr const char kNotiConfShowWaitingUIBeforeMeeting[] = "Noti_Conf_showWaitingUIBeforeMeeting";
inline constexpr const char kNotiConfStart[] = "Noti_ConfStart";
inline constexpr const char kNotiConfReady[] = "Noti_ConfReady";
inline constexpr const char kNotiSilentModeChanged[] = "Noti_Silent_Mode_Changed";
inline constexpr const char kNotiConfFail[] = "Noti_ConfFail";
inline constexpr const char kNotiConfLeave[] = "Noti_ConfLeave";
inline constexpr const char kNotiUserActiveShare[] = "Noti_User_ActiveShare";

inline constexpr const char kNotiChatOnMessage[] = "Noti_Chat_OnMessage";
// The three file names from here on begin with kNoti_ inside the text, while the message name
// above begins with Noti_. A name put together from a common prefix would therefore not match
// these.
inline constexpr const char kNotiChatFileSended[] = "kNoti_chat_fileSended";
inline constexpr const char kNotiChatFileProgressUpdate[] = "kNoti_chat_fileProgressUpdate";
inline constexpr const char kNotiChatFileStateChange[] = "kNoti_chat_fileStateChange";
// These five keys are bare words, without the Param_ prefix of the meeting-info keys further down,
// so a reader of the parameters has to look them up exactly as written.
inline constexpr const char kChatParamMessageID[] = "messageID";
inline constexpr const char kChatParamResult[] = "result";
inline constexpr const char kChatParamRatio[] = "ratio";
inline constexpr const char kChatParamCompleteSize[] = "completeSize";
inline constexpr const char kChatParamBitPerSecond[] = "bitPerSecond";

// Slots 40 to 42 index this table.
inline constexpr const char kNotiUnknow[] = "Noti_Unknow";
// Each name is a constant of its own and not an array element, so its place in this list gives it
// no number; an index reaches a name only through code that lists the constants in order.
inline constexpr const char kNotiSharedWindowClosed[] = "Noti_Shared_Window_Closed";
inline constexpr const char kNotiSharedWindowPaused[] = "Noti_Shared_Window_Paused";
inline constexpr const char kNotiSharedWindowResumed[] = "Noti_Shared_Window_Resumed";
inline constexpr const char kNotiSharedScreenDisconnected[] = "Noti_Shared_Screen_Disconnected";
inline constexpr const char kNotiSharedCaptureProcessQuit[] = "Noti_Shared_Capture_Process_Quit";
inline constexpr const char kNotiAnnotationRootWindowChanged[] = "Noti_Annotation_RootWindow_Changed";
inline constexpr const char kNotiAnnotationToolChanged[] = "Noti_Annotation_Tool_Changed";
inline constexpr const char kNotiAnnotationUndoRedoChanged[] = "Noti_Annotation_UndoRedo_Changed";
inline constexpr const char kNotiAnnotationImprintChanged[] = "Noti_Annotation_Imprint_Changed";
inline constexpr const char kNotiAnnotationWhiteboardWindowStateChanged[] =
    "Noti_Annotation_Whiteboard_WindowState_Changed";
inline constexpr const char kNotiAnnotationWhiteboardAutoSave[] = "kNoti_Annotation_Whiteboard_Auto_Save";
// Differs from the text of kNotiConfParam2 further down, which is Noti_Conf_Param2; a value stored
// under one key is not found under the other.
inline constexpr const char kConfNotifyParam2Key[] = "param2";

inline constexpr const char kNotiConfConfirmMeetingInfo[] = "Noti_Conf_ConfirmMeetingInfo";
inline constexpr const char kNotiConfConfirmPasswordValidateResult[] = "Noti_Conf_ConfirmPasswordValidateResult";
inline constexpr const char kNotiConfConfirmMeetingStatus[] = "Noti_Conf_ConfirmMeetingStatus";
inline constexpr const char kNotiConfConfirmVanityURLSelect[] = "Noti_Conf_ConfirmVanityURLSelect";
inline constexpr const char kParamConfResult[] = "Param_Conf_Result";
inline constexpr const char kParamConfHasPassword[] = "Param_Conf_HasPassword";
inline constexpr const char kParamConfHasScreenName[] = "Param_Conf_HasScreenName";
inline constexpr const char kParamConfNeedWait[] = "Param_Conf_NeedWait";
inline constexpr const char kParamConfCanJoinNow[] = "Param_Conf_CanJoinNow";

inline constexpr const char kNotiQAWebinarNeedRegister[] = "Noti_QA_Webinar_Need_Register";
inline constexpr const char kNotiMyVideoDeviceRunStarted[] = "Noti_MyVideoDeviceRunStarted";
inline constexpr const char kNotiVideoVirtualBkImageDidDownloaded[] = "Noti_VideoVirtualBkImageDidDownloaded";
inline constexpr const char kNotiConfParam[] = "Noti_Conf_Param";
inline constexpr const char kNotiConfParam2[] = "Noti_Conf_Param2";
// The text starts with kNoti_, unlike the two before it. Adding a 3 to the text of kNotiConfParam
// gives Noti_Conf_Param3, which is not this value, so use the constant and do not build the key.
inline constexpr const char kNotiConfParam3[] = "kNoti_Conf_Param3";

inline constexpr const char kNotiPTLoginSuccess[] = "Noti_PT_LoginSuccess";
inline constexpr const char kParamPTLoginSuccessKeloID[] = "Param_PT_LoginSuccess_KeloID";
inline constexpr const char kParamPTLoginSuccessUserName[] = "Param_PT_LoginSuccess_UserName";
inline constexpr const char kParamPTLoginSuccessSNSID[] = "Param_PT_LoginSuccess_SNSID";
inline constexpr const char kParamPTLoginSuccessSNSType[] = "Param_PT_LoginSuccess_SNSType";

// The application delegate's check for an IT-managed update before leaving.
inline constexpr const char kLeaveMeetingCheckITUpdate[] = "leaveMeetingCheckITUpdate";
// The text of the tip after a failed call to a room system.
inline constexpr const char kFailedToCallText[] = "Failed to Call";

// Bridge events to the main-window module.
inline constexpr int kBridgeTypeShowJoinMeeting = 5;
// A sub-type has a meaning only together with its type: 9 is the sub-type here but the type of the
// cloud-recording event below. The pairs are 5 with 9 and 9 with 12, and swapping or mixing their
// halves names another event.
inline constexpr int kBridgeSubTypeShowJoinMeeting = 9;
inline constexpr int kBridgeTypeCloudRecordingStorage = 9;
inline constexpr int kBridgeSubTypeCloudRecordingStorage = 12;
