// The simulated user profile: the demo account's answers.
#include "simcore/SimMeetingItem.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

#include <charconv>
#include <system_error>

namespace simcore {

namespace {

// Keeps the order and any duplicates, and turns each element into text whatever kind of value it
// holds.
CVStringList simProfileTextList(const ns::Value& values)
{
    CVStringList list;
    for (const ns::Value& value : values.arrayValue())
        list.emplace_back(value.toString());
    return list;
}

// The events below store answers under this name and these slot numbers, and the SimUserProfile
// methods read them under kInterface and literal slot numbers. The two sides must agree, or an
// event would succeed without changing what the profile answers.
constexpr const char* kProfileInterface = "ISCVPTUserProfile";
constexpr int kDialinCountrySlot = 102;
constexpr int kTrackingFieldsSlot = 92;
constexpr const char* kAppInterface = "ICVPTAppAPI";
constexpr int kScheduleForHostsSlot = 150;

// "-" is the empty text.
std::string simProfileWord(const std::string& word)
{
    return word == "-" ? std::string() : word;
}

// Accepts only the exact words "yes" and "no"; on any other word the flag keeps its value and the
// caller reports the error.
bool simProfileFlag(const std::string& word, bool& flag)
{
    if (word != "yes" && word != "no")
        return false;
    flag = word == "yes";
    return true;
}

// "US,GB,DE" as codes in order; "-" for none. An empty code is refused.
bool simProfileCodes(const std::string& word, ns::Array& codes)
{
    // Leaves the array as it came, so the caller has to pass an empty one to get "none".
    if (word == "-")
        return true;
    size_t start = 0;
    // The bound includes word.size() so that a trailing comma is caught: in "US," the second round
    // starts at 3, the end of the word, finds an empty code and refuses. "US" alone moves start to
    // 3, past its size of 2, and the loop ends.
    while (start <= word.size()) {
        size_t end = word.find(',', start);
        if (end == std::string::npos)
            end = word.size();
        // Codes already appended stay in the array on refusal; the caller throws its arrays away
        // in that case.
        if (end == start)
            return false;
        codes.emplace_back(word.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// dialin-countries HASH SELECTED ALL TOLLFREE SHOW-TOLLFREE
bool dialinCountriesEvent(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    ns::Array selected;
    ns::Array all;
    bool tollfree = false;
    bool showTollfree = false;
    // The word count is tested first, so the later tests never index past the end. Everything is
    // parsed before setAnswer(), which means a bad last word leaves the earlier answer in place.
    if (words.size() != 5 || !simProfileCodes(words[1], selected) || !simProfileCodes(words[2], all) ||
        !simProfileFlag(words[3], tollfree) || !simProfileFlag(words[4], showTollfree)) {
        error = "expected \"dialin-countries HASH SELECTED ALL TOLLFREE SHOW-TOLLFREE\": SELECTED and ALL codes "
                "separated by commas (- for none), TOLLFREE and SHOW-TOLLFREE yes or no";
        return false;
    }
    // Replaces the whole record, not single fields. The keys must match those
    // GetAvailableDialinCountry() reads.
    core.setAnswer(kProfileInterface, 0, kDialinCountrySlot,
                   ns::Value(ns::Dict{{"hash", ns::Value(simProfileWord(words[0]))},
                                      {"includeTollfree", ns::Value(tollfree)},
                                      {"selected", ns::Value(std::move(selected))},
                                      {"all", ns::Value(std::move(all))},
                                      {"showIncludeTollfree", ns::Value(showTollfree)}}));
    return true;
}

// tracking-field add ID NAME VALUES VALUE required|optional | tracking-field clear
bool trackingFieldEvent(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    if (words.size() == 1 && words[0] == "clear") {
        // Stores an empty list as the answer, after which GetTrackingFieldAt() finds no field at
        // any index.
        core.setAnswer(kProfileInterface, 0, kTrackingFieldsSlot, ns::Value(ns::Array{}));
        return true;
    }
    if (words.size() == 6 && words[0] == "add" && (words[5] == "required" || words[5] == "optional")) {
        // Adding reads the current list, appends to a copy and stores that copy again. An answer
        // that is not an array is dropped and a new list started. IDs are not compared, so adding
        // the same ID twice gives two fields.
        const ns::Value current = core.answerFor(kProfileInterface, 0, kTrackingFieldsSlot, ns::Value(ns::Array{}));
        ns::Array fields = current.isArray() ? current.arrayValue() : ns::Array{};
        fields.emplace_back(ns::Dict{{"id", ns::Value(simProfileWord(words[1]))},
                                     {"field", ns::Value(simProfileWord(words[2]))},
                                     {"values", ns::Value(simProfileWord(words[3]))},
                                     {"value", ns::Value(simProfileWord(words[4]))},
                                     {"required", ns::Value(words[5] == "required")}});
        core.setAnswer(kProfileInterface, 0, kTrackingFieldsSlot, ns::Value(std::move(fields)));
        return true;
    }
    error = "expected \"tracking-field add ID NAME VALUES VALUE required|optional\" (VALUES joined by ^^^, - for "
            "empty) or \"tracking-field clear\"";
    return false;
}

// schedule-for add HOSTID FIRST LAST EMAIL [PMI] | schedule-for clear: the
// hosts the app interface lists for scheduling (base 1, slot 150; slot 149
// counts them), each with its personal meeting ID (0 when not given).
bool scheduleForEvent(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    if (words.size() == 1 && words[0] == "clear") {
        core.setAnswer(kAppInterface, 1, kScheduleForHostsSlot, ns::Value(ns::Array{}));
        return true;
    }
    // Stays 0 when no number is given, which is why a typed 0 is refused below: the two could not
    // be told apart.
    int64_t personalMeetingID = 0;
    if (words.size() == 6) {
        const std::string& digits = words[5];
        const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), personalMeetingID);
        // The end pointer must reach the end of the word, since from_chars stops quietly at the
        // first non-digit: "123abc" would otherwise pass as 123. Empty words and numbers too large
        // for 64 bits come back as a failure code, and "-5" parses but is refused by the sign
        // test.
        if (failure != std::errc() || end != digits.data() + digits.size() || personalMeetingID <= 0) {
            error = "schedule-for add: the personal meeting ID \"" + digits + "\" is not a positive number";
            return false;
        }
    }
    if ((words.size() == 5 || words.size() == 6) && words[0] == "add") {
        // Hosts are appended in the same way as tracking fields: read the list, extend a copy,
        // store it back, with no check for a host already listed.
        const ns::Value current = core.answerFor(kAppInterface, 1, kScheduleForHostsSlot, ns::Value(ns::Array{}));
        ns::Array hosts = current.isArray() ? current.arrayValue() : ns::Array{};
        hosts.emplace_back(ns::Dict{{"hostId", ns::Value(simProfileWord(words[1]))},
                                    {"firstName", ns::Value(simProfileWord(words[2]))},
                                    {"lastName", ns::Value(simProfileWord(words[3]))},
                                    {"email", ns::Value(simProfileWord(words[4]))},
                                    {"pmi", ns::Value(personalMeetingID)}});
        core.setAnswer(kAppInterface, 1, kScheduleForHostsSlot, ns::Value(std::move(hosts)));
        return true;
    }
    error = "expected \"schedule-for add HOSTID FIRST LAST EMAIL [PMI]\" (- for an empty text) or \"schedule-for clear\"";
    return false;
}

} // namespace

// The core passes each handler the words after the event's name, so words[0] is "add" or "clear"
// for the list events and the hash for dial-in countries.
void installProfileEvents(SimCore& core)
{
    core.addEvent("dialin-countries", dialinCountriesEvent);
    core.addEvent("tracking-field", trackingFieldEvent);
    core.addEvent("schedule-for", scheduleForEvent);
}

std::vector<std::string> profileEventUsage()
{
    return {
        "dialin-countries HASH CODE,CODE...|- CODE,CODE...|- yes|no yes|no (the selected and offered codes, - for "
        "none; toll-free numbers included, the choice offered)",
        "tracking-field add ID NAME VALUES VALUE required|optional (VALUES joined by ^^^, - for an empty text)",
        "tracking-field clear",
        "schedule-for add HOSTID FIRST LAST EMAIL [PMI] (a host the user may schedule for, with their personal "
        "meeting ID; - for an empty text)",
        "schedule-for clear",
    };
}

// Each generated method records its call first and then looks up the answer under the same slot,
// with the demo value as the fallback. The name is turned into text for the recorder, so the
// recorded name cannot drift from the method's.
#define SIM_USER_PROFILE_DEFINE_FLAG(name, slot, demo)                              \
    bool SimUserProfile::name()                                                     \
    {                                                                               \
        core_.recorder().recordNamed(kInterface, 0, slot, #name, {});                  \
        return core_.answerFor(kInterface, 0, slot, ns::Value(demo)).toBool();      \
    }
// The braces in int64_t{demo} make a demo value that would be narrowed a compile error; the answer
// itself is read back as 32 bits.
#define SIM_USER_PROFILE_DEFINE_NUMBER(name, slot, demo)                            \
    int32_t SimUserProfile::name()                                                  \
    {                                                                               \
        core_.recorder().recordNamed(kInterface, 0, slot, #name, {});                  \
        return core_.answerFor(kInterface, 0, slot, ns::Value(int64_t{demo})).toInt32(); \
    }
#define SIM_USER_PROFILE_DEFINE_TEXT(name, slot, demo)                              \
    Rnx::CStringT<char> SimUserProfile::name()                                      \
    {                                                                               \
        core_.recorder().recordNamed(kInterface, 0, slot, #name, {});                  \
        return core_.answerFor(kInterface, 0, slot, ns::Value(demo)).toString();    \
    }
// Differs from the 32-bit form only in reading the answer back as 64 bits, for numbers that would
// not fit in 32.
#define SIM_USER_PROFILE_DEFINE_WIDE(name, slot, demo)                              \
    int64_t SimUserProfile::name()                                                  \
    {                                                                               \
        core_.recorder().recordNamed(kInterface, 0, slot, #name, {});                  \
        return core_.answerFor(kInterface, 0, slot, ns::Value(int64_t{demo})).toInt64(); \
    }
// Each list calls the macro it is given once per entry, so a plain getter is added to its list
// rather than written here. The definers are undefined afterwards; methods with arguments, records
// or counts follow by hand.
SIM_USER_PROFILE_WIDE_NUMBERS(SIM_USER_PROFILE_DEFINE_WIDE)
#undef SIM_USER_PROFILE_DEFINE_WIDE
SIM_USER_PROFILE_FLAGS(SIM_USER_PROFILE_DEFINE_FLAG)
SIM_USER_PROFILE_NUMBERS(SIM_USER_PROFILE_DEFINE_NUMBER)
SIM_USER_PROFILE_TEXTS(SIM_USER_PROFILE_DEFINE_TEXT)
#undef SIM_USER_PROFILE_DEFINE_FLAG
#undef SIM_USER_PROFILE_DEFINE_NUMBER
#undef SIM_USER_PROFILE_DEFINE_TEXT

void SimUserProfile::GenerateRandomPassword(Rnx::CStringT<char>& password)
{
    core_.recorder().recordNamed(kInterface, 0, 74, "GenerateRandomPassword", {});
    // Nothing random happens: the fallback is a fixed text, so repeated calls give the same
    // password and scenarios can be repeated.
    password = core_.answerFor(kInterface, 0, 74, ns::Value("k3Rt9w")).toString();
}

Rnx::CStringT<char> SimUserProfile::GetAccountName(int32_t kind)
{
    // The kind is recorded but plays no part in the lookup, so every kind gets the same name.
    // GetAccountLocalPicPath() treats its kind the same way.
    core_.recorder().recordNamed(kInterface, 0, 51, "GetAccountName", {ns::Value(int64_t{kind})});
    return core_.answerFor(kInterface, 0, 51, ns::Value("Demo User")).toString();
}

Rnx::CStringT<char> SimUserProfile::GetAccountLocalPicPath(int32_t kind)
{
    core_.recorder().recordNamed(kInterface, 0, 52, "GetAccountLocalPicPath", {ns::Value(int64_t{kind})});
    return core_.answerFor(kInterface, 0, 52, ns::Value("")).toString();
}

void SimUserProfile::GetProto(Rnx::CStringT<char>& proto)
{
    core_.recorder().recordNamed(kInterface, 0, 93, "GetProto", {});
    proto = core_.answerFor(kInterface, 0, 93, ns::Value("")).toString();
}

uint32_t SimUserProfile::GetTrackingFieldsCount()
{
    core_.recorder().recordNamed(kInterface, 0, 91, "GetTrackingFieldsCount", {});
    // The count follows the list kept for slot 92 unless slot 91 has an answer of its own: after
    // two "tracking-field add" lines from an empty list it is 2. Only the slot 91 call is recorded
    // here, so the look at the list does not appear as a call of GetTrackingFieldAt().
    const size_t fields = core_.answerFor(kInterface, 0, 92, ns::Value(ns::Array{})).count();
    return uint32_t(core_.answerFor(kInterface, 0, 91, ns::Value(uint64_t{fields})).toUInt64());
}

bool SimUserProfile::GetTrackingFieldAt(uint32_t index, CVTrackingFieldRecord& field)
{
    core_.recorder().recordNamed(kInterface, 0, 92, "GetTrackingFieldAt", {ns::Value(uint64_t{index})});
    const ns::Value fields = core_.answerFor(kInterface, 0, 92, ns::Value(ns::Array{}));
    // A false return leaves the caller's record untouched. The test uses the list's real length,
    // so a count set separately for slot 91 cannot lead past its end.
    if (!fields.isArray() || index >= fields.count())
        return false;
    // The entry may refer into the local list above, so that list has to outlive the copying
    // below.
    const ns::Value& entry = fields.at(index);
    field.id = entry["id"].toString();
    field.fieldName = entry["field"].toString();
    field.allowedValues = entry["values"].toString();
    field.value = entry["value"].toString();
    field.required = entry["required"].toBool();
    return true;
}

const CVDialinCountryRecord& SimUserProfile::GetAvailableDialinCountry()
{
    core_.recorder().recordNamed(kInterface, 0, 102, "GetAvailableDialinCountry", {});
    // Without another answer the demo account has US selected out of US, GB and DE, with toll-free
    // numbers left out but the choice offered. A "dialin-countries" line replaces all of this
    // together.
    const ns::Value demo(ns::Dict{
        {"hash", ns::Value("dialin-us-2026")},
        {"includeTollfree", ns::Value(false)},
        {"selected", ns::Value(ns::Array{ns::Value("US")})},
        {"all", ns::Value(ns::Array{ns::Value("US"), ns::Value("GB"), ns::Value("DE")})},
        {"showIncludeTollfree", ns::Value(true)},
    });
    const ns::Value answer = core_.answerFor(kInterface, 0, 102, demo);
    // The method returns a reference, so the record lives in a member and is rebuilt at every
    // call. A caller that holds the reference sees the new content after the next call and must
    // copy what it wants to keep.
    dialinCountry_ = CVDialinCountryRecord{};
    dialinCountry_.hash = answer["hash"].toString();
    dialinCountry_.includeTollfree = answer["includeTollfree"].toBool();
    dialinCountry_.selectedCountries = simProfileTextList(answer["selected"]);
    dialinCountry_.allCountries = simProfileTextList(answer["all"]);
    dialinCountry_.showIncludeTollfree = answer["showIncludeTollfree"].toBool();
    return dialinCountry_;
}

uint32_t SimUserProfile::GetTspAccountsCount()
{
    core_.recorder().recordNamed(kInterface, 0, 115, "GetTspAccountsCount", {});
    // Works as the tracking field count does: the length of slot 116's list is the fallback for
    // slot 115. The demo account has no such accounts.
    const size_t accounts = core_.answerFor(kInterface, 0, 116, ns::Value(ns::Array{})).count();
    return uint32_t(core_.answerFor(kInterface, 0, 115, ns::Value(uint64_t{accounts})).toUInt64());
}

bool SimUserProfile::GetTspAccountAt(int32_t index, CVTspAccountRecord& account)
{
    core_.recorder().recordNamed(kInterface, 0, 116, "GetTspAccountAt", {ns::Value(int64_t{index})});
    const ns::Value accounts = core_.answerFor(kInterface, 0, 116, ns::Value(ns::Array{}));
    // The index is signed here, unlike in GetTrackingFieldAt(), so negative values are turned away
    // before the cast to size_t. On false the caller's record is left as it was.
    if (!accounts.isArray() || index < 0 || size_t(index) >= accounts.count())
        return false;
    const ns::Value& entry = accounts.at(size_t(index));
    account.accountIndex = entry["index"].toString();
    account.hostPasscode = entry["host"].toString();
    account.participantPasscode = entry["participant"].toString();
    account.passcodeType = entry["type"].toInt32();
    // The numbers are a nested list inside the entry and are converted with the same helper as the
    // country codes.
    account.tspNumbers = simProfileTextList(entry["numbers"]);
    return true;
}

void SimUserProfile::RewritePublicEventListUrl(Rnx::CStringT<char>& url)
{
    // The url is both input and output; it is recorded before the answer is looked up, so the
    // recorder holds the text the caller passed in.
    core_.recorder().recordNamed(kInterface, 0, 124, "RewritePublicEventListUrl", {ns::Value(std::string(url))});
    // The fallback is an empty value rather than a text, so the url stays as passed unless a text
    // was set as the answer. An answer of another kind, such as a number, is ignored too.
    const ns::Value answer = core_.answerFor(kInterface, 0, 124, ns::Value());
    if (answer.isString())
        url = answer.stringValue();
}

} // namespace simcore
