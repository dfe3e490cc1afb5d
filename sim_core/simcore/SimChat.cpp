/*
 * Backs the simulated chat: groups, messages, sessions and small services keep their state in
 * plain data structs, and interface calls note themselves with the core's recorder before they
 * read or change it. Settings arrive as name and value pairs; tables of ChatField readers turn the
 * words into struct members, and applyChatFields commits a set of pairs whole or not at all. A
 * session owns its messages and lists them in order of creation, with lookup indexes rebuilt when
 * a search misses. Removed messages are set aside instead of freed, so pointers handed out earlier
 * stay valid.
 */
#include "simcore/SimChat.h"

#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <fstream>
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
    // The first character is checked by hand because strtoull would skip leading spaces and accept
    // a plus sign, and would also take "-1" and wrap it to a huge value. With a low bound of 0 a
    // minus sign is refused here.
    if (word.empty() || !(std::isdigit(uint8_t(word[0])) || (word[0] == '-' && low < 0)))
        return false;
    char* end = nullptr;
    // strtoll and strtoull report overflow through errno and never clear it, so an old error would
    // otherwise make a good number fail.
    errno = 0;
    if (word[0] == '-') {
        const long long parsed = std::strtoll(word.c_str(), &end, 10);
        // The end test demands that the whole word was read: "12x" stops at the x and fails, and a
        // lone "-" fails because nothing was read at all.
        if (errno != 0 || end != word.c_str() + word.size() || parsed < low)
            return false;
        signedValue = parsed;
        unsignedValue = 0;
        return true;
    }
    // Numbers without a minus sign are read as unsigned, so values above the signed 64-bit range
    // are still reachable for unsigned targets. The high bound turns back what a narrower type
    // cannot hold, such as 300 for a target that ends at 255.
    const unsigned long long parsed = std::strtoull(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || static_cast<long double>(parsed) > high)
        return false;
    unsignedValue = parsed;
    signedValue = static_cast<int64_t>(parsed);
    return true;
}

// Takes the limits from the target type, which makes the cast below fit. On failure out keeps its
// old value. For uint32_t the range is 0 to 4294967295, so "4294967296" and "-1" are both refused.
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

// Just these four lowercase words count; anything else returns false and leaves out alone.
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

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty word gives one empty part.
// Callers that want an empty word to mean an empty list must test for it first.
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

// A single "-" stands for the empty text, so a field read this way cannot be set to a literal
// dash.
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

// The text reader accepts any word, so it never produces an error. The member pointer is captured
// by value and applied to whichever struct is passed in later.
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

// The range comes from the member's own type through chatNumberAs; form is just the wording shown
// in the error, so the two must be kept in step by hand.
template <class Data, class T>
ChatField<Data> numberField(const char* name, const char* form, T Data::*member)
{
    return {name, form, [member](const std::string& v, Data& d) { return chatNumberAs(v, d.*member); }};
}

// Keeps "not set" apart from zero: "-" empties the member, while "0" stores a zero. GetAudioLength
// and GetVideoLength, for example, return 0 for the first and 1 for the second.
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

// Built once and shared, which works because no reader here needs the messenger. Some entries
// depend on the order of the pairs, as each reader sees what earlier pairs have already set.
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
             // Replaces the list instead of adding to it, so "-" or an empty value leaves nobody
             // mentioned.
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
             // Splits at the first colon only, so the name may hold colons: "120:a:b.txt" is size
             // 120 and name "a:b.txt". A name of "-" becomes empty while the size stays.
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
             // Read into a local first, so a bad number does not touch the stored state. A set
             // value, even 0, is also enough for GetFileInterface to hand out the file interface.
             int32_t state = 0;
             if (!chatNumberAs(v, state))
                 return false;
             d.transferState = state;
             return true;
         }},
        numberField("transferred", "an unsigned 64-bit number", &D::transferredSize),
        numberField("file-type", "a signed 32-bit number", &D::fileType),
        textField("file-owner", &D::fileOwner),
        textField("web-file-id", &D::webFileId),
        flagField("screenshot", &D::screenShot),
        {"upload", "PERCENT:BITS-PER-SECOND:SIZE:ERROR or -",
         [](const std::string& v, D& d) {
             if (v == "-") {
                 d.upload.reset();
                 return true;
             }
             const std::vector<std::string> parts = chatParts(v, ':');
             FileUploadProgress_s progress;
             // All four numbers are needed: "50:1000:2048:0" is read, while "50:1000" fails on the
             // count before any part is looked at.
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
             // Replaces the whole structure, so a preview address set by an earlier
             // "share-preview" pair is lost. Give "integration" first and "share-preview" after it
             // to have both.
             d.integration = info;
             return true;
         }},
        {"share-preview", "the web address a cloud-shared file previews at",
         [](const std::string& v, D& d) {
             // Starts from the integration already there, so its type and size are kept and just
             // the address changes. With none there it makes one, and the message then offers a
             // file interface.
             FileIntegrationInfo_s info = d.integration.value_or(FileIntegrationInfo_s{});
             info.strPreviewUrl = chatText(v);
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
             // Each comma-separated range must have three numbers: "0:2:5,4:6:1" gives two ranges.
             // One bad range refuses the whole value, because the extension is stored only after
             // the loop.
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
        numberField("decoded-state", "a signed 32-bit number", &D::decodedState),
    };
    return fields;
}

// Works on a copy and moves it back at the end, so a bad pair late in the list leaves target as it
// was. Pairs are read in order, so a name given twice ends with its last value. The error names
// either the unknown field with the list of known ones, or the form the field takes.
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
        // Readers write to the copy, but anything they do outside it is not undone by a later
        // failure. That is why readers that make contacts are run first with a null messenger.
        if (!field->read(value, changed)) {
            error = name + " takes " + field->form + ", not \"" + value + "\"";
            return false;
        }
    }
    target = std::move(changed);
    return true;
}

// Joins the names in table order with ", " between them, for use in the error text.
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
    // Built anew for each call because the "members" reader captures the messenger passed in,
    // which is null when the pairs are just being checked.
    return {
        textField("name", &D::name),
        textField("owner", &D::owner),
        {"admins", "JIDs separated by \",\" or -",
         [](const std::string& v, D& d) {
             d.admins.clear();
             if (v != "-" && !v.empty()) {
                 // A set, so a JID given twice counts once.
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
             // Empty parts are refused before the list is cleared: "a@x,,b@x" fails instead of
             // naming a contact without a JID.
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
        numberField("need-read", "a signed 32-bit number", &D::needRead),
        numberField("need-sync", "a signed 32-bit number", &D::needSync),
        numberField("limit", "an unsigned 32-bit number", &D::memberLimit),
    };
}

// A list of words separated by ",", "-" for none.
std::vector<Rnx::CStringT<char>> chatTextList(const std::string& v)
{
    std::vector<Rnx::CStringT<char>> list;
    if (v != "-" && !v.empty()) {
        for (const std::string& part : chatParts(v, ','))
            list.emplace_back(part);
    }
    return list;
}

// As optionalUInt32Field, but for any number type that chatNumberAs can read. T{} is just a
// starting value and is stored only once the word has been parsed.
template <class Data, class T>
ChatField<Data> optionalNumberField(const char* name, const char* form, std::optional<T> Data::*member)
{
    return {name, form, [member](const std::string& v, Data& d) {
                if (v == "-") {
                    (d.*member).reset();
                    return true;
                }
                T value{};
                if (!chatNumberAs(v, value))
                    return false;
                d.*member = value;
                return true;
            }};
}

template <class Data>
ChatField<Data> textListField(const char* name, std::vector<Rnx::CStringT<char>> Data::*member)
{
    return {name, "words separated by \",\" or -", [member](const std::string& v, Data& d) {
                d.*member = chatTextList(v);
                return true;
            }};
}

// Conversation fields; "peer" names a contact, so it is read with the messenger.
std::vector<ChatField<SimSessionData>> sessionFields(SimMessenger* messenger)
{
    using D = SimSessionData;
    // Built per call for the same reason as groupFields: the "peer" reader holds the messenger.
    // With null it checks and stores the text but makes no contact.
    return {
        flagField("group", &D::group),
        {"peer", "a contact JID or -",
         [messenger](const std::string& v, D& d) {
             d.peer = chatText(v);
             // Contacts are made only when the whole line is good: see setSessionFields.
             if (messenger && !d.peer.empty())
                 messenger->contact(d.peer);
             return true;
         }},
        numberField("unread", "an unsigned 32-bit number", &D::unread),
        optionalNumberField("unread-by-setting", "an unsigned 32-bit number or -", &D::unreadBySetting),
        {"marked", "server times separated by \",\" or -",
         [](const std::string& v, D& d) {
             // Collected aside so that one bad time refuses the list. Order and repeats are kept
             // here, while "starred" uses a set and drops both.
             std::vector<int64_t> times;
             for (const auto& word : chatTextList(v)) {
                 int64_t time = 0;
                 if (!chatNumberAs(word, time))
                     return false;
                 times.push_back(time);
             }
             d.markedUnread = std::move(times);
             return true;
         }},
        numberField("marked-result", "a signed 32-bit number", &D::markedResult),
        // Starred messages by server time; the messenger's lists and syncs read them.
        {"starred", "server times separated by \",\" or -",
         [](const std::string& v, D& d) {
             std::set<int64_t> times;
             for (const auto& word : chatTextList(v)) {
                 int64_t time = 0;
                 if (!chatNumberAs(word, time))
                     return false;
                 times.insert(time);
             }
             d.starred = std::move(times);
             return true;
         }},
        flagField("more", &D::moreMessages),
        optionalNumberField("more-at-server", "a server time or -", &D::moreAtServer),
        flagField("contain-more", &D::containMore),
        flagField("reload", &D::newForReload),
        textListField("mentioned", &D::mentioned),
        flagField("at-me", &D::atMe),
        flagField("at-all", &D::atAll),
        numberField("read-time", "a signed 64-bit number", &D::readTime),
        textField("draft", &D::draft),
        numberField("draft-time", "milliseconds since 1970", &D::draftTime),
        textField("request", &D::pageRequest),
        numberField("pre-page-status", "a signed 32-bit number", &D::prePageStatus),
        flagField("cache-fails", &D::cacheFails),
        numberField("dirty-time", "a signed 64-bit number", &D::dirtyTime),
        textListField("send-errors", &D::sendErrors),
        optionalNumberField("state", "a signed 32-bit number or -", &D::state),
        numberField("decode", "a signed 32-bit number", &D::decode),
        textField("folder", &D::folder),
        flagField("blocked", &D::blocked),
    };
}

} // namespace

// --- SimGroup -------------------------------------------------------------------------------

SimGroup::SimGroup(SimCore& core, std::string identifier) : id(std::move(identifier)), core_(core) {}

// Records a getter that takes no arguments and passes its value straight through. It returns the
// reference it was given, so callers that return by reference must pass something that outlives
// the call, such as a member of data.
template <class T>
const T& SimGroup::answer(int slot, const char* name, const T& value)
{
    core_.recorder().recordNamed(kInterface, 0, slot, name, {});
    return value;
}

const Rnx::CStringT<char>& SimGroup::GetGroupID() { return answer(0, "GetGroupID", id); }
const Rnx::CStringT<char>& SimGroup::GetGroupName() { return answer(1, "GetGroupName", data.name); }
const Rnx::CStringT<char>& SimGroup::GetGroupOwner() { return answer(2, "GetGroupOwner", data.owner); }
const std::set<Rnx::CStringT<char>>& SimGroup::GetGroupAdmins() { return answer(3, "GetGroupAdmins", data.admins); }
uint32_t SimGroup::GetBuddyCount()
{
    // A local is fine here, since the function returns by value and the copy is made before count
    // goes away.
    const auto count = static_cast<uint32_t>(data.members.size());
    return answer(4, "GetBuddyCount", count);
}
IKeloBuddy* SimGroup::GetBuddyAt(uint32_t index)
{
    core_.recorder().recordNamed(kInterface, 0, 6, "GetBuddyAt", {index});
    // An index at or past the end gives null, so a caller may walk up to the count without a
    // separate check.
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

// Works as SimGroup::answer does, under the message interface. The file methods further down
// record under kFileInterface instead, because their slots belong to another interface.
template <class T>
const T& SimMessage::answer(int slot, const char* name, const T& value)
{
    core_.recorder().recordNamed(kInterface, 0, slot, name, {});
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

// The stored flag is the opposite of the argument: 0 makes the message unread and any other value
// makes it read. The session's unread count is a separate number and does not move.
void SimMessage::SetAsRead(int32_t read)
{
    core_.recorder().recordNamed(kInterface, 0, 12, "SetAsRead", {ns::Value(int64_t{read})});
    data.unread = read == 0;
}

void SimMessage::SetAsPlayed(int32_t played)
{
    core_.recorder().recordNamed(kInterface, 0, 14, "SetAsPlayed", {ns::Value(int64_t{played})});
    data.played = played != 0;
}
const Rnx::CStringT<char>& SimMessage::GetReceiverID() { return answer(15, "GetReceiverID", data.receiver); }
const Rnx::CStringT<char>& SimMessage::GetSenderID() { return answer(16, "GetSenderID", data.sender); }
const Rnx::CStringT<char>& SimMessage::GetSenderName() { return answer(17, "GetSenderName", data.senderName); }
Rnx::Time SimMessage::GetTimeStamp()
{
    core_.recorder().recordNamed(kInterface, 0, 19, "GetTimeStamp", {});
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
// The message is its own file object, so the pointer is this same object seen through another base
// and must not be freed. A message with neither an integration nor a transfer state has no file
// interface, even when its "file" size and name are set.
IKeloFileInterface* SimMessage::GetFileInterface()
{
    core_.recorder().recordNamed(kInterface, 0, 33, "GetFileInterface", {});
    return data.integration || data.transferState ? static_cast<IKeloFileInterface*>(this) : nullptr;
}
Rnx::CStringT<char> SimMessage::GetLocalFilePath() { return answer(34, "GetLocalFilePath", data.localPath); }
Rnx::CStringT<char> SimMessage::GetPicturePreviewPath() { return answer(35, "GetPicturePreviewPath", data.previewPath); }
bool SimMessage::IsFileDownloaded() { return answer(36, "IsFileDownloaded", data.fileDownloaded); }
bool SimMessage::IsPreviewPicDownloaded() { return answer(37, "IsPreviewPicDownloaded", data.previewDownloaded); }
int32_t SimMessage::GetPreviewPicState() { return answer(38, "GetPreviewPicState", data.previewState); }

// Returns 1 and fills length when a length is set. Otherwise it returns 0 and leaves length
// untouched, so the caller must look at the result first.
int32_t SimMessage::GetAudioLength(uint32_t& length)
{
    core_.recorder().recordNamed(kInterface, 0, 39, "GetAudioLength", {});
    if (!data.audioLength)
        return 0;
    length = *data.audioLength;
    return 1;
}

int32_t SimMessage::GetVideoLength(uint32_t& length)
{
    core_.recorder().recordNamed(kInterface, 0, 40, "GetVideoLength", {});
    if (!data.videoLength)
        return 0;
    length = *data.videoLength;
    return 1;
}

// Size and name are stored as a pair and so are present together or missing together. Both out
// parameters keep their old values when 0 is returned.
int32_t SimMessage::GetFileSizeAndName(uint32_t& size, Rnx::CStringT<char>& name)
{
    core_.recorder().recordNamed(kInterface, 0, 41, "GetFileSizeAndName", {});
    if (!data.file)
        return 0;
    size = data.file->first;
    name = data.file->second;
    return 1;
}

bool SimMessage::IsFileUploaded() { return answer(42, "IsFileUploaded", data.fileUploaded); }

int32_t SimMessage::GetUploadProgress(FileUploadProgress_s& progress)
{
    core_.recorder().recordNamed(kInterface, 0, 43, "GetUploadProgress", {});
    if (!data.upload)
        return 0;
    progress = *data.upload;
    return 1;
}

bool SimMessage::GetFileIntegration(FileIntegrationInfo_s& info)
{
    core_.recorder().recordNamed(kInterface, 0, 45, "GetFileIntegration", {});
    if (!data.integration)
        return false;
    info = *data.integration;
    return true;
}

// Points into the message's own data, so the pointer stops being good when the "emoji" field is
// set again or cleared.
const MessageExtension_s* SimMessage::GetMessageExtension()
{
    core_.recorder().recordNamed(kInterface, 0, 46, "GetMessageExtension", {});
    return data.extension ? &*data.extension : nullptr;
}

bool SimMessage::IsE2EMessage() { return answer(47, "IsE2EMessage", data.e2e); }
bool SimMessage::IsStickerMessage() { return answer(51, "IsStickerMessage", data.sticker); }
bool SimMessage::IsSupportedMessage() { return answer(54, "IsSupportedMessage", data.supported); }
bool SimMessage::IsNeedTriggerUpdate() { return answer(55, "IsNeedTriggerUpdate", data.needTriggerUpdate); }
int64_t SimMessage::GetFilterType() { return answer(58, "GetFilterType", data.filterType); }

const Rnx::CStringT<char>& SimMessage::GetOwner()
{
    core_.recorder().recordNamed(kFileInterface, 0, 18, "GetOwner", {});
    return data.fileOwner;
}

int32_t SimMessage::GetFileType()
{
    core_.recorder().recordNamed(kFileInterface, 0, 19, "GetFileType", {});
    return data.fileType;
}

// An unset state reads as 0 here, so a message that has a file interface through its integration
// alone reports 0.
int32_t SimMessage::GetFileTransferState()
{
    core_.recorder().recordNamed(kFileInterface, 0, 20, "GetFileTransferState", {});
    return data.transferState.value_or(0);
}

const Rnx::CStringT<char>& SimMessage::GetFileName()
{
    core_.recorder().recordNamed(kFileInterface, 0, 21, "GetFileName", {});
    // The method returns a reference, so the empty name needs storage that outlives the call; a
    // temporary would dangle.
    static const Rnx::CStringT<char> kNone;
    return data.file ? data.file->second : kNone;
}

uint64_t SimMessage::GetTransferredSize()
{
    core_.recorder().recordNamed(kFileInterface, 0, 23, "GetTransferredSize", {});
    return data.transferredSize;
}

// There is no separate file time: the file carries the local time of its message.
int64_t SimMessage::GetFileTime()
{
    core_.recorder().recordNamed(kFileInterface, 0, 22, "GetFileTime", {});
    return data.localTime;
}

const Rnx::CStringT<char>& SimMessage::GetWebFileID()
{
    core_.recorder().recordNamed(kFileInterface, 0, 24, "GetWebFileID", {});
    return data.webFileId;
}

uint32_t SimMessage::GetFileSize()
{
    core_.recorder().recordNamed(kFileInterface, 0, 25, "GetFileSize", {});
    return data.file ? data.file->first : 0;
}

Rnx::CStringT<char> SimMessage::GetFileLocalPath()
{
    core_.recorder().recordNamed(kFileInterface, 0, 26, "GetFileLocalPath", {});
    return data.localPath;
}

Rnx::CStringT<char> SimMessage::GetFilePreviewPath()
{
    core_.recorder().recordNamed(kFileInterface, 0, 28, "GetFilePreviewPath", {});
    return data.previewPath;
}

// Transfer state 6 is a download in progress, as the message's own file
// reports it.
bool SimMessage::GetLocalFileState(bool& downloading, bool& downloaded, bool& previewDownloaded)
{
    core_.recorder().recordNamed(kFileInterface, 0, 29, "GetLocalFileState", {});
    downloading = data.transferState.value_or(0) == 6;
    downloaded = data.fileDownloaded;
    previewDownloaded = data.previewDownloaded;
    return true;
}

// Gives an empty structure when no integration is set, where GetFileIntegration on the message
// side tells the two cases apart with its result.
FileIntegrationInfo_s SimMessage::GetFileIntegrationInfo()
{
    core_.recorder().recordNamed(kFileInterface, 0, 41, "GetFileIntegrationInfo", {});
    return data.integration.value_or(FileIntegrationInfo_s{});
}

bool SimMessage::IsScreenShot()
{
    core_.recorder().recordNamed(kFileInterface, 0, 42, "IsScreenShot", {});
    return data.screenShot;
}

bool SimMessage::IsDeletePending()
{
    core_.recorder().recordNamed(kFileInterface, 0, 43, "IsDeletePending", {});
    return false;
}

// --- SimChatSession -------------------------------------------------------------------------

SimChatSession::SimChatSession(SimCore& core, std::string identifier) : id(std::move(identifier)), core_(core) {}

// Shared by the session's methods so that interface and base are written once; the arguments are
// moved into the record.
void SimChatSession::record(int slot, const char* name, ns::Array arguments)
{
    core_.recorder().recordNamed(kInterface, 0, slot, name, std::move(arguments));
}

// Finds a message or makes it at the end of the list. Three containers must change together:
// messages_ owns the object, order_ gives its place and positions_ maps it back to that place.
// created, when given, tells the caller which of the two happened.
SimMessage& SimChatSession::message(const std::string& messageId, bool* created)
{
    auto& slot = messages_[messageId];
    if (created)
        *created = !slot;
    if (!slot) {
        slot = std::make_unique<SimMessage>(core_, id, messageId);
        // Taken before the push, so the size is the index the new message is about to get.
        positions_[slot.get()] = order_.size();
        order_.push_back(slot.get());
    }
    return *slot;
}

SimMessage* SimChatSession::findMessage(const std::string& messageId)
{
    const auto it = messages_.find(messageId);
    return it == messages_.end() ? nullptr : it->second.get();
}

// Looks a message up through a cached index from guid to id. A guid can change after it was
// indexed, so a hit counts only if the message still exists and still carries that guid. On a miss
// the index is rebuilt once from the list and asked again. An empty guid means none and matches
// nothing.
SimMessage* SimChatSession::byGuid(const std::string& guid)
{
    if (guid.empty())
        return nullptr;
    auto cached = [&]() -> SimMessage* {
        const auto it = guidIndex_.find(guid);
        SimMessage* m = it == guidIndex_.end() ? nullptr : findMessage(it->second);
        return m && m->data.guid == guid ? m : nullptr;
    };
    if (SimMessage* m = cached())
        return m;
    guidIndex_.clear();
    for (SimMessage* m : order_) {
        // emplace keeps the first entry, so among messages sharing a guid a rebuild picks the one
        // listed earliest.
        if (!m->data.guid.empty())
            guidIndex_.emplace(m->data.guid, m->id);
    }
    return cached();
}

SimMessage* SimChatSession::markTarget(const std::string& key)
{
    // The marking operations name a message by its XMPP guid; an id is taken too.
    SimMessage* message = findMessage(key);
    return message ? message : byGuid(key);
}

// The same cached lookup as byGuid, keyed by server time. Zero is not skipped when indexing, so
// asking for 0 finds the earliest message whose server time is 0.
SimMessage* SimChatSession::messageAtServerTime(uint64_t serverTime)
{
    auto cached = [&]() -> SimMessage* {
        const auto it = serverTimeIndex_.find(serverTime);
        SimMessage* m = it == serverTimeIndex_.end() ? nullptr : findMessage(it->second);
        return m && m->data.serverTime == serverTime && positions_.count(m) ? m : nullptr;
    };
    if (SimMessage* m = cached())
        return m;
    serverTimeIndex_.clear();
    for (SimMessage* m : order_)
        serverTimeIndex_.emplace(m->data.serverTime, m->id);
    return cached();
}

// Takes a message out of the list and parks it in deleted_, so pointers and references the client
// still holds remain valid. The cached indexes need no update, as their lookups check each hit
// against messages_.
void SimChatSession::unlist(SimMessage& message)
{
    const auto at = positions_.find(&message);
    if (at == positions_.end())
        return;
    // The position is used before its entry is erased. Later messages then move down by one, so
    // the positions are written again: after removing index 1 of four, the old 2 and 3 become 1
    // and 2.
    order_.erase(order_.begin() + std::ptrdiff_t(at->second));
    positions_.erase(at);
    for (size_t i = 0; i < order_.size(); ++i)
        positions_[order_[i]] = i;
    const auto owned = messages_.find(std::string(message.id));
    deleted_.push_back(std::move(owned->second));
    messages_.erase(owned);
}

// The bulk form of unlist: ownership of all listed messages moves to deleted_ first, and the order
// is emptied afterwards, since the loop still walks it.
void SimChatSession::clearMessages()
{
    for (SimMessage* m : order_) {
        auto owned = messages_.find(std::string(m->id));
        deleted_.push_back(std::move(owned->second));
        messages_.erase(owned);
    }
    order_.clear();
    positions_.clear();
}

const Rnx::CStringT<char>& SimChatSession::GetSessionID()
{
    record(0, "GetSessionID");
    return id;
}

bool SimChatSession::IsGroup()
{
    record(1, "IsGroup");
    return data.group;
}

// A group has no single partner and gives null. The contact is looked up and not made, so a peer
// unknown to the messenger gives null as well.
IKeloBuddy* SimChatSession::GetSessionBuddy()
{
    record(2, "GetSessionBuddy");
    return data.group || data.peer.empty() ? nullptr : core_.messenger().findContact(data.peer);
}

IKeloMessage* SimChatSession::GetLastMessage()
{
    record(4, "GetLastMessage");
    return order_.empty() ? nullptr : order_.back();
}

// Walks back from the newest message and stops at the first of type 0. Null means no such message
// is listed.
IKeloMessage* SimChatSession::GetLastTextMessage()
{
    record(5, "GetLastTextMessage");
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if ((*it)->data.type == 0)
            return *it;
    }
    return nullptr;
}

uint32_t SimChatSession::GetMessageCount()
{
    record(6, "GetMessageCount");
    return uint32_t(order_.size());
}

uint32_t SimChatSession::GetUnreadMessageCount()
{
    record(7, "GetUnreadMessageCount");
    return data.unread;
}

// Falls back to the plain unread count while no count of its own is set, so both getters agree by
// default.
uint32_t SimChatSession::GetUnreadMessageCountBySetting()
{
    record(8, "GetUnreadMessageCountBySetting");
    return data.unreadBySetting.value_or(data.unread);
}

// The count by setting is cleared too; if it stayed set, its getter would go on reporting the old
// number after the plain count had dropped to 0.
void SimChatSession::CleanUnreadMessageCount()
{
    record(9, "CleanUnreadMessageCount");
    data.unread = 0;
    data.unreadBySetting.reset();
}

bool SimChatSession::HasMoreMessages()
{
    record(10, "HasMoreMessages");
    return data.moreMessages;
}

bool SimChatSession::HasMoreMessagesAtServerSide(int64_t& serverTime)
{
    record(11, "HasMoreMessagesAtServerSide");
    if (!data.moreAtServer)
        return false;
    serverTime = *data.moreAtServer;
    return true;
}

// The list is replaced even when there is nothing to report, and the result says whether it holds
// anything.
int32_t SimChatSession::GetMentionedList(std::vector<Rnx::CStringT<char>>& ids)
{
    record(15, "GetMentionedList");
    ids = data.mentioned;
    return ids.empty() ? 0 : 1;
}

bool SimChatSession::HasUnreadMessageAtMe()
{
    record(16, "HasUnreadMessageAtMe");
    return data.atMe;
}

bool SimChatSession::HasUnreadMessageAtAll()
{
    record(17, "HasUnreadMessageAtAll");
    return data.atAll;
}

IKeloMessage* SimChatSession::GetMessageByServerSideTime(uint64_t serverTime)
{
    record(24, "GetMessageByServerSideTime", {ns::Value(serverTime)});
    return messageAtServerTime(serverTime);
}

// Pages backwards from the newest message: first counts from the end and the result runs from
// newer to older. With five messages, first 1 and count 2 give indexes 3 and 2. When the cache is
// set to fail, the list comes back empty and dirtyTime is left alone.
int32_t SimChatSession::GetMessagesFromCache(std::vector<IKeloMessage*>& messages, uint32_t first, uint32_t count,
                                             int32_t reserved, int64_t& dirtyTime)
{
    record(25, "GetMessagesFromCache",
           {ns::Value(uint64_t{first}), ns::Value(uint64_t{count}), ns::Value(int64_t{reserved})});
    messages.clear();
    if (data.cacheFails)
        return 0;
    dirtyTime = data.dirtyTime;
    // first is widened before the addition so that, where size_t is 64 bits, a large first plus
    // count does not wrap round at 32 bits and end the loop early.
    for (size_t i = first; i < order_.size() && i < size_t(first) + count; ++i)
        messages.push_back(order_[order_.size() - 1 - i]);
    return 1;
}

void SimChatSession::CheckAutoDownloadForMessage(const Rnx::CStringT<char>& messageId)
{
    record(26, "CheckAutoDownloadForMessage", {chatTextValue(messageId)});
}

int64_t SimChatSession::GetReadedMessageTime()
{
    record(27, "GetReadedMessageTime");
    return data.readTime;
}

// Success means just that the message is known by its id; its state is not changed, so a resend
// leaves a pending message pending until its fields are set.
bool SimChatSession::ResendPendingMessage(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& placeholder)
{
    record(28, "ResendPendingMessage", {chatTextValue(messageId), chatTextValue(placeholder)});
    return findMessage(messageId) != nullptr;
}

bool SimChatSession::ResendPendingGiphyMessage(const Rnx::CStringT<char>& messageId)
{
    record(29, "ResendPendingGiphyMessage", {chatTextValue(messageId)});
    return findMessage(messageId) != nullptr;
}

bool SimChatSession::ResendPendingE2EImageMessage(const Rnx::CStringT<char>& messageId,
                                                  const Rnx::CStringT<char>& placeholder,
                                                  const E2EImagePreview_s& preview)
{
    // Of the preview, the record holds whether there is data, its length and its picture kind, but
    // not the bytes.
    record(30, "ResendPendingE2EImageMessage",
           {chatTextValue(messageId), chatTextValue(placeholder), ns::Value(preview.pData != nullptr),
            ns::Value(uint64_t{preview.nLength}), ns::Value(uint64_t{preview.nPictureKind})});
    return findMessage(messageId) != nullptr;
}

// True means the message was found, even when there is nothing to write. The path and the
// downloaded flag change only if content is filed under the message's web file id, a target path
// was given and the stream is still good after the write.
bool SimChatSession::DownloadFileForMessage(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& path)
{
    record(31, "DownloadFileForMessage", {chatTextValue(messageId), chatTextValue(path)});
    SimMessage* message = findMessage(messageId);
    if (!message)
        return false;
    // What the web serves under the file's id lands at the path at once, as a
    // download that has finished by the time its result comes.
    const auto& contents = core_.messenger().webContents;
    const std::string target(path);
    if (const auto content = contents.find(std::string(message->data.webFileId));
        !target.empty() && !message->data.webFileId.IsEmpty() && content != contents.end()) {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(content->second.data(), std::streamsize(content->second.size()));
        if (out.good()) {
            message->data.localPath = path;
            message->data.fileDownloaded = true;
        }
    }
    return true;
}

void SimChatSession::SetInputStatus(uint32_t status)
{
    record(32, "SetInputStatus", {ns::Value(uint64_t{status})});
}

// Reports whether a message carries this guid and leaves it in the list; a message id is not
// accepted in its place.
bool SimChatSession::RevokeMessageByXMPPGuid(const Rnx::CStringT<char>& guid, int32_t reserved)
{
    record(33, "RevokeMessageByXMPPGuid", {chatTextValue(guid), ns::Value(int64_t{reserved})});
    return byGuid(guid) != nullptr;
}

// The call is recorded before the lookup, so a refused edit shows up too. The message is found by
// guid alone. Body, mentioned people and the mention of everyone are all replaced, so an edit with
// an empty list clears the earlier mentions.
bool SimChatSession::EditMessage(const EditMessageInfo_s& edit)
{
    ns::Array atList;
    for (const auto& jid : edit.atList)
        atList.push_back(chatTextValue(jid));
    record(34, "EditMessage",
           {chatTextValue(edit.strGuid), chatTextValue(edit.strBody), ns::Value(edit.pEmojiInfo != nullptr),
            ns::Value(std::move(atList)), ns::Value(int64_t{edit.nAtAll}), chatTextValue(edit.strSessionID),
            chatTextValue(edit.strReserved), ns::Value(edit.nReserved)});
    SimMessage* message = byGuid(edit.strGuid);
    if (!message)
        return false;
    // An accepted edit takes its emoji list.
    if (edit.pEmojiInfo)
        (void)core_.messenger().takeEmojiInfoList(edit.pEmojiInfo);
    message->data.body = edit.strBody;
    message->data.atList = edit.atList;
    message->data.atEveryone = edit.nAtAll != 0;
    return true;
}

// Unlike GetMessagesFromCache, this lists ids from older to newer. With ten messages and a count
// of 3 it returns those at 7, 8 and 9.
bool SimChatSession::GetNewestMessagesPage(std::vector<Rnx::CStringT<char>>& ids, Rnx::CStringT<char>& requestId,
                                           int32_t& inOut, uint32_t count)
{
    record(35, "GetNewestMessagesPage", {ns::Value(int64_t{inOut}), ns::Value(uint64_t{count})});
    ids.clear();
    // Compared before subtracting, because the sizes are unsigned and a count above the list's
    // size would wrap to a huge start.
    const size_t from = order_.size() > count ? order_.size() - count : 0;
    for (size_t i = from; i < order_.size(); ++i)
        ids.push_back(order_[i]->id);
    requestId = data.pageRequest;
    return true;
}

// Returns up to count ids that stand just before the named message, oldest first and without that
// message. If it stands at 5 and count is 2, the result is 3 and 4; for the first message the list
// is empty but the call still succeeds.
bool SimChatSession::GetPrePageMessages(const Rnx::CStringT<char>& messageId, std::vector<Rnx::CStringT<char>>& ids,
                                        Rnx::CStringT<char>& requestId, int32_t& status, uint32_t count)
{
    record(37, "GetPrePageMessages", {chatTextValue(messageId), ns::Value(uint64_t{count})});
    ids.clear();
    // Set before the lookup, so the caller receives the request id and status even when the
    // message is unknown and the result is false.
    requestId = data.pageRequest;
    status = data.prePageStatus;
    // The list names the oldest message it holds by its XMPP guid.
    SimMessage* message = markTarget(messageId);
    if (!message)
        return false;
    const size_t end = positions_[message];
    for (size_t i = end > count ? end - count : 0; i < end; ++i)
        ids.push_back(order_[i]->id);
    return true;
}

// An empty id means the whole conversation and succeeds even when the list is already empty. A
// named message is removed by id, not by guid.
bool SimChatSession::DeleteMessage(const Rnx::CStringT<char>& messageId)
{
    record(40, "DeleteMessage", {chatTextValue(messageId)});
    if (messageId.empty()) {
        clearMessages();
        return true;
    }
    SimMessage* message = findMessage(messageId);
    if (message)
        unlist(*message);
    return message != nullptr;
}

// An empty id has no special meaning here, unlike in DeleteMessage. localOnly is recorded and does
// not change what is removed.
bool SimChatSession::DeleteLocalMessage(const Rnx::CStringT<char>& messageId, int32_t localOnly)
{
    record(41, "DeleteLocalMessage", {chatTextValue(messageId), ns::Value(int64_t{localOnly})});
    SimMessage* message = findMessage(messageId);
    if (message)
        unlist(*message);
    return message != nullptr;
}

// Counts from the oldest message, the opposite direction to first in GetMessagesFromCache.
IKeloMessage* SimChatSession::GetMessageByIndex(uint32_t index)
{
    record(43, "GetMessageByIndex", {ns::Value(uint64_t{index})});
    return index < order_.size() ? order_[index] : nullptr;
}

IKeloMessage* SimChatSession::GetMessageByID(const Rnx::CStringT<char>& messageId)
{
    record(44, "GetMessageByID", {chatTextValue(messageId)});
    return findMessage(messageId);
}

IKeloMessage* SimChatSession::GetMessageByXMPPGuid(const Rnx::CStringT<char>& guid)
{
    record(45, "GetMessageByXMPPGuid", {chatTextValue(guid)});
    return byGuid(guid);
}

// A negative time is turned away before the cast, which would make it a huge unsigned number.
// exact is recorded only; the lookup matches the time exactly in either case.
IKeloMessage* SimChatSession::GetMessageByServerTime(int64_t serverTime, int32_t exact)
{
    record(46, "GetMessageByServerTime", {ns::Value(serverTime), ns::Value(int64_t{exact})});
    return serverTime < 0 ? nullptr : messageAtServerTime(uint64_t(serverTime));
}

bool SimChatSession::ContianMoreMessages()
{
    record(48, "ContianMoreMessages");
    return data.containMore;
}

void SimChatSession::ClearSyncedFlag()
{
    record(50, "ClearSyncedFlag");
}

bool SimChatSession::HasAnyNewMessagesForReload()
{
    record(53, "HasAnyNewMessagesForReload");
    return data.newForReload;
}

// Text and time of a draft are stored apart, so setting the text leaves the old time until
// SetDraftTime is called.
void SimChatSession::SetDraft(const Rnx::CStringT<char>& text)
{
    record(54, "SetDraft", {chatTextValue(text)});
    data.draft = text;
}

void SimChatSession::GetDraft(Rnx::CStringT<char>& text)
{
    record(55, "GetDraft");
    text = data.draft;
}

void SimChatSession::SetDraftTime(const Rnx::Time& time)
{
    record(56, "SetDraftTime", {ns::Value(time.GetValue())});
    data.draftTime = time.GetValue();
}

void SimChatSession::GetDraftTime(Rnx::Time& time)
{
    record(57, "GetDraftTime");
    time = Rnx::Time(data.draftTime);
}

// Adds a real message to the end of the list, with the user's own account as sender. The number
// comes from a counter shared with SearchMarkUnreadMessageCtx, so after "addon-1" the next search
// is "mark-search-2".
int32_t SimChatSession::SendAddonMessage(const Rnx::CStringT<char>& text, Rnx::CStringT<char>& messageId,
                                         const Rnx::CStringT<char>& jid)
{
    record(58, "SendAddonMessage", {chatTextValue(text), chatTextValue(jid)});
    const std::string made = "addon-" + std::to_string(++requests_);
    SimMessage& sent = message(made);
    sent.data.body = text;
    sent.data.sender = core_.messenger().myself().jid;
    messageId = made;
    return 1;
}

// Marks are kept as server times, not ids, so messages with the same server time share one mark.
// Fails for an unknown message or one already marked. The test goes through the public
// IsMessageMarkUnread, so marking a known message leaves two records, slot 60 and then slot 67.
bool SimChatSession::MarkMessageAsUnread(const Rnx::CStringT<char>& messageId)
{
    record(60, "MarkMessageAsUnread", {chatTextValue(messageId)});
    SimMessage* message = markTarget(messageId);
    if (!message || IsMessageMarkUnread(messageId))
        return false;
    data.markedUnread.push_back(int64_t(message->data.serverTime));
    return true;
}

bool SimChatSession::UnmarkUnreadMessage(const Rnx::CStringT<char>& messageId)
{
    record(61, "UnmarkUnreadMessage", {chatTextValue(messageId)});
    SimMessage* message = markTarget(messageId);
    const int64_t time = message ? int64_t(message->data.serverTime) : -1;
    // The -1 above is never searched for, because an unknown message ends the expression first.
    // std::erase removes repeats of the time as well, and the result says whether anything went.
    return message && std::erase(data.markedUnread, time) > 0;
}

// Works on the time alone, so a mark can be lifted even if no listed message has that time. A null
// pointer is recorded as an empty value and gives false.
bool SimChatSession::UnmarkUnreadMessageBySvrTime(const int64_t* serverTime)
{
    record(63, "UnmarkUnreadMessageBySvrTime", {serverTime ? ns::Value(*serverTime) : ns::Value()});
    return serverTime && std::erase(data.markedUnread, *serverTime) > 0;
}

bool SimChatSession::ClearAllMarkedUnreadMessage()
{
    record(64, "ClearAllMarkedUnreadMessage");
    // Remembered before the clear, so the result tells whether there was something to remove.
    const bool any = !data.markedUnread.empty();
    data.markedUnread.clear();
    return any;
}

// The result is set by its own field and does not depend on the list, so a failing code can come
// with times filled in.
int32_t SimChatSession::GetMarkedUnreadMessages(std::vector<int64_t>& serverTimes)
{
    record(66, "GetMarkedUnreadMessages");
    serverTimes = data.markedUnread;
    return data.markedResult;
}

bool SimChatSession::IsMessageMarkUnread(const Rnx::CStringT<char>& messageId)
{
    record(67, "IsMessageMarkUnread", {chatTextValue(messageId)});
    SimMessage* message = markTarget(messageId);
    if (!message)
        return false;
    const int64_t time = int64_t(message->data.serverTime);
    return std::find(data.markedUnread.begin(), data.markedUnread.end(), time) != data.markedUnread.end();
}

// Hands out a fresh request id and finds nothing itself; the results have to be delivered
// separately under that id.
bool SimChatSession::SearchMarkUnreadMessageCtx(int64_t timeStamp, int32_t direction, uint32_t maxNumber,
                                                Rnx::CStringT<char>& requestId)
{
    record(68, "SearchMarkUnreadMessageCtx",
           {ns::Value(timeStamp), ns::Value(int64_t{direction}), ns::Value(uint64_t{maxNumber})});
    requestId = "mark-search-" + std::to_string(++requests_);
    return true;
}

void SimChatSession::CancelMessagesRequest(const Rnx::CStringT<char>& requestId)
{
    record(69, "CancelMessagesRequest", {chatTextValue(requestId)});
}

int32_t SimChatSession::HasUnreadMark()
{
    record(65, "HasUnreadMark");
    return data.markedUnread.empty() ? 0 : 1;
}

bool SimChatSession::StarMessage(int64_t serverTime)
{
    record(71, "StarMessage", {ns::Value(serverTime)});
    // The checks run left to right: a negative time is refused before the cast, the message must
    // be listed, and insert then reports false for one already starred. Nothing is stored unless
    // the first two hold.
    return serverTime >= 0 && messageAtServerTime(uint64_t(serverTime)) && data.starred.insert(serverTime).second;
}

// Needs no listed message, so a star can be removed after its message has been deleted.
bool SimChatSession::UnstarMessage(int64_t serverTime)
{
    record(72, "UnstarMessage", {ns::Value(serverTime)});
    return data.starred.erase(serverTime) > 0;
}

uint32_t SimChatSession::GetLastMatchScore()
{
    record(73, "GetLastMatchScore");
    return lastMatchScore;
}

// --- The older instant-message session ------------------------------------------------------

Rnx::CStringT<char> SimIMSession::GetSessionName()
{
    core_.recorder().recordNamed(kInterface, 0, 0, "GetSessionName", {});
    return name;
}

int32_t SimIMSession::GetMessageCount()
{
    core_.recorder().recordNamed(kInterface, 0, 1, "GetMessageCount", {});
    return int32_t(messages.size());
}

ISCVIMMessage* SimIMSession::GetMessageAt(uint32_t index)
{
    core_.recorder().recordNamed(kInterface, 0, 2, "GetMessageAt", {ns::Value(uint64_t{index})});
    return index < messages.size() ? messages[index].get() : nullptr;
}

// Counted from the messages on each call, unlike the newer session, whose unread count is a stored
// number of its own.
int32_t SimIMSession::GetUnreadMessageCount()
{
    core_.recorder().recordNamed(kInterface, 0, 3, "GetUnreadMessageCount", {});
    return int32_t(std::count_if(messages.begin(), messages.end(), [](const auto& m) { return m->unread; }));
}

// --- The member reader and the unsupported-message service ----------------------------------

void SimGroupMemberReader::ReadMembers(const Rnx::CStringT<char>& groupId)
{
    core_.recorder().recordNamed(kInterface, 0, 3, "ReadMembers", {chatTextValue(groupId)});
}

void SimGroupMemberReader::SyncMembers(const Rnx::CStringT<char>& groupId)
{
    core_.recorder().recordNamed(kInterface, 0, 5, "SyncMembers", {chatTextValue(groupId)});
}

// The answer comes from the group's "need-read" field; an unknown group gives 0, the same as a
// group that needs nothing.
int32_t SimGroupMemberReader::NeedReadMembers(const Rnx::CStringT<char>& groupId)
{
    core_.recorder().recordNamed(kInterface, 0, 6, "NeedReadMembers", {chatTextValue(groupId)});
    SimGroup* group = core_.messenger().findGroup(groupId);
    return group ? group->data.needRead : 0;
}

int32_t SimGroupMemberReader::NeedSyncMembers(const Rnx::CStringT<char>& groupId)
{
    core_.recorder().recordNamed(kInterface, 0, 7, "NeedSyncMembers", {chatTextValue(groupId)});
    SimGroup* group = core_.messenger().findGroup(groupId);
    return group ? group->data.needSync : 0;
}

// One sink at a time: a later registration replaces the earlier one, and registering null removes
// it.
void SimGroupMemberReader::RegisterUISink(ns_kelo_messager::AsynReadGroupMemberUICallback* sink)
{
    core_.recorder().recordNamed(kInterface, 0, 2, "RegisterUISink", {sinkValue(sink, "AsynReadGroupMemberUICallback")});
    sink_ = sink;
}

void SimUnsupportMessageService::RegisterUISink(ns_unsupport_message::UnsupportMessageUICallBack* sink)
{
    core_.recorder().recordNamed(kInterface, 0, 3, "RegisterUISink", {sinkValue(sink, "UnsupportMessageUICallBack")});
    sink_ = sink;
}

bool SimUnsupportMessageService::SearchUnsupportMessage(const Rnx::CStringT<char>& sessionId,
                                                        const Rnx::CStringT<char>& serverTime,
                                                        Rnx::CStringT<char>& requestId)
{
    // Both texts are recorded as given, before the time is parsed, so a malformed time can still
    // be seen in the record.
    core_.recorder().record(
        {kInterface, 0, 2, "SearchUnsupportMessage", {chatTextValue(sessionId), chatTextValue(serverTime)}});
    SimChatSession* session = core_.messenger().findSession(sessionId);
    uint64_t time = 0;
    int64_t ignored = 0;
    // The time arrives as text and must be a whole unsigned 64-bit number; the high bound is the
    // largest such value. With a low bound of 0 the signed result is of no use here. The message
    // must also be listed in the session, or no request id is made.
    if (!session || !chatNumber(serverTime, 0, 18446744073709551615.0L, ignored, time) ||
        !session->messageAtServerTime(time))
        return false;
    requestId = "unsupported-" + std::to_string(++requests_);
    return true;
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

// Starts from an empty group, so pairs can be checked before any group exists; the filled data is
// thrown away.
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

// One pass is enough, because the message readers touch nothing but the copy that applyChatFields
// works on.
bool setMessageFields(SimMessage& message, const std::vector<std::pair<std::string, std::string>>& pairs,
                      std::string& error)
{
    return applyChatFields(messageFields(), message.data, pairs, "message", messageFieldNames(), error);
}

// Rewrites the pairs in place and so must run before they are applied. With the folder "/data",
// "pic.png" becomes "/data/pic.png"; an absolute path, an empty value or an unset folder leaves
// the pair as it is.
void resolveMessageLocalPath(const SimCore& core, std::vector<std::pair<std::string, std::string>>& pairs)
{
    for (auto& [field, value] : pairs) {
        if (field == "local-path" && !value.empty() && value[0] != '/' && !core.fileFolder().empty())
            value = core.fileFolder() + "/" + value;
    }
}

bool checkSessionFields(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error)
{
    SimSessionData check;
    return applyChatFields(sessionFields(nullptr), check, pairs, "session", sessionFieldNames(), error);
}

bool setSessionFields(SimCore& core, SimChatSession& session,
                      const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error)
{
    // Checked first with no messenger, so a bad pair neither makes a contact for "peer" nor
    // reports send errors to the messenger.
    if (!checkSessionFields(pairs, error))
        return false;
    // The messenger is told before the new values are applied, so during that call the session
    // still holds its earlier send errors. It is told once for each "send-errors" pair.
    for (const auto& pair : pairs)
        if (pair.first == "send-errors")
            core.messenger().noteSendErrors(session);
    return applyChatFields(sessionFields(&core.messenger()), session.data, pairs, "session", sessionFieldNames(),
                           error);
}

// Only the names are read from the table, so a null messenger is enough.
std::string sessionFieldNames()
{
    return chatFieldNames(sessionFields(nullptr));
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
