/*
 * Reduces session and display descriptions to optional booleans, where an empty result means the
 * input did not settle the question. The functions keep no state and work on their arguments
 * alone. The session file and the bus properties share one reading of the state word, but weigh it
 * differently against the active flag.
 */
#include "ns/SessionStateParser.h"

#include <algorithm>

namespace ns::session_state {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<bool> sessionActiveFromState(std::string_view state)
{
    if (state == "active")
        return true;
    if (state == "online" || state == "closing")
        return false;
    return std::nullopt;
}

} // namespace

std::optional<bool> sessionActiveFromSessionFile(std::string_view text)
{
    std::optional<bool> active;
    std::optional<bool> fromState;
    while (!text.empty()) {
        // A last line without a newline still counts: for "ACTIVE=1" find gives npos, end becomes
        // 8, and removing min(9, 8) characters empties the text.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "ACTIVE" && (value == "1" || value == "0"))
            active = value == "1";
        else if (key == "STATE")
            fromState = sessionActiveFromState(value);
    }
    // A valid ACTIVE wins wherever it stands in the file; STATE only fills in for it.
    return active ? active : fromState;
}

std::optional<bool> displaysAsleepFromConnectors(const std::vector<Connector>& connectors)
{
    bool anyConnected = false;
    for (const auto& connector : connectors) {
        if (trimmed(connector.status) != "connected")
            continue;
        anyConnected = true;
        // One lit display settles the answer, so the remaining connectors are not looked at.
        if (trimmed(connector.dpms) == "On")
            return false;
    }
    if (!anyConnected)
        return std::nullopt;
    return true;
}

SessionStateReading readingFromLogindSession(const LogindSession& session)
{
    SessionStateReading reading;
    reading.screenLocked = session.lockedHint;
    reading.sessionActive = session.active;
    // A session the manager is closing is not active, whatever it says.
    if (session.state) {
        // A state of "online" or "closing" overrides an active flag of true, whereas "active" only
        // fills an empty flag: false with "active" stays false.
        if (auto fromState = sessionActiveFromState(*session.state); fromState && !*fromState)
            reading.sessionActive = false;
        else if (!reading.sessionActive)
            reading.sessionActive = fromState;
    }
    return reading;
}

bool isSessionId(std::string_view id)
{
    // Explicit ASCII ranges keep the locale out of it and refuse '/' and '.', so an id cannot lead
    // out of the folder.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

} // namespace ns::session_state
