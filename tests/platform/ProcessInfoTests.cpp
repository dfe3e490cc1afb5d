/*
 * Compares what the shared process-info object reports about the process, its user and its machine
 * with what the system calls say, and checks that values set by hand take over until they are
 * reset. Every test gets the same object from processInfo(), so a test that replaces the
 * arguments, the version or the sudden-termination count puts them back before it ends. A new test
 * that changes such a value has to do the same, or later ones see it.
 */
#include "ns/ProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

TEST(ProcessInfoTest, IdentityOfThisProcess)
{
    auto& info = ns::ProcessInfo::processInfo();
    auto args = info.arguments();
    ASSERT_FALSE(args.empty());
    // The test binary has to be called platform_tests; renaming it breaks this check and the
    // process name ones.
    EXPECT_NE(args[0].find("platform_tests"), std::string::npos) << args[0];
    EXPECT_EQ(info.processName(), "platform_tests");
    EXPECT_EQ(info.processIdentifier(), int(::getpid()));
    // The zeroed buffer and the byte held back below keep the name terminated even if it is cut
    // short.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(info.hostName(), host);

    info.setArguments({"/opt/app/bin/client", "--flag"});
    EXPECT_EQ(info.arguments(), (std::vector<std::string>{"/opt/app/bin/client", "--flag"}));
    EXPECT_EQ(info.processName(), "client");
    info.setProcessName("Client");
    EXPECT_EQ(info.processName(), "Client");
    // An empty name drops the one set by hand, and the name is again the last path component of
    // the first argument: /opt/app/bin/client gives client.
    info.setProcessName("");
    EXPECT_EQ(info.processName(), "client");
    info.setArguments(args);
    EXPECT_EQ(info.processName(), "platform_tests");
}

TEST(ProcessInfoTest, TheUserNameIsTheAccountsLoginName)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[16384];
    // getpwuid_r returns 0 for an account it does not find and leaves the result null, so both are
    // tested. For a user without an entry the expected name is empty.
    const bool known = ::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found;
    EXPECT_EQ(ns::ProcessInfo::processInfo().userName(), known ? std::string(found->pw_name) : std::string());
}

TEST(ProcessInfoTest, EnvironmentIsASnapshotOfTheCurrentOne)
{
    auto& info = ns::ProcessInfo::processInfo();
    ::setenv("CORVANE_PROCESS_INFO_TEST", "a=b c", 1);
    // The value itself holds an equals sign, so an entry has to be split at its first one only.
    auto env = info.environment();
    EXPECT_EQ(env["CORVANE_PROCESS_INFO_TEST"], "a=b c");
    ::unsetenv("CORVANE_PROCESS_INFO_TEST");
    EXPECT_EQ(info.environment().count("CORVANE_PROCESS_INFO_TEST"), 0u);
}

TEST(ProcessInfoTest, ParsesReleaseNumbers)
{
    struct Case {
        const char* release;
        ns::OperatingSystemVersion version;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", {6, 1, 0}},
        {"10.15.7", {10, 15, 7}},
        {"5.15", {5, 15, 0}},
        {"11", {11, 0, 0}},
        {"4.19.0.1", {4, 19, 0}},
        {"6.8-rc1", {6, 8, 0}},
        {"", {0, 0, 0}},
        {"unknown", {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ns::parseOperatingSystemVersion(c.release), c.version) << c.release;
}

TEST(ProcessInfoTest, VersionComesFromTheSystemAndCanBeReplaced)
{
    auto& info = ns::ProcessInfo::processInfo();
    struct utsname uts {};
    ::uname(&uts);
    auto system = ns::parseOperatingSystemVersion(uts.release);
    EXPECT_EQ(info.operatingSystemVersion(), system);
    std::string systemString = info.operatingSystemVersionString();
    EXPECT_NE(systemString.find(uts.release), std::string::npos) << systemString;

    info.setOperatingSystemVersion({10, 15, 7}, "Version 10.15.7");
    EXPECT_EQ(info.operatingSystemVersion(), (ns::OperatingSystemVersion{10, 15, 7}));
    EXPECT_EQ(info.operatingSystemVersionString(), "Version 10.15.7");
    struct Case {
        ns::OperatingSystemVersion asked;
        bool atLeast;
    };
    // Parts are compared from the left and the first difference decides: 10.9.9 is reached because
    // 15 is above 9, whatever the patch numbers are, while 10.15.8 fails on the patch alone.
    const Case cases[] = {
        {{10, 15, 7}, true}, {{10, 15, 0}, true}, {{10, 9, 9}, true}, {{9, 99, 99}, true},
        {{10, 15, 8}, false}, {{10, 16, 0}, false}, {{11, 0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info.isOperatingSystemAtLeastVersion(c.asked), c.atLeast)
            << c.asked.majorVersion << "." << c.asked.minorVersion << "." << c.asked.patchVersion;
    }

    // An empty text keeps the current one.
    info.setOperatingSystemVersion({12, 0, 0});
    EXPECT_EQ(info.operatingSystemVersionString(), "Version 10.15.7");

    info.resetOperatingSystemVersion();
    EXPECT_EQ(info.operatingSystemVersion(), system);
    EXPECT_EQ(info.operatingSystemVersionString(), systemString);
}

TEST(ProcessInfoTest, AZeroVersionCountsAsUnknown)
{
    auto& info = ns::ProcessInfo::processInfo();
    info.setOperatingSystemVersion({});
    EXPECT_FALSE(info.isOperatingSystemVersionKnown());
    info.setOperatingSystemVersion({0, 0, 1});
    EXPECT_TRUE(info.isOperatingSystemVersionKnown());
    info.setOperatingSystemVersion({10, 10, 0});
    EXPECT_TRUE(info.isOperatingSystemVersionKnown());
    info.resetOperatingSystemVersion();
    // The system's own release text may parse to all zeros, so the expected answer is worked out
    // from it and not fixed to true.
    EXPECT_EQ(info.isOperatingSystemVersionKnown(), info.operatingSystemVersion() != ns::OperatingSystemVersion{});
}

TEST(ProcessInfoTest, MachineFigures)
{
    auto& info = ns::ProcessInfo::processInfo();
    EXPECT_GT(info.physicalMemory(), 64ull * 1024 * 1024);
    EXPECT_GE(info.activeProcessorCount(), 1);
    EXPECT_LE(info.activeProcessorCount(), info.processorCount());
    double first = info.systemUptime();
    EXPECT_GT(first, 0);
    // Two quick calls may read the same uptime, so equal values pass.
    EXPECT_GE(info.systemUptime(), first);
}

TEST(ProcessInfoTest, GloballyUniqueStringsAreUniqueAndCarryTheProcessId)
{
    auto& info = ns::ProcessInfo::processInfo();
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(info.globallyUniqueString());
    // The set drops duplicates, so a size of 1000 means that no string came twice.
    EXPECT_EQ(seen.size(), 1000u);
    std::string sample = info.globallyUniqueString();
    EXPECT_NE(sample.find("-" + std::to_string(::getpid()) + "-"), std::string::npos) << sample;
    // Safe as a file name.
    EXPECT_EQ(sample.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << sample;
}

} // namespace

TEST(ProcessInfoTest, SuddenTerminationCountsDisablesAgainstEnables)
{
    auto& info = ns::ProcessInfo::processInfo();
    // The count belongs to the shared object, so it is cleared first and again at the end. Two
    // disables need two enables: after one enable, one disable still holds.
    info.resetSuddenTerminationForTesting();
    EXPECT_TRUE(info.isSuddenTerminationEnabled());
    info.disableSuddenTermination();
    info.disableSuddenTermination();
    EXPECT_FALSE(info.isSuddenTerminationEnabled());
    info.enableSuddenTermination();
    EXPECT_FALSE(info.isSuddenTerminationEnabled()) << "one disable is still outstanding";
    info.enableSuddenTermination();
    EXPECT_TRUE(info.isSuddenTerminationEnabled());
    info.resetSuddenTerminationForTesting();
}
