// Unloading a module leaves nothing of it in the platform's singletons: after
// each TermModule, while the module's code is still mapped, nothing the
// singletons hold has a type defined in that module. What stayed would be
// released later (at the latest at exit) through code that is gone. The
// host's own check names what a module left and keeps it mapped.
#include "HostTestFixture.h"

#include "ScenarioRunner.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Application.h"
#include "ns/HeldObjects.h"
#include "ns/RunLoop.h"
#include "ns/UserNotificationCenter.h"
#include "support/TestPaths.h"

#include <dlfcn.h>
#include <map>

namespace hosttest {
namespace {

class ModuleUnloadTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ns::Application::resetForTesting();
    }
    void TearDown() override
    {
        HostTest::TearDown();
        ns::UserNotificationCenter::defaultUserNotificationCenter().resetForTesting();
        ns::Application::resetForTesting();
    }
};

TEST_F(ModuleUnloadTest, NothingOfAnUnloadedModuleStaysInThePlatform)
{
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions({}, options, error)) << error;
    ASSERT_TRUE(app().start(options, error)) << error;
    ASSERT_EQ(app().loader().modules().size(), 2u);
    {
        host::ScenarioRunner runner(app(), out_);
        // Signed in, the meeting UI built, a declined call shown as a user
        // notification, and signed out again.
        const std::vector<std::string> steps = {
            "wait 0.5",        "show-ui 0 1",    "core meeting-ui", "core im-event 1 buddy",
            "core app-event 22 1", "core im-event 11 invitation:bob:123", "wait 0.1", "core app-event 24 1",
            "wait 0.1",        "core signed-out", "wait 0.1",
        };
        ASSERT_TRUE(runner.run(steps, "unload")) << out_.str();
    }
    ASSERT_FALSE(ns::UserNotificationCenter::defaultUserNotificationCenter().deliveredNotifications().empty())
        << "the scenario no longer shows a notification; it tests less than it says";

    std::map<std::string, std::vector<std::string>> leftovers;
    app().loader().setAfterTermHook([&](const host::LoadedModule& module) {
        const void* entry = ::dlsym(module.handle, "TermModule");
        ASSERT_NE(entry, nullptr);
        leftovers[module.path] = ns::HeldObjects::inImageOf(entry, [](const ns::HeldObjects::Visitor& visitor) {
            KLUIInterfaceBridge::sharedBridge()->visitHeld(visitor);
        });
    });
    app().shutdown();
    ASSERT_EQ(leftovers.size(), 2u);
    for (const auto& [path, held] : leftovers) {
        std::string list;
        for (const auto& line : held)
            list += "\n  " + line;
        EXPECT_TRUE(held.empty()) << path << " left behind:" << list;
    }
}

// Roster ready resets the HUD manager, which starts its 60-second quiet
// timer; the module must take it back at TermModule, and the main run loop
// must run on past that minute once the modules are gone.
TEST_F(ModuleUnloadTest, TheHUDQuietTimerOfRosterReadyGoesWithTheModule)
{
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions({}, options, error)) << error;
    ASSERT_TRUE(app().start(options, error)) << error;
    {
        host::ScenarioRunner runner(app(), out_);
        ASSERT_TRUE(runner.run({"wait 0.3", "core app-event 10 0", "wait 0.1"}, "roster ready")) << out_.str();
    }
    app().loader().setHeldCheck(true);
    app().shutdown();
    for (const auto& left : app().loader().leftBehind()) {
        std::string list;
        for (const auto& holder : left.holders)
            list += "\n  " + holder;
        ADD_FAILURE() << left.path << " left behind:" << list;
    }
    EXPECT_TRUE(app().leftNothingBehind());
    ns::RunLoop::main().runFor(61);
}

// The check itself: a module that leaves a timer and an observer is named
// with both, and stays mapped so that nothing calls into unmapped code.
TEST_F(ModuleUnloadTest, AModuleThatLeavesThingsBehindIsNamedAndStaysLoaded)
{
    host::HostOptions options = realModuleOptions();
    options.modulePaths = {testpaths::leakyModule()};
    std::string error;
    ASSERT_TRUE(app().start(options, error)) << error;
    app().loader().setHeldCheck(true);
    app().shutdown();
    ASSERT_FALSE(app().leftNothingBehind());
    ASSERT_EQ(app().loader().leftBehind().size(), 1u);
    const auto& left = app().loader().leftBehind().front();
    EXPECT_EQ(left.path, testpaths::leakyModule());
    const std::vector<std::string> expected = {
        "default notification centre: observer of \"LeakyModuleNotification\" (its handler)",
        "run loop: timer's block",
    };
    EXPECT_EQ(left.holders, expected);
    EXPECT_NE(output().find("left behind after TermModule:\n  default notification centre"), std::string::npos)
        << output();
    void* still = ::dlopen(testpaths::leakyModule(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr);
    if (still)
        ::dlclose(still);
    // What it left runs in code that is still there.
    ns::RunLoop::main().runFor(61);
}

} // namespace
} // namespace hosttest
