// The host's life cycle around the real module: the four host messages in
// order, the binding they cause in the simulated core, and a clean shutdown.
#include "HostTestFixture.h"

#include "core/AppSinkRecords.h"
#include "core/ICVPTAppSink.h"

#include "support/TempFolder.h"

#include "core/MainboardMessages.h"
#include "ns/Bundle.h"
#include "ns/Perform.h"
#include "rnx/ArchiveTree.h"

namespace hosttest {
namespace {

using HostAppTest = HostTest;

std::vector<std::string> lineWith(const std::string& text, const std::string& needle)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(needle) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

TEST_F(HostAppTest, StartSendsRegistryThenAfterInitAndTheModuleBindsTheCore)
{
    std::string error;
    ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
    EXPECT_EQ(lineWith(output(), " <- "), (std::vector<std::string>{
                                              "host: com.Corvane.module.PTUI <- notifyClientRegistry: 0",
                                              "host: com.Corvane.module.PTUI <- notifyAfterInit: 0",
                                          }));
    // The module object is registered with the service under its name.
    Rnx::IRnxMQModule* registered = Rnx::CRnxMQServiceImp::GetImp()->GetModule("com.Corvane.module.PTUI");
    ASSERT_EQ(registered, app().loader().modules().at(0).client);
    // The module bound both core interfaces and started its idle passes.
    simcore::SimCore& core = app().core();
    EXPECT_NE(core.appSink(), nullptr);
    EXPECT_NE(core.deviceUI(), nullptr);
    runFor(0.3);
    EXPECT_EQ(core.recorder().count("ICVPTAppAPI", 1, 114), 3u);
    // Both messages' schemas were registered by the module.
    auto* archive = Rnx::Archive::CRnxArchiveServiceImp::GetImp();
    EXPECT_EQ(archive->CountPackageTrees(CCVMBMessage_NotifyClientRegistry::kMessageName), 1u);
    EXPECT_EQ(archive->CountPackageTrees(CCVMBMessage_NotifyAfterInit::kMessageName), 1u);
}

TEST_F(HostAppTest, AStringKeyWithoutTextIsLoggedOnceWhileRunning)
{
    std::string error;
    ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
    auto bundle = ns::Bundle::mainBundle();
    EXPECT_EQ(bundle->localizedString("OK"), "OK");
    EXPECT_EQ(bundle->localizedString("LN_No_Such_Text"), "LN_No_Such_Text");
    EXPECT_EQ(bundle->localizedString("LN_No_Such_Text"), "LN_No_Such_Text");
    EXPECT_EQ(bundle->localizedString("LN_No_Such_Text", "A fallback"), "A fallback");
    EXPECT_EQ(lineWith(output(), "no text for"),
              (std::vector<std::string>{"host: no text for string key \"LN_No_Such_Text\" in table Localizable"}));
    app().shutdown();
    out_.str("");
    bundle->localizedString("LN_After_Shutdown");
    EXPECT_EQ(output(), "");
}

TEST_F(HostAppTest, ShutdownSendsBeforeTermStopsTheUIUnregistersAndTerminates)
{
    std::string error;
    ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
    out_.str("");
    app().shutdown();
    EXPECT_EQ(output(), "host: com.Corvane.module.PTUI <- notifyBeforeTerm: 0\n"
                        "host: com.Corvane.module.PTUI stop UI: 1\n"
                        "host: com.Corvane.module.PTUI <- notifyClientUnregistry: 0\n"
                        "host: TermModule: -1\n");
    EXPECT_EQ(app().termResults(), std::vector<int>{-1});
    EXPECT_FALSE(app().isRunning());
    EXPECT_TRUE(app().loader().modules().empty());
    EXPECT_EQ(Rnx::CRnxMQServiceImp::GetImp()->GetModule("com.Corvane.module.PTUI"), nullptr);
    // The module took its sinks back before it went, and the core is detached.
    EXPECT_EQ(app().core().appSink(), nullptr);
    EXPECT_EQ(app().core().deviceUI(), nullptr);
    EXPECT_FALSE(app().core().isAttached());
    // Nothing of the module is left on the run loop.
    const size_t calls = app().core().recorder().calls().size();
    runFor(1);
    EXPECT_EQ(app().core().recorder().calls().size(), calls);
    // A second shutdown does nothing.
    out_.str("");
    app().shutdown();
    EXPECT_EQ(output(), "");
}

TEST_F(HostAppTest, AModuleUnloadedWhileItsUIHadWorkPendingExitsCleanly)
{
    // Either the host stops the UI first, or the module goes without that.
    for (bool stopsUI : {true, false}) {
        SCOPED_TRACE(stopsUI ? "shutdown" : "unloaded without stopping the UI");
        std::string error;
        ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
        ASSERT_NE(app().core().appSink(), nullptr);
        // A feedback request shows its window after a delay: a perform of the
        // module's loader is pending when the module goes.
        IPCKeyValue_s feedback{"com.kelo.ipc.conf.event.sendmarlolikefeedback", "audio echo"};
        app().core().appSink()->OnIPCEvent(11, 0, &feedback);
        ASSERT_GT(ns::pendingPerformCount(), 0u);
        if (!stopsUI) {
            app().sendToAll(host::HostMessage::BeforeTerm);
            app().sendToAll(host::HostMessage::ClientUnregistry);
            app().loader().unloadAll();
        }
        app().shutdown();
        EXPECT_EQ(ns::pendingPerformCount(), 0u);
        // Nothing pending may still hold the module's objects or code: running
        // and emptying the loop after the unload must not reach into it.
        EXPECT_TRUE(loop().runUntilIdle());
        runFor(60);
        loop().resetForTesting();
    }
}

TEST_F(HostAppTest, HostMessagesAreRealEncodedMessages)
{
    std::string error;
    ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
    Rnx::IRnxMessageQueueClient* client = app().loader().modules().at(0).client;
    for (auto message : {host::HostMessage::ClientRegistry, host::HostMessage::ClientUnregistry,
                         host::HostMessage::AfterInit, host::HostMessage::BeforeTerm}) {
        SCOPED_TRACE(host::HostApp::messageName(message));
        EXPECT_EQ(host::HostApp::send(client, message, "value"), 0);
    }
    EXPECT_EQ(host::HostApp::send(nullptr, host::HostMessage::AfterInit, "Corvane"), -1);
    EXPECT_EQ(app().sendToAll(host::HostMessage::BeforeTerm), std::vector<int>{0});
}

TEST_F(HostAppTest, StartFailsCleanlyWithoutAModule)
{
    testsupport::TempFolder empty;
    struct Case {
        const char* label;
        host::HostOptions options;
        const char* reason;
    };
    host::HostOptions emptyFolder;
    emptyFolder.modulesDir = empty.path();
    host::HostOptions missingModule;
    missingModule.modulePaths = {realModulePath(), empty / "missing.so"};
    const Case cases[] = {
        {"empty folder", emptyFolder, "no module found in"},
        {"one named module missing", missingModule, "missing.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_FALSE(app().start(c.options, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(app().isRunning());
        EXPECT_TRUE(app().loader().modules().empty());
        EXPECT_FALSE(app().core().isAttached());
        EXPECT_EQ(Rnx::CRnxMQServiceImp::GetImp()->GetModule("com.keloapp.module.DARav"), nullptr);
    }
}

TEST_F(HostAppTest, StartFailsWhenTheCoreNamesAreTaken)
{
    Rnx::CRnxMQModule squatter("com.keloapp.module.DARav");
    ASSERT_TRUE(Rnx::CRnxMQServiceImp::GetImp()->RegisterModule("com.keloapp.module.DARav", &squatter));
    std::string error;
    EXPECT_FALSE(app().start(realModuleOptions(), error));
    EXPECT_NE(error.find("simulated core"), std::string::npos);
    EXPECT_TRUE(app().loader().modules().empty());
    Rnx::CRnxMQServiceImp::GetImp()->UnregisterModule("com.keloapp.module.DARav");
}

} // namespace
} // namespace hosttest
