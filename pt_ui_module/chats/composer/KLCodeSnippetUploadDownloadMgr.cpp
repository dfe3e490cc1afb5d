#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"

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
    sharedSnippetMgrRef().reset();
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
    return getCodeSnippetZipPathInSession(sessionId, messageId) &&
           getAttachmentFilePathInSession(sessionId, messageId, 0) &&
           getAttachmentFilePathInSession(sessionId, messageId, 1) &&
           getAttachmentFilePathInSession(sessionId, messageId, 3);
}

bool KLCodeSnippetUploadDownloadMgr::checkCodeSnippetMsgFiles(const std::string& sessionId,
                                                              const std::string& messageId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || sessionId.empty() || !messenger->getSessionByID(sessionId))
        return false;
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
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kCodeSnippetDownloadResult, nullptr,
        {{"sessionID", ns::Value(sessionId)}, {"messageID", ns::Value(messageId)}, {"result", result}});
}

bool KLCodeSnippetUploadDownloadMgr::unzip(const std::string&) const
{
    return false;
}
