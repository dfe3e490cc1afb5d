// Received code-snippet packages: what unpacking lets through (the four
// plain files of the package, bounded in size, into a private folder) and
// what it refuses with nothing written beside the archive; and a refused
// package reported once, never unpacked again by being drawn.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"

#include "ns/ArchiveReader.h"

#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace ptuitest {
namespace {

namespace fs = std::filesystem;

// One id serves as the connected peer, the session the message is stored under and the session
// argument of the manager's calls. The three have to agree, or the manager would be asked about a
// message that is not there.
constexpr const char* kListAnn = "ann@xmpp.corvane.example";

struct PackageItem {
    std::string name;
    // The file's bytes, or the target path when link is set; packageZip writes no body for a link.
    std::string data;
    bool link = false;
    uint64_t declaredSize = 0;  // 0: the data's size
};

// A zip archive of the items, in order, deflated.
std::string packageZip(const std::vector<PackageItem>& items)
{
    // libarchive writes into this fixed buffer and cannot grow it, so 16 << 20 = 16,777,216 bytes
    // bounds the finished zip. The largest item built here is one byte above kMaxPackageFile and
    // repeats a single letter, which deflate shrinks to a small part of that.
    std::string bytes(16 << 20, '\0');
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "zip:compression=deflate");
    archive_write_open_memory(a, bytes.data(), bytes.size(), &used);
    for (const PackageItem& item : items) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.c_str());
        // A fixed time keeps the bytes independent of the clock, so the same items give the same
        // archive on each run.
        archive_entry_set_mtime(entry, 1'700'000'000, 0);
        if (item.link) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, item.data.c_str());
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            // The size has to be set before the header is written; libarchive takes no more body
            // bytes than the header announced.
            archive_entry_set_size(entry, la_int64_t(item.data.size()));
        }
        archive_write_header(a, entry);
        if (!item.link && !item.data.empty())
            archive_write_data(a, item.data.data(), item.data.size());
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory and brings used to its final value, so it must
    // come before the resize that cuts off the unused tail of the buffer.
    archive_write_close(a);
    archive_write_free(a);
    bytes.resize(used);
    return bytes;
}

// The tests change this list by position: 0 is the code, 1 the RTF, 2 the HTML, 3 the properties.
// Keep the order when editing it. The code is 10 bytes long, newline included, and the unpacking
// test checks that number.
const std::vector<PackageItem> kGoodPackage = {
    {"steps.py", "alpha = 1\n"},
    {"steps._rtf", "{\\rtf1\\ansi alpha = 1}"},
    {"steps._html", "<html/>"},
    {"steps._properties", "{\"description\":\"\",\"total_lines\":1,\"type\":\"Python\"}\n"},
};

// Sorted, because directory_iterator gives entries in no particular order and the callers compare
// whole lists. Subfolders would be listed too, but not what is in them.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test an empty private folder below the module's data directory. Archives are written
// there and unpacked beside themselves, so a listing of the folder shows everything an unpacking
// left.
class CodeSnippetPackageTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        folder_ = fs::path(ns::FileManager::dataDirectory()) / "snippet-package";
        fs::remove_all(folder_);
        // The umask decides the mode of a folder made here, so 0700 is set explicitly right after.
        // unzipPackage refuses a folder that others may write, and would then fail for a reason
        // the test did not intend.
        fs::create_directories(folder_);
        ::chmod(folder_.c_str(), 0700);
    }
    void TearDown() override
    {
        // The base fixture goes down first, so the folder stays in place until the module has
        // finished with it.
        MessageListTest::TearDown();
        fs::remove_all(folder_);
    }
    std::string writeArchive(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder_ / name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned. A file of the same name is replaced, which the tests use to
        // swap a refused archive for a good one.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path folder_;
};

// Each refused package is the good one with a single change, so a refusal can be traced to that
// change. The whole folder listing is compared afterwards, which also shows files left behind by
// an unpacking that stopped halfway.
TEST_F(CodeSnippetPackageTest, OnlyThePackagesPlainFilesUnpackAndARefusalWritesNothing)
{
    std::vector<PackageItem> withLink = kGoodPackage;
    // The name is one the package may hold; just the entry's type and target differ from the good
    // package.
    withLink[1] = {"steps._rtf", "../../escaped._rtf", true};
    std::vector<PackageItem> withFolder = kGoodPackage;
    withFolder[2].name = "sub/steps._html";
    std::vector<PackageItem> withStranger = kGoodPackage;
    // The four permitted files come before the stranger, so the refusal has to hold for the whole
    // archive and not just for the entry that causes it.
    withStranger.push_back({"run.sh", "echo"});
    std::vector<PackageItem> withTwin = kGoodPackage;
    withTwin.push_back(kGoodPackage[0]);
    std::vector<PackageItem> tooLarge = kGoodPackage;
    // One byte over the limit for a single file, against exactly the limit in the next package:
    // the bound is inclusive. Both compress to little, so it is the unpacked size that counts.
    tooLarge[0].data = std::string(size_t(KLCodeSnippetUploadDownloadMgr::kMaxPackageFile) + 1, 'a');
    std::vector<PackageItem> largest = kGoodPackage;
    largest[0].data = std::string(size_t(KLCodeSnippetUploadDownloadMgr::kMaxPackageFile), 'a');
    const std::vector<PackageItem> withoutHtml = {kGoodPackage[0], kGoodPackage[1], kGoodPackage[3]};
    struct Case {
        const char* label;
        std::string archiveName;
        std::string bytes;
        bool unpacked;
    };
    // The extension cases share the good package's bytes. The zip extension in either case, or no
    // extension, is taken and .rar is refused, so the archive's name is looked at as well as its
    // content.
    const std::vector<Case> cases = {
        {"the package", "m1.zip", packageZip(kGoodPackage), true},
        {"capital extension", "m1.ZIP", packageZip(kGoodPackage), true},
        {"no extension", "m1", packageZip(kGoodPackage), true},
        {"without its HTML", "m1.zip", packageZip(withoutHtml), true},
        {"4 MB exactly", "m1.zip", packageZip(largest), true},
        {"other extension", "m1.rar", packageZip(kGoodPackage), false},
        {"a link", "m1.zip", packageZip(withLink), false},
        {"a folder", "m1.zip", packageZip(withFolder), false},
        {"a stranger", "m1.zip", packageZip(withStranger), false},
        {"a name twice", "m1.zip", packageZip(withTwin), false},
        {"beyond 4 MB", "m1.zip", packageZip(tooLarge), false},
        {"not an archive", "m1.zip", "PK\x03\x04 broken", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Start from an empty folder each time; files unpacked by the case before would otherwise
        // appear in this one's listing.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ::chmod(folder_.c_str(), 0700);
        const std::string archive = writeArchive(c.archiveName, c.bytes);
        EXPECT_EQ(KLCodeSnippetUploadDownloadMgr::unzipPackage(archive, "steps.py"), c.unpacked);
        // The archive itself stays in the folder whether it is unpacked or refused, so it is
        // expected in both outcomes.
        std::vector<std::string> expected{c.archiveName};
        if (c.unpacked) {
            // The names follow from the code file's name given to unzipPackage, not from the
            // archive's, which is m1 here. The label is compared as a std::string because == on
            // two character pointers would compare addresses.
            for (const std::string& name : KLCodeSnippetUploadDownloadMgr::packageFileNames("steps.py"))
                if (c.label != std::string("without its HTML") || name != "steps._html")
                    expected.push_back(name);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(folder_), expected);
        EXPECT_FALSE(fs::exists(folder_.parent_path() / "escaped._rtf"));
        if (c.unpacked) {
            std::ifstream code((folder_ / "steps.py").string(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(code)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text.size(), c.label == std::string("4 MB exactly") ? largest[0].data.size() : 10u);
        }
    }
}

// One good archive is used throughout, so the refusals come from the folder's mode or from the
// name passed in. The success at the end shows that they left nothing behind that blocks a later
// attempt.
TEST_F(CodeSnippetPackageTest, AFolderOthersMayWriteOrANameWithAPathIsRefused)
{
    const std::string archive = writeArchive("m1.zip", packageZip(kGoodPackage));
    ::chmod(folder_.c_str(), 0777);
    EXPECT_FALSE(KLCodeSnippetUploadDownloadMgr::unzipPackage(archive, "steps.py"));
    ::chmod(folder_.c_str(), 0700);
    for (const char* name : {"", "../steps.py", "a/steps.py", ".."})
        EXPECT_FALSE(KLCodeSnippetUploadDownloadMgr::unzipPackage(archive, name)) << name;
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"m1.zip"});
    EXPECT_TRUE(KLCodeSnippetUploadDownloadMgr::unzipPackage(archive, "steps.py"));
}

// Follows one message through a refused archive, repeated drawing and a new download. The refusal
// is remembered for the message, so putting a good archive at the same path is not enough;
// downloadCodeSnippetZipFile has to be called before the files are tried again.
TEST_F(CodeSnippetPackageTest, ARefusedPackageIsReportedOnceAndNeverUnpackedAgainUntilANewDownload)
{
    connectWithPeer(kListAnn, "Ann Lee");
    std::vector<PackageItem> withLink = kGoodPackage;
    withLink[1] = {"steps._rtf", "/etc/passwd", true};
    const std::string archive = writeArchive("m1.zip", packageZip(withLink));
    // The message's local path points into the test's folder, so its package is unpacked there and
    // namesIn can see the outcome.
    storeIn(kListAnn, "m1", {"type=13", "body=[Code Snippet]", "file=99:steps.py.zip", "local-path=" + archive},
            kListAnn);
    // The observer's block holds this vector by reference, so the observer is removed at the end
    // of the test, before the vector goes.
    std::vector<int64_t> results;
    const ns::Ref<ns::Object> observer = ns::NotificationCenter::defaultCenter().addObserverForName(
        "kIM_NotifyCodeSnippetDownloadCompletionResult", nullptr,
        [&results](const ns::Notification& note) { results.push_back(note["result"].toInt64()); });
    KLCodeSnippetUploadDownloadMgr* snippets = KLCodeSnippetUploadDownloadMgr::sharedInstance();
    EXPECT_FALSE(snippets->checkCodeSnippetMsgFiles(kListAnn, "m1"));
    runFor(0.1);
    EXPECT_EQ(results, std::vector<int64_t>{KLCodeSnippetUploadDownloadMgr::kFilesNotReady});
    // Drawing it again asks for its files: nil, and no new report.
    for (int again = 0; again < 3; ++again)
        EXPECT_FALSE(snippets->getCodeSnippetFileDict(kListAnn, "m1"));
    runFor(0.1);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"m1.zip"});

    // The good archive arrives by a new download: it unpacks and is ready.
    writeArchive("m1.zip", packageZip(kGoodPackage));
    EXPECT_TRUE(snippets->downloadCodeSnippetZipFile(kListAnn, "m1"));
    // False here too, although the package is good this time: the outcome is told by the
    // notification, which adds kFilesReady as the second result.
    EXPECT_FALSE(snippets->checkCodeSnippetMsgFiles(kListAnn, "m1"));
    runFor(0.1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results.back(), KLCodeSnippetUploadDownloadMgr::kFilesReady);
    const std::optional<ns::Dict> files = snippets->getCodeSnippetFileDict(kListAnn, "m1");
    ASSERT_TRUE(files);
    EXPECT_EQ(ns::valueFor(*files, KLCodeSnippetUploadDownloadMgr::kCodeFileNameKey).toString(), "steps");
    EXPECT_EQ(ns::valueFor(*files, KLCodeSnippetUploadDownloadMgr::kCodeTypeKey).toString(), "Python");
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

// Runs the edit path from both sides: edits that go out to the messenger, and news of an edit made
// elsewhere that leads to a download. The edit folders, the recorded calls and the notifications
// are tied together by the file id w1 and the request id.
TEST_F(CodeSnippetPackageTest, EditsReachTheMessengerAndAnAnsweredEditsFolderGoes)
{
    connectWithPeer(kListAnn, "Ann Lee");
    const std::string archive = writeArchive("m1.zip", packageZip(kGoodPackage));
    // The core keeps the file's local copy apart from the message's.
    const std::string coreCopy = writeArchive("w1.zip", packageZip(kGoodPackage));
    // The shares entry links file w1 to message m1 of this session. That link is how an edit that
    // names just the message comes to carry w1 as its strWebFileID.
    fire("im-file", {"set", "w1", "owner=" + std::string(kListAnn), "name=steps.py.zip", "time=1000", "image=0",
                     "local-path=" + coreCopy, "shares=" + std::string(kListAnn) + ":m1"});
    storeIn(kListAnn, "m1", {"type=13", "body=[Code Snippet]", "file=99:steps.py.zip", "local-path=" + archive},
            kListAnn);
    KLCodeSnippetUploadDownloadMgr* snippets = KLCodeSnippetUploadDownloadMgr::sharedInstance();
    // Reads the recorder afresh on each call and returns the first argument of each edit in order,
    // so index 0 is the content edit and index 1 the rename.
    const auto editCalls = [this] {
        std::vector<ns::Value> edits;
        for (const auto& call : core().recorder().calls())
            if (call.name == "EditCodeSnippet" && !call.arguments.empty())
                edits.push_back(call.arguments[0]);
        return edits;
    };

    // A new archive in an edit folder of ours: kind 3; its folder goes once
    // the edit is answered, and an answer to another request leaves it.
    const std::optional<std::string> folder = KLCodeSnippetUploadDownloadMgr::editCodeSnippetWebFileIdDir(kListAnn, "m1");
    ASSERT_TRUE(folder);
    const std::optional<std::string> root = KLCodeSnippetUploadDownloadMgr::editCodeSnippetRootDir();
    ASSERT_TRUE(root);
    // The folder below the root is the file id in hex: w is 0x77 and 1 is 0x31, so w1 becomes
    // 7731. Finding the prefix at position 0 means the path starts with it.
    EXPECT_EQ(folder->rfind(*root + "/" + "7731/", 0), 0u) << *folder;
    struct stat info {};
    ASSERT_EQ(::stat(folder->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Asking again for the same message gives a different folder, so two edits of one file do not
    // share a place, and removing one leaves the other.
    EXPECT_NE(KLCodeSnippetUploadDownloadMgr::editCodeSnippetWebFileIdDir(kListAnn, "m1"), folder);
    const std::string edited = *folder + "/steps2.py.zip";
    std::ofstream(edited) << "PK";
    // The returned request id is what the later answer must carry for the folder to be removed.
    const std::optional<std::string> request =
        snippets->editCodeSnippetMsgContentWithSessionId(kListAnn, "m1", edited, "steps2.py.zip");
    ASSERT_TRUE(request);
    ASSERT_EQ(editCalls().size(), 1u);
    EXPECT_EQ(ns::valueFor(editCalls()[0].dictValue(), "nEditKind").toInt64(), 3);
    EXPECT_EQ(ns::valueFor(editCalls()[0].dictValue(), "strWebFileID").toString(), "w1");
    EXPECT_EQ(ns::valueFor(editCalls()[0].dictValue(), "strLocalPath").toString(), edited);
    auto& center = ns::NotificationCenter::defaultCenter();
    center.postNotificationName("kIM_NotifyCodeSnippetEditUpdated", nullptr,
                                {{"result", ns::Value(int64_t{0})}, {"editReqId", ns::Value("other")}});
    EXPECT_TRUE(fs::exists(*folder));
    center.postNotificationName("kIM_NotifyCodeSnippetEditUpdated", nullptr,
                                {{"result", ns::Value(int64_t{0})}, {"editReqId", ns::Value(*request)}});
    EXPECT_FALSE(fs::exists(*folder));
    EXPECT_TRUE(fs::exists(*root));

    // A new name only: kind 1 with the file's local copy as the core knows it; missing
    // arguments or an unknown message reach nothing.
    EXPECT_TRUE(snippets->editCodeSnippetMsgTitleWithSessionId(kListAnn, "m1", "renamed.py.zip"));
    ASSERT_EQ(editCalls().size(), 2u);
    EXPECT_EQ(ns::valueFor(editCalls()[1].dictValue(), "nEditKind").toInt64(), 1);
    EXPECT_EQ(ns::valueFor(editCalls()[1].dictValue(), "strLocalPath").toString(), coreCopy);
    EXPECT_FALSE(snippets->editCodeSnippetMsgTitleWithSessionId(kListAnn, "m1", ""));
    EXPECT_FALSE(snippets->editCodeSnippetMsgContentWithSessionId(kListAnn, "m1", "", "a.py.zip"));
    EXPECT_FALSE(snippets->editCodeSnippetMsgContentWithSessionId(kListAnn, "nope", edited, "a.py.zip"));
    EXPECT_EQ(editCalls().size(), 2u);

    // The core says the file was edited elsewhere: it is fetched into a new
    // edit folder of its own, named by the hex of its id.
    center.postNotificationName("kIM_NotifyCodeSnippetEditNeedDownload", nullptr,
                                {{"webFileID", ns::Value("w1")}, {"fileSize", ns::Value(int64_t{670})}});
    std::vector<ns::Value> downloads;
    // Each match overwrites the last, so downloads ends up with the arguments of the latest call:
    // file id, target path and size.
    for (const auto& call : core().recorder().calls())
        if (call.name == "DownloadFileForEditCodeSnippet")
            downloads = call.arguments;
    ASSERT_EQ(downloads.size(), 3u);
    EXPECT_EQ(downloads[0].toString(), "w1");
    EXPECT_EQ(downloads[1].toString().rfind(*root + "/7731/", 0), 0u) << downloads[1].toString();
    EXPECT_TRUE(ns::str::hasSuffix(downloads[1].toString(), "/7731.zip"));
    EXPECT_EQ(downloads[2].toInt64(), 670);

    // Once the core has the file downloaded, the news fetches nothing.
    const auto downloadCount = [this] {
        size_t count = 0;
        for (const auto& call : core().recorder().calls())
            count += call.name == "DownloadFileForEditCodeSnippet";
        return count;
    };
    // One download is already recorded from above, so the checks compare with this count and not
    // with zero.
    const size_t before = downloadCount();
    fire("im-file", {"set", "w1", "downloaded=1"});
    center.postNotificationName("kIM_NotifyCodeSnippetEditNeedDownload", nullptr,
                                {{"webFileID", ns::Value("w1")}, {"fileSize", ns::Value(int64_t{670})}});
    EXPECT_EQ(downloadCount(), before);
    // Clearing the flag makes the same news fetch again, which shows that the flag was what held
    // the download back.
    fire("im-file", {"set", "w1", "downloaded=0"});
    center.postNotificationName("kIM_NotifyCodeSnippetEditNeedDownload", nullptr,
                                {{"webFileID", ns::Value("w1")}, {"fileSize", ns::Value(int64_t{670})}});
    EXPECT_EQ(downloadCount(), before + 1);
}

TEST_F(CodeSnippetPackageTest, APackageIsWrittenAndZippedInProcessAndUnpacksAgain)
{
    // The originals lie in a subfolder, so the copy unpacked into folder_ later cannot be mistaken
    // for them.
    const fs::path sent = folder_ / "sent";
    fs::create_directories(sent);
    ::chmod(sent.c_str(), 0700);
    const std::string base = (sent / "steps").string();
    std::ofstream(base + ".py") << kGoodPackage[0].data;
    std::ofstream(base + "._rtf") << kGoodPackage[1].data;
    std::ofstream(base + "._html") << kGoodPackage[2].data;
    // The line count is 7 although the code has one line, so the number seen after unpacking must
    // have travelled in the property file and was not counted anew.
    ASSERT_TRUE(KLCodeEditMgr::SaveCodeSnippetPropertyFile(base + "._properties", {"", "Python", 7}));
    std::ifstream in(base + "._properties", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "{\"description\":\"\",\"total_lines\":7,\"type\":\"Python\"}\n");
    // The parent folder does not exist, so the file cannot be written and the call answers false.
    EXPECT_FALSE(KLCodeEditMgr::SaveCodeSnippetPropertyFile((sent / "none" / "x").string(), {}));

    const fs::path before = fs::current_path();
    auto view = ns::make<KLCodeEditorView>(ns::Rect{{0, 0}, {560, 455}});
    view->codeFileFullPath = base + ".py";
    view->rtfFullPath = base + "._rtf";
    view->htmlFullPath = base + "._html";
    view->propertyFullPath = base + "._properties";
    // An old file under the archive's name must be replaced; the entry list below would fail if it
    // were kept.
    std::ofstream(base + ".py.zip") << "stale";
    ASSERT_TRUE(KLCodeEditMgr::zipCodeSnippetFiles(*view));
    EXPECT_EQ(view->zipFullPath, base + ".py.zip");
    EXPECT_EQ(fs::current_path(), before);
    const std::optional<std::vector<ns::ArchiveEntry>> entries =
        ns::ArchiveReader::readerWithPath(view->zipFullPath)->entries();
    ASSERT_TRUE(entries);
    std::vector<std::string> names;
    for (const ns::ArchiveEntry& entry : *entries)
        names.push_back(entry.path);
    // The entries are bare names in this order. unzipPackage refuses names with a folder part, so
    // storing paths here would make the package unreadable to the receiver.
    EXPECT_EQ(names, (std::vector<std::string>{"steps.py", "steps._rtf", "steps._html", "steps._properties"}));

    // Received elsewhere as M.zip, it unpacks to the same files.
    fs::copy_file(view->zipFullPath, folder_ / "m9.zip");
    EXPECT_TRUE(KLCodeSnippetUploadDownloadMgr::unzipPackage((folder_ / "m9.zip").string(), "steps.py"));
    std::ifstream property((folder_ / "steps._properties").string(), std::ios::binary);
    std::string type;
    uint32_t lines = 0;
    EXPECT_TRUE(KLCodeSnippetUploadDownloadMgr::parseCodeSnippetProperty(
        std::string((std::istreambuf_iterator<char>(property)), std::istreambuf_iterator<char>()), &type, &lines));
    EXPECT_EQ(type, "Python");
    EXPECT_EQ(lines, 7u);

    // A file missing: nothing is zipped.
    fs::remove(base + "._html");
    // The earlier archive is removed first, so the last check tells whether the failed call wrote
    // a new one. Unpacking accepts a package without its HTML, but zipping does not.
    fs::remove(view->zipFullPath);
    EXPECT_FALSE(KLCodeEditMgr::zipCodeSnippetFiles(*view));
    EXPECT_FALSE(fs::exists(base + ".py.zip"));
}

} // namespace
} // namespace ptuitest
