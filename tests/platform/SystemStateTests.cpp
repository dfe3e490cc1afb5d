// The system state: the platform's notifications for each change, once per
// change, the host's watcher of the time zone and the clock, and the
// machine's session state read through a backend (the Linux one on
// fixture files; the bus is not there to test).
#include "ns/DistributedNotificationCenter.h"
#include "ns/Error.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/SessionStateParser.h"
#include "ns/SystemSessionStateBackend.h"
#include "ns/SystemState.h"
#include "ns/TimeZone.h"
#include "ns/WorkspaceNotifications.h"
#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using SystemStateTest = testsupport::VirtualTimeTest;

// Setting the lock only queues the notification, and a pass of the main run loop delivers it. The
// loop is therefore run after each change, and the list is checked to be empty before the first
// pass.
TEST_F(SystemStateTest, ScreenLockArrivesOnTheDistributedCentreAtALaterPass)
{
    std::vector<std::string> heard;
    // An empty name and no object match everything posted on this centre, so a stray or repeated
    // notification would show up in the final comparison.
    auto token = ns::DistributedNotificationCenter::defaultCenter().addObserverForName(
        "", std::nullopt, [&heard](const ns::DistributedNotification& n) { heard.push_back(n.name); });
    auto& state = ns::SystemState::shared();
    state.setScreenLocked(true);
    EXPECT_TRUE(heard.empty()) << "delivered before the loop turned";
    ns::RunLoop::main().runUntilIdle();
    state.setScreenLocked(false);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"com.apple.screenIsLocked", "com.apple.screenIsUnlocked"}));
}

TEST_F(SystemStateTest, ATimeZoneChangeIsSeenByObserversAndAnUnknownZoneIsRefused)
{
    auto& state = ns::SystemState::shared();
    // A known starting zone is set before the observer exists, so the change to New York is a real
    // one whatever zone the machine has, and this first step is not recorded.
    ASSERT_TRUE(state.setSystemTimeZone("Europe/Paris"));
    std::vector<std::string> seen;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::NSSystemTimeZoneDidChangeNotification, nullptr,
        [&seen](const ns::Notification&) { seen.push_back(ns::TimeZone::defaultZone().name()); });
    ASSERT_TRUE(state.setSystemTimeZone("America/New_York"));
    // Setting the zone it already has succeeds but posts nothing, which is why seen ends with one
    // entry and not two.
    ASSERT_TRUE(state.setSystemTimeZone("America/New_York"));
    ns::Error error;
    // A refused zone leaves its name in the error and posts nothing. The observer records the
    // default zone at delivery, so seen also shows that the new zone was in force by then.
    EXPECT_FALSE(state.setSystemTimeZone("Nowhere/Atlantis", &error));
    EXPECT_NE(error.message.find("Nowhere/Atlantis"), std::string::npos);
    EXPECT_EQ(seen, std::vector<std::string>{"America/New_York"});
}

TEST_F(SystemStateTest, TheHostWatcherStartsOnceAndStops)
{
    auto& state = ns::SystemState::shared();
    ASSERT_TRUE(state.startWatchingHost());
    // Starting again while already watching returns true, so a caller need not ask first; one stop
    // is then enough to end it.
    EXPECT_TRUE(state.startWatchingHost());
    EXPECT_TRUE(state.isWatchingHost());
    state.stopWatchingHost();
    EXPECT_FALSE(state.isWatchingHost());
}

// The machine's session state ------------------------------------------------------------------

TEST(SessionStateParserTest, SessionFilesConnectorsAndTheManagersPropertiesMapToKnownOrUnknown)
{
    using namespace ns::session_state;
    struct FileCase {
        const char* text;
        std::optional<bool> active;
    };
    // A readable ACTIVE of 0 or 1 decides, and STATE is consulted only without one. Spaces around
    // keys and values and a trailing carriage return are tolerated. Text that settles neither
    // gives nullopt, not false, so that callers can tell unknown from inactive.
    const FileCase files[] = {
        {"UID=1000\nACTIVE=1\nSTATE=active\n", true},
        {"ACTIVE=0\nSTATE=online", false},
        {"STATE=closing\n", false},      // no ACTIVE: the state says
        {"STATE=active\r\n", true},
        {"ACTIVE=yes\nSTATE=lingering", std::nullopt},  // neither is readable
        {"", std::nullopt},
        {"garbage without equals\n\n=\nACTIVE", std::nullopt},
        {" ACTIVE = 1 ", true},
    };
    for (const auto& k : files)
        EXPECT_EQ(sessionActiveFromSessionFile(k.text), k.active) << k.text;

    struct ConnectorCase {
        std::vector<Connector> connectors;
        std::optional<bool> asleep;
    };
    // Each connector is its status followed by its power state. Disconnected ones are ignored; of
    // the rest, a single one that is On makes the answer false, and if none is On the displays
    // count as asleep.
    const ConnectorCase displays[] = {
        {{}, std::nullopt},
        {{{"disconnected\n", "On\n"}}, std::nullopt},  // nothing connected: unknown
        {{{"connected\n", "Off\n"}}, true},
        {{{"connected\n", "Off\n"}, {"connected\n", "On\n"}}, false},
        {{{"connected", "Standby"}, {"disconnected", "On"}}, true},
        {{{"connected", ""}}, true},  // an unreadable power state is not on
    };
    for (const auto& k : displays)
        EXPECT_EQ(displaysAsleepFromConnectors(k.connectors), k.asleep) << k.connectors.size();

    // A reading holds screen locked, session active and displays asleep, in that order. The
    // session's properties say nothing about displays, so the third value stays unknown here.
    EXPECT_EQ(readingFromLogindSession({true, true, "active"}), (ns::SessionStateReading{true, true, std::nullopt}));
    // Closing overrides the active flag; without the flag the state decides.
    EXPECT_EQ(readingFromLogindSession({false, true, "closing"}).sessionActive, false);
    // With no active flag, the state online means a session that exists but is not in front, so
    // active becomes false while the lock stays unknown.
    EXPECT_EQ(readingFromLogindSession({std::nullopt, std::nullopt, "online"}),
              (ns::SessionStateReading{std::nullopt, false, std::nullopt}));
    EXPECT_EQ(readingFromLogindSession({}), ns::SessionStateReading{});

    // The id becomes a file name under the sessions folder, so only letters and digits pass; a
    // slash, dot, space or newline is refused, and so is an empty id.
    for (const char* id : {"1", "c7", "A9z"})
        EXPECT_TRUE(isSessionId(id)) << id;
    for (const char* id : {"", "../etc", "a/b", "c 1", "x\n"})
        EXPECT_FALSE(isSessionId(id)) << id;
    // Length is bounded as well: 65 characters are refused even though each one is allowed.
    EXPECT_FALSE(isSessionId(std::string(65, 'a')));
}

namespace {

// The parent folders are made first because ofstream does not create them. The stream is a
// temporary, closed at the end of its statement, so a read straight afterwards sees the text.
// Writing to the same path again replaces the contents.
void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

} // namespace

TEST(SystemSessionStateBackendTest, ReadsTheSessionFileAndTheConnectorsAndSaysWhatItCannotRead)
{
    testsupport::TempFolder root;
    ns::SystemSessionStateBackend::Places places;
    places.sessionsDir = root / "sessions";
    places.connectorsDir = root / "drm";
    places.sessionId = "c7";
    // Without the bus there is no source for the screen lock, so it must read as unknown, while
    // the session and the displays still come from the fixture files.
    places.useBus = false;
    writeFile(root / "sessions/c7", "UID=1000\nSTATE=online\nACTIVE=0\n");
    // This second session is active, unlike c7, so reading the wrong file would change the result.
    // The loop at the end tries to reach it by a path.
    writeFile(root / "sessions/c8", "ACTIVE=1\n");
    writeFile(root / "drm/card0/dev", "226:0\n");  // a card, not a connector
    writeFile(root / "drm/card0-HDMI-A-1/status", "connected\n");
    writeFile(root / "drm/card0-HDMI-A-1/dpms", "Off\n");
    writeFile(root / "drm/card0-DP-1/status", "disconnected\n");
    writeFile(root / "drm/card0-DP-1/dpms", "On\n");

    ns::SystemSessionStateBackend backend(places);
    // The lock is unknown, c7 says ACTIVE=0, and the one connected display is Off. The DP
    // connector is On but disconnected, so it does not keep the displays awake.
    EXPECT_EQ(backend.read(), (ns::SessionStateReading{std::nullopt, false, true}));
    const std::string said = backend.describe();
    EXPECT_NE(said.find("screen lock unknown (the system bus is not used), kept as scripted"), std::string::npos)
        << said;
    EXPECT_NE(said.find("session from " + root / "sessions/c7"), std::string::npos) << said;
    EXPECT_NE(said.find("display sleep from"), std::string::npos) << said;

    // The same backend object is asked again after the file changes, so read must go back to the
    // files each time and not keep its first answer.
    writeFile(root / "drm/card0-HDMI-A-1/dpms", "On\n");
    EXPECT_EQ(backend.read().displaysAsleep, false);

    // A session id that would leave the folder is not read; missing places
    // are unknown, and said so.
    for (const char* id : {"../sessions/c8", "nosuch"}) {
        // Joined to the sessions folder, ../sessions/c8 would lead back to the real file c8 and
        // report an active session. An entirely unknown reading shows that it was not opened.
        places.sessionId = id;
        places.connectorsDir = root / "none";
        ns::SystemSessionStateBackend other(places);
        EXPECT_EQ(other.read(), ns::SessionStateReading{}) << id;
        EXPECT_NE(other.describe().find("display sleep unknown"), std::string::npos);
    }
}

namespace {

// A machine whose state the test sets; read from the watcher's thread.
class FakeSessionBackend : public ns::SessionStateBackend {
public:
    // The watcher calls this on its own thread while the test may be in set, so the reading is
    // copied out under the lock. The count lets the test see that polling took place.
    ns::SessionStateReading read() override
    {
        std::lock_guard lock(mutex);
        ++reads;
        return reading;
    }
    std::string describe() override { return "fake machine"; }
    void set(ns::SessionStateReading now)
    {
        std::lock_guard lock(mutex);
        reading = now;
    }
    // Guards reading only. The counter is atomic because the test loads it without taking the
    // lock.
    std::mutex mutex;
    ns::SessionStateReading reading;
    std::atomic<int> reads{0};
};

} // namespace

// The state remembers the machine's last reading and acts on differences from it, not on
// differences from its own current value. That is what lets a scripted value survive repeated
// identical readings.
TEST_F(SystemStateTest, TheMachinesChangesReachTheStateWhileScriptedChangesHoldUntilTheNext)
{
    std::vector<std::string> heard;
    auto token = ns::workspaceNotificationCenter().addObserverForName(
        "", nullptr, [&heard](const ns::Notification& n) { heard.push_back(n.name()); });
    auto& state = ns::SystemState::shared();
    auto machine = std::make_shared<FakeSessionBackend>();
    // Unlocked, active and awake match the state's starting values, so installing the backend
    // causes no notification.
    machine->set({false, true, false});
    state.setSessionBackend(machine);  // the first reading, at once
    EXPECT_TRUE(heard.empty()) << "nothing changed";

    // Asleep on the machine: told. Scripted awake: holds while the machine
    // stays asleep, until the machine wakes and sleeps again.
    state.applySessionReading({false, true, true});
    state.setDisplaysAsleep(false);
    // The machine reports the same as last time, so nothing is applied and the scripted wake
    // stands.
    state.applySessionReading({false, true, true});
    EXPECT_FALSE(state.areDisplaysAsleep());
    // The machine's own wake changes nothing visible, as the state is already awake, but it moves
    // the remembered reading on. Without this step the next asleep reading would again count as
    // unchanged.
    state.applySessionReading({false, true, false});
    state.applySessionReading({false, true, true});
    EXPECT_TRUE(state.areDisplaysAsleep());
    // An unknown value leaves the scripted one.
    state.setSessionActive(false);
    state.applySessionReading({false, std::nullopt, true});
    EXPECT_FALSE(state.isSessionActive());
    // The sleeps come from the first and the last asleep readings, the wake and the resignation
    // from the scripted calls. The repeated reading, the machine's wake and the unknown session
    // value add nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"NSWorkspaceScreensDidSleepNotification",
                                               "NSWorkspaceScreensDidWakeNotification",
                                               "NSWorkspaceScreensDidSleepNotification",
                                               "NSWorkspaceSessionDidResignActiveNotification"}));

    // The watcher reads the machine at its interval and hands changes to
    // the main loop.
    state.setSessionPollInterval(0.01);
    ASSERT_TRUE(state.startWatchingHost());
    machine->set({true, true, true});
    // Waits at least 5 ms a turn for up to 500 turns, about 2.5 seconds, and stops as soon as the
    // lock arrives. The main loop has to be run here because the watcher's thread only hands the
    // change over; it is applied on a pass of the loop.
    for (int i = 0; i < 500 && !state.isScreenLocked(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ns::RunLoop::main().runUntilIdle();
    }
    state.stopWatchingHost();
    EXPECT_TRUE(state.isScreenLocked());
    // One read came from installing the backend, so more than one proves that the watcher polled
    // it too.
    EXPECT_GT(machine->reads.load(), 1);
    // The state is shared by the whole process, so the fake machine and the scripted values must
    // not carry over into later tests.
    state.resetForTesting();
}

} // namespace
