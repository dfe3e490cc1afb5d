// The host's command line.
#include "HostOptions.h"

#include <gtest/gtest.h>

namespace {

// An empty argument list is a valid command line: parsing succeeds and the fields hold the
// defaults.
TEST(HostOptionsTest, Defaults)
{
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions({}, options, error));
    EXPECT_FALSE(options.modulesDir.empty());
    EXPECT_TRUE(options.modulePaths.empty());
    // Only the file name is looked for, so the folder in front of it may differ between checkouts.
    EXPECT_NE(options.scenarioPath.find("demo.txt"), std::string::npos);
    EXPECT_FALSE(options.interactive);
    EXPECT_FALSE(options.keepGoing);
    EXPECT_FALSE(options.help);
}

// One options object goes through all the calls, so an EXPECT_FALSE just before a call shows the
// flag was still off, and the EXPECT_TRUE after it is owed to that call.
TEST(HostOptionsTest, AcceptedForms)
{
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions(
        {"--modules", "/m", "--module", "a.so", "--module", "b.so", "--scenario", "s.txt"}, options, error));
    EXPECT_EQ(options.modulesDir, "/m");
    // A repeated --module adds to the list in the order given, and --modules beside it is accepted
    // too.
    EXPECT_EQ(options.modulePaths, (std::vector<std::string>{"a.so", "b.so"}));
    EXPECT_EQ(options.scenarioPath, "s.txt");
    EXPECT_FALSE(options.keepGoing);
    ASSERT_TRUE(host::parseHostOptions({"--scenario", "s.txt", "--keep-going"}, options, error));
    EXPECT_TRUE(options.keepGoing);
    EXPECT_FALSE(options.silentCore);
    ASSERT_TRUE(host::parseHostOptions({"--silent-core"}, options, error));
    EXPECT_TRUE(options.silentCore);
    EXPECT_FALSE(options.systemHID);
    // Earlier calls named a scenario, yet --interactive is accepted here: the two exclude each
    // other only within one command line.
    ASSERT_TRUE(host::parseHostOptions({"--interactive", "--pictures", "shots", "--system-hid"}, options, error));
    EXPECT_TRUE(options.interactive);
    EXPECT_TRUE(options.systemHID);
    EXPECT_EQ(options.picturesDir, "shots");
    EXPECT_FALSE(options.verbose);
    ASSERT_TRUE(host::parseHostOptions({"--scenario", "s.txt", "--verbose"}, options, error));
    EXPECT_TRUE(options.verbose);
    ASSERT_TRUE(host::parseHostOptions({"-v"}, options, error));
    EXPECT_TRUE(options.verbose);
    EXPECT_FALSE(options.live);
    ASSERT_TRUE(host::parseHostOptions({"--live", "--interactive"}, options, error));
    EXPECT_TRUE(options.live);
    // The usage is searched for literal text, so rewording an option or step there means changing
    // these lines too.
    EXPECT_NE(host::hostUsage().find("--live"), std::string::npos);
    EXPECT_NE(host::hostUsage().find("where WINDOW TARGET"), std::string::npos);
    // Asking for help is a successful parse; the caller learns of it from the flag alone.
    ASSERT_TRUE(host::parseHostOptions({"-h"}, options, error));
    EXPECT_TRUE(options.help);
    // The usage lists the steps too.
    EXPECT_NE(host::hostUsage().find("  expect WINDOW TARGET|- PROPERTY VALUE"), std::string::npos);
    EXPECT_NE(host::hostUsage().find("--keep-going"), std::string::npos);
    EXPECT_NE(host::hostUsage().find("--silent-core"), std::string::npos);
    EXPECT_NE(host::hostUsage().find("auto-answers on|off"), std::string::npos);
    EXPECT_NE(host::hostUsage().find("answer INTERFACE BASE SLOT VALUE"), std::string::npos);
    // And where a step's relative paths are found.
    EXPECT_NE(host::hostUsage().find("found beside the scenario file, or in the\ncurrent folder for --interactive"),
              std::string::npos);
}

TEST(HostOptionsTest, Rejected)
{
    struct Case {
        std::vector<std::string> arguments;
        // The whole error text, compared for equality, and also the trace label of a failing row.
        const char* reason;
    };
    // "--verbosity" begins with the accepted "--verbose", so this row shows that names are matched
    // whole. In the last row both options are fine alone, and only their combination is refused.
    const Case cases[] = {
        {{"--verbosity"}, "unknown option --verbosity"},
        {{"--modules"}, "option --modules needs a value"},
        {{"--module"}, "option --module needs a value"},
        {{"--scenario"}, "option --scenario needs a value"},
        {{"--pictures"}, "option --pictures needs a value"},
        {{"demo.txt"}, "unexpected argument demo.txt"},
        {{"--scenario", "s.txt", "--interactive"}, "--scenario and --interactive exclude each other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        host::HostOptions options;
        // A marker unlike the default: if a failing parse reset the options before returning, the
        // last check of the loop would see it gone.
        options.modulesDir = "unchanged";
        std::string error;
        EXPECT_FALSE(host::parseHostOptions(c.arguments, options, error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(options.modulesDir, "unchanged");
    }
}

} // namespace
