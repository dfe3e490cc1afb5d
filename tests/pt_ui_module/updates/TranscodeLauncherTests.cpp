// The recording's audio is opened only from inside its own folder: the
// first ".m4a" file there, never a link that leads elsewhere.
#include "updates/PTTranscodeLauncher.h"

#include "support/TempFolder.h"

#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TranscodeLauncherTest : public ::testing::Test {
protected:
    void TearDown() override { ns::Workspace::shared().resetForTesting(); }
    static std::vector<std::string> opened()
    {
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return backend ? backend->openedFiles() : std::vector<std::string>();
    }
    testsupport::TempFolder outside_;
    testsupport::TempFolder recording_;
};

TEST_F(TranscodeLauncherTest, OnlyAnAudioFileInsideTheRecordingFolderOpens)
{
    const fs::path root = fs::canonical(recording_.path());
    const std::string secret = outside_.write("secret.m4a", "elsewhere");
    recording_.write("notes.txt", "text");
    fs::create_symlink(secret, root / "a-link.m4a");
    fs::create_directory(root / "b-folder.m4a");
    recording_.write("c-upper.M4A", "upper");
    // Nothing qualifies yet: the link leads out, the folder and the other case are not audio files.
    EXPECT_EQ(PTTranscodeLauncher::audioFileInFolder(root.string()), "");
    EXPECT_FALSE(PTTranscodeLauncher::playAudioWithFile(root.string()));
    EXPECT_TRUE(opened().empty());

    recording_.write("d-audio.m4a", "audio");
    fs::create_symlink(root / "d-audio.m4a", root / "c-inside.m4a");
    // A link that stays inside is followed to its file.
    EXPECT_EQ(PTTranscodeLauncher::audioFileInFolder(root.string()), (root / "d-audio.m4a").string());
    EXPECT_TRUE(PTTranscodeLauncher::playAudioWithFile(root.string()));
    EXPECT_EQ(opened(), std::vector<std::string>{(root / "d-audio.m4a").string()});

    EXPECT_FALSE(PTTranscodeLauncher::playAudioWithFile(""));
    EXPECT_FALSE(PTTranscodeLauncher::playAudioWithFile((root / "missing").string()));
    EXPECT_FALSE(PTTranscodeLauncher::playAudioWithFile((root / "d-audio.m4a").string())) << "a file is no folder";
    EXPECT_EQ(opened().size(), 1u);
}

} // namespace
