#pragma once
// CCVPTUI: the part of the module object that the core talks to, and the
// module-wide holder of the two core interfaces. The core calls it back as
// ICVPTAppSink (registered with ICVPTAppAPI), IRnxDeviceUIAPI (registered
// with IRnxConfMgrAPI) and IKeloUserServiceSink; every adapter and helper of
// the module reaches the core through GetCVPTUI() and the pointers kept
// here, testing each for null.
//
// Each callback becomes a notification for the user-interface side
// (through KXPTSinkEventHandler) or a direct call on a manager. Most of them
// are handled only while the sink wrapper and the callback's event family
// exist (KXPTAppSinkWrapper); without them nothing is done and the value
// returned is 0, except for the device callbacks, which answer 1 whatever
// happens. The numbered events are dispatched by the tables in
// CCVPTUIEventTables.cpp.
//
// One instance, inside the module object: InitModule makes it and publishes
// it as g_pPTUI; TermModule destroys it. The core interfaces are not owned.
// On destruction it withdraws its sinks from the interfaces it was bound to,
// so the core never calls a destroyed object. Main thread only.

#include "frame/INotifcationHandler.h"

#include "core/ICVPTAppSink.h"
#include "core/IKeloUserServiceSink.h"
#include "core/IRnxDeviceUIAPI.h"
#include "ns/Object.h"
#include "rnx/TimerProc.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What separates the JSON part of the stored scheduling parameters from
// what comes before it.
inline constexpr char kScheduleParaSeparator[] = ";;;;;;;;;;;;;";

class CNotifyIconMgr;
class ICVPTAppAPI;
class ICVPTScheduleSink;
class IRnxConfMgrAPI;

namespace ns {
class Timer;
}

class CCVPTUI : public ICVPTAppSink,
                public Rnx::CTimerProc,
                public IRnxDeviceUIAPI,
                public INotifcationHandler,
                public IKeloUserServiceSink {
public:
    // The in-module notification id this object subscribes to.
    static constexpr uint32_t kSubscribedNotificationId = 35;
    // The policy that makes a certificate warning block.
    static constexpr int32_t kCertBlockPolicyId = 56;

    CCVPTUI();
    ~CCVPTUI() override;

    // --- Core binding -------------------------------------------------------

    // Set by the after-init message (null when the look-up failed).
    ICVPTAppAPI* GetPTAppAPI() const { return m_pAppAPI; }
    void SetPTAppAPI(ICVPTAppAPI* pAppAPI) { m_pAppAPI = pAppAPI; }
    IRnxConfMgrAPI* GetConfMgrAPI() const { return m_pConfMgrAPI; }
    void SetConfMgrAPI(IRnxConfMgrAPI* pConfMgrAPI) { m_pConfMgrAPI = pConfMgrAPI; }

    // The notify-icon manager, owned (InitModule creates it).
    CNotifyIconMgr* GetNotifyIconMgr() const { return m_pNotifyIconMgr.get(); }
    void SetNotifyIconMgr(std::unique_ptr<CNotifyIconMgr> pMgr);

    // The calendar integration's receiver of schedule events; not owned.
    ICVPTScheduleSink* GetScheduleForwardTarget() const { return m_pScheduleForwardTarget; }
    void SetScheduleForwardTarget(ICVPTScheduleSink* pTarget) { m_pScheduleForwardTarget = pTarget; }

    // --- ICVPTAppSink (slots 9 to 55) ---------------------------------------

    void OnPTAppEvent(int32_t nEvent, int32_t nValue) override;
    void OnIMEvent(int32_t nEvent, int32_t nReserved, void* pItem) override;
    void OnFavoriteRefresh(int32_t nKind, int32_t nValue) override;
    void OnDeepLinkRequest(int32_t nChatEvent, const DataLunchRequest_s& request) override;
    void OnIPCEvent(int32_t nEvent, int32_t nValue, void* pRecord) override;
    // Forwarded to the forward target in every case.
    void OnScheduleEvent(int32_t nEvent, int32_t nValue, void* pRecord) override;
    void OnSearchDomainUser(int32_t nReserved, int32_t nResult, int32_t nReserved2,
                            const std::vector<SearchDomainUser_s>& users) override;
    void OnFavoriteAvatarReady(const CString& strPath) override;
    void OnRecordingFilesToConvert(const CString& strPaths, int64_t nFileID) override;
    void OnPairingResult(int64_t nMeetingID, int32_t nResult) override;
    // Opens a regular file or a folder inside the client's data, recording
    // or download folder with the system's opener (never through a shell),
    // by its resolved absolute path; anything else (a relative path, one
    // that could pass for an option, an executable, an application bundle
    // or launcher, a device, anything outside those folders) is refused and
    // logged. Needs no sink wrapper.
    void OnOpenPath(const CString& strPath) override;
    // The folders OnOpenPath opens in: the data folder, the download folder
    // and, when the meeting core names one, the recording folder.
    static std::vector<std::string> OpenPathFolders();
    // The resolved path when `path` may be opened (see OnOpenPath) within
    // one of `folders`; else nullopt with the reason.
    static std::optional<std::string> OpenablePath(const std::string& path, const std::vector<std::string>& folders,
                                                   std::string& reason);
    void OnReleaseNote(const CString& strVersion, const CString& strNote) override;
    int OnProxyAuthenticationRequest(const CString& strHost, uint32_t nPort, const CString& strDescription) override;
    void OnQuerySSOVanityURL(int32_t nReserved, int32_t nResult, const CString& strURL) override;
    int OnCertificateWarning(CertificateEvent_s* pEvent) override;
    void OnDirectShareStatus(int32_t nStatus) override;
    void OnGoogleLoginResult(const CString& strToken, int32_t nErrorCode, const CString& strError) override;
    void OnGoogleLoginResultWithRefreshToken(const CString& strAccessToken, const CString& strRefreshToken,
                                             int32_t nErrorCode, const CString& strError) override;
    void OnFacebookLoginResult(const CString& strToken, uint32_t nExpiresIn, int32_t nErrorCode,
                               const CString& strError) override;
    void OnSSOLoginResult(const CString& strToken) override;
    void OnRestrictedLoginDomain(int32_t nKind, int32_t nCode) override;
    int OnSipCallSDKCheckUpdate(const CString& strVersion, const CString& strDownloadURL,
                                const CString& strReleaseNote, const CString& strRequestID, int32_t nResult) override;
    int OnCheckUpdateReturn(const CString& strVersion, const CString& strDownloadURL, const CString& strReleaseNote,
                            const CString& strRequestID, int32_t nResult) override;
    int IsInSIPCall() override;
    void OnPrivacyConfirmation(const CString& strFirst, const CString& strSecond) override;
    void OnSignedOut() override;
    void OnPartnerOpenerWarning(const CString& strVersion) override;
    void OnForceUpdate(const ForceUpdate_s& record) override;

    // --- ICVPTAppSinkExt (slots 4 to 6, 930 and 931) ---------------------------

    void OnMeetingStatusForPartner(int32_t nStatus, const int64_t* pMeetingNumber) override;
    void OnUserStateForPartner(const PartnerUserState_s& state) override;
    void OnMeetingCmdResultForPartner(const Rnx::CStringT<char>& strResult) override;
    // The phone package's state and its line's registration go to the call
    // helper, which tells the tabs that show call buttons.
    void OnSipPhoneFeatureChanged(int32_t nFeatureEnabled, int32_t nCloudPBX) override;
    void OnSipRegisterResult(int32_t nSuccess, int32_t nRespCode) override;

    // --- IRnxDeviceUIAPI (slots 0 to 2); each answers 1 -------------------------

    int OnDeviceStatusChanged(int32_t nStatus, int32_t nParam, int32_t nHandle) override;
    int OnAudioLevelChanged(uint32_t nLevel, int32_t nReserved, int32_t bMic) override;
    int reservedDevice2() override { return 1; }

    // --- Own operations -----------------------------------------------------------
    // Each posts its value to the in-module registry under its id, or does
    // nothing; nothing in the module calls them yet.
    virtual void PostRegistryId1(int32_t nValue);
    virtual void PostRegistryId6(int32_t nValue);
    virtual void PostRegistryId9(int32_t nValue);
    virtual void PostRegistryId14(int32_t nValue);
    virtual void OwnReserved4(int32_t) {}
    virtual void OwnReserved5(int32_t) {}
    virtual void OwnReserved6(int32_t) {}
    virtual void OwnReserved7(int32_t) {}
    virtual void OwnReserved8(int32_t) {}
    virtual void OwnReserved9(int32_t) {}
    virtual void OwnReserved10(int32_t) {}
    virtual void PostRegistryId7(int32_t nValue);
    virtual void PostRegistryId11(int32_t nValue);
    virtual void PostRegistryId12(int32_t nValue);

    // --- IKeloUserServiceSink (slot 0) ----------------------------------------------

    void OnSSOSitesFetched(int32_t nResult) override;

    // --- Requests of the meeting process (meeting-process events 21, 24) ----------

    // Hands the meeting helper the default topic of a new meeting.
    static void SendDefaultMeetingTopicToConf();
    // Sends the meeting process the signed-in user's profile.
    static void SendUserProfileToConf();
    // The signed-in user's profile for the meeting process as one line of
    // JSON (it carries the presence token and password: never log it);
    // empty without an app interface or a profile.
    static Rnx::CStringT<char> BuildUserProfileForConf();
    // The schedule-for address in the stored scheduling parameters: the
    // "setting.scheduleFor" member of the JSON after the separator; empty
    // without a separator or for JSON that does not parse.
    static std::string ScheduleForAddressFromParameters(const std::string& value);

    // --- Rnx::CTimerProc: this object's timer is never started -------------------

    void OnTimer(uint32_t) override {}

    // --- INotifcationHandler: subscribes to id 35; notifications do nothing -------

    void RegisterHandler() override;
    void OnNotification(uint32_t id, void* pValue, uint32_t reserved) override;

private:
    void PostToRegistry(uint32_t id, int32_t nValue);

    ICVPTAppAPI* m_pAppAPI = nullptr;
    IRnxConfMgrAPI* m_pConfMgrAPI = nullptr;
    std::unique_ptr<CNotifyIconMgr> m_pNotifyIconMgr;
    // Never started in this module; stopped on destruction if ever set.
    ns::Ref<ns::Timer> m_timer;
    ICVPTScheduleSink* m_pScheduleForwardTarget = nullptr;
};

// The module's one CCVPTUI; null before InitModule and after TermModule.
extern CCVPTUI* g_pPTUI;

// g_pPTUI; logs "Assert failed: g_pPTUI. " when it is null.
CCVPTUI* GetCVPTUI();
