/*
 * Turns scenario lines about the machine into changes of the shared system state or workspace
 * notifications. installSystemEvents() registers a handler under each event's name, and the
 * handler gets the words after that name. Handlers check their words before acting, and return
 * false with a reason in the error text when they refuse, so a refused line posts nothing from
 * here.
 */
#include "simcore/SimSystemEvents.h"

#include "simcore/SimCore.h"

#include "ns/Error.h"
#include "ns/NotificationCenter.h"
#include "ns/SystemState.h"
#include "ns/WorkspaceNotifications.h"

#include <optional>

namespace simcore {

namespace {

using Words = std::vector<std::string>;

// One word out of two: true for `yes`, false for `no`; nullopt otherwise.
std::optional<bool> choice(const Words& words, const char* yes, const char* no, const char* usage, std::string& error)
{
    // Exactly one word is accepted, so "on off" fails just as an empty line does. The error text
    // is written only on failure.
    if (words.size() == 1 && (words[0] == yes || words[0] == no))
        return words[0] == yes;
    error = std::string("expected \"") + usage + "\"";
    return std::nullopt;
}

bool screenLock(const Words& words, std::string& error)
{
    auto on = choice(words, "on", "off", "screen-lock on|off", error);
    // This tests whether a valid word was given, not whether it was "on"; the setting itself is
    // *on. Testing the value instead would drop every "off". The other handlers built on choice()
    // work the same way.
    if (on)
        ns::SystemState::shared().setScreenLocked(*on);
    return on.has_value();
}

bool session(const Words& words, std::string& error)
{
    auto active = choice(words, "active", "inactive", "session active|inactive", error);
    if (active)
        ns::SystemState::shared().setSessionActive(*active);
    return active.has_value();
}

bool displaySleep(const Words& words, std::string& error)
{
    auto on = choice(words, "on", "off", "display-sleep on|off", error);
    if (on)
        ns::SystemState::shared().setDisplaysAsleep(*on);
    return on.has_value();
}

bool timeZone(const Words& words, std::string& error)
{
    if (words.size() != 1) {
        error = "expected \"time-zone ZONE\"";
        return false;
    }
    ns::Error failure;
    // The system state decides whether the zone exists; a refusal becomes a failed event that
    // names the word given.
    if (!ns::SystemState::shared().setSystemTimeZone(words[0], &failure)) {
        error = "no time zone " + words[0];
        return false;
    }
    return true;
}

bool clockChange(const Words& words, std::string& error)
{
    if (!words.empty()) {
        error = "expected \"clock-change\"";
        return false;
    }
    ns::SystemState::shared().systemClockDidChange();
    return true;
}

// The machine going to sleep or waking, as the workspace reports it.
bool machineSleep(const Words& words, std::string& error)
{
    auto on = choice(words, "on", "off", "machine-sleep on|off", error);
    // Nothing is remembered here, unlike the lock or display state: "on" twice in a row posts the
    // will-sleep notification twice.
    if (on)
        ns::workspaceNotificationCenter().postNotificationName(*on ? ns::NSWorkspaceWillSleepNotification
                                                                   : ns::NSWorkspaceDidWakeNotification);
    return on.has_value();
}

} // namespace

void installSystemEvents(SimCore& core)
{
    const std::pair<const char*, bool (*)(const Words&, std::string&)> events[] = {
        {"screen-lock", screenLock}, {"session", session},          {"display-sleep", displaySleep},
        {"time-zone", timeZone},     {"clock-change", clockChange}, {"machine-sleep", machineSleep},
    };
    // The handler pointer is copied into the lambda, since the table is local and gone once this
    // function returns. The core argument goes unused because the handlers work on shared objects.
    for (const auto& [name, handler] : events)
        core.addEvent(name, [handler = handler](SimCore&, const Words& words, std::string& error) {
            return handler(words, error);
        });
}

std::vector<std::string> systemEventUsage()
{
    // This list is written by hand apart from the table above, so an event added or changed there
    // needs its line here too.
    return {
        "screen-lock on|off (the screen locked or unlocked)",
        "session active|inactive (the user session switched back or away)",
        "display-sleep on|off (the displays slept or woke)",
        "time-zone ZONE (the system time zone set, an IANA name such as Europe/Paris)",
        "clock-change (the system clock set)",
        "machine-sleep on|off (the machine about to sleep, or woken)",
    };
}

} // namespace simcore
