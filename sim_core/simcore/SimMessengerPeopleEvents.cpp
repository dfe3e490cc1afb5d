// The "im-callback" slots about people (SimMessengerEvents.h lists them)
// and the "im-alert" line that changes the availability alert set. Lists
// are the remaining words ("-" an empty entry) or, where a slot takes two,
// words of ids separated by "," ("-" alone the empty list); records are
// FIELD=VALUE words. A bad line fails with a reason and changes nothing.
#include "simcore/SimMessengerCallbackSlots.h"

#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include "core/IKeloMessengerUI.h"

#include <functional>
#include <set>

namespace simcore {

namespace {

using namespace imwords;
using Words = std::vector<std::string>;
using ns_kelo_messager::IKeloMessengerUI;
using CoreText = Rnx::CStringT<char>;
using CoreList = std::vector<CoreText>;

// Turns the words of an "im-callback" line into typed arguments and calls the matching
// IKeloMessengerUI method. kPeopleSlots ties each slot number to a usage text, a count of leading
// words and a function, and peopleCallbackSlots hands out the table. The functions read their
// numbers, flags and records before calling the sink, so a line that fails to parse fires nothing.
// The im-alert line takes another path: it changes the messenger's alert set directly and calls no
// sink method.
CoreText peopleWord(const Words& words, size_t i)
{
    return CoreText(textWord(words[i]));
}

// The words from first on, one id each.
CoreList peopleIdWords(const Words& words, size_t first)
{
    CoreList ids;
    // When first is past the last word the loop does not run and the list is empty, so a line that
    // ends after its leading words is valid.
    for (size_t i = first; i < words.size(); ++i)
        ids.push_back(peopleWord(words, i));
    return ids;
}

// Ids separated by ","; "-" alone is no id, "-" in a list an empty one.
CoreList peopleIdList(const std::string& value)
{
    CoreList ids;
    // Both an empty value and a lone "-" mean no ids at all. This test must come before the loop,
    // which adds at least one entry.
    if (value.empty() || value == "-")
        return ids;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        // For "a,b" the first round takes "a" and moves start to 2; the second finds no comma and
        // takes the rest, "b". After a trailing comma start equals the length, which substr
        // allows, so "a," gives a second entry made from empty text.
        ids.emplace_back(textWord(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return ids;
        start = comma + 1;
    }
}

bool readPeopleFlag(const std::string& value, bool& flag, std::string& error)
{
    // Only these four spellings count, in lower case. On anything else flag keeps its value and
    // error names the word.
    if (value == "1" || value == "yes" || value == "0" || value == "no") {
        flag = value == "1" || value == "yes";
        return true;
    }
    error = "a flag is 1, 0, yes or no, not " + value;
    return false;
}

// A record's fields by name: each reads its value into the record.
template <class Record>
using PeopleFieldReader = std::pair<const char*, std::function<bool(Record&, const std::string&, std::string&)>>;

// Fills a record from FIELD=VALUE words by looking each name up in the field table. Values are
// written as they are read, so after a failure the record may be half filled; callers must drop it
// and fire only on true.
template <class Record>
bool readPeopleFields(const std::vector<PeopleFieldReader<Record>>& fields, const Words& words, size_t first, Record& record,
                std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readPairs(words, first, pairs, error))
        return false;
    // Fields are applied in the order of the line. A name that came through twice would be read
    // twice, and the later value would stay.
    for (const auto& [name, value] : pairs) {
        bool known = false;
        for (const auto& [field, read] : fields) {
            if (name == field) {
                known = true;
                // The reader has already put its reason into error, so it is passed on unchanged.
                if (!read(record, value, error))
                    return false;
            }
        }
        if (!known) {
            // The list of valid names is built from the table itself, so a field added there also
            // shows up in this message, as in "result, jid, name".
            std::string names;
            for (const auto& field : fields)
                names += (names.empty() ? "" : ", ") + std::string(field.first);
            error = "no field \"" + name + "\" (fields: " + names + ")";
            return false;
        }
    }
    return true;
}

// Captures a pointer to a member and returns a reader that writes to that member of whichever
// record it is given. Text is accepted as it comes, so this reader cannot fail and leaves error
// unused.
template <class Record>
auto peopleTextField(CoreText Record::*member)
{
    return [member](Record& r, const std::string& v, std::string&) {
        r.*member = CoreText(textWord(v));
        return true;
    };
}

// The number goes straight into the record's member, and readInt32 supplies both the verdict and
// the reason.
template <class Record>
auto peopleInt32Field(int32_t Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) { return readInt32(v, r.*member, error); };
}

// The 64-bit counterpart of peopleInt32Field. The member's type must match the helper, since the
// pointer to member does not convert between the two widths.
template <class Record>
auto peopleInt64Field(int64_t Record::*member)
{
    return [member](Record& r, const std::string& v, std::string& error) { return readInt64(v, r.*member, error); };
}

const std::vector<PeopleFieldReader<ns_kelo_messager::CustomGroupCallback_s>>& customGroupFields()
{
    using R = ns_kelo_messager::CustomGroupCallback_s;
    // Built on the first call and kept for the rest of the program, so the reference handed back
    // stays valid.
    static const std::vector<PeopleFieldReader<R>> fields = {
        {"action", peopleInt32Field(&R::nActionType)},
        {"group", peopleTextField(&R::strGroupID)},
        {"request", peopleTextField(&R::strRequestID)},
        {"result", peopleInt32Field(&R::nResult)},
        {"members",
         [](R& r, const std::string& v, std::string&) {
             // A list has to fit into one word here, hence the commas: members=a,b gives two ids
             // and members=- gives none.
             r.memberIDs = peopleIdList(v);
             return true;
         }},
        {"max41", peopleInt64Field(&R::nMaxCountFor41)},
        {"max40", peopleInt64Field(&R::nMaxCountFor40)},
        {"source", peopleTextField(&R::strSourceGroupID)},
        {"target", peopleTextField(&R::strTargetGroupID)},
    };
    return fields;
}

const std::vector<PeopleFieldReader<ns_kelo_messager::UserProfileResult_s>>& profileFields()
{
    using R = ns_kelo_messager::UserProfileResult_s;
    // The names on the left are what a line may use. The usage text of slot 136 repeats them by
    // hand, so a change here needs the same change there.
    static const std::vector<PeopleFieldReader<R>> fields = {
        {"result", peopleInt32Field(&R::nResult)},   {"jid", peopleTextField(&R::strPeerJID)},
        {"name", peopleTextField(&R::strName)},      {"phone", peopleTextField(&R::strPhone)},
        {"country", peopleTextField(&R::strCountryCode)}, {"email", peopleTextField(&R::strEmail)},
        {"pmn", peopleInt64Field(&R::nPersonalMeetingNumber)}, {"purl", peopleTextField(&R::strPersonalLink)},
    };
    return fields;
}

// Search results are unsigned in the callbacks, so they go through readUInt32 and not the signed
// reader used for other results.
bool readPeopleResult(const std::string& text, uint32_t& result, std::string& error)
{
    return readUInt32(text, result, error);
}

// The comma expression makes the call and then yields true, which lets a callback that returns
// nothing stand in a single return statement.
#define SIM_PEOPLE_PLAIN_SLOT(n, call) \
    {n, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.call(), true; }}
// Uses word 0 without a check of its own; the 1 in the entry states that this word is needed.
#define SIM_PEOPLE_ID_SLOT(n, call) \
    {n, "JID", 1, [](IKeloMessengerUI& s, const Words& w, std::string&) { return s.call(peopleWord(w, 0)), true; }}
// No leading word is needed, and the closing true marks a slot that takes further words. With no
// words at all the callback still fires, with an empty list.
#define SIM_PEOPLE_LIST_SLOT(n, usage, call) \
    {n, usage, 0, [](IKeloMessengerUI& s, const Words& w, std::string&) { return s.call(peopleIdWords(w, 0)), true; }, true}

// Taking the callback as a template argument gives each slot an ordinary function whose address
// the table can hold. Word 0 is the group and the rest are members, so a group alone fires with an
// empty list.
template <void (IKeloMessengerUI::*Call)(const CoreText&, const CoreList&)>
bool firePeopleGroupMembers(IKeloMessengerUI& s, const Words& w, std::string&)
{
    (s.*Call)(peopleWord(w, 0), peopleIdWords(w, 1));
    return true;
}

// Two open-ended lists could not be told apart as plain words, so each is one comma-separated
// word. The words "a,b" and "-" give a list of two and an empty one.
template <void (IKeloMessengerUI::*Call)(const CoreList&, const CoreList&)>
bool firePeopleTwoLists(IKeloMessengerUI& s, const Words& w, std::string&)
{
    (s.*Call)(peopleIdList(w[0]), peopleIdList(w[1]));
    return true;
}

template <void (IKeloMessengerUI::*Call)(const CoreText&, uint32_t)>
bool firePeopleSearch(IKeloMessengerUI& s, const Words& w, std::string& error)
{
    uint32_t result = 0;
    // The result is read before the sink is called, so a bad number ends the line with a reason
    // and no callback.
    if (!readPeopleResult(w[1], result, error))
        return false;
    (s.*Call)(peopleWord(w, 0), result);
    return true;
}

// For callbacks that take an id and a signed number. As in firePeopleSearch, the number is the
// second word and is checked before the call.
template <void (IKeloMessengerUI::*Call)(const CoreText&, int32_t)>
bool firePeopleIdAndNumber(IKeloMessengerUI& s, const Words& w, std::string& error)
{
    int32_t number = 0;
    if (!readInt32(w[1], number, error))
        return false;
    (s.*Call)(peopleWord(w, 0), number);
    return true;
}

// The count in each entry must cover every word its function indexes directly: slot 23 reads w[2]
// and therefore says 3. The closing true stands on the slots that read an open number of words
// after those. Slots 18 and 19 do without it because each of their lists is a single word.
const std::vector<MessengerCallbackSlot> kPeopleSlots = {
    SIM_PEOPLE_ID_SLOT(7, OnBuddyInfoUpdated7),
    SIM_PEOPLE_LIST_SLOT(8, "[JID...]", OnLargeBuddyInfoUpdated),
    SIM_PEOPLE_LIST_SLOT(9, "[GID...]", OnBuddyGroupsRemoved),
    {11, "GID", 1, [](IKeloMessengerUI& s, const Words& w, std::string&) { return s.OnBuddyGroupAdded(peopleWord(w, 0)), true; }},
    {12, "GID", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string&) { return s.OnBuddyGroupInfoUpdated(peopleWord(w, 0)), true; }},
    {13, "GID [JID...]", 1, &firePeopleGroupMembers<&IKeloMessengerUI::OnBuddyGroupMembersAdded>, true},
    {14, "GID [JID...]", 1, &firePeopleGroupMembers<&IKeloMessengerUI::OnBuddyGroupMembersRemoved>, true},
    {15, "NUMBER [JID...]", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t first = 0;
         // The leading number is no JID, so the ids start at word 1.
         if (!readInt32(w[0], first, error))
             return false;
         s.OnBuddiesInfoUpdated(first, peopleIdWords(w, 1));
         return true;
     },
     true},
    {16, "[GID=JID,JID...] (the members of each reloaded group)", 0,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // Each word is one group in the form GID=JID,JID, so the pair's key is data here and not
         // a field name.
         std::vector<std::pair<std::string, std::string>> pairs;
         if (!readPairs(w, 0, pairs, error))
             return false;
         std::vector<ns_kelo_messager::BuddyGroupReload_s> groups;
         for (const auto& [group, members] : pairs) {
             ns_kelo_messager::BuddyGroupReload_s reload;
             reload.strGroupID = CoreText(textWord(group));
             // The word g=a,b gives group g two members, and g=- reports the group with none.
             reload.memberList = peopleIdList(members);
             groups.push_back(std::move(reload));
         }
         // All groups go out in one call after the last word has been read. A line without words
         // fires with an empty list.
         s.OnBuddyGroupsReloaded(groups);
         return true;
     },
     true},
    {17, "JID [GID...]", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string&) {
         // The list needs a name because begin and end must come from the same object. The set
         // then drops repeats and orders the ids: g2 g1 g2 arrives as g1, g2.
         const CoreList groups = peopleIdWords(w, 1);
         s.OnBuddyJoinedGroups(peopleWord(w, 0), std::set<CoreText>(groups.begin(), groups.end()));
         return true;
     },
     true},
    {18, "JID,JID... JID,JID...", 2, &firePeopleTwoLists<&IKeloMessengerUI::OnBuddiesPresenceUpdated>},
    {19, "JID,JID... JID,JID...", 2, &firePeopleTwoLists<&IKeloMessengerUI::OnBuddiesPresenceSynced>},
    SIM_PEOPLE_LIST_SLOT(20, "[JID...]", OnBuddiesPresenceUpdated20),
    SIM_PEOPLE_LIST_SLOT(21, "[JID...]", OnBuddiesPresenceUpdated21),
    {22, "TYPE [JID...]", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t type = 0;
         if (!readInt32(w[0], type, error))
             return false;
         // The type is the first word of the line but the last argument of the callback.
         s.OnSubscribedPresenceExpired(peopleIdWords(w, 1), type);
         return true;
     },
     true},
    {23, "JID RESULT GID", 3,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t result = 0;
         // The number sits between two ids on the line, in the same order as the callback's
         // arguments.
         if (!readInt32(w[1], result, error))
             return false;
         s.OnAddLocalPendingBuddy(peopleWord(w, 0), result, peopleWord(w, 2));
         return true;
     }},
    {24, "JID RESULT", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t result = 0;
         if (!readInt32(w[1], result, error))
             return false;
         // The third argument is always empty text; the line has no word for it.
         s.OnRemoveBuddyResult(peopleWord(w, 0), result, CoreText());
         return true;
     }},
    {26, "KEY RESULT", 2, &firePeopleSearch<&IKeloMessengerUI::OnSearchBuddyByKey>},
    {27, "KEY RESULT", 2, &firePeopleSearch<&IKeloMessengerUI::OnSearchBuddyByKeyV2>},
    SIM_PEOPLE_ID_SLOT(31, OnSubscribeRequest),
    SIM_PEOPLE_ID_SLOT(32, OnSubscriptionAccepted),
    SIM_PEOPLE_ID_SLOT(33, OnSubscriptionDenied),
    SIM_PEOPLE_ID_SLOT(35, OnSubscribeRequestUpdated),
    {36, "JID RESTRICTED", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         bool restricted = false;
         // Takes the flag words 1, 0, yes and no. Another word fails the line before the callback.
         if (!readPeopleFlag(w[1], restricted, error))
             return false;
         s.OnAddBuddyRestricted(peopleWord(w, 0), restricted);
         return true;
     }},
    SIM_PEOPLE_ID_SLOT(37, OnAddBuddyRequestSent),
    {128, "JID", 1, [](IKeloMessengerUI& s, const Words& w, std::string&) {
         // The second argument is fixed at 0 and cannot be set from the line.
         return s.OnBuddyInfoUpdated128(peopleWord(w, 0), 0), true;
     }},
    {129, "JID KIND", 2, &firePeopleIdAndNumber<&IKeloMessengerUI::OnBuddyAccountStateChanged>},
    SIM_PEOPLE_PLAIN_SLOT(133, OnBlockUsersUpdated),
    SIM_PEOPLE_LIST_SLOT(134, "[JID...]", OnUsersBlocked),
    SIM_PEOPLE_LIST_SLOT(135, "[JID...]", OnUsersUnblocked),
    {136, "FIELD=VALUE... (result, jid, name, phone, country, email, pmn, purl)", 0,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // A fresh record is made for each firing, so nothing carries over from an earlier line.
         // Fields the line does not name keep whatever the type starts with.
         ns_kelo_messager::UserProfileResult_s profile;
         if (!readPeopleFields(profileFields(), w, 0, profile, error))
             return false;
         s.OnProfileFetched(profile);
         return true;
     },
     true},
    {148, "FIELD=VALUE... (action, group, request, result, members, max41, max40, source, target)", 0,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         ns_kelo_messager::CustomGroupCallback_s record;
         // Any bad or unknown field ends the line here, and the half-filled record is dropped with
         // the function.
         if (!readPeopleFields(customGroupFields(), w, 0, record, error))
             return false;
         s.OnCustomGroupCallback(record);
         return true;
     },
     true},
    {150, "ACTION GID [JID...]", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         int32_t action = 0;
         if (!readInt32(w[0], action, error))
             return false;
         // Words 0 and 1 are the action and the group, and the members follow from word 2. Without
         // members the callback gets an empty list.
         s.OnCustomGroupNotify(action, peopleWord(w, 1), peopleIdWords(w, 2));
         return true;
     },
     true},
    SIM_PEOPLE_PLAIN_SLOT(151, OnAvailableAlertSetReady),
    SIM_PEOPLE_ID_SLOT(152, OnBuddyInfoUpdated152),
    SIM_PEOPLE_ID_SLOT(153, OnAvailableAlertBuddyUpdated),
    SIM_PEOPLE_ID_SLOT(154, OnBuddyInfoUpdated154),
    {155, "JID KIND", 2, &firePeopleIdAndNumber<&IKeloMessengerUI::OnBuddyChanged>},
    SIM_PEOPLE_LIST_SLOT(182, "[JID...]", OnAvailableAlertCheck),
};

#undef SIM_PEOPLE_PLAIN_SLOT
#undef SIM_PEOPLE_ID_SLOT
#undef SIM_PEOPLE_LIST_SLOT

// im-alert add|remove JID...: the alert set changes silently.
bool imAlert(SimCore& core, const Words& words, std::string& error)
{
    // A lone "add" or "remove" is refused too. The whole check runs before the loop, so a refused
    // line has changed no alert.
    if (words.size() < 2 || (words[0] != "add" && words[0] != "remove")) {
        error = "expected \"im-alert add|remove JID...\"";
        return false;
    }
    // The first word sets the direction for all JIDs after it: "add a b" watches both a and b.
    // Adding a JID that is already watched leaves the set as it is.
    for (size_t i = 1; i < words.size(); ++i)
        core.messenger().setAvailableAlert(textWord(words[i]), words[0] == "add");
    return true;
}

} // namespace

// Returns a reference to the one shared table; nothing is copied.
const std::vector<MessengerCallbackSlot>& peopleCallbackSlots()
{
    return kPeopleSlots;
}

// Registers only im-alert. The callback slots are not events of their own and are reached through
// peopleCallbackSlots.
void installPeopleEvents(SimCore& core)
{
    core.addEvent("im-alert", &imAlert);
}

// This text is kept by hand beside the error text in imAlert, so a change to the line's form has
// to be made in both.
std::vector<std::string> peopleEventUsage()
{
    return {"im-alert add|remove JID..."};
}

} // namespace simcore
