/*
 * Turns typed commands into events of a simulated screen share. installShareEvents registers one
 * handler per command with the core, and a handler gets the words after the command's name, checks
 * them, and either acts and returns true or fills the error text and returns false. Words are
 * checked before anything is changed, so a command with a malformed word has no effect. From there
 * a command goes one of four ways: into the share simulation reached through confApp().shareSim(),
 * straight to the registered share event sink, to the default notification centre, or to the
 * distributed centre as if another process had posted it.
 */
#include "simcore/SimShareEvents.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimVideoEvents.h"

#include "core/IRnxShareEventSink.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"
#include "ns/NotificationCenter.h"
#include "ns/PlugInLibrary.h"
#include "rnx/CStringT.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace simcore {

namespace {

using Words = std::vector<std::string>;

// Both bounds are inclusive and become part of the error text. They are 64-bit so that one reader
// serves signed fields down to INT32_MIN and ids up to UINT32_MAX; callers narrow the value
// afterwards and rely on this range check for the cast to lose nothing. The error is written only
// on failure.
bool readField(const std::string& word, const char* what, int64_t low, int64_t high, int64_t& value,
               std::string& error)
{
    if (readEventNumber(word, low, high, value))
        return true;
    error = std::string(what) + " is a number from " + std::to_string(low) + " to " + std::to_string(high) +
            ", not \"" + word + "\"";
    return false;
}

// The share of a participant who shares now.
SimShareSource* sharingUser(SimCore& core, const std::string& word, std::string& error)
{
    int64_t user = 0;
    if (!readField(word, "a user id", 1, UINT32_MAX, user, error))
        return nullptr;
    // The source belongs to the share simulation. Callers use the pointer within the one command
    // and do not keep it or free it.
    SimShareSource* source = core.confApp().shareSim().source(uint32_t(user));
    if (!source)
        error = "participant " + word + " does not share";
    return source;
}

// --- share-source fields -------------------------------------------------------------------

struct FieldChange {
    // A checked assignment that has not happened yet. Keeping it as a function lets share-source
    // parse all its words first and apply them in a second pass.
    std::function<void(SimShareSource&, SimShareAPI&)> apply;
};

// Stores a setter in change instead of touching the source. When it returns false, apply is still
// empty and must not be called, since calling an empty std::function throws.
bool parseFieldChange(const std::string& word, FieldChange& change, std::string& error)
{
    // Splits at the first equals sign: "type=3" gives field "type" and value "3", and "type="
    // passes on an empty value for the field's own check to judge. "=3" is turned down here
    // because it names no field.
    const size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "expected FIELD=VALUE, not \"" + word + "\"";
        return false;
    }
    const std::string field = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    int64_t number = 0;
    if (field == "active") {
        if (value != "yes" && value != "no") {
            error = "active is yes or no, not \"" + value + "\"";
            return false;
        }
        const bool active = value == "yes";
        // Being active is not stored in the source but is a single id held by the share API. "no"
        // clears that id only if it is this user's: with 7 active, active=no for user 5 leaves 7
        // active. The flag is captured by value because the function runs after this one has
        // returned.
        change.apply = [active](SimShareSource& s, SimShareAPI& api) {
            if (active)
                api.setActiveSourceId(s.userId());
            else if (api.GetActiveShareSourceId() == s.userId())
                api.setActiveSourceId(0);
        };
        return true;
    }
    // Pointers to members let one setter serve all these int32_t fields, so another such field
    // needs just a row here, plus its name in the error text below and in the usage text.
    static const std::map<std::string, int32_t SimShareSource::*> kIntFields = {
        {"type", &SimShareSource::type},
        {"view-state", &SimShareSource::viewState},
        {"view-value", &SimShareSource::viewValue},
        {"screen-selectable", &SimShareSource::screenSelectable},
        {"monitors", &SimShareSource::selectableMonitors},
        {"cursor-follow", &SimShareSource::cursorFollow},
        {"controlled", &SimShareSource::controlled},
        {"content-status", &SimShareSource::contentStatus},
        {"video", &SimShareSource::videoShare},
    };
    // Kept out of the table because it holds a user id: values up to UINT32_MAX do not fit the
    // table's int32_t members. Unlike the sharing user's id, 0 is accepted here.
    if (field == "controller") {
        if (!readField(value, "controller", 0, UINT32_MAX, number, error))
            return false;
        change.apply = [number](SimShareSource& s, SimShareAPI&) { s.controller = uint32_t(number); };
        return true;
    }
    const auto found = kIntFields.find(field);
    if (found == kIntFields.end()) {
        error = "no share-source field \"" + field +
                "\" (type, view-state, view-value, screen-selectable, monitors, cursor-follow, controller, controlled, "
                "content-status, video, active)";
        return false;
    }
    if (!readField(value, field.c_str(), INT32_MIN, INT32_MAX, number, error))
        return false;
    // The member pointer and the number are copied into the setter, so it depends on nothing local
    // to this call. The read above has already limited the number to the int32_t range.
    const auto member = found->second;
    change.apply = [member, number](SimShareSource& s, SimShareAPI&) { s.*member = int32_t(number); };
    return true;
}

// --- share-event: the sink's operations by name ---------------------------------------------

enum class Arg { Int, User, Flag, Text };

// Describes one sink method: args gives the kind of each expected word, in order, and call
// receives the parsed numbers and the raw words under the same indexes. A Text argument is taken
// from the words; its place in the numbers stays 0.
struct SinkOperation {
    std::vector<Arg> args;
    std::function<void(IRnxShareEventSink&, const std::vector<int64_t>&, const Words&)> call;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// and the entries found in it stay valid.
const std::map<std::string, SinkOperation>& sinkOperations()
{
    using S = IRnxShareEventSink;
    using N = std::vector<int64_t>;
    // Keys are the exact, case-sensitive method names a command must spell. The argument list in a
    // row has to cover each index its lambda reads, because shareEvent checks the word count
    // against that list and the lambda itself checks nothing.
    static const std::map<std::string, SinkOperation> kOperations = {
        {"OnShareSettingTypeChanged", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnShareSettingTypeChanged(int32_t(n[0])); }}},
        {"OnActiveShareSourceChanged", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnActiveShareSourceChanged(int32_t(n[0])); }}},
        {"OnShareSourceContentSizeChanged", {{Arg::User}, [](S& s, const N& n, const Words&) { s.OnShareSourceContentSizeChanged(uint32_t(n[0])); }}},
        {"OnShareSourceSendStatusChanged", {{Arg::User}, [](S& s, const N& n, const Words&) { s.OnShareSourceSendStatusChanged(uint32_t(n[0])); }}},
        {"OnShareSourceContentTypeChanged", {{Arg::Int, Arg::Int}, [](S& s, const N& n, const Words&) { s.OnShareSourceContentTypeChanged(int32_t(n[0]), int32_t(n[1])); }}},
        {"OnShareSourceRemoteControlSupportPropertyChanged", {{Arg::Int, Arg::Flag}, [](S& s, const N& n, const Words&) { s.OnShareSourceRemoteControlSupportPropertyChanged(int32_t(n[0]), uint8_t(n[1])); }}},
        {"OnShareSourceAnnotationSupportPropertyChanged", {{Arg::Int, Arg::Flag}, [](S& s, const N& n, const Words&) { s.OnShareSourceAnnotationSupportPropertyChanged(int32_t(n[0]), uint8_t(n[1])); }}},
        {"OnShareSourceAudioSharingPropertyChanged", {{Arg::Int, Arg::Flag}, [](S& s, const N& n, const Words&) { s.OnShareSourceAudioSharingPropertyChanged(int32_t(n[0]), uint8_t(n[1])); }}},
        {"OnShareSourceVideoSharingPropertyChanged", {{Arg::Int, Arg::Flag}, [](S& s, const N& n, const Words&) { s.OnShareSourceVideoSharingPropertyChanged(int32_t(n[0]), uint8_t(n[1])); }}},
        {"OnShareSourceScreenListChanged", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnShareSourceScreenListChanged(int32_t(n[0])); }}},
        {"OnShareFileStorageRequested", {{Arg::Text, Arg::Text, Arg::Int}, [](S& s, const N& n, const Words& w) {
             // A lone "-" stands for an empty text, so an empty argument still takes up one word
             // and the count stays right. The number is n[2], not n[0], because the two texts keep
             // their places in the numbers.
             s.OnShareFileStorageRequested(Rnx::CStringT<char>(w[0] == "-" ? "" : w[0]),
                                           Rnx::CStringT<char>(w[1] == "-" ? "" : w[1]), int32_t(n[2]));
         }}},
        {"OnMyShareStarted", {{}, [](S& s, const N&, const Words&) { s.OnMyShareStarted(); }}},
        {"OnMyShareStopped", {{}, [](S& s, const N&, const Words&) { s.OnMyShareStopped(); }}},
        {"OnShareCapturerStatusChanged", {{Arg::Int, Arg::Int, Arg::Int}, [](S& s, const N& n, const Words&) { s.OnShareCapturerStatusChanged(int32_t(n[0]), int32_t(n[1]), int32_t(n[2])); }}},
        {"OnCaptureWindowChanged", {{Arg::User, Arg::User}, [](S& s, const N& n, const Words&) { s.OnCaptureWindowChanged(uint32_t(n[0]), uint32_t(n[1])); }}},
        {"OnCableShareTrustChanged", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnCableShareTrustChanged(int32_t(n[0])); }}},
        {"OnReserved", {{}, [](S& s, const N&, const Words&) { s.OnReserved(); }}},
        {"OnStopShareRequestReceived", {{}, [](S& s, const N&, const Words&) { s.OnStopShareRequestReceived(); }}},
        {"OnNewShareSourceStarted", {{Arg::User}, [](S& s, const N& n, const Words&) { s.OnNewShareSourceStarted(uint32_t(n[0])); }}},
        {"OnShareSourceStopped", {{Arg::User}, [](S& s, const N& n, const Words&) { s.OnShareSourceStopped(uint32_t(n[0])); }}},
        {"OnShareSourceContentReceived", {{Arg::User}, [](S& s, const N& n, const Words&) { s.OnShareSourceContentReceived(uint32_t(n[0])); }}},
        {"OnRemoteControlRequestReceived", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnRemoteControlRequestReceived(int32_t(n[0])); }}},
        {"OnRemoteControlPrivilegeChanged", {{Arg::Int, Arg::Int}, [](S& s, const N& n, const Words&) { s.OnRemoteControlPrivilegeChanged(int32_t(n[0]), int32_t(n[1])); }}},
        {"OnRemoteControllingStatusChanged", {{Arg::Int, Arg::Int}, [](S& s, const N& n, const Words&) { s.OnRemoteControllingStatusChanged(int32_t(n[0]), int32_t(n[1])); }}},
        {"OnDeclineRemoteControlResponseReceived", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnDeclineRemoteControlResponseReceived(int32_t(n[0])); }}},
        {"OnGotRemoteControlPrivilege", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnGotRemoteControlPrivilege(int32_t(n[0])); }}},
        {"OnLostRemoteControlPrivilege", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnLostRemoteControlPrivilege(int32_t(n[0])); }}},
        {"OnEnterRemoteControllingStatus", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnEnterRemoteControllingStatus(int32_t(n[0])); }}},
        {"OnLeaveRemoteControllingStatus", {{Arg::Int}, [](S& s, const N& n, const Words&) { s.OnLeaveRemoteControllingStatus(int32_t(n[0])); }}},
        {"OnStartSendPureComputerAudio", {{}, [](S& s, const N&, const Words&) { s.OnStartSendPureComputerAudio(); }}},
        {"OnStopSendPureComputerAudio", {{}, [](S& s, const N&, const Words&) { s.OnStopSendPureComputerAudio(); }}},
        {"OnStartViewPureComputerAudio", {{Arg::User}, [](S& s, const N& n, const Words&) { s.OnStartViewPureComputerAudio(uint32_t(n[0])); }}},
        {"OnStopViewPureComputerAudio", {{Arg::User}, [](S& s, const N& n, const Words&) { s.OnStopViewPureComputerAudio(uint32_t(n[0])); }}},
    };
    return kOperations;
}

// Finds the operation by its first word, converts the rest as the table's argument kinds direct,
// then calls the sink itself. It sets nothing in the share simulation, so a command that should
// also change the simulated state has to go through another event.
bool shareEvent(SimCore& core, const Words& words, std::string& error)
{
    if (words.empty()) {
        error = "expected \"share-event NAME ARG...\"";
        return false;
    }
    const auto& operations = sinkOperations();
    const auto found = operations.find(words[0]);
    if (found == operations.end()) {
        error = "no share event sink operation \"" + words[0] + "\"";
        return false;
    }
    const SinkOperation& operation = found->second;
    // Dropping the name makes args[i], operation.args[i] and numbers[i] all speak of the same
    // argument.
    const Words args(words.begin() + 1, words.end());
    if (args.size() != operation.args.size()) {
        error = words[0] + " takes " + std::to_string(operation.args.size()) + " argument(s), not " +
                std::to_string(args.size());
        return false;
    }
    std::vector<int64_t> numbers(args.size(), 0);
    for (size_t i = 0; i < args.size(); ++i) {
        switch (operation.args[i]) {
        case Arg::Text:
            break;
        // Int takes negative values and User does not, but User reaches UINT32_MAX. The lambdas
        // cast back to int32_t or uint32_t to match, so an argument's kind and its cast must be
        // changed together.
        case Arg::Int:
            if (!readField(args[i], "an argument", INT32_MIN, INT32_MAX, numbers[i], error))
                return false;
            break;
        case Arg::User:
            if (!readField(args[i], "an id", 0, UINT32_MAX, numbers[i], error))
                return false;
            break;
        case Arg::Flag:
            if (!readField(args[i], "a flag", 0, 1, numbers[i], error))
                return false;
            break;
        }
    }
    // Looked up only after the words have passed, so a mistyped argument is reported even while no
    // sink is registered.
    IRnxShareEventSink* sink = core.confApp().shareSim().eventSink();
    if (!sink) {
        error = "no share event sink is registered";
        return false;
    }
    operation.call(*sink, numbers, args);
    return true;
}

// What the capture of my share reports, as the core's side of the process
// posts it on the default centre.
struct CaptureEvent {
    const char* word;
    const char* notification;
    // Decides both how many words the command needs and whether the notification carries a "param"
    // entry.
    bool takesReason;
};
constexpr CaptureEvent kCaptureEvents[] = {
    {"window-closed", "Noti_Shared_Window_Closed", false},
    {"paused", "Noti_Shared_Window_Paused", true},
    {"resumed", "Noti_Shared_Window_Resumed", false},
    {"screen-disconnected", "Noti_Shared_Screen_Disconnected", false},
    {"process-quit", "Noti_Shared_Capture_Process_Quit", false},
};

// Matches the first word against the table, tells the simulation about a pause or resume, then
// posts the matching notification. It needs a running share of mine.
bool captureEvent(SimCore& core, const Words& words, std::string& error)
{
    const CaptureEvent* event = nullptr;
    for (const CaptureEvent& each : kCaptureEvents) {
        if (!words.empty() && words[0] == each.word)
            event = &each;
    }
    // The null test must come first, as the word count depends on the event found. "paused 2"
    // needs two words and "resumed" one, so "resumed 2" and a bare "paused" both get the usage
    // error.
    if (!event || words.size() != (event->takesReason ? 2u : 1u)) {
        error = "expected \"capture window-closed|paused REASON|resumed|screen-disconnected|process-quit\"";
        return false;
    }
    int64_t reason = 0;
    if (event->takesReason && !readField(words[1], "a pause reason", 0, INT32_MAX, reason, error))
        return false;
    SimShareAPI& share = core.confApp().shareSim();
    if (share.myStatus() == 0) {
        error = "my share is not running";
        return false;
    }
    // Stays empty unless the event takes a reason: "paused 2" posts {"param": 2}, while
    // "window-closed" posts an empty dictionary.
    ns::Dict info;
    if (event->takesReason)
        info["param"] = reason;
    // Passes true for paused, false for resumed and no value for the other events. Taking a reason
    // stands for being paused here, which holds while "paused" is the only row with that flag. The
    // call comes before the post so that an observer of the notification finds the simulation
    // already told.
    share.capturePaused(event->takesReason ? std::optional<bool>(true)
                                           : std::string(event->word) == "resumed" ? std::optional<bool>(false)
                                                                                   : std::nullopt);
    ns::NotificationCenter::defaultCenter().postNotificationName(event->notification, nullptr, std::move(info));
    return true;
}

// Another instance of this client, run by this user, starts a share and
// broadcasts its process id; the executable defaults to this client's own.
bool otherClientEvent(const Words& words, std::string& error)
{
    int64_t pid = 0;
    if (words.size() < 2 || words.size() > 3 || words[0] != "start-share") {
        error = "expected \"other-client start-share PID [EXECUTABLE]\"";
        return false;
    }
    // Only the range is checked; the id need not belong to a process that exists. The upper bound
    // keeps the cast to pid_t exact.
    if (!readField(words[1], "a process id", 1, INT32_MAX, pid, error))
        return false;
    // The sender's identity is made up here rather than taken from a real connection. The user is
    // that of this process, and naming an executable lets the command play a different program.
    ns::PeerCredentials sender;
    sender.pid = pid_t(pid);
    sender.uid = ::getuid();
    sender.executable = words.size() == 3 ? words[2] : ns::LocalConnectionServer::selfExecutable();
    // The same id appears twice, as the sender's pid and as "ProcessID" in the posted dictionary:
    // "start-share 4242" puts 4242 in both.
    ns::DistributedNotificationCenter::defaultCenter().postFromOtherProcess(
        "KeloStartNewSendSharingAndStopOldOne", std::nullopt, ns::Dict{{"ProcessID", pid}}, sender, true);
    return true;
}

// "glider-installed helper|EXECUTABLE [UID]": a process posts that the
// iPhone/iPad screen helper finished installing; "helper" is the helper
// installed in the user's plug-ins folder, run by this user unless UID says
// otherwise.
bool gliderInstalledEvent(const Words& words, std::string& error)
{
    // Holds the default, which is overwritten only when a second word is given.
    int64_t uid = int64_t(::getuid());
    // Anything other than "helper" must begin with a slash, so a relative path gets the usage
    // error.
    if (words.empty() || words.size() > 2 || (words[0] != "helper" && words[0].front() != '/')) {
        error = "expected \"glider-installed helper|EXECUTABLE [UID]\"";
        return false;
    }
    if (words.size() == 2 && !readField(words[1], "a user id", 0, INT32_MAX, uid, error))
        return false;
    ns::PeerCredentials sender;
    // Not a process that was looked up, just an id that differs from this process's own.
    sender.pid = ::getpid() + 1;
    sender.uid = uid_t(uid);
    sender.executable = words[0] == "helper"
                            ? ns::PlugInLibrary::downloadedPlugInsFolder() + "/glider.app/Contents/MacOS/glider"
                            : words[0];
    ns::DistributedNotificationCenter::defaultCenter().postFromOtherProcess(
        "example.kelo.glider.notification.installation-finished", std::nullopt, {}, sender);
    return true;
}

} // namespace

// The handlers capture nothing and work on the core handed to them at each call, so they hold no
// reference to this function's argument. A new event also needs its line in shareEventUsage, as
// nothing connects the two lists.
void installShareEvents(SimCore& core)
{
    core.addEvent("glider-installed",
                  [](SimCore&, const Words& words, std::string& error) { return gliderInstalledEvent(words, error); });
    core.addEvent("share-setting", [](SimCore& c, const Words& words, std::string& error) {
        int64_t type = 0;
        if (words.size() != 1) {
            error = "expected \"share-setting T\"";
            return false;
        }
        if (!readField(words[0], "a share setting type", 0, 3, type, error))
            return false;
        c.confApp().shareSim().settingTypeChanged(int32_t(type));
        return true;
    });
    core.addEvent("share-content", [](SimCore& c, const Words& words, std::string& error) {
        if (words.size() != 3) {
            error = "expected \"share-content USER W H\"";
            return false;
        }
        int64_t width = 0;
        int64_t height = 0;
        // The checks run left to right and stop at the first failure, so the error text is that of
        // the first bad word. A size of 0 is refused in either direction.
        SimShareSource* source = sharingUser(c, words[0], error);
        if (!source || !readField(words[1], "a width", 1, 65535, width, error) ||
            !readField(words[2], "a height", 1, 65535, height, error))
            return false;
        c.confApp().shareSim().contentChanged(source->userId(), uint32_t(width), uint32_t(height));
        return true;
    });
    core.addEvent("share-source", [](SimCore& c, const Words& words, std::string& error) {
        if (words.size() < 2) {
            error = "expected \"share-source USER FIELD=VALUE...\"";
            return false;
        }
        SimShareSource* source = sharingUser(c, words[0], error);
        if (!source)
            return false;
        // Every field is read before any is set: a wrong one changes nothing.
        std::vector<FieldChange> changes(words.size() - 1);
        // Word 0 is the user, so word i fills changes[i - 1].
        for (size_t i = 1; i < words.size(); ++i) {
            if (!parseFieldChange(words[i], changes[i - 1], error))
                return false;
        }
        // Applied in the order typed, so with a repeated field the last one wins: "type=1 type=2"
        // leaves type at 2.
        for (const FieldChange& change : changes)
            change.apply(*source, c.confApp().shareSim());
        return true;
    });
    core.addEvent("share-fail", [](SimCore& c, const Words& words, std::string& error) {
        SimShareAPI& share = c.confApp().shareSim();
        if (words.size() == 1 && (words[0] == "capture" || words[0] == "off")) {
            // "capture" switches the capture failure on. "off" switches it off and also resets the
            // start failure, so it undoes both forms of the command.
            share.failCapture(words[0] == "capture");
            if (words[0] == "off")
                share.failStart(0);
            return true;
        }
        int64_t code = 0;
        if (words.size() != 2 || words[0] != "start") {
            error = "expected \"share-fail start CODE\", \"share-fail capture\" or \"share-fail off\"";
            return false;
        }
        // Starts at 1 because 0 is the value "off" passes to failStart to clear the failure.
        if (!readField(words[1], "an error code", 1, INT32_MAX, code, error))
            return false;
        share.failStart(int32_t(code));
        return true;
    });
    core.addEvent("capture", [](SimCore& c, const Words& words, std::string& error) {
        return captureEvent(c, words, error);
    });
    core.addEvent("other-client",
                  [](SimCore&, const Words& words, std::string& error) { return otherClientEvent(words, error); });
    core.addEvent("share-retina", [](SimCore& c, const Words& words, std::string& error) {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) {
            error = "expected \"share-retina on|off\"";
            return false;
        }
        c.confApp().shareSim().setRetina(words[0] == "on");
        return true;
    });
    core.addEvent("share-command", [](SimCore& c, const Words& words, std::string& error) {
        // The number of words depends on the command: 1 needs both offsets and 2 takes none. The
        // count is tested before words[1] is read.
        const bool scroll = words.size() == 4 && words[1] == "1";
        if (!scroll && !(words.size() == 2 && words[1] == "2")) {
            error = "expected \"share-command USER 1 DX DY\" or \"share-command USER 2\"";
            return false;
        }
        SimShareSource* source = sharingUser(c, words[0], error);
        if (!source)
            return false;
        // The command's number comes first, followed by its offsets: "share-command 5 1 0 -40"
        // builds [1, 0, -40] and "share-command 5 2" builds [2], the loop then having nothing to
        // add.
        ns::Array command{ns::Value(scroll ? 1 : 2)};
        for (size_t i = 2; i < words.size(); ++i) {
            int64_t offset = 0;
            if (!readField(words[i], "an offset", INT32_MIN, INT32_MAX, offset, error))
                return false;
            command.push_back(ns::Value(offset));
        }
        SimShareAPI& share = c.confApp().shareSim();
        // Sending is refused when no view shows this share, so the command reports an error
        // instead of appearing to succeed with nobody to receive it.
        if (share.viewsShowing(source->userId()).empty()) {
            error = "no view shows the share of participant " + words[0];
            return false;
        }
        share.sendCommand(source->userId(), command);
        return true;
    });
    core.addEvent("share-event",
                  [](SimCore& c, const Words& words, std::string& error) { return shareEvent(c, words, error); });
    core.addEvent("share-sound", [](SimCore& c, const Words& words, std::string& error) {
        int64_t user = 0;
        if (words.size() != 2 || (words[0] != "start" && words[0] != "stop")) {
            error = "expected \"share-sound start|stop USER\"";
            return false;
        }
        // Reads the id directly instead of calling sharingUser, so the participant need not have a
        // share source. An unknown id is noticed by computerSoundChanged, whose false result
        // becomes the error below.
        if (!readField(words[1], "a user id", 1, UINT32_MAX, user, error))
            return false;
        if (!c.confApp().shareSim().computerSoundChanged(uint32_t(user), words[0] == "start")) {
            error = "no participant " + words[1];
            return false;
        }
        return true;
    });
    core.addEvent("share-rc", [](SimCore& c, const Words& words, std::string& error) {
        using Step = SimShareAPI::RemoteControlStep;
        static const std::map<std::string, Step> kSteps = {
            {"privilege", Step::Privilege}, {"control", Step::Control}, {"release", Step::Release}};
        // A wrong word count and an unknown step both end up as end(), so one test covers the two.
        // The count is checked before words[1] is read.
        const auto step = words.size() == 2 ? kSteps.find(words[1]) : kSteps.end();
        if (step == kSteps.end()) {
            error = "expected \"share-rc USER privilege|control|release\"";
            return false;
        }
        SimShareSource* source = sharingUser(c, words[0], error);
        if (!source)
            return false;
        if (c.confApp().myUserId() == 0) {
            error = "I am in no meeting";
            return false;
        }
        return c.confApp().shareSim().remoteControlChanged(source->userId(), step->second);
    });
}

// Help text written by hand: words in capitals are placeholders, and the ranges and field names
// repeat what the handlers check, so change both together.
std::vector<std::string> shareEventUsage()
{
    return {
        "share-setting 0|1|2|3",
        "share-content USER WIDTH HEIGHT",
        "share-source USER FIELD=VALUE... (type, view-state, view-value, screen-selectable, monitors, cursor-follow, "
        "controller, controlled, content-status, video, active=yes|no)",
        "share-fail start CODE|capture|off",
        "share-event NAME ARG... (an operation of the share event sink by name)",
        "share-retina on|off (the renderer reports the screen's scale, or -1, when asked for retina support)",
        "share-command USER 1 DX DY|2 (the renderer's command to the views showing the share: scroll by an "
        "offset, or read the scale factor back)",
        "capture window-closed|paused REASON|resumed|screen-disconnected|process-quit (my share's capture reports it)",
        "other-client start-share PID [EXECUTABLE] (another instance of this client, by default this client's own "
        "executable run by this user, starts a share)",
        "share-sound start|stop USER (that participant's computer-sound share starts or stops: mine as the send "
        "rows, another's as the view rows)",
        "glider-installed helper|EXECUTABLE [UID] (a process, by default the helper installed in the user's "
        "plug-ins folder run by this user, posts that the iPhone/iPad screen helper finished installing)",
        "share-rc USER privilege|control|release (that sharer gives me remote-control privilege, I control the "
        "share, or control and privilege end; the core reports each change)",
    };
}

} // namespace simcore
