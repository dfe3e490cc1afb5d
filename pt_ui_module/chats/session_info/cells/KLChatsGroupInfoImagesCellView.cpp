/*
 * Fills a grid with a row's pictures and moves a hover highlight between its thumbnails. updateUI
 * builds the grid on first use and reloads it from the row. mouseMoved finds the thumbnail under
 * the pointer and sends it a made-up enter event, after unselectAll has sent the previous one an
 * exit event. Both work through selectedIndex_, which has to be reset when the content changes
 * because it is only a position in the list.
 */
#include "chats/session_info/cells/KLChatsGroupInfoImagesCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "chats/session_info/cells/KLChatsImagesCollectionView.h"

#include "KCommonUI/KLViewExtensions.h"
#include "ns/Event.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/Window.h"

#include <algorithm>

namespace {
// The thumbnail hears of the pointer as from its own tracking.
ns::Ref<ns::Event> hoverEvent(ns::EventType type, ns::Window* window)
{
    // Without a window the event carries the zero point, so it can still be made while the cell is
    // detached.
    const ns::Point location = window ? window->mouseLocationOutsideOfEventStream() : ns::Point{};
    return ns::Event::trackingEvent(type, location, window, nullptr);
}
} // namespace

KLChatsGroupInfoImagesCellView::KLChatsGroupInfoImagesCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame) {}

KLChatsGroupInfoImagesCellView::~KLChatsGroupInfoImagesCellView() = default;

KLChatsSessionInfoImagesInfo* KLChatsGroupInfoImagesCellView::imagesInfo() const
{
    return dynamic_cast<KLChatsSessionInfoImagesInfo*>(info());
}

void KLChatsGroupInfoImagesCellView::makeCollectionView()
{
    // The starting size is a placeholder, since the constraints below set the real frame.
    collectionView_ = ns::make<KLChatsImagesCollectionView>(ns::Rect{0, 0, 200, 200});
    collectionView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    collectionView_->setIdentifier("sessionInfoImagesGrid");
    // The handlers are passed on only here, so they have to be set on the cell before its first
    // updateUI.
    collectionView_->willShowMenu = willShowMenu;
    collectionView_->deleteFile = deleteFile;
    collectionView_->chatToSession = chatToSession;
    collectionView_->deleteFromUI = deleteFromUI;
    addSubview(collectionView_);
    ns::Ref<ns::LayoutConstraint> top = collectionView_->topAnchor().constraintEqualToAnchor(topAnchor());
    // 750 is below the required priority of 1000, so when the cell's height and the grid's
    // disagree the top edge gives way and the other three pins hold.
    top->setPriority(750);
    ns::LayoutConstraint::activateConstraints({
        collectionView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kSideMargin),
        trailingAnchor().constraintEqualToAnchor(collectionView_->trailingAnchor(), kSideMargin),
        top,
        bottomAnchor().constraintEqualToAnchor(collectionView_->bottomAnchor(), kBottomMargin),
    });
}

void KLChatsGroupInfoImagesCellView::updateUI()
{
    // Reset without an exit event, because the old index means nothing once the pictures are
    // replaced.
    selectedIndex_ = -1;
    if (!collectionView_)
        makeCollectionView();
    KLChatsSessionInfoImagesInfo* row = imagesInfo();
    std::vector<ns::Ref<ns::Object>> content;
    if (row)
        content.assign(row->images.begin(), row->images.end());
    // Also runs without a row: the empty list clears pictures left from earlier content.
    collectionView_->setContent(content);
}

void KLChatsGroupInfoImagesCellView::updateUIWhenSelectionChange(bool selected)
{
    if (!selected)
        unselectAll();
}

void KLChatsGroupInfoImagesCellView::mouseMoved()
{
    KLChatsSessionInfoImagesInfo* row = imagesInfo();
    if (!collectionView_ || !row)
        return;
    // Taken in the grid's own coordinates, the ones the item frames are compared in.
    const ns::Point pointer = kl_view::mouseLocationInView(collectionView_.get());
    // The row's pictures and the grid's items can differ in number, so only indexes valid in both
    // are tried: 5 pictures and 3 items give 0 to 2.
    const size_t count = std::min(row->images.size(), collectionView_->items().size());
    for (size_t index = 0; index < count; ++index) {
        if (!ns::pointInRect(pointer, collectionView_->frameForItemAtIndex(index)))
            continue;
        // Still over the same thumbnail: no second enter event is sent.
        if (static_cast<long>(index) == selectedIndex_)
            return;
        unselectAll();
        auto item = collectionView_->items()[index];
        ns::Ref<ns::Event> event = hoverEvent(ns::EventType::MouseEntered, window());
        item->mouseEntered(*event);
        selectedIndex_ = static_cast<long>(index);
        return;
    }
    // The pointer is in a gap or outside the grid, so nothing stays highlighted.
    unselectAll();
}

void KLChatsGroupInfoImagesCellView::unselectAll()
{
    KLChatsSessionInfoImagesInfo* row = imagesInfo();
    const long index = selectedIndex_;
    // Cleared before the checks, so the highlight is forgotten even when no thumbnail is left to
    // tell. Index 4 in a list cut to 3 pictures, for instance, sends no event.
    selectedIndex_ = -1;
    if (!row || !collectionView_ || index < 0 || static_cast<size_t>(index) >= row->images.size() ||
        static_cast<size_t>(index) >= collectionView_->items().size())
        return;
    auto item = collectionView_->items()[static_cast<size_t>(index)];
    ns::Ref<ns::Event> event = hoverEvent(ns::EventType::MouseExited, window());
    item->mouseExited(*event);
}
