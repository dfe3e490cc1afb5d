#pragma once
// The core's app interface: one object owned by the core module "DARav",
// made of seven base interfaces in a fixed order. An operation is known as
// operation N of base B (B from 1, N from 0 in the base's table), and the
// modules call it by that position, so each base declares its operations in
// slot order with reservedN placeholders for the positions not used yet.
//
// A module finds the object by asking the message-queue service for the
// module kCVPTAppModuleName and that module for kCVPTAppAPIClassName; the
// answer is the ICVPTAppAPI pointer itself. The object outlives every
// module that holds it; a module withdraws its sink before it dies.

#include "core/AppHelperRecords.h"
#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ICVPTAppSink;
class ICVPTBreakoutInfo;
class ICVPTCallOutObject;
class ICVPTDomainObject;
class ICVPTMeetingHelper;
class ISCVPTUserProfile;
struct CVScheduleForHostRecord;
struct CVTrackingFieldRecord;
struct CVPTDirectShareRequest;
struct CertificateEvent_s;

inline constexpr const char kCVPTAppModuleName[] = "com.keloapp.module.DARav";
inline constexpr const char kCVPTAppAPIClassName[] = "keloapp.class.ICVPTAppAPI";
// One slot per line: a slot gets its name and signature where its reserved
// line stood, so the numbering never shifts.

// Base 1: the app helper (sign-in, account, meetings, the sink and the
// helper objects).
class ICVPTAppHelperAPI {
public:
    CV_RESERVED_SLOT(0)
    // Slot 1: whether the web service answers.
    virtual bool PingWeb() = 0;
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    // Slot 8: the sink that receives the core's callbacks; null withdraws it.
    virtual void RegisterAppSink(ICVPTAppSink* pSink) = 0;
    // Slot 9: the meeting helper; null when the core has none.
    virtual ICVPTMeetingHelper* GetMeetingHelper() = 0;
    // Slot 10: the buddy helper (ICVPTBuddyHelper.h); null when the core has none.
    virtual class ICVPTBuddyHelper* GetBuddyHelper() = 0;
    // Slot 11: the setting helper (ICVPTSettingHelper.h); null when the core has none.
    virtual class ICVPTSettingHelper* GetSettingHelper() = 0;
    CV_RESERVED_SLOT(12)
    // Slot 13: the web-service interface (IWebServiceAPI.h); null without it.
    virtual class IWebServiceAPI* GetWebServiceAPI() = 0;
    // Slot 14: the cloud-phone engine (ISIPCallAPI.h); null without it.
    virtual class ISIPCallAPI* GetSipCallAPI() = 0;
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    // Slot 19: whether the account has the messenger.
    virtual bool HasKeloIM() = 0;
    // Slot 20: the messenger (IKeloMessenger.h); null when the core has none.
    virtual class IKeloMessenger* GetMessenger() = 0;
    // Slot 21: the file-content manager (web files); null when the core has none.
    virtual class FileContentMgr* GetFileContentMgr() = 0;
    // Slot 22: the chat notification settings (NotificationSettingMgr.h);
    // null when the core has none.
    virtual class NotificationSettingMgr* GetNotificationSettingMgr() = 0;
    // Slot 23: the private-sticker manager; null when the core has none.
    virtual class IPrivateStickerMgr* GetPrivateStickerMgr() = 0;
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    // Slot 27: the link-preview crawler; null when the core has none.
    virtual class LinkCrawler* GetLinkCrawler() = 0;
    // Slot 28: the channel member reader; null when the core has none.
    virtual class IKeloGroupMemberReader* GetGroupMemberReader() = 0;
    // Slot 29: the common-app (chatbot card) service; null when none.
    virtual class ICommonAppService* GetCommonAppService() = 0;
    // Slot 30: the service for messages this client cannot show; null when none.
    virtual class IKeloUnsupportMessageService* GetUnsupportMessageService() = 0;
    // Slot 31: the server search manager; null when the core has none.
    virtual class ISearchMgr* GetSearchMgr() = 0;
    CV_RESERVED_SLOT(32)
    CV_RESERVED_SLOT(33)
    // Slot 34: the web-domain settings; null when the core has none.
    virtual ICVPTDomainObject* GetDomainObject() = 0;
    // Slot 35: the social sign-in helper (IFBAuthHelper.h); null when the core has none.
    virtual class IFBAuthHelper* GetFBAuthHelper() = 0;
    // Slot 36: the signed-in user's profile; null when nobody is signed in.
    virtual ISCVPTUserProfile* GetUserProfile() = 0;
    CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39)
    // Slot 40: whether the main window must stay in its compressed form (and
    // the window keeps no form or frame of its own).
    virtual bool NeedCompressedMainWindow() = 0;
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43)
    CV_RESERVED_SLOT(44)
    CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46)
    // Slot 47: the current meeting's teleconference numbers; non-zero on
    // success (the outputs are then set).
    virtual int GetTeleConfInfo(Rnx::CStringT<char>& callInNumber, Rnx::CStringT<char>& h323Gateway, int32_t& phoneId,
                                int64_t& accessCode, Rnx::CStringT<char>& tollFreeNumber) = 0;
    CV_RESERVED_SLOT(48)
    // Slot 49: the current meeting's room-system password; non-zero on success.
    virtual int GetH323Password(Rnx::CStringT<char>& password) = 0;
    // Slot 50: whether a phone call-out is in progress; its state into state.
    virtual bool IsCallOutInProgress(int32_t& state) = 0;
    // Slot 51: calls a phone number into the meeting.
    virtual bool InviteCallOutUser(const Rnx::CStringT<char>& phoneNumber, const Rnx::CStringT<char>& name,
                                   int32_t reserved1, int32_t reserved2) = 0;
    // Slot 52: cancels the phone call-out in progress.
    virtual bool CancelCallOut() = 0;
    // Slot 53: the phone call-out object; null when there is none.
    virtual ICVPTCallOutObject* GetCallOutObject() = 0;
    // Slot 54: the breakout facts of the current meeting; null when none.
    virtual ICVPTBreakoutInfo* GetBreakoutInfo() = 0;
    CV_RESERVED_SLOT(55)
    // Slot 56: 1 in a secondary process started to join a further meeting.
    virtual int32_t IsMultiJoinSubProcess() = 0;
    CV_RESERVED_SLOT(57)
    CV_RESERVED_SLOT(58)
    // Slot 59: signs in with the saved Facebook token.
    virtual int32_t LoginFacebookWithLocalToken(int32_t reserved1, int32_t reserved2) = 0;
    // Slot 60: signs in with a Facebook user id and token valid for expires
    // seconds.
    virtual int32_t LoginFacebookWithUserIDAndToken(const std::string& userId, const Rnx::CStringT<char>& token,
                                                    uint32_t expires, int32_t reserved) = 0;
    CV_RESERVED_SLOT(61)
    CV_RESERVED_SLOT(62)
    // Slot 63: whether the web service can be reached with the account.
    virtual bool CanAccessKeloWebservice() = 0;
    // Slot 64: signs out for a reason.
    virtual bool Logout(int32_t reason, int32_t source) = 0;
    CV_RESERVED_SLOT(65)
    CV_RESERVED_SLOT(66)
    // Slot 67: whether the client should sign in automatically at start.
    virtual bool NeedDoAutoLogin() = 0;
    // Slot 68: the user cancelled the sign-in in progress.
    virtual bool NotifyUserCancelLogin() = 0;
    // Slot 69: whether the client was launched from a web link.
    virtual bool IsLaunchedByWeb() = 0;
    // Slot 70: 1 when the client was started to join a meeting from the web.
    virtual int32_t IsPTJoinByWeb() = 0;
    // Slot 71: splits a proxy address into port, type, host, user name and
    // password; non-zero on success (the outputs are then set).
    virtual int ParseProxyURL(const Rnx::CStringT<char>& url, int32_t& port, int32_t& type, Rnx::CStringT<char>& host,
                              Rnx::CStringT<char>& userName, Rnx::CStringT<char>& password) = 0;
    // Slot 72: how the user signs in (0 Facebook, 2 Google, 96 and 98 the
    // partners, 100 own account, 101 single sign-on).
    virtual int32_t GetPTLoginType() = 0;
    CV_RESERVED_SLOT(73)
    // Slot 74: tries the last sign-in again.
    virtual int32_t RetryLogin() = 0;
    CV_RESERVED_SLOT(75)
    // Slot 76: signs in with the saved Google token.
    virtual int32_t LoginGoogleWithLocalToken(int32_t reserved1, int32_t reserved2) = 0;
    // Slot 77: signs in with a Google authorization code (1: it is encrypted).
    virtual int32_t LoginGoogleWithAuthCode(const Rnx::CStringT<char>& code, int32_t isEncrypted) = 0;
    // Slot 78: signs in with Google access and refresh tokens.
    virtual int32_t LoginGoogleWithAccessToken(const GoogleTokenLoginRecord& tokens, int32_t reserved) = 0;
    CV_RESERVED_SLOT(79)
    CV_RESERVED_SLOT(80)
    CV_RESERVED_SLOT(81)
    // Slot 82: whether the account is a public Google mail account.
    virtual bool IsPublicGmailUser() = 0;
    // Slot 83: signs in with the own account (remember: 1 saves it).
    virtual int32_t LoginKeloWithEmail(const Rnx::CStringT<char>& email, const Rnx::CStringT<char>& password,
                                       int32_t remember) = 0;
    // Slot 84: signs in with the saved own-account token; the result comes
    // later as an app event.
    virtual int32_t LoginKeloWithLocalToken() = 0;
    // Slot 85: the saved own-account password and user name.
    virtual void GetSavedKeloUserInfo(Rnx::CStringT<char>& password, Rnx::CStringT<char>& userName) = 0;
    CV_RESERVED_SLOT(86)
    CV_RESERVED_SLOT(87)
    CV_RESERVED_SLOT(88)
    // Slot 89: signs in with a single-sign-on token.
    virtual int32_t LoginWithSSOToken(const Rnx::CStringT<char>& token) = 0;
    // Slot 90: signs in with the saved single-sign-on token.
    virtual int32_t LoginSSOWithLocalToken() = 0;
    // Slot 91: the single-sign-on address; each output is filled when not
    // null: the address kind (2 a government domain), the prefill text and
    // the post text (the sign-on domain suffix).
    virtual Rnx::CStringT<char> GetSSOURL(int32_t* kind, Rnx::CStringT<char>* prefill,
                                          Rnx::CStringT<char>* post) = 0;
    // Slot 92: remembers the single-sign-on address and its kind.
    virtual void SetSSOURL(const Rnx::CStringT<char>& url, int32_t kind) = 0;
    // Slot 93: whether the account may use the cloud switch.
    virtual bool EnableCloudSwitch() = 0;
    // Slot 94: whether single sign-on runs in the embedded browser.
    virtual bool EnableEmbedBrowserForSSO() = 0;
    // Slot 95: whether a sign-in is being authenticated.
    virtual bool IsAuthenticating() = 0;
    CV_RESERVED_SLOT(96)
    CV_RESERVED_SLOT(97)
    CV_RESERVED_SLOT(98)
    CV_RESERVED_SLOT(99)
    // Slot 100: the signed-in user's display name into the string.
    virtual void GetUserDisplayName(Rnx::CStringT<char>& name) = 0;
    // Slot 101: fetch the account information again.
    virtual void RetrieveAccountInfo() = 0;
    CV_RESERVED_SLOT(102)
    CV_RESERVED_SLOT(103)
    CV_RESERVED_SLOT(104)
    // Slot 105: shows a settings page of the core (page, 0, 0); 0 on success.
    virtual int32_t ShowSettingDialog(int32_t page, int32_t flag1, int32_t flag2) = 0;
    CV_RESERVED_SLOT(106)
    // Slot 107: opens a web page of the given kind (or the URL) in the default
    // browser.
    virtual int32_t NavWebWithDefaultBrowser(int32_t kind, const Rnx::CStringT<char>& url) = 0;
    // Slot 108: the web address of a page type (9 the single sign-on logout page); empty when unknown.
    virtual Rnx::CStringT<char> GetURLByType(int32_t type) = 0;
    // Slot 109: the web domain the client talks to (called with 0).
    virtual Rnx::CStringT<char> GetKeloDomain(int32_t reserved) = 0;
    CV_RESERVED_SLOT(110)
    CV_RESERVED_SLOT(111)
    // Slot 112: whether the launch URL asks for a direct share.
    virtual bool IsLaunchDirectShareByURL(const Rnx::CStringT<char>& url) = 0;
    CV_RESERVED_SLOT(113)
    // Slot 114: one pass of the core's idle processing.
    virtual void EnergizeIdleProcess() = 0;
    // Slot 115: sends a feedback text (flag 1 from the leave-meeting window) with extra fields (AppAdapterRecords.h).
    virtual bool SendFeedback(const Rnx::CStringT<char>& text, int32_t fromConfLeaveDialog, const struct CVFeedbackExtras& extras) = 0;
    // Slot 116: opens a page of the vendor's web site for the action.
    virtual bool NavigateVendorURL(const Rnx::CStringT<char>& url, int32_t action) = 0;
    // Slots 117-119: a meeting's invitation e-mail body, e-mail subject and
    // join address; the text counts only when the answer is true.
    virtual bool GetEmailInvitationBody(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text) = 0;
    virtual bool GetEmailInvitationTitle(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text) = 0;
    virtual bool GetJoinURL(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text) = 0;
    // Slot 120: the client's version text.
    virtual Rnx::CStringT<char> GetVersionString() = 0;
    // Slot 121: the latest released version text.
    virtual Rnx::CStringT<char> GetLatestVersionString() = 0;
    // Slot 122: the release note of the latest version.
    virtual Rnx::CStringT<char> GetLatestVersionReleaseNote() = 0;
    CV_RESERVED_SLOT(123)
    CV_RESERVED_SLOT(124)
    CV_RESERVED_SLOT(125)
    CV_RESERVED_SLOT(126)
    CV_RESERVED_SLOT(127)
    CV_RESERVED_SLOT(128)
    // Slot 129: checks for an update (state out, 1, 0); non-zero when the check ran, state 1 when an update exists.
    virtual int32_t CheckForUpdates(int32_t& state, int32_t mode, int32_t reserved) = 0;
    // Slot 130: whether a web start is pending.
    virtual bool NeedDoWebStart() = 0;
    // Slot 131: starts the call a web start asked for; 0 on success.
    virtual int32_t LaunchCallForWebStart() = 0;
    CV_RESERVED_SLOT(132)
    CV_RESERVED_SLOT(133)
    CV_RESERVED_SLOT(134)
    CV_RESERVED_SLOT(135)
    CV_RESERVED_SLOT(136)
    CV_RESERVED_SLOT(137)
    CV_RESERVED_SLOT(138)
    CV_RESERVED_SLOT(139)
    // Slot 140: the proxy credentials the user typed, or the cancel.
    virtual void UserInputUsernamePasswordForProxy(const Rnx::CStringT<char>& proxy, uint64_t port,
                                                   const Rnx::CStringT<char>& userName,
                                                   const Rnx::CStringT<char>& password, bool cancel) = 0;
    CV_RESERVED_SLOT(141)
    CV_RESERVED_SLOT(142)
    CV_RESERVED_SLOT(143)
    CV_RESERVED_SLOT(144)
    CV_RESERVED_SLOT(145)
    CV_RESERVED_SLOT(146)
    CV_RESERVED_SLOT(147)
    CV_RESERVED_SLOT(148)
    // Slots 149 and 150: the hosts the user may schedule for.
    virtual uint32_t GetScheduleForHostsCount() = 0;
    virtual int32_t GetScheduleForHostAt(uint32_t index, CVScheduleForHostRecord& host) = 0;
    // Slots 151 and 152: the tracking fields meetings carry (0 when the read
    // fails).
    virtual uint32_t GetMeetingTrackingFieldsCount() = 0;
    virtual int32_t GetMeetingTrackingFieldAt(uint32_t index, CVTrackingFieldRecord& field) = 0;
    CV_RESERVED_SLOT(153)
    CV_RESERVED_SLOT(154)
    // Slot 155: the network state (offline 1, online 0).
    virtual void NotifyNetworkState(int32_t offline, int32_t reserved) = 0;
    CV_RESERVED_SLOT(156)
    CV_RESERVED_SLOT(157)
    // Slots 158 to 160: feedback and recording switched off; cloud recording
    // available.
    virtual int IsFeedbackOff() = 0;
    virtual int IsRecordOff() = 0;
    virtual int IsSupportCMR() = 0;
    CV_RESERVED_SLOT(161)
    CV_RESERVED_SLOT(162)
    // Slot 163: whether the account turned the calendar integration off.
    virtual bool IsGoogleCalendarOff() = 0;
    // Slot 164: whether the account answers chats automatically.
    virtual bool IsAutoResponseOn() = 0;
    // Slot 165: whether meetings run in the China data centre.
    virtual bool IsCNMeetingOn() = 0;
    // Slot 166: whether only signed-in users may join.
    virtual bool IsSignedInUserMeetingOn() = 0;
    // Slot 167: whether only users of given domains may join.
    virtual bool IsSpecifiedDomainsMeetingOn() = 0;
    // Slot 168: whether the signed-in account is of the given type (1: a paid
    // account).
    virtual bool IsUserAccountType(int32_t type) = 0;
    CV_RESERVED_SLOT(169)
    CV_RESERVED_SLOT(170)
    // Slot 171: the user-interface language, as a language code.
    virtual void SetLanguageID(const Rnx::CStringT<char>& languageId) = 0;
    CV_RESERVED_SLOT(172)
    CV_RESERVED_SLOT(173)
    CV_RESERVED_SLOT(174)
    CV_RESERVED_SLOT(175)
    CV_RESERVED_SLOT(176)
    CV_RESERVED_SLOT(177)
    CV_RESERVED_SLOT(178)
    CV_RESERVED_SLOT(179)
    // Slot 180: sends a message of the type to the meeting process.
    virtual void SendMessageToConfProcess(int32_t type, const Rnx::CStringT<char>& text,
                                          const Rnx::CStringT<char>& extra) = 0;
    CV_RESERVED_SLOT(181)
    // Slot 182: hands a setting of the given kind to the meeting; value
    // points at size bytes (kind 5: a 32-bit 1 or 0, the meeting's audio
    // session on or off while a phone call takes the audio).
    virtual int32_t SetConfSetting(int32_t kind, const void* value, int32_t size) = 0;
    // Slot 183: asks for the single-sign-on address of a company name.
    virtual bool QuerySSOVanityURL(const Rnx::CStringT<char>& vanityName, const Rnx::CStringT<char>& requestId,
                                   int32_t kind) = 0;
    CV_RESERVED_SLOT(184)
    // Slot 185: the user's decision on a certificate the core could not
    // verify, for the event it reported; both flags true trust it, both
    // false refuse it.
    virtual void VerifyCertificateEvent(const CertificateEvent_s& event, bool trust, bool remember) = 0;
    // Slot 186: whether the account's policy disables sending and receiving
    // files.
    virtual bool IsFileTransferDisabled() = 0;
    // Slot 187: where the user's privacy consent is recorded; null when the
    // core has none.
    virtual class ICVPTPrivacyConsent* GetPrivacyConsent() = 0;
    CV_RESERVED_SLOT(188)
    CV_RESERVED_SLOT(189)
    CV_RESERVED_SLOT(190)
    CV_RESERVED_SLOT(191)
    CV_RESERVED_SLOT(192)
    // Slot 193: fetches the account's calendar configuration again.
    virtual void RefreshCalendarConfig() = 0;
    CV_RESERVED_SLOT(194)
    // Slot 195: 1 when automatic update is disabled.
    virtual int32_t IsKeloAutoUpdateDisabled() = 0;
    CV_RESERVED_SLOT(196)
    // Slot 197: 1 when several meetings may be joined at once.
    virtual int32_t IsEnableJoinMultiMeeting() = 0;
    // Slot 198: stops signing in again and rejoining after a lost connection.
    virtual void CancelReloginAndRejoin() = 0;
    CV_RESERVED_SLOT(199)
    CV_RESERVED_SLOT(200)
    CV_RESERVED_SLOT(201)
    // Slot 202: the app marketplace address into url; 1 on success.
    virtual int32_t GetMarketplaceURL(Rnx::CStringT<char>& url) = 0;
    CV_RESERVED_SLOT(203)
    CV_RESERVED_SLOT(204)
    // Slot 205: opens the dial pad for a user.
    virtual void OpenDialPadWithUserId(const Rnx::CStringT<char>& userId) = 0;
    CV_RESERVED_SLOT(206)
    CV_RESERVED_SLOT(207)
    // Slot 208: the signed-in user's id; empty when nobody is signed in.
    virtual Rnx::CStringT<char> GetMyUid() = 0;
    CV_RESERVED_SLOT(209)
    CV_RESERVED_SLOT(210)
    // Slot 211: 1 when the account may be signed in on several devices.
    virtual int32_t IsAllowMultiDeviceLogin() = 0;
    // Slot 212: signs the account out everywhere; 1 on success.
    virtual int32_t SignMeOutOfAllDevices() = 0;
    CV_RESERVED_SLOT(213)
    // Slot 214: the lowest client version the account still accepts; empty when any.
    virtual Rnx::CStringT<char> GetForceUpdateMinVersion() = 0;
    CV_RESERVED_SLOT(215)
    CV_RESERVED_SLOT(216)
    CV_RESERVED_SLOT(217)
    CV_RESERVED_SLOT(218)
    CV_RESERVED_SLOT(219)

protected:
    ~ICVPTAppHelperAPI() = default;
};

// Base 2: the user-interface command log, and the start of scheduled
// meetings.
class ICVPTUICommandLogAPI {
public:
    // Slot 0: a tray-icon or menu command with its text.
    virtual void IconTray(int32_t command, const Rnx::CStringT<char>& text) = 0;
    // Slot 1: an invitation command with the number of contacts and of
    // e-mail addresses it went to.
    virtual void StartGroupVideo(int32_t command, uint32_t buddyCount, uint32_t emailCount) = 0;
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    // Slot 6: a main-window command with its text.
    virtual void MainWindow(int32_t command, const Rnx::CStringT<char>& text) = 0;
    CV_RESERVED_SLOT(7)
    // Slot 8: a sign-in window command with its text.
    virtual void LoginWindow(int32_t command, const Rnx::CStringT<char>& text) = 0;
    CV_RESERVED_SLOT(9)
    // Slot 10: an incoming-call window action (0 accept, 1 decline, 3 back
    // to the meeting) with its text.
    virtual void CallingWindow(int32_t command, const Rnx::CStringT<char>& text) = 0;
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    CV_RESERVED_SLOT(23)
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27)
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34)
    // Slot 35: starts the user's scheduled meeting of that number.
    virtual bool StartMeeting(int64_t meetingNumber) = 0;
    // Slot 36: the user's answer to the core's start confirmation.
    virtual void StartScheduleConfirm(int64_t meetingNumber, int32_t join) = 0;
    // Slot 37: joins the meeting of a join address (the flag is the
    // caller's; the module passes 1); 1 when the join started.
    virtual int32_t JoinMeetingByURL(const Rnx::CStringT<char>& url, int32_t flag) = 0;
    CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39)
    CV_RESERVED_SLOT(40)
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43)
    CV_RESERVED_SLOT(44)
    // Slot 45: the meeting's extended information; 0 once it is ready.
    virtual int32_t GetMeetingExtInfoState(int32_t reserved) = 0;
    // Slot 46: where the fetch of the extended information stands (1 and 4:
    // it may be asked for).
    virtual int32_t GetMeetingExtInfoFetchState() = 0;
    CV_RESERVED_SLOT(47)
    // Slot 48: asks for the meeting's extended information; its arrival is
    // announced as a change of it.
    virtual bool RequestMeetingExtInfo() = 0;

protected:
    ~ICVPTUICommandLogAPI() = default;
};

// Base 3: calls and meetings.
class ICVPTCallAPI {
public:
    // Slot 0: the call status; 0 means no call, 2 in a meeting.
    virtual uint32_t GetCallStatus() = 0;
    // Slot 1: whether a contact can take a call now.
    virtual bool ProbeUserStatus(const Rnx::CStringT<char>& jid) = 0;
    // Slot 2: the id of the call in progress.
    virtual bool GetActiveCallId(Rnx::CStringT<char>& callId) = 0;
    // Slot 3: the number of the meeting in progress; 0 when none.
    virtual int64_t GetActiveMeetingNo() = 0;
    CV_RESERVED_SLOT(4)
    // Slot 5: calls a contact (kind 1: video).
    virtual int32_t InviteToVideoCall(ICVBuddyItem* buddy, const Rnx::CStringT<char>& templ, int32_t kind) = 0;
    // Slot 6: calls a contact by JID (kind 1 video, 2 screen share).
    virtual int32_t InviteToVideoCallByJID(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& templ,
                                           int32_t kind) = 0;
    // Slot 7: accepts a call invitation.
    virtual int32_t AcceptVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ,
                                    int32_t reserved) = 0;
    // Slot 8: declines a call invitation.
    virtual int32_t DeclineVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ) = 0;
    // Slot 9: hangs up a call.
    virtual int32_t HangupVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ) = 0;
    // Slot 10: calls a contact to share the screen.
    virtual int32_t InviteToScreenShare(ICVBuddyItem* buddy, const Rnx::CStringT<char>& templ) = 0;
    CV_RESERVED_SLOT(11)
    // Slot 12: accepts a screen-share invitation.
    virtual int32_t AcceptScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ) = 0;
    // Slot 13: declines a screen-share invitation.
    virtual int32_t DeclineScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ) = 0;
    // Slot 14: hangs up a screen share.
    virtual int32_t HangupScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ) = 0;
    // Slot 15: a group call with contacts and e-mail addresses (kind 3 video).
    virtual int32_t StartGroupVideoCall(const std::vector<ICVBuddyItem*>& buddies,
                                        const std::vector<Rnx::CStringT<char>>& emails,
                                        const Rnx::CStringT<char>& templ, int32_t kind) = 0;
    // Slot 16: a group call by JIDs (kind 3 video, 4 share).
    virtual int32_t StartGroupVideoCallByJIDs(const std::vector<Rnx::CStringT<char>>& jids,
                                              const std::vector<Rnx::CStringT<char>>& emails,
                                              const Rnx::CStringT<char>& templ, int32_t reserved,
                                              int32_t kind) = 0;
    // Slot 17: joins the group call of an invitation.
    virtual int32_t JoinGroupVideoCall(InvitationItem* invitation) = 0;
    // Slot 18: invites contacts and e-mail addresses into a running meeting.
    virtual int32_t InviteBuddiesToConf(const std::vector<ICVBuddyItem*>& buddies,
                                        const std::vector<Rnx::CStringT<char>>& emails,
                                        const Rnx::CStringT<char>& meetingId, uint64_t meetingNumber,
                                        const Rnx::CStringT<char>& templ, const Rnx::CStringT<char>& reserved) = 0;
    // Slot 19: the same by JIDs.
    virtual int32_t InviteBuddiesToConfByJIDs(const std::vector<Rnx::CStringT<char>>& jids,
                                              const std::vector<Rnx::CStringT<char>>& emails,
                                              const Rnx::CStringT<char>& meetingId, uint64_t meetingNumber,
                                              const Rnx::CStringT<char>& templ,
                                              const Rnx::CStringT<char>& reserved) = 0;
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    // Slot 23: ends every call.
    virtual void CleanUpAllCalls() = 0;
    // Slot 24: the address that joins a meeting.
    virtual Rnx::CStringT<char> GetJoinMeetingURL(int64_t meetingNumber) = 0;
    CV_RESERVED_SLOT(25)
    // Slot 26: the address of a meeting's invitation.
    virtual Rnx::CStringT<char> GetMeetingInvitationURL(int64_t meetingNumber) = 0;
    // Slot 27: whether a meeting was scheduled ahead.
    virtual bool HasPrescheduleMeeting() = 0;
    // Slot 28: joins a meeting by number; non-zero and error 0 on success.
    virtual int32_t JoinMeetingByNumber(int32_t& error, const Rnx::CStringT<char>& userName, int64_t meetingNumber,
                                        const Rnx::CStringT<char>& password, int32_t reserved1,
                                        int32_t reserved2) = 0;
    // Slot 29: joins a meeting by its personal link name.
    virtual int32_t JoinMeetingByVanityID(int32_t& error, const JoinByVanityRecord& join) = 0;
    // Slot 30: joins as a companion device, by number or by link name.
    virtual void JoinMeetingByCompanionMode(int32_t reserved, int64_t meetingNumber,
                                            const Rnx::CStringT<char>& password,
                                            const Rnx::CStringT<char>& vanityId) = 0;
    // Slot 31: whether joining as a companion device is on.
    virtual bool IsJoinMeetingByCompanionModeEnabled(int32_t reserved) = 0;
    // Slot 32: the user's answer to a web-join confirmation (inSIP: 1 while
    // in a phone call).
    virtual void WebJoinConfirm(ICVMeetingItem* meeting, int32_t join, int32_t inSIP) = 0;
    // Slot 33: brings the meeting window forward.
    virtual bool ActivateConferenceWindow(const Rnx::CStringT<char>& source, int32_t reason) = 0;
    // Slot 34: the id of the meeting in progress.
    virtual Rnx::CStringT<char> GetCurrentMeetingID() = 0;
    CV_RESERVED_SLOT(35)
    CV_RESERVED_SLOT(36)
    CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38)
    // Slot 39: a direct-share request (core/CVPTDirectShare.h).
    virtual int DirectShareRequest(const CVPTDirectShareRequest* request) = 0;
    // Slot 40: the direct-share status (CVPTDirectShare.h).
    virtual int32_t GetDirectShareStatus() = 0;
    // Slot 41: the room shared to; empty when none.
    virtual Rnx::CStringT<char> GetDirectSharingRoomName() = 0;
    // Slot 42: the room's audio while presenting (0 or 1); non-zero on success.
    virtual int SetPresentToRoomAudioOn(int32_t on) = 0;
    // Slot 43: the room's audio while presenting, into *audioOn when given;
    // non-zero on success.
    virtual int IsPresentToRoomAudioOn(bool* audioOn) = 0;
    CV_RESERVED_SLOT(44)
    CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46)
    CV_RESERVED_SLOT(47)
    CV_RESERVED_SLOT(48)
    // Slot 49: the user agreed to a forced update that blocks a meeting (AppAdapterRecords.h).
    virtual void ConfirmToForceUpdate(const struct CVForceUpdateRecord& record) = 0;
    CV_RESERVED_SLOT(50)
    CV_RESERVED_SLOT(51)
    CV_RESERVED_SLOT(52)
    CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54)
    CV_RESERVED_SLOT(55)

protected:
    ~ICVPTCallAPI() = default;
};

// Base 4.
class ICVPTAppBase4API {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~ICVPTAppBase4API() = default;
};

// Base 5: room systems.
class ICVPTRoomSystemAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: whether a video call with a room system can start.
    virtual bool IsStartVideoCallWithRoomSystemEnabled() = 0;
    // Slot 3: whether a room-system call is being prepared (0 or 1).
    virtual void SetVideoCallWithRoomSystemPrepareStatus(int32_t status) = 0;
    // Slot 4: the room systems of some kinds, appended to devices.
    virtual bool GetRoomDevices(int32_t kind1, int32_t kind2, std::vector<roomdevice_s>& devices) = 0;
    // Slot 5: every room system, appended to devices.
    virtual bool GetAllRoomDevices(int32_t kind, std::vector<roomdevice_s>& devices) = 0;
    // Slot 6: calls a room system.
    virtual void StartVideoCallWithRoomSystem(const roomdevice_s& device, int32_t kind, int32_t reserved) = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)

protected:
    ~ICVPTRoomSystemAPI() = default;
};

// Base 6: partner sign-in and the user service.
class ICVPTAccountAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    // Slot 5: the user service (IKeloUserService.h); null when the core has none.
    virtual class IKeloUserService* GetUserService() = 0;
    CV_RESERVED_SLOT(6)
    // Slot 7: asks for the partner sign-in's country list.
    virtual void RequestHALCountryInfo(int32_t reserved) = 0;
    // Slot 8: the partner sign-in's countries; null before they arrive.
    virtual const std::vector<ICVHALCountryInfo*>* GetHALCountryInfo() = 0;
    // Slot 9: the partner sign-in by phone number or e-mail.
    virtual int32_t LoginHalcyra(const PartnerLoginRecord& login) = 0;
    // Slot 10: the partner sign-in by authorization code.
    virtual int32_t LoginHalcyraWithAuthCode(const Rnx::CStringT<char>& code,
                                             const Rnx::CStringT<char>& countryCode) = 0;
    CV_RESERVED_SLOT(11)
    // Slot 12: the saved partner sign-in; 0 when one is saved.
    virtual int32_t GetHALSavedInfo(PartnerLoginRecord& login) = 0;
    CV_RESERVED_SLOT(13)
    // Slot 14: the partner sign-in's country code.
    virtual void SetCountryCode(const Rnx::CStringT<char>& code) = 0;
    // Slot 15: why the last partner sign-in failed.
    virtual void GetHALLastLoginErr(int32_t& code, Rnx::CStringT<char>& errorCode) = 0;
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    // Slot 18: the partner sign-in with the saved token.
    virtual int32_t LoginHalcyraWithLocalToken(int32_t reserved) = 0;
    // Slot 19: the saved partner phone number and extension; answers the
    // saved country type.
    virtual int32_t GetSavedHALPhone(Rnx::CStringT<char>& phoneNumber, Rnx::CStringT<char>& extension) = 0;
    // Slot 20: the country type of a country name.
    virtual int32_t GetDefaultCountryTypeByName(const Rnx::CStringT<char>& name) = 0;
    CV_RESERVED_SLOT(21)
    // Slot 22: the partner sign-in's country type.
    virtual void SetCountryType(int32_t type) = 0;
    // Slot 23: the partner's payment option; 0 when known.
    virtual int32_t GetPondoInfo(PondoInfoRecord& info) = 0;
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    // Slot 27: leaves the current meeting for another.
    virtual void SwitchMeeting(const SwitchMeetingRecord& meeting) = 0;
    CV_RESERVED_SLOT(28)
    // Slot 29: hands a launch URL of the client's own scheme to the core; 1 when it acted on it.
    virtual int32_t HandleExternalSchemaAction(const Rnx::CStringT<char>& url) = 0;
    CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    // Slot 33: 0 when asynchronous messaging is available.
    virtual int32_t IsAsyncAvailable() = 0;
    // Slot 34: joins from the menu-bar icon; non-zero and error 0 on success.
    virtual int32_t JoinFromIconTray4OEX(int32_t& error, const MenuBarJoinRecord& join) = 0;
    // Slot 35: the partner sign-in by authorization code or saved token.
    virtual bool LoginWithAuthCode(const AuthCodeLoginRecord& login) = 0;
    // Slot 36: why the last authorization-code sign-in failed.
    virtual void GetLastLoginError4Brontel(AuthCodeLoginError& error) = 0;
    CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39)
    CV_RESERVED_SLOT(40)
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42)
    // Slot 43: makes the partner profile address.
    virtual bool GenerateProfileURL() = 0;
    // Slot 44: the partner profile address.
    virtual bool GetBrontelProfileURL(Rnx::CStringT<char>& url) = 0;
    CV_RESERVED_SLOT(45)
    // Slot 46: the partner contact id of the account.
    virtual bool GetContactID(Rnx::CStringT<char>& contactId) = 0;
    // Slot 47: the partner contact e-mail of the account.
    virtual bool GetContactEmail(Rnx::CStringT<char>& email) = 0;
    // Slot 48: asks for the e-mail of a partner contact.
    virtual bool GetContactEmailByContactID(const Rnx::CStringT<char>& contactId) = 0;
    CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOT(50)
    CV_RESERVED_SLOT(51)
    // Slot 52: the account's feature options (ICVPTFeatureOption.h); null when the core has none.
    virtual class ICVPTFeatureOption* GetFeatureOption() = 0;
    
    CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54)
    CV_RESERVED_SLOT(55)

protected:
    ~ICVPTAccountAPI() = default;
};

// Base 7.
class ICVPTAppBase7API {
public:
    CV_RESERVED_SLOT(0)
    // Slot 1: 1 when an on-premises installation may schedule meetings.
    virtual int32_t IsSupportScheduleMeetingOnPrem() = 0;
    // Slot 2: whether the account must join meetings under its real name
    // (a phone number matched to it).
    virtual bool IsForceRealNameAuth() = 0;
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2) CV_RESERVED_SLOTS_10(3) CV_RESERVED_SLOTS_10(4)
    CV_RESERVED_SLOTS_10(5) CV_RESERVED_SLOTS_10(6) CV_RESERVED_SLOTS_10(7) CV_RESERVED_SLOTS_10(8)
    CV_RESERVED_SLOTS_10(9) CV_RESERVED_SLOTS_10(10) CV_RESERVED_SLOTS_10(11) CV_RESERVED_SLOTS_10(12)
    CV_RESERVED_SLOTS_10(13) CV_RESERVED_SLOTS_10(14) CV_RESERVED_SLOTS_10(15) CV_RESERVED_SLOTS_10(16)
    CV_RESERVED_SLOTS_10(17) CV_RESERVED_SLOTS_10(18) CV_RESERVED_SLOTS_10(19) CV_RESERVED_SLOTS_10(20)
    CV_RESERVED_SLOTS_10(21) CV_RESERVED_SLOTS_10(22) CV_RESERVED_SLOTS_10(23) CV_RESERVED_SLOTS_10(24)
    CV_RESERVED_SLOTS_10(25) CV_RESERVED_SLOTS_10(26) CV_RESERVED_SLOTS_10(27) CV_RESERVED_SLOTS_10(28)
    CV_RESERVED_SLOTS_10(29) CV_RESERVED_SLOTS_10(30) CV_RESERVED_SLOTS_10(31) CV_RESERVED_SLOTS_10(32)
    CV_RESERVED_SLOTS_10(33) CV_RESERVED_SLOTS_10(34) CV_RESERVED_SLOTS_10(35) CV_RESERVED_SLOTS_10(36)
    CV_RESERVED_SLOTS_10(37) CV_RESERVED_SLOTS_10(38) CV_RESERVED_SLOTS_10(39) CV_RESERVED_SLOTS_10(40)
    CV_RESERVED_SLOTS_10(41) CV_RESERVED_SLOTS_10(42) CV_RESERVED_SLOTS_10(43) CV_RESERVED_SLOTS_10(44)
    CV_RESERVED_SLOTS_10(45) CV_RESERVED_SLOTS_10(46) CV_RESERVED_SLOTS_10(47) CV_RESERVED_SLOTS_10(48)
    CV_RESERVED_SLOTS_10(49) CV_RESERVED_SLOTS_10(50) CV_RESERVED_SLOTS_10(51) CV_RESERVED_SLOTS_10(52)
    CV_RESERVED_SLOTS_10(53) CV_RESERVED_SLOTS_10(54) CV_RESERVED_SLOTS_10(55) CV_RESERVED_SLOTS_10(56)
    CV_RESERVED_SLOTS_10(57) CV_RESERVED_SLOTS_10(58) CV_RESERVED_SLOTS_10(59)
    // Slot 600: whether the account's user groups are synchronised from the
    // directory.
    virtual bool IsSyncUserGroupOn() = 0;
    // Slot 601: whether company contacts are kept beside synchronised groups.
    virtual bool IsKeepCompanyContacts() = 0;

protected:
    ~ICVPTAppBase7API() = default;
};

class ICVPTAppAPI : public ICVPTAppHelperAPI,
                    public ICVPTUICommandLogAPI,
                    public ICVPTCallAPI,
                    public ICVPTAppBase4API,
                    public ICVPTRoomSystemAPI,
                    public ICVPTAccountAPI,
                    public ICVPTAppBase7API {
protected:
    ~ICVPTAppAPI() = default;
};
