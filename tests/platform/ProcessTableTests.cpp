// The process table and account database: the /proc readers on hostile
// bytes, the scripted twin, and the machine's own table (this process and
// this user found, an unknown id answering none).
#include "ns/ProcessTable.h"
#include "ns/ProcessTableParser.h"
#include "ns/SimulatedProcessTableBackend.h"
#include "ns/SystemProcessTableBackend.h"

#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace processtable_tests {

using namespace std::string_literals;

// The reference is to the one shared table, so scripting its twin or setting a backend acts on
// that object and not on a copy owned by the test.
class ProcessTableTest : public testsupport::ProcessStateTest {
protected:
    ns::ProcessTable& table = ns::ProcessTable::shared();
};

// A text is taken only if it has a name line, a positive process id that fits an int, and a user
// id in the unsigned 32-bit range. The name may be empty, but its line must be there. Without a
// Tgid line the group is the process's own id, as with 7 and 7 below; a Tgid of 0 rejects the
// whole text.
TEST(ProcessTableParserTest, StatusTextsAreReadDefensively)
{
    const struct {
        // This is a std::string so that the last case can carry a zero byte inside its name; its s
        // suffix keeps the full length, where a plain literal would end at that byte.
        std::string text;
        bool parsed;
        std::string name;
        int pid, group, parent;
        uint32_t uid;
    } cases[] = {
        {"Name:\tbash\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t42\nPid:\t42\nPPid:\t1\nUid:\t1000\t1000\t1000\t1000\n",
         true, "bash", 42, 42, 1, 1000},
        // A thread: its own id, the process's group.
        {"Name:\tworker\nTgid:\t42\nPid:\t43\nPPid:\t1\nUid:\t0\n", true, "worker", 43, 42, 1, 0},
        {"Name:\tworker\nTgid:\t0\nPid:\t43\nPPid:\t1\nUid:\t0\n", false, "", 0, 0, 0, 0},
        // A chosen name keeps its spaces, colons and escaped characters.
        {"Name:\tmy: app  x\\n\\\\\nPid:\t7\nPPid:\t0\nUid:\t0\t0\t0\t0\n", true, "my: app  x\n\\", 7, 7, 0, 0},
        {"Name:\t\nPid:\t7\nPPid:\t0\nUid:\t0\n", true, "", 7, 7, 0, 0},
        {"Name:\tx\nPid:\t7\nPPid:\t1\n", false, "", 0, 0, 0, 0},                    // no Uid
        {"Pid:\t7\nPPid:\t1\nUid:\t1\n", false, "", 0, 0, 0, 0},                      // no Name
        {"Name:\tx\nPid:\t0\nPPid:\t1\nUid:\t1\n", false, "", 0, 0, 0, 0},            // no such pid
        {"Name:\tx\nPid:\t-3\nPPid:\t1\nUid:\t1\n", false, "", 0, 0, 0, 0},
        {"Name:\tx\nPid:\t99999999999\nPPid:\t1\nUid:\t1\n", false, "", 0, 0, 0, 0},  // overflows
        {"Name:\tx\nPid:\t7x\nPPid:\t1\nUid:\t1\n", false, "", 0, 0, 0, 0},
        {"Name:\tx\nPid:\t7\nPPid:\t1\nUid:\t-1\n", false, "", 0, 0, 0, 0},
        // The first of a repeated line counts; lines without a colon are skipped.
        {"garbage\nName:\ta\nName:\tb\nPid:\t7\nPid:\t8\nPPid:\t1\nUid:\t4294967295\n", true, "a", 7, 7, 1, 4294967295u},
        {"", false, "", 0, 0, 0, 0},
        {"Name:\tx\0y\nPid:\t7\nPPid:\t1\nUid:\t1"s, true, "x\0y"s, 7, 7, 1, 1},
    };
    for (const auto& c : cases) {
        const auto status = ns::parseProcessStatus(c.text);
        ASSERT_EQ(status.has_value(), c.parsed) << c.text;
        // A rejected text has no fields to compare; the zeros in its row only fill the columns.
        if (!status)
            continue;
        EXPECT_EQ(status->name, c.name) << c.text;
        EXPECT_EQ(status->processIdentifier, c.pid) << c.text;
        EXPECT_EQ(status->threadGroupIdentifier, c.group) << c.text;
        EXPECT_EQ(status->parentProcessIdentifier, c.parent) << c.text;
        EXPECT_EQ(status->userIdentifier, c.uid) << c.text;
    }
}

TEST(ProcessTableParserTest, CommandLinesAndEnvironments)
{
    using Words = std::vector<std::string>;
    // A zero byte ends each word, and the last word may lack one. Empty words are kept, so two
    // zero bytes in a row leave one between their neighbours, and a single zero byte is one empty
    // word while no bytes at all are no words.
    const struct {
        std::string bytes;
        Words words;
    } cases[] = {
        {"", {}},
        {"\0"s, {""}},
        {"/bin/sh\0-c\0echo hi\0"s, {"/bin/sh", "-c", "echo hi"}},
        {"/bin/sh\0\0last"s, {"/bin/sh", "", "last"}},
        // A process that rewrote its command line into one text.
        {"nginx: worker process", {"nginx: worker process"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ns::parseProcessCommandLine(c.bytes), c.words) << c.bytes;
    // Ten thousand zero bytes would make as many empty words, so the limit counts empty words too.
    EXPECT_EQ(ns::parseProcessCommandLine(std::string(10000, '\0')).size(), 4096u) << "the words are capped";

    // The first of two entries with the same name wins, and the name has to match in full up to
    // the equals sign, so PAT does not find PATH. An entry with nothing after the sign has an
    // empty value, which differs from having none.
    const Words environment{"PATH=/bin", "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/a.desktop", "EMPTY=",
                            "PATH=/second", "NOEQUALS"};
    EXPECT_EQ(ns::environmentValue(environment, "PATH"), "/bin");
    EXPECT_EQ(ns::environmentValue(environment, "EMPTY"), "");
    EXPECT_EQ(ns::environmentValue(environment, "NOEQUALS"), std::nullopt);
    EXPECT_EQ(ns::environmentValue(environment, "PAT"), std::nullopt);
    EXPECT_EQ(ns::environmentValue(environment, ""), std::nullopt);
}

TEST_F(ProcessTableTest, TheTwinAnswersFromItsScriptedTable)
{
    // The twin is reachable only while it is the table's backend; once the system backend is set,
    // this pointer is null.
    auto* sim = table.simulated();
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(sim->addAccount({0, 0, "root", "", "/root", "/bin/sh", {}}));
    ASSERT_TRUE(sim->addAccount({115, 120, "_audio", "Audio", "/", "/usr/sbin/nologin", {29}}));
    // The user name given here is not what a lookup returns. It is filled in from the account with
    // the owner's id, 115 giving _audio, and stays empty for process 302, whose owner 4242 has no
    // account.
    ASSERT_TRUE(sim->addProcess({300, 1, "AudioD", "/usr/sbin/audiod", {"/usr/sbin/audiod"}, 115, "ignored"}));
    ASSERT_TRUE(sim->addProcess({301, 1, "audiod", "", {}, 0, ""}));
    ASSERT_TRUE(sim->addProcess({302, 1, "audiod", "", {}, 4242, ""}));  // an owner without an account
    EXPECT_FALSE(sim->addProcess({0, 1, "zero", "", {}, 0, ""}));

    const auto found = table.processWithIdentifier(300);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->executablePath, "/usr/sbin/audiod");
    EXPECT_EQ(found->userName, "_audio") << "the owner's name comes from the account database";
    EXPECT_EQ(table.processWithIdentifier(302)->userName, "");
    for (int unknown : {0, -1, 299, INT_MAX})
        EXPECT_FALSE(table.processWithIdentifier(unknown)) << unknown;

    // Cutting the entries down to their ids lets the checks below compare both the members and
    // their order.
    auto pidsOf = [](const std::vector<ns::ProcessEntry>& entries) {
        std::vector<int> ids;
        for (const auto& e : entries)
            ids.push_back(e.processIdentifier);
        return ids;
    };
    // The exact search leaves out process 300, whose name is AudioD; passing true ignores case and
    // brings it in. An empty name matches nothing.
    EXPECT_EQ(pidsOf(table.processesNamed("audiod")), (std::vector<int>{301, 302}));
    EXPECT_EQ(pidsOf(table.processesNamed("AUDIOD", true)), (std::vector<int>{300, 301, 302}));
    EXPECT_TRUE(table.processesNamed("").empty());

    // This process and its account are there from the start.
    const auto self = table.currentProcess();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->processIdentifier, int(::getpid()));
    EXPECT_EQ(self->userName, "user");
    const auto me = table.currentAccount();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->groups, (std::vector<uint32_t>{20, 12}));
    EXPECT_EQ(table.accountNamed("_audio")->groups, (std::vector<uint32_t>{120, 29})) << "primary group first";
    EXPECT_FALSE(table.accountNamed("nobody-here"));

    ASSERT_TRUE(sim->removeProcess(300));
    EXPECT_FALSE(table.processWithIdentifier(300));
    // Removing an id that is already gone reports false.
    EXPECT_FALSE(sim->removeProcess(300));
    EXPECT_EQ(pidsOf(table.processes()), (std::vector<int>{301, 302, int(::getpid())}));

    table.resetForTesting();
    EXPECT_FALSE(table.processWithIdentifier(301)) << "a fresh twin for the next test";
}

TEST_F(ProcessTableTest, TheMachineFindsThisProcessAndThisUser)
{
    table.setBackend(ns::ProcessTable::makeSystemBackend());
    EXPECT_EQ(table.simulated(), nullptr);

    const auto self = table.currentProcess();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->processIdentifier, int(::getpid()));
    EXPECT_EQ(self->parentProcessIdentifier, int(::getppid()));
    EXPECT_EQ(self->userIdentifier, uint32_t(::getuid()));
    // readlink adds no terminator, so the zeroed buffer and the byte held back supply it.
    char exe[PATH_MAX] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(self->executablePath, exe);
    ASSERT_FALSE(self->arguments.empty());
    // Linux keeps at most 15 characters of a process's name, so a longer file name is cut before
    // comparing: a name of 16 letters loses its last one.
    EXPECT_EQ(self->name, std::string(exe).substr(std::string(exe).rfind('/') + 1).substr(0, 15));

    const auto byName = table.processesNamed(self->name);
    // Other processes may have the same name, for instance a second run of these tests, so it is
    // enough that this one is among those found.
    EXPECT_TRUE(std::any_of(byName.begin(), byName.end(), [](const ns::ProcessEntry& e) {
        return e.processIdentifier == int(::getpid());
    }));
    const auto all = table.processes();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.processIdentifier < b.processIdentifier;
    }));

    const auto me = table.currentAccount();
    ASSERT_TRUE(me) << "the account database knows the user running the tests";
    EXPECT_EQ(me->userIdentifier, uint32_t(::getuid()));
    EXPECT_EQ(self->userName, me->name);
    ASSERT_FALSE(me->groups.empty());
    EXPECT_EQ(me->groups.front(), me->groupIdentifier);
    const auto again = table.accountNamed(me->name);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->userIdentifier, me->userIdentifier);
    EXPECT_FALSE(table.accountNamed("no such account \n"));
    // The zero byte must not end the name early, or this would look up an account called a.
    EXPECT_FALSE(table.accountNamed("a\0b"s));

    // Beyond the kernel's highest pid; and 0 and below.
    for (int unknown : {4194305, INT_MAX, 0, -1})
        EXPECT_FALSE(table.processWithIdentifier(unknown)) << unknown;
}

TEST_F(ProcessTableTest, AThreadIsNotAProcessOfItsOwn)
{
    table.setBackend(ns::ProcessTable::makeSystemBackend());
    std::mutex mutex;
    std::condition_variable changed;
    long threadId = 0;
    bool done = false;
    // The worker publishes its thread id and then waits until it is told to end. The thread is
    // therefore alive during the lookup, and a miss cannot come from its having already exited.
    std::thread worker([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // gettid gives the id of this thread alone; getpid would give the id shared by the whole
        // process, which the table does find.
        threadId = ::syscall(SYS_gettid);
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition covers a worker that has notified before this wait begins: the id is then
        // already nonzero and there is no sleep.
        changed.wait(lock, [&] { return threadId != 0; });
    }
    // This check has to stay non-fatal. A fatal one would return with the worker still joinable,
    // and destroying such a std::thread ends the program.
    EXPECT_FALSE(table.processWithIdentifier(int(threadId))) << "/proc opens a thread's id too";
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock, so the change cannot fall between the worker's test of the flag and
        // its going to sleep, where the notification would be missed.
        done = true;
    }
    changed.notify_all();
    // The worker uses the mutex, the condition and the flag by reference, so it must end before
    // they go out of scope.
    worker.join();
}

} // namespace processtable_tests
