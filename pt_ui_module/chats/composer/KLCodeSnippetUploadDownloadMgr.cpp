/*
 * Manages code snippet packages on disk: it picks a folder for a message's archive, has the
 * messenger download it, unpacks it and hands out the paths and properties needed to draw it.
 * Unpacked files are looked for beside the archive, so the message's local path ties the steps
 * together. Checks, unpackings and time-outs end in one result method, which records failure or
 * success and posts a notification. Unpacking runs on a thread pool and its result comes back to
 * the manager. Edits use a separate folder tree, tidied when the edit is answered.
 */
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLChatFileItem.h"
#include "utility/KLPrivateFolder.h"

#include "KCommonUI/KLDownloadNames.h"

#include "rnx/CFileName.h"
#include "rnx/RnxGUID.h"

#include "ns/ArchiveReader.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/ThreadPool.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first two names are posted from here, to ask for a send and to report a result; the two edit
// names are observed by the shared instance.
constexpr const char* kCodeSnippetSend = "kIM_CodeSnippet_Send";
constexpr const char* kCodeSnippetDownloadResult = "kIM_NotifyCodeSnippetDownloadCompletionResult";
constexpr const char* kCodeSnippetEditNeedDownload = "kIM_NotifyCodeSnippetEditNeedDownload";
constexpr const char* kCodeSnippetEditUpdated = "kIM_NotifyCodeSnippetEditUpdated";
constexpr const char* kEditFolderName = "CodeSnippet";

// A function-local static is built on first use, so it does not depend on the order in which other
// globals are initialised.
ns::Ref<KLCodeSnippetUploadDownloadMgr>& sharedSnippetMgrRef()
{
    static ns::Ref<KLCodeSnippetUploadDownloadMgr> shared;
    return shared;
}

// Looks the message up afresh through its session. Null covers a missing messenger, an empty id
// and an unknown session alike, so callers need only one test.
ns::Ref<KLMessageAdapter> snippetMessage(const std::string& sessionId, const std::string& messageId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || sessionId.empty() || messageId.empty())
        return nullptr;
    const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
    return session ? session->getMessageByID(messageId) : nullptr;
}

// True only for an existing path that is not a folder; an empty path is answered without asking
// the file manager.
bool isFile(const std::string& path)
{
    bool isFolder = false;
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &isFolder) && !isFolder;
}

// Drops only the last extension: "main.py.zip" becomes "main.py". A dot in a folder name or at the
// start of the file name does not count, so "a.b/c" and "dir/.rc" come back unchanged.
std::string withoutLastExtension(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
        (slash != std::string::npos && dot == slash + 1))
        return name;
    return name.substr(0, dot);
}

// Gives an empty string both for a bare name and for a file directly under the root, such as "/a".
// Callers that go on to create or unpack test for that.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string snippetFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder level or file name from outside is used only as it stands: a
// plain name, never a path or a way up.
bool isPlainSnippetName(const std::string& name)
{
    // The cleaned name is only compared, not used in place of the original: a name that would need
    // changing is refused, so two different names cannot end up as the same one.
    const std::optional<std::string> clean = kl_download_names::sanitizedFileName(name);
    return clean && *clean == name;
}

// Ids from outside name folders only hex-encoded, and snippet folders are
// ours alone (see KLPrivateFolder.h).
using kl_private_folder::hexFolderName;
using kl_private_folder::isPrivateFolder;
using kl_private_folder::makePrivateFolder;

// Joins session id and message id into the one string a delayed call can carry; downloadTimeout
// splits it at the same separator.
constexpr const char* kTimeoutSeparator = "[#####]";
constexpr const char* kTimeoutSelector = "downloadTimeout";
// A property file is a few dozen bytes; anything this large is not one.
constexpr size_t kMaxPropertyFile = 1 << 20;

} // namespace

// Creates the manager on the first call and registers its two observers once with it. After
// releaseSharedInstance, another call builds and registers a new one.
KLCodeSnippetUploadDownloadMgr* KLCodeSnippetUploadDownloadMgr::sharedInstance()
{
    auto& shared = sharedSnippetMgrRef();
    if (!shared) {
        shared = ns::make<KLCodeSnippetUploadDownloadMgr>();
        // The observer blocks hold this plain pointer, not a reference. They rely on
        // releaseSharedInstance removing the observers before the shared reference is dropped.
        KLCodeSnippetUploadDownloadMgr* mgr = shared.get();
        auto& center = ns::NotificationCenter::defaultCenter();
        center.addObserver(mgr, kCodeSnippetEditNeedDownload, nullptr,
                           [mgr](const ns::Notification& note) { mgr->onCodeSnippetEdited(note); });
        center.addObserver(mgr, kCodeSnippetEditUpdated, nullptr,
                           [mgr](const ns::Notification& note) { mgr->onCodeSnippetEditUpdated(note); });
    }
    return shared.get();
}

void KLCodeSnippetUploadDownloadMgr::releaseSharedInstance()
{
    auto& shared = sharedSnippetMgrRef();
    // Pending time-outs would keep it (and this module's code) alive.
    if (shared) {
        ns::cancelPerforms(shared.get());
        ns::NotificationCenter::defaultCenter().removeObserver(shared.get());
    }
    // This drops only the shared reference. An unpacking still under way holds its own and can
    // finish on the old instance.
    shared.reset();
}

KLCodeSnippetUploadDownloadMgr::~KLCodeSnippetUploadDownloadMgr() = default;

// Only announces the request; the sending itself is up to whoever observes the notification. Empty
// arguments are dropped without a result.
void KLCodeSnippetUploadDownloadMgr::sendCodeSnippetMsg(const std::string& sessionId, const std::string& filePath)
{
    if (sessionId.empty() || filePath.empty())
        return;
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kCodeSnippetSend, nullptr, {{"SessionId", ns::Value(sessionId)}, {"CodeFilePath", ns::Value(filePath)}});
}

// Trusts the message's local path only if a file exists there now, so an archive deleted since the
// download counts as missing.
std::optional<std::string> KLCodeSnippetUploadDownloadMgr::getCodeSnippetZipPathInSession(
    const std::string& sessionId, const std::string& messageId) const
{
    const ns::Ref<KLMessageAdapter> message = snippetMessage(sessionId, messageId);
    if (!message || !isFile(message->m_localFilePath))
        return std::nullopt;
    return message->m_localFilePath;
}

// The archive is named after the code file with one more extension, so "main.py.zip" gives
// "main.py". An unknown message gives an empty string.
std::string KLCodeSnippetUploadDownloadMgr::getMainCodeFileName(const std::string& sessionId,
                                                                const std::string& messageId) const
{
    const ns::Ref<KLMessageAdapter> message = snippetMessage(sessionId, messageId);
    return message ? withoutLastExtension(message->m_fileName) : std::string();
}

// Type 0 is the code file, 1 the RTF, 2 the HTML and 3 the properties. The file must exist beside
// the archive, and the archive itself must still be there.
std::optional<std::string> KLCodeSnippetUploadDownloadMgr::getAttachmentFilePathInSession(
    const std::string& sessionId, const std::string& messageId, int type) const
{
    static constexpr const char* kSuffixes[] = {nullptr, kRtfSuffix, kHtmlSuffix, kPropertiesSuffix};
    if (type < 0 || type > 3)
        return std::nullopt;
    const std::optional<std::string> archive = getCodeSnippetZipPathInSession(sessionId, messageId);
    const std::string main = getMainCodeFileName(sessionId, messageId);
    // The message's name is a bare name: one with a folder in it is not ours.
    if (!archive || main.empty() || main.find('/') != std::string::npos)
        return std::nullopt;
    const std::string base = folderOf(*archive) + "/" + main;
    // For "/d/7.zip" and a main file "main.py", type 0 gives "/d/main.py", while the others put
    // their suffix on "/d/main". Type 0 must not reach the table, whose first entry is null.
    const std::string path = type == 0 ? base : withoutLastExtension(base) + kSuffixes[type];
    if (!isFile(path))
        return std::nullopt;
    return path;
}

bool KLCodeSnippetUploadDownloadMgr::isCodeSnippetFilesReady(const std::string& sessionId,
                                                             const std::string& messageId) const
{
    std::string codeType;
    uint32_t totalLine = 0;
    // The HTML file is not required. The property file must parse as well as exist; the values
    // read from it are thrown away here.
    return getCodeSnippetZipPathInSession(sessionId, messageId) &&
           getAttachmentFilePathInSession(sessionId, messageId, 0) &&
           getAttachmentFilePathInSession(sessionId, messageId, 1) &&
           getCodeSnippetProperty(sessionId, messageId, &codeType, &totalLine);
}

// --- The snippet's cell ---------------------------------------------------------------------------

bool KLCodeSnippetUploadDownloadMgr::parseCodeSnippetProperty(std::string_view data, std::string* codeType,
                                                              uint32_t* totalLine)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // The object test must come before the lookups by key, because JsonCpp rejects those on arrays
    // and plain values.
    if (!reader->parse(data.data(), data.data() + data.size(), &root, &errors) || !root.isObject())
        return false;
    const Json::Value& type = root["type"];
    // A missing, empty or non-string type leaves the caller's string untouched, so callers start
    // with an empty one. It does not make the parse fail.
    if (codeType && type.isString() && !type.asString().empty())
        *codeType = type.asString();
    if (totalLine) {
        // A negative, fractional or missing count becomes 0 rather than an error.
        const Json::Value& lines = root["total_lines"];
        *totalLine = lines.isUInt() ? lines.asUInt() : 0;
    }
    return true;
}

bool KLCodeSnippetUploadDownloadMgr::getCodeSnippetProperty(const std::string& sessionId, const std::string& messageId,
                                                            std::string* codeType, uint32_t* totalLine) const
{
    const std::optional<std::string> path = getAttachmentFilePathInSession(sessionId, messageId, 3);
    const std::optional<std::string> data = path ? readPackageFile(*path, kMaxPropertyFile) : std::nullopt;
    // The outputs may be null when the caller wants only the verdict; parseCodeSnippetProperty
    // checks them one by one.
    return data && parseCodeSnippetProperty(*data, codeType, totalLine);
}

std::optional<std::string> KLCodeSnippetUploadDownloadMgr::readPackageFile(const std::string& path, size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in)
        return std::nullopt;
    // Asks for one byte more than allowed, which shows an oversized file without a separate size
    // query. With a limit of 1048576 the buffer holds 1048577 bytes, and only a longer file fills
    // it.
    std::string data(maxBytes + 1, '\0');
    in.read(data.data(), std::streamsize(data.size()));
    // Reaching the end early sets the stream's fail bit, which is normal for a short file, so only
    // bad() counts as an error.
    if (in.bad() || size_t(in.gcount()) > maxBytes)
        return std::nullopt;
    data.resize(size_t(in.gcount()));
    return data;
}

// Returns the entries for drawing only when code, RTF and properties are all at hand. Otherwise it
// may start a check and returns nothing; the caller learns the outcome from the result
// notification and can ask again.
std::optional<ns::Dict> KLCodeSnippetUploadDownloadMgr::getCodeSnippetFileDict(const std::string& sessionId,
                                                                               const std::string& messageId)
{
    if (!getCodeSnippetZipPathInSession(sessionId, messageId))
        return std::nullopt;
    const std::optional<std::string> code = getAttachmentFilePathInSession(sessionId, messageId, 0);
    const std::optional<std::string> rtf = getAttachmentFilePathInSession(sessionId, messageId, 1);
    std::string codeType;
    uint32_t totalLine = 0;
    if (!code || !rtf || !getCodeSnippetProperty(sessionId, messageId, &codeType, &totalLine)) {
        // A package that would not unpack was reported once; drawing it
        // again does not unpack it again.
        if (!unpackFailed_.count({sessionId, messageId}))
            checkCodeSnippetMsgFiles(sessionId, messageId);
        return std::nullopt;
    }
    // The archive of "name.ext" is "name.ext.zip": the name shown is "name".
    const ns::Ref<KLMessageAdapter> message = snippetMessage(sessionId, messageId);
    // The message is looked up again and may be gone by now; an empty name then leads to the code
    // file's own name below.
    const std::string sent = message ? message->m_fileName : std::string();
    std::string name;
    // "main.py.zip" loses four characters and then ".py", giving "main". The size test keeps a
    // bare ".zip" from leaving an empty name.
    if (sent.size() > 4 && ns::str::hasSuffixCaseInsensitive(sent, ".zip"))
        name = withoutLastExtension(sent.substr(0, sent.size() - 4));
    else
        name = withoutLastExtension(snippetFileName(*code));
    ns::Dict dict{{kCodeFileNameKey, ns::Value(name)},
                  {kCodeFilePathKey, ns::Value(*code)},
                  {kRTFFilePathKey, ns::Value(*rtf)},
                  {kTotalLineKey, ns::Value(uint64_t{totalLine})}};
    // The key is left out when the type is unknown, so readers must allow for its absence.
    if (!codeType.empty())
        dict[kCodeTypeKey] = ns::Value(codeType);
    return dict;
}

// Builds and creates user data / own id / session id / last level. With an empty subDir the last
// level is a new GUID, so such calls do not share a folder.
std::optional<std::string> KLCodeSnippetUploadDownloadMgr::codeSnippetFileDir(const std::string& sessionId,
                                                                              const std::string& subDir)
{
    std::string folder(Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1).GetString());
    const auto& files = ns::FileManager::defaultManager();
    bool isFolder = false;
    if (folder.empty() || (!(files.fileExists(folder, &isFolder) && isFolder) && !files.createDirectory(folder, true)))
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string me = messenger ? messenger->getMySelfJID() : std::string();
    const std::string last =
        subDir.empty() ? std::string(Rnx::RnxGUID().GetStr().GetString()) : hexFolderName(subDir);
    for (const std::string& level : {hexFolderName(me), hexFolderName(sessionId), last}) {
        // An empty level is skipped rather than adding a double slash. Without an own id the path
        // starts at the session level.
        if (level.empty())
            continue;
        if (!isPlainSnippetName(level))
            return std::nullopt;
        folder += "/" + level;
        // Levels are made one at a time from the top, so the parent exists before its child. A
        // failure stops here and leaves the levels already made.
        if (!makePrivateFolder(folder))
            return std::nullopt;
    }
    return folder;
}

// True means the messenger accepted the download, not that it has finished. The outcome arrives
// later through checkCodeSnippetMsgFiles or the time-out.
bool KLCodeSnippetUploadDownloadMgr::downloadCodeSnippetZipFile(const std::string& sessionId,
                                                                const std::string& messageId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || sessionId.empty() || messageId.empty())
        return false;
    const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
    const ns::Ref<KLMessageAdapter> message = session ? session->getMessageByID(messageId) : nullptr;
    if (!message || !message->isCodeSnippetMessage())
        return false;
    const std::string archive = messageId + ".zip";
    if (message->m_fileName.empty() || !isPlainSnippetName(archive)) {
        // No download starts, but the time-out still runs, so whoever waits for this message gets
        // a result notification in the end.
        schedule2DownloadTimeout(sessionId, messageId);
        return false;
    }
    std::string target;
    if (!message->m_localFilePath.empty() && message->m_localFilePath.find('/') != std::string::npos) {
        // A message that already has a local path keeps its folder, so the new archive lands
        // beside files unpacked before. With id "42", "/d/old.zip" leads to "/d/42.zip".
        target = folderOf(message->m_localFilePath) + "/" + archive;
    } else {
        const std::optional<std::string> folder = codeSnippetFileDir(sessionId, messageId);
        if (!folder)
            return false;
        target = *folder + "/" + archive;
    }
    const std::string folder = folderOf(target);
    const auto& files = ns::FileManager::defaultManager();
    bool isFolder = false;
    // A folder taken from the message's old path may have been deleted since, so it is created
    // again if needed.
    if (folder.empty() || (!(files.fileExists(folder, &isFolder) && isFolder) && !files.createDirectory(folder, true)))
        return false;
    if (!session->downloadCodeFileForMessage(messageId, target))
        return false;
    // Old failures are forgotten only once the new download is accepted; a refused request leaves
    // them standing. Clearing unpackFailed_ is what lets the new archive be unpacked.
    failedDownloads_.erase({sessionId, messageId});
    unpackFailed_.erase({sessionId, messageId});
    schedule2DownloadTimeout(sessionId, messageId);
    return true;
}

bool KLCodeSnippetUploadDownloadMgr::isCodeSnippetDownloadFailed(const std::string& sessionId,
                                                                 const std::string& messageId) const
{
    return failedDownloads_.count({sessionId, messageId}) != 0;
}

// --- Time-outs --------------------------------------------------------------------------------------

void KLCodeSnippetUploadDownloadMgr::schedule2DownloadTimeout(const std::string& sessionId,
                                                              const std::string& messageId)
{
    if (sessionId.empty() || messageId.empty())
        return;
    // Cancelling first leaves one pending time-out per message, counted from the latest request.
    cancelPreviousDownloadTimeout(sessionId, messageId);
    const std::string key = sessionId + kTimeoutSeparator + messageId;
    // The block holds the manager weakly and does nothing if it is gone when the delay ends.
    ns::Weak<KLCodeSnippetUploadDownloadMgr> weak = ns::weakRef(this);
    ns::perform(this, kTimeoutSelector, kDownloadTimeout,
                [weak](const ns::Value& argument) {
                    if (const ns::Ref<KLCodeSnippetUploadDownloadMgr> self = weak.lock())
                        self->downloadTimeout(argument.toString());
                },
                ns::Value(key));
}

void KLCodeSnippetUploadDownloadMgr::cancelPreviousDownloadTimeout(const std::string& sessionId,
                                                                   const std::string& messageId)
{
    if (sessionId.empty() || messageId.empty())
        return;
    // The pending call is found by selector and argument, so this key must be built exactly as in
    // schedule2DownloadTimeout.
    ns::cancelPerforms(this, kTimeoutSelector, ns::Value(sessionId + kTimeoutSeparator + messageId));
}

// A time-out is not a failure in itself: the files are checked once more, and a package that is
// complete by now is reported as ready.
void KLCodeSnippetUploadDownloadMgr::downloadTimeout(const std::string& key)
{
    const std::vector<std::string> parts = ns::str::split(key, kTimeoutSeparator);
    // "s1[#####]m1" splits into two ids. An id that contained the separator would give more parts,
    // and the call is dropped rather than matched to a wrong message.
    if (parts.size() != 2)
        return;
    onDownloadCodeSnippetCompletionResult(
        parts[0], parts[1], ns::Value(isCodeSnippetFilesReady(parts[0], parts[1]) ? kFilesReady : kFilesNotReady));
}

// Returns true only if the files are ready at once. False can also mean that unpacking has just
// begun, so callers should rely on the notification for the final answer.
bool KLCodeSnippetUploadDownloadMgr::checkCodeSnippetMsgFiles(const std::string& sessionId,
                                                              const std::string& messageId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || sessionId.empty() || !messenger->getSessionByID(sessionId))
        return false;
    // The check reports a result itself, so the pending time-out must not report a second one.
    cancelPreviousDownloadTimeout(sessionId, messageId);
    const ns::Ref<KLMessageAdapter> message = snippetMessage(sessionId, messageId);
    // Without a local path there is nothing to unpack, and waiting would not change that.
    if (!message || message->m_localFilePath.empty()) {
        onDownloadCodeSnippetCompletionResult(sessionId, messageId, ns::Value(kFilesNotReady));
        return false;
    }
    if (isCodeSnippetFilesReady(sessionId, messageId)) {
        onDownloadCodeSnippetCompletionResult(sessionId, messageId, ns::Value(kFilesReady));
        return true;
    }
    // A package that would not unpack is not unpacked again: it stays failed
    // until a new download of it starts.
    const std::pair<std::string, std::string> key{sessionId, messageId};
    if (unpackFailed_.count(key)) {
        onDownloadCodeSnippetCompletionResult(sessionId, messageId, ns::Value(kFilesNotReady));
        return false;
    }
    // Only the unpacking leaves the main thread; the adapter is read here.
    const std::string archive = message->m_localFilePath;
    const std::string codeFileName = getMainCodeFileName(sessionId, messageId);
    // This strong reference keeps the manager alive until the completion block has run, even if
    // the shared instance is released meanwhile. The worker block gets only copied strings.
    ns::Ref<KLCodeSnippetUploadDownloadMgr> self = ns::protect(this);
    ns::ThreadPool::shared().run([archive, codeFileName] { return unzipPackage(archive, codeFileName); },
                                 [self, sessionId, messageId](bool unpacked) {
                                     // Only a failed unpacking is remembered here. A package that
                                     // unpacks but has unreadable properties is reported as not
                                     // ready without being marked.
                                     if (!unpacked)
                                         self->unpackFailed_.insert({sessionId, messageId});
                                     const bool ready = unpacked && self->isCodeSnippetFilesReady(sessionId, messageId);
                                     self->onDownloadCodeSnippetCompletionResult(
                                         sessionId, messageId, ns::Value(ready ? kFilesReady : kFilesNotReady));
                                 });
    return false;
}

void KLCodeSnippetUploadDownloadMgr::onDownloadCodeSnippetCompletionResult(const std::string& sessionId,
                                                                           const std::string& messageId,
                                                                           const ns::Value& result)
{
    if (sessionId.empty() || messageId.empty() || result.isNil())
        return;
    // Anything other than the number kFilesReady counts as failure. The set is updated before the
    // post, so an observer that calls isCodeSnippetDownloadFailed sees the new state.
    if (result.isNumber() && result.toInt64() == kFilesReady)
        failedDownloads_.erase({sessionId, messageId});
    else
        failedDownloads_.insert({sessionId, messageId});
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kCodeSnippetDownloadResult, nullptr,
        {{"sessionID", ns::Value(sessionId)}, {"messageID", ns::Value(messageId)}, {"result", result}});
}

bool KLCodeSnippetUploadDownloadMgr::unzip(const std::string& archivePath, const std::string& codeFileName) const
{
    return unzipPackage(archivePath, codeFileName);
}

// Lists the names a package may contain: "main.py" gives itself and "main" with the three
// suffixes. An empty list means the name is unusable, and unzipPackage then refuses.
std::vector<std::string> KLCodeSnippetUploadDownloadMgr::packageFileNames(const std::string& codeFileName)
{
    if (codeFileName.empty() || !isPlainSnippetName(codeFileName))
        return {};
    const std::string base = withoutLastExtension(codeFileName);
    return {codeFileName, base + kRtfSuffix, base + kHtmlSuffix, base + kPropertiesSuffix};
}

// Runs on a pool thread, so it works only from its arguments and the disk and touches none of the
// manager's sets. It goes from the archive's name and folder to its listing, then extraction,
// checks and moves.
bool KLCodeSnippetUploadDownloadMgr::unzipPackage(const std::string& archivePath, const std::string& codeFileName)
{
    namespace fs = std::filesystem;
    if (!isFile(archivePath))
        return false;
    const std::string name = snippetFileName(archivePath);
    const size_t dot = name.find_last_of('.');
    // A name with an extension must end in ".zip" in either case; one without a dot is accepted.
    // For "7.zip" the size is 5 and the dot is at 1, which leaves the required 4.
    if (dot != std::string::npos && dot != 0 && !(name.size() - dot == 4 && ns::str::hasSuffixCaseInsensitive(name, ".zip")))
        return false;
    const std::vector<std::string> expected = packageFileNames(codeFileName);
    const std::string folder = folderOf(archivePath);
    // The archive's folder receives the files, so it must itself pass the private folder test; an
    // archive lying elsewhere is not unpacked.
    if (expected.empty() || folder.empty() || !isPrivateFolder(folder))
        return false;

    // The archive came from outside: it may hold the package's four files as
    // plain entries of bounded size, and nothing else.
    const ns::Ref<ns::ArchiveReader> reader = ns::ArchiveReader::readerWithPath(archivePath);
    ns::ArchiveLimits limits;
    limits.maxEntries = expected.size();
    limits.maxEntrySize = kMaxPackageFile;
    limits.maxTotalSize = kMaxPackageFile * expected.size();
    // The sizes bound what a bomb can write; code compresses well, so a
    // ratio check would refuse honest packages.
    limits.ratioFloor = limits.maxTotalSize;
    reader->setLimits(limits);
    const std::optional<std::vector<ns::ArchiveEntry>> entries = reader->entries();
    if (!entries || entries->empty())
        return false;
    std::set<std::string> seen;
    // Refuses the whole archive on one unexpected entry instead of skipping it. The set also
    // catches a name listed twice, where the second copy would overwrite the first. Missing
    // members are not an error here; isCodeSnippetFilesReady notices them.
    for (const ns::ArchiveEntry& entry : *entries) {
        if (entry.type != ns::ArchiveEntryType::File || entry.size > kMaxPackageFile ||
            std::find(expected.begin(), expected.end(), entry.path) == expected.end() || !seen.insert(entry.path).second)
            return false;
    }

    // Unpacked into a fresh private folder first, then moved into place, so a
    // refused or broken archive leaves nothing beside it.
    std::string work = folder + "/.unpack-XXXXXX";
    // mkdtemp replaces the X characters in place, so work holds the real folder name afterwards.
    // The folder is new and open to this user only.
    if (!::mkdtemp(work.data()))
        return false;
    const auto cleanUp = [&work] {
        std::error_code ignored;
        fs::remove_all(work, ignored);
    };
    // The reader is told to create its destination, so it gets a name inside work that does not
    // exist yet.
    const std::string unpacked = work + "/package";
    if (!reader->extractTo(unpacked, ns::ArchiveDestination::NewFolder)) {
        cleanUp();
        return false;
    }
    for (const std::string& member : seen) {
        struct stat info {};
        const std::string from = unpacked + "/" + member;
        // Checks what is really on disk, not what the listing declared. lstat does not follow
        // symbolic links, so a link fails the regular file test.
        if (::lstat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) > kMaxPackageFile) {
            cleanUp();
            return false;
        }
    }
    // Moving starts only after the whole set has passed. Both folders lie on the same volume, so
    // rename replaces an older file in one step without copying.
    for (const std::string& member : seen) {
        if (::rename((unpacked + "/" + member).c_str(), (folder + "/" + member).c_str()) != 0) {
            cleanUp();
            return false;
        }
    }
    // The members have moved out by now; this removes the emptied working folder.
    cleanUp();
    return true;
}

// --- Edits ------------------------------------------------------------------------------------------

std::optional<std::string> KLCodeSnippetUploadDownloadMgr::editCodeSnippetMsgContentWithSessionId(
    const std::string& sessionId, const std::string& messageId, const std::string& editFilePath,
    const std::string& editFileName)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || sessionId.empty() || messageId.empty() || editFilePath.empty() || editFileName.empty())
        return std::nullopt;
    // The edit is addressed by the file's web id, so the message must still have a known, named
    // file.
    const ns::Ref<KLChatFileItem> file = messenger->getFileWithMessageID(messageId, sessionId);
    if (!file || file->fileName.empty())
        return std::nullopt;
    // False here marks an edit of the content; the title edit passes true. The request id returned
    // is the key under which the answer is later matched.
    std::optional<std::string> request =
        messenger->editCodeSnippetMsgWithFileId(file->webID, editFileName, editFilePath, false);
    // The new package's folder is ours to remove once the edit is answered.
    const std::optional<std::string> root = editCodeSnippetRootDir();
    const std::string folder = folderOf(editFilePath);
    // Only a folder strictly below the edit root is noted for removal. With root "/u/CodeSnippet",
    // "/u/CodeSnippet/a" qualifies, but the root itself and "/u/CodeSnippet2/a" do not. A path
    // with "/.." is left out, since it could lead back outside the root.
    if (request && root && folder.size() > root->size() + 1 && folder.compare(0, root->size() + 1, *root + "/") == 0 &&
        folder.find("/..") == std::string::npos)
        editFolders_[*request] = folder;
    return request;
}

std::optional<std::string> KLCodeSnippetUploadDownloadMgr::editCodeSnippetMsgTitleWithSessionId(
    const std::string& sessionId, const std::string& messageId, const std::string& editFileName)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || sessionId.empty() || messageId.empty() || editFileName.empty())
        return std::nullopt;
    const ns::Ref<KLChatFileItem> file = messenger->getFileWithMessageID(messageId, sessionId);
    if (!file || file->fileName.empty())
        return std::nullopt;
    // The file stays as it is: only its name changes.
    return messenger->editCodeSnippetMsgWithFileId(file->webID, editFileName, file->filePath(), true);
}

// Fetches the new content after an edit, unless the file is unknown, unnamed or already
// downloaded.
void KLCodeSnippetUploadDownloadMgr::onCodeSnippetEdited(const ns::Notification& notification)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Value& webValue = notification["webFileID"];
    const std::string webFileId = webValue.isString() ? webValue.toString() : std::string();
    if (!messenger || webFileId.empty())
        return;
    const ns::Ref<KLChatFileItem> file = messenger->getFileWithWebFileID(webFileId);
    if (!file || file->fileName.empty() || file->isFileDownloaded())
        return;
    const std::optional<std::string> folder = editCodeSnippetWebFileIdDirWithFileItem(file.get());
    // The web id is hex-encoded before it becomes a file name, so characters such as a slash
    // cannot change the path.
    const std::string archive = hexFolderName(webFileId) + ".zip";
    const std::string target = folder ? *folder + "/" + archive : std::string();
    const ns::Value& size = notification["fileSize"];
    // A missing or non-numeric size is passed as 0.
    messenger->downloadFileForEditCodeSnippetWithFileId(webFileId, target, size.isNumber() ? size.toInt64() : 0);
}

void KLCodeSnippetUploadDownloadMgr::onCodeSnippetEditUpdated(const ns::Notification& notification)
{
    const ns::Value& request = notification["editReqId"];
    // An answer without a string id, or for an edit that noted no folder, matches nothing and is
    // ignored.
    const auto found = request.isString() ? editFolders_.find(request.toString()) : editFolders_.end();
    if (found == editFolders_.end())
        return;
    std::error_code ignored;
    // The folder goes before the entry is erased, because its path lives in that entry. A failed
    // removal is ignored and not tried again.
    std::filesystem::remove_all(found->second, ignored);
    editFolders_.erase(found);
}

// Only computes the path and creates nothing, so it can also be used to compare paths. Without an
// own id the root lies directly under the user data folder.
std::optional<std::string> KLCodeSnippetUploadDownloadMgr::editCodeSnippetRootDir()
{
    std::string folder(Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1).GetString());
    if (folder.empty())
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string me = messenger ? hexFolderName(messenger->getMySelfJID()) : std::string();
    if (!me.empty())
        folder += "/" + me;
    return folder + "/" + kEditFolderName;
}

std::optional<std::string> KLCodeSnippetUploadDownloadMgr::editCodeSnippetWebFileIdDir(const std::string& sessionId,
                                                                                       const std::string& messageId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLChatFileItem> file =
        messenger && !sessionId.empty() && !messageId.empty() ? messenger->getFileWithMessageID(messageId, sessionId)
                                                              : nullptr;
    // Both lookups end in the same helper, so the folder layout is decided in one place. An
    // unknown file gives no folder.
    return file ? editCodeSnippetWebFileIdDirWithFileItem(file.get()) : std::nullopt;
}

std::optional<std::string> KLCodeSnippetUploadDownloadMgr::editCodeSnippetWebFileIdDir(const std::string& webFileId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLChatFileItem> file =
        messenger && !webFileId.empty() ? messenger->getFileWithWebFileID(webFileId) : nullptr;
    return file ? editCodeSnippetWebFileIdDirWithFileItem(file.get()) : std::nullopt;
}

// Creates a new folder at root / web id / GUID and returns it. Two calls for the same file give
// different folders, so one edit's package does not overwrite another's.
std::optional<std::string> KLCodeSnippetUploadDownloadMgr::editCodeSnippetWebFileIdDirWithFileItem(
    const KLChatFileItem* file)
{
    const std::optional<std::string> root = file ? editCodeSnippetRootDir() : std::nullopt;
    if (!root)
        return std::nullopt;
    const auto& files = ns::FileManager::defaultManager();
    const std::string data(Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1).GetString());
    const std::string parent = folderOf(*root);
    bool isFolder = false;
    if (!(files.fileExists(data, &isFolder) && isFolder) && !files.createDirectory(data, true))
        return std::nullopt;
    // Without an own id the root's parent is the user data folder itself, which was dealt with
    // above and is not to be turned into a private folder.
    if (parent != data && !makePrivateFolder(parent))
        return std::nullopt;
    std::string folder = *root;
    if (!makePrivateFolder(folder))
        return std::nullopt;
    // A file without a web id gets its GUID folder directly under the root.
    if (!file->webID.empty()) {
        folder += "/" + hexFolderName(file->webID);
        if (!makePrivateFolder(folder))
            return std::nullopt;
    }
    folder += "/" + std::string(Rnx::RnxGUID().GetStr().GetString());
    // The GUID text is checked like other names before it becomes a folder.
    if (!isPlainSnippetName(snippetFileName(folder)) || !makePrivateFolder(folder))
        return std::nullopt;
    return folder;
}
