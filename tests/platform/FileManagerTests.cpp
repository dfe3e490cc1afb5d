/*
 * Exercises the file manager against real files in a temporary folder, checking the results
 * through direct system calls and a separate reader as well as through the manager itself. The
 * fixture hands the tests the shared default manager and a folder, in which they build a small
 * tree, call one operation and then look at both the return value and what is left on disk.
 * Failures are judged by the POSIX code in the error argument, and mostly also by what must not
 * have changed. Tests that depend on environment variables set them through a scoped guard, since
 * those belong to the whole process.
 */
#include "ns/FileManager.h"

#include "support/TempFolder.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::TempFolder;

// Copies byte for byte, so embedded nulls survive and no terminator is added.
ns::Data bytesOf(const std::string& text)
{
    return ns::Data(text.begin(), text.end());
}

mode_t modeOf(const std::string& path)
{
    // Zeroed first, so a path that cannot be examined gives mode 0 instead of stack garbage.
    // Because lstat is used, a symbolic link reports its own mode, not its target's.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // Drops the file type bits and keeps the permissions with the setuid, setgid and sticky bits.
    return st.st_mode & 07777;
}

mode_t currentUmask()
{
    // The mask can be read only by replacing it, so a throwaway value goes in and the second call
    // puts the real one back at once.
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Sets and restores one environment variable around a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The value is copied because the pointer from getenv may stop being valid once the
        // variable is changed.
        if (const char* old = std::getenv(name))
            old_ = old;
        // A null value means the variable is absent during the scope, which is different from
        // being set to an empty string.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty optional means the variable did not exist before, so it is removed again.
        // Nested guards unwind in reverse order, so each one puts back what it found.
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    // Kept as a copy, so the destructor does not depend on the caller's pointer.
    std::string name_;
    std::optional<std::string> old_;
};

// GoogleTest builds a new fixture object for each test, so each starts with its own folder, while
// the manager is the one shared default.
class FileManagerTest : public testsupport::ProcessStateTest {
protected:
    ns::FileManager& fm = ns::FileManager::defaultManager();
    TempFolder dir;
};

TEST_F(FileManagerTest, CreateFileReplacesAtomicallyWithRequestedPermissions)
{
    std::string path = dir / "settings.json";
    ns::Error error;
    ASSERT_TRUE(fm.createFile(path, bytesOf("first"), std::nullopt, &error)) << error.message;
    EXPECT_EQ(TempFolder::read(path), "first");
    // Without requested permissions the file gets the usual 0666 less the umask: with a umask of
    // 022 that is 0644.
    EXPECT_EQ(modeOf(path), 0666 & ~currentUmask());

    // The path now exists, so this call replaces it. The mode must become the requested 0600, not
    // stay as the first call left it.
    ASSERT_TRUE(fm.createFile(path, bytesOf("second, longer"), 0600, &error)) << error.message;
    EXPECT_EQ(TempFolder::read(path), "second, longer");
    EXPECT_EQ(modeOf(path), 0600u);

    // Empty data is a valid content: the old text must be gone and the file must still exist.
    ASSERT_TRUE(fm.createFile(path, {}, 0640, &error));
    EXPECT_EQ(TempFolder::read(path), "");
    EXPECT_EQ(modeOf(path), 0640u);
    // No temporary file is left beside the result.
    EXPECT_EQ(fm.contentsOfDirectory(dir.path()), std::vector<std::string>{"settings.json"});

    // A name at the length limit still leaves room for the temporary file.
    std::string longName(255, 'n');
    // 255 bytes is the usual limit for one name, so a temporary name made by adding a suffix to
    // this one would be refused as too long.
    ASSERT_TRUE(fm.createFile(dir / longName, bytesOf("long"), std::nullopt, &error)) << error.message;
    EXPECT_EQ(TempFolder::read(dir / longName), "long");
}

TEST_F(FileManagerTest, CreateFileFailuresLeaveNothingBehind)
{
    ns::Error error;
    // Missing parent folders are not created on the way; the call fails instead.
    EXPECT_FALSE(fm.createFile(dir / "missing/file", bytesOf("x"), std::nullopt, &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT)) << error.description();

    ASSERT_TRUE(fm.createDirectory(dir / "folder", false));
    // Cleared so that the ENOENT from the first failure cannot satisfy the checks on the next one.
    error = {};
    EXPECT_FALSE(fm.createFile(dir / "folder", bytesOf("x"), std::nullopt, &error));
    EXPECT_EQ(error.domain, ns::kPOSIXErrorDomain);
    // Which code is reported for writing over a folder is left open; it only has to be a real
    // POSIX error.
    EXPECT_NE(error.code, 0);
    // One listing shows both that the folder was not replaced and that no temporary file stayed
    // beside it. The next shows that nothing was put inside it.
    EXPECT_EQ(fm.contentsOfDirectory(dir.path()), std::vector<std::string>{"folder"});
    EXPECT_EQ(fm.contentsOfDirectory(dir / "folder"), std::vector<std::string>{});
}

TEST_F(FileManagerTest, FileExistsFollowsLinksAndReportsFolders)
{
    dir.write("file", "x");
    ::mkdir((dir / "folder").c_str(), 0755);
    ::symlink((dir / "folder").c_str(), (dir / "link-to-folder").c_str());
    ::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str());
    struct Case {
        const char* name;
        bool exists;
        bool isDirectory;
    };
    const Case cases[] = {
        {"file", true, false},
        {"folder", true, true},
        {"link-to-folder", true, true},
        {"dangling", false, false},
        {"missing", false, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the output
        // untouched fails the check. This also requires false to be written for missing items.
        bool isDirectory = !c.isDirectory;
        EXPECT_EQ(fm.fileExists(dir / c.name, &isDirectory), c.exists) << c.name;
        EXPECT_EQ(isDirectory, c.isDirectory) << c.name;
    }
    EXPECT_FALSE(fm.fileExists(""));
}

TEST_F(FileManagerTest, AccessChecks)
{
    // Both files are written first and given explicit modes afterwards, so the umask has no
    // influence on the checks.
    std::string plain = dir.write("plain", "x");
    std::string tool = dir.write("tool", "#!/bin/true\n");
    ::chmod(plain.c_str(), 0644);
    ::chmod(tool.c_str(), 0755);
    EXPECT_TRUE(fm.isReadableFile(plain));
    EXPECT_TRUE(fm.isWritableFile(plain));
    EXPECT_FALSE(fm.isExecutableFile(plain));
    EXPECT_TRUE(fm.isExecutableFile(tool));
    // A folder normally carries execute bits, which there mean permission to search it, so the
    // check must also look at the type.
    EXPECT_FALSE(fm.isExecutableFile(dir.path()));
    EXPECT_FALSE(fm.isReadableFile(dir / "missing"));
    EXPECT_FALSE(fm.isWritableFile(dir / "missing"));
    // Root passes read and write checks whatever the mode says, so the mode 0 case means something
    // only for other users.
    if (::geteuid() != 0) {
        ::chmod(plain.c_str(), 0);
        EXPECT_FALSE(fm.isReadableFile(plain));
        EXPECT_FALSE(fm.isWritableFile(plain));
    }
}

TEST_F(FileManagerTest, AttributesDescribeTheItemItself)
{
    std::string file = dir.write("file", "hello");
    ::chmod(file.c_str(), 0640);
    ::symlink(file.c_str(), (dir / "link").c_str());
    // The five seconds of slack allow for time() dropping fractions and for file timestamps coming
    // from a coarser clock.
    double before = double(std::time(nullptr)) - 5;

    ns::Error error;
    auto attributes = fm.attributesOfItem(file, &error);
    ASSERT_TRUE(attributes) << error.message;
    EXPECT_EQ(attributes->size, 5u);
    EXPECT_EQ(attributes->type, ns::FileType::Regular);
    // The bare permission bits are expected here, without the file type that st_mode also holds.
    EXPECT_EQ(attributes->posixPermissions, 0640u);
    EXPECT_EQ(attributes->ownerAccountID, ::geteuid());
    EXPECT_GE(attributes->modificationDate, before);
    EXPECT_GE(attributes->creationDate, before);
    // The two dates may come from slightly different moments, so creation may be up to a second
    // later than modification.
    EXPECT_LE(attributes->creationDate, attributes->modificationDate + 1);

    // The link points to a regular file, so a lookup that followed it would report Regular and a
    // size of 5.
    auto link = fm.attributesOfItem(dir / "link");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->type, ns::FileType::SymbolicLink);
    EXPECT_EQ(link->size, file.size());  // a link's size is its target's length

    auto folder = fm.attributesOfItem(dir.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->type, ns::FileType::Directory);

    EXPECT_FALSE(fm.attributesOfItem(dir / "missing", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
}

TEST_F(FileManagerTest, SetAttributesChangesPermissionsAndModificationDate)
{
    std::string file = dir.write("file", "x");
    ns::FileAttributeChanges changes;
    changes.posixPermissions = 0604;
    // The quarter second shows that fractions are stored. Doubles near 1e9 are about 1.2e-7 apart,
    // so the tolerance of 1e-6 leaves room for rounding.
    changes.modificationDate = 1000000000.25;
    ASSERT_TRUE(fm.setAttributes(changes, file));
    auto attributes = fm.attributesOfItem(file);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->posixPermissions, 0604u);
    EXPECT_NEAR(attributes->modificationDate, 1000000000.25, 1e-6);

    // Fields left empty are kept.
    ASSERT_TRUE(fm.setAttributes({}, file));
    // An empty set of changes succeeds and leaves the unusual mode 0604 alone, so an absent field
    // is not taken as zero.
    EXPECT_EQ(modeOf(file), 0604u);

    ns::Error error;
    EXPECT_FALSE(fm.setAttributes(changes, dir / "missing", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
}

TEST_F(FileManagerTest, CreateDirectoryWithAndWithoutIntermediates)
{
    ns::Error error;
    // None of the three levels exists yet, and the requested mode applies to each one created, not
    // just to the last.
    ASSERT_TRUE(fm.createDirectory(dir / "a/b/c", true, 0750, &error)) << error.message;
    for (const char* p : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(modeOf(dir / p), 0750u) << p;

    // Permissions are exact, not masked, and only touch what was created.
    ::chmod((dir / "a").c_str(), 0755);
    // The trailing slash must not count as another, empty component. Under a umask of 022 a plain
    // mkdir would give 0755 here, so 0777 shows that the mode is set explicitly.
    ASSERT_TRUE(fm.createDirectory(dir / "a/b/d/", true, 0777));
    EXPECT_EQ(modeOf(dir / "a/b/d"), 0777u);
    // The folder was changed to 0755 just before, so an unwanted change to either 0750 or 0777
    // would show.
    EXPECT_EQ(modeOf(dir / "a"), 0755u);

    // An existing folder counts as success when intermediates are allowed, and as EEXIST when they
    // are not.
    EXPECT_TRUE(fm.createDirectory(dir / "a/b", true));
    EXPECT_FALSE(fm.createDirectory(dir / "a/b", false, std::nullopt, &error));
    EXPECT_TRUE(error.isPOSIX(EEXIST));
    // Without intermediates a missing parent is an error, and "x" is not created to help.
    EXPECT_FALSE(fm.createDirectory(dir / "x/y", false, std::nullopt, &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));

    dir.write("file", "x");
    // A regular file in the place of the folder is a failure even with intermediates, unlike an
    // existing folder.
    EXPECT_FALSE(fm.createDirectory(dir / "file", true, std::nullopt, &error));
    EXPECT_FALSE(fm.createDirectory(dir / "file/sub", true, std::nullopt, &error));
    EXPECT_TRUE(error.isPOSIX(ENOTDIR)) << error.description();
}

TEST_F(FileManagerTest, ContentsOfDirectoryAreSortedAndIncludeHiddenEntries)
{
    // Written out of order, with both cases of the same letter, so the order of the listing must
    // come from sorting. The order is by byte value: "." is 0x2E, "B" is 0x42 and "a" is 0x61.
    for (const char* name : {"b", ".hidden", "a", "B", "c.txt"})
        dir.write(name, "");
    ::mkdir((dir / "folder").c_str(), 0755);
    dir.write("folder/inner", "");
    // The listing has names only, leaves out "." and "..", and does not descend: "inner" is
    // missing from it.
    EXPECT_EQ(fm.contentsOfDirectory(dir.path()),
              (std::vector<std::string>{".hidden", "B", "a", "b", "c.txt", "folder"}));

    ns::Error error;
    // A failed listing is an empty optional, which callers can tell apart from the empty list of
    // an empty folder.
    EXPECT_FALSE(fm.contentsOfDirectory(dir / "missing", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
    EXPECT_FALSE(fm.contentsOfDirectory(dir / "a", &error));
    EXPECT_TRUE(error.isPOSIX(ENOTDIR));
}

TEST_F(FileManagerTest, CopyItemCopiesTreesWithLinksPermissionsAndDates)
{
    ::mkdir((dir / "src").c_str(), 0755);
    ::mkdir((dir / "src/sub").c_str(), 0700);
    // The length is given because the text begins with a null byte, at which a plain literal would
    // end: one null, six letters and 0xFF make 8 bytes.
    std::string file = dir.write("src/sub/data.bin", std::string("\0binary\xff", 8));
    ::chmod(file.c_str(), 0640);
    ns::FileAttributeChanges old;
    // A date well in the past, so a copy that merely got the current time would fail.
    old.modificationDate = 1500000000;
    fm.setAttributes(old, file);
    ::symlink("sub/data.bin", (dir / "src/link").c_str());
    ::chmod((dir / "src").c_str(), 0555);  // a read-only source folder still copies

    ns::Error error;
    // An ordinary user cannot add entries to a 0555 folder, so the copy has to be filled before it
    // takes on the source's mode.
    ASSERT_TRUE(fm.copyItem(dir / "src", dir / "dst", &error)) << error.message;
    EXPECT_EQ(fm.contentsOfDirectory(dir / "dst"), (std::vector<std::string>{"link", "sub"}));
    EXPECT_EQ(TempFolder::read(dir / "dst/sub/data.bin"), std::string("\0binary\xff", 8));
    EXPECT_EQ(modeOf(dir / "dst/sub/data.bin"), 0640u);
    EXPECT_EQ(modeOf(dir / "dst/sub"), 0700u);
    EXPECT_EQ(modeOf(dir / "dst"), 0555u);
    EXPECT_NEAR(fm.attributesOfItem(dir / "dst/sub/data.bin")->modificationDate, 1500000000, 1e-6);
    EXPECT_EQ(fm.attributesOfItem(dir / "dst/link")->type, ns::FileType::SymbolicLink);
    // readlink adds no terminator. The zeroed buffer and the size less one guarantee one for the
    // string comparison.
    char target[64] = {};
    ASSERT_GT(::readlink((dir / "dst/link").c_str(), target, sizeof target - 1), 0);
    // The link's text is copied as it stands. Being relative, it now leads to the copied file
    // inside "dst".
    EXPECT_STREQ(target, "sub/data.bin");

    // A single file copies too.
    ASSERT_TRUE(fm.copyItem(file, dir / "single", &error)) << error.message;
    EXPECT_EQ(TempFolder::read(dir / "single"), TempFolder::read(file));
}

TEST_F(FileManagerTest, CopyItemRefusesExistingDestinationAndCopyIntoItself)
{
    dir.write("a", "new");
    dir.write("b", "old");
    ::mkdir((dir / "tree").c_str(), 0755);
    dir.write("tree/x", "x");

    ns::Error error;
    // Source and destination hold different text, so the read below shows that the refusal came
    // before anything was written.
    EXPECT_FALSE(fm.copyItem(dir / "a", dir / "b", &error));
    EXPECT_TRUE(error.isPOSIX(EEXIST));
    EXPECT_EQ(TempFolder::read(dir / "b"), "old");

    // A copy placed inside its own source would keep meeting its own output. It is refused before
    // "inner" is created, as the listing confirms.
    EXPECT_FALSE(fm.copyItem(dir / "tree", dir / "tree/inner", &error));
    EXPECT_TRUE(error.isPOSIX(EINVAL));
    EXPECT_EQ(fm.contentsOfDirectory(dir / "tree"), std::vector<std::string>{"x"});

    EXPECT_FALSE(fm.copyItem(dir / "missing", dir / "c", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
    EXPECT_FALSE(fm.fileExists(dir / "c"));
}

TEST_F(FileManagerTest, CopyItemRemovesAHalfCopiedTree)
{
    // The pipe sorts after the file, so the copy fails half-way.
    ::mkdir((dir / "src").c_str(), 0755);
    dir.write("src/a-file", "x");
    // A named pipe has no stored contents, and opening one to read can block until a writer
    // appears, so it is reported as unsupported.
    ASSERT_EQ(::mkfifo((dir / "src/z-pipe").c_str(), 0600), 0);
    ns::Error error;
    EXPECT_FALSE(fm.copyItem(dir / "src", dir / "dst", &error));
    EXPECT_TRUE(error.isPOSIX(ENOTSUP)) << error.description();
    // "a-file" sorts first and had a chance to be copied, so the whole destination has to be taken
    // away again.
    EXPECT_FALSE(fm.fileExists(dir / "dst"));
}

TEST_F(FileManagerTest, MoveItemRenamesAndRefusesToOverwrite)
{
    ::mkdir((dir / "from").c_str(), 0755);
    dir.write("from/x", "x");
    dir.write("other", "keep");

    ns::Error error;
    // A folder moves with its contents under the new name.
    ASSERT_TRUE(fm.moveItem(dir / "from", dir / "to", &error)) << error.message;
    EXPECT_FALSE(fm.fileExists(dir / "from"));
    EXPECT_EQ(TempFolder::read(dir / "to/x"), "x");

    // A plain rename would silently replace "other", so the existing destination has to be
    // refused. Both files are checked to be intact.
    EXPECT_FALSE(fm.moveItem(dir / "to/x", dir / "other", &error));
    EXPECT_TRUE(error.isPOSIX(EEXIST));
    EXPECT_EQ(TempFolder::read(dir / "other"), "keep");
    EXPECT_EQ(TempFolder::read(dir / "to/x"), "x");

    EXPECT_FALSE(fm.moveItem(dir / "missing", dir / "y", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
}

TEST_F(FileManagerTest, RemoveItemRemovesTreesButNeverFollowsLinks)
{
    ::mkdir((dir / "keep").c_str(), 0755);
    dir.write("keep/precious", "p");
    ::mkdir((dir / "tree").c_str(), 0755);
    ::mkdir((dir / "tree/deep").c_str(), 0755);
    dir.write("tree/deep/f", "f");
    dir.write("tree/.hidden", "h");
    ::symlink((dir / "keep").c_str(), (dir / "tree/link").c_str());
    ::symlink((dir / "keep").c_str(), (dir / "toplink").c_str());

    ns::Error error;
    // The tree contains a link to "keep". Descending through it would delete "precious", so the
    // link itself must be removed instead.
    ASSERT_TRUE(fm.removeItem(dir / "tree", &error)) << error.message;
    // The same rule holds when the path given is itself a link to a folder.
    ASSERT_TRUE(fm.removeItem(dir / "toplink", &error)) << error.message;
    EXPECT_EQ(fm.contentsOfDirectory(dir.path()), std::vector<std::string>{"keep"});
    EXPECT_EQ(TempFolder::read(dir / "keep/precious"), "p");

    ASSERT_TRUE(fm.removeItem(dir / "keep/precious"));
    // Removing something already gone is an error, not a quiet success.
    EXPECT_FALSE(fm.removeItem(dir / "keep/precious", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
}

TEST_F(FileManagerTest, VolumeSpace)
{
    auto space = fm.attributesOfFileSystem(dir.path());
    ASSERT_TRUE(space);
    // The sizes depend on the machine, so only relations that hold on any ordinary volume are
    // checked.
    EXPECT_GT(space->totalSize, 0u);
    EXPECT_LE(space->freeSize, space->totalSize);
    ns::Error error;
    EXPECT_FALSE(fm.attributesOfFileSystem(dir / "missing", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
}

TEST_F(FileManagerTest, LocationsComeFromTheEnvironment)
{
    {
        // The added slash must not reach the results, or paths built on it would contain a double
        // slash.
        ScopedEnv home("HOME", (dir.path() + "/").c_str());
        ScopedEnv tmp("TMPDIR", "/var/tmp/");
        // Unset, so that the data folder falls back to the one below the home folder.
        ScopedEnv data("CORVANE_DATA_DIR", nullptr);
        EXPECT_EQ(fm.homeDirectory(), dir.path());
        EXPECT_EQ(fm.temporaryDirectory(), "/var/tmp");
        EXPECT_EQ(ns::FileManager::dataDirectory(), dir.path() + "/.local/share/corvane");
        {
            // A relative folder is ignored and the default below the home folder is used; the
            // absolute one in the next block is accepted without its trailing slash.
            ScopedEnv downloads("XDG_DOWNLOAD_DIR", "relative/ignored");
            EXPECT_EQ(fm.downloadsDirectory(), dir.path() + "/Downloads");
        }
        {
            ScopedEnv downloads("XDG_DOWNLOAD_DIR", "/srv/incoming/");
            EXPECT_EQ(fm.downloadsDirectory(), "/srv/incoming");
        }
        // Nothing below the home folder exists yet, so asking for creation must also make the
        // folders leading to "Caches".
        EXPECT_EQ(fm.urlForDirectory(ns::SearchPathDirectory::Caches, true),
                  dir.path() + "/.local/share/corvane/Caches");
        bool isDirectory = false;
        EXPECT_TRUE(fm.fileExists(dir.path() + "/.local/share/corvane/Caches", &isDirectory));
        EXPECT_TRUE(isDirectory);
    }
    // The guards above have ended. With this variable set, its folder is used directly, without
    // ".local/share/corvane" in between.
    ScopedEnv data("CORVANE_DATA_DIR", (dir / "data").c_str());
    struct Case {
        ns::SearchPathDirectory directory;
        const char* name;
    };
    const Case cases[] = {
        {ns::SearchPathDirectory::ApplicationSupport, "Application Support"},
        {ns::SearchPathDirectory::Caches, "Caches"},
        {ns::SearchPathDirectory::Logs, "Logs"},
        {ns::SearchPathDirectory::Preferences, "Preferences"},
    };
    for (const auto& c : cases) {
        // The slash operator binds tighter than the plus, so the name is appended to the finished
        // path string.
        std::string expected = dir / "data/" + c.name;
        // With false the path is only worked out. It is checked before the creating call, since
        // afterwards its absence could no longer be shown.
        EXPECT_EQ(fm.urlForDirectory(c.directory, false), expected);
        EXPECT_FALSE(fm.fileExists(expected)) << "created without being asked";
        EXPECT_EQ(fm.urlForDirectory(c.directory, true), expected);
        EXPECT_TRUE(fm.fileExists(expected));
        // Folders made for the application's data are open to their owner alone.
        EXPECT_EQ(modeOf(expected), 0700u);
    }
}

TEST_F(FileManagerTest, TheDownloadsFolderIsTheOneTheUserDirectoriesName)
{
    ScopedEnv home("HOME", dir.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
    ASSERT_TRUE(fm.createDirectory(dir / "config", true));
    struct Case {
        const char* what;
        std::string file;  // empty: no user-dirs file
        std::string expected;
    };
    // The last three values are not usable: one climbs out of the home folder, one is not
    // absolute, and one is the home folder itself. Each falls back to "Downloads".
    const Case cases[] = {
        {"no file", "", dir / "Downloads"},
        {"under home", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                       "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", dir / "Téléchargements"},
        {"absolute", "XDG_DOWNLOAD_DIR=\"" + (dir / "elsewhere") + "\"\n", dir / "elsewhere"},
        {"leaving home", "XDG_DOWNLOAD_DIR=\"$HOME/../../tmp\"\n", dir / "Downloads"},
        {"relative", "XDG_DOWNLOAD_DIR=\"Downloads2\"\n", dir / "Downloads"},
        {"the home itself", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", dir / "Downloads"},
    };
    for (const auto& c : cases) {
        // Each case rewrites the file, so the lookup must read it afresh and not keep an earlier
        // answer.
        if (c.file.empty())
            ::unlink((dir / "config/user-dirs.dirs").c_str());
        else
            ASSERT_TRUE(fm.createFile(dir / "config/user-dirs.dirs", ns::Data(c.file.begin(), c.file.end())));
        EXPECT_EQ(fm.urlForDirectory(ns::SearchPathDirectory::Downloads, false), c.expected) << c.what;
    }
    // The last case's file is still in place, so this creates the fallback folder.
    EXPECT_EQ(fm.urlForDirectory(ns::SearchPathDirectory::Downloads, true), dir / "Downloads");
    bool isDirectory = false;
    EXPECT_TRUE(fm.fileExists(dir / "Downloads", &isDirectory));
    EXPECT_TRUE(isDirectory);
}

TEST_F(FileManagerTest, ExclusiveCreationClaimsANameOnlyWhenNothingHasIt)
{
    const std::string path = dir / "claimed.txt";
    EXPECT_TRUE(fm.createFileExclusively(path, ns::Data{'a'}, 0600));
    EXPECT_EQ(modeOf(path), 0600u);
    ns::Error error;
    // Different contents and no permissions are passed, so the unchanged "a" shows that the first
    // claim was not touched.
    EXPECT_FALSE(fm.createFileExclusively(path, ns::Data{'b'}, std::nullopt, &error));
    EXPECT_TRUE(error.isPOSIX(EEXIST)) << error.description();
    EXPECT_EQ(testsupport::TempFolder::read(path), "a");
    // A dangling link is never followed into creating its target.
    ASSERT_EQ(::symlink((dir / "target.txt").c_str(), (dir / "link.txt").c_str()), 0);
    // To fileExists a dangling link looks like a missing item, yet its name is taken, so a check
    // before creating would not be enough.
    EXPECT_FALSE(fm.createFileExclusively(dir / "link.txt", ns::Data{'c'}, std::nullopt, &error));
    EXPECT_FALSE(fm.fileExists(dir / "target.txt"));

    // Reserving: the name, then numbered names, each claimed once.
    EXPECT_EQ(fm.reserveUniqueFile(dir.path(), "report.pdf"), dir / "report.pdf");
    // Numbering starts at 2 and goes before the extension; a name without one, like "README", gets
    // it at the end.
    EXPECT_EQ(fm.reserveUniqueFile(dir.path(), "report.pdf"), dir / "report (2).pdf");
    // The folder's trailing slash does not appear in the returned path.
    EXPECT_EQ(fm.reserveUniqueFile(dir.path() + "/", "report.pdf"), dir / "report (3).pdf");
    EXPECT_EQ(fm.reserveUniqueFile(dir.path(), "README"), dir / "README");
    EXPECT_EQ(fm.reserveUniqueFile(dir.path(), "README"), dir / "README (2)");
    // A reservation is a real, empty file, which is what keeps the name from being handed out
    // again.
    EXPECT_EQ(testsupport::TempFolder::read(dir / "report (2).pdf"), "");
    // A name near the 255-byte limit that exists already: the numbered
    // name is shortened by whole characters and keeps its extension.
    const std::pair<std::string, std::string> longNames[] = {
        {std::string(251, 'x') + ".pdf", std::string(247, 'x') + " (2).pdf"},
        {std::string(248, 'w') + ".pdf", std::string(247, 'w') + " (2).pdf"},
        {std::string(246, 'v') + "\xc3\xa9\xc3\xa9" "a.pdf", std::string(246, 'v') + " (2).pdf"},
        {std::string(255, 'y'), std::string(251, 'y') + " (2)"},
        {"z." + std::string(252, 'e'), "z." + std::string(249, 'e') + " (2)"},
    };
    for (const auto& [name, numbered] : longNames) {
        EXPECT_EQ(fm.reserveUniqueFile(dir.path(), name), dir / name);
        ns::Error longError;
        EXPECT_EQ(fm.reserveUniqueFile(dir.path(), name, &longError), dir / numbered) << longError.description();
    }
    // None of these is a usable single name, so they are refused as invalid before a number is
    // tried.
    for (const char* bad : {"", ".", "..", "a/b"}) {
        EXPECT_FALSE(fm.reserveUniqueFile(dir.path(), bad, &error)) << bad;
        EXPECT_TRUE(error.isPOSIX(EINVAL)) << bad;
    }
    EXPECT_FALSE(fm.reserveUniqueFile(dir / "missing", "x.txt", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT)) << error.description();
}

TEST_F(FileManagerTest, AVolumeIsLocalUnlessItIsReachedOverANetworkOrThroughFuse)
{
    const struct {
        const char* what;
        // Some of these values, such as 0xFF534D42, do not fit a signed 32-bit integer; 64 bits
        // keep them positive.
        int64_t type;
        bool local;
    } cases[] = {
        {"ext4", 0xEF53, true},
        {"XFS", 0x58465342, true},
        {"Btrfs", 0x9123683E, true},
        {"tmpfs", 0x01021994, true},
        {"overlay", 0x794C7630, true},
        {"FAT", 0x4D44, true},
        {"NFS", 0x6969, false},
        {"SMB", 0x517B, false},
        {"CIFS", 0xFF534D42, false},
        {"SMB2", 0xFE534D42, false},
        {"9P", 0x01021997, false},
        {"Ceph", 0x00C36400, false},
        {"AFS", 0x5346414F, false},
        {"FUSE", 0x65735546, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ns::FileManager::isLocalFileSystemType(c.type), c.local) << c.what;

    // The kernel's own file systems are on this machine.
    EXPECT_EQ(fm.isOnLocalVolume("/proc/self/status"), std::optional<bool>(true));
    EXPECT_EQ(fm.isOnLocalVolume("/dev"), std::optional<bool>(true));
    ns::Error error;
    // An empty optional means the question could not be answered, which must not be mistaken for
    // "not local".
    EXPECT_EQ(fm.isOnLocalVolume(dir / "missing", &error), std::nullopt);
    EXPECT_TRUE(error.isPOSIX(ENOENT)) << error.description();
    EXPECT_EQ(fm.isOnLocalVolume("", &error), std::nullopt);
}

} // namespace
