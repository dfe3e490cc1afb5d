#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "KCommonUI/KLDownloadNames.h"

#include "rnx/CFileName.h"
#include "rnx/RnxGUID.h"

#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/String.h"

#include <json/json.h>

#include <fstream>
#include <memory>

namespace {

constexpr const char* kCodeSnippetSend = "kIM_CodeSnippet_Send";
constexpr const char* kCodeSnippetDownloadResult = "kIM_NotifyCodeSnippetDownloadCompletionResult";

ns::Ref<KLCodeSnippetUploadDownloadMgr>& sharedSnippetMgrRef()
{
    static ns::Ref<KLCodeSnippetUploadDownloadMgr> shared;
    return shared;
}

ns::Ref<KLMessageAdapter> snippetMessage(const std::string& sessionId, const std::string& messageId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || sessionId.empty() || messageId.empty())
        return nullptr;
    const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
    return session ? session->getMessageByID(messageId) : nullptr;
}

bool isFile(const std::string& path)
{
    bool isFolder = false;
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &isFolder) && !isFolder;
}

std::string withoutLastExtension(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
        (slash != std::string::npos && dot == slash + 1))
        return name;
    return name.substr(0, dot);
}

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
    const std::optional<std::string> clean = kl_download_names::sanitizedFileName(name);
    return clean && *clean == name;
}

constexpr const char* kTimeoutSeparator = "[#####]";
constexpr const char* kTimeoutSelector = "downloadTimeout";
// A property file is a few dozen bytes; anything this large is not one.
constexpr size_t kMaxPropertyFile = 1 << 20;

} // namespace

KLCodeSnippetUploadDownloadMgr* KLCodeSnippetUploadDownloadMgr::sharedInstance()
{
    auto& shared = sharedSnippetMgrRef();
    if (!shared)
        shared = ns::make<KLCodeSnippetUploadDownloadMgr>();
    return shared.get();
}

void KLCodeSnippetUploadDownloadMgr::releaseSharedInstance()
{
    auto& shared = sharedSnippetMgrRef();
    // Pending time-outs would keep it (and this module's code) alive.
    if (shared)
        ns::cancelPerforms(shared.get());
    shared.reset();
}

KLCodeSnippetUploadDownloadMgr::~KLCodeSnippetUploadDownloadMgr() = default;

void KLCodeSnippetUploadDownloadMgr::sendCodeSnippetMsg(const std::string& sessionId, const std::string& filePath)
{
    if (sessionId.empty() || filePath.empty())
        return;
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kCodeSnippetSend, nullptr, {{"SessionId", ns::Value(sessionId)}, {"CodeFilePath", ns::Value(filePath)}});
}

std::optional<std::string> KLCodeSnippetUploadDownloadMgr::getCodeSnippetZipPathInSession(
    const std::string& sessionId, const std::string& messageId) const
{
    const ns::Ref<KLMessageAdapter> message = snippetMessage(sessionId, messageId);
    if (!message || !isFile(message->m_localFilePath))
        return std::nullopt;
    return message->m_localFilePath;
}

std::string KLCodeSnippetUploadDownloadMgr::getMainCodeFileName(const std::string& sessionId,
                                                                const std::string& messageId) const
{
    const ns::Ref<KLMessageAdapter> message = snippetMessage(sessionId, messageId);
    return message ? withoutLastExtension(message->m_fileName) : std::string();
}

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
    if (!reader->parse(data.data(), data.data() + data.size(), &root, &errors) || !root.isObject())
        return false;
    const Json::Value& type = root["type"];
    if (codeType && type.isString() && !type.asString().empty())
        *codeType = type.asString();
    if (totalLine) {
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
    return data && parseCodeSnippetProperty(*data, codeType, totalLine);
}

std::optional<std::string> KLCodeSnippetUploadDownloadMgr::readPackageFile(const std::string& path, size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in)
        return std::nullopt;
    std::string data(maxBytes + 1, '\0');
    in.read(data.data(), std::streamsize(data.size()));
    if (in.bad() || size_t(in.gcount()) > maxBytes)
        return std::nullopt;
    data.resize(size_t(in.gcount()));
    return data;
}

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
        checkCodeSnippetMsgFiles(sessionId, messageId);
        return std::nullopt;
    }
    // The archive of "name.ext" is "name.ext.zip": the name shown is "name".
    const ns::Ref<KLMessageAdapter> message = snippetMessage(sessionId, messageId);
    const std::string sent = message ? message->m_fileName : std::string();
    std::string name;
    if (sent.size() > 4 && ns::str::hasSuffixCaseInsensitive(sent, ".zip"))
        name = withoutLastExtension(sent.substr(0, sent.size() - 4));
    else
        name = withoutLastExtension(snippetFileName(*code));
    ns::Dict dict{{kCodeFileNameKey, ns::Value(name)},
                  {kCodeFilePathKey, ns::Value(*code)},
                  {kRTFFilePathKey, ns::Value(*rtf)},
                  {kTotalLineKey, ns::Value(uint64_t{totalLine})}};
    if (!codeType.empty())
        dict[kCodeTypeKey] = ns::Value(codeType);
    return dict;
}

std::optional<std::string> KLCodeSnippetUploadDownloadMgr::codeSnippetFileDir(const std::string& sessionId,
                                                                              const std::string& subDir)
{
    std::string folder(Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1).GetString());
    if (folder.empty())
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string me = messenger ? messenger->getMySelfJID() : std::string();
    const std::string last = subDir.empty() ? std::string(Rnx::RnxGUID().GetStr().GetString()) : subDir;
    for (const std::string& level : {me, sessionId, last}) {
        if (level.empty())
            continue;
        if (!isPlainSnippetName(level))
            return std::nullopt;
        folder += "/" + level;
    }
    const auto& files = ns::FileManager::defaultManager();
    bool isFolder = false;
    if (!(files.fileExists(folder, &isFolder) && isFolder) && !files.createDirectory(folder, true))
        return std::nullopt;
    return folder;
}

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
        schedule2DownloadTimeout(sessionId, messageId);
        return false;
    }
    std::string target;
    if (!message->m_localFilePath.empty() && message->m_localFilePath.find('/') != std::string::npos) {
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
    if (folder.empty() || (!(files.fileExists(folder, &isFolder) && isFolder) && !files.createDirectory(folder, true)))
        return false;
    if (!session->downloadCodeFileForMessage(messageId, target))
        return false;
    failedDownloads_.erase({sessionId, messageId});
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
    cancelPreviousDownloadTimeout(sessionId, messageId);
    const std::string key = sessionId + kTimeoutSeparator + messageId;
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
    ns::cancelPerforms(this, kTimeoutSelector, ns::Value(sessionId + kTimeoutSeparator + messageId));
}

void KLCodeSnippetUploadDownloadMgr::downloadTimeout(const std::string& key)
{
    const std::vector<std::string> parts = ns::str::split(key, kTimeoutSeparator);
    if (parts.size() != 2)
        return;
    onDownloadCodeSnippetCompletionResult(
        parts[0], parts[1], ns::Value(isCodeSnippetFilesReady(parts[0], parts[1]) ? kFilesReady : kFilesNotReady));
}

bool KLCodeSnippetUploadDownloadMgr::checkCodeSnippetMsgFiles(const std::string& sessionId,
                                                              const std::string& messageId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || sessionId.empty() || !messenger->getSessionByID(sessionId))
        return false;
    cancelPreviousDownloadTimeout(sessionId, messageId);
    const ns::Ref<KLMessageAdapter> message = snippetMessage(sessionId, messageId);
    if (!message || message->m_localFilePath.empty()) {
        onDownloadCodeSnippetCompletionResult(sessionId, messageId, ns::Value(kFilesNotReady));
        return false;
    }
    if (isCodeSnippetFilesReady(sessionId, messageId)) {
        onDownloadCodeSnippetCompletionResult(sessionId, messageId, ns::Value(kFilesReady));
        return true;
    }
    const std::string archive = message->m_localFilePath;
    ns::Ref<KLCodeSnippetUploadDownloadMgr> self = ns::protect(this);
    ns::RunLoop::main().async([self, sessionId, messageId, archive] {
        const bool ready = self->unzip(archive) && self->isCodeSnippetFilesReady(sessionId, messageId);
        self->onDownloadCodeSnippetCompletionResult(sessionId, messageId,
                                                    ns::Value(ready ? kFilesReady : kFilesNotReady));
    });
    return false;
}

void KLCodeSnippetUploadDownloadMgr::onDownloadCodeSnippetCompletionResult(const std::string& sessionId,
                                                                           const std::string& messageId,
                                                                           const ns::Value& result)
{
    if (sessionId.empty() || messageId.empty() || result.isNil())
        return;
    if (result.isNumber() && result.toInt64() == kFilesReady)
        failedDownloads_.erase({sessionId, messageId});
    else
        failedDownloads_.insert({sessionId, messageId});
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kCodeSnippetDownloadResult, nullptr,
        {{"sessionID", ns::Value(sessionId)}, {"messageID", ns::Value(messageId)}, {"result", result}});
}

bool KLCodeSnippetUploadDownloadMgr::unzip(const std::string&) const
{
    return false;
}
