// The messenger adapter's web files (uploads, downloads, shares, renames,
// queries), downloads of addresses and cloud-storage integrations.
// Conventions as in KLMessengerAdapter.h.
#include "adapters/KLMessengerAdapter.h"

#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLChatFileItem.h"

#include "core/FileContentMgr.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloChatSession.h"
#include "core/IKeloMessage.h"
#include "core/IKeloMessenger.h"
#include "ns/FileManager.h"
#include "ns/URLRequest.h"
#include "rnx/RnxGUID.h"
#include "rnx/Time.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>

namespace {

using CoreString = Rnx::CStringT<char>;
using ns_kelo_messager::FileIntegrationData_s;

// These two short forms let the free functions of this file use the adapter base's conversions,
// which the member functions inherit.
std::string fileText(const CoreString& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

CoreString coreText(const std::string& text)
{
    return KXAppAdapterBase::toCoreString(text);
}

// A request id the core filled, once it took the request.
std::optional<std::string> requestIdIf(bool taken, const CoreString& requestId)
{
    // Only the flag decides: a request that was taken but has an empty id gives an empty string,
    // not nullopt. Callers that need a usable id must check for that, as downloadFileWithFileID
    // does. The id is a reference, so it may be filled by the call that yields the flag.
    return taken ? std::optional<std::string>(fileText(requestId)) : std::nullopt;
}

// Expects the address in host byte order, with the first number of the dotted form in the top
// byte.
bool isPrivateIPv4(uint32_t address)
{
    const uint8_t a = uint8_t(address >> 24), b = uint8_t(address >> 16);
    return a == 0 || a == 10 || a == 127 || (a == 169 && b == 254) || (a == 172 && (b & 0xF0) == 16) ||
           (a == 192 && b == 168) || (a == 100 && (b & 0xC0) == 64) || a >= 224;
}

// Whether the host is a loopback, private, link-local or otherwise local
// address, in any form the resolver would read as one.
bool isLocalHost(std::string host)
{
    // An empty host counts as local, so isDownloadableURL refuses an address without one.
    if (host.empty())
        return true;
    // A trailing dot marks a fully qualified name, so "localhost." must compare equal to
    // "localhost". The host is passed by value because it is shortened here.
    if (host.back() == '.')
        host.pop_back();
    // The length test keeps compare within the string and asks for at least one character before
    // the suffix: "a.localhost" has 11 characters and matches.
    if (host == "localhost" || (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0))
        return true;
    in_addr v4{};
    // inet_aton also reads the short, octal and hexadecimal forms.
    if (inet_aton(host.c_str(), &v4) != 0)
        return isPrivateIPv4(ntohl(v4.s_addr));
    in6_addr v6{};
    // Text that is neither an IPv4 nor an IPv6 literal is an ordinary name. It counts as not
    // local, and no lookup is made here.
    if (inet_pton(AF_INET6, host.c_str(), &v6) != 1)
        return false;
    const uint8_t* b = v6.s6_addr;
    static const uint8_t kZero[16] = {};
    const bool mapped = std::memcmp(b, kZero, 10) == 0 && b[10] == 0xFF && b[11] == 0xFF;
    const bool compatible = std::memcmp(b, kZero, 12) == 0;
    if (mapped || compatible) {
        const uint32_t embedded = (uint32_t(b[12]) << 24) | (uint32_t(b[13]) << 16) | (uint32_t(b[14]) << 8) | b[15];
        // The compatible form also covers the unspecified address :: (embedded value 0) and the
        // loopback ::1 (embedded value 1).
        return compatible ? (embedded <= 1 || isPrivateIPv4(embedded)) : isPrivateIPv4(embedded);
    }
    // Link-local fe80::/10, unique-local fc00::/7, multicast ff00::/8.
    return (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) || (b[0] & 0xFE) == 0xFC || b[0] == 0xFF;
}

// The path as it reads without "." and "..", or nullopt for a relative
// path or one that climbs above the root.
std::optional<std::string> plainPath(const std::string& path)
{
    // This works on the text alone: the disk is not touched and symbolic links are not resolved.
    if (path.empty() || path[0] != '/')
        return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 1;
    // The bound includes path.size() so that "/" and a trailing slash give one last empty part,
    // which is skipped; substr accepts that position. For "/a/./b//../c" the parts grow to a, b,
    // then ".." removes b and c is added, giving "/a/c".
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            // Nothing is left to go back to, so "/../x" is refused instead of being read as "/x".
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

// A path directly inside the download cache folder.
bool isInDownloadCache(const std::string& path)
{
    const std::optional<std::string> plain = plainPath(path);
    const std::optional<std::string> folder = plainPath(KLMessengerAdapter::downloadCacheFolder());
    // Both sides are normalised first, so ".." cannot lead out of the folder unnoticed. The path
    // must be longer than the folder plus a slash, begin with the folder and have a slash right
    // after it; without that last test a sibling such as "downloads2/x" would match "downloads".
    if (!plain || !folder || plain->size() <= folder->size() + 1 || plain->compare(0, folder->size(), *folder) != 0 ||
        (*plain)[folder->size()] != '/')
        return false;
    // A further slash would mean a subfolder: "downloads/ab" is accepted, "downloads/a/b" is not.
    return plain->find('/', folder->size() + 1) == std::string::npos;
}

// The common part of both integration lists below; getIntegrationFileManagerListWithMessage adds
// the saved flag to it.
ns::Dict integrationEntry(const FileIntegrationData_s& entry)
{
    return {{"FileIntegrationType", ns::Value(int64_t{entry.nType})},
            {"FileIntegrationName", ns::Value(fileText(entry.strName))}};
}

} // namespace

// --- Uploads, downloads and deletions ---------------------------------------------------------

std::optional<std::string> KLMessengerAdapter::uploadFile(const std::string& path)
{
    // The pattern of most methods here: the file manager is fetched only when the needed arguments
    // are not empty, so the one null test afterwards covers both a bad argument and a manager that
    // is not available.
    FileContentMgr* files = path.empty() ? nullptr : getFileContentMgr();
    CoreString requestId;
    return files ? requestIdIf(files->UploadFile(coreText(path), requestId), requestId) : std::nullopt;
}

bool KLMessengerAdapter::deleteFileByWebFileID(const std::string& webFileId)
{
    FileContentMgr* files = webFileId.empty() ? nullptr : getFileContentMgr();
    CoreString requestId;
    // The result tells only whether the core took the request; its id is dropped, so the caller
    // cannot follow this deletion by id.
    return files && files->DeleteFile(coreText(webFileId), requestId);
}

bool KLMessengerAdapter::cancelUploadFileWithRequestID(const std::string& requestId)
{
    FileContentMgr* files = requestId.empty() ? nullptr : getFileContentMgr();
    // Uploads and downloads are cancelled through the same core call. For an upload the web file
    // id is left empty, while cancelDownloadWithRequestID requires one.
    return files && files->CancelFileRequest(coreText(requestId), CoreString());
}

// The target path is not checked here, so an empty one reaches the core; downloadFileWithFileID
// tests it before calling.
std::optional<std::string> KLMessengerAdapter::downloadWebFile(const std::string& webFileId,
                                                               const std::string& filePath)
{
    FileContentMgr* files = webFileId.empty() ? nullptr : getFileContentMgr();
    CoreString requestId;
    return files ? requestIdIf(files->DownloadFile(coreText(webFileId), coreText(filePath), requestId), requestId)
                 : std::nullopt;
}

bool KLMessengerAdapter::cancelDownloadWithRequestID(const std::string& requestId, const std::string& webFileId)
{
    FileContentMgr* files = requestId.empty() || webFileId.empty() ? nullptr : getFileContentMgr();
    return files && files->CancelFileRequest(coreText(requestId), coreText(webFileId));
}

std::optional<std::string> KLMessengerAdapter::downloadPreviewImageWithFileID(const std::string& webFileId)
{
    FileContentMgr* files = webFileId.empty() ? nullptr : getFileContentMgr();
    CoreString requestId;
    return files ? requestIdIf(files->DownloadPreview(coreText(webFileId), requestId), requestId) : std::nullopt;
}

// --- File objects -------------------------------------------------------------------------------

ns::Ref<KLChatFileItem> KLMessengerAdapter::getFileWithWebFileID(const std::string& webFileId)
{
    FileContentMgr* files = webFileId.empty() ? nullptr : getFileContentMgr();
    if (!files)
        return nullptr;
    IKeloFileInterface* file = files->GetFileByWebFileID(coreText(webFileId));
    // The item has to be built before the file is released on the next line, since the raw pointer
    // must not be used after that.
    ns::Ref<KLChatFileItem> item = KLChatFileItem::initWithFileInfo(file);
    files->ReleaseFile(file);
    return item;
}

// Hands out the core's file itself. The caller has to give it back with destroyRawDataFile once it
// is done, and must not use it afterwards.
IKeloFileInterface* KLMessengerAdapter::getRawDataOfFileWithWebFileID(const std::string& webFileId)
{
    FileContentMgr* files = webFileId.empty() ? nullptr : getFileContentMgr();
    return files ? files->GetFileByWebFileID(coreText(webFileId)) : nullptr;
}

void KLMessengerAdapter::destroyRawDataFile(IKeloFileInterface* file)
{
    if (FileContentMgr* files = file ? getFileContentMgr() : nullptr)
        files->ReleaseFile(file);
}

// Tries two sources in turn: the file manager's record for the message, then the file attached to
// the message in its session. The second is also used when there is no file manager or when no
// item could be made from the first.
ns::Ref<KLChatFileItem> KLMessengerAdapter::getFileWithMessageID(const std::string& messageId,
                                                                 const std::string& sessionId)
{
    if (messageId.empty() || sessionId.empty())
        return nullptr;
    if (FileContentMgr* files = getFileContentMgr()) {
        if (IKeloFileInterface* file = files->GetFileByMessage(coreText(sessionId), coreText(messageId))) {
            ns::Ref<KLChatFileItem> item = KLChatFileItem::initWithFileInfo(file);
            // This file came from the file manager and is released on both outcomes, before the
            // item is tested, so the fall-back below does not leave it held.
            files->ReleaseFile(file);
            if (item)
                return item;
        }
    }
    // The message's own file belongs to the core: it is not given back.
    IKeloChatSession* session = getRawDataOfMessageSession(sessionId);
    // Each step depends on the one before, so a missing session, message or file ends in a null
    // result.
    IKeloMessage* message = session ? session->GetMessageByID(coreText(messageId)) : nullptr;
    IKeloFileInterface* file = message ? message->GetFileInterface() : nullptr;
    return file ? KLChatFileItem::initWithFileInfo(file) : nullptr;
}

// Decides whether a file has an owner that can be shown. queryFilesBySessionId uses it to leave
// out files whose owner is unknown.
bool KLMessengerAdapter::isValildFileItem(IKeloFileInterface* file)
{
    if (!file)
        return false;
    const CoreString owner = file->GetOwner();
    if (owner.empty())
        return false;
    IKeloMessenger* messenger = getMessenger();
    // Without a messenger the owner cannot be looked up, and the file is accepted because it at
    // least names one.
    if (!messenger)
        return true;
    IKeloBuddy* buddy = messenger->GetBuddyByJid(owner, false, false);
    // A buddy record alone is not enough: it must have an email or a screen name.
    return buddy && (!buddy->GetEmail().empty() || !buddy->GetScreenName().empty());
}

// --- Forwarding, renaming and sharing ---------------------------------------------------------

bool KLMessengerAdapter::forwardFileMessage(const std::string& sessionId, const std::string& messageId,
                                            const std::string& toSessionId, std::string* requestId)
{
    FileContentMgr* files =
        sessionId.empty() || messageId.empty() || toSessionId.empty() ? nullptr : getFileContentMgr();
    if (!files)
        return false;
    CoreString request;
    const bool result = files->ForwardFileMessage(coreText(sessionId), coreText(messageId), coreText(toSessionId),
                                                  request);
    // The id is stored whenever the core filled one, even if the call answered false.
    // renameWithFileID is stricter and stores it only on success.
    if (requestId && !request.empty())
        *requestId = fileText(request);
    return result;
}

bool KLMessengerAdapter::renameWithFileID(const std::string& webFileId, std::string* requestId,
                                          const std::string& newName)
{
    FileContentMgr* files = webFileId.empty() || newName.empty() ? nullptr : getFileContentMgr();
    if (!files)
        return false;
    CoreString request;
    const bool result = files->RenameFile(coreText(webFileId), coreText(newName), request);
    if (result && requestId)
        *requestId = fileText(request);
    return result;
}

bool KLMessengerAdapter::shareWithFileID(const std::string& webFileId, const std::vector<std::string>& destinations)
{
    FileContentMgr* files = webFileId.empty() || destinations.empty() ? nullptr : getFileContentMgr();
    if (!files)
        return false;
    // One request goes out for each destination, and a refusal does not stop the loop. If the
    // second of three is refused, the first and third are still asked for and the result is false,
    // so false does not mean that nothing was shared. The request ids are not kept.
    bool result = true;
    for (const std::string& destination : destinations) {
        CoreString requestId;
        if (!files->ShareFile(coreText(webFileId), coreText(destination), requestId))
            result = false;
    }
    return result;
}

ns::Dict KLMessengerAdapter::unshareWithFileID(const std::string& webFileId,
                                               const std::vector<std::string>& destinations)
{
    FileContentMgr* files = webFileId.empty() || destinations.empty() ? nullptr : getFileContentMgr();
    // An empty dictionary means that the core was not asked, as opposed to one whose "result"
    // entry holds the core's answer.
    if (!files)
        return {};
    // Unlike sharing, this is a single request for all destinations, and the set removes
    // duplicates from the list.
    std::set<CoreString> targets;
    for (const std::string& destination : destinations)
        targets.insert(coreText(destination));
    CoreString requestId;
    ns::Dict answer{{"result", ns::Value(files->UnshareFile(coreText(webFileId), targets, requestId))}};
    // The id can be tested only now, since the call that fills it runs while the dictionary above
    // is being built. The key is absent when the core gave no id.
    if (!requestId.empty())
        answer["requestID"] = ns::Value(fileText(requestId));
    return answer;
}

// --- Queries --------------------------------------------------------------------------------------

std::optional<std::vector<ns::Ref<KLChatFileItem>>> KLMessengerAdapter::queryFilesBySessionId(
    const std::string& sessionId, int32_t count, bool imageOnly, int64_t timeStamp, std::string* requestId)
{
    // Asked of the core when not cached yet: a query made before anything
    // else asked for my JID must still find my files.
    const std::string me = getMySelfJID();
    FileContentMgr* files = me.empty() ? nullptr : getFileContentMgr();
    if (!files)
        return std::nullopt;
    // 0 stands for "from now". The core's clock is in seconds and the query takes milliseconds, so
    // 1700000000 becomes 1700000000000; the cast to 64 bits comes first so that the product fits.
    if (timeStamp == 0)
        timeStamp = int64_t(Rnx::Time::MM_Now().ToTimeT()) * 1000;
    std::vector<WebFileQueryItem_s> entries;
    int32_t requestSent = 0;
    CoreString request;
    // The special "my files" id is tested first, or it would be queried as if it were a chat. That
    // branch asks by my JID and ignores imageOnly. After it, a given session is searched by itself
    // and an empty one means all sessions, each with an image-only variant.
    bool answered = false;
    if (sessionId == kMyFilesSessionID)
        answered = files->QueryOwnerFiles(entries, requestSent, request, coreText(me), timeStamp, count);
    else if (!sessionId.empty() && imageOnly)
        answered = files->QuerySessionImages(entries, requestSent, request, coreText(sessionId), timeStamp, count);
    else if (!sessionId.empty())
        answered = files->QuerySessionFiles(entries, requestSent, request, coreText(sessionId), timeStamp, count);
    else if (imageOnly)
        answered = files->QueryAllImages(entries, requestSent, request, timeStamp, count);
    else
        answered = files->QueryAllFiles(entries, requestSent, request, timeStamp, count);
    // Done before the early return below: the core may have no entries yet but have sent a
    // request, and the caller then gets nullopt together with an id to wait for.
    if (requestSent != 0 && requestId)
        *requestId = fileText(request);
    // Nullopt means no answer or no entries. If there were entries but all are filtered out below,
    // the result is an empty list instead.
    if (!answered || entries.empty())
        return std::nullopt;
    std::vector<ns::Ref<KLChatFileItem>> items;
    items.reserve(entries.size());
    for (const WebFileQueryItem_s& entry : entries) {
        // Each file is fetched, checked, wrapped and released within one pass, so none is held
        // beyond its own turn.
        IKeloFileInterface* file = files->GetFileByWebFileID(entry.strWebFileID);
        if (file && isValildFileItem(file))
            items.push_back(KLChatFileItem::initWithFileInfo(file));
        files->ReleaseFile(file);
    }
    return items;
}

// --- Downloads with fall-back and of addresses --------------------------------------------------

bool KLMessengerAdapter::downloadFileWithFileID(const std::string& webFileId, const std::string& sessionId,
                                                const std::string& msgId, const std::string& path,
                                                bool* isMessageDownload)
{
    if (isMessageDownload)
        *isMessageDownload = false;
    if (!webFileId.empty() && !path.empty()) {
        const std::optional<std::string> requestId = downloadWebFile(webFileId, path);
        // An empty id counts as a failure here, because downloadWebFile can return one for a
        // request that was taken.
        if (requestId && !requestId->empty())
            return true;
    }
    // Set before the checks below, so it is also true when the message route then fails. Callers
    // should look at the return value first.
    if (isMessageDownload)
        *isMessageDownload = true;
    if (sessionId.empty() || msgId.empty())
        return false;
    ns::Ref<KLMessageSessionAdapter> session = getSessionByID(sessionId);
    // The message must be found in the session before its download is asked for.
    if (!session || !session->getMessageByXMPPGuid(msgId))
        return false;
    // The core takes the message's place itself.
    return session->downloadFileForMessage(msgId, std::string());
}

bool KLMessengerAdapter::isDownloadableURL(const std::string& url)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    // Only https addresses pass, and the host must not be one that isLocalHost recognises.
    // downloadFileByUrl applies this test before it hands an address to the core.
    return parts && parts->scheme == "https" && !isLocalHost(parts->host);
}

bool KLMessengerAdapter::isDownloadCachePath(const std::string& path)
{
    return isInDownloadCache(path);
}

// Only builds the path; the folder itself is created when needed by downloadCachePath.
// isInDownloadCache compares against this same text, so a change here moves both.
std::string KLMessengerAdapter::downloadCacheFolder()
{
    return ns::FileManager::dataDirectory() + "/Caches/BRONTEL/downloads";
}

// Gives the path for a cached file named by its digest, or by a fresh GUID when the digest is
// empty. Nothing is written except the folder.
std::optional<std::string> KLMessengerAdapter::downloadCachePath(const std::string& hexDigest)
{
    std::string name = hexDigest;
    if (name.empty()) {
        name = Rnx::RnxGUID().GetStr();
    } else if (name.size() > 128 ||
               !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return std::nullopt;
    }
    if (name.empty())
        return std::nullopt;
    // The same digest in upper or lower case must name the same file: "AB12" and "ab12" both give
    // "ab12".
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string folder = downloadCacheFolder();
    bool isFolder = false;
    ns::FileManager& fm = ns::FileManager::defaultManager();
    // A plain file in the folder's place does not count as the folder, so creation is still tried
    // and its failure ends the call. Mode 0700 keeps the folder to its owner.
    if (!(fm.fileExists(folder, &isFolder) && isFolder) && !fm.createDirectory(folder, true, 0700))
        return std::nullopt;
    return folder + "/" + name;
}

// Reads a whole cached file of at most maxBytes. The optional looksRight check sees the bytes
// before they are returned and can refuse them; a null pointer skips it.
std::optional<ns::Data> KLMessengerAdapter::readDownloadedFile(const std::string& path, size_t maxBytes,
                                                               bool (*looksRight)(const ns::Data&))
{
    if (!isInDownloadCache(path))
        return std::nullopt;
    // A link is not followed: the file must be the cache's own.
    const std::optional<ns::FileAttributes> attributes = ns::FileManager::defaultManager().attributesOfItem(path);
    if (!attributes || attributes->type != ns::FileType::Regular || attributes->size > maxBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // One byte more than allowed is requested, so that a file that is too long shows itself. With
    // maxBytes 10 the buffer holds 11, and a read that fills it is refused below. A shorter file
    // ends the read early, and gcount gives its real length.
    ns::Data bytes(maxBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    // The file may have grown since it was measured.
    if (bytes.size() > maxBytes || (looksRight && !looksRight(bytes)))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> KLMessengerAdapter::downloadFileByUrl(const std::string& url, const std::string& filePath,
                                                                 bool isFromKelo)
{
    // The address and the target are both checked before the core is asked. The target must lie in
    // the download cache or the add-on image cache.
    if (url.empty() || filePath.empty() || !isDownloadableURL(url) ||
        !(isInDownloadCache(filePath) || isAddonImageCachePath(filePath)))
        return std::nullopt;
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return std::nullopt;
    CoreString requestId;
    // The core gets the normalised path and not the text the caller passed.
    const bool taken = messenger->DownloadFileByUrl(coreText(url), coreText(*plainPath(filePath)), 0, requestId,
                                                    isFromKelo ? 1 : 0, 0);
    // Unlike requestIdIf, this also treats a taken request without an id as a failure, so a
    // returned id is not empty.
    if (!taken || requestId.empty())
        return std::nullopt;
    return fileText(requestId);
}

// In whole seconds, while the time stamps of queryFilesBySessionId are milliseconds of the same
// clock.
int64_t KLMessengerAdapter::serverTimeInterval()
{
    return int64_t(Rnx::Time::MM_Now().ToTimeT());
}

// --- Cloud-storage integrations ------------------------------------------------------------------

std::vector<ns::Dict> KLMessengerAdapter::getArrayForFileIntegrationShare()
{
    std::vector<ns::Dict> out;
    IKeloMessenger* messenger = getMessenger();
    std::vector<FileIntegrationData_s> list;
    if (!messenger)
        return out;
    messenger->GetFileIntegrationShareList(list);
    for (const FileIntegrationData_s& entry : list) {
        // Entries of type 0 are left out of the list, here and in
        // getIntegrationFileManagerListWithMessage.
        if (entry.nType != 0)
            out.push_back(integrationEntry(entry));
    }
    return out;
}

std::optional<std::string> KLMessengerAdapter::getOpenUrlForFileIntegratonShare(const std::string& sessionId,
                                                                                int32_t type)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    if (!messenger)
        return std::nullopt;
    FileIntegrationData_s request;
    request.nType = type;
    // The session id travels in strName, the field that holds an integration's name in the lists.
    request.strName = coreText(sessionId);
    CoreString url;
    // The answer of the call is not looked at: if the core leaves the address empty, the caller
    // gets an empty string and not nullopt.
    messenger->GetFileIntegrationOpenUrl(request, url);
    return fileText(url);
}

std::optional<std::vector<ns::Dict>> KLMessengerAdapter::getIntegrationFileManagerListWithMessage(
    const KLMessageAdapter* message)
{
    if (!message || message->m_msgID.empty() || message->sessionID.empty())
        return std::nullopt;
    IKeloMessenger* messenger = getMessenger();
    std::vector<FileIntegrationData_s> list;
    if (!messenger || !messenger->GetIntegrationFileManagerList(list))
        return std::nullopt;
    FileIntegrationInfo_s shared;
    // The message must have integration details of its own. They serve only as a condition: the
    // entries below come from the core's list, not from the message.
    if (!message->getFileIntegrationDetailWithFileIntegrations(&shared) || list.empty())
        return std::nullopt;
    std::vector<ns::Dict> out;
    out.reserve(list.size());
    for (const FileIntegrationData_s& entry : list) {
        if (entry.nType == 0)
            continue;
        ns::Dict item = integrationEntry(entry);
        item["FileIntegrationIsSaved"] = ns::Value(entry.nSaved != 0);
        out.push_back(std::move(item));
    }
    // The list can be empty when every entry had type 0; nullopt is kept for the failed conditions
    // above.
    return out;
}

bool KLMessengerAdapter::saveOrOpenUrlWithType(int32_t type, bool isSaved, const KLMessageAdapter* message)
{
    // A null message is refused before anything is read from it, through the same test that covers
    // a missing messenger.
    IKeloMessenger* messenger = message ? getMessenger() : nullptr;
    if (!messenger)
        return false;
    ns_kelo_messager::FileIntegrationTarget_s target;
    target.nType = type;
    target.strSessionID = coreText(message->sessionID);
    ns_kelo_messager::FileIntegrationMessage_s record;
    record.strMessageID = coreText(message->m_msgID);
    record.nSaved = isSaved ? 1 : 0;
    return messenger->SaveOrOpenIntegrationFile(target, record);
}
