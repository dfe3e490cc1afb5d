// The messenger adapter's sending operations: every outgoing message in one
// message-input record (messenger slot 232), system lines (slot 180) and
// the control of file transfers (slots 186, 189 to 191).
#include "adapters/KLMessengerAdapter.h"

#include "contacts/KLBuddyAdapter.h"

#include "core/IKeloChatSession.h"
#include "core/IKeloMessage.h"
#include "core/IKeloMessenger.h"
#include "core/MessageInputRecords.h"
#include "rnx/Time.h"

#include <cmath>

namespace {

// A dictionary entry as text; anything but a string reads as empty.
std::string sendTextEntry(const ns::Dict& info, const char* key)
{
    // A value of another type is not turned into text: a groupID stored as a number reads as
    // empty, and sendFileWithFileInfo then refuses it just as it does a missing one.
    const auto found = info.find(key);
    return found != info.end() && found->second.isString() ? found->second.toString() : std::string();
}

// Returns a reference, so an absent key needs a value that outlives the call; the static nil
// serves for that. Callers can then convert the result without testing for the key first. For a
// key that is found, the reference leads into the dictionary and must not be kept longer than it.
const ns::Value& sendEntry(const ns::Dict& info, const char* key)
{
    static const ns::Value nil;
    const auto found = info.find(key);
    return found != info.end() ? found->second : nil;
}

// Stricter than a test for presence: an identifier that is there but empty is refused as well. The
// file transfer calls use this, while sendText and resendPendingMessage ask only for presence.
bool sendUsable(const std::optional<std::string>& identifier)
{
    return identifier && !identifier->empty();
}

// The record is a value of its own type: every field, the ones the core
// reads but this module never sets included, starts at its default.
void sendFillRecipient(MessageInput_s& record, KLMessengerAdapter& adapter, const std::string& sessionId,
                          bool isE2E)
{
    record.strSessionID = KXAppAdapterBase::toCoreString(sessionId);
    record.nIsE2E = isE2E ? 1 : 0;
    // Worked out from the session id alone, so a caller cannot set this mark by itself.
    record.nToMyself = adapter.isMyJID(sessionId) ? 1 : 0;
    // The placeholder goes only with encrypted messages; otherwise the field keeps its default.
    // resendPendingMessage and ftResume pass the same constant for encrypted content.
    if (isE2E)
        record.strE2EPlaceholder = KLMessengerAdapter::kE2EPlaceholder;
}

std::optional<std::string> sendMessageIdFrom(int32_t code, const MessageOutput_s& output)
{
    // Code 0 is success, and only then is the output read. For any other code the caller gets no
    // id, whatever the output holds.
    if (code != 0)
        return std::nullopt;
    return KXAppAdapterBase::fromCoreString(output.strMessageID);
}

} // namespace

std::optional<std::string> KLMessengerAdapter::sendText(const std::optional<std::string>& sessionId,
                                                        const std::optional<std::string>& receiverJid,
                                                        const std::optional<std::string>& body,
                                                        const std::vector<std::string>& atList, void* extension,
                                                        bool isE2E, int32_t* error)
{
    IKeloMessenger* messenger = getMessenger();
    // Only presence is asked for, so an empty body or id still goes on to the core. A return here
    // leaves error unwritten; it is set only once SendMessage has answered, so a caller should
    // give it a starting value.
    if (!sessionId || !receiverJid || !body || !messenger)
        return std::nullopt;
    MessageInput_s record;
    sendFillRecipient(record, *this, *sessionId, isE2E);
    record.strBody = toCoreString(*body);
    record.pExtension = extension;
    bool everyone = false;
    for (const std::string& jid : atList) {
        if (jid.empty())
            continue;
        // The keyword for everyone is remembered instead of appended, because it is not a JID.
        // Several keywords thus lead to one entry, while repeated JIDs are kept as they come and
        // empty ones are dropped.
        if (jid == kAtEveryoneKeyword)
            everyone = true;
        else
            record.atList.push_back(toCoreString(jid));
    }
    // The entry for everyone goes in last and is built from the session id, next to the nAtAll
    // mark. From a list of a, the keyword, an empty string and b, the record gets a, b and then
    // the session id with kAtAllSuffix.
    if (everyone) {
        record.nAtAll = 1;
        record.atList.push_back(toCoreString(*sessionId + kAtAllSuffix));
    }
    MessageOutput_s output;
    const int32_t code = messenger->SendMessage(record, output);
    // The raw code goes out here because the return value hides it: each refusal looks the same to
    // the caller, a result without a value.
    if (error)
        *error = code;
    // A refused message leaves its extension with us: the core takes it back.
    if (code != 0 && extension)
        messenger->ReleaseMessageExtension(extension);
    return sendMessageIdFrom(code, output);
}

std::optional<std::string> KLMessengerAdapter::sendFileWithFileInfo(const ns::Dict* info, const uint8_t* previewBuffer,
                                                                    uint32_t buffSize)
{
    IKeloMessenger* messenger = getMessenger();
    if (!info || !messenger)
        return std::nullopt;
    const std::string groupId = sendTextEntry(*info, "groupID");
    const std::string filePath = sendTextEntry(*info, "filePath");
    // These two entries are the only required ones, and groupID serves as the session id for the
    // recipient fields below.
    if (groupId.empty() || filePath.empty())
        return std::nullopt;
    MessageInput_s record;
    // The type is read once and used twice, for the record and for the screenshot rule below.
    const int64_t type = sendEntry(*info, "messageType").toInt64();
    record.nMessageType = int32_t(type);
    sendFillRecipient(record, *this, groupId, sendEntry(*info, "isE2E").toBool());
    record.strLocalFilePath = toCoreString(filePath);
    // The screenshot mark counts only for message types 1 and 5. With another type the entry is
    // ignored without an error and the field keeps its default.
    if (sendEntry(*info, "isScreenShot").toBool() && (type == 1 || type == 5))
        record.nIsScreenShot = 1;
    // A preview needs both a pointer and a size; if either is missing, all three preview fields
    // keep their defaults. The record takes the caller's pointer and makes no copy here, so the
    // buffer must stay valid at least until SendMessage returns.
    if (previewBuffer && buffSize != 0) {
        record.pPreviewBuffer = previewBuffer;
        record.nPreviewBufferSize = buffSize;
        record.nPreviewMarker = 1;
    }
    MessageOutput_s output;
    return sendMessageIdFrom(messenger->SendMessage(record, output), output);
}

std::optional<std::string> KLMessengerAdapter::sendFileIntegrationShareWithSessionID(const std::string& sessionId,
                                                                                     const ns::Dict& info)
{
    IKeloMessenger* messenger = getMessenger();
    if (sessionId.empty() || info.empty() || !messenger)
        return std::nullopt;
    MessageInput_s record;
    // The type is fixed for this kind of message and is not read from the dictionary; the
    // dictionary's _type entry goes into nShareFileType instead.
    record.nMessageType = 15;
    // The dictionary has no say about encryption here: isEnableE2EWithSessionID decides it from
    // the user's option and the conversation. sendFileWithFileInfo, in contrast, takes it from its
    // caller's isE2E entry.
    sendFillRecipient(record, *this, sessionId, isEnableE2EWithSessionID(sessionId));
    // From here on, a text entry that is missing or not a string becomes empty text and does not
    // stop the sending. Only an empty session id, an empty dictionary or a missing messenger does
    // that, above.
    record.strLocalFilePath = toCoreString(sendTextEntry(info, "_localFilePath"));
    record.strBody = toCoreString(sendTextEntry(info, "_msgBody"));
    record.nShareFileType = int32_t(sendEntry(info, "_type").toInt64());
    record.strShareFileID = toCoreString(sendTextEntry(info, "_integration_file_ID"));
    record.strSharePreviewURL = toCoreString(sendTextEntry(info, "_preview_url"));
    record.strShareDownloadURL = toCoreString(sendTextEntry(info, "_download_url"));
    record.strShareThumbnailURL = toCoreString(sendTextEntry(info, "_thumbnail_url"));
    record.strShareFileName = toCoreString(sendTextEntry(info, "_file_name"));
    record.nShareFileSize = int32_t(sendEntry(info, "_file_size").toInt64());
    MessageOutput_s output;
    return sendMessageIdFrom(messenger->SendMessage(record, output), output);
}

bool KLMessengerAdapter::sendE2EInvitation()
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return false;
    MessageInput_s record;
    // The invitation mark is the one field set; the others keep their defaults. The message id in
    // the output is dropped, and the caller learns only whether the code was 0.
    record.nIsE2EInvitation = 1;
    MessageOutput_s output;
    return messenger->SendMessage(record, output) == 0;
}

bool KLMessengerAdapter::resendPendingMessage(const std::optional<std::string>& messageId,
                                              const std::optional<std::string>& sessionId)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messageId || !sessionId || !messenger)
        return false;
    // Resending is done by the session that holds the message and not through a new input record,
    // so an unknown session ends the attempt here.
    IKeloChatSession* session = messenger->GetSessionByID(toCoreString(*sessionId));
    if (!session)
        return false;
    const Rnx::CStringT<char> coreMessageId = toCoreString(*messageId);
    // The message is looked up only to learn whether it was encrypted, so that the matching
    // placeholder goes with it. If it is not found it counts as unencrypted, and the session is
    // still asked to resend it, which leaves the verdict to the session.
    IKeloMessage* message = session->GetMessageByID(coreMessageId);
    const bool encrypted = message && message->IsE2EMessage();
    return session->ResendPendingMessage(coreMessageId,
                                         Rnx::CStringT<char>(encrypted ? kE2EPlaceholder : ""));
}

std::optional<std::string> KLMessengerAdapter::insertSystemMessage(
    const std::optional<std::string>& sessionId, const std::string& messageId,
    const std::optional<std::string>& buddyId, const std::optional<std::string>& body,
    const std::optional<ns::Date>& timeStamp, int32_t messageType, bool isMsgRead, uint64_t serverSideTime,
    uint64_t prevMsgTime)
{
    IKeloMessenger* messenger = getMessenger();
    if (!sessionId || !body || !messenger)
        return std::nullopt;
    // Goes in as the caller's id and is read again after the call, so the id returned is the one
    // the core left here and may differ from the one passed in.
    Rnx::CStringT<char> storedId = toCoreString(messageId);
    // The 0 for an absent date only gives the check below something to work on. Since validTime
    // also asks for timeStamp itself, a missing date does not end up as 1970.
    const double seconds = timeStamp ? timeStamp->timeIntervalSince1970() : 0;
    // A time the core cannot hold is no time: it gets the current one.
    const bool validTime = timeStamp && std::isfinite(seconds) && std::fabs(seconds) < 9.0e15;
    // The range check has to come before the cast, because converting a NaN, an infinity or a
    // number out of range to an integer is undefined in C++. The fraction is cut towards zero:
    // 12.9 gives 12 and -1.5 gives -1.
    const Rnx::Time time = validTime ? Rnx::Time::FromTimeT(time_t(std::trunc(seconds))) : Rnx::Time::MM_Now();
    const bool stored = messenger->InsertSystemMessage(toCoreString(*sessionId), toCoreString(buddyId.value_or("")),
                                                       toCoreString(*body), time, messageType, isMsgRead, storedId,
                                                       serverSideTime, prevMsgTime);
    // Both conditions are needed for a result: the core must accept the line, and there must be an
    // id to return.
    if (!stored || storedId.empty())
        return std::nullopt;
    return fromCoreString(storedId);
}

std::optional<std::string> KLMessengerAdapter::insertDeclineCallMessage(const ns::Dict* info)
{
    IKeloMessenger* messenger = getMessenger();
    if (!info || !messenger)
        return std::nullopt;
    const std::string jid = sendTextEntry(*info, "bodyID");
    if (jid.empty())
        return std::nullopt;
    // The buddy must be known, because the read state below depends on what kind of buddy it is.
    const ns::Ref<KLBuddyAdapter> buddy = getBuddyByJID(jid);
    if (!buddy)
        return std::nullopt;
    // Only one case is stored as unread: a missed call from a buddy that is not a room. For a room
    // the line is read whatever isMissCall says, and so is a call that was not missed.
    const bool isRead = buddy->isKeloRoom || !sendEntry(*info, "isMissCall").toBool();
    Rnx::CStringT<char> storedId;
    // storedId starts out empty, so an id found in it afterwards must come from the core, and that
    // is what success is judged by. Session id and body go in empty; the JID takes the buddy's
    // place, and the line gets the current time.
    messenger->InsertSystemMessage(Rnx::CStringT<char>(), toCoreString(jid), Rnx::CStringT<char>(), Rnx::Time::Now(),
                                   int32_t(sendEntry(*info, "messageType").toInt64()), isRead, storedId, 0, 0);
    if (storedId.empty())
        return std::nullopt;
    return fromCoreString(storedId);
}

bool KLMessengerAdapter::searchSessionLastMessageCtx(const std::vector<std::string>& sessionIds)
{
    IKeloMessenger* messenger = getMessenger();
    if (sessionIds.empty() || !messenger)
        return false;
    // The ids are converted in the caller's order; empty and repeated ones are not filtered out.
    std::vector<Rnx::CStringT<char>> ids;
    for (const std::string& id : sessionIds)
        ids.push_back(toCoreString(id));
    return messenger->SearchSessionLastMessageCtx(ids, 2);
}

bool KLMessengerAdapter::ftDownload(const std::optional<std::string>& sessionId,
                                    const std::optional<std::string>& messageId,
                                    const std::optional<std::string>& localPath)
{
    IKeloMessenger* messenger = getMessenger();
    if (!sendUsable(sessionId) || !sendUsable(messageId) || !messenger)
        return false;
    // The path is optional, and an absent one looks the same to the core as an empty one.
    return messenger->FTDownload(toCoreString(*sessionId), toCoreString(*messageId),
                                 toCoreString(localPath.value_or("")));
}

bool KLMessengerAdapter::ftPause(const std::optional<std::string>& sessionId,
                                 const std::optional<std::string>& messageId)
{
    IKeloMessenger* messenger = getMessenger();
    if (!sendUsable(sessionId) || !sendUsable(messageId) || !messenger)
        return false;
    return messenger->FTPause(toCoreString(*sessionId), toCoreString(*messageId));
}

bool KLMessengerAdapter::ftResume(const std::optional<std::string>& sessionId,
                                  const std::optional<std::string>& messageId, bool isE2E)
{
    IKeloMessenger* messenger = getMessenger();
    if (!sendUsable(sessionId) || !sendUsable(messageId) || !messenger)
        return false;
    // Here the caller says whether the transfer is encrypted, while resendPendingMessage finds it
    // out from the stored message. The flag does nothing but choose between the placeholder and an
    // empty string.
    return messenger->FTResume(toCoreString(*sessionId), toCoreString(*messageId),
                               Rnx::CStringT<char>(isE2E ? kE2EPlaceholder : ""));
}

bool KLMessengerAdapter::ftCancel(const std::optional<std::string>& sessionId,
                                  const std::optional<std::string>& messageId)
{
    IKeloMessenger* messenger = getMessenger();
    if (!sendUsable(sessionId) || !sendUsable(messageId) || !messenger)
        return false;
    return messenger->FTCancel(toCoreString(*sessionId), toCoreString(*messageId), true);
}
