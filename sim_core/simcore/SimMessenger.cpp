/*
 * Plays the messenger core from memory: it holds contacts, groups, chat sessions and subscribe
 * requests, and answers interface calls from that state. An interface call is first noted with the
 * core's recorder under its slot number, then answered; some slots also ask the core's answer
 * table, which can override or refuse the result. Scenarios change a contact by field name: the
 * word is parsed against a table of fields, and the change is applied once it parsed whole.
 * Contacts are owned by one map, with a list for order and several indexes by number and email
 * that hold JIDs, so indexes and contact fields must move together. A buddy search finishes later
 * on the main run loop, which fills the search data and then tells the registered sink.
 */
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimSubscribeRequest.h"

#include "core/IKeloMessengerUI.h"
#include "ns/RunLoop.h"
#include "ns/String.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace simcore {

namespace {

ns::Value textValue(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text));
}

// Order and duplicates of the list are kept, so the recorded argument shows what the caller
// passed; an empty list becomes an empty array.
ns::Value listValue(const std::vector<Rnx::CStringT<char>>& list)
{
    ns::Array values;
    for (const auto& item : list)
        values.push_back(textValue(item));
    return ns::Value(std::move(values));
}

// --- Fields a scenario sets by name ---------------------------------------------------------

enum class FieldKind { Text, Flag, Int32, UInt32, List, Device };

// The parsed form of one word. parseField fills the member that belongs to the field's kind and
// the table's apply function reads that same member, so the two must agree on it. Start with a
// fresh object for each parse, because list items are appended to what is there.
struct FieldValue {
    std::string text;
    int64_t number = 0;
    bool flag = false;
    std::vector<Rnx::CStringT<char>> list;
    roomdevice_s device;
};

// One row of the field table: the name a scenario uses, how its word is parsed, and the function
// that stores the parsed value in the contact. The functions are lambdas without captures, which
// is what lets them convert to plain function pointers.
struct FieldSpec {
    const char* name;
    FieldKind kind;
    void (*apply)(SimBuddy& buddy, const FieldValue& value);
};

#define SIM_TEXT(name, member) {name, FieldKind::Text, [](SimBuddy& b, const FieldValue& v) { b.member = v.text; }}
#define SIM_FLAG(name, member) {name, FieldKind::Flag, [](SimBuddy& b, const FieldValue& v) { b.member = v.flag; }}
// The narrowing cast loses nothing, because parseField has already held the number to the range of
// int32_t for this kind.
#define SIM_INT(name, member) \
    {name, FieldKind::Int32, [](SimBuddy& b, const FieldValue& v) { b.member = int32_t(v.number); }}

// The order of the rows is the order in which fieldNames() and the "no contact field" message list
// them. Names must be unique, since findField stops at the first match. A new row of an existing
// kind needs no change to the parser.
const FieldSpec kFields[] = {
    SIM_TEXT("name", screenName),
    SIM_TEXT("first", firstName),
    SIM_TEXT("last", lastName),
    SIM_TEXT("email", email),
    SIM_TEXT("phone", phoneNumber),
    SIM_TEXT("sip", sipPhoneNumber),
    SIM_TEXT("picture", picturePath),
    SIM_TEXT("big-picture", bigPicturePath),
    SIM_TEXT("prefix", robotCmdPrefix),
    SIM_TEXT("domain", robotDomain),
    SIM_TEXT("vanity", vanityUrl),
    SIM_TEXT("country", profileCountryCode),
    SIM_TEXT("profile-phone", profilePhoneNumber),
    SIM_TEXT("status-text", statusText),
    SIM_TEXT("intro", introduction),
    SIM_TEXT("extension", extension),
    SIM_TEXT("company-number", companyNumber),
    SIM_FLAG("downloaded", pictureDownloaded),
    SIM_FLAG("mobile", mobileOnline),
    SIM_FLAG("desktop", desktopOnline),
    SIM_FLAG("pending", pending),
    SIM_FLAG("available", available),
    SIM_FLAG("non-friend", nonFriend),
    SIM_FLAG("alert", availableAlert),
    SIM_FLAG("e2e", supportE2E),
    SIM_FLAG("room", keloRoom),
    SIM_FLAG("robot", robot),
    SIM_FLAG("room-device", roomDevice),
    SIM_FLAG("cloud-phone", hasCloudPhone),
    SIM_FLAG("listed", listed),
    SIM_FLAG("contact", myContact),
    SIM_FLAG("removable", removable),
    SIM_FLAG("favorite", favorite),
    SIM_FLAG("company", companyContact),
    SIM_FLAG("phone-contact", phoneContact),
    SIM_FLAG("auto-accept", autoAccept),
    SIM_FLAG("room-contact", keloRoomContact),
    SIM_FLAG("same-org", sameOrg),
    SIM_FLAG("fte", firstEncrypted),
    SIM_INT("presence", presence),
    SIM_INT("status", presenceStatus),
    SIM_INT("account", accountStatus),
    SIM_INT("type", buddyType),
    {"e2e-ability", FieldKind::UInt32, [](SimBuddy& b, const FieldValue& v) { b.e2eAbility = uint32_t(v.number); }},
    {"score", FieldKind::UInt32, [](SimBuddy& b, const FieldValue& v) { b.lastMatchScore = uint32_t(v.number); }},
    {"direct", FieldKind::List,
     [](SimBuddy& b, const FieldValue& v) {
         // Setting direct numbers also gives the contact a cloud phone, even when "-" empties the
         // list. The order of two settings therefore counts: "cloud-phone 0" followed by "direct"
         // leaves the cloud phone on, while the reverse order leaves it off with the numbers still
         // stored.
         b.directNumbers = v.list;
         b.hasCloudPhone = true;
     }},
    {"device", FieldKind::Device, [](SimBuddy& b, const FieldValue& v) { b.roomDeviceInfo = v.device; }},
};

#undef SIM_TEXT
#undef SIM_FLAG
#undef SIM_INT

const FieldSpec* findField(const std::string& name)
{
    for (const FieldSpec& entry : kFields) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

// Takes a whole decimal word within low..high and writes value only on success. For example "-1"
// parses but is refused with low 0, and "12x" is refused because parsing stops at the x.
bool parseNumber(const std::string& word, int64_t low, int64_t high, int64_t& value)
{
    // strtoll by itself would skip leading blanks and take a plus sign, so the first character is
    // checked here. A lone "-" passes this check but converts nothing, which leaves end at the
    // start of the word, and the test below refuses it.
    if (word.empty() || !(std::isdigit(uint8_t(word[0])) || word[0] == '-'))
        return false;
    char* end = nullptr;
    // strtoll sets errno when the number overflows but does not clear it on success, so an old
    // error would otherwise be taken for a failure of this word.
    errno = 0;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

// Empty parts are kept, so there is one part more than there are colons: "a::b" gives "a", "" and
// "b", and an empty word gives one empty part. The device field relies on this to count its parts.
std::vector<std::string> splitColons(const std::string& word)
{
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

// Turns the word into the member of value that the field's kind uses, or answers false with the
// reason in error. A "-" stands for empty in text and list fields; flags and numbers refuse it,
// since it is neither a flag word nor a number.
bool parseField(const FieldSpec& entry, const std::string& word, FieldValue& value, std::string& error)
{
    const std::string text = word == "-" ? std::string() : word;
    switch (entry.kind) {
    case FieldKind::Text:
        value.text = text;
        return true;
    case FieldKind::Flag:
        if (word == "1" || word == "yes") {
            value.flag = true;
            return true;
        }
        if (word == "0" || word == "no") {
            value.flag = false;
            return true;
        }
        error = std::string(entry.name) + " takes 1, 0, yes or no, not \"" + word + "\"";
        return false;
    case FieldKind::Int32:
        if (parseNumber(word, INT32_MIN, INT32_MAX, value.number))
            return true;
        error = std::string(entry.name) + " takes a signed 32-bit number, not \"" + word + "\"";
        return false;
    case FieldKind::UInt32:
        if (parseNumber(word, 0, UINT32_MAX, value.number))
            return true;
        error = std::string(entry.name) + " takes an unsigned 32-bit number, not \"" + word + "\"";
        return false;
    case FieldKind::List:
        // Without this test an empty word would yield a list with one empty item, as splitColons
        // answers at least one part. Empty items between colons do stay in the list; index() skips
        // them.
        if (!text.empty()) {
            for (const std::string& part : splitColons(text))
                value.list.emplace_back(part);
        }
        return true;
    case FieldKind::Device: {
        // Splits the raw word, not the text with "-" replaced, because "-" is meant per part here.
        // "Lobby:-:-:1:0" gives the name Lobby, an empty IP and E164 number, type 1 and encrypt 0.
        // No part can contain a colon itself, since that would make more than five parts.
        const std::vector<std::string> parts = splitColons(word);
        int64_t type = 0, encrypt = 0;
        if (parts.size() != 5 || !parseNumber(parts[3], INT32_MIN, INT32_MAX, type) ||
            !parseNumber(parts[4], INT32_MIN, INT32_MAX, encrypt)) {
            error = "device takes NAME:IP:E164:TYPE:ENCRYPT (numbers for the last two), not \"" + word + "\"";
            return false;
        }
        auto part = [](const std::string& p) { return p == "-" ? std::string() : p; };
        value.device.strName = part(parts[0]);
        value.device.strIP = part(parts[1]);
        value.device.strE164Num = part(parts[2]);
        value.device.nType = int32_t(type);
        value.device.nEncrypt = int32_t(encrypt);
        return true;
    }
    }
    return false;
}

// The shared first half of checkField and setField: finds the row and parses the word without
// touching any contact. On an unknown field entry is null and the error lists the valid names.
bool readField(const std::string& field, const std::string& word, const FieldSpec*& entry, FieldValue& value,
               std::string& error)
{
    entry = findField(field);
    if (!entry) {
        error = "no contact field \"" + field + "\" (fields: " + SimMessenger::fieldNames() + ")";
        return false;
    }
    return parseField(*entry, word, value, error);
}

} // namespace

// --- A contact -------------------------------------------------------------------------------

SimBuddy::SimBuddy(SimCore& core, std::string jidText) : jid(std::move(jidText)), core_(core) {}

// Records the call and hands back the same reference it was given. The getters pass members of the
// contact, so the reference they return lives as long as the contact; passing a temporary here
// would leave the caller with a dangling reference.
template <class T>
const T& SimBuddy::answer(int slot, const char* name, const T& value)
{
    core_.recorder().recordNamed(kInterface, 0, slot, name, {});
    return value;
}

const Rnx::CStringT<char>& SimBuddy::GetJid() { return answer(0, "GetJid", jid); }
const Rnx::CStringT<char>& SimBuddy::GetPhoneNumber() { return answer(1, "GetPhoneNumber", phoneNumber); }
const Rnx::CStringT<char>& SimBuddy::GetSipPhoneNumber() { return answer(2, "GetSipPhoneNumber", sipPhoneNumber); }
IKeloBuddyCloudPhone* SimBuddy::GetCloudPhoneInfo()
{
    core_.recorder().recordNamed(kInterface, 0, 3, "GetCloudPhoneInfo", {});
    // The contact itself implements the cloud phone interface, so the answer is this object under
    // another type and shares its lifetime. Null tells the caller that there is no cloud phone,
    // whatever numbers are stored.
    return hasCloudPhone ? this : nullptr;
}
const Rnx::CStringT<char>& SimBuddy::GetScreenName() { return answer(4, "GetScreenName", screenName); }
const Rnx::CStringT<char>& SimBuddy::GetFirstName() { return answer(5, "GetFirstName", firstName); }
const Rnx::CStringT<char>& SimBuddy::GetLastName() { return answer(6, "GetLastName", lastName); }
const Rnx::CStringT<char>& SimBuddy::GetEmail() { return answer(7, "GetEmail", email); }
bool SimBuddy::IsPictureDownloaded() { return answer(8, "IsPictureDownloaded", pictureDownloaded); }
const Rnx::CStringT<char>& SimBuddy::GetLocalPicturePath() { return answer(9, "GetLocalPicturePath", picturePath); }
int32_t SimBuddy::GetPresence() { return answer(11, "GetPresence", presence); }
int32_t SimBuddy::GetPresenceStatus() { return answer(12, "GetPresenceStatus", presenceStatus); }
bool SimBuddy::IsMobileOnline() { return answer(14, "IsMobileOnline", mobileOnline); }
bool SimBuddy::IsDesktopOnline() { return answer(15, "IsDesktopOnline", desktopOnline); }
bool SimBuddy::IsPending() { return answer(17, "IsPending", pending); }
bool SimBuddy::IsAvailable() { return answer(18, "IsAvailable", available); }
bool SimBuddy::IsNonFriend() { return answer(19, "IsNonFriend", nonFriend); }
bool SimBuddy::IsAvailableAlert() { return answer(20, "IsAvailableAlert", availableAlert); }
const Rnx::CStringT<char>& SimBuddy::GetLocalBigPicturePath()
{
    return answer(22, "GetLocalBigPicturePath", bigPicturePath);
}
uint32_t SimBuddy::GetE2EAbility(int32_t kind)
{
    core_.recorder().recordNamed(kInterface, 0, 24, "GetE2EAbility", {ns::Value(int64_t{kind})});
    // An ability set explicitly wins, even when it is 0; otherwise it follows the supportE2E flag
    // as 2 or 0. So a contact with "e2e 1" answers 2, and after "e2e-ability 0" it answers 0
    // although IsSupportE2E still says true. The kind is recorded but does not affect the answer.
    return e2eAbility.value_or(supportE2E ? 2 : 0);
}
bool SimBuddy::IsSupportE2E() { return answer(25, "IsSupportE2E", supportE2E); }
bool SimBuddy::IsKeloRoom() { return answer(27, "IsKeloRoom", keloRoom); }
uint32_t SimBuddy::GetLastMatchScore() { return answer(30, "GetLastMatchScore", lastMatchScore); }
bool SimBuddy::IsRobot() { return answer(31, "IsRobot", robot); }
const Rnx::CStringT<char>& SimBuddy::GetRobotCmdPrefix() { return answer(33, "GetRobotCmdPrefix", robotCmdPrefix); }
const std::vector<ns_kelo_messager::RobotCommand_s>& SimBuddy::GetRobotCommands()
{
    return answer(34, "GetRobotCommands", robotCommands);
}
const Rnx::CStringT<char>& SimBuddy::GetVanityUrl() { return answer(36, "GetVanityUrl", vanityUrl); }
const Rnx::CStringT<char>& SimBuddy::GetProfileCountryCode()
{
    return answer(37, "GetProfileCountryCode", profileCountryCode);
}
const Rnx::CStringT<char>& SimBuddy::GetProfilePhoneNumber()
{
    return answer(38, "GetProfilePhoneNumber", profilePhoneNumber);
}
const Rnx::CStringT<char>& SimBuddy::GetStatusText() { return answer(40, "GetStatusText", statusText); }
int32_t SimBuddy::GetAccountStatus() { return answer(42, "GetAccountStatus", accountStatus); }
const Rnx::CStringT<char>& SimBuddy::GetIntroduction() { return answer(43, "GetIntroduction", introduction); }
const roomdevice_s& SimBuddy::GetRoomDeviceInfo() { return answer(44, "GetRoomDeviceInfo", roomDeviceInfo); }
bool SimBuddy::IsRoomDevice() { return answer(46, "IsRoomDevice", roomDevice); }
int32_t SimBuddy::GetBuddyType() { return answer(47, "GetBuddyType", buddyType); }
const Rnx::CStringT<char>& SimBuddy::GetRobotDomain() { return answer(48, "GetRobotDomain", robotDomain); }

const std::vector<Rnx::CStringT<char>>& SimBuddy::GetDirectNumbers()
{
    core_.recorder().recordNamed(kCloudPhoneInterface, 0, 0, "GetDirectNumbers", {});
    return directNumbers;
}
const Rnx::CStringT<char>& SimBuddy::GetExtension()
{
    core_.recorder().recordNamed(kCloudPhoneInterface, 0, 1, "GetExtension", {});
    return extension;
}
// Matches by substring, not by whole number: the key "102" matches the extension "5102". It looks
// through the SIP number, extension, company number and direct numbers; the phone and profile
// phone numbers take no part.
bool SimBuddy::IsSipNumberMatched(const Rnx::CStringT<char>& nameOrNumber, const Rnx::CStringT<char>& key)
{
    core_.recorder().recordNamed(kInterface, 0, 41, "IsSipNumberMatched", {textValue(nameOrNumber), textValue(key)});
    // An empty key is found in every string, so without this test it would match any contact.
    if (key.empty())
        return false;
    const auto holds = [&key](const Rnx::CStringT<char>& number) {
        return number.find(key) != std::string::npos;
    };
    return holds(sipPhoneNumber) || holds(extension) || holds(companyNumber) ||
           std::any_of(directNumbers.begin(), directNumbers.end(), holds);
}

const Rnx::CStringT<char>& SimBuddy::GetCompanyNumber()
{
    core_.recorder().recordNamed(kCloudPhoneInterface, 0, 2, "GetCompanyNumber", {});
    return companyNumber;
}

// --- The model ---------------------------------------------------------------------------------

SimMessenger::SimMessenger(SimCore& core)
    : core_(core),
      myself_(std::make_unique<SimBuddy>(core, kDemoJid)),
      memberReader_(std::make_unique<SimGroupMemberReader>(core)),
      unsupportService_(std::make_unique<SimUnsupportMessageService>(core)),
      fileContentMgr_(std::make_unique<SimFileContentMgr>(core)),
      linkCrawler_(std::make_unique<SimLinkCrawler>(core)),
      commonAppService_(std::make_unique<SimCommonAppService>(core)),
      searchMgr_(std::make_unique<SimSearchMgr>(core)),
      stickerMgr_(std::make_unique<SimPrivateStickerMgr>(core)),
      publicRoomSearch_(std::make_unique<SimPublicRoomSearch>(core))
{
    myself_->screenName = "Demo User";
    myself_->email = "demo.user@corvane.example";
    // The own presence is held twice, here and in myPresence, and both copies must start equal.
    // SetPresence later writes both, because GetMyPresence reads one and the contact's GetPresence
    // the other.
    myself_->presence = myPresence;
    myself_->desktopOnline = true;
    myself_->listed = false;
}

SimMessenger::~SimMessenger() = default;

// Finds the contact or makes it, and tells which through created when that is given. The map owns
// the contact through a pointer, so the returned reference stays good when the map grows. The own
// JID answers the own contact and makes nothing.
SimBuddy& SimMessenger::contact(const std::string& jid, bool* created)
{
    if (SimBuddy* found = findContact(jid)) {
        if (created)
            *created = false;
        return *found;
    }
    auto made = std::make_unique<SimBuddy>(core_, jid);
    SimBuddy& buddy = *made;
    contacts_.emplace(jid, std::move(made));
    // A new contact has to be entered in the indexes and the buddy list as well as the map;
    // lookups by number and GetBuddyAt do not consult the map to find it.
    index(buddy);
    buddyList_.push_back(&buddy);
    if (created)
        *created = true;
    return buddy;
}

SimBuddy* SimMessenger::findContact(const std::string& jid)
{
    // The own contact is kept outside contacts_, so it is tested first. An empty JID skips this
    // test and cannot match the own contact even if that had no JID.
    if (!jid.empty() && jid == myself_->jid)
        return myself_.get();
    const auto it = contacts_.find(jid);
    return it == contacts_.end() ? nullptr : it->second.get();
}

// Enters the JID under the contact's present numbers and email. Empty values are left out,
// otherwise contacts without a number would all be found under the empty key. Phone and profile
// phone share one index, and a contact with the same number in both appears there once, because
// the entries are sets.
void SimMessenger::index(SimBuddy& buddy)
{
    // The own contact is not in the buddy list, nor found by number.
    if (&buddy == myself_.get())
        return;
    const std::string jid = buddy.jid;
    if (!buddy.phoneNumber.empty())
        byPhone_[buddy.phoneNumber].insert(jid);
    if (!buddy.profilePhoneNumber.empty())
        byPhone_[buddy.profilePhoneNumber].insert(jid);
    if (!buddy.sipPhoneNumber.empty())
        bySip_[buddy.sipPhoneNumber].insert(jid);
    for (const auto& number : buddy.directNumbers) {
        if (!number.empty())
            byDirect_[number].insert(jid);
    }
    // Emails are indexed in lower case, and unindex and GetJidsByEmail lower-case theirs the same
    // way. All three must agree, or the entry is neither found nor dropped.
    if (!buddy.email.empty())
        byEmail_[ns::str::lowercase(buddy.email)].insert(jid);
}

// Brings the buddy list in line after the listed flag may have changed; wasListed is the flag from
// before the change. A contact listed again goes to the end: from A, B, C, taking A out and
// putting it back gives B, C, A.
void SimMessenger::relist(SimBuddy& buddy, bool wasListed)
{
    if (&buddy == myself_.get() || buddy.listed == wasListed)
        return;
    if (buddy.listed) {
        buddyList_.push_back(&buddy);
        return;
    }
    for (auto it = buddyList_.begin(); it != buddyList_.end(); ++it) {
        if (*it == &buddy) {
            // Erasing invalidates the iterator, so the loop must be left here. A contact stands in
            // the list once, so there is nothing more to look for.
            buddyList_.erase(it);
            return;
        }
    }
}

// The reverse of index(). It finds the entries by the contact's present field values, so it has to
// run before those values change; afterwards the old keys could no longer be computed and stale
// JIDs would stay behind.
void SimMessenger::unindex(SimBuddy& buddy)
{
    if (&buddy == myself_.get())
        return;
    const std::string jid = buddy.jid;
    auto drop = [&jid](Index& index, const std::string& key) {
        const auto it = index.find(key);
        if (it == index.end())
            return;
        // Removes this contact alone, as others may share the number. The key goes once its last
        // JID is gone. A second drop of the same key, such as an equal phone and profile phone,
        // then finds nothing and returns.
        it->second.erase(jid);
        if (it->second.empty())
            index.erase(it);
    };
    drop(byPhone_, buddy.phoneNumber);
    drop(byPhone_, buddy.profilePhoneNumber);
    drop(bySip_, buddy.sipPhoneNumber);
    for (const auto& number : buddy.directNumbers)
        drop(byDirect_, number);
    drop(byEmail_, ns::str::lowercase(buddy.email));
}

// Runs the same parsing as setField and throws the value away, so a scenario line can be checked
// before anything is changed.
bool SimMessenger::checkField(const std::string& field, const std::string& value, std::string& error)
{
    const FieldSpec* entry = nullptr;
    FieldValue parsed;
    return readField(field, value, entry, parsed, error);
}

bool SimMessenger::setField(SimBuddy& buddy, const std::string& field, const std::string& value,
                            std::string& error)
{
    const FieldSpec* entry = nullptr;
    FieldValue parsed;
    if (!readField(field, value, entry, parsed, error))
        return false;
    // Reached after the whole word has parsed, so a bad value leaves the contact as it was. The
    // write goes through change() and not straight to the member, since fields such as phone
    // numbers, email and listed have indexes and a list that depend on them.
    change(buddy, [&](SimBuddy& b) { entry->apply(b, parsed); });
    return true;
}

std::string SimMessenger::fieldNames()
{
    std::string names;
    for (const FieldSpec& entry : kFields) {
        if (!names.empty())
            names += ", ";
        names += entry.name;
    }
    return names;
}

// --- IKeloMessenger -------------------------------------------------------------------------

void SimMessenger::record(int slot, const char* name, ns::Array arguments)
{
    core_.recorder().recordNamed(kInterface, 0, slot, name, std::move(arguments));
}

void SimMessenger::RegisterUISink(ns_kelo_messager::IKeloMessengerUI* sink)
{
    record(0, "RegisterUISink", {sinkValue(sink, "IKeloMessengerUI")});
    // Kept as a plain pointer without ownership. A finished search calls whatever sink is set at
    // that moment, so the sink must outlive its registration; with null, finished searches report
    // to no one.
    uiSink_ = sink;
}

bool SimMessenger::IsConnectionGood()
{
    record(4, "IsConnectionGood");
    return connectionGood;
}

bool SimMessenger::IsStreamConflict()
{
    record(8, "IsStreamConflict");
    return streamConflict;
}

bool SimMessenger::IsForceSignout()
{
    record(9, "IsForceSignout");
    return forceSignout;
}

bool SimMessenger::SetPresence(int32_t presence)
{
    record(11, "SetPresence", {ns::Value(int64_t{presence})});
    // A refusal leaves both copies of the own presence unchanged; the attempt has already been
    // recorded.
    if (!acceptsPresence)
        return false;
    myPresence = presence;
    myself_->presence = presence;
    return true;
}

int32_t SimMessenger::GetMyPresence()
{
    record(12, "GetMyPresence");
    return myPresence;
}

int32_t SimMessenger::GetMyPresenceStatus()
{
    record(13, "GetMyPresenceStatus");
    return myPresenceStatus;
}

int32_t SimMessenger::GetBuddiesPresence(const std::vector<Rnx::CStringT<char>>& jids, bool subscribe)
{
    record(14, "GetBuddiesPresence", {listValue(jids), ns::Value(subscribe)});
    return 0;
}

int32_t SimMessenger::SubBuddyTempPresence(const std::vector<Rnx::CStringT<char>>& jids)
{
    record(16, "SubBuddyTempPresence", {listValue(jids)});
    return 0;
}

IKeloBuddy* SimMessenger::GetMyself()
{
    record(24, "GetMyself");
    // The answer table's false still hides the own contact, as before the model.
    if (!core_.answerFor(kInterface, 0, 24, ns::Value(true)).toBool())
        return nullptr;
    return myselfPresent ? myself_.get() : nullptr;
}

Rnx::CStringT<char> SimMessenger::GetAddBuddyEmail()
{
    record(26, "GetAddBuddyEmail");
    return addBuddyEmail;
}

uint32_t SimMessenger::GetBuddyCount()
{
    record(28, "GetBuddyCount");
    return uint32_t(buddyList_.size());
}

IKeloBuddy* SimMessenger::GetBuddyAt(uint32_t index)
{
    record(29, "GetBuddyAt", {ns::Value(uint64_t{index})});
    return index < buddyList_.size() ? buddyList_[index] : nullptr;
}

// The own contact and listed contacts are answered directly. An unlisted contact is given out if
// the caller sets either flag, so (jid, false, false) answers null for it and (jid, true, false)
// answers the contact.
IKeloBuddy* SimMessenger::GetBuddyByJid(const Rnx::CStringT<char>& jid, bool flag1, bool flag2)
{
    record(30, "GetBuddyByJid", {textValue(jid), ns::Value(flag1), ns::Value(flag2)});
    SimBuddy* buddy = findContact(jid);
    if (!buddy)
        return nullptr;
    if (buddy == myself_.get() || buddy->listed || flag1 || flag2)
        return buddy;
    return nullptr;
}

SimBuddy* SimMessenger::byIndex(const Index& index, const std::string& key)
{
    const auto it = index.find(key);
    if (it == index.end() || it->second.empty())
        return nullptr;
    // Several contacts can share one number; the first JID of the set stands for them all. Callers
    // that need every match use GetBuddyWithNumber.
    return findContact(*it->second.begin());
}

IKeloBuddy* SimMessenger::GetBuddyByPhoneNumber(const Rnx::CStringT<char>& number)
{
    record(31, "GetBuddyByPhoneNumber", {textValue(number)});
    return byIndex(byPhone_, number);
}

IKeloBuddy* SimMessenger::GetBuddyBySipPhone(const Rnx::CStringT<char>& number)
{
    record(32, "GetBuddyBySipPhone", {textValue(number)});
    return byIndex(bySip_, number);
}

IKeloBuddy* SimMessenger::GetBuddyByCloudPBXNumber(const Rnx::CStringT<char>& number)
{
    record(33, "GetBuddyByCloudPBXNumber", {textValue(number)});
    return byIndex(byDirect_, number);
}

// Collects the matches from all three number indexes: type 1 for phone and profile phone, 2 for
// SIP, 3 for direct numbers. A contact whose SIP number equals its phone number is listed twice,
// once with type 1 and once with type 2. Whatever matches held before is dropped.
bool SimMessenger::GetBuddyWithNumber(const Rnx::CStringT<char>& number, std::vector<NumberMatchedBuddy_s>& matches)
{
    record(34, "GetBuddyWithNumber", {textValue(number)});
    matches.clear();
    const std::pair<const Index*, int32_t> indexes[] = {
        {&byPhone_, 1}, {&bySip_, 2}, {&byDirect_, 3}};
    for (const auto& [index, matchType] : indexes) {
        const auto it = index->find(number);
        if (it == index->end())
            continue;
        for (const std::string& jid : it->second)
            matches.push_back({findContact(jid), matchType});
    }
    return !matches.empty();
}

bool SimMessenger::GetJidsByEmail(const Rnx::CStringT<char>& email, std::vector<Rnx::CStringT<char>>& jids)
{
    record(35, "GetJidsByEmail", {textValue(email)});
    jids.clear();
    const auto it = byEmail_.find(ns::str::lowercase(email));
    if (it != byEmail_.end()) {
        for (const std::string& jid : it->second)
            jids.emplace_back(jid);
    }
    return !jids.empty();
}

// Shared answer for the yes-or-no questions about a JID; the member pointer names the flag to
// read. An unknown JID and the own contact both answer false, whatever the own contact's flag
// holds.
bool SimMessenger::askAbout(int slot, const char* name, const Rnx::CStringT<char>& jid, bool SimBuddy::*answer)
{
    record(slot, name, {textValue(jid)});
    SimBuddy* buddy = findContact(jid);
    return buddy && buddy != myself_.get() && buddy->*answer;
}

SimGroup& SimMessenger::group(const std::string& id)
{
    // The lookup inserts an empty slot for a new id, and the test below fills it. The list keeps
    // groups in the order they were first asked for, while the map owns them.
    auto& slot = chatGroups_[id];
    if (!slot) {
        slot = std::make_unique<SimGroup>(core_, id);
        groupList_.push_back(slot.get());
    }
    return *slot;
}

SimGroup* SimMessenger::findGroup(const std::string& id)
{
    const auto it = chatGroups_.find(id);
    return it == chatGroups_.end() ? nullptr : it->second.get();
}

SimChatSession& SimMessenger::session(const std::string& id)
{
    auto& slot = sessions_[id];
    if (!slot) {
        slot = std::make_unique<SimChatSession>(core_, id);
        // The position is the list size before the push, which is the index the session is about
        // to get. With two sessions present the new one gets 2. DeleteSession depends on these
        // positions being exact.
        sessionPositions_[slot.get()] = sessionList_.size();
        sessionList_.push_back(slot.get());
    }
    return *slot;
}

SimChatSession* SimMessenger::findSession(const std::string& id)
{
    const auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : it->second.get();
}

IKeloGroup* SimMessenger::GetGroupByID(const Rnx::CStringT<char>& groupId)
{
    record(90, "GetGroupByID", {textValue(groupId)});
    return findGroup(groupId);
}

// Makes the session if the id is new, so merely asking can raise GetSessionCount.
// GetSessionByIDRaw is the lookup that leaves the state alone and answers null for an unknown id.
IKeloChatSession* SimMessenger::GetSessionByID(const Rnx::CStringT<char>& sessionId)
{
    record(114, "GetSessionByID", {textValue(sessionId)});
    // Answer false: the core refuses the id (no session is made).
    if (sessionId.empty() || !core_.answerFor(kInterface, 0, 114, ns::Value(true)).toBool())
        return nullptr;
    return &session(sessionId);
}

IKeloChatSession* SimMessenger::GetSessionByIDRaw(const Rnx::CStringT<char>& sessionId)
{
    record(115, "GetSessionByIDRaw", {textValue(sessionId)});
    return findSession(sessionId);
}

SimBuddyGroup& SimMessenger::buddyGroup(const std::string& id)
{
    std::unique_ptr<SimBuddyGroup>& group = groups_[id];
    if (!group) {
        group = std::make_unique<SimBuddyGroup>(core_, id);
        buddyGroupList_.push_back(group.get());
    }
    return *group;
}

SimSubscribeRequest& SimMessenger::addSubscribeRequest(const std::string& jid, bool read)
{
    // Deleted requests keep their index: a new one never reuses it.
    const auto index = static_cast<uint32_t>(requests_.size() + deletedRequests_.size());
    requests_.push_back(std::make_unique<SimSubscribeRequest>(core_, index, jid));
    SimSubscribeRequest& request = *requests_.back();
    request.read_ = read;
    unreadRequests_ += read ? 0 : 1;
    return request;
}

// Changes the flag and keeps unreadRequests_ in step. Writing read_ directly would leave the count
// wrong, and the early return keeps a repeated call from counting twice.
void SimMessenger::setSubscribeRequestRead(SimSubscribeRequest& request, bool read)
{
    if (request.read_ == read)
        return;
    request.read_ = read;
    // A deleted request is no longer counted either way.
    const bool listed = std::any_of(requests_.begin(), requests_.end(),
                                    [&request](const auto& held) { return held.get() == &request; });
    // Adding uint32_t(-1) takes one away by unsigned wrap-around: in a 32-bit counter, 3 becomes
    // 2. A wider counter type would break this.
    if (listed)
        unreadRequests_ += read ? uint32_t(-1) : 1u;
}

bool SimMessenger::RemoveBuddy(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& extra)
{
    record(50, "RemoveBuddy", {textValue(jid), textValue(extra)});
    SimBuddy* buddy = findContact(jid);
    if (!buddy || buddy == myself_.get() || !buddy->myContact)
        return false;
    // What is cleared here is the myContact flag; the contact object is not destroyed, so pointers
    // given out earlier still work. A second call for the same JID answers false, because the flag
    // is then already off.
    change(*buddy, [](SimBuddy& b) { b.myContact = false; });
    return true;
}

bool SimMessenger::CanRemoveBuddy(const Rnx::CStringT<char>& jid)
{
    return askAbout(51, "CanRemoveBuddy", jid, &SimBuddy::removable);
}

bool SimMessenger::IsFavoriteBuddy(const Rnx::CStringT<char>& jid)
{
    return askAbout(52, "IsFavoriteBuddy", jid, &SimBuddy::favorite);
}

bool SimMessenger::IsMyContact(const Rnx::CStringT<char>& jid, bool flag1, bool flag2)
{
    record(54, "IsMyContact", {textValue(jid), ns::Value(flag1), ns::Value(flag2)});
    SimBuddy* buddy = findContact(jid);
    return buddy && buddy != myself_.get() && buddy->myContact;
}

bool SimMessenger::IsCompanyContact(const Rnx::CStringT<char>& jid)
{
    return askAbout(56, "IsCompanyContact", jid, &SimBuddy::companyContact);
}

bool SimMessenger::IsPhoneContact(const Rnx::CStringT<char>& jid)
{
    return askAbout(57, "IsPhoneContact", jid, &SimBuddy::phoneContact);
}

bool SimMessenger::IsAutoAcceptBuddy(const Rnx::CStringT<char>& jid)
{
    return askAbout(58, "IsAutoAcceptBuddy", jid, &SimBuddy::autoAccept);
}

bool SimMessenger::IsKeloRoomContact(const Rnx::CStringT<char>& jid)
{
    return askAbout(59, "IsKeloRoomContact", jid, &SimBuddy::keloRoomContact);
}

bool SimMessenger::RefreshBuddyVCard(const Rnx::CStringT<char>& jid, bool rightNow)
{
    record(60, "RefreshBuddyVCard", {textValue(jid), ns::Value(rightNow)});
    return findContact(jid) != nullptr;
}

int32_t SimMessenger::RefreshBuddyVCards(const std::vector<Rnx::CStringT<char>>& jids, bool rightNow)
{
    record(61, "RefreshBuddyVCards", {listValue(jids), ns::Value(rightNow)});
    return 1;
}

bool SimMessenger::GetCompanyBuddies(std::set<Rnx::CStringT<char>>& jids)
{
    record(66, "GetCompanyBuddies");
    jids.clear();
    for (const auto& [jid, buddy] : contacts_) {
        if (buddy->companyContact)
            jids.insert(Rnx::CStringT<char>(jid));
    }
    return !jids.empty();
}

bool SimMessenger::IsRealSameOrgWithJid(const Rnx::CStringT<char>& jid)
{
    record(262, "IsRealSameOrgWithJid", {textValue(jid)});
    SimBuddy* buddy = findContact(jid);
    // Unlike the questions that go through askAbout, this one also answers for the own contact,
    // from its sameOrg flag. IsFTEWithJID does the same with its flag.
    return buddy && buddy->sameOrg;
}

void SimMessenger::NotifyMissedCall(int64_t meetingNumber)
{
    record(182, "NotifyMissedCall", {meetingNumber});
}

// Sums count over the listed sessions and offers the sum to the answer table as the default, so a
// test can replace the total without building sessions. Deleted sessions have left sessionList_
// and add nothing.
uint32_t SimMessenger::total(int slot, const char* name, uint32_t (*count)(const SimChatSession&))
{
    record(slot, name);
    uint32_t sum = 0;
    for (const SimChatSession* session : sessionList_)
        sum += count(*session);
    return uint32_t(core_.answerFor(kInterface, 0, slot, ns::Value(int64_t(sum))).toInt64());
}

uint32_t SimMessenger::GetUnreadMessageCount()
{
    return total(116, "GetUnreadMessageCount", [](const SimChatSession& s) { return s.data.unread; });
}

uint32_t SimMessenger::GetUnreadMessageCountBySetting()
{
    return total(117, "GetUnreadMessageCountBySetting",
                 [](const SimChatSession& s) { return s.data.unreadBySetting.value_or(s.data.unread); });
}

uint32_t SimMessenger::GetMarkedUnreadMessageCount()
{
    return total(118, "GetMarkedUnreadMessageCount", [](const SimChatSession& s) { return s.markedTotal(); });
}

bool SimMessenger::HasIdleInMinutes(int32_t minutes, int32_t* flag)
{
    record(3, "HasIdleInMinutes", {ns::Value(int64_t{minutes})});
    // The out value is optional and comes from the preset idleFlag. The minutes are recorded but
    // not compared with anything; the answer is the preset idle.
    if (flag)
        *flag = idleFlag;
    return idle;
}

Rnx::CStringT<char> SimMessenger::GetSessionDataFolder(const Rnx::CStringT<char>& sessionId)
{
    record(10, "GetSessionDataFolder", {textValue(sessionId)});
    SimChatSession* found = findSession(sessionId);
    return found ? found->data.folder : Rnx::CStringT<char>();
}

bool SimMessenger::RefreshGroupInfo(const Rnx::CStringT<char>& groupId)
{
    record(108, "RefreshGroupInfo", {textValue(groupId)});
    return findGroup(groupId) != nullptr;
}

uint32_t SimMessenger::GetSessionCount()
{
    record(111, "GetSessionCount");
    return uint32_t(sessionList_.size());
}

IKeloChatSession* SimMessenger::GetSessionAt(uint32_t index)
{
    record(112, "GetSessionAt", {ns::Value(uint64_t{index})});
    return index < sessionList_.size() ? sessionList_[index] : nullptr;
}

bool SimMessenger::DeleteSession(const Rnx::CStringT<char>& sessionId, bool deleteDBCache)
{
    record(119, "DeleteSession", {textValue(sessionId), ns::Value(deleteDBCache)});
    const auto it = sessions_.find(sessionId);
    if (it == sessions_.end())
        return false;
    // The position is looked up by the session's address, so this must come before the pointer is
    // moved out of the map.
    const auto at = sessionPositions_.find(it->second.get());
    sessionList_.erase(sessionList_.begin() + std::ptrdiff_t(at->second));
    sessionPositions_.erase(at);
    // Sessions behind the gap have moved up by one, so positions are written afresh: deleting B
    // from A, B, C leaves A at 0 and C at 1. Stale positions would make a later deletion erase the
    // wrong session.
    for (size_t i = 0; i < sessionList_.size(); ++i)
        sessionPositions_[sessionList_[i]] = i;
    // The object outlives the list: a pointer handed out stays valid.
    deletedSessions_.push_back(std::move(it->second));
    // Erased last, since the iterator was still needed for the move above. The id is free
    // afterwards: asking for it again through session() makes a new, separate object.
    sessions_.erase(it);
    return true;
}

bool SimMessenger::IsSessionBlocked(const Rnx::CStringT<char>& sessionId)
{
    record(147, "IsSessionBlocked", {textValue(sessionId)});
    SimChatSession* found = findSession(sessionId);
    return found && found->data.blocked;
}

bool SimMessenger::SetSessionBlocked(const Rnx::CStringT<char>& sessionId, bool blocked)
{
    record(148, "SetSessionBlocked", {textValue(sessionId), ns::Value(blocked)});
    if (sessionId.empty())
        return false;
    // Blocking an unknown session makes it, as starring does below. SetGroupMemberHidden differs:
    // it answers false for an unknown group and makes none.
    session(sessionId).data.blocked = blocked;
    return true;
}

bool SimMessenger::IsSessionStarred(const Rnx::CStringT<char>& sessionId)
{
    record(163, "IsSessionStarred", {textValue(sessionId)});
    SimChatSession* found = findSession(sessionId);
    return found && found->data.sessionStarred;
}

bool SimMessenger::SetSessionStarred(const Rnx::CStringT<char>& sessionId, bool starred)
{
    record(164, "SetSessionStarred", {textValue(sessionId), ns::Value(starred)});
    if (sessionId.empty() || !core_.answerFor(kInterface, 0, 164, ns::Value(true)).toBool())
        return false;
    session(sessionId).data.sessionStarred = starred;
    return true;
}

bool SimMessenger::IsGroupMemberHidden(const Rnx::CStringT<char>& groupId)
{
    record(143, "IsGroupMemberHidden", {textValue(groupId)});
    SimGroup* found = findGroup(groupId);
    return found && found->data.membersHidden;
}

bool SimMessenger::SetGroupMemberHidden(const Rnx::CStringT<char>& groupId, bool hide)
{
    record(144, "SetGroupMemberHidden", {textValue(groupId), ns::Value(hide)});
    SimGroup* found = findGroup(groupId);
    if (!found)
        return false;
    found->data.membersHidden = hide;
    return true;
}

namespace {

// The contact flag a built-in group stands for; null for any other name.
bool SimBuddy::*builtInGroupFlag(const Rnx::CStringT<char>& groupName)
{
    if (groupName == "AutoAccept")
        return &SimBuddy::autoAccept;
    if (groupName == "Favorites")
        return &SimBuddy::favorite;
    return nullptr;
}

} // namespace

// Has two uses. Without a group name it is a contact request, which changes no state and succeeds
// for any JID that is not empty. With a group name it sets the flag of that built-in group, and
// any other name fails.
bool SimMessenger::AddBuddy(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& message,
                            const Rnx::CStringT<char>& groupName, const AddBuddyInfo_s& info)
{
    record(39, "AddBuddy",
           {textValue(jid), textValue(message), textValue(groupName), textValue(info.name), textValue(info.email)});
    // No group name: a contact request, which goes out for any JID.
    if (groupName.empty())
        return !jid.empty();
    bool SimBuddy::*flag = builtInGroupFlag(groupName);
    // A test may make the core refuse joining a group (answer false).
    if (jid.empty() || !flag || !core_.answerFor(kInterface, 0, 39, ns::Value(true)).toBool())
        return false;
    // Makes the contact if the JID is new. The flag is written directly, without unindexing first,
    // because neither of the two group flags is a key of an index or decides whether the contact
    // is listed.
    contact(jid).*flag = true;
    return true;
}

bool SimMessenger::RemoveBuddyFromGroup(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& groupName)
{
    record(42, "RemoveBuddyFromGroup", {textValue(jid), textValue(groupName)});
    bool SimBuddy::*flag = builtInGroupFlag(groupName);
    SimBuddy* buddy = findContact(jid);
    if (!buddy || !flag || !core_.answerFor(kInterface, 0, 42, ns::Value(true)).toBool())
        return false;
    buddy->*flag = false;
    return true;
}

bool SimMessenger::SetAllRequestAsRead()
{
    record(202, "SetAllRequestAsRead", {});
    for (auto& request : requests_)
        request->read_ = true;
    // All listed requests were just marked, so the count can be set outright. Deleted requests
    // keep their flag; they are not part of the count.
    unreadRequests_ = 0;
    return true;
}

void SimMessenger::SyncAllSubscribeRequestsAsRead()
{
    record(235, "SyncAllSubscribeRequestsAsRead", {});
}

bool SimMessenger::BlockAllMessageNotifications(int32_t* state)
{
    record(149, "BlockAllMessageNotifications", {state ? ns::Value(int64_t{*state}) : ns::Value()});
    // The setting comes in through the pointer. Null or a value other than 1 and 2 is refused, and
    // blockAll keeps its former value.
    if (!state || (*state != 1 && *state != 2))
        return false;
    blockAll = *state;
    return true;
}

bool SimMessenger::GetBlockAllMessageNotifications(int32_t* state)
{
    record(150, "GetBlockAllMessageNotifications");
    if (!state)
        return false;
    *state = blockAll;
    return true;
}

void SimMessenger::NotifyLeaveMeeting(int64_t meetingNumber)
{
    record(181, "NotifyLeaveMeeting", {meetingNumber});
}

int64_t SimMessenger::StartGroupMeeting(const Rnx::CStringT<char>& knownGroupId, const Rnx::CStringT<char>& groupId,
                                        int32_t reserved, int32_t option)
{
    record(183, "StartGroupMeeting",
           {textValue(knownGroupId), textValue(groupId), ns::Value(int64_t{reserved}), ns::Value(int64_t{option})});
    return core_.answerFor(kInterface, 0, 183, ns::Value(groupMeetingResult)).toInt64();
}

bool SimMessenger::ClearAllMessages()
{
    record(185, "ClearAllMessages");
    for (SimChatSession* each : sessionList_)
        each->clearMessages();
    return true;
}

bool SimMessenger::IsSysNotificationHided()
{
    record(204, "IsSysNotificationHided");
    return hideSysNotification;
}

void SimMessenger::SetHideSysNotification(bool hide)
{
    record(205, "SetHideSysNotification", {ns::Value(hide)});
    hideSysNotification = hide;
}

// A policy that was not set counts as 0. answerPolicy passes this value to the answer table as the
// default, so an entry there wins over the stored policy.
int32_t SimMessenger::policy(int slot) const
{
    const auto it = policies_.find(slot);
    return it == policies_.end() ? 0 : it->second;
}

const std::vector<std::pair<std::string, int>>& SimMessenger::policyNames()
{
    // Pairs the name of each policy with the interface slot that answers it. The numbers must
    // match the slots given to answerPolicy in the getters, because policies_ is keyed by slot.
    static const std::vector<std::pair<std::string, int>> names = {
        {"chat", 208},        {"edit-setting", 211}, {"code-snippet", 212}, {"screen-capture", 213},
        {"add-contact", 215}, {"my-notes", 216},     {"copy", 217},         {"account-chat", 218},
        {"chat-tab", 220},    {"giphy", 221},        {"custom-groups", 222}, {"file-receiver", 223},
    };
    return names;
}

int32_t SimMessenger::answerPolicy(int slot, const char* name)
{
    record(slot, name);
    return int32_t(core_.answerFor(kInterface, 0, slot, ns::Value(int64_t{policy(slot)})).toInt64());
}

int32_t SimMessenger::GetIMChatOption() { return answerPolicy(208, "GetIMChatOption"); }
int32_t SimMessenger::GetCodeSnippetOption() { return answerPolicy(212, "GetCodeSnippetOption"); }
int32_t SimMessenger::GetScreenCaptureOption() { return answerPolicy(213, "GetScreenCaptureOption"); }
int32_t SimMessenger::GetMyNotesOption() { return answerPolicy(216, "GetMyNotesOption"); }
int32_t SimMessenger::GetCopyOption() { return answerPolicy(217, "GetCopyOption"); }
int32_t SimMessenger::GetAccountChatOption() { return answerPolicy(218, "GetAccountChatOption"); }
int32_t SimMessenger::GetDefaultChatTabOption() { return answerPolicy(220, "GetDefaultChatTabOption"); }
int32_t SimMessenger::GetGiphyOption() { return answerPolicy(221, "GetGiphyOption"); }
int32_t SimMessenger::GetCustomContactGroupOption() { return answerPolicy(222, "GetCustomContactGroupOption"); }
int32_t SimMessenger::GetFileTransferReceiverOption() { return answerPolicy(223, "GetFileTransferReceiverOption"); }

bool SimMessenger::IsFileTransferResumeEnabled(const Rnx::CStringT<char>& sessionId)
{
    record(224, "IsFileTransferResumeEnabled", {textValue(sessionId)});
    return fileResume && findSession(sessionId) != nullptr;
}

int32_t SimMessenger::GetMyE2EOption()
{
    record(225, "GetMyE2EOption");
    return e2eOption;
}

int32_t SimMessenger::GetMyE2EState()
{
    record(226, "GetMyE2EState");
    return e2eState;
}

uint32_t SimMessenger::GetE2EAutoLogoutMinutes()
{
    record(227, "GetE2EAutoLogoutMinutes");
    return e2eLogoutMinutes;
}

// Writes the state only when the session exists and has one set. Otherwise the caller's own value
// stays in place, so callers should initialise it before the call.
void SimMessenger::QuerySessionState(const Rnx::CStringT<char>& sessionId, int32_t* state)
{
    record(229, "QuerySessionState", {textValue(sessionId), state ? ns::Value(int64_t{*state}) : ns::Value()});
    SimChatSession* found = findSession(sessionId);
    if (state && found && found->data.state)
        *state = *found->data.state;
}

bool SimMessenger::IsFTEWithJID(const Rnx::CStringT<char>& jid)
{
    record(230, "IsFTEWithJID", {textValue(jid)});
    SimBuddy* buddy = findContact(jid);
    return buddy && buddy->firstEncrypted;
}

// Answers the session's preset decode result, and 0 for an unknown session. A result of 0 on a
// known session may also change the message; other results leave it alone.
int32_t SimMessenger::TryDecodeMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId)
{
    record(231, "TryDecodeMessage", {textValue(sessionId), textValue(messageId)});
    SimChatSession* found = findSession(sessionId);
    if (!found)
        return 0;
    // Success reads a message still waiting for its key, when the message
    // says what it becomes.
    if (found->data.decode == 0) {
        SimMessage* message = found->findMessage(std::string(messageId));
        // Three things must hold: the message exists, it names a state to change to, and it is
        // still waiting for its key or can be retried. A message already in another state is left
        // as it is, so repeated calls do no harm to it.
        if (message && message->data.decodedState != 0 &&
            (message->data.state == kE2EWaitingForKey || message->data.state == kE2ERetryable))
            message->data.state = message->data.decodedState;
    }
    return found->data.decode;
}

int32_t SimMessenger::GoToOffline()
{
    record(252, "GoToOffline");
    offline = true;
    return 1;
}

int32_t SimMessenger::ResumeFromOffline()
{
    record(253, "ResumeFromOffline");
    offline = false;
    return 1;
}

bool SimMessenger::HasUpOrDownloadingFileRequest()
{
    record(261, "HasUpOrDownloadingFileRequest");
    return transferring;
}

// Keeps the session's list of failed messages in step with a message's send state. States 4 to 6
// count as failed. For example state 5 adds the id, a following 6 adds nothing more, and a later 2
// takes it out again.
void SimMessenger::followSendState(SimChatSession& session, const std::string& messageId, int32_t state)
{
    std::vector<Rnx::CStringT<char>>& errors = session.data.sendErrors;
    const Rnx::CStringT<char> id(messageId);
    const auto known = std::find(errors.begin(), errors.end(), id);
    const bool failed = state >= 4 && state <= 6;
    if (failed && known == errors.end()) {
        errors.push_back(id);
        // Tells the messenger that this session now has errors; GetSendErrorMessages walks
        // sendErrorSessions_ and not every session. The removal below needs no such call, because
        // that method skips sessions whose error list is empty.
        noteSendErrors(session);
    } else if (!failed && known != errors.end()) {
        errors.erase(known);
    }
}

bool SimMessenger::GetSendErrorMessages(std::map<Rnx::CStringT<char>, std::vector<Rnx::CStringT<char>>>& messages,
                                        int32_t reserved)
{
    record(275, "GetSendErrorMessages", {ns::Value(int64_t{reserved})});
    messages.clear();
    for (const SimChatSession* each : sendErrorSessions_) {
        // sendErrorSessions_ can still name sessions that were deleted or whose errors are gone.
        // Deleted ones have no position any more and are skipped; reading through their pointer
        // would still work, as DeleteSession keeps the objects.
        if (sessionPositions_.count(each) && !each->data.sendErrors.empty())
            messages[each->id] = each->data.sendErrors;
    }
    return !messages.empty();
}

int32_t SimMessenger::GetLocalStoragePolicy(LocalStoragePolicy_s& policy)
{
    record(210, "GetLocalStoragePolicy");
    const ns::Value answer = core_.answerFor(kInterface, 0, 210, ns::Value());
    // Without a dictionary in the answer table the policy comes from localStorageDays: a positive
    // number fills in days alone, and zero or less means no policy, which answers 0 and leaves the
    // caller's record untouched. A dictionary supplies all four values itself.
    if (!answer.isDict()) {
        if (localStorageDays <= 0)
            return 0;
        policy.nYears = 0;
        policy.nMonths = 0;
        policy.nDays = static_cast<uint64_t>(localStorageDays);
        policy.nEraseTimeStamp = 0;
        return 1;
    }
    policy.nYears = answer["years"].toUInt64();
    policy.nMonths = answer["months"].toUInt64();
    policy.nDays = answer["days"].toUInt64();
    policy.nEraseTimeStamp = answer["erase"].toInt64();
    return 1;
}

int32_t SimMessenger::GetEditIMSettingOption() { return answerPolicy(211, "GetEditIMSettingOption"); }
int32_t SimMessenger::GetAddContactOption() { return answerPolicy(215, "GetAddContactOption"); }

} // namespace simcore

namespace simcore {

int32_t SimMessenger::SubscribeContactsPresenceV2(const std::vector<Rnx::CStringT<char>>& jids, int32_t type)
{
    record(19, "SubscribeContactsPresenceV2", {listValue(jids), type});
    return core_.answerFor(kInterface, 0, 19, ns::Value(int64_t{0})).toInt32();
}

// Adds to jids the contacts whose JID, screen name or email contains the key, ignoring case.
// Answers 0 when the answer table refuses the slot and 1 otherwise, even if nothing matched, so
// callers must look at the set for results.
int32_t SimMessenger::searchJids(int slot, const Rnx::CStringT<char>& key, std::set<Rnx::CStringT<char>>& jids,
                                 const Rnx::CStringT<char>& groupId, uint32_t limit)
{
    if (!core_.answerFor(kInterface, 0, slot, ns::Value(true)).toBool())
        return 0;
    const std::string needle = ns::str::lowercase(key);
    const auto matches = [&needle](const SimBuddy& buddy) {
        // An empty key matches every contact of the pool, which turns the search into a plain
        // listing.
        if (needle.empty())
            return true;
        const auto holds = [&needle](const std::string& text) {
            return ns::str::lowercase(text).find(needle) != std::string::npos;
        };
        return holds(buddy.jid) || holds(buddy.screenName) || holds(buddy.email);
    };
    std::vector<SimBuddy*> pool;
    if (groupId.empty()) {
        // Without a group the search covers the buddy list, so unlisted contacts are not found.
        // With a group it covers that group's members, and an unknown group leaves the pool empty.
        pool = buddyList_;
    } else if (const auto it = groups_.find(groupId); it != groups_.end()) {
        pool = it->second->members;
    }
    for (SimBuddy* buddy : pool) {
        // The limit bounds the size of the whole set, including JIDs the caller had put in before:
        // with two present and a limit of 3, one more is added. Checking before the insert makes a
        // limit of 0 add nothing.
        if (jids.size() >= limit)
            break;
        if (buddy && matches(*buddy))
            jids.insert(buddy->jid);
    }
    return 1;
}

int32_t SimMessenger::SearchBuddyJids(const Rnx::CStringT<char>& key, std::set<Rnx::CStringT<char>>& jids,
                                      Rnx::CStringT<char>& groupId)
{
    record(63, "SearchBuddyJids", {textValue(key), textValue(groupId)});
    // UINT32_MAX serves as "no limit", since the shared search stops only when the set has reached
    // that size.
    return searchJids(63, key, jids, groupId, UINT32_MAX);
}

int32_t SimMessenger::SearchBuddyJidsWithLimit(const Rnx::CStringT<char>& key, std::set<Rnx::CStringT<char>>& jids,
                                               Rnx::CStringT<char>& groupId, uint32_t limit)
{
    record(64, "SearchBuddyJidsWithLimit", {textValue(key), textValue(groupId), ns::Value(int64_t{limit})});
    return searchJids(64, key, jids, groupId, limit);
}

IKeloBuddyGroup* SimMessenger::GetBuddyGroupByType(int32_t type)
{
    record(83, "GetBuddyGroupByType", {type});
    SimBuddyGroup* found = nullptr;
    for (const auto& [id, group] : groups_) {
        // When several groups have the type, the smallest id wins, so the answer does not depend
        // on the order in which groups_ is walked. GetRoomsGroups sorts by id for the same reason.
        if (group->type == type && (!found || id < std::string(found->id)))
            found = group.get();
    }
    return found;
}

bool SimMessenger::GetRoomsGroups(std::vector<IKeloBuddyGroup*>& groups)
{
    record(84, "GetRoomsGroups");
    std::vector<SimBuddyGroup*> rooms;
    for (const auto& [id, group] : groups_) {
        if (group->roomGroup)
            rooms.push_back(group.get());
    }
    std::sort(rooms.begin(), rooms.end(),
              [](SimBuddyGroup* a, SimBuddyGroup* b) { return std::string(a->id) < std::string(b->id); });
    groups.assign(rooms.begin(), rooms.end());
    return !groups.empty();
}

} // namespace simcore

namespace simcore {

uint32_t SimBuddySearchData::GetCount()
{
    core_.recorder().recordNamed("IKeloBuddySearchData", 0, 1, "GetCount", {});
    return static_cast<uint32_t>(found.size());
}

IKeloBuddy* SimBuddySearchData::GetBuddyAt(uint32_t index)
{
    core_.recorder().recordNamed("IKeloBuddySearchData", 0, 2, "GetBuddyAt", {ns::Value(int64_t{index})});
    return index < found.size() ? found[index] : nullptr;
}

// Gives startSearch the slot and the sink method to call at the end. The result arrives through
// that callback; the return value says whether the search was started.
bool SimMessenger::SearchBuddy(const Rnx::CStringT<char>& key)
{
    return startSearch(43, "SearchBuddy", key, {textValue(key)},
                       [](ns_kelo_messager::IKeloMessengerUI& sink, const Rnx::CStringT<char>& searched,
                          uint32_t result) { sink.OnSearchBuddy(searched, result); });
}

// Starts a search that ends later on the main run loop. The answer table steers it: false refuses
// at once with no callback, true searches normally, and a number becomes the result code for the
// sink. So an answer of 5 leads to an empty result and a callback with 5.
bool SimMessenger::startSearch(int slot, const char* name, const Rnx::CStringT<char>& key, ns::Array arguments,
                               void (*fire)(ns_kelo_messager::IKeloMessengerUI&, const Rnx::CStringT<char>&, uint32_t))
{
    record(slot, name, std::move(arguments));
    const ns::Value answer = core_.answerFor(kInterface, 0, slot, ns::Value(true));
    if (answer.type() == ns::Value::Type::Bool && !answer.toBool())
        return false;
    const uint32_t result = answer.type() == ns::Value::Type::Bool ? 0 : static_cast<uint32_t>(answer.toInt64());
    // The block runs after this method has returned and may outlive the messenger. It tests this
    // weak pointer before using any member; searchToken_ must therefore live exactly as long as
    // the messenger.
    std::weak_ptr<int> alive = searchToken_;
    const std::string needle = ns::str::lowercase(key);
    // A copy in a plain string, because key is a reference that the caller may have released by
    // the time the block runs.
    const std::string searched = key;
    ns::RunLoop::main().async([this, alive, needle, searched, result, fire] {
        if (alive.expired())
            return;
        if (!searchData_)
            searchData_ = std::make_unique<SimBuddySearchData>(core_);
        // The object is reused and only its content is replaced, so a pointer from
        // GetBuddySearchData stays valid but shows the newest search.
        searchData_->found.clear();
        if (result == 0) {
            const auto holds = [&needle](const std::string& text) {
                return ns::str::lowercase(text).find(needle) != std::string::npos;
            };
            // Walks contacts_, so unlisted contacts are found here, unlike in searchJids, which
            // uses the buddy list. An empty needle matches everyone.
            for (const auto& [jid, buddy] : contacts_) {
                if (buddy.get() != myself_.get() && (holds(buddy->jid) || holds(buddy->screenName) || holds(buddy->email)))
                    searchData_->found.push_back(buddy.get());
            }
            // Puts the matches in a fixed order by JID, so GetBuddyAt gives the same contact for
            // the same index on every run.
            std::sort(searchData_->found.begin(), searchData_->found.end(),
                      [](SimBuddy* a, SimBuddy* b) { return std::string(a->jid) < std::string(b->jid); });
        }
        // Called after the data is complete, so the sink can read GetBuddySearchData from inside
        // its callback. The sink is looked up now and not when the search began, so one registered
        // in between gets the result.
        if (uiSink_)
            fire(*uiSink_, Rnx::CStringT<char>(searched), result);
    });
    return true;
}

// Lets a scenario set the result by hand without a search or a callback. The given order is kept,
// and a JID that is not known yet becomes a new contact, which then also shows up in the buddy
// list.
void SimMessenger::setSearchResult(const std::vector<std::string>& jids)
{
    if (!searchData_)
        searchData_ = std::make_unique<SimBuddySearchData>(core_);
    searchData_->found.clear();
    for (const std::string& jid : jids)
        searchData_->found.push_back(&contact(jid));
}

IKeloBuddySearchData* SimMessenger::GetBuddySearchData()
{
    record(46, "GetBuddySearchData");
    // Null until a first search has finished or a result was set by hand. The messenger keeps
    // ownership.
    return searchData_.get();
}

} // namespace simcore
