#pragma once
// KXConfHelper: what the meeting's user interface asks about the meeting and
// its settings, answered from the meeting core (through KLConfHelper's
// accessors, fetched at the moment of use), the shared settings section of
// the common library's application context, the user defaults and the
// administrator policies. Every answer is read afresh; nothing is cached.
//
// A missing module object, core interface, sub-interface or user is never an
// error: queries answer NO, 0 or nil (empty) and commands do nothing, unless
// a query names another default. The two logs it writes for the core never
// carry the meeting's passwords, and the password queries hand them to the
// user interface without logging them.
//
// One process-wide instance (sharedConfHelper), without state; main thread
// only.

#include "ns/Geometry.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IRnxConfContext;
class IRnxConfMgrAPI;
class IRnxUser;
class IRnxUserList;
class IRnxAnnotationAPI;
class IRnxRecordAPI;
class IRnxShareAPI;
class IRnxVideoAPI;
class IRnxVideoSecondaryAPI;
class KXUserListVideoUserInfo;

namespace ns {
class Screen;
class Window;
}

// The section of the application context shared with the main-window module.
inline constexpr const char kKXConfSettingSection[] = "BrontelChat";

// Setting keys (booleans of the shared section).
inline constexpr const char kKeloEnterMaxWndWhenViewShare[] = "KeloEnterMaxWndWhenViewShare";
inline constexpr const char kKeloAccessibilityNotAllowAutoHidden[] = "KeloAccessibilityNotAllowAutoHidden";
inline constexpr const char kKeloShouldShowSharingWithSplitView[] = "KeloShouldShowSharingWithSplitView";
inline constexpr const char kKeloRemoteControlAlwaysShowToolbar[] = "KeloRemoteControlAlwaysShowToolbar";
inline constexpr const char kKeloEnableShow49WallViewKey[] = "KeloEnableShow49WallViewKey";
inline constexpr const char kKeloAutoCopyInvitationURL[] = "KeloAutoCopyInvitationURL";
inline constexpr const char kKeloEnableShareKeloWindows[] = "KeloEnableShareKeloWindows";
inline constexpr const char kKLEnableShowUserName[] = "KLEnableShowUserName";
inline constexpr const char kPTLoginStatusKey[] = "pt_login_status";

// Values of the application context outside the sections.
inline constexpr const char kOnPremVersionKey[] = "com.meeting.client.isonpremversion";
inline constexpr const char kOnPremFeatureValueKey[] = "ON_PREM_FEATURE_VALUE_DB";

// Administrator policies.
inline constexpr int32_t kPolicyDualMonitorMode = 24;
inline constexpr int32_t kPolicyFullScreenWhenViewShare = 25;
inline constexpr int32_t kPolicyFitSharedContentToWindow = 26;
inline constexpr int32_t kPolicyFullScreenWhenVideoStarts = 32;
inline constexpr int32_t kPolicyConfirmWhenLeave = 33;

// The pop-up tip request the main-window module shows.
inline constexpr const char kNotiConfPoppingUpTipRequest[] = "Noti_ConfPoppingUpTipRequest";
inline constexpr const char kParamConfPoppingUpTipName[] = "Param_ConfPoppingUpTipName";
inline constexpr const char kParamConfPoppingUpTipMessage[] = "Param_ConfPoppingUpTipMessage";
inline constexpr const char kParamConfPoppingUpTipType[] = "Param_ConfPoppingUpTipType";
inline constexpr const char kParamConfPoppingUpTipFBID[] = "Param_ConfPoppingUpTipFBID";

// The bridge pair telling the main-window module that the side-by-side
// share setting changed.
inline constexpr int kKXConfSplitViewBridgeType = 2;
inline constexpr int kKXConfSplitViewBridgeSubType = 15;

// getUserAudioType's answer when the user has no audio type.
inline constexpr int kNoAudioType = -1;
// Meeting commands (core slots 16 and 17).
inline constexpr int32_t kUserCommandPutInSilentMode = 42;
inline constexpr int32_t kUserCommandAdmitFromSilentMode = 43;
inline constexpr int32_t kConfCommandAllowRename = 92;
inline constexpr int32_t kConfCommandDisallowRename = 95;
// The sign-in status of a main window that is signed out.
inline constexpr int32_t kPTLoginStatusSignedOut = 99;
// The web domain: a setting of the shared section, else the deployment's.
inline constexpr const char kConfWebServerKey[] = "conf.webserver";
inline constexpr const char kDefaultProductDomain[] = "https://meeting.keloapp.example";

// Requests to the main-window module.
inline constexpr const char kNotiConfNotifyPTOpenSetting[] = "Noti_ConfNotifyPTOpenSetting";
inline constexpr const char kParamConfNotifyPTOpenSetting[] = "Param_ConfNotifyPTOpenSetting";
inline constexpr const char kNotiConfStartLoginWindow[] = "Noti_ConfStartLoginWindow";
inline constexpr const char kNotiConfRequestPTForceQuitting[] = "Noti_ConfRequestPTForceQuitting";

// A list of participants' ids, in display order; nullopt stands for nil (the
// core, or something else the list is built from, is missing).
using KXUserIDArray = std::optional<std::vector<int>>;
// User-info records; nullopt stands for nil.
using KXUserInfoArray = std::optional<std::vector<ns::Ref<KXUserListVideoUserInfo>>>;

// What stands in the logs for a meeting password.
inline constexpr const char kKXConfRedactedSecret[] = "******";

class KXConfHelper {
public:
    static KXConfHelper* sharedConfHelper();

    // --- Core access ---------------------------------------------------------

    IRnxConfMgrAPI* getConfAppAPI() const;
    IRnxConfContext* getConfContext() const;    // slot 101
    IRnxVideoAPI* getVideoApi() const;          // slot 78
    IRnxShareAPI* getSharingAPI() const;        // slot 79
    IRnxAnnotationAPI* getAnnotationAPI() const; // slot 80, with 0
    IRnxRecordAPI* getRecordingAPI() const;     // slot 81
    IRnxUserList* getUserList() const;          // slot 99
    // Null unless the core has a user list; then slot 67 with the id.
    IRnxUser* getUserByID(int userId) const;
    // My user (list slot 5), its id (user slot 13); 0 when missing.
    int getMyUserID() const;
    // The core's same-user test (status slot 13); NO when missing.
    bool isSameUser(int userA, int userB) const;
    // The same-user test of the id with my own; NO when anything is missing.
    bool isMyUserID(int userId) const;

    // --- Meeting state used by the settings ----------------------------------------

    // The core's share status is 2.
    bool isSendingSharing() const;
    // Core slot 34.
    bool isViewOnly() const;
    // That user's share source answers slot 16 (out value 0) non-zero.
    bool isReceivingSharingFromUser(int userId) const;
    // Video primary slot 22: the answer and the dual value 1.
    bool hasEnoughPerformanceForDualMonitor() const;
    // Video primary slot 26 with 1 in dual-monitor mode, else 0.
    bool hasEnoughPerformanceFor49WallView() const;

    // --- Roles, identity and per-user facts ------------------------------------

    bool amIHost() const;
    bool isSelfOriginalHost() const;
    bool hasHostInMeeting() const;
    bool isViewOnlyClientOnMMR() const;
    bool isMMRSupportViewOnlyClient() const;
    std::string getMyDisplayName() const;
    std::string getKeloIdByUserId(int userId) const;
    std::string getUserNameByID(int userId) const;
    bool isUserPicDownloaded(int userId) const;
    bool isUserSupportRemoteControlWithUserId(int userId) const;
    bool isUserRaiseHandById(int userId) const;
    bool canVideoMuteByHostById(int userId) const;
    // My user's co-host flag (user slot 38).
    bool amICoHost() const;
    // NO for an empty JID.
    bool isUserOriginalOrAltHostByJID(const std::string& jid) const;
    uint32_t getMyAttendeeID() const;
    // Share slot 106 with my id.
    bool isRemoteController() const;
    // Always NO: the core tells no such thing.
    bool canVideoUnmuteByHostById(int userId) const;
    // The low byte of the user's muted flag (user by core slot 67).
    bool isUserAudioMuted(int userId) const;
    // kNoAudioType unless the status object says (slot 9) that the user's
    // audio record is valid.
    int getUserAudioType(int userId) const;
    // NO when recording is disabled or for a room system or telephone user.
    bool canUserRecordById(int userId) const;
    static bool isFreewayUserIndex(int index) { return index == 1; }


    // --- Meeting kind, waiting room (silent mode) and companion modes ----------

    bool isWebinar() const;
    bool isMeetingSupportSilentMode() const;
    bool isSupportWaitingOnEntry() const;
    bool needRemindLoginWhenInWaitingRoom() const;
    bool needPromptGuestParticipantLoginWhenJoin() const;
    bool isInVideoCompanionMode() const;
    bool isDirectShareClient() const;
    bool isShareOnlyMeeting() const;
    bool isNoVideoMeeting() const;
    bool isE2EMeeting() const;
    bool isRequireEncryptionFor3rdEndpotins() const;
    bool isWebJoinFromTestMeeting() const;
    bool isMeetingExtInfoReady() const;
    bool isMeetingLocked() const;
    // NO for a view-only client without asking the context.
    bool isInSilentMode() const;
    bool isSilentModeEnabled4User(int userId) const;
    // NO when the user's slot 31 says the user is out of silent mode.
    bool isUserInSilentMode(int userId) const;
    // Holds the user in the waiting room (YES) or admits the user (NO).
    void switchSilentMode4User(int userId, bool action) const;
    void admitAllSilentUser() const;
    // The registry's silent-mode helper gives the on-hold menu.
    bool isUserOnHoldById(int userId) const;


    // --- Meeting facts (strings: empty when the core has none) -----------------

    std::string getMeetingNumber() const;
    std::string getJoinMeetingURL() const;
    // Puts the join URL on the general pasteboard, marked concealed and
    // transient: it may carry the meeting's passcode, and clipboard managers
    // must not keep it. False when the meeting has no URL.
    bool copyJoinMeetingURL() const;
    std::string getMeetingTopic() const;
    std::string getMeetingHostName() const;
    std::string getLoginHostName() const;
    std::string getTspMergeCode() const;
    std::string getMeetingPassword() const;
    std::string getRawMeetingPassword() const;
    std::string getH323Password() const;
    std::string getPhoneCallInNumber() const;
    std::string getTollFreeNumber() const;
    bool isTspEnabled() const;
    bool isNotSupportTelephony() const;
    int getMeetingDuration() const;
    int getMaxMeetingParticipantCount() const;
    int getUserCount() const;
    int getPanelistUserCount() const;
    int getViewOnlyUserCount() const;
    int getViewOnlyTelephoneUserCount() const;
    bool existsPureCallInUsers() const;
    bool needShowAttendeeNumber() const;
    bool isSupportConfidentialWaterMarker() const;
    std::string getConfidentialWaterMarker() const;
    // The meeting number grouped with hyphens; empty without a number.
    std::string getFormattedMeetingNumber() const;
    // NO for empty text.
    bool isLegalConfNumber(const std::string& number) const;
    std::string getWebinarRegisterURL() const;
    std::string getActiveSpeackName() const;
    uint32_t getActiveVideoID() const;
    std::string getCustomInviteURL() const { return {}; }
    bool isWatermarkEnable() const { return false; }
    // The shared section's "conf.webserver" when set, else the built-in
    // domain; nothing without the application context.
    std::optional<std::string> getProductDomain() const;


    // --- Sharing and annotation ------------------------------------------------

    bool isReceivingSharing() const;
    bool isShareLocked() const;
    bool isAutoStartShare() const;
    bool isSendingComputerAudio() const;
    bool isReceivingComputerAudio() const;
    bool isSharingWhiteboard() const;
    // The meeting window shows a received share.
    bool isReceivingSharing2MainWnd() const;
    // The core's answer; *paused (when given) receives its flag.
    bool isSharePaused(bool* paused) const;
    // The name of who sends the received share; empty for none.
    std::string getSharingSenderScreenName() const;
    // The application's window of the whiteboard's number; null for none.
    ns::Window* getWbContentWindow() const;
    bool isAble2HideSystemCursor() const;
    // The second-monitor window shows a received share.
    bool isReceivingSharing2AuxWnd() const;
    // The floating videos stand in for the window's own: the meeting window
    // is in full screen, or I send a share that leaves the window out of
    // sight (the second window's state decides in dual-monitor mode).
    bool isFloatingVideoMode() const;
    // The floating videos hide for a share sent, or received in full screen,
    // when nobody sends video or projector mode (or the host's layout that a
    // view-only attendee follows) says so.
    bool shouldHideFloating4ProjectorMode() const;


    // --- Video modes -----------------------------------------------------------

    // The module's own borderless full screen instead of the system's: NO in
    // this client.
    bool useOwnFullScreenMode() const { return false; }
    // The meeting window went to another screen size (full screen entered or
    // left). Nothing here depends on the window's screen: the answers above
    // read it when asked, so nothing is kept to refresh.
    void notifyConfWindowScreenChanged() {}

    bool isLeadMode() const;
    bool amISpotlightSelf() const;
    bool isWallViewEnable180P() const;
    bool isNoOneSendingVideo() const;
    bool canSendMyVideo() const;
    bool canReceiveVideo() const;
    bool shouldShowVideoUIDirectlyBeforeMeetingReady() const;
    bool isAttendeeVideoControlActive() const;
    bool isAttendeeVideoControlWall() const;
    bool isAttendeeVideoControlFollow() const;
    bool needShowBandWidthLimit() const;
    bool isEnableBandWidthLimit() const;
    bool isSpotlightVideoByUserId(int userId) const;
    void spotlightUserById(int userId, bool shouldSpotlight) const;
    // Pinned in the main, the second window.
    bool isUserLocked(int userId) const;
    bool isUserLockedFor2ndScreen(int userId) const;
    uint32_t getSelectedUser() const;
    uint32_t getSelectedUserFor2ndScreen() const;
    void enableDualMonitor() const;
    // Video primary slot 22: the answer and the gallery value 1.
    bool hasEnoughPerformanceForWallView() const;
    // The next three answer NO for a view-only client; the first and last
    // YES without the video interface.
    bool isShowNoVideoUser() const;
    bool isMandatoryShowNoVideoUser() const;
    bool isShowMySelfVideo() const;
    bool isBandWidthLimitSendVideo() const;
    bool isBandWidthLimitReceiveVideo() const;
    // The meeting window's thumbnail strip may show: not in companion,
    // minimal-video, gallery or silent mode, with other users' video to show
    // and a meeting style that shows videos.
    bool canShowThumbnailVideoList() const;
    // While one is held (they nest), canShowThumbnailVideoList keeps its
    // first answer: one layout question asks it several times over, and
    // nothing it reads changes while the question is worked out.
    class ThumbnailListAnswerHold {
    public:
        ThumbnailListAnswerHold() { ++thumbnailListHolds_; }
        ~ThumbnailListAnswerHold()
        {
            if (--thumbnailListHolds_ == 0)
                heldThumbnailListAnswer_.reset();
        }
        ThumbnailListAnswerHold(const ThumbnailListAnswerHold&) = delete;
        ThumbnailListAnswerHold& operator=(const ThumbnailListAnswerHold&) = delete;
    };
    // Outside full screen, hidden while a share is shown beside the videos.
    bool shouldHideThumbnailVideoList() const;
    // The far-end camera control's repeat interval.
    static int getFECCContinueIntervalInMS() { return 330; }


    // --- Recording, chat, captions, audio and other options --------------------

    bool canRecord() const;
    bool amIRecordingNow() const;
    bool isMeetingRecording() const;
    bool isRecording() const;
    bool isRecordDisabled() const;
    bool isChatOff() const;
    bool isPrivateChatOff() const;
    bool isChatCopyEnabled() const;
    bool canSaveChat() const;
    bool isFileTransferEnabled() const;
    bool canShowCCButton() const;
    bool isCanSaveClosedCaption() const;
    bool isFeedbackOff() const;
    bool isAllowAttendeeRaiseHand() const;
    bool isAllowParticipantRename() const;
    bool isAllowParticipantRenameEnabled() const;
    bool isAllowUserRejoinAfterRemove() const;
    bool isAllowMessageAndFeedbackNotify() const;
    bool isMessageAndFeedbackNotifyEnabled() const;
    bool isAudioSessionOff() const;
    bool isDisableAudioForInSipCall() const;
    bool isTurnoffComputerAudioInSipCall() const;
    bool isAudioForceDisabled() const;
    bool isAutoShowJoinAudioDialogEnabled() const;
    bool isAudioWatermarkEnabled() const;
    bool isEnableWebAttentionTrack() const;
    // The user switched push-to-talk on (its in-application shortcut).
    bool isEnablePushToTalk() const;
    unsigned char getAttendeeChatPriviledge() const;
    void setAllowParticipantRename(bool allow) const;
    // YES without the core; the setters write only what is not yet set.
    bool isConnectVOIPTIPDone() const;
    void setConnectVOIPTIPDone() const;
    bool isSelectAuduioDeviceDone() const;
    void setSelectAuduioDeviceDone() const;
    bool isEnableConfAttentionTrack() const;
    // Host, co-host or the moderator of my breakout session.
    bool isEnableUpdatePanelistAttentionTrack() const;
    // In a webinar: those, and anyone who is not a view-only client.
    bool isEnableUpdateAttendeeAttentionTrack() const;
    // The main window's sign-in: an account and a status other than 99.
    bool isPTLogin() const;

    // --- User lists --------------------------------------------------------------------

    // The other users that the lists show: not left out by the core, not
    // held in the waiting room and, outside a breakout session, not in a
    // breakout meeting. 0 without the core, the user list, my user or the
    // status object.
    int getVideoUserListCountWithoutMyself() const;
    // Whether that count is at least 1, found without walking the whole
    // list (layout asks it on every speaker change).
    bool hasVideoUserOtherThanMyself() const;

    // The lists below are built afresh from the core's participant list at
    // each call; a user is listable when the core does not leave it out
    // (user slot 27), it is not held in the waiting room and, outside a
    // breakout session, it is not in a breakout meeting. "Without video"
    // means not sending video.

    // A snapshot of the user's facts; null when the core does not know it.
    ns::Ref<KXUserListVideoUserInfo> getUserInfoByID(int userId) const;
    ns::Ref<KXUserListVideoUserInfo> getMyUserInfo() const;
    // The records of getChatUserListInfo, then mine.
    std::vector<ns::Ref<KXUserListVideoUserInfo>> getUsersArray() const;
    KXUserIDArray getChatUserListID() const { return generateVideoListWithoutMyself(); }
    // A record per id of generateVideoListWithoutMyself (ids without one are
    // skipped).
    KXUserInfoArray getChatUserListInfo() const;
    // Listable users other than me; nil without the core interface, the user
    // list, my user or the status object.
    KXUserIDArray generateVideoListWithoutMyself() const;
    // The same without telephone-only users.
    KXUserIDArray generateVideoListWithoutPureCallInAndMyself() const;
    // The same without telephone-only users and room systems.
    KXUserIDArray getUserIDListWithoutMyself() const;
    // Listable users without video, me included; 0 without the core
    // interface, the user list or the status object.
    int getNoVideoUserCount() const;
    // One user as getNoVideoUserCount counts them; NO for null.
    bool isListedWithoutVideo(IRnxUser* user) const;
    // Records of the core's remote-control list (me included) that are not
    // held in the waiting room and pass the breakout test; nil without that
    // list.
    KXUserInfoArray getCanRemoteControlUserList() const;
    // The size of getVideoUserList(0).
    long long getCountOfVideoUserList() const;
    // The strip's users: me and the others, ordered with the active user;
    // only me while the single other user fills the big view; nil while in
    // the waiting room or alone with the window showing video.
    KXUserIDArray getVideoUserList(int activeId) const;
    KXUserIDArray getVideoUserListWithActiveId(int activeId, bool shouldShowNoVideoUser, bool showSelf) const;
    // My id first, then the other users (telephone-only users only with the
    // flag).
    KXUserIDArray getWallViewUserListWithPureCallInUser(bool withPureCallInUser) const;
    // The gallery's users; I am second when shown. Never empty except for a
    // view-only client: alone, I am the whole list.
    KXUserIDArray getWallViewUserListShowPureCallInUser(bool showPureCallInUser, bool showNoVideoUser,
                                                        bool showSelf) const;
    // The first entry stays first; users the core does not know drop out;
    // users graded above 5 go after the others; in a list of five or more
    // the active user (unless me) goes last.
    KXUserIDArray orderVideoUsers(const KXUserIDArray& list, int activeId) const;
    // Whether orderVideoUsers puts the active user last in a list of that
    // many: five or more, the user known and not me, sending video unless
    // users without video are shown, and while a share is on only in
    // dual-monitor mode.
    bool shouldMoveActiveVideoUserLast(size_t count, int activeId) const;
    // The preferred user first while a share is received; else unchanged.
    KXUserIDArray sortUserListArray(const KXUserIDArray& list, int preferredId) const;
    // The spotlighted participant while spotlight mode is on; null otherwise.
    ns::Ref<KXUserListVideoUserInfo> getSpotlightVideoUser() const;
    // The first participant pinned in the main window; null for none.
    ns::Ref<KXUserListVideoUserInfo> getLockedUser() const;

    // --- Settings of the shared section ----------------------------------------------

    bool isSettingValueExistForKey(const std::string& key) const;
    // NO for an empty key, a key that does not exist or a missing context;
    // else YES when the read succeeds and the value is exactly 1.
    bool getBoolSettingValueForKey(const std::string& key) const;
    void setSettingBoolValueForKey(const std::string& key, bool value) const;
    // The out value is written only on success.
    bool getIntSettingValueForKey(const std::string& key, int* value) const;
    void setSettingIntValueForKey(const std::string& key, int value) const;
    // Success only for a non-empty text; the out value is written only then.
    bool getStringSettingValueForKey(const std::string& key, std::string* value) const;
    // Nothing for an empty key or value: a stored value cannot be cleared here.
    void setSettingStringValueForKey(const std::string& key, const std::string& value) const;
    // Plain user defaults.
    ns::Value getSavedValueForKey(const std::string& key) const;
    // Nothing when the value is nil or the key empty; else stored and synchronised.
    void savedValue(const ns::Value& value, const std::string& key) const;

    // --- Preferences and policies ------------------------------------------------------

    bool isAutoMaxWindowWhenViewShare() const;
    bool isAccessibilityNotAllowAutoHidden() const;
    bool shouldShowSharingWithSplitView() const;
    // Writes the setting, then tells the main-window module (bridge 2, 15).
    void setShouldSharingWithSplitView(bool value) const;
    bool isKeloRemoteControlAlwaysShowToolbar() const;
    void setKeloRemoteControlAlwaysShowToolbar(bool value) const;
    bool shouldToolbarAlwaysBeShowing() const;
    bool isEnable49WallView() const;
    bool shouldAutoCopyInvitationURL() const;
    bool isEnabledShareKeloWindows() const;
    bool isAlwaysShowUserName() const;
    bool retrievePTLoginStatus() const;
    bool isEnabledDualMonitorMode() const;
    bool isAutoFullscreenWhenStartingConferenceVideo() const;
    bool isAutoFullscreenWhenViewShare() const;
    bool isAutoFit2Window4ViewingSharing() const;
    bool isConfirmWhenLeave() const;
    // NO when nothing can be read.
    bool isOnPremVersion() const;
    // YES when nothing can be read.
    bool isSupportScheduleMeeting4OnPrem() const;

    // --- Logs written for the core -------------------------------------------------------

    // Core slot 193 with (category, action, parameter); empty arguments pass
    // empty strings. Nothing without the core interface.
    void logClientAction(const std::string& category, const std::string& action, const std::string& param) const;
    // Core slot 37 with (category, content); nothing for an empty category or
    // without the core interface.
    void writeMonitorLog(const std::string& category, const std::string& content) const;
    // The text with every current meeting password replaced.
    std::string redactMeetingSecrets(std::string text) const;

    // --- Pop-up tips -------------------------------------------------------------------------

    // Posts now on the default centre, with no object.
    void postMessage(const std::string& name, const ns::Dict& dict) const;
    // Asks the main-window module to pop up a tip; absent parts are left out
    // of the request, the type is always in it.
    void poppingUpConfTipName(const std::optional<std::string>& name, const std::optional<std::string>& message,
                              int type, const std::optional<std::string>& FBID) const;
    // The same, except while this client sends a share.
    void requestPoppingUpConfTipName(const std::optional<std::string>& name,
                                     const std::optional<std::string>& message, int type,
                                     const std::optional<std::string>& FBID) const;

    // --- Windows, displays and the system version (KXConfHelperWindows.cpp) ---------------
    // Window ids are window-server numbers; rects from the window list are in
    // its global coordinates (origin top left of the main display), rects of
    // windows and screens in screen coordinates. A closed, foreign or unknown
    // window gives NO, 0 or the zero rect.

    // The window's 32-bit integer value under the key; NO when the window or
    // the key is missing or the value is not a number.
    bool getWindowProperty(uint32_t windowId, const std::string& key, int* outValue) const;
    // The window's bounds; the zero rect (answer unchanged) while it is off
    // screen. NO when the window or its bounds cannot be had.
    bool getWindowBounds(uint32_t windowId, ns::Rect* outRect) const;
    ns::Rect getWindowFrameFromWindowId(uint32_t windowId) const;
    // The owner's process id; 0 when unknown.
    int getProcessIDByWindowID(uint32_t windowId) const;
    // Owned by this process or by the main-window module's process.
    bool isCurrentProcessWindow(uint32_t windowId) const;
    // The number is a window on screen in any application.
    bool isValidWindowID(long long windowNumber) const;
    // The first of at most 4 displays the window's bounds overlap; 0 for none.
    uint32_t getDisplayIdFromWindow(uint32_t windowId) const;
    ns::Rect getDisplayRectfromWindow(uint32_t windowId) const;
    // While I send: the frame of the screen I share; else the meeting
    // window's frame. The zero rect when there is none.
    ns::Rect getInitialReferenceRect() const;
    // A rect of the window's size (zero for null) centred on that reference.
    ns::Rect calcWindowInitialRect(const ns::Window* window) const;
    // The meeting window or the second window, whichever shows the user's
    // received share; null for none or an id below 1.
    ns::Window* getRecvShareWindowWithUserId(int userId) const;
    // The screen of the shared camera's window; null without one.
    ns::Ref<ns::Screen> getShareCameraScreen() const;
    float getTitleBarHeightWithStyleMask(int styleMask) const;
    // The meeting window is in full screen.
    bool isFullscreen() const;
    // The minor number of the system version (10.x gives x).
    long long getSystemVersion() const;
    bool isMacOSYosemiteOrLater() const;
    bool isMacOSLionOrLater() const;
    // The system's version against a dotted version text, by its first three
    // numbers; NO when the system's version is unknown.
    bool isSystemVersionOlderThan(const std::string& version) const;
    // Asks the main-window module to open its settings at a page (1 audio,
    // 2 video, 3 feedback, 4 recording, 5 account, 6 statistics, 7 virtual
    // background, 8 notifications, 9 accessibility, else general).
    void notifyPTOpenMediaSetting(int page) const;
    void notifyPTStartLoginWindow() const;
    void forceQuittingPTAndConference() const;
    // Nothing listens for this any more.
    void notifyConfWindowScreenChanged() const {}

private:
    bool workOutThumbnailVideoList() const;
    static inline int thumbnailListHolds_ = 0;
    static inline std::optional<bool> heldThumbnailListAnswer_;
    // Other participants who count for the video lists; the first one only
    // when stopAtFirst.
    int countVideoUsersOtherThanMyself(bool stopAtFirst) const;
    // The read of a boolean in the shared section, without the existence test.
    bool readBoolSetting(const std::string& key) const;
    static bool queryBooleanPolicy(int32_t policyId);
    // The secondary part of the video interface; null without it.
    IRnxVideoSecondaryAPI* videoSecondary() const;
};
