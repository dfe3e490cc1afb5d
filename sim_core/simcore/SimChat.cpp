#include "simcore/SimChat.h"

#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <limits>

namespace simcore {

namespace {

ns::Value chatTextValue(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text));
}

// A decimal number within [low, high], the whole word.
bool chatNumber(const std::string& word, long double low, long double high, int64_t& signedValue,
                uint64_t& unsignedValue)
{
    if (word.empty() || !(std::isdigit(uint8_t(word[0])) || (word[0] == '-' && low < 0)))
        return false;
    char* end = nullptr;
    errno = 0;
    if (word[0] == '-') {
        const long long parsed = std::strtoll(word.c_str(), &end, 10);
        if (errno != 0 || end != word.c_str() + word.size() || parsed < low)
            return false;
        signedValue = parsed;
        unsignedValue = 0;
        return true;
    }
    const unsigned long long parsed = std::strtoull(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || static_cast<long double>(parsed) > high)
        return false;
    unsignedValue = parsed;
    signedValue = static_cast<int64_t>(parsed);
    return true;
}

template <class T>
bool chatNumberAs(const std::string& word, T& out)
{
    int64_t s = 0;
    uint64_t u = 0;
    if (!chatNumber(word, static_cast<long double>(std::numeric_limits<T>::min()),
                    static_cast<long double>(std::numeric_limits<T>::max()), s, u))
        return false;
    out = std::numeric_limits<T>::is_signed ? static_cast<T>(s) : static_cast<T>(u);
    return true;
}

bool chatFlag(const std::string& word, bool& out)
{
    if (word == "1" || word == "yes")
        out = true;
    else if (word == "0" || word == "no")
        out = false;
    else
        return false;
    return true;
}

std::vector<std::string> chatParts(const std::string& word, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = word.find(separator, start);
        parts.push_back(word.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::string chatText(const std::string& word)
{
    return word == "-" ? std::string() : word;
}

// One field: its name, the form it takes (for the error) and how it is
// read into the data; false when the value does not have that form.
template <class Data>
struct ChatField {
    const char* name;
    const char* form;
    std::function<bool(const std::string&, Data&)> read;
};

template <class Data>
ChatField<Data> textField(const char* name, Rnx::CStringT<char> Data::*member)
{
    return {name, "a text", [member](const std::string& v, Data& d) {
                d.*member = chatText(v);
                return true;
            }};
}

template <class Data>
ChatField<Data> flagField(const char* name, bool Data::*member)
{
    return {name, "1, 0, yes or no", [member](const std::string& v, Data& d) { return chatFlag(v, d.*member); }};
}

template <class Data, class T>
ChatField<Data> numberField(const char* name, const char* form, T Data::*member)
{
    return {name, form, [member](const std::string& v, Data& d) { return chatNumberAs(v, d.*member); }};
}

template <class Data>
ChatField<Data> optionalUInt32Field(const char* name, std::optional<uint32_t> Data::*member)
{
    return {name, "an unsigned 32-bit number or -", [member](const std::string& v, Data& d) {
                if (v == "-") {
                    (d.*member).reset();
                    return true;
                }
                uint32_t value = 0;
                if (!chatNumberAs(v, value))
                    return false;
                d.*member = value;
                return true;
            }};
}

const std::vector<ChatField<SimMessageData>>& messageFields()
{
    using D = SimMessageData;
    static const std::vector<ChatField<D>> fields = {
        numberField("type", "a signed 32-bit number", &D::type),
        numberField("state", "a signed 32-bit number", &D::state),
        flagField("pending", &D::pending),
        flagField("failed", &D::sendingFailed),
        flagField("offline", &D::offline),
        flagField("history", &D::historySync),
        flagField("unread", &D::unread),
        flagField("played", &D::played),
        textField("receiver", &D::receiver),
        textField("sender", &D::sender),
        textField("sender-name", &D::senderName),
        numberField("time", "milliseconds since 1970", &D::localTime),
        numberField("server-time", "an unsigned 64-bit number", &D::serverTime),
        numberField("prev-server-time", "an unsigned 64-bit number", &D::prevServerTime),
        numberField("edit-time", "milliseconds since 1970", &D::editTime),
        textField("body", &D::body),
        textField("guid", &D::guid),
        textField("giphy", &D::giphyId),
        {"at", "JIDs separated by \",\" or -",
         [](const std::string& v, D& d) {
             d.atList.clear();
             if (v != "-" && !v.empty()) {
                 for (const std::string& jid : chatParts(v, ','))
                     d.atList.emplace_back(jid);
             }
             return true;
         }},
        flagField("at-everyone", &D::atEveryone),
        flagField("at-me", &D::atMe),
        textField("local-path", &D::localPath),
        textField("preview-path", &D::previewPath),
        flagField("downloaded", &D::fileDownloaded),
        flagField("preview-downloaded", &D::previewDownloaded),
        numberField("preview-state", "a signed 32-bit number", &D::previewState),
        optionalUInt32Field("audio", &D::audioLength),
        optionalUInt32Field("video", &D::videoLength),
        {"file", "SIZE:NAME or -",
         [](const std::string& v, D& d) {
             if (v == "-") {
                 d.file.reset();
                 return true;
             }
             const size_t colon = v.find(':');
             uint32_t size = 0;
             if (colon == std::string::npos || !chatNumberAs(v.substr(0, colon), size))
                 return false;
             d.file = std::make_pair(size, Rnx::CStringT<char>(chatText(v.substr(colon + 1))));
             return true;
         }},
        flagField("uploaded", &D::fileUploaded),
        {"transfer", "a signed 32-bit number or -",
         [](const std::string& v, D& d) {
             if (v == "-") {
                 d.transferState.reset();
                 return true;
             }
             int32_t state = 0;
             if (!chatNumberAs(v, state))
                 return false;
             d.transferState = state;
             return true;
         }},
        numberField("file-type", "a signed 32-bit number", &D::fileType),
        textField("file-owner", &D::fileOwner),
        {"upload", "PERCENT:BITS-PER-SECOND:SIZE:ERROR or -",
         [](const std::string& v, D& d) {
             if (v == "-") {
                 d.upload.reset();
                 return true;
             }
             const std::vector<std::string> parts = chatParts(v, ':');
             FileUploadProgress_s progress;
             if (parts.size() != 4 || !chatNumberAs(parts[0], progress.nPercentage) ||
                 !chatNumberAs(parts[1], progress.nBitsPerSecond) ||
                 !chatNumberAs(parts[2], progress.nTransferredSize) || !chatNumberAs(parts[3], progress.nErrorID))
                 return false;
             d.upload = progress;
             return true;
         }},
        {"integration", "TYPE:SIZE or -",
         [](const std::string& v, D& d) {
             if (v == "-") {
                 d.integration.reset();
                 return true;
             }
             const std::vector<std::string> parts = chatParts(v, ':');
             FileIntegrationInfo_s info;
             if (parts.size() != 2 || !chatNumberAs(parts[0], info.nType) || !chatNumberAs(parts[1], info.nFileSize))
                 return false;
             d.integration = info;
             return true;
         }},
        {"emoji", "START:END:INDEX[,START:END:INDEX...] or -",
         [](const std::string& v, D& d) {
             if (v == "-") {
                 d.extension.reset();
                 return true;
             }
             MessageExtension_s extension;
             for (const std::string& range : chatParts(v, ',')) {
                 const std::vector<std::string> parts = chatParts(range, ':');
                 MessageEmojiRange_s emoji;
                 if (parts.size() != 3 || !chatNumberAs(parts[0], emoji.nStart) ||
                     !chatNumberAs(parts[1], emoji.nEnd) || !chatNumberAs(parts[2], emoji.nEmojiIndex))
                     return false;
                 extension.emojiRanges.push_back(emoji);
             }
             d.extension = extension;
             return true;
         }},
        flagField("e2e", &D::e2e),
        flagField("sticker", &D::sticker),
        flagField("supported", &D::supported),
        flagField("trigger-update", &D::needTriggerUpdate),
        numberField("filter", "a signed 64-bit number", &D::filterType),
    };
    return fields;
}

template <class Data>
bool applyChatFields(const std::vector<ChatField<Data>>& fields, Data& target,
                     const std::vector<std::pair<std::string, std::string>>& pairs, const char* what,
                     const std::string& names, std::string& error)
{
    Data changed = target;
    for (const auto& [name, value] : pairs) {
        const ChatField<Data>* field = nullptr;
        for (const ChatField<Data>& candidate : fields) {
            if (name == candidate.name)
                field = &candidate;
        }
        if (!field) {
            error = std::string("no ") + what + " field \"" + name + "\" (fields: " + names + ")";
            return false;
        }
        if (!field->read(value, changed)) {
            error = name + " takes " + field->form + ", not \"" + value + "\"";
            return false;
        }
    }
    target = std::move(changed);
    return true;
}

template <class Data>
std::string chatFieldNames(const std::vector<ChatField<Data>>& fields)
{
    std::string names;
    for (const ChatField<Data>& field : fields)
        names += (names.empty() ? "" : ", ") + std::string(field.name);
    return names;
}

// Group fields; "members" names contacts, so it is read with the messenger.
std::vector<ChatField<SimGroupData>> groupFields(SimMessenger* messenger)
{
    using D = SimGroupData;
    return {
        textField("name", &D::name),
        textField("owner", &D::owner),
        {"admins", "JIDs separated by \",\" or -",
         [](const std::string& v, D& d) {
             d.admins.clear();
             if (v != "-" && !v.empty()) {
                 for (const std::string& jid : chatParts(v, ','))
                     d.admins.insert(Rnx::CStringT<char>(jid));
             }
             return true;
         }},
        {"members", "contact JIDs separated by \",\" or -",
         [messenger](const std::string& v, D& d) {
             std::vector<std::string> jids;
             if (v != "-" && !v.empty())
                 jids = chatParts(v, ',');
             for (const std::string& jid : jids) {
                 if (jid.empty())
                     return false;
             }
             d.members.clear();
             // Contacts are made only when the whole line is good: see setGroupFields.
             for (const std::string& jid : jids)
                 d.members.push_back(messenger ? &messenger->contact(jid) : nullptr);
             return true;
         }},
        flagField("in-group", &D::inGroup),
        flagField("named-channel", &D::namedChannel),
        flagField("channel", &D::channel),
        numberField("flag", "an unsigned 64-bit number", &D::flag),
    };
}

} // namespace

// --- SimGroup -------------------------------------------------------------------------------

SimGroup::SimGroup(SimCore& core, std::string identifier) : id(std::move(identifier)), core_(core) {}

template <class T>
const T& SimGroup::answer(int slot, const char* name, const T& value)
{
    core_.recorder().record({kInterface, 0, slot, name, {}});
    return value;
}

const Rnx::CStringT<char>& SimGroup::GetGroupID() { return answer(0, "GetGroupID", id); }
const Rnx::CStringT<char>& SimGroup::GetGroupName() { return answer(1, "GetGroupName", data.name); }
const Rnx::CStringT<char>& SimGroup::GetGroupOwner() { return answer(2, "GetGroupOwner", data.owner); }
const std::set<Rnx::CStringT<char>>& SimGroup::GetGroupAdmins() { return answer(3, "GetGroupAdmins", data.admins); }
uint32_t SimGroup::GetBuddyCount()
{
    const auto count = static_cast<uint32_t>(data.members.size());
    return answer(4, "GetBuddyCount", count);
}
IKeloBuddy* SimGroup::GetBuddyAt(uint32_t index)
{
    core_.recorder().record({kInterface, 0, 6, "GetBuddyAt", {index}});
    return index < data.members.size() ? data.members[index] : nullptr;
}
bool SimGroup::AmIInGroup() { return answer(8, "AmIInGroup", data.inGroup); }
bool SimGroup::IsNamedChannel() { return answer(22, "IsNamedChannel", data.namedChannel); }
bool SimGroup::IsChannel() { return answer(23, "IsChannel", data.channel); }
uint64_t SimGroup::GetGroupFlag() { return answer(27, "GetGroupFlag", data.flag); }

// --- SimMessage -----------------------------------------------------------------------------

SimMessage::SimMessage(SimCore& core, std::string session, std::string messageId)
    : id(std::move(messageId)), sessionId(std::move(session)), core_(core)
{
}

template <class T>
const T& SimMessage::answer(int slot, const char* name, const T& value)
{
    core_.recorder().record({kInterface, 0, slot, name, {}});
    return value;
}

const Rnx::CStringT<char>& SimMessage::GetMessageID() { return answer(0, "GetMessageID", id); }
const Rnx::CStringT<char>& SimMessage::GetXMPPGuid() { return answer(1, "GetXMPPGuid", data.guid); }
int32_t SimMessage::GetMessageType() { return answer(2, "GetMessageType", data.type); }
Rnx::CStringT<char> SimMessage::GetSessionID() { return answer(3, "GetSessionID", sessionId); }
int32_t SimMessage::GetMessageState() { return answer(4, "GetMessageState", data.state); }
bool SimMessage::IsPending() { return answer(6, "IsPending", data.pending); }
bool SimMessage::IsSendingFailed() { return answer(7, "IsSendingFailed", data.sendingFailed); }
bool SimMessage::IsOffline() { return answer(8, "IsOffline", data.offline); }
bool SimMessage::IsHistorySyncMessage() { return answer(9, "IsHistorySyncMessage", data.historySync); }
bool SimMessage::IsUnread() { return answer(11, "IsUnread", data.unread); }
bool SimMessage::IsPlayed() { return answer(13, "IsPlayed", data.played); }
const Rnx::CStringT<char>& SimMessage::GetReceiverID() { return answer(15, "GetReceiverID", data.receiver); }
const Rnx::CStringT<char>& SimMessage::GetSenderID() { return answer(16, "GetSenderID", data.sender); }
const Rnx::CStringT<char>& SimMessage::GetSenderName() { return answer(17, "GetSenderName", data.senderName); }
Rnx::Time SimMessage::GetTimeStamp()
{
    core_.recorder().record({kInterface, 0, 19, "GetTimeStamp", {}});
    return Rnx::Time(data.localTime);
}
uint64_t SimMessage::GetServerSideTime() { return answer(20, "GetServerSideTime", data.serverTime); }
uint64_t SimMessage::GetPrevServerSideTime() { return answer(21, "GetPrevServerSideTime", data.prevServerTime); }
int64_t SimMessage::GetEditTime() { return answer(22, "GetEditTime", data.editTime); }
const Rnx::CStringT<char>& SimMessage::GetBody() { return answer(23, "GetBody", data.body); }
Rnx::CStringT<char> SimMessage::GetGiphyID() { return answer(24, "GetGiphyID", data.giphyId); }
const std::vector<Rnx::CStringT<char>>& SimMessage::GetAtList() { return answer(25, "GetAtList", data.atList); }
bool SimMessage::IsAtEveryone() { return answer(27, "IsAtEveryone", data.atEveryone); }
bool SimMessage::IsAtMe() { return answer(28, "IsAtMe", data.atMe); }
IKeloFileInterface* SimMessage::GetFileInterface()
{
    core_.recorder().record({kInterface, 0, 33, "GetFileInterface", {}});
    return data.integration || data.transferState ? static_cast<IKeloFileInterface*>(this) : nullptr;
}
Rnx::CStringT<char> SimMessage::GetLocalFilePath() { return answer(34, "GetLocalFilePath", data.localPath); }
Rnx::CStringT<char> SimMessage::GetPicturePreviewPath() { return answer(35, "GetPicturePreviewPath", data.previewPath); }
bool SimMessage::IsFileDownloaded() { return answer(36, "IsFileDownloaded", data.fileDownloaded); }
bool SimMessage::IsPreviewPicDownloaded() { return answer(37, "IsPreviewPicDownloaded", data.previewDownloaded); }
int32_t SimMessage::GetPreviewPicState() { return answer(38, "GetPreviewPicState", data.previewState); }

int32_t SimMessage::GetAudioLength(uint32_t& length)
{
    core_.recorder().record({kInterface, 0, 39, "GetAudioLength", {}});
    if (!data.audioLength)
        return 0;
    length = *data.audioLength;
    return 1;
}

int32_t SimMessage::GetVideoLength(uint32_t& length)
{
    core_.recorder().record({kInterface, 0, 40, "GetVideoLength", {}});
    if (!data.videoLength)
        return 0;
    length = *data.videoLength;
    return 1;
}

int32_t SimMessage::GetFileSizeAndName(uint32_t& size, Rnx::CStringT<char>& name)
{
    core_.recorder().record({kInterface, 0, 41, "GetFileSizeAndName", {}});
    if (!data.file)
        return 0;
    size = data.file->first;
    name = data.file->second;
    return 1;
}

bool SimMessage::IsFileUploaded() { return answer(42, "IsFileUploaded", data.fileUploaded); }

int32_t SimMessage::GetUploadProgress(FileUploadProgress_s& progress)
{
    core_.recorder().record({kInterface, 0, 43, "GetUploadProgress", {}});
    if (!data.upload)
        return 0;
    progress = *data.upload;
    return 1;
}

bool SimMessage::GetFileIntegration(FileIntegrationInfo_s& info)
{
    core_.recorder().record({kInterface, 0, 45, "GetFileIntegration", {}});
    if (!data.integration)
        return false;
    info = *data.integration;
    return true;
}

const MessageExtension_s* SimMessage::GetMessageExtension()
{
    core_.recorder().record({kInterface, 0, 46, "GetMessageExtension", {}});
    return data.extension ? &*data.extension : nullptr;
}

bool SimMessage::IsE2EMessage() { return answer(47, "IsE2EMessage", data.e2e); }
bool SimMessage::IsStickerMessage() { return answer(51, "IsStickerMessage", data.sticker); }
bool SimMessage::IsSupportedMessage() { return answer(54, "IsSupportedMessage", data.supported); }
bool SimMessage::IsNeedTriggerUpdate() { return answer(55, "IsNeedTriggerUpdate", data.needTriggerUpdate); }
int64_t SimMessage::GetFilterType() { return answer(58, "GetFilterType", data.filterType); }

const Rnx::CStringT<char>& SimMessage::GetOwner()
{
    core_.recorder().record({kFileInterface, 0, 18, "GetOwner", {}});
    return data.fileOwner;
}

int32_t SimMessage::GetFileType()
{
    core_.recorder().record({kFileInterface, 0, 19, "GetFileType", {}});
    return data.fileType;
}

int32_t SimMessage::GetFileTransferState()
{
    core_.recorder().record({kFileInterface, 0, 20, "GetFileTransferState", {}});
    return data.transferState.value_or(0);
}

FileIntegrationInfo_s SimMessage::GetFileIntegrationInfo()
{
    core_.recorder().record({kFileInterface, 0, 41, "GetFileIntegrationInfo", {}});
    return data.integration.value_or(FileIntegrationInfo_s{});
}

// --- SimChatSession -------------------------------------------------------------------------

SimChatSession::SimChatSession(SimCore& core, std::string identifier) : id(std::move(identifier)), core_(core) {}

SimMessage& SimChatSession::message(const std::string& messageId, bool* created)
{
    auto& slot = messages_[messageId];
    if (created)
        *created = !slot;
    if (!slot)
        slot = std::make_unique<SimMessage>(core_, id, messageId);
    return *slot;
}

SimMessage* SimChatSession::findMessage(const std::string& messageId)
{
    const auto it = messages_.find(messageId);
    return it == messages_.end() ? nullptr : it->second.get();
}

IKeloMessage* SimChatSession::GetMessageByID(const Rnx::CStringT<char>& messageId)
{
    core_.recorder().record({kInterface, 0, 44, "GetMessageByID", {chatTextValue(messageId)}});
    return findMessage(messageId);
}

uint32_t SimChatSession::GetLastMatchScore()
{
    core_.recorder().record({kInterface, 0, 73, "GetLastMatchScore", {}});
    return lastMatchScore;
}

// --- Fields ---------------------------------------------------------------------------------

bool setGroupFields(SimCore& core, SimGroup& group, const std::vector<std::pair<std::string, std::string>>& pairs,
                    std::string& error)
{
    // Checked first without a messenger, so that a bad line makes no contact.
    SimGroupData check = group.data;
    if (!applyChatFields(groupFields(nullptr), check, pairs, "group", groupFieldNames(), error))
        return false;
    return applyChatFields(groupFields(&core.messenger()), group.data, pairs, "group", groupFieldNames(), error);
}

bool checkGroupFields(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error)
{
    SimGroupData check;
    return applyChatFields(groupFields(nullptr), check, pairs, "group", groupFieldNames(), error);
}

bool checkMessageFields(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error)
{
    SimMessageData check;
    return applyChatFields(messageFields(), check, pairs, "message", messageFieldNames(), error);
}

bool setMessageFields(SimMessage& message, const std::vector<std::pair<std::string, std::string>>& pairs,
                      std::string& error)
{
    return applyChatFields(messageFields(), message.data, pairs, "message", messageFieldNames(), error);
}

std::string groupFieldNames()
{
    return chatFieldNames(groupFields(nullptr));
}

std::string messageFieldNames()
{
    return chatFieldNames(messageFields());
}

} // namespace simcore
