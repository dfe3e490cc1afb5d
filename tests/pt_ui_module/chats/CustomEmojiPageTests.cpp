// The picker's saved-emoji pages and its Upload, through the signed-in
// module, a composer in a window and the picker it opens: which page the
// counts choose (grid, syncing, empty), the syncing page's progress and its
// check 30 s later, a failed download, the grid's reports in and out of
// edit mode, and a picture chosen in the real open panel (its size, its
// sides on each system version, files that are no picture) with the
// picker's close rules while the panel shows and after.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatAlertWindowController.h"
#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLAnotherChatButton.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/ModalResponder.h"
#include "ns/PixelBuffer.h"
#include "ns/ProcessInfo.h"
#include "ns/ProgressIndicator.h"
#include "ns/SavePanel.h"
#include "ns/TabView.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessengerServices.h"
#include "support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Picker = KLChatEmojiWindowController;

std::string pngOf(int width, int height)
{
    return ns::ImageCodec::encodePNG(ns::PixelBuffer(width, height, ns::Rgba{10, 20, 30, 255}));
}

// A PNG whose header declares sides past what the codecs decode.
std::string pngDeclaring(uint32_t side)
{
    std::string png = pngOf(1, 1);
    for (int i = 0; i < 4; ++i) {
        png[size_t(16 + i)] = char((side >> (24 - 8 * i)) & 0xFF);
        png[size_t(20 + i)] = char((side >> (24 - 8 * i)) & 0xFF);
    }
    return png;
}

class CustomEmojiPageTest : public NewCommonAPITest {
protected:
    // The pictures the core was asked to upload and make emoji of.
    int emojiUploadCount() { return int(calls("IPrivateStickerMgr", 0, 4)); }
    std::string lastEmojiUploadPath()
    {
        const auto uploads = core().recorder().callsTo("IPrivateStickerMgr", 0, 4);
        return uploads.empty() ? std::string() : uploads.back().arguments[0].toString();
    }
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        fire("im-set", {"messenger", "connected=1"});
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        stickers_ = KLCustomEmojiMgr::sharedInstance();
        composer_ = open("ann@x");
        ASSERT_TRUE(composer_);
        picker()->window();
        version_ = ns::ProcessInfo::processInfo().operatingSystemVersion();
    }
    void TearDown() override
    {
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        KLChatAlertWindowController::closeAlertWindow();
        picker()->close();
        if (window_)
            window_->orderOut();
        KLCustomEmojiMgr::releaseShared();
        stickers_ = nullptr;
        NewCommonAPITest::TearDown();
    }
    Picker* picker() const { return stickers_->emojiWindowController(); }
    KLCutomEmojiDataSrcMgr* source() const { return stickers_->customEmojiDataSrcMgr(); }
    // The session's composer in a window of its own.
    KLChatsInputContainerViewCtrl* open(const std::string& sessionId)
    {
        KLChatsSessionViewCtrl* ctrl = KLNewCommonAPI::chatMgr()->openSessionCtrl(sessionId);
        KLChatsInputContainerViewCtrl* composer = ctrl ? ctrl->inputViewCtrl() : nullptr;
        if (!composer)
            return nullptr;
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect{100, 200, 480, 152});
        composer->view()->setFrame(ns::Rect{0, 0, 480, 152});
        window_->contentView()->addSubview(ns::protect(composer->view()));
        window_->orderFront();
        return composer;
    }
    // Opened from the emoji button, the pointer then moving into it (which
    // keeps it open however long the test runs).
    void show()
    {
        composer_->emoji(composer_->emojiButton());
        runFor(0.05);
        picker()->enteredView(picker()->contentView());
    }
    // The page views come with the window's load; without them a page
    // test has nothing to look at.
    bool pagesBuilt() const { return picker()->tabView() && picker()->customEmojiGridView(); }
    // n saved emoji, each a small picture of its own, now in the grid.
    void addEmoji(int n)
    {
        for (int i = 0; i < n; ++i) {
            const std::string id = "sticker" + std::to_string(source()->itemDataCount());
            auto info = ns::make<KLStickerInfo>(id);
            source()->addCustomEmoji(folder_.write(id + ".png", pngOf(4, 4)), info.get(), std::nullopt);
        }
        runFor(0.01);
    }
    // The core holds `expected` stickers, the first `pending` of them with
    // a file still to download, the others with no picture yet; the list
    // is filled afresh, so the manager asks for those downloads.
    void coreHolds(unsigned expected, unsigned pending)
    {
        auto& sim = core().messenger().stickerMgr();
        auto& files = core().messenger().fileContentMgr();
        sim.stickers.clear();
        for (unsigned i = 0; i < expected; ++i) {
            const std::string id = "core" + std::to_string(i);
            sim.stickers.push_back(kStickerInfo{0, id, ""});
            if (i < pending)
                files.file(id).data = simcore::SimWebFileData{};
            else
                files.removeFile(id);
        }
        stickers_->onPrepareRegister();
        stickers_->checkNotDownloadedItems();
        ASSERT_EQ(stickers_->requstDownloadItemCount(), pending);
    }
    // The core answers the oldest n downloads still awaited with result.
    void endDownloads(unsigned n, int result)
    {
        for (const std::string& request : core().messenger().stickerMgr().downloadRequests) {
            if (n == 0)
                break;
            const unsigned before = stickers_->requstDownloadItemCount();
            stickers_->onStickerDownloaded(request, result);
            if (stickers_->requstDownloadItemCount() < before)
                --n;
        }
        runFor(0.01);
    }
    double progress() const { return picker()->syncProgressIndicator()->doubleValue(); }
    ns::Window* alertSheet() const { return composer_->view()->window()->attachedSheet(); }
    std::string alertTitle() const
    {
        KLChatAlertWindowController* alert = KLChatAlertWindowController::sharedAlert();
        return alertSheet() == alert->window() ? alert->title() : std::string();
    }
    // Upload with the panel answering path (Cancel for an empty one); the
    // panel the picker opened is kept.
    void upload(const std::string& path)
    {
        ns::ModalResponder::Scope answer([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
            auto* panel = dynamic_cast<ns::OpenPanel*>(request.savePanel);
            if (!panel)
                return std::nullopt;
            panel_ = ns::protect(panel);
            panelParent_ = request.parentWindow;
            whileOpen_ = {picker()->isCanCloseEmojiWhenClickOutside(), picker()->isCanCloseEmojiWhenExitWnd()};
            if (path.empty() || !panel->selectPaths({path}))
                return ns::ModalResponse::Cancel;
            return ns::ModalResponse::OK;
        });
        picker()->addEmojiBtnClicked(nullptr);
        runFor(0.01);
    }

    KLCustomEmojiMgr* stickers_ = nullptr;
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
    ns::Ref<KLInvisiblePlainWindow> window_;
    testsupport::TempFolder folder_;
    ns::Ref<ns::OpenPanel> panel_;
    ns::Window* panelParent_ = nullptr;
    std::pair<bool, bool> whileOpen_{true, true};
    ns::OperatingSystemVersion version_;
};

// --- The grid's data ----------------------------------------------------------------------------

TEST_F(CustomEmojiPageTest, AnEmojiIsAddedOnceFromAFileThatExistsAndAGifOfAnyCaseMoves)
{
    KLCutomEmojiDataSrcMgr* data = source();
    const std::string still = folder_.write("still.png", pngOf(4, 4));
    const std::string moving = folder_.write("moving.GIF", ns::ImageCodec::encodeGIF(ns::PixelBuffer(4, 4)));
    auto first = ns::make<KLStickerInfo>("f1");
    data->addCustomEmoji(still, nullptr, std::nullopt);
    data->addCustomEmoji(folder_ / "gone.png", first.get(), std::nullopt);
    data->addCustomEmoji("", first.get(), std::nullopt);
    EXPECT_EQ(data->itemDataCount(), 0u);
    const ns::Date before = ns::Date::now();
    data->addCustomEmoji(still, first.get(), std::nullopt);
    data->addCustomEmoji(moving, ns::make<KLStickerInfo>("f1").get(), std::nullopt);
    ASSERT_EQ(data->itemDataCount(), 1u) << "one item per file id";
    EXPECT_TRUE(data->isHasExisted(first.get()));
    data->addCustomEmoji(moving, ns::make<KLStickerInfo>("f2").get(), ns::Date::dateWithTimeIntervalSince1970(10));
    ASSERT_EQ(data->itemDataCount(), 2u);
    auto item = [data](const std::string& id) -> KLCustomEmojiItemData* {
        for (const auto& entry : data->emojiItemArray())
            if (auto* custom = dynamic_cast<KLCustomEmojiItemData*>(entry.get()); custom && custom->stickerFiledId() == id)
                return custom;
        return nullptr;
    };
    KLCustomEmojiItemData* added = item("f1");
    KLCustomEmojiItemData* gif = item("f2");
    ASSERT_TRUE(added && gif);
    EXPECT_FALSE(added->isGifImage());
    EXPECT_TRUE(added->itemImage());
    EXPECT_GE(*added->itemDate(), before) << "dated now without a date";
    EXPECT_TRUE(gif->isGifImage());
    EXPECT_EQ(*gif->itemDate(), ns::Date::dateWithTimeIntervalSince1970(10));
    // Signing in again starts from an empty grid.
    stickers_->onPrepareRegister();
    EXPECT_EQ(data->itemDataCount(), 0u);
    EXPECT_FALSE(stickers_->isUISinkEnabled());
}

TEST_F(CustomEmojiPageTest, TheGridShowsTheEmojiOldestFirst)
{
    show();
    if (!pagesBuilt())
        GTEST_SKIP() << "the picker's pages come with its window's load";
    for (const auto& [id, seconds] : std::vector<std::pair<std::string, double>>{{"b", 20}, {"c", 30}, {"a", 10}})
        source()->addCustomEmoji(folder_.write(id + ".png", pngOf(2, 2)), ns::make<KLStickerInfo>(id).get(),
                                 ns::Date::dateWithTimeIntervalSince1970(seconds));
    KLCollectionView* grid = picker()->customEmojiGridView();
    EXPECT_EQ(grid->gridItemCount(), 0u) << "handed over in a later turn";
    runFor(0.01);
    ASSERT_EQ(grid->gridItemCount(), 3u);
    std::string order;
    for (size_t i = 0; i < 3; ++i)
        order += dynamic_cast<KLCustomEmojiItemData*>(grid->itemDataAtIndex(i))->stickerFiledId();
    EXPECT_EQ(order, "abc");
}

// --- Which page ---------------------------------------------------------------------------------

TEST_F(CustomEmojiPageTest, TheCountsChooseTheGridTheSyncingPageOrTheEmptyPage)
{
    show();
    if (!pagesBuilt())
        GTEST_SKIP() << "the picker's pages come with its window's load";
    struct Case {
        const char* what;
        int shown;
        unsigned expected;
        unsigned pending;
        // The core's list then empties, the downloads still counted.
        bool listGone;
        int page;
    };
    const Case cases[] = {
        {"emoji shown, all there", 2, 2, 0, false, Picker::kCustomPage},
        {"emoji shown, more coming", 2, 5, 3, false, Picker::kCustomPage},
        {"none shown, some downloading", 0, 5, 1, false, Picker::kSyncingPage},
        {"none shown, none downloading", 0, 5, 0, false, Picker::kEmptyCustomPage},
        {"nothing expected, downloads counted", 0, 3, 3, true, Picker::kEmptyCustomPage},
        {"nothing at all", 0, 0, 0, false, Picker::kEmptyCustomPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coreHolds(c.expected, c.pending);
        if (c.listGone)
            core().messenger().stickerMgr().stickers.clear();
        runFor(0.01);
        addEmoji(c.shown);
        picker()->updateCustomEmojiTabViews();
        EXPECT_EQ(picker()->selectedPage(), c.page);
        EXPECT_EQ(picker()->isNeedShowDeleteMenuItem(), c.shown > 0);
    }
}

TEST_F(CustomEmojiPageTest, SyncProgressShowsFiveBelowFivePercentAndOneLessAbove)
{
    struct Case {
        unsigned present;
        unsigned expected;
        double shown;
    };
    // Nothing expected, and more present than expected, count as complete.
    const Case cases[] = {{0, 100, 5}, {3, 100, 5}, {4, 100, 5}, {5, 100, 4},  {50, 100, 49},
                          {1, 3, 32.333333333333336}, {100, 100, 99}, {150, 100, 99}, {0, 0, 99}, {7, 0, 99}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Picker::syncProgressValue(c.present, c.expected), c.shown) << c.present << "/" << c.expected;
}

TEST_F(CustomEmojiPageTest, TheSyncingPageFollowsTheDownloadsUntilAllArePresent)
{
    show();
    if (!pagesBuilt())
        GTEST_SKIP() << "the picker's pages come with its window's load";
    coreHolds(100, 4);
    picker()->updateCustomEmojiTabViews();
    ASSERT_EQ(picker()->selectedPage(), Picker::kSyncingPage);
    EXPECT_FALSE(picker()->syncProgressIndicator()->isHidden());
    EXPECT_DOUBLE_EQ(progress(), 5);
    picker()->updateSyncServerProgress(100, 50, 2);
    EXPECT_DOUBLE_EQ(progress(), 49);
    EXPECT_EQ(picker()->selectedPage(), Picker::kSyncingPage);
    // All there: the page is chosen again, the grid once it shows them.
    endDownloads(4, 7);
    for (int i = 0; i < 3; ++i)
        source()->addCustomEmoji(folder_.write("d" + std::to_string(i) + ".png", pngOf(3, 3)),
                                 ns::make<KLStickerInfo>("d" + std::to_string(i)).get(), std::nullopt);
    picker()->updateSyncServerProgress(100, 100, 0);
    EXPECT_EQ(picker()->selectedPage(), Picker::kEmptyCustomPage) << "the grid does not show them yet";
    runFor(0.01);
    picker()->updateCustomEmojiTabViews();
    EXPECT_EQ(picker()->selectedPage(), Picker::kCustomPage);
    // Away from the syncing page progress changes nothing.
    picker()->updateSyncServerProgress(100, 10, 1);
    EXPECT_EQ(picker()->selectedPage(), Picker::kCustomPage);
}

TEST_F(CustomEmojiPageTest, TheSyncingPageLooksAgainThirtySecondsLater)
{
    show();
    if (!pagesBuilt())
        GTEST_SKIP() << "the picker's pages come with its window's load";
    coreHolds(6, 2);
    picker()->updateCustomEmojiTabViews();
    ASSERT_EQ(picker()->selectedPage(), Picker::kSyncingPage);
    // The downloads end with answers the page is not told of; it stays
    // until the check.
    endDownloads(2, 7);
    runFor(20);
    // Chosen again meanwhile: the check moves to 30 s from now.
    picker()->updateCustomEmojiTabViews();
    EXPECT_EQ(picker()->selectedPage(), Picker::kEmptyCustomPage);
    coreHolds(6, 2);
    picker()->updateCustomEmojiTabViews();
    ASSERT_EQ(picker()->selectedPage(), Picker::kSyncingPage);
    endDownloads(2, 7);
    runFor(29.9 - 0.01);
    EXPECT_EQ(picker()->selectedPage(), Picker::kSyncingPage);
    runFor(0.2);
    EXPECT_EQ(picker()->selectedPage(), Picker::kEmptyCustomPage);

    // Closed meanwhile: the check finds nothing to do.
    coreHolds(6, 2);
    picker()->updateCustomEmojiTabViews();
    picker()->close();
    endDownloads(2, 7);
    runFor(31);
    EXPECT_EQ(picker()->selectedPage(), Picker::kSyncingPage);
}

TEST_F(CustomEmojiPageTest, AFailedDownloadEndsTheSyncingPageOnceNoneIsPending)
{
    show();
    if (!pagesBuilt())
        GTEST_SKIP() << "the picker's pages come with its window's load";
    coreHolds(4, 2);
    picker()->updateCustomEmojiTabViews();
    ASSERT_EQ(picker()->selectedPage(), Picker::kSyncingPage);
    endDownloads(1, 5061);
    EXPECT_EQ(stickers_->requstDownloadItemCount(), 1u) << "the failed request is forgotten";
    EXPECT_EQ(picker()->selectedPage(), Picker::kSyncingPage) << "one still downloading";
    endDownloads(1, 5061);
    EXPECT_EQ(picker()->selectedPage(), Picker::kEmptyCustomPage) << "nothing arrived";

    // Some arrived before the last one failed: the grid.
    coreHolds(4, 1);
    picker()->updateCustomEmojiTabViews();
    ASSERT_EQ(picker()->selectedPage(), Picker::kSyncingPage);
    addEmoji(2);
    endDownloads(1, 5061);
    EXPECT_EQ(picker()->selectedPage(), Picker::kCustomPage);
}

// --- The grid's reports ---------------------------------------------------------------------------

TEST_F(CustomEmojiPageTest, TheGridsCountMovesThePageInAndOutOfEditMode)
{
    show();
    if (!pagesBuilt() || !picker()->toolbar())
        GTEST_SKIP() << "the picker's pages and bar come with its window's load";
    KLChatEmojiToolbarView* bar = picker()->toolbar();
    // The core's (empty) list has been read.
    coreHolds(0, 0);
    // Emoji arriving on the empty page bring the grid.
    picker()->updateCustomEmojiTabViews();
    ASSERT_EQ(picker()->selectedPage(), Picker::kEmptyCustomPage);
    addEmoji(3);
    EXPECT_EQ(picker()->selectedPage(), Picker::kCustomPage);
    // The last one going outside edit mode: the empty page.
    source()->removeAllItems();
    runFor(0.01);
    EXPECT_EQ(picker()->selectedPage(), Picker::kEmptyCustomPage);

    // In edit mode the grid stays while more are expected ...
    addEmoji(2);
    ASSERT_EQ(picker()->selectedPage(), Picker::kCustomPage);
    bar->updateEditMode(true);
    ASSERT_TRUE(picker()->isEditMode());
    coreHolds(2, 0);
    source()->removeAllItems();
    runFor(0.01);
    EXPECT_EQ(picker()->selectedPage(), Picker::kCustomPage);
    EXPECT_TRUE(picker()->isEditMode());
    // ... and edit mode ends once none is.
    addEmoji(1);
    coreHolds(0, 0);
    source()->removeAllItems();
    runFor(0.01);
    EXPECT_FALSE(picker()->isEditMode());

    // A hidden picker ignores its grid.
    picker()->updateCustomEmojiTabViews();
    const int page = picker()->selectedPage();
    picker()->close();
    addEmoji(2);
    EXPECT_EQ(picker()->selectedPage(), page);
}

TEST_F(CustomEmojiPageTest, EditModeRingsTheChosenEmojiAndTheDeleteButtonCountsThem)
{
    show();
    if (!pagesBuilt() || !picker()->toolbar())
        GTEST_SKIP() << "the picker's pages and bar come with its window's load";
    addEmoji(3);
    KLCollectionView* grid = picker()->customEmojiGridView();
    KLChatEmojiToolbarView* bar = picker()->toolbar();
    auto* deleteButton = dynamic_cast<ns::Button*>(bar->viewWithTag(KLChatEmojiToolbarView::kDeleteSelectedTag));
    EXPECT_FALSE(grid->isAllowSelected());
    bar->updateEditMode(true);
    EXPECT_TRUE(grid->isAllowSelected());
    for (size_t index : {0u, 2u}) {
        grid->gridItemAtIndex(index)->setIsSelected(true);
        grid->gridViewSelectedChanged(grid, index, 0);
    }
    EXPECT_EQ(grid->selectedItems().size(), 2u);
    if (deleteButton) {
        EXPECT_EQ(deleteButton->title(), "Delete Selected(2)");
    }
    // Leaving edit mode clears the rings and selection stops.
    bar->updateEditMode(false);
    EXPECT_FALSE(grid->isAllowSelected());
    EXPECT_TRUE(grid->selectedItems().empty());
}

// --- Upload -------------------------------------------------------------------------------------------

TEST_F(CustomEmojiPageTest, TheUploadPanelTakesOnePictureFileAsASheetOnTheComposersWindow)
{
    show();
    ASSERT_TRUE(picker()->isWindowVisible());
    const std::string real = folder_.write("real.png", pngOf(20, 20));
    const std::string alias = folder_ / "alias.png";
    std::filesystem::create_symlink(real, alias);
    upload(alias);
    ASSERT_TRUE(panel_);
    EXPECT_EQ(panelParent_, composer_->view()->window());
    EXPECT_TRUE(panel_->canChooseFiles());
    EXPECT_FALSE(panel_->canChooseDirectories());
    EXPECT_FALSE(panel_->allowsMultipleSelection());
    EXPECT_TRUE(panel_->resolvesAliases());
    EXPECT_EQ(panel_->allowedFileTypes(), ns::Image::imageTypes());
    // The alias's picture goes, by the file it leads to.
    EXPECT_EQ(emojiUploadCount(), 1);
    EXPECT_EQ(lastEmojiUploadPath(), std::filesystem::canonical(real).string());
    EXPECT_FALSE(alertSheet());
    // Back over its button and key again.
    EXPECT_TRUE(picker()->isWindowVisible());
    EXPECT_TRUE(picker()->window()->isKeyWindow());

    // Cancelled: nothing goes.
    upload("");
    EXPECT_EQ(emojiUploadCount(), 1);
    // No composer attached: no panel.
    panel_.reset();
    picker()->close();
    picker()->addEmojiBtnClicked(nullptr);
    runFor(0.01);
    EXPECT_FALSE(panel_);
}

TEST_F(CustomEmojiPageTest, AChosenPictureIsCheckedForItsSizeAndOnNewerSystemsItsSides)
{
    const std::string atLimit = folder_.write("limit.png", pngOf(8, 8));
    std::filesystem::resize_file(atLimit, KLCustomEmojiMgr::kCustomEmojiMaxFileBytes);
    const std::string overLimit = folder_.write("over.png", pngOf(8, 8));
    std::filesystem::resize_file(overLimit, KLCustomEmojiMgr::kCustomEmojiMaxFileBytes + 1);
    struct Case {
        const char* what;
        std::string path;
        ns::OperatingSystemVersion system;
        bool uploads;
    };
    const Case cases[] = {
        {"8 MiB", atLimit, {10, 15, 0}, true},
        {"8 MiB and a byte", overLimit, {10, 15, 0}, false},
        {"8 MiB and a byte, older system", overLimit, {10, 14, 0}, false},
        {"1500 wide", folder_.write("wide.png", pngOf(1500, 10)), {10, 15, 0}, false},
        {"1500 high", folder_.write("high.png", pngOf(10, 1500)), {11, 0, 0}, false},
        {"1500 wide, older system", folder_ / "wide.png", {10, 14, 6}, true},
        {"1499 by 1499", folder_.write("fits.png", pngOf(1499, 1499)), {10, 15, 0}, true},
        {"sides past the codecs'", folder_.write("huge.png", pngDeclaring(100000)), {10, 15, 0}, false},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(c.system);
        const int before = emojiUploadCount();
        upload(c.path);
        EXPECT_EQ(emojiUploadCount(), before + (c.uploads ? 1 : 0));
        if (c.uploads) {
            EXPECT_EQ(lastEmojiUploadPath(), c.path);
            EXPECT_FALSE(alertSheet());
        } else {
            ASSERT_TRUE(alertSheet());
            EXPECT_EQ(KLChatAlertWindowController::sharedAlert()->alertType(),
                      KLChatAlertWindowController::kTypeImageTooLarge);
            EXPECT_EQ(alertTitle(), "The image size exceeds the limit (8MB).");
            KLChatAlertWindowController::sharedAlert()->leaveButton()->performClick(nullptr);
            EXPECT_FALSE(alertSheet());
        }
    }
}

TEST_F(CustomEmojiPageTest, AFileThatIsNoPictureIsRefusedWithAnAlertOnEverySystem)
{
    const std::string whole = pngOf(40, 40);
    std::vector<std::pair<std::string, std::string>> files = {
        {"empty", folder_.write("empty.png", "")},
        {"text", folder_.write("notes.png", "not a picture at all")},
        {"cut short", folder_.write("cut.png", whole.substr(0, whole.size() / 2))},
        {"a header only", folder_.write("header.gif", std::string("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13))},
    };
    const std::string fifo = folder_ / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    files.emplace_back("not a plain file", fifo);
    if (::geteuid() != 0) {
        const std::string locked = folder_.write("locked.png", whole);
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        files.emplace_back("unreadable", locked);
    }
    show();
    for (const ns::OperatingSystemVersion system : {ns::OperatingSystemVersion{10, 14, 0}, {10, 15, 0}}) {
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(system);
        for (const auto& [what, path] : files) {
            SCOPED_TRACE(what + " on 10." + std::to_string(system.minorVersion));
            const std::string problem = Picker::checkCustomEmojiFile(path);
            EXPECT_FALSE(problem.empty());
            EXPECT_NE(problem, Picker::kTooLarge);
            upload(path);
            EXPECT_EQ(emojiUploadCount(), 0);
            ASSERT_TRUE(alertSheet());
            EXPECT_EQ(alertTitle(), "This file is not a picture that can be added as an emoji.");
            EXPECT_TRUE(KLChatAlertWindowController::sharedAlert()->cancelButton()->isHidden());
            KLChatAlertWindowController::sharedAlert()->leaveButton()->performClick(nullptr);
        }
    }
    // Sides past the codecs' on an older system, which does not look at
    // sides: still no picture it can decode.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 14, 0});
    EXPECT_EQ(Picker::checkCustomEmojiFile(folder_.write("huge.png", pngDeclaring(100000))), "is not a picture");
    EXPECT_EQ(Picker::checkCustomEmojiFile(folder_ / "missing.png"), "cannot be read");
    EXPECT_EQ(Picker::checkCustomEmojiFile(folder_.path()), "cannot be read");
}

TEST_F(CustomEmojiPageTest, WhileThePanelShowsNeitherRuleClosesThePickerAndLeavingClosesAgainThreeSecondsLater)
{
    show();
    const std::string picture = folder_.write("p.png", pngOf(16, 16));
    upload(picture);
    EXPECT_EQ(whileOpen_, (std::pair<bool, bool>{false, false}));
    EXPECT_TRUE(picker()->isWindowVisible());
    // Clicks outside close it again at once; leaving it only 3 s later.
    EXPECT_TRUE(picker()->isCanCloseEmojiWhenClickOutside());
    EXPECT_FALSE(picker()->isCanCloseEmojiWhenExitWnd());
    runFor(2);
    EXPECT_FALSE(picker()->isCanCloseEmojiWhenExitWnd());
    // A second upload before then starts the 3 s over.
    show();
    upload(picture);
    EXPECT_EQ(whileOpen_, (std::pair<bool, bool>{false, false}));
    runFor(2.9);
    EXPECT_FALSE(picker()->isCanCloseEmojiWhenExitWnd());
    runFor(0.2);
    EXPECT_TRUE(picker()->isCanCloseEmojiWhenExitWnd());
    EXPECT_TRUE(picker()->isCanCloseEmojiWhenClickOutside());
}

TEST_F(CustomEmojiPageTest, TheManagerGoingWithinThreeSecondsOfAnUploadTakesThePickerWithIt)
{
    show();
    upload(folder_.write("p.png", pngOf(16, 16)));
    const ns::Weak<KLChatEmojiWindowController> weak = ns::weakRef(picker());
    ASSERT_FALSE(picker()->isCanCloseEmojiWhenExitWnd());
    // The re-arming of the exit rule is still pending.
    KLCustomEmojiMgr::releaseShared();
    EXPECT_TRUE(weak.expired());
    // A manager for the fixture's tear-down.
    stickers_ = KLCustomEmojiMgr::sharedInstance();
}

} // namespace
} // namespace ptuitest
