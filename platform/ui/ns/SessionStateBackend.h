#pragma once
// ns::SessionStateBackend: where the machine's screen lock, session activity
// and display sleep are read from (see ns/SystemState.h). The simulated
// machine has none: its state is what tests and scenarios set. A backend
// is read from SystemState's watcher thread, so read() must be safe to
// call from any thread.

#include <optional>
#include <string>

namespace ns {

// One look at the machine; a value it could not find out stays empty.
struct SessionStateReading {
    std::optional<bool> screenLocked;
    std::optional<bool> sessionActive;
    std::optional<bool> displaysAsleep;
    bool operator==(const SessionStateReading&) const = default;
};

class SessionStateBackend {
public:
    virtual ~SessionStateBackend() = default;
    virtual SessionStateReading read() = 0;
    // For the log: where each state comes from, or why it cannot be read.
    virtual std::string describe() = 0;
};

} // namespace ns
