// The messenger adapter's web files against the simulated file manager:
// queries (which slot, which time stamp, which entries survive, the
// request-sent flag), file objects handed back, shares, unshares, the
// download with its fall-back, downloads of addresses into the cache, and
// the cloud-storage integrations.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatFileItem.h"

#include "ns/FileManager.h"
#include "ns/RunLoop.h"
#include "rnx/Time.h"
#include "simcore/SimChat.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"

#include <fstream>

namespace ptuitest {
namespace {

using simcore::SimFileContentMgr;
using simcore::SimMessenger;
constexpr const char* kFiles = SimFileContentMgr::kInterface;
// Files owned by this JID count as mine, which the "my files" query relies on.
constexpr const char* kFilesMe = SimMessenger::kDemoJid;

class KLMessengerFilesTest : public MessengerAdapterTest {
protected:
    SimMessenger& sim() { return core().messenger(); }
    SimFileContentMgr& files() { return sim().fileContentMgr(); }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << error;
    }
    // A web file shared in s1, owned by owner, made at time (ms).
    void addFile(const std::string& id, const std::string& owner, int64_t time, bool image = false)
    {
        // The names follow from the id: file "a" is called "a.txt" and is shared in s1 by message
        // "m-a". The tests below depend on both forms.
        fire("im-file", {"set", id, "owner=" + owner, "name=" + id + ".txt", "time=" + std::to_string(time),
                         std::string("image=") + (image ? "1" : "0"), "shares=s1:m-" + id});
    }
    // Gives the items' file names in the order received, so comparisons also check the sorting.
    // Nil and an empty list both come out empty here, and tests that care about the difference
    // check the optional itself.
    std::vector<std::string> ids(const std::optional<std::vector<ns::Ref<KLChatFileItem>>>& items)
    {
        std::vector<std::string> out;
        for (const auto& item : items.value_or(std::vector<ns::Ref<KLChatFileItem>>{}))
            out.push_back(item->fileName);
        return out;
    }
};

TEST_F(KLMessengerFilesTest, QueriesPickTheirSlotTimeAndKeepOnlyFilesOfKnownPeople)
{
    // The three contacts differ in what the core knows of them: a name, only an e-mail address, or
    // neither. The first two are enough for their files to be kept, the third is not.
    fire("im-set", {"buddy", "ann@x", "name=Ann"});
    fire("im-set", {"buddy", "mail@x", "email=m@x.example"});
    fire("im-set", {"buddy", "blank@x"});
    addFile("a", "ann@x", 1000);
    addFile("b", "mail@x", 2000, true);
    addFile("c", "blank@x", 3000);   // a contact with neither name nor address
    addFile("d", "ghost@x", 4000);   // nobody the core knows
    addFile("e", kFilesMe, 5000);
    fire("im-set", {"me", "name=Demo"});
    // The clock is read in whole seconds and scaled to milliseconds. The cast comes first so that
    // the multiplication is done in 64 bits.
    const int64_t nowMs = int64_t(Rnx::Time::MM_Now().ToTimeT()) * 1000;

    struct Case {
        const char* session;
        bool imageOnly;
        int64_t time;
        int slot;
        std::vector<std::string> files;
    };
    // The session and the image flag choose the slot, and entries come newest first. A time stamp
    // of 2500 leaves out e, made at 5000, and keeps b at 2000 and a at 1000. Files c and d are
    // missing from each list because their owners have no name or address, or are unknown.
    const Case cases[] = {
        {"s1", false, 0, 4, {"e.txt", "b.txt", "a.txt"}},
        {"s1", false, 2500, 4, {"b.txt", "a.txt"}},
        {"s1", true, 0, 5, {"b.txt"}},
        {KLMessengerAdapter::kMyFilesSessionID, false, 0, 6, {"e.txt"}},
        {"", false, 0, 10, {"e.txt", "b.txt", "a.txt"}},
        {"", true, 0, 11, {"b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.session) + (c.imageOnly ? " images" : ""));
        // Each case expects exactly one call to its slot, so the calls of the case before must not
        // be counted.
        core().recorder().clear();
        std::string request = "untouched";
        EXPECT_EQ(ids(messenger()->queryFilesBySessionId(c.session, 20, c.imageOnly, c.time, &request)), c.files);
        // The simulated core was not told that it asked the server, so no request id may be
        // written.
        EXPECT_EQ(request, "untouched");
        const auto calls = callsTo(kFiles, 0, c.slot);
        ASSERT_EQ(calls.size(), 1u);
        // The slots take argument lists of different lengths, but the time stamp is second from
        // the end in each, so it is found by counting backwards.
        const ns::Array& arguments = calls[0].arguments;
        // Time stamp 0 is now, in milliseconds; the owner query names me.
        EXPECT_EQ(arguments[arguments.size() - 2].toInt64(), c.time ? c.time : nowMs);
        if (c.slot == 6) {
            EXPECT_EQ(arguments[0].stringValue(), kFilesMe);
        }
        // Every file taken out was handed back.
        EXPECT_EQ(files().outstanding(), 0);
        EXPECT_EQ(callsTo(kFiles, 0, 13).size(), callsTo(kFiles, 0, 14).size());
    }
}

// No file exists in the first half, so the query has nothing to return, yet the caller still needs
// the request id to match the server's later answer.
TEST_F(KLMessengerFilesTest, AQueryThatAskedTheServerGivesItsRequestIdEvenWithNoEntries)
{
    fire("im-file", {"query-sent", "1"});
    std::string request;
    EXPECT_FALSE(messenger()->queryFilesBySessionId("s1", 20, false, 0, &request));
    EXPECT_EQ(request.rfind("sim-file-", 0), 0u);
    // Refused by the core: no items either.
    addFile("a", kFilesMe, 1000);
    // A file is present by now, so the missing result comes from the core's refusal and not from
    // an empty list. The null request pointer is allowed when the caller does not want the id.
    core().setAnswer(kFiles, 0, 4, ns::Value(false));
    EXPECT_FALSE(messenger()->queryFilesBySessionId("s1", 20, false, 0, nullptr));
}

TEST_F(KLMessengerFilesTest, AQueryAsksForMyJIDWhenNothingCachedItYet)
{
    // Dropping the cached user id first is what forces the query to ask the core for it. The next
    // line makes sure the cache really is empty.
    messenger()->cleanup();
    ASSERT_TRUE(messenger()->cachedMyUserId().empty());
    addFile("a", kFilesMe, 1000);
    fire("im-set", {"me", "name=Demo"});
    EXPECT_EQ(ids(messenger()->queryFilesBySessionId(KLMessengerAdapter::kMyFilesSessionID, 5, false, 0, nullptr)),
              std::vector<std::string>{"a.txt"});
    // Signed out of messaging (no own contact): nothing is asked.
    messenger()->cleanup();
    // The cache had to be emptied again just before, because the query above may have filled it
    // and a cached id would hide that my own contact is gone.
    sim().myselfPresent = false;
    core().recorder().clear();
    EXPECT_FALSE(messenger()->queryFilesBySessionId("s1", 5, false, 0, nullptr));
    EXPECT_EQ(callsOn(kFiles), 0u);
}

TEST_F(KLMessengerFilesTest, FileObjectsAreHandedBackAndAnUnknownIdGivesAnEmptyItem)
{
    addFile("a", "ann@x", 1000);
    ns::Ref<KLChatFileItem> known = messenger()->getFileWithWebFileID("a");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->owner, "ann@x");
    // An id the manager does not know still gives an item, with empty fields, while an empty id
    // gives null. Callers must not take a non-null item as proof that the file exists.
    ns::Ref<KLChatFileItem> unknown = messenger()->getFileWithWebFileID("zz");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->owner.empty() && unknown->fileName.empty());
    EXPECT_EQ(messenger()->getFileWithWebFileID(""), nullptr);
    EXPECT_EQ(files().outstanding(), 0);

    // The raw file is the caller's to give back.
    IKeloFileInterface* raw = messenger()->getRawDataOfFileWithWebFileID("a");
    ASSERT_NE(raw, nullptr);
    // The count of one shows that the raw file is still held. It stays so until destroyRawDataFile
    // is called, which also accepts null.
    EXPECT_EQ(files().outstanding(), 1);
    messenger()->destroyRawDataFile(raw);
    messenger()->destroyRawDataFile(nullptr);
    EXPECT_EQ(files().outstanding(), 0);

    // Where the local copy is and whether it is downloaded are asked of the
    // core each time, and its record handed back.
    EXPECT_EQ(known->filePath(), "");
    EXPECT_FALSE(known->isFileDownloaded());
    fire("im-file", {"set", "a", "local-path=/data/a.txt", "downloaded=1"});
    // The item was made before the path was set, yet it reports the new one, so it holds no copy
    // of the path or the downloaded state.
    EXPECT_EQ(known->filePath(), "/data/a.txt");
    EXPECT_TRUE(known->isFileDownloaded());
    EXPECT_EQ(unknown->filePath(), "");
    EXPECT_FALSE(unknown->isFileDownloaded());
    EXPECT_EQ(files().outstanding(), 0);

    // A message's file: the manager's first, else the message's own.
    ns::Ref<KLChatFileItem> byMessage = messenger()->getFileWithMessageID("m-a", "s1");
    // The manager finds this file through the share "s1:m-a" that addFile wrote.
    ASSERT_NE(byMessage, nullptr);
    EXPECT_EQ(byMessage->fileName, "a.txt");
    // This message carries a file of its own that the manager has no record of, so the owner bo@x
    // can come only from the message.
    fire("im-set", {"message", "s2", "m9", "file-owner=bo@x", "transfer=2"});
    ns::Ref<KLChatFileItem> own = messenger()->getFileWithMessageID("m9", "s2");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->owner, "bo@x");
    EXPECT_EQ(messenger()->getFileWithMessageID("nope", "s2"), nullptr);
    EXPECT_EQ(files().outstanding(), 0);
}

TEST_F(KLMessengerFilesTest, ShareAsksEveryDestinationAndUnshareAsksOnceWithASet)
{
    addFile("a", kFilesMe, 1000);
    // Asking for a session is enough to make it exist in the simulated core. "unknown" is never
    // asked for, which is why sharing to it fails below.
    sim().session("s2");
    sim().session("s3");
    struct Share {
        std::vector<std::string> destinations;
        bool result;
        size_t calls;
    };
    // The result is YES only if each destination accepted and there was at least one. An empty
    // list asks nothing and answers NO.
    const Share shares[] = {
        {{"s2", "s3"}, true, 2},
        {{"s2", "unknown", "s3"}, false, 3},  // one fails, the others are still asked
        {{}, false, 0},
    };
    for (const Share& share : shares) {
        core().recorder().clear();
        EXPECT_EQ(messenger()->shareWithFileID("a", share.destinations), share.result);
        const auto calls = callsTo(kFiles, 0, 21);
        ASSERT_EQ(calls.size(), share.calls);
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_EQ(calls[i].arguments[1].stringValue(), share.destinations[i]);
    }
    EXPECT_FALSE(messenger()->shareWithFileID("", {"s2"}));

    core().recorder().clear();
    // The repeated "s3" is dropped and the rest is sorted, so {s3, s2, s3} reaches the core as
    // {s2, s3} in a single call.
    const ns::Dict answer = messenger()->unshareWithFileID("a", {"s3", "s2", "s3"});
    const auto calls = callsTo(kFiles, 0, 22);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[1], ns::Value(ns::Array{"s2", "s3"}));
    EXPECT_EQ(answer.at("result"), ns::Value(true));
    EXPECT_EQ(answer.at("requestID").stringValue().rfind("sim-file-", 0), 0u);
    // Refused: "result" NO and no request id.
    const ns::Dict refused = messenger()->unshareWithFileID("zz", {"s2"});
    // On a refusal the request id key is absent, not empty, so callers have to look for it before
    // reading. With no destinations at all, as below, even "result" is missing.
    EXPECT_EQ(refused.at("result"), ns::Value(false));
    EXPECT_EQ(refused.count("requestID"), 0u);
    EXPECT_TRUE(messenger()->unshareWithFileID("a", {}).empty());
}

TEST_F(KLMessengerFilesTest, RequestsGiveTheCoresRequestIdAndRefusalsNone)
{
    addFile("a", kFilesMe, 1000);
    // A nil answer becomes an empty string, in which the prefix is not found, so a refused upload
    // fails the check without reading an empty optional.
    EXPECT_EQ(messenger()->uploadFile("/tmp/x.txt").value_or("").rfind("sim-file-", 0), 0u);
    EXPECT_FALSE(messenger()->uploadFile(""));
    // This call accepts an empty path, unlike downloadFileWithFileID, which turns to the message
    // when it has no path.
    EXPECT_TRUE(messenger()->downloadWebFile("a", "").has_value());
    EXPECT_FALSE(messenger()->downloadWebFile("zz", "/tmp/z"));
    EXPECT_TRUE(messenger()->downloadPreviewImageWithFileID("a").has_value());
    EXPECT_TRUE(messenger()->cancelUploadFileWithRequestID("r1"));
    EXPECT_TRUE(messenger()->cancelDownloadWithRequestID("r1", "a"));
    EXPECT_FALSE(messenger()->cancelDownloadWithRequestID("r1", ""));
    std::string request;
    EXPECT_TRUE(messenger()->renameWithFileID("a", &request, "b.txt"));
    EXPECT_FALSE(request.empty());
    // Looks at the simulated manager's own record, to show that the new name arrived there and not
    // only that the call said YES.
    EXPECT_EQ(std::string(files().findFile("a")->data.name), "b.txt");
    EXPECT_FALSE(messenger()->renameWithFileID("a", &request, ""));
    // A refused forward still names the core's request.
    request.clear();
    // The string was emptied just before, because it still held the id from the rename and would
    // have passed the check below unchanged.
    EXPECT_FALSE(messenger()->forwardFileMessage("s1", "nope", "s2", &request));
    EXPECT_FALSE(request.empty());
    EXPECT_TRUE(messenger()->deleteFileByWebFileID("a"));
    // The first delete removed the file, so the same id is now refused.
    EXPECT_FALSE(messenger()->deleteFileByWebFileID("a"));

    // From here on there is no file manager. The null item two lines down shows it: with a
    // manager, the deleted "a" would be just an unknown id and give an empty item.
    core().setAnswer(kAppAPI, 1, 21, ns::Value(false));
    EXPECT_FALSE(messenger()->uploadFile("/tmp/x.txt"));
    EXPECT_EQ(messenger()->getFileWithWebFileID("a"), nullptr);
    EXPECT_FALSE(messenger()->queryFilesBySessionId("s1", 5, false, 0, nullptr));
}

TEST_F(KLMessengerFilesTest, DownloadFallsBackToTheMessageWithNoPath)
{
    addFile("a", "ann@x", 1000);
    fire("im-set", {"message", "s1", "g1", "guid=g1"});
    struct Case {
        const char* file;
        const char* path;
        const char* session;
        const char* message;
        bool result;
        bool messageDownload;
    };
    // The manager is tried only when both a file id and a path are given. A missing id, an id it
    // refuses ("zz") or a missing path leads to the message instead. The flag reports that the
    // message was tried, so it is also YES in the last two cases, where that attempt fails.
    const Case cases[] = {
        {"a", "/tmp/a.txt", "s1", "g1", true, false},
        {"", "/tmp/a.txt", "s1", "g1", true, true},
        {"zz", "/tmp/a.txt", "s1", "g1", true, true},
        {"a", "", "s1", "g1", true, true},
        {"", "", "s1", "nope", false, true},
        {"", "", "", "g1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + "|" + c.path + "|" + c.message);
        core().recorder().clear();
        // Starts as the opposite of the expected value, so the check passes only if the method
        // really wrote the flag.
        bool isMessageDownload = !c.messageDownload;
        EXPECT_EQ(messenger()->downloadFileWithFileID(c.file, c.session, c.message, c.path, &isMessageDownload),
                  c.result);
        EXPECT_EQ(isMessageDownload, c.messageDownload);
        const auto byMessage = callsTo("IKeloChatSession", 0, 31);
        if (c.messageDownload && c.result) {
            ASSERT_EQ(byMessage.size(), 1u);
            // The message download is handed an empty path even when the caller gave one, as in
            // the "zz" case.
            EXPECT_EQ(byMessage[0].arguments[1].stringValue(), "");
        }
    }
}

TEST_F(KLMessengerFilesTest, OnlyPublicHttpsAddressesIntoTheCacheReachTheCore)
{
    // The name is lowered on its way into the path, so "AB12cd" becomes "ab12cd". A name that
    // would climb out of the folder gives no path.
    const std::optional<std::string> place = KLMessengerAdapter::downloadCachePath("AB12cd");
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, KLMessengerAdapter::downloadCacheFolder() + "/ab12cd");
    EXPECT_FALSE(KLMessengerAdapter::downloadCachePath("../x"));
    const std::optional<std::string> guid = KLMessengerAdapter::downloadCachePath("");
    ASSERT_TRUE(guid);
    // An empty name must not yield the bare folder. A name is made up instead, so the path is
    // longer than the folder and its slash.
    EXPECT_NE(*guid, KLMessengerAdapter::downloadCacheFolder() + "/");

    struct Case {
        std::string url, path;
        bool handed;
    };
    const std::string folder = KLMessengerAdapter::downloadCacheFolder();
    const Case cases[] = {
        {"https://img.example/a.png", *place, true},
        {"http://img.example/a.png", *place, false},
        {"file:///etc/passwd", *place, false},
        {"https://localhost/a.png", *place, false},
        {"https://127.0.0.1/a", *place, false},
        {"https://2130706433/a", *place, false},
        {"https://0x7f.1/a", *place, false},
        {"https://10.1.2.3/a", *place, false},
        {"https://172.20.0.1/a", *place, false},
        {"https://192.168.1.1/a", *place, false},
        {"https://169.254.169.254/latest", *place, false},
        {"https://[::1]/a", *place, false},
        {"https://[fe80::1]/a", *place, false},
        {"https://[fd00::1]/a", *place, false},
        {"https://[::ffff:10.0.0.1]/a", *place, false},
        {"https://8.8.8.8/a", *place, true},
        {"https://img.example/a.png", "/tmp/a.png", false},
        {"https://img.example/a.png", folder + "/../a.png", false},
        {"https://img.example/a.png", folder + "/sub/a.png", false},
        {"https://img.example/a.png", folder, false},
        {"", *place, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " -> " + c.path);
        core().recorder().clear();
        const std::optional<std::string> request = messenger()->downloadFileByUrl(c.url, c.path);
        EXPECT_EQ(request.has_value(), c.handed);
        // The returned value alone would not show whether the core had been asked before the
        // refusal, so the calls are counted too.
        EXPECT_EQ(callsTo(SimMessenger::kInterface, 0, 192).size(), c.handed ? 1u : 0u);
    }
    core().recorder().clear();
    messenger()->downloadFileByUrl("https://img.example/a.png", *place, false);
    ASSERT_EQ(callsTo(SimMessenger::kInterface, 0, 192).size(), 1u);
    // Compares the whole argument list, so the three trailing zeros are checked along with the
    // address and path.
    EXPECT_EQ(ns::Value(callsTo(SimMessenger::kInterface, 0, 192)[0].arguments), ns::Value(ns::Array{"https://img.example/a.png", *place, int64_t{0}, int64_t{0}, int64_t{0}}));
}

// Serves as the caller's check on a download's content. The size is tested first, since comparing
// four bytes of a shorter file would read past its end.
bool looksLikePNG(const ns::Data& bytes)
{
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G'};
    return bytes.size() >= 4 && std::equal(kSignature, kSignature + 4, bytes.begin());
}

TEST_F(KLMessengerFilesTest, ADownloadIsUsedOnlyWithinItsCapAndWhenItLooksAsExpected)
{
    const std::string png = *KLMessengerAdapter::downloadCachePath("01");
    const std::string text = *KLMessengerAdapter::downloadCachePath("02");
    // Writes eight bytes: the four that the check looks for and four dots. They fit the cap of 64
    // but not the cap of 4, so the second read below fails on size alone although the start looks
    // right.
    std::ofstream(png, std::ios::binary) << "\x89PNG....";
    std::ofstream(text, std::ios::binary) << "<html>";
    EXPECT_TRUE(KLMessengerAdapter::readDownloadedFile(png, 64, &looksLikePNG));
    EXPECT_FALSE(KLMessengerAdapter::readDownloadedFile(png, 4, &looksLikePNG));
    EXPECT_FALSE(KLMessengerAdapter::readDownloadedFile(text, 64, &looksLikePNG));
    // A null check skips the look at the content, so these two failures come from the path: one
    // lies outside the cache folder and the other names no file.
    EXPECT_FALSE(KLMessengerAdapter::readDownloadedFile("/etc/hostname", 4096, nullptr));
    EXPECT_FALSE(KLMessengerAdapter::readDownloadedFile(KLMessengerAdapter::downloadCacheFolder() + "/missing", 64,
                                                        nullptr));
    // The files are really on disk and would be left for later runs. The checks above are EXPECTs,
    // which do not stop the test, so this is reached even when one fails.
    ns::FileManager::defaultManager().removeItem(png);
    ns::FileManager::defaultManager().removeItem(text);
}

TEST_F(KLMessengerFilesTest, IntegrationsLeaveOutTypeZero)
{
    fire("im-file", {"integration", "0", "None"});
    fire("im-file", {"integration", "2", "Drive", "1"});
    fire("im-file", {"integration", "5", "-"});
    const std::vector<ns::Dict> offered = messenger()->getArrayForFileIntegrationShare();
    // Three integrations were set up and the one of type 0 is dropped. One without a name is still
    // offered, with an empty name. The size must be right before the two entries are read.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].at("FileIntegrationType"), ns::Value(int64_t{2}));
    EXPECT_EQ(offered[1].at("FileIntegrationName"), ns::Value(""));
    EXPECT_EQ(messenger()->getOpenUrlForFileIntegratonShare("s1", 2).value_or(""),
              "https://files.corvane.example/share?type=2&session=s1");
    EXPECT_FALSE(messenger()->getOpenUrlForFileIntegratonShare("", 2));

    // The message is looked up in the core by these two ids, so they have to match the session and
    // message named in the events below.
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgID = "m1";
    message->sessionID = "s1";
    // A message with no shared cloud file gets no list.
    fire("im-set", {"message", "s1", "m1"});
    EXPECT_FALSE(messenger()->getIntegrationFileManagerListWithMessage(message.get()));
    // Setting the same message again adds a shared cloud file of type 2. The list then holds both
    // offered integrations, and only the one of that type is marked as saved.
    fire("im-set", {"message", "s1", "m1", "integration=2:100"});
    const auto list = messenger()->getIntegrationFileManagerListWithMessage(message.get());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].at("FileIntegrationIsSaved"), ns::Value(true));
    EXPECT_EQ((*list)[1].at("FileIntegrationIsSaved"), ns::Value(false));
    EXPECT_TRUE(messenger()->saveOrOpenUrlWithType(2, true, message.get()));
    ASSERT_FALSE(callsTo(SimMessenger::kInterface, 0, 270).empty());
    // The session and message ids are taken from the message object, and the flag true arrives as
    // 1.
    EXPECT_EQ(ns::Value(callsTo(SimMessenger::kInterface, 0, 270).back().arguments), ns::Value(ns::Array{int64_t{2}, "s1", "m1", int64_t{1}}));
    // Without a message there are no ids to send, so the request is refused.
    EXPECT_FALSE(messenger()->saveOrOpenUrlWithType(2, true, nullptr));
}

} // namespace
} // namespace ptuitest
