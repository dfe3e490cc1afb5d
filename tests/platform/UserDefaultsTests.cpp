/*
 * Exercises a key-value store that keeps each suite in a JSON file of its own. A change made on
 * the main thread can be read at once but reaches the disk later: at the end of the run loop pass,
 * on synchronize(), or when the instances are dropped. That is why the tests call runFor(0) before
 * they look at a file. The fixture points the store at a fresh temporary folder through an
 * environment variable and collects the log lines. Replacement file operations make saves fail,
 * trickle or be counted, and reopen() shows that a value came back from the file and not from
 * memory.
 */
#include "ns/UserDefaults.h"

#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "ns/Json.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file. Callers that
// parse the result see a missing file as text that is not JSON.
std::string defaultsReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own data folder and fresh instances.
class UserDefaultsTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        const char* previous = std::getenv("CORVANE_DATA_DIR");
        previousDataDir_ = previous ? previous : "";
        std::string pattern = (fs::temp_directory_path() / "defaults-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        ::setenv("CORVANE_DATA_DIR", dataDir_.c_str(), 1);
        // Comes after the variable is set, so that suites opened from here on find their files in
        // the new folder.
        ns::UserDefaults::resetForTesting();
        // The sink captures this fixture, so the previous one has to be put back before the
        // fixture is destroyed.
        previousSink_ = ns::Log::setSink([this](const ns::LogLine& line) { logs_.push_back(line); });
    }

    void TearDown() override
    {
        ns::Log::setSink(previousSink_);
        // Dropping instances writes what is still waiting, so it is done while the temporary
        // folder exists and before the variable changes back.
        ns::UserDefaults::resetForTesting();
        ns::Clock::setCurrent(nullptr);
        ::setenv("CORVANE_DATA_DIR", previousDataDir_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
        ProcessStateTest::TearDown();
    }

    fs::path prefs() const { return dataDir_ / "Preferences"; }

    void writePrefs(const std::string& name, const std::string& text)
    {
        fs::create_directories(prefs());
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before a suite opens it.
        std::ofstream(prefs() / name, std::ios::binary) << text;
    }

    std::vector<std::string> prefsFiles() const
    {
        std::vector<std::string> names;
        // With an error code a missing folder gives an empty list instead of an exception.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(prefs(), ec))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Drops the instances so the next use reads the file again.
    ns::Ref<ns::UserDefaults> reopen(const std::string& name)
    {
        // Changes still waiting are written by the reset, so they are in the file that the new
        // instance reads. A Ref held from before stays usable but is no longer the instance that
        // suite() returns.
        ns::UserDefaults::resetForTesting();
        return ns::UserDefaults::suite(name);
    }

    // Searches every line collected since SetUp, or since a test last cleared logs_.
    bool loggedError(const std::string& fragment) const
    {
        for (const auto& line : logs_) {
            if (line.severity == int(ns::LogSeverity::Error) && line.message.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

    fs::path dataDir_;
    std::string previousDataDir_;
    std::vector<ns::LogLine> logs_;
    ns::Log::Sink previousSink_;
};

// Something a value can hold but the store must refuse, alone or inside an array.
class DefaultsTestObject : public ns::Object {};

// Fails the chosen step of an atomic write; a write fails after putting
// half of the bytes in the temporary file.
class FailingDefaultsFileOps : public ns::UserDefaultsFileOps {
public:
    enum class Step { Write, Fsync, Rename };
    explicit FailingDefaultsFileOps(Step step) : step_(step) {}

    // For Write, the first call with more than one byte passes on half and returns that short
    // count, as a filling disk might: of 10 bytes 5 are written. The caller comes back for the
    // rest and gets ENOSPC. wroteHalf_ is not reset, so later saves with the same object fail on
    // their first call.
    long write(int fd, const void* data, size_t size) override
    {
        if (step_ != Step::Write)
            return UserDefaultsFileOps::write(fd, data, size);
        if (!wroteHalf_ && size > 1) {
            wroteHalf_ = true;
            return UserDefaultsFileOps::write(fd, data, size / 2);
        }
        errno = ENOSPC;
        return -1;
    }
    int fsync(int fd) override
    {
        if (step_ != Step::Fsync)
            return UserDefaultsFileOps::fsync(fd);
        // The failing steps set errno before they return -1, as the real calls do.
        errno = EIO;
        return -1;
    }
    int rename(const char* from, const char* to) override
    {
        // By this step the temporary file is complete, so a failure here checks that even a whole
        // one is cleaned up.
        if (step_ != Step::Rename)
            return UserDefaultsFileOps::rename(from, to);
        errno = EACCES;
        return -1;
    }

private:
    Step step_;
    bool wroteHalf_ = false;
};

// Accepts one byte per call, as a pipe-like file might.
class TrickleDefaultsFileOps : public ns::UserDefaultsFileOps {
public:
    long write(int fd, const void* data, size_t size) override
    {
        // A size of zero stays zero; asking for one byte then would read past the data.
        return UserDefaultsFileOps::write(fd, data, size > 0 ? 1 : 0);
    }
};

TEST_F(UserDefaultsTest, OneInstancePerSuiteAndTheStandardOneIsNamedAfterTheBundle)
{
    auto a = ns::UserDefaults::suite("example.a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, ns::UserDefaults::suite("example.a"));
    EXPECT_NE(a, ns::UserDefaults::suite("example.b"));
    EXPECT_EQ(a->filePath(), (prefs() / "example.a.json").string());

    auto standard = ns::UserDefaults::standardUserDefaults();
    const std::string identifier = ns::Bundle::mainBundle()->bundleIdentifier();
    ASSERT_FALSE(identifier.empty());
    EXPECT_EQ(standard->suiteName(), identifier);
    EXPECT_EQ(standard, ns::UserDefaults::suite(identifier));

    // The name becomes part of a file name, so empty names, leading dots, slashes, zero bytes and
    // 201 characters all give null. The length 4 keeps the zero byte inside the string.
    const std::vector<std::string> invalid = {"", ".hidden", "..", "a/b", "../escape", std::string("nul\0", 4),
                                              std::string(201, 'x')};
    for (const auto& bad : invalid)
        EXPECT_FALSE(ns::UserDefaults::suite(bad)) << bad;
}

TEST_F(UserDefaultsTest, TypedReadsAnswerAsThePlatformDoes)
{
    struct Case {
        ns::Value stored;
        std::optional<std::string> string;
        bool boolean;
        int64_t integer;
        double real;
    };
    // Numbers are read from the front of a string, so " 42abc" gives 42 and "YES" gives 0 although
    // it is true as a boolean. Integers are cut towards zero, 2.75 to 2. The 0.25 row shows that
    // the boolean does not come from the cut integer: it is true while the integer is 0. Data and
    // containers answer nil, false and zero.
    const std::vector<Case> cases = {
        {ns::Value(), std::nullopt, false, 0, 0},
        {"YES", "YES", true, 0, 0},
        {"yes", "yes", true, 0, 0},
        {"True", "True", true, 0, 0},
        {"NO", "NO", false, 0, 0},
        {"false", "false", false, 0, 0},
        {"1", "1", true, 1, 1},
        {"0", "0", false, 0, 0},
        {" 42abc", " 42abc", true, 42, 42},
        {"2.75", "2.75", true, 2, 2.75},
        {"abc", "abc", false, 0, 0},
        {true, "1", true, 1, 1},
        {false, "0", false, 0, 0},
        {-3, "-3", true, -3, -3},
        {2.5, "2.5", true, 2, 2.5},
        {0.25, "0.25", true, 0, 0.25},
        {ns::Data{1}, std::nullopt, false, 0, 0},
        {ns::Array{1}, std::nullopt, false, 0, 0},
        {ns::Dict{{"a", 1}}, std::nullopt, false, 0, 0},
    };
    auto d = ns::UserDefaults::suite("example.reads");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.description());
        // The rows share one key, each replacing the last. The nil row stores nothing and still
        // has to report success.
        ASSERT_TRUE(d->setObject(c.stored, "key"));
        EXPECT_EQ(d->objectForKey("key"), c.stored);
        EXPECT_EQ(d->stringForKey("key"), c.string);
        EXPECT_EQ(d->boolForKey("key"), c.boolean);
        EXPECT_EQ(d->integerForKey("key"), c.integer);
        EXPECT_DOUBLE_EQ(d->doubleForKey("key"), c.real);
    }
    EXPECT_TRUE(d->objectForKey("never set").isNil());
}

TEST_F(UserDefaultsTest, ContainerReadsNeedTheRightType)
{
    auto d = ns::UserDefaults::suite("example.containers");
    d->setObject(ns::Array{"a", "b"}, "strings");
    d->setObject(ns::Array{"a", 1}, "mixed");
    d->setObject(ns::Dict{{"k", "v"}}, "dict");
    d->setObject(ns::Data{0, 255}, "data");
    d->setObject("text", "text");

    EXPECT_EQ(d->arrayForKey("strings"), (ns::Array{"a", "b"}));
    EXPECT_EQ(d->stringArrayForKey("strings"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d->arrayForKey("mixed"), (ns::Array{"a", 1}));
    // One element that is not a string makes the whole read fail; the 1 is neither converted nor
    // skipped.
    EXPECT_FALSE(d->stringArrayForKey("mixed"));
    EXPECT_EQ(d->dictionaryForKey("dict"), (ns::Dict{{"k", "v"}}));
    EXPECT_EQ(d->dataForKey("data"), (ns::Data{0, 255}));
    // A value of the wrong type and a missing key give the same empty answer, so the typed reads
    // cannot tell the two apart.
    for (const char* key : {"text", "missing"}) {
        EXPECT_FALSE(d->arrayForKey(key)) << key;
        EXPECT_FALSE(d->dictionaryForKey(key)) << key;
        EXPECT_FALSE(d->dataForKey(key)) << key;
        EXPECT_FALSE(d->stringArrayForKey(key)) << key;
    }
    EXPECT_FALSE(d->dataForKey("strings"));
    EXPECT_FALSE(d->dictionaryForKey("strings"));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAreTheFallbackOfEverySuiteAndAreNotStored)
{
    auto d = ns::UserDefaults::suite("example.registered");
    auto other = ns::UserDefaults::suite("example.other");
    d->registerDefaults({{"startWithVideo", true}, {"volume", 0.5}});
    // A second registration merges into the first: volume becomes 0.75 and startWithVideo stays.
    // The other suite sees both, since registered values are shared.
    d->registerDefaults({{"volume", 0.75}});
    EXPECT_TRUE(d->boolForKey("startWithVideo"));
    EXPECT_DOUBLE_EQ(other->doubleForKey("volume"), 0.75);

    d->setBool(false, "startWithVideo");
    EXPECT_FALSE(d->boolForKey("startWithVideo"));
    EXPECT_TRUE(other->boolForKey("startWithVideo"));
    // Stored values lie over registered ones: false comes from this suite, 0.75 from the
    // registration.
    EXPECT_EQ(d->dictionaryRepresentation(), (ns::Dict{{"startWithVideo", false}, {"volume", 0.75}}));

    d->removeObjectForKey("startWithVideo");
    EXPECT_TRUE(d->boolForKey("startWithVideo"));
    d->setInteger(3, "stored");
    ns::RunLoop::main().runFor(0);

    ns::Value file;
    ASSERT_TRUE(ns::json::read(defaultsReadFile(d->filePath()), file));
    // Only the stored key is in the file. Neither the registered values nor the removed override
    // leave a trace.
    EXPECT_EQ(file, ns::Value(ns::Dict{{"stored", 3}}));
}

TEST_F(UserDefaultsTest, EveryStorableTypeSurvivesARestart)
{
    // Chosen for what JSON handles badly: integers at the 64-bit limits, which a double cannot
    // hold exactly, an infinity, raw bytes and geometry. Keys that begin with a dollar sign look
    // like the tags that mark typed values in the file, such as "$point", and must come back as
    // ordinary keys.
    const ns::Dict values = {
        {"bool", true},
        {"int", std::numeric_limits<int64_t>::min()},
        {"uint", std::numeric_limits<uint64_t>::max()},
        {"double", 0.1},
        {"inf", std::numeric_limits<double>::infinity()},
        {"string", "caf\xC3\xA9"},
        {"data", ns::Data{0, 1, 2, 253}},
        {"rect", ns::Rect(10, 20, 300.5, 400)},
        {"point", ns::Point{-1, 2}},
        {"size", ns::Size{3, 4}},
        {"array", ns::Array{1, "x", ns::Dict{{"$tagLike", ns::Data{7}}}}},
        {"$dollar", "kept"},
    };
    auto d = ns::UserDefaults::suite("example.types");
    for (const auto& [key, value] : values)
        ASSERT_TRUE(d->setObject(value, key)) << key;
    d->setDouble(-2.5, "setDouble");
    d->setInteger(7, "setInteger");

    auto again = reopen("example.types");
    // Shows that the reads below go to a new instance and not to the one that was written to.
    ASSERT_NE(again, d);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(again->objectForKey(key), value) << key;
        // Equality alone could let a value through that came back as a different kind of number.
        EXPECT_EQ(again->objectForKey(key).type(), value.type()) << key;
    }
    EXPECT_EQ(again->doubleForKey("setDouble"), -2.5);
    EXPECT_EQ(again->integerForKey("setInteger"), 7);
    EXPECT_EQ(prefsFiles(), (std::vector<std::string>{"example.types.json"}));
}

TEST_F(UserDefaultsTest, NilRemovesAndObjectsAreRefused)
{
    auto d = ns::UserDefaults::suite("example.refuse");
    d->setObject("value", "key");
    EXPECT_FALSE(d->setObject(ns::make<DefaultsTestObject>(), "key"));
    // An object nested in an array makes the store refuse the whole array, not just that element.
    EXPECT_FALSE(d->setObject(ns::Array{1, ns::make<DefaultsTestObject>()}, "other"));
    // A refused value leaves the earlier one in place.
    EXPECT_EQ(d->objectForKey("key"), ns::Value("value"));
    EXPECT_TRUE(d->objectForKey("other").isNil());
    EXPECT_TRUE(loggedError("\"key\" not stored"));

    EXPECT_TRUE(d->setObject(ns::Value(), "key"));
    EXPECT_TRUE(d->objectForKey("key").isNil());
    // The removal has to reach the file too, or the old value would come back here.
    EXPECT_TRUE(reopen("example.refuse")->dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, ChangesPostTheNotificationAfterTheChange)
{
    auto d = ns::UserDefaults::suite("example.notify");
    auto other = ns::UserDefaults::suite("example.quiet");
    std::vector<std::string> seen;
    // The observer reads the key back through the sender, so each entry records what a listener
    // can see at the moment of the post. A notice sent before the change would record the old
    // value.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::UserDefaultsDidChangeNotification, nullptr, [&](const ns::Notification& n) {
            auto sender = n.objectAs<ns::UserDefaults>();
            ASSERT_NE(sender, nullptr);
            seen.push_back(sender->suiteName() + ":" + sender->objectForKey("k").toString());
        });

    d->setInteger(1, "k");        // posts
    d->setInteger(1, "k");        // same value: nothing
    d->setBool(true, "k");        // equal number but another type: posts
    d->registerDefaults({{"k", 9}});
    d->removeObjectForKey("k");   // posts, and the registered value shows
    d->removeObjectForKey("k");   // nothing to remove
    d->setObject(ns::make<DefaultsTestObject>(), "k");  // refused
    other->setObject("x", "k");   // another suite posts with itself as sender
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());

    // The second "1" is the boolean true, which reads as "1" in text. The 9 is the registered
    // value showing through after the removal; registering it posted nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"example.notify:1", "example.notify:1", "example.notify:9",
                                              "example.quiet:x"}));
}

TEST_F(UserDefaultsTest, AFailedWriteNeverReplacesTheLastGoodFile)
{
    using Step = FailingDefaultsFileOps::Step;
    for (Step step : {Step::Write, Step::Fsync, Step::Rename}) {
        SCOPED_TRACE(int(step));
        ns::UserDefaults::resetForTesting();
        auto d = ns::UserDefaults::suite("example.atomic");
        d->setObject("good", "key");
        ns::RunLoop::main().runFor(0);
        const std::string good = defaultsReadFile(d->filePath());

        // Installed only after the good file is on disk, so that the save of the long value is the
        // one that fails.
        ns::UserDefaults::setFileOpsForTesting(std::make_shared<FailingDefaultsFileOps>(step));
        d->setObject(std::string(10000, 'n'), "key");
        ns::RunLoop::main().runFor(0);
        EXPECT_EQ(defaultsReadFile(d->filePath()), good);
        EXPECT_EQ(prefsFiles(), (std::vector<std::string>{"example.atomic.json"}));  // no temporary left
        // Memory keeps the new value although the file still has the old one.
        EXPECT_EQ(d->objectForKey("key"), ns::Value(std::string(10000, 'n')));
        EXPECT_TRUE(loggedError("not saved"));
        // synchronize() tries the waiting change again and reports the failure.
        EXPECT_FALSE(d->synchronize());

        ns::UserDefaults::setFileOpsForTesting(nullptr);
        // Nothing was set in between, so success here followed by the reopened value proves that
        // the failed change was still waiting.
        EXPECT_TRUE(d->synchronize());
        EXPECT_EQ(reopen("example.atomic")->objectForKey("key"), ns::Value(std::string(10000, 'n')));
        ns::UserDefaults::suite("example.atomic")->setObject("good", "key");
    }
}

// Counts the writes that reach the disk (one flush each).
class CountingDefaultsFileOps : public ns::UserDefaultsFileOps {
public:
    int fsync(int fd) override
    {
        ++flushes;
        return UserDefaultsFileOps::fsync(fd);
    }
    int flushes = 0;
};

TEST_F(UserDefaultsTest, ThePassesChangesAreReadAtOnceAndWrittenOnceAtItsEnd)
{
    auto ops = std::make_shared<CountingDefaultsFileOps>();
    ns::UserDefaults::setFileOpsForTesting(ops);
    auto d = ns::UserDefaults::suite("example.pass");
    auto other = ns::UserDefaults::suite("example.passOther");
    // A missing file reads as empty text, which does not parse, and so becomes the marker string.
    auto fileOf = [](const ns::Ref<ns::UserDefaults>& suite) {
        ns::Value file;
        return ns::json::read(defaultsReadFile(suite->filePath()), file) ? file : ns::Value("no file");
    };

    // One pass: ten changes of one suite, one of another, a removal.
    for (int i = 0; i < 10; ++i)
        d->setInteger(i, "k" + std::to_string(i % 4));
    d->setObject("gone", "removed");
    d->removeObjectForKey("removed");
    other->setBool(true, "b");
    // The keys repeat every four steps, so the last write to each one counts: k0 at 8, k1 at 9, k2
    // at 6 and k3 at 7.
    EXPECT_EQ(d->dictionaryRepresentation(), (ns::Dict{{"k0", 8}, {"k1", 9}, {"k2", 6}, {"k3", 7}}));
    EXPECT_EQ(ops->flushes, 0);
    EXPECT_EQ(fileOf(d), ns::Value("no file"));

    ns::RunLoop::main().runFor(0);
    // Twelve sets and a removal cost one flush for each of the two suites.
    EXPECT_EQ(ops->flushes, 2);
    EXPECT_EQ(fileOf(d), ns::Value(d->dictionaryRepresentation()));
    EXPECT_EQ(fileOf(other), ns::Value(ns::Dict{{"b", true}}));

    // A pass without changes, or with only unchanged values, writes nothing.
    d->setInteger(9, "k1");
    ns::RunLoop::main().runFor(0);
    EXPECT_EQ(ops->flushes, 2);

    // synchronize() writes what the pass has not written yet, and the end
    // of the pass has nothing left to write.
    d->setInteger(10, "k1");
    EXPECT_TRUE(d->synchronize());
    EXPECT_EQ(ops->flushes, 3);
    EXPECT_EQ(fileOf(d).dictValue().at("k1"), ns::Value(10));
    ns::RunLoop::main().runFor(0);
    EXPECT_EQ(ops->flushes, 3);

    // A change on another thread has no pass to wait for.
    auto previous = ns::Thread::setOffMainThreadHandler([](const char*) {});
    // The handler is swapped for an empty one while a second thread uses the suite. join() makes
    // sure that its write is over before the count is checked, and no pass is run in between.
    std::thread([&] { d->setInteger(11, "k1"); }).join();
    ns::Thread::setOffMainThreadHandler(previous);
    EXPECT_EQ(ops->flushes, 4);
    EXPECT_EQ(fileOf(d).dictValue().at("k1"), ns::Value(11));

    // Dropping the instances writes what is waiting, as an exit does.
    d->setInteger(12, "k1");
    EXPECT_EQ(reopen("example.pass")->integerForKey("k1"), 12);
}

TEST_F(UserDefaultsTest, AChangeWaitingForItsPassIsWrittenAtExit)
{
    // The child goes on from here, in this test's data folder.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The "fast" style forks, so the child keeps this fixture and its folder. The "threadsafe"
    // style would start the test program again, and SetUp would make a different folder. The flag
    // is global and is put back afterwards.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ns::UserDefaults::suite("example.exit")->setObject("kept", "key");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    // The child ran no pass and did not call synchronize(), so the value can only be there because
    // the exit wrote it.
    EXPECT_EQ(reopen("example.exit")->objectForKey("key"), ns::Value("kept"));
}

TEST_F(UserDefaultsTest, OpeningASuiteRemovesTheTemporariesOfKilledWrites)
{
    writePrefs("example.sweep.json", "{\"key\": \"kept\"}");
    // A temporary is recognised by the leading dot, the suite's file name, ".tmp-" and six
    // characters. These two match, one cut off halfway and one empty.
    writePrefs(".example.sweep.json.tmp-a1B2c3", "{\"key\": \"half");
    writePrefs(".example.sweep.json.tmp-zzzzzz", "");
    // Not a temporary of this suite's writes: other suites', other lengths,
    // a folder of that name, a link to someone else's file.
    writePrefs(".example.other.json.tmp-a1B2c3", "x");
    // Five characters after the dash instead of six; the next one lacks the leading dot.
    writePrefs(".example.sweep.json.tmp-a1B2c", "x");
    writePrefs("example.sweep.json.tmp-a1B2c3", "x");
    fs::create_directories(prefs() / ".example.sweep.json.tmp-folder");
    const fs::path outside = dataDir_ / "outside";
    std::ofstream(outside) << "x";
    fs::create_symlink(outside, prefs() / ".example.sweep.json.tmp-linked");

    auto d = ns::UserDefaults::suite("example.sweep");
    EXPECT_EQ(d->objectForKey("key"), ns::Value("kept"));
    EXPECT_EQ(prefsFiles(),
              (std::vector<std::string>{".example.other.json.tmp-a1B2c3", ".example.sweep.json.tmp-a1B2c",
                                        ".example.sweep.json.tmp-folder", ".example.sweep.json.tmp-linked",
                                        "example.sweep.json", "example.sweep.json.tmp-a1B2c3"}));
    // The link was left in place, and so was the file it points to.
    EXPECT_TRUE(fs::exists(outside));
    int warnings = 0;
    for (const auto& line : logs_) {
        if (line.severity == int(ns::LogSeverity::Warning) && line.message.find("unfinished write") != std::string::npos)
            ++warnings;
    }
    // One warning for each temporary that was removed, and none for the entries left alone.
    EXPECT_EQ(warnings, 2);
}

TEST_F(UserDefaultsTest, ShortWritesAreCompleted)
{
    ns::UserDefaults::setFileOpsForTesting(std::make_shared<TrickleDefaultsFileOps>());
    auto d = ns::UserDefaults::suite("example.trickle");
    // The text takes many calls at one byte each. A writer that ignored the returned count would
    // leave a file that does not parse when reopened.
    d->setObject(ns::Dict{{"nested", ns::Array{1, 2, 3}}}, "key");
    EXPECT_TRUE(d->synchronize());
    EXPECT_EQ(reopen("example.trickle")->objectForKey("key"), ns::Value(ns::Dict{{"nested", ns::Array{1, 2, 3}}}));
}

TEST_F(UserDefaultsTest, ADamagedFileIsMovedAsideAndKept)
{
    // The clock stands still, so the time in the names of the moved files is known and is the same
    // in every round.
    ns::Clock::setCurrent(std::make_shared<ns::VirtualClock>());  // 2026-01-05 09:00 UTC
    // Some rows are broken JSON, but "[1, 2]" is valid and fails because it is not an object, and
    // the "$data" row fails on the contents of its tag.
    const std::vector<std::string> damaged = {"not json", "", "[1, 2]", "{\"$data\": \"!!\"}",
                                              "{\"a\": 1", std::string(1000, '[')};
    int round = 0;
    for (const auto& text : damaged) {
        SCOPED_TRACE(text.substr(0, 20));
        writePrefs("example.damaged.json", text);
        // Each round must log its own error; a line from the round before would satisfy the check.
        logs_.clear();
        auto d = reopen("example.damaged");
        EXPECT_TRUE(d->dictionaryRepresentation().empty());
        EXPECT_TRUE(loggedError("is damaged"));
        ++round;
        const std::string stamp = "example.damaged.json.damaged-20260105T090000Z";
        // The first file gets the plain stamp and later ones a number, "-2" in round 2 up to "-6"
        // in round 6, so no earlier copy is overwritten.
        const std::string aside = round == 1 ? stamp : stamp + "-" + std::to_string(round);
        EXPECT_EQ(defaultsReadFile(prefs() / aside), text);

        d->setObject("fresh", "key");
        EXPECT_TRUE(d->synchronize());
        EXPECT_EQ(reopen("example.damaged")->objectForKey("key"), ns::Value("fresh"));
    }
    // Six files moved aside, plus the current one.
    EXPECT_EQ(prefsFiles().size(), damaged.size() + 1);
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsLeftAloneAndNotOverwritten)
{
    // A folder in the file's place makes the read fail whatever rights the test runs with. The
    // contents are unknown rather than damaged, so nothing is moved aside.
    fs::create_directories(prefs() / "example.unreadable.json");
    std::ofstream(prefs() / "example.unreadable.json" / "inside") << "x";
    auto d = ns::UserDefaults::suite("example.unreadable");
    EXPECT_TRUE(loggedError("could not be read"));
    d->setObject("memory only", "key");
    EXPECT_EQ(d->objectForKey("key"), ns::Value("memory only"));
    // Saving is refused for this suite, and the value lives only in memory.
    EXPECT_FALSE(d->synchronize());
    EXPECT_TRUE(fs::is_directory(prefs() / "example.unreadable.json"));
    EXPECT_EQ(prefsFiles(), (std::vector<std::string>{"example.unreadable.json"}));
}

TEST_F(UserDefaultsTest, TheDataFolderDefaultsToTheHomeFolder)
{
    const char* home = std::getenv("HOME");
    // Copied, because the pointer from getenv may no longer be valid once the variable is set
    // again.
    const std::string savedHome = home ? home : "";
    ::unsetenv("CORVANE_DATA_DIR");
    ::setenv("HOME", dataDir_.c_str(), 1);
    EXPECT_EQ(ns::UserDefaults::preferencesDirectory(), dataDir_.string() + "/.local/share/corvane/Preferences");
    auto d = ns::UserDefaults::suite("example.home");
    d->setInteger(1, "k");
    ns::RunLoop::main().runFor(0);
    EXPECT_TRUE(fs::exists(dataDir_ / ".local/share/corvane/Preferences/example.home.json"));
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(UserDefaultsTest, ParseDomainAcceptsOnlyAnObjectOfStorableValues)
{
    ns::Dict out{{"untouched", 1}};
    std::string error;
    // "null", "3" and "[]" are valid JSON but not objects. The "$rect" text is an object in JSON
    // but stands for a rectangle, and an unknown tag fails even when nested.
    for (const char* bad : {"", "null", "3", "[]", "{\"$rect\": [1, 2, 3, 4]}", "{\"a\": {\"$nope\": 1}}"}) {
        EXPECT_FALSE(ns::UserDefaults::parseDomain(bad, out, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // A failed parse leaves the caller's dictionary as it was.
    EXPECT_EQ(out, (ns::Dict{{"untouched", 1}}));
    ASSERT_TRUE(ns::UserDefaults::parseDomain(R"({"a": {"$point": [1, 2]}, "$$b": null})", out, &error));
    // Success replaces the contents, so "untouched" is gone. "$$b" loses one dollar sign, the
    // escape for keys that begin with one, and a null is kept as a nil value.
    EXPECT_EQ(out, (ns::Dict{{"a", ns::Point{1, 2}}, {"$b", ns::Value()}}));
}

} // namespace
