/*
 * Checks how a file's bytes and names are carried in a wrapper, first read from disk and then held
 * by a text attachment. The fixture makes a real folder for each test, so reading and its failures
 * involve actual files.
 */
#include "ns/AttributedString.h"
#include "ns/FileWrapper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of its own under the test's temporary folder, removed after.
class FileWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own buffer.
        std::string pattern = ::testing::TempDir() + "filewrapperXXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    // rmdir removes only empty folders, so the known entries go first; a test that adds another
    // must remove it too.
    void TearDown() override
    {
        ::unlink((folder + "/notes.txt").c_str());
        ::rmdir((folder + "/sub").c_str());
        ::rmdir(folder.c_str());
    }
    std::string folder;
};

TEST_F(FileWrapperTest, AFileIsReadWithItsNameAndFullPath)
{
    const std::string path = folder + "/notes.txt";
    std::ofstream(path) << "abc";
    std::string error;
    auto wrapper = ns::FileWrapper::fromPath(path, &error);
    ASSERT_NE(wrapper, nullptr) << error;
    EXPECT_EQ(wrapper->regularFileContents(), (ns::Data{'a', 'b', 'c'}));
    EXPECT_EQ(wrapper->preferredFilename(), "notes.txt");
    EXPECT_EQ(wrapper->filename(), "notes.txt");
    EXPECT_EQ(wrapper->path(), path);
    // The preferred name is a wish for later: changing it leaves the name the file was read under.
    wrapper->setPreferredFilename("renamed.txt");
    EXPECT_EQ(wrapper->filename(), "notes.txt");

    // Only regular files are read; the reason is given.
    ASSERT_EQ(::mkdir((folder + "/sub").c_str(), 0700), 0);
    for (const std::string& bad : {folder + "/sub", folder + "/missing"}) {
        // Cleared so that the message for the previous path cannot pass for this one's.
        error.clear();
        EXPECT_EQ(ns::FileWrapper::fromPath(bad, &error), nullptr) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST_F(FileWrapperTest, AnAttachmentCarriesItsFileInAWrapper)
{
    auto attachment = ns::make<ns::TextAttachment>();
    EXPECT_EQ(attachment->fileWrapper(), nullptr);
    EXPECT_TRUE(attachment->fileName().empty());
    attachment->setFile("photo.png", ns::Data{1, 2});
    ASSERT_NE(attachment->fileWrapper(), nullptr);
    EXPECT_EQ(attachment->fileWrapper()->preferredFilename(), "photo.png");
    // A wrapper built from bytes has never been on disk, so its path is empty.
    EXPECT_TRUE(attachment->fileWrapper()->path().empty());
    EXPECT_EQ(attachment->fileContents(), (ns::Data{1, 2}));
    // Replacing the wrapper also changes the name the attachment reports.
    attachment->setFileWrapper(ns::FileWrapper::regularFile(ns::Data{3}, "other.bin"));
    EXPECT_EQ(attachment->fileName(), "other.bin");
}

} // namespace
