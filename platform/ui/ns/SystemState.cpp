/*
 * Holds the lock, session and display state and posts a notification when one of them changes.
 * Values arrive from direct setter calls or from a session backend, whose readings pass through
 * applySessionReading() to the same setters. HostWatcher waits on its own thread for zone file,
 * clock and session changes and queues the results on the main run loop, so its thread does not
 * change the state directly. Since the watcher takes its backend and interval when it is made,
 * setSessionBackend() stops it and makes a new one.
 */
#include "ns/SystemState.h"

#include "ns/DistributedNotificationCenter.h"
#include "ns/Error.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/SessionStateBackend.h"
#include "ns/SystemSessionStateBackend.h"
#include "ns/TimeZone.h"
#include "ns/WorkspaceNotifications.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

namespace ns {

// Waits on the kernel for the zone file and the wall clock, reads the
// session backend at its interval, and hands what it sees to the main loop.
// It never touches SystemState itself.
class SystemState::HostWatcher {
public:
    // Seconds become whole milliseconds, at least 1: 2 gives 2000, while 0.0004 would round down
    // to 0 and make poll return without waiting.
    HostWatcher(std::shared_ptr<SessionStateBackend> backend, double interval)
        : backend_(std::move(backend)), intervalMs_(std::max(1, int(interval * 1000)))
    {
    }
    // Destroying a std::thread that is still joinable ends the program, so the thread is always
    // joined first.
    ~HostWatcher() { stop(); }

    bool start()
    {
        stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // The zone file is usually a symbolic link that tools replace, so
        // the folder is watched, not the file.
        inotifyFd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotifyFd_ >= 0
            && ::inotify_add_watch(inotifyFd_, "/etc", IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
            ::close(inotifyFd_);
            // poll ignores negative descriptors, so a source that could not be set up drops out
            // and the others still work.
            inotifyFd_ = -1;
        }
        clockFd_ = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        if (clockFd_ >= 0 && !armClock()) {
            ::close(clockFd_);
            clockFd_ = -1;
        }
        // The stop descriptor is essential, as stop() could not wake the thread without it. Beyond
        // that, one working source or a backend is enough.
        if (stopFd_ < 0 || (inotifyFd_ < 0 && clockFd_ < 0 && !backend_)) {
            closeAll();
            return false;
        }
        // The thread starts last, when the descriptors are final, so they need no lock.
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void stop()
    {
        if (!thread_.joinable())
            return;
        // The write wakes poll. The descriptors are closed only after the join, because the thread
        // may use them until then; a backend read in progress delays the return.
        uint64_t one = 1;
        (void)!::write(stopFd_, &one, sizeof one);
        thread_.join();
        closeAll();
    }

private:
    // A timer far in the future that the kernel cancels when the clock is set.
    bool armClock()
    {
        struct itimerspec timer {};
        timer.it_value.tv_sec = std::time(nullptr) + 10 * 365 * 24 * 3600L;
        // Cancelling on a clock change works only for an absolute timer on the realtime clock,
        // hence both flags.
        return ::timerfd_settime(clockFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &timer, nullptr) == 0;
    }

    void run()
    {
        for (;;) {
            struct pollfd fds[3] = {{stopFd_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}, {clockFd_, POLLIN, 0}};
            // The session is read when a whole interval passes without an event, and an event
            // starts the wait anew. Without a backend the wait has no limit.
            const int ready = ::poll(fds, 3, backend_ ? intervalMs_ : -1);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[0].revents)
                return;
            if (ready == 0) {
                readSession();
                continue;
            }
            // The task looks up the shared state when it runs and captures nothing of the watcher,
            // which may be gone by then.
            if (fds[1].revents && zoneFileChanged())
                RunLoop::main().async([] { SystemState::shared().systemTimeZoneDidChange(); });
            if (fds[2].revents) {
                uint64_t expirations = 0;
                // After a clock change the read fails with ECANCELED. The timer is armed again so
                // that the next change is noticed too.
                if (::read(clockFd_, &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
                    armClock();
                    RunLoop::main().async([] { SystemState::shared().systemClockDidChange(); });
                }
            }
        }
    }

    void readSession()
    {
        const SessionStateReading reading = backend_->read();
        // Only changes reach the main loop. lastPosted_ starts empty, so a first reading with
        // nothing known posts nothing.
        if (reading == lastPosted_)
            return;
        lastPosted_ = reading;
        RunLoop::main().async([reading] { SystemState::shared().applySessionReading(reading); });
    }

    // Drains the events; true when one names the zone file.
    bool zoneFileChanged()
    {
        alignas(struct inotify_event) char buffer[4096];
        bool changed = false;
        // The descriptor does not block, so reading goes on until nothing is left, and a burst of
        // events leads to one notification.
        for (;;) {
            ssize_t n = ::read(inotifyFd_, buffer, sizeof buffer);
            if (n <= 0)
                return changed;
            for (ssize_t offset = 0; offset + ssize_t(sizeof(struct inotify_event)) <= n;) {
                auto* event = reinterpret_cast<struct inotify_event*>(buffer + offset);
                // An event without a name has a length of 0 and no string to compare.
                if (event->len > 0 && std::strcmp(event->name, "localtime") == 0)
                    changed = true;
                // The length includes the padding after the name, so this lands on the next
                // event's header.
                offset += ssize_t(sizeof(struct inotify_event) + event->len);
            }
        }
    }

    void closeAll()
    {
        for (int* fd : {&stopFd_, &inotifyFd_, &clockFd_}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

    std::shared_ptr<SessionStateBackend> backend_;
    int intervalMs_;
    SessionStateReading lastPosted_;
    int stopFd_ = -1;
    int inotifyFd_ = -1;
    int clockFd_ = -1;
    std::thread thread_;
};

SystemState& SystemState::shared()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<SystemState>& state = *new Ref<SystemState>(make<SystemState>());
    return *state;
}

SystemState::SystemState() = default;

SystemState::~SystemState() = default;

void SystemState::setScreenLocked(bool locked)
{
    if (locked == screenLocked_)
        return;
    // The new value is stored before posting, so observers that ask for it see the new state.
    screenLocked_ = locked;
    DistributedNotificationCenter::defaultCenter().postFromOtherProcess(
        locked ? kScreenIsLockedNotification : kScreenIsUnlockedNotification);
}

void SystemState::setSessionActive(bool active)
{
    if (active == sessionActive_)
        return;
    sessionActive_ = active;
    fireWorkspaceEvent(active ? NSWorkspaceSessionDidBecomeActiveNotification
                              : NSWorkspaceSessionDidResignActiveNotification);
}

void SystemState::setDisplaysAsleep(bool asleep)
{
    if (asleep == displaysAsleep_)
        return;
    displaysAsleep_ = asleep;
    fireWorkspaceEvent(asleep ? NSWorkspaceScreensDidSleepNotification : NSWorkspaceScreensDidWakeNotification);
}

bool SystemState::setSystemTimeZone(const std::string& name, Error* error)
{
    auto zone = TimeZone::withName(name);
    if (!zone) {
        setError(error, Error::fromErrno(EINVAL, "Unknown time zone: " + name));
        return false;
    }
    // Choosing the zone already in use succeeds without a notification.
    if (TimeZone::system().name() == zone->name())
        return true;
    TimeZone::setSystem(std::move(zone));
    NotificationCenter::defaultCenter().postNotificationName(NSSystemTimeZoneDidChangeNotification, nullptr);
    return true;
}

void SystemState::systemTimeZoneDidChange()
{
    // This replaces a zone chosen through setSystemTimeZone(). Names are not compared, so
    // observers are told even if the zone file was rewritten with the same zone.
    TimeZone::setSystem(std::nullopt);
    NotificationCenter::defaultCenter().postNotificationName(NSSystemTimeZoneDidChangeNotification, nullptr);
}

void SystemState::systemClockDidChange()
{
    NotificationCenter::defaultCenter().postNotificationName(NSSystemClockDidChangeNotification, nullptr);
}

std::shared_ptr<SessionStateBackend> SystemState::makeSystemSessionBackend()
{
    return std::make_shared<SystemSessionStateBackend>();
}

void SystemState::setSessionBackend(std::shared_ptr<SessionStateBackend> backend)
{
    const bool watching = isWatchingHost();
    stopWatchingHost();
    sessionBackend_ = std::move(backend);
    // With no earlier reading, every known value from the new backend counts as news; the setters
    // still ignore those equal to the current state.
    lastReading_.reset();
    if (sessionBackend_) {
        Log::write(LogSeverity::Info, "SystemState", sessionBackend_->describe());
        applySessionReading(sessionBackend_->read());
    }
    if (watching)
        startWatchingHost();
}

void SystemState::applySessionReading(const SessionStateReading& reading)
{
    // Copied first, because the next line destroys the old reading.
    const SessionStateReading last = lastReading_ ? *lastReading_ : SessionStateReading{};
    lastReading_ = std::make_unique<SessionStateReading>(reading);
    // A value is news when it is known and differs from the last one seen.
    auto news = [](const std::optional<bool>& now, const std::optional<bool>& before) {
        // A value set by hand lasts until the backend's own value changes: after a reading of
        // unlocked, a scripted lock survives further unlocked readings. An unknown reading in
        // between clears the memory, so the next known one applies again.
        return now && now != before;
    };
    if (news(reading.screenLocked, last.screenLocked))
        setScreenLocked(*reading.screenLocked);
    if (news(reading.sessionActive, last.sessionActive))
        setSessionActive(*reading.sessionActive);
    if (news(reading.displaysAsleep, last.displaysAsleep))
        setDisplaysAsleep(*reading.displaysAsleep);
}

void SystemState::setSessionPollInterval(double seconds)
{
    // Zero, negative and NaN all become 2 seconds. A running watcher keeps its interval until it
    // is started anew.
    pollInterval_ = seconds > 0 ? seconds : 2;
}

bool SystemState::startWatchingHost()
{
    if (watcher_)
        return true;
    auto watcher = std::make_unique<HostWatcher>(sessionBackend_, pollInterval_);
    if (!watcher->start()) {
        Log::write(LogSeverity::Warning, "SystemState",
                   std::string("cannot watch the time zone or the clock: ") + std::strerror(errno));
        // The failed watcher is dropped and watcher_ stays null, so isWatchingHost() remains
        // false.
        return false;
    }
    watcher_ = std::move(watcher);
    return true;
}

void SystemState::stopWatchingHost()
{
    // Returns only after the thread has ended. Tasks it had already queued on the main loop can
    // still run afterwards.
    watcher_.reset();
}

bool SystemState::isWatchingHost() const
{
    return watcher_ != nullptr;
}

void SystemState::resetForTesting()
{
    stopWatchingHost();
    sessionBackend_.reset();
    lastReading_.reset();
    pollInterval_ = 2;
    // The fields are set directly, not through the setters, so the reset posts no notifications
    // for them.
    screenLocked_ = false;
    sessionActive_ = true;
    displaysAsleep_ = false;
    TimeZone::setSystem(std::nullopt);
}

} // namespace ns
