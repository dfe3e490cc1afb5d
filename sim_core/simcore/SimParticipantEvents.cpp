/*
 * Turns scenario lines and the meeting module's commands into changes of the simulated
 * participants, and tells the module about them. Text handlers check their words first, then write
 * numbered slots of a participant's record and fire an event through fire(), while
 * applyUserCommand and applyConfCommand reach the same helpers from command numbers. The model is
 * changed before the event goes out, so a listener that reads the record while handling the event
 * finds the new state. The shared state is the user list and the answer table that the core holds.
 * installParticipantEvents has to run before scenarios can use the event names.
 */
#include "simcore/SimParticipantEvents.h"

#include "core/IRnxAttentionTrackEventSink.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimConfUIEvents.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimVideoEvents.h"

#include "ns/Value.h"
#include "rnx/CFileName.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <string>
#include <vector>

namespace simcore {

namespace {

// These codes go out as the first word of a slot 6 event, so their values are what the module
// compares against and cannot be renumbered here.
constexpr int32_t kUserEventHostChanged = 1;
constexpr int32_t kUserEventRecordPrivilege = 20;
constexpr int32_t kUserEventTempTalkAllowed = 28;
constexpr int32_t kUserEventTempTalkEnded = 29;
constexpr int32_t kUserEventRaiseHand = 36;
constexpr int32_t kUserEventLowerHand = 37;
constexpr int32_t kUserEventRename = 41;
constexpr int32_t kUserEventFeedback = 40;
constexpr int32_t kUserEventCoHostChanged = 44;
// The roster flags follow the colon in a slot 7 entry: user 5 leaving is sent as "5:3".
constexpr int kRosterJoined = 1;
constexpr int kRosterLeft = 3;
constexpr int kRosterUpdated = 4;

// A field of the participant's record, by the name scenarios use.
struct UserField {
    const char* name;
    // Index into the participant's or attendee's record. Two names may share one: "avatar-ready"
    // and "downloaded" both write slot 25.
    int slot;
    // True stores the text after the equals sign unchanged, even when it is empty; false demands a
    // whole number. setAttendeeField does not look at it, since the attendee rows are all numeric.
    bool text;
};

// setUserField searches this table from the top and stops at the first matching name, so a
// repeated name would never be reached. participantEventUsage prints the names from here, so a new
// row shows up in the usage text by itself.
constexpr UserField kUserFields[] = {
    {"caps", 12, false},         {"share", 17, false},        {"name", 19, true},
    {"grade", 21, false},        {"avatar", 24, true},        {"avatar-ready", 25, false},
    {"hidden", 27, false},       {"phone-only", 28, false},   {"room", 29, false},
    {"not-true", 33, false},     {"guest", 36, false},        {"host", 37, false},
    {"cohost", 38, false},       {"cohost-role", 39, false},  {"bo-cohost", 40, false},
    {"can-record", 41, false},   {"cc", 42, false},           {"waiting", 43, false},
    {"recording", 44, false},    {"account", 48, true},       {"attendee-id", 54, false},
    {"hand", 55, false},         {"stop-video", 57, false},   {"ask-video", 58, false},
    {"view-only", 60, false},    {"talk", 61, false},         {"interpreter", 62, false},
    {"cc-assignable", 63, false}, {"files", 64, false},       {"attention", 66, false},
    {"audio-share", 67, false},  {"jid", 68, true},           {"breakout", 70, false},
    {"can-cohost", 71, false},   {"feedback", 72, false},     {"hand-order", 73, false},
    {"linkedin", 74, true},      {"language", 77, false},
    {"downloaded", 25, false},   {"may-record", 35, false},   {"can-hold", 65, false},
};

// The attendee record's fields (Q&A component).
constexpr UserField kAttendeeFields[] = {
    {"blocked", 7, false},  {"attention", 13, false}, {"can-talk", 14, false},
    {"talk", 15, false},    {"unmuted", 16, false},   {"phone", 19, false},
};

// Checks only the form and range of the id: "0" and "4294967296" are refused, but whether such a
// participant exists is left to the caller. `user` is written only on success.
bool readUser(const std::string& word, const char* usage, uint32_t& user, std::string& error)
{
    int64_t value = 0;
    if (!readEventNumber(word, 1, UINT32_MAX, value)) {
        error = "a user id is a number from 1 to 4294967295, not \"" + word + "\" (" + usage + ")";
        return false;
    }
    user = uint32_t(value);
    return true;
}

// Splits at the first equals sign, so a value may hold more of them: "name=a=b" gives "name" and
// "a=b". "name=" gives an empty value, while "=x" and a word without the sign are refused.
bool splitField(const std::string& word, std::string& name, std::string& value, std::string& error)
{
    const size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "expected FIELD=VALUE, not \"" + word + "\"";
        return false;
    }
    name = word.substr(0, equals);
    value = word.substr(equals + 1);
    return true;
}

// All events to the module pass through here. `slot` picks the listener's method and `words` are
// its arguments as text; the number the listener answers is dropped.
bool fire(SimCore& core, int slot, std::vector<std::string> words, std::string& error)
{
    int64_t result = 0;
    // Without the meeting module the model still changes; nothing hears it.
    if (!core.confApp().confUI())
        return true;
    return fireConfUISlot(core, slot, words, result, error);
}

bool userEvent(SimCore& core, int32_t code, uint32_t userId, std::string& error)
{
    return fire(core, 6, {std::to_string(code), std::to_string(userId)}, error);
}

// Reports one participant on list 2. A join of user 5 goes out as the words "2", "1", "5:1".
bool rosterEvent(SimCore& core, uint32_t userId, int flag, std::string& error)
{
    return fire(core, 7, {"2", "1", std::to_string(userId) + ":" + std::to_string(flag)}, error);
}

// Uses the same slot as the roster but list 9, and its flag is 0 for mute and unmute alike, so the
// listener has to read the new state from the user's slot 15.
bool audioEvent(SimCore& core, uint32_t userId, std::string& error)
{
    return fire(core, 7, {"9", "1", std::to_string(userId) + ":0"}, error);
}

// Changes the record only; callers fire the hand event themselves, which lets lowerAllHands change
// everyone before it reports anyone.
void setHand(SimCore& core, SimConfUser& user, bool up)
{
    user.set(55, up ? 1 : 0);
    // Each raise takes a fresh order number, so raising a hand that is already up moves it behind
    // the others. The order must be stored as an unsigned 64-bit value, as setUserField does for
    // slot 73; lowering resets it to 0.
    user.set(73, up ? ns::Value(core.confApp().nextRaiseHandOrder()) : ns::Value(uint64_t(0)));
    // The feedback shows the raised hand while it is up.
    if (up)
        user.set(72, 1);
    else if (user.get(72).toInt32() == 1)
        user.set(72, 0);
}

// Makes `user` the host (or none: `user` null) and tells the module.
bool makeHost(SimCore& core, SimConfUser& user, std::string& error)
{
    // The old holder is cleared before the new one is set, so that at most one participant has
    // slot 37 set when the event is heard. No separate event is fired for the one who lost it.
    for (const auto& each : core.confApp().users()) {
        if (each.get() != &user && each->get(37).toBool())
            each->set(37, 0);
    }
    user.set(37, 1);
    user.set(38, 0);
    user.set(39, 1);
    return userEvent(core, kUserEventHostChanged, user.userId(), error);
}

bool setAudioMuted(SimCore& core, SimConfUser& user, bool muted, std::string& error)
{
    // Slot 15 is an array, so it is copied, edited and stored back whole. A user whose slot is not
    // an array starts from the same five values that "join" gives.
    ns::Array fields = user.get(15).isArray() ? user.get(15).arrayValue() : ns::Array{2, 0, 0, 0, 0};
    // A record set up elsewhere may hold a shorter array; it is padded so that indexes 2 and 3
    // below exist.
    while (fields.size() < 5)
        fields.push_back(0);
    fields[2] = muted ? 1 : 0;
    // Muting also clears element 3, and unmuting leaves it alone: 2,0,0,1,0 becomes 2,0,1,0,0 when
    // muted, and then 2,0,0,0,0 when unmuted.
    if (muted)
        fields[3] = 0;
    user.set(15, fields);
    return audioEvent(core, user.userId(), error);
}

// Copies a picture into the per-user avatar folder as "avatar_simN" (one
// file per user, replaced in place by a new download).
bool simCopyAvatarFile(SimCore& core, uint32_t userId, const std::string& path, std::string& target,
                       std::string& error)
{
    if (path.empty()) {
        error = "avatar-file names a picture file";
        return false;
    }
    // An absolute path is taken as it is; a relative one is looked up in the core's file folder,
    // or in the working directory when no such folder is set.
    const std::string full = path[0] == '/' || core.fileFolder().empty() ? path : core.fileFolder() + "/" + path;
    // 8 shifted left by 20 is 8388608 bytes; a file of exactly that size is still accepted.
    constexpr std::uintmax_t kMaxAvatarFile = 8 << 20;
    std::error_code failure;
    // The overload with an error code does not throw, so a missing file comes back as a scenario
    // error. On failure the returned size is the largest possible number, which is why `failure`
    // chooses the message below.
    const std::uintmax_t size = std::filesystem::file_size(full, failure);
    if (failure || size > kMaxAvatarFile) {
        error = failure ? "no picture file " + full : "the picture file " + full + " is larger than 8 MB";
        return false;
    }
    const std::string folder = Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1);
    if (folder.empty()) {
        error = "no avatar folder";
        return false;
    }
    target = folder + "/avatar_sim" + std::to_string(userId);
    // The copy goes to a temporary name in the same folder and is then renamed over the target, so
    // a reader of the target never meets a half-written picture. Overwriting is allowed because an
    // earlier attempt may have left a ".part" file.
    const std::string temporary = target + ".part";
    std::filesystem::copy_file(full, temporary, std::filesystem::copy_options::overwrite_existing, failure);
    if (!failure)
        std::filesystem::rename(temporary, target, failure);
    if (failure) {
        error = "cannot write the avatar file " + target + ": " + failure.message();
        return false;
    }
    return true;
}

} // namespace

bool setUserField(SimConfUser& user, const std::string& word, std::string& error)
{
    std::string name;
    std::string value;
    if (!splitField(word, name, value, error))
        return false;
    // "email" and "remote" have their own setters instead of a numbered slot, so they are handled
    // before the table search.
    if (name == "email") {
        user.setEmail(value);
        return true;
    }
    if (name == "remote") {
        int64_t flag = 0;
        if (!readEventNumber(value, 0, 1, flag)) {
            error = "remote is 0 or 1, not \"" + value + "\"";
            return false;
        }
        user.setMayRemoteControl(flag != 0);
        return true;
    }
    for (const UserField& field : kUserFields) {
        if (name != field.name)
            continue;
        if (field.text) {
            user.set(field.slot, value);
            return true;
        }
        // Ordinary fields accept -2147483648 to 4294967295, which covers both signed and unsigned
        // 32-bit values. Slot 73 is a 64-bit order number that cannot be negative, so it gets its
        // own range and is stored unsigned.
        int64_t number = 0;
        const bool wide = field.slot == 73;
        if (!readEventNumber(value, wide ? 0 : INT32_MIN, wide ? INT64_MAX : UINT32_MAX, number)) {
            error = name + " is a whole number, not \"" + value + "\"";
            return false;
        }
        user.set(field.slot, wide ? ns::Value(uint64_t(number)) : ns::Value(number));
        return true;
    }
    error = "no participant field \"" + name + "\"";
    return false;
}

// Works like setUserField on the attendee's record: nothing is written when the word is malformed,
// the name unknown or the value out of range. Here numbers must fit a signed 32-bit int, because
// setField takes one.
bool setAttendeeField(SimQAAttendee& attendee, const std::string& word, std::string& error)
{
    std::string name;
    std::string value;
    if (!splitField(word, name, value, error))
        return false;
    if (name == "tooltip") {
        attendee.setTooltip(value);
        return true;
    }
    if (name == "hand" || name == "hidden") {
        int64_t flag = 0;
        if (!readEventNumber(value, 0, 1, flag)) {
            error = name + " is 0 or 1, not \"" + value + "\"";
            return false;
        }
        if (name == "hand")
            attendee.setHandRaised(flag != 0);
        else
            attendee.setHidden(flag != 0);
        return true;
    }
    for (const UserField& field : kAttendeeFields) {
        if (name != field.name)
            continue;
        int64_t number = 0;
        if (!readEventNumber(value, INT32_MIN, INT32_MAX, number)) {
            error = name + " is a whole number, not \"" + value + "\"";
            return false;
        }
        attendee.setField(field.slot, int(number));
        return true;
    }
    error = "no attendee field \"" + name + "\"";
    return false;
}

void lowerAllHands(SimCore& core, bool feedback)
{
    // Ids are collected first and reported after the loop. The module may answer an event with a
    // command, and command 30 removes a user, which would change the list while it is being
    // walked. It also means that the first event already finds every hand down.
    std::vector<uint32_t> lowered;
    for (const auto& user : core.confApp().users()) {
        // This clears any feedback type for everyone, hand up or not. Without it, setHand below
        // resets only the raised-hand feedback, type 1, and only for users whose hand was up.
        if (feedback)
            user->set(72, 0);
        if (user->get(55).toBool()) {
            setHand(core, *user, false);
            lowered.push_back(user->userId());
        }
    }
    std::string ignored;
    for (uint32_t id : lowered)
        userEvent(core, kUserEventLowerHand, id, ignored);
    // Clearing every feedback ends with the conference's "feedback cleared".
    if (feedback)
        fire(core, 8, {"104", "0"}, ignored);
}

bool setFeedback(SimCore& core, uint32_t userId, int32_t type, std::string& error)
{
    SimConfUser* user = core.confApp().user(userId);
    if (!user) {
        error = "no participant " + std::to_string(userId);
        return false;
    }
    // Only slot 72 changes: type 1 shows the raised-hand feedback but does not touch the hand
    // itself (slot 55) or its order. The range is not checked here; the "feedback" event limits it
    // to 0 to 10 before calling.
    user->set(72, type);
    return userEvent(core, kUserEventFeedback, userId, error);
}

bool setUserHeld(SimCore& core, uint32_t userId, bool held)
{
    SimRnxConfMgrAPI& conf = core.confApp();
    SimConfUser* user = conf.user(userId);
    if (!user)
        return false;
    // The slot is written before either event, since a listener may read it on the roster update.
    // The result tells only whether the user exists; a failure while firing is not passed on.
    user->set(43, held ? 1 : 0);
    std::string ignored;
    // Everyone's list moves the user; my own client also switches its
    // meeting window (conference status 40, "silent mode changed").
    rosterEvent(core, userId, kRosterUpdated, ignored);
    if (userId == conf.myUserId())
        fire(core, 8, {"40", held ? "1" : "0"}, ignored);
    return true;
}

// The sender's role is not looked at here, so a caller that has to refuse a command does so before
// calling. Errors from firing are dropped, as a command has no scenario line to report them to.
void applyUserCommand(SimCore& core, int32_t command, uint32_t userId)
{
    SimRnxConfMgrAPI& conf = core.confApp();
    // Id 0 stands for myself in the commands that take it.
    SimConfUser* target = conf.user(userId == 0 ? conf.myUserId() : userId);
    // The id must lead to a participant for every command, including 38, which then acts on all of
    // them.
    if (!target)
        return;
    // Taken from the record, so events carry the real id when 0 was passed, and case 30 need not
    // touch `target` after the user is removed.
    const uint32_t id = target->userId();
    std::string ignored;
    switch (command) {
    case 28:
    case 29:
        target->set(61, command == 28 ? 1 : 0);
        userEvent(core, command == 28 ? kUserEventTempTalkAllowed : kUserEventTempTalkEnded, id, ignored);
        break;
    case 30:
        // Removed first, then reported, as "leave" does: a listener that looks the id up during
        // the event no longer finds it.
        conf.removeUser(id);
        rosterEvent(core, id, kRosterLeft, ignored);
        break;
    case 31:
        makeHost(core, *target, ignored);
        break;
    case 32:
    case 33:
        target->set(41, command == 32 ? 1 : 0);
        userEvent(core, kUserEventRecordPrivilege, id, ignored);
        break;
    case 36:
    case 37:
        setHand(core, *target, command == 36);
        userEvent(core, command == 36 ? kUserEventRaiseHand : kUserEventLowerHand, id, ignored);
        break;
    case 38:
        lowerAllHands(core, false);
        break;
    case 42:
    case 43:
        setUserHeld(core, id, command == 42);
        break;
    case 47:
    case 48:
        setAudioMuted(core, *target, command == 47, ignored);
        break;
    default:
        break;
    }
}

bool applyConfCommand(SimCore& core, int32_t command)
{
    // A command becomes an answer slot plus the status code that announces it. Locking with 59
    // stores 1 in slot 15 and 60 stores 0, both followed by status 3; 130 stores 1 in slot 27 and
    // 129 stores 0, both followed by status 32.
    int slot = 0;
    int status = 0;
    switch (command) {
    case 59:
    case 60:
        slot = 15;
        status = 3;
        break;
    case 129:
    case 130:
        slot = 27;
        status = 32;
        break;
    case 89:
    case 90:
        // Whether participants may unmute themselves: no event follows.
        core.setAnswer("IRnxConfMgrAPI", 0, 36, command == 90 ? 1 : 0);
        return true;
    default:
        return false;
    }
    // The answer must be in place before the event, because the event's second word is 0 in both
    // directions and the new state can only be read from the answer.
    core.setAnswer("IRnxConfStatus", 0, slot, (command == 59 || command == 130) ? 1 : 0);
    std::string ignored;
    fire(core, 8, {std::to_string(status), "0"}, ignored);
    return true;
}

// Registers one handler per event name. A handler gets the words after the name, with the user id
// first where there is one, and answers false with a reason in `error` when the line cannot be
// carried out.
void installParticipantEvents(SimCore& core)
{
    core.addEvent("user", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "user USER FIELD=VALUE...";
        uint32_t id = 0;
        if (words.size() < 2) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
        if (!readUser(words[0], usage, id, error))
            return false;
        SimConfUser* user = c.confApp().user(id);
        if (!user) {
            error = "no participant " + words[0];
            return false;
        }
        // "avatar-file=FILE" (found beside the scenario) is the core's
        // download of the user's picture into the avatar folder, where the
        // module looks for pictures: it becomes the user's avatar path.
        std::vector<std::string> fields(words.begin(), words.end());
        // Words are rewritten in a copy, as the caller's list is const. Once "avatar-file=" has
        // become "avatar=" with the copied path, setUserField can treat it like any other text
        // field; index 0 is the user id and is skipped.
        for (size_t i = 1; i < fields.size(); ++i) {
            constexpr std::string_view kFileField = "avatar-file=";
            if (fields[i].rfind(kFileField, 0) != 0)
                continue;
            std::string target;
            if (!simCopyAvatarFile(c, id, fields[i].substr(kFileField.size()), target, error))
                return false;
            fields[i] = "avatar=" + target;
        }
        const std::vector<std::string>& all = fields;
        // Every field is checked before any is set: a bad line changes nothing.
        SimConfUser scratch(c, id);
        for (size_t i = 1; i < words.size(); ++i) {
            if (!setUserField(scratch, all[i], error))
                return false;
        }
        // The same words have just passed the same checks on the scratch user, so the results need
        // no second look. Fields apply from left to right: "hand=1 hand=0" ends with 0. Unlike the
        // "hand" event, "hand=1" sets neither the order nor the feedback.
        for (size_t i = 1; i < words.size(); ++i)
            setUserField(*user, all[i], error);
        return true;
    });
    core.addEvent("join", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "join USER NAME [waiting]";
        uint32_t id = 0;
        if (words.size() < 2 || words.size() > 3 || words[1].empty() || (words.size() == 3 && words[2] != "waiting")) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
        if (!readUser(words[0], usage, id, error))
            return false;
        // An id can be in the list only once, since later lookups, events and removal go by id
        // alone.
        if (c.confApp().user(id)) {
            error = "participant " + words[0] + " is already in the meeting";
            return false;
        }
        SimConfUser& added = c.confApp().addUser(id, words[1]);
        // The audio array must have the layout setAudioMuted edits: five values with the mute flag
        // at index 2, so a newcomer starts unmuted. Both arrays and the waiting flag are set
        // before the join is reported, so the listener sees a complete record.
        added.set(16, ns::Array{1, 0});
        added.set(15, ns::Array{2, 0, 0, 0, 0});
        if (words.size() == 3)
            added.set(43, 1);
        return rosterEvent(c, id, kRosterJoined, error);
    });
    core.addEvent("leave", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        uint32_t id = 0;
        if (words.size() != 1) {
            error = "expected \"leave USER\"";
            return false;
        }
        if (!readUser(words[0], "leave USER", id, error))
            return false;
        if (!c.confApp().user(id)) {
            error = "no participant " + words[0];
            return false;
        }
        c.confApp().removeUser(id);
        return rosterEvent(c, id, kRosterLeft, error);
    });
    core.addEvent("rename", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        uint32_t id = 0;
        if (words.size() != 2) {
            error = "expected \"rename USER NAME\" (\"\" for no name)";
            return false;
        }
        if (!readUser(words[0], "rename USER NAME", id, error))
            return false;
        SimConfUser* user = c.confApp().user(id);
        if (!user) {
            error = "no participant " + words[0];
            return false;
        }
        // An empty name is accepted here, whereas "join" refuses one.
        user->set(19, words[1]);
        return userEvent(c, kUserEventRename, id, error);
    });
    core.addEvent("hand", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        uint32_t id = 0;
        if (words.size() != 2 || (words[1] != "up" && words[1] != "down")) {
            error = "expected \"hand USER up|down\"";
            return false;
        }
        if (!readUser(words[0], "hand USER up|down", id, error))
            return false;
        SimConfUser* user = c.confApp().user(id);
        if (!user) {
            error = "no participant " + words[0];
            return false;
        }
        const bool up = words[1] == "up";
        setHand(c, *user, up);
        return userEvent(c, up ? kUserEventRaiseHand : kUserEventLowerHand, id, error);
    });
    core.addEvent("feedback", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "feedback USER TYPE";
        uint32_t id = 0;
        int64_t type = 0;
        if (words.size() != 2) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
        if (!readUser(words[0], usage, id, error))
            return false;
        if (!readEventNumber(words[1], 0, 10, type)) {
            error = "a feedback type is a number from 0 to 10, not \"" + words[1] + "\"";
            return false;
        }
        // setFeedback looks the participant up and words the error, so no check for a missing user
        // is needed here.
        return setFeedback(c, id, int32_t(type), error);
    });
    core.addEvent("attention-changed", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        if (!words.empty()) {
            error = "expected \"attention-changed\"";
            return false;
        }
        // The sink is registered by the module, so there may be none yet; the event then succeeds
        // without effect, as fire() does without a listener.
        IRnxAttentionTrackEventSink* sink = c.confApp().attentionTrack().eventSink();
        if (!sink)
            return true;
        // The core asks whom the client may show before it sends the news.
        sink->IsEnableUpdatePanelistAttentionTrack();
        sink->IsEnableUpdateAttendeeAttentionTrack();
        sink->OnAttentionTrackStatusChanged(0);
        return true;
    });
    core.addEvent("hold", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "hold USER on|off";
        uint32_t id = 0;
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
        if (!readUser(words[0], usage, id, error))
            return false;
        // Same path as user commands 42 and 43, so a scenario and the module's own command produce
        // the same events.
        if (!setUserHeld(c, id, words[1] == "on")) {
            error = "no participant " + words[0];
            return false;
        }
        return true;
    });
    core.addEvent("role", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        uint32_t id = 0;
        if (words.size() != 2 || (words[1] != "host" && words[1] != "cohost" && words[1] != "none")) {
            error = "expected \"role USER host|cohost|none\"";
            return false;
        }
        if (!readUser(words[0], "role USER host|cohost|none", id, error))
            return false;
        SimConfUser* user = c.confApp().user(id);
        if (!user) {
            error = "no participant " + words[0];
            return false;
        }
        // Becoming host goes through makeHost because it has to take the role from someone else;
        // the other two roles touch only this user.
        if (words[1] == "host")
            return makeHost(c, *user, error);
        const bool cohost = words[1] == "cohost";
        // Slots 37, 38 and 39 end as 0,1,1 for a co-host and 0,0,0 for none, against 1,0,1 for a
        // host. Giving the current host either of these roles leaves the meeting without a host
        // until another is named.
        user->set(37, 0);
        user->set(38, cohost ? 1 : 0);
        user->set(39, cohost ? 1 : 0);
        return userEvent(c, kUserEventCoHostChanged, id, error);
    });
}

std::vector<std::string> participantEventUsage()
{
    // "email", "remote" and "avatar-file" are written out by hand because they are not rows of
    // kUserFields. A new special case in setUserField or in the "user" handler has to be added
    // here too.
    std::string fields = "user USER FIELD=VALUE... (fields: email, remote";
    for (const UserField& field : kUserFields)
        fields += std::string(", ") + field.name;
    fields += ", avatar-file: a picture file beside the scenario, downloaded into the avatar folder)";
    return {
        fields,
        "join USER NAME [waiting]",
        "leave USER",
        "rename USER NAME",
        "hand USER up|down",
        "feedback USER TYPE",
        "attention-changed",
        "role USER host|cohost|none",
        "hold USER on|off",
    };
}

} // namespace simcore
