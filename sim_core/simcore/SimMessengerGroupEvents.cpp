// The "im-callback" slots about groups and channels (SimMessengerEvents.h
// lists them). Group records are FIELD=VALUE words; member lists are
// entries "JID:NAME" separated by "," ("-" alone the empty list, "-" for an
// empty JID or name). A bad line fails with a reason and changes nothing.
#include "simcore/SimMessengerCallbackSlots.h"

#include "core/IKeloMessengerUI.h"

#include <algorithm>
#include <functional>

namespace simcore {

namespace {

using namespace imwords;
using Words = std::vector<std::string>;
using ns_kelo_messager::IKeloMessengerUI;
using CoreText = Rnx::CStringT<char>;

// No bounds check: the required word count in the slot's row has to cover each index passed here.
CoreText groupWord(const Words& words, size_t i)
{
    return CoreText(textWord(words[i]));
}

// "JID:NAME,JID:NAME"; a name may hold ":" after the first.
std::vector<ns_kelo_messager::GroupMember_s> groupMembers(const std::string& value)
{
    std::vector<ns_kelo_messager::GroupMember_s> members;
    // Without this early return the loop below would turn an empty value into one member with an
    // empty JID and name, since it adds an entry before it looks for the end.
    if (value.empty() || value == "-")
        return members;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        const std::string entry = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t colon = entry.find(':');
        ns_kelo_messager::GroupMember_s member;
        // With no colon, colon is npos and substr(0, npos) takes the whole entry as the JID,
        // leaving the name at its default. "u1:Ann:B,u2" gives u1 named "Ann:B" and u2 without a
        // name.
        member.strJID = CoreText(textWord(entry.substr(0, colon)));
        if (colon != std::string::npos)
            member.strName = CoreText(textWord(entry.substr(colon + 1)));
        members.push_back(std::move(member));
        if (comma == std::string::npos)
            return members;
        start = comma + 1;
    }
}

// One row of a field table: the word before "=" and the function that parses its value into the
// record, returning false with a reason in the last argument.
template <class Record>
using GroupFieldReader = std::pair<const char*, std::function<bool(Record&, const std::string&, std::string&)>>;

// Fills a record from FIELD=VALUE words with the help of a field table, so operations and
// modifications share one parser. Fields are applied one by one, and a failure can leave the
// record half filled; callers use a local record and drop it then.
template <class Record>
bool readGroupFields(const std::vector<GroupFieldReader<Record>>& fields, const Words& words, size_t first,
                     Record& record, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readPairs(words, first, pairs, error))
        return false;
    for (const auto& pair : pairs) {
        const std::string& name = pair.first;
        const std::string& value = pair.second;
        const auto field = std::find_if(fields.begin(), fields.end(), [&name](const auto& f) { return name == f.first; });
        if (field == fields.end()) {
            // The list of valid names is built from the table, so this message follows any change
            // to the rows without further work.
            std::string names;
            for (const auto& f : fields)
                names += (names.empty() ? "" : ", ") + std::string(f.first);
            error = "no field \"" + name + "\" (fields: " + names + ")";
            return false;
        }
        if (!field->second(record, value, error))
            return false;
    }
    return true;
}

// Makes a reader for a text member. The member pointer is captured by value, so the returned
// function stays valid after this one ends, and Record is deduced from the pointer.
template <class Record>
auto groupTextField(CoreText Record::*member)
{
    return [member](Record& r, const std::string& v, std::string&) {
        r.*member = CoreText(textWord(v));
        return true;
    };
}

// One reader for number members of different widths: the value is parsed as 64 bits and then
// converted to the member's own type, which is deduced from the pointer.
template <class Record, class Number>
auto groupNumberField(Number Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) {
        int64_t number = 0;
        if (!readInt64(v, number, error))
            return false;
        r.*member = Number(number);
        return true;
    };
}

// Kept apart from groupNumberField because the member is an Rnx::Time built from the number, while
// fields such as server-time are stored as plain numbers.
template <class Record>
auto groupTimeField(Rnx::Time Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) {
        int64_t ms = 0;
        if (!readInt64(v, ms, error))
            return false;
        r.*member = Rnx::Time(ms);
        return true;
    };
}

const std::vector<GroupFieldReader<ns_kelo_messager::GroupOperation_s>>& operationFields()
{
    using R = ns_kelo_messager::GroupOperation_s;
    // Built on the first call and then reused. The row order matters only for the list of names in
    // an error; the lookup is by name.
    static const std::vector<GroupFieldReader<R>> fields = {
        {"result", groupNumberField(&R::nResult)},
        {"actor", groupTextField(&R::strActorID)},
        {"actor-name", groupTextField(&R::strActorName)},
        {"group", groupTextField(&R::strGroupID)},
        {"name", groupTextField(&R::strNewName)},
        {"members",
         [](R& r, const std::string& v, std::string&) {
             // The whole list is assigned, so a repeated members= replaces the earlier one instead
             // of adding to it.
             r.members = groupMembers(v);
             return true;
         }},
        {"time", groupTimeField(&R::time)},
        {"not-allowed",
         [](R& r, const std::string& v, std::string&) {
             r.notAllowed = groupMembers(v);
             return true;
         }},
        {"request", groupTextField(&R::strRequestID)},
        {"message", groupTextField(&R::strMessageID)},
        {"server-time", groupNumberField(&R::nServerSideTime)},
        {"prev-time", groupNumberField(&R::nPrevMsgTime)},
        {"max", groupNumberField(&R::nMaxCount)},
    };
    return fields;
}

const std::vector<GroupFieldReader<ns_kelo_messager::GroupModify_s>>& modifyFields()
{
    using R = ns_kelo_messager::GroupModify_s;
    // There is no "result" row: slot 41 takes the result as its first word, because the callback
    // receives it beside the record and not inside it.
    static const std::vector<GroupFieldReader<R>> fields = {
        {"actor", groupTextField(&R::strActorID)},
        {"actor-name", groupTextField(&R::strActorName)},
        {"group", groupTextField(&R::strGroupID)},
        {"message", groupTextField(&R::strMessageID)},
        {"name", groupTextField(&R::strNewName)},
        {"request", groupTextField(&R::strRequestID)},
        {"time", groupTimeField(&R::time)},
        {"server-time", groupNumberField(&R::nServerSideTime)},
        {"prev-time", groupNumberField(&R::nPrevMsgTime)},
        {"flag", groupNumberField(&R::nFlag)},
        {"name-changed",
         [](R& r, const std::string& v, std::string& error) {
             // A flag has to be one of these four words; "true" or "2" fails the line instead of
             // counting as off.
             if (v != "1" && v != "0" && v != "yes" && v != "no") {
                 error = "a flag is 1, 0, yes or no, not " + v;
                 return false;
             }
             r.bNameChanged = v == "1" || v == "yes";
             return true;
         }},
    };
    return fields;
}

// Shown by the five slots that fire a GroupOperation_s. It is plain text and doesn't follow the
// table, so a row added to operationFields has to be named here as well.
constexpr const char* kOperationUsage =
    "FIELD=VALUE... (result, actor, actor-name, group, name, members, time, not-allowed, request, message, "
    "server-time, prev-time, max)";

// The callback is a template argument, so each slot gets a plain function of its own to point to.
// No field is required: a line without words fires the callback with a default record.
template <void (IKeloMessengerUI::*Call)(const ns_kelo_messager::GroupOperation_s&)>
bool fireGroupOperation(IKeloMessengerUI& s, const Words& w, std::string& error)
{
    ns_kelo_messager::GroupOperation_s operation;
    if (!readGroupFields(operationFields(), w, 0, operation, error))
        return false;
    (s.*Call)(operation);
    return true;
}

template <void (IKeloMessengerUI::*Call)(const CoreText&)>
bool fireGroupId(IKeloMessengerUI& s, const Words& w, std::string&)
{
    (s.*Call)(groupWord(w, 0));
    return true;
}

// Does for a bare word what groupTimeField does for a field. On a bad word time keeps its old
// value.
bool readGroupTime(const std::string& word, Rnx::Time& time, std::string& error)
{
    int64_t ms = 0;
    if (!readInt64(word, ms, error))
        return false;
    time = Rnx::Time(ms);
    return true;
}

// Rows hold the slot number, usage, number of required words, handler and, where more words may
// follow, a final true. Operation rows require 0 words because all their input is optional fields.
// Slots 48, 52 and 174 take the same single word but call three different methods, so they can't
// be merged.
const std::vector<MessengerCallbackSlot> kGroupSlots = {
    {38, kOperationUsage, 0, &fireGroupOperation<&IKeloMessengerUI::OnGroupCreated>, true},
    {39, kOperationUsage, 0, &fireGroupOperation<&IKeloMessengerUI::OnGroupRenamed>, true},
    {40, "RESULT ACTOR GID FLAG TIME", 5,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t result = 0;
         // The flag is read as 64 bits, unlike the 32-bit result, and all three parsed words are
         // checked before the callback is made.
         int64_t flag = 0;
         Rnx::Time time;
         if (!readInt32(w[0], result, error) || !readInt64(w[3], flag, error) || !readGroupTime(w[4], time, error))
             return false;
         s.OnGroupFlagModified(result, groupWord(w, 1), groupWord(w, 2), flag, time);
         return true;
     }},
    {41,
     "RESULT FIELD=VALUE... (actor, actor-name, group, message, name, request, time, server-time, prev-time, flag, "
     "name-changed)",
     1,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t result = 0;
         ns_kelo_messager::GroupModify_s modify;
         // Fields start at index 1, after the result. If the result is bad the fields aren't read,
         // so its error is the one reported.
         if (!readInt32(w[0], result, error) || !readGroupFields(modifyFields(), w, 1, modify, error))
             return false;
         s.OnGroupModified(result, modify);
         return true;
     },
     true},
    {42, "RESULT ACTOR GID TIME", 4,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t result = 0;
         Rnx::Time time;
         if (!readInt32(w[0], result, error) || !readGroupTime(w[3], time, error))
             return false;
         s.OnGroupLeft(result, groupWord(w, 1), groupWord(w, 2), time);
         return true;
     }},
    {43, kOperationUsage, 0, &fireGroupOperation<&IKeloMessengerUI::OnGroupMembersAdded>, true},
    {44, kOperationUsage, 0, &fireGroupOperation<&IKeloMessengerUI::OnGroupMembersRemoved>, true},
    {45, "GID NAME TIME", 3,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The only group callback with a time but no result: the line holds just the group, its
         // name and the time.
         Rnx::Time time;
         if (!readGroupTime(w[2], time, error))
             return false;
         s.OnGroupDeleted(groupWord(w, 0), groupWord(w, 1), time);
         return true;
     }},
    {46, "RESULT ACTOR GID TIME", 4,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t result = 0;
         Rnx::Time time;
         if (!readInt32(w[0], result, error) || !readGroupTime(w[3], time, error))
             return false;
         // Takes the same words as slot 42, but this callback has one more argument before the
         // time, which a line can't set and which is passed as 0.
         s.OnGroupDisbanded(result, groupWord(w, 1), groupWord(w, 2), 0, time);
         return true;
     }},
    {47, kOperationUsage, 0, &fireGroupOperation<&IKeloMessengerUI::OnGroupAdminsAssigned>, true},
    {48, "GID", 1, &fireGroupId<&IKeloMessengerUI::OnGroupInfoUpdated>},
    {52, "GID", 1, &fireGroupId<&IKeloMessengerUI::OnGroupInfoUpdated52>},
    {164, "RESULT START COUNT", 3,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // All three numbers are unsigned here, the result too, so they go through readUInt32
         // where the other slots use readInt32 for the result.
         uint32_t result = 0, start = 0, count = 0;
         if (!readUInt32(w[0], result, error) || !readUInt32(w[1], start, error) || !readUInt32(w[2], count, error))
             return false;
         s.OnPublicRoomSearchResult(result, start, count);
         return true;
     }},
    {165, "GID RESULT", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The result follows the group id, in the order the callback takes them, while the other
         // slots here with a result put it first.
         int32_t result = 0;
         if (!readInt32(w[1], result, error))
             return false;
         s.OnPublicRoomJoined(groupWord(w, 0), result);
         return true;
     }},
    {174, "GID", 1, &fireGroupId<&IKeloMessengerUI::OnGroupInfoUpdated174>},
};

} // namespace

// Hands out the table by reference. It is filled during static initialization, so it has to be
// read after that, not from another source's global initializer.
const std::vector<MessengerCallbackSlot>& groupCallbackSlots()
{
    return kGroupSlots;
}

} // namespace simcore
