// Shared main of every test program. Many tests share one process, so:
// - the run gets a private data folder, and every test a fresh one inside it;
// - the process-wide state is reset before and after every test;
// - tests run in a shuffled order unless the command line or GTEST_SHUFFLE
//   says otherwise (gtest prints the seed; --gtest_random_seed=N or
//   GTEST_RANDOM_SEED=N repeats an order);
// - a crash or a sanitizer report names the test it happened in and lists the
//   tests of this run that did not run.
#include "support/FreshDataDir.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define CORVANE_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_TEST_SANITIZED 1
#endif

#if CORVANE_TEST_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

// fontconfig keeps what it parses of its configuration for the life of the
// process where the leak checker cannot see it; pictures load it. The code
// editor's Qt application lives as long as the process, and Qt's offscreen
// platform leaves its screen objects behind at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libqoffscreen.so\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QScreen::QScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QObject::QObject\n";
}
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

namespace {

// This run's tests and which of them started. Read from a dying process, so
// filled before the tests run and only read afterwards.
struct RunProgress {
    std::vector<std::string> names;
    std::unordered_map<std::string, size_t> indexOf;
    std::vector<char> started;
    volatile long current = -1;  // index of the test running, -1 between tests
    volatile sig_atomic_t reported = 0;
};

RunProgress& progress()
{
    static auto* p = new RunProgress;
    return *p;
}

void writeText(const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t n = ::write(STDERR_FILENO, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

// Uses only write(2): it runs from a signal handler or a sanitizer's death.
void reportDeath()
{
    auto& p = progress();
    if (p.reported)
        return;
    p.reported = 1;
    long current = p.current;
    writeText("\n[  CRASHED ] ");
    writeText(current >= 0 ? p.names[static_cast<size_t>(current)].c_str() : "(outside any test)");
    writeText("\n");
    for (size_t i = 0; i < p.names.size(); ++i) {
        if (p.started[i])
            continue;
        writeText("[  NOT RUN ] ");
        writeText(p.names[i].c_str());
        writeText("\n");
    }
}

void onFatalSignal(int signal)
{
    reportDeath();
    // SA_RESETHAND put the default action back: die of the same signal.
    ::raise(signal);
}

void installCrashReporting()
{
#if CORVANE_TEST_SANITIZED
    // The sanitizers handle faults themselves and call this before exiting.
    __sanitizer_set_death_callback(reportDeath);
    const int signals[] = {SIGABRT};
#else
    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif
    for (int signal : signals) {
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

class ProcessStateListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestIterationStart(const ::testing::UnitTest& unitTest, int) override
    {
        auto& p = progress();
        p.current = -1;
        p.names.clear();
        p.indexOf.clear();
        for (int s = 0; s < unitTest.total_test_suite_count(); ++s) {
            const auto* suite = unitTest.GetTestSuite(s);
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const auto* info = suite->GetTestInfo(t);
                if (!info->should_run())
                    continue;
                p.indexOf.emplace(testName(*info), p.names.size());
                p.names.push_back(testName(*info));
            }
        }
        p.started.assign(p.names.size(), 0);
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        auto& p = progress();
        auto it = p.indexOf.find(testName(info));
        if (it != p.indexOf.end()) {
            p.started[it->second] = 1;
            p.current = static_cast<long>(it->second);
        }
        dataDir_.emplace();
        testsupport::resetProcessState();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        testsupport::resetProcessState();
        dataDir_.reset();
        progress().current = -1;
    }

private:
    static std::string testName(const ::testing::TestInfo& info)
    {
        return std::string(info.test_suite_name()) + "." + info.name();
    }

    std::optional<testsupport::FreshDataDir> dataDir_;
};

bool environmentSets(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

// Sanitizer defaults of every test program (the environment's options add to
// and override them): a report ends the program through abort, so the crash
// report above names the test.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1:abort_on_error=1"; }

int main(int argc, char** argv)
{
    if (!environmentSets("GTEST_SHUFFLE"))
        GTEST_FLAG_SET(shuffle, true);
    ::testing::InitGoogleTest(&argc, argv);

    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    char* dir = ::mkdtemp(pattern.data());
    if (dir)
        ::setenv("CORVANE_DATA_DIR", dir, 1);

    installCrashReporting();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateListener);

    int result = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return result;
}
