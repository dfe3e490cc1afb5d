#pragma once
// ns::SystemState: the state of the machine around the application that the
// user changes outside it (the screen locked, the user session switched
// away, the displays asleep, the time zone or the clock set), and the
// notifications through which the platform reports each change:
// - screen lock and unlock: "com.apple.screenIsLocked" and
//   "com.apple.screenIsUnlocked" on the distributed centre, as posted by
//   the system's login process (so delivered at a later pass);
// - the session resigning or becoming active, the displays sleeping or
//   waking: the workspace centre's notifications, synchronously;
// - the time zone and the clock: NSSystemTimeZoneDidChangeNotification and
//   NSSystemClockDidChangeNotification on the default centre, object nil.
//
// shared() starts as the simulated machine: tests and the simulated core's
// scenario events change it through the setters, which post only on a real
// change. The host also calls startWatchingHost(): a watcher thread that
// reports the time zone (/etc/localtime replaced) and the wall clock set
// (a timer that the kernel cancels when the clock is set) through the same
// setters on the main run loop.
//
// With a session backend (setSessionBackend; the host's real machine uses
// makeSystemSessionBackend()), the screen lock, the session's activity and
// the displays' sleep are read from the machine: once when it is set, then
// by the watcher every sessionPollInterval seconds. A reading changes a
// state only when the machine's value changed since the last reading, so
// a scripted change holds until the machine's own next change; what the
// backend cannot read stays as scripted. Main thread only, except where
// noted.

#include "ns/Object.h"

#include <memory>
#include <string>

namespace ns {

struct Error;
class SessionStateBackend;
struct SessionStateReading;

inline constexpr const char* kScreenIsLockedNotification = "com.apple.screenIsLocked";
inline constexpr const char* kScreenIsUnlockedNotification = "com.apple.screenIsUnlocked";
inline constexpr const char* NSSystemTimeZoneDidChangeNotification = "NSSystemTimeZoneDidChangeNotification";
inline constexpr const char* NSSystemClockDidChangeNotification = "NSSystemClockDidChangeNotification";

class SystemState : public Object {
public:
    static SystemState& shared();
    SystemState();
    ~SystemState() override;

    // --- State ----------------------------------------------------------------
    bool isScreenLocked() const { return screenLocked_; }
    bool isSessionActive() const { return sessionActive_; }
    bool areDisplaysAsleep() const { return displaysAsleep_; }

    // --- Changes (each posts its notification when the state changes) --------
    void setScreenLocked(bool locked);
    void setSessionActive(bool active);
    void setDisplaysAsleep(bool asleep);
    // Makes the named zone the system's; false with an error for a name the
    // zone database does not know (nothing changes then).
    bool setSystemTimeZone(const std::string& name, Error* error = nullptr);
    // The wall clock was set: the system zone is read again and observers
    // are told.
    void systemClockDidChange();
    // The host's zone file changed: forgets a cached zone and tells observers.
    void systemTimeZoneDidChange();

    // --- The machine's session state --------------------------------------------------
    static std::shared_ptr<SessionStateBackend> makeSystemSessionBackend();
    // Reads it once now (logging where each state comes from) and from the
    // watcher while it runs; null: scripted only.
    void setSessionBackend(std::shared_ptr<SessionStateBackend> backend);
    // Applies the values of a reading that changed since the last one.
    void applySessionReading(const SessionStateReading& reading);
    // Seconds between the watcher's readings (2 unless set; tests shorten it).
    void setSessionPollInterval(double seconds);

    // --- The host -----------------------------------------------------------------
    // Starts the watcher thread (once); false when the kernel offers neither
    // watch. stopWatchingHost() ends it and waits for it.
    bool startWatchingHost();
    void stopWatchingHost();
    bool isWatchingHost() const;

    // Unlocked, active, awake, no watcher; the system zone detected again.
    void resetForTesting();

private:
    class HostWatcher;

    bool screenLocked_ = false;
    bool sessionActive_ = true;
    bool displaysAsleep_ = false;
    std::unique_ptr<HostWatcher> watcher_;
    std::shared_ptr<SessionStateBackend> sessionBackend_;
    std::unique_ptr<SessionStateReading> lastReading_;
    double pollInterval_ = 2;
};

} // namespace ns
