// Removal by exact paths inside the product's own folders: what is removed
// and reported, and a table of paths refused (with their codes) that leave
// everything where it was, links inside and outside the folders included.
#include "ns/ConfinedRemover.h"

#include "ns/FileManager.h"

#include "support/FreshDataDir.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace confined_remover_tests {

using testsupport::TempFolder;

// Uses lstat, so a link counts as present by itself, even if its target is gone. With stat, the
// checks on links would look at what they point to.
bool present(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Lays out a fresh data folder with the four folders where removal is allowed, two neighbours
// where it isn't, and a separate temporary folder that links lead to.
class ConfinedRemoverTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        data = std::make_unique<testsupport::FreshDataDir>();
        // With an empty path, everything below would be created at the root of the file system,
        // such as "/Caches", so the set-up stops here.
        ASSERT_FALSE(data->path().empty());
        std::filesystem::create_directories(support() + "/Sessions/42");
        std::filesystem::create_directories(caches());
        std::filesystem::create_directories(preferences());
        std::filesystem::create_directories(logs());
        std::filesystem::create_directories(data->path() + "/UserData");
        // Its name begins with "Caches", so a check that compared only the start of the path text
        // would wrongly take it for part of the caches.
        std::filesystem::create_directories(data->path() + "/CachesToo");
        write(support() + "/Sessions/42/state.json");
        write(caches() + "/avatar.png");
        write(preferences() + "/example.plist");
        write(logs() + "/client.log");
        write(data->path() + "/UserData/mine.txt");
        write(data->path() + "/CachesToo/x");
        write(outside / "precious.txt");
        // A link inside the caches to a folder outside them.
        ::symlink(outside.path().c_str(), (caches() + "/shortcut").c_str());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the data folder first, then the base class.
        data.reset();
        ProcessStateTest::TearDown();
    }

    // A stream that can't open its file reports nothing, so the folder has to exist before this is
    // called.
    static void write(const std::string& path) { std::ofstream(path) << "contents"; }

    std::string support() const { return data->path() + "/Application Support"; }
    std::string caches() const { return data->path() + "/Caches"; }
    std::string preferences() const { return data->path() + "/Preferences"; }
    std::string logs() const { return data->path() + "/Logs"; }

    // Holds the file that must survive: the links lead here, and nothing in this folder may be
    // removed.
    TempFolder outside;
    std::unique_ptr<testsupport::FreshDataDir> data;
};

TEST_F(ConfinedRemoverTest, RemovesTheGivenPathsInTheProductsFoldersAndSaysWhichWent)
{
    // The vectors are compared element by element, so the order of the roots counts as well.
    EXPECT_EQ(ns::ConfinedRemover::allowedRoots(), (std::vector<std::string>{support(), caches(), preferences(), logs()}));

    const std::vector<std::string> paths = {
        support() + "/Sessions",         // a folder with everything in it
        preferences() + "/example.plist",
        caches() + "/shortcut",          // the link, not what it points at
        logs() + "/missing.log",
        logs() + "/",                    // a folder itself, named with a slash
    };
    const ns::RemovalReport report = ns::ConfinedRemover::removeItems(paths);

    // There is one result for each path, in the order given, which lets the index 3 below stand
    // for the missing log.
    ASSERT_EQ(report.results.size(), paths.size());
    EXPECT_EQ(report.results[3].outcome, ns::RemovalOutcome::Missing);
    // The missing path is in neither list: it wasn't removed, and nothing of it remains. The last
    // path is reported as it was given, with its slash.
    EXPECT_EQ(report.removed(), (std::vector<std::string>{paths[0], paths[1], paths[2], paths[4]}));
    EXPECT_EQ(report.remaining(), std::vector<std::string>{});
    for (const std::string& path : {support() + "/Sessions", preferences() + "/example.plist", caches() + "/shortcut", logs()})
        EXPECT_FALSE(present(path)) << path;
    // Removing "Sessions" leaves the folder around it, while the logs folder went because it was
    // named itself.
    EXPECT_TRUE(present(support()));
    EXPECT_TRUE(present(caches() + "/avatar.png"));
    EXPECT_TRUE(present(outside / "precious.txt"));
}

TEST_F(ConfinedRemoverTest, RefusesEveryPathThatIsNotPlainlyInsideTheFoldersAndRemovesNothing)
{
    // The logs folder itself replaced by a link to a folder outside.
    std::filesystem::remove_all(logs());
    // The last case depends on this link; without it, that path would lead to a missing folder
    // instead of through a link.
    ASSERT_EQ(::symlink(outside.path().c_str(), logs().c_str()), 0);

    // The cases go by reason: paths that aren't absolute, paths with "." or ".." parts, paths
    // outside the roots, and paths that pass through a link. The data folder itself is refused
    // although it contains the roots. "shortcut" may be removed as a link, but a path leading on
    // through it is refused.
    const struct {
        std::string path;
        ns::RemovalRefusal why;
    } cases[] = {
        {"Caches/avatar.png", ns::RemovalRefusal::NotAbsolute},
        {"", ns::RemovalRefusal::NotAbsolute},
        {caches() + "/../UserData/mine.txt", ns::RemovalRefusal::NotPlain},
        {caches() + "/./avatar.png", ns::RemovalRefusal::NotPlain},
        {data->path() + "/UserData/mine.txt", ns::RemovalRefusal::OutsideAllowed},
        {data->path() + "/CachesToo/x", ns::RemovalRefusal::OutsideAllowed},
        {data->path(), ns::RemovalRefusal::OutsideAllowed},
        {outside / "precious.txt", ns::RemovalRefusal::OutsideAllowed},
        {"/", ns::RemovalRefusal::OutsideAllowed},
        {caches() + "/shortcut/precious.txt", ns::RemovalRefusal::ThroughLink},
        {logs() + "/precious.txt", ns::RemovalRefusal::ThroughLink},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(c.path);
    // All the paths go in one call, so a refusal must not keep the later ones from getting their
    // own result.
    const ns::RemovalReport report = ns::ConfinedRemover::removeItems(paths);

    ASSERT_EQ(report.results.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ns::RemovalResult& result = report.results[i];
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(result.outcome, ns::RemovalOutcome::Refused);
        EXPECT_EQ(result.error.domain, ns::kConfinedRemovalErrorDomain);
        // The error code is the number of the refusal reason, so each path must be refused for its
        // own reason and not just refused.
        EXPECT_EQ(result.error.code, int64_t(cases[i].why)) << result.error.message;
        EXPECT_NE(result.error.message.find(cases[i].path), std::string::npos) << result.error.message;
    }
    EXPECT_EQ(report.removed(), std::vector<std::string>{});
    // Refused paths count as remaining, in the order given, unlike missing ones.
    EXPECT_EQ(report.remaining(), paths);
    // The outside file is looked up by its real path, so the check doesn't depend on either link.
    for (const std::string& path : {caches() + "/avatar.png", data->path() + "/UserData/mine.txt",
                                    data->path() + "/CachesToo/x", outside / "precious.txt"})
        EXPECT_TRUE(present(path)) << path;
}

} // namespace confined_remover_tests
