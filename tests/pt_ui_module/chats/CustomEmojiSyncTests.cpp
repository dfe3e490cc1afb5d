// The saved-emoji list filled from the simulated core: which stickers show
// at once, which are downloaded (once, into the user's private sticker
// folder, never outside it), the not-ready pictures, the download answers,
// the sink's made and uploaded stickers, one grid reload per batch in date
// order, and deleting with the core refusing some.
#include "pt_ui_module/chats/EmojiPickerFixture.h"

#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLCollectionView.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"
#include "search/KLChatFileItem.h"
#include "utility/KLPrivateFolder.h"

#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"
#include "ns/ScrollView.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessengerServices.h"
#include "support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

namespace fs = std::filesystem;

// Each test writes stickers and file records into the simulated core, fires a "sticker" callback
// or calls the manager, and then reads the outcome from three places: the data source's items, the
// recorder's list of calls, and the grid. The manager is a shared instance, so SetUp takes it only
// after the user id is set and TearDown releases it again. What one test leaves in it must not
// reach the next.
class CustomEmojiSyncTest : public EmojiPickerTest {
protected:
    void SetUp() override
    {
        // The base goes first because core() and picker(), used below, come from it.
        EmojiPickerTest::SetUp();
        // The module's data folder for this test.
        const char* data = std::getenv("CORVANE_DATA_DIR");
        // Building a std::string from a null pointer is undefined, so a missing variable has to
        // stop the set-up here.
        ASSERT_TRUE(data);
        dataPath_ = data;
        // The sticker folder's name is derived from this id, and stickerFolder() below expects the
        // same "me@x".
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId("me@x");
        emoji_ = KLCustomEmojiMgr::sharedInstance();
        // Its saved-emoji grid, which the data reaches.
        picker()->window();
        // The counts in the tests start from zero here; without this, calls made while the picker
        // was set up would be counted too.
        core().recorder().clear();
    }
    void TearDown() override
    {
        EmojiPickerTest::TearDown();
        // From here on emoji_ points at a released manager, so nothing may use it after this call.
        KLCustomEmojiMgr::releaseShared();
    }
    simcore::SimPrivateStickerMgr& sim() { return core().messenger().stickerMgr(); }
    simcore::SimWebFileData& web(const std::string& id)
    {
        // The reference goes straight into the core's record, so a test can change a flag between
        // two callbacks and the manager meets the new value at its next look.
        return core().messenger().fileContentMgr().file(id).data;
    }
    KLCutomEmojiDataSrcMgr* source() const { return emoji_->customEmojiDataSrcMgr(); }
    std::string picture(const std::string& name) { return folder_.write(name, pngFile()); }
    static std::string pngFile()
    {
        return ns::ImageCodec::encodePNG(ns::PixelBuffer(3, 3, ns::Rgba{10, 20, 30, 255}));
    }
    // A sticker whose web file is downloaded to a picture on disk, dated seconds.
    void downloaded(const std::string& id, int64_t seconds)
    {
        // The sticker itself carries only the file id. Type, path and time are set on the web file
        // record of the same id.
        sim().stickers.push_back(kStickerInfo{0, id, ""});
        simcore::SimWebFileData& file = web(id);
        file.type = 4;
        file.downloaded = true;
        file.localPath = picture(id + ".png");
        // The record's time is in milliseconds: downloaded("old", 10) stores 10000, and the item's
        // date is then expected to be 10 seconds after 1970.
        file.time = seconds * 1000;
    }
    // A sticker whose web file the core has but has not downloaded.
    void remote(const std::string& id, int32_t type = 4)
    {
        sim().stickers.push_back(kStickerInfo{0, id, ""});
        web(id).type = type;
    }
    // The downloads the core was asked for: [file id, target path].
    std::vector<std::pair<std::string, std::string>> downloads()
    {
        std::vector<std::pair<std::string, std::string>> out;
        // In a recorded download call, argument 0 is a list with the file id at position 1, and
        // argument 1 is the target path. Clearing the recorder empties this list too, so its
        // indexes start again at 0.
        for (const simcore::RecordedCall& call : core().recorder().callsTo("IPrivateStickerMgr", 0, 7))
            out.emplace_back(call.arguments[0].at(1).toString(), call.arguments[1].toString());
        return out;
    }
    // The shown file ids, in the data's order.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        // Every item has to be a KLCustomEmojiItemData, since the cast is used unchecked. An
        // uploading sticker has no file id yet and appears as "".
        for (const auto& item : source()->emojiItemArray())
            out.push_back(dynamic_cast<KLCustomEmojiItemData*>(item.get())->stickerFiledId());
        return out;
    }
    // Null when no shown item has that id, which the tests use as their check for "not shown".
    KLCustomEmojiItemData* item(const std::string& id) const { return source()->gridItemByStickerFileId(id); }
    std::string stickerFolder() const
    {
        return dataPath_ + "/UserData/" + kl_private_folder::hexFolderName("me@x") + "/stickerInfo";
    }
    void sticker(int slot, std::vector<std::string> words)
    {
        // The slot goes in front of the caller's words, so sticker(7, {request, "0"}) is fired as
        // "sticker", "7", request, "0". The tests use slot 2 for uploaded, 3 for made, 6 for the
        // list update and 7 for a download's end.
        words.insert(words.begin(), {"sticker", std::to_string(slot)});
        fire("im-service-callback", std::move(words));
    }
    // The core finished the download of that request: the file is on disk
    // where it was asked to go.
    void finishDownload(size_t index, int result = 0)
    {
        const auto asked = downloads();
        // The same index is used for the recorded calls and for sim().downloadRequests, so the two
        // lists must still run in step: do not call this after clearing the recorder in the middle
        // of a test.
        ASSERT_LT(index, asked.size());
        simcore::SimWebFileData& file = web(asked[index].first);
        // For any other result no file is written and the record stays as it was. On success both
        // are ready before the callback fires, because the manager may read them while handling
        // it.
        if (result == 0) {
            std::ofstream(asked[index].second, std::ios::binary) << pngFile();
            file.downloaded = true;
            file.downloading = false;
        }
        sticker(7, {sim().downloadRequests.at(index), std::to_string(result)});
    }

    std::string dataPath_;
    testsupport::TempFolder folder_;
    KLCustomEmojiMgr* emoji_ = nullptr;
};

// Of the seven stickers, "old", "new" and the uploading one show at once, "far" and "previewed"
// are requested, "busy" is left to its running download, and the one with neither id nor path is
// dropped. When "far" arrives the count becomes 4.
TEST_F(CustomEmojiSyncTest, FillingShowsWhatIsThereAndFetchesEachOtherStickerOnceIntoTheStickerFolder)
{
    downloaded("old", 10);
    downloaded("new", 30);
    remote("far", 5);
    remote("busy");
    web("busy").downloading = true;
    const std::string uploading = picture("up.png");
    sim().stickers.push_back(kStickerInfo{1, "", uploading});
    // Nothing to show at all: left out.
    sim().stickers.push_back(kStickerInfo{1, "", ""});
    remote("previewed");
    web("previewed").previewPath = picture("preview.png");
    // An answer of 1 means the core took the request. "previewed" is then awaited and not shown,
    // although its preview is on disk; the next test answers 0 and gets the preview instead.
    core().setAnswer("IPrivateStickerMgr", 0, 7, ns::Value(int64_t{1}));

    KLCollectionView* grid = picker()->customEmojiGridView();
    ASSERT_TRUE(grid);
    // Opening the picker may already have reloaded the grid, so only the difference from this
    // count is compared.
    const size_t reloads = source()->reloadCount();
    const ns::Date before = ns::Date::now();
    sticker(6, {});
    // The reload is put off to a later turn of the run loop, which is what lets a whole list share
    // one.
    runFor(0.01);
    EXPECT_EQ(source()->reloadCount(), reloads + 1) << "one reload for the whole list";
    EXPECT_EQ(core().messenger().fileContentMgr().outstanding(), 0) << "every file record is given back";

    // The downloaded ones by their file's time, the uploading one dated now.
    EXPECT_EQ(shown(), (std::vector<std::string>{"old", "new", ""}));
    EXPECT_EQ(grid->gridItemCount(), 3u);
    // Without a file id this item cannot be found through item(). It is the last in the array
    // because its date, taken during the update, is later than the two file times.
    const auto* upload = dynamic_cast<KLCustomEmojiItemData*>(source()->emojiItemArray().back().get());
    EXPECT_GE(*upload->itemDate(), before);
    EXPECT_EQ(*item("old")->itemDate(), ns::Date::dateWithTimeIntervalSince1970(10));

    // The two not on their way are fetched, a GIF to ".gif", each to a new
    // name in the sticker folder; the one downloading already is not.
    const auto asked = downloads();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, "far");
    EXPECT_EQ(asked[1].first, "previewed");
    EXPECT_EQ(fs::path(asked[0].second).extension(), ".gif");
    EXPECT_EQ(fs::path(asked[1].second).extension(), ".png");
    for (const auto& [id, path] : asked)
        EXPECT_EQ(fs::path(path).parent_path().string(), stickerFolder()) << id;
    EXPECT_NE(asked[0].second, asked[1].second);
    // The mask keeps just the nine permission bits, so this asks for exactly 0700.
    EXPECT_EQ((fs::status(stickerFolder()).permissions() & fs::perms::all), fs::perms::owner_all);
    EXPECT_EQ(emoji_->requstDownloadItemCount(), 2u);

    // A download that arrives shows its sticker by its file; the request is done.
    finishDownload(0);
    runFor(0.01);
    EXPECT_TRUE(item("far"));
    EXPECT_TRUE(item("far")->isGifImage());
    EXPECT_EQ(emoji_->requstDownloadItemCount(), 1u);
    // An answer for a request not awaited (or again) changes nothing.
    sticker(7, {sim().downloadRequests.at(0), "0"});
    sticker(7, {"sticker-download-99", "0"});
    EXPECT_EQ(emoji_->requstDownloadItemCount(), 1u);
    // The three from the start and "far". The repeated answer for request 0 did not add "far" a
    // second time.
    EXPECT_EQ(source()->itemDataCount(), 4u);
}

// Both stickers are requested and both refused. Only "previewed" has a picture to fall back on, so
// "bare" stays out, and neither counts as awaited.
TEST_F(CustomEmojiSyncTest, WithADownloadRefusedTheStickersPreviewShows)
{
    remote("previewed");
    web("previewed").previewPath = picture("preview.png");
    remote("bare");
    core().setAnswer("IPrivateStickerMgr", 0, 7, ns::Value(int64_t{0}));
    sticker(6, {});
    // No turn of the run loop is needed before these checks: the data changes within the callback,
    // and only the grid's reload comes later.
    EXPECT_EQ(downloads().size(), 2u);
    EXPECT_EQ(shown(), (std::vector<std::string>{"previewed"}));
    EXPECT_EQ(emoji_->requstDownloadItemCount(), 0u);
}

// A pending delete outweighs everything else on the record: "going" has its file on disk and
// "gone" has a preview, yet neither is used. All three records must be asked, as the pending
// delete is known only from them.
TEST_F(CustomEmojiSyncTest, AStickerWhoseFileIsBeingDeletedIsNeitherShownNorFetched)
{
    downloaded("kept", 10);
    downloaded("going", 20);
    web("going").deletePending = true;
    remote("gone");
    web("gone").deletePending = true;
    web("gone").previewPath = picture("gone-preview.png");
    sticker(6, {});
    EXPECT_EQ(shown(), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(downloads().empty());
    EXPECT_EQ(core().recorder().callsTo("IKeloFileInterface", 0, 43).size(), 3u) << "each sticker's file is asked";
}

// The twelve are ten downloaded, "missing" and "busy". The expected count covers those still on
// their way, so it is 12 while the data holds 10, and that gap alone must not lead to a second
// request.
TEST_F(CustomEmojiSyncTest, TwelveInTheCoreAndTenShownAsksForTheTwoMissingOnce)
{
    for (int i = 0; i < 10; ++i)
        downloaded("s" + std::to_string(i), 100 + i);
    remote("missing");
    remote("busy");
    web("busy").downloading = true;
    // The core's update has not come; the picker's look enables and fills the list.
    emoji_->checkNotDownloadedItems();
    EXPECT_TRUE(emoji_->isUISinkEnabled());
    EXPECT_EQ(source()->itemDataCount(), 10u);
    ASSERT_EQ(downloads().size(), 1u);
    EXPECT_EQ(emoji_->expectCustomEmojiItemCount(), 12u);
    // Opening the picker's saved page looks again: both are on their way.
    click(open("ann@x"));
    runFor(0.05);
    picker()->buttonClicked(KLChatEmojiToolbarView::kSavedEmojiTag);
    emoji_->checkNotDownloadedItems();
    EXPECT_EQ(downloads().size(), 1u) << "neither is asked for twice";
    EXPECT_EQ(downloads()[0].first, "missing");
    EXPECT_EQ(picker()->selectedPage(), KLChatEmojiWindowController::kCustomPage);
    // The missing one's download is lost; a later look asks for it again.
    web("missing").downloading = false;
    // With the flag cleared the record no longer counts as on its way, so "missing" is requested
    // again although its first request was never answered. "busy" still has its flag and is left
    // alone.
    emoji_->checkNotDownloadedItems();
    EXPECT_EQ(downloads().size(), 2u);
    EXPECT_EQ(downloads()[1].first, "missing");
}

// The six answers come within one turn, from d5 down to d0, with file times of 5 down to 0
// seconds. One reload has to cover them all, and the order must come from the times and not from
// the arrival.
TEST_F(CustomEmojiSyncTest, ManyDownloadsInOneTurnMakeOneReloadOldestFirst)
{
    for (int i = 0; i < 6; ++i)
        remote("d" + std::to_string(i));
    sticker(6, {});
    runFor(0.01);
    ASSERT_EQ(downloads().size(), 6u);
    const size_t reloads = source()->reloadCount();
    // They arrive newest first.
    for (size_t i = 6; i-- > 0;) {
        // The time is set before the answer because the item is dated from the record when the
        // download ends. Index i fits "d" + i since the requests were made in list order.
        web("d" + std::to_string(i)).time = int64_t(i) * 1000;
        finishDownload(i);
    }
    runFor(0.01);
    EXPECT_EQ(source()->reloadCount(), reloads + 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"d0", "d1", "d2", "d3", "d4", "d5"}));
    EXPECT_EQ(picker()->customEmojiGridView()->gridItemCount(), 6u);
}

TEST_F(CustomEmojiSyncTest, TheDownloadAnswersEndTheRequestAndOnlyZeroShowsTheSticker)
{
    const struct {
        int result;
        bool shows;
    } cases[] = {{0, true}, {5061, false}, {1, false}, {-7, false}};
    // The core's list is still empty, so this update requests nothing and the first case starts
    // with no request awaited.
    sticker(6, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // An id for each result (r0, r5061, r1, r-7) keeps a sticker shown by one case from
        // satisfying the check of another.
        const std::string id = "r" + std::to_string(c.result);
        remote(id);
        emoji_->try2RequestDownload(ns::make<KLStickerInfo>(sim().stickers.back()).get());
        ASSERT_EQ(emoji_->requstDownloadItemCount(), 1u);
        // The newest request is the last in the list, because the recorder is not cleared between
        // the cases.
        finishDownload(downloads().size() - 1, c.result);
        EXPECT_EQ(emoji_->requstDownloadItemCount(), 0u);
        EXPECT_EQ(item(id) != nullptr, c.shows);
    }
}

// These ids are never added to the core's sticker list, so whatever is shown or requested comes
// from the callback's own words. A "-" stands for a word left empty. In the first half m1 and u1
// are each requested once, and "shown" becomes the only item.
TEST_F(CustomEmojiSyncTest, AMadeOrUploadedStickerIsShownOrFetchedOnce)
{
    sticker(6, {});
    for (const char* id : {"m1", "u1", "u2"})
        web(id).type = 4;
    web("shown").downloaded = true;
    web("shown").localPath = picture("shown.png");
    // Made: only result 0 with a file id.
    sticker(3, {"1", "0", "m1", "-"});
    sticker(3, {"0", "0", "-", "-"});
    EXPECT_TRUE(downloads().empty());
    sticker(3, {"0", "0", "m1", "-"});
    ASSERT_EQ(downloads().size(), 1u);
    // Uploaded: any result, with a request id and a file id, not shown yet.
    sticker(2, {"-", "1", "0", "u1", "-"});
    sticker(2, {"req", "1", "0", "-", "/tmp/x.png"});
    EXPECT_EQ(downloads().size(), 1u);
    // The 7 stands where the other calls have 1: an upload's result is not looked at, while a made
    // sticker needs a 0.
    sticker(2, {"req", "7", "0", "u1", "-"});
    EXPECT_EQ(downloads().size(), 2u);
    sticker(2, {"req", "1", "0", "shown", "-"});
    EXPECT_TRUE(item("shown")) << "a downloaded file shows at once";
    sticker(2, {"req", "1", "0", "shown", "-"});
    EXPECT_EQ(source()->itemDataCount(), 1u);
    EXPECT_EQ(downloads().size(), 2u);

    // With more emoji than the page shows, an upload scrolls the grid to its end.
    for (int i = 0; i < 40; ++i)
        downloaded("g" + std::to_string(i), i);
    sticker(6, {});
    runFor(0.01);
    KLCollectionView* grid = picker()->customEmojiGridView();
    ns::ScrollView* scroll = grid->enclosingScrollView();
    ASSERT_TRUE(scroll);
    ASSERT_GT(grid->frame().size.height, scroll->documentVisibleRect().size.height);
    // Starting from the top makes the later jump visible; had the grid already been at its end,
    // the last check would prove nothing.
    grid->scrollPoint({0, 0});
    ASSERT_EQ(scroll->documentVisibleRect().origin.y, 0);
    web("u2").downloaded = true;
    web("u2").localPath = picture("u2.png");
    sticker(2, {"req", "1", "0", "u2", "-"});
    EXPECT_TRUE(item("u2"));
    // Checked without running the loop, so the scroll has to happen within the callback itself.
    EXPECT_GT(scroll->documentVisibleRect().origin.y, 0);
}

// Items 0, 1 and 2 are a, b and c. All four share one date, and equal dates keep the list's order.
// The refusal of b must not stop the discard of c, so three calls are recorded and b and d stay.
TEST_F(CustomEmojiSyncTest, DeletingThreeOfWhichTheCoreRefusesOneRemovesTwoInOneReload)
{
    for (const char* id : {"a", "b", "c", "d"})
        downloaded(id, 10);
    sim().refusedDiscards = {"b"};
    click(open("ann@x"));
    runFor(0.05);
    sticker(6, {});
    picker()->buttonClicked(KLChatEmojiToolbarView::kSavedEmojiTag);
    runFor(0.01);
    KLCollectionView* grid = picker()->customEmojiGridView();
    ASSERT_EQ(grid->gridItemCount(), 4u);
    KLChatEmojiToolbarView* bar = picker()->toolbar();
    ASSERT_TRUE(bar);
    bar->updateEditMode(true);
    for (size_t index : {0u, 1u, 2u}) {
        // The mark and the grid's selection message are both given by hand here. The second
        // deletion below sets just the mark and still works, so deleting goes by the marks.
        grid->gridItemAtIndex(index)->setIsSelected(true);
        grid->gridViewSelectedChanged(grid, index, 0);
    }
    const size_t reloads = source()->reloadCount();
    picker()->buttonClicked(KLChatEmojiToolbarView::kDeleteSelectedTag);
    runFor(0.01);
    EXPECT_EQ(core().recorder().callsTo("IPrivateStickerMgr", 0, 6).size(), 3u);
    EXPECT_EQ(shown(), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(grid->gridItemCount(), 2u);
    EXPECT_EQ(source()->reloadCount(), reloads + 1);
    EXPECT_TRUE(picker()->isEditMode()) << "the one kept can be chosen again";
    EXPECT_TRUE(grid->selectedItems().empty());
    // All discarded: edit mode ends.
    sim().refusedDiscards.clear();
    grid->gridItemAtIndex(0)->setIsSelected(true);
    picker()->buttonClicked(KLChatEmojiToolbarView::kDeleteSelectedTag);
    runFor(0.01);
    EXPECT_EQ(shown(), (std::vector<std::string>{"d"}));
    EXPECT_FALSE(picker()->isEditMode());
    EXPECT_EQ(sim().stickers.size(), 1u) << "only d is left in the core";

    // The manager's answer: whether every discard succeeded.
    std::vector<ns::Ref<KLEmojiItemData>> items(source()->emojiItemArray());
    // An empty list counts as a failure, not as a success with nothing to do.
    EXPECT_FALSE(emoji_->discardMultiEmoji({}));
    core().setAnswer("IPrivateStickerMgr", 0, 6, ns::Value(int64_t{0}));
    EXPECT_FALSE(emoji_->discardMultiEmoji(items));
    EXPECT_FALSE(emoji_->discardEmoji(nullptr));
    core().setAnswer("IPrivateStickerMgr", 0, 6, ns::Value(int64_t{1}));
    // items is a copy holding its own references, so the list passed in stays whole while the
    // manager takes the items out of the data.
    EXPECT_TRUE(emoji_->discardMultiEmoji(items));
    EXPECT_EQ(source()->itemDataCount(), 0u);
}

// The two directions fall back differently. An extension other than jpg or png, in any case, gives
// type 5, so "jpeg" and "" do as well; a type other than 1 or 5 is saved as ".png".
TEST_F(CustomEmojiSyncTest, FileTypesByExtensionAndSavePathsByType)
{
    const struct {
        const char* extension;
        int32_t type;
    } types[] = {{"jpg", 1}, {"JPG", 1}, {"png", 4}, {"Png", 4}, {"gif", 5}, {"GIF", 5}, {"jpeg", 5}, {"", 5}};
    for (const auto& t : types)
        EXPECT_EQ(KLCustomEmojiMgr::fileTypeByFileExtention(t.extension), t.type) << t.extension;
    const struct {
        int32_t type;
        const char* extension;
    } paths[] = {{1, ".jpg"}, {5, ".gif"}, {4, ".png"}, {0, ".png"}, {-3, ".png"}};
    for (const auto& p : paths) {
        const fs::path path = KLCustomEmojiMgr::customEmojiSavePath(p.type);
        EXPECT_EQ(path.extension(), p.extension) << p.type;
        EXPECT_EQ(path.parent_path(), stickerFolder());
        // 32 hex digits and 4 hyphens make 36.
        EXPECT_EQ(path.stem().string().size(), 36u) << "a GUID";
    }
    // Without a JID the folder sits in the data folder itself.
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId("");
    // Both places the JID could come from are emptied: the cached id above and the core's own
    // record here.
    core().messenger().myself().jid = "";
    EXPECT_EQ(fs::path(KLCustomEmojiMgr::customEmojiSavePath(4)).parent_path(), dataPath_ + "/UserData/stickerInfo");
}

// Hostile ids from the core and hostile JIDs: the path handed to the core
// always lies in the user's sticker folder, and nothing is made outside it.
TEST_F(CustomEmojiSyncTest, NoStickerFileIsPlacedOutsideTheStickerFolder)
{
    // The length is given because a plain literal would end at the zero byte and leave just "a".
    const std::string nul("a\0b", 3);
    const std::string huge(4096, 'x');
    const std::vector<std::string> hostile = {"/", "..", "../../escape", "/etc/passwd", nul, huge, "a/b/../../..", "."};
    auto everything = [this] {
        std::set<std::string> paths;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dataPath_))
            paths.insert(entry.path().string());
        return paths;
    };
    sticker(6, {});
    // Taken after the list update, so that whatever the update itself makes is not charged to the
    // hostile ids.
    const std::set<std::string> before = everything();
    for (const std::string& id : hostile) {
        SCOPED_TRACE(id.size() > 40 ? "4 KB" : id);
        remote(id);
        emoji_->try2RequestDownload(ns::make<KLStickerInfo>(sim().stickers.back()).get());
    }
    auto asked = downloads();
    // No id is turned down. They can all be requested because the file's name is a new GUID and
    // takes nothing from the id.
    ASSERT_EQ(asked.size(), hostile.size());
    for (const auto& [id, path] : asked)
        EXPECT_EQ(fs::path(path).parent_path().string(), stickerFolder());

    web("x").type = 4;
    for (const std::string& jid : hostile) {
        SCOPED_TRACE(jid.size() > 40 ? "4 KB" : jid);
        // Each JID is judged on its own request, so the previous one's must be gone from the list.
        core().recorder().clear();
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId(jid);
        emoji_->try2RequestDownload(ns::make<KLStickerInfo>(kStickerInfo{0, "x", ""}).get());
        // The request leaves "x" marked as downloading; without this reset the next JID would get
        // no request and its path would go unchecked.
        web("x").downloading = false;
        for (const auto& [id, path] : downloads()) {
            const fs::path folder = fs::path(path).parent_path();
            EXPECT_EQ(folder.filename(), "stickerInfo");
            EXPECT_EQ(folder.parent_path().string(), dataPath_ + "/UserData/" + kl_private_folder::hexFolderName(jid));
        }
        // A JID too long for a folder name gets no folder and no download.
        EXPECT_EQ(downloads().size(), jid.size() > 100 ? 0u : 1u);
    }
    // All that was made: hex-named JID folders in the data folder, each
    // with its sticker folder.
    const std::string userData = dataPath_ + "/UserData/";
    for (const std::string& path : everything()) {
        if (before.contains(path))
            continue;
        // Finding the prefix at position 0 means the path starts with the UserData folder. The
        // folder itself, without the final slash, would fail, so it has to be in the first listing
        // already.
        ASSERT_EQ(path.rfind(userData, 0), 0u) << path;
        const fs::path rest = path.substr(userData.size());
        const std::string jidFolder = rest.begin()->string();
        EXPECT_EQ(jidFolder.find_first_not_of("0123456789abcdef"), std::string::npos) << path;
        // Nothing deeper is allowed, not even a file in the sticker folder: the simulated core
        // records the target paths but writes nothing there.
        EXPECT_TRUE(rest == jidFolder || rest == fs::path(jidFolder) / "stickerInfo") << path;
    }
}

// Every case starts from a good private folder and spoils one thing. The manager must then give an
// empty save path and make no request, and must not repair the folder or follow the link.
TEST_F(CustomEmojiSyncTest, AStickerFolderOpenToOthersOrNotAPlainFolderIsRefused)
{
    remote("w");
    sticker(6, {});
    ASSERT_EQ(downloads().size(), 1u);
    const std::string folder = stickerFolder();
    const std::string jidFolder = fs::path(folder).parent_path().string();
    const std::string elsewhere = folder_.path() + "/elsewhere";
    fs::create_directory(elsewhere);
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"writable by all", [&] { ::chmod(folder.c_str(), 0777); }},
        {"writable by the group", [&] { ::chmod(folder.c_str(), 0770); }},
        {"the JID folder writable by others", [&] { ::chmod(jidFolder.c_str(), 0703); }},
        {"a link elsewhere", [&] {
             fs::remove_all(folder);
             fs::create_directory_symlink(elsewhere, folder);
         }},
        {"a file", [&] {
             fs::remove_all(folder);
             std::ofstream(folder) << "x";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On a link this removes the link and not its target, so "elsewhere" outlives the reset
        // after the link case.
        fs::remove_all(folder);
        ::chmod(jidFolder.c_str(), 0700);
        ASSERT_TRUE(kl_private_folder::makePrivateFolder(folder));
        c.arrange();
        core().recorder().clear();
        // Otherwise a missing request could be due to the earlier download still running and not
        // to the folder being refused.
        web("w").downloading = false;
        emoji_->try2RequestDownload(ns::make<KLStickerInfo>(sim().stickers.back()).get());
        EXPECT_TRUE(downloads().empty()) << "no download into a folder others may use";
        EXPECT_EQ(KLCustomEmojiMgr::customEmojiSavePath(4), "");
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
    // Giving a folder to another user needs root, so this case is skipped in an ordinary run.
    if (::geteuid() == 0) {
        fs::remove_all(folder);
        ::chmod(jidFolder.c_str(), 0700);
        ASSERT_TRUE(kl_private_folder::makePrivateFolder(folder));
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(KLCustomEmojiMgr::customEmojiSavePath(4), "") << "owned by another user";
    }
    // Made again privately, it is taken.
    fs::remove_all(folder);
    ::chmod(jidFolder.c_str(), 0700);
    // The folder is not made by the test this time: asking for a save path creates it.
    EXPECT_NE(KLCustomEmojiMgr::customEmojiSavePath(4), "");
}

TEST_F(CustomEmojiSyncTest, SignInAgainForgetsTheDownloadsAndTheManagerCleansUpAsItGoes)
{
    remote("w");
    sticker(6, {});
    ASSERT_EQ(emoji_->requstDownloadItemCount(), 1u);
    emoji_->onPrepareRegister();
    EXPECT_EQ(emoji_->requstDownloadItemCount(), 0u);
    EXPECT_FALSE(emoji_->isUISinkEnabled());
    // This request was real but has been forgotten, so its late success must not bring the sticker
    // in.
    sticker(7, {sim().downloadRequests.at(0), "0"});
    EXPECT_EQ(source()->itemDataCount(), 0u);
    // Its picker and data go with it.
    const ns::Weak<KLChatEmojiWindowController> picker = ns::weakRef(emoji_->emojiWindowController());
    const ns::Weak<KLCutomEmojiDataSrcMgr> data = ns::weakRef(source());
    KLCustomEmojiMgr::releaseShared();
    EXPECT_TRUE(picker.expired());
    EXPECT_TRUE(data.expired());
    // The old pointer is dead. A new manager is taken so that the tear-down has a live one to
    // release.
    emoji_ = KLCustomEmojiMgr::sharedInstance();
}

} // namespace
} // namespace ptuitest
