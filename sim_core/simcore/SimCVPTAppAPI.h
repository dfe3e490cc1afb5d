#pragma once
// SimCVPTAppAPI: the simulated core's app interface (module "DARav"). It
// records every call, keeps the sink a module registers, and answers as the
// simulated core's answer table says. It owns the simulated meeting helper
// and user profile it hands out; an answer of false for base 1 slot 9 or 36
// makes that object missing.

#include "core/ICVPTAppAPI.h"

#include <memory>
#include <string>
#include <vector>

namespace simcore {

class SimCore;
class SimHALCountryInfo;
class SimDomainObject;
class SimPrivacyConsent;
class SimMeetingHelper;
class SimUserProfile;

class SimCVPTAppAPI final : public ICVPTAppAPI {
public:
    static constexpr const char* kInterface = "ICVPTAppAPI";

    explicit SimCVPTAppAPI(SimCore& core);
    ~SimCVPTAppAPI();

    // The demo account of the simulated core.
    static constexpr const char* kDemoUserId = "demo.user@corvane.example";

    // --- The sink and the helper objects (SimCVPTAppAPI.cpp) ---------------------
    void RegisterAppSink(ICVPTAppSink* pSink) override;
    ICVPTMeetingHelper* GetMeetingHelper() override;
    // The meeting helper itself, whatever slot 9 answers.
    SimMeetingHelper& meetingHelper() { return *meetingHelper_; }
    ISCVPTUserProfile* GetUserProfile() override;
    ICVPTDomainObject* GetDomainObject() override;
    // Records the answer; an answer of false for base 1 slot 187 makes the
    // consent object missing.
    ICVPTPrivacyConsent* GetPrivacyConsent() override;
    // Recorded with the event's request id, host and fingerprint.
    void VerifyCertificateEvent(const CertificateEvent_s& event, bool trust, bool remember) override;

    // --- UI-command log (SimCVPTAppAPICalls.cpp): recorded, base 2 ------------------
    void IconTray(int32_t command, const Rnx::CStringT<char>& text) override;
    void StartGroupVideo(int32_t command, uint32_t buddyCount, uint32_t emailCount) override;
    void MainWindow(int32_t command, const Rnx::CStringT<char>& text) override;
    void LoginWindow(int32_t command, const Rnx::CStringT<char>& text) override;
    void CallingWindow(int32_t command, const Rnx::CStringT<char>& text) override;
    // Base 2 slots 35, 36, 45 (SimCVPTAppAPICalls.cpp): recorded; a start
    // answers true, the extended information is ready (0), unless answers
    // are set.
    bool StartMeeting(int64_t meetingNumber) override;
    void StartScheduleConfirm(int64_t meetingNumber, int32_t join) override;
    // Recorded; 1 (the join started) unless the answer table says otherwise.
    int32_t JoinMeetingByURL(const Rnx::CStringT<char>& url, int32_t flag) override;
    int32_t GetMeetingExtInfoState(int32_t reserved) override;
    // Slot 46 answers 1 (may be asked for) and slot 48 true, unless answers
    // are set; the information arrives only as a scenario announces it.
    int32_t GetMeetingExtInfoFetchState() override;
    bool RequestMeetingExtInfo() override;
    // Base 1 slots 116-119: recorded; the text answer set for the slot (by
    // default one made from the meeting ID) and true; false for an answer
    // that is not a text.
    bool NavigateVendorURL(const Rnx::CStringT<char>& url, int32_t action) override;
    bool GetEmailInvitationBody(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text) override;
    bool GetEmailInvitationTitle(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text) override;
    bool GetJoinURL(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text) override;

    // --- Sign-in and account (SimCVPTAppAPIAccount.cpp) ---------------------------
    // Sign-ins answer 0 (started) unless the answer says otherwise; the
    // saved-token and e-mail sign-ins of the own account then finish: the
    // sign-in finished event (app event 7) reaches the sink on the next pass
    // of the main run loop. An e-mail sign-in with remember 1 saves its name
    // and password (answer of base 1 slot 85), with remember 0 it forgets
    // the password. Outputs are answered by a dictionary (keys below).
    bool NeedDoAutoLogin() override;
    int32_t GetPTLoginType() override;
    int32_t LoginKeloWithLocalToken() override;
    bool HasKeloIM() override;
    int32_t LoginFacebookWithLocalToken(int32_t reserved1, int32_t reserved2) override;
    int32_t LoginFacebookWithUserIDAndToken(const std::string& userId, const Rnx::CStringT<char>& token,
                                            uint32_t expires, int32_t reserved) override;
    bool CanAccessKeloWebservice() override;
    bool Logout(int32_t reason, int32_t source) override;
    bool NotifyUserCancelLogin() override;
    int32_t RetryLogin() override;
    int32_t LoginGoogleWithLocalToken(int32_t reserved1, int32_t reserved2) override;
    int32_t LoginGoogleWithAuthCode(const Rnx::CStringT<char>& code, int32_t isEncrypted) override;
    int32_t LoginGoogleWithAccessToken(const GoogleTokenLoginRecord& tokens, int32_t reserved) override;
    bool IsPublicGmailUser() override;
    int32_t LoginKeloWithEmail(const Rnx::CStringT<char>& email, const Rnx::CStringT<char>& password,
                               int32_t remember) override;
    // {"userName", "password"}: the demo account without a saved password.
    void GetSavedKeloUserInfo(Rnx::CStringT<char>& password, Rnx::CStringT<char>& userName) override;
    int32_t LoginWithSSOToken(const Rnx::CStringT<char>& token) override;
    int32_t LoginSSOWithLocalToken() override;
    // {"url", "kind", "prefill", "post"}; SetSSOURL changes "url" and "kind".
    Rnx::CStringT<char> GetSSOURL(int32_t* kind, Rnx::CStringT<char>* prefill, Rnx::CStringT<char>* post) override;
    void SetSSOURL(const Rnx::CStringT<char>& url, int32_t kind) override;
    bool EnableEmbedBrowserForSSO() override;
    bool IsAuthenticating() override;
    // The demo site's page addresses; type 9 is the single-sign-on sign-out.
    Rnx::CStringT<char> GetURLByType(int32_t type) override;
    void UserInputUsernamePasswordForProxy(const Rnx::CStringT<char>& proxy, uint64_t port,
                                           const Rnx::CStringT<char>& userName, const Rnx::CStringT<char>& password,
                                           bool cancel) override;
    bool QuerySSOVanityURL(const Rnx::CStringT<char>& vanityName, const Rnx::CStringT<char>& requestId,
                           int32_t kind) override;
    void CancelReloginAndRejoin() override;
    int32_t IsAllowMultiDeviceLogin() override;
    int32_t SignMeOutOfAllDevices() override;
    // Partner sign-in (base 6).
    void RequestHALCountryInfo(int32_t reserved) override;
    // An array of [code, name] pairs; false or nil for no list.
    const std::vector<ICVHALCountryInfo*>* GetHALCountryInfo() override;
    // remember 1 saves the sign-in (answer of base 6 slot 12).
    int32_t LoginHalcyra(const PartnerLoginRecord& login) override;
    int32_t LoginHalcyraWithAuthCode(const Rnx::CStringT<char>& code, const Rnx::CStringT<char>& countryCode) override;
    // {"result", "kind", "phone", "extension", "countryCode", "email"}.
    int32_t GetHALSavedInfo(PartnerLoginRecord& login) override;
    void SetCountryCode(const Rnx::CStringT<char>& code) override;
    // {"code", "errorCode"}.
    void GetHALLastLoginErr(int32_t& code, Rnx::CStringT<char>& errorCode) override;
    int32_t LoginHalcyraWithLocalToken(int32_t reserved) override;
    // {"countryType", "phone", "extension"}.
    int32_t GetSavedHALPhone(Rnx::CStringT<char>& phoneNumber, Rnx::CStringT<char>& extension) override;
    int32_t GetDefaultCountryTypeByName(const Rnx::CStringT<char>& name) override;
    void SetCountryType(int32_t type) override;
    // {"result", "enabled"}.
    int32_t GetPondoInfo(PondoInfoRecord& info) override;
    bool LoginWithAuthCode(const AuthCodeLoginRecord& login) override;
    // {"code", "message"}.
    void GetLastLoginError4Brontel(AuthCodeLoginError& error) override;
    bool GenerateProfileURL() override;
    // These three: {"result", "value"}.
    bool GetBrontelProfileURL(Rnx::CStringT<char>& url) override;
    bool GetContactID(Rnx::CStringT<char>& contactId) override;
    bool GetContactEmail(Rnx::CStringT<char>& email) override;
    bool GetContactEmailByContactID(const Rnx::CStringT<char>& contactId) override;

    // --- Calls, meetings and joining (SimCVPTAppAPICalls.cpp) ---------------------
    // The simulated core's meetings: the demo account's personal meeting
    // (no password, also joined by its link name) and a scheduled one.
    // Joining one of them by number or link name (with its password)
    // succeeds and puts the user in it (call status 2) until the calls are
    // cleaned up; anything else fails with a join error. Call and
    // invitation operations answer 0. Outputs are answered by a dictionary.
    static constexpr int64_t kDemoPersonalMeetingNumber = 5550100100;
    static constexpr const char* kDemoPersonalVanityID = "demo.room";
    static constexpr int64_t kDemoScheduledMeetingNumber = 5550100200;
    static constexpr const char* kDemoScheduledMeetingPassword = "fs7Kq2";
    // Join errors: no such meeting, wrong password.
    static constexpr int32_t kJoinErrorNoMeeting = 3001;
    static constexpr int32_t kJoinErrorWrongPassword = 3004;

    void EnergizeIdleProcess() override;
    uint32_t GetCallStatus() override;
    Rnx::CStringT<char> GetMyUid() override;
    // {"result", "state"}.
    bool IsCallOutInProgress(int32_t& state) override;
    bool InviteCallOutUser(const Rnx::CStringT<char>& phoneNumber, const Rnx::CStringT<char>& name,
                           int32_t reserved1, int32_t reserved2) override;
    bool CancelCallOut() override;
    // GetCallOutObject (slot 53) is with the utility queries.
    void OpenDialPadWithUserId(const Rnx::CStringT<char>& userId) override;
    bool ProbeUserStatus(const Rnx::CStringT<char>& jid) override;
    // {"result", "value"}; by default the meeting in progress.
    bool GetActiveCallId(Rnx::CStringT<char>& callId) override;
    int64_t GetActiveMeetingNo() override;
    int32_t InviteToVideoCall(ICVBuddyItem* buddy, const Rnx::CStringT<char>& templ, int32_t kind) override;
    int32_t InviteToVideoCallByJID(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& templ,
                                   int32_t kind) override;
    int32_t AcceptVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ, int32_t reserved) override;
    int32_t DeclineVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ) override;
    int32_t HangupVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ) override;
    int32_t InviteToScreenShare(ICVBuddyItem* buddy, const Rnx::CStringT<char>& templ) override;
    int32_t AcceptScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ) override;
    int32_t DeclineScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ) override;
    int32_t HangupScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ) override;
    int32_t StartGroupVideoCall(const std::vector<ICVBuddyItem*>& buddies, const std::vector<Rnx::CStringT<char>>& emails,
                                const Rnx::CStringT<char>& templ, int32_t kind) override;
    int32_t StartGroupVideoCallByJIDs(const std::vector<Rnx::CStringT<char>>& jids,
                                      const std::vector<Rnx::CStringT<char>>& emails, const Rnx::CStringT<char>& templ,
                                      int32_t reserved, int32_t kind) override;
    int32_t JoinGroupVideoCall(InvitationItem* invitation) override;
    int32_t InviteBuddiesToConf(const std::vector<ICVBuddyItem*>& buddies, const std::vector<Rnx::CStringT<char>>& emails,
                                const Rnx::CStringT<char>& meetingId, uint64_t meetingNumber,
                                const Rnx::CStringT<char>& templ, const Rnx::CStringT<char>& reserved) override;
    int32_t InviteBuddiesToConfByJIDs(const std::vector<Rnx::CStringT<char>>& jids,
                                      const std::vector<Rnx::CStringT<char>>& emails,
                                      const Rnx::CStringT<char>& meetingId, uint64_t meetingNumber,
                                      const Rnx::CStringT<char>& templ, const Rnx::CStringT<char>& reserved) override;
    void CleanUpAllCalls() override;
    // The meeting the user is in from now on (0: none), as the core's
    // answers to a start or leave set it.
    void setActiveMeetingNumber(int64_t meetingNumber) { activeMeetingNumber_ = meetingNumber; }
    Rnx::CStringT<char> GetJoinMeetingURL(int64_t meetingNumber) override;
    Rnx::CStringT<char> GetMeetingInvitationURL(int64_t meetingNumber) override;
    bool HasPrescheduleMeeting() override;
    // {"result", "error"} overrides the join of slots 28, 29 and base 6 slot 34.
    int32_t JoinMeetingByNumber(int32_t& error, const Rnx::CStringT<char>& userName, int64_t meetingNumber,
                                const Rnx::CStringT<char>& password, int32_t reserved1, int32_t reserved2) override;
    int32_t JoinMeetingByVanityID(int32_t& error, const JoinByVanityRecord& join) override;
    void JoinMeetingByCompanionMode(int32_t reserved, int64_t meetingNumber, const Rnx::CStringT<char>& password,
                                    const Rnx::CStringT<char>& vanityId) override;
    bool IsJoinMeetingByCompanionModeEnabled(int32_t reserved) override;
    void WebJoinConfirm(ICVMeetingItem* meeting, int32_t join, int32_t inSIP) override;
    bool ActivateConferenceWindow(const Rnx::CStringT<char>& source, int32_t reason) override;
    Rnx::CStringT<char> GetCurrentMeetingID() override;
    // Room systems (base 5). Device lists: an array of
    // [name, ip, e164, type, encrypt]; false for a failed query.
    bool IsStartVideoCallWithRoomSystemEnabled() override;
    void SetVideoCallWithRoomSystemPrepareStatus(int32_t status) override;
    bool GetRoomDevices(int32_t kind1, int32_t kind2, std::vector<roomdevice_s>& devices) override;
    bool GetAllRoomDevices(int32_t kind, std::vector<roomdevice_s>& devices) override;
    void StartVideoCallWithRoomSystem(const roomdevice_s& device, int32_t kind, int32_t reserved) override;
    // Partner-edition joining (base 6).
    void SwitchMeeting(const SwitchMeetingRecord& meeting) override;
    int32_t JoinFromIconTray4OEX(int32_t& error, const MenuBarJoinRecord& join) override;

    // --- Web pages, versions and switches (SimCVPTAppAPIWeb.cpp) -----------------
    int32_t IsPTJoinByWeb() override;
    bool IsLaunchDirectShareByURL(const Rnx::CStringT<char>& url) override;
    void SetLanguageID(const Rnx::CStringT<char>& languageId) override;
    // Base 1 slots 149 to 152: the answer for 150 (152) is an array of
    // {"hostId", "email", "firstName", "lastName", "pmi"} ({"id", "field",
    // "value", "mtValue", "required"}) dictionaries, none by default; 149
    // (151) answers its size. A read past the end fails.
    uint32_t GetScheduleForHostsCount() override;
    int32_t GetScheduleForHostAt(uint32_t index, CVScheduleForHostRecord& host) override;
    uint32_t GetMeetingTrackingFieldsCount() override;
    int32_t GetMeetingTrackingFieldAt(uint32_t index, CVTrackingFieldRecord& field) override;
    // Base 1 slot 180: recorded with its type and the text's length; the
    // text is kept as the core's last message to the meeting process.
    void SendMessageToConfProcess(int32_t type, const Rnx::CStringT<char>& text,
                                  const Rnx::CStringT<char>& extra) override;
    bool PingWeb() override;
    bool IsLaunchedByWeb() override;
    bool EnableCloudSwitch() override;
    int32_t ShowSettingDialog(int32_t page, int32_t flag1, int32_t flag2) override;
    int32_t NavWebWithDefaultBrowser(int32_t kind, const Rnx::CStringT<char>& url) override;
    // GetURLByType (slot 108) is with the sign-in section.
    Rnx::CStringT<char> GetKeloDomain(int32_t reserved) override;
    bool SendFeedback(const Rnx::CStringT<char>& text, int32_t fromConfLeaveDialog,
                      const CVFeedbackExtras& extras) override;
    Rnx::CStringT<char> GetVersionString() override;
    Rnx::CStringT<char> GetLatestVersionString() override;
    Rnx::CStringT<char> GetLatestVersionReleaseNote() override;
    // The answer is a dictionary {"result", "state"}; by default the check
    // runs and finds the latest version newer.
    int32_t CheckForUpdates(int32_t& state, int32_t mode, int32_t reserved) override;
    bool NeedDoWebStart() override;
    int32_t LaunchCallForWebStart() override;
    bool IsGoogleCalendarOff() override;
    bool IsAutoResponseOn() override;
    bool IsUserAccountType(int32_t type) override;
    bool IsCNMeetingOn() override;
    bool IsSignedInUserMeetingOn() override;
    bool IsSpecifiedDomainsMeetingOn() override;
    Rnx::CStringT<char> GetForceUpdateMinVersion() override;
    void ConfirmToForceUpdate(const CVForceUpdateRecord& record) override;
    int32_t HandleExternalSchemaAction(const Rnx::CStringT<char>& url) override;
    int32_t IsAsyncAvailable() override;
    // Present unless base 6 slot 52 answers false.
    ICVPTFeatureOption* GetFeatureOption() override;

    // --- Profile, settings, social sign-in, user service (SimCVPTAppAPIProfile.cpp)
    // Each helper object is present unless its slot answers false.
    ICVPTSettingHelper* GetSettingHelper() override;
    ICVPTBuddyHelper* GetBuddyHelper() override;
    IKeloMessenger* GetMessenger() override;
    // The messenger's web-file manager, present unless slot 21 answers false.
    FileContentMgr* GetFileContentMgr() override;
    NotificationSettingMgr* GetNotificationSettingMgr() override;
    // The messenger model's file-transfer policy and marketplace address
    // (SimMessenger.h); answers set for slots 186 and 202 override them.
    bool IsFileTransferDisabled() override;
    int32_t GetMarketplaceURL(Rnx::CStringT<char>& url) override;
    // The messenger's link crawler, search manager, member reader,
    // common-app service, private-sticker manager and unsupported-message
    // service; each present unless its slot (27, 31, 28, 29, 23, 30)
    // answers false.
    LinkCrawler* GetLinkCrawler() override;
    ISearchMgr* GetSearchMgr() override;
    IKeloGroupMemberReader* GetGroupMemberReader() override;
    ICommonAppService* GetCommonAppService() override;
    IPrivateStickerMgr* GetPrivateStickerMgr() override;
    IKeloUnsupportMessageService* GetUnsupportMessageService() override;
    // Recorded.
    void NotifyNetworkState(int32_t offline, int32_t reserved) override;
    IFBAuthHelper* GetFBAuthHelper() override;
    IKeloUserService* GetUserService() override;
    void RefreshCalendarConfig() override;
    // The simulated helper objects handed out above (SimProfileHelpers.h),
    // made on first use.
    struct SimProfileHelpers& profileHelpers();

private:
    std::shared_ptr<SimProfileHelpers> profileHelpers_;

public:

    // --- Utility queries (SimCVPTAppAPIUtility.cpp) ---------------------------------
    // Answers default to the demo account: teleconference numbers for its
    // meeting, no breakout room, two countries to call out to and a room to
    // present to; the direct share and the room audio keep what they were
    // last told. Answers set for a slot override the defaults (for slot 47
    // [result, call-in, gateway, phone id, access code, toll-free]; false for
    // base 1 slot 53 or 54 makes that object missing).
    int GetTeleConfInfo(Rnx::CStringT<char>& callInNumber, Rnx::CStringT<char>& h323Gateway, int32_t& phoneId,
                        int64_t& accessCode, Rnx::CStringT<char>& tollFreeNumber) override;
    int GetH323Password(Rnx::CStringT<char>& password) override;
    ICVPTCallOutObject* GetCallOutObject() override;
    ICVPTBreakoutInfo* GetBreakoutInfo() override;
    int32_t IsMultiJoinSubProcess() override;
    // Splits "[scheme://][user[:password]@]host[:port]"; fails without a host.
    int ParseProxyURL(const Rnx::CStringT<char>& url, int32_t& port, int32_t& type, Rnx::CStringT<char>& host,
                      Rnx::CStringT<char>& userName, Rnx::CStringT<char>& password) override;
    void GetUserDisplayName(Rnx::CStringT<char>& name) override;
    void RetrieveAccountInfo() override;
    int IsFeedbackOff() override;
    int IsRecordOff() override;
    int IsSupportCMR() override;
    int32_t IsKeloAutoUpdateDisabled() override;
    int32_t IsEnableJoinMultiMeeting() override;
    int DirectShareRequest(const CVPTDirectShareRequest* request) override;
    int32_t GetDirectShareStatus() override;
    Rnx::CStringT<char> GetDirectSharingRoomName() override;
    int SetPresentToRoomAudioOn(int32_t on) override;
    int IsPresentToRoomAudioOn(bool* audioOn) override;
    int32_t IsSupportScheduleMeetingOnPrem() override;
    // Default false.
    bool IsForceRealNameAuth() override;
    // Base 7 slots 600 and 601 (SimCVPTAppAPIContacts.cpp): recorded; no,
    // unless the answer is set otherwise.
    bool IsSyncUserGroupOn() override;
    bool IsKeepCompanyContacts() override;

    // --- Main window (SimCVPTAppAPIMainWindow.cpp) -----------------------------------
    // No, unless the answer is set otherwise.
    bool NeedCompressedMainWindow() override;

    // The demo account's display name and the room the demo presents to.
    static constexpr const char* kDemoDisplayName = "Demo User";
    static constexpr const char* kDemoRoomName = "Demo Room";

    // The core's own direct-share status, as a status event reports it.
    void setDirectShareStatus(int32_t status);

private:
    struct UtilityState;
    UtilityState& utilityState();
    // Made on first use; shared so this header needs no complete types.
    std::shared_ptr<UtilityState> utilityState_;

public:
    // --- Web service and event tracking (SimCVPTAppAPIWebService.cpp) ----------------
    // Its event-tracking service records "IEventTrackService" and
    // "IEventTrackRecord" calls; records validate unless slot 2 answers 0.
    IWebServiceAPI* GetWebServiceAPI() override;
    // --- Cloud phone (SimCVPTAppAPIPhone.cpp) -----------------------------------------------
    // Its engine records "ISIPCallAPI" calls; CallPeer places the call
    // unless its slot (1090) answers false.
    ISIPCallAPI* GetSipCallAPI() override;
    // Base 1 slot 182: recorded with the kind and, for a 4-byte value, the
    // number it points at; answers 0 unless the slot is answered.
    int32_t SetConfSetting(int32_t kind, const void* value, int32_t size) override;

    ICVPTAppSink* sink() const { return sink_; }

private:
    // Sign-in and account: the country list handed out last.
    std::vector<std::shared_ptr<SimHALCountryInfo>> halCountries_;
    std::vector<ICVHALCountryInfo*> halCountryList_;
    // Calls: the meeting the user is in (0: none) and the call-out object.
    int64_t activeMeetingNumber_ = 0;
    void finishOwnAccountSignIn();
    bool joinDemoMeeting(int32_t& error, int64_t meetingNumber, const Rnx::CStringT<char>& password);

    SimCore& core_;
    ICVPTAppSink* sink_ = nullptr;
    std::unique_ptr<SimMeetingHelper> meetingHelper_;
    std::unique_ptr<SimUserProfile> userProfile_;
    std::unique_ptr<SimDomainObject> domainObject_;
    std::unique_ptr<SimPrivacyConsent> privacyConsent_;
    // Expires with this object, so work it queued on the run loop can tell.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    // Made on first use; shared so this header needs no complete type.
    std::shared_ptr<IWebServiceAPI> webService_;
    std::shared_ptr<ISIPCallAPI> sipCall_;
};

} // namespace simcore
