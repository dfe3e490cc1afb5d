/*
 * Turns the words of the messenger's event lines into state of the simulated messenger and into
 * calls on the callback objects that modules registered. The setting lines parse into locals and
 * store afterwards, so a word that cannot be read leaves the old state alone. Connection,
 * presence, contact and picture events store first and then call the messenger sink, so a module
 * that asks back sees the new state. The callback events find a slot in tables, check the argument
 * count and call the sink. The usage functions build their text largely from those same tables.
 */
#include "simcore/SimMessengerEvents.h"

#include "ns/FileManager.h"

#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"
#include "simcore/SimMessengerCallbackSlots.h"
#include "simcore/SimMessageTemplate.h"

#include "core/AsynReadGroupMemberUICallback.h"
#include "core/CommonAppUICallback.h"
#include "core/CrawlerUICallback.h"
#include "core/IKeloPublicRoomSearchSink.h"
#include "core/PrivateStickerUICallBack.h"
#include "core/SearchMgrUICallBack.h"
#include "core/UnsupportMessageUICallBack.h"

#include "core/IKeloMessengerUI.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace simcore {

namespace imwords {

using Words = std::vector<std::string>;

// Reads a whole word as a decimal number. "12x" fails because parsing stops before the end, a lone
// "-" because nothing is parsed, and "2147483648" because it fits long long but not 32 bits. On
// failure value stays as it was.
bool readInt32(const std::string& word, int32_t& value, std::string& error)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number fail.
    errno = 0;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    // strtoll by itself would skip leading blanks and take a plus sign; the test of the first
    // character rules both out. The emptiness test has to come first, as it guards word[0].
    if (word.empty() || !(std::isdigit(uint8_t(word[0])) || word[0] == '-') || errno != 0 ||
        end != word.c_str() + word.size() || parsed < INT32_MIN || parsed > INT32_MAX) {
        error = "not a signed 32-bit number: " + word;
        return false;
    }
    value = int32_t(parsed);
    return true;
}

// A lone dash is how a line writes an empty word. Longer words that begin with a dash, such as
// "-5", pass unchanged.
std::string textWord(const std::string& word)
{
    return word == "-" ? std::string() : word;
}

// Splits the words from first on at their first equals sign, so "url=a=b" gives the field url with
// the value "a=b". "url=" gives an empty value, while "=x" is refused. The dash is not translated
// here; that is left to whoever reads the value.
bool readPairs(const Words& words, size_t first, std::vector<std::pair<std::string, std::string>>& pairs,
               std::string& error)
{
    for (size_t i = first; i < words.size(); ++i) {
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "expected FIELD=VALUE, not \"" + words[i] + "\"";
            return false;
        }
        // Pairs are appended in line order and duplicates are kept, so a caller that applies them
        // in turn lets the last one win. After a failure the pairs read so far are still in the
        // list, and the callers drop them.
        pairs.emplace_back(words[i].substr(0, equals), words[i].substr(equals + 1));
    }
    return true;
}

// The unsigned counterpart of readInt32.
bool readUInt32(const std::string& word, uint32_t& value, std::string& error)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(word.c_str(), &end, 10);
    // The first character must be a digit because strtoull accepts "-1" and wraps it to a huge
    // value. The range test then refuses numbers from 4294967296 on.
    if (word.empty() || !std::isdigit(uint8_t(word[0])) || errno != 0 || end != word.c_str() + word.size() ||
        parsed > UINT32_MAX) {
        error = "not an unsigned 32-bit number: " + word;
        return false;
    }
    value = uint32_t(parsed);
    return true;
}

// Here the type is as wide as the parser's, so no range comparison is needed: overflow shows up in
// errno alone, and strtoll's clamped result is then thrown away.
bool readInt64(const std::string& word, int64_t& value, std::string& error)
{
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || !(std::isdigit(uint8_t(word[0])) || word[0] == '-') || errno != 0 ||
        end != word.c_str() + word.size()) {
        error = "not a signed 64-bit number: " + word;
        return false;
    }
    value = int64_t(parsed);
    return true;
}

} // namespace imwords

namespace {

using namespace imwords;

using ns_kelo_messager::IKeloMessengerUI;

// First half of a check-then-apply pair. The whole line is checked before a contact is made or
// changed, and the first bad field supplies the error.
bool checkContactPairs(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error)
{
    for (const auto& [field, value] : pairs) {
        if (!SimMessenger::checkField(field, value, error))
            return false;
    }
    return true;
}

// Second half: expects pairs that checkContactPairs has passed, which is why the error text is
// dropped. Calling it with unchecked pairs would hide a bad field from the scenario.
void applyContactPairs(SimMessenger& messenger, SimBuddy& buddy,
                       const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string unused;
    for (const auto& [field, value] : pairs)
        messenger.setField(buddy, field, value, unused);
}

// An index past the end and a "-" both give an empty JID and the same error. On success jid is not
// empty.
bool readContactJid(const Words& words, size_t i, std::string& jid, std::string& error)
{
    jid = i < words.size() ? textWord(words[i]) : std::string();
    if (jid.empty()) {
        error = "a contact needs a JID";
        return false;
    }
    return true;
}

// --- im-set -----------------------------------------------------------------------------------


bool setBuddy(SimMessenger& messenger, const Words& words, std::string& error)
{
    // The tests run in this order and stop at the first failure, so error holds the message of the
    // earliest problem in the line.
    std::string jid;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readContactJid(words, 1, jid, error) || !readPairs(words, 2, pairs, error) ||
        !checkContactPairs(pairs, error))
        return false;
    // Looking the contact up is also what makes a new one, so it waits until the line has passed
    // the checks. No sink is called here; im-buddy does the same change and tells the module.
    applyContactPairs(messenger, messenger.contact(jid), pairs);
    return true;
}

// Takes jid out of the pairs because it is the messenger's own key and needs a check against the
// other contacts; the remaining fields go the same way as for a contact.
bool setMe(SimMessenger& messenger, const Words& words, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readPairs(words, 1, pairs, error))
        return false;
    std::string newJid;
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& pair : pairs) {
        if (pair.first != "jid") {
            fields.push_back(pair);
            continue;
        }
        newJid = textWord(pair.second);
        SimBuddy* other = messenger.findContact(newJid);
        if (newJid.empty() || (other && other != &messenger.myself())) {
            error = newJid.empty() ? "my JID cannot be empty" : newJid + " is already a contact's JID";
            return false;
        }
    }
    // The ordinary fields are checked before the JID is changed, so a bad field does not leave a
    // half-changed identity.
    if (!checkContactPairs(fields, error))
        return false;
    if (!newJid.empty())
        messenger.myself().jid = newJid;
    applyContactPairs(messenger, messenger.myself(), fields);
    return true;
}

// Reads the whole line into waiting lists first and assigns at the end. "connected=1 idle=maybe"
// therefore leaves connected as it was, because the second pair fails before anything is stored.
bool setMessenger(SimMessenger& messenger, const Words& words, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readPairs(words, 1, pairs, error))
        return false;
    // Pairs a key with a member of the messenger, so a new yes-or-no setting needs one row here
    // and its name in messengerSettingNames, but no further branch.
    struct Flag {
        const char* key;
        bool SimMessenger::*member;
    };
    static const Flag kFlags[] = {{"connected", &SimMessenger::connectionGood},
                                  {"conflict", &SimMessenger::streamConflict},
                                  {"force-signout", &SimMessenger::forceSignout},
                                  {"myself", &SimMessenger::myselfPresent},
                                  {"accept-presence", &SimMessenger::acceptsPresence},
                                  {"idle", &SimMessenger::idle},
                                  {"hide-sys", &SimMessenger::hideSysNotification},
                                  {"file-resume", &SimMessenger::fileResume},
                                  {"transferring", &SimMessenger::transferring},
                                  {"file-transfer-off", &SimMessenger::fileTransferDisabled}};
    // The same for settings that take any signed 32-bit number; no narrower range is enforced for
    // them here.
    struct Number {
        const char* key;
        int32_t SimMessenger::*member;
    };
    static const Number kNumbers[] = {{"presence", &SimMessenger::myPresence},
                                      {"status", &SimMessenger::myPresenceStatus},
                                      {"idle-flag", &SimMessenger::idleFlag},
                                      {"block-all", &SimMessenger::blockAll},
                                      {"e2e-option", &SimMessenger::e2eOption},
                                      {"e2e-state", &SimMessenger::e2eState},
                                      {"contents", &SimMessenger::showContentsOption},
                                      {"local-storage", &SimMessenger::localStorageDays}};
    std::vector<std::pair<bool SimMessenger::*, bool>> flags;
    std::vector<std::pair<int32_t SimMessenger::*, int32_t>> numbers;
    std::vector<std::pair<int, int32_t>> policies;
    // The optionals tell a setting that was not named from one set to zero or to empty text:
    // "e2e-logout=0" stores 0, while a line without it keeps the old minutes.
    std::optional<int64_t> meetingResult;
    std::optional<uint32_t> logoutMinutes;
    std::optional<std::string> addEmail, marketplace;
    for (const auto& [key, value] : pairs) {
        // These two take free text, so they are handled before the numeric and yes-or-no tables.
        // With "-" the optional holds an empty text, which clears the setting when it is stored.
        if (key == "add-email" || key == "marketplace") {
            (key == "add-email" ? addEmail : marketplace) = textWord(value);
            continue;
        }
        const Number* number = nullptr;
        for (const Number& n : kNumbers) {
            if (key == n.key)
                number = &n;
        }
        // Zero stands for "not a policy", so a policy name has to map to a slot other than zero to
        // be found here.
        int policySlot = 0;
        for (const auto& [name, slot] : SimMessenger::policyNames()) {
            if (key == name)
                policySlot = slot;
        }
        // A key found in the number table goes there even if a policy has the same name.
        if (number || policySlot) {
            int32_t read = 0;
            if (!readInt32(value, read, error))
                return false;
            if (number)
                numbers.emplace_back(number->member, read);
            else
                policies.emplace_back(policySlot, read);
            continue;
        }
        // These two do not fit the 32-bit signed reader. Both take numbers from 0; e2e-logout must
        // also fit 32 unsigned bits, so 4294967296 is refused for it but accepted for
        // group-meeting.
        if (key == "e2e-logout" || key == "group-meeting") {
            char* end = nullptr;
            errno = 0;
            const long long read = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || errno != 0 || *end != '\0' || read < 0 ||
                (key == "e2e-logout" && read > int64_t(UINT32_MAX))) {
                error = key + " takes a number from 0, not \"" + value + "\"";
                return false;
            }
            if (key == "e2e-logout")
                logoutMinutes = uint32_t(read);
            else
                meetingResult = read;
            continue;
        }
        // The flags come last, so a key that reaches this point and is not found belongs to no
        // group, and the error can list every setting name.
        const Flag* flag = nullptr;
        for (const Flag& f : kFlags) {
            if (key == f.key)
                flag = &f;
        }
        if (!flag) {
            error = "no messenger setting \"" + key + "\" (settings: " + messengerSettingNames() + ")";
            return false;
        }
        // The accepted spellings are exact: "Yes", "true" and an empty value are refused instead
        // of being read as false.
        if (value != "0" && value != "1" && value != "yes" && value != "no") {
            error = key + " takes 1, 0, yes or no, not \"" + value + "\"";
            return false;
        }
        flags.emplace_back(flag->member, value == "1" || value == "yes");
    }
    // From here on nothing can fail. The lists keep line order, so "idle=1 idle=0" ends with idle
    // off.
    for (const auto& [member, value] : flags)
        messenger.*member = value;
    for (const auto& [member, value] : numbers)
        messenger.*member = value;
    // Policies go through setPolicy with their slot number, because they have no member of their
    // own in the tables above.
    for (const auto& [slot, value] : policies)
        messenger.setPolicy(slot, value);
    if (logoutMinutes)
        messenger.e2eLogoutMinutes = *logoutMinutes;
    if (meetingResult)
        messenger.groupMeetingResult = *meetingResult;
    if (addEmail)
        messenger.addBuddyEmail = *addEmail;
    if (marketplace)
        messenger.marketplaceURL = *marketplace;
    return true;
}

// im-set session ID FIELD=VALUE...: the conversation is made only for a good line.
bool setSession(SimCore& core, const Words& words, std::string& error)
{
    // words[0] is the family word "session", so the id is at index 1 and the fields begin at 2.
    // The other set handlers count the same way.
    const std::string id = words.size() > 1 ? textWord(words[1]) : std::string();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (id.empty()) {
        error = "a conversation needs an id";
        return false;
    }
    // The field check runs before session(id) is called, since that call is what makes a new
    // conversation.
    if (!readPairs(words, 2, pairs, error) || !checkSessionFields(pairs, error))
        return false;
    return setSessionFields(core, core.messenger().session(id), pairs, error);
}

// im-set group GID FIELD=VALUE...: the group is made only for a good line.
bool setGroup(SimCore& core, const Words& words, std::string& error)
{
    // An absent id and "-" are treated alike, so no group is stored under an empty id.
    const std::string id = words.size() > 1 ? textWord(words[1]) : std::string();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (id.empty()) {
        error = "a group needs an id";
        return false;
    }
    // As with conversations, reading and checking come before group(id), which would make the
    // group.
    if (!readPairs(words, 2, pairs, error) || !checkGroupFields(pairs, error))
        return false;
    return setGroupFields(core, core.messenger().group(id), pairs, error);
}

// im-set public-room GID FIELD=VALUE... (name, owner, members, flag): a
// public channel the server lists, in the order first set; setting it
// again changes it in place. Nothing changes for a bad line.
bool setPublicRoom(SimCore& core, const Words& words, std::string& error)
{
    const std::string id = words.size() > 1 ? textWord(words[1]) : std::string();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (id.empty()) {
        error = "a public channel needs an id";
        return false;
    }
    if (!readPairs(words, 2, pairs, error))
        return false;
    std::vector<PublicRoom_s>& catalogue = core.messenger().publicRoomSearch().catalogue;
    // A linear search by id. The iterator stays usable until the end of the function because
    // nothing is added to the catalogue before it is used.
    auto known = std::find_if(catalogue.begin(), catalogue.end(),
                              [&id](const PublicRoom_s& room) { return std::string(room.strJid) == id; });
    // The edit is made on a copy, or on an empty record for a new id. A bad number halfway through
    // the fields then leaves the listed channel as it was.
    PublicRoom_s room = known == catalogue.end() ? PublicRoom_s{} : *known;
    room.strJid = id.c_str();
    for (const auto& [field, value] : pairs) {
        // Values are stored as written. The dash rule is applied to the id but not here, so
        // "name=-" gives a channel named "-", and "name=" gives one with an empty name.
        if (field == "name") {
            room.strName = value.c_str();
        } else if (field == "owner") {
            room.strOwnerName = value.c_str();
        } else if (field == "members") {
            // The number is read straight into the copy; if it fails, the copy is dropped with the
            // return.
            if (!readInt64(value, room.nMemberCount, error))
                return false;
        } else if (field == "flag") {
            if (!readInt64(value, room.nFlag, error))
                return false;
        } else {
            error = "unknown public channel field \"" + field + "\" (name, owner, members, flag)";
            return false;
        }
    }
    // A new channel goes to the end and a known one is overwritten where it stands, which keeps
    // the listing order steady across repeated lines.
    if (known == catalogue.end())
        catalogue.push_back(std::move(room));
    else
        *known = std::move(room);
    return true;
}

// im-set message SESSION MSGID FIELD=VALUE...: the conversation and the
// message are made only for a good line.
bool setMessage(SimCore& core, const Words& words, std::string& error)
{
    // Two ids come before the fields here, so the pairs start at index 3. Both ids are required,
    // and "-" counts as none.
    const std::string session = words.size() > 1 ? textWord(words[1]) : std::string();
    const std::string id = words.size() > 2 ? textWord(words[2]) : std::string();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (session.empty() || id.empty()) {
        error = "a message needs a conversation id and a message id";
        return false;
    }
    if (!readPairs(words, 3, pairs, error) || !checkMessageFields(pairs, error))
        return false;
    // Has to run before setMessageFields, which reads the same pairs; after it, the paths would be
    // handled too late for the stored message.
    resolveMessageLocalPath(core, pairs);
    SimChatSession& chat = core.messenger().session(session);
    SimMessage& message = chat.message(id);
    if (!setMessageFields(message, pairs, error))
        return false;
    // Only a line that names the state leads to this call, so a change of another field alone does
    // not count as progress in sending. The state is taken from the stored message, so a line that
    // gives it twice reports the final one, once.
    if (std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.first == "state"; }))
        core.messenger().followSendState(chat, id, message.data.state);
    return true;
}

// im-set opened ID...: the last-opened conversations, in order (none: empty).
bool setOpened(SimCore& core, const Words& words, std::string& error)
{
    // Built aside and moved in at the end, so an empty id leaves the old list in place. A line
    // without ids stores an empty list.
    std::vector<std::string> ids;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string id = textWord(words[i]);
        if (id.empty()) {
            error = "a last-opened conversation needs an id";
            return false;
        }
        // A repeated id keeps its first position: "a b a" gives a, b.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    core.messenger().lastOpened = std::move(ids);
    return true;
}

// im-set web-content URL FILE: what the web serves at the address (FILE
// beside the scenario, - for nothing).
bool setWebContent(SimCore& core, const Words& words, std::string& error)
{
    // The word count is exact and both words must be non-empty. That is also what makes it sound
    // to look at path[0] below.
    if (words.size() != 3 || words[1].empty() || words[2].empty()) {
        error = "expected \"im-set web-content URL FILE\" (FILE - for nothing)";
        return false;
    }
    // Removing an address that was not set is no error, so a scenario may clear one without
    // knowing its state.
    if (words[2] == "-") {
        core.messenger().webContents.erase(words[1]);
        return true;
    }
    const std::string& path = words[2];
    // With the folder "/s", "page.html" is read from "/s/page.html". An absolute path is used as
    // it is, and so is a relative one when no folder is known.
    const std::string full = path[0] == '/' || core.fileFolder().empty() ? path : core.fileFolder() + "/" + path;
    // 32 shifted left by 20 is 33554432 bytes. A file of exactly that size is still accepted.
    constexpr std::uintmax_t kMaxWebContent = std::uintmax_t(32) << 20;
    std::error_code failure;
    // The form with an error code reports a missing file or a directory without throwing. The size
    // is known before the content is read, so an oversized file is not loaded first.
    const std::uintmax_t size = std::filesystem::file_size(full, failure);
    if (failure || size > kMaxWebContent) {
        error = failure ? "no web-content file " + full : "the web-content file " + full + " is larger than 32 MB";
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string. Binary mode keeps the bytes unchanged.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened sets the fail state without end of file, and that is the
    // case caught here. An empty file passes and is served as empty content.
    if (!in && !in.eof()) {
        error = "cannot read the web-content file " + full;
        return false;
    }
    // The bytes are kept in memory, so a later change of the file is not seen until the line is
    // given again. An earlier content for the address is replaced.
    core.messenger().webContents[words[1]] = std::move(bytes);
    return true;
}

// The first word chooses the handler, and the handler gets the full list, so its own words start
// at index 1. Handlers that need the scenario's folder or helpers working on the whole core get
// core; the others get just the messenger.
bool imSet(SimCore& core, const Words& words, std::string& error)
{
    const std::string family = words.empty() ? std::string() : words[0];
    if (family == "buddy")
        return setBuddy(core.messenger(), words, error);
    if (family == "me")
        return setMe(core.messenger(), words, error);
    if (family == "messenger")
        return setMessenger(core.messenger(), words, error);
    if (family == "group")
        return setGroup(core, words, error);
    if (family == "public-room")
        return setPublicRoom(core, words, error);
    if (family == "message")
        return setMessage(core, words, error);
    if (family == "session")
        return setSession(core, words, error);
    if (family == "card")
        return setCardLine(core, words, error);
    if (family == "opened")
        return setOpened(core, words, error);
    if (family == "file")
        return setFileLine(core, words, error);
    if (family == "web-content")
        return setWebContent(core, words, error);
    // Reached for an unknown or absent family. A new family needs its branch above and its form in
    // this text.
    error = "expected \"im-set buddy JID FIELD=VALUE...\", \"im-set me FIELD=VALUE...\", "
            "\"im-set messenger KEY=VALUE...\", \"im-set group GID FIELD=VALUE...\", "
            "\"im-set public-room GID FIELD=VALUE...\", "
            "\"im-set session ID FIELD=VALUE...\", \"im-set message SESSION MSGID FIELD=VALUE...\" or "
            "\"im-set card SESSION MSGID FILE\", \"im-set opened ID...\", \"im-set file WEBID FIELD=VALUE...\" or "
            "\"im-set web-content URL FILE\"";
    return false;
}

// --- Events -----------------------------------------------------------------------------------

bool imConnect(SimCore& core, const Words& words, std::string& error)
{
    // The code is parsed before anything changes, so a bad line neither alters the connection nor
    // reaches the sink.
    int32_t code = 0;
    if (words.size() != 1) {
        error = "expected \"im-connect CODE\"";
        return false;
    }
    if (!readInt32(words[0], code, error))
        return false;
    SimMessenger& messenger = core.messenger();
    // Stored before the callbacks, so a module that asks for the connection from inside one gets
    // the new answer. Code 0 means connected; other codes mean not.
    messenger.connectionGood = code == 0;
    // The sink is fetched again for the second call because a module may drop or replace its
    // callback object during the first. With no sink the event still succeeds and just changes the
    // state.
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnBeginConnect();
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnConnectReturn(code);
    return true;
}

bool imPresence(SimCore& core, const Words& words, std::string& error)
{
    if (words.size() < 2 || words.size() > 3) {
        error = "expected \"im-presence JID PRESENCE [SUB-STATUS]\"";
        return false;
    }
    std::string jid;
    // An omitted sub-status stays 0 and is stored, so "im-presence JID 3" also resets an earlier
    // sub-status.
    int32_t presence = 0, status = 0;
    if (!readContactJid(words, 0, jid, error) || !readInt32(words[1], presence, error) ||
        (words.size() == 3 && !readInt32(words[2], status, error)))
        return false;
    SimMessenger& messenger = core.messenger();
    // Uses findContact, which does not make a contact, so a mistyped JID is reported instead of
    // becoming a new person.
    SimBuddy* buddy = messenger.findContact(jid);
    if (!buddy) {
        error = "no contact " + jid + " (add it with im-buddy or im-set buddy)";
        return false;
    }
    // Both values are stored before a sink is called, so a module that reads the contact inside
    // the callback sees them together.
    buddy->presence = presence;
    buddy->presenceStatus = status;
    // My own presence is held twice, in my contact record and in the messenger, and both copies
    // have to agree. The module then hears OnMyPresenceChanged and not the callback for contacts.
    if (buddy == &messenger.myself()) {
        messenger.myPresence = presence;
        messenger.myPresenceStatus = status;
        if (IKeloMessengerUI* sink = messenger.uiSink())
            sink->OnMyPresenceChanged();
        return true;
    }
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnBuddyPresenceUpdated(Rnx::CStringT<char>(jid));
    // A contact with an availability alert: its information changes too,
    // which is what the alerts are checked on.
    if (IKeloMessengerUI* sink = messenger.availableAlerts().count(Rnx::CStringT<char>(jid)) ? messenger.uiSink() : nullptr)
        sink->OnLargeBuddyInfoUpdated({Rnx::CStringT<char>(jid)});
    return true;
}

// Same words and checks as "im-set buddy", without the family word, so the JID is at index 0 and
// the fields at 1. The difference is that this one tells the module.
bool imBuddy(SimCore& core, const Words& words, std::string& error)
{
    std::string jid;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readContactJid(words, 0, jid, error) || !readPairs(words, 1, pairs, error) ||
        !checkContactPairs(pairs, error))
        return false;
    SimMessenger& messenger = core.messenger();
    bool created = false;
    // The flag is filled while the contact is looked up. It has to be caught here, because
    // afterwards a new contact can no longer be told from an old one.
    applyContactPairs(messenger, messenger.contact(jid, &created), pairs);
    // The fields are applied before this call, so the module reads the new values. The list
    // callback follows for a new contact only, as a change of fields leaves the list's members the
    // same.
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnBuddyInfoUpdated(Rnx::CStringT<char>(jid));
    if (IKeloMessengerUI* sink = created ? messenger.uiSink() : nullptr)
        sink->OnBuddyListUpdated();
    return true;
}

// --- im-picture -------------------------------------------------------------------------------

// The contact's picture file in the core's download folder: one name per
// contact, so that a new download replaces the old file in place.
std::string simPictureFileOf(const std::string& jid, const std::string& extension)
{
    // Characters outside letters, digits, "@", "." and "-" become underscores, so a slash in a JID
    // cannot add a folder to the path: "a/b@x" gives "a_b@x". The cast matters because isalnum is
    // undefined for negative char values.
    std::string name;
    for (const char c : jid)
        name += std::isalnum(uint8_t(c)) || c == '@' || c == '.' || c == '-' ? c : '_';
    return ns::FileManager::dataDirectory() + "/SimCore/pictures/" + name + extension;
}

bool imPicture(SimCore& core, const Words& words, std::string& error)
{
    std::string jid;
    // readContactJid writes its own message, so the general one is filled in only when error is
    // still empty, which is the case of a wrong word count.
    if (words.size() != 2 || !readContactJid(words, 0, jid, error)) {
        if (error.empty())
            error = "expected \"im-picture JID FILE\"";
        return false;
    }
    const std::string path = textWord(words[1]);
    // Unlike "im-set web-content", a dash does not clear anything here; an event that says a
    // picture was downloaded needs a file.
    if (path.empty()) {
        error = "expected \"im-picture JID FILE\"";
        return false;
    }
    // Same rule as for web content: with the folder "/s", "ann.png" is read from "/s/ann.png".
    const std::string full = path[0] == '/' || core.fileFolder().empty() ? path : core.fileFolder() + "/" + path;
    // A contact's picture is small; a larger file is a mistake.
    constexpr std::uintmax_t kMaxPictureFile = 8 << 20;
    std::error_code failure;
    // The error-code form does not throw for a missing file. The limit set above, 8388608 bytes,
    // is itself allowed.
    const std::uintmax_t size = std::filesystem::file_size(full, failure);
    if (failure || size > kMaxPictureFile) {
        error = failure ? "no picture file " + full : "the picture file " + full + " is larger than 8 MB";
        return false;
    }
    const std::string target = simPictureFileOf(jid, std::filesystem::path(full).extension().string());
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), failure);
    // The copy is made under another name in the same folder and then renamed over the target. A
    // module that reads the picture meanwhile gets the old file or the new one, not a half-written
    // one.
    const std::string temporary = target + ".part";
    // Each step runs only if the one before it succeeded, so failure still holds the first problem
    // when the message is built.
    if (!failure)
        std::filesystem::copy_file(full, temporary, std::filesystem::copy_options::overwrite_existing, failure);
    if (!failure)
        std::filesystem::rename(temporary, target, failure);
    if (failure) {
        error = "cannot write the picture file " + target + ": " + failure.message();
        return false;
    }
    // The contact is looked up or made after the file is in place, so a failed copy leaves the
    // contacts alone.
    SimMessenger& messenger = core.messenger();
    bool created = false;
    SimBuddy& buddy = messenger.contact(jid, &created);
    // The path and the downloaded mark are set before the callback, so a module that asks for the
    // picture from inside it finds the new file.
    buddy.picturePath = target;
    buddy.pictureDownloaded = true;
    if (IKeloMessengerUI* sink = messenger.uiSink())
        sink->OnBuddyInfoUpdated(Rnx::CStringT<char>(jid));
    if (IKeloMessengerUI* sink = created ? messenger.uiSink() : nullptr)
        sink->OnBuddyListUpdated();
    return true;
}

// --- im-callback ------------------------------------------------------------------------------

using CallbackSlot = MessengerCallbackSlot;

// Rows of slot number, usage text, argument count and the call itself. imCallback checks the count
// before it calls a row, so the lambdas index their words freely; a wrong count in a row would
// break that. The comma in the short rows makes the void call and then yields true for success.
const CallbackSlot kCallbackSlots[] = {
    {0, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.OnDataReady(), true; }},
    {1, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.OnBeginConnect(), true; }},
    {2, "CODE", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The number is read before the sink is called, so a bad argument does not reach the
         // module.
         int32_t code = 0;
         if (!readInt32(w[0], code, error))
             return false;
         s.OnConnectReturn(code);
         return true;
     }},
    {3, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.OnMyPresenceChanged(), true; }},
    {4, "", 0, [](IKeloMessengerUI& s, const Words&, std::string&) { return s.OnBuddyListUpdated(), true; }},
    {6, "JID", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string&) {
         // The dash gives an empty JID here, and it is passed on unchecked: this event calls the
         // slot with what the line says and does not look for a contact.
         s.OnBuddyInfoUpdated(Rnx::CStringT<char>(textWord(w[0])));
         return true;
     }},
    {10, "JID", 1,
     [](IKeloMessengerUI& s, const Words& w, std::string&) {
         s.OnBuddyPresenceUpdated(Rnx::CStringT<char>(textWord(w[0])));
         return true;
     }},
    {25, "KEY RESULT", 2,
     [](IKeloMessengerUI& s, const Words& w, std::string& error) {
         // The callback takes an unsigned result but the word is read as signed, so negatives are
         // caught before the cast would turn them into large codes. The highest result a line can
         // give is therefore 2147483647.
         int32_t result = 0;
         if (!readInt32(w[1], result, error))
             return false;
         if (result < 0) {
             error = "a search result is a code from 0, not " + w[1];
             return false;
         }
         s.OnSearchBuddy(Rnx::CStringT<char>(textWord(w[0])), uint32_t(result));
         return true;
     }},
};


// The messenger callback slots whose arguments are not read yet: each is
// called bare, as the placeholder it is.
struct BareSlot {
    // The number a line uses to name the slot; it repeats the number in the method's name, and the
    // two must agree.
    int slot;
    // A pointer to the member function, so one line in imCallback can call whichever placeholder
    // was found. Its int result is not used.
    int (IKeloMessengerUI::*call)();
};

// imCallback prefers a row here over one with arguments for the same number. When a slot gets a
// real entry in another table, its row has to go from this one, or the new entry is not reached.
const BareSlot kBareSlots[] = {
    {5, &IKeloMessengerUI::reserved5},
    {28, &IKeloMessengerUI::reserved28},
    {29, &IKeloMessengerUI::reserved29},
    {30, &IKeloMessengerUI::reserved30},
    {34, &IKeloMessengerUI::reserved34},
    {49, &IKeloMessengerUI::reserved49},
    {50, &IKeloMessengerUI::reserved50},
    {57, &IKeloMessengerUI::reserved57},
    {64, &IKeloMessengerUI::reserved64},
    {74, &IKeloMessengerUI::reserved74},
    {75, &IKeloMessengerUI::reserved75},
    {78, &IKeloMessengerUI::reserved78},
    {83, &IKeloMessengerUI::reserved83},
    {86, &IKeloMessengerUI::reserved86},
    {88, &IKeloMessengerUI::reserved88},
    {93, &IKeloMessengerUI::reserved93},
    {94, &IKeloMessengerUI::reserved94},
    {106, &IKeloMessengerUI::reserved106},
    {114, &IKeloMessengerUI::reserved114},
    {115, &IKeloMessengerUI::reserved115},
    {116, &IKeloMessengerUI::reserved116},
    {117, &IKeloMessengerUI::reserved117},
    {119, &IKeloMessengerUI::reserved119},
    {121, &IKeloMessengerUI::reserved121},
    {122, &IKeloMessengerUI::reserved122},
    {123, &IKeloMessengerUI::reserved123},
    {126, &IKeloMessengerUI::reserved126},
    {132, &IKeloMessengerUI::reserved132},
    {140, &IKeloMessengerUI::reserved140},
    {142, &IKeloMessengerUI::reserved142},
    {143, &IKeloMessengerUI::reserved143},
    {144, &IKeloMessengerUI::reserved144},
    {146, &IKeloMessengerUI::reserved146},
    {149, &IKeloMessengerUI::reserved149},
    {162, &IKeloMessengerUI::reserved162},
    {163, &IKeloMessengerUI::reserved163},
    {176, &IKeloMessengerUI::reserved176},
    {177, &IKeloMessengerUI::reserved177},
    {181, &IKeloMessengerUI::reserved181},
};

// The callback objects of the services beside the messenger, by the name
// "im-service-callback" gives them: each slot a module may be called on.
struct ServiceSlot {
    // The service name and the slot number form the key together, because different services use
    // the same slot numbers.
    const char* service;
    int slot;
    const char* usage;
    // The exact number of words after the slot; rows of this type have no way to accept more.
    size_t arguments;
    // Gets the core and not a sink, since the services have different callback types and each row
    // must fetch its own. The words start after the service and the slot.
    bool (*fire)(SimCore& core, const Words& words, std::string& error);
};

// A template because the sink types have no common base here. It writes the error only for a null
// sink, so rows can chain it with the readers and keep the first message.
template <class Sink>
bool withSink(Sink* sink, std::string& error)
{
    if (!sink)
        error = "no module registered that callback object";
    return sink != nullptr;
}

// A sticker record from three words from first on: status, file id,
// uploading path ("-" empty).
bool readSticker(const Words& words, size_t first, kStickerInfo& info, std::string& error)
{
    // The words at first, first + 1 and first + 2 must exist; the callers make sure of it through
    // the argument count. The status is read first, so a bad one leaves the two texts unset.
    if (!readInt32(words[first], info._status, error))
        return false;
    info._file_id = Rnx::CStringT<char>(textWord(words[first + 1]));
    info._uploading_path = Rnx::CStringT<char>(textWord(words[first + 2]));
    return true;
}

// The sticker sink, with the result at resultAt and the record after it;
// null (and the error) when either is missing.
ns_kelo_messager::PrivateStickerUICallBack* stickerAnswer(SimCore& core, const Words& words, size_t resultAt,
                                                          int32_t& result, kStickerInfo& info, std::string& error)
{
    // In slot 2 the request comes first, so resultAt is 1 and the record is read from words 2 to
    // 4. In slots 3 and 4 resultAt is 0 and the record takes words 1 to 3.
    auto* sink = core.messenger().stickerMgr().uiSink();
    if (!withSink(sink, error) || !readInt32(words[resultAt], result, error) ||
        !readSticker(words, resultAt + 1, info, error))
        return nullptr;
    return sink;
}

// Makes a row for a slot without known arguments. The number n serves twice, as the slot and as
// the end of the method name, so 4 calls reserved4. The accessor is pasted after core.messenger(),
// and the comma between rows is left to the table.
#define SIM_BARE_SERVICE_SLOT(name, accessor, type, n) \
    {name, n, "", 0, [](SimCore& core, const Words&, std::string& error) { \
         type* sink = core.messenger().accessor.uiSink(); \
         if (!withSink(sink, error)) \
             return false; \
         sink->reserved##n(); \
         return true; \
     }}

// The argument count is checked before a row is called, so the lambdas do not test the length of
// their words. They ask for the sink first and then read the numbers, and they call the module
// when both have worked.
const ServiceSlot kServiceSlots[] = {
    {"room-search", 0, "RESULT START COUNT", 3,
     [](SimCore& core, const Words& w, std::string& error) {
         // Three unsigned numbers, so a negative start or count is refused here instead of
         // reaching the sink as a large value.
         auto* sink = core.messenger().publicRoomSearch().searchSink();
         uint32_t result = 0, start = 0, count = 0;
         if (!withSink(sink, error) || !readUInt32(w[0], result, error) || !readUInt32(w[1], start, error) ||
             !readUInt32(w[2], count, error))
             return false;
         sink->OnSearchResult(result, start, count);
         return true;
     }},
    {"room-search", 1, "GID RESULT", 2,
     [](SimCore& core, const Words& w, std::string& error) {
         // The id is the first word but the second is read first, because it alone can be
         // malformed. This result is signed, unlike the one of slot 0.
         auto* sink = core.messenger().publicRoomSearch().searchSink();
         int32_t result = 0;
         if (!withSink(sink, error) || !readInt32(w[1], result, error))
             return false;
         sink->OnJoinRoomResult(Rnx::CStringT<char>(textWord(w[0])), result);
         return true;
     }},
    {"member-reader", 2, "GID", 1,
     [](SimCore& core, const Words& w, std::string& error) {
         // Just announces that the members were read; no member is added or changed by the row
         // itself.
         auto* sink = core.messenger().memberReader().uiSink();
         if (!withSink(sink, error))
             return false;
         sink->OnGroupMembersRead(Rnx::CStringT<char>(textWord(w[0])));
         return true;
     }},
    SIM_BARE_SERVICE_SLOT("common-app", commonAppService(), ns_kelo_messager::CommonAppUICallback, 0),
    SIM_BARE_SERVICE_SLOT("common-app", commonAppService(), ns_kelo_messager::CommonAppUICallback, 1),
    SIM_BARE_SERVICE_SLOT("common-app", commonAppService(), ns_kelo_messager::CommonAppUICallback, 2),
    SIM_BARE_SERVICE_SLOT("common-app", commonAppService(), ns_kelo_messager::CommonAppUICallback, 4),
    {"sticker", 2, "REQUEST RESULT STATUS FILE-ID UPLOADING-PATH", 5,
     [](SimCore& core, const Words& w, std::string& error) {
         // The request id stays at index 0 and does not take part in the parsing; stickerAnswer
         // reads from index 1 on.
         int32_t result = 0;
         kStickerInfo info;
         auto* sink = stickerAnswer(core, w, 1, result, info, error);
         if (!sink)
             return false;
         sink->OnNewStickerUploaded(Rnx::CStringT<char>(textWord(w[0])), result, info);
         return true;
     }},
    {"sticker", 3, "RESULT STATUS FILE-ID UPLOADING-PATH", 4,
     [](SimCore& core, const Words& w, std::string& error) {
         int32_t result = 0;
         kStickerInfo info;
         auto* sink = stickerAnswer(core, w, 0, result, info, error);
         if (!sink)
             return false;
         // The second argument is fixed at 0, as the line has no word for it.
         sink->OnMakePrivateSticker(result, 0, info);
         return true;
     }},
    {"sticker", 4, "RESULT STATUS FILE-ID UPLOADING-PATH", 4,
     [](SimCore& core, const Words& w, std::string& error) {
         int32_t result = 0;
         kStickerInfo info;
         auto* sink = stickerAnswer(core, w, 0, result, info, error);
         if (!sink)
             return false;
         sink->OnDiscardPrivateSticker(result, info);
         return true;
     }},
    {"sticker", 5, "RESULT SESSION GUID", 3,
     [](SimCore& core, const Words& w, std::string& error) {
         auto* sink = core.messenger().stickerMgr().uiSink();
         int32_t result = 0;
         if (!withSink(sink, error) || !readInt32(w[0], result, error))
             return false;
         // This callback takes a record of its own with the conversation and the message, not the
         // sticker record, so stickerAnswer cannot be used.
         kStickerSentInfo sent;
         sent._session_id = Rnx::CStringT<char>(textWord(w[1]));
         sent._msg_guid = Rnx::CStringT<char>(textWord(w[2]));
         sink->OnSendPrivateSticker(Rnx::CStringT<char>(), result, sent);
         return true;
     }},
    {"sticker", 6, "", 0,
     [](SimCore& core, const Words&, std::string& error) {
         auto* sink = core.messenger().stickerMgr().uiSink();
         if (!withSink(sink, error))
             return false;
         sink->OnPrivateStickersUpdated();
         return true;
     }},
    {"sticker", 7, "REQUEST RESULT", 2,
     [](SimCore& core, const Words& w, std::string& error) {
         auto* sink = core.messenger().stickerMgr().uiSink();
         int32_t result = 0;
         if (!withSink(sink, error) || !readInt32(w[1], result, error))
             return false;
         // The request id is passed as written; nothing ties it to a download that was really
         // asked for.
         sink->OnStickerDownloaded(Rnx::CStringT<char>(textWord(w[0])), result);
         return true;
     }},
    {"sticker", 8, "SESSION MESSAGE", 2,
     [](SimCore& core, const Words& w, std::string& error) {
         auto* sink = core.messenger().stickerMgr().uiSink();
         if (!withSink(sink, error))
             return false;
         // Both words are text, so after the sink test there is nothing left that could fail.
         sink->OnSendStickerMsgAppended(Rnx::CStringT<char>(textWord(w[0])), Rnx::CStringT<char>(textWord(w[1])));
         return true;
     }},
};
#undef SIM_BARE_SERVICE_SLOT

// im-sticker add STATUS FILE-ID UPLOADING-PATH appends a record to the
// private-sticker manager's list (what slot 3 answers); a relative
// uploading path names a file beside the scenario. im-sticker clear
// empties the list. The module hears of neither until a line calls its
// sink (im-service-callback sticker 6).
bool imSticker(SimCore& core, const Words& words, std::string& error)
{
    // A reference to the manager's own list, so the changes below take effect at once.
    std::vector<kStickerInfo>& list = core.messenger().stickerMgr().stickers;
    if (words.size() == 1 && words[0] == "clear") {
        list.clear();
        return true;
    }
    if (words.size() != 4 || words[0] != "add") {
        error = "expected \"im-sticker add STATUS FILE-ID UPLOADING-PATH\" or \"im-sticker clear\"";
        return false;
    }
    // Dropping "add" puts the status at index 0, the file id at 1 and the path at 2, which is the
    // layout readSticker expects.
    Words record(words.begin() + 1, words.end());
    // Empty and "-" are left out so that an absent path does not turn into the folder itself. With
    // the folder "/s", "add 1 f up.png" stores the path "/s/up.png".
    if (!record[2].empty() && record[2] != "-" && record[2][0] != '/' && !core.fileFolder().empty())
        record[2] = core.fileFolder() + "/" + record[2];
    kStickerInfo info;
    // A status that is no number ends the event before the list is touched.
    if (!readSticker(record, 0, info, error))
        return false;
    list.push_back(info);
    return true;
}

// Looks in two tables by service and slot together. The table in this file is searched first, but
// the rows of the search services are matched and called before its result is used.
bool imServiceCallback(SimCore& core, const Words& words, std::string& error)
{
    int32_t slot = 0;
    if (words.size() < 2) {
        error = "expected \"im-service-callback SERVICE SLOT [ARGUMENT...]\"";
        return false;
    }
    if (!readInt32(words[1], slot, error))
        return false;
    const ServiceSlot* entry = nullptr;
    // There is no early exit, so if two rows had the same service and slot, the later one would be
    // called.
    for (const ServiceSlot& s : kServiceSlots) {
        if (words[0] == s.service && s.slot == slot)
            entry = &s;
    }
    // A match in this table ends the event, so it takes precedence over a row found above.
    for (const MessengerServiceSlot& s : searchServiceCallbackSlots()) {
        if (words[0] != s.service || s.slot != slot)
            continue;
        const Words arguments(words.begin() + 2, words.end());
        // With more set, the count is a lower limit and further words are passed on; otherwise it
        // must be exact. The test has to stay ahead of fire, which may index the words it was
        // promised.
        if (s.more ? arguments.size() < s.arguments : arguments.size() != s.arguments) {
            error = std::string("expected \"im-service-callback ") + s.service + " " + std::to_string(slot) + " " +
                    s.usage + "\"";
            return false;
        }
        return s.fire(core, arguments, error);
    }
    // The service and the slot share one error, so an unknown service and a known service without
    // that slot read alike.
    if (!entry) {
        error = "no callback slot " + words[1] + " of the service \"" + words[0] + "\"";
        return false;
    }
    const Words arguments(words.begin() + 2, words.end());
    if (arguments.size() != entry->arguments) {
        // The space before the usage is added only when there is one, so a slot without arguments
        // does not end in a blank.
        error = std::string("expected \"im-service-callback ") + entry->service + " " + std::to_string(slot) +
                (*entry->usage ? " " : "") + entry->usage + "\"";
        return false;
    }
    return entry->fire(core, arguments, error);
}

// Finds the slot in the tables with arguments and in the list of bare slots, checks the words and
// calls the module's sink. It changes no state of the messenger itself, so a scenario that needs
// matching state has to set it in earlier lines.
bool imCallback(SimCore& core, const Words& words, std::string& error)
{
    int32_t slot = 0;
    if (words.empty()) {
        error = "expected \"im-callback SLOT [ARGUMENT...]\"";
        return false;
    }
    if (!readInt32(words[0], slot, error))
        return false;
    // Keeps a pointer into whichever table matched, so the tables have to outlive the loops. They
    // are searched one after another without stopping, and a number listed in two of them goes to
    // the later one: the group slots win over the chat slots.
    const CallbackSlot* entry = nullptr;
    for (const CallbackSlot& c : kCallbackSlots) {
        if (c.slot == slot)
            entry = &c;
    }
    for (const CallbackSlot& c : chatCallbackSlots()) {
        if (c.slot == slot)
            entry = &c;
    }
    for (const CallbackSlot& c : peopleCallbackSlots()) {
        if (c.slot == slot)
            entry = &c;
    }
    for (const CallbackSlot& c : fileCallbackSlots()) {
        if (c.slot == slot)
            entry = &c;
    }
    for (const CallbackSlot& c : searchCallbackSlots()) {
        if (c.slot == slot)
            entry = &c;
    }
    for (const CallbackSlot& c : groupCallbackSlots()) {
        if (c.slot == slot)
            entry = &c;
    }
    // Searched separately because these rows have another type and take no words.
    const BareSlot* bare = nullptr;
    for (const BareSlot& b : kBareSlots) {
        if (b.slot == slot)
            bare = &b;
    }
    if (!entry && !bare) {
        error = "no messenger callback slot " + words[0];
        return false;
    }
    // Handled before the entry, so a bare row wins. Extra words are refused, since there is no
    // argument they could be passed as.
    if (bare) {
        if (words.size() != 1) {
            error = "expected \"im-callback " + words[0] + "\"";
            return false;
        }
        IKeloMessengerUI* sink = core.messenger().uiSink();
        if (!sink) {
            error = "no module registered a messenger callback object";
            return false;
        }
        (sink->*(bare->call))();
        return true;
    }
    // Drops the slot number, so the rows see their first argument at index 0.
    const Words arguments(words.begin() + 1, words.end());
    // The same rule as for the services: at least the count when more is set, exactly the count
    // when not.
    if (entry->more ? arguments.size() < entry->arguments : arguments.size() != entry->arguments) {
        error = "expected \"im-callback " + std::to_string(slot) + (*entry->usage ? " " : "") + entry->usage + "\"";
        return false;
    }
    // Fetched after the word check, so a badly written line gets its usage error even while no
    // module is registered. The rows take the sink by reference and rely on this null test.
    IKeloMessengerUI* sink = core.messenger().uiSink();
    if (!sink) {
        error = "no module registered a messenger callback object";
        return false;
    }
    // The row may still fail on a malformed word, and its error is then the event's error.
    return entry->fire(*sink, arguments, error);
}

} // namespace

// Binds the event words to their handlers and then lets the other groups add theirs, im-content
// among them. A handler that is not added here or in one of those groups cannot be reached from a
// line.
void installMessengerEvents(SimCore& core)
{
    core.addEvent("im-set", &imSet);
    core.addEvent("im-connect", &imConnect);
    core.addEvent("im-presence", &imPresence);
    core.addEvent("im-buddy", &imBuddy);
    core.addEvent("im-picture", &imPicture);
    core.addEvent("im-callback", &imCallback);
    core.addEvent("im-service-callback", &imServiceCallback);
    core.addEvent("im-sticker", &imSticker);
    installChatEvents(core);
    installPeopleEvents(core);
    installFileEvents(core);
    installSearchEvents(core);
    installContentEvents(core);
    installListEvents(core);
    installChannelEvents(core);
}

// Used in the help text and in the error for an unknown setting.
std::string messengerSettingNames()
{
    // This part is written by hand and has to follow setMessenger: the flag table, the number
    // table and the four keys handled separately. The policy names are taken from their own list,
    // so new ones appear without a change here.
    std::string names = "connected, conflict, force-signout, myself, accept-presence, idle, hide-sys, file-resume, "
                        "transferring, file-transfer-off, presence, status, idle-flag, block-all, e2e-option, "
                        "e2e-state, contents, local-storage, e2e-logout, group-meeting, add-email, marketplace";
    for (const auto& [name, slot] : SimMessenger::policyNames())
        names += ", " + name;
    return names;
}

// Collects one line of help for each event form, with the field lists asked from the functions
// that know them, so those stay current by themselves.
std::vector<std::string> messengerEventUsage()
{
    std::vector<std::string> lines = {"im-buddy JID FIELD=VALUE... (" + SimMessenger::fieldNames() + ")",
            "im-callback SLOT [ARGUMENT...]",
            "im-service-callback SERVICE SLOT [ARGUMENT...]",
            "im-sticker add STATUS FILE-ID UPLOADING-PATH (a record appended to the private-sticker manager's list; "
            "- empty; relative: beside the scenario)",
            "im-sticker clear (the private-sticker manager's list emptied)",
            "im-connect CODE",
            "im-presence JID PRESENCE [SUB-STATUS]",
            "im-set buddy JID FIELD=VALUE... (" + SimMessenger::fieldNames() + ")",
            "im-set me FIELD=VALUE... (" + SimMessenger::fieldNames() + ")",
            "im-set messenger KEY=VALUE... (" + messengerSettingNames() + ")",
            "im-set group GID FIELD=VALUE... (" + groupFieldNames() + ")",
            "im-set session ID FIELD=VALUE... (" + sessionFieldNames() + ")",
            "im-set message SESSION MSGID FIELD=VALUE... (" + messageFieldNames() + ")",
            "im-set card SESSION MSGID FILE (a JSON card template, - for none)",
            "im-set opened ID... (the last-opened conversations, in order)",
            "im-set file WEBID FIELD=VALUE... (" + setFileFieldNames() + ")",
            "im-set web-content URL FILE (what a download of the address writes, - for nothing)",
            "im-picture JID FILE (the core downloads the contact's picture: FILE, found beside the scenario, "
            "replaces the contact's picture file and the contact's information changes)"};
    // The loop keeps the returned list alive until it ends, and the non-const reference allows the
    // texts to be moved out of it instead of copied.
    for (std::string& line : chatEventUsage())
        lines.push_back(std::move(line));
    for (std::string& line : peopleEventUsage())
        lines.push_back(std::move(line));
    for (std::string& line : fileEventUsage())
        lines.push_back(std::move(line));
    for (std::string& line : searchEventUsage())
        lines.push_back(std::move(line));
    for (std::string& line : SimMessenger::contentEventUsage())
        lines.push_back(std::move(line));
    for (std::string& line : listEventUsage())
        lines.push_back(std::move(line));
    for (std::string& line : channelEventUsage())
        lines.push_back(std::move(line));
    return lines;
}

// Builds lines such as "2 CODE" or, for a slot without arguments, just "0". The order is that of
// the tables, not of the numbers.
std::vector<std::string> messengerCallbackUsage()
{
    std::vector<std::string> usage;
    for (const CallbackSlot& c : kCallbackSlots)
        usage.push_back(std::to_string(c.slot) + (*c.usage ? " " : "") + c.usage);
    for (const CallbackSlot& c : chatCallbackSlots())
        usage.push_back(std::to_string(c.slot) + (*c.usage ? " " : "") + c.usage);
    for (const CallbackSlot& c : peopleCallbackSlots())
        usage.push_back(std::to_string(c.slot) + (*c.usage ? " " : "") + c.usage);
    for (const CallbackSlot& c : fileCallbackSlots())
        usage.push_back(std::to_string(c.slot) + (*c.usage ? " " : "") + c.usage);
    for (const CallbackSlot& c : searchCallbackSlots())
        usage.push_back(std::to_string(c.slot) + (*c.usage ? " " : "") + c.usage);
    for (const CallbackSlot& c : groupCallbackSlots())
        usage.push_back(std::to_string(c.slot) + (*c.usage ? " " : "") + c.usage);
    // Bare slots take no words, so the number is the whole usage.
    for (const BareSlot& b : kBareSlots)
        usage.push_back(std::to_string(b.slot));
    return usage;
}

// Lists the service and the slot before the arguments, as a line has to give them: "room-search 0
// RESULT START COUNT".
std::vector<std::string> messengerServiceCallbackUsage()
{
    std::vector<std::string> usage;
    for (const ServiceSlot& s : kServiceSlots)
        usage.push_back(std::string(s.service) + " " + std::to_string(s.slot) + (*s.usage ? " " : "") + s.usage);
    // The search services keep their rows in a table of their own type, so they need this second
    // loop, just as imServiceCallback searches both.
    for (const MessengerServiceSlot& s : searchServiceCallbackSlots())
        usage.push_back(std::string(s.service) + " " + std::to_string(s.slot) + " " + s.usage);
    return usage;
}

} // namespace simcore
