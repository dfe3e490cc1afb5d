/*
 * Turns pointer movement over the participants table into row selection, and passes refreshes on
 * to the row views that already exist. The pointer's position selects a row, and the selection
 * change then updates the row left and the row entered, which show or hide their buttons by it.
 * The icon updates walk the made rows and let the window controller's talking state pick which
 * ones animate. Rows are held by reference while they are called, since a call may lead back into
 * the table.
 */
#include "participants/KLHCTableView.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLHCTableItemView.h"
#include "participants/KXHCWindowController.h"

#include "ns/Event.h"
#include "ns/Window.h"

#include <vector>

namespace {

KXHCWindowController* tablePlist()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->plistMgr() : nullptr;
}

} // namespace

KLHCTableView::KLHCTableView(ns::Rect frame) : ns::TableView(frame) {}

KLHCTableView::~KLHCTableView() = default;

void KLHCTableView::setLastSelectItemView(KLHCTableItemView* view)
{
    // An owning reference: the row view stays alive until another replaces it, even if the table
    // has dropped it meanwhile.
    lastSelectItemView_ = ns::protect(view);
}

KLHCTableItemView* KLHCTableView::itemViewAtRow(int64_t row) const
{
    // Rejects -1, which selectedRow gives when nothing is selected, as well as rows past the end.
    // The false below asks for an existing view without making one, so a row that is not made also
    // gives null.
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    return dynamic_cast<KLHCTableItemView*>(const_cast<KLHCTableView*>(this)->rowViewAtRow(long(row), false));
}

void KLHCTableView::forEachItemView(const std::function<void(KLHCTableItemView&)>& visit, bool inUpdates)
{
    // The made rows, held while the visits call out.
    std::vector<ns::Ref<KLHCTableItemView>> rows;
    // Collects first and visits afterwards, so a visit that changes the table's rows does not
    // disturb the enumeration.
    enumerateAvailableRowViews([&rows](ns::TableRowView* view, long) {
        if (auto* item = dynamic_cast<KLHCTableItemView*>(view))
            rows.push_back(ns::protect(item));
    });
    if (inUpdates)
        beginUpdates();
    for (const auto& row : rows)
        visit(*row);
    if (inUpdates)
        endUpdates();
}

void KLHCTableView::mouseEnteredView()
{
    // With tracking off, entering and leaving change neither the flag nor the rows.
    if (!isEnableTrack_)
        return;
    isMouseEntered_ = true;
    forEachItemView([](KLHCTableItemView& row) { row.setIsTracking(true); }, true);
}

void KLHCTableView::mouseExitedView()
{
    if (!isEnableTrack_)
        return;
    auto protect = ns::protect(this);
    deselectAll();
    isMouseEntered_ = false;
    forEachItemView([](KLHCTableItemView& row) { row.setIsTracking(false); }, true);
}

void KLHCTableView::mouseMovedInView()
{
    ns::Window* window = this->window();
    if (!window)
        return;
    auto protect = ns::protect(this);
    const ns::Point inWindow = window->convertPointFromScreen(ns::Event::mouseLocation());
    const long row = rowAtPoint(convertPointFromView(inWindow, nullptr));
    // Most moves stay within one row, and this ends them before the selection is touched. It also
    // covers -1 against -1, the pointer off the rows with nothing selected.
    if (row == selectedRow())
        return;
    if (row != -1 && row < numberOfRows())
        selectRowIndexes(ns::IndexSet(size_t(row)), false);
    else
        deselectAll();
}

void KLHCTableView::selectItemViewDidChange()
{
    auto protect = ns::protect(this);
    const ns::Ref<KLHCTableItemView> current = ns::protect(itemViewAtRow(selectedRow()));
    // Compares the views, not the row numbers. Two nulls match as well, so nothing runs when there
    // was no row before and there is none now.
    if (current == lastSelectItemView_)
        return;
    beginUpdates();
    // Moved out before the call, so the member is already empty while the old row updates. Going
    // from row 3 to row 5 updates 3, then 5; going from row 3 to none updates 3 and leaves the
    // member empty.
    if (auto last = std::move(lastSelectItemView_))
        last->updateState();
    if (current) {
        lastSelectItemView_ = current;
        current->updateState();
    }
    endUpdates();
}

void KLHCTableView::updateItemViewByRow(int64_t row)
{
    if (auto item = ns::protect(itemViewAtRow(row)))
        item->updateUI();
}

void KLHCTableView::closeMenuByRow(int64_t row)
{
    if (auto item = ns::protect(itemViewAtRow(row)))
        item->closeMenuIfNeed();
}

void KLHCTableView::closeAllMenu()
{
    forEachItemView([](KLHCTableItemView& row) { row.closeMenuIfNeed(); }, false);
}

void KLHCTableView::insertRowsAtIndexes(const ns::IndexSet& rows)
{
    beginUpdates();
    // The base class is named because the plain name would call this method again without end.
    ns::TableView::insertRowsAtIndexes(rows);
    endUpdates();
}

void KLHCTableView::removeRowsAtIndexes(const ns::IndexSet& rows)
{
    beginUpdates();
    ns::TableView::removeRowsAtIndexes(rows);
    endUpdates();
}

void KLHCTableView::updateNoActiveTalkingAudioFlashIcon()
{
    KXHCWindowController* plist = tablePlist();
    forEachItemView(
        [plist](KLHCTableItemView& row) {
            // Redraws the rows whose user talks neither by VoIP nor by phone, as the two timed
            // updates below handle the talking ones. Without a window controller nobody counts as
            // talking, so every made row is redrawn.
            if (!plist || (!plist->isUserVoipTalkingById(row.userId()) && !plist->isUserTeleTalkingById(row.userId())))
                row.updateAudioFlashIcon();
        },
        true);
}

void KLHCTableView::updateVoipAudioFlashIcon(int frame)
{
    KXHCWindowController* plist = tablePlist();
    forEachItemView(
        [plist, frame](KLHCTableItemView& row) {
            // Waiting users and the phone row are passed over, and here a missing window
            // controller means that no row animates.
            const bool listed = row.itemType() == KLHCTableItemView::kParticipant ||
                                row.itemType() == KLHCTableItemView::kAttendee;
            if (listed && plist && plist->isUserVoipTalkingById(row.userId()))
                row.updateVoipAudioFlashIcon(frame);
        },
        true);
}

void KLHCTableView::updateTeleAudioFlashIcon(int frame)
{
    KXHCWindowController* plist = tablePlist();
    forEachItemView(
        [plist, frame](KLHCTableItemView& row) {
            const bool listed = row.itemType() == KLHCTableItemView::kParticipant ||
                                row.itemType() == KLHCTableItemView::kAttendee;
            if (listed && plist && plist->isUserTeleTalkingById(row.userId()))
                row.updateTeleAudioFlashIcon(frame);
        },
        true);
}

void KLHCTableView::updateRecordFlashIcon(int frame, bool)
{
    forEachItemView(
        [frame](KLHCTableItemView& row) {
            // Narrower than the audio updates: attendee rows are left out too. The bool parameter
            // is unnamed and has no effect.
            if (row.itemType() == KLHCTableItemView::kParticipant)
                row.updateRecordFlashIcon(frame);
        },
        true);
}

void KLHCTableView::updateAttentionTrackIcon()
{
    forEachItemView(
        [](KLHCTableItemView& row) {
            if (row.itemType() == KLHCTableItemView::kParticipant || row.itemType() == KLHCTableItemView::kAttendee)
                row.updateAttentionTrackIcon();
        },
        false);
}
