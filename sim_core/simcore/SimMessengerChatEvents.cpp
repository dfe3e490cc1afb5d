// The simulated core's messaging lines about conversations, messages and
// calls, and the "im-callback" slots they fire (SimMessengerEvents.h lists
// them). Records are written as FIELD=VALUE words; a bad line fails with a
// reason and changes nothing.
#include "simcore/SimMessengerCallbackSlots.h"

#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include "core/IKeloMessengerUI.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>

namespace simcore {

namespace {

using namespace imwords;
using Words = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using ns_kelo_messager::IKeloMessengerUI;
using CoreText = Rnx::CStringT<char>;

// --- Records from FIELD=VALUE words ---------------------------------------------------------

template <class Record>
using Setter = std::function<bool(Record&, const std::string& value, std::string& error)>;
// Rows stay in the order written, which is also the order fieldNames() prints them in usage and
// error texts. Lookup in readRecord() is a linear scan by exact name, and the first match wins.
template <class Record>
using FieldTable = std::vector<std::pair<std::string, Setter<Record>>>;

// Takes the member as a pointer so that one setter body serves any record type. It cannot fail,
// and "-" clears the field, which is how a line writes an empty text.
template <class Record>
Setter<Record> textOf(CoreText Record::*member)
{
    return [member](Record& r, const std::string& v, std::string&) {
        r.*member = CoreText(textWord(v));
        return true;
    };
}

// Parses straight into the member, so the range check and the error text are those of readInt32().
template <class Record>
Setter<Record> int32Of(int32_t Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) { return readInt32(v, r.*member, error); };
}

template <class Record>
Setter<Record> int64Of(int64_t Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) { return readInt64(v, r.*member, error); };
}

// Reads through the signed reader, so the largest value a line can give is 9223372036854775807,
// not the full unsigned range.
template <class Record>
Setter<Record> uint64Of(uint64_t Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) {
        int64_t value = 0;
        if (!readInt64(v, value, error))
            return false;
        // Without this test the cast below would wrap: -1 would become 18446744073709551615
        // instead of being refused.
        if (value < 0) {
            error = "not an unsigned number: " + v;
            return false;
        }
        r.*member = uint64_t(value);
        return true;
    };
}

// The word is a whole count of milliseconds, passed unchanged to Rnx::Time; date texts are not
// understood.
template <class Record>
Setter<Record> timeOf(Rnx::Time Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) {
        int64_t milliseconds = 0;
        if (!readInt64(v, milliseconds, error))
            return false;
        r.*member = Rnx::Time(milliseconds);
        return true;
    };
}

// Exactly four words are accepted and case matters, so "Yes" or "true" fails. On failure value
// keeps what it held.
bool readFlag(const std::string& word, bool& value, std::string& error)
{
    if (word == "1" || word == "yes")
        value = true;
    else if (word == "0" || word == "no")
        value = false;
    else {
        error = "a flag is 1, 0, yes or no, not " + word;
        return false;
    }
    return true;
}

template <class Record>
Setter<Record> flagOf(bool Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) { return readFlag(v, r.*member, error); };
}

// Ids separated by ","; "-" alone or nothing is no id, "-" in a list an
// empty one.
template <class List>
List idList(const std::string& value)
{
    List ids;
    // Handled before the loop, because the loop pushes at least one entry: an empty value would
    // otherwise give a list of one id instead of none.
    if (value.empty() || value == "-")
        return ids;
    size_t start = 0;
    // Each round takes the piece up to the next comma, and the last round takes the rest. "a,-,b"
    // gives three ids: "a", an empty one and "b". After a trailing comma start equals the length,
    // which substr() still accepts, so "a," yields a second entry made from an empty piece.
    while (true) {
        const size_t comma = value.find(',', start);
        ids.push_back(
            CoreText(textWord(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start))));
        if (comma == std::string::npos)
            return ids;
        start = comma + 1;
    }
}

// List is deduced from the member, so the same setter fits any container of CoreText that has
// push_back. The value replaces the whole list rather than adding to it.
template <class Record, class List>
Setter<Record> listOf(List Record::*member)
{
    return [member](Record& r, const std::string& v, std::string&) {
        r.*member = idList<List>(v);
        return true;
    };
}

// Joins the names with ", " in table order. Usage texts and the "no field" error both come from
// here, so a new table row shows up in them without further edits.
template <class Record>
std::string fieldNames(const FieldTable<Record>& table)
{
    std::string names;
    for (const auto& [name, setter] : table)
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

// Fills record from the FIELD=VALUE words from index first on.
template <class Record>
bool readRecord(const FieldTable<Record>& table, const Words& words, size_t first, Record& record,
                std::string& error)
{
    // All words are split into pairs before the first setter runs, so a malformed word leaves
    // record untouched. A later unknown field or bad value does not: the fields before it are
    // already set. Callers therefore fill a local record and drop it when this returns false.
    Pairs pairs;
    if (!readPairs(words, first, pairs, error))
        return false;
    // Setters run in word order on top of whatever the record already holds. Callers that fill
    // fields from positional words first rely on that, and a matching FIELD=VALUE then overrides
    // them.
    for (const auto& pair : pairs) {
        const std::string& field = pair.first;
        const std::string& value = pair.second;
        const auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.first == field; });
        if (row == table.end()) {
            error = "no field \"" + field + "\" (fields: " + fieldNames(table) + ")";
            return false;
        }
        if (!row->second(record, value, error))
            return false;
    }
    return true;
}

using ns_kelo_messager::EditMessageResult_s;
using ns_kelo_messager::FileIntegrationShareInfo_s;
using ns_kelo_messager::GiphyInfoResult_s;
using ns_kelo_messager::HistoryMessagesResult_s;
using ns_kelo_messager::IMCallMessage_s;
using ns_kelo_messager::RecallMessageInfo_s;

// Shared by slots 79 and 80 and the im-call line, so a row added here is accepted by all three.
// The table is a function-local static, built on first use, which keeps it independent of the
// initialisation order of other globals.
const FieldTable<IMCallMessage_s>& callFields()
{
    using R = IMCallMessage_s;
    static const FieldTable<R> table = {
        {"peer", textOf(&R::strPeerID)},
        {"session", textOf(&R::strSessionID)},
        {"second-session", textOf(&R::strSecondSession)},
        {"candidate", textOf(&R::strSessionCandidate)},
        {"type", int32Of(&R::nMsgType)},
        {"call", textOf(&R::strCallID)},
        {"time", timeOf(&R::time)},
        {"server-time", uint64Of(&R::nServerSideTime)},
        {"prev-time", uint64Of(&R::nPrevMsgTime)},
        {"meeting", int64Of(&R::nMeetingNumber)},
        {"flag", int32Of(&R::nFlag)},
    };
    return table;
}

// Used by slot 120 and by "im-history page". "first" takes a flag word, and "ids" a
// comma-separated list such as ids=m1,m2.
const FieldTable<HistoryMessagesResult_s>& historyFields()
{
    using R = HistoryMessagesResult_s;
    static const FieldTable<R> table = {
        {"result", int32Of(&R::nResult)},       {"request", textOf(&R::strRequestID)},
        {"session", textOf(&R::strSessionID)},  {"first", flagOf(&R::bFirstPage)},
        {"ids", listOf(&R::messageIDs)},
    };
    return table;
}

// "time" is a plain signed number here, while the field of that name in callFields() is an
// Rnx::Time. The flag that goes with a recall is not part of the record, so slot 130 and im-recall
// read it separately.
const FieldTable<RecallMessageInfo_s>& recallFields()
{
    using R = RecallMessageInfo_s;
    static const FieldTable<R> table = {
        {"deleter", textOf(&R::strDeleterID)}, {"sender", textOf(&R::strSenderID)},
        {"kind", int32Of(&R::nKind)},          {"session", textOf(&R::strSessionID)},
        {"guid", textOf(&R::strXMPPGuid)},     {"time", int64Of(&R::nTimeMs)},
        {"msg", textOf(&R::strMessageID)},     {"server-time", uint64Of(&R::nServerSideTime)},
        {"prev-time", uint64Of(&R::nPrevMsgTime)},
    };
    return table;
}

// There is no session field: slot 156 takes the session as its first word and hands it to the sink
// beside the record.
const FieldTable<FileIntegrationShareInfo_s>& shareFields()
{
    using R = FileIntegrationShareInfo_s;
    static const FieldTable<R> table = {
        {"type", int32Of(&R::nType)},
        {"file", textOf(&R::strFileID)},
        {"preview", textOf(&R::strPreviewUrl)},
        {"download", textOf(&R::strDownloadUrl)},
        {"thumbnail", textOf(&R::strThumbnailUrl)},
        {"name", textOf(&R::strFileName)},
        {"size", int64Of(&R::nFileSize)},
    };
    return table;
}

// These fields are independent of slot 82's two leading words; nothing copies SESSION or SENDER
// into the record.
const FieldTable<InvitationItem>& invitationFields()
{
    using R = InvitationItem;
    static const FieldTable<R> table = {
        {"sender", textOf(&R::strSenderJID)},
        {"receiver", textOf(&R::strReceiverJID)},
        {"meeting-id", textOf(&R::strMeetingID)},
        {"meeting", int64Of(&R::nMeetingNumber)},
        {"name", textOf(&R::strSenderUserName)},
    };
    return table;
}

// --- The callback slots ---------------------------------------------------------------------

std::set<CoreText> idSet(const Words& words, size_t first)
{
    // Repeated ids collapse into one and the order of the words is lost. Each word is one id,
    // without the comma splitting idList() does. When first equals the number of words the set is
    // empty.
    std::set<CoreText> ids;
    for (size_t i = first; i < words.size(); ++i)
        ids.insert(CoreText(textWord(words[i])));
    return ids;
}

// Unlike idSet(), keeps the order of the words and any duplicates.
std::vector<CoreText> idVector(const Words& words, size_t first)
{
    std::vector<CoreText> ids;
    for (size_t i = first; i < words.size(); ++i)
        ids.emplace_back(textWord(words[i]));
    return ids;
}

// The index is not checked. Slot functions may use it only for positions covered by their slot's
// arguments count, so whoever calls fire has to compare the number of words with that count first.
CoreText word(const Words& words, size_t i)
{
    return CoreText(textWord(words[i]));
}

// The sink's result is dropped by the comma operator and the slot reports success, since with no
// words to read nothing can fail. The lambdas capture nothing, which lets them convert to the
// plain function pointer that fire holds.
#define SIM_CHAT_PLAIN_SLOT(n, call) \
    {n, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.call(), true; }}
#define SIM_CHAT_ID_SLOT(n, call) \
    {n, "ID", 1, [](IKeloMessengerUI& s, const Words& w, std::string&) { return s.call(word(w, 0)), true; }}

// Everything is read before the sink is called, so a bad RESULT or pair reports nothing. The words
// "r1 0 s1=a,b s2=-" give request "r1", result 0 and a map with "s1" holding two ids and "s2"
// holding none.
bool fireStarSync(IKeloMessengerUI& s, const Words& w, std::string& error)
{
    int32_t result = 0;
    if (!readInt32(w[1], result, error))
        return false;
    std::map<CoreText, std::vector<CoreText>> messages;
    Pairs pairs;
    if (!readPairs(w, 2, pairs, error))
        return false;
    // Assignment rather than appending: if two pairs name the same session, the later list
    // replaces the earlier one.
    for (const auto& [session, ids] : pairs)
        messages[CoreText(textWord(session))] = idList<std::vector<CoreText>>(ids);
    s.OnStarMessagesSynced(word(w, 0), result, messages);
    return true;
}

// The sink method is a template argument rather than a parameter, so each instantiation has
// exactly the signature fire needs. Slots 79 and 80 share this body and differ only in the method
// called.
template <void (IKeloMessengerUI::*Call)(const IMCallMessage_s&)>
bool fireCall(IKeloMessengerUI& s, const Words& w, std::string& error)
{
    IMCallMessage_s call;
    if (!readRecord(callFields(), w, 0, call, error))
        return false;
    (s.*Call)(call);
    return true;
}

// The extra search parameter keeps this from being stored in a slot directly, so slots 137 and 138
// wrap it in lambdas that fix it to false and true. Words 0 and 1 must exist; those from index 2
// on become the ids, possibly none.
bool fireGiphyInfo(IKeloMessengerUI& s, const Words& w, std::string& error, bool search)
{
    GiphyInfoResult_s result;
    if (!readInt32(w[0], result.nResult, error))
        return false;
    result.strRequestID = word(w, 1);
    for (size_t i = 2; i < w.size(); ++i)
        result.giphyIDs.push_back(word(w, i));
    if (search)
        s.OnGiphySearchBack(result);
    else
        s.OnGiphyInfoGot(result);
    return true;
}

// For a slot with more set, the number is a minimum; otherwise it is the exact count. The usage
// texts here are the short forms, and chatCallbackSlots() copies the table and adds the field
// names. This vector is filled during static initialisation, so it must not be reached from
// another file's static initialiser.
const std::vector<MessengerCallbackSlot> kChatSlots = {
    SIM_CHAT_PLAIN_SLOT(51, OnChatSessionListUpdated),
    SIM_CHAT_ID_SLOT(53, OnSessionUnreadCountReset),
    {54, "[SESSION...]", 0,
     [](IKeloMessengerUI& s, const Words& w, std::string&) { return s.OnSessionsMarkUnreadUpdated(idSet(w, 0)), true; },
     true},
    SIM_CHAT_PLAIN_SLOT(55, OnStarMessageDataUpdate),
    SIM_CHAT_ID_SLOT(56, OnSessionUnreadUpdated),
    {58, "REQUEST RESULT [SESSION=MSGID,MSGID...]", 2, &fireStarSync, true},
    SIM_CHAT_PLAIN_SLOT(59, OnSessionListLoaded),
    SIM_CHAT_PLAIN_SLOT(60, OnJIDUpdated),
    SIM_CHAT_PLAIN_SLOT(61, OnGroupListReady),
    SIM_CHAT_PLAIN_SLOT(62, OnRecentChatReady),
    {63, "[SESSION...]", 0,
     [](IKeloMessengerUI& s, const Words& w, std::string&) { return s.OnSessionUnreadCountReady(idSet(w, 0)), true; },
     true},
    SIM_CHAT_PLAIN_SLOT(65, OnRobotCommandsReset),
    SIM_CHAT_PLAIN_SLOT(66, OnSignedInDevicesChanged66),
    SIM_CHAT_PLAIN_SLOT(67, OnSignedInDevicesChanged67),
    SIM_CHAT_PLAIN_SLOT(68, OnSignedInDevicesChanged68),
    SIM_CHAT_PLAIN_SLOT(69, OnSignedInDevicesChanged69),
    {70, "SESSION MSGID RESULT", 3,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // Reports the confirmation without touching any stored message; im-sent is the line that
         // also updates the record.
         uint32_t result = 0;
         if (!readUInt32(w[2], result, error))
             return false;
         s.OnMessageSentConfirm(word(w, 0), word(w, 1), result);
         return true;
     }},
    {76, "SESSION SENDER MSGID", 3,
     [](IKeloMessengerUI& s, const Words& w, std::string&) {
         // Only the callback fires: no message is added and no unread count changes, unlike
         // im-message.
         s.OnMessageReceived(word(w, 0), word(w, 1), word(w, 2));
         return true;
     }},
    {77, "SESSION STATUS", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         uint32_t status = 0;
         if (!readUInt32(w[1], status, error))
             return false;
         s.OnInputStateChanged(word(w, 0), status);
         return true;
     }},
    {79, "FIELD=VALUE...", 0, &fireCall<&IKeloMessengerUI::OnCallMessageReceived>, true},
    {80, "FIELD=VALUE...", 0, &fireCall<&IKeloMessengerUI::OnCallMessageUpdated>, true},
    {81, "REQUEST SESSION ERROR COUNT", 4,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The error code comes before the count here, whereas "im-history count" takes COUNT
         // first and an optional ERROR after it.
         int32_t code = 0, count = 0;
         if (!readInt32(w[2], code, error) || !readInt32(w[3], count, error))
             return false;
         s.OnHistoryRequestComplete(word(w, 0), word(w, 1), code, count);
         return true;
     }},
    {82, "SESSION SENDER [FIELD=VALUE...]", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The record starts from its defaults. To fill the sender inside it as well, a line has
         // to repeat it, as in "s1 bob sender=bob".
         InvitationItem item;
         if (!readRecord(invitationFields(), w, 2, item, error))
             return false;
         s.OnCallInvitationReceived(word(w, 0), word(w, 1), item);
         return true;
     },
     true},
    {120, "FIELD=VALUE...", 0,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // Session and request have to be written as fields here, while "im-history page" takes
         // them as positional words.
         HistoryMessagesResult_s result;
         if (!readRecord(historyFields(), w, 0, result, error))
             return false;
         s.OnHistoryMessagesBack(result);
         return true;
     },
     true},
    {124, "SESSION STATE", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The sink's middle argument is fixed at 0 and cannot be set from the words.
         uint32_t state = 0;
         if (!readUInt32(w[1], state, error))
             return false;
         s.OnE2ESessionStateUpdate(word(w, 0), 0, state);
         return true;
     }},
    {125, "SESSION MSGID STATE", 3,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         uint32_t state = 0;
         if (!readUInt32(w[2], state, error))
             return false;
         s.OnE2EMessageStateUpdate(word(w, 0), word(w, 1), state);
         return true;
     }},
    {127, "SESSION [MSGID...]", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string&) {
         // SESSION alone is enough and reports an empty list of messages.
         s.OnE2EKeyBindingFailed(word(w, 0), idVector(w, 1));
         return true;
     },
     true},
    {130, "FLAG FIELD=VALUE...", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The flag is required and comes first here; im-recall makes it optional and defaults it
         // to 1. The record's fields therefore start at index 1.
         int32_t flag = 0;
         RecallMessageInfo_s recall;
         if (!readInt32(w[0], flag, error) || !readRecord(recallFields(), w, 1, recall, error))
             return false;
         s.OnMessageRecalled(recall, flag);
         return true;
     },
     true},
    {131, "OWNER SESSION GUID RESULT", 4,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // RESULT is a flag word, so it takes 1, 0, yes or no, unlike the numeric results of slots
         // 58 and 70. The record is filled by position, in the order OWNER, SESSION, GUID.
         bool result = false;
         if (!readFlag(w[3], result, error))
             return false;
         s.OnMessageEdited(EditMessageResult_s{word(w, 0), word(w, 1), word(w, 2)}, result);
         return true;
     }},
    {137, "RESULT REQUEST [GIPHYID...]", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) { return fireGiphyInfo(s, w, error, false); }, true},
    {138, "RESULT REQUEST [GIPHYID...]", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) { return fireGiphyInfo(s, w, error, true); }, true},
    {139, "RESULT REQUEST PATH SESSION GIPHYID", 5,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         ns_kelo_messager::GiphyDownloadResult_s result;
         if (!readInt32(w[0], result.nResult, error))
             return false;
         result.strRequestID = word(w, 1);
         result.strLocalPath = word(w, 2);
         result.strSessionID = word(w, 3);
         result.strGiphyID = word(w, 4);
         s.OnGiphyDownloaded(result);
         return true;
     }},
    {141, "[SESSION...]", 0,
     [](IKeloMessengerUI& s, const Words& w, std::string&) { return s.OnOutdatedHistoryRemoved(idVector(w, 0)), true; },
     true},
    {145, "JID KIND", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         uint32_t kind = 0;
         if (!readUInt32(w[1], kind, error))
             return false;
         s.OnChatNotAllowed(word(w, 0), kind);
         return true;
     }},
    SIM_CHAT_PLAIN_SLOT(147, OnStarredSessionsUpdated),
    {156, "SESSION FIELD=VALUE...", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         FileIntegrationShareInfo_s info;
         if (!readRecord(shareFields(), w, 1, info, error))
             return false;
         s.OnFileIntegrationShareSelected(word(w, 0), info);
         return true;
     },
     true},
    SIM_CHAT_ID_SLOT(157, OnBringToFront),
    {158, "ID ADDRESS FLAG", 3,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The second argument of the sink's method is passed as null each time, so ADDRESS, the
         // second word, becomes the third argument.
         int32_t flag = 0;
         if (!readInt32(w[2], flag, error))
             return false;
         s.OnOpenLink(word(w, 0), nullptr, word(w, 1), flag);
         return true;
     }},
};
#undef SIM_CHAT_PLAIN_SLOT
#undef SIM_CHAT_ID_SLOT

// --- The named lines ------------------------------------------------------------------------

IKeloMessengerUI* sinkOf(SimCore& core)
{
    // Null when no callback object is registered. Lines that cannot do without one pass the result
    // to needSink() before using it.
    return core.messenger().uiSink();
}

bool needSink(IKeloMessengerUI* sink, std::string& error)
{
    if (!sink)
        error = "no module registered a messenger callback object";
    return sink != nullptr;
}

// Requires the first count words to be present and not empty. "-" is refused too, since textWord()
// turns it into the empty text. That is why im-message and im-sent can use these words as ids
// directly, without textWord().
bool needIds(const Words& words, size_t count, const char* usage, std::string& error)
{
    for (size_t i = 0; i < count; ++i) {
        if (i >= words.size() || textWord(words[i]).empty()) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
    }
    return true;
}

// im-message SESSION SENDER MSGID FIELD=VALUE...: the message (unread, from
// SENDER) is added to the conversation, a new unread one counts in the
// conversation's unread count, then slot 76.
bool imMessage(SimCore& core, const Words& words, std::string& error)
{
    constexpr const char* usage = "im-message SESSION SENDER MSGID [FIELD=VALUE...]";
    Pairs pairs;
    // All checks stand before the first call that can create a record, and checkMessageFields()
    // goes through the fields before they are applied. Moving session() or message() above this
    // would let a bad line leave an empty conversation behind.
    if (!needIds(words, 3, usage, error) || !readPairs(words, 3, pairs, error) || !checkMessageFields(pairs, error))
        return false;
    resolveMessageLocalPath(core, pairs);
    const std::string sessionId = words[0], sender = words[1], messageId = words[2];
    SimMessenger& messenger = core.messenger();
    // Has to be asked before session(), which creates the conversation when it is not there yet;
    // afterwards the answer would be false each time.
    const bool newSession = messenger.findSession(sessionId) == nullptr;
    SimChatSession& session = messenger.session(sessionId);
    // A conversation named after the sender is taken as one with that person. "im-message bob bob
    // m1" sets the peer to bob, while "im-message team bob m1" leaves it alone. An existing
    // conversation keeps the peer it has.
    if (newSession && sessionId == sender)
        session.data.peer = CoreText(sender);
    bool created = false;
    SimMessage& message = session.message(messageId, &created);
    // Sender and unread are set before the fields are applied, so a field that changes either of
    // them has the last word.
    message.data.sender = CoreText(sender);
    message.data.unread = true;
    if (!setMessageFields(message, pairs, error))
        return false;
    // Tested after the fields, so the message's final unread state decides. Sending the same MSGID
    // twice raises the count from 0 to 1 and leaves it there, because created is false the second
    // time. Messages from myself do not count.
    if (created && message.data.unread && sender != std::string(messenger.myself().jid))
        ++session.data.unread;
    // A missing callback object is no error here, unlike in the other lines: the message is stored
    // and the line succeeds without a report.
    if (IKeloMessengerUI* sink = sinkOf(core))
        sink->OnMessageReceived(CoreText(sessionId), CoreText(sender), CoreText(messageId));
    return true;
}

// im-sent SESSION MSGID [RESULT]: the server confirms my message (slot 70).
bool imSent(SimCore& core, const Words& words, std::string& error)
{
    constexpr const char* usage = "im-sent SESSION MSGID [RESULT]";
    uint32_t result = 0;
    if (!needIds(words, 2, usage, error) || words.size() > 3 || (words.size() == 3 && !readUInt32(words[2], result, error))) {
        // A wrong number of words leaves error empty and gets the usage text, while the reasons
        // set by needIds() and readUInt32() are kept. This relies on error being empty when the
        // line starts.
        if (error.empty())
            error = std::string("expected \"") + usage + "\"";
        return false;
    }
    // Checked before the message is looked up, because session() and message() create what they do
    // not find and a failing line must not leave a new record.
    IKeloMessengerUI* sink = sinkOf(core);
    if (!needSink(sink, error))
        return false;
    // An unknown MSGID is not refused: the message is created and becomes one of mine.
    SimMessage& message = core.messenger().session(words[0]).message(words[1]);
    message.data.sender = core.messenger().myself().jid;
    message.data.pending = false;
    // Zero means sent and any other result means failed, so RESULT 5 sets sendingFailed. The
    // message stops being pending in both cases.
    message.data.sendingFailed = result != 0;
    sink->OnMessageSentConfirm(CoreText(words[0]), CoreText(words[1]), result);
    return true;
}

// im-sessions-updated: slot 51; im-sessions-updated unread [SESSION...]:
// slot 54 with those conversations (none: the empty set).
bool imSessionsUpdated(SimCore& core, const Words& words, std::string& error)
{
    if (!words.empty() && words[0] != "unread") {
        error = "expected \"im-sessions-updated\" or \"im-sessions-updated unread [SESSION...]\"";
        return false;
    }
    IKeloMessengerUI* sink = sinkOf(core);
    if (!needSink(sink, error))
        return false;
    // Only reports: no conversation is looked up or changed, so ids that do not exist reach the
    // sink as well.
    if (words.empty())
        sink->OnChatSessionListUpdated();
    else
        sink->OnSessionsMarkUnreadUpdated(idSet(words, 1));
    return true;
}

// im-typing SESSION STATUS: slot 77.
bool imTyping(SimCore& core, const Words& words, std::string& error)
{
    uint32_t status = 0;
    // The size test comes first so that words[1] is read only when it exists. SESSION is not
    // checked with needIds(), so "-" goes through as an empty id.
    if (words.size() != 2 || !readUInt32(words[1], status, error)) {
        if (error.empty())
            error = "expected \"im-typing SESSION STATUS\"";
        return false;
    }
    IKeloMessengerUI* sink = sinkOf(core);
    if (!needSink(sink, error))
        return false;
    sink->OnInputStateChanged(CoreText(textWord(words[0])), status);
    return true;
}

// im-call 79|80 PEER CALLID [FIELD=VALUE...]: a call placed through chat.
bool imCall(SimCore& core, const Words& words, std::string& error)
{
    IMCallMessage_s call;
    if (words.size() < 3 || (words[0] != "79" && words[0] != "80")) {
        error = "expected \"im-call 79|80 PEER CALLID [FIELD=VALUE...]\" (fields: " + fieldNames(callFields()) + ")";
        return false;
    }
    // The positional words go in first and the fields from index 3 on are applied over them, so
    // "im-call 79 bob c1 peer=amy" reports amy as the peer.
    call.strPeerID = CoreText(textWord(words[1]));
    call.strCallID = CoreText(textWord(words[2]));
    if (!readRecord(callFields(), words, 3, call, error))
        return false;
    IKeloMessengerUI* sink = sinkOf(core);
    if (!needSink(sink, error))
        return false;
    if (words[0] == "79")
        sink->OnCallMessageReceived(call);
    else
        sink->OnCallMessageUpdated(call);
    return true;
}

// im-recall SESSION GUID DELETER [FIELD=VALUE...] [flag=F]: the message of
// that guid is deleted for everyone (slot 130; flag 1 unless given).
bool imRecall(SimCore& core, const Words& words, std::string& error)
{
    if (words.size() < 3) {
        error = "expected \"im-recall SESSION GUID DELETER [FIELD=VALUE...]\" (fields: flag, " +
                fieldNames(recallFields()) + ")";
        return false;
    }
    RecallMessageInfo_s recall;
    recall.strSessionID = CoreText(textWord(words[0]));
    recall.strXMPPGuid = CoreText(textWord(words[1]));
    recall.strDeleterID = CoreText(textWord(words[2]));
    int32_t flag = 1;
    // The three positional words are kept at the front so that index 3 still marks the first field
    // when readRecord() gets the filtered list.
    Words rest(words.begin(), words.begin() + 3);
    for (size_t i = 3; i < words.size(); ++i) {
        // True only when the word begins with "flag=", whose five characters substr(5) then skips.
        // These words must be taken out, because recallFields() has no such field and readRecord()
        // would refuse them. "s g d flag=0 kind=2" gives flag 0 and leaves "s g d kind=2". If flag
        // is given twice, the later one counts.
        if (words[i].rfind("flag=", 0) == 0) {
            if (!readInt32(words[i].substr(5), flag, error))
                return false;
            continue;
        }
        rest.push_back(words[i]);
    }
    if (!readRecord(recallFields(), rest, 3, recall, error))
        return false;
    IKeloMessengerUI* sink = sinkOf(core);
    if (!needSink(sink, error))
        return false;
    sink->OnMessageRecalled(recall, flag);
    return true;
}

// im-history count SESSION REQUEST COUNT [ERROR]: a request ended (slot
// 81); im-history page SESSION REQUEST [FIELD=VALUE...]: a page of it
// (slot 120).
bool imHistory(SimCore& core, const Words& words, std::string& error)
{
    const std::string usage = "expected \"im-history count SESSION REQUEST COUNT [ERROR]\" or \"im-history page "
                              "SESSION REQUEST [FIELD=VALUE...]\" (fields: " +
                              fieldNames(historyFields()) + ")";
    // Three words are the minimum for both forms; the count form needs a fourth, which is tested
    // in its own branch before words[3] is read.
    if (words.size() < 3 || (words[0] != "count" && words[0] != "page")) {
        error = usage;
        return false;
    }
    if (words[0] == "count") {
        // The code stays 0 when ERROR is left out.
        int32_t count = 0, code = 0;
        if (words.size() < 4 || words.size() > 5) {
            error = usage;
            return false;
        }
        if (!readInt32(words[3], count, error) || (words.size() == 5 && !readInt32(words[4], code, error)))
            return false;
        IKeloMessengerUI* sink = sinkOf(core);
        if (!needSink(sink, error))
            return false;
        // The sink takes the request before the session and the code before the count, the reverse
        // of the line's word order in both pairs.
        sink->OnHistoryRequestComplete(CoreText(textWord(words[2])), CoreText(textWord(words[1])), code, count);
        return true;
    }
    // As in im-call, session= or request= among the fields overrides the positional word.
    HistoryMessagesResult_s page;
    page.strSessionID = CoreText(textWord(words[1]));
    page.strRequestID = CoreText(textWord(words[2]));
    if (!readRecord(historyFields(), words, 3, page, error))
        return false;
    IKeloMessengerUI* sink = sinkOf(core);
    if (!needSink(sink, error))
        return false;
    sink->OnHistoryMessagesBack(page);
    return true;
}

} // namespace

// The table is built once, on the first call, and the same vector is returned from then on, so
// references to it and the usage pointers inside stay valid until the program's statics are
// destroyed.
const std::vector<MessengerCallbackSlot>& chatCallbackSlots()
{
    // The slots that read a record from FIELD=VALUE words name its fields
    // in their usage, as the named lines do.
    static const std::vector<MessengerCallbackSlot> slots = [] {
        // Keyed by slot number. A new slot that reads a record needs a row here too, or its usage
        // will not list the fields.
        static const std::map<int, std::string> fields = {
            {79, fieldNames(callFields())},        {80, fieldNames(callFields())},
            {82, fieldNames(invitationFields())},  {120, fieldNames(historyFields())},
            {130, fieldNames(recallFields())},     {156, fieldNames(shareFields())},
        };
        // The slots keep bare pointers into these strings, so the strings must neither move nor
        // die. A deque does not relocate its elements on push_back, whereas a growing vector
        // would, leaving earlier usage pointers dangling. Being static, it outlives this lambda.
        static std::deque<std::string> texts;
        std::vector<MessengerCallbackSlot> all = kChatSlots;
        for (MessengerCallbackSlot& slot : all) {
            const auto named = fields.find(slot.slot);
            if (named == fields.end())
                continue;
            // Slot 120, for example, ends up with "FIELD=VALUE... (result, request, session,
            // first, ids)". Slots without a row keep pointing at their string literal.
            texts.push_back(std::string(slot.usage) + " (" + named->second + ")");
            slot.usage = texts.back().c_str();
        }
        return all;
    }();
    return slots;
}

// The handlers get the words after the line's name, so words[0] is the first argument. A line
// added here also needs an entry in chatEventUsage(), which is kept by hand.
void installChatEvents(SimCore& core)
{
    core.addEvent("im-message", &imMessage);
    core.addEvent("im-sent", &imSent);
    core.addEvent("im-sessions-updated", &imSessionsUpdated);
    core.addEvent("im-typing", &imTyping);
    core.addEvent("im-call", &imCall);
    core.addEvent("im-recall", &imRecall);
    core.addEvent("im-history", &imHistory);
}

// im-history has one handler but two entries, one for each form. "flag" is written out for
// im-recall because that line reads it itself and recallFields() does not list it.
std::vector<std::string> chatEventUsage()
{
    return {"im-message SESSION SENDER MSGID [FIELD=VALUE...] (" + messageFieldNames() + ")",
            "im-sent SESSION MSGID [RESULT]",
            "im-sessions-updated [unread [SESSION...]]",
            "im-typing SESSION STATUS",
            "im-call 79|80 PEER CALLID [FIELD=VALUE...] (" + fieldNames(callFields()) + ")",
            "im-recall SESSION GUID DELETER [FIELD=VALUE...] (flag, " + fieldNames(recallFields()) + ")",
            "im-history count SESSION REQUEST COUNT [ERROR]",
            "im-history page SESSION REQUEST [FIELD=VALUE...] (" + fieldNames(historyFields()) + ")"};
}

} // namespace simcore
