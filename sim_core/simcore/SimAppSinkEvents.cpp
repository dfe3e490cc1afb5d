/*
 * Turns the words of a scenario event into a callback on the sink a module registered with the
 * simulated core. installAppSinkEvents registers each table entry by name; when one fires,
 * simSinkFireEvent checks the number of words and that the sink exists, then runs the entry's
 * function. That function reads its words through SimSinkArgs, which remembers the first failure,
 * and withholds the callback if there was one. Records passed by pointer are built in a
 * SimSinkRecord that lives for the call. The usage strings in the tables are also parsed for the
 * help texts, so their form matters.
 */
#include "simcore/SimAppSinkEvents.h"
#include "simcore/SimBuddyHelper.h"
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include "core/AppSinkRecords.h"
#include "core/ICVBuddyItem.h"
#include "core/ICVIMSubscription.h"
#include "core/ICVPTAppSink.h"
#include "core/IKeloUserServiceSink.h"
#include "core/IRnxDeviceUIAPI.h"
#include "core/ISCVIMMessage.h"
#include "core/InvitationItem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>

namespace simcore {

namespace {

// A stable stand-in for a certificate's fingerprint: eight bytes of the
// FNV-1a hash of the text, as colon-separated hexadecimal pairs.
std::string simFingerprint(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // The cast matters where char is signed: a byte above 0x7F would otherwise be
        // sign-extended and change the upper bits of the hash too.
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Most significant byte first, giving 23 characters: eight pairs and seven colons. Empty text
    // leaves the starting value 0xCBF29CE484222325 and so gives "CB:F2:9C:E4:84:22:23:25".
    for (int i = 7; i >= 0; --i) {
        const uint8_t byte = uint8_t(hash >> (i * 8));
        if (!out.empty())
            out += ':';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

// The older instant-message record the message event carries; its setters
// change it, as the core's own record would.
struct SimEventIMMessage final : ISCVIMMessage {
    Rnx::CStringT<char> from, to, text;
    // A message word fills only the three texts. The time, type and flags start at these values
    // for each event, since the record is built anew each time.
    int64_t time = 0;
    int32_t type = 0;
    bool unread = false, offline = false;

    Rnx::CStringT<char> GetFromScreenName() override { return from; }
    Rnx::CStringT<char> GetToScreenName() override { return to; }
    Rnx::CStringT<char> GetMessage() override { return text; }
    int64_t GetMessageTime() override { return time; }
    int32_t GetMessageType() override { return type; }
    void SetUnread(bool value) override { unread = value; }
    void SetFromScreenName(const char* name) override { from = name; }
    void SetToScreenName(const char* name) override { to = name; }
    void SetMessage(const char* value) override { text = value; }
    void SetMessageTime(int64_t seconds) override { time = seconds; }
    void SetMessageType(int32_t value) override { type = value; }
    int32_t IsOfflineMessage() override { return offline ? 1 : 0; }
};
struct SimEventIMSubscription final : ICVIMSubscription {
    Rnx::CStringT<char> jid, screenName;
    int32_t type = 0;
    Rnx::CStringT<char> GetJid() override { return jid; }
    Rnx::CStringT<char> GetBuddySN() override { return screenName; }
    int32_t GetSubscriptionType() override { return type; }
};

// The words of one event, read by position.
class SimSinkArgs {
public:
    // Keeps references to both, so the words and the error string must outlive the reader.
    SimSinkArgs(const std::vector<std::string>& words, std::string& error) : words_(words), error_(error) {}

    bool has(size_t i) const { return i < words_.size(); }
    // "-" (and a missing word) is the empty text.
    std::string text(size_t i) const { return has(i) && words_[i] != "-" ? words_[i] : std::string(); }
    // A missing word reads as 0 without failing, which is how optional numbers work. A word that
    // is there but malformed fails and still returns what strtoll made of it, so callers must
    // check failed() before using the value. "-" stands for empty text only; as a number it is
    // refused.
    int64_t number(size_t i)
    {
        if (!has(i))
            return 0;
        const std::string& word = words_[i];
        char* end = nullptr;
        // strtoll reports overflow through errno alone and never resets it, so an old error would
        // make a good number fail. 9223372036854775808, one past the largest value, is refused
        // this way.
        errno = 0;
        const long long value = std::strtoll(word.c_str(), &end, 10);
        // Decimal, the whole word (no sign "+", no space, no NUL inside).
        if (word.empty() || errno != 0 || end != word.c_str() + word.size() ||
            !(std::isdigit(uint8_t(word[0])) || word[0] == '-'))
            fail("not a number: " + word);
        return value;
    }
    // A number that must fit the callback's 32-bit parameter; a wider one
    // is refused rather than cut.
    int32_t int32(size_t i) { return static_cast<int32_t>(ranged(i, INT32_MIN, INT32_MAX, "a signed 32-bit number")); }
    uint32_t uint32(size_t i) { return static_cast<uint32_t>(ranged(i, 0, UINT32_MAX, "an unsigned 32-bit number")); }
    // Keeps the first reason: later failures in the same event do not replace the message the
    // caller sees.
    void fail(const std::string& reason)
    {
        if (!failed_)
            error_ = reason;
        failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    int64_t ranged(size_t i, int64_t low, int64_t high, const char* what)
    {
        const int64_t value = number(i);
        // A number already refused is returned as it is, since its reason has been set.
        if (failed_ || (value >= low && value <= high))
            return value;
        // The word is known to exist here, because a missing one reads as 0 and 0 lies in both
        // ranges used. For uint32, "-1" gives "-1 is not an unsigned 32-bit number".
        fail(words_[i] + " is not " + what);
        return 0;
    }

    const std::vector<std::string>& words_;
    std::string& error_;
    bool failed_ = false;
};

// "a:b:c" -> {"a", "b", "c"}.
std::vector<std::string> simSinkParts(const std::string& word)
{
    // The result has at least one part, even for an empty word, so parts[0] can be read unchecked.
    // Two colons in a row give an empty part. A field cannot contain a colon itself: "error:a:b"
    // has "a" as its text and "b" as a further part.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t colon = word.find(':', start);
        parts.push_back(word.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}

// A field past the end reads as 0, but one that is present and empty is refused: "meeting" gives
// number 0, "meeting:" fails.
int64_t simSinkPartNumber(const std::vector<std::string>& parts, size_t i, SimSinkArgs& args)
{
    if (i >= parts.size())
        return 0;
    // The field is read as the only word of a reader of its own, so it follows the same rules as a
    // whole word. That reader's failure has to be carried over to args, or the event would fire
    // with a bad number.
    std::string error;
    std::vector<std::string> one{parts[i]};
    SimSinkArgs single(one, error);
    const int64_t value = single.number(0);
    if (single.failed())
        args.fail(error);
    return value;
}

// "-" leaves a field empty while later ones are given: "message:-:bob:hi" has no sender, the
// receiver "bob" and the text "hi".
std::string simSinkPartText(const std::vector<std::string>& parts, size_t i)
{
    return i < parts.size() && parts[i] != "-" ? parts[i] : std::string();
}

// Everything a record word may stand for; what the event's call points to
// lives here for the call's duration.
struct SimSinkRecord {
    // What the callback receives. It stays null for "none", usually points to a member below, and
    // for a bare number holds the number itself. Because it may point into this object, the record
    // must stay where it was filled until the callback returns.
    void* pointer = nullptr;
    SimBuddyItem buddy;
    SimEventIMMessage message;
    SimEventIMSubscription subscription;
    InvitationItem invitation;
    MeetingReminder_s reminder;
    InviteBuddyFromConf_s invite;
    IPCKeyValue_s keyValue;
    ScheduleResult_s scheduleResult;
    H323CalloutNode_s calloutNode;
    // Owns the characters that calloutNode.pszUserName points to.
    std::string calloutName;
    MeetingDetail_s detail;
    Rnx::CStringT<char> text;
    // An item lent for the call only; it is freed with the record.
    std::unique_ptr<SimMeetingItem> ownedItem;
    // An item handed over to the module: released after the call unless
    // the module took it.
    SimMeetingItem* handedOver = nullptr;

    ~SimSinkRecord()
    {
        // The module may have destroyed the item during the callback, so isAlive is asked before
        // it is deleted here.
        if (handedOver && SimMeetingItem::isAlive(handedOver))
            delete handedOver;
    }

    // Returns a pointer the record still owns. Making a second item frees the first.
    SimMeetingItem* makeItem(int64_t number, int64_t original = 0)
    {
        ownedItem = std::make_unique<SimMeetingItem>();
        ownedItem->meetingNumber = number;
        ownedItem->originalMeetingNumber = original;
        return ownedItem.get();
    }
};

// The callbacks that carry a record, and which record each event number
// carries: the core never hands a module a record of another kind, so a
// scenario may not either. Every event may carry none.
enum class SimSinkRecordFamily { IM, IPC, Schedule };

struct SimSinkRecordRule {
    SimSinkRecordFamily family;
    // The word before the first colon, or "number" for a record word that is a bare number.
    const char* kind;
    // The numbers behind the list live as long as the table does, because the list is initialised
    // in place as part of a namespace-scope array.
    std::initializer_list<int32_t> events;
};

// One kind may stand under two families with different events: "meeting" goes with IPC events 7
// and 8 but with schedule event 3, so a lookup needs the family too. A new kind needs a row here,
// a branch in simSinkReadRecord and an alternative in its event's usage string.
const SimSinkRecordRule kSimSinkRecordRules[] = {
    {SimSinkRecordFamily::IM, "buddy", {0, 1, 2, 3, 7, 22}},
    {SimSinkRecordFamily::IM, "message", {4}},
    {SimSinkRecordFamily::IM, "invitation", {9, 10, 11}},
    {SimSinkRecordFamily::IM, "number", {12, 13, 18, 19, 20}},
    {SimSinkRecordFamily::IM, "subscription", {21}},
    {SimSinkRecordFamily::IM, "reminder", {24}},
    {SimSinkRecordFamily::IPC, "invite", {0}},
    {SimSinkRecordFamily::IPC, "meeting", {7, 8}},
    {SimSinkRecordFamily::IPC, "key", {11}},
    {SimSinkRecordFamily::Schedule, "result", {0, 2, 9, 10}},
    {SimSinkRecordFamily::Schedule, "error", {0, 2, 9, 10}},
    {SimSinkRecordFamily::Schedule, "meeting", {3}},
    {SimSinkRecordFamily::Schedule, "callout", {22}},
    {SimSinkRecordFamily::Schedule, "detail", {24, 25}},
    {SimSinkRecordFamily::Schedule, "text", {26}},
};

// A kind with no rule in the family fits no event there, so the result is false.
bool simSinkRecordFits(SimSinkRecordFamily family, int32_t event, const std::string& kind)
{
    for (const SimSinkRecordRule& rule : kSimSinkRecordRules) {
        if (rule.family != family || kind != rule.kind)
            continue;
        for (int32_t e : rule.events) {
            if (e == event)
                return true;
        }
    }
    return false;
}

// Judges the form only. A number too large for 64 bits still counts as one, since strtoll consumes
// all its digits; the range is checked when the value is read.
bool simSinkIsNumber(const std::string& word)
{
    char* end = nullptr;
    std::strtoll(word.c_str(), &end, 10);
    return !word.empty() && end == word.c_str() + word.size() && (std::isdigit(uint8_t(word[0])) || word[0] == '-');
}

// Reads a record word for that event; false, with the reason, for an
// unknown form or a record the event does not carry.
bool simSinkReadRecord(SimSinkRecordFamily family, int32_t event, const std::string& word, SimSinkRecord& record,
                       SimSinkArgs& args)
{
    // The callers read the event number and value with the same args just before, so a failure
    // there ends here and they need to check only this function's result.
    if (args.failed())
        return false;
    // text() has already turned "-" and a missing word into the empty string, so all of these mean
    // no record and leave the pointer null.
    if (word.empty() || word == "none")
        return true;
    const std::vector<std::string> parts = simSinkParts(word);
    const std::string& kind = parts[0];
    const bool numeric = simSinkIsNumber(word);
    // An unknown kind is told apart from a known one on the wrong event, so that the message says
    // which of the two it was.
    if (!numeric && std::none_of(std::begin(kSimSinkRecordRules), std::end(kSimSinkRecordRules),
                                 [&](const SimSinkRecordRule& rule) { return kind == rule.kind; })) {
        args.fail("unknown record " + word);
        return false;
    }
    // "im-event 4 buddy" stops here with "event 4 does not carry a buddy record", because the
    // rules allow only a message on event 4.
    if (!simSinkRecordFits(family, event, numeric ? "number" : kind)) {
        args.fail("event " + std::to_string(event) + " does not carry " +
                  (numeric ? std::string("a number") : "a " + kind + " record"));
        return false;
    }
    if (kind == "buddy") {
        record.pointer = &record.buddy;
    } else if (kind == "message") {
        // Optional: the sender's and receiver's screen names, the text.
        record.message.from = simSinkPartText(parts, 1);
        record.message.to = simSinkPartText(parts, 2);
        record.message.text = simSinkPartText(parts, 3);
        record.pointer = &record.message;
    } else if (kind == "subscription") {
        // Optional: the other user's JID and screen name, the type.
        record.subscription.jid = simSinkPartText(parts, 1);
        record.subscription.screenName = simSinkPartText(parts, 2);
        record.subscription.type = int32_t(simSinkPartNumber(parts, 3, args));
        record.pointer = &record.subscription;
    } else if (kind == "invitation") {
        record.invitation.strSenderJID = simSinkPartText(parts, 1);
        record.invitation.nMeetingNumber = simSinkPartNumber(parts, 2, args);
        // Optional: the caller's name, the group's name and size, the option word.
        record.invitation.strSenderUserName = simSinkPartText(parts, 3);
        record.invitation.groupInfo.strGroupName = simSinkPartText(parts, 4);
        record.invitation.groupInfo.nGroupCount = uint32_t(simSinkPartNumber(parts, 5, args));
        record.invitation.nMeetingOption = simSinkPartNumber(parts, 6, args);
        record.invitation.groupInfo.strGroupID = simSinkPartText(parts, 7);
        record.pointer = &record.invitation;
    } else if (kind == "reminder") {
        record.reminder.strMeetingTitle = simSinkPartText(parts, 1);
        record.reminder.strMeetingNumber = simSinkPartText(parts, 2);
        record.pointer = &record.reminder;
    } else if (kind == "invite") {
        record.invite.strMeetingID = simSinkPartText(parts, 1);
        record.invite.nMeetingNumber = simSinkPartNumber(parts, 2, args);
        record.pointer = &record.invite;
    } else if (kind == "key") {
        record.keyValue.strKey = simSinkPartText(parts, 1);
        record.keyValue.strValue = simSinkPartText(parts, 2);
        record.pointer = &record.keyValue;
    } else if (kind == "meeting") {
        // Converted to the interface before it becomes a void pointer: a void pointer carries no
        // type, and the address of a base can differ from that of the whole object.
        record.pointer = static_cast<ICVMeetingItem*>(record.makeItem(simSinkPartNumber(parts, 1, args)));
    } else if (kind == "result") {
        // Set together with the member that belongs to it: the meeting item here, the error text
        // in the branch below.
        record.scheduleResult.nKind = ScheduleResult_s::kKindMeetingItem;
        record.scheduleResult.pMeetingItem =
            record.makeItem(simSinkPartNumber(parts, 1, args), simSinkPartNumber(parts, 2, args));
        record.pointer = &record.scheduleResult;
    } else if (kind == "error") {
        record.scheduleResult.nKind = ScheduleResult_s::kKindErrorText;
        record.scheduleResult.strErrorText = simSinkPartText(parts, 1);
        record.pointer = &record.scheduleResult;
    } else if (kind == "callout") {
        const int64_t id = simSinkPartNumber(parts, 1, args);
        // parts[1] exists whenever this is true, since a missing ID reads as 0 and is in range.
        if (id < INT32_MIN || id > INT32_MAX)
            args.fail(parts[1] + " is not a signed 32-bit number");
        record.calloutNode.nUserID = static_cast<int32_t>(id);
        // The name has to be stored before its c_str() is taken, as a later assignment could leave
        // the pointer stale.
        record.calloutName = simSinkPartText(parts, 2);
        record.calloutNode.pszUserName = record.calloutName.c_str();
        record.pointer = &record.calloutNode;
    } else if (kind == "detail") {
        // Not a unique_ptr, because the module may take the item over. A malformed number does not
        // return early: the item still reaches handedOver, so it is released even though no
        // callback is made.
        auto* item = new SimMeetingItem();
        item->meetingNumber = simSinkPartNumber(parts, 1, args);
        item->hostID = simSinkPartText(parts, 2);
        // Only the exact word "pmi" sets this; other text in that place leaves it false.
        item->personalMeetingID = simSinkPartText(parts, 3) == "pmi";
        // "detail:NUMBER:HOST:pmi:jbh": the meeting lets people join before
        // its host and mutes them on entry.
        if (parts.size() > 4 && parts[4] == "jbh") {
            item->numbers[66] = 1;
            item->numbers[207] = 1;
        }
        record.handedOver = item;
        record.detail.pMeetingItem = item;
        record.pointer = &record.detail;
    } else if (kind == "text") {
        record.text = simSinkPartText(parts, 1);
        // The receiver gets the address of the string object, not of its characters.
        record.pointer = &record.text;
    } else {
        // Events whose item argument carries a 32-bit number.
        std::vector<std::string> one{word};
        // Also reached by the literal word "number", which matches a rule's kind but is then
        // refused here as not a number.
        std::string error;
        SimSinkArgs single(one, error);
        const int32_t value = single.int32(0);
        if (single.failed())
            args.fail(error);
        // The number travels in the pointer's own bits and must not be dereferenced: 12 becomes
        // address 0xC. Going through intptr_t extends the sign, so a negative number survives the
        // cast back.
        record.pointer = reinterpret_cast<void*>(static_cast<intptr_t>(value));
    }
    // The pointer may be set even when a field was malformed, so it is to be used only if this is
    // true.
    return !args.failed();
}

using SimSinkFire = void (*)(SimCore& core, SimSinkArgs& args);

struct SimSinkEvent {
    const char* name;
    // Shown in error messages and help. For the events that carry records it is also taken apart
    // by appSinkRecordUsage, which needs the alternatives in one pair of brackets at the end.
    const char* usage;
    // The bounds count the words after the event's name, both inclusive. They are checked before
    // fire runs, so the first minArguments words are sure to be there, and the ones beyond read as
    // empty or 0.
    size_t minArguments;
    size_t maxArguments;
    // A plain function pointer, so the lambdas in the tables can capture nothing; what they need
    // comes through core and args.
    SimSinkFire fire;
};

// Schedule event of the core's answer to a personal meeting ID change.
constexpr int32_t kSimScheduleEventPersonalIDUpdated = 10;

// Used without a null check by the events below, because simSinkFireEvent refuses to run them when
// no app sink is registered.
ICVPTAppSink* simSink(SimCore& core)
{
    return core.appSink();
}

// The app sink's ignored slots, by number.
using SimReservedSlot = int (ICVPTAppSink::*)();
// Slots 0 to 6 belong to the base IPTAppSink_KeloPresence; a pointer to a base's member converts
// to one of the derived class, so they fit the same table. The map's order also gives the order in
// the usage text.
const std::map<int, SimReservedSlot>& simReservedSinkSlots()
{
    static const std::map<int, SimReservedSlot> slots = {
        {0, &IPTAppSink_KeloPresence::reserved0},  {1, &IPTAppSink_KeloPresence::reserved1},
        {2, &IPTAppSink_KeloPresence::reserved2},  {3, &IPTAppSink_KeloPresence::reserved3},
        {4, &IPTAppSink_KeloPresence::reserved4},  {5, &IPTAppSink_KeloPresence::reserved5},
        {6, &IPTAppSink_KeloPresence::reserved6},  {15, &ICVPTAppSink::reserved15},
        {21, &ICVPTAppSink::reserved21},           {24, &ICVPTAppSink::reserved24},
        {25, &ICVPTAppSink::reserved25},           {26, &ICVPTAppSink::reserved26},
        {27, &ICVPTAppSink::reserved27},           {28, &ICVPTAppSink::reserved28},
        {29, &ICVPTAppSink::reserved29},           {31, &ICVPTAppSink::reserved31},
        {32, &ICVPTAppSink::reserved32},           {35, &ICVPTAppSink::reserved35},
        {40, &ICVPTAppSink::reserved40},           {43, &ICVPTAppSink::reserved43},
        {45, &ICVPTAppSink::reserved45},           {47, &ICVPTAppSink::reserved47},
        {48, &ICVPTAppSink::reserved48},           {49, &ICVPTAppSink::reserved49},
        {52, &ICVPTAppSink::reserved52},           {54, &ICVPTAppSink::reserved54},
        {56, &ICVPTAppSink::reserved56},
    };
    return slots;
}

// Entries that read numbers read them all first, then test failed(), and only then make the
// callback, so a module never sees half-read input. Entries that read text alone have nothing to
// test, as text() cannot fail.
const SimSinkEvent kSimSinkEvents[] = {
    {"app-event", "EVENT VALUE", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t event = a.int32(0), value = a.int32(1);
         if (!a.failed())
             simSink(core)->OnPTAppEvent(event, value);
     }},
    {"im-event", "EVENT [none|NUMBER|buddy|message[:FROM:TO:TEXT]|subscription[:JID:NAME:TYPE]|invitation:SENDER:NUMBER[:NAME:GROUP:COUNT:OPTION:GROUP-ID]|reminder:TITLE:NUMBER]", 1,
     2,
     [](SimCore& core, SimSinkArgs& a) {
         // Declared in the function's own frame, so that it outlives the callback and frees the
         // items it still owns right after.
         SimSinkRecord record;
         const int32_t event = a.int32(0);
         if (simSinkReadRecord(SimSinkRecordFamily::IM, event, a.text(1), record, a))
             simSink(core)->OnIMEvent(event, 0, record.pointer);
     }},
    {"ipc-event", "EVENT VALUE [none|invite:ID:NUMBER|key:KEY:VALUE|meeting:NUMBER]", 2, 3,
     [](SimCore& core, SimSinkArgs& a) {
         SimSinkRecord record;
         const int32_t event = a.int32(0), value = a.int32(1);
         // "ipc-event 7 0 meeting:5551234" passes the IPC rule for event 7, so the module gets an
         // item whose meeting number is 5551234.
         if (simSinkReadRecord(SimSinkRecordFamily::IPC, event, a.text(2), record, a))
             simSink(core)->OnIPCEvent(event, value, record.pointer);
     }},
    {"schedule-event",
     "EVENT VALUE [none|result:NUMBER:ORIGINAL|error:TEXT|meeting:NUMBER|callout:ID:NAME|detail:NUMBER:HOST:pmi[:jbh]|"
     "text:TEXT]",
     2, 3,
     [](SimCore& core, SimSinkArgs& a) {
         SimSinkRecord record;
         const int32_t event = a.int32(0), value = a.int32(1);
         // Returns before the personal meeting ID is settled, so that a refused event changes
         // nothing in the core.
         if (!simSinkReadRecord(SimSinkRecordFamily::Schedule, event, a.text(2), record, a))
             return;
         // The core's answer to a personal meeting ID change: its number
         // changes only when the change was taken, before the client hears.
         if (event == kSimScheduleEventPersonalIDUpdated)
             core.meetingHelper().settlePersonalMeetingIDChange(value);
         simSink(core)->OnScheduleEvent(event, value, record.pointer);
     }},
    {"favorite-refresh", "KIND VALUE", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t kind = a.int32(0), value = a.int32(1);
         if (!a.failed())
             simSink(core)->OnFavoriteRefresh(kind, value);
     }},
    {"deep-link", "CHAT-EVENT EMAIL [SNS-TYPE SESSION TARGET-EMAIL USER-ID]", 2, 6,
     [](SimCore& core, SimSinkArgs& a) {
         // With only two words given, the SNS type is 0 and the remaining texts are empty.
         DataLunchRequest_s request;
         const int32_t chatEvent = a.int32(0);
         request.strEmail = a.text(1);
         request.nSnsType = a.int32(2);
         request.strSessionID = a.text(3);
         request.strTargetEmail = a.text(4);
         request.strUserID = a.text(5);
         if (!a.failed())
             simSink(core)->OnDeepLinkRequest(chatEvent, request);
     }},
    {"search-domain-user", "RESULT [EMAIL...]", 1, 9,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t result = a.int32(0);
         std::vector<SearchDomainUser_s> users;
         // Stops at the first missing word; the limit of nine words allows eight addresses. With
         // none the list is empty and the callback is still made. A "-" adds a user whose address
         // is empty.
         for (size_t i = 1; a.has(i); ++i) {
             SearchDomainUser_s user;
             user.strEmail = a.text(i);
             users.push_back(user);
         }
         if (!a.failed())
             simSink(core)->OnSearchDomainUser(0, result, 0, users);
     }},
    {"favorite-avatar", "PATH", 1, 1, [](SimCore& core, SimSinkArgs& a) { simSink(core)->OnFavoriteAvatarReady(a.text(0)); }},
    {"recording-files", "PATHS FILE-ID", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         // Read with number() and not int32(), as the callback's ID is 64 bits wide.
         const int64_t fileID = a.number(1);
         if (!a.failed())
             simSink(core)->OnRecordingFilesToConvert(a.text(0), fileID);
     }},
    {"pairing-result", "MEETING-ID RESULT", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         const int64_t meetingID = a.number(0);
         const int32_t result = a.int32(1);
         if (!a.failed())
             simSink(core)->OnPairingResult(meetingID, result);
     }},
    {"open-path", "PATH", 1, 1, [](SimCore& core, SimSinkArgs& a) { simSink(core)->OnOpenPath(a.text(0)); }},
    {"release-note", "VERSION NOTE", 2, 2,
     [](SimCore& core, SimSinkArgs& a) { simSink(core)->OnReleaseNote(a.text(0), a.text(1)); }},
    {"proxy-auth", "HOST PORT DESCRIPTION", 3, 3,
     [](SimCore& core, SimSinkArgs& a) {
         // Refuses a negative port, but otherwise checks only that the number fits 32 bits, not
         // that it is at most 65535.
         const uint32_t port = a.uint32(1);
         if (!a.failed())
             simSink(core)->OnProxyAuthenticationRequest(a.text(0), port, a.text(2));
     }},
    {"sso-vanity-url", "RESULT URL", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t result = a.int32(0);
         if (!a.failed())
             simSink(core)->OnQuerySSOVanityURL(0, result, a.text(1));
     }},
    {"certificate-warning", "HOST [REQUEST-ID [ISSUER]]", 1, 3,
     [](SimCore& core, SimSinkArgs& a) {
         const std::string host = a.text(0);
         CertificateEvent_s event;
         event.cert_item_.host_name_ = host;
         event.cert_item_.dns_name_ = host;
         // Asks whether the word is there, not whether it is empty: "-" gives an empty issuer,
         // while leaving the word out gives the default. The request ID below works the same way.
         event.cert_item_.issuer_ = a.has(2) ? a.text(2) : "Simulated Test CA";
         event.cert_item_.serial_number_ = "01";
         // Derived from the host alone, so repeating the event for a host shows the same
         // certificate. The "ca:" prefix gives the issuer a different fingerprint.
         event.cert_item_.finger_print_ = simFingerprint(host);
         event.cert_item_.ca_finger_print_ = simFingerprint("ca:" + host);
         // Without a second word, host "h1" gets the request ID "cert-h1".
         event.pending_requestid_ = a.has(1) ? a.text(1) : "cert-" + host;
         event.request_url_ = "https://" + host + "/";
         simSink(core)->OnCertificateWarning(&event);
     }},
    {"direct-share-status", "STATUS", 1, 1,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t status = a.int32(0);
         // Leaves before the simulated core's own status is touched by a malformed number.
         if (a.failed())
             return;
         // The core knows its own status before it reports it.
         if (auto* app = dynamic_cast<SimCVPTAppAPI*>(core.appAPI()))
             app->setDirectShareStatus(status);
         // Made even when the app API is not a SimCVPTAppAPI and there was no status to update.
         simSink(core)->OnDirectShareStatus(status);
     }},
    {"google-login", "CODE ERROR-CODE [MESSAGE]", 2, 3,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t code = a.int32(1);
         if (!a.failed())
             simSink(core)->OnGoogleLoginResult(a.text(0), code, a.text(2));
     }},
    {"google-login-refresh", "ACCESS-TOKEN REFRESH-TOKEN ERROR-CODE [MESSAGE]", 3, 4,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t code = a.int32(2);
         if (!a.failed())
             simSink(core)->OnGoogleLoginResultWithRefreshToken(a.text(0), a.text(1), code, a.text(3));
     }},
    {"facebook-login", "TOKEN EXPIRES-IN ERROR-CODE [MESSAGE]", 3, 4,
     [](SimCore& core, SimSinkArgs& a) {
         const uint32_t expires = a.uint32(1);
         const int32_t code = a.int32(2);
         if (!a.failed())
             simSink(core)->OnFacebookLoginResult(a.text(0), expires, code, a.text(3));
     }},
    {"sso-login", "TOKEN", 1, 1, [](SimCore& core, SimSinkArgs& a) { simSink(core)->OnSSOLoginResult(a.text(0)); }},
    {"restricted-domain", "KIND CODE", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t kind = a.int32(0), code = a.int32(1);
         if (!a.failed())
             simSink(core)->OnRestrictedLoginDomain(kind, code);
     }},
    {"sip-sdk-update", "VERSION URL NOTE REQUEST-ID RESULT", 5, 5,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t result = a.int32(4);
         if (!a.failed())
             simSink(core)->OnSipCallSDKCheckUpdate(a.text(0), a.text(1), a.text(2), a.text(3), result);
     }},
    {"check-update-return", "VERSION URL NOTE REQUEST-ID RESULT", 5, 5,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t result = a.int32(4);
         if (!a.failed())
             simSink(core)->OnCheckUpdateReturn(a.text(0), a.text(1), a.text(2), a.text(3), result);
     }},
    {"is-in-sip-call", "", 0, 0, [](SimCore& core, SimSinkArgs&) { simSink(core)->IsInSIPCall(); }},
    {"privacy-confirmation", "FIRST SECOND", 2, 2,
     [](SimCore& core, SimSinkArgs& a) { simSink(core)->OnPrivacyConfirmation(a.text(0), a.text(1)); }},
    {"signed-out", "", 0, 0, [](SimCore& core, SimSinkArgs&) { simSink(core)->OnSignedOut(); }},
    {"opener-warning", "VERSION", 1, 1,
     [](SimCore& core, SimSinkArgs& a) { simSink(core)->OnPartnerOpenerWarning(a.text(0)); }},
    {"force-update", "MEETING-NUMBER MIN-VERSION [LINK]", 2, 3,
     [](SimCore& core, SimSinkArgs& a) {
         ForceUpdate_s record;
         record.nMeetingNumber = a.number(0);
         record.strMinClientVersion = a.text(1);
         record.strWebClientLink = a.text(2);
         // Not a word of its own: a meeting number other than 0 makes the record one for joining,
         // and 0 makes it one without a meeting.
         record.bIsJoin = record.nMeetingNumber != 0;
         if (!a.failed())
             simSink(core)->OnForceUpdate(record);
     }},
    {"partner-meeting-status", "STATUS MEETING-NUMBER", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         // The cast to ICVPTAppSinkExt below is not checked at run time; the partner and SIP
         // events rely on the registered sink being of that type. The number is passed by address,
         // so it is there only for the length of the call.
         const int32_t status = a.int32(0);
         const int64_t number = a.number(1);
         if (!a.failed())
             static_cast<ICVPTAppSinkExt*>(simSink(core))->OnMeetingStatusForPartner(status, &number);
     }},
    {"partner-user-state", "USER-ID STATE", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         PartnerUserState_s state;
         state.nUserID = a.int32(0);
         state.nState = a.int32(1);
         if (!a.failed())
             static_cast<ICVPTAppSinkExt*>(simSink(core))->OnUserStateForPartner(state);
     }},
    {"partner-command-result", "TEXT", 1, 1,
     [](SimCore& core, SimSinkArgs& a) {
         static_cast<ICVPTAppSinkExt*>(simSink(core))->OnMeetingCmdResultForPartner(a.text(0));
     }},
    {"sip-phone", "FEATURE CLOUD-PBX", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t feature = a.int32(0), pbx = a.int32(1);
         if (!a.failed())
             static_cast<ICVPTAppSinkExt*>(simSink(core))->OnSipPhoneFeatureChanged(feature, pbx);
     }},
    {"sip-register", "SUCCESS [RESP-CODE]", 1, 2,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t success = a.int32(0);
         // Both a missing word and "-" mean 200 here. int32 alone would turn the first into 0 and
         // refuse the second.
         const int32_t code = a.text(1).empty() ? 200 : a.int32(1);
         if (!a.failed())
             static_cast<ICVPTAppSinkExt*>(simSink(core))->OnSipRegisterResult(success, code);
     }},
    {"sink-reserved", "SLOT", 1, 1,
     [](SimCore& core, SimSinkArgs& a) {
         const auto& slots = simReservedSinkSlots();
         const auto it = slots.find(a.int32(0));
         // Must come before the slot is used: a word such as "x" fails but still reads as 0, and 0
         // is a slot in the map.
         if (a.failed())
             return;
         // A number outside the map is refused: 30 is not there, though 29 and 31 are.
         if (it == slots.end()) {
             a.fail("not an ignored slot of the app sink: " + a.text(0));
             return;
         }
         (simSink(core)->*(it->second))();
     }},
};

// Callbacks on the conference core's device sink and the user service.
const SimSinkEvent kSimDeviceEvents[] = {
    {"device-status", "STATUS PARAM HANDLE", 3, 3,
     [](SimCore& core, SimSinkArgs& a) {
         const int32_t status = a.int32(0), param = a.int32(1), handle = a.int32(2);
         if (!a.failed())
             core.deviceUI()->OnDeviceStatusChanged(status, param, handle);
     }},
    {"audio-level", "LEVEL mic|speaker", 2, 2,
     [](SimCore& core, SimSinkArgs& a) {
         // In the callback below only the exact word "mic" gives 1; any other word gives 0, the
         // same as "speaker".
         const uint32_t level = a.uint32(0);
         if (!a.failed())
             core.deviceUI()->OnAudioLevelChanged(level, 0, a.text(1) == "mic" ? 1 : 0);
     }},
};

bool simSinkFireEvent(SimCore& core, const SimSinkEvent& event, bool deviceSink,
                      const std::vector<std::string>& words, std::string& error)
{
    // The words exclude the event's name, which the message puts back: "open-path" without a word
    // gives expected "open-path PATH".
    if (words.size() < event.minArguments || words.size() > event.maxArguments) {
        error = std::string("expected \"") + event.name + " " + event.usage + "\"";
        return false;
    }
    // The functions in the tables dereference the sink without looking, so its absence has to be
    // caught here. deviceSink tells which of the two sinks the event's table needs.
    if (deviceSink ? core.deviceUI() == nullptr : core.appSink() == nullptr) {
        error = deviceSink ? "no module registered a device sink" : "no module registered an app sink";
        return false;
    }
    // A new reader for each firing, so no failure carries over. It writes straight into the
    // caller's error string.
    SimSinkArgs args(words, error);
    event.fire(core, args);
    return !args.failed();
}

} // namespace

void installAppSinkEvents(SimCore& core)
{
    for (const SimSinkEvent& event : kSimSinkEvents) {
        // The capture by reference refers to the table entry itself, which exists for the whole
        // run. Capturing a copy local to the loop would leave the stored function with a dangling
        // reference.
        core.addEvent(event.name, [&event](SimCore& c, const std::vector<std::string>& words, std::string& error) {
            return simSinkFireEvent(c, event, false, words, error);
        });
    }
    for (const SimSinkEvent& event : kSimDeviceEvents) {
        core.addEvent(event.name, [&event](SimCore& c, const std::vector<std::string>& words, std::string& error) {
            return simSinkFireEvent(c, event, true, words, error);
        });
    }
    // The user service's sink is the app sink's object.
    core.addEvent("sso-sites-fetched", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        // dynamic_cast of a null pointer gives null, so the one test below covers both a missing
        // app sink and one that does not implement this interface.
        auto* userService = dynamic_cast<IKeloUserServiceSink*>(c.appSink());
        if (!userService) {
            error = "no module registered a user-service sink";
            return false;
        }
        if (words.size() != 1) {
            error = "expected \"sso-sites-fetched RESULT\"";
            return false;
        }
        SimSinkArgs args(words, error);
        const int32_t result = args.int32(0);
        if (!args.failed())
            userService->OnSSOSitesFetched(result);
        return !args.failed();
    });
}

// One line for each rule, joined from the rule table and the usage strings: message records give
// "im-event 4 message[:FROM:TO:TEXT]", and IPC meetings give "ipc-event 7|8 VALUE meeting:NUMBER".
std::vector<std::string> appSinkRecordUsage()
{
    // Each family needs an entry here, or at() throws, and the name must be one in kSimSinkEvents,
    // because the search result below is used without a check.
    static const std::map<SimSinkRecordFamily, std::string> names = {
        {SimSinkRecordFamily::IM, "im-event"},
        {SimSinkRecordFamily::IPC, "ipc-event"},
        {SimSinkRecordFamily::Schedule, "schedule-event"},
    };
    std::vector<std::string> lines;
    for (const SimSinkRecordRule& rule : kSimSinkRecordRules) {
        const std::string& name = names.at(rule.family);
        const auto event = std::find_if(std::begin(kSimSinkEvents), std::end(kSimSinkEvents),
                                        [&](const SimSinkEvent& e) { return name == e.name; });
        // "EVENT VALUE [none|invite:ID:NUMBER|...]": the words between the
        // event and the record, and the record's own form among the
        // alternatives.
        const std::string usage = event->usage;
        const size_t group = usage.find(" [");
        const size_t start = std::strlen("EVENT");
        // What stands between "EVENT" and the bracket, with its leading space: " VALUE" for
        // ipc-event, nothing for im-event.
        const std::string between = usage.substr(start, group - start);
        std::string form;
        int depth = 0;
        std::string alternative;
        // Cuts off the opening " [" and the final "]". The added "|" closes the last alternative,
        // which would otherwise never be compared.
        for (const char c : usage.substr(group + 2, usage.size() - group - 3) + "|") {
            if (c == '|' && depth == 0) {
                // The kind ends at the first colon or bracket: "message[:FROM:TO:TEXT]" gives
                // "message". "none" belongs to no rule and is passed over, and the usage's
                // "NUMBER" stands for the rule kind "number".
                const std::string kind = alternative.substr(0, alternative.find_first_of(":["));
                if (kind == rule.kind || (kind == "NUMBER" && std::string(rule.kind) == "number"))
                    form = alternative;
                alternative.clear();
                continue;
            }
            // Counts nested brackets, so that a "|" inside an optional part would stay in its
            // alternative instead of splitting it.
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            alternative += c;
        }
        std::string events;
        for (const int32_t e : rule.events)
            events += (events.empty() ? "" : "|") + std::to_string(e);
        lines.push_back(name + " " + events + between + " " + form);
    }
    return lines;
}

std::vector<std::string> appSinkEventUsage()
{
    // Collected in a map, so the lines come out sorted by name whichever table they are from.
    std::map<std::string, std::string> lines;
    for (const SimSinkEvent& event : kSimSinkEvents)
        lines[event.name] = event.usage;
    for (const SimSinkEvent& event : kSimDeviceEvents)
        lines[event.name] = event.usage;
    lines["sso-sites-fetched"] = "RESULT";
    // The slots it takes, rather than any number.
    std::string reserved;
    for (const auto& [slot, method] : simReservedSinkSlots())
        reserved += (reserved.empty() ? "" : "|") + std::to_string(slot);
    // Has to follow the loop over the table, since it replaces the plain "SLOT" stored there with
    // "0|1|2" and so on.
    lines["sink-reserved"] = reserved;
    std::vector<std::string> usage;
    // An event without words is listed by its name alone, with no trailing space.
    for (const auto& [name, arguments] : lines)
        usage.push_back(arguments.empty() ? name : name + " " + arguments);
    return usage;
}

} // namespace simcore
