#pragma once
// Reading the login manager's and the kernel's descriptions of the session
// and the displays, defensively: what is missing or malformed is unknown
// (empty), never a guess.

#include "ns/SessionStateBackend.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns::session_state {

// A session's state file of the login manager (KEY=VALUE lines): ACTIVE=1
// or 0, else STATE "active" (active), "online" or "closing" (not active).
std::optional<bool> sessionActiveFromSessionFile(std::string_view text);

// A display connector as the kernel lists it: its "status" and "dpms" files.
struct Connector {
    std::string status;  // "connected", "disconnected", "unknown"
    std::string dpms;    // "On", "Off", "Standby", "Suspend"
};
// Asleep when every connected display is in a power-saving state; unknown
// without a connected display.
std::optional<bool> displaysAsleepFromConnectors(const std::vector<Connector>& connectors);

// The session's properties as the login manager's bus interface gives them.
struct LogindSession {
    std::optional<bool> lockedHint;
    std::optional<bool> active;
    std::optional<std::string> state;
};
SessionStateReading readingFromLogindSession(const LogindSession& session);

// A session id that may name a file of the login manager's folder: 1 to 64
// letters and digits.
bool isSessionId(std::string_view id);

} // namespace ns::session_state
