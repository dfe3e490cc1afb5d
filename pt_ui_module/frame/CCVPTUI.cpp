/*
 * Takes the core's callbacks and carries them to the rest of the module, by calling a manager
 * directly or by posting a notification. Most callbacks first check that the sink wrapper exists,
 * some also that their family's wrapper does, and otherwise do nothing or return a fixed number.
 * Managers are looked up at the moment of the event and may be null, in which case the event is
 * dropped for them. Paths the core wants opened or converted are checked here before they are
 * handed on. The object is reached through one module-wide pointer, and its destructor takes it
 * back from the core.
 */
#include "frame/CCVPTUI.h"

#include "frame/CNotificationRegistry.h"
#include "frame/CNotifyIconMgr.h"
#include "frame/KLPTDropboxMgr.h"
#include "frame/KLPTHelper.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"
#include "frame/KXPTMediaHelper.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "contacts/KLContact.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLLyceonInteractionMgr.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KLLoginMgr.h"
#include "login/KLSecurityMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "updates/KLCheckUpdateManager.h"
#include "updates/KLDownloadMgr.h"
#include "updates/KLForceUpdateParam.h"
#include "updates/PTTranscodeLauncher.h"

#include "ModuleLog.h"
#include "core/AppSinkRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxRecordAPI.h"
#include "ns/Bundle.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/Thread.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "rnx/A2Rnx.h"
#include "rnx/Logging.h"
#include "rnx/Policy.h"

#include <filesystem>
#include <optional>

// Does not own the object; it goes back to null when the object it points at is destroyed.
CCVPTUI* g_pPTUI = nullptr;

CCVPTUI* GetCVPTUI()
{
    MODULE_ASSERT("CVPTUI", g_pPTUI);
    return g_pPTUI;
}

namespace {

// The sink wrapper, made on first use; the operations below act only while
// it (and, where named, the family's wrapper) exists.
KXPTAppSinkWrapper* appSinkWrapper()
{
    return KXPTAppSinkWrapper::sharedInstance();
}

// Takes a pointer to member so that one test serves the different families: with
// m_pFavoriteEventWrapper it is true only when the sink wrapper exists and its favourites wrapper
// is set.
template <class Family>
bool appSinkHandles(std::unique_ptr<Family> KXPTAppSinkWrapper::*family)
{
    KXPTAppSinkWrapper* wrapper = appSinkWrapper();
    return wrapper && (wrapper->*family) != nullptr;
}

// Lets the receivers of update answers tell a text the core did not give from one it did, without
// testing for empty strings.
std::optional<std::string> appSinkTextOrNil(const Rnx::CStringT<char>& text)
{
    if (text.empty())
        return std::nullopt;
    return std::string(text);
}

KLLoginMgr* appSinkLoginMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->loginMgr() : nullptr;
}

// The line logged is the one inside this helper whoever calls it, so the text alone has to tell
// the messages apart.
void appSinkLog(int severity, const std::string& text)
{
    logging::LogMessage("CVPTUI", __LINE__, severity) << text;
}

// The participant states the partner application knows, by the core's
// number.
constexpr const char* kPartnerUserStateNames[] = {"none",     "audioNone",   "voipMuted", "voipUnmuted",
                                                  "telMuted", "telUnmuted",  "videoOn",   "videoOff"};

constexpr int32_t kPartnerMeetingStatusInMeeting = 2;

// Restricted sign-in domains: the event kinds that count, and the codes.
constexpr int32_t kRestrictedDomainKindA = 1;
constexpr int32_t kRestrictedDomainKindB = 3;
constexpr int32_t kRestrictedDomainCodeList = 6001;
constexpr int32_t kRestrictedDomainCodeWebStart = 6002;
constexpr int32_t kRestrictedDomainCodeWebStartOther = 6003;
constexpr int32_t kRestrictedDomainCodeEmailDisabled = 6005;
constexpr char kEmailSignInDisabledKey[] = "LN_Email_Sign_In_Disabled_47270";

constexpr int32_t kFavoriteKindDomain = 0;
constexpr int32_t kFavoriteKindFavorite = 2;

} // namespace

CCVPTUI::CCVPTUI() = default;

CCVPTUI::~CCVPTUI()
{
    m_pNotifyIconMgr.reset();
    // The core keeps the sinks it was given; take them back before this
    // object goes.
    if (m_pAppAPI)
        m_pAppAPI->RegisterAppSink(nullptr);
    if (m_pConfMgrAPI)
        m_pConfMgrAPI->RegisterDeviceUI(nullptr);
    m_pAppAPI = nullptr;
    m_pConfMgrAPI = nullptr;
    // A later InitModule may have moved the module-wide pointer on.
    if (g_pPTUI == this)
        g_pPTUI = nullptr;
    m_pScheduleForwardTarget = nullptr;
    if (m_timer) {
        // Invalidated before the reference is dropped: if something else still held the timer,
        // dropping ours alone would not stop it from firing after this object is gone.
        m_timer->invalidate();
        m_timer.reset();
    }
    // INotifcationHandler's destructor then removes this object from the
    // registry.
}

// Takes ownership; a manager set earlier is destroyed by the assignment, and null leaves none.
void CCVPTUI::SetNotifyIconMgr(std::unique_ptr<CNotifyIconMgr> pMgr)
{
    m_pNotifyIconMgr = std::move(pMgr);
}

// --- Favourites ------------------------------------------------------------------------

void CCVPTUI::OnFavoriteRefresh(int32_t nKind, int32_t nValue)
{
    if (!appSinkHandles(&KXPTAppSinkWrapper::m_pFavoriteEventWrapper))
        return;
    // Kinds 2 and 0 have a notification each; any other kind, such as 1, is dropped without a
    // trace.
    if (nKind == kFavoriteKindFavorite)
        KXPTSinkEventHandler::asynNotify(kNoti_FavoriteRefreshFavorite, ns::Value(nValue));
    else if (nKind == kFavoriteKindDomain)
        KXPTSinkEventHandler::asynNotify(kNoti_FavoriteRefreshDomain, ns::Value(nValue));
}

void CCVPTUI::OnSearchDomainUser(int32_t, int32_t nResult, int32_t, const std::vector<SearchDomainUser_s>& users)
{
    if (!appSinkHandles(&KXPTAppSinkWrapper::m_pFavoriteEventWrapper))
        return;
    ns::Array contacts;
    // Each user gives one contact, in the core's order. Fields the core left empty are not set, so
    // the contact keeps its own defaults there. A search without hits still posts, with an empty
    // array beside the result code, so observers learn that it ended.
    for (const SearchDomainUser_s& user : users) {
        auto contact = ns::make<KLContact>();
        if (!user.strUserID.empty())
            contact->setUserID(user.strUserID);
        if (!user.strEmail.empty())
            contact->setEmail(user.strEmail);
        if (!user.strFirstName.empty())
            contact->setFirstName(user.strFirstName);
        if (!user.strLastName.empty())
            contact->setLastName(user.strLastName);
        if (!user.strPicURL.empty())
            contact->setPicURL(user.strPicURL);
        contacts.push_back(ns::Value(contact));
    }
    KXPTSinkEventHandler::asynNotifyDict(
        kNoti_FavoriteSearchDomainUser,
        {{kParam_Favorite_Result, ns::Value(nResult)}, {kParam_SearchDomainUser_Array, ns::Value(contacts)}});
}

void CCVPTUI::OnFavoriteAvatarReady(const CString& strPath)
{
    if (!appSinkHandles(&KXPTAppSinkWrapper::m_pFavoriteEventWrapper))
        return;
    // An empty path is sent as nil, not as an empty string.
    KXPTSinkEventHandler::asynNotify(kNoti_FavoriteAvatarReady,
                                     strPath.empty() ? ns::Value() : ns::Value(std::string(strPath)));
}

// --- Deep links, files and pairing --------------------------------------------------------

void CCVPTUI::OnDeepLinkRequest(int32_t nChatEvent, const DataLunchRequest_s& request)
{
    if (!appSinkWrapper())
        return;
    auto deepLink = ns::make<KXDropBoxDeepLink>();
    deepLink->initWithDeepLinkInfo(request, nChatEvent);
    KLPTDropboxMgr::sinkChatSessionWithRequestInfo(deepLink);
}

// The paths arrive as one text separated by semicolons. Each piece is decoded, checked and kept
// only when it is absolute and exists; a relative one is logged, while an empty or missing one is
// dropped silently.
void CCVPTUI::OnRecordingFilesToConvert(const CString& strPaths, int64_t nFileID)
{
    if (!appSinkWrapper() || strPaths.empty())
        return;
    std::vector<std::string> files;
    size_t start = 0;
    // For "/a;/b", of size 5, the pieces start at 0 and 3, and start then becomes 6, which ends
    // the loop. The equality allows one more round after a trailing semicolon; it yields an empty
    // piece, which the checks below drop.
    while (start <= strPaths.size()) {
        size_t end = strPaths.find(';', start);
        if (end == std::string::npos)
            end = strPaths.size();
        // Decoding comes after the split, so a semicolon that only appears through decoding stays
        // part of its path.
        const Rnx::URL2A decoded(strPaths.substr(start, end - start).c_str());
        const std::string path(decoded);
        // Only absolute paths go to the transcoder: a relative one could
        // start with '-' and be read as one of its options.
        if (!path.empty() && path[0] == '/' && ns::FileManager::defaultManager().fileExists(path))
            files.push_back(path);
        else if (!path.empty() && path[0] != '/')
            appSinkLog(logging::LOG_WARNING, "Recording path left out: not absolute.");
        start = end + 1;
    }
    // Called even when no path was kept, so the launcher can receive an empty list with the file
    // ID.
    PTTranscodeLauncher::launchTranscodeAppWithFilesArray(files, nFileID, false);
}

void CCVPTUI::OnPairingResult(int64_t nMeetingID, int32_t nResult)
{
    if (!appSinkWrapper())
        return;
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kNoti_Pairing_Result, nullptr,
        {{kPairingMeetingIDKey, ns::Value(int64_t(nMeetingID))}, {kPairingResultKey, ns::Value(nResult)}});
}

// The folders a path must lie in to be opened. The list is built anew for each request, so a
// changed recording folder counts at once; that folder is left out when there is no record API,
// when the call does not answer 1 or when the answer is empty.
std::vector<std::string> CCVPTUI::OpenPathFolders()
{
    std::vector<std::string> folders = {ns::FileManager::dataDirectory(),
                                        ns::FileManager::defaultManager().downloadsDirectory()};
    if (IRnxRecordAPI* record = KLPTHelper::getRecordApi()) {
        Rnx::CStringT<char> folder;
        if (record->GetDefaultRecordPath(&folder) == 1 && !folder.empty())
            folders.emplace_back(folder);
    }
    return folders;
}

// Returns the resolved path when it may be opened, else nullopt with the cause in reason, which is
// left untouched on success. After the first test all checks work on the resolved path, so a link
// inside a permitted folder counts as the place it leads to: with the folder /data, a link /data/x
// to /etc/hosts is refused as outside.
std::optional<std::string> CCVPTUI::OpenablePath(const std::string& path, const std::vector<std::string>& folders,
                                                 std::string& reason)
{
    namespace fs = std::filesystem;
    // System calls stop reading a path at a NUL, so text behind one would be seen by the string
    // checks but not by the file system.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) {
        reason = "not an absolute path";
        return std::nullopt;
    }
    // What is checked is what gets opened: links and dot segments resolved.
    std::error_code ec;
    // canonical needs an existing path, so a missing file already ends here.
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) {
        reason = "no such file";
        return std::nullopt;
    }
    const fs::file_status status = fs::status(resolved, ec);
    const bool isFolder = fs::is_directory(status);
    // Leaves out devices, pipes and sockets as well as paths whose status cannot be read.
    if (ec || (!isFolder && !fs::is_regular_file(status))) {
        reason = "neither a file nor a folder";
        return std::nullopt;
    }
    constexpr fs::perms kExecutable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // One execute bit is enough to refuse a file: mode 0644 passes, 0744 does not. Folders are
    // exempt, because on them the same bits only permit entering.
    if (!isFolder && (status.permissions() & kExecutable) != fs::perms::none) {
        reason = "an executable";
        return std::nullopt;
    }
    // Each part of the path is looked at, not just the last, so /data/Tool.app/readme.txt is
    // refused too. Lowercasing makes "Tool.APP" count the same.
    for (const fs::path& part : resolved) {
        if (ns::str::lowercase(part.extension().string()) == ".app") {
            reason = "an application bundle";
            return std::nullopt;
        }
    }
    // The desktop's application launchers run what they name when opened.
    if (!isFolder && ns::str::lowercase(resolved.extension().string()) == ".desktop") {
        reason = "an application launcher";
        return std::nullopt;
    }
    for (const std::string& folder : folders) {
        if (folder.empty() || folder[0] != '/')
            continue;
        // The folder is resolved like the path, otherwise a folder reached through a link would
        // not match as a prefix. One that does not exist is skipped and the others still count.
        const fs::path root = fs::canonical(folder, ec);
        if (ec)
            continue;
        const std::string rootText = root.string();
        const std::string text = resolved.string();
        // A bare prefix is not enough; a separator must follow it. With the folder /data,
        // "/data/a.txt" has '/' at index 5 and passes, while "/database.txt" has 'b' there and
        // does not. The root folder "/" needs its own case because its text already ends in the
        // separator.
        if (text == rootText || (text.size() > rootText.size() && text.compare(0, rootText.size(), rootText) == 0 &&
                                 (rootText == "/" || text[rootText.size()] == '/')))
            return text;
    }
    reason = "outside the data, recording and download folders";
    return std::nullopt;
}

void CCVPTUI::OnOpenPath(const CString& strPath)
{
    if (strPath.empty())
        return;
    std::string reason;
    // From here on only the resolved path is used; the text the core sent is not what gets opened.
    const std::optional<std::string> path = OpenablePath(strPath, OpenPathFolders(), reason);
    if (!path) {
        // The message gives the cause but leaves out the path itself.
        appSinkLog(logging::LOG_WARNING, "Refused to open a path: " + reason);
        return;
    }
    // Handed to the system's opener as its one argument.
    ns::Error error;
    if (!ns::Workspace::shared().openFile(*path, &error))
        appSinkLog(logging::LOG_WARNING, "Refused to open a path: " + error.message);
}

// --- Release note, proxy, single sign-on ------------------------------------------------------

void CCVPTUI::OnReleaseNote(const CString& strVersion, const CString& strNote)
{
    if (!appSinkHandles(&KXPTAppSinkWrapper::m_pAuxEventWrapper))
        return;
    // Both keys are present even when the texts are empty, unlike in the proxy request below,
    // which leaves empty ones out.
    KXPTSinkEventHandler::asynNotifyDict(kNoti_ReleaseNoteForLatestVersion,
                                         {{kParam_ReleaseNoteForLatestVersion, std::string(strVersion)},
                                          {kParam_ReleaseNoteForLatestNote, std::string(strNote)}});
}

// The 1 returned says only that the request was posted or queued, not that anyone has answered it;
// 0 means the wrapper for this family is absent and nothing was posted.
int CCVPTUI::OnProxyAuthenticationRequest(const CString& strHost, uint32_t nPort, const CString& strDescription)
{
    if (!appSinkHandles(&KXPTAppSinkWrapper::m_pAuxEventWrapper))
        return 0;
    ns::Dict info{{kParam_ProxyServerAuthenticationPort, ns::Value(nPort)}};
    if (!strHost.empty())
        info[kParam_ProxyServerAuthenticationHost] = std::string(strHost);
    if (!strDescription.empty())
        info[kParam_ProxyServerAuthenticationDescription] = std::string(strDescription);
    // The core asks from a thread of its own, and notifications are posted
    // on the main thread only: the request goes there first.
    if (!ns::Thread::isMainThread()) {
        // The dictionary is captured by value, since the locals and the core's strings may be gone
        // when the main loop runs the block. The core's thread does not wait for that.
        ns::RunLoop::main().async(
            [info] { KXPTSinkEventHandler::notifyInfo(kNoti_ProxyServerAuthenticationRequest, info); });
        return 1;
    }
    KXPTSinkEventHandler::notifyInfo(kNoti_ProxyServerAuthenticationRequest, info);
    return 1;
}

void CCVPTUI::OnQuerySSOVanityURL(int32_t, int32_t nResult, const CString& strURL)
{
    if (!appSinkWrapper())
        return;
    KXPTSinkEventHandler::asynNotifyDict(
        kNoti_OnQuerySSOVanityUrl, {{kSSOVanityResultKey, ns::Value(nResult)}, {kSSOVanityURLKey, std::string(strURL)}});
}

// --- Certificates, direct share, sign-in ---------------------------------------------------------

int CCVPTUI::OnCertificateWarning(CertificateEvent_s* pEvent)
{
    if (!appSinkWrapper())
        return 0;
    // Starts at 0, so a query that writes nothing leads to the ordinary alert and not to the
    // blocking one.
    int32_t blocking = 0;
    Rnx::QueryBooleanPolicyValueFromMemory(kCertBlockPolicyId, blocking, nullptr, nullptr);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLSecurityMgr* security = ui ? ui->getSecurityMgr() : nullptr) {
        if (blocking)
            security->showSecurityCertBlockAlertWithWithEvent(pEvent);
        else
            security->showSecurityCertAlertWithEvent(pEvent);
    }
    // Also returned when there was no security manager to show an alert, so 1 does not prove that
    // the user saw one.
    return 1;
}

void CCVPTUI::OnDirectShareStatus(int32_t nStatus)
{
    if (!appSinkWrapper())
        return;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLDirectShareMgr* share = ui ? ui->directShareMgr() : nullptr)
        share->shareStautsChanged(nStatus);
}

// Like the other sign-in results below, this goes to the login manager unjudged: the error code
// and text are passed along with the token, and telling success from failure is left to the
// manager. Without a login manager the result is lost.
void CCVPTUI::OnGoogleLoginResult(const CString& strToken, int32_t nErrorCode, const CString& strError)
{
    if (!appSinkWrapper())
        return;
    if (KLLoginMgr* login = appSinkLoginMgr())
        login->sinkLoginGoogle(strToken, nErrorCode, strError);
}

void CCVPTUI::OnGoogleLoginResultWithRefreshToken(const CString& strAccessToken, const CString& strRefreshToken,
                                                  int32_t nErrorCode, const CString& strError)
{
    if (!appSinkWrapper())
        return;
    if (KLLoginMgr* login = appSinkLoginMgr())
        login->sinkLoginGoogleRefreshToken(strAccessToken, strRefreshToken, nErrorCode, strError);
}

void CCVPTUI::OnFacebookLoginResult(const CString& strToken, uint32_t nExpiresIn, int32_t nErrorCode,
                                    const CString& strError)
{
    if (!appSinkWrapper())
        return;
    if (KLLoginMgr* login = appSinkLoginMgr())
        login->loginFaceBook(strToken, nExpiresIn, nErrorCode, strError);
}

void CCVPTUI::OnSSOLoginResult(const CString& strToken)
{
    if (!appSinkWrapper())
        return;
    if (KLLoginMgr* login = appSinkLoginMgr())
        login->sinkLoginSSO(strToken);
}

void CCVPTUI::OnRestrictedLoginDomain(int32_t nKind, int32_t nCode)
{
    if (!appSinkWrapper())
        return;
    // Only kinds 1 and 3 pass; the code is not looked at for others.
    if (nKind != kRestrictedDomainKindA && nKind != kRestrictedDomainKindB)
        return;
    KLLoginMgr* login = appSinkLoginMgr();
    // Code 6001 shows the domain alert, 6002 and 6003 share the web start one, and 6005 shows a
    // localized text through the alert manager, which works without a login manager. Any other
    // code, such as 6004, does nothing.
    switch (nCode) {
    case kRestrictedDomainCodeList:
        if (login)
            login->showRestrictedLoginDomainAlert();
        break;
    case kRestrictedDomainCodeWebStart:
    case kRestrictedDomainCodeWebStartOther:
        if (login)
            login->showWebStartMeetingRestrictedDomainAlert();
        break;
    case kRestrictedDomainCodeEmailDisabled:
        if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
            alerts->showAlertWithInfo(ns::Bundle::mainBundle()->localizedString(kEmailSignInDisabledKey));
        break;
    default:
        break;
    }
}

// --- Updates and the phone ----------------------------------------------------------------------

int CCVPTUI::OnSipCallSDKCheckUpdate(const CString& strVersion, const CString& strDownloadURL,
                                     const CString& strReleaseNote, const CString& strRequestID, int32_t nResult)
{
    if (!appSinkWrapper())
        return 0;
    KXLoader* loader = KXLoader::sharedInstance();
    // Same arguments as OnCheckUpdateReturn, but the answer concerns the phone component and goes
    // to the phone helper, not to the download manager. In both, 1 is returned even when the
    // receiver does not exist.
    if (KLSIPCallHelper* phone = loader ? loader->sipCallHelper() : nullptr)
        phone->onSipCallSDKCheckUpdate(appSinkTextOrNil(strVersion), appSinkTextOrNil(strDownloadURL),
                                       appSinkTextOrNil(strReleaseNote), appSinkTextOrNil(strRequestID), nResult);
    return 1;
}

int CCVPTUI::OnCheckUpdateReturn(const CString& strVersion, const CString& strDownloadURL,
                                 const CString& strReleaseNote, const CString& strRequestID, int32_t nResult)
{
    if (!appSinkWrapper())
        return 0;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLDownloadMgr* downloads = ui ? ui->downloadMgr() : nullptr)
        downloads->checkUpdateReturn(appSinkTextOrNil(strVersion), appSinkTextOrNil(strDownloadURL),
                                     appSinkTextOrNil(strReleaseNote), appSinkTextOrNil(strRequestID), nResult);
    return 1;
}

int CCVPTUI::IsInSIPCall()
{
    if (!appSinkWrapper())
        return 0;
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* phone = loader ? loader->sipCallHelper() : nullptr;
    // 0 covers no call as well as no loader or no phone helper, so the core cannot tell these
    // apart.
    return phone && phone->isInSIPCall() ? 1 : 0;
}

void CCVPTUI::OnForceUpdate(const ForceUpdate_s& record)
{
    if (!appSinkWrapper())
        return;
    // The core's record is turned into an object of the module's own, with its integer flags read
    // as true for any value but 0, so the update manager gets something it can hold on to.
    auto param = ns::make<KLForceUpdateParam>();
    param->setIsJoin(record.bIsJoin != 0);
    param->setIsForceUpdateByWeb(record.bIsForceUpdateByWeb != 0);
    param->setMeetingNo(record.nMeetingNumber);
    param->setMinClientVersion(record.strMinClientVersion);
    param->setWebClientLink(record.strWebClientLink);
    param->setMeetPassword(record.strMeetingPassword);
    if (KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance())
        updates->didNotifyForceUpdate(param);
}

// --- Privacy, sign-out, the partner opener -------------------------------------------------------------

void CCVPTUI::OnPrivacyConfirmation(const CString& strFirst, const CString& strSecond)
{
    // Both texts are required; with one of them empty neither the dialog nor the login window is
    // touched.
    if (!appSinkWrapper() || strFirst.empty() || strSecond.empty())
        return;
    if (KXLoader* loader = KXLoader::sharedInstance())
        loader->ShowPrivacyDialog(strFirst, strSecond);
    KLLoginMgr* login = appSinkLoginMgr();
    ns::Window* window = login ? login->window() : nullptr;
    // Done after the dialog was asked for, and only for a visible window. orderOut takes the
    // window off the screen without closing it, so it can be shown again.
    if (window && window->isVisible())
        window->orderOut();
}

void CCVPTUI::OnSignedOut()
{
    if (!appSinkWrapper())
        return;
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
}

void CCVPTUI::OnPartnerOpenerWarning(const CString& strVersion)
{
    if (!appSinkWrapper() || strVersion.empty())
        return;
    const std::string version(strVersion);
    auto defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setObject(ns::Value(version), kLhInvalidVersionKey);
    // The version is stored and written out before the broadcast, so a receiver that answers by
    // reading the defaults already finds it there.
    defaults->synchronize();
    ns::DistributedNotificationCenter::defaultCenter().postNotificationName(
        kBrontelOpenerUnsafeWarningNotification, std::nullopt, {{kLhInvalidVersionKey, version}});
}

// --- The partner application ---------------------------------------------------------------------------

void CCVPTUI::OnMeetingStatusForPartner(int32_t nStatus, const int64_t* pMeetingNumber)
{
    if (!appSinkWrapper())
        return;
    if (!pMeetingNumber) {
        MODULE_ASSERT("CVPTUI", pMeetingNumber);
        return;
    }
    // The number travels as decimal text and the status as a yes or no: status 2 with meeting 123
    // gives "123" and true, status 1 gives "123" and false.
    if (KLLyceonInteractionMgr* partner = KLLyceonInteractionMgr::sharedKLLyceonMgr())
        partner->meetingStatusChanged(std::to_string(*pMeetingNumber), nStatus == kPartnerMeetingStatusInMeeting);
}

void CCVPTUI::OnUserStateForPartner(const PartnerUserState_s& state)
{
    if (!appSinkWrapper())
        return;
    // Guards the table index. The eight names cover 0 to 7, so 2 gives "voipMuted"; -1 or 8 is
    // still reported, with an empty name.
    const bool known = state.nState >= 0 && size_t(state.nState) < std::size(kPartnerUserStateNames);
    if (KLLyceonInteractionMgr* partner = KLLyceonInteractionMgr::sharedKLLyceonMgr())
        partner->reportUserStateToLyceon(known ? kPartnerUserStateNames[state.nState] : "",
                                         std::to_string(state.nUserID));
}

void CCVPTUI::OnMeetingCmdResultForPartner(const Rnx::CStringT<char>& strResult)
{
    if (!appSinkWrapper() || strResult.empty())
        return;
    if (KLLyceonInteractionMgr* partner = KLLyceonInteractionMgr::sharedKLLyceonMgr())
        partner->reportMeetingCmdRetToLyceon(strResult);
}

void CCVPTUI::OnSipPhoneFeatureChanged(int32_t nFeatureEnabled, int32_t nCloudPBX)
{
    if (!appSinkWrapper())
        return;
    KXLoader* loader = KXLoader::sharedInstance();
    if (KLSIPCallHelper* phone = loader ? loader->sipCallHelper() : nullptr)
        phone->onSipFeatureChanged(nFeatureEnabled != 0, nCloudPBX != 0);
}

void CCVPTUI::OnSipRegisterResult(int32_t nSuccess, int32_t nRespCode)
{
    if (!appSinkWrapper())
        return;
    KXLoader* loader = KXLoader::sharedInstance();
    if (KLSIPCallHelper* phone = loader ? loader->sipCallHelper() : nullptr)
        phone->onRegister(nSuccess, nRespCode);
}

// --- Devices ------------------------------------------------------------------------------------------

int CCVPTUI::OnDeviceStatusChanged(int32_t nStatus, int32_t nParam, int32_t nHandle)
{
    // The device callbacks answer 1 even without the wrapper, where the update callbacks above
    // answer 0.
    if (!appSinkWrapper())
        return 1;
    if (KXPTMediaHelper* media = KXPTMediaHelper::sharedMediaHelper())
        media->onDeviceStatusChanged(nStatus, nParam, nHandle);
    KXLoader* loader = KXLoader::sharedInstance();
    // The media helper gets the signed numbers, this one the widened ones: a handle of -1 arrives
    // as 4294967295, where a direct cast to 64 bits would give 18446744073709551615. The two
    // receivers are independent, so one being absent does not keep the event from the other.
    if (KLIMMessageHelper* messages = loader ? loader->imMessageHelper() : nullptr)
        // The core's handles are unsigned 32-bit: no sign is carried over.
        messages->onDeviceStatusChanged(nStatus, uint64_t(uint32_t(nParam)), uint64_t(uint32_t(nHandle)));
    return 1;
}

int CCVPTUI::OnAudioLevelChanged(uint32_t nLevel, int32_t, int32_t bMic)
{
    if (!appSinkWrapper())
        return 1;
    if (KXPTMediaHelper* media = KXPTMediaHelper::sharedMediaHelper()) {
        // Any value but 0 means the level belongs to the microphone; 0 means the speaker.
        if (bMic)
            media->onMicLevelChanged(nLevel);
        else
            media->onSpeakerLevelChanged(nLevel);
    }
    return 1;
}

// --- Own operations, user service, registry ----------------------------------------------------------------

void CCVPTUI::PostToRegistry(uint32_t id, int32_t nValue)
{
    // The registry gets the address of this call's own parameter, which is gone after the return,
    // so a subscriber has to copy the number while it is being notified. The sink wrapper is not
    // consulted for these posts.
    CNotificationRegistry::GetInstance().Post(id, &nValue);
}

// This and the similar methods below each fix one registry id (1, 6, 9, 14, 7, 11 and 12) and pass
// the value on unchanged.
void CCVPTUI::PostRegistryId1(int32_t nValue)
{
    PostToRegistry(1, nValue);
}

void CCVPTUI::PostRegistryId6(int32_t nValue)
{
    PostToRegistry(6, nValue);
}

void CCVPTUI::PostRegistryId9(int32_t nValue)
{
    PostToRegistry(9, nValue);
}

void CCVPTUI::PostRegistryId14(int32_t nValue)
{
    PostToRegistry(14, nValue);
}

void CCVPTUI::PostRegistryId7(int32_t nValue)
{
    PostToRegistry(7, nValue);
}

void CCVPTUI::PostRegistryId11(int32_t nValue)
{
    PostToRegistry(11, nValue);
}

void CCVPTUI::PostRegistryId12(int32_t nValue)
{
    PostToRegistry(12, nValue);
}

void CCVPTUI::OnSSOSitesFetched(int32_t nResult)
{
    if (!appSinkWrapper())
        return;
    // The result travels as the first of the two numbers; the second carries nothing and is 0.
    KXPTSinkEventHandler::notifyWparamLparam(kNoti_Feteched_SSO_Sites, nResult, 0);
}

void CCVPTUI::RegisterHandler()
{
    // The registry is given this object's bare address, so the object must stay in place until its
    // base destructor takes it out again.
    CNotificationRegistry::GetInstance().Subscribe(kSubscribedNotificationId, this);
}

void CCVPTUI::OnNotification(uint32_t, void*, uint32_t) {}
