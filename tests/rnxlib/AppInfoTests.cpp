// Special folders, display version, avatar file names, time and GUIDs.
#include "RnxTestSupport.h"

#include "rnx/AppInfo.h"
#include "rnx/CFileName.h"
#include "rnx/RnxGUID.h"
#include "rnx/Time.h"

#include "ns/Clock.h"

#include <set>

namespace {

using AppInfoTest = rnxtest::DataDirTest;

// The second argument decides whether the folder is made: with 1 it exists afterwards, with 0 only
// the path is returned. Unknown ids give an empty string even when creation is asked for. The log
// folder is made without asking.
TEST_F(AppInfoTest, SpecialFoldersLiveInTheDataDirectory)
{
    const auto userData = Rnx::CFileName::GetSpecialDirectory(5, 1);
    EXPECT_EQ(userData, dataDir() + "/UserData");
    EXPECT_TRUE(std::filesystem::is_directory(userData.c_str()));
    const auto cache = Rnx::CFileName::GetSpecialDirectory(6, 0);
    EXPECT_EQ(cache, dataDir() + "/Cache");
    EXPECT_FALSE(std::filesystem::exists(cache.c_str()));
    EXPECT_EQ(Rnx::CFileName::GetSpecialDirectory(99, 1), "");
    EXPECT_EQ(Rnx::CFileName::GetSpecialDirectory(-1, 1), "");
    const auto logs = Rnx::CFileName::GetLogParentPath();
    EXPECT_EQ(logs, dataDir() + "/Logs");
    EXPECT_TRUE(std::filesystem::is_directory(logs.c_str()));
}

TEST_F(AppInfoTest, DisplayVersionIsWhatTheHostSet)
{
    Rnx::SetDisplayVersion("6.1.0 (1234)");
    EXPECT_EQ(Rnx::GetDisplayVersion(), "6.1.0 (1234)");
    // Null clears the version rather than leaving the earlier one in place.
    Rnx::SetDisplayVersion(nullptr);
    EXPECT_EQ(Rnx::GetDisplayVersion(), "");
}

TEST_F(AppInfoTest, VCardFileNamesStayInTheUserFolderWhateverThePath)
{
    // The output starts out filled to show that an empty path returns 0 and also clears it.
    Rnx::CStringT<char> name("stale");
    EXPECT_EQ(Rnx::KLGetVCardFileName(100, "", 0, name), 0);
    EXPECT_EQ(name, "");

    const std::string folder = dataDir() + "/UserData/vcards/";
    const char* paths[] = {"https://cdn.example.test/p/abc.jpg", "../../../../etc/passwd", "/tmp/x.png%00.sh",
                           "a/b/c"};
    std::set<std::string> names;
    for (const char* path : paths) {
        ASSERT_EQ(Rnx::KLGetVCardFileName(100, path, 0, name), 1) << path;
        // Finding the folder at position 0 makes it a prefix. The two searches after it start past
        // that prefix, so dots or slashes in the data directory's own path do not count.
        EXPECT_EQ(name.rfind(folder, 0), 0u) << name;
        EXPECT_EQ(name.find("..", folder.size()), std::string::npos) << name;
        EXPECT_EQ(name.find('/', folder.size()), std::string::npos) << name;
        names.insert(name);
    }
    // A set drops duplicates, so four entries mean that no two paths shared a name.
    EXPECT_EQ(names.size(), std::size(paths));

    // The same input must give the same name on every call, or a stored picture could not be found
    // again. The first argument takes part too: 101 in place of 100 changes the name.
    Rnx::CStringT<char> again;
    Rnx::KLGetVCardFileName(100, paths[0], 0, again);
    Rnx::CStringT<char> first;
    Rnx::KLGetVCardFileName(100, paths[0], 0, first);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first.substr(first.size() - 4), ".jpg");
    Rnx::CStringT<char> otherLogin;
    Rnx::KLGetVCardFileName(101, paths[0], 0, otherLogin);
    EXPECT_NE(otherLogin, first);
}

TEST(RnxTime, ReadsThePlatformClockInMilliseconds)
{
    // The real clock is put back right after the reading, ahead of the checks. A fraction of .25
    // is exact in binary, so the milliseconds end in exactly 250.
    const auto previous = ns::Clock::currentShared();
    ns::Clock::setCurrent(std::make_shared<ns::VirtualClock>(1767603600.25));
    const Rnx::Time now = Rnx::Time::Now();
    ns::Clock::setCurrent(previous);
    EXPECT_EQ(now.GetValue(), 1767603600250);
    EXPECT_EQ(now.ToTimeT(), 1767603600);
    EXPECT_EQ(Rnx::Time::ToTimeT(now), 1767603600);
    EXPECT_DOUBLE_EQ(now.ToDoubleT(), 1767603600.25);
}

TEST(RnxTime, ConversionsRoundTowardThePast)
{
    EXPECT_EQ(Rnx::Time::FromTimeT(10).GetValue(), 10000);
    EXPECT_EQ(Rnx::Time::FromDoubleT(1.9999).GetValue(), 1999);
    // -1.5 seconds goes down to -2; plain integer division would give -1. In the same way 1999.9
    // milliseconds became 1999 above.
    EXPECT_EQ(Rnx::Time(-1500).ToTimeT(), -2);
    EXPECT_FALSE(Rnx::Time().IsSet());
    // Values too large for a millisecond count come back unset instead of wrapping round to some
    // other time.
    EXPECT_FALSE(Rnx::Time::FromDoubleT(1e300).IsSet());
    EXPECT_FALSE(Rnx::Time::FromTimeT(std::numeric_limits<time_t>::max()).IsSet());
}

TEST(RnxGUIDText, IsAVersion4GuidAndNewEachTime)
{
    const std::string a = Rnx::RnxGUID().GetStr();
    const std::string b = Rnx::RnxGUID().GetStr();
    // 32 hex digits and 4 hyphens. Index 14 opens the third group and holds the version; index 19
    // opens the fourth, where the variant bits allow only 8, 9, A or B.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89AB").find(a[19]), std::string::npos);
}

} // namespace
