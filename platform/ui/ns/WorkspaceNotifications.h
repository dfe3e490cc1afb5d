#pragma once
// The workspace notification centre: system events (sleep and wake, power
// off, screens sleeping, the user session switching, the active space
// changing) arrive here, on a centre of their own, separate from the
// default one. Tests and the host raise them with fireWorkspaceEvent(),
// on the main thread; observers are called before it returns.

#include "ns/Value.h"

#include <array>
#include <string>

namespace ns {

class NotificationCenter;

inline constexpr const char* NSWorkspaceWillSleepNotification = "NSWorkspaceWillSleepNotification";
inline constexpr const char* NSWorkspaceDidWakeNotification = "NSWorkspaceDidWakeNotification";
inline constexpr const char* NSWorkspaceWillPowerOffNotification = "NSWorkspaceWillPowerOffNotification";
inline constexpr const char* NSWorkspaceScreensDidSleepNotification = "NSWorkspaceScreensDidSleepNotification";
inline constexpr const char* NSWorkspaceScreensDidWakeNotification = "NSWorkspaceScreensDidWakeNotification";
inline constexpr const char* NSWorkspaceSessionDidResignActiveNotification =
    "NSWorkspaceSessionDidResignActiveNotification";
inline constexpr const char* NSWorkspaceSessionDidBecomeActiveNotification =
    "NSWorkspaceSessionDidBecomeActiveNotification";
inline constexpr const char* NSWorkspaceActiveSpaceDidChangeNotification =
    "NSWorkspaceActiveSpaceDidChangeNotification";

// An application started or ended; the user info holds it under
// NSWorkspaceApplicationKey. Posted by the workspace backend on the main run
// loop, after the call or event that caused it.
inline constexpr const char* NSWorkspaceDidLaunchApplicationNotification = "NSWorkspaceDidLaunchApplicationNotification";
inline constexpr const char* NSWorkspaceDidTerminateApplicationNotification =
    "NSWorkspaceDidTerminateApplicationNotification";
inline constexpr const char* NSWorkspaceApplicationKey = "NSWorkspaceApplicationKey";

// Every system event above, for callers that handle them uniformly.
inline constexpr std::array<const char*, 8> kWorkspaceEventNames = {
    NSWorkspaceWillSleepNotification,
    NSWorkspaceDidWakeNotification,
    NSWorkspaceWillPowerOffNotification,
    NSWorkspaceScreensDidSleepNotification,
    NSWorkspaceScreensDidWakeNotification,
    NSWorkspaceSessionDidResignActiveNotification,
    NSWorkspaceSessionDidBecomeActiveNotification,
    NSWorkspaceActiveSpaceDidChangeNotification,
};

NotificationCenter& workspaceNotificationCenter();

// Posts the named event on the workspace centre, synchronously.
void fireWorkspaceEvent(std::string name, Dict userInfo = {});

// Posts a launch or termination notice for the application on the
// workspace centre at a later pass of the main run loop. Any thread.
void postApplicationNotification(std::string name, Ref<Object> application);

} // namespace ns
