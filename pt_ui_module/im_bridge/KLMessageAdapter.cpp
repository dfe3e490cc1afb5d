/*
 * Copies a core message into plain fields, answers questions about its type and state from them,
 * and places search hits in message bodies. Data enters through updateInfo, which initWithMessage
 * and update both use; sessionID and m_msgID then serve as the key with which later calls find the
 * core message again. Most type and state tests read just the copied fields, so they are as fresh
 * as the last updateInfo. The highlight code works apart from any adapter: it finds where a
 * shortened snippet sits in the full body and shifts the hit's ranges by that distance.
 */
#include "im_bridge/KLMessageAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "search/KLChatFileItem.h"
#include "search/KLChatSearchMessageInfo.h"

#include "core/IKeloChatSession.h"
#include "core/IKeloMessage.h"

#include "ns/Json.h"
#include "ns/String.h"

namespace {

constexpr char kImageBody[] = "[Image]";
constexpr char kVoiceBody[] = "[Voice Message]";
constexpr char kFileBody[] = "[File]";
constexpr char kRobotOpen[] = "<robot>";
constexpr char kRobotClose[] = "</robot>";

KLMessengerAdapter* messageMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The core's message of a conversation; null when either is missing.
IKeloMessage* findCoreMessage(const std::string& sessionID, const std::string& msgID)
{
    KLMessengerAdapter* messenger = messageMessenger();
    if (!messenger || msgID.empty())
        return nullptr;
    IKeloChatSession* session = messenger->getRawDataOfMessageSession(sessionID);
    return session ? session->GetMessageByID(msgID) : nullptr;
}

bool inTypes(int32_t type, std::initializer_list<int32_t> types)
{
    for (const int32_t t : types) {
        if (t == type)
            return true;
    }
    return false;
}

// The decoded text between the first "<robot>" and the last "</robot>";
// nullopt when a marker is missing, the markers are out of order or the
// text is not Base64 of UTF-8 (the core text is then shown as it came).
std::optional<std::string> decodedRobotBody(const std::string& text)
{
    // The first opening and the last closing marker are taken, whatever their letter case, so the
    // span between them is the widest one.
    const ns::Range open = ns::str::rangeOf(text, kRobotOpen, ns::str::CaseInsensitive);
    const ns::Range close = ns::str::rangeOf(text, kRobotClose, ns::str::CaseInsensitive | ns::str::Backwards);
    // The last test also keeps the length below from going under zero, as it would for
    // "</robot><robot>".
    if (open.location == ns::NotFound || close.location == ns::NotFound || close.location < open.end())
        return std::nullopt;
    // For "<robot>aGk=</robot>" the opening marker ends at 7 and the closing one starts at 11, so
    // the four units "aGk=" are decoded to "hi".
    const std::string encoded = ns::str::substring(text, ns::makeRange(open.end(), close.location - open.end()));
    ns::Data bytes;
    if (!ns::json::base64Decode(encoded, bytes))
        return std::nullopt;
    std::string decoded(bytes.begin(), bytes.end());
    if (!ns::str::isValidUtf8(decoded))
        return std::nullopt;
    // The markers are put back in lower case around the decoded text; anything that stood outside
    // them is dropped.
    return std::string(kRobotOpen) + decoded + kRobotClose;
}

// Signed UTF-16 lengths, so that differences may go below zero.
int64_t units(const std::string& text)
{
    return static_cast<int64_t>(ns::str::utf16Length(text));
}

// Callers must pass values that are not negative, because the casts to size_t would turn a
// negative one into a huge number.
std::string unitsFrom(const std::string& text, int64_t location, int64_t length)
{
    return ns::str::substring(text, ns::makeRange(size_t(location), size_t(length)));
}

// Where a search snippet's offset puts it in the body; nullopt when it
// cannot be placed.
std::optional<int64_t> highlightOffset(const KLChatSearchMessageInfo& info, const std::string& body)
{
    const std::string& content = info.content;
    const std::string& prefix = info.cutPrefix;
    const std::string& suffix = info.cutSuffix;
    const int64_t P = units(prefix), S = units(suffix), L = units(content);
    // The length test comes first, so that a marker longer than the content is not cut out of it.
    const bool startsWithPrefix = P <= L && unitsFrom(content, 0, P) == prefix;
    const bool endsWithSuffix = S <= L && unitsFrom(content, L - S, S) == suffix;
    switch (info.cutType) {
    case 1: {
        if (!startsWithPrefix)
            return 0;
        const ns::Range found = ns::str::rangeOf(body, unitsFrom(content, P, L - P), ns::str::Literal);
        if (found.location == ns::NotFound)
            return std::nullopt;
        // With prefix "...", content "...hello" and body "say hello", the text is found at 4 and
        // the offset is 4 - 3 = 1, so position 3 in the snippet becomes 4 in the body. The offset
        // can be negative: for the body "hello" it is 0 - 3 = -3.
        return static_cast<int64_t>(found.location) - P;
    }
    case 2: {
        if (L - S < 0)
            return std::nullopt;
        if (!endsWithSuffix)
            return 0;
        const ns::Range found = ns::str::rangeOf(body, unitsFrom(content, 0, L - S), ns::str::Literal);
        // A snippet cut just at the back must be the start of the body. A match further in, or
        // none, means that it does not belong to this body.
        if (found.location != 0)
            return std::nullopt;
        return 0;
    }
    case 3: {
        if (L - S < 0)
            return std::nullopt;
        if (!startsWithPrefix || !endsWithSuffix)
            return 0;
        // A prefix and suffix that overlap leave no middle to look for.
        if (L - S - P < 0)
            return std::nullopt;
        // Looks for the middle alone: "...hello..." has L = 11 and P = S = 3, which leaves five
        // units from position 3.
        const ns::Range found = ns::str::rangeOf(body, unitsFrom(content, P, L - S - P), ns::str::Literal);
        if (found.location == ns::NotFound)
            return std::nullopt;
        return static_cast<int64_t>(found.location) - P;
    }
    default:
        return 0;
    }
}

} // namespace

// --- Creation and refresh ----------------------------------------------------------------------

ns::Ref<KLMessageAdapter> KLMessageAdapter::init()
{
    auto adapter = ns::make<KLMessageAdapter>();
    // Type 100 is among the types isSystemMessage accepts, so a fresh adapter from here counts as
    // a system message until updateInfo sets a real type.
    adapter->m_msgType = kTypeDefault;
    adapter->m_timeStamp = ns::Date::now();
    adapter->m_isSupportedMessage = true;
    return adapter;
}

ns::Ref<KLMessageAdapter> KLMessageAdapter::initWithMessage(IKeloMessage* message)
{
    // With a null message the type stays 0, which is kTypeText, so such an adapter passes for a
    // text message.
    auto adapter = ns::make<KLMessageAdapter>();
    adapter->updateInfo(message);
    return adapter;
}

ns::Ref<KLMessageAdapter> KLMessageAdapter::initTimeMessage(const std::string& description)
{
    auto adapter = ns::make<KLMessageAdapter>();
    adapter->m_msgType = kTypeTimeSeparator;
    adapter->m_timeDescription = description;
    return adapter;
}

std::optional<std::string> KLMessageAdapter::bodyForType(int32_t type, const std::string& coreBody)
{
    // Comes before the type tests, so an image or file without a core body gets no placeholder
    // either, and updateInfo keeps the body it had.
    if (coreBody.empty())
        return std::nullopt;
    if (inTypes(type, {1, 5, 6}))
        return std::string(kImageBody);
    if (type == 2)
        return std::string(kVoiceBody);
    if (type == kTypeFile)
        return std::string(kFileBody);
    if (type == kTypeRobot) {
        // When decoding fails, control falls through to the return of the core text.
        if (auto decoded = decodedRobotBody(coreBody))
            return decoded;
    }
    return coreBody;
}

void KLMessageAdapter::updateInfo(IKeloMessage* message)
{
    if (!message)
        return;
    // Read in the core's order: some slots cost the core a look-up.
    if (const std::string id = message->GetMessageID(); !id.empty())
        m_msgID = id;
    m_msgType = message->GetMessageType();
    m_msgState = message->GetMessageState();
    m_isPending = message->IsPending();
    m_isSendingFailed = message->IsSendingFailed();
    m_isUnread = message->IsUnread();
    m_isFileDownloaded = message->IsFileDownloaded();
    m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(Rnx::Time::ToTimeT(message->GetTimeStamp())));
    internalTimeValue = message->GetTimeStamp().GetValue();
    m_isPlayed = message->IsPlayed();
    m_isPreviewPicDownloaded = message->IsPreviewPicDownloaded();
    m_isOffline = message->IsOffline();
    m_isFileUploaded = message->IsFileUploaded();
    m_atEveryone = message->IsAtEveryone();
    m_isHistorySyncMessage = message->IsHistorySyncMessage();
    isStickerMessage = message->IsStickerMessage();
    m_isSupportedMessage = message->IsSupportedMessage();
    isNeedTriggerUpdate = message->IsNeedTriggerUpdate();
    isE2EMessage = message->IsE2EMessage();
    filterType = message->GetFilterType();
    m_atMe = message->IsAtMe();
    const int64_t edited = message->GetEditTime();
    // The edit time is in milliseconds and is cut to whole seconds: 1500 becomes second 1. Zero or
    // less means not edited.
    editTime = edited > 0 ? std::optional(ns::Date::dateWithTimeIntervalSince1970(double(edited / 1000)))
                          : std::nullopt;
    svrSideTime = message->GetServerSideTime();
    prevMsgSvrSideTime = message->GetPrevServerSideTime();
    // Progress is read just while the upload is unfinished; afterwards, or when the core has no
    // progress to give, the fields keep their last values.
    if (!m_isFileUploaded) {
        FileUploadProgress_s progress;
        if (message->GetUploadProgress(progress) != 0) {
            m_uploadPercentage = progress.nPercentage;
            m_uplaodBitsPerSecond = progress.nBitsPerSecond;
            m_uploadErrorID = progress.nErrorID;
            m_uploadTransferredSize = progress.nTransferredSize;
        }
    }
    m_giphyID = message->GetGiphyID();
    const std::vector<Rnx::CStringT<char>> atList = message->GetAtList();
    if (atList.empty())
        m_atList.reset();
    else
        m_atList = std::vector<std::string>(atList.begin(), atList.end());
    if (const std::string session = message->GetSessionID(); !session.empty())
        sessionID = session;
    if (const std::string receiver = message->GetReceiverID(); !receiver.empty())
        m_receiverID = receiver;
    if (const std::string sender = message->GetSenderID(); !sender.empty())
        m_senderID = sender;
    if (const std::string name = message->GetSenderName(); !name.empty())
        m_senderName = name;
    if (const std::string guid = message->GetXMPPGuid(); !guid.empty())
        m_XMPPGuid = guid;
    // Depends on m_msgType, which must already hold the new type at this point.
    if (auto body = bodyForType(m_msgType, message->GetBody()))
        m_msgBody = std::move(*body);
    m_localFilePath = message->GetLocalFilePath();
    m_picturePreviewPath = message->GetPicturePreviewPath();
    uint32_t length = 0;
    // The out value counts only when the call reports success; otherwise the length is 0, not the
    // one from an earlier copy.
    m_audioLength = message->GetAudioLength(length) != 0 ? length : 0;
    length = 0;
    m_videoLength = message->GetVideoLength(length) != 0 ? length : 0;
    uint32_t size = 0;
    Rnx::CStringT<char> name;
    if (message->GetFileSizeAndName(size, name) != 0) {
        m_fileSize = size;
        // A successful call with an empty name keeps the earlier file name, while a failed call
        // clears both name and size.
        if (!name.empty())
            m_fileName = name;
    } else {
        m_fileSize = 0;
        m_fileName.clear();
    }
    if (IKeloFileInterface* file = message->GetFileInterface()) {
        const FileIntegrationInfo_s info = file->GetFileIntegrationInfo();
        fileIntegrationType_ = info.nType;
        // For a shared cloud file the integration's size wins over the one read above, unless it
        // is 0. This must stay after that step, which would otherwise overwrite it.
        if (m_msgType == kTypeSharedCloudFile && info.nFileSize != 0)
            m_fileSize = info.nFileSize;
    }
}

void KLMessageAdapter::update()
{
    if (IKeloMessage* message = coreMessage())
        updateInfo(message);
}

IKeloMessage* KLMessageAdapter::coreMessage() const
{
    return findCoreMessage(sessionID, m_msgID);
}

// --- Type, state and identity tests -----------------------------------------------------------

bool KLMessageAdapter::isSystemMessage() const
{
    return (m_msgType >= 20 && m_msgType <= 25) || inTypes(m_msgType, {70, 71, 80, 88, 100});
}

bool KLMessageAdapter::isPicMessage() const
{
    // Type 12 counts as a picture here but has no placeholder in bodyForType, so its body stays
    // the core's text.
    return inTypes(m_msgType, {1, 5, 6, 12});
}

bool KLMessageAdapter::isTypeOfFileMessageWhichCanConvertToTextMessageInSomeCase() const
{
    return inTypes(m_msgType, {1, 5, 6});
}

bool KLMessageAdapter::isVoiceMessge() const
{
    return m_msgType == 2;
}

bool KLMessageAdapter::isFileMessge() const
{
    return m_msgType == kTypeFile || m_msgType == kTypeSharedCloudFile;
}

bool KLMessageAdapter::isCodeSnippetMessage() const
{
    return m_msgType == kTypeCodeSnippet;
}

bool KLMessageAdapter::isRobotMessage() const
{
    return m_msgType == kTypeRobot || m_msgType == 14;
}

bool KLMessageAdapter::isCallMessage() const
{
    return m_msgType >= 50 && m_msgType <= 55;
}

bool KLMessageAdapter::isNotOrderGroupSysmentMessage() const
{
    return inTypes(m_msgType, {21, 22, 24});
}

bool KLMessageAdapter::isSendOrReceived() const
{
    return inTypes(m_msgState, {2, 3, 7});
}

bool KLMessageAdapter::isE2EMessageDecoded() const
{
    return inTypes(m_msgState, {1, 2, 4, 6, 7});
}

bool KLMessageAdapter::isSendErrorMessage() const
{
    // The state decides first: a message in state 2, 3 or 7 is no error, even if its file's
    // transfer state is 2.
    if (inTypes(m_msgState, {2, 3, 7}))
        return false;
    const bool base = inTypes(m_msgState, {4, 5, 6});
    if (m_msgType == kTypeOutgoingCall)
        return false;
    // Other types are settled by the state alone, which spares them the file look-up.
    if (m_msgType != kTypeCodeSnippet && m_msgType != kTypeFile)
        return base;
    KLMessengerAdapter* messenger = messageMessenger();
    const ns::Ref<KLChatFileItem> file = messenger ? messenger->getFileWithMessageID(m_msgID, sessionID) : nullptr;
    // Without a messenger or a file record the transfer state counts as 0, so the message state
    // alone decides.
    const int32_t transfer = file ? file->fileTransferState : 0;
    if (m_msgType == kTypeCodeSnippet)
        return base || transfer == 2;
    // Transfer state 18 is an error for files but not for code snippets: in message state 1 it
    // gives true here and false above.
    return transfer == 2 || base || transfer == 18;
}

bool KLMessageAdapter::isSupportMarkUnread() const
{
    // An encrypted message must be in one of the decoded states before its type is considered.
    if (isE2EMessage && !isE2EMessageDecoded())
        return false;
    return m_msgType == kTypeText;
}

bool KLMessageAdapter::isSendByme()
{
    if (senderType == 0) {
        KLMessengerAdapter* messenger = messageMessenger();
        const std::string mine = messenger ? messenger->getMySelfJID() : std::string();
        senderType = !mine.empty() && mine == m_senderID ? 1 : 2;
    }
    return senderType == 1;
}

bool KLMessageAdapter::isMentioned(const std::string& jid) const
{
    // Compares with the listed ids exactly; a mention of everyone is held in m_atEveryone and is
    // not considered here.
    if (!m_atList)
        return false;
    for (const std::string& mentioned : *m_atList) {
        if (mentioned == jid)
            return true;
    }
    return false;
}

bool KLMessageAdapter::isFileTransferResumeEnabled() const
{
    KLMessengerAdapter* messenger = messageMessenger();
    return messenger && messenger->isFileTransferResumeEnabledWithSessionID(sessionID);
}

// --- Reaching the core again -------------------------------------------------------------------

std::optional<KLMessageExtension> KLMessageAdapter::messageExtention() const
{
    IKeloMessage* message = coreMessage();
    const MessageExtension_s* record = message ? message->GetMessageExtension() : nullptr;
    if (!record)
        return std::nullopt;
    KLMessageExtension extension;
    // The ranges are copied, so the result does not depend on the core's record afterwards.
    for (const MessageEmojiRange_s& range : record->emojiRanges)
        extension.emojiRanges.push_back({range.nStart, range.nEnd, range.nEmojiIndex});
    return extension;
}

bool KLMessageAdapter::getFileIntegrationDetailWithFileIntegrations(FileIntegrationInfo_s* info) const
{
    // A null info skips the look-up and gives false.
    IKeloMessage* message = info ? coreMessage() : nullptr;
    return message && message->GetFileIntegration(*info);
}

// --- Class methods -----------------------------------------------------------------------------

std::optional<std::vector<ns::Range>> KLMessageAdapter::getMessageHighlightPosWithInfo(
    const KLChatSearchMessageInfo* info)
{
    if (!info || info->positionArray.empty() || info->content.empty() || info->msgID.empty())
        return std::nullopt;
    IKeloMessage* message = findCoreMessage(info->sessionID, info->msgID);
    int64_t offset = 0;
    // Without the message the snippet is all there is to place ranges in.
    std::string body = info->content;
    if (message) {
        // Takes the core's raw body, not the text from bodyForType, so for a robot message
        // positions refer to the still encoded text.
        body = message->GetBody();
        if (body.empty())
            return std::nullopt;
        const std::optional<int64_t> placed = highlightOffset(*info, body);
        if (!placed)
            return std::nullopt;
        offset = *placed;
    }
    // Only ranges that lie inside the body survive, so a caller may apply
    // every range it gets.
    const auto bodyLength = static_cast<uint64_t>(units(body));
    std::vector<ns::Range> ranges;
    ranges.reserve(info->positionArray.size());
    for (const ns::Range& position : info->positionArray) {
        // Tested before the cast below, so that NotFound or a huge location does not turn into a
        // wrong signed number.
        if (position.location == ns::NotFound || position.location > bodyLength)
            continue;
        const int64_t moved = static_cast<int64_t>(position.location) + offset;
        // Comparing the length with the room left avoids a sum that could overflow. With a body of
        // 9 units and offset 1, the range at 3 of length 5 moves to 4 and just fits, as 9 - 4 = 5;
        // length 6 is dropped.
        if (moved < 0 || static_cast<uint64_t>(moved) > bodyLength ||
            position.length > bodyLength - static_cast<uint64_t>(moved))
            continue;
        ranges.push_back(ns::makeRange(size_t(moved), position.length));
    }
    // The list is empty, not nullopt, when the hit was placed but none of its ranges fit.
    return ranges;
}

bool KLMessageAdapter::isPicPreviewDownloadingWithSessionID(const std::string& sessionID, const std::string& msgID)
{
    if (sessionID.empty() || msgID.empty())
        return false;
    IKeloMessage* message = findCoreMessage(sessionID, msgID);
    // A message that cannot be found counts as not downloading.
    return message && message->GetPreviewPicState() == 1;
}
