// Scenario steps against the host with the real module, in virtual time.
#include "HostTestFixture.h"

#include "ScenarioRunner.h"

#include "hid/HIDManager.h"
#include "hid/SimulatedHIDBackend.h"
#include "ns/Application.h"
#include "ns/Window.h"

namespace hosttest {
namespace {

class ScenarioRunnerTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ns::Application::resetForTesting();
        std::string error;
        ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
        out_.str("");
        runner_.emplace(app(), out_);
    }
    void TearDown() override
    {
        runner_.reset();
        HostTest::TearDown();
        ns::Application::resetForTesting();
    }

    bool step(const std::string& line)
    {
        error_.clear();
        return runner_->runStep(line, error_);
    }

    std::optional<host::ScenarioRunner> runner_;
    std::string error_;
};

TEST_F(ScenarioRunnerTest, BadStepsAreRejectedWithAReason)
{
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"jump", "unknown step jump"},
        {"wait", "expected \"wait SECONDS\""},
        {"wait soon", "wait takes a number of seconds from 0 to 3600, not soon"},
        {"wait -1", "wait takes a number of seconds from 0 to 3600, not -1"},
        {"wait 1e9", "wait takes a number of seconds from 0 to 3600, not 1e9"},
        {"wait nan", "wait takes a number of seconds from 0 to 3600, not nan"},
        {"wait 1 2", "expected \"wait SECONDS\""},
        {"dump now", "expected \"dump\""},
        {"message", "expected \"message registry|unregistry|after-init|before-term\""},
        {"message hello", "no host message hello"},
        {"show-ui 1", "expected \"show-ui WHAT TYPE\""},
        {"show-ui -1 2", "show-ui takes an unsigned and a signed 32-bit number"},
        {"show-ui 0 x", "show-ui takes an unsigned and a signed 32-bit number"},
        {"show-ui 0 4294967296", "show-ui takes an unsigned and a signed 32-bit number"},
        {"core", "expected \"core EVENT [ARGUMENT...]\""},
        {"core sign-in", "the simulated core has no event \"sign-in\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(step(c.line));
        EXPECT_EQ(error_, c.reason);
    }
}

TEST_F(ScenarioRunnerTest, StepsDriveTheHostAndTheModule)
{
    EXPECT_TRUE(step(""));
    EXPECT_TRUE(step("   # a comment"));
    EXPECT_TRUE(step("echo  hello   there"));
    EXPECT_TRUE(step("calls"));
    EXPECT_TRUE(step("wait 0.25"));
    EXPECT_TRUE(step("calls"));
    EXPECT_TRUE(step("calls"));
    EXPECT_TRUE(step("show-ui 0 2"));
    EXPECT_TRUE(step("show-ui 0 1"));
    EXPECT_TRUE(step("message before-term"));
    // The window tree is printed after the first step, then only on changes:
    // the sign-in window shown at start, then the main window once the
    // simulated core signed its demo account in on the first pass.
    const std::string out = out_.str();
    const std::string start = "hello   there\n--- windows ---\nWindow #";
    EXPECT_EQ(out.compare(0, start.size(), start), 0) << out;
    const size_t signInWindow = out.find(" KLLoginWindow ");
    const size_t mainWindow = out.find(" KLMasterWindow ");
    EXPECT_LT(signInWindow, out.find("core: "));
    EXPECT_LT(out.find("LoginKeloWithLocalToken"), mainWindow);
    EXPECT_NE(mainWindow, std::string::npos);
    const std::string calls =
        "core: com.keloapp.module.DARav slot 7 QueryInterface(\"keloapp.class.ICVPTAppAPI\")\n"
        "core: ICVPTAppAPI base 1 slot 8 RegisterAppSink(<ICVPTAppSink>)\n"
        "core: com.keloapp.module.ConfApp slot 7 QueryInterface(\"keloapp.class.IRnxConfMgrAPI\")\n"
        "core: IRnxConfMgrAPI slot 20 RegisterDeviceUI(<IRnxDeviceUIAPI>)\n"
        "core: ICVPTAppAPI base 1 slot 34 GetDomainObject()\n"
        "core: ICVPTDomainObject slot 4 SetChinaLocale(0)\n"
        "core: ICVPTAppAPI base 1 slot 70 IsPTJoinByWeb()\n"
        "core: ICVPTAppAPI base 1 slot 67 NeedDoAutoLogin()\n"
        "core: ICVPTAppAPI base 1 slot 72 GetPTLoginType()\n"
        "core: ICVPTAppAPI base 1 slot 84 LoginKeloWithLocalToken()\n"
        "core: ICVPTAppAPI base 1 slot 171 SetLanguageID(\"en-US\")\n"
        "--- windows ---\n";
    EXPECT_NE(out.find(calls), std::string::npos) << out;
    const std::string end = "core: ICVPTAppAPI base 1 slot 114 EnergizeIdleProcess() (x2)\n"
                            "core: no new calls\n"
                            "host: com.Corvane.module.PTUI show UI (what 0, type 2): 1\n"
                            "host: com.Corvane.module.PTUI show UI (what 0, type 1): 0\n"
                            "host: com.Corvane.module.PTUI <- notifyBeforeTerm: 0\n";
    ASSERT_GE(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end) << out;
    EXPECT_FALSE(runner_->quitRequested());
    EXPECT_TRUE(step("quit"));
    EXPECT_TRUE(runner_->quitRequested());
}

// What tests/scenarios/headset-hid.txt does with today's steps: the core's
// "hid" events plug a headset into the platform's HID devices and press its
// buttons, as a HID manager of the process sees them.
TEST_F(ScenarioRunnerTest, CoreHidStepsPlugAHeadsetAndSendItsReports)
{
    auto manager = hid::Manager::create();
    manager->setDeviceMatching({{hid::kVendorIDKey, 0x0B0E}});
    std::vector<std::string> seen;
    manager->registerDeviceMatchingCallback([&](hid::IOReturn, hid::Device& device) {
        seen.push_back("plugged " + device.info().product + " usage page " +
                       std::to_string(device.property(hid::kPrimaryUsagePageKey).toUInt64()));
    });
    manager->registerInputReportCallback(
        [&](hid::IOReturn, hid::Device&, hid::ReportType, uint32_t id, const std::vector<uint8_t>& report) {
            seen.push_back("report " + std::to_string(id) + " of " + std::to_string(report.size()) + " bytes");
        });
    manager->scheduleWithRunLoop();
    ASSERT_EQ(manager->open(), hid::IOReturn::Success);

    EXPECT_TRUE(step("core hid plug 0x0B0E 0x0410 \"Jabra SPEAK 810\"")) << error_;
    EXPECT_TRUE(step("wait 0.1"));
    EXPECT_TRUE(step("core hid report 1 02 01 00")) << error_;
    EXPECT_TRUE(step("wait 0.1"));
    EXPECT_EQ(seen, (std::vector<std::string>{"plugged Jabra SPEAK 810 usage page 11", "report 2 of 3 bytes"}));

    EXPECT_FALSE(step("core hid report 7 02 01 00"));
    EXPECT_NE(error_.find("no HID device 7"), std::string::npos) << error_;
    EXPECT_TRUE(step("core hid unplug 1")) << error_;
    EXPECT_TRUE(hid::Manager::simulated()->devices().empty());
}

TEST_F(ScenarioRunnerTest, PrintsTheWindowTreeWhenItChanges)
{
    ns::Ref<ns::Window> window;
    app().core().addEvent("open-window", [&window](simcore::SimCore&, const std::vector<std::string>&, std::string&) {
        window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
        window->setTitle("Sign In");
        window->orderFront();
        return true;
    });
    ASSERT_TRUE(runner_->run({"echo start", "wait 0.1", "core open-window", "wait 0.1", "dump"}, "test"));
    const std::string out = out_.str();
    // At the start (the sign-in window, then the main window once the demo
    // account signed in), once when the window appeared, once asked for.
    EXPECT_EQ(out.find("--- windows ---\nWindow #"), 0u);
    const size_t opened = out.find("\"Sign In\"");
    ASSERT_NE(opened, std::string::npos);
    EXPECT_NE(out.find("\"Sign In\"", opened + 1), std::string::npos);
    size_t headers = 0;
    for (size_t at = out.find("--- windows ---"); at != std::string::npos; at = out.find("--- windows ---", at + 1))
        ++headers;
    EXPECT_EQ(headers, 4u);
    window->close();
}

TEST_F(ScenarioRunnerTest, AFileStopsAtItsFirstFailingStepWithItsLine)
{
    EXPECT_FALSE(runner_->run({"echo one", "bogus", "echo never"}, "demo.txt"));
    EXPECT_NE(out_.str().find("demo.txt:2: unknown step bogus"), std::string::npos);
    EXPECT_EQ(out_.str().find("never"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, InteractiveInputReportsFailuresAndGoesOnUntilQuit)
{
    std::istringstream in("echo a\nbogus\necho b\nquit\necho after\n");
    EXPECT_FALSE(runner_->runInteractive(in));
    const std::string out = out_.str();
    EXPECT_NE(out.find("a\nerror: unknown step bogus\nb\n"), std::string::npos);
    EXPECT_EQ(out.find("after"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, TheDemoScenarioPlaysThrough)
{
    std::vector<std::string> lines;
    std::string error;
    host::HostOptions defaults;
    ASSERT_TRUE(host::parseHostOptions({}, defaults, error));
    ASSERT_TRUE(host::ScenarioRunner::readFile(defaults.scenarioPath, lines, error)) << error;
    // The demo runs as the main job does: every module of the modules folder.
    runner_.reset();
    app().shutdown();
    ASSERT_TRUE(app().start(defaults, error)) << error;
    ASSERT_EQ(app().loader().modules().size(), 2u);
    runner_.emplace(app(), out_);
    EXPECT_TRUE(runner_->run(lines, defaults.scenarioPath)) << out_.str();
    // The meeting the core starts shows its window at its first-run frame.
    EXPECT_NE(out_.str().find("KXConfMainWindow \"Corvane\" frame={{160, 113}, {1120, 762}} level=0 key main"),
              std::string::npos)
        << out_.str();
    EXPECT_FALSE(host::ScenarioRunner::readFile("/nonexistent/scenario.txt", lines, error));
    EXPECT_EQ(error, "cannot read the scenario /nonexistent/scenario.txt");
    // A folder is no scenario, though it opens as a stream.
    EXPECT_FALSE(host::ScenarioRunner::readFile("/", lines, error));
    EXPECT_EQ(error, "cannot read the scenario /: it is a folder");
}

} // namespace
} // namespace hosttest
