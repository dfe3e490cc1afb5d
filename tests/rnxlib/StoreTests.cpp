// The application context and the property store: slots, reads that leave
// the out-value alone, absence, persistence and damaged files.
#include "RnxTestSupport.h"

#include "rnx/AppContext.h"
#include "rnx/AppInfo.h"
#include "rnx/SectionedStore.h"

#include "ns/FileManager.h"
#include "ns/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using Rnx::CStringT;
using StoreStr = CStringT<char>;

const StoreStr kChatSection("BrontelChat");
const StoreStr kPropSection("KeloChat");

// Binary mode returns the bytes unchanged, which the comparisons with the original text rely on. A
// file that cannot be opened gives empty text.
std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream closes on return, so the store that opens the file next
// sees the full text.
void writeWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix without scanning the whole name.
        if (name.rfind(prefix, 0) == 0)
            found.push_back(name);
    }
    return found;
}

using StoreTest = rnxtest::DataDirTest;

TEST_F(StoreTest, SlotsAreInTheirTableOrder)
{
    using Rnx::IAppContext;
    using Rnx::IKeloAppPropData;
    // GetInt is in slot 5 here but in slot 4 of the property store, so a pointer to one interface
    // cannot stand in for the other, although many names agree.
    EXPECT_EQ(rnxtest::VtableSlot(&IAppContext::GetString), 3u);
    EXPECT_EQ(rnxtest::VtableSlot(&IAppContext::SetString), 4u);
    EXPECT_EQ(rnxtest::VtableSlot(&IAppContext::GetInt), 5u);
    EXPECT_EQ(rnxtest::VtableSlot(&IAppContext::GetBool), 6u);
    EXPECT_EQ(rnxtest::VtableSlot(&IAppContext::SetInt), 8u);
    EXPECT_EQ(rnxtest::VtableSlot(&IAppContext::SetBool), 9u);
    EXPECT_EQ(rnxtest::VtableSlot(&IAppContext::GetGlobalString), 13u);
    EXPECT_EQ(rnxtest::VtableSlot(&IAppContext::HasKey), 16u);
    EXPECT_EQ(rnxtest::VtableSlot(&IKeloAppPropData::GetInt), 4u);
    EXPECT_EQ(rnxtest::VtableSlot(&IKeloAppPropData::GetBool), 5u);
    EXPECT_EQ(rnxtest::VtableSlot(&IKeloAppPropData::SetInt), 8u);
    EXPECT_EQ(rnxtest::VtableSlot(&IKeloAppPropData::SetBool), 9u);
    EXPECT_EQ(rnxtest::VtableSlot(&IKeloAppPropData::GetString), 12u);
}

TEST_F(StoreTest, EitherStoreCanBeAbsent)
{
    ASSERT_NE(Rnx::GetAppContext(), nullptr);
    ASSERT_NE(Rnx::GetKeloAppPropData(), nullptr);
    // Each store has its own switch: turning one off leaves the other available, and turning it on
    // again brings it back.
    Rnx::SetAppContextAvailable(false);
    EXPECT_EQ(Rnx::GetAppContext(), nullptr);
    EXPECT_NE(Rnx::GetKeloAppPropData(), nullptr);
    Rnx::SetKeloAppPropDataAvailable(false);
    EXPECT_EQ(Rnx::GetKeloAppPropData(), nullptr);
    Rnx::SetAppContextAvailable(true);
    EXPECT_NE(Rnx::GetAppContext(), nullptr);
}

TEST_F(StoreTest, FailedReadsLeaveTheOutValueUntouched)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->SetInt("KLEnableShowUserName", 2, kChatSection), 1);
    Rnx::CAppContextImp::GetImp()->SetString("conf.webserver", "https://example.test", kChatSection);

    // These start values are ones that no stored entry has, so a write by a failed read would
    // show.
    int32_t value = -5;
    StoreStr text("untouched");
    EXPECT_EQ(context->GetInt("missing", value, kChatSection), 0);
    EXPECT_EQ(context->GetBool("KLEnableShowUserName", value, "OtherSection"), 0);
    EXPECT_EQ(context->GetInt("conf.webserver", value, kChatSection), 0);  // a string, not a number
    EXPECT_EQ(context->GetString("KLEnableShowUserName", text, kChatSection), 0);
    EXPECT_EQ(context->GetGlobalString("conf.webserver", text), 0);  // only in a section
    EXPECT_EQ(context->GetInt("", value, kChatSection), 0);
    // One check after the whole series is enough, because a write by any of the failed reads would
    // have replaced the start value.
    EXPECT_EQ(value, -5);
    EXPECT_EQ(text, "untouched");

    // Booleans are stored as written: 2 reads back as 2, not as "set".
    EXPECT_EQ(context->GetBool("KLEnableShowUserName", value, kChatSection), 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(context->GetString("conf.webserver", text, kChatSection), 1);
    EXPECT_EQ(text, "https://example.test");
}

TEST_F(StoreTest, HasKeyAndTheGlobalArea)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    EXPECT_EQ(context->HasKey("KeloUseSystemNotification", kChatSection), 0);
    // The stored value is 0, yet HasKey then answers 1: it reports that the key is present, not
    // that it is switched on.
    context->SetBool("KeloUseSystemNotification", 0, kChatSection);
    EXPECT_EQ(context->HasKey("KeloUseSystemNotification", kChatSection), 1);
    EXPECT_EQ(context->HasKey("", kChatSection), 0);

    Rnx::CAppContextImp::GetImp()->SetGlobalString("ON_PREM_FEATURE_VALUE_DB", "5");
    StoreStr text;
    EXPECT_EQ(context->GetGlobalString("ON_PREM_FEATURE_VALUE_DB", text), 1);
    EXPECT_EQ(text, "5");
    // The global area and the sections do not fall back to each other. A key that exists only
    // globally is not found in a section.
    EXPECT_EQ(context->GetString("ON_PREM_FEATURE_VALUE_DB", text, kChatSection), 0);
}

TEST_F(StoreTest, WritesWithoutKeyOrSectionAreRefused)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    // An empty key and an empty section are each refused on their own, with 0 as the result.
    EXPECT_EQ(context->SetInt("", 1, kChatSection), 0);
    EXPECT_EQ(context->SetInt("key", 1, ""), 0);
    Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData();
    EXPECT_EQ(props->SetBool("", 1, kPropSection, 0), 0);
}

TEST_F(StoreTest, ValuesSurviveAReload)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData();
    ASSERT_EQ(context->SetBool("KLEnableDualMonitor", 1, kChatSection), 1);
    Rnx::CAppContextImp::GetImp()->SetGlobalString("conf.server.halcyraapi", "api.example.test");
    ASSERT_EQ(props->SetInt("com.kelo.pt.settings.general", 0x2000, kPropSection, 0), 1);
    Rnx::CKeloAppPropDataImp::GetImp()->SetString("ShouldAutoLogin", "1", kPropSection);

    // Drops what is held in memory, so that the reads below can only succeed from the files.
    Rnx::ResetStoresForTesting();

    int32_t value = 0;
    StoreStr text;
    EXPECT_EQ(Rnx::GetAppContext()->GetBool("KLEnableDualMonitor", value, kChatSection), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Rnx::GetAppContext()->GetGlobalString("conf.server.halcyraapi", text), 1);
    EXPECT_EQ(text, "api.example.test");
    EXPECT_EQ(Rnx::GetKeloAppPropData()->GetInt("com.kelo.pt.settings.general", value, kPropSection, 0), 1);
    EXPECT_EQ(value, 0x2000);
    EXPECT_EQ(Rnx::GetKeloAppPropData()->GetString("ShouldAutoLogin", text, kPropSection, 0), 1);
    EXPECT_EQ(text, "1");
    // The two stores are separate files.
    EXPECT_EQ(Rnx::GetKeloAppPropData()->GetBool("KLEnableDualMonitor", value, kChatSection, 0), 0);
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/AppContext.json"));
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/KeloAppPropData.json"));
    // Saving goes through a temporary file beside the real one, and none may be left behind after
    // it succeeds.
    EXPECT_TRUE(filesStartingWith(dataDir(), "AppContext.json.tmp").empty());
}

TEST_F(StoreTest, ADamagedFileIsKeptAsideAndLogged)
{
    const std::string path = dataDir() + "/AppContext.json";
    // Two closing braces are missing. The entry for "k" is complete in the text, but the whole
    // file is given up and nothing is read from its intact part.
    const std::string damaged = "{\"sections\": {\"BrontelChat\": {\"k\": 1}";  // cut short
    writeWholeFile(path, damaged);
    Rnx::ResetStoresForTesting();

    // The capture begins after the reset and still sees the message, because the file is read at
    // the first access and not by the reset.
    rnxtest::LogCapture log;
    int32_t value = 0;
    EXPECT_EQ(Rnx::GetAppContext()->GetInt("k", value, kChatSection), 0);
    EXPECT_TRUE(log.contains("damaged"));

    // The end of the new name varies, so the file is searched for by its prefix.
    const auto aside = filesStartingWith(dataDir(), "AppContext.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readWholeFile(dataDir() + "/" + aside[0]), damaged);

    // The store works again, and a new file replaces the damaged one.
    EXPECT_EQ(Rnx::GetAppContext()->SetInt("k", 3, kChatSection), 1);
    // Without this second reset the value 3 could come from memory, and the test would not show
    // that the file was replaced.
    Rnx::ResetStoresForTesting();
    EXPECT_EQ(Rnx::GetAppContext()->GetInt("k", value, kChatSection), 1);
    EXPECT_EQ(value, 3);
}

TEST_F(StoreTest, AFileOfTheWrongShapeCountsAsDamaged)
{
    // The last is nested deeper than the reader goes.
    const std::string deep = "{\"sections\": " + std::string(2000, '[');
    // In order: an array at the top, sections that are not an object, a section that is not an
    // object, a global area that is not an object, an empty file, and 2000 open brackets.
    const std::string shapes[] = {"[1, 2]", "{\"sections\": []}", "{\"sections\": {\"BrontelChat\": 5}}",
                                  "{\"global\": \"x\"}", "", deep};
    for (const std::string& shape : shapes) {
        writeWholeFile(dataDir() + "/KeloAppPropData.json", shape);
        Rnx::ResetStoresForTesting();
        // A new capture for each shape, so that a message from the previous round cannot satisfy
        // this one.
        rnxtest::LogCapture log;
        int32_t value = 0;
        EXPECT_EQ(Rnx::GetKeloAppPropData()->GetInt("k", value, kPropSection, 0), 0) << shape;
        EXPECT_TRUE(log.contains("damaged")) << shape;
    }
    // Six shapes must leave six files, so the names given to damaged files have to differ even
    // when they are made one right after another.
    EXPECT_EQ(filesStartingWith(dataDir(), "KeloAppPropData.json.damaged-").size(), std::size(shapes));
}

TEST_F(StoreTest, EntriesOfOtherTypesSurviveARewrite)
{
    const std::string path = dataDir() + "/AppContext.json";
    writeWholeFile(path, R"({"sections": {"BrontelChat": {"list": [1, 2], "ratio": 0.5, "flag": true}}})");
    Rnx::ResetStoresForTesting();
    int32_t value = 0;
    EXPECT_EQ(Rnx::GetAppContext()->GetBool("flag", value, kChatSection), 1);
    EXPECT_EQ(value, 1);
    // 0.5 is not rounded or cut to a whole number. The read fails as it does for any other type.
    EXPECT_EQ(Rnx::GetAppContext()->GetInt("ratio", value, kChatSection), 0);
    // Writing one key saves the whole file again, so the list and the fraction, which GetInt
    // cannot return, must be kept in memory and written back.
    ASSERT_EQ(Rnx::GetAppContext()->SetInt("new", 1, kChatSection), 1);
    const std::string text = readWholeFile(path);
    EXPECT_NE(text.find("\"list\""), std::string::npos);
    EXPECT_NE(text.find("0.5"), std::string::npos);
}

TEST_F(StoreTest, AWriteThatCannotReachTheDiskFailsAndIsUndone)
{
    // A data directory that is a file: nothing can be written under it.
    const std::string blocked = dataDir() + "/blocked";
    writeWholeFile(blocked, "not a directory");
    ::setenv("CORVANE_DATA_DIR", blocked.c_str(), 1);
    // The changed variable takes effect only once the stores are opened anew.
    Rnx::ResetStoresForTesting();

    rnxtest::LogCapture log;
    EXPECT_EQ(Rnx::GetAppContext()->SetInt("k", 1, kChatSection), 0);
    EXPECT_TRUE(log.contains("cannot save"));
    int32_t value = 0;
    // The value must be gone from memory as well. Otherwise the program would go on using a
    // setting that the caller was told had failed and that the next start would not find.
    EXPECT_EQ(Rnx::GetAppContext()->GetInt("k", value, kChatSection), 0);
}

TEST_F(StoreTest, RemovedKeysStayRemovedAfterAReload)
{
    auto* context = Rnx::CAppContextImp::GetImp();
    context->SetInt("gone", 1, kChatSection);
    EXPECT_EQ(context->RemoveKey("gone", kChatSection), 1);
    // Nothing is left to remove the second time, so the result is 0.
    EXPECT_EQ(context->RemoveKey("gone", kChatSection), 0);
    // The reload shows that the removal itself was saved, and not only made in memory.
    Rnx::ResetStoresForTesting();
    EXPECT_EQ(context->HasKey("gone", kChatSection), 0);
}

} // namespace

namespace {

// A store file that cannot be read may be intact: it is kept as it is, the
// failure is logged, and writes are refused instead of replacing it.
TEST_F(StoreTest, AnUnreadableFileIsKeptAndWritesAreRefused)
{
    const std::string path = dataDir() + "/AppContext.json";
    const std::string intact = R"({"sections": {"BrontelChat": {"k": 1}}})";
    writeWholeFile(path, intact);
    // Without read permission (root reads anyway, so it is skipped there).
    if (::geteuid() != 0) {
        std::filesystem::permissions(path, std::filesystem::perms::none);
        Rnx::ResetStoresForTesting();
        rnxtest::LogCapture log;
        int32_t value = 0;
        EXPECT_EQ(Rnx::GetAppContext()->GetInt("k", value, kChatSection), 0);
        EXPECT_TRUE(log.contains("cannot read the store file"));
        // Saving now would replace the whole file with just this one key, so the write is refused.
        EXPECT_EQ(Rnx::GetAppContext()->SetInt("k", 2, kChatSection), 0);
        // Read permission has to come back before the next line can compare the contents.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(readWholeFile(path), intact);
        EXPECT_TRUE(filesStartingWith(dataDir(), "AppContext.json.damaged-").empty());
    }
    // A read that fails after the open (here: a folder in the file's place).
    const std::string propPath = dataDir() + "/KeloAppPropData.json";
    // On POSIX systems a folder can be opened for reading, but reading from it then fails, so this
    // reaches a later step than the missing permission does.
    std::filesystem::create_directory(propPath);
    Rnx::ResetStoresForTesting();
    rnxtest::LogCapture log;
    int32_t value = 0;
    EXPECT_EQ(Rnx::GetKeloAppPropData()->GetInt("k", value, kPropSection, 0), 0);
    EXPECT_TRUE(log.contains("cannot read the store file"));
    EXPECT_EQ(Rnx::GetKeloAppPropData()->SetInt("k", 2, kPropSection, 0), 0);
    EXPECT_TRUE(std::filesystem::is_directory(propPath));
    EXPECT_TRUE(filesStartingWith(dataDir(), "KeloAppPropData.json.damaged-").empty());
    // Removing works only on an empty folder, so this also shows that nothing was written inside
    // it.
    std::filesystem::remove(propPath);
    Rnx::ResetStoresForTesting();
}

TEST_F(StoreTest, TemporaryFilesOfKilledWritesAreRemovedAtTheNextOpen)
{
    const std::string path = dataDir() + "/AppContext.json";
    writeWholeFile(path, R"({"sections": {"BrontelChat": {"k": 4}}})");
    // The endings of this name and the next have six letters or digits, the shape that counts as a
    // leftover. The contents do not matter: one is half a text and the other is empty.
    writeWholeFile(path + ".tmp-a1B2c3", "{\"half");
    writeWholeFile(path + ".tmp-Zz9Yy8", "");
    // Not ours: another file's temporary and a name of another shape.
    writeWholeFile(dataDir() + "/KeloAppPropData.json.tmp-a1B2c3", "x");
    // "keep" has four characters, not six, so the file is not taken for a leftover.
    writeWholeFile(path + ".tmp-keep", "x");
    Rnx::ResetStoresForTesting();
    int32_t value = 0;
    // This first access opens the store, and the leftovers are removed during it.
    EXPECT_EQ(Rnx::GetAppContext()->GetInt("k", value, kChatSection), 1);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(filesStartingWith(dataDir(), "AppContext.json.tmp-"), std::vector<std::string>{"AppContext.json.tmp-keep"});
    // Opening one store cleans up only behind its own file. The other store may have a write of
    // its own under way.
    EXPECT_EQ(filesStartingWith(dataDir(), "KeloAppPropData.json.tmp-").size(), 1u);
}

// The defaults, the special folders and the stores agree on one data folder,
// whichever variable decides it.
TEST_F(StoreTest, OneFunctionDecidesTheDataFolderForAll)
{
    // The value is copied because a later setenv may invalidate the pointer from getenv. The
    // optional keeps a variable that is not set apart from one that is set to empty text.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto data = saved("CORVANE_DATA_DIR");
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    struct Case {
        const char* data;
        const char* xdg;
        const char* expected;
    };
    // CORVANE_DATA_DIR wins, is used as given and loses its trailing slash. Next comes
    // XDG_DATA_HOME with "/corvane" added, so "/x/share" gives "/x/share/corvane". A relative
    // value there is ignored as if it were not set, and HOME then decides.
    const Case cases[] = {
        {"/d/corvane-data/", "/x", "/d/corvane-data"},
        {nullptr, "/x/share", "/x/share/corvane"},
        {nullptr, "relative/ignored", "/h/.local/share/corvane"},
        {nullptr, nullptr, "/h/.local/share/corvane"},
    };
    ::setenv("HOME", "/h", 1);
    for (const Case& c : cases) {
        c.data ? ::setenv("CORVANE_DATA_DIR", c.data, 1) : ::unsetenv("CORVANE_DATA_DIR");
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(ns::FileManager::dataDirectory(), c.expected);
        EXPECT_EQ(ns::UserDefaults::dataDirectory(), c.expected);
        EXPECT_EQ(Rnx::GetDataDirectory(), c.expected);
    }
    // A variable that was not set before is removed again instead of being set to empty text, so
    // the fixture's TearDown and later tests find the environment as it was.
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    };
    restore("CORVANE_DATA_DIR", data);
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

} // namespace
