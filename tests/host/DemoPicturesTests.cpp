// The demo's pictures as a reviewer meets them: the host program plays the
// demo with both modules, saving pictures as scripts/run.sh does; the
// picture the README names is one it saves, and the sign-in window looks
// as its stored picture does (the main and meeting windows are compared in
// virtual time: HostPicturesTest, BothModulesTest) (tests/host/golden; README: "Golden
// pictures" says how to update them).
#include "render/GoldenPicture.h"
#include "support/TempFolder.h"

#include "render/Picture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kReadmePicturesPrefix = "build/run/pictures/";

// The picture file names the README names, in order.
std::vector<std::string> readmePictures()
{
    std::ifstream in(testpaths::source("README.md"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    std::vector<std::string> names;
    for (size_t at = readme.find(kReadmePicturesPrefix); at != std::string::npos;
         at = readme.find(kReadmePicturesPrefix, at + 1)) {
        const size_t start = at + std::strlen(kReadmePicturesPrefix);
        const size_t end = readme.find_first_of(" \t\n`'\")", start);
        const std::string name = readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
            names.push_back(name);
    }
    return names;
}

// Runs the host program on a scenario with pictures into dir, its output
// into log; the exit status (-1 when it could not start).
int playScenario(const std::string& scenario, const std::string& dataDir, const std::string& picturesDir,
                 const std::string& log)
{
    std::vector<std::string> arguments = {testpaths::hostProgram(), "--modules", testpaths::modulesDir(),
                                          "--pictures", picturesDir, "--scenario", scenario};
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "CORVANE_DATA_DIR=", 17) != 0)
            environment.emplace_back(*e);
    }
    environment.push_back("CORVANE_DATA_DIR=" + dataDir);
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

::testing::AssertionResult looksAsStored(const std::string& saved, const std::string& golden)
{
    std::string error;
    const render::Picture picture = render::Picture::readPNG(saved, &error);
    if (picture.isEmpty())
        return ::testing::AssertionFailure() << error << " (has the scenario changed?)";
    return rendertest::matchesGolden(picture, testpaths::source("tests/host/golden/") + golden);
}

TEST(DemoPicturesTest, TheReadmesPictureIsSavedAndTheSignInWindowLooksAsStored)
{
    testsupport::TempFolder folder;
    const std::string pictures = folder / "pictures";
    const std::string log = folder / "demo.log";
    ASSERT_EQ(playScenario(testpaths::source("resources/scenarios/demo.txt"), folder / "data",
                           pictures, log),
              0)
        << contentsOf(log);

    // By default the demo tells what it does in a few lines, then where
    // its pictures went and that every step passed.
    const std::string output = contentsOf(log);
    EXPECT_LT(std::count(output.begin(), output.end(), '\n'), 16) << output;
    EXPECT_EQ(output.find("--- windows ---"), std::string::npos) << output;
    EXPECT_NE(output.find("pictures in " + pictures + "\nscenario demo: "), std::string::npos) << output;
    const std::string last = output.substr(output.rfind('\n', output.size() - 2) + 1);
    EXPECT_EQ(last.rfind("scenario demo: ", 0), 0u) << output;
    EXPECT_NE(last.find(" steps, all passed\n"), std::string::npos) << output;

    const auto named = readmePictures();
    ASSERT_FALSE(named.empty()) << "the README names no picture under " << kReadmePicturesPrefix;
    for (const auto& name : named)
        EXPECT_TRUE(std::filesystem::exists(pictures + "/" + name)) << "the README names " << name
                                                                    << ", which the demo does not save";

    // The picture taken before the first step (later ones depend on the
    // real clock's timing; the main window's stored picture is compared in
    // virtual time, by HostPicturesTest).
    EXPECT_TRUE(looksAsStored(pictures + "/000-KLLoginWindow.png", "demo-sign-in-window.png"));
}

} // namespace
