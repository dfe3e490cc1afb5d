/*
 * Turns scenario lines about the simulated machine into calls on the platform classes that stand
 * in for the real system. installMachineEvents registers one handler for each event name, and a
 * handler receives just the words after that name. Handlers check the words, and where needed the
 * presence of a simulated backend, before they change anything, so a line refused here has no
 * effect. They keep no state of their own: what a line changes lives in the ns and av classes. A
 * refusal made here is a false return with its reason in `error`.
 */
#include "simcore/SimMachineEvents.h"

#include "simcore/SimCore.h"

#include "av/CaptureDevice.h"
#include "av/SimulatedCaptureDeviceBackend.h"
#include "ns/Permissions.h"
#include "ns/ProcessInfo.h"
#include "ns/ProcessTable.h"
#include "ns/ScreenCaptureTool.h"
#include "ns/ServiceManager.h"
#include "ns/SimulatedPermissionsBackend.h"
#include "ns/SimulatedProcessTableBackend.h"
#include "ns/SimulatedServiceManagerBackend.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/WindowList.h"

#include <charconv>
#include <optional>

namespace simcore {

namespace machine_events_detail {

using Words = std::vector<std::string>;

// Returns false in every case, so a handler can store the reason and leave in one statement:
// `return fail(error, ...)`.
bool fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

// Accepts one exact count. Handlers whose last word is optional compare the size themselves.
bool expectWords(const Words& words, size_t count, const char* usage, std::string& error)
{
    if (words.size() == count)
        return true;
    return fail(error, std::string("expected \"") + usage + "\"");
}

// A decimal number from `low` to `high`.
std::optional<uint32_t> number(const std::string& word, uint32_t low, uint32_t high)
{
    // std::from_chars skips no spaces and takes no sign for an unsigned type, so " 5", "+5" and
    // "-1" are all refused, whatever the locale.
    uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end pointer must reach the end of the word: "12a" parses as 12 but stops at the "a" and
    // is refused. A value too large for 32 bits, such as 4294967296, comes back as an error in
    // `ec`.
    if (word.empty() || ec != std::errc() || ptr != word.data() + word.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

constexpr uint32_t kHighestProcessIdentifier = 4194304;  // the kernel's pid_max limit

// --- process and account ---------------------------------------------------------

bool process(const Words& words, std::string& error)
{
    // A null pointer means that another backend is installed. It is checked first, so that reason
    // wins over complaints about the words.
    auto* sim = ns::ProcessTable::shared().simulated();
    if (!sim)
        return fail(error, "the process table is not simulated");
    // The event may come with no words at all, and words[0] would then be out of range. The empty
    // verb matches no branch and ends at the usage error at the bottom.
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "start") {
        // The verb counts as a word: "process start 4242 helper /usr/bin/helper alice" arrives as
        // five words, with the pid in words[1] and the account name in words[4].
        if (words.size() != 4 && words.size() != 5)
            return fail(error, "expected \"process start PID NAME EXECUTABLE [USER]\"");
        const auto pid = number(words[1], 1, kHighestProcessIdentifier);
        if (!pid)
            return fail(error, "a process id is a whole number from 1 to 4194304, not " + words[1]);
        // A lone "-" stands for a process without a path. Relative paths such as "bin/tool" are
        // refused.
        if (words[3] != "-" && words[3].front() != '/')
            return fail(error, "an executable is an absolute path or -, not " + words[3]);
        ns::ProcessEntry entry;
        // The upper limit checked above lies far below INT_MAX, so the cast cannot change the
        // value.
        entry.processIdentifier = int(*pid);
        entry.parentProcessIdentifier = 1;
        entry.name = words[2];
        entry.executablePath = words[3] == "-" ? "" : words[3];
        // The argument list holds just the program itself: the path when there is one, otherwise
        // the name.
        entry.arguments = {entry.executablePath.empty() ? entry.name : entry.executablePath};
        // The current user owns the process unless USER names an account. An unknown account name
        // returns before addProcess, so no process is left behind under the wrong owner.
        entry.userIdentifier = sim->currentUserIdentifier();
        if (words.size() == 5) {
            const auto account = sim->accountNamed(words[4]);
            if (!account)
                return fail(error, "no account is named " + words[4]);
            entry.userIdentifier = account->userIdentifier;
        }
        return sim->addProcess(std::move(entry));
    }
    if (verb == "end") {
        if (!expectWords(words, 2, "process end PID", error))
            return false;
        const auto pid = number(words[1], 1, kHighestProcessIdentifier);
        // A malformed pid and one that does not run get the same message. The test of `pid` has to
        // come first, because an empty optional must not be dereferenced.
        if (!pid || !sim->removeProcess(int(*pid)))
            return fail(error, "no process " + words[1] + " runs");
        return true;
    }
    return fail(error, "expected \"process start|end ...\"");
}

bool account(const Words& words, std::string& error)
{
    auto* sim = ns::ProcessTable::shared().simulated();
    if (!sim)
        return fail(error, "the account database is not simulated");
    // The count is checked before the verb, which is why words[0] can be read below without a test
    // for an empty line.
    if (!expectWords(words, 4, "account add UID NAME GID", error))
        return false;
    if (words[0] != "add")
        return fail(error, "expected \"account add UID NAME GID\"");
    // The highest 32-bit value, 0xFFFFFFFF, is left out: it is -1 as a user or group id, which
    // POSIX calls such as chown read as "no change" and not as an id.
    const auto uid = number(words[1], 0, 0xFFFFFFFE);
    const auto gid = number(words[3], 0, 0xFFFFFFFE);
    // The message quotes the first bad word: the user id if that failed, otherwise the group id.
    if (!uid || !gid)
        return fail(error, "user and group ids are whole numbers, not " + (uid ? words[3] : words[1]));
    ns::AccountEntry entry;
    entry.userIdentifier = *uid;
    entry.groupIdentifier = *gid;
    entry.name = words[2];
    // Home directory and shell are not part of the line. The name "alice" gives /home/alice, and
    // the shell is the same for each account added here.
    entry.homeDirectory = "/home/" + words[2];
    entry.shell = "/bin/sh";
    return sim->addAccount(std::move(entry));
}

// --- permission --------------------------------------------------------------------

bool permission(const Words& words, std::string& error)
{
    constexpr const char* kUsage = "permission accessibility|screen-recording|camera|microphone allow|deny|ask [settings]";
    // The third word is optional but can be nothing except "settings". Any other third word gets
    // the usage text.
    if (words.size() != 2 && !(words.size() == 3 && words[2] == "settings"))
        return fail(error, std::string("expected \"") + kUsage + "\"");
    const bool inSettings = words.size() == 3;
    const auto kind = ns::permissionKindNamed(words[0]);
    if (!kind)
        return fail(error, "a permission is accessibility, screen-recording, camera or microphone, not " + words[0]);
    const std::string& answer = words[1];
    if (answer != "allow" && answer != "deny" && answer != "ask")
        return fail(error, "the user answers allow, deny or ask, not " + answer);
    // Three answers in one optional: allow is true, deny is false and ask is empty. Below,
    // `granted` alone asks whether there is an answer and `*granted` asks which, so the first test
    // must come before the second.
    const std::optional<bool> granted = answer == "ask" ? std::nullopt : std::optional<bool>(answer == "allow");
    // Refuses "settings" for accessibility and screen recording, so those two cases of the switch
    // need not look at `inSettings`.
    if (inSettings && *kind != ns::PermissionKind::Camera && *kind != ns::PermissionKind::Microphone)
        return fail(error, "only the camera and the microphone are set here in the system's settings");
    switch (*kind) {
    case ns::PermissionKind::Accessibility: {
        auto* sim = ns::Permissions::simulated();
        if (!sim)
            return fail(error, "the permissions are not simulated");
        // The answer holds for the next prompts and answers the one on screen.
        sim->setPromptAnswer(granted);
        // With "ask" there is no answer to give, so just the stored answer for later prompts is
        // cleared.
        if (granted)
            sim->answerPrompt(*granted);
        return true;
    }
    case ns::PermissionKind::ScreenRecording: {
        auto* sim = ns::WindowList::simulated();
        if (!sim)
            return fail(error, "the window server is not simulated");
        // Screen capture access is plain yes or no here, so "ask" has to be turned away before
        // `granted` is dereferenced.
        if (!granted)
            return fail(error, "screen recording is allowed or denied in the system's settings, not asked");
        sim->setScreenCaptureAccess(*granted);
        return true;
    }
    case ns::PermissionKind::Camera:
    case ns::PermissionKind::Microphone: {
        auto* sim = av::CaptureDevice::simulated();
        if (!sim)
            return fail(error, "the capture devices are not simulated");
        // Camera and microphone share this whole branch and differ just in the media type passed
        // on.
        const char* type = *kind == ns::PermissionKind::Camera ? av::AVMediaTypeVideo : av::AVMediaTypeAudio;
        // The settings form sets the status directly and leaves the stored prompt answer alone.
        // The other form works through the prompts and does not set the status here.
        if (inSettings) {
            // The user changes it in the system's settings; "ask" puts it back
            // to not asked yet.
            av::CaptureDevice::setAuthorizationStatus(type, !granted ? av::AuthorizationStatus::NotDetermined
                                                           : *granted ? av::AuthorizationStatus::Authorized
                                                                      : av::AuthorizationStatus::Denied);
            return true;
        }
        sim->setPromptAnswer(type, granted);
        if (granted)
            sim->answerPrompts(type, *granted);
        return true;
    }
    }
    // Reached for a permission kind that none of the cases handles, since each case returns by
    // itself.
    return false;
}

// --- service-manager -----------------------------------------------------------------

bool serviceManager(const Words& words, std::string& error)
{
    auto* sim = ns::ServiceManager::shared().simulated();
    if (!sim)
        return fail(error, "the service manager is not simulated");
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "present" || verb == "absent" || verb == "succeed") {
        if (!expectWords(words, 1, "service-manager present|absent|succeed", error))
            return false;
        // "succeed" clears the failure text by storing an empty optional. "present" and "absent"
        // do not touch that text, so a failure set earlier is not cleared by them.
        if (verb == "succeed")
            sim->setFailure(std::nullopt);
        else
            sim->setPresent(verb == "present");
        return true;
    }
    if (verb == "fail") {
        // TEXT has to arrive as a single word; a reason spread over several words is refused by
        // the count.
        if (!expectWords(words, 2, "service-manager fail TEXT", error))
            return false;
        sim->setFailure(words[1]);
        return true;
    }
    return fail(error, "expected \"service-manager present|absent|succeed|fail ...\"");
}

// --- screen-capture --------------------------------------------------------------------

constexpr uint32_t kLargestCoordinate = 100000;
constexpr uint32_t kLongestChoice = 3600;  // seconds

bool screenCapture(const Words& words, std::string& error)
{
    constexpr const char* kUsage = "screen-capture select X Y WIDTH HEIGHT [SECONDS] | screen-capture cancel [SECONDS]";
    const std::string verb = words.empty() ? "" : words[0];
    // The words needed without SECONDS: the verb and four numbers for select, the verb alone for
    // cancel. One more word is SECONDS, so select takes 5 or 6 words and cancel takes 1 or 2.
    const size_t counted = verb == "select" ? 5 : 1;
    if ((verb != "select" && verb != "cancel") || (words.size() != counted && words.size() != counted + 1))
        return fail(error, std::string("expected \"") + kUsage + "\"");
    std::optional<uint32_t> seconds = 1;
    // The assignment inside the condition runs just when the extra word is there; otherwise the
    // default of 1 second stays. After this line `seconds` holds a value, so both calls below may
    // dereference it.
    if (words.size() == counted + 1 && !(seconds = number(words.back(), 0, kLongestChoice)))
        return fail(error, "SECONDS must be a whole number from 0 to 3600");
    if (verb == "cancel") {
        ns::ScreenCaptureTool::cancel(*seconds);
        return true;
    }
    // The numbers start at words[1], after the verb. "select 10 20 300 200 2" gives a region at
    // 10, 20 that is 300 wide and 200 high, picked after 2 seconds.
    std::optional<uint32_t> values[4];
    for (size_t i = 0; i < 4; ++i)
        if (!(values[i] = number(words[i + 1], 0, kLargestCoordinate)))
            return fail(error, "X, Y, WIDTH and HEIGHT must be whole numbers from 0 to 100000");
    ns::ScreenCaptureTool::selectRegion(ns::Rect(*values[0], *values[1], *values[2], *values[3]), *seconds);
    return true;
}

// --- system-version ---------------------------------------------------------------------

bool systemVersion(const Words& words, std::string& error)
{
    constexpr const char* kUsage = "system-version MAJOR.MINOR[.PATCH]";
    if (!expectWords(words, 1, kUsage, error))
        return false;
    // Splits at each dot and keeps empty parts, so "14." becomes "14" and "", and the empty part
    // is refused by number() below.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = words[0].find('.', start);
        parts.push_back(words[0].substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 3)
        return fail(error, std::string("expected \"") + kUsage + "\", not " + words[0]);
    // Starting from zeros makes a missing PATCH count as 0, so "14.2" is set as 14.2.0.
    std::optional<uint32_t> values[3] = {0u, 0u, 0u};
    for (size_t i = 0; i < parts.size(); ++i)
        if (!(values[i] = number(parts[i], 0, 9999)))
            return fail(error, "a version part is a whole number from 0 to 9999, not " + parts[i]);
    if (*values[0] == 0 && *values[1] == 0 && *values[2] == 0)
        return fail(error, "0.0.0 is no system version");
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({*values[0], *values[1], *values[2]});
    return true;
}

} // namespace machine_events_detail

void installMachineEvents(SimCore& core)
{
    // The names here are what a scenario line starts with. A handler added above does nothing
    // until it has a row in this table.
    const std::pair<const char*, bool (*)(const machine_events_detail::Words&, std::string&)> events[] = {
        {"process", machine_events_detail::process},
        {"account", machine_events_detail::account},
        {"permission", machine_events_detail::permission},
        {"service-manager", machine_events_detail::serviceManager},
        {"screen-capture", machine_events_detail::screenCapture},
        {"system-version", machine_events_detail::systemVersion},
    };
    // The lambda copies the function pointer, because the table is a local that is gone when this
    // function returns, while the events are called later.
    for (const auto& [name, handler] : events)
        core.addEvent(name, [handler = handler](SimCore&, const machine_events_detail::Words& words, std::string& error) {
            return handler(words, error);
        });
}

// These texts are kept apart from the usage strings in the handlers, so a change to an event's
// form has to be made in both places.
std::vector<std::string> machineEventUsage()
{
    return {
        "process start PID NAME EXECUTABLE [USER] (EXECUTABLE an absolute path or -; USER an account name)",
        "process end PID",
        "account add UID NAME GID",
        "permission accessibility|screen-recording|camera|microphone allow|deny|ask",
        "permission camera|microphone allow|deny|ask settings (the user changes it in the system's settings; "
        "ask: not asked yet)",
        "service-manager present|absent|succeed (restarts of the user's services work, or fail as without a manager)",
        "service-manager fail TEXT (the next restarts fail with TEXT)",
        "screen-capture select X Y WIDTH HEIGHT [SECONDS] (at the next captures the user picks that region, "
        "in screen points, taking SECONDS, 1 unless given)",
        "screen-capture cancel [SECONDS] (at the next captures the user presses Escape)",
        "system-version MAJOR.MINOR[.PATCH] (the operating system's version as the modules read it)",
    };
}

} // namespace simcore
