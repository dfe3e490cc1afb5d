/*
 * Looks after the helper app: chooses between the copy inside the application and the one in the
 * user's plug-ins folder, checks copies against the shipped releases, and downloads and installs a
 * new one. installGlider shows the window, whose Install button calls checkGliderUpdate; the
 * answer arrives in checkUpdateReceivedWithLatestVersion, which starts the download.
 * downloadDidFinish then checks, unpacks and swaps in the copy, and gliderDidInstalled closes the
 * window and goes on to sharing. downloadURL_ and announcedVersion_ hold the latest answer, and
 * the expected archive digest is looked up from that version each time it is needed.
 */
#include "share/KLGliderMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLGliderDownloadWindowController.h"
#include "share/KLGliderReleases.h"
#include "share/KLShareMgr.h"
#include "share/KLShareSelectWindow.h"
#include "share/KXShareSelectWindowController.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/ArchiveReader.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Json.h"
#include "ns/Log.h"
#include "ns/PlugInLibrary.h"
#include "ns/SHA256.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "rnx/CStringT.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kLogTag = "Glider";
// 65536 bytes. A larger info file is treated as unreadable, so its copy has no version and cannot
// be verified.
constexpr size_t kMaxInfoFileSize = 64 * 1024;

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string inAppGliderPath()
{
    return joinPath(ns::Bundle::mainBundle()->privateFrameworksPath(), KLGliderMgr::kGliderAppName);
}

std::string userPlugInsFolder()
{
    return ns::PlugInLibrary::downloadedPlugInsFolder();
}

std::string userGliderPath()
{
    return joinPath(userPlugInsFolder(), KLGliderMgr::kGliderAppName);
}

// An empty path counts as absent without asking the file manager.
bool exists(const std::string& path)
{
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path);
}

// The bytes of a regular file that is not a link, read through one open
// file; nullopt for anything else or a file larger than limit.
std::optional<std::string> readPlainFile(const std::string& path, size_t limit)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a link, and O_CLOEXEC keeps
    // the descriptor out of programs started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::string> out;
    // The type and size are taken from the open descriptor, not from the path, so they describe
    // the very file that is read below even if the path is replaced.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= limit) {
        std::string bytes;
        char buffer[16384];
        ssize_t n = 0;
        // The size is checked again while reading because the file can grow after fstat. With a
        // limit of 65536, four full reads reach it exactly and the fifth returns 0, which is
        // accepted; one more byte ends the loop with n above zero and the result is dropped.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() <= limit)
            bytes.append(buffer, size_t(n));
        if (n == 0 && bytes.size() <= limit)
            out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

// SHA-256 of a regular file that is not a link, read through one open file;
// empty for anything else.
std::string plainFileSHA256(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    std::string hex;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ns::SHA256 digest;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            digest.update(buffer, size_t(n));
        // A read error leaves n at -1 and the result empty, so the digest of half a file is never
        // returned.
        if (n == 0)
            hex = digest.finishHex();
    }
    ::close(fd);
    return hex;
}

std::string errorText(const ns::Error& error)
{
    return error.message.empty() ? error.description() : error.message;
}

// The platform's "no write permission" for a file operation.
bool isPermissionError(const ns::Error& error)
{
    return error.isPOSIX(EACCES) || error.isPOSIX(EPERM);
}

// The archive path without its extension.
std::string withoutExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // Only a dot inside the last path part, and not at its start, begins an extension: "/a/b.zip"
    // gives "/a/b", while "/a.d/b" and "/a/.zip" stay whole. With no slash at all, slash + 1 wraps
    // round to 0, so ".zip" stays whole too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return path;
    return path.substr(0, dot);
}

// The sharing window of the selection controller, when it is up.
KXShareSelectWindowController* selectController()
{
    // Each step can be missing, and the first missing one gives nullptr.
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
    return share ? share->selectShareMgr() : nullptr;
}

} // namespace

KLGliderMgr::~KLGliderMgr() = default;

// --- Which copy ----------------------------------------------------------------------------------

std::optional<std::string> KLGliderMgr::versionOfGliderCopy(const std::string& appPath)
{
    if (appPath.empty())
        return std::nullopt;
    // A missing, linked, oversized or malformed info file gives nullopt, as does a version that is
    // not a string or is empty. Callers therefore never receive an empty version.
    const auto text = readPlainFile(joinPath(appPath, kGliderInfoFile), kMaxInfoFileSize);
    ns::Value info;
    if (!text || !ns::json::read(*text, info) || !info.isDict())
        return std::nullopt;
    const auto version = info.dictValue().find(ns::kBundleVersionKey);
    if (version == info.dictValue().end() || !version->second.isString() || version->second.stringValue().empty())
        return std::nullopt;
    return version->second.stringValue();
}

bool KLGliderMgr::isVerifiedGliderCopy(const std::string& appPath)
{
    const auto version = versionOfGliderCopy(appPath);
    if (!version)
        return false;
    // The copy's own version only selects which shipped release to compare with; a version that
    // was not shipped fails here. The executable's digest then has to match that release.
    const KLGliderRelease* release = KLGliderReleases::shipped().releaseForVersion(*version);
    if (!release)
        return false;
    return plainFileSHA256(joinPath(appPath, kGliderExecutable)) == release->executableSHA256;
}

std::string KLGliderMgr::getGliderPath() const
{
    // The in-app path is the fallback and may be returned although nothing is there, so callers
    // have to check it as isGliderInstalled does.
    const std::string inApp = inAppGliderPath();
    const std::string user = userGliderPath();
    // A user copy that does not match its release is never preferred: the
    // plug-ins folder is writable by anything this user runs.
    if (!exists(user) || !isVerifiedGliderCopy(user))
        return inApp;
    if (!exists(inApp))
        return user;
    const auto userVersion = versionOfGliderCopy(user);
    const auto inAppVersion = versionOfGliderCopy(inApp);
    // A result of 1 is taken to mean that the first version is newer. On equal versions the in-app
    // copy wins.
    if (KLUtil::compareVersionString(userVersion.value_or(""), inAppVersion.value_or("")) == 1)
        return user;
    return inApp;
}

bool KLGliderMgr::isGliderInstalled() const
{
    // The path is checked again because getGliderPath returns the in-app path without verifying
    // it.
    const std::string path = getGliderPath();
    return exists(path) && isVerifiedGliderCopy(path);
}

std::string KLGliderMgr::getGliderInstallFolder() const
{
    const std::string folder = userPlugInsFolder();
    auto& files = ns::FileManager::defaultManager();
    bool isFolder = false;
    if (!files.fileExists(folder, &isFolder))
        files.createDirectory(folder, true, 0700);
    // The second look covers both a failed creation and a plain file standing under that name. In
    // either case the application's own frameworks folder is used instead.
    if (!files.fileExists(folder, &isFolder) || !isFolder)
        return ns::Bundle::mainBundle()->privateFrameworksPath();
    return folder;
}

bool KLGliderMgr::needDownloadGlider() const
{
    if (!isGliderInstalled())
        return true;
    // Such a build does not fetch newer versions, but a missing or unverified copy has already
    // asked for a download above.
    if (KLProductBuildMgr::isITPackage())
        return false;
    return KLUtil::compareVersionString(getLatestGliderVersion().value_or(""),
                                        getCurrentGliderVersion().value_or("")) == 1;
}

std::optional<std::string> KLGliderMgr::getLatestGliderVersion() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return std::nullopt;
    const Rnx::CStringT<char> version = context->GetLatestGliderVersion();
    if (version.IsEmpty())
        return std::nullopt;
    return std::string(version.GetString());
}

std::optional<std::string> KLGliderMgr::getCurrentGliderVersion() const
{
    const std::string path = getGliderPath();
    if (path.empty())
        return std::nullopt;
    return versionOfGliderCopy(path);
}

// --- Download and installation -------------------------------------------------------------------

void KLGliderMgr::installGlider()
{
    auto protect = ns::protect(this);
    // The window controller is made on first use and reused until cleanUp or gliderDidInstalled
    // lets it go.
    if (!downloadWindowController_) {
        downloadWindowController_ = ns::make<KLGliderDownloadWindowController>();
        downloadWindowController_->init();
    }
    auto controller = downloadWindowController_;
    controller->setGliderMgr(this);
    ns::Ref<ns::Window> window = ns::protect(controller->window());
    if (!window)
        return;
    KXShareSelectWindowController* select = selectController();
    ns::Window* parent = select ? select->window() : nullptr;
    if (parent && parent->isVisible()) {
        // The selection window floats; its sheet must not sink under it.
        window->setLevel(parent->level());
        // The user can ask again while the sheet is still up; beginning it a second time on the
        // same parent is avoided.
        if (window->sheetParent() != parent)
            parent->beginSheet(window, nullptr);
        return;
    }
    // Without a visible selection window to attach to, the window stands alone at the floating
    // level.
    window->setLevel(KLUtil::getFloatingWindowLevel());
    window->center();
    window->makeKeyAndOrderFront();
}

bool KLGliderMgr::checkGliderUpdate()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // True means only that the question was sent; the address and version come later.
    return api && api->CheckGliderUpdate(0) != 0;
}

int KLGliderMgr::checkUpdateReceivedWithLatestVersion(const std::optional<std::string>& latestVersion,
                                                      const std::optional<std::string>& downloadUrl)
{
    auto protect = ns::protect(this);
    // Both values are stored before any check and even without a window, because the failure
    // strip's manual link and the digest lookup read them afterwards.
    downloadURL_ = downloadUrl.value_or("");
    announcedVersion_ = latestVersion.value_or("");
    auto window = downloadWindowController_;
    if (!window)
        return 0;
    if (downloadURL_.empty()) {
        window->updateFailUIWithReason(KLGliderDownloadWindowController::kFailReasonNoURL);
        return 0;
    }
    if (!KLGliderReleases::shipped().isAllowedDownloadURL(downloadURL_)) {
        ns::Log::write(ns::LogSeverity::Warning, kLogTag, "the helper's address is not on its update host: not fetched");
        window->updateFailUIWithReason(KLGliderDownloadWindowController::kFailReasonNoURL);
        return 0;
    }
    // An empty digest means that the announced version is not among the shipped releases. The
    // reason given is the download one, so the strip offers the manual link, unlike the two cases
    // above.
    if (expectedArchiveSHA256().empty()) {
        ns::Log::write(ns::LogSeverity::Warning, kLogTag,
                       "no shipped release for helper version \"" + announcedVersion_ + "\": not fetched");
        window->updateFailUIWithReason(KLGliderDownloadWindowController::kFailReasonDownload);
        return 0;
    }
    window->startDownloadWithURL(downloadURL_);
    return 0;
}

std::string KLGliderMgr::manualDownloadURLFrom(const std::string& downloadURL)
{
    std::string url = downloadURL;
    // Everything from the archive's name to the end goes, including a query after it, and the
    // package's name takes its place in the same folder.
    if (const size_t at = url.find(kArchiveName); at != std::string::npos)
        url.erase(at);
    return url + kPackageName;
}

std::string KLGliderMgr::getMunualDownloadGliderURLString() const
{
    return manualDownloadURLFrom(downloadURL_);
}

std::string KLGliderMgr::expectedArchiveSHA256() const
{
    const KLGliderRelease* release = KLGliderReleases::shipped().releaseForVersion(announcedVersion_);
    return release ? release->archiveSHA256 : std::string();
}

// Common end of every failed step of downloadDidFinish. An empty extractionFolder means that there
// is nothing to remove.
void KLGliderMgr::installationFailed(const std::string& why, const std::string& extractionFolder)
{
    ns::Log::write(ns::LogSeverity::Error, kLogTag, "installing the helper failed: " + why);
    if (!extractionFolder.empty() && exists(extractionFolder))
        ns::FileManager::defaultManager().removeItem(extractionFolder);
    if (auto window = downloadWindowController_)
        window->updateFailUIWithReason(KLGliderDownloadWindowController::kFailReasonDownload);
}

bool KLGliderMgr::swapInCopy(const std::string& source, const std::string& destination, std::string& why)
{
    auto& files = ns::FileManager::defaultManager();
    // The new copy is first written in full beside the destination, and the old one is renamed
    // aside before the new one takes its name. For "Helper.app" the two extra names are
    // "Helper.app.installing" and "Helper.app.previous". Working in the same folder turns the
    // final steps into renames, so a half-written copy never stands under the real name.
    const std::string staged = destination + ".installing";
    const std::string previous = destination + ".previous";
    for (const std::string& stale : {staged, previous}) {
        struct stat st {};
        // lstat looks at the name itself, so a dangling link left there is found as well.
        // Leftovers of an interrupted run would otherwise block the copy or the rename.
        if (::lstat(stale.c_str(), &st) == 0 && !files.removeItem(stale)) {
            why = "a stale " + stale + " cannot be removed";
            return false;
        }
    }
    ns::Error error;
    if (!files.copyItem(source, staged, &error)) {
        // A folder this user may not write needs an administrator, which
        // this client never asks for: the copy fails.
        if (!isPermissionError(error) || !authCopyPath(source, staged)) {
            why = "copying the helper failed: " + errorText(error);
            return false;
        }
    }
    const bool hadCopy = exists(destination);
    if (hadCopy && !files.moveItem(destination, previous, &error)) {
        if (!isPermissionError(error) || !authRemovePath(destination)) {
            files.removeItem(staged);
            why = "removing the old helper failed: " + errorText(error);
            return false;
        }
    }
    if (!files.moveItem(staged, destination, &error)) {
        // The old copy is moved back before the staged one is dropped, so a failed rename does not
        // cost the user the helper that was there.
        if (hadCopy)
            files.moveItem(previous, destination);
        files.removeItem(staged);
        why = "putting the new helper in place failed: " + errorText(error);
        return false;
    }
    // previous is looked for again because the old copy may have been removed through
    // authRemovePath, in which case nothing was set aside.
    if (hadCopy && exists(previous) && !files.removeItem(previous, &error)) {
        why = "removing the old helper failed: " + errorText(error);
        return false;
    }
    return true;
}

void KLGliderMgr::downloadDidFinish(const std::string& path)
{
    auto protect = ns::protect(this);
    if (path.empty())
        return;
    const std::string expected = expectedArchiveSHA256();
    // The empty check must come first: plainFileSHA256 also returns an empty string for a file it
    // cannot read, and two empty strings would compare as equal.
    if (expected.empty() || plainFileSHA256(path) != expected) {
        installationFailed("the archive does not match the release of version \"" + announcedVersion_ + "\"", {});
        return;
    }
    const std::string target = getGliderInstallFolder();
    // A fresh folder only this user can read, never one that was there.
    std::string pattern = withoutExtension(path) + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern then holds the real folder name.
    // For "/d/helper.zip" the folder is "/d/helper-" and six characters chosen by the system.
    if (!::mkdtemp(pattern.data())) {
        installationFailed("no folder to unpack into: " + std::string(std::strerror(errno)), {});
        return;
    }
    const std::string extraction = pattern;
    ns::Error error;
    auto reader = ns::ArchiveReader::readerWithPath(path);
    const auto entries = reader->entries(&error);
    if (!entries) {
        installationFailed("unpacking failed: " + errorText(error), extraction);
        return;
    }
    // The helper has no business with links: none is unpacked, even one
    // that stays inside the archive.
    for (const ns::ArchiveEntry& entry : *entries) {
        // The whole list is checked before anything is written, so an archive with a link leaves
        // only an empty folder to remove.
        if (entry.type == ns::ArchiveEntryType::SymbolicLink) {
            installationFailed("the archive holds a link: " + entry.path, extraction);
            return;
        }
    }
    if (!reader->extractTo(extraction, ns::ArchiveDestination::MergeIntoFolder, &error)) {
        installationFailed("unpacking failed: " + errorText(error), extraction);
        return;
    }
    const std::string source = joinPath(extraction, kGliderAppName);
    const auto version = versionOfGliderCopy(source);
    // Matching some shipped release is not enough: the version must also be the announced one, so
    // an older release in the archive is turned down.
    if (!version || *version != announcedVersion_ || !isVerifiedGliderCopy(source)) {
        installationFailed("the unpacked helper does not match its release", extraction);
        return;
    }
    std::string why;
    if (!swapInCopy(source, joinPath(target, kGliderAppName), why)) {
        installationFailed(why, extraction);
        return;
    }
    if (!ns::FileManager::defaultManager().removeItem(extraction, &error)) {
        // The empty folder argument keeps installationFailed from trying the same removal again.
        installationFailed("removing the unpacked files failed: " + errorText(error), {});
        return;
    }
    // path refers to the controller's downloadPath_, which cleanUp empties on the way through this
    // call, so path must not be read after it.
    gliderDidInstalled();
}

void KLGliderMgr::gliderDidInstalled()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    auto share = ns::protect(ui ? ui->shareMgr() : nullptr);
    if (!share || !share->isSelectShareWindowShowing())
        return;
    // The controller is moved out of the member before cleanUp, so this manager no longer holds it
    // and a later installGlider makes a new one.
    if (auto window = std::move(downloadWindowController_))
        window->cleanUp();
    // While another participant's sharing is being received, the helper's sharing starts only when
    // the setting type is 3.
    const bool receiving = KXConfHelper::sharedConfHelper()->isReceivingSharing();
    if (receiving && share->getShareSettingType() != 3)
        return;
    if (auto select = ns::protect(share->selectShareMgr()))
        select->startScreenShareGlider();
}

void KLGliderMgr::installationFinishedNotice(const std::optional<ns::PeerCredentials>& sender)
{
    auto protect = ns::protect(this);
    // Any local process can post this notice: only this user's own helper,
    // at one of the places it is installed, may close the window and start
    // sharing, and only while an installation is pending.
    bool trusted = false;
    // A notice without sender credentials is refused. The sender's executable must equal one of
    // the two full paths exactly; a matching file name elsewhere does not count.
    if (sender && sender->uid == ::getuid()) {
        for (const std::string& app : {userGliderPath(), inAppGliderPath()}) {
            if (sender->executable == joinPath(app, kGliderExecutable))
                trusted = true;
        }
    }
    if (!trusted) {
        ns::Log::write(ns::LogSeverity::Warning, kLogTag,
                       "ignored an installation-finished notice from a process that is not the helper");
        return;
    }
    // A visible download window is what counts as a pending installation.
    if (!isDownloadWindowVisible()) {
        ns::Log::write(ns::LogSeverity::Warning, kLogTag,
                       "ignored an installation-finished notice with no installation pending");
        return;
    }
    gliderDidInstalled();
}

bool KLGliderMgr::getProxyName(std::string& user, std::string& password) const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return false;
    Rnx::CStringT<char> name;
    Rnx::CStringT<char> secret;
    // The credentials are requested for the address last received. A result of 0 means there are
    // none; otherwise an empty name or password leaves the caller's string as it was.
    if (api->GetProxyCredentialsForUrl(Rnx::CStringT<char>(downloadURL_.c_str()), name, secret) == 0)
        return false;
    if (!name.IsEmpty())
        user = name.GetString();
    if (!secret.IsEmpty())
        password = secret.GetString();
    return true;
}

// --- Administrator rights ------------------------------------------------------------------------

bool KLGliderMgr::authRemovePath(const std::string& path)
{
    if (path.empty() || !exists(path))
        return false;
    KLAuthentication* auth = KLAuthentication::sharedInstance();
    // The delegate supplies the prompt text through authenticationGetPromptText. It is set only
    // around the call, so the shared instance does not go on pointing at this manager.
    auth->setDelegate(this);
    const bool done = auth->authRemovePath(path);
    auth->setDelegate(nullptr);
    return done;
}

bool KLGliderMgr::authCopyPath(const std::string& path, const std::string& toPath)
{
    if (path.empty() || toPath.empty() || !exists(path))
        return false;
    KLAuthentication* auth = KLAuthentication::sharedInstance();
    auth->setDelegate(this);
    const bool done = auth->authCopyPath(path, toPath);
    auth->setDelegate(nullptr);
    return done;
}

std::string KLGliderMgr::authenticationGetPromptText()
{
    return KXBundleHelper::localizedString(kAdminPromptKey);
}

// --- The window and the helper -------------------------------------------------------------------

void KLGliderMgr::launchGlider()
{
    // A missing or unverified copy leads to the install window instead of a launch.
    if (!isGliderInstalled()) {
        installGlider();
        return;
    }
    ns::Error error;
    if (!ns::Workspace::shared().launchApplication(joinPath(getGliderPath(), kGliderExecutable), {}, {}, &error))
        ns::Log::write(ns::LogSeverity::Warning, kLogTag, "launching the helper failed: " + errorText(error));
}

bool KLGliderMgr::isDownloadWindowVisible() const
{
    ns::Window* window = downloadWindowController_ ? downloadWindowController_->window() : nullptr;
    return window && window->isVisible();
}

void KLGliderMgr::closeWindow()
{
    // The controller is kept, so the same window can be shown again; cleanUp is the call that lets
    // it go.
    if (auto window = downloadWindowController_)
        window->closeWindow();
}

void KLGliderMgr::cleanUp()
{
    // The controller's cleanUp cancels a running download, so no archive arrives after the address
    // and version are cleared here.
    if (auto window = std::move(downloadWindowController_))
        window->cleanUp();
    downloadURL_.clear();
    announcedVersion_.clear();
}
