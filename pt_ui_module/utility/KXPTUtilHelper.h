#pragma once
// KXPTUtilHelper: the module's shared utility helper (sharedHelper). Apart
// from the partner sign-in states it hands out, it keeps no state: every
// method reads or writes a common-library store, calls one core operation,
// posts a notification or computes from its arguments, so a setting written
// through it is visible to the next read at once. A missing store or core
// interface is never an error: reads answer their defaults and writes are
// skipped. Main thread only.
//
// Module settings live in section "BrontelChat" of the application context
// and "KeloChat" of the property store; booleans are stored as integers and
// count as set only when they equal 1.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class AttributedString;
class Color;
class Font;
enum class TextAlignment : int;
}
class ICVPTAppAPI;
class IRnxConfContext;
class IRnxConfMgrAPI;
class KLAudioCountryInfo;

// Sections, keys and notification literals the helper owns.
namespace KXPTUtilKeys {
inline constexpr const char kSettingsSection[] = "BrontelChat";
inline constexpr const char kPropSection[] = "KeloChat";

inline constexpr const char kEnableDualMonitor[] = "KLEnableDualMonitor";
inline constexpr const char kMicSpeakerMuteOnEntry[] = "KLMicSpeakerMuteOnEntry";
inline constexpr const char kFitWindow4ViewingSharing[] = "AutoFitWindow4ViewingSharing";
inline constexpr const char kAutoFullscreenWhenStartingVideo[] = "AutoFullscreenWhenStartingVideo";
inline constexpr const char kEnableShareRecordFile[] = "KLEnableShareRecordFile";
inline constexpr const char kEnableShowUserName[] = "KLEnableShowUserName";
inline constexpr const char kPTLoginStatus[] = "pt_login_status";
inline constexpr const char kUseSystemNotification[] = "KeloUseSystemNotification";
inline constexpr const char kDualMonitor[] = "KeloDualMonitor";
inline constexpr const char kWebServer[] = "conf.webserver";
inline constexpr const char kHalcyraAPIServer[] = "conf.server.halcyraapi";
inline constexpr const char kGeneralSettings[] = "com.kelo.pt.settings.general";
inline constexpr int32_t kGeneralSettingsMuteOnEntryBit = 0x2000;
inline constexpr const char kEnableRemindMeetingTime[] = "com.kelo.conf.enable.remind.meeting.time";
inline constexpr const char kThresholdToRemindMeetingTime[] = "com.kelo.conf.threshold.to.remind.meeting.time";
inline constexpr int32_t kDefaultReminderMinutes = 5;
inline constexpr const char kSettingsAccountAppeared[] = "KLSettingsAccountAppeared";
inline constexpr const char kShouldAutoLogin[] = "ShouldAutoLogin";
// Global keys of the application context.
inline constexpr const char kIsOnPremVersion[] = "com.meeting.client.isonpremversion";
inline constexpr const char kOnPremFeatureValue[] = "ON_PREM_FEATURE_VALUE_DB";

// User-defaults keys of the language choice.
inline constexpr const char kUserSelectLanguage[] = "User Select Language Identify";
inline constexpr const char kFollowSystemLanguage[] = "follow system language";
inline constexpr const char kAppleLanguages[] = "AppleLanguages";

inline constexpr const char kNotiPTNotifyConferenceProcessID[] = "Noti_PTNotifyConferenceProcessID";
inline constexpr const char kParamPTNotifyConferenceProcessID[] = "Param_PTNotifyConferenceProcessID";
inline constexpr const char kNotiPTForceToLeaveCurConf[] = "Noti_PTForceToLeaveCurConf";
inline constexpr const char kNotiPTAskConfToLeaveBeforeTerm[] = "Noti_PTAskConfToLeaveBeforeTerm";
inline constexpr const char kParamPTAskConfForLeaveNeedConfirm[] = "Param_PTAskConfForLeaveNeedConfirm";
inline constexpr const char kNotiConfPoppingUpTipRequest[] = "Noti_ConfPoppingUpTipRequest";
inline constexpr const char kParamConfPoppingUpTipName[] = "Param_ConfPoppingUpTipName";
inline constexpr const char kParamConfPoppingUpTipMessage[] = "Param_ConfPoppingUpTipMessage";
inline constexpr const char kParamConfPoppingUpTipType[] = "Param_ConfPoppingUpTipType";
} // namespace KXPTUtilKeys

class KXPTUtilHelper : public ns::Object {
public:
    static KXPTUtilHelper* sharedHelper();

    KXPTUtilHelper();
    ~KXPTUtilHelper() override;

    // Does nothing; kept for symmetry with the other helpers.
    void cleanUp() {}

    // --- Core access ----------------------------------------------------------------

    // The core app interface held by the app-sink object; null when absent.
    static ICVPTAppAPI* getDARavApi();
    static ICVPTAppAPI* getptAppAPI() { return getDARavApi(); }
    // The core meeting interface held by the app-sink object; null when absent.
    static IRnxConfMgrAPI* getConfApi();
    // The current meeting's context; null without the meeting interface.
    static IRnxConfContext* getConfContext();

    // --- Generic settings (section "BrontelChat") ------------------------------------

    // True only when the boolean reads as 1.
    bool getSettingsItemValueForKey(const std::string& key);
    bool existsSettingsItemValueForKey(const std::string& key);
    // Empty keys are never written.
    void setSettingsItemBoolValueForKey(const std::string& key, bool value);
    // -1 when the store is missing or the read fails.
    int32_t getSettingsItemIntValueForKey(const std::string& key);
    void setSettingsItemIntValueForKey(const std::string& key, int32_t value);

    // --- Named settings ---------------------------------------------------------------

    void setEnableDualMonitorMode(bool enable);
    void setFitWindow4ViewingSharing(bool enable);
    void setAutoFullscreenWhenStartingConferenceVideo(bool enable);
    void setEnableShareRecordFile(bool enable);
    void setEnableShowUserName(bool enable);
    void savePTLoginStatus(bool signedIn);
    bool isEnableShareRecordFile();
    bool isEnableShowUserName();
    bool isUseSystemNotification();
    // Writes the switch and bit 0x2000 of the general settings mask; needs
    // both stores, else does nothing.
    void setEnableMuteOnEntry4MicAndSpeaker(bool enable);
    // The upcoming-meeting reminder (property store).
    bool queryHasDefaultKeyValue();
    bool queryUpcomingMeetingAlertEnable();
    // 0 before the reminder switch was ever saved; 5 when only the switch is.
    int32_t queryUpcomingMeetingReminderTime();
    void saveReminderMeetingTime(int32_t minutes, int32_t enableState);
    // NRV edition only.
    void setSettingsAccountAutoAppeared();
    bool needsSettingsAccountAutoAppeare();

    // --- Notifications --------------------------------------------------------------

    // Posts through the default queue as soon as possible, coalescing on name
    // and sender in the default, modal-panel and event-tracking modes; never
    // reaches observers before it returns.
    void postMessage(const std::string& name, ns::Dict dict);
    void notifyConferenceAboutPTProcessID();
    // Cancels a direct share first, then tells the meeting module to leave.
    void forceLeavingCurrentConference();
    void forceConferenceQuiteBeforePTQuitting();
    // A tip request for the event centre; a nil name or message is left out.
    void requestPoppingUpTipName(const std::optional<std::string>& name, const std::optional<std::string>& message,
                                 int32_t type);
    // Handed to the meeting module's audio manager over the bridge; nothing
    // for an empty message or without the meeting module's data object.
    void requestPoppingUpTipForAudio(const std::string& message, uint32_t type);

    // --- Windows ----------------------------------------------------------------------

    static constexpr int kOwnFullScreenPopUpLevel = 27;
    static constexpr int kPopUpLevel = 8;
    bool isOwnFullScreenMode() const { return true; }
    int getPopUpWindowLevel() const { return isOwnFullScreenMode() ? kOwnFullScreenPopUpLevel : kPopUpLevel; }

    // --- Language ---------------------------------------------------------------------

    // The user's choice, else the first system language; nil when neither.
    std::optional<std::string> getCurrentLanguage();
    // 1 English (and any other), 2 simplified and 3 traditional Chinese, 4
    // Italian, 5 French, 6 German, 7 Spanish, 8 Japanese, 9 Portuguese, 10 Russian.
    int getCurrentLanguageIdentifer();
    std::string getCurrentLanguageCodeForWebService();

    // --- Text, lists and validation -----------------------------------------------------

    // Null for a nil string.
    ns::Ref<ns::AttributedString> hyperlinkFromString(const std::optional<std::string>& string, const std::string& url);
    // "10#th floor": "10", then "th" as superscript, then " floor"; null
    // without a "#". Fewer than two characters after the "#" are all taken.
    ns::Ref<ns::AttributedString> getSupscriptString(const std::string& text, ns::TextAlignment alignment,
                                                      const ns::Ref<ns::Font>& labelFont,
                                                      const ns::Ref<ns::Font>& scriptFont,
                                                      const ns::Ref<ns::Color>& color);
    // The locale's name for the country, else the code; nil for nil.
    std::optional<std::string> getCountryNameByCode(const std::optional<std::string>& code);
    bool isExistedInAnotherList(const std::string& string, const std::vector<std::string>& anotherList);
    bool isValidDomainName(const std::string& string);
    // True when a ";"-separated part, trimmed of white space and line ends,
    // is neither empty nor a valid domain.
    bool checkDomainsError(const std::string& domains);
    // True when a non-empty address is not a valid e-mail address.
    bool checkAlternateHostError(const std::vector<std::string>& emails);
    // The "CFBundleVersion" of <path>/Contents/Info.plist (the platform's
    // property lists are JSON); nil when unreadable.
    static std::optional<std::string> getBundleVersion(const std::optional<std::string>& bundlePath);

    // --- Product, edition and launch flags ----------------------------------------------

    // The web site and the partner API server: the setting when it is not
    // empty, else the edition's built-in address; nil without the store.
    std::optional<std::string> getProductDomain();
    std::optional<std::string> getHalcyraAPIDomain();
    std::optional<std::string> getKeloDisplayingVersionNumber();
    bool isKeloAutoUpdateDisabled();
    std::optional<std::string> getCustomFeedbackURL() { return std::nullopt; }

    bool isOnPremVersion();
    // Each true unless the on-premises feature mask switches it off.
    bool isSupportSupportURLOnPremort();
    bool isSupportAutoUpdateOnPremort();
    bool isSupportMyProfileMenuItemOnPremort();
    bool isSupportSettingFeendbackOnPremort();
    bool isSupportSettingAdvancedOnPremort();
    bool isSupportScheduleMeeting4OnPremort();

    // The client was started to join a meeting from the web.
    bool isPTJoinByWeb();
    // The client was started by a web chat request ("ShouldAutoLogin" = "1").
    bool isStartChatByWeb();
    // The launch URL the host application was given asks for a direct share.
    bool isLuanchByDirectShare();
    bool IsEnableJoinMultiMeeting();
    bool IsMultiJoinSubProcess();
    bool isDirectShare2KREnabled() const { return true; }

    bool isFeedbackOff();
    bool isRecordOff();
    bool isSupportCMR();
    bool isH323Enabled();
    bool isTelephonyOff();
    bool IsUltraSonicDisabled();

    // On success replaces both strings with the proxy's user name and
    // password; on failure leaves them as they were.
    bool getProxyName(std::string& name, std::string& password, const std::string& fromURL);

    // Partner sign-in addresses; nil when the API domain is empty. Each
    // address that carries a "state" gets a fresh random one, kept until
    // checkPartnerSignInState consumes it.
    std::optional<std::string> getHalcyraSSOURL();
    std::optional<std::string> getHalcyraGoogleURL();
    std::optional<std::string> getHalcyraForgotPasswordURL(bool byNumber);
    std::optional<std::string> getHalcyraLoginURL();
    std::optional<std::string> getQwdGoogleURL();
    std::optional<std::string> getQwdForgotPasswordURL(bool byNumber);
    std::optional<std::string> getQwdSSOURL();
    std::optional<std::string> getVardoSSOURL();
    std::optional<std::string> getVardoGoogleURL();
    std::optional<std::string> getVardoForgotPasswordURL(bool byNumber);
    std::optional<std::string> getQHSSOURL();
    std::optional<std::string> getQHGoogleURL();
    std::optional<std::string> getQHForgotPasswordURL(bool byNumber);
    // True once for a state handed out in a sign-in address and not yet
    // checked; false for anything else, so a redirect can be matched to the
    // request that caused it.
    bool checkPartnerSignInState(const std::string& state);
    // A fresh random state, kept as outstanding; empty when the system has
    // no random source.
    std::string newPartnerSignInState();
    // Outstanding states are kept up to this number; older ones expire.
    static constexpr size_t kMaxPendingSignInStates = 16;

    // --- Meeting, direct-share, recording and account queries ---------------------------

    int64_t getActiveMeetingId();
    // On success sets phoneId and accessCode, each string only when the core's
    // is not empty, and answers true.
    bool getTeleConfInfoWithCallinNo(std::string& callInNumber, std::string& h323Gateway, int32_t& phoneId,
                                     int64_t& accessCode, std::string& tollFreeNo);
    bool isAble2JoinTelephoneInMeeting();
    std::optional<std::string> getH323Password();
    int32_t getConfLastNetworkErrorCode();
    bool isInviteUserByDefaultEmailOnly();
    bool getMySelfAudioIsMuted();
    int32_t getBOJoinReasonCode();
    std::optional<std::string> getBOSessionName();
    void writeMonitorLog(const std::string& category, const std::string& content);
    // Nil without the options object or for an empty list.
    std::optional<std::vector<ns::Ref<KLAudioCountryInfo>>> getCallOutCountryArray();

    bool isInPresentSharing();
    bool isInPresentSharing_connectedToConf();
    bool tryDirectShareWithPresentCode(const std::string& code);
    bool tryDirectShareWithMeetingID(const std::string& meetingId);
    bool tryDirectShareWithUltraSoundDetect(bool flag);
    bool cancelDirectShare();
    std::optional<std::string> getDirectSharingRoomName();
    // On success copies the room's audio state out; otherwise leaves it.
    bool isPresentToRoomAudioOn(bool& audioOn);
    bool SetPresentToRoomAudioOn(bool on);
    void showPresentSharingHelp();

    bool isTranscodeOkWithPath(const std::string& path, bool& hasAudioFile);
    bool isRecordedFileTranscodedAtPath(const std::string& path);
    bool isAudioFileAvaliableAtRecordPath(const std::string& path);

    bool hasEnoughPerformanceForDualMonitor();
    bool hasEnoughPerformanceForVirtualBackground();
    bool hasEnoughPerformanceFor49WallView();

    bool shouldAlwaysUsePMI4Meeting();
    void enableAlwaysUsePMI4Meeting(bool enable);
    bool isAlwaysUsePMIEnabledOnWeb();
    void retrieveAccountInfo();
    std::optional<std::string> GetUserDisplayName();
    std::optional<std::string> getPTUserName();
    std::optional<std::string> getAvatarImagePath(const std::string& path);
    std::optional<std::string> getKeloLogDirectory();

    // The flag picture's resource name for a country identifier: nil unless
    // it is made only of letters, digits, "_" and "-".
    static std::optional<std::string> flagResourceNameForCountryId(const std::string& countryId);

private:
    std::optional<std::string> partnerSignInURL(int partner, int kind, bool byNumber);

    std::deque<std::string> m_pendingSignInStates;
};
