// The picker's saved-emoji pages (syncing, empty, grid) and the upload of a
// picture as a custom emoji.
#include "chats/KLChatEmojiWindowController.h"

#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "ns/Error.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/ProgressIndicator.h"
#include "ns/SavePanel.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// These names key the delayed calls: ns::perform and ns::cancelPerforms must be given the same
// one, or a pending call is not cancelled.
constexpr const char* kSyncCheckPerform = "checkSyncServerProcess";
constexpr const char* kRearmPerform = "resetExistWndCloseWndFlag";
// Four cells of 72 points take 288 of the picker's 340, which leaves 52 for gaps and margins.
constexpr double kCustomCellSide = 72;
constexpr size_t kCustomColumns = 4;
// From this system version on, a picture's size in points is checked too.
constexpr ns::OperatingSystemVersion kPictureSideCheckSince{10, 15, 0};

// The page a state shows: 3 the grid, 2 syncing, anything else empty.
enum CustomEmojiState : int { kStateEmpty = 1, kStateSyncing = 2, kStateGrid = 3 };

} // namespace

// Builds the saved-emoji grid inside its scroll view and connects it to the manager's data source.
// Without a source the grid is still made, but nothing is attached to it here.
void KLChatEmojiWindowController::loadCustomPage()
{
    // The window's load makes the page's scroll view; built on its own the
    // page makes one of the picker's size above the bar.
    if (!customEmojiScrollView_)
        customEmojiScrollView_ = ns::make<ns::ScrollView>(ns::Rect{0, 40, kWindowWidth, kWindowHeight - 40});
    auto grid = ns::make<KLCollectionView>(customEmojiScrollView_->bounds());
    grid->setGridDelegate(this);
    grid->setMaxNumberOfColumns(kCustomColumns);
    grid->setMinItemSize(ns::Size{kCustomCellSide, kCustomCellSide});
    grid->setMaxItemSize(ns::Size{kCustomCellSide, kCustomCellSide});
    grid->setSelectable(false);
    customEmojiGridView_ = grid;
    customEmojiScrollView_->setDocumentView(grid);
    customEmojiScrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    if (KLCutomEmojiDataSrcMgr* source = customEmojiMgr()->customEmojiDataSrcMgr()) {
        source->attach2GridView(grid.get());
        // What arrived before the page existed shows too.
        source->gridViewReloadAllItems();
    }
}

// Reads the mode from isEditMode(), so the mode must already have changed when this is called. The
// old selection is dropped both on entering and on leaving edit mode.
void KLChatEmojiWindowController::customEmojiUIEditTypeChanged()
{
    if (!customEmojiGridView_)
        return;
    customEmojiGridView_->deSelectAllItems();
    customEmojiGridView_->setIsAllowSelected(isEditMode());
}

bool KLChatEmojiWindowController::isNeedShowDeleteMenuItem() const
{
    return customEmojiGridView_ && customEmojiGridView_->gridItemCount() > 0;
}

void KLChatEmojiWindowController::customEmojiViewScrollBottom()
{
    if (customEmojiGridView_)
        customEmojiGridView_->scrollToEnd();
}

void KLChatEmojiWindowController::deleteSelectedCustomEmoji()
{
    // The chosen items are taken before the grid is deselected below; afterwards the grid would
    // have none left to report.
    const std::vector<ns::Ref<KLEmojiItemData>> items =
        customEmojiGridView_ ? customEmojiGridView_->selectedItems() : std::vector<ns::Ref<KLEmojiItemData>>{};
    if (items.empty())
        return;
    // Holds the picker until this method returns, so toolbar_ can still be read after the discard
    // call.
    auto protect = ns::protect(this);
    customEmojiGridView_->deSelectAllItems();
    const bool allDiscarded = customEmojiMgr()->discardMultiEmoji(items);
    if (allDiscarded && toolbar_)
        toolbar_->updateEditMode(false);
}

// --- Which page -------------------------------------------------------------------------------

void KLChatEmojiWindowController::updateCustomEmojiTabViews()
{
    // The order matters: the check for missing items runs before the pending count is read, so
    // that count reflects what the check found.
    KLCustomEmojiMgr* manager = customEmojiMgr();
    const size_t shown = customEmojiGridView_ ? customEmojiGridView_->gridItemCount() : 0;
    const unsigned expected = manager->expectCustomEmojiItemCount();
    const KLCutomEmojiDataSrcMgr* source = manager->customEmojiDataSrcMgr();
    if (!source || expected != source->itemDataCount())
        manager->checkNotDownloadedItems();
    const unsigned pending = manager->requstDownloadItemCount();
    // Anything shown wins. With 0 shown, 12 expected and 5 pending the page is syncing; with 0
    // shown, 12 expected and 0 pending nothing is on its way, so the empty page is chosen.
    const int state = shown > 0 ? kStateGrid : expected > 0 && pending > 0 ? kStateSyncing : kStateEmpty;
    updateCustomEmojiUI(state);
}

// Shows the page for a state and ignores unknown values. Only the syncing state does more: it sets
// the progress and arms a later check, so that the page does not depend on progress reports alone.
void KLChatEmojiWindowController::updateCustomEmojiUI(int state)
{
    if (state == kStateGrid) {
        if (selectedPage() != kCustomPage)
            selectPage(kCustomPage);
        return;
    }
    if (state == kStateEmpty) {
        selectPage(kEmptyCustomPage);
        return;
    }
    if (state != kStateSyncing)
        return;
    selectPage(kSyncingPage);
    KLCustomEmojiMgr* manager = customEmojiMgr();
    const unsigned expected = manager->expectCustomEmojiItemCount();
    const KLCutomEmojiDataSrcMgr* source = manager->customEmojiDataSrcMgr();
    const unsigned present = source ? unsigned(source->itemDataCount()) : 0;
    if (syncProgressIndicator_) {
        syncProgressIndicator_->setHidden(false);
        syncProgressIndicator_->setDoubleValue(syncProgressValue(present, expected));
    }
    const size_t shown = customEmojiGridView_ ? customEmojiGridView_->gridItemCount() : 0;
    // Nothing is left to wait for, so the page is chosen again. This does not loop on unchanged
    // counts: equal counts above 0 give the grid, and 0 of 0 gives the empty page.
    if (expected == shown) {
        updateCustomEmojiTabViews();
        return;
    }
    // Cancelling first keeps a single check pending however often this state is entered. The weak
    // reference lets the picker go away before the delay ends.
    ns::cancelPerforms(this, kSyncCheckPerform);
    const ns::Weak<KLChatEmojiWindowController> weak = ns::weakRef(this);
    ns::perform(this, kSyncCheckPerform, kSyncCheckDelay, [weak] {
        if (auto self = weak.lock())
            self->checkSyncServerProcess();
    });
}

// The picker may have closed or changed page during the delay, and then the check ends here. If it
// is still syncing, updateCustomEmojiUI arms the next check, so it repeats every 30 s.
void KLChatEmojiWindowController::checkSyncServerProcess()
{
    if (isWindowVisible() && selectedPage() == kSyncingPage)
        updateCustomEmojiTabViews();
}

void KLChatEmojiWindowController::updateSyncServerProgress(unsigned expected, unsigned present, unsigned /*pending*/)
{
    if (!isWindowVisible() || selectedPage() != kSyncingPage)
        return;
    // Also true for 0 of 0. The page is then chosen from the manager's and the grid's own counts,
    // not from the numbers passed in.
    if (present >= expected) {
        updateCustomEmojiTabViews();
        return;
    }
    if (syncProgressIndicator_)
        syncProgressIndicator_->setDoubleValue(syncProgressValue(present, expected));
}

// One failed download does not end the syncing page while others are pending. When the last one is
// settled, the grid shows whatever did arrive, or the empty page appears if nothing did.
void KLChatEmojiWindowController::updateSyncServerProgressWhenDownloadFailed(unsigned /*expected*/,
                                                                             unsigned /*present*/, unsigned pending)
{
    if (!isWindowVisible() || selectedPage() != kSyncingPage || pending != 0)
        return;
    updateCustomEmojiUI(isNeedShowDeleteMenuItem() ? kStateGrid : kStateEmpty);
}

double KLChatEmojiWindowController::syncProgressValue(unsigned present, unsigned expected)
{
    // Nothing expected counts as all there; more than expected as well.
    const double percent = expected == 0 ? 100 : std::min(100.0, double(present) * 100.0 / double(expected));
    // 1 of 30 is 3.3 %, shown as 5, so the bar is never blank at the start. 15 of 30 shows 49 and
    // 30 of 30 shows 99, so it never reads as full while the page is up.
    return percent < 5 ? 5 : percent - 1;
}

KLCustomEmojiMgr* KLChatEmojiWindowController::customEmojiMgr() const
{
    return KLCustomEmojiMgr::sharedInstance();
}

// --- The grid's reports -----------------------------------------------------------------------

void KLChatEmojiWindowController::gridViewItemCountChanged(KLCollectionView* grid, size_t count, size_t /*section*/)
{
    // Reports from any other grid, or while the picker is hidden, are ignored.
    if (!grid || grid != customEmojiGridView_.get() || !isWindowVisible())
        return;
    const bool editing = isEditMode();
    if (editing && toolbar_)
        toolbar_->updateDeleteBtnText(unsigned(grid->selectedItems().size()));
    const int page = selectedPage();
    if (count > 0 && (page == kSyncingPage || page == kEmptyCustomPage)) {
        updateCustomEmojiTabViews();
    } else if (count == 0 && page == kCustomPage) {
        // While editing, the page is not switched here. Edit mode ends only once the manager
        // expects no emoji and the grid itself is empty, so an emptied grid with emoji still
        // expected stays in edit mode.
        if (!editing)
            updateCustomEmojiTabViews();
        else if (customEmojiMgr()->expectCustomEmojiItemCount() == 0 && grid->gridItemCount() == 0 && toolbar_)
            toolbar_->updateEditMode(false);
    }
}

void KLChatEmojiWindowController::gridViewSelectedChanged(KLCollectionView* grid, size_t /*index*/,
                                                          size_t /*section*/)
{
    if (grid && grid == customEmojiGridView_.get() && toolbar_)
        toolbar_->updateDeleteBtnText(unsigned(grid->selectedItems().size()));
}

// --- Uploading --------------------------------------------------------------------------------

void KLChatEmojiWindowController::addEmojiBtnClicked(ns::Object* /*sender*/)
{
    // The picture goes into the attached composer's session; without one
    // there is nowhere to upload it for.
    KLChatsInputContainerViewCtrl* composer = chatInputViewCtrl_.get();
    if (!composer)
        return;
    auto panel = ns::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setResolvesAliases(true);
    panel->setAllowedFileTypes(ns::Image::imageTypes());
    // While the panel shows, neither a click outside nor leaving closes the picker.
    isCanCloseEmojiWhenClickOutside_ = false;
    isCanCloseEmojiWhenExitWnd_ = false;
    // A call left from an earlier panel would otherwise turn the exit rule back on while this
    // panel is open.
    ns::cancelPerforms(this, kRearmPerform);
    ns::Window* parent = composer->isViewLoaded() ? composer->view()->window() : nullptr;
    const ns::Weak<KLChatEmojiWindowController> weak = ns::weakRef(this);
    // The panel is captured so that its URL can be read when the answer comes. The picker is held
    // only weakly, and an answer that arrives after it is gone is dropped.
    panel->beginSheetModalForWindow(parent, [weak, panel](int64_t response) {
        auto self = weak.lock();
        if (!self)
            return;
        // The picker can have been closed while the panel was open; only a visible one is placed
        // again and made key.
        if (self->isWindowVisible()) {
            if (KLChatsInputContainerViewCtrl* attached = self->chatInputViewCtrl())
                attached->try2UpdateEmojiWndPosition();
            self->window_->makeKeyWindow();
        }
        if (response == ns::ModalResponse::OK && !panel->URL().empty())
            self->onCustomEmojiFileChosen(panel->URL());
        // Runs after a cancel too, or the picker would stay open on outside clicks. The exit rule
        // returns 3 s later, which gives the pointer time to come back from where the panel was.
        self->isCanCloseEmojiWhenClickOutside_ = true;
        ns::cancelPerforms(self.get(), kRearmPerform);
        const ns::Weak<KLChatEmojiWindowController> again = ns::weakRef(self.get());
        ns::perform(self.get(), kRearmPerform, kExitRuleRearmDelay, [again] {
            if (auto picker = again.lock())
                picker->resetExistWndCloseWndFlag();
        });
    });
}

void KLChatEmojiWindowController::resetExistWndCloseWndFlag()
{
    isCanCloseEmojiWhenExitWnd_ = true;
}

// The checks run from cheap to costly: file attributes first, then opening the file, then
// decoding. The error_code overloads report a file system failure as a refusal instead of
// throwing.
std::string KLChatEmojiWindowController::checkCustomEmojiFile(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error) || error)
        return "cannot be read";
    const uintmax_t bytes = fs::file_size(path, error);
    if (error)
        return "cannot be read";
    if (bytes == 0)
        return "is empty";
    // Checked before the picture is loaded, so an oversized file is never decoded.
    if (!KLCustomEmojiMgr::isFileSizeAllowed(bytes))
        return kTooLarge;
    // The attributes can be readable when the contents are not, so the file is opened once to find
    // out.
    if (!std::ifstream(path, std::ios::binary))
        return "cannot be read";
    const bool checksSides = ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion(kPictureSideCheckSince);
    ns::Error refused;
    const ns::Ref<ns::Image> picture = ns::Image::fromFile(path, &refused);
    if (!picture) {
        // Sides past what the codecs take are past 1500 points too.
        const bool hugeSides = refused.code == int64_t(ns::ImageCodecErrorCode::TooLarge);
        // Before 10.15 sides are not a reason for refusal, so the same codec error is reported as
        // an unusable picture.
        return checksSides && hugeSides ? kTooLarge : "is not a picture";
    }
    if (checksSides) {
        const ns::Size side = picture->size();
        // The limit itself is refused: 1499 by 1499 passes, 1500 by 10 does not.
        if (side.width >= kCustomEmojiMaxSide || side.height >= kCustomEmojiMaxSide)
            return kTooLarge;
    }
    // Decoded in full: a picture that only starts well is no picture.
    if (!picture->frames())
        return "is not a picture";
    return {};
}

void KLChatEmojiWindowController::onCustomEmojiFileChosen(const std::string& path)
{
    // The composer is looked up again, since it may have been detached or replaced while the panel
    // was open. With none attached the choice is dropped without an alert.
    KLChatsInputContainerViewCtrl* composer = chatInputViewCtrl_.get();
    if (!composer)
        return;
    ns::Window* window = composer->isViewLoaded() ? composer->view()->window() : nullptr;
    const std::string problem = checkCustomEmojiFile(path);
    if (problem.empty())
        customEmojiMgr()->uploadAndMakeEmoji(path, composer->sessionID());
    else if (problem == kTooLarge)
        customEmojiMgr()->showCustomEmojiFileSizeExceed4MAlert(window);
    else
        customEmojiMgr()->showCustomEmojiFileUnusableAlert(window);
}
