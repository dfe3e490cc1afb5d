// The archive reader over archives built here with libarchive's own writer:
// what a good archive lists and extracts to, each refusal (with its code,
// before anything is written, and nothing left beside the destination), the
// limits, and the two kinds of destination.
#include "ns/ArchiveReader.h"

#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace archive_reader_tests {

using testsupport::TempFolder;

// One entry for zipOf to write. A name is passed on exactly as given, so cases can use absolute,
// climbing or untidy paths.
struct ZipItem {
    enum Kind { File, Folder, Link };
    std::string name;
    // The contents of a File or the target of a Link; a Folder leaves it empty.
    std::string data;
    Kind kind = File;
    mode_t permissions = 0644;
};

ZipItem folder(std::string name)
{
    return {std::move(name), "", ZipItem::Folder, 0755};
}

ZipItem link(std::string name, std::string target)
{
    return {std::move(name), std::move(target), ZipItem::Link, 0777};
}

// A zip archive of items, in order, deflated; with a passphrase its files
// are encrypted.
std::string zipOf(const std::vector<ZipItem>& items, const char* passphrase = nullptr)
{
    // libarchive writes into this fixed buffer of 1 MiB and counts the bytes in used, so a
    // finished archive has to fit in it. The 200,000 zeros used below do because they deflate to
    // very little.
    std::string bytes(1 << 20, '\0');
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "zip:compression=deflate");
    if (passphrase) {
        archive_write_set_options(a, "zip:encryption=zipcrypt");
        archive_write_set_passphrase(a, passphrase);
    }
    archive_write_open_memory(a, bytes.data(), bytes.size(), &used);
    for (const ZipItem& item : items) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.c_str());
        // A fixed time, so that listing and extraction can be compared with the same number.
        archive_entry_set_mtime(entry, 1'700'000'000, 0);
        archive_entry_set_perm(entry, item.permissions);
        switch (item.kind) {
        case ZipItem::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, la_int64_t(item.data.size()));
            break;
        case ZipItem::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ZipItem::Link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.data.c_str());
            break;
        }
        EXPECT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << item.name << ": " << archive_error_string(a);
        // Folders and links carry no data; their header says everything.
        if (item.kind == ZipItem::File && !item.data.empty())
            archive_write_data(a, item.data.data(), item.data.size());
        archive_entry_free(entry);
    }
    // Closing writes the central directory, so used is final only after this, and the buffer must
    // not be cut to size any earlier.
    archive_write_close(a);
    archive_write_free(a);
    bytes.resize(used);
    return bytes;
}

// Finds the central-directory record of name; npos when there is none.
size_t centralRecordOf(const std::string& zip, const std::string& name)
{
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        // The name's length is stored low byte first at offset 28, and the name follows the 46
        // fixed bytes of the record. The casts stop a byte above 127 from turning negative and
        // spoiling the sum.
        const size_t length = uint8_t(zip[at + 28]) | uint8_t(zip[at + 29]) << 8;
        if (zip.compare(at + 46, length, name) == 0)
            return at;
    }
    return std::string::npos;
}

// The zip writer refuses devices and sockets; the file type lives in the top
// bits of the central directory's external attributes, so one is set there.
// (The zip reader itself turns a pipe into a plain file.)
std::string withFileType(std::string zip, const std::string& name, uint16_t type)
{
    const size_t at = centralRecordOf(zip, name);
    EXPECT_NE(at, std::string::npos) << name;
    // Keeps the file type bits of type and adds plain 0644 permissions. S_IFCHR, 0020000, becomes
    // 0020644, or 0x21A4, stored below as A4 and then 21.
    const uint16_t mode = uint16_t((type & 0170000) | 0644);
    zip[at + 40] = char(mode & 0xFF);
    zip[at + 41] = char(mode >> 8);
    return zip;
}

// The uncompressed size of name, in its local header and the central
// directory, set to a smaller lie.
std::string withDeclaredSize(std::string zip, const std::string& name, uint32_t size)
{
    const size_t central = centralRecordOf(zip, name);
    // Local headers have their own layout: the name begins at offset 30 and the uncompressed size
    // at 22, against 46 and 24 in the central record. Both copies are changed so that they agree
    // with each other.
    size_t local = zip.find("PK\x03\x04");
    while (local != std::string::npos && zip.compare(local + 30, name.size(), name) != 0)
        local = zip.find("PK\x03\x04", local + 4);
    EXPECT_NE(central, std::string::npos) << name;
    EXPECT_NE(local, std::string::npos) << name;
    // Writes the size low byte first: 10 becomes 0A 00 00 00.
    for (int i = 0; i < 4; ++i) {
        zip[central + 24 + i] = char(size >> (8 * i) & 0xFF);
        zip[local + 22 + i] = char(size >> (8 * i) & 0xFF);
    }
    return zip;
}

// "d/d/.../f" with depth components in all.
std::string deepPath(size_t depth)
{
    std::string path;
    // Starts at 1 because the final "f" is a component too: a depth of 3 adds "d/" twice and gives
    // "d/d/f".
    for (size_t i = 1; i < depth; ++i)
        path += "d/";
    return path + "f";
}

ns::Ref<ns::ArchiveReader> readerOf(const std::string& zip)
{
    return ns::ArchiveReader::readerWithData(ns::Data(zip.begin(), zip.end()));
}

// Everything below folder as sorted relative paths, since directory order is not fixed. Symbolic
// links are listed but not entered. Errors go to ec instead of throwing, so a missing folder
// simply gives an empty list.
std::vector<std::string> listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        names.push_back(it->path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Uses lstat so that a link reports itself rather than its target. A missing path leaves the mode
// at 0.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
}

// The mask can be read only by setting it, so it is changed for a moment and put straight back. It
// belongs to the whole process, not to one thread.
mode_t currentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

class ArchiveReaderTest : public testsupport::ProcessStateTest {
protected:
    // Expects the archive refused with code by both calls, with nothing
    // written: no destination, and nothing else beside it.
    void expectRefused(const ns::Ref<ns::ArchiveReader>& reader, ns::ArchiveError code, const std::string& what)
    {
        SCOPED_TRACE(what);
        ns::Error error;
        EXPECT_FALSE(reader->entries(&error));
        EXPECT_EQ(error.domain, ns::kArchiveErrorDomain);
        EXPECT_EQ(error.code, int64_t(code)) << error.message;
        // The same reader is used again, so a refused listing must not leave it in a state where
        // extraction goes through.
        expectNotExtracted(reader, code);
    }

    // Called on its own for archives whose listing succeeds and where just the extraction is
    // refused. The temporary folder must be empty beforehand, because the final check covers all
    // of it and not only "out".
    void expectNotExtracted(const ns::Ref<ns::ArchiveReader>& reader, ns::ArchiveError code)
    {
        ns::Error error;
        EXPECT_FALSE(reader->extractTo(dir / "out", ns::ArchiveDestination::MergeIntoFolder, &error));
        EXPECT_EQ(error.domain, ns::kArchiveErrorDomain);
        EXPECT_EQ(error.code, int64_t(code)) << error.message;
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(listing(dir.path()), std::vector<std::string>{});
    }

    TempFolder dir;
};

TEST_F(ArchiveReaderTest, ListsAndExtractsASnippetPackageWithFoldersAndAnInsideLink)
{
    const std::string zip = zipOf({
        {"Sample.py", "print('hi')\n", ZipItem::File, 0755},
        {"Sample.rtf", "{\\rtf1 hi}"},
        folder("styles/"),
        {"./styles//Sample.html", "<pre>hi</pre>"},
        {"deep/er/Sample.json", "{\"lines\": 1}"},
        link("current", "deep/er/Sample.json"),
    });
    const auto reader = readerOf(zip);

    ns::Error error;
    const auto entries = reader->entries(&error);
    ASSERT_TRUE(entries) << error.message;
    // Six entries for six items: the folders "deep" and "deep/er" are merely implied by a path and
    // are not listed, though extraction creates them.
    ASSERT_EQ(entries->size(), 6u);
    const ns::ArchiveEntry& code = (*entries)[0];
    EXPECT_EQ(code.path, "Sample.py");
    EXPECT_EQ(code.type, ns::ArchiveEntryType::File);
    EXPECT_EQ(code.size, 12u);
    EXPECT_EQ(code.permissions, 0755u);
    EXPECT_EQ(code.modificationDate, 1'700'000'000);
    EXPECT_EQ((*entries)[2].path, "styles");
    EXPECT_EQ((*entries)[2].type, ns::ArchiveEntryType::Directory);
    // Paths are tidied on reading: the leading "./" and the doubled slash are gone here, as is the
    // trailing slash of "styles/" above.
    EXPECT_EQ((*entries)[3].path, "styles/Sample.html");
    EXPECT_EQ((*entries)[5].type, ns::ArchiveEntryType::SymbolicLink);
    EXPECT_EQ((*entries)[5].linkTarget, "deep/er/Sample.json");

    const std::string out = dir / "snippet";
    ASSERT_TRUE(reader->extractTo(out, ns::ArchiveDestination::NewFolder, &error)) << error.message;
    // A single child means that no working folder or partial copy is left next to the result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_EQ(listing(out), (std::vector<std::string>{"Sample.py", "Sample.rtf", "current", "deep", "deep/er",
                                                       "deep/er/Sample.json", "styles", "styles/Sample.html"}));
    EXPECT_EQ(TempFolder::read(out + "/Sample.py"), "print('hi')\n");
    EXPECT_EQ(TempFolder::read(out + "/styles/Sample.html"), "<pre>hi</pre>");
    // Reading through the link shows that its relative target resolves inside the extracted
    // folder.
    EXPECT_EQ(TempFolder::read(out + "/current"), "{\"lines\": 1}");
    EXPECT_TRUE(S_ISLNK(modeOf(out + "/current")));
    // The archive's permissions are narrowed by the process's umask: with 022, 0755 stays 0755,
    // and with 077 it becomes 0700.
    EXPECT_EQ(modeOf(out + "/Sample.py") & 07777, 0755 & ~currentUmask());
    EXPECT_EQ(modeOf(out + "/Sample.rtf") & 07777, 0644 & ~currentUmask());
    struct stat st {};
    ASSERT_EQ(::stat((out + "/Sample.rtf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1'700'000'000);
}

// Each archive breaks one rule. Several put a harmless entry first, such as "ok.txt", so that a
// reader which wrote as it went would leave that file behind and fail the empty folder check.
TEST_F(ArchiveReaderTest, RefusesUnsafeEntriesBeforeWritingAnything)
{
    const struct {
        const char* what;
        std::string zip;
        // Link targets are judged from the link's own folder: "a/up" starts in "a", so the first
        // ".." of "../../etc" reaches the top and the second leaves it. Names collide when they
        // differ just in case or in how an accent is encoded: C3 A9 is one composed character,
        // while "e" with CC 81 is the same letter in two parts.
        ns::ArchiveError code;
    } cases[] = {
        {"absolute path", zipOf({{"ok.txt", "fine"}, {"/tmp/evil.txt", "x"}}), ns::ArchiveError::AbsolutePath},
        {"parent component", zipOf({{"a/../../evil.txt", "x"}}), ns::ArchiveError::ParentComponent},
        {"bare parent", zipOf({{"..", "x"}}), ns::ArchiveError::ParentComponent},
        {"no name left", zipOf({{"./", "x"}}), ns::ArchiveError::BadName},
        {"over-long name", zipOf({{std::string(256, 'n'), "x"}}), ns::ArchiveError::BadName},
        {"too deep", zipOf({{deepPath(129), "x"}}), ns::ArchiveError::BadName},
        {"link climbing out", zipOf({{"a/b", "x"}, link("a/up", "../../etc")}), ns::ArchiveError::LinkOutside},
        {"absolute link", zipOf({link("passwd", "/etc/passwd")}), ns::ArchiveError::LinkOutside},
        {"character device", withFileType(zipOf({{"tty", ""}}), "tty", S_IFCHR), ns::ArchiveError::SpecialFile},
        {"block device", withFileType(zipOf({{"sda", ""}}), "sda", S_IFBLK), ns::ArchiveError::SpecialFile},
        {"socket", withFileType(zipOf({{"socket", ""}}), "socket", S_IFSOCK), ns::ArchiveError::SpecialFile},
        {"names differing in case", zipOf({{"ReadMe.txt", "1"}, {"README.TXT", "2"}}), ns::ArchiveError::NameCollision},
        {"implied folders differing in case", zipOf({{"Docs/a.txt", "1"}, {"docs/b.txt", "2"}}),
         ns::ArchiveError::NameCollision},
        {"composed and decomposed", zipOf({{"caf\xC3\xA9.txt", "1"}, {"cafe\xCC\x81.txt", "2"}}),
         ns::ArchiveError::NameCollision},
        {"file where a folder is", zipOf({{"x", "file"}, {"x/y", "inside"}}), ns::ArchiveError::NameCollision},
        {"the same name twice", zipOf({{"x", "1"}, {"x", "2"}}), ns::ArchiveError::NameCollision},
        {"link where a folder is", zipOf({link("l", "a"), {"l/y", "through"}}), ns::ArchiveError::NameCollision},
        {"encrypted", zipOf({{"secret.txt", "hidden words"}}, "password"), ns::ArchiveError::Encrypted},
        {"not an archive", std::string("PK\x03\x04 surely not a zip at all"), ns::ArchiveError::Unreadable},
        {"empty input", std::string(), ns::ArchiveError::Unreadable},
    };
    // The cases can share one temporary folder because a correct refusal leaves it empty for the
    // next.
    for (const auto& c : cases)
        expectRefused(readerOf(c.zip), c.code, c.what);
}

TEST_F(ArchiveReaderTest, ALinkThatLeavesOnlyThroughAnotherLinkIsRefusedAfterItsWordsPassed)
{
    // By its words "escape" ends in the archive's folder; followed through
    // "sub/up" (the folder itself) its second ".." climbs out.
    const auto reader = readerOf(zipOf({folder("sub/"), link("sub/up", ".."), link("escape", "sub/up/../..")}));
    ns::Error error;
    // Listing judges a link by the text of its target alone, so this archive passes. Links that
    // lead through other links are followed at extraction, which must therefore make its own
    // check.
    EXPECT_TRUE(reader->entries(&error)) << error.message;
    expectNotExtracted(reader, ns::ArchiveError::LinkOutside);

    // A loop of links is refused, not followed for ever.
    const auto loop = readerOf(zipOf({link("a", "b/x"), link("b", "a/y")}));
    // Resolving "a" needs "b", and resolving "b" needs "a", so following them never arrives
    // anywhere.
    EXPECT_TRUE(loop->entries(&error)) << error.message;
    expectNotExtracted(loop, ns::ArchiveError::LinkOutside);
}

TEST_F(ArchiveReaderTest, RefusesArchivesOverTheirLimits)
{
    // Long enough to pass the lowered ratio floor below, and so uniform that it compresses
    // extremely well.
    const std::string zeros(200'000, '\0');
    const struct {
        const char* what;
        std::string zip;
        // Limits not named in a case keep their defaults, so one rule is tested at a time: 3
        // entries against 2, 11 bytes against 10, 20 bytes in total against 15.
        ns::ArchiveLimits limits;
        ns::ArchiveError code;
        // In the last case the declared 10 bytes are under both the entry limit and the ratio
        // floor of 1000, so listing has no reason to refuse, and the mismatch appears when the
        // data is read.
        bool listed;  // whether the declared sizes pass and only writing finds out
    } cases[] = {
        {"entries", zipOf({{"a", "1"}, {"b", "2"}, folder("c/")}), {.maxEntries = 2},
         ns::ArchiveError::TooManyEntries, false},
        {"one entry", zipOf({{"small", "0123456789"}, {"big", "0123456789A"}}), {.maxEntrySize = 10},
         ns::ArchiveError::EntryTooLarge, false},
        {"all entries", zipOf({{"a", "0123456789"}, {"b", "0123456789"}}), {.maxTotalSize = 15},
         ns::ArchiveError::TotalTooLarge, false},
        {"compression ratio", zipOf({{"zeros", zeros}}), {.ratioFloor = 1000}, ns::ArchiveError::CompressionRatio,
         false},
        // The reader stops at the declared size; the bytes written are
        // counted as well, whatever the reader lets through.
        {"size declared too small", withDeclaredSize(zipOf({{"zeros", zeros}}), "zeros", 10),
         {.maxEntrySize = 1000, .ratioFloor = 1000}, ns::ArchiveError::Unreadable, true},
    };
    for (const auto& c : cases) {
        const auto reader = readerOf(c.zip);
        // Has to come before either call, since both listing and extraction check against the
        // limits.
        reader->setLimits(c.limits);
        if (!c.listed) {
            expectRefused(reader, c.code, c.what);
            continue;
        }
        SCOPED_TRACE(c.what);
        ns::Error error;
        EXPECT_TRUE(reader->entries(&error)) << error.message;
        expectNotExtracted(reader, c.code);
    }

    // Under the limits the same archive of zeros extracts whole.
    const auto reader = readerOf(zipOf({{"zeros", zeros}}));
    ns::Error error;
    ASSERT_TRUE(reader->extractTo(dir / "out", ns::ArchiveDestination::NewFolder, &error)) << error.message;
    // With the default limits the same highly compressed data is accepted, so a high ratio alone
    // is no reason for refusal below the default floor.
    EXPECT_EQ(TempFolder::read(dir / "out/zeros"), zeros);
}

TEST_F(ArchiveReaderTest, ANewFolderMustNotExistAndMergingReplacesOnlyWhatTheArchiveHolds)
{
    const auto reader = readerOf(zipOf({{"code.txt", "new"}, {"sub/new.txt", "added"}}));
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "out/sub").c_str(), 0755), 0);
    dir.write("out/code.txt", "old");
    dir.write("out/keep.txt", "kept");
    dir.write("out/sub/old.txt", "kept too");

    ns::Error error;
    // NewFolder refuses a folder that already exists, and the old contents must survive the
    // attempt.
    EXPECT_FALSE(reader->extractTo(dir / "out", ns::ArchiveDestination::NewFolder, &error));
    EXPECT_EQ(error.code, int64_t(ns::ArchiveError::DestinationExists)) << error.message;
    EXPECT_EQ(TempFolder::read(dir / "out/code.txt"), "old");

    // The trailing slash names the same folder and must not create another beside it.
    ASSERT_TRUE(reader->extractTo(dir / "out/", ns::ArchiveDestination::MergeIntoFolder, &error)) << error.message;
    // "sub" is in both the archive and the destination, and its contents are combined: old.txt
    // stays next to new.txt.
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"out", "out/code.txt", "out/keep.txt", "out/sub",
                                                             "out/sub/new.txt", "out/sub/old.txt"}));
    EXPECT_EQ(TempFolder::read(dir / "out/code.txt"), "new");
    EXPECT_EQ(TempFolder::read(dir / "out/keep.txt"), "kept");
    EXPECT_EQ(TempFolder::read(dir / "out/sub/new.txt"), "added");
}

TEST_F(ArchiveReaderTest, MergingRefusesAFileWhereAFolderIsAndNeverWritesThroughALinkOfTheDestination)
{
    TempFolder elsewhere;
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "out/code.txt").c_str(), 0755), 0);
    // "sub" leads to a second temporary folder, so anything written through the link would turn up
    // there.
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), (dir / "out/sub").c_str()), 0);
    const std::vector<std::string> before = listing(dir.path());

    // Both archives begin with "fine.txt", which could be written without conflict. It must still
    // be absent afterwards, so conflicts have to be found before the first write.
    const struct {
        const char* what;
        std::string zip;
    } cases[] = {
        {"a file where the destination has a folder", zipOf({{"fine.txt", "1"}, {"code.txt", "2"}})},
        {"a folder where the destination has a link", zipOf({{"fine.txt", "1"}, {"sub/new.txt", "2"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ns::Error error;
        EXPECT_FALSE(readerOf(c.zip)->extractTo(dir / "out", ns::ArchiveDestination::MergeIntoFolder, &error));
        EXPECT_EQ(error.code, int64_t(ns::ArchiveError::DestinationConflict)) << error.message;
        // The listing shows the link as an entry without entering it, so the folder behind it
        // needs the separate check below.
        EXPECT_EQ(listing(dir.path()), before);
        EXPECT_EQ(listing(elsewhere.path()), std::vector<std::string>{});
    }
}

TEST_F(ArchiveReaderTest, ReadsAnArchiveFileAndReportsOneThatIsMissing)
{
    const std::string path = dir.write("glider.zip", zipOf({{"glider.app/Contents/Info.json", "{}"}}));
    ns::Error error;
    const auto entries = ns::ArchiveReader::readerWithPath(path)->entries(&error);
    ASSERT_TRUE(entries) << error.message;
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().path, "glider.app/Contents/Info.json");
    // A second reader opens the same file again, so extraction does not depend on an earlier
    // listing.
    ASSERT_TRUE(ns::ArchiveReader::readerWithPath(path)->extractTo(dir / "glider", ns::ArchiveDestination::NewFolder,
                                                                   &error))
        << error.message;
    EXPECT_EQ(TempFolder::read(dir / "glider/glider.app/Contents/Info.json"), "{}");

    // Creating a reader for a missing path still gives an object to call; the failure is reported
    // by the first call that needs the file.
    EXPECT_FALSE(ns::ArchiveReader::readerWithPath(dir / "missing.zip")->entries(&error));
    // A file that cannot be opened gives the system's own error, not a code from the archive
    // domain.
    EXPECT_TRUE(error.isPOSIX(ENOENT)) << error.message;
    EXPECT_FALSE(ns::ArchiveReader::readerWithPath(dir / "missing.zip")
                     ->extractTo(dir / "none", ns::ArchiveDestination::NewFolder, &error));
    // A source that cannot be read must not leave an empty destination folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

} // namespace archive_reader_tests
