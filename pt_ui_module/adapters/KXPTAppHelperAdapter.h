#pragma once
// KXPTAppHelperAdapter: the widest adapter of the core app interface. Its
// methods fall into three families: sign-in and account, calls, meetings
// and joining, and web pages, versions and feature switches. Each method
// calls one core operation with its arguments converted, and answers its
// core-absent value (false, 0 or empty unless noted) while the core is not
// bound. Main thread only.

#include "adapters/KXAppAdapterBase.h"

#include "core/AppHelperRecords.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>
#include <vector>

class KLRoomCalloutDevice;
struct CertificateEvent_s;
class KXInvitationItemAdapter;
class KXMeetingItemAdapter;
class KXPTBuddyItemAdapter;

class KXPTAppHelperAdapter : public KXAppAdapterBase {
public:
    KXPTAppHelperAdapter();
    ~KXPTAppHelperAdapter() override;

    // Login types as the core reports them.
    static constexpr int32_t kLoginTypeFacebook = 0;
    static constexpr int32_t kLoginTypeGoogle = 2;
    static constexpr int32_t kLoginTypeBrontel = 96;
    static constexpr int32_t kLoginTypeHalcyra = 98;
    static constexpr int32_t kLoginTypeKeloapp = 100;
    static constexpr int32_t kLoginTypeSSO = 101;
    static constexpr int32_t kLoginTypeNoCore = 102;

    // The whole app interface object; null when the core is not bound.
    static ICVPTAppAPI* getptAppHelper() { return getptAppAPI(); }

    // --- Sign-in and account ----------------------------------------------------
    // Sign-in results are the core's, passed on unchanged; the result of the
    // sign-in arrives later as an app event. Argument guards run before the
    // core is asked for. Passwords are never logged, and the temporary core
    // copies of them are wiped before they are released; a view that shows
    // the saved password must be a secure text field.

    // The sign-on domain suffixes of the product's China web domains.
    static constexpr const char* kSSOPostSuffixesCN[] = {".corvane.cn", ".corvane.com.cn"};
    // The web-address kind of the single-sign-on sign-out page.
    static constexpr int32_t kURLTypeSSOLogout = 9;
    // The single-sign-on address kind of a government domain.
    static constexpr int32_t kSSOURLKindGov = 2;
    // Keys of getHALSavedInfo's dictionary.
    static constexpr const char* kHALSavedEmailKey = "email";
    static constexpr const char* kHALSavedCountryCodeKey = "countrycode";
    static constexpr const char* kHALSavedPhoneKey = "phonenum";
    static constexpr const char* kHALSavedExtensionKey = "extensionnum";

    // Whether the core wants an automatic sign-in at start.
    bool needDoAutoLogin();
    // How the user signs in (kLoginType...); kLoginTypeNoCore without the core.
    int32_t GetPTLoginType();
    // Signs in with the saved own-account token; the result arrives later.
    int32_t LoginKeloWithLocalToken();
    // Own account; 0 without calling the core when the e-mail or the
    // password is empty.
    int32_t LoginKeloWithEmail(const std::string& email, const std::string& password, bool remember);
    // The saved own-account user name and password; empty when none. The
    // password is a secret: never log it or show it in clear.
    std::string getSavedKeloUserName();
    std::string getSavedKeloUserPassword();
    // Facebook; the token variants answer 0 for an empty token.
    int32_t LoginFacebookWithLocalToken();
    int32_t loginFacebookWithUserIDAndToken(const std::string& userId, const std::string& token);
    int32_t loginFacebookWithUserID(const std::string& userId, const std::string& token, uint32_t expires);
    // Google; the code and token variants answer 0 when given nothing.
    int32_t LoginGoogleWithLocalToken();
    int32_t LoginGoogleWithAuthorizationCode(const std::string& code);
    int32_t LoginGoogleWithAuthCode(const std::string& code, bool isEncrypted);
    int32_t LoginGoogleWithAccessToken(const std::string& accessToken, const std::string& refreshToken);

    // Single sign-on.
    int32_t loginWithSSOToken(const std::string& token);
    int32_t loginSSOWithLocalToken();
    std::string getSSOURL();
    bool isGovDomain();
    void setSSOURL(const std::string& url, bool isGovDomain);
    std::string getSSOPrefillString();
    std::string getSSOPostString();
    // Whether the sign-on domain suffix is one of kSSOPostSuffixesCN.
    bool isSSOPostCN();
    // False for an empty vanity name.
    bool QuerySSOVanityURL(const std::string& vanityName, const std::string& reqID, bool isGovDomain);
    std::string getSSOLogoutURLString();
    bool enableEmbedBrowserForSSO();

    // Login state and account.
    bool isLoginFacebook();
    bool isLoginGoogle();
    bool isLoginKeloapp();
    bool isLoginSSO();
    bool isLoginHalcyra();
    bool isLoginBrontel();
    // Signed in by Facebook, Google, single sign-on, own account or the
    // phone partner (not the authorization-code partner).
    bool isLogin();
    bool NotifyUserCancelLogin();
    int32_t RetryLogin();
    bool isAuthenticating();
    bool logout(int32_t reason);
    void cancelReloginAndRejoin();
    // Whether the account must join meetings under its real name; false
    // without the core.
    bool isForceRealNameAuth();
    bool signMeOutOfAllDevices();
    bool isAllowMultiDeviceLogin();
    bool canAccessKeloWebservice();
    bool isPublicGmailUser();
    bool hasKeloIM();
    // The proxy credentials the user typed; cancel 1 means the user
    // cancelled.
    void userInputUsernamePasswordForProxy(const std::string& proxy, uint64_t port, const std::string& userName,
                                           const std::string& password, int32_t cancel);
    // The user's decision on a certificate event the core reported.
    void verifyCertificateEvent(const CertificateEvent_s& event, bool trust);
    // Records the user's answer to the privacy confirmation; false when the
    // core keeps no consent.
    bool setPrivacyConsent(bool agreed);
    // Stores the server domain of an on-premises installation; false when
    // the core cannot take it.
    bool setOnPremDomain(const std::string& domain);

    // Partner sign-in by phone number or e-mail.
    int32_t LoginHalcyraWithLocalToken();
    int32_t LoginHalcyra(const std::string& phoneNumber, const std::string& extention, const std::string& password,
                         const std::string& contry, bool remember);
    int32_t loginHalcyraWithEmail(const std::string& email, const std::string& password, bool remember);
    int32_t LoginHalcyraWithAuthCode(const std::string& code);
    std::string getSavedHALPhone();
    std::string getSavedHALPhoneExt();
    int32_t getSavedCountryType();
    // 0 for an empty name.
    int32_t getDefaultCountryTypeByName(const std::string& name);
    void setCountryType(int32_t type);
    void setCountryCode(const std::string& code);
    void requestHALCountryInfo();
    // Country code to name; nil without a list, empty when no country has
    // both.
    ns::Value getHALCountryInfo();
    // {kHALSavedEmailKey} or {kHALSavedCountryCodeKey, kHALSavedPhoneKey,
    // kHALSavedExtensionKey}; nil when nothing usable is saved.
    ns::Value getHALSavedInfo();
    // The localised reason of the last failure, with its error code.
    std::string getHALLastLoginErr(bool byPhone);
    bool isEnablePondo();

    // Partner sign-in by authorization code.
    bool LoginBrontelWithLocalToken();
    bool LoginBrontelWithAuthCode(const std::string& code);
    int32_t GetLastloginError4Brontel();
    bool generateProfileURL();
    std::string getBrontelProfileURL();
    std::string getContactID();
    std::string getContactEmail();
    bool getContactEmailByContactID(const std::string& contactId);
    // Not offered by this core: always empty.
    std::string getLyceonLoginURL(const std::string& url, const std::string& token, const std::string& sdc);

    // --- Calls, meetings and joining --------------------------------------------
    // A contact is a KXPTBuddyItemAdapter, an invitation a
    // KXInvitationItemAdapter, a meeting a KXMeetingItemAdapter; null ones
    // reach the core as null. Call and invitation methods answer the core's
    // status, 1 without the core. Joins succeed only when the core reports
    // success with error code 0.

    // One-to-one calls.
    int32_t inviteToVideoCall(const KXPTBuddyItemAdapter* contact, const std::string& templ);
    int32_t inviteToVideoCallByJID(const std::string& jid, const std::string& templ);
    int32_t inviteToScreenShareByJID(const std::string& jid, const std::string& templ);
    int32_t acceptVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ);
    int32_t declineVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ);
    int32_t hangupVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ);
    int32_t inviteToScreenShare(const KXPTBuddyItemAdapter* contact, const std::string& templ);
    int32_t acceptScreenShare(const KXInvitationItemAdapter* invitation, const std::string& templ);
    int32_t declineScreenShare(const KXInvitationItemAdapter* invitation, const std::string& templ);
    int32_t hangupScreenShare(const KXInvitationItemAdapter* invitation, const std::string& templ);
    int32_t joinGroupVideoCall(const KXInvitationItemAdapter* invitation);

    // Group calls and inviting into a meeting: contacts are
    // KXPTBuddyItemAdapter objects, JIDs and e-mails strings; other elements
    // are skipped. Order is kept.
    int32_t startGroupVideoCall(const ns::Array& contacts, const ns::Array& emails, const std::string& templ);
    int32_t startGroupVideoCallByJIDs(const ns::Array& jids, const ns::Array& emails, const std::string& templ);
    int32_t startGroupShareCallByJIDs(const ns::Array& jids, const ns::Array& emails, const std::string& templ);
    int32_t inviteBuddiesToConf(const ns::Array& contacts, const ns::Array& emails, const std::string& meetingID,
                                uint64_t meetingNumber, const std::string& templ);
    int32_t inviteBuddiesToConfByJIDs(const ns::Array& jids, const ns::Array& emails, const std::string& meetingID,
                                      uint64_t meetingNumber, const std::string& templ);

    // Call state.
    // The core's call status; 0 means no call, 2 in a meeting.
    uint32_t getCallStatus();
    bool probeUserStatus(const std::string& jid);
    // Empty unless the core has a call.
    std::string getActiveCallId();
    // The meeting number as a number; nil without the core.
    ns::Value GetActiveMeetingNo();
    std::string getCurrentMeetingID();
    bool hasPrescheduleMeeting();
    void cleanUpAllCalls();
    // One pass of the core's idle processing.
    void energizeIdleProcess();

    // Joining.
    bool joinMeetingByNumber(int64_t meetingNumber, const std::string& userName, const std::string& password);
    // Opens the join dialog of the menu-bar icon; the sender is not used.
    bool joinFromIconTray(ns::Object* sender);
    bool joinMeetingByVanityMeetingID(const std::string& vanityID, const std::string& password);
    bool JoinFromIconTray4OEX(int64_t meetingNumber, const std::string& userName, bool isDirectShare);
    bool isJoinMeetingByCompanionModeEnabled();
    // By number when vanityID is empty, else by link name (number 0).
    void joinMeetingByCompanionModeWithMeetingNumber(int64_t meetingNumber, const std::string& vanityID,
                                                     const std::string& password);
    void webJoinConfirm(const KXMeetingItemAdapter* meeting, bool join);
    void webJoinConfirmInSIP(const KXMeetingItemAdapter* meeting, bool join);
    bool activateConferenceWindow(const std::string& source, int32_t reason);
    void switchMeeting(int64_t meetingNumber, const std::string& userName, const std::string& password);
    // A new core meeting item with these values, owned by the returned
    // adapter; null when the core cannot make one.
    ns::Ref<KXMeetingItemAdapter> createMeetingItem(int64_t meetingNumber, const std::string& userName,
                                                     const std::string& password);

    // Meeting addresses; empty when the core has none.
    std::string getJoinMeetingURL(int64_t meetingNumber);
    std::string getMeetingInvitationURL(int64_t meetingNumber);

    // Phone call-out and dial pad. An empty name or number counts as none.
    bool inviteCallOutUserWithName(const std::string& name, const std::string& phoneNumber);
    bool cancelCallOut();
    // The call-out state goes to *state whenever the core is present.
    bool isCallOutInProgress(int32_t* state);
    int32_t getCalloutType();
    void openDialPadWithUserId(const std::string& userId);
    // Through the meeting core; false for an empty code.
    bool sendPairingCode(const std::string& code);

    // Room systems.
    bool IsStartVideoCallWithRoomSystemEnabled();
    void SetVideoCallWithRoomSystemPrepareStatus(bool status);
    // Empty when the core has none.
    std::vector<ns::Ref<KLRoomCalloutDevice>> getSipRoomDevices();
    std::vector<ns::Ref<KLRoomCalloutDevice>> getAllRoomDevices();
    // The core record of a device; a fresh record (type 1, encryption 2)
    // for null.
    static roomdevice_s getRoomDeviceByDevice(const KLRoomCalloutDevice* device);
    // Does nothing unless the device is a KLRoomCalloutDevice.
    void StartVideoCallWithRoomSystem(ns::Object* device);
    // Not offered by this core: always empty.
    std::string getRoomDeviceListInJson();

    // Fills *outPut as a new call invitation from sender to receiver; false
    // for a null output. Does not call the core.
    static bool generateInvitationItem(const std::string& sender, const std::string& receiver,
                                       const std::string& meetingID, const std::string& password, int64_t option,
                                       InvitationItem* outPut);

    // The signed-in user's id; empty when none or the core is absent.
    std::string getMyUid();

    // --- Web pages, versions and switches -----------------------------------------
    // The numbers of pages, kinds and types are the core's; callers choose them.

    // Web pages and addresses. The int results are the core's status (0 on
    // success); 1 without the core.
    int32_t showSettingDialog(int32_t page);
    int32_t navWebWithDefaultBrowser(int32_t kind, const std::string& inputUrl);
    // The address of a page type (kURLTypeSSOLogout the single sign-on
    // logout page); empty when the core has none.
    std::string getURLByType(int32_t type);
    std::string getKeloDomain();
    bool pingWeb();

    // Versions and updates. Texts are empty when the core has none.
    std::string getVersionString();
    std::string getLatestVersionString();
    std::string GetLatestVersionReleaseNote();
    // True only when the check ran and found a newer version.
    bool checkforUpdates();
    std::string getForceUpdateMinVersion();
    // Tells the core the user accepted the forced update that blocks the
    // meeting of param; nothing for null.
    void confirmToForceUpdate(const class KLForceUpdateParam* param);

    // Web start and launch by URL.
    bool needDoWebStart();
    // 1 without the core.
    int32_t launchCallForWebStart();
    bool isLaunchedByWeb();
    // Whether the launch URL asks for a direct share; false for an empty URL.
    bool isLaunchDirectShareByURL(const std::string& url);
    // Whether the core acted on a URL of the client's own scheme.
    bool HandleExternalSchemaAction(const std::string& url);

    // Feedback, language and locale.
    bool sendFeedback(const std::string& text);
    bool sendFeedback(const std::string& text, bool fromConfLeaveDialog);
    // Passes the language code to the core; nothing for an empty code.
    void setLanguageID(const std::string& languageId);
    // Tells the core's domain object whether the current locale's country is
    // China.
    void initCurrentLocale();
    // Tells the core's domain object which web domain to use.
    void setCurrentDomain(bool useSecondDomain);

    // The account's feature switches; all false without the core.
    bool isGoogleCalenderOFF();
    bool isAutoResponseON();
    // Whether the signed-in account is a paid one (the core's account type 1).
    bool isPaidAccount();
    bool isCNMeetingON();
    bool isSignedInUserMeetingOn();
    bool isSpecifiedDomainsMeetingOn();
    bool enableCloudSwitch();
    bool isAsyncAvaiable();
    bool isSupportAlternativeHost();
    bool isSupportHideWebinarID();

    // Kept for callers; settings never come from a URL and sleep or wake
    // changes nothing here.
    bool setSettingsFromURL(const std::string& url);
    void NotifySystemSleepWakeStatus(int32_t status);
};
