// The host prints the window tree from the text each window kept: the demo,
// played with every dump checked against one made afresh, prints exactly
// what a full redraw would.
#include "HostTestFixture.h"

#include "ScenarioRunner.h"

#include "ns/Application.h"
#include "ns/WindowTreeDump.h"

namespace hosttest {
namespace {

class WindowTreePrintTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ns::Application::resetForTesting();
        ns::setWindowTreeDumpCheckingForTesting(true);
    }
    void TearDown() override
    {
        runner_.reset();
        HostTest::TearDown();
        ns::setWindowTreeDumpCheckingForTesting(false);
        ns::Application::resetForTesting();
    }

    std::optional<host::ScenarioRunner> runner_;
};

TEST_F(WindowTreePrintTest, TheDemoPrintsWhatAFreshDumpReadsAtEveryPass)
{
    std::vector<std::string> lines;
    std::string error;
    host::HostOptions defaults;
    ASSERT_TRUE(host::parseHostOptions({}, defaults, error));
    ASSERT_TRUE(host::ScenarioRunner::readFile(defaults.scenarioPath, lines, error)) << error;
    ASSERT_TRUE(app().start(defaults, error)) << error;
    runner_.emplace(app(), out_);
    runner_->setVerbose(true);
    ASSERT_TRUE(runner_->run(lines, defaults.scenarioPath)) << out_.str();
    EXPECT_EQ(ns::takeWindowTreeDumpMismatchesForTesting(), std::vector<std::string>());
    // The last printout is the tree as it stands.
    const std::string out = out_.str();
    const size_t last = out.rfind("--- windows ---\n");
    ASSERT_NE(last, std::string::npos);
    const std::string tree = ns::dumpWindowTreeUncached();
    EXPECT_EQ(out.compare(last + 16, tree.size(), tree), 0) << out.substr(last);
}

} // namespace
} // namespace hosttest
