#pragma once
// ns::SystemSessionStateBackend: the Linux machine's session state.
// - Screen lock and session activity: the login manager's session of this
//   process, over the system bus (the session's LockedHint, Active and
//   State); without a bus, activity from the manager's state file of the
//   session (XDG_SESSION_ID, else the kernel's session id), and the lock
//   stays unknown.
// - Display sleep: the kernel's display connectors (each connected one's
//   power state).
// What cannot be read stays unknown, so SystemState keeps the scripted
// value; describe() says which is which. Any thread.

#include "ns/SessionStateBackend.h"

#include <memory>
#include <mutex>
#include <string>

namespace ns {

class SystemSessionStateBackend : public SessionStateBackend {
public:
    struct Places {
        std::string sessionsDir = "/run/systemd/sessions";
        std::string connectorsDir = "/sys/class/drm";
        // The session whose state file is read; empty: found out.
        std::string sessionId;
        bool useBus = true;
    };
    SystemSessionStateBackend() : SystemSessionStateBackend(Places{}) {}
    explicit SystemSessionStateBackend(Places places);
    ~SystemSessionStateBackend() override;

    SessionStateReading read() override;
    std::string describe() override;

private:
    class Bus;

    std::optional<bool> readSessionFile() const;
    std::optional<bool> readConnectors() const;

    Places places_;
    std::mutex mutex_;
    std::unique_ptr<Bus> bus_;
};

} // namespace ns
