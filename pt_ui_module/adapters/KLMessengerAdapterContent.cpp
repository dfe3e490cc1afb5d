// The messenger adapter's rich content: animated images (messenger slots
// 239 to 246), code-snippet messages and edits (232, 251, 194) and the
// emoji data set (209).
#include "adapters/KLMessengerAdapter.h"

#include "contacts/KLBuddyAdapter.h"

#include "core/IKeloMessenger.h"
#include "core/MessageInputRecords.h"
#include "core/MessengerContentRecords.h"
#include "ns/Format.h"

namespace {

namespace rich = ns_kelo_messager;

// Both values go into nMessageType of a MessageInput_s: this one in sendGiphyInSession, the next
// in sendCodeSnippetMsg.
constexpr int32_t kGiphyMessageType = 12;
constexpr int32_t kCodeSnippetMessageType = 13;

// The request went out: the core answered 1 and named a request id.
std::optional<std::string> contentRequestId(int32_t code, const Rnx::CStringT<char>& requestId)
{
    // Both conditions must hold. A code of 1 with an empty id counts as a failure, because the
    // caller would have no id to match an answer against.
    if (code != 1 || requestId.empty())
        return std::nullopt;
    return KXAppAdapterBase::fromCoreString(requestId);
}

// Turns a core answer into the bool-plus-out-parameter form of the image requests. The id is taken
// by reference, so callers can run the core call in the same argument list: this body reads the id
// only after that call has filled it.
bool contentStoreRequest(int32_t code, const Rnx::CStringT<char>& requestId, std::string* out)
{
    std::optional<std::string> id = contentRequestId(code, requestId);
    if (!id)
        return false;
    // A null out is allowed and only drops the id. On failure the caller's string keeps its old
    // value.
    if (out)
        *out = std::move(*id);
    return true;
}

// The dictionary's text; nullopt when missing or not a string.
std::optional<std::string> contentString(const ns::Dict& info, const char* key)
{
    // Looked up with find because the dictionary is const and the key may be absent; a value of
    // another type is treated like a missing one.
    const auto found = info.find(key);
    if (found == info.end() || !found->second.isString())
        return std::nullopt;
    return found->second.toString();
}

// The send calls use the opposite code convention from contentRequestId: here 0 means success,
// there 1 does. Mixing up the two helpers would turn successes into failures.
std::optional<std::string> contentMessageId(int32_t code, const MessageOutput_s& output)
{
    if (code != 0)
        return std::nullopt;
    return KXAppAdapterBase::fromCoreString(output.strMessageID);
}

} // namespace

// --- Animated images ---------------------------------------------------------------------------

bool KLMessengerAdapter::getHotGiphyInfoWithNum(int64_t count, std::string* requestId)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return false;
    rich::GiphyQueryParam_s query;
    query.nCount = count;
    Rnx::CStringT<char> id;
    return contentStoreRequest(messenger->GetHotGiphyInfo(query, id), id, requestId);
}

// Needs both a search text and a session id, unlike the hot list above, which sends only a count.
// True means that the core took the search and gave it an id; the results are not returned here.
bool KLMessengerAdapter::getGiphyInfoByStr(const std::string& text, int64_t count, std::string* requestId,
                                           const std::string& sessionId)
{
    IKeloMessenger* messenger = getMessenger();
    if (text.empty() || sessionId.empty() || !messenger)
        return false;
    rich::GiphyQueryParam_s query;
    query.strSearchText = toCoreString(text);
    query.strSessionID = toCoreString(sessionId);
    query.nCount = count;
    Rnx::CStringT<char> id;
    return contentStoreRequest(messenger->SearchGiphy(query, id), id, requestId);
}

bool KLMessengerAdapter::downloadGIFFromGiphyByUrl(const ns::Dict* info, std::string* requestId, bool isBigPic)
{
    IKeloMessenger* messenger = getMessenger();
    if (!info || !messenger)
        return false;
    // The id and the address are required, and an absent or non-string entry refuses the download.
    // An entry that is present but empty still passes.
    const std::optional<std::string> giphyId = contentString(*info, "_giphy_id");
    const std::optional<std::string> url = contentString(*info, "_url");
    if (!giphyId || !url)
        return false;
    rich::GiphyDownloadParam_s request;
    request.strGiphyID = toCoreString(*giphyId);
    // The session id is optional: when it is missing, the core gets an empty string instead of the
    // call failing.
    request.strSessionID = toCoreString(contentString(*info, "_session_id").value_or(std::string()));
    request.strUrl = toCoreString(*url);
    request.nIsBigPic = isBigPic ? 1 : 0;
    Rnx::CStringT<char> id;
    return contentStoreRequest(messenger->DownloadGiphy(request, id), id, requestId);
}

// Reads what the core holds for one image into a dictionary. Every key is set on success, even
// when its text is empty, and getGiphyTag and giphyImgPathByGiphyID rely on that when they use
// at() without a check. Keep the keys in step with those two.
std::optional<ns::Dict> KLMessengerAdapter::getGiphyInfo(const std::string& giphyId)
{
    IKeloMessenger* messenger = getMessenger();
    if (giphyId.empty() || !messenger)
        return std::nullopt;
    rich::GiphyInfo_s info;
    if (messenger->GetGiphyInfo(toCoreString(giphyId), info) != 1)
        return std::nullopt;
    return ns::Dict{{"_id", fromCoreString(info.strID)},
                    {"_url", fromCoreString(info.strUrl)},
                    {"_localPath", fromCoreString(info.strLocalPath)},
                    {"_pcSize", uint64_t{info.nPcSize}},
                    {"_bigUrl", fromCoreString(info.strBigUrl)},
                    {"_bigLocalPath", fromCoreString(info.strBigLocalPath)},
                    {"_bigPcSize", uint64_t{info.nBigPcSize}},
                    {"_webUrl", fromCoreString(info.strWebUrl)},
                    {"_tag", info.tags.empty() ? std::string() : fromCoreString(info.tags.front())}};
}

// An image without tags gives an empty string; nullopt means that the image's record could not be
// read.
std::optional<std::string> KLMessengerAdapter::getGiphyTag(const std::string& giphyId)
{
    const std::optional<ns::Dict> info = getGiphyInfo(giphyId);
    if (!info)
        return std::nullopt;
    return info->at("_tag").toString();
}

std::optional<std::string> KLMessengerAdapter::giphyImgPathByGiphyID(const std::string& giphyId)
{
    const std::optional<ns::Dict> info = getGiphyInfo(giphyId);
    if (!info)
        return std::nullopt;
    // The big picture's local path wins and the small one is the fall-back. If both are empty the
    // result is an empty string, not nullopt, so callers must test for that too.
    const std::string big = info->at("_bigLocalPath").toString();
    return big.empty() ? info->at("_localPath").toString() : big;
}

bool KLMessengerAdapter::checkGiphyFileIsExist(const std::string& giphyId)
{
    IKeloMessenger* messenger = getMessenger();
    if (giphyId.empty() || !messenger)
        return false;
    // The core call needs this out parameter, but its value is not used: only a return code of 1
    // counts as "exists".
    int32_t value = 0;
    return messenger->CheckGiphyFileExist(toCoreString(giphyId), value) == 1;
}

bool KLMessengerAdapter::cancelGiphyDownload(const std::string& giphyId)
{
    IKeloMessenger* messenger = getMessenger();
    return !giphyId.empty() && messenger && messenger->CancelGiphyDownload(toCoreString(giphyId)) == 1;
}

std::optional<std::vector<std::string>> KLMessengerAdapter::getCachedHotGiphyInfoList()
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return std::nullopt;
    std::vector<Rnx::CStringT<char>> ids;
    // This call reports success with 0, while the other image queries here report it with 1.
    if (messenger->GetCachedHotGiphyList(ids) != 0)
        return std::nullopt;
    // Empty ids are dropped, so "a", "", "b" comes back as "a", "b". A list with nothing left
    // becomes nullopt, so a returned list has at least one entry.
    std::vector<std::string> kept;
    for (const auto& id : ids) {
        if (!id.empty())
            kept.push_back(fromCoreString(id));
    }
    if (kept.empty())
        return std::nullopt;
    return kept;
}

std::optional<std::string> KLMessengerAdapter::sendGiphyInSession(const std::string& sessionId,
                                                                  const std::string& giphyId)
{
    IKeloMessenger* messenger = getMessenger();
    if (sessionId.empty() || giphyId.empty() || !messenger)
        return std::nullopt;
    // The name for the fall-back text is the screen name, or the email when there is none. Without
    // an own buddy object it stays empty and the message is still sent.
    std::string sender;
    if (ns::Ref<KLBuddyAdapter> me = getMyself())
        sender = me->m_screenName.empty() ? me->m_email : me->m_screenName;
    MessageInput_s record;
    record.nMessageType = kGiphyMessageType;
    record.strSessionID = toCoreString(sessionId);
    // What a client that cannot show animated images shows instead.
    record.strBody = toCoreString(ns::str::formatv(kGiphyFallbackFormat, sender) + kDownloadPageURL);
    record.strGiphyID = toCoreString(giphyId);
    MessageOutput_s output;
    return contentMessageId(messenger->SendGiphyMessage(record, output), output);
}

// --- Code snippets -----------------------------------------------------------------------------

std::optional<std::string> KLMessengerAdapter::sendCodeSnippetMsg(const std::string& sessionId,
                                                                  const std::string& filePath, bool isE2E)
{
    // Every failure is nil: an empty id would read as a message id to the
    // caller, who keeps the pending snippet under it.
    IKeloMessenger* messenger = getMessenger();
    if (sessionId.empty() || filePath.empty() || !messenger)
        return std::nullopt;
    MessageInput_s record;
    record.nMessageType = kCodeSnippetMessageType;
    record.nIsE2E = isE2E ? 1 : 0;
    record.strSessionID = toCoreString(sessionId);
    record.strLocalFilePath = toCoreString(filePath);
    // Set when the session id equals my own JID, that is, when the chat is with myself.
    record.nToMyself = sessionId == getMySelfJID() ? 1 : 0;
    // The placeholder is filled in only for an end-to-end encrypted message; otherwise the field
    // keeps its default.
    if (isE2E)
        record.strE2EPlaceholder = kE2EPlaceholder;
    MessageOutput_s output;
    return contentMessageId(messenger->SendMessage(record, output), output);
}

// Asks the core to change a posted snippet. The result is the id of the request, not a message id
// as in sendCodeSnippetMsg. A file name is required even when only the content changes.
std::optional<std::string> KLMessengerAdapter::editCodeSnippetMsgWithFileId(const std::string& webFileId,
                                                                            const std::string& fileName,
                                                                            const std::string& localPath,
                                                                            bool isOnlyNameChanged)
{
    IKeloMessenger* messenger = getMessenger();
    if (webFileId.empty() || fileName.empty() || !messenger)
        return std::nullopt;
    rich::CodeSnippetEditParam_s edit;
    // Kind 1 is a change of name alone, kind 3 is used for every other edit. The local path is
    // independent of the kind: it is passed on whenever it is not empty.
    edit.nEditKind = isOnlyNameChanged ? 1 : 3;
    if (!localPath.empty())
        edit.strLocalPath = toCoreString(localPath);
    edit.strWebFileID = toCoreString(webFileId);
    edit.strFileName = toCoreString(fileName);
    Rnx::CStringT<char> id;
    const int32_t code = messenger->EditCodeSnippet(edit, id);
    return contentRequestId(code, id);
}

std::optional<std::string> KLMessengerAdapter::downloadFileForEditCodeSnippetWithFileId(const std::string& webFileId,
                                                                                        const std::string& localPath,
                                                                                        int64_t fileSize)
{
    IKeloMessenger* messenger = getMessenger();
    // A size of 0 is refused here, before the core is asked, just like a missing id or path.
    if (webFileId.empty() || localPath.empty() || fileSize == 0 || !messenger)
        return std::nullopt;
    Rnx::CStringT<char> id;
    const int32_t code =
        messenger->DownloadFileForEditCodeSnippet(toCoreString(webFileId), toCoreString(localPath), id, fileSize);
    return contentRequestId(code, id);
}

// --- Emoji data --------------------------------------------------------------------------------

std::optional<std::string> KLMessengerAdapter::getEmojiOneJsonString()
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return std::nullopt;
    // An empty text is reported as nullopt, so a caller that gets a value has something to parse.
    const Rnx::CStringT<char>& json = messenger->GetEmojiOneJsonString();
    if (json.empty())
        return std::nullopt;
    return fromCoreString(json);
}
