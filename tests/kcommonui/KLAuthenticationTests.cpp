// The administrator-rights operations: each is refused as not permitted
// here, with the reason, and changes nothing; looking a process up by name
// needs no rights and reads the process table.
#include "KCommonUI/KLAuthentication.h"

#include "ns/ProcessTable.h"
#include "ns/RunLoop.h"
#include "ns/SimulatedProcessTableBackend.h"

#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace klauthentication_tests {

// Runs the operations of the shared KLAuthentication object and reads the outcome from three
// places: the return value, lastError() and, for signals, a delegate. This listener stores the
// results it is given, so a test can tell "not yet called" from "called with a refusal". Delegate
// results arrive through the main run loop, so a test must run the loop before it looks at them.
// Process lookups are fed from the simulated process table.
class Listener : public ns::Object, public KLAuthenticationDelegate {
public:
    void authenticationDidFinish(int result) override { results.push_back(result); }
    std::vector<int> results;
};

class KLAuthenticationTest : public testsupport::ProcessStateTest {
protected:
    // One shared instance serves all the tests, so a delegate or last error set on it belongs to
    // no single test.
    KLAuthentication* auth = KLAuthentication::sharedInstance();
};

TEST_F(KLAuthenticationTest, EveryPrivilegedOperationIsRefusedWithItsReasonAndChangesNothing)
{
    testsupport::TempFolder dir;
    const std::string file = dir / "installed";
    // The temporary stream closes at the end of this statement, so the file is on disk before any
    // operation tries to touch it.
    std::ofstream(file) << "kept";
    // The path operations return a bool and the others a code; the lambdas turn false into the
    // refusal code so that one loop can check both sorts.
    const struct {
        const char* what;
        std::function<int()> operation;
        const char* says;
    } cases[] = {
        {"remove", [&] { return auth->authRemovePath(file) ? 0 : kKLAuthenticationNotPermitted; }, "Removing "},
        {"copy", [&] { return auth->authCopyPath(file, dir / "copy") ? 0 : kKLAuthenticationNotPermitted; }, "Copying "},
        {"tool", [&] { return auth->authenticate("/usr/bin/true"); }, "Running /usr/bin/true as administrator"},
        {"command", [&] { return auth->executeCommandSynced("/bin/rm", {"-rf", file}); }, "Running /bin/rm"},
        {"script", [&] {
             std::string description;
             const int result = auth->runAppleScript("do shell script \"rm\"", &description);
             EXPECT_EQ(description, auth->lastError().message);
             return result;
         }, "Running a script"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.operation(), kKLAuthenticationNotPermitted) << c.what;
        EXPECT_EQ(auth->lastError().code, kKLAuthenticationNotPermitted) << c.what;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(auth->lastError().message.rfind(c.says, 0), 0u) << auth->lastError().message;
        EXPECT_NE(auth->lastError().message.find("needs an administrator's password: not permitted here"),
                  std::string::npos)
            << auth->lastError().message;
    }
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
}

TEST_F(KLAuthenticationTest, SignallingAProcessReportsTheRefusalToTheDelegateLater)
{
    auto listener = ns::make<Listener>();
    auth->setDelegate(listener.get());
    auth->killProcess("audiod", 3);
    EXPECT_TRUE(listener->results.empty()) << "the delegate hears it after the call";
    // The result must still reach the listener, so the receiver has to be settled when killProcess
    // is called, not when the loop runs.
    auth->setDelegate(nullptr);  // as callers clear it right after their one call
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->results, std::vector<int>{kKLAuthenticationNotPermitted});
    EXPECT_EQ(auth->lastError().message, "Sending signal 3 to audiod needs an administrator's password: not permitted here");

    // A delegate gone meanwhile hears nothing.
    auth->setDelegate(listener.get());
    // The listener is destroyed while its result is still pending; the loop must then run through
    // without calling it.
    auth->killProcess("audiod", 9);
    listener.reset();
    ns::RunLoop::main().runUntilIdle();
}

TEST_F(KLAuthenticationTest, AProcessIdComesFromTheProcessTable)
{
    auto* sim = ns::ProcessTable::shared().simulated();
    // An assertion that stops the test, because the pointer is used on the next lines.
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(sim->addProcess({812, 1, "audiod", "/usr/sbin/audiod", {}, 501, ""}));
    ASSERT_TRUE(sim->addProcess({640, 1, "audiod", "/usr/sbin/audiod", {}, 501, ""}));
    // Two processes share the name, and the lower id is expected although it was added second. The
    // lookup is case-sensitive, and 0 means no match.
    EXPECT_EQ(auth->getPID("audiod"), 640);
    EXPECT_EQ(auth->getPID("AudioD"), 0);
    EXPECT_EQ(auth->getPID(""), 0);
}

} // namespace klauthentication_tests
